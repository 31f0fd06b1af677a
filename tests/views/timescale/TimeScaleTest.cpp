#include <gtest/gtest.h>
#include "model/options/VexoData.h"
#include "views/timescale/ChartFixture.h"

using namespace lumora;
using namespace lumora::test;

namespace {

using TimeScaleTest = ChartTest;

const TimeValue kMonday = TIME::MakeTime(2024, 1, 8, 8, 0, 0);

TEST_F(TimeScaleTest, TimesMapThroughTheWorkingTimeOfTheDocumentCalendar) {
    view.Start = kMonday;
    view.End = TIME::MakeTime(2024, 1, 12, 16, 0, 0);
    chart->PrepareGeometry();
    EXPECT_EQ(chart->Span, 5 * 8 * 3600);
    EXPECT_FLOAT_EQ(chart->ChartRect.Width, 500);
    EXPECT_FLOAT_EQ(chart->TimeToX(TIME::MakeTime(2024, 1, 13, 12, 0, 0)), 500);  // Saturday noon
    EXPECT_FLOAT_EQ(chart->TimeToX(view.End), 500);
    EXPECT_EQ(chart->XToTime(250), TIME::MakeTime(2024, 1, 10, 12, 0, 0));  // Wednesday noon
    EXPECT_FLOAT_EQ(chart->TimeToX(kMonday), 0);
    EXPECT_LT(chart->TimeToX(kMonday - 3 * 86400), 0);  // the Friday before

    // On the screen and in the preview the span of the last paint holds;
    // printing recomputes it for every position.
    view.End = TIME::MakeTime(2024, 1, 19, 16, 0, 0);
    view.PrintMode = 1;
    EXPECT_FLOAT_EQ(chart->TimeToX(TIME::MakeTime(2024, 1, 12, 16, 0, 0)), 500);
    view.PrintMode = 2;
    EXPECT_FLOAT_EQ(chart->TimeToX(TIME::MakeTime(2024, 1, 12, 16, 0, 0)), 250);
}

TEST_F(TimeScaleTest, AnEmptyRangeOrChartMapsToItsStart) {
    view.Start = view.End = kMonday;
    chart->PrepareGeometry();
    EXPECT_EQ(chart->Span, 0);
    EXPECT_FLOAT_EQ(chart->TimeToX(kMonday + 86400), 0);
    chart->ChartRect.Width = 0;
    EXPECT_EQ(chart->XToTime(100), kMonday);
    EXPECT_EQ(CTimeScale::GetVisibleSpan(&view), 2592000);
    view.End = kMonday - 1;
    EXPECT_EQ(CTimeScale::GetVisibleSpan(&view), 2592000);
    view.End = kMonday + 86400;
    EXPECT_EQ(CTimeScale::GetVisibleSpan(&view), 8 * 3600);
}

TEST_F(TimeScaleTest, ChartAndElementInfoBands) {
    RectF r;
    chart->GetChartRect(r);
    EXPECT_FLOAT_EQ(r.Height, 300 - 20 * GetScreenScaleFactor());
    chart->Data.DisplayFlags |= TimeScaleFlag::BottomAxis;
    chart->GetChartRect(r);
    EXPECT_FLOAT_EQ(r.Height, 300 - 20 * GetScreenScaleFactor() - 40);
    SetElementInfoShown(false);
    chart->GetChartRect(r);
    EXPECT_FLOAT_EQ(r.Height, 260);
    RectF band;
    chart->GetLegendBandRect(band);
    EXPECT_FLOAT_EQ(band.Height, 0);
    table.Zoom = 1.5f;
    EXPECT_FLOAT_EQ(chart->GetHeaderHeight(), 60);
    // While printing, the output rectangle replaces the client area.
    view.PrintMode = 1;
    chart->OutputRect = RectI{0, 0, 1000, 800};
    chart->Data.DisplayFlags &= ~TimeScaleFlag::BottomAxis;
    chart->GetChartRect(r);
    EXPECT_FLOAT_EQ(r.Width, 1000);
    EXPECT_FLOAT_EQ(r.Height, 800);
}

TEST_F(TimeScaleTest, FittingTakesTheRowsAndATenthOnEachSide) {
    const TimeValue d = TIME::MakeTime(2024, 3, 4);
    Dated a(d, d + 4 * 86400), b(0, d + 10 * 86400), undated(0, 0);
    Dated grouped(d + 2 * 86400, d + 3 * 86400);
    table.Objects = {&a, &b, &undated, nullptr};
    table.Children = {{}, {}, {}, {&grouped}};
    chart->FitTimeRange(false, false);
    // An element without a start does not pull the start to 0.
    EXPECT_EQ(view.Start, d - 86400);
    EXPECT_EQ(view.End, d + 11 * 86400);
    EXPECT_EQ(view.SliderUpdates, 1);

    // Only the selected rows.
    table.Selected = {true, false, false, false};
    chart->FitTimeRange(true, false);
    EXPECT_EQ(view.Start, d - 4 * 8640);
    EXPECT_EQ(view.End, d + 4 * 86400 + 4 * 8640);

    // A window with a range of its own keeps the view's.
    chart->OwnRange = true;
    chart->FitTimeRange(false, false);
    EXPECT_EQ(chart->OwnRangeStart, d - 86400);
    EXPECT_EQ(view.Start, d - 4 * 8640);
}

TEST_F(TimeScaleTest, RowsWithoutDatesFitThreeWeeksOfTheDocument) {
    Dated undated(0, 0);
    table.Objects = {&undated};
    TimeValue s = 0, f = 0;
    doc.GetTimeRange(s, f);
    ASSERT_NE(s, OpenEndTime) << "the new document has no earliest date";
    chart->FitTimeRange(false, false);
    EXPECT_EQ(view.Start, s - 181440);
    EXPECT_EQ(view.End, s + 1814400 + 181440);
}

}  // namespace

namespace {

TEST_F(ChartTest, DefaultSettingsPaintTheAxisRowsAndMonthLines) {
    Width = 900;
    chart->SetSize(900, 300);
    table.Objects.assign(12, nullptr);
    SetRange(TIME::MakeTime(2024, 2, 20), TIME::MakeTime(2024, 6, 10));
    wxImage img = Paint("timescale-default");
    // Month lines below the band at the first of each month.
    int x = static_cast<int>(chart->TimeToX(TIME::MakeTime(2024, 4, 1)));
    EXPECT_TRUE(NearColour(img, x, 200, Options().MonthLine.Color, 20));
    // The band's frame line at the header height.
    EXPECT_TRUE(NearColour(img, 450, 40, 0xFF000000u, 40));
    // Row lines every fifth row.
    float y = 0, h = 0;
    table.GetRowRect(5, y, h);
    EXPECT_TRUE(NearColour(img, 300, static_cast<int>(y), 0xFF000000u, 40));
}

}  // namespace
