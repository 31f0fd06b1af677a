// The value axis of the graph view: rounding, grid lines, label texts and
// the areas that the mouse hits.
#include <gtest/gtest.h>

#include <cmath>

#include "views/paint/GraphScale.h"

using namespace lumora;

namespace {

TEST(GraphScale, RoundsTheRangeToItsDecimalOrder) {
    struct Case {
        double min, max;
        int e;
        double step, lo, hi, divisor;
    } cases[] = {
        {0, 150, 3, 100, 0, 200, 1},
        {-30, 70, 2, 10, -40, 80, 1},
        {0, 54321, 5, 10000, 0, 60000, 1000},
        {0, 0.25, 0, 0.1, 0, 0.3, 1},
        {5, 9, 1, 1, 4, 10, 1},
        {0, 3e9, 10, 1e9, 0, 4e9, 1e9},
    };
    for (const Case& c : cases) {
        const GraphScale s = RoundGraphScale(c.min, c.max);
        EXPECT_EQ(s.Exponent, c.e) << c.min << ".." << c.max;
        EXPECT_DOUBLE_EQ(s.Step, c.step) << c.max;
        EXPECT_NEAR(s.Lo, c.lo, 1e-9) << c.max;
        EXPECT_NEAR(s.Hi, c.hi, 1e-9) << c.max;
        EXPECT_DOUBLE_EQ(s.Span, s.Hi - s.Lo);
        EXPECT_DOUBLE_EQ(s.Divisor, c.divisor) << c.max;
    }
    // A fixed scale keeps its bounds and the divisor of the rounding.
    const GraphScale fixed = RoundGraphScale(0, 54321, true, -10, 50);
    EXPECT_DOUBLE_EQ(fixed.Lo, -10);
    EXPECT_DOUBLE_EQ(fixed.Hi, 50);
    EXPECT_DOUBLE_EQ(fixed.Divisor, 1000);
}

TEST(GraphScale, GridLinesFollowThePixelsPerStep) {
    // 40 and 150 over a chart 300 high: 200 pixels per step, every 50.
    GraphScale s = RoundGraphScale(0, 150);
    GraphGrid grid = GraphGridInterval(s, 0, 150, 300, false, 0, 2);
    EXPECT_DOUBLE_EQ(grid.Interval, 50);
    EXPECT_EQ(grid.Decimals, 0);
    EXPECT_EQ(GraphGridValues(s, grid.Interval, 300), (std::vector<double>{0, 50, 100, 150}));
    // Steps of few pixels widen the interval; a small range gets decimals.
    EXPECT_DOUBLE_EQ(GraphGridInterval(s, 0, 150, 10, false, 0, 2).Interval, 500);
    EXPECT_DOUBLE_EQ(GraphGridInterval(s, 0, 150, 25, false, 0, 2).Interval, 200);
    EXPECT_DOUBLE_EQ(GraphGridInterval(s, 0, 150, 1000, false, 0, 2).Interval, 10);
    const GraphGrid fine = GraphGridInterval(s, 0, 150, 2000, false, 0, 2);
    EXPECT_DOUBLE_EQ(fine.Interval, 5);
    EXPECT_EQ(fine.Decimals, 1);
    const GraphScale small = RoundGraphScale(0, 0.5);
    EXPECT_EQ(GraphGridInterval(small, 0, 0.5, 300, false, 0, 2).Decimals, 2);
}

TEST(GraphScale, FixedScaleWithoutStepTakesTenthsAndItsDecimals) {
    const GraphScale s = RoundGraphScale(0, 50, true, 0, 50);
    const GraphGrid grid = GraphGridInterval(s, 0, 50, 300, true, 0, 3);
    EXPECT_DOUBLE_EQ(grid.Interval, 5);
    EXPECT_EQ(grid.Decimals, 3);
    const std::vector<double> v = GraphGridValues(s, grid.Interval, 300);
    ASSERT_EQ(v.size(), 10u);
    for (size_t k = 0; k < v.size(); ++k) EXPECT_DOUBLE_EQ(v[k], 5.0 * static_cast<double>(k));
    // Decimals from a file are held to 0 ... 10.
    EXPECT_EQ(GraphGridInterval(s, 0, 50, 300, true, 0, 2147483647).Decimals, 10);
    EXPECT_EQ(GraphGridInterval(s, 0, 50, 300, true, 0, -5).Decimals, 0);
    EXPECT_EQ(GraphFixedText(2.5, 2147483647), L"2.5000000000");
}

TEST(GraphScale, ATinyFixedStepDrawsAtMostALinePerTwoPixels) {
    const GraphScale s = RoundGraphScale(0, 1e9, true, 0, 1e9);
    const GraphGrid grid = GraphGridInterval(s, 0, 1e9, 300, true, 1e-12, 2);
    const std::vector<double> v = GraphGridValues(s, grid.Interval, 300);
    EXPECT_LE(v.size(), 151u);
    EXPECT_GE(v.size(), 100u);
    for (size_t k = 1; k < v.size(); ++k) EXPECT_GE((v[k] - v[k - 1]) * 300 / 1e9, 2.0 - 1e-9);
    // No span or no height: no lines.
    EXPECT_TRUE(GraphGridValues(RoundGraphScale(0, 0, true, 5, 5), 1, 300).empty());
    EXPECT_TRUE(GraphGridValues(s, 1, 0).empty());
}

TEST(GraphScale, LabelTexts) {
    struct Case {
        double value, divisor;
        const wchar_t *bar, *row;
    } cases[] = {
        {0.25, 1, L"0.25", L"0.25"}, {3.5, 1, L"3.5", L"3.5"},   {40, 1, L"40", L"40"},
        {12345, 1000, L"12", L"12345"}, {54321, 1000, L"54", L"54321"}, {-20, 1, L"-20.00", L"-20.00"},
        {2.5e9, 1e9, L"2.5", L"2.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GraphBarLabel(c.value, c.divisor), c.bar) << c.value;
        EXPECT_EQ(GraphValuesRowText(c.value, c.divisor), c.row) << c.value;
    }
}

TEST(GraphAreas, BarsHitInsideTheirWholePixelsAndSegmentsWithinFive) {
    const CGraphArea bar{RectF{10.7f, 20.2f, 30.9f, 40.5f}, 0, 0, false};
    const RectI r = GraphAreaRect(bar);
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Right, 41);
    EXPECT_EQ(r.Bottom, 60);
    struct Hit {
        float x, y;
        bool hit;
    } bars[] = {{10, 20, true}, {40.9f, 59.9f, true}, {41, 30, false}, {20, 60, false}, {9.9f, 30, false}};
    for (const Hit& h : bars) EXPECT_EQ(HitGraphArea(bar, h.x, h.y), h.hit) << h.x << "," << h.y;
    const CGraphArea segment{RectF{10, 50, 100, 100}, 0, 0, true};
    const Hit segments[] = {{60, 104, true}, {60, 110, false}, {8, 48, true}, {116, 156, false}, {112, 152, true}};
    for (const Hit& h : segments) EXPECT_EQ(HitGraphArea(segment, h.x, h.y), h.hit) << h.x << "," << h.y;
}

}  // namespace
