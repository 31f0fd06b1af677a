// The Gantt chart's "Go to date..." in the real program: the chart's menu
// opens the chart's own month calendar where the pointer was, on that
// day; a day picked there (a week on, by the keys) becomes the middle of
// the shown range, which keeps its length, and the calendar goes away.
// Its "Period..." shows the two dates typed into the period dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "AppMenuFiles.h"
#include "WindowHarness.h"
#include "model/core/Time.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kDay = 86400;

std::optional<WindowInfo> Calendar(Program& lumora) {
    for (const WindowInfo& w : lumora.Windows())
        if (w.id == 105 && w.cls == "CMonth") return w;
    return std::nullopt;
}

TEST(GoToDateWindow, TheChartsCalendarOpensAtThePointerAndThePickedDayBecomesTheMiddleOfTheRange) {
    Screen screen(1600, 1000);
    Program lumora(screen, "go-to-date");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const PartInfo part = lumora.Part(0);
    const Program::Range before = lumora.ViewRange();
    ASSERT_GT(before.Span(), kDay);
    // The chart's menu at a third of its width: Time range, Go to date.
    // Below the rows, low enough that the calendar just fits under it.
    const Point at{part.chart.x + part.chart.w / 3, part.chart.y + part.chart.h - 305};
    const int64_t pointed = lumora.TimeAt(0, at.x);
    const int64_t pointedDay = pointed - pointed % kDay;
    lumora.Click(at, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < 3; ++k) lumora.Key("Down");
    lumora.Key("Right");
    lumora.Sync();
    // The submenu's last entry.
    lumora.Key("End");
    lumora.Sync();
    lumora.Screenshot("go-to-date-menu");
    lumora.Key("Return");
    std::optional<WindowInfo> calendar;
    ASSERT_TRUE(WaitUntil([&] { return (calendar = Calendar(lumora)).has_value(); }, std::chrono::seconds(10)))
        << "the chart's calendar";
    EXPECT_LE(std::abs(calendar->rect.x - at.x), 2) << "at the pointer";
    EXPECT_LE(std::abs(calendar->rect.y - at.y), 2);
    EXPECT_EQ(lumora.ViewRange().start, before.start) << "nothing moves before a pick";
    lumora.Screenshot("go-to-date-calendar");

    // A week on, and Enter picks it.
    lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !Calendar(lumora); }, std::chrono::seconds(10))) << "the calendar goes";
    const Program::Range after = lumora.ViewRange();
    lumora.Screenshot("go-to-date-moved");
    EXPECT_EQ(after.Span(), before.Span()) << "the length is kept";
    const int64_t middle = after.start + after.Span() / 2;
    EXPECT_EQ(middle, pointedDay + 7 * kDay) << "a week after the pointed day";
    lumora.Kill();
}

TEST(GoToDateWindow, ThePeriodOfTheChartsMenuBecomesTheShownRange) {
    Screen screen(1600, 1000);
    Program lumora(screen, "chart-period");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const PartInfo part = lumora.Part(0);
    const int steps = lumora.State().undo;
    const int64_t first = TIME::MakeTime(2027, 2, 1), last = TIME::MakeTime(2027, 2, 28);
    ASSERT_NE(lumora.ViewRange().start, first);
    lumora.Click({part.chart.x + part.chart.w / 2, part.chart.y + part.chart.h - 40}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < 3; ++k) lumora.Key("Down");
    lumora.Key("Right");
    lumora.Sync();
    // Period... stands above Go to date, the submenu's last entry.
    lumora.Key("End");
    lumora.Key("Up");
    lumora.Sync();
    lumora.Screenshot("chart-period-menu");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForWindow("CPeriodDlg")) << "the period dialog";
    for (auto [id, text] : {std::pair<int, const char*>{1064, "01.02.2027"}, {1065, "28.02.2027"}}) {
        std::optional<WindowInfo> box = lumora.FindControl("CPeriodDlg", id);
        ASSERT_TRUE(box) << id;
        lumora.Click(box->rect.Centre());
        lumora.Key("ctrl+a");
        lumora.Type(text);
        lumora.Key("Tab");
    }
    lumora.Screenshot("chart-period-dialog");
    std::optional<WindowInfo> ok = lumora.FindControl("CPeriodDlg", 5100);
    ASSERT_TRUE(ok) << "OK";
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CPeriodDlg"); }, std::chrono::seconds(20)));
    // The date boxes keep the shown times of day.
    Program::Range after;
    ASSERT_TRUE(WaitUntil([&] { return (after = lumora.ViewRange()).start - after.start % kDay == first; },
                          std::chrono::seconds(10)))
        << "the range starts on the first date: " << after.start;
    EXPECT_EQ(after.end - after.end % kDay, last) << "and ends on the last: " << after.end;
    EXPECT_EQ(lumora.State().undo, steps) << "the shown range is no edit of the plan";
    lumora.Screenshot("chart-period-shown");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
