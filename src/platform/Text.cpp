#include "platform/Text.h"

#include "platform/CheckedNumbers.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <mutex>

namespace lumora {

namespace {

locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Case mapping needs a Unicode-aware locale; C.UTF-8 is built into glibc.
locale_t CaseLocale() {
    static locale_t loc = [] {
        locale_t l = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) l = newlocale(LC_ALL_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        if (!l) l = CLocale();
        return l;
    }();
    return loc;
}

// Formats one numeric conversion with snprintf under the C locale.
template <class T>
void AppendNumber(std::wstring& out, const std::string& conversion, T value) {
    locale_t old = uselocale(CLocale());
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, conversion.c_str(), value);
    std::string big;
    const char* src = buf;
    if (n >= static_cast<int>(sizeof buf)) {
        big.resize(static_cast<size_t>(n) + 1);
        std::snprintf(big.data(), big.size(), conversion.c_str(), value);
        src = big.c_str();
    }
    uselocale(old);
    if (n < 0) return;
    for (int k = 0; k < n; ++k) out.push_back(static_cast<unsigned char>(src[k]));
}

// The plain conversions the program writes most (integers, zero-padded
// fields, fixed decimals) without a format string and snprintf; the same
// digits as the C library prints under the C locale.
template <class T>
bool AppendIntegerFast(std::wstring& out, const std::string& flags, int width, T value) {
    const bool zero = flags == "0";
    if (!flags.empty() && !zero && flags != "-") return false;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    const size_t n = static_cast<size_t>(r.ptr - buf);
    const size_t pad = width > static_cast<int>(n) ? static_cast<size_t>(width) - n : 0;
    const char* digits = buf;
    if (zero && pad > 0 && *digits == '-') {
        out.push_back(L'-');
        ++digits;
    }
    if (flags.empty() || zero) out.append(pad, zero ? L'0' : L' ');
    for (const char* c = digits; c < r.ptr; ++c) out.push_back(static_cast<wchar_t>(*c));
    if (flags == "-") out.append(pad, L' ');
    return true;
}

bool AppendFixedFast(std::wstring& out, const std::string& flags, int width, int prec, double value) {
    if (!flags.empty() || width >= 0 || !std::isfinite(value) || prec > 60) return false;
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, prec < 0 ? 6 : prec);
    if (r.ec != std::errc()) return false;
    for (const char* c = buf; c < r.ptr; ++c) out.push_back(static_cast<wchar_t>(*c));
    return true;
}

void AppendPadded(std::wstring& out, std::wstring_view text, int width, bool left) {
    int pad = width > static_cast<int>(text.size()) ? width - static_cast<int>(text.size()) : 0;
    if (!left) out.append(static_cast<size_t>(pad), L' ');
    out.append(text);
    if (left) out.append(static_cast<size_t>(pad), L' ');
}

}  // namespace

std::wstring FormatArgs(std::wstring_view fmt, const FmtArg* args, size_t count) {
    std::wstring out;
    out.reserve(fmt.size() + 16);
    size_t next = 0;
    auto take = [&](const FmtArg*& a) -> bool {
        if (next >= count) return false;
        a = &args[next++];
        return true;
    };
    auto asInt = [](const FmtArg& a) -> long long {
        switch (a.kind) {
            case FmtArg::Int: return a.i;
            case FmtArg::UInt: return static_cast<long long>(a.u);
            case FmtArg::Double: return static_cast<long long>(a.d);
            default: return 0;
        }
    };
    for (size_t k = 0; k < fmt.size(); ++k) {
        wchar_t c = fmt[k];
        if (c != L'%') {
            out.push_back(c);
            continue;
        }
        if (k + 1 < fmt.size() && fmt[k + 1] == L'%') {
            out.push_back(L'%');
            ++k;
            continue;
        }
        // Parse: flags, width, precision, size, conversion.
        size_t p = k + 1;
        std::string flags;
        while (p < fmt.size() && fmt[p] != 0 && std::wcschr(L"-+ #0", fmt[p])) flags.push_back(static_cast<char>(fmt[p++]));
        int width = -1;
        if (p < fmt.size() && fmt[p] == L'*') {
            const FmtArg* a;
            width = take(a) ? static_cast<int>(asInt(*a)) : 0;
            if (width < 0) {
                flags.push_back('-');
                width = -width;
            }
            ++p;
        } else {
            while (p < fmt.size() && fmt[p] >= L'0' && fmt[p] <= L'9') width = (width < 0 ? 0 : width * 10) + (fmt[p++] - L'0');
        }
        int prec = -1;
        if (p < fmt.size() && fmt[p] == L'.') {
            ++p;
            prec = 0;
            if (p < fmt.size() && fmt[p] == L'*') {
                const FmtArg* a;
                prec = take(a) ? static_cast<int>(asInt(*a)) : 0;
                if (prec < 0) prec = -1;
                ++p;
            } else {
                while (p < fmt.size() && fmt[p] >= L'0' && fmt[p] <= L'9') prec = prec * 10 + (fmt[p++] - L'0');
            }
        }
        // Size prefixes carry no meaning here: arguments bring their own type.
        while (p < fmt.size()) {
            if (fmt[p] == L'h' || fmt[p] == L'l' || fmt[p] == L'L' || fmt[p] == L'q' || fmt[p] == L'j' || fmt[p] == L'z' ||
                fmt[p] == L't' || fmt[p] == L'w') {
                ++p;
            } else if (fmt[p] == L'I') {
                ++p;
                if (p + 1 < fmt.size() && ((fmt[p] == L'6' && fmt[p + 1] == L'4') || (fmt[p] == L'3' && fmt[p + 1] == L'2'))) p += 2;
            } else {
                break;
            }
        }
        if (p >= fmt.size()) {
            out.append(fmt.substr(k));
            break;
        }
        wchar_t conv = fmt[p];
        k = p;
        const auto conversionOf = [&] {
            std::string conversion = "%" + flags;
            if (width >= 0) conversion += std::to_string(width);
            if (prec >= 0) conversion += "." + std::to_string(prec);
            return conversion;
        };
        const FmtArg* a = nullptr;
        switch (conv) {
            case L'd':
            case L'i': {
                if (!take(a)) break;
                if (prec < 0 && AppendIntegerFast(out, flags, width, asInt(*a))) break;
                AppendNumber(out, conversionOf() + "lld", asInt(*a));
                break;
            }
            case L'u':
            case L'x':
            case L'X':
            case L'o': {
                if (!take(a)) break;
                unsigned long long v = a->kind == FmtArg::UInt ? a->u : static_cast<unsigned long long>(asInt(*a));
                // A 32-bit signed value printed unsigned keeps its 32-bit form.
                if (a->kind == FmtArg::Int && a->i < 0 && a->i >= INT32_MIN) v = static_cast<uint32_t>(a->i);
                if (conv == L'u' && prec < 0 && AppendIntegerFast(out, flags, width, v)) break;
                AppendNumber(out, conversionOf() + "ll" + static_cast<char>(conv), v);
                break;
            }
            case L'f':
            case L'F':
            case L'e':
            case L'E':
            case L'g':
            case L'G':
            case L'a':
            case L'A': {
                if (!take(a)) break;
                double v = a->kind == FmtArg::Double ? a->d
                           : a->kind == FmtArg::UInt ? static_cast<double>(a->u)
                                                     : static_cast<double>(asInt(*a));
                if (conv == L'f' && AppendFixedFast(out, flags, width, prec, v)) break;
                AppendNumber(out, conversionOf() + static_cast<char>(conv), v);
                break;
            }
            case L'c':
            case L'C': {
                if (!take(a)) break;
                wchar_t ch = static_cast<wchar_t>(asInt(*a));
                AppendPadded(out, std::wstring_view(&ch, 1), width, flags.find('-') != std::string::npos);
                break;
            }
            case L's':
            case L'S': {
                if (!take(a)) break;
                std::wstring tmp;
                std::wstring_view text;
                if (a->kind == FmtArg::WStr) {
                    text = a->ws;
                } else if (a->kind == FmtArg::Str) {
                    tmp = FromUtf8(a->s);
                    text = tmp;
                } else {
                    tmp = a->kind == FmtArg::Ptr ? L"" : Format(L"%d", asInt(*a));
                    text = tmp;
                }
                if (prec >= 0 && static_cast<size_t>(prec) < text.size()) text = text.substr(0, static_cast<size_t>(prec));
                AppendPadded(out, text, width, flags.find('-') != std::string::npos);
                break;
            }
            case L'p': {
                if (!take(a)) break;
                AppendNumber(out, conversionOf() + "p", const_cast<void*>(a->kind == FmtArg::Ptr ? a->p : nullptr));
                break;
            }
            default:
                // Unknown conversion: write it as it stands.
                out.push_back(L'%');
                out.push_back(conv);
                break;
        }
    }
    return out;
}

std::string ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::wstring FromUtf8(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        uint32_t c;
        int extra;
        if (b < 0x80) {
            c = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            ++i;
            continue;
        }
        bool ok = i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cb = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((cb & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::u16string ToUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else if (c > 0x10FFFF) {
            out.push_back(u'\xFFFD');
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::wstring FromUtf16(std::u16string_view units) {
    std::wstring out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(units[i + 1]) - 0xDC00);
            ++i;
        }
        // A lone surrogate is kept as it stands so that a text read and
        // written again keeps its units.
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}

namespace {
// Windows-1252 code points of bytes 0x80..0x9F; the rest map to Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                  0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                  0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

std::wstring FromCp1252(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0) out.push_back(static_cast<wchar_t>(kCp1252High[b - 0x80]));
        else out.push_back(static_cast<wchar_t>(b));
    }
    return out;
}

std::string ToCp1252(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        uint32_t c = static_cast<uint32_t>(wc);
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == c) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

wchar_t ToLowerChar(wchar_t c) {
    if (c < 0x80) return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
    return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), CaseLocale()));
}

wchar_t ToUpperChar(wchar_t c) {
    if (c < 0x80) return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    return static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), CaseLocale()));
}

std::wstring ToLower(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) c = ToLowerChar(c);
    return out;
}

std::wstring ToUpper(std::wstring_view text) {
    std::wstring out(text);
    for (auto& c : out) c = ToUpperChar(c);
    return out;
}

int CompareNoCase(std::wstring_view a, std::wstring_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        wchar_t x = ToLowerChar(a[i]), y = ToLowerChar(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool ContainsNoCase(std::wstring_view text, std::wstring_view part) {
    if (part.empty()) return true;
    if (part.size() > text.size()) return false;
    for (size_t i = 0; i + part.size() <= text.size(); ++i) {
        if (EqualsNoCase(text.substr(i, part.size()), part)) return true;
    }
    return false;
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    return prefix.size() <= text.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::wstring_view text, std::wstring_view suffix) {
    return suffix.size() <= text.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

bool IsSpaceChar(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f' || c == 0xA0 || c == 0x3000;
}

std::wstring TrimLeft(std::wstring_view text) {
    size_t b = 0;
    while (b < text.size() && IsSpaceChar(text[b])) ++b;
    return std::wstring(text.substr(b));
}

std::wstring TrimRight(std::wstring_view text) {
    size_t e = text.size();
    while (e > 0 && IsSpaceChar(text[e - 1])) --e;
    return std::wstring(text.substr(0, e));
}

std::wstring Trim(std::wstring_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsSpaceChar(text[b])) ++b;
    while (e > b && IsSpaceChar(text[e - 1])) --e;
    return std::wstring(text.substr(b, e - b));
}

int ReplaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to) {
    if (from.empty()) return 0;
    int count = 0;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::wstring::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
        ++count;
    }
    return count;
}

IntegerRead ReadInteger(std::wstring_view text, size_t from) {
    IntegerRead r;
    r.End = from;
    size_t i = from;
    while (i < text.size() && IsSpaceChar(text[i])) ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        neg = text[i] == L'-';
        ++i;
    }
    // Accumulated as a negative number, whose range holds INT64_MIN.
    long long v = 0;
    const size_t first = i;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        const int d = text[i] - L'0';
        if (!r.Clamped) {
            if (v < (INT64_MIN + d) / 10) {
                r.Clamped = true;
                v = INT64_MIN;
            } else {
                v = v * 10 - d;
            }
        }
        ++i;
    }
    if (i == first) return r;
    r.Found = true;
    r.End = i;
    if (neg) {
        r.Value = v;
    } else if (v == INT64_MIN) {
        r.Value = INT64_MAX;
        r.Clamped = true;
    } else {
        r.Value = -v;
    }
    return r;
}

long long LeadingInteger(std::wstring_view text) { return ReadInteger(text).Value; }

bool ParseInteger(std::wstring_view text, long long& value) {
    const IntegerRead r = ReadInteger(text);
    if (!r.Found || r.Clamped) return false;
    for (size_t i = r.End; i < text.size(); ++i)
        if (!IsSpaceChar(text[i])) return false;
    value = r.Value;
    return true;
}

long long SaturatingMultiply(long long a, long long b) {
    long long out = 0;
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    return (a < 0) == (b < 0) ? INT64_MAX : INT64_MIN;
}

long long LeadingPeriod(std::wstring_view text, long long unitSeconds, long long limit) {
    const long long seconds = SaturatingMultiply(ReadInteger(text).Value, unitSeconds);
    return std::clamp(seconds, -limit, limit);
}

IntegerRead ReadStyleNumber(std::wstring_view text, size_t from) {
    IntegerRead r = ReadInteger(text, from);
    constexpr long long low = INT32_MIN, high = UINT32_MAX;
    if (r.Value < low || r.Value > high) {
        r.Value = std::clamp(r.Value, low, high);
        r.Clamped = true;
    }
    return r;
}

double LeadingDouble(std::wstring_view text, size_t* used) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text) {
        if (c >= 0x80 || c == 0) break;
        narrow.push_back(static_cast<char>(c));
    }
    char* end = nullptr;
    double v = strtod_l(narrow.c_str(), &end, CLocale());
    if (used) *used = static_cast<size_t>(end - narrow.c_str());
    return v;
}

}  // namespace lumora
