// The sample's helpers that read a task, out of line (see TwoPartSample.h).
#include "TwoPartSample.h"

#include "model/schedule/tasks/TaskReads.h"

namespace lumora::test::window {

CWeekTask* AddWeekTaskOf(CProject& project, CTask& task, const std::wstring& name) {
    auto* week = static_cast<CWeekTask*>(project.WeekTasks.NewElement());
    week->Name = name;
    week->Task = &task;
    week->TaskId = AsItem(&task)->Id;
    week->PlaceId = -1;
    week->EarlyStart = TaskPlan(task).Start;
    week->EarlyFinish = TaskPlan(task).Finish;
    week->PlaceType = 1;
    project.WeekTasks.Add(week);
    return week;
}

}  // namespace lumora::test::window
