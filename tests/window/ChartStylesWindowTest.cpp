// The chart's look changed through its palette menu and the options'
// default styles through the ribbon: the window style picked in the area
// dialog is one step whose undo paints the old background again; the
// default chart background set from Desktop's Default Styles records no
// step, and the chart's "Take the default look" then paints it, one step
// that Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TwoPartSample.h"
#include "WindowHarness.h"

namespace lumora::test::window {
namespace {

// The chart below its rows, where only the window style paints.
Rect Background(const PartInfo& part) {
    int lowest = part.chart.y;
    for (const Row& r : part.rows) lowest = std::max(lowest, r.y + r.h);
    const int bottom = part.chart.Bottom() - 30;  // above the legend band
    return {part.chart.x + 30, lowest + 4, part.chart.w - 60, std::max(0, bottom - lowest - 4)};
}

// The palette button's Layout submenu, its entry `downs` steps below the
// first (separators are skipped).
void ChooseLayoutEntry(Program& lumora, const PartInfo& part, int downs) {
    lumora.Click({part.chart.x + 8, part.chart.y + part.chart.h / 2});
    ASSERT_TRUE(lumora.WaitForMenu()) << "the palette menu";
    for (const char* k : {"Down", "Down", "Right"}) lumora.Key(k);
    for (int k = 0; k < downs; ++k) lumora.Key("Down");
    lumora.Key("Return");
    lumora.Sync();
}

void HatchInTheAreaDialog(Program& lumora, const std::string& shot) {
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"", std::chrono::seconds(10))) << "the area style dialog";
    ChooseHatchInAreaDialog(lumora, 5);
    lumora.Screenshot(shot);
    std::optional<WindowInfo> ok = lumora.FindControl("wxDialog", 5100);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    lumora.WaitForDialogWindow(std::chrono::seconds(10), true);
    lumora.Sync();
}

TEST(ChartStylesWindow, TheWindowStyleAndTheDefaultLookAreOneStepEachThatUndoTakesBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "chart-styles");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.kind, 1);
    const Rect back = Background(part);
    ASSERT_GT(back.h, 40) << "the chart has room below its rows";
    const int area = back.w * back.h;
    const Image plain = lumora.Screenshot("chart-styles-start");

    // The chart's own window style: one step, the hatch painted.
    ChooseLayoutEntry(lumora, part, 0);
    HatchInTheAreaDialog(lumora, "chart-styles-window-dialog");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "the window style is one step";
    const Image hatched = lumora.Screenshot("chart-styles-window");
    EXPECT_GT(hatched.CountDifferent(plain, back), area / 20) << "the background shows the hatch";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 0));
    const Image undone = lumora.Screenshot("chart-styles-window-undone");
    EXPECT_LT(undone.CountDifferent(plain, back), area / 200) << "undo paints the old background";

    // The default chart background from the ribbon: the options, no step.
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    const RibbonElement styles = lumora.RibbonButton(33303);
    ASSERT_GT(styles.rect.w, 0) << "Desktop shows Default Styles";
    lumora.Click(styles.rect.Centre());
    const bool opened = lumora.WaitForMenu();
    lumora.Screenshot("chart-styles-default-menu");
    ASSERT_TRUE(opened) << "its drop-down";
    // Charts, then its fourth entry: the window background.
    for (const char* k : {"Down", "Down", "Right", "Down", "Down", "Down", "Return"}) lumora.Key(k);
    lumora.Sync();
    HatchInTheAreaDialog(lumora, "chart-styles-default-dialog");
    EXPECT_EQ(lumora.State().undo, 0) << "a default style of the options is no step of the document";
    const Image unchanged = lumora.Screenshot("chart-styles-default-set");
    EXPECT_LT(unchanged.CountDifferent(plain, back), area / 200) << "the chart keeps its own style";

    // The chart takes the default look: one step, the hatch; undo gives the
    // old look back.
    ChooseLayoutEntry(lumora, part, 3);
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "taking the default look is one step";
    const Image taken = lumora.Screenshot("chart-styles-default-taken");
    EXPECT_GT(taken.CountDifferent(plain, back), area / 20) << "the chart paints the default background";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 0));
    const Image back0 = lumora.Screenshot("chart-styles-default-undone");
    EXPECT_LT(back0.CountDifferent(plain, back), area / 200) << "undo gives the chart its own look again";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
