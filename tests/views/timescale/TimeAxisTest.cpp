#include <gtest/gtest.h>

#include "model/schedule/tasks/Task.h"
#include "views/timescale/ChartFixture.h"

using namespace lumora;
using namespace lumora::test;

namespace {

using TimeAxisTest = ChartTest;

const AxisCell* CellAt(const AxisRowLayout& row, TimeValue start) {
    for (const auto& c : row.Cells)
        if (c.Start == start) return &c;
    return nullptr;
}

TEST_F(TimeAxisTest, CellsAndLabelsOfTheUnits) {
    TimeScaleRow quarter3(3, 3, 0), quarter2(3, 2, 0), month3(4, 3, 0), month4(4, 4, 0), week1(6, 1, 0);
    SetRange(TIME::MakeTime(2024, 6, 1), TIME::MakeTime(2024, 12, 31));
    RectF row{0, 0, 500, 16};
    const TimeValue july = TIME::MakeTime(2024, 7, 1);
    struct Case {
        const TimeScaleRow* row;
        TimeValue start;
        const wchar_t* text;
    } cases[] = {
        {&quarter3, july, L"2024Q3"},
        {&quarter2, july, L"Q3"},
        {&month3, july, L"7/2024"},
        {&month4, july, L"July 2024"},
        {&week1, TIME::MakeTime(2024, 7, 1), L"27"},
    };
    for (const auto& k : cases) {
        AxisRowLayout layout = chart->GetAxisRow(-1, row, k.row);
        const AxisCell* c = CellAt(layout, k.start);
        ASSERT_NE(c, nullptr) << static_cast<const void*>(k.text);
        EXPECT_EQ(c->Text, k.text);
        EXPECT_FLOAT_EQ(c->X0, chart->TimeToX(k.start));
    }
    // Months starting 30 days or more before the range start have no cell.
    AxisRowLayout months = chart->GetAxisRow(-1, row, &month3);
    EXPECT_EQ(CellAt(months, TIME::MakeTime(2024, 5, 1)), nullptr);
    EXPECT_NE(CellAt(months, TIME::MakeTime(2024, 6, 1)), nullptr);
}

TEST_F(TimeAxisTest, MonthsCountFromTheProjectStartByCalendarMonths) {
    CProject* project = CTimeScale::ProjectAt(&doc, -1);
    ASSERT_NE(project, nullptr);
    project->SummaryTask.MustStart = TIME::MakeTime(2024, 3, 15, 8, 0, 0);
    project->ResetDateCache();
    SetRange(TIME::MakeTime(2024, 1, 15), TIME::MakeTime(2025, 4, 1));
    TimeScaleRow fromStart(4, 5, 0);
    AxisRowLayout layout = chart->GetAxisRow(-1, RectF{0, 0, 500, 16}, &fromStart);
    struct Case {
        int year, month;
        const wchar_t* text;
    } cases[] = {{2024, 1, L"-2"}, {2024, 2, L"-1"}, {2024, 3, L"0"}, {2024, 4, L"1"}, {2025, 3, L"12"}};
    for (const auto& k : cases) {
        const AxisCell* c = CellAt(layout, TIME::MakeTime(k.year, k.month, 1));
        ASSERT_NE(c, nullptr) << k.year << "-" << k.month;
        EXPECT_EQ(c->Text, k.text) << k.year << "-" << k.month;
    }
}

TEST_F(TimeAxisTest, DaysWeeksAndFortnights) {
    // A five-day week gives five day cells.
    SetRange(TIME::MakeTime(2024, 1, 8), TIME::MakeTime(2024, 1, 12, 23, 59, 59));
    TimeScaleRow days(7, 1, 0);
    AxisRowLayout d = chart->GetAxisRow(-1, RectF{0, 0, 500, 16}, &days);
    ASSERT_EQ(d.Cells.size(), 5u);
    EXPECT_EQ(d.Cells[0].Text, L"8");
    EXPECT_EQ(d.Cells[4].Text, L"12");
    EXPECT_FLOAT_EQ(d.DayWidth, 100);
    // A fortnight row whose range starts in an even week begins a week
    // before it.
    SetRange(TIME::MakeTime(2024, 1, 10), TIME::MakeTime(2024, 3, 1));
    ASSERT_EQ(TIME::GetWeekNumber(TIME::MakeTime(2024, 1, 10)), 2);
    TimeScaleRow fortnights(5, 1, 0);
    AxisRowLayout f = chart->GetAxisRow(-1, RectF{0, 0, 500, 16}, &fortnights);
    ASSERT_FALSE(f.Cells.empty());
    EXPECT_EQ(f.Cells[0].Start, TIME::MakeTime(2024, 1, 1));
    EXPECT_EQ(f.Cells[0].End, TIME::MakeTime(2024, 1, 14, 23, 59, 59));
    EXPECT_EQ(f.Cells[0].Text, L"1");
    // Too narrow weeks draw no cells at all.
    SetRange(TIME::MakeTime(2000, 1, 1), TIME::MakeTime(2024, 1, 1));
    TimeScaleRow weeks(6, 1, 0);
    EXPECT_FALSE(chart->GetAxisRow(-1, RectF{0, 0, 500, 16}, &weeks).HasCells);
}

TEST_F(TimeAxisTest, AutomaticRowsFollowTheDayWidth) {
    for (auto& r : chart->Data.Rows) r = TimeScaleRow(1, 1, 1);
    struct Case {
        float dayWidth;
        int units[6];
    } cases[] = {
        {0.5f, {2, 4, 6, 7, 0, 0}},
        {5, {4, 6, 7, 0, 0, 0}},
        {40, {6, 7, 8, 0, 0, 0}},
    };
    for (const auto& k : cases)
        for (int i = 0; i < 6; ++i) EXPECT_EQ(chart->ResolveAxisUnit(i, k.dayWidth), k.units[i]) << k.dayWidth << " row " << i;
    // A fixed quarter first row: resolved as months itself, while the
    // automatic row below follows the quarter with months too.
    chart->Data.Rows[0] = TimeScaleRow(3, 1, 0);
    EXPECT_EQ(chart->ResolveAxisUnit(0, 5), 4);
    EXPECT_EQ(chart->ResolveAxisUnit(1, 5), 4);
    chart->Data.Rows[0] = TimeScaleRow(5, 1, 0);
    EXPECT_EQ(chart->ResolveAxisUnit(0, 5), 6);
    EXPECT_EQ(chart->ResolveAxisUnit(1, 5), 6);

    // The automatic first row labels like format 3.
    chart->Data.Rows[0] = TimeScaleRow(1, 1, 1);
    SetRange(TIME::MakeTime(2020, 1, 1), TIME::MakeTime(2024, 1, 1));
    AxisRowLayout top = chart->GetAxisRow(0, RectF{0, 0, 500, 16});
    EXPECT_EQ(top.Unit, 2);
    EXPECT_EQ(top.Format, 3);

    // Header rows: three in 50 pixels sit at 0, 16 and 33.
    EXPECT_FLOAT_EQ(CTimeScale::GetAxisRowRect(0, 3, 50, 500).Y, 0);
    EXPECT_FLOAT_EQ(CTimeScale::GetAxisRowRect(1, 3, 50, 500).Y, 16);
    EXPECT_FLOAT_EQ(CTimeScale::GetAxisRowRect(2, 3, 50, 500).Y, 33);
    EXPECT_FLOAT_EQ(CTimeScale::GetAxisRowRect(2, 3, 50, 500).Height, 16);
    EXPECT_FLOAT_EQ(CTimeScale::GetAxisRowRect(4, 5, 50, 500).Y, 40);
}

}  // namespace
