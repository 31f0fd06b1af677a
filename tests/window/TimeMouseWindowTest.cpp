// The time scale under the real mouse (see WindowHarness.h): on the
// sample's Gantt chart a left drag pans the range, a right drag zooms it, a
// range picked in the time axis with Ctrl becomes non-working days whose
// finish a Ctrl-drag moves in one undo step, the header edge stops at its
// limits and a right click on the axis opens the time-axis menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kDay = 86400;

// The exception of the first calendar that covers t; null when none.
const CHoliday* ExceptionAt(CVexoDoc& doc, int64_t t) {
    CCalendar* cal = doc.Calendars().GetSize() > 0 ? doc.Calendars().GetCalendar(0) : nullptr;
    if (!cal) return nullptr;
    const int i = cal->FindException(t);
    return i >= 0 ? &cal->GetException(i) : nullptr;
}

TEST(TimeMouseWindow, PanZoomTheCalendarsEdgesTheHeaderAndTheAxisMenu) {
    Screen screen(1600, 1000);
    Program lumora(screen, "time-mouse");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.kind, 1) << "the sample opens on its Gantt chart";
    const Rect chart = part.chart;
    ASSERT_GT(chart.w, 300);
    ASSERT_FALSE(part.rows.empty());
    const int header = part.rows.front().y - chart.y;
    ASSERT_GT(header, 10);
    // A line of the chart below the rows, where no bar lies.
    const int emptyY = std::min(part.rows.back().y + part.rows.back().h + 20, chart.Bottom() - 40);
    lumora.Screenshot("time-mouse-0-start");

    // A left drag of 200 pixels to the left, in ten moves: the range starts
    // where the chart's x 200 was.
    const Program::Range before = lumora.ViewRange();
    const int64_t expected = lumora.TimeAt(0, chart.x + 200);
    lumora.Drag({chart.x + 500, emptyY}, {chart.x + 300, emptyY}, 10);
    Program::Range after = lumora.ViewRange();
    EXPECT_NEAR(static_cast<double>(after.start), static_cast<double>(expected), 3600.0);
    EXPECT_NEAR(static_cast<double>(after.Span()), static_cast<double>(before.Span()), 5 * kDay)
        << "a pan keeps the span (in working time)";
    EXPECT_EQ(lumora.State().undo, 0) << "panning changes no document";
    lumora.Screenshot("time-mouse-2-panned");

    // A range of three weekdays picked in the time axis with Ctrl: one step
    // of non-working days in the shown calendar.
    const Program::Range range = lumora.ViewRange();
    int64_t monday = TIME::StartOfWeek(range.start) + 7 * kDay;
    while (lumora.XOf(0, monday + 3 * kDay) > chart.Right() - 100) monday -= 7 * kDay;
    ASSERT_GT(lumora.XOf(0, monday), chart.x + 20);
    const int axisY = chart.y + header / 2;
    screen.HoldKey("Control_L", true);
    lumora.Drag({static_cast<int>(lumora.XOf(0, monday + kDay / 2)), axisY},
                {static_cast<int>(lumora.XOf(0, monday + 2 * kDay + kDay / 2)), axisY}, 6, 3);
    screen.HoldKey("Control_L", false);
    lumora.Sync();
    const int stepsAfterDays = lumora.State().undo;
    EXPECT_EQ(stepsAfterDays, 1);
    lumora.Screenshot("time-mouse-3-days-off");

    // Ctrl and a drag of the exception's finish edge two days on.
    const int finishX = static_cast<int>(std::lround(lumora.XOf(0, monday + 3 * kDay - 1)));
    const int targetX = static_cast<int>(std::lround(lumora.XOf(0, monday + 4 * kDay + kDay / 2)));
    screen.HoldKey("Control_L", true);
    lumora.Sync();
    lumora.MoveTo({finishX - 1, emptyY});
    lumora.Drag({finishX - 1, emptyY}, {targetX, emptyY}, 8);
    screen.HoldKey("Control_L", false);
    lumora.Sync();
    lumora.Screenshot("time-mouse-4-finish-dragged");
    EXPECT_EQ(lumora.State().undo, stepsAfterDays + 1) << "the drag is one step";
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        const CHoliday* e = ExceptionAt(*doc, monday + 12 * 3600);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->StartDate, monday);
        EXPECT_EQ(e->FinishDate, monday + 5 * kDay - 1) << "the finish moved by two days";
    }
    lumora.Key("ctrl+z");
    ASSERT_TRUE(lumora.Save());
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        const CHoliday* e = ExceptionAt(*doc, monday + 12 * 3600);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->FinishDate, monday + 3 * kDay - 1) << "one Ctrl+Z gives the finish back";
    }
    lumora.Screenshot("time-mouse-5-undone");

    // The header's edge: dragged far up it stops at 10 pixels, far down at
    // 200.
    part = lumora.Part(0);
    int edge = part.rows.front().y - 2;
    lumora.MoveTo({chart.x + 400, edge});
    lumora.Drag({chart.x + 400, edge}, {chart.x + 400, chart.y - 40}, 6);
    part = lumora.Part(0);
    EXPECT_NEAR(part.rows.front().y - chart.y, 10, 2);
    edge = part.rows.front().y - 2;
    lumora.MoveTo({chart.x + 400, edge});
    lumora.Drag({chart.x + 400, edge}, {chart.x + 400, chart.y + 400}, 8);
    part = lumora.Part(0);
    EXPECT_NEAR(part.rows.front().y - chart.y, 200, 2);
    lumora.Screenshot("time-mouse-6-tall-header");

    // A right drag to the right widens the range; far to the left it never
    // leaves less than an hour.
    lumora.Drag({chart.x + 300, emptyY}, {chart.x + 400, emptyY}, 5, 3);
    const Program::Range wider = lumora.ViewRange();
    EXPECT_GT(wider.Span(), after.Span());
    lumora.Screenshot("time-mouse-7-zoomed");
    for (int k = 0; k < 6; ++k) lumora.Drag({chart.x + chart.w - 20, emptyY}, {chart.x + 20, emptyY}, 8, 3);
    const Program::Range narrow = lumora.ViewRange();
    EXPECT_GE(narrow.Span(), 3600);
    EXPECT_FALSE(lumora.WaitForMenu(std::chrono::milliseconds(0))) << "a zoom opens no menu";

    // A right click on the time axis opens the time-axis menu.
    lumora.Click({chart.x + 400, chart.y + 50}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("time-mouse-8-axis-menu");
    lumora.Key("Escape");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
