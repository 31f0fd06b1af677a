// What an assignment asks of its task, and the date rules that follow the
// task.
//
// An edited assignment has its task recompute what the assignment feeds:
// its duration, dates and hours, its costs and sums, its shared amounts,
// its dates in the remaining block, its type sums and its task pool. Inside the scheduling run these requests do
// nothing: the run recomputes every task's dates, sums and pools once, and a
// recomputation per assignment would make it quadratic. An assignment
// without a task asks nothing.
#include <algorithm>

#include "model/schedule/places/Area.h"
#include "model/records/BaseCalc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskSchedule.h"

namespace lumora {

namespace {

inline double V0(double v) { return ValueOrZero(v); }

// The task that takes an assignment's change now: none without a task or
// inside the run.
CTask* TaskToUpdate(CTask* task) { return task && !schedule::InRun(task) ? task : nullptr; }

}  // namespace

// No flag of the task lifts the locks of its assignments yet.
bool CRes::LockOverride() const { return false; }

// An assignment of an area reads the same values of its area.
double CRes::TaskPlanAmount() const { return Task ? V0(Task->Plan.Amount) : Area ? V0(Area->Plan.Amount) : 0.0; }
double CRes::TaskActualAmount() const { return Task ? V0(Task->ReadAct().Amount) : Area ? V0(Area->Act.Amount) : 0.0; }
double CRes::TaskRemainingAmount() const { return Task ? V0(Task->Rem.Amount) : Area ? V0(Area->Rem.Amount) : 0.0; }
double CRes::TaskTargetAmount() const { return Task ? V0(Task->Tgt().Amount) : Area ? V0(Area->Tgt.Amount) : 0.0; }
TimeValue CRes::TaskStart() const { return Task ? Task->GetStart(false) : Area ? Area->Plan.Start : 0; }
TimeValue CRes::TaskFinish() const { return Task ? Task->GetFinish() : Area ? Area->Plan.Finish : 0; }
bool CRes::TaskHasStart() const { return TaskStart() != 0; }
CCalendar* CRes::TaskCalendarPtr() const { return Task ? Task->GetCalendar() : Area ? Area->GetCalendar() : nullptr; }
int CRes::TaskDurationUnit() const { return Task ? Task->DurationUnit : Area ? Area->DurationUnit : 0; }
CPeriod CRes::TaskDuration() const {
    if (Task) return CPeriod(Task->GetPlanDuration());
    return Area ? CPeriod(CapSeconds(Area->Plan.Dur)) : CPeriod(0);
}

void CRes::TaskCalcDuration() {
    if (CTask* t = TaskToUpdate(Task)) t->CalcDuration(-1);
}

void CRes::TaskCalcWork() {
    if (CTask* t = TaskToUpdate(Task)) t->CalcWork();
}

void CRes::TaskRecalcFromAssignments() {
    if (CTask* t = TaskToUpdate(Task)) t->RecalcFromAssignments();
}

void CRes::TaskCalcPlanCost() {
    if (CTask* t = TaskToUpdate(Task)) t->CalcPlanCost();
}

void CRes::TaskRollUpValues() {
    if (CTask* t = TaskToUpdate(Task)) t->RollUpValues();
}

void CRes::TaskCalcDates() {
    if (CTask* t = TaskToUpdate(Task)) t->CalcDates(0);
}

void CRes::TaskCalcResourceDuration() {
    if (CTask* t = TaskToUpdate(Task)) t->CalcDuration(-1);
}

void CRes::TaskAfterAssignmentChange() {
    CTask* t = TaskToUpdate(Task);
    if (!t) return;
    t->StoreDatesInCalc();
    t->UpdateTaskPool();
}

// An assignment leaving a cost (income) type: the task's sums of that type
// are cleared where the task lets them be entered; where they are derived
// the task's cost recomputation clears them anyway.
void CRes::TaskClearTypeSums(int type, bool income) {
    if (!Task || type < 0 || type >= BASECALC::kTypes) return;
    if (!Task->IsFieldEditable((income ? 75 : 61) + type)) return;
    // A task without an actual block has the value at zero already.
    for (BASECALC* b : {&Task->Plan, Task->ActIfAny(), &Task->Rem, &Task->TgtForWrite()}) {
        if (!b) continue;
        if (income) b->IncomeType[type] = 0;
        else b->CostType[type] = 0;
    }
}

void CRes::TaskSetDuration(const CPeriod& duration) {
    if (!Task) return;
    Task->Plan.SetDur(duration.Seconds);
    TaskReschedule(true);
}

void CRes::TaskReschedule(bool flag) {
    if (Task) Task->Reschedule(flag);
}

void CRes::TaskExtendParentFinish(TimeValue t) {
    if (Task) Task->ExtendParentFinish(t, false);
}

void CRes::TaskZeroMilestoneDuration() {
    if (Task && Task->Type == 6) Task->Plan.Dur = 0;
}

// --- Dates from the task ---

void CRes::AttachToTask(CTask* task) {
    if (!Task) return;
    FitToTask();
    const int unit = TaskDurationUnit();
    DurationUnit = unit > 7 ? 4 : unit;
    // A task without a calendar of its own gives none: the assignment then
    // follows the task's calendar wherever it is set later.
    if (Task->CalendarId >= 0) {
        SetCalendarPtr(Task->GetCalendar());
    } else {
        SetCalendarPtr(nullptr);
        CalendarId = -1;
    }
    if (task) {
        const double amount = V0(task->Plan.Amount);
        if (amount != Plan.Amount) Plan.Amount = amount;
    }
    Plan.UpdateDayCapac();
    Plan.UpdateHourCapac();
    Plan.AmountPerTask = 1.0;
    RecalcDates(true);
    PlanHoursFollowDuration();
    CalcUnitHours();
    // The remaining block is what the new plan leaves after the actuals: the
    // one of the resource's binding told of the plan before the task's.
    CalcRemaining();
}

void CRes::FitToTask() {
    if (!Task) return;
    const TimeValue start = Task->GetStart(false);
    Plan.Start = start;
    const int64_t taskDuration = Task->GetPlanDuration();
    const CCalendar* taskCal = Task->GetCalendar();
    const TimeValue end = taskCal ? taskCal->AddWorkTime(start, taskDuration) : start + taskDuration;
    Plan.SetDur(WorkBetween(start, end));
}

void CRes::TakeProgressFromTask() {
    if (!Task || Task->ReadAct().Start <= 0) return;
    const int64_t plan = CapDuration(Plan.Dur);
    if (CapDuration(Act.Dur) > plan) Act.SetDur(plan);

    auto clampToPlan = [this](TimeValue t) {
        if (t <= Plan.Start) return Plan.Start;
        if (t >= Plan.Finish) return Plan.Finish;
        return t;
    };
    Act.Start = clampToPlan(Task->ReadAct().Start);
    if (Task->ReadAct().Finish > 0) Task->ActMoment = Task->ReadAct().Finish;
    ActMoment = clampToPlan(Task->ActMoment);

    const TimeValue from = std::clamp(Act.Start, GetRangeStart(), std::max(GetRangeStart(), GetRangeFinish()));
    const TimeValue to = std::clamp(ActMoment, GetRangeStart(), std::max(GetRangeStart(), GetRangeFinish()));
    const int64_t work = WorkBetween(from, to);

    if (Plan.Dur <= 0) {
        Act.Start = ActMoment = Act.Finish = Plan.Start;
    } else if (work == 0) {
        Act.Start = ActMoment = Act.Finish = 0;
    } else {
        Act.Finish = 0;
    }
    if (ActMoment == Plan.Finish) Act.Finish = Plan.Finish;
}

}  // namespace lumora
