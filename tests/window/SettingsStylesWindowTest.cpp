// The chart's settings styles opened from its settings tree with the real
// mouse and keys (see WindowHarness.h): the bar text and the legend text in
// the desktop's font dialog, each OK one step; the legend draws in the new
// font, the saved file holds the bar text's, and Ctrl+Z gives both back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ProbeWaits.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/timescale/GanttData.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

bool WaitForSteps(Program& lumora, int steps) {
    return WaitUntil([&] { return lumora.State().undo == steps; });
}

// The face of the bar texts in the file's first chart (a file without a
// view opens on a new chart's).
std::wstring SavedBarTextFace(const fs::path& file) {
    auto doc = ReadDocument(file);
    if (!doc) return L"?";
    CGANTTData data;
    auto* view = doc->Views.empty() ? nullptr : dynamic_cast<CVexoView*>(doc->Views[0].get());
    CFill fill;
    if (view) view->GetViewPart(0)->ReadGanttSettings(data, fill);
    return data.BarTextStyle.FaceName;
}

// A point of the chart right of the bars, under the last of them.
Point EmptyChartPoint(const PartInfo& part) {
    int y = part.chart.y + 40;
    for (const Bar& b : part.bars) y = std::max(y, b.MidY());
    return {part.chart.x + part.chart.w - 40, std::min(y + 30, part.chart.y + part.chart.h - 60)};
}

// Opens the settings tree from the chart menu and selects the item of that
// text with the keys; false when it is not there.
bool SelectSettingsItem(Program& lumora, const std::wstring& text) {
    lumora.Click(EmptyChartPoint(lumora.Part(0)), 3);
    if (!lumora.WaitForMenu()) return false;
    lumora.Key("s");
    std::vector<TreeItem> items;
    if (!WaitUntil([&] { return !(items = lumora.TreeItems("settingstree")).empty(); })) return false;
    lumora.Click(items.front().rect.Centre());
    // The styles come last: up from the end.
    lumora.Key("End");
    for (int i = 0; i < 12; ++i) {
        for (const TreeItem& item : lumora.TreeItems("settingstree"))
            if (item.selected && item.text == text) return true;
        lumora.Key("Up");
    }
    return false;
}

// In the desktop's font dialog: the first face the search finds, chosen.
void ChooseFace(Program& lumora, const std::string& search, const std::string& shot) {
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the font dialog";
    const Rect window = lumora.MainWindow();
    const Image before = WaitForPicture(lumora, [](const Image&) { return true; });
    lumora.Type(search);
    // The chooser filters its list a moment after the typing stops: a Down
    // before that picks from the whole list.
    WaitForPicture(lumora, [&](const Image& shot) { return shot.CountDifferent(before, window) > 5000; });
    lumora.Key("Down");
    lumora.Screenshot(shot);
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(30), true)) << "the font dialog closes";
}

TEST(SettingsStylesWindow, TheBarAndLegendTextsFromTheSettingsTreeAreOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "settings-styles");
    const fs::path file = lumora.CopyOfSample();
    const std::wstring face = SavedBarTextFace(file);
    ASSERT_EQ(face.find(L"Mono"), std::wstring::npos);
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.kind, 1) << "the sample opens on its Gantt chart";
    const int steps = lumora.State().undo;
    // The legend band at the foot of the chart, its labels on the left.
    const Rect legend{part.chart.x, part.chart.y + part.chart.h - 26, part.chart.w / 2, 26};
    const Image before = lumora.Screenshot("settings-styles-0-before");

    // The bar text: a step, the new face in the saved file.
    ASSERT_TRUE(SelectSettingsItem(lumora, L"Bar text")) << "the tree's bar text item";
    lumora.Screenshot("settings-styles-1-tree");
    lumora.Key("Return");
    ChooseFace(lumora, "Mono Bold", "settings-styles-2-bar-text-font");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "OK is one step";

    // The legend text: a step, the legend drawn in it.
    ASSERT_TRUE(SelectSettingsItem(lumora, L"Legend text")) << "the tree's legend text item";
    lumora.Key("Return");
    ChooseFace(lumora, "Serif Bold", "settings-styles-3-legend-font");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 2)) << "OK is one step";
    // A click into the chart gives it the keys back.
    lumora.Click(EmptyChartPoint(lumora.Part(0)));
    const Image after = lumora.Screenshot("settings-styles-4-after");
    EXPECT_GT(after.CountDifferent(before, legend), 20) << "the legend's labels in the new face";
    ASSERT_TRUE(lumora.Save());
    EXPECT_NE(SavedBarTextFace(file).find(L"Mono"), std::wstring::npos) << ToUtf8(SavedBarTextFace(file));

    // Two Ctrl+Z: the legend and the saved bar text as they were.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1));
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    const Image undone = lumora.Screenshot("settings-styles-5-undone");
    EXPECT_LE(undone.CountDifferent(before, legend), 2) << "the legend as it was";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedBarTextFace(file), face);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
