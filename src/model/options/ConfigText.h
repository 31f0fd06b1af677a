// Reading the configuration text files of the common data folder. The files
// are 8-bit text: a file that is valid UTF-8 is read as UTF-8, any other in
// the code page of the interface language. Lines are read as the C library's
// line reader reads them in text mode: at most `maxUnits` characters a piece
// (a longer line is read as several pieces), each keeping its "\n" when it
// has one; "\r\n" counts as "\n".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// The 8-bit code page of the interface language's files: 1252 for the
// western languages, 1251 for Russian.
int ConfigCodePage();
void SetConfigCodePage(int codePage);

// Decodes 8-bit text: UTF-8 when the bytes are valid UTF-8, else the code
// page.
std::wstring DecodeConfigText(std::string_view bytes, int codePage);

// The pieces of the file; false when it cannot be opened.
bool ReadConfigLines(const std::wstring& path, size_t maxUnits, std::vector<std::wstring>& lines);

// The parts of the text between the separators (any character of
// `separators`); empty parts are dropped.
std::vector<std::wstring> SplitTokens(std::wstring_view text, std::wstring_view separators);
// The class library's split at the first separator: leading separators are
// skipped, the name runs to the next one, the value is everything after it.
void SplitFirst(std::wstring_view text, wchar_t separator, std::wstring& name, std::wstring& value);

}  // namespace lumora
