// Style samples of a progress snapshot in a table cell: its line and target
// line across the cell's middle, inset 4 left and 8 right, and its font's
// description; other fields draw nothing.
#include <gtest/gtest.h>

#include "GuiTestEnvironment.h"
#include "model/schedule/project/ProjectRecords.h"
#include "views/paint/ModelSamples.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr Argb kWhite = 0xFFFFFFFFu;

TEST(ModelSamples, SnapshotLinesAndFont) {
    CProgressInfo snapshot;
    snapshot.Line.Color = 0xFFFF0000u;
    snapshot.Line.Width = 3;
    snapshot.TgtLine.Color = 0xFF0000FFu;
    snapshot.TgtLine.Width = 3;
    snapshot.Font.Color = 0xFF000000u;
    Canvas c(200, 90);
    int widths[4] = {};
    {
        BaseGraphics g(c.DC());
        widths[0] = DrawModelFieldSample(snapshot, g, 11, RectF{20, 0, 100, 30});
        widths[1] = DrawModelFieldSample(snapshot, g, 12, RectF{20, 30, 100, 30});
        widths[2] = DrawModelFieldSample(snapshot, g, 16, RectF{20, 60, 180, 30});
        widths[3] = DrawModelFieldSample(snapshot, g, 9, RectF{0, 0, 10, 10});
    }
    wxImage img = c.Image();
    KeepScreenshot(img, "progress-snapshot-samples");
    EXPECT_EQ(widths[0], 100);
    EXPECT_EQ(widths[1], 100);
    EXPECT_GT(widths[2], 0);
    EXPECT_EQ(widths[3], 0);
    // The line runs from x + 4 to x + w - 8 at the middle of its cell.
    EXPECT_TRUE(NearColour(img, 30, 15, 0xFFFF0000u, 40));
    EXPECT_TRUE(NearColour(img, 110, 15, 0xFFFF0000u, 40));
    EXPECT_TRUE(NearColour(img, 21, 15, kWhite, 40));
    EXPECT_TRUE(NearColour(img, 116, 15, kWhite, 40));
    EXPECT_TRUE(NearColour(img, 60, 5, kWhite, 0));
    EXPECT_TRUE(NearColour(img, 60, 45, 0xFF0000FFu, 40));
    // Some dark text in the font's cell, none left of it.
    bool dark = false;
    for (int y = 60; y < 90 && !dark; ++y)
        for (int x = 20; x < 200 && !dark; ++x) dark = img.GetRed(x, y) < 100 && img.GetBlue(x, y) < 100;
    EXPECT_TRUE(dark);
    for (int y = 60; y < 90; y += 2) EXPECT_TRUE(NearColour(img, 10, y, kWhite, 0));
}

}  // namespace
