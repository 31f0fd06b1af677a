// A page note on screen: a rich text editor whose contents come from the
// note's RTF through the program's own reader and go back through its own
// writer, so that the stored notes keep the subset the pages draw.
#pragma once

#include <wx/richtext/richtextctrl.h>

#include <functional>
#include <string>

#include "views/paint/RichText.h"

namespace lumora {

class CNoteEdit : public wxRichTextCtrl {
public:
    // Ids of the six notes' windows from this one on.
    static constexpr int kFirstId = 249;

    CNoteEdit(wxWindow* parent, int index);

    int Index() const { return m_index; }
    // Replaces the contents with the RTF (read by the program's reader).
    void SetRTF(const std::wstring& rtf);
    // The contents as RTF from the program's writer.
    std::wstring GetRTF() const;
    // Whether the contents differ from what SetRTF loaded.
    bool Edited() const { return GetRTF() != m_loaded; }
    // What the note holds now counts as stored.
    void MarkStored() { m_loaded = GetRTF(); }
    // Every paragraph: 0 left, 1 centre, 2 right.
    void SetParagraphAlignment(int align);
    // Bold, italic, underline, larger, smaller on the selection (the word
    // at the caret without one).
    void ApplyFormat(int command);

    // The note took the focus; it lost it (its edits are to be kept).
    std::function<void(CNoteEdit&)> FocusTaken, FocusLost;

    static RichDocument DocumentOf(const wxRichTextBuffer& buffer);

private:
    int m_index;
    std::wstring m_loaded;
};

// The format commands of notes (the two further ones grow and shrink the
// text).
namespace NoteFormat {
constexpr int Bold = 33371, Italic = 33372, Underline = 33373, Larger = 33377, Smaller = 33378;
}  // namespace NoteFormat

}  // namespace lumora
