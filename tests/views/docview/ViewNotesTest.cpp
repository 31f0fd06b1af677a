// The note rows of the document view: the six notes as editors of their
// RTF (through the program's reader and writer), where they stand, their
// edits kept as view steps, their formats and row heights by command, and
// the captions of codes edited in them turning back into codes.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "views/ViewGlobals.h"
#include "views/docview/NoteEdit.h"
#include "views/docview/NoteText.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"
#include "views/paint/RichText.h"

namespace lumora::test {
namespace {

struct ViewNotes : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        frame = new wxFrame(nullptr, wxID_ANY, "notes", wxDefaultPosition, wxSize(920, 560));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(900, 500)));
        frame->Show();
        wxYield();
        view->NoteTexts[0] = L"{\\rtf1 {\\b Bold} plain}";
        view->NoteTexts[4] = L"{\\rtf1 Page [8]}";
        view->ShowHeaderNotes = view->ShowFooterNotes = true;
        view->NotesChanged();
        view->RecalcLayout(1.0f);
        wxYield();
        doc.ClearUndoStack();
    }
    void TearDown() override {
        frame->Destroy();
        wxYield();
    }
    CNoteEdit& Note(int i) { return *view->Notes[static_cast<size_t>(i)]; }

    TableSettingsGuard settings;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
};

TEST_F(ViewNotes, TheNotesStandInTheirRowsAndShowTheirText) {
    const wxSize client = view->GetClientSize();
    const wxRect header = Note(1).GetRect(), footer = Note(5).GetRect();
    EXPECT_EQ(header, wxRect(client.x / 3, 5, client.x / 3, view->HeaderHeight - 3));
    EXPECT_EQ(footer, wxRect(2 * client.x / 3, client.y - view->FooterHeight, client.x / 3, view->FooterHeight - 8));
    EXPECT_TRUE(Note(0).IsShown());
    EXPECT_EQ(Note(0).GetValue(), "Bold plain");
    const RichDocument read = ReadRtf(Note(0).GetRTF());
    ASSERT_EQ(read.Paragraphs.size(), 1u);
    ASSERT_GE(read.Paragraphs[0].Runs.size(), 2u);
    EXPECT_TRUE(read.Paragraphs[0].Runs[0].Bold);
    EXPECT_FALSE(read.Paragraphs[0].Runs[1].Bold);
    EXPECT_EQ(ReadRtf(Note(4).GetRTF()).Paragraphs[0].Align, 1) << "the middle note is centred";
    EXPECT_FALSE(Note(0).Edited());

    view->ShowFooterNotes = false;
    view->LayoutDirty = true;
    view->RecalcLayout(1.0f);
    EXPECT_FALSE(Note(4).IsShown());
}

TEST_F(ViewNotes, AnEditIsKeptAsOneViewStep) {
    const std::wstring before = view->NoteTexts[0];
    Note(0).SetInsertionPointEnd();
    Note(0).WriteText(" more");
    EXPECT_TRUE(Note(0).Edited());
    view->StoreNote(Note(0));
    EXPECT_EQ(ReadRtf(view->NoteTexts[0]).PlainText(), L"Bold plain more");
    EXPECT_EQ(doc.UndoCaptions().size(), 1u);
    view->StoreNote(Note(0));
    EXPECT_EQ(doc.UndoCaptions().size(), 1u) << "nothing new, no step";
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(view->NoteTexts[0], before);
    EXPECT_EQ(Note(0).GetValue(), "Bold plain");
}

TEST_F(ViewNotes, FormatsAndRowHeightsByCommand) {
    view->FocusedNote = &Note(2);
    Note(2).SetValue("abc");
    Note(2).SelectAll();
    ASSERT_TRUE(view->RunViewCommand(33371));
    EXPECT_TRUE(ReadRtf(Note(2).GetRTF()).Paragraphs[0].Runs[0].Bold);
    ASSERT_TRUE(view->RunViewCommand(33373));
    EXPECT_TRUE(ReadRtf(Note(2).GetRTF()).Paragraphs[0].Runs[0].Underline);

    const int header = view->HeaderHeight, footer = view->FooterHeight;
    ASSERT_TRUE(view->RunViewCommand(33678));
    EXPECT_EQ(view->HeaderHeight, header + 10);
    EXPECT_EQ(Note(2).GetSize().y, header + 10 - 3);
    view->FocusedNote = &Note(3);
    ASSERT_TRUE(view->RunViewCommand(33679));
    EXPECT_EQ(view->FooterHeight, footer - 10);
    EXPECT_EQ(doc.UndoCaptions().size(), 2u);
}

TEST_F(ViewNotes, CaptionsEditedInANoteTurnBackIntoCodes) {
    NoteTextSource source;
    source.Caption = [](int code) -> std::wstring {
        if (code == 8) return L"Seite \u00f6";
        if (code == 9) return L"Seiten \u00fc";
        return std::wstring();
    };
    std::wstring text = L"{\\rtf1 [8]/[9] \\{x\\}}";
    ExpandNoteText(text, 1, source);
    Note(0).SetRTF(text);
    EXPECT_EQ(Note(0).GetValue(), wxString(L"[Seite \u00f6]/[Seiten \u00fc] {x}"));
    Note(0).SetInsertionPointEnd();
    Note(0).WriteText(L" \u00e4");
    std::wstring edited = Note(0).GetRTF();
    ExpandNoteText(edited, 2, source);
    EXPECT_EQ(ReadRtf(edited).PlainText(), L"[8]/[9] {x} \u00e4");
}

}  // namespace
}  // namespace lumora::test
