// The shared services of the time views: dragged times snapped to the snap
// step, the current object with its repaint hooks, and the zooms by two
// that stay inside the calendar's years, and the chart's period dialog.
#include <gtest/gtest.h>

#include "views/ValueDialogsStub.h"
#include "model/calendars/Calendar.h"
#include "views/timescale/ChartFixture.h"

using namespace lumora;
using namespace lumora::test;

namespace {

using TimeScaleSupport = ChartTest;

TimeValue At(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return TIME::MakeTime(y, m, d, h, mi, s); }

TEST_F(TimeScaleSupport, SnappedTimesFollowTheStepTable) {
    struct Case {
        int step;
        TimeValue t;
        bool up;
        TimeValue expected;
    };
    const TimeValue wed = At(2024, 3, 6, 10, 7);  // week 10
    const Case cases[] = {
        {0, wed, true, wed},
        {900, wed, false, At(2024, 3, 6, 10, 0)},
        {900, wed, true, At(2024, 3, 6, 10, 15)},
        // On a boundary, up still goes to the next one.
        {900, At(2024, 3, 6, 10, 15), true, At(2024, 3, 6, 10, 30)},
        {3600, wed, true, At(2024, 3, 6, 11, 0)},
        {28800, wed, false, At(2024, 3, 6)},
        {28800, wed, true, At(2024, 3, 6, 23, 59, 59)},
        {144000, wed, false, At(2024, 3, 4)},
        {144000, wed, true, At(2024, 3, 10, 23, 59, 59)},
        // Two-week periods begin in odd weeks: week 10 belongs to week 9's.
        {288000, wed, false, At(2024, 2, 26)},
        {288000, At(2024, 2, 28), false, At(2024, 2, 26)},
        {288000, wed, true, At(2024, 3, 10, 23, 59, 59)},
        {576000, wed, false, At(2024, 3, 1)},
        {576000, wed, true, At(2024, 3, 31, 23, 59, 59)},
        // A step outside the list floors to its multiple.
        {5000, wed, false, wed - wed % 5000},
        {5000, wed, true, wed - wed % 5000 + 5000},
    };
    for (const Case& c : cases) {
        chart->SnapStep = c.step;
        TimeValue out = 0;
        EXPECT_EQ(chart->SnapTime(out, c.t, c.up, nullptr), c.expected) << "step " << c.step << " up " << c.up;
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(TimeScaleSupport, ASnappedTimeMovesOntoTheCalendarsWorkingTime) {
    // The document calendar works 8:00 to 16:00 on weekdays.
    chart->SnapStep = 28800;
    TimeValue out = 0;
    const TimeValue saturday = At(2024, 3, 9, 12);
    EXPECT_EQ(chart->SnapTime(out, saturday, false, &doc.DocCalendar), At(2024, 3, 11, 8));
    EXPECT_EQ(chart->SnapTime(out, At(2024, 3, 6, 10), true, &doc.DocCalendar), At(2024, 3, 6, 16));
}

struct MarkedChart : Chart {
    int hovers = 0, overlays = 0;
    void DrawHoverMark() override { ++hovers; }
    void DrawSelectionOverlay() override { ++overlays; }
};

TEST(TimeScaleCurrentObject, ASecondSetOfTheSameObjectRepaintsNothingAndADeletedOneIsNone) {
    MarkedChart chart;
    Dated a(1, 2), b(3, 4);
    EXPECT_EQ(chart.SetCurrentObject(&a), &a);
    EXPECT_EQ(chart.hovers, 1);
    EXPECT_EQ(chart.overlays, 1);
    chart.SetCurrentObject(&a);
    EXPECT_EQ(chart.hovers, 1);
    chart.SetCurrentObject(&b);
    EXPECT_EQ(chart.overlays, 2);
    b.Hidden = 1;
    EXPECT_EQ(chart.GetCurrentObject(), nullptr);
    EXPECT_EQ(chart.SetCurrentObject(&b), nullptr);
}

TEST_F(TimeScaleSupport, ZoomsByTwoStayInsideTheCalendarsYears) {
    SetRange(At(2024, 3, 1), At(2024, 3, 31));
    chart->OnZoomOut();
    EXPECT_EQ(view.End, At(2024, 4, 30));
    chart->OnZoomIn();
    chart->OnZoomIn();
    EXPECT_EQ(view.End, At(2024, 3, 16));
    for (int i = 0; i < 40; ++i) chart->OnZoomOut();
    EXPECT_GT(view.End, view.Start);
    EXPECT_LE(view.End, At(2100, 12, 31, 23, 59, 59));
    // Halving never leaves less than an hour.
    for (int i = 0; i < 80; ++i) chart->OnZoomIn();
    EXPECT_GE(view.End - view.Start, 3600);
}

// The period dialog's answer: Cancel, or the two times it was given.
struct PeriodAnswer : CValueDialogsStub {
    bool AskPeriod(wxWindow*, TimeValue& start, TimeValue& end) override {
        ++asked;
        shownStart = start;
        shownEnd = end;
        if (!ok) return false;
        start = newStart;
        end = newEnd;
        return true;
    }
    bool ok = true;
    TimeValue newStart = 0, newEnd = 0, shownStart = 0, shownEnd = 0;
    int asked = 0;
};

TEST_F(TimeScaleSupport, ThePeriodDialogSetsTheRangeTheChartShows) {
    const TimeValue visibleStart = At(2024, 3, 1), visibleEnd = At(2024, 3, 31);
    const TimeValue printStart = At(2024, 1, 1), printEnd = At(2024, 6, 30);
    const TimeValue a = At(2024, 5, 6), b = At(2024, 5, 20, 17);
    enum Target { Shared, Own, Second, None };
    struct Case {
        const char* name;
        int printMode;
        bool ownRange, ok;
        TimeValue secondStart, newStart, newEnd;
        Target shown, changed;
    } cases[] = {
        {"on the screen", 0, false, true, printStart, a, b, Shared, Shared},
        {"a window of its own range", 0, true, true, 0, a, b, Own, Own},
        {"while printing", 1, false, true, printStart, a, b, Second, Second},
        {"printing without a print period", 1, false, true, 0, a, b, Shared, Shared},
        {"cancelled", 0, false, false, 0, a, b, Shared, None},
        {"an end before the start", 0, false, true, 0, b, a, Shared, None},
    };
    PeriodAnswer dialogs;
    IValueDialogs* const before = ValueDialogs();
    SetValueDialogs(&dialogs);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetRange(visibleStart, visibleEnd);
        view.PrintMode = c.printMode;
        view.SecondStart = c.secondStart;
        view.SecondEnd = c.secondStart ? printEnd : 0;
        chart->OwnRange = c.ownRange;
        chart->OwnRangeStart = At(2024, 2, 1);
        chart->OwnRangeEnd = At(2024, 2, 29);
        chart->DeferredInvalidate = false;
        dialogs.ok = c.ok;
        dialogs.newStart = c.newStart;
        dialogs.newEnd = c.newEnd;
        const int slider = view.SliderUpdates, asked = dialogs.asked;
        CCmdUI ui;
        ASSERT_TRUE(chart->UpdateChartCommand(33014, ui));
        EXPECT_TRUE(ui.Enabled);
        ASSERT_TRUE(chart->RunChartCommand(33014));
        ASSERT_EQ(dialogs.asked, asked + 1);
        const TimeValue shownStart = c.shown == Second ? printStart : c.shown == Own ? At(2024, 2, 1) : visibleStart;
        EXPECT_EQ(dialogs.shownStart, shownStart);
        EXPECT_EQ(dialogs.shownEnd, c.shown == Second ? printEnd : c.shown == Own ? At(2024, 2, 29) : visibleEnd);
        auto expect = [&](Target t, TimeValue s, TimeValue e, TimeValue s0, TimeValue e0) {
            EXPECT_EQ(s, c.changed == t ? a : s0) << t;
            EXPECT_EQ(e, c.changed == t ? b : e0) << t;
        };
        expect(Shared, view.Start, view.End, visibleStart, visibleEnd);
        expect(Own, chart->OwnRangeStart, chart->OwnRangeEnd, At(2024, 2, 1), At(2024, 2, 29));
        expect(Second, view.SecondStart, view.SecondEnd, c.secondStart, c.secondStart ? printEnd : 0);
        EXPECT_EQ(chart->DeferredInvalidate, c.changed == Second);
        // Every OK refreshes the slider; Cancel nothing.
        EXPECT_EQ(view.SliderUpdates, slider + (c.ok ? 1 : 0));
    }
    SetValueDialogs(before);
    chart->OwnRange = false;
    view.PrintMode = 0;
}

}  // namespace
