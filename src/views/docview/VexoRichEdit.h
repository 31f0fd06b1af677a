// The formatted-text editor of notes, memos and logs: a rich text control
// whose contents come from RTF through the program's own reader and go back
// through its own writer, so that what is stored keeps the subset the rest
// of the program reads and draws. Web and mail addresses in the text become
// links; a click on one opens it with the desktop's handler, never more.
#pragma once

#include <wx/richtext/richtextctrl.h>

#include <string>

#include "views/paint/RichText.h"

namespace lumora {

// The character format commands (the two further ones grow and shrink the
// text).
namespace RichFormat {
constexpr int Bold = 33371, Italic = 33372, Underline = 33373, Larger = 33377, Smaller = 33378;
}  // namespace RichFormat

class CVexoRichEdit : public wxRichTextCtrl {
public:
    CVexoRichEdit(wxWindow* parent, int id, long style = wxBORDER_SIMPLE | wxVSCROLL | wxRE_MULTILINE);

    // The most characters the editor lays out: a longer text is shown up
    // to there, read-only (laying out megabytes takes minutes).
    static constexpr size_t kShownLimit = 200000;

    // Replaces the contents with the RTF (read by the program's reader),
    // then gives every paragraph the editor's alignment when one was set.
    void SetRTF(const std::wstring& rtf);
    // The last SetRTF showed only the start of a longer text: what the
    // editor holds is not the whole text and is not to be stored.
    bool Truncated() const { return m_truncated; }
    // The contents as RTF from the program's writer, addresses as links.
    std::wstring GetRTF() const;
    // Every paragraph: 0 left, 1 centre, any other right; kept for the
    // next SetRTF.
    void SetParagraphAlignment(int align);
    int ParagraphAlignment() const { return m_align; }
    // Bold, italic, underline, larger, smaller on the selection; without
    // one, bold, italic and underline set the format of what is typed next.
    void ApplyFormat(int command);
    // Text typed or pasted can be read but not changed.
    void SetReadOnly(bool readOnly);

    // The contents as the reader's document.
    static RichDocument DocumentOf(const wxRichTextBuffer& buffer);

private:
    void OnKey(wxKeyEvent& event);
    void OnUrl(wxTextUrlEvent& event);
    // -1 until an alignment is set: the text keeps its own.
    int m_align = -1;
    bool m_truncated = false;
    bool m_editable = true;
};

}  // namespace lumora
