// The value list's keys as the toolkit delivers them (the key hook, the
// key press, then the character, each only when the one before was let
// through): F2 then Escape, Ctrl+Up and Ctrl+Down at the ends, a letter on
// a selected entry, a click away from an edit, Insert without a selection.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "ui/dialogs/ValueDialogs.h"
#include "views/grid/CellEdit.h"

namespace lumora::test {
namespace {

enum class At { List, Editor };

struct Key {
    At at;
    int code;            // a key code, or 0 for a typed text
    bool ctrl = false;
    const char* typed = nullptr;  // replaces the editor's text
};

// One key into the window, as a real key press goes.
void Press(wxWindow& w, int code, bool ctrl) {
    auto make = [&](wxEventType type) {
        wxKeyEvent e(type);
        e.m_keyCode = code;
        e.m_uniChar = static_cast<wxChar>(code < WXK_START ? code : WXK_NONE);
        e.m_controlDown = ctrl;
        e.SetEventObject(&w);
        return e;
    };
    wxKeyEvent hook = make(wxEVT_CHAR_HOOK);
    if (w.GetEventHandler()->ProcessEvent(hook) && !hook.GetSkipped()) return;
    wxKeyEvent down = make(wxEVT_KEY_DOWN);
    if (w.GetEventHandler()->ProcessEvent(down) && !down.GetSkipped()) return;
    if (code >= WXK_START && code != WXK_RETURN && code != WXK_ESCAPE) return;
    wxKeyEvent chr = make(wxEVT_CHAR);
    w.GetEventHandler()->ProcessEvent(chr);
}

TEST(ValueListKeys, EachKeyCaseLeavesTheEntriesAndTheSelectionItsOwnWay) {
    struct Case {
        const char* what;
        int select;  // -1: none
        std::vector<Key> keys;
        std::vector<std::wstring> entries;
        int selected;
        bool editing;
        const char* editorText;  // while still editing
        long caret;
    };
    const Case cases[] = {
        {"F2 then Escape: unchanged",
         0,
         {{At::List, WXK_F2}, {At::Editor, 0, false, "zzz"}, {At::Editor, WXK_ESCAPE}},
         {L"a", L"b", L"c", L""},
         0,
         false,
         nullptr,
         -1},
        {"F2, typing, Enter: the typed text",
         1,
         {{At::List, WXK_F2}, {At::Editor, 0, false, "bee"}, {At::Editor, WXK_RETURN}},
         {L"a", L"bee", L"c", L""},
         1,
         false,
         nullptr,
         -1},
        {"Ctrl+Up on the first entry: unchanged", 0, {{At::List, WXK_UP, true}}, {L"a", L"b", L"c", L""}, 0, false,
         nullptr, -1},
        {"Ctrl+Up on the second: it moves up", 1, {{At::List, WXK_UP, true}}, {L"b", L"a", L"c", L""}, 0, false,
         nullptr, -1},
        {"Ctrl+Down on the last entry: unchanged", 3, {{At::List, WXK_DOWN, true}}, {L"a", L"b", L"c", L""}, 3,
         false, nullptr, -1},
        {"a letter replaces the text, the caret after it", 2, {{At::List, 'x'}}, {L"a", L"b", L"c", L""}, 2, true,
         "x", 1},
        {"a letter then Enter", 2, {{At::List, 'x'}, {At::Editor, WXK_RETURN}}, {L"a", L"b", L"x", L""}, 2, false,
         nullptr, -1},
        {"Insert without a selection: nothing", -1, {{At::List, WXK_INSERT}}, {L"a", L"b", L"c", L""}, -1, false,
         nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::wstring> values = {L"a", L"b", L"c"};
        CValuesDlg dialog(nullptr);
        dialog.Values = &values;
        dialog.InitDialog();
        dialog.Show();
        CVexoListBox& list = *dialog.List;
        list.SetFocus();
        list.Select(c.select);
        for (const Key& k : c.keys) {
            if (k.typed) {
                ASSERT_TRUE(list.IsEditing());
                list.Editor()->ChangeValue(k.typed);
                continue;
            }
            wxWindow* target = k.at == At::List ? static_cast<wxWindow*>(&list) : static_cast<wxWindow*>(list.Editor());
            ASSERT_NE(target, nullptr);
            Press(*target, k.code, k.ctrl);
            // Keys the editor hands on arrive posted.
            wxTheApp->ProcessPendingEvents();
            wxYield();
        }
        std::vector<std::wstring> entries;
        for (int i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetString(i).ToStdWstring());
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(list.GetSelection(), c.selected);
        EXPECT_EQ(list.IsEditing(), c.editing);
        if (c.editorText) {
            EXPECT_EQ(list.Editor()->GetValue(), c.editorText);
            EXPECT_EQ(list.Editor()->GetInsertionPoint(), c.caret);
        }
        if (list.IsEditing()) list.EndEdit(false, -1);
        dialog.Hide();
    }
}

// An entry is one line: a pasted text with line breaks keeps its words on
// that line.
TEST(ValueListKeys, APastedLineBreakBecomesASpace) {
    std::vector<std::wstring> values = {L"a", L"b"};
    CValuesDlg dialog(nullptr);
    dialog.Values = &values;
    dialog.InitDialog();
    dialog.Show();
    CVexoListBox& list = *dialog.List;
    list.StartEdit(0);
    ASSERT_TRUE(list.IsEditing());
    list.Editor()->ChangeValue("north\r\nwing\nB");
    list.EndEdit(true, -1);
    EXPECT_EQ(list.GetString(0), "north wing B");
}

}  // namespace
}  // namespace lumora::test
