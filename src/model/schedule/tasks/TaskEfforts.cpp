// A task's effort sums, and the amount that its "Shared task amount"
// assignments share among themselves.
#include <algorithm>
#include <vector>

#include "model/schedule/pools/Effort.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/core/ScalarValue.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

namespace {

inline double V0(double v) { return ScalarValueOrZero(v); }

// The effort block of one task from its own efforts.
void SumOwnEfforts(CTask& t) {
    // Without efforts and without a block every sum is zero.
    if (t.Efforts.empty() && !t.HasEffortBlock()) {
        t.SetEffortAmount(0);
        return;
    }
    BASECALC& e = t.EffortForWrite();
    e.Clear(true);
    for (CEffort* effort : t.Efforts) {
        if (!effort) continue;
        effort->Recalc();
        e.Hour += V0(effort->Hours.Value);
        if (effort->SumAmounts) e.Amount += V0(effort->Amount.Value);
        e.CostTask += V0(effort->Cost.Value);
    }
    e.CostAll = V0(V0(e.CostTask) + V0(e.CostSubTask) + V0(e.CostRes));
    if (e.Amount != 0) e.UnitCost = V0(e.CostAll / e.Amount);
}

}  // namespace

void CTask::SumEfforts() {
    ForEachInPostOrder([](CTask* t) {
        SumOwnEfforts(*t);
        if (!t->HasChildren()) return;
        t->ForEachChild([&](CTask* c) {
            t->SetEffortAmount(t->EffortAmount() + V0(c->EffortAmount()));
            if (t->HasEffortBlock() || c->HasEffortBlock()) {
                BASECALC& e = t->EffortForWrite();
                const BASECALC& ce = c->EffortSums();
                e.Hour += V0(ce.Hour);
                e.CostAll += V0(ce.CostAll);
            }
        });
        // A summary's own efforts spread over its whole span.
        const int64_t d = t->GetPlanDuration();
        for (CEffort* effort : t->Efforts) {
            if (effort) effort->CalcPeriods(d, false, true);
        }
    });
}

void CTask::RecalcFromAssignments() {
    const double amount = V0(Plan.Amount);
    // Shared assignments without a capacity start from the task.
    std::vector<CRes*> shared;
    ForEachAssignment([&](CRes* r) {
        if (r->CalcDur != AmountMode::SharedTaskAmount) return;
        shared.push_back(r);
        if (r->Plan.DayCapac != 0) return;
        if (r->Plan.Dur == 0) r->Plan.SetDur(GetPlanDuration());
        if (r->Plan.Amount == 0) r->Plan.Amount = amount;
        r->Plan.UpdateDayCapac();
        r->Plan.UpdateHourCapac();
    });
    if (!shared.empty()) {
        // Each shared assignment takes its share by its daily capacity.
        double total = 0;
        std::vector<double> weights;
        weights.reserve(shared.size());
        for (CRes* r : shared) {
            const double w = V0(r->Plan.Crew() * r->Plan.DayCapac);
            weights.push_back(w);
            total += w;
        }
        for (size_t i = 0; i < shared.size(); ++i) {
            CRes* r = shared[i];
            const double share = total != 0 ? weights[i] / total : 1.0 / static_cast<double>(shared.size());
            r->Plan.AmountPerTask = V0(share);
            r->Plan.Amount = V0(share * amount);
        }
        // The duration in which the crews do the amount.
        if (total != 0) {
            const int64_t d = CapSeconds(amount * 28800.0 / total);
            for (CRes* r : shared) {
                r->Plan.SetDur(d);
                r->Plan.Hour = V0(static_cast<double>(r->Plan.Dur) / 3600.0 * r->Plan.Crew());
                r->Plan.UnitHour = r->Plan.Amount != 0 ? V0(r->Plan.Hour / r->Plan.Amount) : 0.0;
            }
            CalcDuration();
            ForEachAssignment([&](CRes* r) {
                if (r->CalcDur != AmountMode::TasksDur) return;
                r->FitToTask();
                if (r->CalcHours == HourMode::NoHours) {
                    r->Plan.Hour = 0;
                    r->Plan.Pcs = 0;
                } else {
                    r->Plan.CalcHours();
                }
                r->CalcUnitHours();
            });
        }
    }
    CalcDates();
}

void CTask::CopyEffortsFrom(CTask& other) {
    CProject* project = OwnerProject(this);
    if (project && &other != this) {
        for (CEffort* source : other.Efforts) {
            if (!source) continue;
            auto* e = static_cast<CEffort*>(project->Efforts.NewElement());
            e->CopyFrom(*source);
            e->Task = this;
            e->TaskId = Id;
            project->Efforts.Add(e);
            Efforts.push_back(e);
            e->Modified = true;
        }
    }
    SumEfforts();
}

void CTask::PlaceEfforts(TimeValue start) {
    for (CEffort* e : Efforts) {
        if (e) e->MoveToTaskStart(start);
    }
}

}  // namespace lumora
