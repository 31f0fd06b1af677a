// A task's efforts follow its duration: a typed duration or amount stretches
// them, a duration that the assignments give refits them, and an edit
// recomputes the task pool's totals unless calculation is held off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TaskFixture.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/calendars/WorkTime.h"

namespace lumora::test {
namespace {

constexpr int64_t kDay = 28800;

// 4 March 2024 is a Monday; the standard week works 08:00 to 16:00.
TimeValue Mar(int day, int hour) { return TIME::MakeTime(2024, 3, day, hour, 0, 0); }

// An effort's lead, work and finish.
struct Shape {
    int64_t lead, work;
    TimeValue finish;
};

class DurationEffortTest : public TaskTest {
protected:
    CCalendar* Cal() { return doc.Calendars().GetCalendar(0); }

    // A top-level task from Monday 4 March 08:00 lasting `days` working days.
    CTask* Task(int64_t days) {
        CTask* t = AddTask(L"T");
        t->Plan.Start = Mar(4, 8);
        t->Plan.Dur = days * kDay;
        t->Plan.Finish = AddWork(Cal(), t->Plan.Start, days * kDay);
        return t;
    }

    // An effort of the task with one split of `work` beginning `lead` into it.
    CEffort* Effort(CTask* t, int64_t lead, int64_t work) {
        auto* e = static_cast<CEffort*>(project->Efforts.NewElement());
        project->Efforts.AddEffort(e);
        e->AttachToTask(t);
        e->SetLead(lead);
        e->Splits[0].SetWork(work);
        e->RecalcDates();
        t->Efforts.push_back(e);
        return e;
    }

    static Shape ShapeOf(const CEffort* e) { return {e->Lead.Seconds, e->PlanDur.Seconds, e->EarlyFinish}; }
};

// The task runs ten days, Mon 4 .. Fri 15 March. Its efforts:
//   whole  lead 0, 10 d: Mon 4 08:00 .. Fri 15 16:00 (ends at the finish)
//   inner  lead 2 d, 4 d: Wed 6 08:00 .. Mon 11 16:00
//   over   lead 4 d, 8 d: Fri 8 08:00 .. Tue 19 16:00 (past the finish)
//   after  lead 11 d, 1 d: Tue 19 08:00 .. 16:00 (starts after the finish)
struct StretchCase {
    const char* name;
    int64_t days;
    bool efforts;
    Shape whole, inner, over, after;
};

const StretchCase kStretchCases[] = {
    // Halved: the efforts inside the task halve their lead and work; the one
    // past the finish is cut back to the new finish, Fri 8 16:00, one day
    // after its start (Thu 7 16:00); the one after the new finish stays.
    {"shorter", 5, true,
     {0, 5 * kDay, Mar(8, 16)},
     {1 * kDay, 2 * kDay, Mar(6, 16)},
     {4 * kDay, 1 * kDay, Mar(8, 16)},
     {11 * kDay, 1 * kDay, Mar(19, 16)}},
    // Doubled: the inner efforts double; the one past the old finish is cut
    // back to it (Fri 15 16:00, six days after its start); the one that
    // starts after the old finish stays.
    {"longer", 20, true,
     {0, 20 * kDay, Mar(29, 16)},
     {4 * kDay, 8 * kDay, Mar(19, 16)},
     {4 * kDay, 6 * kDay, Mar(15, 16)},
     {11 * kDay, 1 * kDay, Mar(19, 16)}},
    // Without the efforts flag they keep their shapes.
    {"efforts not asked", 5, false,
     {0, 10 * kDay, Mar(15, 16)},
     {2 * kDay, 4 * kDay, Mar(11, 16)},
     {4 * kDay, 8 * kDay, Mar(19, 16)},
     {11 * kDay, 1 * kDay, Mar(19, 16)}},
};

TEST_F(DurationEffortTest, SetDurationStretchesAndCutsBackTheEfforts) {
    for (const StretchCase& c : kStretchCases) {
        SCOPED_TRACE(c.name);
        project->Efforts.RemoveAll();
        project->Tasks.RemoveAll();
        CTask* t = Task(10);
        CEffort* whole = Effort(t, 0, 10 * kDay);
        CEffort* inner = Effort(t, 2 * kDay, 4 * kDay);
        CEffort* over = Effort(t, 4 * kDay, 8 * kDay);
        CEffort* after = Effort(t, 11 * kDay, 1 * kDay);
        ASSERT_EQ(over->EarlyFinish, Mar(19, 16));
        ASSERT_EQ(after->Splits[0].Start, Mar(19, 8));

        ASSERT_TRUE(t->SetDuration(CPeriod(c.days * kDay), false, c.efforts));
        EXPECT_EQ(t->Plan.Dur, c.days * kDay);
        EXPECT_EQ(t->Plan.Finish, AddWork(Cal(), Mar(4, 8), c.days * kDay));
        const struct {
            const char* name;
            CEffort* effort;
            Shape want;
        } expected[] = {{"whole", whole, c.whole}, {"inner", inner, c.inner}, {"over", over, c.over}, {"after", after, c.after}};
        for (const auto& x : expected) {
            SCOPED_TRACE(x.name);
            const Shape got = ShapeOf(x.effort);
            EXPECT_EQ(got.lead, x.want.lead);
            EXPECT_EQ(got.work, x.want.work);
            EXPECT_EQ(got.finish, x.want.finish);
        }
    }
}

TEST_F(DurationEffortTest, UnevenRatioKeepsTheEffortWithinTheTask) {
    // Three days to two: 2/3 is not exact as a double, the split must still
    // end exactly with the task, not a second before it.
    CTask* t = Task(3);
    CEffort* e = Effort(t, 0, 3 * kDay);
    ASSERT_TRUE(t->SetDuration(CPeriod(2 * kDay), false, true));
    EXPECT_EQ(e->PlanDur.Seconds, 2 * kDay);
    EXPECT_EQ(e->EarlyFinish, t->Plan.Finish);
}

TEST_F(DurationEffortTest, TaskWithoutDurationSpreadsItsPointEffort) {
    CTask* t = Task(0);
    CEffort* e = Effort(t, 0, 0);
    ASSERT_EQ(e->PlanDur.Seconds, 0);
    ASSERT_EQ(e->EarlyFinish, Mar(4, 8));
    ASSERT_TRUE(t->SetDuration(CPeriod(3 * kDay), false, true));
    EXPECT_EQ(e->Lead.Seconds, 0);
    EXPECT_EQ(e->PlanDur.Seconds, 3 * kDay);
    EXPECT_EQ(e->EarlyFinish, Mar(6, 16));
    EXPECT_EQ(t->Plan.Finish, Mar(6, 16));
}

TEST_F(DurationEffortTest, TaskWithoutEffortsTakesTheDuration) {
    CTask* t = Task(4);
    ASSERT_TRUE(t->SetDuration(CPeriod(6 * kDay), false, true));
    EXPECT_EQ(t->Plan.Dur, 6 * kDay);
    EXPECT_EQ(t->Plan.Finish, Mar(11, 16));
    EXPECT_TRUE(t->Efforts.empty());
    EXPECT_EQ(project->Efforts.GetSize(), 0);
}

TEST_F(DurationEffortTest, FreeAmountStretchesTheEfforts) {
    // 40 units at one unit an hour: five days. Twice the amount gives ten.
    for (bool free : {true, false}) {
        SCOPED_TRACE(free ? "free" : "not free");
        project->Efforts.RemoveAll();
        project->Tasks.RemoveAll();
        CTask* t = Task(5);
        t->Plan.Amount = 40;
        t->Plan.HourCapac = 1;
        t->Plan.DayCapac = 8;
        CEffort* e = Effort(t, 1 * kDay, 4 * kDay);
        ASSERT_TRUE(t->SetAmount(80, 0, free));
        EXPECT_EQ(t->Plan.Dur, 10 * kDay);
        EXPECT_EQ(t->Plan.Finish, Mar(15, 16));
        if (free) {
            EXPECT_EQ(e->Lead.Seconds, 2 * kDay);
            EXPECT_EQ(e->PlanDur.Seconds, 8 * kDay);
            EXPECT_EQ(e->EarlyFinish, Mar(15, 16));
        } else {
            EXPECT_EQ(e->Lead.Seconds, 1 * kDay);
            EXPECT_EQ(e->PlanDur.Seconds, 4 * kDay);
            EXPECT_EQ(e->EarlyFinish, Mar(8, 16));
        }
    }
}

TEST_F(DurationEffortTest, DurationFromTheAssignmentsRefitsTheEfforts) {
    // A five-day task whose assignment drives it to ten days.
    CTask* t = Task(5);
    CEffort* whole = Effort(t, 0, 5 * kDay);
    // Lead 3 d, 4 d: Thu 7 .. Tue 12, past the old finish Fri 8.
    CEffort* over = Effort(t, 3 * kDay, 4 * kDay);
    ASSERT_EQ(over->EarlyFinish, Mar(12, 16));
    auto* r = static_cast<CRes*>(project->Assignments.NewElement());
    project->Assignments.Add(r);
    t->AttachAssignment(r);
    r->CalcDur = AmountMode::TasksStart;
    r->Plan.Dur = 10 * kDay;

    EXPECT_EQ(t->CalcDuration(-1).Seconds, 10 * kDay);
    EXPECT_EQ(t->Plan.Finish, Mar(15, 16));
    // Within the old finish: scaled with the task.
    EXPECT_EQ(whole->PlanDur.Seconds, 10 * kDay);
    EXPECT_EQ(whole->EarlyFinish, Mar(15, 16));
    // Past it: made to end at the new finish, seven days after its start.
    EXPECT_EQ(over->Lead.Seconds, 3 * kDay);
    EXPECT_EQ(over->PlanDur.Seconds, 7 * kDay);
    EXPECT_EQ(over->EarlyFinish, Mar(15, 16));

    // The same duration again leaves them as they are.
    EXPECT_EQ(t->CalcDuration(-1).Seconds, 10 * kDay);
    EXPECT_EQ(whole->PlanDur.Seconds, 10 * kDay);
    EXPECT_EQ(over->PlanDur.Seconds, 7 * kDay);
}

class PoolTotalsTest : public DurationEffortTest {
protected:
    void SetUp() override {
        DurationEffortTest::SetUp();
        pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        pool->Code = L"Walls";
        doc.TaskPools().Insert(pool, nullptr, nullptr, false);
        t = Task(2);
        other = Task(3);
        CTaskPool::MoveTask(t, pool);
        CTaskPool::MoveTask(other, pool);
        ASSERT_EQ(pool->Plan.Dur, 5 * kDay);
    }
    CTaskPool* pool = nullptr;
    CTask* t = nullptr;
    CTask* other = nullptr;
};

TEST_F(PoolTotalsTest, AnEditRecomputesThePoolButNotWhileHeldOff) {
    bool none = false;
    const struct {
        const char* name;
        bool* hold;  // raised for the edit
        bool reschedule;
        bool recomputed;
    } cases[] = {
        {"edit", &none, true, true},
        {"without rescheduling", &none, false, false},
        {"project suspended", &project->CalcSuspended, true, false},
        {"document suspended", &doc.CalcSuspended, true, false},
        {"inside a run", &project->RunUnderWay, true, false},
    };
    int64_t days = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t before = pool->Plan.Dur;
        ++days;
        *c.hold = c.hold != &none;
        ASSERT_TRUE(t->SetDuration(CPeriod(days * kDay), c.reschedule, false));
        *c.hold = false;
        EXPECT_EQ(t->Plan.Dur, days * kDay);
        EXPECT_EQ(pool->Plan.Dur, c.recomputed ? (days + 3) * kDay : before);
        // Put the pool right for the next case.
        pool->RecalcTotals();
    }
}

TEST_F(PoolTotalsTest, TheRunMarksItselfUnderWayOnlyWhileItRuns) {
    ASSERT_FALSE(project->RunUnderWay);
    project->Recalculate();
    EXPECT_FALSE(project->RunUnderWay);
    // Pool totals of an edit after the run are recomputed again.
    ASSERT_TRUE(t->SetDuration(CPeriod(4 * kDay), true, false));
    EXPECT_EQ(pool->Plan.Dur, 4 * kDay + other->Plan.Dur);
}

}  // namespace
}  // namespace lumora::test
