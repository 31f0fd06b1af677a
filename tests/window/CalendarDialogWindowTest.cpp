// The calendar times dialog in the real program: the time axis's Working
// times opens it on the document calendar; Friday typed as 07:00 to 15:00
// and an exception day added move the chart's non-working time on OK in one
// step, and one Undo takes both back.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <set>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kDay = 86400;
constexpr int kOk = 5100;
constexpr int kList = 1001, kExceptions = 1069, kAdd = 1003, kFirstStart = 1014, kFirstEnd = 1015;

std::optional<WindowInfo> Control(Program& lumora, int id) { return lumora.FindControl("CCalendarTimesDlg", id); }

bool WaitForUndo(Program& lumora, int steps) {
    return WaitUntil([&] { return lumora.State().undo == steps; }, std::chrono::seconds(20));
}

bool WaitUntilGone(Program& lumora, const std::string& cls) {
    return WaitUntil([&] { return !lumora.FindWindow(cls); }, std::chrono::seconds(20));
}

// Today as the program counts it.
int64_t Today() { return TIME::DayStart(ProgramClockStart()); }

struct SavedCalendar {
    int64_t fridayStart = -1, fridayEnd = -1;
    int exceptions = -1;
    bool dayOff = false;
};

SavedCalendar Saved(Program& lumora, const fs::path& file, bool save = true) {
    SavedCalendar s;
    if (save) {
        EXPECT_TRUE(lumora.Save());
    }
    auto doc = ReadDocument(file);
    if (!doc) return s;
    const CCalendar& cal = doc->DocCalendar;
    s.fridayStart = cal.WorkWeek.Days[5].Start[0];
    s.fridayEnd = cal.WorkWeek.Days[5].End[0];
    s.exceptions = cal.GetExceptionCount();
    const int64_t today = Today();
    const int k = cal.FindException(today + 12 * 3600);
    s.dayOff = k >= 0 && cal.GetException(k).StartDate == today && cal.GetException(k).FinishDate == today + kDay - 1 &&
               cal.GetException(k).WorkDay.WorkSeconds == 0;
    return s;
}

void TypeInto(Program& lumora, int id, const std::string& text) {
    auto box = Control(lumora, id);
    ASSERT_TRUE(box) << "control " << id;
    lumora.Click(box->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type(text);
    lumora.Key("Tab");
}

// Friday, the list's fifth weekday, from 07:00 to `end`.
void TypeFridayShift(Program& lumora, const std::string& end) {
    auto list = Control(lumora, kList);
    ASSERT_TRUE(list);
    lumora.Click({list->rect.x + 20, list->rect.y + 8});
    lumora.Key("Home");
    for (int k = 0; k < 4; ++k) lumora.Key("Down");
    TypeInto(lumora, kFirstStart, "7:00");
    TypeInto(lumora, kFirstEnd, end);
}

TEST(CalendarDialogWindow, FridayAndAnExceptionDayMoveTheChartInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "calendar-times");
    const fs::path file = lumora.CopyOfSample();
    const SavedCalendar before = Saved(lumora, file, false);
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(before.fridayStart, 8 * 3600);
    const PartInfo part = lumora.Part(0);
    const Image sample = lumora.Screenshot("calendar-times-0-sample");

    // The time axis's menu, its last submenu (the calendar times), Working times.
    lumora.Click({part.chart.x + 400, part.chart.y + 12}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Up");
    lumora.Key("Right");
    lumora.Key("Down");
    lumora.Screenshot("calendar-times-1-menu");
    lumora.Key("Return");
    auto dialog = lumora.WaitForWindow("CCalendarTimesDlg");
    ASSERT_TRUE(dialog) << "Working times opens the calendar times dialog";
    EXPECT_NE(dialog->label.find(L"Calendar"), std::wstring::npos) << "its title names it: " << ToUtf8(dialog->label);
    lumora.Screenshot("calendar-times-2-dialog");

    // Friday: the end typed as hours alone.
    ASSERT_NO_FATAL_FAILURE(TypeFridayShift(lumora, "15"));
    auto end = Control(lumora, kFirstEnd);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->value, L"15:00:00") << "the end as the day stores it";
    lumora.Screenshot("calendar-times-3-friday");

    // An exception day: today, without work.
    auto exceptions = Control(lumora, kExceptions);
    ASSERT_TRUE(exceptions);
    lumora.Click(exceptions->rect.Centre());
    auto add = Control(lumora, kAdd);
    ASSERT_TRUE(add);
    lumora.Click(add->rect.Centre());
    lumora.Screenshot("calendar-times-4-exception");
    EXPECT_EQ(lumora.State().undo, 0) << "the dialog edits its own copy";

    auto ok = Control(lumora, kOk);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(WaitUntilGone(lumora, "CCalendarTimesDlg"));
    ASSERT_TRUE(WaitForUndo(lumora, 1)) << "OK is one step";
    const Image after = lumora.Screenshot("calendar-times-5-after");
    const SavedCalendar changed = Saved(lumora, file);
    EXPECT_EQ(changed.fridayStart, 7 * 3600);
    EXPECT_EQ(changed.fridayEnd, 15 * 3600);
    EXPECT_EQ(changed.exceptions, before.exceptions + 1);
    EXPECT_TRUE(changed.dayOff) << "today without work";
    EXPECT_GT(after.CountDifferent(sample, part.chart), 200) << "the chart's non-working time moved";

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 0));
    const Image undone = lumora.Screenshot("calendar-times-6-undone");
    const SavedCalendar back = Saved(lumora, file);
    EXPECT_EQ(back.fridayStart, before.fridayStart);
    EXPECT_EQ(back.fridayEnd, before.fridayEnd);
    EXPECT_EQ(back.exceptions, before.exceptions);
    EXPECT_FALSE(back.dayOff);
    EXPECT_LT(undone.CountDifferent(sample, part.chart), 50) << "the chart as the sample showed it";
}

// The calendar of that name in the saved document: its Friday's start and
// its exception count; -1, -1 when there is none.
std::pair<int64_t, int> SavedCalendarNamed(Program& lumora, const fs::path& file, const std::wstring& name) {
    EXPECT_TRUE(lumora.Save());
    auto doc = ReadDocument(file);
    if (!doc) return {-1, -1};
    for (int i = 0; i < doc->Calendars().GetSize(); ++i)
        if (CCalendar* c = doc->Calendars().GetCalendar(i); c && c->Name == name)
            return {c->WorkWeek.Days[5].Start[0], c->GetExceptionCount()};
    return {-1, -1};
}

TEST(CalendarDialogWindow, TheRibbonMakesEditsAndDeletesACalendarInOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "calendar-lists");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    auto openList = [&](int button) {
        lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
        const RibbonElement list = lumora.RibbonButton(button);
        EXPECT_TRUE(list.enabled) << button;
        lumora.Click({list.rect.Right() - 4, list.rect.Bottom() - 4});
        return lumora.WaitForMenu(std::chrono::seconds(5));
    };
    auto pressOk = [&] {
        auto ok = Control(lumora, kOk);
        ASSERT_TRUE(ok);
        lumora.Click(ok->rect.Centre());
        ASSERT_TRUE(WaitUntilGone(lumora, "CCalendarTimesDlg"));
    };

    // New Calendar: a name, then the new calendar in the dialog.
    lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
    const RibbonElement make = lumora.RibbonButton(34081);
    ASSERT_TRUE(make.enabled);
    lumora.Click(make.rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CFilterValueDlg"));
    lumora.Type("Night shifts");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForWindow("CCalendarTimesDlg")) << "the new calendar opens for editing";
    lumora.Screenshot("calendar-lists-1-new");
    pressOk();
    ASSERT_TRUE(WaitForUndo(lumora, 1));
    auto [friday, holidays] = SavedCalendarNamed(lumora, file, L"Night shifts");
    EXPECT_EQ(friday, 8 * 3600);
    EXPECT_GT(holidays, 50) << "the public holidays";

    // Edit Calendar: its last entry is the new calendar; Friday 07:00-15:00.
    ASSERT_TRUE(openList(13100));
    lumora.Screenshot("calendar-lists-2-edit-menu");
    lumora.Key("Up");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForWindow("CCalendarTimesDlg"));
    ASSERT_NO_FATAL_FAILURE(TypeFridayShift(lumora, "15:00"));
    pressOk();
    ASSERT_TRUE(WaitForUndo(lumora, 2));
    EXPECT_EQ(SavedCalendarNamed(lumora, file, L"Night shifts").first, 7 * 3600);

    // Delete Calendar: the new calendar is its last entry.
    ASSERT_TRUE(openList(13300));
    lumora.Screenshot("calendar-lists-3-delete-menu");
    lumora.Key("Up");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForUndo(lumora, 3));
    EXPECT_EQ(SavedCalendarNamed(lumora, file, L"Night shifts").second, -1) << "deleted";

    // Each Undo takes one back.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 2));
    EXPECT_EQ(SavedCalendarNamed(lumora, file, L"Night shifts").first, 7 * 3600) << "back as it was edited";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 1));
    EXPECT_EQ(SavedCalendarNamed(lumora, file, L"Night shifts").first, 8 * 3600);
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForUndo(lumora, 0));
    EXPECT_EQ(SavedCalendarNamed(lumora, file, L"Night shifts").second, -1);
    lumora.Screenshot("calendar-lists-4-undone");
}

// The document calendar's exceptions as (start, finish) pairs.
std::multiset<std::pair<int64_t, int64_t>> SavedSpans(Program& lumora, const fs::path& file) {
    std::multiset<std::pair<int64_t, int64_t>> spans;
    EXPECT_TRUE(lumora.Save());
    auto doc = ReadDocument(file);
    if (!doc) return spans;
    const CCalendar& cal = doc->DocCalendar;
    for (int i = 0; i < cal.GetExceptionCount(); ++i)
        spans.emplace(cal.GetException(i).StartDate, cal.GetException(i).FinishDate);
    return spans;
}

// Whether a span lies wholly inside the second quarter of a year from 2000
// to 2039, and whether it is that quarter exactly.
bool InsideSecondQuarter(const std::pair<int64_t, int64_t>& s, bool exactly) {
    for (int y = 2000; y <= 2039; ++y) {
        const int64_t a = TIME::MakeTime(y, 4, 1), b = TIME::MakeTime(y, 7, 1) - 1;
        if (exactly ? s.first == a && s.second == b : s.first >= a && s.second <= b) return true;
    }
    return false;
}

TEST(CalendarDialogWindow, ASecondQuarterHiddenIsFortyExceptionsShownCheckedAndUncheckedAgain) {
    Screen screen(1600, 1000);
    Program lumora(screen, "hide-periods");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::multiset<std::pair<int64_t, int64_t>> before = SavedSpans(lumora, file);
    const PartInfo part = lumora.Part(0);

    // The time axis's menu, its last submenu, its first entry.
    auto openDialog = [&] {
        lumora.Click({part.chart.x + 400, part.chart.y + 12}, 3);
        EXPECT_TRUE(lumora.WaitForMenu());
        lumora.Key("Up");
        lumora.Key("Right");
        lumora.Key("Return");
        return lumora.WaitForWindow("CHidePeriodsDlg").has_value();
    };
    auto quarter = [&]() -> std::optional<TreeItem> {
        for (const TreeItem& t : lumora.TreeItems())
            if (t.text == L"Quarter 2Q") return t;
        return std::nullopt;
    };
    // The item's box: left of its text, one indent further a level.
    auto toggle = [&](const TreeItem& t) {
        const bool was = t.checked;
        const int box = 28 + 26 * t.depth;
        for (int dx : {box, box - 6, box + 6}) {
            lumora.Click({t.rect.x + dx, t.rect.y + t.rect.h / 2});
            auto now = quarter();
            if (now && now->checked != was) return true;
        }
        return false;
    };
    auto pressOk = [&] {
        auto ok = lumora.FindControl("CHidePeriodsDlg", kOk);
        ASSERT_TRUE(ok);
        lumora.Click(ok->rect.Centre());
    };

    ASSERT_TRUE(openDialog()) << "the time axis opens the hide periods dialog";
    // The quarters' group opens by its row and the plus key.
    for (const TreeItem& t : lumora.TreeItems())
        if (t.text == L"Quarter" && t.depth == 1) {
            lumora.Click({t.rect.x + t.rect.w / 2, t.rect.y + t.rect.h / 2});
            lumora.Key("plus");
        }
    std::optional<TreeItem> q2 = quarter();
    ASSERT_TRUE(q2) << "the quarters are listed";
    EXPECT_FALSE(q2->checked);
    ASSERT_TRUE(toggle(*q2)) << "a click on its box checks the quarter";
    lumora.Screenshot("hide-periods-1-checked");
    pressOk();
    // The sample's own days inside a second quarter go only when the user
    // says so: the question comes when there are any.
    int lost = 0;
    for (const auto& s : before)
        if (InsideSecondQuarter(s, false)) ++lost;
    if (lost > 0) {
        ASSERT_TRUE(lumora.WaitForWindow("MessageDialog", {}, std::chrono::seconds(10))) << lost << " would go";
        lumora.Key("Return");
    }
    ASSERT_TRUE(WaitUntilGone(lumora, "CHidePeriodsDlg"));
    ASSERT_TRUE(WaitForUndo(lumora, 1)) << "OK is one step";
    lumora.Screenshot("hide-periods-2-hidden");
    const std::multiset<std::pair<int64_t, int64_t>> hidden = SavedSpans(lumora, file);
    std::multiset<std::pair<int64_t, int64_t>> periods, others;
    for (const auto& s : hidden) (InsideSecondQuarter(s, true) ? periods : others).insert(s);
    EXPECT_EQ(periods.size(), 40u) << "one a year from 2000 to 2039";
    EXPECT_EQ(hidden.size(), before.size() - static_cast<size_t>(lost) + 40);
    for (const auto& s : others) EXPECT_EQ(before.count(s), 1u) << "nothing else changed: " << s.first;

    // Opened again, the quarter shows checked; unchecked, exactly its forty
    // go and the rest stays.
    ASSERT_TRUE(openDialog());
    q2 = quarter();
    ASSERT_TRUE(q2);
    EXPECT_TRUE(q2->checked) << "read back from the calendar";
    lumora.Screenshot("hide-periods-3-reopened");
    ASSERT_TRUE(toggle(*q2));
    pressOk();
    ASSERT_TRUE(WaitUntilGone(lumora, "CHidePeriodsDlg"));
    ASSERT_TRUE(WaitForUndo(lumora, 2));
    EXPECT_EQ(SavedSpans(lumora, file), others) << "the forty went, nothing else";
    lumora.Screenshot("hide-periods-4-shown-again");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
