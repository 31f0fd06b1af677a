// Small steps that several window tests take alike: a row of the
// properties pane typed into, a control of an open dialog clicked or typed
// into.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "WindowHarness.h"

namespace lumora::test::window {

// The pane's row of a field, scrolled into the pane's sight by the wheel.
inline PropertyRow ShownRow(Program& lumora, int field) {
    for (int turn = 0; turn < 40; ++turn) {
        Rect grid;
        for (const PropertyRow& r : lumora.Properties(&grid)) {
            if (r.field != field) continue;
            if (r.rect.y >= grid.y && r.rect.Bottom() <= grid.Bottom()) return r;
            lumora.Wheel(grid.Centre(), r.rect.y < grid.y ? 2 : -2);
            break;
        }
    }
    ADD_FAILURE() << "no row of field " << field << " in the properties pane";
    return {};
}

// Types a text into a row of the pane: a click into its value, the text
// in place of the old one, Enter.
inline void TypeIntoPane(Program& lumora, int field, const std::string& text) {
    const PropertyRow row = ShownRow(lumora, field);
    lumora.Click(row.rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type(text);
    lumora.Key("Return");
}

// A control of the shown top-level window of that class, by its id.
inline std::optional<WindowInfo> DialogControl(Program& lumora, const std::string& dialogClass, int id) {
    auto dialog = lumora.FindWindow(dialogClass, {}, [](const WindowInfo& w) { return w.depth == 0; });
    if (!dialog) return std::nullopt;
    return lumora.FindWindow("", {}, [&](const WindowInfo& w) {
        return w.id == id && w.depth > 0 && w.rect.Inside(dialog->rect);
    });
}

// The top-level window of that class once it shows (thirty seconds at most).
inline std::optional<WindowInfo> WaitForDialog(Program& lumora, const std::string& cls) {
    std::optional<WindowInfo> d;
    WaitUntil([&] { return (d = lumora.FindWindow(cls, {}, [](const WindowInfo& w) { return w.depth == 0; })).has_value(); });
    return d;
}

// A text typed into a dialog's box in place of what it holds.
inline void TypeInto(Program& lumora, const std::string& dialog, int id, const std::string& text) {
    auto box = DialogControl(lumora, dialog, id);
    ASSERT_TRUE(box) << id;
    lumora.Click(box->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type(text);
}

}  // namespace lumora::test::window
