// The note rows of the document view on screen: three notes over the parts
// and three under them, each an editor of its RTF. An edit is kept when the
// note loses the focus, as one step of the view's undo.
#include <wx/window.h>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "views/docview/NoteEdit.h"
#include "views/docview/VexoView.h"
#include "views/docview/ViewMenu.h"

namespace lumora {

// A note's edit box is made when its row first shows: a rich edit box
// is costly, and most views show no note rows.
CNoteEdit* CVexoView::MakeNote(size_t i) {
    if (Notes[i]) return Notes[i];
    auto* note = new CNoteEdit(this, static_cast<int>(i));
    note->FocusTaken = [this](CNoteEdit& n) { FocusedNote = &n; };
    note->FocusLost = [this](CNoteEdit& n) { StoreNote(n); };
    // A command of the note's menu is kept at once, one step.
    note->Changed = [this, note] { StoreNote(*note); };
    note->ChangeZone = [this](int delta) { ChangeNoteRow(delta); };
    note->Document = m_doc;
    note->Hide();
    Notes[i] = note;
    return note;
}

void CVexoView::FillNote(size_t i) {
    CNoteEdit* note = Notes[i];
    if (!note) return;
    note->SetRTF(NoteTexts[i]);
    note->SetParagraphAlignment(static_cast<int>(i % 3));
    note->MarkStored();
}

void CVexoView::CreateNotes() {
    for (size_t i = 0; i < Notes.size(); ++i)
        if (i < 3 ? HeaderRowShown(*this) : FooterRowShown(*this)) MakeNote(i);
    NotesChanged();
}

void CVexoView::NotesChanged() {
    for (size_t i = 0; i < Notes.size(); ++i) FillNote(i);
    LayoutDirty = true;
}

void CVexoView::StoreNote(CNoteEdit& note) {
    const size_t i = static_cast<size_t>(note.Index());
    if (i >= NoteTexts.size() || !note.Edited()) return;
    const std::wstring text = note.GetRTF();
    StoringNote = true;
    CEditCommit step(m_doc);
    DeclareViewStep(step);
    NoteTexts[i] = text;
    PushViewStep(step);
    StoringNote = false;
    note.MarkStored();
}

void CVexoView::PositionNotes(int width, int height) {
    for (int i = 0; i < 6; ++i) {
        const bool header = i < 3;
        const bool shown = header ? HeaderRowShown(*this) : FooterRowShown(*this);
        CNoteEdit* note = Notes[static_cast<size_t>(i)];
        if (!note && shown && GetHandle()) {
            note = MakeNote(static_cast<size_t>(i));
            FillNote(static_cast<size_t>(i));
        }
        if (!note) continue;
        const int column = i % 3;
        if (!shown) {
            note->SetSize(0, 0, 0, 0);
            note->Hide();
            continue;
        }
        const int x = column * width / 3;
        if (header) note->SetSize(x, 5, width / 3, std::max(0, HeaderHeight - 3));
        else note->SetSize(x, height - FooterHeight, width / 3, std::max(0, FooterHeight - 8));
        note->Show();
    }
}

void CVexoView::ChangeNoteRow(int delta) {
    if (!FocusedNote) return;
    CEditCommit step(m_doc);
    DeclareViewStep(step);
    int& height = FocusedNote->Index() < 3 ? HeaderHeight : FooterHeight;
    height = std::max(10, height + delta);
    PushViewStep(step);
    LayoutDirty = true;
    RecalcLayout(1.0f);
    RedrawViewParts();
}

bool CVexoView::FormatFocusedNote(int command) {
    if (!FocusedNote) return false;
    FocusedNote->ApplyFormat(command);
    return true;
}

bool CVexoView::NoteHasFocus() const {
    wxWindow* focus = wxWindow::FindFocus();
    for (CNoteEdit* note : Notes)
        if (note && note == focus) return true;
    return false;
}

}  // namespace lumora
