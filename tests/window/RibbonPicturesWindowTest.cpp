// Every category of the ribbon, opened by a click on its tab: the buttons of
// one group each show a picture of their own, so that a planner tells Cut
// from Copy and Insert from Delete at a glance.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WaitUntil.h"
#include "WindowHarness.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

std::string FileNameOf(const std::wstring& label) {
    std::string name;
    for (char c : ToUtf8(label)) name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
    return name;
}

TEST(RibbonPicturesWindow, EveryCategoryGivesEachButtonOfAGroupAPictureOfItsOwn) {
    Screen screen(1600, 1000);
    Program lumora(screen, "ribbon-pictures");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    lumora.Screenshot("sample-first-view");
    std::vector<RibbonElement> tabs;
    for (const RibbonElement& e : lumora.Ribbon())
        if (e.kind == "tab") tabs.push_back(e);
    ASSERT_GE(tabs.size(), 3u);
    size_t checked = 0;
    for (const RibbonElement& tab : tabs) {
        lumora.Click(tab.rect.Centre());
        std::vector<RibbonElement> shown;
        // The tab is the active one once its category shows.
        ASSERT_TRUE(WaitUntil([&] {
            shown = lumora.Ribbon();
            for (const RibbonElement& e : shown)
                if (e.kind == "tab" && e.id == tab.id) return e.enabled;
            return false;
        })) << ToUtf8(tab.label);
        lumora.Screenshot("ribbon-" + FileNameOf(tab.label));
        // Per group: which command shows each picture.
        std::map<std::wstring, std::map<uint64_t, int>> groups;
        size_t buttons = 0;
        for (const RibbonElement& e : shown) {
            if (e.kind != "button") continue;
            ++buttons;
            EXPECT_NE(e.picture, 0u) << ToUtf8(tab.label) << ": " << e.id << " has no picture known";
            auto [at, fresh] = groups[e.group].emplace(e.picture, e.id);
            if (!fresh && at->second != e.id)
                ADD_FAILURE() << ToUtf8(tab.label) << " / " << ToUtf8(e.group) << ": " << at->second << " and " << e.id
                              << " (" << ToUtf8(e.label) << ") share a picture";
            ++checked;
        }
        EXPECT_GT(buttons, 0u) << ToUtf8(tab.label) << " shows no button";
    }
    EXPECT_GT(checked, 50u);
    // Every category is built now: a box that only offers its choices
    // shows the longest of them whole (View's matrix boxes read "Exac").
    std::vector<std::string> cut;
    for (const std::string& line : lumora.Ask("overflows"))
        if (line.starts_with("overflow ribbon ")) cut.push_back(line);
    EXPECT_TRUE(cut.empty()) << "ribbon boxes narrower than their choices:\n" << [&] {
        std::string all;
        for (const std::string& line : cut) all += "  " + line + "\n";
        return all;
    }();
}

}  // namespace
}  // namespace lumora::test::window
