#include <gtest/gtest.h>

#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/options/VexoData.h"
#include "views/timescale/ChartFixture.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class CalendarMarksTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        // Only the layers a test switches on.
        chart->Data.DisplayFlags = 0;
        for (auto& r : chart->Data.Rows) r.Unit = 0;
        chart->Data.RowLineInterval = 0;
        chart->BackgroundFill.SetColor(0xFFFFFFFFu);
        SetElementInfoShown(false);
    }
};

constexpr Argb kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

TEST_F(CalendarMarksTest, YearLinesAtTheFirstOfJanuary) {
    chart->Data.DisplayFlags = TimeScaleFlag::YearLines;
    SetRange(TIME::MakeTime(2023, 7, 1), TIME::MakeTime(2024, 7, 1));
    int x = static_cast<int>(chart->TimeToX(TIME::MakeTime(2024, 1, 1)));
    wxImage img = Paint("calendar-year-line");
    EXPECT_TRUE(NearColour(img, x, 150, Options().YearLine.Color, 10));
    EXPECT_TRUE(NearColour(img, x + 6, 150, kWhite, 0));
    // Nothing in the header band.
    EXPECT_FALSE(NearColour(img, x, 10, Options().YearLine.Color, 10));
}

TEST_F(CalendarMarksTest, AutomaticLinesByPixelsPerDay) {
    namespace F = TimeScaleFlag;
    EXPECT_EQ(CTimeScale::GetAutoLineFlags(0.05f), F::YearLines);
    EXPECT_EQ(CTimeScale::GetAutoLineFlags(1.5f), F::YearLines | F::QuarterLines | F::MonthLines);
    EXPECT_EQ(CTimeScale::GetAutoLineFlags(150),
              F::YearLines | F::QuarterLines | F::MonthLines | F::WeekLines | F::DayLines | F::HourLines);
}

TEST_F(CalendarMarksTest, ExceptionDaysShadeTheGapsOfTheirPeriods) {
    CCalendar* shown = doc.Calendars().GetCalendar(0);
    ASSERT_NE(shown, nullptr);
    CHoliday h;
    h.StartDate = TIME::MakeTime(2024, 1, 10);
    h.FinishDate = TIME::MakeTime(2024, 1, 10, 23, 59, 59);
    h.WorkDay.Clear();
    h.WorkDay.Start[0] = 8 * 3600;
    h.WorkDay.End[0] = 12 * 3600;
    h.WorkDay.Start[1] = 13 * 3600;
    h.WorkDay.End[1] = 16 * 3600;
    h.WorkDay.CalcWorkTime();
    h.Fill.SetColor(kRed);
    h.Fill.Outline.Width = 0;
    h.Name = L"Half day";
    shown->Exceptions.Add(h);
    chart->Data.DisplayFlags = TimeScaleFlag::Exceptions;
    SetRange(TIME::MakeTime(2024, 1, 10, 8, 0, 0), TIME::MakeTime(2024, 1, 10, 16, 0, 0));
    float x1230 = chart->TimeToX(TIME::MakeTime(2024, 1, 10, 12, 30, 0));
    float x1000 = chart->TimeToX(TIME::MakeTime(2024, 1, 10, 10, 0, 0));
    wxImage img = Paint("calendar-exception-periods");
    EXPECT_TRUE(NearColour(img, static_cast<int>(x1230), 250, kRed, 2));
    EXPECT_TRUE(NearColour(img, static_cast<int>(x1000), 250, kWhite, 0));
    // The document calendar's working time: 12:30 is working time on a plain
    // weekday.
    EXPECT_TRUE(chart->IsWorkingTime(TIME::MakeTime(2024, 1, 11, 12, 30, 0)));
    EXPECT_FALSE(chart->IsWorkingTime(TIME::MakeTime(2024, 1, 11, 7, 0, 0)));
    EXPECT_TRUE(chart->IsWorkDay(TIME::MakeTime(2024, 1, 12)));
    EXPECT_FALSE(chart->IsWorkDay(TIME::MakeTime(2024, 1, 13)));
}

TEST_F(CalendarMarksTest, ZeroLengthMilestoneIsAVerticalLine) {
    const TimeValue t = TIME::MakeTime(2024, 1, 10, 12, 0, 0);
    ASSERT_TRUE(doc.AddMilestoneSpan(t, t));
    auto* m = dynamic_cast<CHoliday*>(doc.Milestones().GetAt(doc.Milestones().GetSize() - 1));
    ASSERT_NE(m, nullptr);
    m->Fill.Outline.Color = kBlue;
    m->Fill.Outline.Width = 1;
    m->StartTask = -1;
    m->EndTask = -1;
    chart->Data.DisplayFlags = TimeScaleFlag::Milestones;
    SetRange(TIME::MakeTime(2024, 1, 8, 8, 0, 0), TIME::MakeTime(2024, 1, 12, 16, 0, 0));
    // The document keeps milestones at day starts.
    int x = static_cast<int>(chart->TimeToX(m->GetLinkedStart()));
    EXPECT_GT(x, 0);
    wxImage img = Paint("calendar-milestone-line");
    EXPECT_TRUE(NearColour(img, x, 200, kBlue, 10));
    EXPECT_TRUE(NearColour(img, x + 3, 200, kWhite, 0));
    RectF r;
    ASSERT_TRUE(chart->GetMilestoneRect(r, chart->ChartRect, *m));
    EXPECT_FLOAT_EQ(r.Width, 0);
    EXPECT_FLOAT_EQ(r.Y, chart->GetHeaderHeight());
}

TEST_F(CalendarMarksTest, ProgressLineStepsToTheRowsProgressPoint) {
    const TimeValue status = TIME::MakeTime(2024, 1, 10, 12, 0, 0);
    const TimeValue reached = TIME::MakeTime(2024, 1, 9, 12, 0, 0);
    CTimeScale::ProjectAt(&doc, -1)->StatusTime = status;
    Dated behind(TIME::MakeTime(2024, 1, 8), TIME::MakeTime(2024, 1, 12), reached);
    table.Objects = {&behind};
    chart->Data.DisplayFlags = TimeScaleFlag::ProgressLine;
    SetRange(TIME::MakeTime(2024, 1, 8, 8, 0, 0), TIME::MakeTime(2024, 1, 12, 16, 0, 0));
    int xStatus = static_cast<int>(chart->TimeToX(status));
    int xReached = static_cast<int>(chart->TimeToX(reached));
    wxImage img = Paint("calendar-progress-line");
    Argb colour = Options().ProgressLine.Color;
    // Down through the row at the point reached, after a step at its top.
    EXPECT_TRUE(NearColour(img, xReached, 50, colour, 10));
    EXPECT_TRUE(NearColour(img, (xStatus + xReached) / 2, 40, colour, 10));
    EXPECT_TRUE(NearColour(img, xStatus, 50, kWhite, 0));
}

}  // namespace
