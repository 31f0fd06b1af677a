// What an edited assignment has its task recompute: its costs;
// nothing for an assignment without a task or inside the scheduling run.
#include <gtest/gtest.h>

#include <functional>

#include "TaskFixture.h"
#include "model/schedule/resources/Res.h"
#include "model/core/Time.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {

namespace {

class ResTaskBridgeTest : public TaskTest {
protected:
    CRes* NewRes(CTask* task) {
        auto* r = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(r);
        if (task) {
            task->AttachAssignment(r);
            r->Task = task;
        }
        r->Plan.Hour = 10;
        r->Plan.Amount = 4;
        return r;
    }
};

}  // namespace

TEST_F(ResTaskBridgeTest, CostEditsReachTheTask) {
    struct Case {
        const wchar_t* name;
        std::function<void(CRes*)> edit;
        double cost;
    };
    const Case cases[] = {
        {L"cost", [](CRes* r) { r->SetPlanCost(300); }, 300},
        {L"hour cost", [](CRes* r) { r->SetPlanHourCost(20); }, 200},
        {L"unit cost", [](CRes* r) { r->SetPlanUnitCost(50); }, 200},
    };
    for (const Case& c : cases) {
        CTask* t = AddTask(c.name);
        t->Plan.CostTask = 1000;
        CRes* r = NewRes(t);
        r->CostType = 2;
        c.edit(r);
        EXPECT_DOUBLE_EQ(r->Plan.Cost, c.cost) << c.name;
        EXPECT_DOUBLE_EQ(t->Plan.CostRes, c.cost) << c.name;
        EXPECT_DOUBLE_EQ(t->Plan.CostAll, 1000 + c.cost) << c.name;
        EXPECT_DOUBLE_EQ(t->Plan.CostType[2], c.cost) << c.name;

        // Inside the run the task is left to the run.
        project->InCalculation = true;
        r->SetPlanCost(c.cost + 1);
        project->InCalculation = false;
        EXPECT_DOUBLE_EQ(t->Plan.CostRes, c.cost) << c.name;
    }
}

TEST_F(ResTaskBridgeTest, WithoutATaskNothingElseChanges) {
    CTask* t = AddTask(L"T");
    t->Plan.CostTask = 1000;
    CRes* r = NewRes(nullptr);
    r->SetPlanCost(300);
    r->SetCostType(3);
    r->SetPlanAmount(8, true);
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 300);
    EXPECT_DOUBLE_EQ(t->Plan.CostRes, 0);
    EXPECT_DOUBLE_EQ(t->Plan.CostAll, 0);
}

// A task's new duration reaches its assignment's remaining duration at
// once: the remaining span and its duration tell of the same dates, change
// after change (before, the duration told of the span before the change).
TEST_F(ResTaskBridgeTest, ATasksNewDurationIsItsAssignmentsRemainingDurationAtOnce) {
    CTask* t = AddTask(L"Formwork");
    t->Plan.Start = TIME::MakeTime(2026, 3, 2, 8);
    t->SetDuration(CPeriod(2 * 8 * 3600), true, false);
    CRes* r = NewRes(t);
    r->Plan.Hour = 0;
    r->AttachToTask(t);
    ASSERT_EQ(r->Plan.Dur, 2 * 8 * 3600);
    EXPECT_EQ(r->Rem.Dur, r->Plan.Dur);
    for (int days : {4, 1, 6, 2}) {
        SCOPED_TRACE(days);
        t->SetDuration(CPeriod(days * 8 * 3600), true, false);
        EXPECT_EQ(r->Plan.Dur, days * 8 * 3600);
        EXPECT_EQ(r->Rem.Dur, r->Plan.Dur);
        EXPECT_EQ(r->Rem.Start, r->Plan.Start);
        EXPECT_EQ(r->Rem.Finish, r->Plan.Finish);
        EXPECT_DOUBLE_EQ(r->Plan.Hour, days * 8.0);
    }
}

// What an assignment has left is its plan less its actuals, after it takes
// its task's dates and amount and after its hours are typed: kept, the
// remaining block told of the plan before (no amount, the old hours).
TEST_F(ResTaskBridgeTest, TheRemainingBlockIsThePlanLessTheActuals) {
    struct Case {
        const char* name;
        double actualHours;
        std::function<void(CRes*)> edit;
        double planHours;
    };
    const Case cases[] = {
        {"attached", 0, [](CRes*) {}, 16},
        {"attached, partly done", 4, [](CRes*) {}, 16},
        {"hours typed", 0, [](CRes* r) { r->SetPlanHours(12, true); }, 12},
        {"hours typed, partly done", 4, [](CRes* r) { r->SetPlanHours(12, true); }, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTask* t = AddTask(L"Formwork");
        t->Plan.Start = TIME::MakeTime(2026, 3, 2, 8);
        t->Plan.Amount = 100;
        t->SetDuration(CPeriod(2 * 8 * 3600), true, false);
        CRes* r = NewRes(t);
        r->Plan.Amount = 0;
        r->Act.Hour = c.actualHours;
        r->AttachToTask(t);
        c.edit(r);
        EXPECT_DOUBLE_EQ(r->Plan.Amount, 100);
        EXPECT_DOUBLE_EQ(r->Plan.Hour, c.planHours);
        EXPECT_DOUBLE_EQ(r->Rem.Amount, r->Plan.Amount - r->Act.Amount);
        EXPECT_DOUBLE_EQ(r->Rem.Hour, r->Plan.Hour - c.actualHours);
        EXPECT_DOUBLE_EQ(r->Rem.DayCapac, r->Plan.DayCapac);
    }
}

}  // namespace lumora::test
