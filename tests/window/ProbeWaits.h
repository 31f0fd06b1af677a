// Waits for what the probe tells: a window found by a question asked again
// until it answers (dialogs, menus and lists open after the input that
// opens them is taken), and the menus' counts.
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

// A count of the probe's "menus" answer: "menus" the menus on the screen,
// "highlights" the menu items highlighted since the start; -1 when the
// answer has none.
inline long MenuCount(Program& lumora, const std::string& what) {
    const std::string key = what + " ";
    for (const std::string& line : lumora.Ask("menus"))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

// Sends a key to the open menu and waits until the menu has taken it: an
// item more has been highlighted. False when none is in `timeout`.
inline bool MenuKey(Program& lumora, const std::string& key,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const long before = MenuCount(lumora, "highlights");
    lumora.Key(key);
    return WaitUntil([&] { return MenuCount(lumora, "highlights") > before; }, timeout);
}

}  // namespace lumora::test::window
