// The application menu's file lists and the desktop's file dialog, as a
// planner uses them: a list opened by moving onto it, an entry clicked, a
// path typed into the file chooser.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "platform/Text.h"

namespace lumora::test::window {

// A shown button of the program named `name`, waited for: the application
// menu and its lists open after the click or the move has been taken.
inline std::optional<WindowInfo> WaitForButton(Program& lumora, const std::wstring& name) {
    return WaitForShown(
        [&] { return lumora.FindWindow("wxButton", {}, [&](const WindowInfo& i) { return i.name == name; }); });
}

// Opens the application menu, moves onto `list` and clicks its `entry`,
// with `modifier` held when one is given ("ctrl").
inline void ChooseFromMenu(Program& lumora, const std::wstring& list, const std::wstring& entry,
                           const std::string& modifier = {}) {
    auto app = WaitForButton(lumora, L"ApplicationButton");
    ASSERT_TRUE(app);
    lumora.Click(app->rect.Centre());
    auto sub = WaitForButton(lumora, list);
    ASSERT_TRUE(sub);
    lumora.MoveTo(sub->rect.Centre());
    auto item = WaitForButton(lumora, entry);
    if (!item) lumora.Screenshot("menu-without-entry");
    ASSERT_TRUE(item) << ToUtf8(list) << " has no " << ToUtf8(entry);
    EXPECT_TRUE(item->enabled);
    if (modifier.empty()) lumora.Click(item->rect.Centre());
    else lumora.ClickWith(modifier, item->rect.Centre());
}

// Types a path into the desktop's file dialog once it has the focus; with
// `closes`, waits until no dialog has the focus any more (no question
// follows).
inline void ChooseFile(Program& lumora, const fs::path& path, bool saving, const std::string& shot, bool closes = true) {
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the file dialog";
    lumora.Screenshot(shot);
    if (saving) {
        lumora.Key("ctrl+a");
    } else {
        lumora.Key("ctrl+l");
    }
    lumora.Type(path.string());
    lumora.Key("Return");
    if (closes && !lumora.WaitForDialogWindow(std::chrono::seconds(20), true)) {
        lumora.Screenshot(shot + "-stuck");
        FAIL() << "the file dialog closes";
    }
}

}  // namespace lumora::test::window
