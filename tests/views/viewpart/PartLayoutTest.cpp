// The view part's geometry: where its children go for a client area of
// 1200 x 600 at screen scales 1 and 2, with the strip and the tab strips on
// and off, in the pane modes, with an item tree, and in a view's first
// layout; the split-mode and pane-mode steps and the dividers a drag takes.
#include <gtest/gtest.h>

#include "views/viewpart/PartLayout.h"

namespace lumora::test {
namespace {

PartLayoutInput Input(float s) {
    PartLayoutInput in;
    in.W = 1200;
    in.H = 600;
    in.s = s;
    in.PartIndex = 1;
    in.Splitter = 500;
    in.ViewTabWidth = 300;
    in.ViewClientWidth = 1200;
    in.SheetTabWidth = 500;
    return in;
}

struct Expected {
    const char* name;
    PartLayoutInput in;
    PartRect table, sheetTabs, columnScroll, active, viewKindTabs, timeScroll, rowScroll;
    bool tabs, link;
};

TEST(PartLayout, ChildRectanglesFollowTheStripTheTabsAndThePaneModes) {
    auto with = [](float s, auto change) {
        PartLayoutInput in = Input(s);
        change(in);
        return in;
    };
    auto same = [](PartLayoutInput&) {};
    const Expected cases[] = {
        {"scale 1", Input(1), {40, 0, 498, 583}, {40, 579, 465, 21}, {515, 581, 25, 19}, {542, 0, 640, 583},
         {542, 579, 295, 21}, {845, 581, 343, 19}, {1183, 0, 17, 583}, true, true},
        {"scale 2", with(2, same), {80, 0, 498, 564}, {80, 560, 465, 40}, {555, 562, 25, 38}, {582, 0, 583, 564},
         {582, 560, 295, 40}, {885, 562, 286, 38}, {1166, 0, 34, 566}, true, true},
        // The strip's room goes to the table; no link button.
        {"no strip", with(1, [](PartLayoutInput& in) { in.ElementName = false; }), {0, 0, 498, 583},
         {0, 579, 465, 21}, {475, 581, 25, 19}, {502, 0, 680, 583}, {502, 579, 295, 21}, {805, 581, 383, 19},
         {1183, 0, 17, 583}, true, false},
        // No tab strips: the scroll bars take their widths.
        {"no tabs", with(1, [](PartLayoutInput& in) { in.ElementTabs = false; }), {40, 0, 498, 583},
         {40, 579, -5, 21}, {45, 581, 495, 19}, {542, 0, 640, 583}, {542, 579, -5, 21}, {545, 581, 643, 19},
         {1183, 0, 17, 583}, false, true},
        // Table only: the chart column has no width.
        {"table only", with(1, [](PartLayoutInput& in) { in.PaneModeA = true; }), {40, 0, 1142, 583},
         {40, 579, 465, 21}, {515, 581, 684, 19}, {1201, 0, -19, 583}, {1201, 579, 295, 21}, {1504, 581, -316, 19},
         {1183, 0, 17, 583}, true, true},
        // Chart only: the table has none.
        {"chart only", with(1, [](PartLayoutInput& in) { in.PaneModeB = true; }), {40, 0, -2, 583},
         {40, 579, 465, 21}, {515, 581, -475, 19}, {42, 0, 1140, 583}, {42, 579, 295, 21}, {345, 581, 843, 19},
         {1183, 0, 17, 583}, true, true},
        // Split mode 2 is chart only too; the first part has no link.
        {"split mode 2, part 0", with(1, [](PartLayoutInput& in) {
             in.SplitMode = 2;
             in.PartIndex = 0;
         }),
         {40, 0, -2, 583}, {40, 579, 465, 21}, {515, 581, -475, 19}, {42, 0, 1140, 583}, {42, 579, 295, 21},
         {345, 581, 843, 19}, {1183, 0, 17, 583}, true, false},
        // An item tree of 200 moves the table and narrows the chart.
        {"item tree", with(1, [](PartLayoutInput& in) {
             in.TreeShown = in.TreeMade = true;
             in.TreeWidth = 200;
         }),
         {240, 0, 498, 583}, {240, 579, 465, 21}, {715, 581, 25, 19}, {742, 0, 440, 583}, {742, 579, 295, 21},
         {1045, 581, 143, 19}, {1183, 0, 17, 583}, true, true},
    };
    for (const Expected& c : cases) {
        const PartLayout l = ComputePartLayout(c.in);
        EXPECT_EQ(l.Table, c.table) << c.name;
        EXPECT_EQ(l.SheetTabs, c.sheetTabs) << c.name;
        EXPECT_EQ(l.ColumnScroll, c.columnScroll) << c.name;
        EXPECT_EQ(l.Active, c.active) << c.name;
        EXPECT_EQ(l.ViewKindTabs, c.viewKindTabs) << c.name;
        EXPECT_EQ(l.TimeScroll, c.timeScroll) << c.name;
        EXPECT_EQ(l.RowScroll, c.rowScroll) << c.name;
        EXPECT_EQ(l.TabsShown, c.tabs) << c.name;
        EXPECT_EQ(l.LinkShown, c.link) << c.name;
        EXPECT_EQ(l.LinkEnabled, c.in.PartIndex != 0) << c.name;
        EXPECT_EQ(l.SetSplitter, -1) << c.name;
    }
}

TEST(PartLayout, TheTreeButtonsStandAboveTheTreeAndTheFormUnderItsTabs) {
    PartLayoutInput in = Input(2);
    in.TreeShown = in.TreeMade = true;
    in.TreeWidth = 200;
    PartLayout l = ComputePartLayout(in);
    ASSERT_TRUE(l.TreeShown);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(l.TreeButtons[static_cast<size_t>(k)], (PartRect{80, 32 * k, 197, 32})) << k;
    EXPECT_EQ(l.Tree, (PartRect{80, 160, 197, 440}));
    // A tree the view hides takes no room even when made.
    in.TreeShown = false;
    EXPECT_FALSE(ComputePartLayout(in).TreeShown);
    EXPECT_EQ(ComputePartLayout(in).Table.x, 80);

    PartLayoutInput form = Input(1);
    form.ViewKind = 2;
    form.FormTabs = true;
    l = ComputePartLayout(form);
    EXPECT_TRUE(l.FormTabsShown);
    EXPECT_EQ(l.FormTabs, (PartRect{542, 0, 640, 581}));
    EXPECT_EQ(l.Active, (PartRect{542, 24, 640, 559}));
}

TEST(PartLayout, TheFirstLayoutOfAViewSplitsItsRoomInHalves) {
    PartLayoutInput in = Input(1);
    in.Splitter = -1;
    const PartLayout l = ComputePartLayout(in);
    EXPECT_EQ(l.SetSplitter, 579);
    EXPECT_EQ(l.Table, (PartRect{40, 0, 577, 581}));
    EXPECT_EQ(l.Active, (PartRect{621, 0, 560, 581}));
    EXPECT_FALSE(l.RowScrollPlaced);
}

TEST(PartLayout, TabWidthsAreClampedToTheSplit) {
    struct Case {
        bool tabs;
        int width, splitter, expected;
    } cases[] = {{true, 500, 500, 470}, {true, 200, 500, 200}, {true, 2, 500, 5}, {true, 100, 20, 5}, {false, 500, 500, 0}};
    for (const Case& c : cases) EXPECT_EQ(ClampedSheetTabWidth(c.tabs, c.width, c.splitter), c.expected) << c.width;
    // The view-kind strip leaves 100 pixels of the view beside the split.
    EXPECT_EQ(ClampedViewTabWidth(true, 300, 1200, 500), 300);
    EXPECT_EQ(ClampedViewTabWidth(true, 900, 1200, 500), 600);
    EXPECT_EQ(ClampedViewTabWidth(true, 300, 1200, 1150), 5);
    EXPECT_EQ(ClampedViewTabWidth(false, 300, 1200, 500), 0);
}

TEST(PartLayout, SplitAndPaneModesStepAsTheCommandsSay) {
    // 88 toward the chart, 89 toward the table; each stops at its end.
    const int after88[] = {2, 0, 2}, after89[] = {1, 1, 0};
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(StepSplitMode(mode, 88), after88[mode]) << mode;
        EXPECT_EQ(StepSplitMode(mode, 89), after89[mode]) << mode;
    }
    bool a = false, b = false;
    const std::pair<bool, bool> cycle[] = {{true, false}, {false, true}, {false, false}, {true, false}};
    for (auto [ea, eb] : cycle) {
        StepPaneMode(a, b);
        EXPECT_EQ(a, ea);
        EXPECT_EQ(b, eb);
    }
    a = b = true;
    StepPaneMode(a, b);
    EXPECT_FALSE(a || b);
}

TEST(PartLayout, ADragTakesTheNearestDividerInItsOrder) {
    PartDividers d;
    d.TreeWidth = 200;
    d.Splitter = 500;
    d.ViewTabWidth = 300;
    d.SheetTabWidth = 470;
    // Tree edge at 240, sheet end at 710, split at 740, view tabs' end at
    // 1040.
    EXPECT_EQ(DividerModeAt(d, 243), 9);
    EXPECT_EQ(DividerModeAt(d, 706), 1);
    EXPECT_EQ(DividerModeAt(d, 745), 8);
    EXPECT_EQ(DividerModeAt(d, 1040), 7);
    EXPECT_EQ(DividerModeAt(d, 900), 0);
    // Where the sheet end and the split meet, the sheet end wins.
    d.SheetTabWidth = 497;
    EXPECT_EQ(DividerModeAt(d, 739), 1);
    // Without a tree the strip's edge is no divider.
    d.TreeWidth = 0;
    d.SheetTabWidth = 300;
    EXPECT_EQ(DividerModeAt(d, 41), 0);
    EXPECT_EQ(DividerModeAt(d, 540), 8);
}

}  // namespace
}  // namespace lumora::test
