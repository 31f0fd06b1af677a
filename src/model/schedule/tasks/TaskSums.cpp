// What summary rows, rate columns and chart views ask a task for: sums over
// its sub-tasks, the two terms of a rate, progress fractions and its times by
// kind.
#include "model/records/BaseArray.h"
#include "model/records/DateKind.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

namespace {

constexpr double kDaySeconds = 28800.0;

bool SumsField(CTask& t, int f) {
    CBaseArray* c = t.GetFieldCollection();
    return c && f >= 0 && f < c->GetFieldCount() && c->GetMasterFieldSetting(f) != 0;
}

bool InRanges(int f, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& [lo, hi] : ranges) {
        if (f >= lo && f <= hi) return true;
    }
    return false;
}

double Quotient(double a, double b) { return b == 0 ? 0.0 : ValueOrZero(a / b); }

// The terms of a rate: numerator and denominator fields, and how the
// denominator reads when it is a duration.
struct RateTerms {
    int num = TaskField::ActDur, den = TaskField::PlanDur;
    bool overSpan = false;  // the terms are period values when a span is given
    bool daysDen = false;   // stored: the denominator duration in days
    double spanFactor = 1;  // over a span: the denominator's multiplier
};

RateTerms TermsOf(int f) {
    auto span = [](int n, int d) { return RateTerms{n, d, true, false, 1}; };
    auto stored = [](int n, int d) { return RateTerms{n, d, false, false, 1}; };
    auto capacity = [](int n, int d, double factor) { return RateTerms{n, d, true, true, factor}; };
    switch (f) {
        case TaskField::ActCostPct: return span(TaskField::ActCostAll, TaskField::PlanCostAll);
        case TaskField::ActIncomePct: return span(TaskField::ActIncomeAll, TaskField::PlanIncomeAll);
        case TaskField::ActProfitPct: return span(TaskField::ActProfit, TaskField::PlanProfit);
        case TaskField::ActHourPct: return span(TaskField::ActHour, TaskField::PlanHour);
        case TaskField::ActAmountPct: return span(TaskField::ActAmount, TaskField::PlanAmount);
        case TaskField::PlanAmount:
        case TaskField::ActAmount:
        case TaskField::RemAmount:
        case TaskField::TgtAmount: return stored(TaskField::ActAmount, TaskField::PlanAmount);
        case TaskField::PlanDayCapac: return capacity(TaskField::PlanAmount, TaskField::PlanDur, 1);
        case TaskField::PlanHourCapac: return capacity(TaskField::PlanAmount, TaskField::PlanDur, 8);
        case TaskField::PlanProfit:
        case TaskField::ActProfit:
        case TaskField::RemProfit:
        case TaskField::TgtProfit: return stored(TaskField::ActProfit, TaskField::PlanProfit);
        case TaskField::PlanUnitCost: return span(TaskField::PlanCostAll, TaskField::PlanAmount);
        case TaskField::PlanHourCost: return span(TaskField::PlanCostAll, TaskField::PlanHour);
        case TaskField::PlanHour:
        case TaskField::ActHour:
        case TaskField::RemHour:
        case TaskField::TgtHour: return stored(TaskField::ActHour, TaskField::PlanHour);
        case TaskField::PlanUnitHour: return span(TaskField::PlanHour, TaskField::PlanAmount);
        case TaskField::ActDayCapac: return capacity(TaskField::ActAmount, TaskField::ActDur, 1);
        case TaskField::ActHourCapac: return capacity(TaskField::ActAmount, TaskField::ActDur, 8);
        case TaskField::ActUnitCost: return span(TaskField::ActCostAll, TaskField::ActAmount);
        case TaskField::ActHourCost: return span(TaskField::ActCostAll, TaskField::ActHour);
        case TaskField::ActUnitHour: return span(TaskField::ActHour, TaskField::ActAmount);
        case TaskField::RemDayCapac: return capacity(TaskField::RemAmount, TaskField::RemDuration, 1);
        case TaskField::RemHourCapac: return capacity(TaskField::RemAmount, TaskField::RemDuration, 8);
        case TaskField::RemUnitCost: return span(TaskField::RemCostAll, TaskField::RemAmount);
        case TaskField::RemHourCost: return span(TaskField::RemCostAll, TaskField::RemHour);
        case TaskField::RemUnitHour: return span(TaskField::RemHour, TaskField::RemAmount);
        case TaskField::TgtDayCapac: return capacity(TaskField::TgtAmount, TaskField::TgtDur, 1);
        case TaskField::TgtHourCapac: return capacity(TaskField::TgtAmount, TaskField::TgtDur, 8);
        case TaskField::TgtUnitCost: return span(TaskField::TgtCostAll, TaskField::TgtAmount);
        case TaskField::TgtHourCost: return span(TaskField::TgtCostAll, TaskField::TgtHour);
        case TaskField::TgtUnitHour: return span(TaskField::TgtHour, TaskField::TgtAmount);
        default: break;
    }
    if (InRanges(f, {{TaskField::PlanCostAll, TaskField::PlanCostType10},
                     {TaskField::ActCostAll, TaskField::ActCostType10},
                     {TaskField::RemCostAll, TaskField::RemCostType10},
                     {TaskField::TgtCostAll, TaskField::TgtCostType10}}))
        return stored(TaskField::ActCostAll, TaskField::PlanCostAll);
    if (InRanges(f, {{TaskField::PlanIncomeAll, TaskField::PlanIncomeType10},
                     {TaskField::ActIncomeAll, TaskField::ActIncomeType10},
                     {TaskField::RemIncomeAll, TaskField::RemIncomeType10},
                     {TaskField::TgtIncomeAll, TaskField::TgtIncomeType10}}))
        return stored(TaskField::ActIncomeAll, TaskField::PlanIncomeAll);
    return stored(TaskField::ActDur, TaskField::PlanDur);
}

}  // namespace

double CTask::GetSummedFieldValue(int f) {
    if (IsGroupRow || IsProjectSummary || !SumsField(*this, f)) return GetFieldValue(f);
    CBaseArray* c = GetFieldCollection();
    const bool noSum = static_cast<size_t>(f) < c->FieldFlags.size() && (*c->GetFieldBits(f) & 0x8000) != 0;
    bool any = false;
    std::wstring text;
    if (f == TaskField::PlanAmount || f == TaskField::ActAmount || f == TaskField::RemAmount ||
        f == TaskField::TgtAmount) {
        if (noSum && HasChildren()) return 0;
        // Only sub-tasks of the same unit (field 15).
        return SumChildren(f, any, text, false, false, 15);
    }
    if (!HasChildren()) return GetFieldValue(f);
    if (noSum) return 0;
    const bool number = TaskField::IsNumberLow(f);
    const double total = SumChildren(f, any, text, false, number, -1);
    if (number && total == 0 && !any) return Extra().Number[static_cast<size_t>(f - 237)].Value;
    return total;
}

bool CTask::GetRatioTerms(int f, double& numerator, double& denominator, TimeValue from, TimeValue to) {
    const RateTerms t = TermsOf(f);
    if (t.overSpan && from != 0 && to != 0) {
        double v = 0;
        numerator = ValueOrZero(CalcPeriodValue(t.num, v, from, to, nullptr, nullptr, -1));
        denominator = t.spanFactor * ValueOrZero(CalcPeriodValue(t.den, v, from, to, nullptr, nullptr, -1));
        return true;
    }
    if (f == TaskField::ActTaskCostPct || f == TaskField::ActTaskIncomePct) {
        numerator = f == TaskField::ActTaskCostPct ? ReadAct().CostTask : ReadAct().IncomeTask;
        denominator = f == TaskField::ActTaskCostPct ? Plan.CostTask : Plan.IncomeTask;
        return true;
    }
    numerator = GetStoredBlockValue(t.num);
    denominator = GetStoredBlockValue(t.den);
    if (t.daysDen) denominator /= kDaySeconds;
    return true;
}

double CTask::GetProgressFraction(int f, int kind) {
    const int64_t plan = GetPlanDuration(), act = CapSeconds(ReadAct().Dur);
    auto durationShare = [&] { return plan == 0 ? 0.0 : static_cast<double>(act) / static_cast<double>(plan); };
    switch (kind) {
        case 2: return Quotient(ReadAct().Amount, Plan.Amount);
        case 3: return Quotient(ReadAct().Hour, Plan.Hour);
        case 4: return Quotient(ReadAct().CostAll, Plan.CostAll);
        case 5: return Quotient(ReadAct().IncomeAll, Plan.IncomeAll);
        default: break;
    }
    if (kind >= 1) {
        // A milestone is done or not at all.
        if (plan == 0) return ReadAct().Finish >= 1 ? 100.0 : 0.0;
        return durationShare();
    }
    const bool summary = HasChildren();
    if (f == TaskField::ActHourPct || f == TaskField::PlanHour || f == TaskField::ActHour || f == TaskField::RemHour ||
        f == TaskField::TgtHour) {
        if (!summary) return Quotient(ReadAct().Hour, Plan.Hour);
        ActHourPct.Value = Plan.Hour == 0 ? 0.0 : ValueOrZero(ReadAct().Hour * 100.0 / Plan.Hour);
        return 1;
    }
    if (f == TaskField::ActAmountPct || f == TaskField::PlanAmount || f == TaskField::ActAmount ||
        f == TaskField::RemAmount || f == TaskField::TgtAmount) {
        if (!summary) return Quotient(ReadAct().Amount, Plan.Amount);
        CalcActAmountPct();
        return 1;
    }
    if (InRanges(f, {{TaskField::PlanCostAll, TaskField::PlanCostType10},
                     {TaskField::PlanUnitCost, TaskField::PlanHourCost},
                     {TaskField::ActCostAll, TaskField::ActCostType10},
                     {TaskField::ActUnitCost, TaskField::ActHourCost},
                     {TaskField::RemCostAll, TaskField::RemCostType10},
                     {TaskField::RemUnitCost, TaskField::RemHourCost},
                     {TaskField::TgtCostAll, TaskField::TgtCostType10},
                     {TaskField::TgtUnitCost, TaskField::TgtHourCost}})) {
        if (!summary) return Quotient(ReadAct().CostAll, Plan.CostAll);
        CalcActCostPct();
        return 1;
    }
    if (InRanges(f, {{TaskField::PlanIncomeAll, TaskField::PlanIncomeType10},
                     {TaskField::ActIncomeAll, TaskField::ActIncomeType10},
                     {TaskField::RemIncomeAll, TaskField::RemIncomeType10},
                     {TaskField::TgtIncomeAll, TaskField::TgtIncomeType10}})) {
        if (!summary) return Quotient(ReadAct().IncomeAll, Plan.IncomeAll);
        CalcActIncomePct();
        return 1;
    }
    if (!summary) return durationShare();
    CalcActDurPct();
    return 1;
}

TimeValue CTask::GetStartOrFinish(int kind) {
    switch (kind) {
        case DateKind::PlanStart: return ALAP ? (ReadAct().Start >= 1 && IsLeaf() ? ReadAct().Start : LateStart) : Plan.Start;
        case DateKind::PlanFinish: return ALAP ? (ReadAct().Finish >= 1 && IsLeaf() ? ReadAct().Finish : LateFinish) : Plan.Finish;
        case DateKind::ActStart: return ReadAct().Start;
        case DateKind::Moment: return GetBarStart();
        case DateKind::ActFinish: return ReadAct().Finish;
        case DateKind::TgtStart: return Tgt().Start;
        case DateKind::TgtFinish: return Tgt().Finish;
        case DateKind::RemStart: return Rem.Start;
        case DateKind::RemFinish: return Rem.Finish;
        case DateKind::Progress: {
            CProject* p = OwnerProject(this);
            TimeValue t = 0;
            return p ? GetProgressPoint(t, p->StatusTime, 0, 0) : 0;
        }
        default: return 0;
    }
}

}  // namespace lumora
