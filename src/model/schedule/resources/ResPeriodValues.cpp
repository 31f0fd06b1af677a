// An assignment's numeric field values and its value of a field within a
// time span, prorated by working time over the span of the field's block;
// and which assignment field feeds a field of its task.
#include <algorithm>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/records/BlockPos.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/formula/Formula.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/AssignmentSpanIndex.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/records/TimeValue.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

// First field of the plan, actual, remaining and target blocks, and the
// number of fields of each block that are numbers.
constexpr int kBlockBases[4] = {23, 36, 49, 62};
constexpr int kBlockNumbers = 11;
constexpr int kBlockFields = 13;

int BlockIndex(int field) {
    for (int k = 3; k >= 0; --k) {
        if (field >= kBlockBases[k] && field < kBlockBases[k] + kBlockFields) return k;
    }
    return -1;
}

double BlockNumber(const BASECALC_RES& b, int offset) {
    switch (offset) {
        case ResBlockPos::Pcs: return b.Pcs;
        case ResBlockPos::Hour: return b.Hour;
        case ResBlockPos::Amount: return b.Amount;
        case ResBlockPos::UnitHour: return b.UnitHour;
        case ResBlockPos::AmountPerTask: return b.AmountPerTask;
        case ResBlockPos::Dur: return static_cast<double>(b.Dur);
        case ResBlockPos::Cost: return b.Cost;
        case ResBlockPos::Income: return b.Income;
        case ResBlockPos::Profit: return b.Profit;
        case ResBlockPos::UnitCost: return b.UnitCost;
        case ResBlockPos::HourCost: return b.HourCost;
        default: return 0;
    }
}

int64_t Work(CCalendar* cal, TimeValue from, TimeValue to) {
    if (to <= from) return 0;
    return cal ? cal->GetWorkTime(from, to) : to - from;
}

// The start and finish date fields that the collection names for a field;
// 0 when none.
void DateFields(CBaseArray* list, int field, int& start, int& finish) {
    start = finish = 0;
    if (!list || field < 0 || field >= list->GetFieldCount()) return;
    const auto uf = static_cast<size_t>(field);
    if (uf < list->FieldInts1.size()) start = list->FieldInts1[uf];
    if (uf < list->FieldInts2.size()) finish = list->FieldInts2[uf];
}

int64_t Cap(int64_t seconds) { return seconds > MaxDuration ? MaxDuration : seconds; }

}  // namespace

bool CRes::PassesValueFilters(const std::vector<CVexoFieldFilter>& filters) const {
    return PassesFieldFilters(filters, DataType::Assignment, Text, kUserFields);
}

int CRes::GetFieldGroup(int f, const CRes* r) {
    struct Row {
        int costAll, incomeAll, hour;  // task fields of one block
        int cost, income, hours;       // the assignment's fields
    };
    static constexpr Row kRows[4] = {
        {TaskField::PlanCostAll, TaskField::PlanIncomeAll, TaskField::PlanHour, 29, 30, 24},
        {TaskField::ActCostAll, TaskField::ActIncomeAll, TaskField::ActHour, 42, 43, 37},
        {TaskField::RemCostAll, TaskField::RemIncomeAll, TaskField::RemHour, 55, 56, 50},
        {TaskField::TgtCostAll, TaskField::TgtIncomeAll, TaskField::TgtHour, 68, 69, 63}};
    auto typeOf = [](int32_t t) { return t > 9 || t < 0 ? 0 : t; };
    for (const Row& row : kRows) {
        if (f == row.costAll || f == row.costAll + 2 || f == row.costAll + 3) return row.cost;
        if (f == row.incomeAll || f == row.incomeAll + 2 || f == row.incomeAll + 3) return row.income;
        if (f == row.hour) return row.hours;
        const int costType = f - (row.costAll + 4), incomeType = f - (row.incomeAll + 4);
        if (costType >= 0 && costType < 10) return r && typeOf(r->CostType) == costType ? row.cost : -1;
        if (incomeType >= 0 && incomeType < 10) return r && typeOf(r->IncomeType) == incomeType ? row.income : -1;
    }
    return -1;
}

double CRes::GetFieldValue(int field, double* out) {
    double v = 0;
    const int k = BlockIndex(field);
    const BASECALC_RES* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
    if (GetMappedFieldValue(field, v) || (field >= 0 && GetFormulaValue(field, v))) {
        // A field of another object, a period value or a formula.
    } else if (field >= 75 && field <= 104) {
        // Texts have no value; the out value stays.
        return out ? *out : 0;
    } else if (field >= 201 && field <= 220) {
        v = static_cast<double>(field <= 210 ? Start[field - 201] : Finish[field - 211]);
    } else if (field >= 255 && field <= 261) {
        static constexpr int kResourceFields[7] = {161, 162, 163, 164, 165, 194, 195};
        double ignored = 0;
        v = Resource ? ValueOrZero(Resource->GetValueInPeriod(kResourceFields[field - 255], ignored, Plan.Start,
                                                              Plan.Finish, nullptr))
                     : 0;
    } else if (field >= 0 && IsInIdList(field)) {
        double sum = 0;
        int state = 0;
        bool flag = false;
        v = SumActuals(field, sum, 0, 0, state, flag);
    } else if (k >= 0 && field - kBlockBases[k] < kBlockNumbers) {
        v = BlockNumber(*blocks[k], field - kBlockBases[k]);
    } else if (field >= 239 && field <= 246) {
        const BASECALC_RES& b = *blocks[(field - 239) / 2];
        v = (field - 239) % 2 == 0 ? b.DayCapac : b.HourCapac;
    } else if (field >= 105 && field <= 134) {
        v = Number[field - 105].Value;
    } else if (field >= 135 && field <= 164) {
        v = Bool[field - 135] ? 1.0 : 0.0;
    } else if (field >= 167 && field <= 172) {
        const CNumber* pct[6] = {&ActDurPct, &ActCostPct, &ActIncomePct, &ActProfitPct, &ActHourPct, &ActAmountPct};
        v = pct[field - 167]->Value;
    } else if (field == 221) {
        v = ValueOrZero(Plan.Pct);
    } else {
        return CBaseHier::GetFieldValue(field, out);
    }
    if (out) *out = v;
    return v;
}

BASECALC_RES& CRes::GetFieldBlock(int field) {
    switch (BlockIndex(field)) {
        case 1: return Act.Start >= 1 ? Act : Plan;
        case 2: return Rem;
        case 3: return Tgt;
        default: return Plan;
    }
}

void CRes::GetStartFinish(int field, TimeValue& start, TimeValue& finish) {
    int a = 0, b = 0;
    DateFields(pArray, field, a, b);
    if (a > 0 || b > 0) {
        start = GetDateValue(a);
        finish = b > 0 ? GetDateValue(b) : start;
        if (start > 0 && finish > 0) return;
    }
    switch (BlockIndex(field)) {
        case 1:
            if (Act.Start > 0) {
                start = Act.Start;
                finish = ActMoment;
                return;
            }
            break;
        case 2:
            start = Rem.Start;
            finish = Rem.Finish;
            return;
        case 3:
            start = Tgt.Start;
            finish = Tgt.Finish;
            return;
        default: break;
    }
    start = Plan.Start;
    finish = Plan.Finish;
}

double CRes::GetValueInPeriod(int f, double& out, TimeValue from, TimeValue to, CObject* context, int, int) {
    out = 0;
    auto* cell = dynamic_cast<CBaseDataList*>(context);
    if (f >= 0 && pArray && !FormulasOff && pArray->HasFieldText(f)) {
        std::wstring text;
        double v = 0;
        EvaluateFormula(pArray, this, f, v, text, 6, nullptr, from, to);
        return out = ValueOrZero(v);
    }
    // The snapshot's assignment of the same id while the graph view draws
    // the snapshot's values.
    if (CompareDrawing) {
        CVexoDocBase* doc = GetDoc();
        if (doc && doc->CompareDocument) {
            CProject* other = doc->CompareDocument->GetProject(0);
            auto* twin = other ? dynamic_cast<CRes*>(other->Assignments.FindById(Id)) : nullptr;
            if (!twin || twin == this) return out;
            ValueGuard<bool> off(CompareDrawing, false);
            return twin->GetValueInPeriod(f, out, from, to, nullptr);
        }
    }
    if (from == 0 && to == 0) return out = GetFieldValue(f);

    TimeValue s = 0, e = 0;
    GetStartFinish(f, s, e);
    const int64_t d = Cap(GetFieldBlock(f).Dur);
    CCalendar* cal = GetCalendar();
    const bool overlaps = s <= to && from <= e;
    const int64_t w = overlaps ? Work(cal, std::max(s, from), std::min(e, to)) : 0;

    if (f >= 0 && IsInIdList(f)) {
        double sum = 0;
        int state = 0;
        bool flag = false;
        const double v = SumActuals(f, sum, from, to, state, flag);
        if (state != 0) return out = v;
    }

    if (IsRegister) return out = SumOfRegisterRow(f, from, to);

    int a = 0, b = 0;
    DateFields(pArray, f, a, b);
    const bool pointInside = from <= s && s < to;
    if (a != b) {
        const double v = GetFieldValue(f);
        if (v != 0 && cell) cell->Append(this);
        if (b > 0) {
            const int64_t whole = Cap(Work(cal, s, e));
            if (whole > 0) out = std::min(v, v * static_cast<double>(w) / static_cast<double>(whole));
        } else if (pointInside) {
            out = v;
        }
        return out;
    }
    if (!((overlaps && w != 0) || (d == 0 && pointInside))) return out;
    const bool units = f == 23 || f == 36 || f == 62;
    // Units over a span are the average crew: hours per working hour.
    if (units && Options().ResPcsByHoursInGraph) {
        double h = 0;
        GetValueInPeriod(f + 1, h, from, to, nullptr);
        const int64_t span = Cap(Work(cal, from, to));
        if (span > 0) out = h * 3600.0 / static_cast<double>(span);
        return out;
    }
    const double v = GetFieldValue(f);
    if (v != 0 && cell) cell->Append(this);
    // A point in time belongs to the period [from, to) that holds it, so
    // that one at a period's start counts in exactly one period.
    if (w == 0 && (s == e || d == 0)) {
        if (pointInside) out = v;
        return out;
    }
    // Units without averaging are the crew while it works.
    if (units) return out = v;
    return out = v * CPeriod(d).Ratio(w);
}

bool AssignmentSpanOf(CRes& r, int f, TimeValue& start, TimeValue& reach) {
    // What GetValueInPeriod answers without looking at the span.
    if (f < 0 || CompareDrawing || r.IsRegister || r.IsInIdList(f)) return false;
    if (r.pArray && !FormulasOff && r.pArray->HasFieldText(f)) return false;
    int a = 0, b = 0;
    DateFields(r.pArray, f, a, b);
    if (a != b) return false;
    TimeValue s = 0, e = 0;
    r.GetStartFinish(f, s, e);
    // Outside [s, max(s, e)] it neither overlaps a span nor lies as a point
    // inside one.
    start = s;
    reach = std::max(s, e);
    return true;
}

double CRes::SumOfRegisterRow(int f, TimeValue from, TimeValue to) {
    CVexoDocBase* doc = GetDoc();
    const int index = pArray ? pArray->GetRegisterIndex() : -1;
    if (!doc || index < 0 || index >= kUserFields) return 0;
    double sum = 0;
    for (int p = 0; p < doc->Projects().GetSize(); ++p) {
        CProject* project = doc->GetProject(p);
        if (!project) continue;
        for (CBaseData* d : project->Assignments) {
            auto* a = dynamic_cast<CRes*>(d);
            if (!a || a == this || a->IsRegister || !IsRelatedTo(DataType::Assignment, a, index, 0)) continue;
            double v = 0;
            sum += ValueOrZero(a->GetValueInPeriod(f, v, from, to, nullptr));
        }
    }
    return sum;
}

}  // namespace lumora
