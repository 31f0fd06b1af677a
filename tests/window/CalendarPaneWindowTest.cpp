// The calendar page of the outlook bar in the real program: a calendar
// chosen in its tree, a range of days by a click and a Shift-click in its
// month (drawn marked), the range made exception days by the tool row's
// button as one undo step that the saved file and the tree show, and one
// Ctrl+Z that takes it back.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "ListPages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

struct MonthDays {
    int year = 0, month = 0;
    std::map<int, Rect> days;
};

MonthDays ShownMonth(Program& lumora) {
    MonthDays out;
    for (const std::string& line : lumora.Ask("monthdays")) {
        std::istringstream in(line);
        std::string word;
        int year = 0, month = 0, day = 0;
        Rect r;
        in >> word;
        if (word != "day" || !(in >> year >> month >> day >> r.x >> r.y >> r.w >> r.h)) continue;
        out.year = year;
        out.month = month;
        out.days[day] = r;
    }
    return out;
}

std::vector<TreeItem> CalendarTree(Program& lumora) { return lumora.TreeItems("treectrls CalendarTree"); }

std::optional<TreeItem> ItemNamed(Program& lumora, const std::wstring& text) {
    for (const TreeItem& item : CalendarTree(lumora))
        if (item.text == text) return item;
    return std::nullopt;
}

// The exception of the document's first calendar that covers `day`, by
// name; empty when none does.
std::wstring ExceptionOn(const fs::path& file, TimeValue day) {
    auto doc = ReadDocument(file);
    if (!doc || doc->Calendars().GetSize() < 1) return L"<unread>";
    const CCalendar* calendar = doc->Calendars().GetCalendar(0);
    const int at = calendar->FindException(day, 0);
    return at < 0 ? std::wstring() : calendar->GetException(at).Name;
}

// The last page's tab: the narrow bar's row stops scrolling while the tab
// is still cut at its right, so its shown part is clicked once it shows.
bool ChooseCalendarPage(Program& lumora) {
    auto tabRow = lumora.FindWindow("wxAuiTabCtrl");
    if (!tabRow) return false;
    for (int turn = 0; turn < 8; ++turn) {
        for (const OutlookPage& page : OutlookPages(lumora))
            if (page.label == L"Calendars" && page.rect.w > 0 && page.rect.x >= tabRow->rect.x &&
                page.rect.x + 8 < tabRow->rect.Right() - 24) {
                lumora.Click({page.rect.x + 6, page.rect.y + page.rect.h / 2});
                return true;
            }
        lumora.Click({tabRow->rect.Right() - 8, tabRow->rect.y + tabRow->rect.h / 2});
    }
    return false;
}

TEST(CalendarPaneWindow, AShiftClickedRangeBecomesExceptionDaysInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "calendar-pane");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    lumora.Click(lumora.RibbonTab(L"Desktop").rect.Centre());
    lumora.Click(lumora.RibbonButton(33828).rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !OutlookPages(lumora).empty(); }, std::chrono::seconds(10))) << "the bar shows";
    ASSERT_TRUE(ChooseCalendarPage(lumora)) << "the calendars' tab";
    ASSERT_TRUE(WaitUntil([&] { return !CalendarTree(lumora).empty() && ShownMonth(lumora).days.size() >= 28; },
                          std::chrono::seconds(10)))
        << "the tree and the month show";
    const TreeItem first = CalendarTree(lumora).front();
    ASSERT_EQ(first.depth, 0);
    // Far from the tab's click: the two cannot make a double click.
    lumora.Click(first.rect.Centre());
    lumora.Sync();
    lumora.Screenshot("calendar-pane-page");
    ASSERT_TRUE(WaitUntil([&] { return ItemNamed(lumora, first.text).value_or(TreeItem{}).selected; }));

    MonthDays month = ShownMonth(lumora);
    const TimeValue day9 = TIME::MakeTime(month.year, month.month, 9), day10 = day9 + 86400, day11 = day10 + 86400;
    ASSERT_EQ(ExceptionOn(file, day10), L"") << "the sample has no exception there";
    lumora.Click(month.days[9].Centre());
    lumora.ClickWith("Shift_L", month.days[11].Centre());
    lumora.Sync();
    Image marked = lumora.Screenshot("calendar-pane-range");
    // The range's days are drawn on the marking colour (the last one as the
    // chosen day), the days after it not.
    const Rgb mark{190, 215, 250};
    month = ShownMonth(lumora);
    const auto marks = [&](int day) {
        const Rect& r = month.days[day];
        int n = 0;
        for (int y = r.y; y < r.Bottom(); ++y)
            for (int x = r.x; x < r.Right(); ++x)
                if (marked.Has(x, y) && marked.At(x, y).DistanceTo(mark) < 30) ++n;
        return n;
    };
    for (int d : {9, 10}) EXPECT_GE(marks(d), 20) << "day " << d;
    for (int d : {12, 13}) EXPECT_EQ(marks(d), 0) << "day " << d;

    const int undo = lumora.State().undo;
    auto add = lumora.FindWindow("wxBitmapButton", {}, [](const WindowInfo& w) { return w.name == L"36710"; });
    ASSERT_TRUE(add) << "the add button";
    ASSERT_TRUE(add->enabled);
    lumora.Click(add->rect.Centre());
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo + 1; })) << "one step";
    const std::wstring name = TIME::Format(day9, L"%d.%m.%y") + L"-" + TIME::Format(day11, L"%d.%m.%y");
    const auto shownName = [&] {
        for (const TreeItem& item : CalendarTree(lumora))
            if (item.depth == 1 && item.text.rfind(name, 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil(shownName)) << "the tree lists the new exception";
    lumora.Screenshot("calendar-pane-added");
    ASSERT_TRUE(lumora.Save());
    const std::wstring saved = ExceptionOn(file, day10);
    EXPECT_EQ(saved.rfind(name, 0), 0u) << ToUtf8(saved);
    EXPECT_EQ(ExceptionOn(file, day9), saved);
    EXPECT_EQ(ExceptionOn(file, day11), saved);
    EXPECT_EQ(ExceptionOn(file, day11 + 86400), L"");

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == undo; })) << "one Ctrl+Z";
    ASSERT_TRUE(WaitUntil([&] { return !shownName(); })) << "the tree follows the undo";
    lumora.Screenshot("calendar-pane-undone");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(ExceptionOn(file, day10), L"");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
