// The table's palette button in the real program on the sample: its menu's
// row numbers and percent bars are one step each, the saved file holds the
// switch and one Ctrl+Z gives the document back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

// The percent-bar switch of the first part in the saved file (-1: none).
int SavedPercentBars(const fs::path& file) {
    auto doc = ReadDocument(file);
    auto* view = doc && !doc->Views.empty() ? dynamic_cast<CVexoView*>(doc->Views[0].get()) : nullptr;
    CVexoViewPart* part = view ? view->GetViewPart(0) : nullptr;
    return part ? (part->StoredPercentBars ? 1 : 0) : -1;
}

std::optional<WindowInfo> PaletteButton(Program& lumora, const PartInfo& part) {
    for (const WindowInfo& w : lumora.Windows())
        if (w.id == 193 && w.rect.w > 0 && w.rect.Inside(part.rect)) return w;
    return std::nullopt;
}

// The palette button's menu and one of its entries by its key.
void ChooseFromPalette(Program& lumora, const WindowInfo& button, const std::string& key, const std::string& shot) {
    lumora.Click(button.rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu()) << "the layout menu";
    lumora.Screenshot(shot);
    lumora.Key(key);
}

TEST(TableLayoutWindow, RowNumbersAndPercentBarsFromThePaletteButtonAreOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-layout");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const int steps = lumora.State().undo;
    const int barsBefore = SavedPercentBars(file);
    ASSERT_GE(barsBefore, 0);
    PartInfo part = lumora.Part(0);
    ASSERT_GE(part.columns.size(), 2u);
    ASSERT_GT(part.rows.size(), 3u);
    std::optional<WindowInfo> button = PaletteButton(lumora, part);
    ASSERT_TRUE(button) << "the table's palette button";
    // The row-number strip: left of the first field column, over the rows.
    const Rect strip{part.grid.x, part.rows.front().y, part.columns[1].x - part.grid.x, part.rows[3].y - part.rows.front().y};
    ASSERT_GT(strip.w, 4);
    const Image shown = lumora.Screenshot("table-layout-before");

    ChooseFromPalette(lumora, *button, "n", "table-layout-menu");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "row numbers: one step";
    const Image hidden = lumora.Screenshot("table-layout-no-numbers");
    EXPECT_GT(hidden.CountDifferent(shown, strip), 40) << "the row numbers go";
    EXPECT_LT(lumora.Part(0).columns[1].x, part.columns[1].x) << "the first field column takes their place";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    const Image back = lumora.Screenshot("table-layout-numbers-back");
    EXPECT_LT(back.CountDifferent(shown, strip), 20) << "one Ctrl+Z shows the row numbers again";
    EXPECT_EQ(lumora.Part(0).columns[1].x, part.columns[1].x);

    button = PaletteButton(lumora, lumora.Part(0));
    ASSERT_TRUE(button);
    ChooseFromPalette(lumora, *button, "p", "table-layout-menu-bars");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "percent bars: one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedPercentBars(file), 1 - barsBefore) << "the saved view holds the switch";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedPercentBars(file), barsBefore) << "one Ctrl+Z takes it back";
    lumora.Screenshot("table-layout-undone");
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
