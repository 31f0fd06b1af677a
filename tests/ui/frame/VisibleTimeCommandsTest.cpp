// The visible time's ribbon commands on the active table's view: the fixed
// periods at a pinned "now" (the calendar's own units, not day counts), the
// fractions of the rows' range, the fit lock, the status date's periods and
// the period menus' preview.
#include <gtest/gtest.h>

#include <wx/button.h>

#include "document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/StatusBar.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/ribbon/RibbonLayout.h"
#include "views/docview/VexoView.h"
#include "views/docview/VisiblePeriods.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/PeriodMenu.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

TimeValue T(int y, int m, int d, int h = 0) { return TIME::MakeTime(y, m, d, h); }

struct VisibleTime : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(dynamic_cast<CVexoView*>(frame->GetActiveEditTarget()->GetView()), view);
    }
    void TearDown() override {
        TIME::SetFixedNow(0);
        FrameWithSample::TearDown();
    }
};

TEST_F(VisibleTime, FixedPeriodsStepByTheCalendarsUnits) {
    struct Case {
        TimeValue now;
        int command;
        int unit;  // the view's own rounding unit
        TimeValue start, end;
    } cases[] = {
        // A year back from 31 December of a leap year is the year before.
        {T(2024, 12, 31, 12), 34054, 0, T(2023, 1, 1), T(2024, 1, 1) - 1},
        {T(2024, 12, 31, 12), 34055, 0, T(2024, 1, 1), T(2025, 1, 1) - 1},
        {T(2024, 1, 1, 0), 34056, 0, T(2025, 1, 1), T(2026, 1, 1) - 1},
        // 31 March: the month before is February, the quarter before the
        // last of the year before.
        {T(2026, 3, 31, 9), 34060, 0, T(2026, 2, 1), T(2026, 3, 1) - 1},
        {T(2026, 3, 31, 9), 34057, 0, T(2025, 10, 1), T(2026, 1, 1) - 1},
        {T(2026, 5, 15, 9), 34057, 0, T(2026, 1, 1), T(2026, 4, 1) - 1},
        // 1 January: the month after is February, the quarter after the
        // second.
        {T(2026, 1, 1, 0), 34062, 0, T(2026, 2, 1), T(2026, 3, 1) - 1},
        {T(2026, 1, 1, 0), 34059, 0, T(2026, 4, 1), T(2026, 7, 1) - 1},
        {T(2026, 1, 31, 8), 34062, 0, T(2026, 2, 1), T(2026, 3, 1) - 1},
        {T(2026, 12, 31, 8), 34059, 0, T(2027, 1, 1), T(2027, 4, 1) - 1},
        // Weeks from Monday; a day ends at the next midnight.
        {T(2026, 6, 10, 15), 34063, 0, T(2026, 6, 1), T(2026, 6, 8) - 1},
        {T(2026, 6, 10, 15), 34065, 0, T(2026, 6, 15), T(2026, 6, 22) - 1},
        {T(2026, 6, 10, 15), 34066, 0, T(2026, 6, 9), T(2026, 6, 10)},
        {T(2026, 6, 10, 15), 34067, 0, T(2026, 6, 10), T(2026, 6, 11)},
        {T(2026, 6, 10, 15), 34068, 0, T(2026, 6, 11), T(2026, 6, 12)},
        // A view rounded by weeks: today starts on Monday; the day's end
        // (Tuesday's midnight) is rounded on to the week's last second.
        {T(2026, 6, 10, 15), 34067, 6, T(2026, 6, 8), T(2026, 6, 15) - 1},
        // By months: this week from the first of the month.
        {T(2026, 6, 10, 15), 34064, 4, T(2026, 6, 1), T(2026, 7, 1) - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " at " + ToUtf8(TIME::Format(c.now, L"%d.%m.%Y %H:%M")));
        TIME::SetFixedNow(c.now);
        view->TimeUnit = c.unit;
        view->ViewStart = T(2020, 5, 5);
        view->ViewEnd = T(2020, 6, 5);
        EXPECT_TRUE(frame->OnCommand(c.command, 0));
        EXPECT_EQ(view->ViewStart, c.start) << ToUtf8(TIME::Format(view->ViewStart, L"%d.%m.%Y %H:%M:%S"));
        EXPECT_EQ(view->ViewEnd, c.end) << ToUtf8(TIME::Format(view->ViewEnd, L"%d.%m.%Y %H:%M:%S"));
    }
    view->TimeUnit = 0;
    EXPECT_TRUE(doc->UndoCaptions().empty()) << "the visible range is no step";
}

TEST_F(VisibleTime, FractionsCutTheRowsRange) {
    TimeValue s = 0, e = 0;
    view->GetRowsTimeRange(s, e);
    ASSERT_GT(e, s);
    const TimeValue h = (e - s) / 2, t = (e - s) / 3, q = (e - s) / 4;
    struct Case {
        int command;
        TimeValue start, end;
    } cases[] = {{34461, s, s + h},         {34462, e - h, e},         {34463, s, s + t},
                 {34464, s + t, e - t},     {34465, e - t, e},         {34466, s, s + q},
                 {34467, s + q, e - 2 * q}, {34468, s + 2 * q, e - q}, {34469, e - q, e}};
    for (const Case& c : cases) {
        view->ViewStart = T(2020, 5, 5);
        view->ViewEnd = T(2020, 6, 5);
        EXPECT_TRUE(frame->OnCommand(c.command, 0));
        EXPECT_EQ(view->ViewStart, c.start) << c.command;
        EXPECT_EQ(view->ViewEnd, c.end) << c.command;
    }
}

// The status bar's "2x" and "1/2x" buttons: the tip a planner reads over
// each tells which way it changes the shown time.
TEST_F(VisibleTime, TheStatusBarsZoomButtonsTipsSayWhatTheyDo) {
    struct Case {
        int command;
        const char* label;
        TimeValue end;  // from 1 to 31 March, the start kept
        const char* tip;
    } cases[] = {
        {33259, "2x", T(2026, 4, 30), "Zoom out"},
        {33260, "1/2x", T(2026, 3, 16), "Zoom in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto* button = dynamic_cast<wxButton*>(frame->StatusBar()->FindElement(c.command));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetLabel().ToStdString(), c.label);
        EXPECT_EQ(button->GetToolTipText().ToStdString(), c.tip);
        view->ViewStart = T(2026, 3, 1);
        view->ViewEnd = T(2026, 3, 31);
        EXPECT_TRUE(frame->OnCommand(c.command, 0));
        EXPECT_EQ(view->GetViewStart(), T(2026, 3, 1));
        EXPECT_EQ(view->GetViewEnd(), c.end);
    }
}

TEST_F(VisibleTime, TheFitLockTogglesAsOneViewStepAndShowsItsMark) {
    ASSERT_FALSE(view->KeepTimeRange);
    EXPECT_FALSE(frame->CommandState(34735).Checked);
    EXPECT_TRUE(frame->OnCommand(34735, 0));
    EXPECT_TRUE(view->KeepTimeRange);
    EXPECT_TRUE(frame->CommandState(34735).Checked);
    EXPECT_EQ(doc->UndoCaptions().size(), 1u);
    frame->OnCommand(Cmd::EditUndo, 0);
    view = dynamic_cast<CVexoView*>(frame->ClientView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->KeepTimeRange);
}

TEST_F(VisibleTime, StatusDatePeriodsAnchorOnTheStatusDate) {
    CProject* project = doc->GetProject(-1);
    project->StatusTime = T(2024, 12, 31, 16);
    struct Case {
        int kind;
        TimeValue start, end;
    } cases[] = {{2, T(2024, 1, 1), T(2025, 1, 1) - 1},  {3, T(2025, 1, 1), T(2026, 1, 1) - 1},
                 {4, T(2024, 10, 1), T(2025, 1, 1) - 1}, {5, T(2025, 1, 1), T(2025, 4, 1) - 1},
                 {6, T(2024, 12, 1), T(2025, 1, 1) - 1}, {7, T(2025, 1, 1), T(2025, 2, 1) - 1},
                 {8, T(2024, 12, 30), T(2025, 1, 6) - 1}, {9, T(2025, 1, 6), T(2025, 1, 13) - 1}};
    for (const Case& c : cases) {
        view->ViewStart = T(2020, 5, 5);
        view->ViewEnd = T(2020, 6, 5);
        frame->OnStatusDatePeriod(c.kind);
        EXPECT_EQ(view->ViewStart, c.start) << c.kind;
        EXPECT_EQ(view->ViewEnd, c.end) << c.kind;
    }
    // An unknown kind leaves the range.
    view->ViewStart = T(2020, 5, 5);
    frame->OnStatusDatePeriod(10);
    EXPECT_EQ(view->ViewStart, T(2020, 5, 5));
    // 33014 shows the frame's kind.
    frame->StatusDatePeriodKind = 3;
    EXPECT_TRUE(frame->OnCommand(33014, 0));
    EXPECT_EQ(view->ViewStart, T(2025, 1, 1));
}

TEST_F(VisibleTime, ThePeriodMenusPreviewAndPutTheRangeBack) {
    CTimeScale* chart = frame->GetActiveEditTarget()->GetChart();
    ASSERT_NE(chart, nullptr);
    TimeValue ds = 32535244799LL, de = 0;
    doc->GetTimeRange(ds, de);
    ASSERT_GT(de, ds);
    view->ViewStart = ds + 10 * 86400;
    view->ViewEnd = de;
    const TimeValue keptStart = view->ViewStart, keptEnd = view->ViewEnd;
    {
        CPeriodMenu menu(*chart, false);
        const CMenuNode& m = menu.Menu();
        ASSERT_EQ(m.Count(), 4);
        const CMenuNode& months = m.Items[2];
        ASSERT_FALSE(months.Items.empty());
        const int first = months.Items.front().Id;
        EXPECT_EQ(first / 1000, 3);
        EXPECT_EQ(months.Items.front().Text, TIME::Format(TIME::StartOfMonth(ds), L"%m/%Y"));
        // The pointer on the first month: that month until the next begins.
        menu.OnMenuSelect(first);
        EXPECT_EQ(view->ViewStart, TIME::StartOfMonth(ds));
        EXPECT_EQ(view->ViewEnd, TIME::EndOfMonth(ds));
        // Closed without a choice: the range as it was.
        menu.OnClosed(false);
        EXPECT_EQ(view->ViewStart, keptStart);
        EXPECT_EQ(view->ViewEnd, keptEnd);
        // A choice keeps what the pointer showed.
        menu.OnMenuSelect(first);
        menu.OnClosed(true);
        EXPECT_EQ(view->ViewStart, TIME::StartOfMonth(ds));
    }
    // A second into the first month: the end menu begins with the second.
    view->ViewStart = TIME::StartOfMonth(ds) + 1;
    view->ViewEnd = keptEnd;
    CPeriodMenu end(*chart, true);
    const CMenuNode& months = end.Menu().Items[2];
    ASSERT_FALSE(months.Items.empty());
    // The end menu lists no month that starts before the view's start, and
    // sets the end only.
    EXPECT_EQ(months.Items.front().Id, 5000 + 2 * 1000 + 1);
    end.OnMenuSelect(months.Items.front().Id);
    EXPECT_EQ(view->ViewStart, TIME::StartOfMonth(ds) + 1);
    EXPECT_EQ(view->ViewEnd, TIME::EndOfMonth(TIME::StartOfMonth(ds) + 40 * 86400));
    EXPECT_TRUE(doc->UndoCaptions().empty());
}

TEST(VisiblePeriods, ThePrintPeriodMenuIsTheRibbonsPeriodDropDown) {
    RibbonInputs in;
    const RibbonLayout layout = BuildRibbonLayout(in);
    const RibbonItem* period = FindLayoutItem(layout, 34528);
    ASSERT_NE(period, nullptr);
    EXPECT_TRUE(period->DropDownOnly);
    for (int id : {34052, 34053, 34054, 34060, 34068, 34461, 34469, 34735})
        EXPECT_NE(FindLayoutItem(layout, id), nullptr) << id;
    EXPECT_EQ(FindLayoutItem(layout, 34735)->Type, RibbonItem::Kind::Check);
}

}  // namespace
}  // namespace lumora::test
