// What has been done on an assignment and what is left: the actual and
// remaining blocks, progress fractions, sums of several assignments and the
// recorded actuals of its fields.
#include <algorithm>

#include "model/schedule/resources/Actuals.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/resources/Res.h"

namespace lumora {

namespace {

inline double V0(double v) { return ValueOrZero(v); }
inline double Percent(double actual, double plan) { return plan != 0 ? V0(actual * 100.0 / plan) : 0.0; }

}  // namespace

// --- Remaining block ---

void CRes::CalcRemaining() {
    Rem.CopyFrom(Plan);
    Rem.Amount = V0(Rem.Amount - V0(Act.Amount));
    Rem.Cost = V0(V0(Rem.Cost) - V0(Act.Cost));
    Rem.Income = V0(V0(Rem.Income) - V0(Act.Income));
    Rem.Profit = V0(V0(Rem.Profit) - V0(Act.Profit));
    Rem.Hour = V0(Rem.Hour - V0(Act.Hour));
    Rem.Pcs = V0(Rem.Pcs - V0(Act.Pcs));
    Rem.Dur = CapDuration(Rem.Dur - Act.Dur);
    CalcRemainingDuration();
    CalcActualPercents();
    Rem.CalcUnitCost();
    Rem.CalcHourCost();
}

CPeriod CRes::CalcRemainingDuration() {
    Rem.Start = Plan.Start;
    Rem.Finish = Plan.Finish;
    if (ActMoment >= 1 && ActMoment >= Act.Start && ActMoment <= Plan.Finish) Rem.Start = ActMoment;
    const int64_t work = WorkBetween(Rem.Start, Rem.Finish);
    Rem.Dur = work < 0 ? 0 : CapDuration(work);
    return CPeriod(Rem.Dur);
}

void CRes::CalcPlanFromActualAndRemaining() {
    Plan.Factor = V0(Act.Factor);
    Plan.Start = Act.Start;
    Plan.Finish = Act.Finish;
    Plan.Amount = V0(Act.Amount);
    Plan.Dur = CapSeconds(Act.Dur);
    Plan.Cost = V0(Act.Cost);
    Plan.Income = V0(Act.Income);
    Plan.Profit = V0(Act.Profit);
    Plan.Hour = V0(Act.Hour);
    Plan.Pcs = V0(Act.Pcs);
    Plan.Pct = V0(Act.Pct);
    Plan.UnitHour = V0(Act.UnitHour);
    Plan.AmountPerTask = V0(Act.AmountPerTask);
    Plan.HourCost = V0(Act.HourCost);
    Plan.UnitCost = V0(Act.UnitCost);
    Plan.DayCapac = V0(Act.DayCapac);
    Plan.HourCapac = V0(Act.HourCapac);
    Plan.HourIncome = V0(Act.HourIncome);
    Plan.UnitIncome = V0(Act.UnitIncome);

    if (Rem.Start > 0 && (Rem.Start < Plan.Start || Plan.Start == 0)) Plan.Start = Rem.Start;
    if (Rem.Finish >= 1 && Rem.Finish > Plan.Finish) Plan.Finish = Rem.Finish;

    Plan.Amount = V0(Plan.Amount + V0(Rem.Amount));
    Plan.Cost = V0(Plan.Cost + V0(Rem.Cost));
    Plan.Income = V0(Plan.Income + V0(Rem.Income));
    Plan.Profit = V0(Plan.Profit + V0(Rem.Profit));
    Plan.Hour = V0(Plan.Hour + V0(Rem.Hour));
    Plan.Pcs = V0(Plan.Pcs + V0(Rem.Pcs));
    Plan.Dur = CapSeconds(Plan.Dur + Rem.Dur);

    Plan.UpdateDayCapac();
    Plan.UpdateHourCapac();
    CalcPcsAndLoad();
}

void CRes::CalcActualPercents() {
    ActDurPct = CNumber(CalcActualDurationPercent());
    ActCostPct = CNumber(Percent(Act.Cost, Plan.Cost));
    ActIncomePct = CNumber(Percent(Act.Income, Plan.Income));
    ActProfitPct = CNumber(Percent(Act.Profit, Plan.Profit));
    ActHourPct = CNumber(Percent(Act.Hour, Plan.Hour));
    ActAmountPct = CNumber(Percent(Act.Amount, Plan.Amount));
}

double CRes::CalcActualDurationPercent() const {
    if (Act.Start != 0 && Act.Finish != 0) return 100.0;
    if (Plan.Dur == 0 || Act.Start == 0) return 0.0;
    return std::min(100.0, 100.0 * static_cast<double>(Act.Dur) / static_cast<double>(Plan.Dur));
}

// --- Actual setters ---

void CRes::SetActualHours(double hours, bool notify) {
    Act.Hour = V0(hours);
    Act.CostFromHourCost();
    if (Act.Amount != 0) Act.UnitHour = V0(Act.Hour / Act.Amount);
    ActHourPct = CNumber(Percent(Act.Hour, Plan.Hour));
    if (ModeFollowsHours(CalcDur)) {
        Act.CalcDur();
        Act.CalcPcs();
        if (notify) {
            TaskReschedule(false);
            TaskCalcWork();
        }
    } else {
        CalcPcsFromHours();
        if (notify) TaskCalcWork();
        if (Act.HourCost == 0) DeriveHourCosts();
        else if (CostFromHoursAllowed()) Plan.CostFromHourCost();
        CalcUnitHours();
    }
    NotifyChanged(true);
    CalcRemaining();
}

void CRes::SetActualAmount(double amount) {
    amount = V0(amount);
    if (amount != Act.Amount) Act.Amount = amount;
    Act.UpdateDayCapac();
    Act.UpdateHourCapac();
    if (Act.UnitHour != 0 && Act.Amount != 0) Act.Hour = V0(Act.UnitHour * Act.Amount);
    DeriveActualAmountPerTask();
    CalcRemaining();
}

void CRes::SetActualUnitHours(double unitHours) {
    Act.UnitHour = V0(unitHours);
    if (Act.Amount != 0) {
        Act.Hour = V0(Act.UnitHour * Act.Amount);
        Act.CostFromHourCost();
    }
    if (!ModeFollowsHours(CalcDur)) CalcPcsFromHours();
    else Plan.CalcDur();
    TaskCalcWork();
    TaskReschedule(false);
    CalcRemaining();
}

void CRes::SetActualAmountPerTask(double perTask) {
    Act.AmountPerTask = V0(perTask);
    if (Task) SetActualAmount(Act.AmountPerTask * TaskActualAmount());
    CalcRemaining();
    TaskRollUpValues();
}

void CRes::SetActualDuration(const CPeriod& duration, bool quiet) {
    Act.SetDur(duration.Seconds);
    Act.UpdateDayCapac();
    Act.UpdateHourCapac();
    if (Act.Dur > 0) {
        Act.Start = Plan.Start;
    } else {
        Act.Start = 0;
        Act.Finish = 0;
        ActMoment = 0;
    }
    TakeProgressFromTask();
    if (ModeFollowsHours(CalcDur) && IsHoursLocked()) {
        CalcPcsFromHours();
    } else {
        PlanHoursFollowDuration();
        CalcUnitHours();
    }
    TakeProgressFromTask();
    if (!quiet) {
        TaskCalcWork();
        TaskReschedule(false);
        CalcRemaining();
        NotifyChanged(true);
    }
    Act.CalcPcs();
}

void CRes::SetActualCost(double cost) {
    Act.Cost = V0(cost);
    Act.CalcUnitCost();
    Act.CalcHourCost();
    TaskCalcPlanCost();
    CalcRemaining();
    NotifyChanged(true);
}

void CRes::SetActualIncome(double income) {
    Act.Income = V0(income);
    Act.CalcUnitIncome();
    Act.CalcHourIncome();
    TaskCalcPlanCost();
    CalcRemaining();
    NotifyChanged(true);
}

void CRes::SetActualUnitCost(double unitCost) {
    Act.UnitCost = V0(unitCost);
    Act.CostFromUnitCost();
    TaskCalcPlanCost();
    NotifyChanged(true);
}

void CRes::SetActualHourCost(double hourCost) {
    Act.HourCost = V0(hourCost);
    if (Act.HourCost == 0) Act.Cost = 0;
    Act.CostFromHourCost();
    TaskCalcPlanCost();
    NotifyChanged(true);
}

void CRes::DeriveActualAmountPerTask() {
    if (!Task) return;
    const double taskAmount = TaskActualAmount();
    Act.AmountPerTask = taskAmount != 0 ? V0(Act.Amount / taskAmount) : 0.0;
}

void CRes::CalcActualAmountPerTask() {
    if (!Task) return;
    const double taskAmount = TaskActualAmount();
    if (LockOverride() || !SolidAmount) Act.Amount = V0(taskAmount * Act.AmountPerTask);
    else Act.AmountPerTask = taskAmount != 0 ? V0(Act.Amount / taskAmount) : 0.0;
}

void CRes::DeriveTargetAmountPerTask() {
    if (!Task) return;
    const double taskAmount = TaskTargetAmount();
    Tgt.AmountPerTask = taskAmount != 0 ? V0(Tgt.Amount / taskAmount) : 0.0;
}

// --- Remaining setters ---

void CRes::SetRemainingPcs(double units) {
    Rem.Pcs = V0(units);
    if (!ModeFollowsHours(CalcDur)) {
        Rem.CalcHours();
        Plan.Hour = V0(V0(Act.Hour) + Rem.Hour);
        CalcUnitHours();
    } else {
        Rem.CalcDur();
        Plan.SetDur(Act.Dur + Rem.Dur);
        Rem.CalcHours();
        TaskCalcDuration();
    }
    TaskCalcWork();
    TaskReschedule(false);
    NotifyChanged(true);
}

void CRes::SetRemainingHours(double hours) {
    Rem.Hour = V0(hours);
    SetPlanHours(Rem.Hour + V0(Act.Hour), true);
}

void CRes::SetRemainingAmount(double amount) {
    amount = V0(amount);
    if (amount != Rem.Amount) Rem.Amount = amount;
    Rem.UpdateDayCapac();
    Rem.UpdateHourCapac();
    if (ModeFollowsHours(CalcDur)) {
        if (Rem.UnitHour != 0 && Rem.Amount != 0) Rem.Hour = V0(Rem.UnitHour * Rem.Amount);
        Rem.CalcDur();
    }
    CalcPlanFromActualAndRemaining();
    TaskReschedule(false);
}

void CRes::SetRemainingUnitHours(double unitHours) {
    Rem.UnitHour = V0(unitHours);
    if (Rem.UnitHour != 0 && Rem.Amount != 0) Rem.Hour = V0(Rem.UnitHour * Rem.Amount);
    const bool followsHours = ModeFollowsHours(CalcDur);
    if (!followsHours) {
        Rem.CalcPcs();
        Plan.Hour = V0(V0(Act.Hour) + Rem.Hour);
        Plan.CalcPcs();
    }
    if (Rem.Amount != 0) {
        Rem.Hour = V0(Rem.UnitHour * Rem.Amount);
        Rem.CostFromHourCost();
        Rem.IncomeFromHourIncome();
    }
    if (!followsHours) {
        Rem.CalcHours();
        Rem.CostFromHourCost();
        Rem.IncomeFromHourIncome();
        Rem.CalcPcs();
    } else {
        Rem.CalcDur();
        TaskCalcWork();
        TaskReschedule(false);
    }
    CalcPlanFromActualAndRemaining();
}

void CRes::SetRemainingAmountPerTask(double perTask) {
    Rem.AmountPerTask = V0(perTask);
    if (Task) {
        SetRemainingAmount(Rem.AmountPerTask * TaskRemainingAmount());
    } else {
        CalcPlanFromActualAndRemaining();
    }
    TaskRollUpValues();
}

void CRes::SetRemainingCost(double cost) {
    Rem.Cost = V0(cost);
    Rem.CalcHourCost();
    Rem.CalcUnitCost();
    CalcPlanFromActualAndRemaining();
}

void CRes::SetRemainingUnitCost(double unitCost) {
    Rem.UnitCost = V0(unitCost);
    Rem.CostFromUnitCost();
    Rem.CalcHourCost();
    CalcPlanFromActualAndRemaining();
    TaskCalcPlanCost();
    NotifyChanged(true);
}

void CRes::SetRemainingHourCost(double hourCost) {
    Rem.HourCost = V0(hourCost);
    if (Rem.HourCost == 0) Rem.Cost = 0;
    Rem.CostFromHourCost();
    Rem.CalcUnitCost();
    CalcPlanFromActualAndRemaining();
    TaskCalcPlanCost();
    NotifyChanged(true);
}

// --- Progress fraction ---

bool CRes::SetProgress(double fraction, bool obeyOptions) {
    SetModifiedTime(0);
    const CVexoDocBase* doc = Doc();
    // Without a document the switches keep a new document's settings.
    const bool amountOn = !doc || doc->ProgressAmount;
    const bool durationOn = !doc || doc->ProgressDuration;
    const bool hoursOn = !doc || doc->ProgressHours;
    const bool costsOn = !doc || doc->ProgressCosts;
    const bool incomesOn = !doc || doc->ProgressIncomes;
    const bool updateActual = doc && doc->UpdateActual;

    if (durationOn) {
        const double d = static_cast<double>(Plan.Dur) * fraction;
        const int64_t seconds = CapSeconds(d);
        if (seconds > 0) Act.Start = Plan.Start;
        Act.SetDur(seconds);
        Act.UpdateDayCapac();
        Act.UpdateHourCapac();
        if (Act.Dur == 0) {
            Act.Start = 0;
            Act.Finish = 0;
            ActMoment = 0;
        }
    }
    if (!obeyOptions || (updateActual && durationOn)) {
        if (amountOn) Act.Amount = V0(fraction * V0(Plan.Amount));
        if (hoursOn) Act.Hour = V0(fraction * V0(Plan.Hour));
        if (costsOn) Act.Cost = V0(fraction * V0(Plan.Cost));
        if (incomesOn) Act.Income = V0(fraction * V0(Plan.Income));
    }
    MarkChanged();
    CalcActualPercents();
    CalcRemaining();
    return true;
}

// --- Sums of several assignments ---

void CRes::AddFrom(CRes& o) {
    BASECALC_RES* mine[4] = {&Plan, &Act, &Rem, &Tgt};
    const BASECALC_RES* theirs[4] = {&o.Plan, &o.Act, &o.Rem, &o.Tgt};
    for (int k = 0; k < 4; ++k) mine[k]->Add(*theirs[k]);
    if (o.ActMoment >= 1 && o.ActMoment > ActMoment) ActMoment = o.ActMoment;
    for (int i = 0; i < kUserFields; ++i) Number[i] = CNumber(V0(Number[i].Value) + V0(o.Number[i].Value));
    if (!IsRegister) return;
    const TimeValue start = o.GetStart();
    const TimeValue finish = o.GetFinish();
    if (RegisterStart == 0 || RegisterStart > start) RegisterStart = start;
    if (RegisterFinish == 0 || RegisterFinish < finish) RegisterFinish = finish;
    for (int k = 0; k < 4; ++k) mine[k]->Amount = V0(mine[k]->Amount + V0(theirs[k]->Amount));
    CalcUnitHours();
    CalcActualPercents();
}

void CRes::ClearValues() {
    for (CNumber& n : Number) n = CNumber(0.0);
    for (BASECALC_RES* b : {&Plan, &Act, &Rem, &Tgt}) b->Clear();
}

// --- Recorded actuals ---

double CRes::SumActuals(int field, double& value, TimeValue from, TimeValue to, int& state, bool& flag) const {
    flag = false;
    value = SumActualRecords(CActualsList, field, from, to, state, flag);
    return value;
}

void CRes::ReapplyActuals(int field) {
    const bool listed = IsInIdList(field);
    double sum = 0;
    int state = 0;
    bool flag = false;
    SumActuals(field, sum, 0, 0, state, flag);
    if (sum != 0 || listed) SetFieldValue(field, sum);
}

}  // namespace lumora
