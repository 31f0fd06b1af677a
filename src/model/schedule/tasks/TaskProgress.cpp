// The task's late dates (its side of the backward pass), the recording of
// progress (actual start, finish, duration and the progress moment) and the
// measures that compare a task with the project's status time.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/calendars/Calendar.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/run/Propagation.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/core/Time.h"
#include "model/calendars/WorkTime.h"

namespace lumora {

using propagation::Propagate;
using propagation::Step;
using schedule::LateSideFinish;
using schedule::LateSideStart;

namespace {

void LateFinishStep(const Step& s) { s.Task->SetLateFinish(s.Time); }
void ReschedulePredecessorsStep(const Step& s) { s.Task->ReschedulePredecessors(false); }
void RollUpStep(const Step& s) { s.Task->RollUpFromSubTasks(); }
void ProgressMomentStep(const Step& s) { s.Task->SetProgressMoment(s.Time, true); }

void RollUpParent(CTask& t) {
    if (CTask* p = t.ParentTask()) Propagate(Step{&RollUpStep, p, nullptr, 0, false});
}

void ClearProgress(CTask& t) {
    t.SetAct(&BASECALC::Start, 0);
    t.SetAct(&BASECALC::Finish, 0);
    t.ActMoment = 0;
    t.SetAct(&BASECALC::Dur, 0);
}

// Progress taken back: the task stays where it was, held by a MustStart.
void TakeBackProgress(CTask& t) {
    if (t.ReadAct().Start >= 1) t.SetMustStart(t.ReadAct().Start, false);
    t.SetAct(&BASECALC::Dur, 0);
    t.SetAct(&BASECALC::DayCapac, 0);
    t.SetAct(&BASECALC::HourCapac, 0);
    t.SetAct(&BASECALC::Start, 0);
    t.SetAct(&BASECALC::Finish, 0);
}

// The work time from the actual start to the actual finish, or to the
// progress moment while the task is not finished.
int64_t ActualDurationOf(CTask& t) {
    if (t.ReadAct().Finish >= 1) t.ActMoment = t.ReadAct().Finish;
    if (t.ReadAct().Start < 1 || t.ActMoment < 1) return 0;
    return CapSeconds(WorkBetween(t.GetCalendar(), t.ReadAct().Start, t.ActMoment));
}

// The share of [start, finish] that lies before s.
double ShareBefore(CCalendar* cal, TimeValue start, TimeValue finish, TimeValue s) {
    if (start >= s) return 0.0;
    if (finish <= s) return 1.0;
    const int64_t whole = CapDuration(WorkBetween(cal, start, finish));
    if (whole < 1) return 0.0;
    return static_cast<double>(CapDuration(WorkBetween(cal, start, s))) / static_cast<double>(whole);
}

}  // namespace

// --- Late dates ---

namespace {

// back(calendar, finish, duration) counts the duration back from the finish.
template <class Back>
void LateStartBy(CTask& t, Back&& back) {
    if (t.IsLeaf() && t.ReadAct().Start >= 1) {
        t.LateStart = t.ReadAct().Start;
        return;
    }
    if (const TimeValue ms = t.GetMustStart(); ms > 0) {
        t.LateStart = ms;
        return;
    }
    const TimeValue f = t.IsLeaf() && t.ReadAct().Finish >= 1 ? t.ReadAct().Finish : t.LateFinish;
    CCalendar* cal = t.GetCalendar();
    const TimeValue s = back(cal, f, t.GetPlanDuration());
    // The late start only moves earlier.
    if (s < t.LateStart) t.LateStart = s;
}

}  // namespace

void CTask::CalcLateStart() {
    LateStartBy(*this, [](const CCalendar* cal, TimeValue f, int64_t seconds) { return SubtractWork(cal, f, seconds); });
}

void schedule::CalcLateStart(CTask* task, DateMemo& memo) {
    LateStartBy(*task, [&](const CCalendar* cal, TimeValue f, int64_t seconds) {
        return memo.Get({cal, f, seconds, 0}, [&] { return SubtractWork(cal, f, seconds); });
    });
}

void CTask::SetLateStart(TimeValue t, bool withFinish) {
    CCalendar* cal = GetCalendar();
    t = MoveToWork(cal, t);
    TimeValue v = t;
    if (ReadAct().Start >= 1) {
        v = ReadAct().Start;
    } else if (const TimeValue ms = GetMustStart(); ms > 0) {
        v = ms;
    } else if (const TimeValue sne = GetStartNoEarlier(); sne != 0 && t < sne) {
        v = sne;
    } else if (const TimeValue snl = GetStartNoLater(); snl != 0 && t > snl) {
        v = snl;
    }
    LateStart = v;
    if (withFinish) {
        LateFinish = AddWork(cal, LateSideStart(this), GetPlanDuration());
        ReschedulePredecessors(false);
    }
    RollUpParent(*this);
}

void CTask::SetLateFinish(TimeValue t) {
    const TimeValue lf = LateSideFinish(this);
    if (t >= lf) return;
    const TimeValue oldStart = LateSideStart(this);
    if (IsLeaf() && ReadAct().Finish >= 1) {
        // A finished leaf keeps its actual dates as its late dates.
        LateFinish = ReadAct().Finish;
        LateStart = ReadAct().Start;
    } else if (const TimeValue mf = GetMustFinish(); mf > 0) {
        LateFinish = mf;
    } else if (const TimeValue fne = GetFinishNoEarlier(); fne != 0 && t < fne) {
        LateFinish = fne;
    } else {
        const TimeValue fnl = GetFinishNoLater();
        LateFinish = fnl != 0 && fnl < t ? fnl : t;
    }
    if (LateSideFinish(this) >= lf) return;
    CalcLateStart();
    if (LateSideStart(this) >= oldStart) return;
    if (HasChildren()) {
        const TimeValue own = LateSideFinish(this);
        ForEachChild([&](CTask* c) {
            if (LateSideFinish(c) > own) Propagate(Step{&LateFinishStep, c, nullptr, own, false});
        });
        // The sub-tasks' steps may have come back to this task.
        CalcLateStart();
        ReschedulePredecessors(false);
    } else {
        // Nothing ran since the late start above: computing it again from
        // the same late finish gives the same date.
        schedule::PushPredecessors(this, false);
    }
    if (CTask* p = ParentTask()) Propagate(Step{&ReschedulePredecessorsStep, p, nullptr, 0, false});
}

// --- Recording progress ---

void CTask::SetActualStart(TimeValue t) {
    if (t == 0) {
        TakeBackProgress(*this);
        ActMoment = 0;
    } else {
        SetAct(&BASECALC::Start, t);
    }
    CalcDates();
    Reschedule(false);
}

void CTask::SetActualFinish(TimeValue t) {
    if (t < 1) {
        SetAct(&BASECALC::Finish, 0);
    } else {
        SetAct(&BASECALC::Finish, t);
        SetMustFinish(0, false);
    }
    Reschedule(false);
    RollUpParent(*this);
}

void CTask::MoveActualStart(TimeValue t) {
    CCalendar* cal = GetCalendar();
    const TimeValue n = AddWork(cal, t, 0);
    const int64_t w = CapDuration(WorkBetween(cal, ReadAct().Start, n));
    const TimeValue previous = ReadAct().Start;
    SetAct(&BASECALC::Start, n);
    if (n != 0) {
        SetModifiedTime(0);
        MustStart = 0;
        Plan.Start = ReadAct().Start;
        if (ReadAct().Finish >= 1) ActMoment = ReadAct().Finish;
        if (ActMoment >= 1) ActMoment = AddWork(cal, ActMoment, w);
        if (ReadAct().Finish >= 1) SetAct(&BASECALC::Finish, ActMoment);
        StartNoEarlier = 0;
        StartNoLater = 0;
        return;
    }
    if (previous >= 1) SetMustStart(previous, false);
    ClearProgress(*this);
}

void CTask::FinishAt(TimeValue t) {
    if (t < 0) return;
    if (t == 0) {
        SetAct(&BASECALC::Finish, 0);
        return;
    }
    const TimeValue start = GetStart(false);
    if (t < start) return;
    const TimeValue started = GetStartConstraintTime();
    MustStart = MustFinish = StartNoEarlier = StartNoLater = FinishNoEarlier = FinishNoLater = 0;
    const int64_t w = CapDuration(WorkBetween(GetCalendar(), start, t));
    SetAct(&BASECALC::Start, started);
    SetAct(&BASECALC::Finish, t);
    ActMoment = t;
    ApplyActualDuration(CPeriod(w), false);
    SetDuration(CPeriod(w), true, true);
}

void CTask::SetActualDuration(CPeriod d) { SetAct(&BASECALC::Dur, CapSeconds(d.Seconds)); }

TimeValue CTask::SetActualDurationFromStart(CPeriod d) {
    CCalendar* cal = GetCalendar();
    const int64_t done = CapSeconds(d.Seconds);
    if (done < GetPlanDuration()) {
        ActMoment = AddWork(cal, ReadAct().Start, done);
    } else {
        SetDuration(CPeriod(done), true, true);
        SetAct(&BASECALC::Finish, AddWork(cal, ReadAct().Start, done));
        ActMoment = ReadAct().Finish;
    }
    return ActMoment;
}

void CTask::SetProgressMoment(TimeValue t, bool fromParent) {
    // Progress never passes the finish.
    if (const TimeValue f = GetFinish(); f > 0 && t > f) t = f;
    // A task that began before the moment has begun.
    if (ReadAct().Start < 1 && GetStart(false) < t) SetAct(&BASECALC::Start, GetStartConstraintTime());
    if (ReadAct().Start < 1 || t <= ReadAct().Start) {
        ClearProgress(*this);
    } else {
        MustStart = 0;
        ActMoment = t;
    }
    if (ReadAct().Finish >= 1 && ReadAct().Finish > t) SetAct(&BASECALC::Finish, 0);
    if (ReadAct().Start > t) {
        SetAct(&BASECALC::Start, 0);
        ActMoment = 0;
        return;
    }
    // A summary passes the moment to its sub-tasks.
    if (HasChildren() && !IsSkippedKind()) {
        ForEachChild([&](CTask* c) {
            if (c->Type != 4 && !c->IsSkippedKind()) Propagate(Step{&ProgressMomentStep, c, nullptr, t, true});
        });
    }
    SetAct(&BASECALC::Dur, ActualDurationOf(*this));
    Reschedule(false);
    if (!fromParent) RollUpParent(*this);
}

void CTask::AlignToStatusTime(double fraction) {
    CProject* project = OwnerProject(this);
    if (!project) return;
    const TimeValue s = project->StatusTime;
    const int64_t d = Type == 6 ? 0 : GetPlanDuration();
    CCalendar* cal = GetCalendar();
    TimeValue at = s;
    if (fraction == 1.0) at = SubtractWork(cal, s, d);
    else if (fraction != 0.0) at = SubtractWork(cal, s, static_cast<int64_t>(std::trunc(static_cast<double>(d) * fraction)));
    if (ReadAct().Start >= 1) MoveActualStart(at);
    else SetMustStart(at, false);
}

bool CTask::ApplyActualDuration(CPeriod duration, bool flag) {
    const int64_t d = CapSeconds(duration.Seconds);
    CCalendar* cal = GetCalendar();
    if (d == 0) {
        // Progress taken back.
        if (CapSeconds(ReadAct().Dur) == 0) {
            ForEachAssignment([](CRes* r) { r->SetActualDuration(CPeriod(0), true); });
            return false;
        }
        if (HasChildren() || GetPlanDuration() != 0) TakeBackProgress(*this);
    } else {
        SetAct(&BASECALC::Start, GetStartConstraintTime());
        SetActualDurationFromStart(CPeriod(d));
        if (ReadAct().Start >= 1) ClearMustStart();
    }
    EditAct([&](BASECALC& b) { b.SetDur(d); });
    const TimeValue start = GetStart(false);
    CBaseArray* fields = GetFieldArray();
    const bool summedProgress =
        HasChildren() && !IsSkippedKind() && fields && fields->GetMasterFieldSetting(TaskField::ActDurPct) != 0;
    if (summedProgress) {
        // The moment at which the sub-tree has done d of work, found by
        // steps of a quarter of the remaining distance.
        TimeValue t = AddWork(cal, start, d);
        for (int guard = 0; d < CapSeconds(ReadAct().Dur) && guard < 64; ++guard) {
            SetProgressMoment(t, false);
            SetAct(&BASECALC::Dur, ActualDurationOf(*this));
            const TimeValue a = AddWork(cal, start, d);
            const TimeValue b = AddWork(cal, start, CapSeconds(ReadAct().Dur));
            const int64_t step = WorkBetween(cal, b, a) / 4;
            // A step of nothing cannot bring the moment closer.
            if (step == 0) break;
            t += step;
            if (std::llabs(d - CapSeconds(ReadAct().Dur)) <= 43200) break;
        }
        ForEachChild([&](CTask* c) { c->ApplyActualDuration(CPeriod(CapSeconds(c->ReadAct().Dur)), false); });
        CalcRemainingBlock();
        CalcPercentages(true);
        EditAct([](BASECALC& b) { b.UpdateUnitHour(); });
        Modified = true;
        return true;
    }
    if (HasChildren() && !IsSkippedKind()) {
        const TimeValue t = AddWork(cal, start, d);
        ForEachChild([&](CTask* c) {
            if (c->Plan.Start <= t) Propagate(Step{&ProgressMomentStep, c, nullptr, t, true});
        });
    }
    // The assignments take the actual duration.
    ForEachAssignment([&](CRes* r) {
        switch (r->CalcDur) {
            case AmountMode::NoDur:
            case AmountMode::TasksDur: r->SetActualDuration(CPeriod(d), flag); break;
            case AmountMode::NoAdjust: break;
            default: {
                int64_t v = d;
                if (r->GetCalendar() != cal) {
                    if (ReadAct().Finish >= 1) ActMoment = ReadAct().Finish;
                    const TimeValue until = ReadAct().Finish >= 1 ? ReadAct().Finish : ActMoment;
                    const double f = r->Plan.Factor == 0 ? 1.0 : r->Plan.Factor;
                    v = CapSeconds(static_cast<double>(WorkBetween(r->GetCalendar(), ReadAct().Start, until)) * f);
                }
                r->SetActualDuration(CPeriod(v), true);
                break;
            }
        }
    });
    UpdateTaskPool();
    if (!schedule::Blocked(this)) {
        RecalcAfterChange();
        RollUpParent(*this);
    }
    return true;
}

// --- Status measures ---

double CTask::GetPlanPct() {
    CProject* project = OwnerProject(this);
    if (!project) return 0.0;
    return ShareBefore(GetCalendar(), GetStart(false), GetFinish(), project->StatusTime);
}

double CTask::GetTgtPct() {
    CProject* project = OwnerProject(this);
    if (!project || Tgt().Start < 1 || Tgt().Finish < 1) return 0.0;
    return ShareBefore(GetCalendar(), Tgt().Start, Tgt().Finish, project->StatusTime);
}

double CTask::GetActDurOnTimenow() {
    CProject* project = OwnerProject(this);
    if (!project) return 0.0;
    const TimeValue s = project->StatusTime;
    if (Plan.Start >= s) return 0.0;
    if (Plan.Finish <= s) return 100.0;
    CCalendar* cal = GetCalendar();
    const int64_t whole = WorkBetween(cal, Plan.Start, Plan.Finish);
    if (whole == 0) return 0.0;
    return static_cast<double>(WorkBetween(cal, Plan.Start, s)) * 100.0 / static_cast<double>(whole);
}

double CTask::GetDragPct() {
    const int64_t d = GetPlanDuration();
    return d == 0 ? 0.0 : static_cast<double>(DRAG.Seconds) / static_cast<double>(d);
}

double CTask::GetDragProjPct() {
    CProject* project = OwnerProject(this);
    if (!project) return 0.0;
    const int64_t d = project->GetSummaryTask()->GetPlanDuration();
    return d == 0 ? 0.0 : static_cast<double>(DRAG.Seconds) / static_cast<double>(d);
}

}  // namespace lumora
