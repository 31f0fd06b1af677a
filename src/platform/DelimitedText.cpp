#include "platform/DelimitedText.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/FilePath.h"
#include "platform/LogFile.h"
#include "platform/Text.h"

namespace lumora {

namespace {
bool StartsFormula(wchar_t c) { return c == L'=' || c == L'+' || c == L'-' || c == L'@' || c == L'\t' || c == L'\r'; }

// A sign, digits with at most one decimal mark and grouping spaces: what a
// spreadsheet reads as a number, never as a formula.
bool IsPlainNumber(std::wstring_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == L'-' || s[i] == L'+')) ++i;
    bool digit = false, mark = false;
    for (; i < s.size(); ++i) {
        const wchar_t c = s[i];
        if (c >= L'0' && c <= L'9') {
            digit = true;
        } else if ((c == L'.' || c == L',') && !mark) {
            mark = true;
        } else if (c != L' ' && c != 0xA0) {
            return false;
        }
    }
    return digit;
}

bool NeedsQuotes(wchar_t c, wchar_t separator, wchar_t alsoQuote) {
    return c == separator || c == L'"' || c == L'\r' || c == L'\n' || c == L'\t' || (alsoQuote && c == alsoQuote);
}
}  // namespace

void AppendDelimitedCell(std::wstring& line, std::wstring_view cell, wchar_t separator, wchar_t alsoQuote) {
    // Most cells need neither the guard nor quotes.
    bool plain = cell.empty() || !(cell[0] == L'\'' || StartsFormula(cell[0]));
    if (plain)
        for (wchar_t c : cell)
            if (NeedsQuotes(c, separator, alsoQuote)) {
                plain = false;
                break;
            }
    if (plain) line.append(cell);
    else line += QuoteDelimitedField(FormulaSafeText(cell), separator, alsoQuote);
}

std::wstring QuoteDelimitedField(std::wstring_view field, wchar_t separator, wchar_t alsoQuote) {
    bool quote = false;
    for (wchar_t c : field)
        if (NeedsQuotes(c, separator, alsoQuote)) {
            quote = true;
            break;
        }
    if (!quote) return std::wstring(field);
    std::wstring out;
    out.reserve(field.size() + 2);
    out += L'"';
    for (wchar_t c : field) {
        if (c == L'"') out += L'"';
        out += c;
    }
    out += L'"';
    return out;
}

std::wstring FormulaSafeText(std::wstring_view cell) {
    if (cell.empty()) return {};
    if (cell[0] == L'\'' || (StartsFormula(cell[0]) && !IsPlainNumber(cell))) return L"'" + std::wstring(cell);
    return std::wstring(cell);
}

std::wstring_view WithoutFormulaGuard(std::wstring_view cell) {
    if (cell.size() >= 2 && cell[0] == L'\'' && (cell[1] == L'\'' || StartsFormula(cell[1]))) return cell.substr(1);
    return cell;
}

std::wstring FromFormulaSafeText(std::wstring_view cell) { return std::wstring(WithoutFormulaGuard(cell)); }

wchar_t GuessSeparator(std::wstring_view text) {
    bool quoted = false, semicolon = false, comma = false;
    for (wchar_t c : text) {
        if (c == L'"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == L'\t') return L'\t';
            if (c == L';') semicolon = true;
            if (c == L',') comma = true;
        }
    }
    if (semicolon) return L';';
    return comma ? L',' : L';';
}

DelimitedFields SplitDelimitedFields(std::wstring_view text, wchar_t separator) {
    DelimitedFields out;
    // Taking off quotes never makes the text longer.
    out.m_chars.reserve(text.size());
    std::wstring& chars = out.m_chars;
    size_t lineNumber = 1, quoteStart = 0;
    bool quoted = false, atFieldStart = true, lineOpen = false;
    auto endField = [&] {
        out.m_fieldEnds.push_back(chars.size());
        atFieldStart = true;
    };
    auto endLine = [&] {
        endField();
        out.m_lineEnds.push_back(out.m_fieldEnds.size());
        lineOpen = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (quoted) {
            if (c == L'"') {
                if (i + 1 < text.size() && text[i + 1] == L'"') {
                    chars += L'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == L'\n' || (c == L'\r' && !(i + 1 < text.size() && text[i + 1] == L'\n'))) ++lineNumber;
                chars += c;
            }
            lineOpen = true;
            continue;
        }
        if (c == L'\r' || c == L'\n') {
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            endLine();
            ++lineNumber;
            continue;
        }
        if (c == L'"' && atFieldStart) {
            quoted = true;
            quoteStart = lineNumber;
            atFieldStart = false;
        } else if (c == separator) {
            endField();
            lineOpen = true;
        } else {
            // The run up to the next character of meaning in one append.
            size_t j = i + 1;
            while (j < text.size() && text[j] != separator && text[j] != L'"' && text[j] != L'\r' && text[j] != L'\n') ++j;
            chars.append(text.substr(i, j - i));
            i = j - 1;
            atFieldStart = false;
            lineOpen = true;
        }
    }
    if (quoted) out.UnclosedQuoteLine = quoteStart;
    // A text ending in a line break has no further line.
    if (lineOpen || quoted) endLine();
    return out;
}

DelimitedTable SplitDelimited(std::wstring_view text, wchar_t separator) {
    const DelimitedFields fields = SplitDelimitedFields(text, separator);
    DelimitedTable out;
    out.UnclosedQuoteLine = fields.UnclosedQuoteLine;
    out.Lines.resize(fields.LineCount());
    for (size_t i = 0; i < out.Lines.size(); ++i)
        for (size_t k = 0; k < fields.FieldCount(i); ++k) out.Lines[i].emplace_back(fields.Field(i, k));
    return out;
}

std::wstring DecodeTextFile(std::string_view bytes, bool utf16) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        return FromUtf16LeBytes(bytes.substr(2));
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        return FromUtf8(bytes.substr(3));
    return utf16 ? FromUtf16LeBytes(bytes) : FromUtf8(bytes);
}

std::string EncodeTextFile(std::wstring_view text, bool utf16) {
    if (!utf16) return ToUtf8(text);
    // Straight into the bytes: a table's text runs to tens of megabytes.
    std::string out(2 + text.size() * 2 + 16, '\0');
    size_t n = 0;
    out[n++] = '\xFF';
    out[n++] = '\xFE';
    auto put = [&](uint32_t unit) {
        if (n + 2 > out.size()) out.resize(out.size() * 2);
        out[n++] = static_cast<char>(unit & 0xFF);
        out[n++] = static_cast<char>(unit >> 8);
    };
    for (wchar_t c : text) {
        const auto cp = static_cast<uint32_t>(c);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp > 0x10FFFF ? 0xFFFD : cp);
        }
    }
    out.resize(n);
    return out;
}

bool WriteFileReplacing(const std::wstring& path, std::string_view bytes, std::wstring* error) {
    namespace fs = std::filesystem;
    const fs::path target = PathOf(path);
    fs::path partial = target;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (out) out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(partial, ec);
            if (error) *error = L"The file " + path + L" cannot be written.";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(partial, target, ec);
    if (ec) {
        fs::remove(partial, ec);
        if (error) *error = L"The file " + path + L" cannot be written.";
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes, size_t limit, std::wstring* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p = PathOf(path);
    const auto size = fs::file_size(p, ec);
    std::ifstream in(p, std::ios::binary);
    if (ec || !in) {
        if (error) *error = L"The file " + path + L" cannot be opened.";
        return false;
    }
    if (size > limit) {
        if (error) *error = Format(L"The file %s is larger than %d MB.", path, static_cast<int>(limit >> 20));
        return false;
    }
    bytes.assign(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (static_cast<size_t>(in.gcount()) != size) {
        if (error) *error = L"The file " + path + L" cannot be read.";
        return false;
    }
    return true;
}

}  // namespace lumora
