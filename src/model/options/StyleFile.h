// The style text file: the four style palettes of the options (lines,
// texts, fills, symbols) as plain text, one style per line in its one-line
// text form under a section header, so that a palette set can be passed on
// or edited by hand.
#pragma once

#include <string>

namespace lumora {

class CVexoData;

// The file's content: the four headers in order, each followed by its
// palette's records; UTF-8 with CR LF line ends.
std::string StyleFileText(const CVexoData& options);

// Replaces the four palettes by the file's records (equal records collapse
// to one). Lines may end in CR, LF, CR LF or CR LF CR; a file that is not
// UTF-8 is read as Latin-1. A file without any section header changes no
// palette and answers false with the reason.
bool ReadStyleFile(const std::string& bytes, CVexoData& options, std::wstring& error);

}  // namespace lumora
