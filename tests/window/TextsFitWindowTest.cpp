// The sample's window as a planner reads it on a small screen: the ribbon
// keeps its height through an edit, and no text of the view-kind tabs, the
// chart's legend or the project pane is cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TableColumns.h"
#include "WaitUntil.h"
#include "WindowHarness.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

struct ScreenSize {
    int w, h;
};
constexpr ScreenSize kScreens[] = {{1280, 800}, {1024, 768}, {1920, 1080}};

std::string SizeName(const ScreenSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

std::optional<Rect> RibbonRect(Program& lumora) {
    for (const WindowInfo& w : lumora.Windows())
        if (w.cls == "CVexoRibbon") return w.rect;
    return std::nullopt;
}

// The ribbon keeps its height when its boxes fill after the first edit:
// it grew by some five pixels and pushed the views down. On the Home
// category and on the Format one, whose boxes follow the edited row.
TEST(TextsFitWindow, TheRibbonKeepsItsHeightThroughTheFirstEdit) {
    for (const ScreenSize& size : kScreens)
        for (const wchar_t* category : {L"Home", L"Format"}) {
            const std::string name = SizeName(size) + "-" + ToUtf8(category);
            SCOPED_TRACE(name);
            Screen screen(size.w, size.h);
            Program lumora(screen, "ribbon-height-" + name);
            ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
            lumora.Click(lumora.RibbonTab(category).rect.Centre());
            lumora.Sync();
            const std::optional<Rect> before = RibbonRect(lumora);
            ASSERT_TRUE(before) << "no ribbon";
            lumora.Screenshot("ribbon-height-before-" + name);
            const int steps = lumora.State().undo;
            const std::optional<Column> column = ColumnOfField(lumora.Part(0), TaskField::Name);
            ASSERT_TRUE(column);
            lumora.Click({column->x + 10, lumora.RowOf(L"Concrete A1").MidY()});
            lumora.Type("Concrete X1");
            lumora.Key("Return");
            ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "the edit";
            lumora.Sync();
            const std::optional<Rect> after = RibbonRect(lumora);
            ASSERT_TRUE(after);
            lumora.Screenshot("ribbon-height-after-" + name);
            EXPECT_EQ(after->h, before->h) << "the ribbon's height";
            EXPECT_EQ(after->y, before->y);
            lumora.Kill();
        }
}

// The quoted text after "label=" in a probe's line.
std::wstring LabelOf(const std::string& line) {
    const size_t at = line.find("label=");
    if (at == std::string::npos) return {};
    std::istringstream label(line.substr(at + 6));
    std::string text;
    label >> std::quoted(text);
    return FromUtf8(text);
}

// Desktop › Project Tree, as a planner opens the project pane.
void OpenProjectPane(Program& lumora) {
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    const RibbonElement button = lumora.RibbonButton(33904);
    ASSERT_NE(button.id, 0) << "the Project Tree button";
    lumora.Click(button.rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.FindWindow("CProjView").has_value(); })) << "the project pane";
    lumora.Sync();
}

struct PartTab {
    int index = 0;
    bool drawn = false;
    Rect rect;
    int text = 0;
    std::wstring label;
};
struct TabStrip {
    bool scrolls = false;
    Rect rect, left, right;
    std::vector<PartTab> tabs;
};

// The first part's view-kind tab strip as the probe tells it.
std::optional<TabStrip> KindTabs(Program& lumora) {
    std::optional<TabStrip> strip;
    bool ours = false;
    for (const std::string& line : lumora.Ask("parttabs")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "strip") {
            std::string name;
            in >> std::quoted(name);
            ours = !strip && name == "ViewKindTabs";
            if (!ours) continue;
            strip.emplace();
            in >> strip->scrolls >> strip->rect.x >> strip->rect.y >> strip->rect.w >> strip->rect.h >> strip->left.x >>
                strip->left.y >> strip->left.w >> strip->left.h >> strip->right.x >> strip->right.y >> strip->right.w >>
                strip->right.h;
        } else if (word == "parttab" && ours) {
            PartTab t;
            in >> t.index >> t.drawn >> t.rect.x >> t.rect.y >> t.rect.w >> t.rect.h >> t.text;
            t.label = LabelOf(line);
            strip->tabs.push_back(t);
        }
    }
    return strip;
}

// Every tab the strip draws holds its whole name inside the strip, clear
// of the arrows.
void ExpectWholeTabs(const TabStrip& strip, std::set<std::wstring>& seen) {
    for (const PartTab& t : strip.tabs) {
        if (!t.drawn) continue;
        seen.insert(t.label);
        EXPECT_LE(t.text + 4, t.rect.w) << "the tab \"" << ToUtf8(t.label) << "\" cuts its name";
        EXPECT_GE(t.rect.x, strip.rect.x) << ToUtf8(t.label);
        EXPECT_LE(t.rect.Right(), strip.rect.Right()) << ToUtf8(t.label);
        for (const Rect& arrow : {strip.left, strip.right})
            if (strip.scrolls && arrow.w > 0) {
                EXPECT_FALSE(t.rect.Overlaps(arrow)) << ToUtf8(t.label) << " under an arrow";
            }
    }
}

// The view-kind tabs of the sample's first view at 1280 by 800: with the
// project pane open they need more room than the strip has ("Map" read
// "Ma"). No tab is drawn cut, and the arrows bring each one in whole.
TEST(TextsFitWindow, TheViewKindTabsShowWholeNamesOrScrollToThem) {
    Screen screen(1280, 800);
    Program lumora(screen, "view-kind-tabs");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    struct Case {
        const char* what;
        bool projectPane;
    } cases[] = {{"as the sample opens", false}, {"with the project pane", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.projectPane) {
            ASSERT_NO_FATAL_FAILURE(OpenProjectPane(lumora));
        }
        std::optional<TabStrip> strip = KindTabs(lumora);
        ASSERT_TRUE(strip) << "no view-kind tabs";
        ASSERT_GE(strip->tabs.size(), 6u);
        lumora.Screenshot(std::string("view-kind-tabs-") + (c.projectPane ? "pane" : "plain"));
        std::set<std::wstring> seen;
        ExpectWholeTabs(*strip, seen);
        if (seen.size() == strip->tabs.size()) continue;
        ASSERT_TRUE(strip->scrolls) << "tabs left out and no arrows to reach them";
        // The right arrow, as a planner clicks it, until the last tab is in.
        for (size_t step = 0; step < strip->tabs.size() && seen.size() < strip->tabs.size(); ++step) {
            lumora.Click(strip->right.Centre());
            lumora.Sync();
            strip = KindTabs(lumora);
            ASSERT_TRUE(strip);
            ExpectWholeTabs(*strip, seen);
        }
        lumora.Screenshot("view-kind-tabs-scrolled");
        for (const PartTab& t : strip->tabs) EXPECT_TRUE(seen.count(t.label)) << ToUtf8(t.label) << " never shows whole";
    }
    EXPECT_EQ(lumora.Close(), 0);
}

struct LegendLabel {
    bool shown = false;
    float swatch = 0, x = 0, width = 0;
    std::wstring label;
};

// The first part's legend and the chart's rect.
std::vector<LegendLabel> Legend(Program& lumora, Rect& chart) {
    std::vector<LegendLabel> out;
    for (const std::string& line : lumora.Ask("legend 0")) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "chart") in >> chart.x >> chart.y >> chart.w >> chart.h;
        if (word != "legend") continue;
        LegendLabel l;
        in >> l.shown >> l.swatch >> l.x >> l.width;
        l.label = LabelOf(line);
        out.push_back(l);
    }
    return out;
}

// The chart's legend at 1280 by 800: "Remaining" was cut at the band's
// end. Every label shown ends inside the chart and before the next
// swatch; as the sample opens the band holds at least the plan, the
// target, the actual and the remaining entries.
TEST(TextsFitWindow, TheLegendShowsItsLabelsWhole) {
    Screen screen(1280, 800);
    Program lumora(screen, "legend-labels");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    for (bool pane : {false, true}) {
        SCOPED_TRACE(pane ? "with the project pane" : "as the sample opens");
        if (pane) {
            ASSERT_NO_FATAL_FAILURE(OpenProjectPane(lumora));
        }
        Rect chart;
        const std::vector<LegendLabel> legend = Legend(lumora, chart);
        ASSERT_GE(legend.size(), 4u) << "no legend";
        ASSERT_GT(chart.w, 0);
        lumora.Screenshot(std::string("legend-labels-") + (pane ? "pane" : "plain"));
        std::vector<LegendLabel> shown;
        for (const LegendLabel& l : legend)
            if (l.shown) shown.push_back(l);
        for (size_t i = 0; i < shown.size(); ++i) {
            const LegendLabel& l = shown[i];
            EXPECT_LE(l.x + l.width, static_cast<float>(chart.Right())) << "\"" << ToUtf8(l.label) << "\" is cut";
            EXPECT_GE(l.swatch, static_cast<float>(chart.x)) << ToUtf8(l.label);
            if (i + 1 < shown.size()) {
                EXPECT_LE(l.x + l.width, shown[i + 1].swatch) << "\"" << ToUtf8(l.label) << "\" runs into the next swatch";
            }
        }
        EXPECT_GE(shown.size(), pane ? 1u : 4u) << "entries shown";
        // What is shown is the leading entries, in order.
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].label, legend[i].label);
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// The project pane at 1280 by 800 and 1024 by 768: the sample's item read
// "SAMPLE  Two buildin", however wide the pane. Each item's cell gives its
// text the room the text takes as it is drawn, and the column is as wide as
// its items (the tree scrolls where the pane is narrower).
TEST(TextsFitWindow, TheProjectPaneShowsItsItemsWhole) {
    for (const ScreenSize& size : {kScreens[0], kScreens[1]}) {
        SCOPED_TRACE(SizeName(size));
        Screen screen(size.w, size.h);
        Program lumora(screen, "project-pane-" + SizeName(size));
        ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
        ASSERT_NO_FATAL_FAILURE(OpenProjectPane(lumora));
        lumora.Screenshot("project-pane-" + SizeName(size));
        int column = 0, widest = 0;
        bool sample = false;
        for (const std::string& line : lumora.Ask("projecttree")) {
            std::istringstream in(line);
            std::string word, text;
            in >> word;
            if (word == "projecttree") in >> column;
            if (word != "projectitem") continue;
            int drawn = 0, room = 0;
            in >> std::quoted(text) >> drawn >> room;
            sample = sample || text.starts_with("SAMPLE");
            EXPECT_GT(drawn, 0) << text;
            EXPECT_LE(drawn, room) << "\"" << text << "\" is drawn wider than its cell lets it";
            widest = std::max(widest, drawn);
        }
        EXPECT_TRUE(sample) << "no item of the sample's project";
        EXPECT_GT(column, widest) << "the column is narrower than its widest text";
        EXPECT_EQ(lumora.Close(), 0);
    }
}

}  // namespace
}  // namespace lumora::test::window
