// Finding a menu item in the real program by the text that the message bar
// shows while the item is highlighted.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "WindowHarness.h"

namespace lumora::test::window {

// The message bar's text after a key in an open menu: what the program
// shows once the highlight has moved.
inline std::wstring MessageAfter(Program& lumora, const std::string& key, const std::wstring& before) {
    lumora.Key(key);
    std::wstring now = lumora.State().message;
    for (int i = 0; i < 15 && now == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        now = lumora.State().message;
    }
    return now;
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
        shown = MessageAfter(lumora, "Down", shown);
        seen.push_back(shown);
        if (shown == wanted) return true;
        if (own(shown)) continue;
        std::wstring inner = MessageAfter(lumora, "Right", shown);
        for (int k = 0; k < 16 && own(inner); ++k) {
            seen.push_back(inner);
            if (inner == wanted) return true;
            const std::wstring next = MessageAfter(lumora, "Down", inner);
            if (next == inner) break;
            inner = next;
        }
        shown = MessageAfter(lumora, "Left", inner);
    }
    return false;
}

}  // namespace lumora::test::window
