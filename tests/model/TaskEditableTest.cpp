// Which task fields may be edited, rule by rule in their order.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/records/FieldDef.h"

namespace lumora::test {
namespace {

class TaskEditableTest : public TaskTest {};

TEST_F(TaskEditableTest, RulesInTheirOrder) {
    CTask* leaf = AddTask(L"Wall");
    CTask* locked = AddTask(L"Roof");
    locked->Flags |= 4;
    CTask* summary = AddTask(L"Frame");
    CTask* below = AddTask(L"Step", summary);
    CTask* started = AddTask(L"Floor");
    started->EditAct().Start = At(2024, 1, 8, 8);
    CRes* r = AddAssignment(leaf);
    r->CostType = 12;  // above 9 counts as type 1

    const struct {
        const char* name;
        CTask* task;
        int field;
        bool editable;
    } cases[] = {
        {"actual duration of a locked task", locked, TaskField::ActDur, true},
        {"planned duration of a locked task", locked, TaskField::PlanDur, false},
        {"cost type 1 taken by an assignment of type 12", leaf, TaskField::PlanCostType1, false},
        {"cost type 3 free", leaf, TaskField::PlanCostType1 + 2, true},
        {"links are texts of their own", leaf, TaskField::Predecessors, false},
        {"target fields", leaf, TaskField::TgtStart, false},
        {"fixed start of a started task", started, TaskField::MustStart, false},
        {"fixed finish of a started, unfinished task", started, TaskField::MustFinish, true},
        {"duration of a summary", summary, TaskField::PlanDur, false},
        {"duration of a leaf", below, TaskField::PlanDur, true},
        {"buffers of a summary", summary, TaskField::StartBuffer, false},
        {"place order without a place", leaf, TaskField::PlaceOrder, false},
        {"remaining capacity without a remaining amount", leaf, TaskField::RemDayCapac, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.task->IsFieldEditable(c.field), c.editable);
    }
}

TEST_F(TaskEditableTest, SubTasksOfKindsFiveAndSixMakeNoSummary) {
    CTask* t = AddTask(L"Frame");
    CTask* sub = AddTask(L"Note", t);
    sub->Type = 5;
    EXPECT_TRUE(t->IsFieldEditable(TaskField::PlanDur));
    sub->Type = 0;
    EXPECT_FALSE(t->IsFieldEditable(TaskField::PlanDur));
}

TEST_F(TaskEditableTest, ServerFieldsAndPlacesOfAServerDocument) {
    CTask* t = AddTask(L"Wall");
    t->SetQumoId(L"42");
    t->Flags |= 4;
    // The place comes before the lock: open while the document is no
    // server document, even on a locked task.
    EXPECT_TRUE(t->IsFieldEditable(TaskField::Place1 + 1));
    doc.ServerDocument = true;
    EXPECT_FALSE(t->IsFieldEditable(TaskField::Place1 + 1));
    EXPECT_FALSE(t->IsFieldEditable(TaskField::PlanAmount));
    t->Flags &= ~4;
    t->SetQumoId({});
    EXPECT_TRUE(t->IsFieldEditable(TaskField::Place));
}

}  // namespace
}  // namespace lumora::test
