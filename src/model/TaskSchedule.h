// What the task's date rules read of its project and document.
#pragma once

#include <array>
#include <cstdint>

#include "model/Task.h"
#include "model/Types.h"

namespace lumora {

class CCalendar;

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
inline TimeValue LateSideStart(const CTask* t) { return t->IsLeaf() && t->Act.Start >= 1 ? t->Act.Start : t->LateStart; }
inline TimeValue LateSideFinish(const CTask* t) { return t->IsLeaf() && t->Act.Finish >= 1 ? t->Act.Finish : t->LateFinish; }

// The backward step without its late start: every active incoming link of
// the task pushes its predecessor (CTask::ReschedulePredecessors once the
// task's late start is already computed from its present late finish).
void PushPredecessors(CTask* task, bool startLinksOnly);

// Late starts counted back from a few finishes, as the backward pass asks
// for when it starts every task from the project finish: tasks that share a
// calendar, a finish and a duration share the date, which is counted once.
// Valid while no calendar changes.
class LateStartMemo {
public:
    TimeValue Back(const CCalendar* cal, TimeValue finish, int64_t seconds);

private:
    struct Entry {
        const CCalendar* Cal = nullptr;
        TimeValue Finish = 0;
        int64_t Seconds = 0;
        TimeValue Start = 0;
        bool Used = false;
    };
    std::array<Entry, 64> entries_{};
};

// CTask::CalcLateStart with the work-time step taken from the memo.
void CalcLateStart(CTask* task, LateStartMemo& memo);

}  // namespace schedule
}  // namespace lumora
