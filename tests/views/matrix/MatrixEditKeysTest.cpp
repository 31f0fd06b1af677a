// The matrix's in-place editor hands its keys to the matrix, which commits
// and moves the cursor, drops the text, or leaves the key to the typing.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <string>

#include "views/MessageRecorder.h"
#include "views/matrix/MatrixFixture.h"
#include "views/grid/CellEditPress.h"

namespace lumora::test {
namespace {

TEST_F(MatrixTest, TheEditorsKeysCommitAndMoveDropOrStayInTheTextByTheMatrixsRules) {
    BuildSite();
    matrix->OnMatrixCommand(543);
    matrix->AddValueField(53);
    Paint();
    // The cursor on the second pool's second floor: one task of 100.
    const RectF cell = Cells(1)[1]->Rect;
    auto* other = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, Height + 10));
    struct Case {
        const char* what;
        EditorAct act;
        int key;
        bool ctrl;
        bool open;    // the editor still open
        bool stored;  // the typed 7 in the task
        int columns;  // the cursor's column moved by
        int rows;     // and its row
        int heard;    // how often the key (a focus change: Enter) reached the matrix
    };
    const Case cases[] = {
        {"Enter stores and moves right", EditorAct::Key, WXK_RETURN, false, false, true, 1, 0, 1},
        {"Escape drops the text", EditorAct::Key, WXK_ESCAPE, false, false, false, 0, 0, 1},
        {"Down stores and moves down", EditorAct::Key, WXK_DOWN, false, false, true, 0, 1, 1},
        {"Up stores and moves up", EditorAct::Key, WXK_UP, false, false, true, 0, -1, 1},
        {"Left stores and moves left", EditorAct::Key, WXK_LEFT, false, false, true, -1, 0, 1},
        {"Right stores and moves right", EditorAct::Key, WXK_RIGHT, false, false, true, 1, 0, 1},
        {"Tab reaches the matrix, which has no use for it", EditorAct::Key, WXK_TAB, false, true, false, 0, 0, 1},
        {"Ctrl+Enter breaks the line", EditorAct::Key, WXK_RETURN, true, true, false, 0, 0, 0},
        {"Delete stays in the text and clears no cell", EditorAct::Key, WXK_DELETE, false, true, false, 0, 0, 0},
        {"Home stays in the text", EditorAct::Key, WXK_HOME, false, true, false, 0, 0, 0},
        {"End stays in the text", EditorAct::Key, WXK_END, false, true, false, 0, 0, 0},
        {"focus to another window stores as Enter", EditorAct::FocusToOther, 0, false, false, true, 1, 0, 1},
        {"focus to the matrix itself takes nothing", EditorAct::FocusToOwner, 0, false, true, false, 0, 0, 0},
        {"a focus change naming no window takes nothing", EditorAct::FocusToNone, 0, false, true, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        matrix->SetCursorAt(wxPoint(static_cast<int>(cell.X + cell.Width / 2), static_cast<int>(cell.Y + cell.Height / 2)));
        ASSERT_EQ(matrix->EditSubRow, 1);
        ASSERT_EQ(matrix->EditColumn, 1);
        CMatrixValue* value = matrix->ValueAt(1, 1);
        ASSERT_NE(value, nullptr);
        ASSERT_EQ(value->Elements.size(), 1u);
        auto* task = static_cast<CTask*>(value->Elements[0]);
        task->Plan.Amount = 100;
        wxKeyEvent seven(wxEVT_KEY_DOWN);
        seven.m_keyCode = '7';
        ASSERT_TRUE(matrix->OnMatrixKey(seven));
        ASSERT_TRUE(matrix->EditorOpen);
        CCellEdit& editor = *matrix->CellEdit;
        ASSERT_EQ(editor.GetValue(), "7");
        EXPECT_EQ(editor.GetFont(), matrix->ViewFont) << "the view's font";
        const size_t steps = doc.UndoStack.size();
        const EditorActHeard heard = ActOnEditor(editor, *frame, c.act, c.key, c.ctrl, other, matrix);
        EXPECT_EQ(heard.owner, c.heard);
        EXPECT_EQ(heard.above, 0) << "no window above the editor sees an ending key";
        EXPECT_EQ(matrix->EditorOpen, c.open);
        EXPECT_EQ(editor.IsShown(), c.open);
        EXPECT_DOUBLE_EQ(task->Plan.Amount, c.stored ? 7 : 100);
        EXPECT_EQ(doc.UndoStack.size(), steps + (c.stored ? 1 : 0)) << "one step for a stored value";
        EXPECT_EQ(matrix->EditColumn - 1, c.columns);
        EXPECT_EQ(matrix->EditSubRow - 1, c.rows);
        if (c.ctrl) {
            EXPECT_EQ(editor.GetValue().Freq('\n'), 1) << "the line break in the text";
        }
        matrix->CloseCellEditor();
    }
    // A text the task does not take (it keeps its 100 and shows no such
    // text) with the focus gone to another window: told once the focus has
    // got there, not while it moves; the focus stays in that window and no
    // step is recorded.
    Messages told;
    matrix->SetCursorAt(wxPoint(static_cast<int>(cell.X + cell.Width / 2), static_cast<int>(cell.Y + cell.Height / 2)));
    auto* task = static_cast<CTask*>(matrix->ValueAt(1, 1)->Elements[0]);
    task->Plan.Amount = 100;
    wxKeyEvent seven(wxEVT_KEY_DOWN);
    seven.m_keyCode = '7';
    ASSERT_TRUE(matrix->OnMatrixKey(seven));
    ASSERT_TRUE(matrix->EditorOpen);
    matrix->CellEdit->ChangeValue("0100");
    const size_t steps = doc.UndoStack.size();
    other->SetFocus();
    EditorLosesFocus(*matrix->CellEdit, other);
    EXPECT_FALSE(matrix->EditorOpen);
    EXPECT_TRUE(told.Texts.empty()) << "not while the focus moves";
    EXPECT_NE(wxWindow::FindFocus(), static_cast<wxWindow*>(matrix)) << "the focus is not pulled back";
    wxYield();
    EXPECT_EQ(told.Texts.size(), 1u);
    EXPECT_EQ(doc.UndoStack.size(), steps);
    EXPECT_DOUBLE_EQ(task->Plan.Amount, 100);
}

}  // namespace
}  // namespace lumora::test
