// Finding a menu item in the real program by the text that the message bar
// shows while the item is highlighted.
#pragma once

#include <chrono>
#include <string>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "WindowHarness.h"

namespace lumora::test::window {

// The message bar's text after a key in an open menu, once the menu has
// taken the key: Up and Down move the highlight, Right on an item with a
// submenu opens it and highlights its first item, Left in a submenu
// closes it; any other key only has to be handled.
inline std::wstring MessageAfter(Program& lumora, const std::string& key) {
    const MenuState was = lumora.Menus();
    lumora.Key(key);
    std::function<bool(const MenuState&)> taken;
    if (key == "Up" || key == "Down")
        taken = [&](const MenuState& now) { return now.highlights > was.highlights; };
    else if (key == "Right" && was.submenu)
        taken = [&](const MenuState& now) { return now.open > was.open && now.highlights > was.highlights; };
    else if (key == "Left" && was.inSubmenu)
        taken = [&](const MenuState& now) { return now.highlights > was.highlights; };
    if (taken) {
        EXPECT_TRUE(WaitUntil([&] { return taken(lumora.Menus()); })) << "the menu takes " << key;
    }
    return lumora.State().message;
}

// Walks the open menu by keys, into each submenu and out again, until the
// message bar shows the text; the item is then highlighted.
inline bool HighlightByMessage(Program& lumora, const std::wstring& wanted, std::vector<std::wstring>& seen) {
    // A submenu's own entry has no text: the bar shows what it showed
    // before the menu opened.
    const std::wstring before = lumora.State().message;
    auto own = [&](const std::wstring& m) { return !m.empty() && m != before; };
    std::wstring shown = before;
    for (int top = 0; top < 30; ++top) {
        shown = MessageAfter(lumora, "Down");
        seen.push_back(shown);
        if (shown == wanted) return true;
        if (own(shown)) continue;
        std::wstring inner = MessageAfter(lumora, "Right");
        for (int k = 0; k < 16 && own(inner); ++k) {
            seen.push_back(inner);
            if (inner == wanted) return true;
            const std::wstring next = MessageAfter(lumora, "Down");
            if (next == inner) break;
            inner = next;
        }
        shown = MessageAfter(lumora, "Left");
    }
    return false;
}

}  // namespace lumora::test::window
