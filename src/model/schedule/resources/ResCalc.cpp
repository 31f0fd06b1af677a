// The plan block of an assignment: units, hours, amount, duration, costs,
// incomes and dates kept consistent under its modes, styles and locks.
#include <algorithm>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"

namespace lumora {

namespace {

inline double V0(double v) { return ValueOrZero(v); }

}  // namespace

// --- Recalculation after a new duration ---

void CRes::Recalc(const CPeriod& duration, bool notify) {
    const int64_t d = duration.Seconds;
    if (CalcDur == AmountMode::SharedTaskAmount && notify && Task) {
        const TimeValue end = AddWork(Plan.Start, d);
        const CCalendar* taskCal = TaskCalendarPtr();
        const int64_t work = taskCal ? taskCal->GetWorkTime(Plan.Start, end) : end - Plan.Start;
        TaskSetDuration(CPeriod(CapSeconds(work)));
        NotifyChanged(false);
        CalcRemainingDuration();
        return;
    }
    Plan.SetDur(d);
    Plan.UpdateDayCapac();
    Plan.UpdateHourCapac();

    if (CalcDur == AmountMode::NoDur || CalcDur == AmountMode::TasksDur) {
        if (IsHoursLocked()) {
            CalcPcsAndLoad();
        } else {
            if (CalcHours == HourMode::NoHours) {
                Plan.Hour = 0;
                Plan.Pcs = 0;
            } else {
                Plan.CalcHours();
            }
            CalcUnitHours();
            CalcCost();
            CalcIncome();
        }
    } else if (CalcDur == AmountMode::NoAdjust) {
        PlanHoursFollowDuration();
        if (CostFromHoursAllowed()) Plan.CostFromHourCost();
        CalcUnitHours();
        Plan.IncomeFromHourIncome();
    } else {
        if (notify) TaskCalcDuration();
        const CVexoDocBase* doc = Doc();
        const bool hoursHeld = !LockOverride() && (SolidHours || (doc && doc->LockedHours));
        if (hoursHeld || IsUnitHourLocked()) {
            CalcPcsAndLoad();
        } else {
            if (d <= 0) Plan.Hour = 0;
            else PlanHoursFollowDuration();
            CalcCostFromHours();
            CalcUnitHours();
            Plan.IncomeFromHourIncome();
        }
        MarkChanged();
        if (CVexoDocBase* dd = Doc()) dd->SetRecalcFlag();
    }

    if (notify) {
        TaskCalcWork();
        TaskReschedule(false);
        NotifyChanged(false);
    }
    CalcRemainingDuration();
}

// --- Plan setters ---

void CRes::SetPlanPcs(double units, bool recalc) {
    Plan.Pcs = V0(units);
    if (!recalc) return;
    if (CalcDur == AmountMode::SharedTaskAmount) {
        TaskRecalcFromAssignments();
    } else if (!ModeFollowsHours(CalcDur)) {
        PlanHoursFollowDuration();
        CalcUnitHours();
    } else {
        Plan.CalcDur();
        TaskCalcDuration();
    }
    TaskCalcWork();
    TaskReschedule(false);
    NotifyChanged(true);
}

void CRes::SetPlanHours(double hours, bool notify) {
    Plan.Hour = V0(hours);
    if (Plan.Amount != 0) Plan.UnitHour = V0(Plan.Hour / Plan.Amount);
    if (Plan.Hour == 0 && Plan.Amount == 0) Plan.Cost = 0;

    if (CostFromHoursAllowed()) Plan.CostFromHourCost();
    CalcUnitHours();
    Plan.IncomeFromHourIncome();

    if (ModeFollowsHours(CalcDur)) {
        Plan.CalcDur();
        TaskReschedule(false);
        if (notify) TaskCalcWork();
    } else {
        CalcPcsAndLoad();
        if (notify) TaskCalcWork();
        if (Plan.HourCost == 0) DeriveHourCosts();
        else if (CostFromHoursAllowed()) Plan.CostFromHourCost();
        CalcUnitHours();
    }

    NotifyChanged(notify);
    if (IncomeStyle == CostStyleKind::Automatic) Plan.CalcUnitIncome();
    // What is left is the new plan less the actuals: kept, it would tell of
    // the hours before.
    CalcRemaining();
}

void CRes::SetPlanAmount(double amount, bool notify) {
    amount = V0(amount);
    if (amount != Plan.Amount) Plan.Amount = amount;
    Plan.UpdateDayCapac();
    Plan.UpdateHourCapac();

    if (Plan.UnitHour == 0) CalcUnitHours();
    else if (!IsHoursLocked()) CalcHoursFromUnitHours();
    else if (!IsUnitHourLocked()) CalcUnitHours();

    if (Plan.UnitCost == 0) {
        DeriveUnitCosts();
    } else if (!IsCostLocked()) {
        CalcUnitCosts();
        DeriveHourCosts();
        CalcCost();
    } else {
        DeriveUnitCosts();
    }

    DeriveAmountPerTask();
    CalcIncome();

    if (ModeFollowsHours(CalcDur)) {
        Plan.CalcDur();
        TaskReschedule(false);
    }
    if (notify) {
        CalcLoadPercent();
        TaskCalcWork();
        TaskCalcPlanCost();
        NotifyChanged(true);
    }
}

void CRes::SetAmountPerTask(double perTask) {
    perTask = V0(perTask);
    Plan.AmountPerTask = perTask;
    if (Task) {
        SetPlanAmount(perTask * TaskPlanAmount(), true);
        Plan.AmountPerTask = perTask;
    }
    TaskRollUpValues();
}

void CRes::SetPlanUnitHours(double unitHours) {
    Plan.UnitHour = V0(unitHours);
    if (Plan.Amount != 0 && Plan.UnitHour != 0) Plan.Hour = V0(Plan.UnitHour * Plan.Amount);

    if (Plan.Amount != 0) {
        CalcHoursFromUnitHours();
        Plan.IncomeFromHourIncome();
        if (!IsCostLocked()) {
            if (CostFromHoursAllowed()) Plan.CostFromHourCost();
            DeriveUnitCosts();
        } else {
            DeriveHourCosts();
        }
    } else {
        CalcUnitHours();
    }

    if (!ModeFollowsHours(CalcDur)) CalcPcsAndLoad();
    else Plan.CalcDur();

    Plan.UpdateHourCapac();
    Plan.UpdateDayCapac();
    TaskCalcWork();
    TaskRollUpValues();
    TaskReschedule(false);
}

bool CRes::SetPlanPct(double pct) {
    if (!(pct > 0)) return false;
    Plan.Pct = pct;
    if (CalcDur == AmountMode::SharedTaskAmount) {
        TaskRecalcFromAssignments();
    } else if (!ModeFollowsHours(CalcDur)) {
        PlanHoursFollowDuration();
        CalcUnitHours();
    } else {
        Plan.CalcDur();
        TaskCalcDuration();
    }
    TaskCalcWork();
    TaskReschedule(false);
    ZeroPlanHoursIfNoHours();
    if (!CalcSuspended()) ResourceRecalcTotals(Resource);
    return true;
}

void CRes::SetPlanCapacity(double value, bool day) {
    if (IdExchangeMode) return;
    value = V0(value);
    if (CalcDur == AmountMode::SharedTaskAmount) {
        if (day) Plan.SetDayCapac(value, false);
        else Plan.SetHourCapac(value, false);
        TaskRecalcFromAssignments();
        CalcRemaining();
        return;
    }
    const int64_t old = Plan.Dur;
    const bool changed = day ? Plan.SetDayCapac(value, true) : Plan.SetHourCapac(value, true);
    if (changed) {
        const int64_t wanted = Plan.Dur;
        Plan.Dur = old;
        Recalc(CPeriod(wanted), true);
    }
    CalcRemaining();
}

// --- Costs and incomes ---

void CRes::SetPlanMoney(bool income, double value) {
    value = V0(value);
    const int style = income ? IncomeStyle : CostStyle;
    if (income) Plan.Income = value;
    else Plan.Cost = value;
    if (style == CostStyleKind::Automatic || style == CostStyleKind::FromHours) {
        if (income) Plan.CalcHourIncome();
        else Plan.CalcHourCost();
    }
    if (style == CostStyleKind::Automatic || style == CostStyleKind::FromAmount) {
        if (income) Plan.CalcUnitIncome();
        else Plan.CalcUnitCost();
    }
    Plan.Profit = V0(Plan.Income - Plan.Cost);
    CalcRemaining();
    TaskCalcPlanCost();
    NotifyChanged(true);
}

void CRes::SetPlanCost(double cost) { SetPlanMoney(false, cost); }

void CRes::SetPlanIncome(double income) { SetPlanMoney(true, income); }

void CRes::SetPlanUnitCost(double unitCost) {
    Plan.UnitCost = V0(unitCost);
    Plan.CostFromUnitCost();
    if (Plan.UnitCost == 0) {
        if ((CostType == 0 || CostType < 0 || CostType > 9) && Plan.Amount != 0) Plan.Cost = 0;
        if (Plan.Hour != 0) {
            Plan.HourCost = 0;
            Plan.Cost = 0;
        }
        // A cleared cost leaves no profit from it.
        Plan.Profit = V0(Plan.Income - Plan.Cost);
    }
    CalcUnitCosts();
    TaskCalcPlanCost();
    NotifyChanged(true);
}

void CRes::SetPlanHourCost(double hourCost) {
    Plan.HourCost = V0(hourCost);
    if (Plan.HourCost == 0) {
        Plan.Cost = 0;
        Plan.Profit = V0(Plan.Income - Plan.Cost);
    }
    Plan.CostFromHourCost();
    if (Plan.HourCost == 0 && Plan.Amount != 0) Plan.UnitCost = 0;
    if (CostFromHoursAllowed()) Plan.CostFromHourCost();
    Plan.CalcUnitCost();
    TaskCalcPlanCost();
    NotifyChanged(true);
}

void CRes::CalcCost() {
    if (IsCostLocked()) return;
    switch (CostStyle) {
        case CostStyleKind::Automatic:
            if (Plan.Hour != 0 && Plan.HourCost != 0) Plan.CostFromHourCost();
            else if (Plan.Amount != 0 && Plan.UnitCost != 0) Plan.CostFromUnitCost();
            break;
        case CostStyleKind::FromHours: Plan.CostFromHourCost(); break;
        case CostStyleKind::FromAmount: Plan.CostFromUnitCost(); break;
        default: break;
    }
}

void CRes::CalcIncome() {
    switch (IncomeStyle) {
        case CostStyleKind::Automatic:
            if (Plan.Hour != 0 && Plan.HourIncome != 0) Plan.IncomeFromHourIncome();
            else if (Plan.Amount != 0 && Plan.UnitIncome != 0) Plan.IncomeFromUnitIncome();
            if (Plan.HourIncome == 0) Plan.CalcHourIncome();
            Plan.CalcUnitIncome();
            break;
        case CostStyleKind::FromHours: Plan.IncomeFromHourIncome(); break;
        case CostStyleKind::FromAmount: Plan.IncomeFromUnitIncome(); break;
        case CostStyleKind::Entered:
            Plan.HourIncome = 0;
            Plan.UnitIncome = 0;
            break;
        default: break;
    }
}

void CRes::CalcCostFromHours() {
    if ((CostStyle == CostStyleKind::FromHours && !IsCostLocked()) || CostStyle == CostStyleKind::Automatic)
        Plan.CostFromHourCost();
}

void CRes::CalcUnitCosts() {
    if (IsCostLocked() || CostStyle != CostStyleKind::FromAmount) Plan.CalcUnitCost();
    else Plan.CostFromUnitCost();
    Plan.CalcHourCost();
}

void CRes::RefreshCost() {
    if (!IsCostLocked() && CostStyle == CostStyleKind::Automatic) {
        if (Plan.Hour != 0 && Plan.HourCost != 0) {
            Plan.CostFromHourCost();
            Plan.CalcUnitCost();
        } else {
            CalcUnitCosts();
            Plan.CalcHourCost();
        }
    } else {
        CalcCost();
    }
}

void CRes::RefreshIncome() {
    if (IncomeStyle == CostStyleKind::Automatic) {
        if (Plan.Hour != 0 && Plan.HourIncome != 0) {
            Plan.IncomeFromHourIncome();
            Plan.CalcUnitIncome();
        } else {
            Plan.IncomeFromUnitIncome();
            Plan.CalcHourIncome();
        }
    } else {
        CalcIncome();
    }
}

void CRes::DeriveUnitCosts() {
    if (CostStyle != CostStyleKind::FromAmount) return;
    for (BASECALC_RES* b : {&Plan, &Act, &Rem, &Tgt}) b->CalcUnitCost();
}

void CRes::DeriveHourCosts() {
    if (CostStyle != CostStyleKind::FromHours) return;
    for (BASECALC_RES* b : {&Plan, &Act, &Rem, &Tgt}) b->CalcHourCost();
}

// --- Units, hours and load ---

void CRes::CalcUnitHours() {
    if (IsUnitHourLocked()) return;
    for (BASECALC_RES* b : {&Plan, &Act, &Rem, &Tgt}) {
        if (b->Amount != 0) b->UnitHour = V0(b->Hour / b->Amount);
    }
}

void CRes::CalcHoursFromUnitHours() {
    if (CalcHours == HourMode::NoHours) {
        Plan.Hour = 0;
        Plan.Pcs = 0;
        return;
    }
    if (IsHoursLocked()) return;
    if (Plan.UnitHour != 0 && Plan.Amount != 0) Plan.Hour = V0(Plan.UnitHour * Plan.Amount);
}

void CRes::CalcPcsFromHours() {
    Act.CalcPcs();
    if (!IsPcsLocked()) Plan.CalcPcs();
    else CalcLoadPercent();
    Rem.CalcPcs();
}

void CRes::CalcPcsAndLoad() {
    Act.CalcPcs();
    if (IsPcsLocked()) {
        CalcLoadPercent();
        return;
    }
    Plan.CalcPcs();
    Rem.CalcPcs();
    CalcLoadPercent();
}

bool CRes::CalcLoadPercent() {
    const double f = Plan.Factor == 0 ? 1.0 : Plan.Factor;
    if (!(Plan.Hour > 0) || Plan.Dur == 0 || !(Plan.Pcs > 0)) return false;
    Plan.Pct = V0(Plan.Hour * 100.0 / (static_cast<double>(Plan.Dur) / 3600.0 * Plan.Pcs * f));
    return true;
}

// --- Amount per task ---

void CRes::CalcAmountPerTask() {
    if (Task) {
        const double taskAmount = TaskPlanAmount();
        if (LockOverride() || !SolidAmount) {
            if (Plan.AmountPerTask != 0) Plan.Amount = V0(taskAmount * Plan.AmountPerTask);
        } else {
            Plan.AmountPerTask = taskAmount != 0 ? V0(Plan.Amount / taskAmount) : 0.0;
        }
    }
    NotifyChanged(false);
}

void CRes::DeriveAmountPerTask() {
    if (!Task) return;
    const double taskAmount = TaskPlanAmount();
    Plan.AmountPerTask = taskAmount != 0 ? V0(Plan.Amount / taskAmount) : 0.0;
}

// --- Passing a change on ---

void CRes::NotifyChanged(bool updateTask) {
    ZeroPlanHoursIfNoHours();
    if (CalcSuspended()) return;
    ResourceRecalcTotals(Resource);
    if (updateTask) TaskAfterAssignmentChange();
}

// --- Dates ---

TimeValue CRes::SetStart(TimeValue t) {
    Plan.Start = t;
    MarkChanged();
    return t;
}

TimeValue CRes::SetFinish(TimeValue t) {
    if (Task && CalcDur != AmountMode::NoAdjust) {
        const TimeValue before = TaskFinish();
        if (before < t) {
            TaskExtendParentFinish(t);
            if (before != t) TaskReschedule(true);
        }
    }
    MarkChanged();
    Plan.Finish = t;
    return t;
}

CPeriod CRes::CalcDurationFromDates() {
    if (Plan.Start != 0 && Plan.Finish != 0) Plan.SetDur(WorkBetween(Plan.Start, Plan.Finish));
    else Plan.Dur = 0;
    return CPeriod(Plan.Dur);
}

void CRes::SetTypedStart(TimeValue t) {
    t = AddWork(t, 0);
    auto leadToStart = [&] {
        if (!Task || !TaskHasStart()) return;
        const CCalendar* cal = GetCalendar();
        const TimeValue ts = TaskStart();
        Lead = CPeriod(CapDuration(cal ? cal->GetWorkTime(ts, t) : t - ts));
    };
    if (CalcDur == AmountMode::NoAdjust) {
        if (Plan.Finish < t) SetFinish(t);
        MarkChanged();
        Plan.Start = t;
        // The lead first: the task re-dates its assignments by their leads
        // while it recomputes its hours, which would put the old start back.
        leadToStart();
        Recalc(CPeriod(CapDuration(WorkBetween(t, Plan.Finish))), true);
    } else if (!Task) {
        // Without a task nothing places the assignment by its lead.
        MarkChanged();
        Plan.Start = t;
    }
    leadToStart();
    RecalcDates(true);
}

void CRes::SetTypedFinish(TimeValue t) {
    t = SubtractWork(t, 0);
    if (CalcDur == AmountMode::NoAdjust) {
        if (t < Plan.Start) {
            Plan.Start = t;
            MarkChanged();
        }
        SetFinish(t);
        if (Task && TaskHasStart()) Lead = CPeriod(CapDuration(WorkBetween(TaskStart(), Plan.Start)));
    }
    // Without a task the typed finish still gives the duration; otherwise
    // the recalculation of the dates would put back the old finish.
    Recalc(CPeriod(CapDuration(WorkBetween(Plan.Start, t))), true);
    RecalcDates(true);
}

void CRes::SetTypedLead(const CPeriod& lead) {
    Lead = CPeriod(CapDuration(lead.Seconds));
    RecalcDates(true);
}

void CRes::SetTypedDuration(const std::wstring& text) {
    if (CalcDur == AmountMode::NoDur) Plan.Dur = 0;
    CPeriod period(Plan.Dur);
    int unit = GetDurationUnit();
    int64_t seconds = 0;
    period.Parse(seconds, text, unit, GetCalendar(), Plan.Dur, unit);
    Recalc(CPeriod(CapSeconds(seconds)), true);
    RecalcDates(true);
}

void CRes::SetTypedActualDate(int which, TimeValue t) {
    if (t < 1) return;
    if (which == 0) {
        Act.Start = AddWork(t, 0);
        Plan.Start = Act.Start;
    } else {
        Act.Finish = SubtractWork(t, 0);
        Plan.Finish = Act.Finish;
    }
}

void CRes::CalcDurationShare() {
    if (!Task) return;
    TaskCalcDuration();
    int64_t total = CapDuration(TaskDuration().Seconds);
    if (GetCalendar() != TaskCalendarPtr()) total = CapDuration(WorkBetween(TaskStart(), TaskFinish()));
    int64_t lead = CalcDur == AmountMode::TasksEnd ? 0 : Lead.Seconds;
    if (CalcDur == AmountMode::NoDur) Plan.Dur = 0;
    const int64_t covered = Plan.Dur + lead;
    if ((covered == 0 && total == 0) || covered > total) DurationShare = 1.0;
    else DurationShare = total == 0 ? 0.0 : static_cast<double>(covered) / static_cast<double>(total);
}

// --- Dates from the task ---

void CRes::RecalcDates(bool takeProgress) {
    if (Lead.Seconds < 0) {
        if (CalcDur == AmountMode::NoDur) Plan.Dur = 0;
        if (Plan.Dur > 0 && CalcDur != AmountMode::NoAdjust) Lead = CPeriod(0);
    }
    if (CalcDur == AmountMode::NoDur) Plan.Dur = 0;
    // An assignment without a start has no finish to compute.
    if (Plan.Start >= 1) Plan.Finish = AddWork(Plan.Start, Plan.Dur);
    if (takeProgress) TakeProgressFromTask();
    // The remaining span, and its duration with it: a recalculation runs
    // before the dates move, so a duration taken there would tell of the
    // span before this change.
    CalcRemainingDuration();
}

void CRes::RecalcStartFromFinish() {
    if (CalcDur == AmountMode::NoDur) Plan.Dur = 0;
    Plan.Start = SubtractWork(Plan.Finish, Plan.Dur);
}

void CRes::CalcLeadFromTask() {
    if (!Task || !GetCalendar()) return;
    // Negative when the assignment starts before its task.
    Lead = CPeriod(WorkBetween(TaskStart(), Plan.Start));
}

void CRes::RecalcAfterImport() {
    CalcUnitHours();
    DeriveHourCosts();
    DeriveUnitCosts();
    if (Act.Start == 0 && Act.Finish == 0) {
        Act.Dur = 0;
    } else {
        const TimeValue until = std::max(Act.Finish, ActMoment);
        if (Act.Start > 0 && until > 0) Act.SetDur(CapDuration(WorkBetween(Act.Start, until)));
    }
    CalcRemaining();
    ActDurPct = CNumber(CalcActualDurationPercent());
}

void CRes::ReapplyDuration() {
    if (ModeFollowsHours(CalcDur)) {
        Plan.CalcDur();
        TaskCalcDates();
        return;
    }
    CalcDurationFromDates();
    PlanHoursFollowDuration();
}

}  // namespace lumora
