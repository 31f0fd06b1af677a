// The outlook bar's page tabs as the probe lists them, the choice of a page
// by its tab in the narrow bar (whose tab row scrolls), and the buttons of
// the questions its lists ask.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "platform/Text.h"

namespace lumora::test::window {

struct OutlookPage {
    Rect rect;
    std::wstring label;
};

inline std::vector<OutlookPage> OutlookPages(Program& lumora) {
    std::vector<OutlookPage> out;
    for (const std::string& line : lumora.Ask("outlook")) {
        std::istringstream in(line);
        std::string word;
        int index = 0, shown = 0;
        OutlookPage p;
        in >> word >> index >> shown >> p.rect.x >> p.rect.y >> p.rect.w >> p.rect.h;
        const size_t at = line.find("label=\"");
        if (word != "page" || at == std::string::npos) continue;
        std::string label = line.substr(at + 7);
        if (!label.empty() && label.back() == '"') label.pop_back();
        p.label = FromUtf8(label);
        out.push_back(p);
    }
    return out;
}

// Clicks the page's tab, scrolling the tab row until it shows; false when
// the page is not there or its tab never shows.
inline bool ChooseOutlookPage(Program& lumora, const std::wstring& label) {
    auto tabRow = lumora.FindWindow("wxAuiTabCtrl");
    if (!tabRow) return false;
    for (int turn = 0; turn < 8; ++turn) {
        const std::vector<OutlookPage> pages = OutlookPages(lumora);
        auto page = std::find_if(pages.begin(), pages.end(), [&](const OutlookPage& p) { return p.label == label; });
        if (page == pages.end()) return false;
        if (page->rect.w > 0 && page->rect.x >= tabRow->rect.x && page->rect.Right() <= tabRow->rect.Right() - 24) {
            lumora.Click(page->rect.Centre());
            return true;
        }
        lumora.Click({tabRow->rect.Right() - 8, tabRow->rect.y + tabRow->rect.h / 2});
    }
    return false;
}

// Presses the button of the shown message whose label is one of `labels`,
// then waits until the message is gone.
inline void PressButton(Program& lumora, const WindowInfo& message, const std::vector<std::wstring>& labels) {
    auto button = lumora.FindWindow("wxButton", {}, [&](const WindowInfo& w) {
        if (!w.rect.Inside(message.rect)) return false;
        for (const std::wstring& l : labels)
            if (w.label == l) return true;
        return false;
    });
    ASSERT_TRUE(button) << "the message's button";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); }, std::chrono::seconds(10))) << "the message goes";
}

}  // namespace lumora::test::window
