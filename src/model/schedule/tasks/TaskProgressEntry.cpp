// Progress entered as one quantity (the completion of the duration, the
// actual amount, hours, task cost or task income, or their percentages) and
// passed on to the others by the document's coupling switches.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/calendars/WorkTime.h"
#include "model/core/Globals.h"
#include "model/core/ScalarValue.h"
#include "model/schedule/project/Project.h"

namespace lumora {

namespace {

inline double V0(double v) { return ScalarValueOrZero(v); }
double Quotient(double a, double b) { return b != 0 ? V0(V0(a) / b) : 0.0; }

// The coupling switches; without a document those of a new one (all on).
struct Couplings {
    bool master = true, amount = true, duration = true, hours = true, cost = true, income = true;
};

Couplings CouplingsOf(CTask& t) {
    Couplings c;
    if (const CVexoDocBase* doc = t.GetDoc()) {
        c.master = doc->UpdateActual;
        c.amount = doc->ProgressAmount;
        c.duration = doc->ProgressDuration;
        c.hours = doc->ProgressHours;
        c.cost = doc->ProgressCosts;
        c.income = doc->ProgressIncomes;
    }
    return c;
}

// The sub-tasks' progress is entered through their parents; an outline
// deeper than this is damaged, and its lower levels are left as they are.
thread_local int t_progressDepth = 0;
constexpr int kMaxProgressDepth = 4096;
struct ProgressDepth {
    ProgressDepth() { ++t_progressDepth; }
    ~ProgressDepth() { --t_progressDepth; }
    bool TooDeep() const { return t_progressDepth > kMaxProgressDepth; }
};

// A summary whose sub-tasks reach the progress moment by the search of
// SetProgress: the search stops after this many steps.
constexpr int kMaxMomentSteps = 64;

bool SumsProgress(CTask& t) {
    CBaseArray* fields = t.GetFieldArray();
    return t.HasChildren() && !t.IsSkippedKind() && fields && fields->GetMasterFieldSetting(TaskField::ActDurPct) != 0;
}

}  // namespace

void CTask::ApplyDurationProgress(double f, int64_t d, bool flag, bool clearWhenNoAmount) {
    ActDurPct = CNumber(V0(f * 100.0));
    if (f == 1.0) FinishAt(GetFinish());
    else ApplyActualDuration(CPeriod(d), flag);
    if (GetPlanDuration() == 0) {
        if (f <= 0) {
            ActMoment = 0;
            SetAct(&BASECALC::Dur, 0);
            SetAct(&BASECALC::DayCapac, 0);
            SetAct(&BASECALC::HourCapac, 0);
            SetAct(&BASECALC::Start, 0);
            SetAct(&BASECALC::Finish, 0);
        } else {
            SetAct(&BASECALC::Start, GetStartConstraintTime());
            ActMoment = GetStart(false);
            SetAct(&BASECALC::Finish, ActMoment);
        }
        return;
    }
    const bool clear = clearWhenNoAmount ? ReadAct().Amount <= 0 : d < 1;
    if (clear) {
        SetAct(&BASECALC::Start, 0);
        SetAct(&BASECALC::Finish, 0);
        ActMoment = 0;
    } else {
        SetAct(&BASECALC::Start, GetStartConstraintTime());
    }
    CalcDates();
}

void CTask::SetProgress(double f, bool flag) {
    ProgressDepth depth;
    if (depth.TooDeep()) return;
    f = std::clamp(V0(f), 0.0, 1.0);
    const int64_t planned = GetPlanDuration();
    const int64_t d = CapSeconds(std::trunc(static_cast<double>(planned) * f));
    const Couplings c = CouplingsOf(*this);
    const bool sums = SumsProgress(*this);
    if (sums) SumDateValue(TaskField::PlanDur, true);
    ForEachAssignment([&](CRes* r) { r->SetProgress(f, flag); });
    CCalendar* cal = GetCalendar();
    const TimeValue start = GetStart(false);
    if (sums && f < 1.0) {
        // The moment up to which the sub-tree has done the fraction, by
        // steps of a quarter of the distance left. The steps are bounded and
        // end when one moves nothing: a sub-tree may never reach it.
        const double p = f * 100.0;
        TimeValue t = AddWork(cal, start, d);
        for (int step = 0; step < kMaxMomentSteps; ++step) {
            SetProgressMoment(t, false);
            CalcActDurPct();
            const double reached = V0(ActDurPct.Value);
            if (std::fabs((p - reached) / 100.0 * static_cast<double>(planned)) <= 43200.0) break;
            const TimeValue a = AddWork(cal, start, CapSeconds(static_cast<double>(planned) * p / 100.0));
            const TimeValue b = AddWork(cal, start, CapSeconds(static_cast<double>(planned) * reached / 100.0));
            const int64_t w = WorkBetween(cal, b, a) / 4;
            if (w == 0) break;
            t += w;
        }
        CalcRemainingBlock();
        CalcPercentages(true);
        SetAct(&BASECALC::UnitHour, Quotient(ReadAct().Hour, ReadAct().Amount));
        Modified = true;
    } else if (HasChildren() && !IsSkippedKind()) {
        // Each sub-task takes its share of the work up to the point:
        // those that end before it are complete, those that begin after it
        // are unstarted.
        const TimeValue t = AddWork(cal, Plan.Start, d);
        ForEachChild([&](CTask* s) {
            if (s->IsSkippedKind()) return;
            CCalendar* sc = s->GetCalendar();
            const TimeValue from = s->GetStart(false);
            const int64_t whole = WorkBetween(sc, from, s->GetFinish());
            double share = f;
            if (whole > 0) share = t <= from ? 0.0 : static_cast<double>(WorkBetween(sc, from, t)) / static_cast<double>(whole);
            s->SetProgress(share, flag);
        });
    }
    // The coupled values.
    if (!flag || (c.master && c.duration)) {
        if (c.amount && Plan.Amount != 0) SetAct(&BASECALC::Amount, V0(f * Plan.Amount));
        if (c.hours && Plan.Hour != 0) SetAct(&BASECALC::Hour, V0(f * Plan.Hour));
        if (c.cost && Plan.CostTask != 0) SetAct(&BASECALC::CostTask, V0(f * Plan.CostTask));
        if (c.income && Plan.IncomeTask != 0) SetAct(&BASECALC::IncomeTask, V0(f * Plan.IncomeTask));
    }
    if (c.duration) ApplyDurationProgress(f, d, false, false);
    CalcRemainingBlock();
    CalcPercentages(true);
    SetAct(&BASECALC::UnitHour, Quotient(ReadAct().Hour, ReadAct().Amount));
    Modified = true;
}

namespace {

// The leaves of the sub-tree whose recorded work runs past the status
// date move back so that it ends there.
void KeepBeforeStatus(CTask& t, TimeValue status) {
    if (t.HasChildren() && !t.IsSkippedKind()) {
        t.ForEachChild([&](CTask* c) {
            if (!c->IsSkippedKind()) KeepBeforeStatus(*c, status);
        });
        return;
    }
    if (t.ReadAct().Start < 1) return;
    const TimeValue reached = t.ReadAct().Finish >= 1 ? t.ReadAct().Finish : t.ActMoment;
    if (reached <= status && t.ReadAct().Start <= status) return;
    const double done = t.ReadAct().Finish >= 1 ? 1.0 : V0(t.ActDurPct.Value) / 100.0;
    t.AlignToStatusTime(std::clamp(done, 0.0, 1.0));
    t.CalcDates();
}

}  // namespace

void CTask::SetProgressUpToStatus(double f) {
    SetProgress(f, false);
    CProject* project = OwnerProject(this);
    const TimeValue status = project ? project->StatusTime : 0;
    if (status >= 1) KeepBeforeStatus(*this, status);
}

bool CTask::SetActualAmount(double a) {
    a = V0(a);
    if (a != ReadAct().Amount) {
        SetAct(&BASECALC::Amount, a);
        if (a > 0 && ReadAct().Dur != 0) SetAct(&BASECALC::HourCapac, V0(ReadAct().Amount / (static_cast<double>(ReadAct().Dur) / 3600.0)));
        EditAct([](BASECALC& b) { b.UpdateDayCapac(); });
        SetAct(&BASECALC::UnitHour, Quotient(ReadAct().Hour, ReadAct().Amount));
    }
    // The assignments follow the task's actual amount.
    ForEachAssignment([&](CRes* r) {
        switch (r->CalcDur) {
            case AmountMode::NoDur:
            case AmountMode::NoAdjust: r->CalcRemaining(); break;
            case AmountMode::TasksDur: r->SetActualAmount(r->Act.AmountPerTask * ReadAct().Amount); break;
            default:
                r->SetActualAmount(r->Act.AmountPerTask * ReadAct().Amount);
                r->RecalcDates(true);
                break;
        }
    });
    if (!FirstRes) {
        RollUpValues();
        if (!ParentTask()) CalcDates();
        RollUpValues();
        CalcPlanCost();
    }
    CalcWork();
    UpdateTaskPool();
    Rem.Amount = V0(Plan.Amount - ReadAct().Amount);
    CalcPercentages(true);
    CalcRemainingBlock();
    return true;
}

void CTask::SetActualAmountPct(double p) {
    p = V0(p);
    const double amount = p == 100.0 ? Plan.Amount : p == 0.0 ? 0.0 : p * Plan.Amount / 100.0;
    SetActualAmount(amount);
    const Couplings c = CouplingsOf(*this);
    if (!c.master || !c.amount) return;
    const double f = p / 100.0;
    if (c.hours && Plan.Hour != 0) SetActualHours(f * Plan.Hour, 0);
    if (c.cost && Plan.CostTask != 0) SetActualCostTask(f * Plan.CostTask);
    if (c.income && Plan.IncomeTask != 0) SetActualIncomeTask(f * Plan.IncomeTask);
    if (c.duration && p <= 100.0) {
        const int64_t d = CapSeconds(std::trunc(static_cast<double>(GetPlanDuration()) * std::max(0.0, f)));
        ApplyDurationProgress(std::max(0.0, f), d, false, true);
    }
}

void CTask::SetActualHours(double h, double f) {
    h = V0(h);
    f = V0(f);
    double r = f;
    if (h != 0 && Plan.Hour != 0) {
        r = h / Plan.Hour;
        EditAct().SetHour(h);
        EditAct().UpdateUnitHour();
        ForEachAssignment([&](CRes* a) { a->SetActualHours(r * a->Plan.Hour, false); });
    } else if (f != 0 && FirstRes) {
        ForEachAssignment([&](CRes* a) { a->SetActualHours(f * a->Plan.Hour, false); });
    } else if (h == 0) {
        ForEachAssignment([&](CRes* a) { a->SetActualHours(0, false); });
    }
    ForEachChild([&](CTask* s) { s->SetActualHourPct(r); });
    UpdateTaskPool();
    CalcPercentages(true);
    CalcRemainingBlock();
}

void CTask::SetActualHourPct(double f) {
    ProgressDepth depth;
    if (depth.TooDeep()) return;
    f = V0(f);
    SetActualHours(f * Plan.Hour, 0);
    const Couplings c = CouplingsOf(*this);
    if (!c.master || !c.hours) return;
    if (c.amount && Plan.Amount != 0) SetAct(&BASECALC::Amount, V0(f * Plan.Amount));
    if (c.cost && Plan.CostTask != 0) SetActualCostTask(f * Plan.CostTask);
    if (c.income && Plan.IncomeTask != 0) SetActualIncomeTask(f * Plan.IncomeTask);
    if (c.duration && f <= 1.0) {
        const double g = std::max(0.0, f);
        ApplyDurationProgress(g, CapSeconds(std::trunc(static_cast<double>(GetPlanDuration()) * g)), true, false);
    }
}

bool CTask::SetActualCostTask(double cost) {
    SetAct(&BASECALC::CostTask, V0(cost));
    if (Plan.Amount != 0) Plan.UnitCost = V0(Plan.CostAll / Plan.Amount);
    if (Plan.Hour != 0) Plan.HourCost = V0(Plan.CostAll / Plan.Hour);
    CalcPlanCost();
    CalcRemainingBlock();
    UpdateTaskPool();
    return true;
}

bool CTask::SetActualIncomeTask(double income) {
    SetAct(&BASECALC::IncomeTask, V0(income));
    CalcPlanCost();
    CalcRemainingBlock();
    UpdateTaskPool();
    return true;
}

void CTask::PassOnFraction(double f, bool amount, bool hours, bool cost, bool income) {
    const Couplings c = CouplingsOf(*this);
    if (amount && c.amount && Plan.Amount != 0) SetAct(&BASECALC::Amount, V0(f * Plan.Amount));
    if (hours && c.hours && Plan.Hour != 0) SetActualHours(f * Plan.Hour, 0);
    if (cost && c.cost && Plan.CostTask != 0) SetActualCostTask(f * Plan.CostTask);
    if (income && c.income && Plan.IncomeTask != 0) SetActualIncomeTask(f * Plan.IncomeTask);
    if (c.duration && f <= 1.0) {
        const double g = std::max(0.0, f);
        ApplyDurationProgress(g, CapSeconds(std::trunc(static_cast<double>(GetPlanDuration()) * g)), false, false);
    }
}

void CTask::SetActualCostPct(double f) {
    f = V0(f);
    SetActualCostTask(f * Plan.CostTask);
    const Couplings c = CouplingsOf(*this);
    if (c.master && c.cost) PassOnFraction(f, true, true, false, true);
    UpdateTaskPool();
    CalcPercentages(true);
    CalcRemainingBlock();
}

void CTask::SetActualIncomePct(double f) {
    f = V0(f);
    SetActualIncomeTask(f * Plan.IncomeTask);
    const Couplings c = CouplingsOf(*this);
    if (c.master && c.income) PassOnFraction(f, true, true, true, false);
    UpdateTaskPool();
    CalcPercentages(true);
    CalcRemainingBlock();
}

bool CTask::CompleteLeaves(bool complete) {
    // Leaves come in the same order in pre-order and post-order walks.
    ForEachInPostOrder([&](CTask* t) {
        if (t->IsLeaf()) t->SetProgress(complete ? 1.0 : 0.0, false);
    });
    return IsFinishedAsPlanned();
}

}  // namespace lumora
