// The sample's helpers that read a task, out of line (see TwoPartSample.h).
#include "TwoPartSample.h"

#include "model/schedule/tasks/Task.h"

namespace lumora::test::window {

CWeekTask* AddWeekTaskOf(CProject& project, CTask& task, const std::wstring& name) {
    auto* week = static_cast<CWeekTask*>(project.WeekTasks.NewElement());
    week->Name = name;
    week->Task = &task;
    week->TaskId = task.Id;
    week->PlaceId = -1;
    week->EarlyStart = task.Plan.Start;
    week->EarlyFinish = task.Plan.Finish;
    week->PlaceType = 1;
    project.WeekTasks.Add(week);
    return week;
}

}  // namespace lumora::test::window
