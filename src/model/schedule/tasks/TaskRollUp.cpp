// The value roll-ups of a task: hours, costs, incomes, profits, unit values,
// percentages and earned values from its sub-tasks, its assignments and its
// own entered values. Every sum is rebuilt from zero, never accumulated
// across calls.
//
// Walks over the outline go through explicit stacks: outlines can be deep,
// and the run's worker threads have small stacks.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/core/ScalarValue.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/calendars/WorkTime.h"
#include "platform/Text.h"
#include "model/schedule/resources/Actuals.h"

namespace lumora {

namespace {

inline double V0(double v) { return ScalarValueOrZero(v); }

// a / b; 0 when b is 0 or the quotient is no value.
double Quot(double a, double b) { return b != 0 ? V0(a / b) : 0.0; }
double Percent(double part, double whole) { return whole != 0 ? V0(part * 100.0 / whole) : 0.0; }

// The effort block takes the plan amount and the unit hours that gives; a
// task without a block keeps none while those hours are a plain zero.
void TakeEffortAmount(CTask& t) {
    const double amount = V0(t.Plan.Amount);
    if (!t.HasEffortBlock() && std::bit_cast<uint64_t>(Quot(0.0, amount)) == 0) {
        t.SetEffortAmount(amount);
        return;
    }
    BASECALC& e = t.EffortForWrite();
    e.Amount = amount;
    e.UnitHour = Quot(e.Hour, e.Amount);
}

// An assignment's cost or income type; values outside 0..9 count as 0.
int TypeIndex(int type) { return type >= 0 && type < BASECALC::kTypes ? type : 0; }

bool SettingOn(CTask& t, int field) {
    CBaseArray* list = t.GetFieldCollection();
    return list && list->GetMasterFieldSetting(field) != 0;
}

// Adds v to one entry of the task's target block. Zero added to a task
// without one leaves it without one, and the check of a fresh block for zero
// costs more than the sum.
void AddToTgtEntry(CTask& t, BASECALC_TYPES BASECALC::*entry, int k, double v) {
    if (!t.HasTgt() && v == 0) return;
    t.EditTgt([&](BASECALC& b) { (b.*entry)[k] += v; });
}

// Hours from duration, amount, factor and load; hour mode 0 clears them.
void HourRule(CRes& r) {
    if (r.CalcHours == HourMode::NoHours) {
        r.Plan.Hour = 0;
        r.Plan.Pcs = 0;
    } else {
        r.Plan.CalcHours();
    }
}

// The assignment's amount per task unit. Inside a run the resources and
// pools are recomputed once at its end, so the assignment does not pass the
// change on to its resource (one resource per assignment would make the run
// quadratic).
void RefreshAmountPerTask(CRes& r, bool inRun) {
    if (!inRun) {
        r.CalcAmountPerTask();
        return;
    }
    if (!r.Task) return;
    const double taskAmount = V0(r.Task->Plan.Amount);
    if (!r.SolidAmount) {
        if (r.Plan.AmountPerTask != 0) r.Plan.Amount = V0(taskAmount * r.Plan.AmountPerTask);
    } else {
        r.DeriveAmountPerTask();
    }
    if (r.CalcHours == HourMode::NoHours) {
        r.Plan.Hour = 0;
        r.Plan.Pcs = 0;
    }
}

// The hour rules of an assignment for the work sums.
void AssignmentHours(CTask& t, CRes& r) {
    const bool leaf = t.IsLeaf();
    const bool locked = r.IsHoursLocked();
    const int mode = r.CalcDur;
    const bool followsTask = mode == AmountMode::NoDur || mode == AmountMode::TasksDur || mode == AmountMode::NoAdjust;
    if (leaf || locked) {
        if (followsTask) {
            if (r.Plan.UnitHour != 0) r.CalcHoursFromUnitHours();
            else if (r.CalcHours == HourMode::NoHours) HourRule(r);
            else if (!locked) r.Plan.CalcHours();
            if (locked) r.CalcLoadPercent();
        } else {
            r.CalcLoadPercent();
        }
    } else {
        HourRule(r);
    }
}

}  // namespace

// --- Capacities, remaining block and type values ---

int64_t CTask::SumDateValue(int field, bool force) {
    auto own = [field](CTask* t) -> int64_t {
        switch (field) {
            case TaskField::PlanDur: return t->GetPlanDuration();
            case TaskField::ActDur: return CapSeconds(t->ReadAct().Dur);
            case TaskField::RemDuration: return CapSeconds(t->Rem.Dur);
            default: return t->GetDateValue(field);
        }
    };
    auto sums = [&](CTask* t) {
        return !t->IsGroupRow && !t->IsProjectSummary && t->HasChildren() && (force || SettingOn(*t, field));
    };
    if (!sums(this)) return own(this);
    // Post-order: when a task is done, the values of its direct sub-tasks
    // are the last entries of the stack.
    std::vector<int64_t> values;
    ForEachInPostOrder([&](CTask* t) {
        int64_t n = 0, sum = 0;
        t->ForEachChild([&](CTask*) { ++n; });
        for (; n > 0 && !values.empty(); --n) {
            sum += values.back();
            values.pop_back();
        }
        values.push_back(sums(t) ? sum : own(t));
    });
    return values.empty() ? 0 : values.back();
}

void CTask::UpdateCapacities() {
    // A leaf's summed duration is its own plan duration (GetPlanDuration):
    // the setting is read only where taking it could change the stored one.
    const bool leafKeepsDuration = !IsGroupRow && !HasChildren() && Type != 6 && Plan.Dur >= 0 && Plan.Dur <= MaxDuration;
    if (!leafKeepsDuration && (IsGroupRow || (!IsProjectSummary && pArray && SettingOn(*this, TaskField::PlanDur)))) {
        Plan.Dur = CapSeconds(SumDateValue(TaskField::PlanDur, false));
    }
    auto update = [&](BASECALC& b) {
        if (HasChildren() && b.Amount == 0) {
            b.DayCapac = 0;
            b.HourCapac = 0;
            return;
        }
        b.UpdateDayCapac();
        b.UpdateHourCapac();
    };
    update(Plan);
    update(Rem);
    // The capacities of a block at zero are zero.
    if (BASECALC* a = ActIfAny()) update(*a);
    if (HasTgt()) EditTgt(update);
}

void CTask::StoreDatesInCalc() {
    Rem.Start = Plan.Start;
    Rem.Finish = Plan.Finish;
    if (ReadAct().Finish >= 1) ActMoment = ReadAct().Finish;
    if (ActMoment >= 1 && ActMoment >= ReadAct().Start && ActMoment <= Plan.Finish) Rem.Start = ActMoment;
}

void CTask::CalcRemainingBlock() {
    Rem.Assign(Plan);
    Rem.Subtract(ReadAct());
    StoreDatesInCalc();
}

void CTask::ClearDerivedTypeValues() {
    // A type is entered by hand unless it is summed from the sub-tasks or an
    // assignment books into it; the others come only from the sums.
    const bool summary = HasChildren();
    // A leaf without assignments derives no type.
    if (!summary && !FirstRes) return;
    bool costBooked[BASECALC::kTypes] = {}, incomeBooked[BASECALC::kTypes] = {};
    bool anyAssignment = false;
    ForEachAssignment([&](CRes* r) {
        anyAssignment = true;
        costBooked[TypeIndex(r->CostType)] = true;
        incomeBooked[TypeIndex(r->IncomeType)] = true;
    });
    for (int k = 0; k < BASECALC::kTypes; ++k) {
        const bool costDerived =
            (summary && SettingOn(*this, TaskField::PlanCostType1 + k)) || (anyAssignment && costBooked[k]);
        const bool incomeDerived =
            (summary && SettingOn(*this, TaskField::PlanIncomeType1 + k)) || (anyAssignment && incomeBooked[k]);
        auto clear = [&](BASECALC& b) {
            if (costDerived) b.CostType[k] = 0;
            if (incomeDerived) b.IncomeType[k] = 0;
        };
        clear(Plan);
        clear(Rem);
        // Cleared entries of a task without an actual or target block leave
        // it without.
        if (BASECALC* a = ActIfAny()) clear(*a);
        if ((costDerived || incomeDerived) && HasTgt()) EditTgt(clear);
    }
}

// --- Costs and incomes ---

void CTask::CalcCostTotals() {
    CVexoDocBase* doc = GetDoc();
    if (doc && doc->CalcSuspended) return;
    if (DirectUnitCost.Value != 0 && !IsNoValue(DirectUnitCost.Value) && Plan.Amount != 0) {
        Plan.CostTask = V0(Plan.Amount * DirectUnitCost.Value);
    }
    // A task without an actual block has its totals at zero.
    for (BASECALC* b : {&Plan, ActIfAny(), &Rem}) {
        if (!b) continue;
        b->CostAll = V0(V0(b->CostSubTask) + V0(b->CostTask) + V0(b->CostRes));
        b->Profit = V0(b->IncomeAll - b->CostAll);
    }
    if (Plan.Amount != 0) Plan.UnitCost = Quot(Plan.CostAll, Plan.Amount);
    if (Plan.Hour != 0) Plan.HourCost = Quot(Plan.CostAll, Plan.Hour);
    CalcRemainingBlock();
    CalcEarnedValue();
}

void CTask::CalcIncomeTotals() {
    for (BASECALC* b : {&Plan, ActIfAny(), &Rem}) {
        if (!b) continue;
        b->IncomeAll = V0(V0(b->IncomeSubTask) + V0(b->IncomeTask) + V0(b->IncomeRes));
        b->Profit = V0(b->IncomeAll - b->CostAll);
    }
    CalcRemainingBlock();
}

double CTask::CalcPlanCost() {
    if (IsProjectSummary) return V0(Plan.CostAll);
    // The task and then its parent chain; each takes its own assignments.
    const int cap = pArray ? pArray->GetSize() + 1 : (1 << 30);
    int steps = 0;
    for (CTask* t = this; t && !t->IsProjectSummary && steps < cap; t = t->ParentTask(), ++steps) {
        for (BASECALC* b : {&t->Plan, t->ActIfAny(), &t->Rem}) {
            if (!b) continue;
            b->CostRes = 0;
            b->IncomeRes = 0;
        }
        t->ClearDerivedTypeValues();
        t->ForEachAssignment([&](CRes* r) {
            r->CalcCost();
            const int ct = TypeIndex(r->CostType), it = TypeIndex(r->IncomeType);
            t->Plan.CostRes += V0(r->Plan.Cost);
            t->Plan.IncomeRes += V0(r->Plan.Income);
            t->Plan.CostType[ct] += V0(r->Plan.Cost);
            t->AddToAct(&BASECALC::CostType, ct, V0(r->Act.Cost));
            t->Rem.CostType[ct] += V0(r->Rem.Cost);
            t->Plan.IncomeType[it] += V0(r->Plan.Income);
            t->AddToAct(&BASECALC::IncomeType, it, V0(r->Act.Income));
            t->Rem.IncomeType[it] += V0(r->Rem.Income);
            // The target values of the types were cleared with the others.
            AddToTgtEntry(*t, &BASECALC::CostType, ct, V0(r->Tgt.Cost));
            AddToTgtEntry(*t, &BASECALC::IncomeType, it, V0(r->Tgt.Income));
            t->AddToAct(&BASECALC::CostRes, V0(r->Act.Cost));
            t->Rem.CostRes += V0(r->Rem.Cost);
            t->AddToAct(&BASECALC::IncomeRes, V0(r->Act.Income));
            t->Rem.IncomeRes += V0(r->Rem.Income);
        });
        t->CalcCostTotals();
        t->CalcIncomeTotals();
    }
    return 0;
}

// --- Hours ---

double CTask::CalcWork() {
    if (IsProjectSummary) return V0(Plan.Hour);
    ForEachInPostOrder([](CTask* t) {
        t->Plan.Hour = t->Rem.Hour = 0;
        t->SetAct(&BASECALC::Hour, 0.0);
        t->ForEachChild([&](CTask* c) {
            if (c->IsSkippedKind()) return;
            t->Plan.Hour += V0(c->Plan.Hour);
            t->AddToAct(&BASECALC::Hour, V0(c->ReadAct().Hour));
            t->Rem.Hour += V0(c->Rem.Hour);
        });
        if (t->FirstRes) {
            t->RedateAssignments();
            t->ForEachAssignment([&](CRes* r) {
                AssignmentHours(*t, *r);
                if (r->CalcHours == HourMode::SumHoursToTask) {
                    t->Plan.Hour += V0(r->Plan.Hour);
                    t->AddToAct(&BASECALC::Hour, V0(r->Act.Hour));
                    t->Rem.Hour += V0(r->Rem.Hour);
                }
            });
        }
        t->Plan.UnitHour = Quot(t->Plan.Hour, t->Plan.Amount);
        TakeEffortAmount(*t);
    });
    return 0;
}

void CTask::RollUpValues() {
    RecalcFromAssignments();
    if (IsProjectSummary) {
        // Keeps the incomes it was given.
        auto totals = [](BASECALC& b) {
            b.CostAll = V0(V0(b.CostSubTask) + V0(b.CostTask) + V0(b.CostRes));
            b.Profit = V0(b.IncomeAll - b.CostAll);
            if (b.Hour != 0) b.HourCost = Quot(b.CostAll, b.Hour);
            if (b.Amount != 0) b.UnitCost = Quot(b.CostAll, b.Amount);
            b.UnitHour = Quot(b.Hour, b.Amount);
        };
        totals(Plan);
        totals(Rem);
        // The totals of a block at zero are zero.
        if (BASECALC* a = ActIfAny()) totals(*a);
        EditTgt(totals);
        UpdateCapacities();
        return;
    }
    const bool inRun = schedule::InRun(this);
    // The resource sums start again from nothing.
    for (BASECALC* b : {&Plan, ActIfAny(), &Rem}) {
        if (!b) continue;
        b->Hour = 0;
        b->CostRes = 0;
        b->IncomeRes = 0;
        b->HourCost = 0;
    }
    ClearDerivedTypeValues();
    ForEachChild([&](CTask* c) {
        c->CalcWork();
        if (c->IsSkippedKind()) return;
        Plan.Hour += V0(c->Plan.Hour);
        AddToAct(&BASECALC::Hour, V0(c->ReadAct().Hour));
        Rem.Hour += V0(c->Rem.Hour);
    });
    // The assignments' hours, costs and incomes.
    const bool summary = HasChildren();
    ForEachAssignment([&](CRes* r) {
        RefreshAmountPerTask(*r, inRun);
        r->RecalcDates(true);
        const bool locked = r->IsHoursLocked();
        const int mode = r->CalcDur;
        const bool followsTask = mode == AmountMode::NoDur || mode == AmountMode::TasksDur || mode == AmountMode::NoAdjust;
        if (summary && !locked) {
            HourRule(*r);
        } else if (followsTask && !summary) {
            if (!locked) {
                HourRule(*r);
            } else {
                r->Act.CalcPcs();
                const bool done = r->IsPcsLocked() ? r->CalcLoadPercent() : r->Plan.CalcPcs();
                r->Rem.CalcPcs();
                if (!done) HourRule(*r);
            }
            r->CalcUnitHours();
        } else if (summary && locked) {
            r->CalcLoadPercent();
            r->CalcUnitHours();
        }
        if (r->CalcHours == HourMode::SumHoursToTask) {
            Plan.Hour += V0(r->Plan.Hour);
            AddToAct(&BASECALC::Hour, V0(r->Act.Hour));
            Rem.Hour += V0(r->Rem.Hour);
        }
        r->CalcCost();
        const int ct = TypeIndex(r->CostType), it = TypeIndex(r->IncomeType);
        Plan.CostRes += V0(r->Plan.Cost);
        AddToAct(&BASECALC::CostRes, V0(r->Act.Cost));
        Rem.CostRes += V0(r->Rem.Cost);
        Plan.CostType[ct] += V0(r->Plan.Cost);
        AddToAct(&BASECALC::CostType, ct, V0(r->Act.Cost));
        Rem.CostType[ct] += V0(r->Rem.Cost);
        AddToTgtEntry(*this, &BASECALC::CostType, ct, V0(r->Tgt.Cost));
        Plan.IncomeRes += V0(r->Plan.Income);
        AddToAct(&BASECALC::IncomeRes, V0(r->Act.Income));
        Rem.IncomeRes += V0(r->Rem.Income);
        Plan.IncomeType[it] += V0(r->Plan.Income);
        AddToAct(&BASECALC::IncomeType, it, V0(r->Act.Income));
        Rem.IncomeType[it] += V0(r->Rem.Income);
        AddToTgtEntry(*this, &BASECALC::IncomeType, it, V0(r->Tgt.Income));
        for (BASECALC_RES* b : {&r->Plan, &r->Act, &r->Rem}) b->Profit = V0(V0(b->Income) - V0(b->Cost));
    });
    // Assignments that take the task's duration.
    const int64_t d = GetPlanDuration();
    CProject* project = OwnerProject(this);
    CVexoDocBase* doc = GetDoc();
    ForEachAssignment([&](CRes* r) {
        if (r->CalcDur != AmountMode::TasksDur) return;
        if (!inRun) r->SetModifiedTime();
        RefreshAmountPerTask(*r, inRun);
        if (d == 0) r->Plan.Hour = 0;
        r->FitToTask();
        r->RecalcDates(false);
        if (r->Plan.UnitHour != 0 && r->CalcHours != HourMode::NoHours) r->CalcHoursFromUnitHours();
        else HourRule(*r);
        r->CalcCostFromHours();
        r->CalcUnitHours();
        r->CalcUnitCosts();
        if (r->CalcHours == HourMode::NoHours) {
            r->Plan.Hour = 0;
            r->Plan.Pcs = 0;
        }
        if (!inRun && !(project && project->CalcSuspended) && !(doc && doc->CalcSuspended)) {
            if (r->Resource) r->Resource->RollUp();
            CalcRemainingBlock();
            UpdateTaskPool();
        }
    });
    // The block totals and capacities follow the sums.
    SumValueBlockTotals(Plan);
    SumValueBlockTotals(Rem);
    if (BASECALC* a = ActIfAny()) SumValueBlockTotals(*a);
    UpdateCapacities();
}

// --- Percentages and earned value ---

bool CTask::CalcActDurPct() {
    ActDurPct.Value = 0;
    if (HasChildren() && SettingOn(*this, TaskField::ActDurPct)) {
        const int64_t d = SumDateValue(TaskField::PlanDur, true);
        const int64_t a = SumDateValue(TaskField::ActDur, true);
        if (d >= 1) ActDurPct.Value = V0(static_cast<double>(a) * 100.0 / static_cast<double>(d));
        return true;
    }
    const int64_t d = GetPlanDuration();
    if (d == 0) ActDurPct.Value = ReadAct().Finish >= 1 ? 100.0 : 0.0;
    else ActDurPct.Value = Percent(static_cast<double>(CapSeconds(ReadAct().Dur)), static_cast<double>(d));
    return true;
}

bool CTask::CalcActCostPct() {
    ActCostPct.Value = Percent(ReadAct().CostAll, Plan.CostAll);
    return true;
}

bool CTask::CalcActIncomePct() {
    ActIncomePct.Value = Percent(ReadAct().IncomeAll, Plan.IncomeAll);
    return true;
}

bool CTask::CalcActAmountPct() {
    const double plan = V0(Plan.Amount), act = V0(ReadAct().Amount);
    ActAmountPct.Value = !(plan > 0) || act == 0 ? 0.0 : act == plan ? 100.0 : Percent(act, plan);
    return true;
}

void CTask::CalcCommCostPct() {
    if (Plan.CostAll != 0) CommCostPct.Value = Percent(V0(CommCost.Value), Plan.CostAll);
}

void CTask::CalcUnitHours() {
    Plan.UnitHour = Quot(Plan.Hour, Plan.Amount);
    TakeEffortAmount(*this);
}

void CTask::CalcEarnedValue() {
    if (Tgt().Start <= 0 || Tgt().Dur == 0) {
        m_earned.reset();
        return;
    }
    if (!m_earned) m_earned = std::make_unique<CEarnedValue>();
    CEarnedValue& ev = *m_earned;
    const CProject* project = OwnerProject(this);
    const TimeValue status = project ? project->StatusTime : 0;
    const TimeValue e = status > 0 ? std::min(Tgt().Finish, status) : Tgt().Finish;
    const int64_t w = CapSeconds(WorkBetween(GetCalendar(), Tgt().Start, e));
    const double share = std::clamp(static_cast<double>(w) / static_cast<double>(CapSeconds(Tgt().Dur)), 0.0, 1.0);
    ev.BCWP.Value = V0(V0(ActDurPct.Value) * V0(Tgt().CostAll) / 100.0);
    ev.BCWS.Value = V0(V0(Tgt().CostAll) * share);
    ev.CV.Value = V0(ev.BCWP.Value - V0(ReadAct().CostAll));
    ev.CVI.Value = Quot(ev.CV.Value, ev.BCWP.Value);
    ev.SV.Value = V0(ev.BCWP.Value - ev.BCWS.Value);
    ev.SVI.Value = Quot(ev.SV.Value, ev.BCWS.Value);
}

void CTask::CalcPercentages(bool withParents) {
    const int cap = pArray ? pArray->GetSize() + 1 : (1 << 30);
    int steps = 0;
    for (CTask* t = this; t && steps < cap; t = withParents ? t->ParentTask() : nullptr, ++steps) {
        if (schedule::InRun(t)) return;
        t->CalcActDurPct();
        t->CalcActCostPct();
        t->CalcActIncomePct();
        t->ActProfitPct.Value = Percent(t->ReadAct().Profit, t->Plan.Profit);
        t->ActHourPct.Value = Percent(t->ReadAct().Hour, t->Plan.Hour);
        t->CalcActAmountPct();
        t->CalcCommCostPct();
    }
    // The earned value reads the percentage just computed.
    if (!schedule::InRun(this)) CalcEarnedValue();
}

// --- Recalculation ---

namespace {

struct RecalcFrame {
    CTask* Task;
    CBaseHier* Next;
    bool Changed;
};

// Opens a task's recalculation: clears what its sub-tasks sum into and takes
// its own sums, up to the loop over the sub-tasks; the frame says whether
// the task changed at all.
RecalcFrame EnterRecalc(CTask* t, bool force) {
    const bool changed = force || t->GetStart(false) != t->PreRunStart || t->GetFinish() != t->PreRunFinish;
    if (changed) {
        t->ClearDerivedTypeValues();
        t->Plan.CostSubTask = t->Plan.IncomeSubTask = t->Plan.Hour = 0;
        if (t->HasAct()) {
            BASECALC& a = t->EditAct();
            a.CostSubTask = a.IncomeSubTask = a.Hour = 0;
        }
        // A task without an effort block has these at zero already.
        if (t->HasEffortBlock()) {
            BASECALC& e = t->EffortForWrite();
            e.CostSubTask = e.IncomeSubTask = e.Hour = 0;
            e.ClearTypes();
        }
    }
    t->SumEfforts();
    if (t->HasChildren()) {
        if (changed) {
            if (SettingOn(*t, TaskField::PlanAmount)) t->Plan.Amount = 0;
            if (SettingOn(*t, TaskField::ActAmount)) t->SetAct(&BASECALC::Amount, 0);
        }
        t->RollUpFromSubTasks();
        t->CalcWork();
        t->CalcPlanCost();
        t->RollUpValues();
    }
    return {t, t->HasChildren() ? t->FirstChild : nullptr, changed};
}

// The sums a changed summary takes from one recalculated sub-task.
void TakeFromSubTask(CTask* t, CTask* c) {
    c->CalcWork();
    c->CalcPlanCost();
    if (EqualsNoCase(c->Extra().Unit, t->Extra().Unit)) {
        if (SettingOn(*t, TaskField::PlanAmount)) t->Plan.Amount += V0(c->Plan.Amount);
        if (SettingOn(*t, TaskField::ActAmount)) t->AddToAct(&BASECALC::Amount, V0(c->ReadAct().Amount));
    }
    t->Plan.CostSubTask += V0(c->Plan.CostAll);
    t->Plan.IncomeSubTask += V0(c->Plan.IncomeAll);
    t->Plan.Hour += V0(c->Plan.Hour);
    for (int k = 0; k < BASECALC::kTypes; ++k) {
        if (SettingOn(*t, TaskField::PlanCostType1 + k)) t->Plan.CostType[k] += V0(c->Plan.CostType[k]);
        if (SettingOn(*t, TaskField::PlanIncomeType1 + k)) t->Plan.IncomeType[k] += V0(c->Plan.IncomeType[k]);
        if (SettingOn(*t, TaskField::ActCostType1 + k)) t->AddToAct(&BASECALC::CostType, k, V0(c->ReadAct().CostType[k]));
        if (SettingOn(*t, TaskField::ActIncomeType1 + k)) t->AddToAct(&BASECALC::IncomeType, k, V0(c->ReadAct().IncomeType[k]));
    }
    t->AddToAct(&BASECALC::CostSubTask, V0(c->ReadAct().CostAll));
    t->AddToAct(&BASECALC::IncomeSubTask, V0(c->ReadAct().IncomeAll));
    t->AddToAct(&BASECALC::Hour, V0(c->ReadAct().Hour));
    if (t->HasEffortBlock() || c->HasEffortBlock()) {
        BASECALC& e = t->EffortForWrite();
        const BASECALC& ce = c->EffortSums();
        e.CostSubTask += V0(ce.CostAll);
        e.IncomeSubTask += V0(ce.IncomeAll);
        e.Hour += V0(ce.Hour);
    }
    c->CalcPercentages(true);
}

// Whether CTask::UpdateCapacities, run again right after it ran, would
// store nothing new. A block with a duration and an amount takes both
// capacities from them alone, as does a summary's block without an amount;
// any other block takes its day capacity from its hour capacity and then
// the hour capacity from that, which gives the same bits again unless the
// hour capacity it started from was no value. The summed duration comes
// from the unchanged sub-tasks again.
bool CapacitiesSettled(CTask& t) {
    const bool summary = t.HasChildren();
    for (const BASECALC* b : std::initializer_list<const BASECALC*>{&t.Plan, &t.ReadAct(), &t.Rem, &t.Tgt()}) {
        if ((summary && b->Amount == 0) || (b->Dur != 0 && b->Amount != 0)) continue;
        const double day = V0(b->HourCapac * 8.0);
        const double hour = V0(day * 0.125);
        if (std::memcmp(&day, &b->DayCapac, sizeof day) != 0 || std::memcmp(&hour, &b->HourCapac, sizeof hour) != 0) {
            return false;
        }
    }
    return true;
}

// Closes a task's recalculation after its sub-tasks: roll-up, capacities,
// totals, unit values and percentages.
void LeaveRecalc(const RecalcFrame& f) {
    CTask* t = f.Task;
    if (t->HasChildren() && f.Changed && SettingOn(*t, TaskField::PlanDur) && SettingOn(*t, TaskField::ActDur) &&
        t->ReadAct().Start > 0) {
        t->ActMoment = AddWork(t->GetCalendar(), t->ReadAct().Start, CapSeconds(t->ReadAct().Dur));
    }
    if (!f.Changed) {
        t->CalcPercentages(true);
        return;
    }
    if (t->HasChildren()) t->SumEfforts();
    // RollUpValues ends with UpdateCapacities.
    t->RollUpValues();
    if (!CapacitiesSettled(*t)) t->UpdateCapacities();
    t->Plan.CostAll = V0(V0(t->Plan.CostSubTask) + V0(t->Plan.CostTask) + V0(t->Plan.CostRes));
    t->Plan.IncomeAll = V0(V0(t->Plan.IncomeSubTask) + V0(t->Plan.IncomeTask) + V0(t->Plan.IncomeRes));
    t->Plan.Profit = V0(t->Plan.IncomeAll - t->Plan.CostAll);
    t->CalcUnitHours();
    if (t->Plan.Amount != 0) t->Plan.UnitCost = Quot(t->Plan.CostAll, t->Plan.Amount);
    if (t->Plan.Hour != 0) t->Plan.HourCost = Quot(t->Plan.CostAll, t->Plan.Hour);
    t->CalcRemainingBlock();
    t->CalcPercentages(true);
}

}  // namespace

bool CTask::Recalc(bool force) {
    if (IsProjectSummary || schedule::Blocked(this)) return false;
    const RecalcFrame first = EnterRecalc(this, force);
    if (!first.Next) {
        // A leaf: no sub-tree to walk.
        LeaveRecalc(first);
        return true;
    }
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 2 : (size_t(1) << 30);
    std::vector<RecalcFrame> stack{first};
    size_t steps = 0;
    while (!stack.empty() && ++steps < 4 * cap) {
        RecalcFrame& top = stack.back();
        if (CBaseHier* c = top.Next) {
            top.Next = c->NextSibling();
            auto* ct = static_cast<CTask*>(c);
            if (ct->IsSkippedKind() || ct->IsProjectSummary || stack.size() >= cap) continue;
            stack.push_back(EnterRecalc(ct, force));
            continue;
        }
        const RecalcFrame done = top;
        stack.pop_back();
        LeaveRecalc(done);
        if (!stack.empty() && stack.back().Changed) TakeFromSubTask(stack.back().Task, done.Task);
    }
    return true;
}

bool CTask::UpdateTaskPool() {
    CProject* project = OwnerProject(this);
    if (!pArray || !project || project->CalcSuspended || schedule::Blocked(this)) return true;
    if (TaskPool) TaskPool->RecalcTotals();
    return true;
}

void CTask::RecalcAfterChange() {
    UpdateCapacities();
    if (!ParentTask()) CalcDates();
    CalcPlanCost();
    CalcWork();
    Recalc(false);
    CalcPercentages(true);
    CalcRemainingBlock();
}

// --- The project roll-up's last step ---

void CTask::FinishSummaryValues() {
    // The duration stands as the roll-up left it (a calculated form of the
    // duration field would replace it when the field is not summed); the
    // plan block's capacities follow it.
    Plan.Dur = CapSeconds(Plan.Dur);
    Plan.UpdateDayCapac();
    Plan.UpdateHourCapac();
}

// --- Recorded actuals ---

double CTask::SumActuals(int field, double& sum, TimeValue from, TimeValue to, int& state, bool& flag) const {
    sum = SumActualRecords(ActualsList, field, from, to, state, flag);
    return sum;
}

}  // namespace lumora
