// Record pieces that the element layouts share: numbers, periods, number
// blocks, flag words and the text forms of number properties.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <iterator>

#include "model/records/BaseData.h"
#include "model/core/Globals.h"
#include "model/core/StoredTime.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/core/TextUtil.h"
#include "model/core/Values.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Text.h"

namespace lumora {

// The names of a task's extension fields, in the order the task's record has
// them; the shared property names start with them.
constexpr std::wstring_view kTaskExtensionNames[21] = {
    L"IsPlace",     L"Buffered",     L"StartBuffer",  L"EndBuffer", L"PctBuffer", L"VertPos",   L"PlaceBarHgt",
    L"PlaceBarPos", L"PlacePred",    L"PlaceSucc",    L"TaskPoolPred", L"TaskPoolSucc", L"TextPos1", L"TextPos2",
    L"MapText",     L"PlaceText",    L"DRAG",         L"CreatedBy", L"ChangedBy", L"IgnoreHierBkStyle", L"ProgLine"};

void IoNumber(CVexoArchive& ar, CNumber& n) {
    if (ar.IsStoring()) ar << n;
    else ar >> n;
}

void IoNumber(CVexoArchive& ar, CCurrency& n) {
    if (ar.IsStoring()) {
        ar << n.Value;
        return;
    }
    double v = 0;
    ar >> v;
    n.Value = std::isnan(v) ? 0.0 : v;
}

void IoBool(CVexoArchive& ar, bool& flag) {
    if (ar.IsStoring()) {
        ar << static_cast<uint8_t>(flag ? 1 : 0);
    } else {
        uint8_t b = 0;
        ar >> b;
        flag = b != 0;
    }
}

void IoPeriod(CVexoArchive& ar, CPeriod& p) {
    if (ar.IsStoring()) ar << p;
    else ar >> p;
}

void IoTime(CVexoArchive& ar, TimeValue& t) {
    ar.Io(t);
    if (ar.IsLoading()) t = ClampStoredTime(t);
}

void IoNumberBlock(CVexoArchive& ar, CNumber* numbers, int count, bool plainForm) {
    if (ar.IsStoring() && plainForm) {
        for (int k = 0; k < count; ++k) ar << numbers[k].Value;
        return;
    }
    if (ar.IsStoring()) {
        uint32_t mask = 0;
        for (int k = 0; k < count; ++k) {
            if (numbers[k].Value != 0) mask |= uint32_t(1) << k;  // a NaN is not 0
        }
        ar << mask;
        for (int k = 0; k < count; ++k) {
            if (mask & (uint32_t(1) << k)) ar << numbers[k].Value;
        }
        return;
    }
    if (plainForm) {
        for (int k = 0; k < count; ++k) ar >> numbers[k];
        return;
    }
    uint32_t mask = 0;
    ar >> mask;
    for (int k = 0; k < count; ++k) {
        if (mask & (uint32_t(1) << k)) ar >> numbers[k];
        else numbers[k].Value = 0;
    }
}

void IoFlagWord(CVexoArchive& ar, uint64_t& bits, bool byteForm) {
    if (ar.IsStoring() && byteForm) {
        for (int k = 0; k < 64; ++k) ar << static_cast<uint8_t>((bits >> k) & 1);
        return;
    }
    if (ar.IsStoring()) {
        ar << bits;
        return;
    }
    if (!byteForm) {
        ar >> bits;
        return;
    }
    uint8_t bytes[64];
    ar.Read(bytes, sizeof bytes);
    bits = 0;
    for (int k = 0; k < 64; ++k) {
        if (bytes[k]) bits |= uint64_t(1) << k;
    }
}

std::wstring StoredNumberText(double value) {
    std::wstring text;
    StoredNumberText(value, text);
    return text;
}

void StoredNumberText(double value, std::wstring& text) {
    // "%g" writes a whole number below a million as its plain digits; most
    // stored numbers are such, mostly 0. A negative zero keeps its sign.
    if (value > -1e6 && value < 1e6 && value == static_cast<double>(static_cast<long long>(value)) &&
        !(value == 0 && std::signbit(value))) {
        IntegerText(static_cast<long long>(value), text);
        return;
    }
    // "%g" in the C locale is what the shortest general form of six digits
    // gives; it is made here without the formatter's temporary text, so
    // that the text keeps its room. An exponent form takes the long way.
    if (std::isfinite(value)) {
        char digits[32];
        const auto made = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
        if (made.ec == std::errc() && std::find(digits, made.ptr, 'e') == made.ptr) {
            text.assign(digits, made.ptr);
            return;
        }
    }
    // The language's mark is read, never switched: records are written on
    // several threads at once. The number forms hold no "," of their own.
    NumberToText(value, text);
    if (LanguageDecimalMark == L',') std::replace(text.begin(), text.end(), L',', L'.');
}

void IntegerText(long long value, std::wstring& text) {
    text.clear();
    AppendIntegerText(value, text);
}

void AppendIntegerText(long long value, std::wstring& text) {
    wchar_t digits[24];
    wchar_t* end = digits + std::size(digits);
    wchar_t* p = end;
    // Through the unsigned form, so that the lowest value has its digits too.
    unsigned long long v = value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        *--p = static_cast<wchar_t>(L'0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0) *--p = L'-';
    text.append(p, static_cast<size_t>(end - p));
}

namespace {
// Printable ASCII is never a blank of IsSpaceChar.
bool PlainEnd(wchar_t c) { return c > L' ' && c < 0x7F; }

std::wstring_view TrimmedView(std::wstring_view v) {
    // Stored texts mostly start and end with a digit or a letter.
    if (v.empty() || (PlainEnd(v.front()) && PlainEnd(v.back()))) return v;
    size_t b = 0, e = v.size();
    while (b < e && IsSpaceChar(v[b])) ++b;
    while (e > b && IsSpaceChar(v[e - 1])) --e;
    return v.substr(b, e - b);
}
}  // namespace

double StoredTextToDouble(std::wstring_view text) {
    // The stored forms the program writes hold neither blanks nor decimal
    // commas: those are read in place, the rest as any number text.
    const std::wstring_view v = TrimmedView(text);
    if (v.empty()) return 0.0;
    // Most stored numbers are whole: up to 15 digits convert exactly, as
    // the C library would convert them.
    const size_t sign = v[0] == L'-' ? 1 : 0;
    if (v.size() > sign && v.size() - sign <= 15) {
        long long whole = 0;
        size_t k = sign;
        for (; k < v.size() && v[k] >= L'0' && v[k] <= L'9'; ++k) whole = whole * 10 + (v[k] - L'0');
        if (k == v.size()) return sign ? -static_cast<double>(whole) : static_cast<double>(whole);
    }
    if (v.find_first_of(L" ,") == std::wstring_view::npos) return LeadingDouble(v);
    TextFormScope plain(&TextForm::Storage, true);
    return TextToDouble(std::wstring(v));
}

// Every element of a load asks for a score of them.
std::wstring_view PropertyView(const CBaseData& d, const wchar_t* name) {
    const std::wstring_view key(name);
    for (size_t k = d.Properties.size(); k-- > 0;) {
        if (d.Properties[k].Name == key) return TrimmedView(d.Properties[k].Value);
    }
    return {};
}

std::wstring PropertyText(const CBaseData& d, const wchar_t* name) { return std::wstring(PropertyView(d, name)); }

long PropertyInt(const CBaseData& d, const wchar_t* name) {
    return static_cast<long>(LeadingInteger(PropertyView(d, name)));
}

void PutPropertyInPlace(CBaseData& d, const wchar_t* name, const std::wstring& value) {
    for (auto& p : d.Properties) {
        if (p.Name == name) {
            p.Value = value;
            return;
        }
    }
    d.Properties.emplace_back(name, value);
}

namespace {
// Runs at every name of every element a save writes.
bool SameName(const std::wstring& a, const wchar_t* b) {
    const wchar_t* p = a.data();
    const size_t n = a.size();
    size_t i = 0;
    for (; i < n; ++i) {
        if (b[i] == 0 || p[i] != b[i]) return false;
    }
    return b[i] == 0;
}
}  // namespace

CPropertyReader::CPropertyReader(const CBaseData& d, const std::wstring_view* names, size_t count,
                                 const std::wstring* const* shared)
    : m_data(d), m_names(names) {
    // The names are distinct, so an entry of the tail is the last of its
    // name in the bag: the one a search from the end finds.
    const CPropertyBag& bag = d.Properties;
    if (count == 0 || bag.size() < count) return;
    const StringData* tail = bag.data() + (bag.size() - count);
    if (shared) {
        // Names read from a file are the shared constants themselves.
        size_t same = 0;
        while (same < count && shared[same] && &tail[same].Name.Str() == shared[same]) ++same;
        if (same == count) {
            m_tail = tail;
            return;
        }
    }
    for (size_t k = 0; k < count; ++k) {
        if (tail[k].Name.size() != names[k].size()) return;
    }
    for (size_t k = 0; k < count; ++k) {
        if (std::wmemcmp(tail[k].Name.data(), names[k].data(), names[k].size()) != 0) return;
    }
    m_tail = tail;
}

std::wstring_view CPropertyReader::View(size_t k) const {
    return m_tail ? TrimmedView(m_tail[k].Value) : PropertyView(m_data, m_names[k].data());
}

long CPropertyReader::Int(size_t k) const { return static_cast<long>(LeadingInteger(View(k))); }

bool EndsInPropertyTail(const CBaseData& d, size_t count, std::wstring_view last) {
    return d.Properties.size() >= count && d.Properties.back().Name.View() == last;
}

StringData* PropertyTail(CBaseData& d, const wchar_t* const* names, size_t count) {
    CPropertyBag& bag = d.Properties;
    auto isOneOf = [&](const std::wstring& name) {
        for (size_t k = 0; k < count; ++k) {
            if (SameName(name, names[k])) return true;
        }
        return false;
    };
    const size_t n = bag.size();
    bool inPlace = n >= count;
    for (size_t k = 0; inPlace && k < count; ++k) inPlace = SameName(bag[n - count + k].Name, names[k]);
    for (size_t j = 0; inPlace && j + count < n; ++j) inPlace = !isOneOf(bag[j].Name);
    if (!inPlace) {
        // The other entries keep their order; the names follow them.
        std::erase_if(bag, [&](const StringData& p) { return isOneOf(p.Name); });
        bag.reserve(bag.size() + count);
        for (size_t k = 0; k < count; ++k) bag.emplace_back().Name.assign(names[k]);
    }
    return bag.data() + (bag.size() - count);
}

}  // namespace lumora
