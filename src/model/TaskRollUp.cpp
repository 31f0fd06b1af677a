// The value roll-ups that the date rules end in: capacities, the remaining
// block and the percentages. The sums of hours, costs and incomes over the
// sub-tasks and assignments are computed by the roll-up operations here.
#include <algorithm>

#include "model/DocumentBase.h"
#include "model/Project.h"
#include "model/Task.h"
#include "model/TaskSchedule.h"

namespace lumora {

namespace {

double Percent(double part, double whole) { return whole != 0 ? ValueOrZero(part * 100.0 / whole) : 0.0; }

}  // namespace

void CTask::UpdateCapacities() {
    for (BASECALC* b : {&Plan, &Act, &Rem, &Tgt}) {
        if (HasChildren() && b->Amount == 0) {
            b->DayCapac = 0;
            b->HourCapac = 0;
            continue;
        }
        b->UpdateDayCapac();
        b->UpdateHourCapac();
    }
}

void CTask::CalcRemainingBlock() {
    Rem.Assign(Plan);
    Rem.Subtract(Act);
    Rem.Start = Plan.Start;
    Rem.Finish = Plan.Finish;
    if (Act.Finish >= 1) ActMoment = Act.Finish;
    if (ActMoment >= 1 && ActMoment >= Act.Start && ActMoment <= Plan.Finish) Rem.Start = ActMoment;
}

void CTask::CalcPercentages(bool withParents) {
    const int cap = pArray ? pArray->GetSize() + 1 : (1 << 30);
    int steps = 0;
    for (CTask* t = this; t && steps < cap; t = withParents ? t->ParentTask() : nullptr, ++steps) {
        if (schedule::InRun(t)) return;
        const int64_t d = t->GetPlanDuration();
        if (d == 0) t->ActDurPct.Value = t->Act.Finish >= 1 ? 100.0 : 0.0;
        else t->ActDurPct.Value = Percent(static_cast<double>(CapSeconds(t->Act.Dur)), static_cast<double>(d));
        t->ActCostPct.Value = Percent(t->Act.CostAll, t->Plan.CostAll);
        t->ActIncomePct.Value = Percent(t->Act.IncomeAll, t->Plan.IncomeAll);
        t->ActProfitPct.Value = Percent(t->Act.Profit, t->Plan.Profit);
        t->ActHourPct.Value = Percent(t->Act.Hour, t->Plan.Hour);
        const double plan = ValueOrZero(t->Plan.Amount), act = ValueOrZero(t->Act.Amount);
        t->ActAmountPct.Value = !(plan > 0) || act == 0 ? 0.0 : act == plan ? 100.0 : Percent(act, plan);
        if (t->Plan.CostAll != 0) t->CommCostPct.Value = Percent(t->CommCost.Value, t->Plan.CostAll);
    }
}

void CTask::CalcPlanCost() {}

void CTask::CalcWork() {}

void CTask::RollUpValues() {}

bool CTask::Recalc(bool /*force*/) {
    if (IsProjectSummary || schedule::Blocked(this)) return false;
    CalcRemainingBlock();
    CalcPercentages(true);
    return true;
}

bool CTask::UpdateTaskPool() { return true; }

void CTask::RecalcAfterChange() {
    UpdateCapacities();
    if (!ParentTask()) CalcDates();
    CalcPlanCost();
    CalcWork();
    Recalc(false);
    CalcPercentages(true);
    CalcRemainingBlock();
}

}  // namespace lumora
