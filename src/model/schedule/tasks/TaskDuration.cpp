// A task's duration, amount, capacities and hours, kept in agreement with
// each other, with the assignments and with the fixed windows. SetDuration is
// the hub: every other operation here that changes the duration ends in it.
#include <algorithm>
#include <cmath>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/calendars/WorkTime.h"

namespace lumora {

namespace {

bool DrivesTask(int mode) {
    return mode == AmountMode::TasksStart || mode == AmountMode::TasksEnd || mode == AmountMode::Linked;
}

bool FollowsTask(int mode) { return mode == AmountMode::NoDur || mode == AmountMode::TasksDur || mode == AmountMode::NoAdjust; }

// An assignment takes the task's crew and amount again: the duration of an
// assignment that drives the task follows its hours, the hours of one that
// follows the task follow its duration.
void TakeTaskAmount(CRes* r, const CTask& task) {
    r->Plan.Factor = ValueOrZero(task.WorkGroupCount.Value);
    if (!FollowsTask(r->CalcDur)) {
        r->Plan.CalcDur();
        return;
    }
    if (r->IsHoursLocked()) {
        r->CalcPcsAndLoad();
        return;
    }
    r->Plan.CalcHours();
    if (r->Plan.Amount != 0) r->Plan.UnitHour = ValueOrZero(r->Plan.Hour / r->Plan.Amount);
}

// Cost from the hours and the hour price, by the assignment's cost style.
void CostFromHours(CRes* r) {
    if (r->CostStyle == CostStyleKind::Automatic || (r->CostStyle == CostStyleKind::FromHours && !r->IsCostLocked())) {
        if (r->Plan.HourCost != 0 && r->Plan.Hour != 0) {
            r->Plan.Cost = ValueOrZero(r->Plan.Hour * r->Plan.HourCost);
            r->Plan.Profit = r->Plan.Income - r->Plan.Cost;
        }
    }
}

// Hours of an assignment from its duration, crew and load; hour mode 0
// keeps none, locked hours stay.
void HoursFromDuration(CRes* r) {
    if (r->CalcHours == HourMode::NoHours) {
        r->Plan.Hour = 0;
    } else if (!r->IsHoursLocked()) {
        r->Plan.CalcHours();
    }
}

// The assignment spans the task's start and finish.
void DateFromTask(CRes* r, CTask& task) {
    r->Plan.Start = task.GetStart(false);
    if (FollowsTask(r->CalcDur) && r->CalcDur != AmountMode::NoAdjust) {
        r->Plan.SetDur(WorkBetween(r->GetCalendar(), task.GetStart(false), task.GetFinish()));
    }
    r->RecalcDates(false);
}

// The efforts follow the task's duration from o to d. Those within the
// task's finish scale with it; one that runs past it is cut back to it, and
// to the new finish when the task got shorter, so that no effort outlasts
// its task.
void StretchEfforts(CTask& task, int64_t o, int64_t d) {
    const TimeValue finish = task.GetFinish();
    const TimeValue shorter = std::min(finish, AddWork(task.GetCalendar(), task.GetStart(false), d));
    for (CEffort* e : task.Efforts) {
        if (!e) continue;
        if (e->GetEarlyFinish() <= finish) e->ScaleWithTask(o, d);
        else e->EndAt(shorter);
    }
}

// A lead and a duration in the task's calendar become those of an
// assignment's own calendar over the same span from the task's start;
// chained assignments ("Linked") start from another, so they scale by the
// ratio of the two calendars' work over the task.
void ToOwnCalendar(CTask& task, const CCalendar* cal, const CCalendar* own, bool chained, int64_t d, int64_t& lead,
                   int64_t& seconds) {
    const TimeValue start = task.GetStart(false);
    if (start < 1) return;
    if (chained) {
        if (d <= 0) return;
        const double ratio =
            static_cast<double>(std::max<int64_t>(WorkBetween(own, start, AddWork(cal, start, d)), 0)) / static_cast<double>(d);
        lead = CapSeconds(std::trunc(static_cast<double>(lead) * ratio));
        seconds = CapSeconds(std::trunc(static_cast<double>(seconds) * ratio));
        return;
    }
    const TimeValue leadEnd = AddWork(cal, start, lead);
    const TimeValue end = AddWork(cal, leadEnd, seconds);
    const int64_t ownLead = CapSeconds(std::max<int64_t>(WorkBetween(own, start, leadEnd), 0));
    const TimeValue ownStart = MoveToWork(own, AddWork(own, start, ownLead));
    lead = ownLead;
    seconds = CapSeconds(std::max<int64_t>(WorkBetween(own, ownStart, end), 0));
}

// An edit recomputes the pool's totals at once; a scheduling run leaves
// them to its roll-up, which rebuilds every pool once.
bool PoolTotalsDue(CTask& task) {
    CProject* project = OwnerProject(&task);
    CVexoDocBase* doc = task.GetDoc();
    return task.TaskPool && task.pArray && project && !project->CalcSuspended && !project->RunUnderWay &&
           !(doc && doc->CalcSuspended);
}

}  // namespace

void CTask::TakeCalendar(CCalendar* calendar) {
    CCalendar* before = GetCalendar();
    ForEachAssignment([&](CRes* r) {
        if (r->CalendarId >= 0 && r->GetCalendar() == before) {
            r->SetCalendarPtr(nullptr);
            r->CalendarId = -1;
        }
    });
    SetCalendarPtr(calendar);
    if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
}

int CTask::CountAssignments() const {
    int n = 0;
    ForEachAssignment([&](CRes*) { ++n; });
    return n;
}

int CTask::CountAmountAssignments() const {
    int n = 0;
    bool shared = false;
    ForEachAssignment([&](CRes* r) {
        if (DrivesTask(r->CalcDur)) ++n;
        if (r->CalcDur == AmountMode::SharedTaskAmount) shared = true;
    });
    return n + (shared ? 1 : 0);
}

bool CTask::SetDuration(CPeriod duration, bool reschedule, bool efforts) {
    // The whole 64-bit value is kept within range: a duration above
    // 0x7fffffff is the largest duration, not a negative one.
    int64_t d = std::clamp<int64_t>(duration.Seconds, 0, MaxDuration);
    CVexoDocBase* doc = GetDoc();
    // Crew mode: with locked unit hours the crews absorb the change and
    // the resources give the duration.
    if (FirstRes && doc && doc->LockedUnitHour && !doc->LockedPcs && d != 0) {
        if (Type == 6) {
            Plan.Dur = 0;
        } else {
            const int64_t o = CapSeconds(Plan.Dur);
            if (o != 0) WorkGroupCount.Value = ValueOrZero(WorkGroupCount.Value) * static_cast<double>(o) / static_cast<double>(d);
            if (CountAmountAssignments() != 0) {
                ForEachAssignment([&](CRes* r) { TakeTaskAmount(r, *this); });
                CalcDates();
                CalcDuration(-1);
                return true;
            }
        }
    }
    // Never shorter than the work done.
    const int64_t done = CapSeconds(ReadAct().Dur);
    if (done > d) d = done;
    if (d < 0) return false;
    const int64_t old = CapSeconds(Plan.Dur);
    const bool changed = d != old;
    if (changed) SetModifiedTime(0);
    Plan.SetDur(d);
    // A fixed window keeps its length.
    if (!IsProjectSummary && !IsGroupRow) {
        CCalendar* cal = GetCalendar();
        if (const TimeValue ms = GetMustStart(); GetMustFinish() > 0 && ms > 0) SetMustFinish(AddWork(cal, ms, d), false);
        if (ReadAct().Start >= 1 && GetMustFinish() > 0) SetMustFinish(AddWork(cal, ReadAct().Start, d), false);
    }
    if (efforts && !Efforts.empty()) StretchEfforts(*this, old, d);
    // The assignments.
    CCalendar* cal = GetCalendar();
    ForEachAssignment([&](CRes* r) {
        if (changed) r->SetModifiedTime(0);
        switch (r->CalcDur) {
            case AmountMode::NoAdjust: break;
            case AmountMode::NoDur:
            case AmountMode::TasksDur: {
                int64_t own = d;
                if (r->GetCalendar() != cal) own = CapSeconds(WorkBetween(r->GetCalendar(), GetStart(false), GetFinish()));
                r->Recalc(CPeriod(own), false);
                CostFromHours(r);
                break;
            }
            default: {
                // The assignment keeps its place inside the task.
                const int64_t s = r->CalcDur == AmountMode::TasksEnd ? 0 : std::max<int64_t>(r->Lead.Seconds, 0);
                const int64_t a = r->Plan.Dur;
                if (CapSeconds(s + a) > 0) {
                    const double share = r->DurationShare;
                    const double whole = static_cast<double>(s + a);
                    int64_t lead = CapSeconds(std::trunc(static_cast<double>(d) * static_cast<double>(s) / whole * share));
                    int64_t own = CapSeconds(std::trunc(static_cast<double>(d) * static_cast<double>(a) / whole * share));
                    // Its share is of the task's days: on a calendar of its
                    // own it covers the same span, so that the task's
                    // duration read back from it is the one given.
                    if (CCalendar* rc = r->GetCalendar(); rc != cal)
                        ToOwnCalendar(*this, cal, rc, r->CalcDur == AmountMode::Linked, d, lead, own);
                    if (r->CalcDur != AmountMode::TasksEnd) r->Lead = CPeriod(lead);
                    r->Recalc(CPeriod(own), false);
                    r->RecalcDates(false);
                }
                HoursFromDuration(r);
                r->CalcUnitHours();
                CostFromHours(r);
                break;
            }
        }
        r->CalcUnitHours();
        if (r->CostStyle != CostStyleKind::Entered) r->CalcUnitCosts();
    });
    // The change goes on along the links.
    if (reschedule) {
        if (PoolTotalsDue(*this)) TaskPool->RecalcTotals();
        Reschedule(false);
    }
    RecalcAfterChange();
    if (reschedule) {
        if (CTask* parent = ParentTask()) parent->RollUpFromSubTasks();
        if (CapSeconds(Plan.Dur) < CapSeconds(ReadAct().Dur)) ApplyActualDuration(CPeriod(CapSeconds(Plan.Dur)), false);
    }
    return true;
}

bool CTask::SetAmount(double a, int /*unused*/, bool free) {
    SetModifiedTime(0);
    const double oldAmount = ValueOrZero(Plan.Amount);
    const int64_t oldDur = CapSeconds(Plan.Dur);
    bool unitHours = false;
    ForEachAssignment([&](CRes* r) { unitHours = unitHours || r->Plan.UnitHour > 0; });
    if (CountAmountAssignments() != 0 && unitHours && a != 0) Plan.Amount = ValueOrZero(a);
    else Plan.SetAmount(a, free, true);
    if (free && !Efforts.empty()) StretchEfforts(*this, oldDur, CapSeconds(Plan.Dur));
    // Without assignments the capacities give the duration.
    if (!FirstRes) {
        Plan.CalcDurFromCapac();
        RollUpValues();
        if (!ParentTask()) CalcDates();
        RollUpValues();
        CalcPlanCost();
        CalcWork();
        UpdateTaskPool();
        CalcRemainingBlock();
        return true;
    }
    // The assignments that do not take the task's duration first.
    ForEachAssignment([&](CRes* r) {
        if (r->CalcDur == AmountMode::TasksDur) return;
        r->SetModifiedTime(0);
        r->CalcAmountPerTask();
        if (oldDur == 0) r->Plan.Hour = 0;
        if (oldAmount != 0) {
            if (r->CalcDur == AmountMode::NoDur || r->CalcDur == AmountMode::NoAdjust) {
                r->CalcPcsAndLoad();
            } else if (!r->IsHoursLocked()) {
                if (r->Plan.UnitHour != 0) {
                    r->CalcHoursFromUnitHours();
                    r->Plan.CalcDur();
                } else {
                    r->Recalc(CPeriod(CapSeconds(std::trunc(static_cast<double>(r->Plan.Dur) * ValueOrZero(a) / oldAmount))), false);
                }
                r->RecalcDates(false);
            }
        } else {
            DateFromTask(r, *this);
            if (r->Plan.UnitHour != 0 && !r->IsHoursLocked()) r->CalcHoursFromUnitHours();
            else HoursFromDuration(r);
        }
        r->CalcUnitHours();
        r->CalcCost();
    });
    CalcDuration(-1);
    // Then those that take it.
    ForEachAssignment([&](CRes* r) {
        if (r->CalcDur != AmountMode::TasksDur) return;
        r->SetModifiedTime(0);
        r->CalcAmountPerTask();
        if (oldDur == 0) r->Plan.Hour = 0;
        DateFromTask(r, *this);
        if (r->Plan.UnitHour != 0 && !r->IsHoursLocked()) r->CalcHoursFromUnitHours();
        else HoursFromDuration(r);
        r->CalcUnitHours();
        r->CalcCost();
    });
    if (ParentTask()) CalcDuration(-1);
    CalcWork();
    UpdateTaskPool();
    CalcRemainingBlock();
    return true;
}

namespace {

// A capacity implies a duration; the block keeps the old one until
// SetDuration applies the new one with everything that follows from it.
template <class F>
bool ApplyCapacity(CTask& task, F setCapacity) {
    const int64_t old = task.Plan.Dur;
    setCapacity(task.Plan);
    const int64_t implied = task.Plan.Dur;
    task.Plan.Dur = std::max<int64_t>(old, 0);
    task.SetDuration(CPeriod(implied), true, true);
    if (!task.ParentTask()) task.CalcDates();
    task.CalcWork();
    task.CalcRemainingBlock();
    return true;
}

}  // namespace

bool CTask::SetPlanDayCapacity(double c) {
    return ApplyCapacity(*this, [c](BASECALC& b) { b.SetDayCapac(c); });
}

bool CTask::SetPlanHourCapacity(double c) {
    return ApplyCapacity(*this, [c](BASECALC& b) { b.SetHourCapac(c); });
}

bool CTask::SetPlanHours(double h) {
    CVexoDocBase* doc = GetDoc();
    // With locked unit hours the duration follows the hours.
    if (FirstRes && doc && doc->LockedUnitHour && h != 0 && Plan.Hour != 0 && CountAmountAssignments() == 0) {
        doc->LockedUnitHour = false;
        SetDuration(CPeriod(CapSeconds(std::trunc(static_cast<double>(Plan.Dur) * h / Plan.Hour))), true, false);
        doc->LockedUnitHour = true;
        return true;
    }
    if (!(h > 0)) return false;
    // The hours need an assignment to carry them.
    SetModifiedTime(0);
    const bool hadAssignments = FirstRes != nullptr;
    CProject* project = OwnerProject(this);
    if (!hadAssignments && project && !TextMode->Storage && (!TextMode->Numeric || TextMode->Exchange)) {
        auto* r = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(r);
        AttachAssignment(r);
        r->Plan.Start = GetStart(false);
    }
    // The hours are shared out.
    const int n = CountAssignments();
    const double ratio = Plan.Hour > 0 ? h / Plan.Hour : 1.0;
    ForEachAssignment([&](CRes* r) {
        if (!hadAssignments && GetPlanDuration() == 0) r->CalcDur = AmountMode::TasksStart;
        r->SetModifiedTime(0);
        const double hours = Plan.Hour <= 0 || r->Plan.Hour == 0 ? h / n : ratio * r->Plan.Hour;
        r->Plan.Hour = ValueOrZero(hours);
    });
    ForEachAssignment([&](CRes* r) {
        if (Efforts.empty()) {
            r->Plan.CalcDur();
        } else {
            HoursFromDuration(r);
        }
    });
    if (!hadAssignments && FirstRes) FirstRes->CalcDur = AmountMode::TasksDur;
    CalcDuration(-1);
    RollUpValues();
    UpdateTaskPool();
    CalcRemainingBlock();
    // The unit hours follow the new hours.
    if (doc && doc->LockedUnitHour && CountAmountAssignments() != 0 && Plan.Hour != 0) {
        doc->LockedUnitHour = false;
        ForEachAssignment([](CRes* r) { r->CalcUnitHours(); });
        doc->LockedUnitHour = true;
    }
    return true;
}

bool CTask::SetRemainingHours(double h) {
    Rem.Hour = ValueOrZero(h);
    Rem.UnitHour = Rem.Amount != 0 ? ValueOrZero(Rem.Hour / Rem.Amount) : 0.0;
    SetPlanHours(Rem.Hour + ValueOrZero(ReadAct().Hour));
    UpdateTaskPool();
    return true;
}

bool CTask::SetRemainingDuration(CPeriod duration) {
    Rem.SetDur(CapSeconds(duration.Seconds));
    Plan.Assign(ReadAct());
    Plan.Add(Rem);
    SetDuration(CPeriod(CapSeconds(Plan.Dur)), true, true);
    return true;
}

void CTask::SetCrewFactor(double factor) {
    factor = ValueOrZero(factor);
    const double old = ValueOrZero(WorkGroupCount.Value);
    CVexoDocBase* doc = GetDoc();
    if (CountAmountAssignments() == 0 && doc && doc->LockedUnitHour && factor != 0 && old != 0) {
        // More crews do the same work in less time.
        const int64_t d = CapSeconds(std::trunc(static_cast<double>(GetPlanDuration()) * old / factor));
        SetDuration(CPeriod(d), true, true);
        // With assignments the duration's crew rule has stored the factor.
        if (!FirstRes) WorkGroupCount.Value = factor;
        return;
    }
    WorkGroupCount.Value = factor;
    ForEachAssignment([&](CRes* r) { TakeTaskAmount(r, *this); });
    CalcDates();
}

}  // namespace lumora
