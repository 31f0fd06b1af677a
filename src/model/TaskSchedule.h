// What the task's date rules read of its project and document.
#pragma once

#include "model/Types.h"

namespace lumora {

class CTask;

namespace schedule {

// The run's base date (0 without a project).
TimeValue ProjectStart(const CTask* task);
// Inside the project's scheduling run.
bool InRun(const CTask* task);
// The project's switch that lets place chains hold their buffers: the
// buffer flag of its summary task.
bool BuffersOn(const CTask* task);
// The project is scheduled as late as possible.
bool SummaryAlap(const CTask* task);
// The document's state flag that holds roll-ups and rescheduling.
bool Blocked(CTask* task);

// Whether an assignment of the task may set its duration from its own
// dates (CTask::CalcDuration): the duration then follows the start.
bool DurationFollowsAssignments(const CTask* task);

// The dates the backward pass compares: the actual dates of a started or
// finished leaf, else the late dates.
TimeValue LateSideStart(const CTask* task);
TimeValue LateSideFinish(const CTask* task);

}  // namespace schedule
}  // namespace lumora
