// The configuration text files of the common folder: their records and the
// common reading rules. The readers themselves are members of the options
// object (CVexoData), which keeps what they read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// A named set of day and month names for the time views.
struct CConfigTimeNames {
    std::wstring Name;
    std::wstring DayNames[7];     // Monday first
    std::wstring MonthNames[12];  // January first
    int32_t Number = 2;
};

// A named visible-time preset: a day count and the shown part of the day.
struct CVisibleTime {
    std::wstring Name;
    int32_t Days = 0;
    int32_t Start = 0;  // seconds after midnight
    int32_t End = 0;
};

namespace config {

// Decodes an 8-bit configuration file: UTF-8 when the bytes are valid
// UTF-8 (a byte-order mark is dropped), else the Western code page.
std::wstring DecodeText(std::string_view bytes);
// Decodes a Unicode text file: UTF-16 by its byte-order mark, else as an
// 8-bit file.
std::wstring DecodeUnicodeText(std::string_view bytes);

// The lines of a text as the configuration readers take them: a line
// longer than `maxLength` characters is split into parts of that length; with
// `keepLineEnds` a line keeps its "\n" (a "\r" before it is dropped). A
// last line without characters is not a line.
std::vector<std::wstring> SplitLines(const std::wstring& text, size_t maxLength, bool keepLineEnds);

// Reads a configuration file's lines; false when it cannot be opened.
bool ReadLines(const std::wstring& path, std::vector<std::wstring>& lines, size_t maxLength = 1022,
               bool keepLineEnds = false, bool unicode = false);

// Splits at the first separator: leading separators are skipped, the name
// runs to the next one and the value is everything after it.
void SplitFirst(const std::wstring& line, wchar_t separator, std::wstring& name, std::wstring& value);
// The non-empty parts between any of the separators.
std::vector<std::wstring> Tokens(const std::wstring& text, std::wstring_view separators);
// The non-empty parts between separators; a text without one is its only
// part (also when empty).
std::vector<std::wstring> Parts(const std::wstring& text, wchar_t separator);

// The section rule: which lines are data lines for the language tag. Data
// lines are taken while reading is on; `empty` tells whether the list
// being filled has no entry yet.
class CSectionReader {
public:
    explicit CSectionReader(std::wstring languageTag) : m_tag(std::move(languageTag)) {}
    // Whether the line is a data line (it switches reading as it must).
    bool IsDataLine(const std::wstring& line, bool empty);
    void SwitchOn() { m_on = true; }

private:
    std::wstring m_tag;
    bool m_on = false;
};

// A time of day "h:m" in seconds; false when it has fewer than two parts.
bool ParseDayTime(const std::wstring& text, int32_t& seconds);

}  // namespace config

}  // namespace lumora
