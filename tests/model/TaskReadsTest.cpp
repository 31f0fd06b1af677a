// The reads that windows and tests make over the task's declaration alone:
// they answer the task's own members, reach the place through its id as
// the task does, and take no element of another kind for a task.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/schedule/tasks/TaskReads.h"

namespace lumora::test {

TEST_F(TaskTest, TheReadsAnswerTheTasksOwnMembers) {
    CTask* task = AddTask(L"Formwork");
    task->Code = L"F1";
    task->Plan.Dur = 3 * 28800;
    CPlace* place = AddPlace(7, L"A1");
    // Only the id, as a task read from a file holds it before any lookup.
    task->PlaceId = 7;
    task->PlaceCache = nullptr;

    CBaseData* element = task;
    EXPECT_EQ(AsTask(element), task);
    EXPECT_EQ(AsItem(task), static_cast<CBaseHier*>(task));
    EXPECT_EQ(TaskName(*task), L"Formwork");
    EXPECT_EQ(TaskCode(*task), L"F1");
    EXPECT_EQ(TaskPlan(*task).Dur, 3 * 28800);
    EXPECT_EQ(TaskPlace(*task), place);
    EXPECT_EQ(TaskPoolOf(*task), nullptr);

    // The name and the code are the task's own, not copies.
    TaskName(*task) = L"Shuttering";
    TaskCode(*task) = L"S1";
    std::wstring text;
    task->GetFieldText(TaskField::Name, text);
    EXPECT_EQ(text, L"Shuttering");
    EXPECT_EQ(task->Code, L"S1");
}

TEST_F(TaskTest, AnElementOfAnotherKindOrNoneIsNoTask) {
    CRes* assignment = AddAssignment(AddTask(L"Formwork"));
    CBaseData* element = assignment;
    const CBaseData* constElement = assignment;
    EXPECT_EQ(AsTask(element), nullptr);
    EXPECT_EQ(AsTask(constElement), nullptr);
    EXPECT_EQ(AsTask(static_cast<CBaseData*>(nullptr)), nullptr);
    EXPECT_EQ(AsItem(static_cast<CTask*>(nullptr)), nullptr);
}

}  // namespace lumora::test
