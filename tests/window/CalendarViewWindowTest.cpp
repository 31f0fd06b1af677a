// The calendar view in the real program on the sample: a part switched to
// calendars shows the site calendar month by month; a double click on a
// working Monday makes it free (its cell takes the non-working colour and
// the tasks over that day finish a working day later), and Ctrl+Z gives
// both back. Tasks selected in a table beside the calendar move to a day
// picked in it from its menu, and Ctrl+Z gives their dates back.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/WorkTime.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

struct DayCell {
    int64_t day = 0;
    Rect rect;
};

struct CalendarState {
    bool shown = false;
    std::string shows;
    std::vector<DayCell> days;
};

CalendarState AskCalendar(Program& lumora, int part) {
    CalendarState c;
    for (const std::string& line : lumora.Ask("calendar " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "calendar") {
            c.shown = line.find("shown=1") != std::string::npos;
        } else if (word == "shows") {
            c.shows = line.substr(6);
        } else if (word == "day") {
            DayCell d;
            float x = 0, y = 0, w = 0, h = 0;
            in >> d.day >> x >> y >> w >> h;
            d.rect = Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
            c.days.push_back(d);
        }
    }
    return c;
}

// The leaf tasks that stand on the calendar, with their plan.
struct TaskPlan {
    std::wstring name;
    int64_t start = 0, finish = 0;
};

std::vector<TaskPlan> TasksOn(CVexoDoc& doc, CCalendar* cal) {
    std::vector<TaskPlan> out;
    CProject* p = doc.GetProject(0);
    for (int i = 0; p && i < p->Tasks.GetSize(); ++i) {
        auto* t = static_cast<CTask*>(p->Tasks.GetAt(i));
        if (t->GetFirstChildTask() || t->GetCalendar() != cal) continue;
        out.push_back({t->Name, t->Plan.Start, t->Plan.Finish});
    }
    return out;
}

// The sample as the program saves it, so that its tasks are scheduled by
// the calendar as it is; null when the program could not save it.
std::unique_ptr<CVexoDoc> SavedByTheProgram(Screen& screen, const fs::path& file, const std::string& name) {
    Program first(screen, name);
    if (!first.Start(file) || !first.Save()) return nullptr;
    first.Close();
    return ReadDocument(file);
}

// A pixel of the cell beside its day number.
Rgb CellColour(const Image& shot, const Rect& r) { return shot.At(r.x + 3, r.y + r.h / 2); }

TEST(CalendarViewWindow, ADoubleClickedMondayGoesFreeAndTheTasksFollowUntilUndo) {
    Screen screen(1600, 1000);
    Program lumora(screen, "calendar");
    const fs::path file = lumora.CopyOfSample();
    auto doc = SavedByTheProgram(screen, file, "calendar-first");
    ASSERT_TRUE(doc);
    ASSERT_GT(doc->Calendars().GetSize(), 0);
    CCalendar* site = doc->Calendars().GetCalendar(0);
    const std::string siteName = ToUtf8(site->Name);
    const std::vector<TaskPlan> before = TasksOn(*doc, site);
    ASSERT_FALSE(before.empty()) << "the sample's tasks stand on its first calendar";
    {
        // The first part shows calendars.
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        ASSERT_NE(view, nullptr);
        CVexoViewPart* part = view->GetViewPart(0);
        part->DataType = 11;
        part->ViewKind = 9;
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    int calendarPart = -1;
    for (const PartInfo& p : lumora.Parts())
        if (p.type == 11 && calendarPart < 0) calendarPart = p.index;
    ASSERT_GE(calendarPart, 0);
    EXPECT_EQ(lumora.Part(calendarPart).kind, 9);
    CalendarState cal = AskCalendar(lumora, calendarPart);
    ASSERT_TRUE(cal.shown);
    EXPECT_EQ(cal.shows, siteName);
    ASSERT_FALSE(cal.days.empty());
    const Image first = lumora.Screenshot("calendar-0-shown");

    // A working Monday on the screen inside a task of the site calendar; the
    // wheel steps the grid back a month at a time until one is shown, and
    // every step keeps the visible span.
    DayCell monday;
    const TaskPlan* over = nullptr;
    const Rect shownArea = lumora.Part(calendarPart).chart;
    auto findMonday = [&] {
        for (const DayCell& d : cal.days) {
            if (WeekdayOf(d.day) != 0 || site->GetWorkTime(d.day, d.day + 86400) <= 0) continue;
            if (!d.rect.Inside(shownArea)) continue;
            for (const TaskPlan& t : before)
                if (t.start < d.day + 86400 && t.finish > d.day) {
                    monday = d;
                    over = &t;
                    return;
                }
        }
    };
    findMonday();
    for (int step = 0; step < 12 && !over; ++step) {
        const Program::Range range = lumora.ViewRange();
        lumora.Wheel(shownArea.Centre(), 1);
        const Program::Range back = lumora.ViewRange();
        EXPECT_LT(back.start, range.start);
        EXPECT_EQ(back.Span(), range.Span()) << "the wheel keeps the span";
        cal = AskCalendar(lumora, calendarPart);
        findMonday();
    }
    ASSERT_NE(over, nullptr) << "no working Monday of a task is shown";
    const Rgb normal = CellColour(first, monday.rect);
    EXPECT_GT(normal.r, 240);
    EXPECT_GT(normal.g, 240);

    lumora.DoubleClick(monday.rect.Centre());
    // A click above the grid takes the selection marks away.
    const Point aside{cal.days[0].rect.x, cal.days[0].rect.y - 40};
    lumora.Click(aside);
    const Image freed = lumora.Screenshot("calendar-1-freed");
    const Rgb now = CellColour(freed, monday.rect);
    EXPECT_GT(now.r, 220) << "the non-working colour";
    EXPECT_NEAR(now.g, 0x45, 30);
    EXPECT_LT(now.b, 40);
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CCalendar* c = saved->Calendars().GetCalendar(0);
        EXPECT_EQ(c->GetWorkTime(monday.day, monday.day + 86400), 0);
        const std::vector<TaskPlan> after = TasksOn(*saved, c);
        bool found = false;
        for (const TaskPlan& t : after)
            if (t.name == over->name) {
                found = true;
                EXPECT_GT(t.finish, over->finish);
                // One working day later by the calendar as it was.
                EXPECT_EQ(site->GetWorkTime(over->finish, t.finish), site->GetWorkTime(monday.day, monday.day + 86400))
                    << ToUtf8(t.name);
            }
        EXPECT_TRUE(found);
    }

    lumora.Key("ctrl+z");
    lumora.Click(aside);
    const Image undone = lumora.Screenshot("calendar-2-undone");
    const Rgb back = CellColour(undone, monday.rect);
    EXPECT_GT(back.g, 240) << "the normal colour again";
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CCalendar* c = saved->Calendars().GetCalendar(0);
        EXPECT_EQ(c->GetWorkTime(monday.day, monday.day + 86400), site->GetWorkTime(monday.day, monday.day + 86400));
        for (const TaskPlan& t : TasksOn(*saved, c)) {
            if (t.name == over->name) {
                EXPECT_EQ(t.finish, over->finish) << ToUtf8(t.name);
            }
        }
    }
}

struct TaskDates {
    int64_t mustStart = 0, start = 0;
};

TaskDates DatesOf(const fs::path& file, const std::wstring& name) {
    TaskDates d;
    auto doc = ReadDocument(file);
    if (CTask* t = doc ? TaskNamed(*doc, name) : nullptr) d = {t->MustStart, t->Plan.Start};
    return d;
}

TEST(CalendarViewWindow, TheSelectedTasksMoveToTheDayPickedFromTheCalendarsMenuUntilUndo) {
    Screen screen(1600, 1000);
    Program lumora(screen, "calendar-move");
    const fs::path file = lumora.CopyOfSample();
    auto doc = SavedByTheProgram(screen, file, "calendar-move-first");
    ASSERT_TRUE(doc);
    CCalendar* site = doc->Calendars().GetCalendar(0);
    ASSERT_NE(site, nullptr);
    // Tasks above, calendars below.
    ASSERT_TRUE(StackTwoParts(*doc, 1, 11, 9));
    ASSERT_TRUE(SaveDocument(*doc, file));
    ASSERT_TRUE(lumora.Start(file));
    int taskPart = -1, calendarPart = -1;
    for (const PartInfo& p : lumora.Parts()) {
        if (p.type == 1 && taskPart < 0) taskPart = p.index;
        if (p.type == 11 && calendarPart < 0) calendarPart = p.index;
    }
    ASSERT_GE(taskPart, 0);
    ASSERT_GE(calendarPart, 0);

    // Two leaf tasks on adjacent rows, picked in the table.
    const PartInfo tasks = lumora.Part(taskPart);
    std::vector<Row> picked;
    for (size_t i = 0; i + 1 < tasks.rows.size() && picked.empty(); ++i) {
        CTask* a = TaskNamed(*doc, tasks.rows[i].name);
        CTask* b = TaskNamed(*doc, tasks.rows[i + 1].name);
        if (a && b && !a->GetFirstChildTask() && !b->GetFirstChildTask() && a->MustStart == 0 && b->MustStart == 0 &&
            tasks.rows[i + 1].y + tasks.rows[i + 1].h < tasks.grid.y + tasks.grid.h)
            picked = {tasks.rows[i], tasks.rows[i + 1]};
    }
    ASSERT_EQ(picked.size(), 2u) << "two leaf tasks without a start date on the screen";
    const int x = tasks.grid.x + tasks.grid.w / 2;
    lumora.Click({x, picked[0].MidY()});
    lumora.ClickWith("Shift_L", {x, picked[1].MidY()});
    // A third task that is not selected keeps its dates.
    std::wstring untouched;
    for (const Row& r : tasks.rows)
        if (r.name != picked[0].name && r.name != picked[1].name)
            if (CTask* t = TaskNamed(*doc, r.name); t && !t->GetFirstChildTask()) untouched = r.name;
    ASSERT_FALSE(untouched.empty());
    const TaskDates otherBefore = DatesOf(file, untouched);

    // A working day later than both tasks start, in the calendar's grid.
    CalendarState cal = AskCalendar(lumora, calendarPart);
    ASSERT_TRUE(cal.shown);
    const Rect shownArea = lumora.Part(calendarPart).chart;
    const int64_t latest = std::max(TaskNamed(*doc, picked[0].name)->Plan.Start, TaskNamed(*doc, picked[1].name)->Plan.Start);
    DayCell target;
    for (int step = 0; step < 12 && target.day == 0; ++step) {
        for (const DayCell& d : cal.days)
            if (target.day == 0 && d.day > latest && d.rect.Inside(shownArea) && site->GetWorkTime(d.day, d.day + 86400) > 0)
                target = d;
        if (target.day == 0) {
            lumora.Wheel(shownArea.Centre(), -1);
            cal = AskCalendar(lumora, calendarPart);
        }
    }
    ASSERT_GT(target.day, 0) << "no working day after the tasks on the screen";
    lumora.Click(target.rect.Centre());
    lumora.Click(target.rect.Centre(), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("calendar-move-0-menu");
    lumora.Key("m");
    lumora.Sync();
    lumora.Screenshot("calendar-move-1-moved");
    ASSERT_TRUE(lumora.Save());
    for (const Row& r : picked) {
        const int64_t firstHour = AddWork(TaskNamed(*doc, r.name)->GetCalendar(), target.day, 0);
        const TaskDates d = DatesOf(file, r.name);
        EXPECT_EQ(d.mustStart, firstHour) << ToUtf8(r.name) << " starts on the day's first working hour";
        EXPECT_GE(d.start, firstHour) << ToUtf8(r.name) << " is scheduled from it";
    }
    const TaskDates otherAfter = DatesOf(file, untouched);
    EXPECT_EQ(otherAfter.mustStart, otherBefore.mustStart) << ToUtf8(untouched);

    // One step: Ctrl+Z gives both tasks their dates back.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(lumora.Save());
    for (const Row& r : picked) {
        CTask* was = TaskNamed(*doc, r.name);
        const TaskDates d = DatesOf(file, r.name);
        EXPECT_EQ(d.mustStart, was->MustStart) << ToUtf8(r.name);
        EXPECT_EQ(d.start, was->Plan.Start) << ToUtf8(r.name);
    }
}

}  // namespace
}  // namespace lumora::test::window
