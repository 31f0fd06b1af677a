// What an edited assignment has its task recompute: its costs;
// nothing for an assignment without a task or inside the scheduling run.
#include <gtest/gtest.h>

#include <functional>

#include "TaskFixture.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"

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

}  // namespace lumora::test
