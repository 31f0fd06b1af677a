// The placeholders of page notes: "[n]" codes in the stored note texts,
// replaced by their values while a page is drawn (mode 0), shown as
// "[caption]" while the notes are edited (mode 1) and turned back into
// codes when they are stored (mode 2). The texts are RTF: values go in as
// RTF text, so that a name with braces or backslashes stays text.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace lumora {

// Codes and the string ids of their captions; codes 15 to 44 take the name
// of project field 192 + code.
struct NoteCode {
    int Code;
    int Caption;
};
extern const NoteCode kNoteCodes[];
extern const int kNoteCodeCount;

struct NoteTextSource {
    // Mode 0: the plain value of a code; a code without an entry stays.
    std::map<int, std::wstring> Values;
    // Modes 1 and 2: the caption of a code.
    std::function<std::wstring(int code)> Caption;
};

// Edits the text in place by the mode; any other mode changes nothing.
void ExpandNoteText(std::wstring& text, int mode, const NoteTextSource& source);

// Every \'hh and \uN escape of an RTF text as its character, except those of
// the characters RTF itself uses (backslash and braces), which stay escaped.
std::wstring DecodeRtfEscapes(const std::wstring& rtf);

}  // namespace lumora
