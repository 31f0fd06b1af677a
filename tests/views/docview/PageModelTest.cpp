// The printed page's geometry and the order of a job's pages.
#include <gtest/gtest.h>

#include "views/docview/PageModel.h"

namespace lumora::test {
namespace {

PageDevice A4At600() {
    // 8.27 x 11.69 inches at 600 dots per inch.
    return PageDevice{4960, 7016, 600, 600, 0, 0};
}

TEST(PageModel, PageUnitsAreHundredthsOfAnInch) {
    struct Case {
        PageDevice device;
        int width, height;
        float s;
    } cases[] = {
        {{4960, 7016, 600, 600, 0, 0}, 826, 1169, 4960.0f / 826},
        {{800, 1000, 96, 96, 0, 0}, 400, 500, 2.0f},
        {{800, 1000, 0, 0, 0, 0}, 400, 500, 2.0f},  // no resolution: 96
        {{0, 0, 300, 300, 0, 0}, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        const PageUnits u = MeasurePage(c.device);
        EXPECT_EQ(u.PageWidth, c.width);
        EXPECT_EQ(u.PageHeight, c.height);
        EXPECT_FLOAT_EQ(u.S, c.s);
    }
}

TEST(PageModel, OnePrintedPartFillsThePageBetweenTheNoteBands) {
    PageSetupInput setup;
    setup.Margins = {50, 40, 30, 20};
    setup.HeaderOn = setup.FooterOn = true;
    setup.HeaderHeight = 40;
    setup.FooterHeight = 60;
    for (float stored : {50.0f, 300.0f, 5000.0f}) {
        const PageComposition page = ComposePrinterPage(A4At600(), setup, {{0, true, stored}});
        ASSERT_EQ(page.Bands.size(), 1u);
        const PageBand& b = page.Bands[0];
        EXPECT_FLOAT_EQ(b.Top, 40 + 40) << stored;
        EXPECT_FLOAT_EQ(b.Top + b.Height, 1169 - 20 - 60) << stored;
        EXPECT_FLOAT_EQ(b.ScaleY, 1.0f) << "a single part is not stretched";
        EXPECT_FLOAT_EQ(page.HeaderNotes.Y, 42);
        EXPECT_FLOAT_EQ(page.FooterBand.Y, 1169 - 20 - 60);
    }
}

TEST(PageModel, EveryPrintedPartHasItsBandInSlotOrder) {
    PageSetupInput setup;
    std::vector<PagePartInput> parts;
    for (int k = 0; k < 5; ++k) parts.push_back({k, k != 1, 100});
    PageComposition page = ComposePrinterPage(A4At600(), setup, parts);
    ASSERT_EQ(page.Bands.size(), 4u);
    const int slots[] = {0, 2, 3, 4};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(page.Bands[j].Slot, slots[j]);
    // Bands follow each other; the last reaches the bottom, stretched.
    for (int j = 1; j < 4; ++j) EXPECT_FLOAT_EQ(page.Bands[j].Top, page.Bands[j - 1].Top + page.Bands[j - 1].Height);
    EXPECT_FLOAT_EQ(page.Bands[3].Top + page.Bands[3].Height, 1169);
    EXPECT_FLOAT_EQ(page.LastBandStretch, (1169.0f - 300) / 100);
    EXPECT_FLOAT_EQ(page.Bands[3].ScaleY, page.LastBandStretch);

    // All five printed: a fifth band too.
    parts[1].Printed = true;
    page = ComposePrinterPage(A4At600(), setup, parts);
    ASSERT_EQ(page.Bands.size(), 5u);
    EXPECT_EQ(page.Bands[4].Slot, 4);

    // None printed: the first part is.
    for (auto& p : parts) p.Printed = false;
    page = ComposePrinterPage(A4At600(), setup, parts);
    ASSERT_EQ(page.Bands.size(), 1u);
    EXPECT_EQ(page.Bands[0].Slot, 0);
}

TEST(PageModel, AStoredLayoutThatLeavesAPartNoRoomIsNotUsed) {
    PageSetupInput setup;
    setup.PrintSplitterPos = 200;
    setup.PageSetupLoaded = true;  // loaded, but never laid out: all zeros
    const std::vector<PagePartInput> parts{{0, true, 300}, {1, true, 200}};
    PageComposition page = ComposePrinterPage(A4At600(), setup, parts);
    EXPECT_FLOAT_EQ(page.Bands[0].Height, 300);
    EXPECT_FLOAT_EQ(page.Bands[1].Top, 300);
    // A part without a height in the stack: even bands.
    page = ComposePrinterPage(A4At600(), setup, {{0, true, -50}, {1, true, 700}});
    EXPECT_FLOAT_EQ(page.Bands[0].Height, 1169.0f / 2);
    // A layout of its own is kept.
    setup.Edges = {0, 500, 600, 0, 0, 0};
    page = ComposePrinterPage(A4At600(), setup, parts);
    EXPECT_FLOAT_EQ(page.Bands[0].Height, 500);
    EXPECT_FLOAT_EQ(page.PrintSplitterPos, 200);
}

TEST(PageModel, TheSplitDividesTableAndChart) {
    PageSetupInput setup;
    setup.Margins = {50, 0, 50, 0};
    setup.ScreenSplitterPos = 600;
    setup.ScreenScale = 2.0f;  // unset: the screen split over the scale
    setup.PrintZoom = 50;
    std::vector<PagePartInput> parts{{0, true, 200}, {1, true, 200}, {2, true, 200}};
    parts[1].TableOnly = true;
    parts[2].ChartOnly = true;
    const PageComposition page = ComposePrinterPage(A4At600(), setup, parts);
    EXPECT_FLOAT_EQ(page.PrintSplitterPos, 300);
    const PageBand& b = page.Bands[0];
    EXPECT_FLOAT_EQ(b.TableClip.X, 50);
    EXPECT_FLOAT_EQ(b.TableClip.Width, 300);
    EXPECT_FLOAT_EQ(b.ChartClip.X, 350);
    EXPECT_FLOAT_EQ(b.ChartClip.GetRight(), 826 - 50);
    EXPECT_FLOAT_EQ(b.TableWidth(), 600) << "at zoom 50 the table draws twice as wide";
    EXPECT_FLOAT_EQ(b.DrawHeight(), 400);
    EXPECT_FLOAT_EQ(page.Bands[1].TableClip.Width, 826 - 100);
    EXPECT_FALSE(page.Bands[1].DrawChart);
    EXPECT_FLOAT_EQ(page.Bands[2].ChartClip.X, 50);
    EXPECT_FALSE(page.Bands[2].DrawTable);
}

TEST(PageModel, AResetLaysTheBandsOutEvenlyWithTheSplitInTheMiddle) {
    PageSetupInput setup;
    setup.PrintSplitterPos = 100;
    setup.PageSetupLoaded = true;
    setup.LayoutReset = true;
    const PageComposition page = ComposePrinterPage(A4At600(), setup, {{0, true, 50}, {1, true, 500}});
    EXPECT_FLOAT_EQ(page.PrintSplitterPos, 413);
    EXPECT_FLOAT_EQ(page.Bands[0].Height, 1169.0f / 2);
    EXPECT_FLOAT_EQ(page.Bands[1].Height, 1169.0f / 2);
    EXPECT_FLOAT_EQ(page.LastBandStretch, 1.0f);
}

TEST(PageModel, PosterSheetsTileTheDrawingOnlyInPosterMode) {
    struct Case {
        int page, across;
        bool poster;
        int column, row;
    } cases[] = {{1, 2, true, 0, 0}, {2, 2, true, 1, 0}, {3, 2, true, 0, 1}, {4, 2, true, 1, 1},
                 {3, 2, false, 0, 0}, {2, 2, false, 0, 0}, {5, 3, true, 1, 1}};
    for (const Case& c : cases) {
        const PosterTile t = PosterTileOf(c.page, c.across, c.poster);
        EXPECT_EQ(t.Column, c.column) << c.page;
        EXPECT_EQ(t.Row, c.row) << c.page;
    }
}

TEST(PageModel, APageRangeRunsBothWaysAndStopsWhereTheDrawingSays) {
    auto run = [](int from, int to, int max, int lowered, int cancelAfter) {
        int current = max;
        return RunPages(
            from, to, 1, max, [&] { return current; },
            [&](int page) {
                if (cancelAfter && page == cancelAfter + 1) return false;
                current = lowered;
                return true;
            });
    };
    EXPECT_EQ(run(5, 3, 5, 5, 0).Printed, (std::vector<int>{5, 4, 3}));
    EXPECT_EQ(run(1, 5, 5, 5, 0).Printed, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(run(0, 9, 4, 4, 0).Printed, (std::vector<int>{1, 2, 3, 4})) << "clamped into the pages";
    // The drawing lowers the page count: ascending jobs stop there, even
    // when it falls below the page just printed.
    EXPECT_EQ(run(1, 65535, 65535, 3, 0).Printed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(run(3, 5, 5, 1, 0).Printed, (std::vector<int>{3}));
    EXPECT_EQ(run(5, 1, 5, 2, 0).Printed, (std::vector<int>{5, 4, 3, 2, 1})) << "descending keeps its range";
    const PageRunResult cancelled = run(1, 5, 5, 5, 2);
    EXPECT_EQ(cancelled.Printed, (std::vector<int>{1, 2}));
    EXPECT_TRUE(cancelled.Stopped);
}

}  // namespace
}  // namespace lumora::test
