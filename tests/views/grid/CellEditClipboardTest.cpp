// The clipboard keys of the in-place editor: their control characters are
// dropped, so the editor selects, copies, cuts and pastes itself.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "GuiTestEnvironment.h"
#include "views/grid/CellEdit.h"

namespace lumora::test {
namespace {

// A key down as the toolkit sends it, and the control character it makes.
bool PressCtrl(CCellEdit& editor, int letter) {
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = letter;
    down.m_controlDown = true;
    down.SetEventObject(&editor);
    editor.GetEventHandler()->ProcessEvent(down);
    if (!down.GetSkipped()) return true;
    wxKeyEvent ch(wxEVT_CHAR);
    ch.m_keyCode = ch.m_uniChar = letter - 'A' + 1;
    ch.m_controlDown = true;
    ch.SetEventObject(&editor);
    editor.GetEventHandler()->ProcessEvent(ch);
    return !ch.GetSkipped();
}

TEST(CellEditClipboard, CtrlACXAndVSelectCopyCutAndPasteInTheText) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "editor");
    auto* editor = new CCellEdit(frame, wxID_ANY, wxTE_MULTILINE | wxTE_PROCESS_ENTER);
    int heard = 0;
    editor->Owner = [&heard](GridKey, GridMods) { ++heard; };
    frame->Show();
    editor->ChangeValue("north wing");
    editor->SetSelection(0, 0);

    EXPECT_TRUE(PressCtrl(*editor, 'A'));
    long from = 0, to = 0;
    editor->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 10) << "all selected";

    editor->SetSelection(0, 6);
    EXPECT_TRUE(PressCtrl(*editor, 'X'));
    EXPECT_EQ(editor->GetValue(), "wing");
    editor->SetInsertionPointEnd();
    EXPECT_TRUE(PressCtrl(*editor, 'V'));
    wxYield();
    EXPECT_EQ(editor->GetValue(), "wingnorth ") << "the cut text pasted back";

    editor->SetSelection(0, 4);
    EXPECT_TRUE(PressCtrl(*editor, 'C'));
    editor->SetInsertionPoint(0);
    EXPECT_TRUE(PressCtrl(*editor, 'V'));
    wxYield();
    EXPECT_EQ(editor->GetValue(), "wingwingnorth ");

    // A read-only editor copies but neither cuts nor pastes.
    editor->SetEditable(false);
    editor->SetSelection(0, 4);
    EXPECT_TRUE(PressCtrl(*editor, 'X'));
    EXPECT_TRUE(PressCtrl(*editor, 'V'));
    wxYield();
    EXPECT_EQ(editor->GetValue(), "wingwingnorth ");
    // Other Ctrl letters type nothing either.
    editor->SetEditable(true);
    EXPECT_TRUE(PressCtrl(*editor, 'B'));
    EXPECT_EQ(editor->GetValue(), "wingwingnorth ");
    EXPECT_EQ(heard, 0) << "none of these is a key of the owner";
    frame->Destroy();
    wxYield();
}

}  // namespace
}  // namespace lumora::test
