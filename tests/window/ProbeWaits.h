// Waits for what the probe tells: a window found by a question asked again
// until it answers (dialogs, menus and lists open after the input that
// opens them is taken), and a key taken by a menu.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "WindowHarness.h"

namespace lumora::test::window {

// What `find` answers once it answers something; nothing when `timeout`
// passes first.
inline std::optional<WindowInfo> WaitForShown(const std::function<std::optional<WindowInfo>()>& find,
                                              std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    std::optional<WindowInfo> found;
    WaitUntil([&] { return (found = find()).has_value(); }, timeout);
    return found;
}

// Sends a key to the open menu and waits until the menu has taken it: an
// item more has been highlighted. False when none is in `timeout`.
inline bool MenuKey(Program& lumora, const std::string& key,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const int before = lumora.Menus().highlights;
    lumora.Key(key);
    return WaitUntil([&] { return lumora.Menus().highlights > before; }, timeout);
}

// Keys through the open menu, into each submenu and out again, until the
// entry of the command is highlighted.
inline bool HighlightCommand(Program& lumora, int id) {
    auto press = [&](const char* key) {
        const int before = lumora.Menus().highlights;
        lumora.Key(key);
        // A key the menu passes over (a separator's) moves no highlight.
        WaitUntil([&] { return lumora.Menus().highlights > before; }, std::chrono::milliseconds(400));
        return lumora.Menus();
    };
    for (int top = 0; top < 30; ++top) {
        MenuState m = press("Down");
        if (m.item == id) return true;
        if (!m.submenu) continue;
        m = press("Right");
        for (int k = 0; k < 30 && m.inSubmenu; ++k) {
            if (m.item == id) return true;
            const int was = m.item;
            m = press("Down");
            if (m.item == was) break;
        }
        press("Left");
    }
    return false;
}

// Waits until the probe answers "ok" to a sync: the main window's size has
// settled and the refresh that follows a resize has run. That refresh
// sets the views and the pane afresh, and takes away what the pointer or a
// click had just opened there. False when `timeout` passes first.
inline bool WaitUntilSettled(Program& lumora, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    return WaitUntil(
        [&] {
            const std::vector<std::string> answer = lumora.Ask("sync");
            return !answer.empty() && answer[0] == "ok";
        },
        timeout);
}

// The screen once `shows` holds for it, synced and grabbed again until it
// does: a part repaints after the step that changed it is counted, and a
// loaded machine takes its time to get the paint to the screen. The last
// picture when `timeout` passes first.
inline Image WaitForPicture(Program& lumora, const std::function<bool(const Image&)>& shows,
                            std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    Image shot;
    WaitUntil(
        [&] {
            lumora.Sync();
            shot = lumora.TheScreen().Grab();
            return shows(shot);
        },
        timeout, std::chrono::milliseconds(50));
    return shot;
}

}  // namespace lumora::test::window
