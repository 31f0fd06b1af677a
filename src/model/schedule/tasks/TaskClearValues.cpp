// Clearing a task's calculated costs and incomes: what a protected
// document withholds, and what the clean-up commands reset.
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

template <class F>
void ForEachBlock(CTask& task, F f) {
    f(task.Plan);
    task.EditAct(f);
    f(task.Rem);
    task.EditTgt(f);
    task.EditEffort(f);
}

// The assignments of the task's chain; a self link or a damaged chain ends
// the walk.
template <class F>
void ForEachAssignmentBlock(CTask& task, F f) {
    const int cap = task.pArray && task.pArray->Project ? task.pArray->Project->Assignments.GetSize() + 1 : (1 << 30);
    int n = 0;
    for (CRes* r = task.FirstRes; r && n < cap; ++n) {
        CRes* next = static_cast<CRes*>(r->NextSibling());
        for (BASECALC_RES* b : {&r->Plan, &r->Act, &r->Rem, &r->Tgt}) f(*b);
        r = next == r ? nullptr : next;
    }
}

}  // namespace

void CTask::ClearCalcValues() {
    ForEachBlock(*this, [](BASECALC& b) {
        b.CostAll = b.CostTask = b.CostSubTask = b.CostRes = 0;
        b.CostType.Clear();
        b.UnitCost = 0;
        b.HourCost = 0;
    });
    CommCost.Value = 0;
    ForEachAssignmentBlock(*this, [](BASECALC_RES& b) {
        b.Cost = b.HourCost = b.UnitCost = 0;
        b.Profit = IsNoValue(b.Income) ? 0 : b.Income;
    });
}

void CTask::ClearCalcCosts() {
    ForEachBlock(*this, [](BASECALC& b) {
        b.IncomeAll = b.IncomeTask = b.IncomeSubTask = b.IncomeRes = 0;
        b.IncomeType.Clear();
        b.Profit = 0;
    });
    ForEachAssignmentBlock(*this, [](BASECALC_RES& b) {
        b.Income = b.HourIncome = b.UnitIncome = 0;
        const double profit = -b.Cost;
        b.Profit = IsNoValue(b.Cost) ? 0 : profit;
    });
}

}  // namespace lumora
