// The in-place editor's key protocol: which keys reach the owner, when, and
// which stay in the editor; focus lost to another window takes the text.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <vector>

#include "GuiTestEnvironment.h"
#include "views/grid/CellEdit.h"

namespace lumora::test {
namespace {

using Owner = CellEditKey::Owner;

TEST(CellEditKeys, TheOwnerGetsTheKeysThatEndOrLeaveAnEdit) {
    CellEditFlags typed, afterF2, dialog, ownTab, multi;
    afterF2.CaretKeys = true;
    dialog.DialogTab = true;
    ownTab.OwnTab = true;
    multi.MultiLine = true;
    const GridMods none, ctrl{false, true, false}, shift{true, false, false};
    struct Case {
        const char* what;
        GridKey key;
        GridMods mods;
        CellEditFlags flags;
        Owner owner;
        bool lineBreak;
        int focus;
    };
    const Case cases[] = {
        {"Down after typing leaves the cell once", GridKey::Down, none, typed, Owner::Post, false, 0},
        {"after F2 Down moves the caret", GridKey::Down, none, afterF2, Owner::None, false, 0},
        {"Up likewise", GridKey::Up, none, afterF2, Owner::None, false, 0},
        {"Left is sent at once", GridKey::Left, none, typed, Owner::Send, false, 0},
        {"Escape reaches the owner once", GridKey::Escape, none, typed, Owner::Post, false, 0},
        {"Enter ends the edit", GridKey::Enter, none, typed, Owner::Post, false, 0},
        {"Ctrl+Enter breaks the line", GridKey::Enter, ctrl, typed, Owner::None, true, 0},
        {"multi-line Enter breaks the line", GridKey::Enter, none, multi, Owner::None, true, 0},
        {"Tab takes the arrows' road", GridKey::Tab, none, typed, Owner::Post, false, 0},
        {"dialog Tab moves the focus on", GridKey::Tab, none, dialog, Owner::None, false, 1},
        {"dialog Shift+Tab moves it back", GridKey::Tab, shift, dialog, Owner::None, false, -1},
        {"own Tab stays in the control", GridKey::Tab, none, ownTab, Owner::None, false, 0},
        {"Delete stays in the editor", GridKey::Delete, none, typed, Owner::None, false, 0},
        {"Home stays in the editor", GridKey::Home, none, typed, Owner::None, false, 0},
        {"End stays in the editor", GridKey::End, none, typed, Owner::None, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CellEditKey k = DecideCellEditKey(c.key, c.mods, c.flags);
        EXPECT_EQ(k.ToOwner, c.owner);
        EXPECT_EQ(k.LineBreak, c.lineBreak);
        EXPECT_EQ(k.MoveFocus, c.focus);
    }
    for (GridKey key : {GridKey::Delete, GridKey::Home, GridKey::End, GridKey::Left, GridKey::Down})
        EXPECT_TRUE(CellEditKeepsKey(key, typed)) << static_cast<int>(key) << ": no accelerator sees it";
    EXPECT_TRUE(CellEditKeepsKey(GridKey::Tab, typed));
    EXPECT_FALSE(CellEditKeepsKey(GridKey::Tab, ownTab));
    EXPECT_FALSE(CellEditKeepsKey(GridKey::Enter, typed));
    // Ctrl+letter gives a control character: dropped; Backspace is not.
    for (int code : {1, 3, 13, 9, 27, 22}) EXPECT_TRUE(CellEditDropsChar(code)) << code;
    for (int code : {8, int('a'), int(' '), 0xE4}) EXPECT_FALSE(CellEditDropsChar(code)) << code;
}

TEST(CellEditKeys, FocusToAnotherWindowTakesTheTextAndNoWindowNothing) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "cell editor");
    auto* other = new wxTextCtrl(frame, wxID_ANY);
    auto* editor = new CCellEdit(frame, wxID_ANY, wxTE_MULTILINE);
    std::vector<GridKey> keys;
    std::vector<wxWindow*> told;
    editor->Owner = [&](GridKey key, GridMods) { keys.push_back(key); };
    editor->FocusLost = [&](wxWindow* w) { told.push_back(w); };
    editor->Show();
    auto lose = [&](wxWindow* to) {
        wxFocusEvent event(wxEVT_KILL_FOCUS, editor->GetId());
        event.SetWindow(to);
        event.SetEventObject(editor);
        editor->GetEventHandler()->ProcessEvent(event);
    };
    lose(other);
    EXPECT_EQ(keys, (std::vector<GridKey>{GridKey::Enter}));
    lose(nullptr);
    lose(frame);
    EXPECT_EQ(keys.size(), 1u) << "no window, or the owner itself, takes nothing";
    EXPECT_EQ(told.size(), 3u);
    frame->Destroy();
}

}  // namespace
}  // namespace lumora::test
