// The formatted-text editor of notes, memos and logs: a rich text control
// whose contents come from RTF through the program's own reader and go back
// through its own writer, so that what is stored keeps the subset the rest
// of the program reads and draws. Web and mail addresses in the text become
// links; a click on one opens it with the desktop's handler, never more.
#pragma once

#include <wx/richtext/richtextctrl.h>

#include <functional>
#include <string>

#include "views/MenuModel.h"
#include "views/paint/RichText.h"

namespace lumora {

class CVexoDoc;

// The character format commands (the two further ones grow and shrink the
// text).
namespace RichFormat {
constexpr int Bold = 33371, Italic = 33372, Underline = 33373, Larger = 33377, Smaller = 33378;
}  // namespace RichFormat

// The commands of the editor's context menu beside the formats.
namespace RichCommand {
constexpr int InsertRtfFile = 98, InsertPicture = 99, Font = 33651, TallerZone = 33678, LowerZone = 33679;
constexpr int Copy = 57634, Cut = 57635, Paste = 57637, Undo = 57643, Redo = 57644;
// The project fields' placeholders: field (command - 33490), 207 to 236.
constexpr int FirstField = 33697, LastField = 33726;
}  // namespace RichCommand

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

    // The document whose first project names the field placeholders (not
    // owned); without one the menu offers none of them.
    CVexoDoc* Document = nullptr;
    // Told after a command of the menu or Ctrl+L changed the text: a note
    // keeps it then as one step of its view.
    std::function<void()> Changed;
    // The page zone of a note grows (+10) or shrinks (-10); without it the
    // menu has no zone entries.
    std::function<void(int delta)> ChangeZone;

    // "[name]" of a placeholder command; empty for any other command and
    // for a field placeholder without a document.
    virtual std::wstring PlaceholderOf(int command) const;
    // The string that names a placeholder command (0: none) and the name
    // of a field placeholder's project field (empty without a document).
    static int PlaceholderText(int command);
    std::wstring FieldName(int command) const;
    // The context menu as data: the editing, format and zone entries, the
    // placeholders (the project fields in a submenu of their own), the
    // picture and the RTF file.
    CMenuNode ContextMenu() const;
    // Carries out an entry of the menu (a placeholder or an inserted file
    // replaces the selection as one step of the editor's undo); false for
    // a command that is none of the menu's.
    bool RunCommand(int command);
    // The picture file put in at the caret (with a transparent background
    // on white), one step; false when it holds no picture.
    bool InsertPictureFile(const std::wstring& path);
    // The RTF file's text in place of the selection, one step; false when
    // it does not open.
    bool InsertRtfFile(const std::wstring& path);
    // Puts the chosen font's size, weight, slant, underline and colour on
    // the selection (else on what is typed next), one step.
    void ApplyFont(const wxFont& font, const wxColour& colour);

    // The contents as the reader's document.
    static RichDocument DocumentOf(const wxRichTextBuffer& buffer);

private:
    void OnKey(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    // The desktop's dialogs of commands 99, 98 and 33651.
    void AskPicture();
    void AskRtfFile();
    void AskFont();
    // Replaces the selection with the document's paragraphs, one step.
    void InsertDocument(const RichDocument& doc, const wxString& name);
    void OnUrl(wxTextUrlEvent& event);
    // -1 until an alignment is set: the text keeps its own.
    int m_align = -1;
    bool m_truncated = false;
    bool m_editable = true;
};

}  // namespace lumora
