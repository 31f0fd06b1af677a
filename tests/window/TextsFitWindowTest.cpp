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
// it grew by some five pixels and pushed the views down.
TEST(TextsFitWindow, TheRibbonKeepsItsHeightThroughTheFirstEdit) {
    for (const ScreenSize& size : kScreens) {
        SCOPED_TRACE(SizeName(size));
        Screen screen(size.w, size.h);
        Program lumora(screen, "ribbon-height-" + SizeName(size));
        ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
        const std::optional<Rect> before = RibbonRect(lumora);
        ASSERT_TRUE(before) << "no ribbon";
        lumora.Screenshot("ribbon-height-before-" + SizeName(size));
        const int steps = lumora.State().undo;
        const PartInfo part = lumora.Part(0);
        const std::optional<Column> name = ColumnOfField(part, TaskField::Name);
        ASSERT_TRUE(name);
        lumora.Click({name->x + 10, lumora.RowOf(L"Concrete A1").MidY()});
        lumora.Type("Concrete X1");
        lumora.Key("Return");
        ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "the edit";
        lumora.Sync();
        const std::optional<Rect> after = RibbonRect(lumora);
        ASSERT_TRUE(after);
        lumora.Screenshot("ribbon-height-after-" + SizeName(size));
        EXPECT_EQ(after->h, before->h) << "the ribbon's height";
        EXPECT_EQ(after->y, before->y);
        lumora.Kill();
    }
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
        const size_t at = line.find("label=");
        if (at != std::string::npos) {
            std::istringstream label(line.substr(at + 6));
            std::string text;
            label >> std::quoted(text);
            l.label = FromUtf8(text);
        }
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
            lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
            lumora.Click(lumora.RibbonButton(33904).rect.Centre());
            ASSERT_TRUE(WaitUntil([&] { return lumora.FindWindow("CProjView").has_value(); })) << "the project pane";
            lumora.Sync();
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

}  // namespace
}  // namespace lumora::test::window
