#include <gtest/gtest.h>

#include "GanttFixture.h"
#include "document/SampleProject.h"
#include "model/Effort.h"
#include "model/Supply.h"
#include "platform/gui/KeyboardState.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// Drags on the sample project's tasks, one row each.
class GanttDragTest : public GanttTest {
protected:
    void SetUp() override {
        GanttTest::SetUp();
        SetKeyboardState(&keys);
        BuildSampleProject(doc);
        sample = doc.GetProject(0);
        for (int i = 0; i < sample->Tasks.GetSize(); ++i) {
            auto* t = static_cast<CTask*>(sample->Tasks.GetAt(i));
            if (!t->GetFirstChildTask()) tasks.push_back(t);
        }
        ASSERT_GE(tasks.size(), 3u);
        table.Objects.assign(tasks.begin(), tasks.end());
        view.Start = TIME::MakeTime(2026, 11, 2, 0);
        view.End = TIME::MakeTime(2026, 11, 30, 0);
        chart->SnapStep = 28800;
        Paint();
        undoBefore = doc.UndoStack.size();
    }
    void TearDown() override {
        SetKeyboardState(nullptr);
        GanttTest::TearDown();
    }
    float Mid(int row) { return static_cast<float>(RowTop(row)) + 10; }
    float StartX(CTask* t) { return chart->TimeToX(t->GetStartConstraintTime()); }
    float FinishX(CTask* t) { return chart->TimeToX(t->GetFinishConstraintTime()); }
    // Press, the first move (always skipped), the moves, release.
    void Drag(float x, float y, std::initializer_list<float> moves) {
        chart->MouseMove(x, y, false);
        chart->MouseDown(x, y);
        chart->MouseMove(x, y, true);
        for (float m : moves) chart->MouseMove(m, y, true);
        chart->MouseUp(moves.size() ? *(moves.end() - 1) : x, y);
    }
    // What a drag can change: every task's dates, constraints and progress,
    // and the calendar's exception days.
    std::vector<TimeValue> Schedule() {
        std::vector<TimeValue> v;
        for (int i = 0; i < sample->Tasks.GetSize(); ++i) {
            auto* t = static_cast<CTask*>(sample->Tasks.GetAt(i));
            for (TimeValue x : {t->Plan.Start, t->Plan.Finish, static_cast<TimeValue>(t->Plan.Dur), t->Act.Start,
                                t->Act.Finish, t->ActMoment, t->MustStart, t->MustFinish, t->StartNoEarlier,
                                t->StartNoLater, t->FinishNoEarlier, t->FinishNoLater})
                v.push_back(x);
        }
        CCalendar* cal = doc.Calendars().GetCalendar(0);
        for (int i = 0; i < cal->GetExceptionCount(); ++i) {
            v.push_back(cal->GetException(i).StartDate);
            v.push_back(cal->GetException(i).FinishDate);
        }
        return v;
    }
    // One undo step more than before, and undoing it gives the schedule back.
    void ExpectOneStepRestoring(const std::vector<TimeValue>& before) {
        ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1);
        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_TRUE(Schedule() == before) << "undo does not give the schedule before the drag back";
    }
    CScriptedKeyboardState keys;
    CProject* sample = nullptr;
    std::vector<CTask*> tasks;
    size_t undoBefore = 0;
};

TEST_F(GanttDragTest, StartEdgeStopsAtTheFinish) {
    CTask* t = tasks[0];
    std::vector<TimeValue> before = Schedule();
    TimeValue finish = t->Plan.Finish;
    float s = StartX(t), f = FinishX(t);
    Drag(s + 3, Mid(0), {s + 40, f + 200});
    // The start stops at the finish: no working time is left, and the
    // start constraint lies at the finish or (in working time) after it.
    EXPECT_EQ(t->Plan.Dur, 0);
    EXPECT_GE(t->MustStart, finish);
    ExpectOneStepRestoring(before);
}

TEST_F(GanttDragTest, FinishEdgeMovesAMustFinish) {
    CTask* t = tasks[0];
    t->SetMustFinish(t->Plan.Finish, false);
    doc.RecalcAll();
    Paint();
    std::vector<TimeValue> before = Schedule();
    TimeValue oldMust = t->MustFinish;
    float f = FinishX(t);
    float day = chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start);
    Drag(f - 3, Mid(0), {f + day, f + 3 * day});
    EXPECT_GT(t->MustFinish, oldMust);
    EXPECT_EQ(t->MustFinish, chart->SnapTime(chart->XToTime(f + 3 * day), chart->CalendarOf(t), true));
    ExpectOneStepRestoring(before);
}

TEST_F(GanttDragTest, SelectedTasksMoveTogether) {
    table.Selected = {true, true, true};
    std::vector<TimeValue> before = Schedule();
    std::vector<TimeValue> starts;
    for (int i = 0; i < 3; ++i) starts.push_back(tasks[static_cast<size_t>(i)]->GetStart());
    float s = StartX(tasks[0]), f = FinishX(tasks[0]);
    float day = chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start);
    float grab = (s + f) / 2;
    Drag(grab, Mid(0), {grab + day, grab + 7 * day});
    CCalendar* cal = chart->CalendarOf(tasks[0]);
    int64_t moved = cal->GetWorkTime(starts[0], tasks[0]->GetStart());
    EXPECT_GT(moved, 0);
    // The others move at least as far: each by the same working time, and
    // the run may push a successor further behind a moved predecessor.
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(cal->GetWorkTime(starts[static_cast<size_t>(i)], tasks[static_cast<size_t>(i)]->GetStart()), moved);
    }
    ExpectOneStepRestoring(before);
}

TEST_F(GanttDragTest, ProgressStopsAtTheEarlyFinish) {
    CTask* t = tasks[0];
    std::vector<TimeValue> before = Schedule();
    keys.Control = true;
    float s = StartX(t);
    Drag(s + 1, Mid(0), {s + 30, FinishX(t) + 300});
    EXPECT_EQ(t->ActMoment, t->Plan.Finish);
    EXPECT_GT(t->Act.Start, 0);
    ExpectOneStepRestoring(before);
}

TEST_F(GanttDragTest, ExceptionDaysMoveByWholeDays) {
    CCalendar* cal = doc.Calendars().GetCalendar(0);
    ASSERT_NE(cal, nullptr);
    cal->AddException(TIME::MakeTime(2026, 11, 10), TIME::MakeTime(2026, 11, 11), L"Inspection");
    part.DataType = DataType::Calendar;
    table.Objects = {cal};
    Paint();
    int index = -1;
    for (int i = 0; i < cal->GetExceptionCount(); ++i)
        if (cal->GetException(i).Name == L"Inspection") index = i;
    ASSERT_GE(index, 0);
    std::vector<TimeValue> before = Schedule();
    TimeValue s0 = cal->GetException(index).StartDate, f0 = cal->GetException(index).FinishDate;
    float s = chart->TimeToX(s0), f = chart->TimeToX(f0);
    float day = chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start);
    // Three days to the right in one move: more than the day's length.
    Drag((s + f) / 2, Mid(0), {(s + f) / 2 + 3 * day + 2});
    int moved = -1;
    for (int i = 0; i < cal->GetExceptionCount(); ++i)
        if (cal->GetException(i).Name == L"Inspection") moved = i;
    ASSERT_GE(moved, 0);
    EXPECT_EQ(cal->GetException(moved).StartDate, s0 + 3 * 86400);
    EXPECT_EQ(cal->GetException(moved).FinishDate, f0 + 3 * 86400);
    // The list stays sorted by start.
    for (int i = 1; i < cal->GetExceptionCount(); ++i)
        EXPECT_LE(cal->GetException(i - 1).StartDate, cal->GetException(i).StartDate);
    ExpectOneStepRestoring(before);
}

TEST_F(GanttDragTest, ASuppliesMarkDragsItsDateAndItsLeadInOneStep) {
    CTask* t = tasks[0];
    auto* supply = static_cast<CSupply*>(sample->Supplies.NewElement());
    supply->Id = 900;
    sample->Supplies.Add(supply);
    supply->Task = t;
    supply->TaskId = t->Id;
    supply->Lead = CPeriod(int64_t{16 * 3600});
    sample->CalcSupplies(t);
    ASSERT_GT(supply->Date, 0);
    part.DataType = DataType::Supply;
    table.Objects = {supply};
    table.Version++;
    Paint();
    auto image = [&] { return std::vector<int64_t>{supply->Date, supply->Lead.Seconds}; };
    const std::vector<int64_t> before = image();
    const float x = chart->TimeToX(supply->Date);
    const float day = chart->TimeToX(supply->Date + 86400) - x;
    // A day (one work day) earlier: the lead before it grows by that.
    Drag(x, Mid(0), {x - day / 2, x - day});
    EXPECT_LT(supply->Date, before[0]);
    EXPECT_GT(supply->Lead.Seconds, before[1]);
    ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(image(), before);
}

TEST_F(GanttDragTest, AnEffortMovesWholeKeepingItsWorkInOneStep) {
    CTask* t = tasks[0];
    auto* e = static_cast<CEffort*>(sample->Efforts.NewElement());
    e->Id = 901;
    sample->Efforts.Add(e);
    e->Task = t;
    e->TaskId = t->Id;
    e->EarlyStart = t->Plan.Start;
    e->EarlyFinish = t->Plan.Finish;
    e->SetPlanDur(t->Plan.Dur);
    // The field catalogue says the duration may be edited, as a bound table's
    // would.
    sample->Efforts.InitFieldDefs(sample->Efforts.GetFieldCount());
    part.DataType = DataType::Effort;
    table.Objects = {e};
    table.Version++;
    Paint();
    auto image = [&] { return std::vector<TimeValue>{e->EarlyStart, e->EarlyFinish, e->PlanDur.Seconds}; };
    const std::vector<TimeValue> before = image();
    const float s = chart->TimeToX(e->EarlyStart), f = chart->TimeToX(e->EarlyFinish);
    const float day = chart->TimeToX(e->EarlyStart + 7 * 86400) - s;
    ASSERT_TRUE(e->IsFieldEditable(26));
    chart->OnHover((s + f) / 2, Mid(0));
    ASSERT_EQ(chart->DragMode, DragMove);
    Drag((s + f) / 2, Mid(0), {(s + f) / 2 + day / 2, (s + f) / 2 + day});
    EXPECT_GT(e->EarlyStart, before[0]);
    CCalendar* cal = e->TaskCalendar();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->GetWorkTime(e->EarlyStart, e->EarlyFinish), before[2]) << "the working time stays";
    ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(image(), before);
}

TEST_F(GanttDragTest, NothingMovesWithoutRights) {
    CTask* t = tasks[0];
    TimeValue start = t->GetStart();
    float s = StartX(t), f = FinishX(t);
    doc.ReadOnly = true;
    Drag((s + f) / 2, Mid(0), {f + 100});
    EXPECT_EQ(t->GetStart(), start);
    doc.ReadOnly = false;
    part.ReadOnly = true;
    chart->OnHover((s + f) / 2, Mid(0));
    EXPECT_EQ(chart->DragMode, DragNone);
    Drag((s + f) / 2, Mid(0), {f + 100});
    EXPECT_EQ(t->GetStart(), start);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
    // A press and release without a move changes nothing either.
    part.ReadOnly = false;
    Drag((s + f) / 2, Mid(0), {});
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
}

}  // namespace
