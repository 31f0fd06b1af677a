// The task's steps around its date computation in the scheduling run: the
// preparation, the forward finishing step, the backward step, the floats and
// the critical test.
#include <algorithm>
#include <limits>

#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/run/Propagation.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/run/RunLinks.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/options/VexoData.h"
#include "model/calendars/WorkTime.h"

namespace lumora {

using propagation::Propagate;
using propagation::Step;

namespace {

// 1980-01-01 00:00: the floor to which the run resets the dates it computes
// afresh.
constexpr TimeValue kFloorDate = 315532800;

void PushPredecessorStep(const Step& s) { s.Link->PushPredecessor(); }

bool IsStartDriving(int type) { return type == LinkType::StartStart || type == LinkType::FinishStart; }

// The MustStart and MustFinish that fix a task's float at 0: the leaf
// place's, else the task's own when it is a leaf.
TimeValue FloatMustStart(CTask& t) { return t.GetMustStart(); }
TimeValue FloatMustFinish(CTask& t) { return t.GetMustFinish(); }

bool HasScheduledChild(const CTask& t) {
    bool any = false;
    t.ForEachChild([&](CTask* c) { any = any || !c->IsSkippedKind(); });
    return any;
}

// Moves recorded actuals by the shift of their owner's start.
void ShiftActuals(const std::vector<CActuals*>& list, int64_t shift) {
    if (shift > MaxDuration) shift = MaxDuration;
    for (CActuals* a : list) {
        if (!a) continue;
        if (a->ActStartDate != 0) a->ActStartDate += shift;
        if (a->ActFinishDate != 0) a->ActFinishDate += shift;
    }
}

}  // namespace

// --- Counting links ---

int CTask::CountPredecessors() const {
    int n = 0;
    ForEachIncomingLink(const_cast<CTask*>(this), [&](CLink*, CTask*, int) { ++n; });
    return n;
}

int CTask::CountStartPredecessors() const {
    int n = 0;
    ForEachIncomingLink(const_cast<CTask*>(this), [&](CLink*, CTask*, int type) { n += IsStartDriving(type) ? 1 : 0; });
    return n;
}

// --- Preparation ---

void CTask::PrepareForCalc() {
    // Progress without a start has no moment.
    if (ReadAct().Start < 1 && ActMoment > 0) ActMoment = 0;
    // Summaries hold no buffers.
    if (HasChildren()) {
        StartBuffer.Seconds = 0;
        EndBuffer.Seconds = 0;
        PctBuffer.Value = 0;
        BufferFlags = 0;
    }
    // Kind 6 has no duration.
    if (Type == 6) {
        Plan.Dur = 0;
        SetAct(&BASECALC::Dur, 0);
        Rem.Dur = 0;
    }
    if (!FirstRes) WorkGroupCount.Value = 1.0;
    // A summary takes its duration and finish from its sub-tasks.
    if (HasScheduledChild(*this)) {
        Plan.Dur = 0;
        Plan.Finish = 0;
        ForEachAssignment([](CRes* r) {
            if (r->CalcDur != AmountMode::NoDur && r->CalcDur != AmountMode::TasksDur && r->CalcDur != AmountMode::NoAdjust) {
                r->CalcDur = AmountMode::TasksDur;
            }
        });
    }
    // A task that something else dates waits for it.
    if (PlacePred || CountPredecessors() > 0) {
        Plan.Start = kFloorDate;
        Plan.Finish = kFloorDate;
        schedule::MarkWaitingFollowers(this);
        return;
    }
    // A task that starts a chain.
    PreRunStart = Plan.Start;
    PreRunFinish = Plan.Finish;
    Mark = 0;
    CCalendar* cal = GetCalendar();
    if (MustStart > 0 && MustFinish > 0) {
        SetDuration(CPeriod(CapSeconds(WorkBetween(cal, MustStart, MustFinish))), false, false);
    } else if (ReadAct().Start >= 1 && MustFinish > 0) {
        SetDuration(CPeriod(CapSeconds(WorkBetween(cal, ReadAct().Start, MustFinish))), false, false);
    }
    PassMark = 1;
    // The late dates are left: the backward pass sets every task's afresh,
    // and a run without it (Shift held) keeps the previous ones.
    Plan.Start = kFloorDate;
    Plan.Finish = kFloorDate;
    // After the duration above, which may give assignments one of their own.
    schedule::MarkWaitingFollowers(this);
}

// --- Forward finishing step ---

void CTask::FinishForwardStep() {
    // The assignments that waited through the pass take their dates first,
    // as the task's last date computation would have given them.
    schedule::DateWaitingFollowers(this);
    if (!(Rem.Dur > 0) || !(Rem.Amount > 0)) {
        Rem.HourCapac = 0;
        Rem.DayCapac = 0;
    }
    if (GetStart(false) == 0) Plan.Start = schedule::ProjectStart(this);
    // 3, 4. The assignments follow the task's dates.
    RedateAssignments();
    const bool summary = HasScheduledChild(*this);
    if (summary) {
        ForEachAssignment([&](CRes* r) {
            r->Plan.Start = Plan.Start;
            r->Plan.Finish = Plan.Finish;
        });
    }
    // Costs and incomes that follow the hours.
    ForEachAssignment([](CRes* r) {
        if (r->CalcDur != AmountMode::NoDur && r->CalcDur != AmountMode::TasksDur && r->CalcDur != AmountMode::NoAdjust) return;
        if (r->IncomeStyle == CostStyleKind::Automatic) r->Plan.IncomeFromHourIncome();
        if (r->CostStyle == CostStyleKind::Automatic) r->Plan.CostFromHourCost();
        if (r->CostStyle == CostStyleKind::Entered) {
            r->Plan.HourCost = 0;
            r->Plan.UnitCost = 0;
        }
        if (r->IncomeStyle == CostStyleKind::Entered) {
            r->Plan.HourIncome = 0;
            r->Plan.UnitIncome = 0;
        }
    });
    // A summary spans its sub-tasks.
    if (summary) {
        TimeValue s = OpenEndTime, f = 0;
        ForEachChild([&](CTask* c) {
            if (c->IsSkippedKind()) return;
            if (c->Plan.Start > 0) s = std::min(s, c->Plan.Start);
            if (c->Plan.Finish > 0) f = std::max(f, c->Plan.Finish);
        });
        if (f > 0) {
            MoveEarlyStart(s);
            Plan.Finish = f;
        }
    }
    // 7, 8.
    UpdateCapacities();
    CalendarSpan = CPeriod(CapSeconds(WorkBetween(GetCalendar(), GetStart(false), GetFinish())));
    // 9, 10. Recorded actuals follow a moved task.
    const bool follow = Options().MoveActualsWithTask;
    if (follow && !ActualsList.empty() && RecordedStart > 0 && RecordedStart != Plan.Start) {
        ShiftActuals(ActualsList, Plan.Start - RecordedStart);
    }
    RecordedStart = Plan.Start;
    ForEachAssignment([&](CRes* r) {
        if (follow && !r->CActualsList.empty() && r->RecordedStart > 0 && r->RecordedStart != r->Plan.Start) {
            ShiftActuals(r->CActualsList, r->Plan.Start - r->RecordedStart);
        }
        r->RecordedStart = r->Plan.Start;
    });
    CalcOverallStart();
    CalcOverallFinish();
}

// --- Backward step ---

void CTask::ReschedulePredecessors(bool startLinksOnly) {
    CalcLateStart();
    schedule::PushPredecessors(this, startLinksOnly);
}

void schedule::PushPredecessors(CTask* task, bool startLinksOnly) {
    task->Modified = true;
    ForEachActiveLinkEnd(task, true, [&](CLink* l, CTask* pred, int type, int32_t index) {
        if (pred == task || (startLinksOnly && !IsStartDriving(type))) return;
        Propagate(Step{&PushPredecessorStep, nullptr, l, 0, false, index, false, pred});
    });
}

// --- Floats ---

namespace {

// The smaller of the work times from the early to the late start and from
// the early to the late finish.
int64_t DateSlack(CTask& t) {
    CCalendar* cal = t.GetCalendar();
    const int64_t a = CapDuration(schedule::WorkBetweenKept(cal, t.Plan.Start, schedule::LateSideStart(&t)));
    const int64_t b = CapDuration(schedule::WorkBetweenKept(cal, t.Plan.Finish, schedule::LateSideFinish(&t)));
    return std::min(a, b);
}

bool FloatFixed(CTask& t) { return FloatMustStart(t) > 0 || FloatMustFinish(t) > 0; }

}  // namespace

CPeriod CTask::CalcDateFloat(CPeriod& out) {
    out.Seconds = FloatFixed(*this) ? 0 : DateSlack(*this);
    return out;
}

int64_t schedule::OwnFloat(CTask& t, bool& zero) {
    // A summary's floats and those of a task held by a fixed date are 0
    // whatever its own slack: that needs no calendar.
    zero = FloatFixed(t) || t.HasChildren();
    return zero ? 0 : DateSlack(t);
}

void CTask::CalcFloats() {
    bool zero = false;
    schedule::FloatSums sums(schedule::OwnFloat(*this, zero));
    ForEachOutgoingLink(this, [&](CLink* l, CTask* succ, int) {
        l->CalcFloat();
        sums.Add(l->LinkFloat.Seconds, static_cast<int64_t>(succ->TotalFloat.Seconds));
    });
    sums.Finish(zero);
    FreeFloat.Seconds = sums.Free;
    TotalFloat.Seconds = sums.Total;
}

bool CTask::IsCritical() {
    CCalendar* cal = GetCalendar();
    const TimeValue finish = IsLeaf() && ReadAct().Finish >= 1 ? ReadAct().Finish : LateFinish;
    return WorkBetween(cal, Plan.Start, schedule::LateSideStart(this)) == 0 && WorkBetween(cal, Plan.Finish, finish) == 0;
}

}  // namespace lumora
