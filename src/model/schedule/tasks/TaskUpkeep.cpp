// A task's values kept as a whole: scaled with the task, derived after an
// import, taken from its recorded actuals; its direct links; moving its
// fixed dates and stepping its duration.
#include <cmath>

#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/calendars/WorkTime.h"
#include "model/core/ScalarValue.h"

namespace lumora {

namespace {

inline double V0(double v) { return ScalarValueOrZero(v); }

}  // namespace

bool CTask::ScaleAmounts(double factor) {
    SetAmount(V0(factor * Plan.Amount), 0, false);
    Plan.CostTask = V0(Plan.CostTask * factor);
    Plan.IncomeTask = V0(Plan.IncomeTask * factor);
    // Numbers at their default 0 stay 0.
    if (HasExtra()) {
        for (auto* numbers : {&ExtraForWrite().Number, &ExtraForWrite().Number2}) {
            for (CNumber& n : *numbers) n.Value = V0(V0(n.Value) * factor);
        }
    }
    return true;
}

void CTask::DeriveImportedValues() {
    if (Plan.CostTask != 0 && ActDurPct.Value != 0) SetAct(&BASECALC::CostTask, V0(ActDurPct.Value * Plan.CostTask / 100.0));
    CalcUnitHours();
    if (Plan.Hour != 0) Plan.HourCost = V0(Plan.CostAll / Plan.Hour);
    if (Plan.Amount != 0) Plan.UnitCost = V0(Plan.CostAll / Plan.Amount);
    CalcRemainingBlock();
    // The totals of a block at zero are zero.
    for (BASECALC* b : {&Plan, ActIfAny(), &Rem})
        if (b) SumValueBlockTotals(*b);
    EditTgt([](BASECALC& b) { SumValueBlockTotals(b); });
}

void CTask::SumActualsOfPeriod(int field) {
    const bool listed = IsInIdList(field);
    const double sum = SumActuals(field);
    if (sum != 0 || listed) SetFieldValue(field, sum);
}

CActuals* CTask::FindActualRecord(TimeValue start, TimeValue finish, int field) const {
    auto own = [&](const CActuals* a) {
        return a && a->Field == field && a->Task == this && a->ActualOwnerKind == CActuals::KindTask && !a->Res &&
               !a->WeekTask;
    };
    auto finishes = [&](const CActuals* a) {
        return finish == 0 || a->ActFinishDate == finish || a->ActFinishDate == finish - 1;
    };
    for (CActuals* a : ActualsList) {
        if (own(a) && a->ActStartDate == start && finishes(a)) return a;
    }
    for (CActuals* a : ActualsList) {
        if (own(a) && (a->ActStartDate == start || (finish != 0 && finishes(a)))) return a;
    }
    return nullptr;
}

bool CTask::HasPredecessor(const CTask* other) const {
    for (CLink* l : Links) {
        if (l && l->Succ == this && l->Pred == other && l->IsActive()) return true;
    }
    return false;
}

bool CTask::HasSuccessor(const CTask* other) const {
    for (CLink* l : Links) {
        if (l && l->Pred == this && l->Succ == other && l->IsActive()) return true;
    }
    return false;
}

CRes* CTask::GetLastAssignment() const {
    CRes* last = nullptr;
    ForEachAssignment([&](CRes* r) { last = r; });
    return last;
}

void CTask::ShiftFixedDates(int64_t delta, bool workTime) {
    CCalendar* cal = GetCalendar();
    auto next = [&](TimeValue t) { return AddWork(cal, t, 0); };
    auto previous = [&](TimeValue t) { return SubtractWork(cal, t, 0); };
    auto byWork = [&](TimeValue t, int64_t d) { return d >= 0 ? AddWork(cal, t, d) : SubtractWork(cal, t, -d); };
    const TimeValue start = GetStart(false);
    if (workTime) {
        MustStart = next(byWork(start, delta));
        if (MustFinish > 0) MustFinish = previous(byWork(GetFinish(), delta));
    } else if (delta < -604799 || delta > 604799) {
        // A week or more: calendar time.
        MustStart = next(start + delta);
        if (MustFinish > 0) MustFinish = previous(GetFinish() + delta);
    } else {
        // Less than a week: a third of it in working time.
        const int64_t d = delta / 3;
        MustStart = next(byWork(start, d));
        if (MustFinish > 0) MustFinish = byWork(GetFinish(), d);
    }
}

void CTask::AddDuration(int64_t seconds) {
    int64_t n = GetPlanDuration() + seconds;
    if (n < 0) n = 0;
    SetDuration(CPeriod(CapSeconds(n)), true, true);
}

}  // namespace lumora
