// The month calendar hands a pick to its owners in a fixed order, a range
// only after a Shift+click; its menu exists only beside a calendar pane,
// and its new task takes the picked days as its limits in one step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/viewpart/SampleView.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "views/grid/GridTable.h"
#include "views/grid/Month.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct RecordingPane : IMonthCalendarPane {
    void TakePickedDay(TimeValue start) override { calls.push_back("pane " + ToUtf8(TIME::Format(start, L"%d.%m."))); }
    void AddExceptionDays(TimeValue s, TimeValue e) override { calls.push_back("add " + Days(s, e)); }
    void RemoveExceptionDays(TimeValue s, TimeValue e) override { calls.push_back("remove " + Days(s, e)); }
    void EditCalendarTimes(TimeValue s, TimeValue e) override { calls.push_back("edit " + Days(s, e)); }
    CViewPartCore* MonthTaskPart() override { return part; }
    static std::string Days(TimeValue s, TimeValue e) {
        return ToUtf8(TIME::Format(s, L"%d.%m.") + L"-" + TIME::Format(e, L"%d.%m."));
    }
    std::vector<std::string> calls;
    CViewPartCore* part = nullptr;
};

struct Month : SampleViewTest {
    void SetUp() override {
        SampleViewTest::SetUp();
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        wxYield();
        month = new CMonth(frame, wxID_ANY, wxCAL_MONDAY_FIRST);
    }
    CMonth* month = nullptr;
};

TEST_F(Month, APickReachesTheOwnersInOrderAndARangeOnlyAfterShift) {
    std::vector<std::string> order;
    TimeValue frameStart = -1, frameEnd = -1;
    auto day = [](TimeValue t) { return ToUtf8(TIME::Format(t, L"%d.%m.")); };
    month->Table = [&](TimeValue t) { order.push_back("table " + day(t)); };
    month->PropertyEntry = [&](TimeValue t) { order.push_back("entry " + day(t)); };
    month->TimeView = [&](TimeValue t) { order.push_back("time " + day(t)); };
    RecordingPane pane;
    month->CalendarPane = &pane;
    month->MainFrame = [&](TimeValue s, TimeValue e) {
        order.push_back("frame " + day(s));
        frameStart = s;
        frameEnd = e;
    };
    const TimeValue d12 = TIME::MakeTime(2027, 1, 12), d15 = TIME::MakeTime(2027, 1, 15);
    struct Case {
        const char* what;
        std::vector<std::pair<TimeValue, bool>> clicks;  // day, Shift held
        TimeValue start, end;
    };
    const std::vector<Case> cases = {
        {"one day: end 0", {{d15, false}}, d15, 0},
        {"Shift after a day: the range", {{d15, false}, {d12, true}}, d12, d15},
        {"a plain click after a range: one day again", {{d12, false}, {d15, true}, {d15, false}}, d15, 0},
        {"Shift on the same day: still one day", {{d12, false}, {d12 + 3600, true}}, d12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        order.clear();
        pane.calls.clear();
        for (auto [t, shift] : c.clicks) month->PickDay(t, shift);
        month->HandPick();
        const std::string s = day(c.start);
        EXPECT_EQ(order, (std::vector<std::string>{"table " + s, "entry " + s, "time " + s, "frame " + s}));
        EXPECT_EQ(pane.calls, std::vector<std::string>{"pane " + s});
        EXPECT_EQ(frameStart, c.start);
        EXPECT_EQ(frameEnd, c.end);
    }
    // Owners not registered are skipped.
    month->PropertyEntry = nullptr;
    month->CalendarPane = nullptr;
    order.clear();
    month->HandPick();
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(Month, TheMenuIsThereOnlyBesideACalendarPaneAndActsOnThePick) {
    EXPECT_TRUE(month->BuildMenu().Items.empty()) << "no calendar pane, no menu";
    EXPECT_FALSE(month->RunCommand(CMonth::kAddDays));
    RecordingPane pane;
    month->CalendarPane = &pane;
    auto state = [&](int id) {
        const CMenuNode menu = month->BuildMenu();
        for (const CMenuNode& item : menu.Items)
            if (item.Id == id) return item.Enabled ? 1 : 0;
        return -1;
    };
    EXPECT_EQ(state(CMonth::kAddDays), 1);
    EXPECT_EQ(state(CMonth::kRemoveDays), 1);
    EXPECT_EQ(state(CMonth::kEditDays), 1);
    EXPECT_EQ(state(CMonth::kNewTask), 0) << "no task table";
    pane.part = view->GetViewPart(0);
    ASSERT_EQ(pane.part->DataType, DataType::Task);
    EXPECT_EQ(state(CMonth::kNewTask), 1);

    month->PickDay(TIME::MakeTime(2027, 2, 3), false);
    month->PickDay(TIME::MakeTime(2027, 2, 1), true);
    for (int id : {CMonth::kAddDays, CMonth::kRemoveDays, CMonth::kEditDays}) EXPECT_TRUE(month->RunCommand(id));
    EXPECT_EQ(pane.calls, (std::vector<std::string>{"add 01.02.-03.02.", "remove 01.02.-03.02.", "edit 01.02.-03.02."}));
    // A single day is its own range.
    pane.calls.clear();
    month->PickDay(TIME::MakeTime(2027, 2, 5), false);
    month->RunCommand(CMonth::kAddDays);
    EXPECT_EQ(pane.calls, std::vector<std::string>{"add 05.02.-05.02."});
    EXPECT_FALSE(month->RunCommand(42)) << "not the calendar's";
}

TEST_F(Month, ANewTaskFromThePickedDaysIsOneStep) {
    CViewPartCore* part = view->GetViewPart(0);
    CProject* project = doc.GetProject(0);
    const int tasks = project->Tasks.GetSize();
    doc.ClearUndoStack();
    // A Monday and the Wednesday after it.
    const TimeValue monday = TIME::MakeTime(2027, 2, 1), wednesday = TIME::MakeTime(2027, 2, 3);
    CTask* task = NewTaskFromPick(*part, monday, wednesday);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(project->Tasks.GetSize(), tasks + 1);
    CCalendar* calendar = task->GetCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(task->MustStart, calendar->AddWorkTime(monday, 0));
    EXPECT_GE(task->MustStart, monday);
    // The last picked day is worked: the finish is that day's end of work.
    const TimeValue thursday = TIME::MakeTime(2027, 2, 4);
    EXPECT_EQ(task->MustFinish, calendar->SubtractWorkTime(thursday, 0));
    EXPECT_GT(task->MustFinish, wednesday);
    EXPECT_LE(task->MustFinish, thursday);
    EXPECT_EQ(doc.UndoStack.size(), 1u) << "the new row and its dates are one step";
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(project->Tasks.GetSize(), tasks);
    // The frame's refresh after an undo, which this view has no frame for.
    view->GetViewPart(0)->RefreshGrid();

    // One day only: no must-finish.
    task = NewTaskFromPick(*part, monday, 0);
    ASSERT_NE(task, nullptr);
    EXPECT_GT(task->MustStart, 0);
    EXPECT_EQ(task->MustFinish, 0);
}

}  // namespace
}  // namespace lumora::test
