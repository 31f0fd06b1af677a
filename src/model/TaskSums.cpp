// What summary rows, rate columns and chart views ask a task for: sums over
// its sub-tasks, the two terms of a rate, progress fractions and its times by
// kind.
#include "model/BaseArray.h"
#include "model/FieldDef.h"
#include "model/Project.h"
#include "model/Task.h"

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
    int num = 95, den = 56;
    bool overSpan = false;  // the terms are period values when a span is given
    bool daysDen = false;   // stored: the denominator duration in days
    double spanFactor = 1;  // over a span: the denominator's multiplier
};

RateTerms TermsOf(int f) {
    auto span = [](int n, int d) { return RateTerms{n, d, true, false, 1}; };
    auto stored = [](int n, int d) { return RateTerms{n, d, false, false, 1}; };
    auto capacity = [](int n, int d, double factor) { return RateTerms{n, d, true, true, factor}; };
    switch (f) {
        case 45: return span(96, 57);
        case 46: return span(110, 71);
        case 47: return span(124, 85);
        case 48: return span(127, 88);
        case 49: return span(92, 53);
        case 53: case 92: case 131: case 170: return stored(92, 53);
        case 54: return capacity(53, 56, 1);
        case 55: return capacity(53, 56, 8);
        case 85: case 124: case 163: case 202: return stored(124, 85);
        case 86: return span(57, 53);
        case 87: return span(57, 88);
        case 88: case 127: case 166: case 205: return stored(127, 88);
        case 89: return span(88, 53);
        case 93: return capacity(92, 95, 1);
        case 94: return capacity(92, 95, 8);
        case 125: return span(96, 92);
        case 126: return span(96, 127);
        case 128: return span(127, 92);
        case 132: return capacity(131, 134, 1);
        case 133: return capacity(131, 134, 8);
        case 164: return span(135, 131);
        case 165: return span(135, 166);
        case 167: return span(166, 131);
        case 171: return capacity(170, 173, 1);
        case 172: return capacity(170, 173, 8);
        case 203: return span(174, 170);
        case 204: return span(174, 205);
        case 206: return span(205, 170);
        default: break;
    }
    if (InRanges(f, {{57, 70}, {96, 109}, {135, 148}, {174, 187}})) return stored(96, 57);
    if (InRanges(f, {{71, 84}, {110, 123}, {149, 162}, {188, 201}})) return stored(110, 71);
    return stored(95, 56);
}

}  // namespace

double CTask::GetSummedFieldValue(int f) {
    if (IsGroupRow || IsProjectSummary || !SumsField(*this, f)) return GetFieldValue(f);
    CBaseArray* c = GetFieldCollection();
    const bool noSum = static_cast<size_t>(f) < c->FieldFlags.size() && (*c->GetFieldBits(f) & 0x8000) != 0;
    bool any = false;
    std::wstring text;
    if (f == 53 || f == 92 || f == 131 || f == 170) {
        if (noSum && HasChildren()) return 0;
        // Only sub-tasks of the same unit (field 15).
        return SumChildren(f, any, text, false, false, 15);
    }
    if (!HasChildren()) return GetFieldValue(f);
    if (noSum) return 0;
    const bool number = f >= 237 && f <= 266;
    const double total = SumChildren(f, any, text, false, number, -1);
    if (number && total == 0 && !any) return Number[static_cast<size_t>(f - 237)].Value;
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
    if (f == 351 || f == 352) {
        numerator = f == 351 ? Act.CostTask : Act.IncomeTask;
        denominator = f == 351 ? Plan.CostTask : Plan.IncomeTask;
        return true;
    }
    numerator = GetStoredBlockValue(t.num);
    denominator = GetStoredBlockValue(t.den);
    if (t.daysDen) denominator /= kDaySeconds;
    return true;
}

double CTask::GetProgressFraction(int f, int kind) {
    const int64_t plan = GetPlanDuration(), act = CapSeconds(Act.Dur);
    auto durationShare = [&] { return plan == 0 ? 0.0 : static_cast<double>(act) / static_cast<double>(plan); };
    switch (kind) {
        case 2: return Quotient(Act.Amount, Plan.Amount);
        case 3: return Quotient(Act.Hour, Plan.Hour);
        case 4: return Quotient(Act.CostAll, Plan.CostAll);
        case 5: return Quotient(Act.IncomeAll, Plan.IncomeAll);
        default: break;
    }
    if (kind >= 1) {
        // A milestone is done or not at all.
        if (plan == 0) return Act.Finish >= 1 ? 100.0 : 0.0;
        return durationShare();
    }
    const bool summary = HasChildren();
    if (f == 48 || f == 88 || f == 127 || f == 166 || f == 205) {
        if (!summary) return Quotient(Act.Hour, Plan.Hour);
        ActHourPct.Value = Plan.Hour == 0 ? 0.0 : ValueOrZero(Act.Hour * 100.0 / Plan.Hour);
        return 1;
    }
    if (f == 49 || f == 53 || f == 92 || f == 131 || f == 170) {
        if (!summary) return Quotient(Act.Amount, Plan.Amount);
        CalcActAmountPct();
        return 1;
    }
    if (InRanges(f, {{57, 70}, {86, 87}, {96, 109}, {125, 126}, {135, 148}, {164, 165}, {174, 187}, {203, 204}})) {
        if (!summary) return Quotient(Act.CostAll, Plan.CostAll);
        CalcActCostPct();
        return 1;
    }
    if (InRanges(f, {{71, 84}, {110, 123}, {149, 162}, {188, 201}})) {
        if (!summary) return Quotient(Act.IncomeAll, Plan.IncomeAll);
        CalcActIncomePct();
        return 1;
    }
    if (!summary) return durationShare();
    CalcActDurPct();
    return 1;
}

TimeValue CTask::GetStartOrFinish(int kind) {
    switch (kind) {
        case 0: return ALAP ? (Act.Start >= 1 && IsLeaf() ? Act.Start : LateStart) : Plan.Start;
        case 1: return ALAP ? (Act.Finish >= 1 && IsLeaf() ? Act.Finish : LateFinish) : Plan.Finish;
        case 2: return Act.Start;
        case 3: return GetBarStart();
        case 4: return Act.Finish;
        case 5: return Tgt.Start;
        case 6: return Tgt.Finish;
        case 7: return Rem.Start;
        case 8: return Rem.Finish;
        case 11: {
            CProject* p = OwnerProject(this);
            TimeValue t = 0;
            return p ? GetProgressPoint(t, p->StatusTime, 0, 0) : 0;
        }
        default: return 0;
    }
}

}  // namespace lumora
