// What the task's date rules read of its project and document.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/schedule/tasks/Task.h"
#include "model/core/Types.h"

namespace lumora {

class CCalendar;
class CProject;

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

// Whether an assignment of the task sets its duration from its own dates
// (CTask::CalcDuration: a mode that drives the duration, and a duration of
// its own, which the date rules do not change): the duration then follows
// the start.
bool DurationFollowsAssignments(const CTask* task);

// Whether any of the task's effective fixed or bounding dates (MustStart,
// MustFinish, StartNoEarlier, StartNoLater, FinishNoEarlier,
// FinishNoLater) is set; when not, each of those getters gives 0. The date
// rules set none of them on a task that has none.
bool HasDateBounds(CTask& task);

// A push that moves the task's early start: CTask::SetEarlyStart, then
// CTask::ApplyFinishConstraints with the parents growing. inWorkOn, when
// set, is a calendar on which t is what AddWork gives with no work to add.
void MoveStartByPush(CTask* task, TimeValue t, const CCalendar* inWorkOn = nullptr);

// The dates the backward pass compares: the actual dates of a started or
// finished leaf, else the late dates.
inline TimeValue LateSideStart(const CTask* t) { return t->IsLeaf() && t->ReadAct().Start >= 1 ? t->ReadAct().Start : t->LateStart; }
inline TimeValue LateSideFinish(const CTask* t) { return t->IsLeaf() && t->ReadAct().Finish >= 1 ? t->ReadAct().Finish : t->LateFinish; }

// The backward step without its late start: every active incoming link of
// the task pushes its predecessor (CTask::ReschedulePredecessors once the
// task's late start is already computed from its present late finish).
void PushPredecessors(CTask* task, bool startLinksOnly);

// Dates counted on a calendar, kept by what they were counted from:
// calendar, date, seconds and a kind the caller chooses. A table of
// 1 << bits places, each holding the last key that fell on it. Valid while
// no calendar changes.
class DateMemo {
public:
    struct Key {
        const CCalendar* Cal = nullptr;
        TimeValue From = 0;
        int64_t Seconds = 0;
        int Kind = 0;
        bool operator==(const Key&) const = default;
    };

    explicit DateMemo(int bits) : entries_(size_t{1} << bits), shift_(64 - bits) {}

    // count() gives the date of a key the table does not hold.
    template <class Count>
    TimeValue Get(const Key& k, Count&& count) {
        const uint64_t h = (static_cast<uint64_t>(k.From) ^ (static_cast<uint64_t>(k.Seconds) << 24) ^
                            static_cast<uint64_t>(reinterpret_cast<uintptr_t>(k.Cal)) ^ (static_cast<uint64_t>(k.Kind) << 56)) *
                           0x9E3779B97F4A7C15ULL;
        Entry& e = entries_[static_cast<size_t>(h >> shift_)];
        if (!e.Used || !(e.K == k)) e = Entry{k, count(), true};
        return e.Date;
    }

private:
    struct Entry {
        Key K;
        TimeValue Date = 0;
        bool Used = false;
    };
    std::vector<Entry> entries_;
    int shift_;
};

// CTask::CalcLateStart with the work-time step kept in the memo: the
// backward pass starts every task from the project finish, and tasks that
// share a calendar and a duration share the date.
void CalcLateStart(CTask* task, DateMemo& memo);

// While one is open on this thread, the backward pass keeps its calendar
// counts in it: the late starts counted back from the project finish and
// the date a link's push asks of its predecessor (kinds 0 and 1; a
// successor pushes each of its predecessors from the same date)
// and the work time between two dates (kind 2; tasks share their early and
// late dates). Only while no calendar changes.
class BackwardCounts {
public:
    BackwardCounts();
    ~BackwardCounts();
    BackwardCounts(const BackwardCounts&) = delete;
    BackwardCounts& operator=(const BackwardCounts&) = delete;

    // This thread's open memo, or null.
    static BackwardCounts* Open();

    DateMemo Dates{12};

private:
    BackwardCounts* was_;
};

// While one is open on this thread, the forward rules remember what the
// last moves settled (a task's dates, its finish-based push, a start already
// in working time), so that a task that one push moves is dated once. The
// run opens one for its passes; outside it every rule computes in full, and
// nothing is kept from one run to the next.
class MoveMemo {
public:
    MoveMemo();
    ~MoveMemo();
    MoveMemo(const MoveMemo&) = delete;
    MoveMemo& operator=(const MoveMemo&) = delete;

    struct State;
    State& Kept() { return *state_; }

private:
    std::unique_ptr<State> state_;
    MoveMemo* was_;
};

// While one is open on this thread, the forward pass of its project leaves
// the dates of assignments that only follow their task to the task's
// finishing step (CTask::FinishForwardStep): on a top-level leaf, every
// assignment of a mode that takes the task's start or finish, with no
// duration of its own that could drive the task's. The pass reads none of
// their dates and no task date depends on them, so they are given once, from
// the dates of the task's last date computation, instead of at every move.
class FollowersWait {
public:
    explicit FollowersWait(const CProject* project);
    ~FollowersWait();
    FollowersWait(const FollowersWait&) = delete;
    FollowersWait& operator=(const FollowersWait&) = delete;
    // The project whose pass is open on this thread, or null.
    static const CProject* Open();

private:
    const CProject* was_;
};
// Marks, at the run's preparation of the task, whether its assignments wait
// in the open pass (see FollowersWait).
void MarkWaitingFollowers(CTask* task);
// Gives the task's waiting assignments the dates they wait for, and ends
// their wait.
void DateWaitingFollowers(CTask* task);

// The work time from one date to another on the calendar, kept in this
// thread's open BackwardCounts.
int64_t WorkBetweenKept(const CCalendar* cal, TimeValue from, TimeValue to);

// A task's floats are its own slack and what its outgoing links give:
// OwnFloat is that slack, 0 (with zero set) for a summary or a task that a
// fixed date holds; each outgoing link then adds its float and the total
// float of its successor, in any order.
int64_t OwnFloat(CTask& task, bool& zero);
struct FloatSums {
    explicit FloatSums(int64_t own) : Own(own), Free(own) {}
    void Add(int64_t linkFloat, int64_t successorTotal) {
        Free = std::min(Free, linkFloat);
        // Added in 64 bits: two large floats do not wrap round to a small
        // one.
        const int64_t through = linkFloat + successorTotal;
        if (through < Total) Total = std::min<int64_t>(through, MaxDuration);
    }
    // The free and total float of the task.
    void Finish(bool zero) {
        if (zero) Free = Total = 0;
        else if (Total == kNone) Total = Own;
    }
    // A total float that no successor has lowered yet.
    static constexpr int64_t kNone = 99999999;
    int64_t Own, Free, Total = kNone;
};

}  // namespace schedule
}  // namespace lumora
