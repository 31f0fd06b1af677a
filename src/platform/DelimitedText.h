// Delimited text files as spreadsheets read them: fields split by one
// separator character, a field that holds the separator, a line break, a
// TAB or a double quote wrapped in double quotes with its quotes doubled
// (a TAB outside quotes would make readers split at TABs); lines end
// in CR LF, CR or LF. A cell that a spreadsheet would take for a formula
// gets a leading apostrophe on the way out, which our own reader removes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// The field as written between two separators; `alsoQuote` is a further
// character that makes it quoted (0: none).
std::wstring QuoteDelimitedField(std::wstring_view field, wchar_t separator, wchar_t alsoQuote = 0);

// Appends the cell guarded (FormulaSafeText) and quoted as a field.
void AppendDelimitedCell(std::wstring& line, std::wstring_view cell, wchar_t separator, wchar_t alsoQuote = 0);

// A cell that begins with "=", "+", "-", "@", TAB or CR and is not a plain
// number, or that already begins with the apostrophe, takes an apostrophe
// in front.
std::wstring FormulaSafeText(std::wstring_view cell);
// The apostrophe that FormulaSafeText put before the cell goes again.
std::wstring FromFormulaSafeText(std::wstring_view cell);
// The same as a part of the cell itself.
std::wstring_view WithoutFormulaGuard(std::wstring_view cell);

struct DelimitedTable {
    std::vector<std::vector<std::wstring>> Lines;
    // A quoted field ran to the end of the text: the line it began on
    // (1-based), else 0.
    size_t UnclosedQuoteLine = 0;
};

// The separator of a text that may have been written by another program:
// TAB when a TAB stands outside quotes, else ";", else ",", else ";".
wchar_t GuessSeparator(std::wstring_view text);

// Splits the text into lines of fields. An empty last line (the text ends
// with a line break) is dropped; other empty lines stay as one empty field.
DelimitedTable SplitDelimited(std::wstring_view text, wchar_t separator);

// The same split with every field's characters, quotes taken off, in one
// buffer: a file of a hundred thousand lines makes no string per field.
class DelimitedFields {
public:
    size_t LineCount() const { return m_lineEnds.size(); }
    size_t FieldCount(size_t line) const { return m_lineEnds[line] - FirstField(line); }
    std::wstring_view Field(size_t line, size_t k) const {
        const size_t i = FirstField(line) + k;
        const size_t begin = i == 0 ? 0 : m_fieldEnds[i - 1];
        return std::wstring_view(m_chars).substr(begin, m_fieldEnds[i] - begin);
    }
    // As in DelimitedTable.
    size_t UnclosedQuoteLine = 0;

private:
    friend DelimitedFields SplitDelimitedFields(std::wstring_view text, wchar_t separator);
    size_t FirstField(size_t line) const { return line == 0 ? 0 : m_lineEnds[line - 1]; }
    std::wstring m_chars;
    std::vector<size_t> m_fieldEnds;  // in m_chars, one past each field
    std::vector<size_t> m_lineEnds;   // in m_fieldEnds, one past each line's last field
};
DelimitedFields SplitDelimitedFields(std::wstring_view text, wchar_t separator);

// The bytes of a text file: FF FE announces UTF-16LE, EF BB BF UTF-8;
// without a mark the text is UTF-8 when `utf16` is false, else UTF-16LE.
std::wstring DecodeTextFile(std::string_view bytes, bool utf16);
// UTF-16LE with FF FE in front, or UTF-8 without a mark.
std::string EncodeTextFile(std::wstring_view text, bool utf16);

// Writes the bytes beside the target and renames them over it when
// complete; false (with the reason) when they cannot be written, the old
// file staying as it was.
bool WriteFileReplacing(const std::wstring& path, std::string_view bytes, std::wstring* error = nullptr);
// Reads a whole file of at most `limit` bytes; false with the reason.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, size_t limit, std::wstring* error = nullptr);

}  // namespace lumora
