#include "model/TaskPool.h"

#include <algorithm>
#include <cmath>

#include "model/Calendar.h"
#include "model/DocumentBase.h"
#include "model/Globals.h"
#include "model/TextUtil.h"
#include "model/VexoArchive.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CTaskPoolRes, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CTaskPool, CBaseHier)

namespace {

inline double V0(double v) { return ValueOrZero(v); }

// A float read from an archive; NaN reads as 0.
float ReadFloat(CArchive& ar) {
    float f = 0;
    ar >> f;
    return std::isnan(f) ? 0.0f : f;
}

int64_t AddCapped(int64_t a, int64_t b) { return CapSeconds(CapSeconds(a) + CapSeconds(b)); }

}  // namespace

// --- CTaskPoolRes ---

int CTaskPoolRes::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(109);
    return 39;
}

int CTaskPoolRes::GetFieldText(int field, std::wstring& text) {
    switch (field) {
        case FieldCode: text = Code; return 1;
        case FieldPlanPcs: CNumber(PlanPcs).Format(text, 1); return 1;
        case FieldPlanUnitHour: CNumber(PlanUnitHour).Format(text, 3); return 1;
        case FieldPlanPct: CNumber(PlanPct).Format(text, 0); return 1;
        default: return CBaseData::GetFieldText(field, text);
    }
}

bool CTaskPoolRes::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case FieldCode: {
            Code = text;
            CVexoDocBase* doc = GetDoc();
            if (!doc && Pool) doc = Pool->GetDoc();
            CBaseArray* resources = doc ? doc->GetDataArray(DataType::Resource) : nullptr;
            if (CBaseData* r = resources ? resources->FindByFieldText(text, FieldCode) : nullptr) {
                PlanUnitHour = static_cast<float>(V0(r->GetFieldValue(FieldPlanUnitHour)));
                PlanPct = static_cast<float>(V0(r->GetFieldValue(FieldPlanPct)));
            }
            return true;
        }
        case FieldPlanPcs: PlanPcs = static_cast<float>(V0(TextToDouble(text))); return true;
        case FieldPlanUnitHour: PlanUnitHour = static_cast<float>(V0(TextToDouble(text))); return true;
        case FieldPlanPct: PlanPct = static_cast<float>(V0(TextToDouble(text))); return true;
        default: return CBaseData::SetFieldText(field, text);
    }
}

void CTaskPoolRes::Serialize(CVexoArchive& ar) {
    CVexoArchive* rev = ar.LinkAbove(CVexoArchive::Rev153, 166);
    if (ar.IsStoring()) {
        ar << Code << PlanPcs;
        if (rev) *rev << PlanPct << PlanUnitHour;
    } else {
        ar >> Code;
        PlanPcs = ReadFloat(ar);
        if (rev) {
            PlanPct = ReadFloat(*rev);
            PlanUnitHour = ReadFloat(*rev);
        }
    }
}

// --- CTaskPool ---

CTaskPool::CTaskPool() { Bar.SetColor(0xFF00FFFFu); }

CTaskPool::~CTaskPool() {
    Resources.clear();
    ObjectsDeleted = true;
}

int CTaskPool::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(108);
    return DataType::TaskPool;
}

TimeValue CTaskPool::GetStart() { return EarlyStart >= 1 ? EarlyStart : Plan.Start; }

TimeValue CTaskPool::GetFinish() { return EarlyFinish >= 1 ? EarlyFinish : Plan.Finish; }

void CTaskPool::ResetSums() {
    for (CNumber& n : Number) n.Value = 0;
    for (BASECALC* b : {&Plan, &Act, &Tgt, &Rem}) {
        b->Amount = 0;
        b->Clear(true);
    }
    CommCost.Value = 0;
    EarlyStart = 0;
    EarlyFinish = 0;
    // The moment is the latest of the member tasks' moments; a rebuild must
    // not keep that of a task that has left the pool.
    ActMoment = 0;
}

void CTaskPool::ResetTotals() {
    ResetSums();
    Tasks.Clear();
    Tasks.Reserve(64);
}

void CTaskPool::AddSubPoolTotals(CTaskPool* sub) {
    if (!sub || sub == this) return;
    BASECALC* own[4] = {&Plan, &Act, &Rem, &Tgt};
    const BASECALC* theirs[4] = {&sub->Plan, &sub->Act, &sub->Rem, &sub->Tgt};
    // 1. Amounts count only in the same unit.
    if (EqualsNoCase(Unit, sub->Unit)) {
        for (int k = 0; k < 4; ++k) own[k]->Amount += theirs[k]->Amount;
    }
    // 2. Span, costs, incomes, profit and hours; durations capped.
    for (int k = 0; k < 4; ++k) {
        own[k]->AddValues(*theirs[k]);
        own[k]->Dur = AddCapped(own[k]->Dur, theirs[k]->Dur);
    }
    // 3.
    for (int i = 0; i < kNumbers; ++i) Number[i].Value += sub->Number[i].Value;
    // 4.
    for (BASECALC* b : own) SumValueBlockTotals(*b);
    // 5.
    DerivePlanValues();
    // 6.
    const TimeValue s = sub->GetStart();
    if (s > 0 && (EarlyStart == 0 || EarlyStart > s)) EarlyStart = s;
    const TimeValue f = sub->GetFinish();
    if (EarlyFinish == 0 || EarlyFinish < f) EarlyFinish = f;
}

void CTaskPool::DerivePlanValues() {
    if (Plan.CostAll != 0) CommCostPct.Value = V0(CommCost.Value * 100.0 / Plan.CostAll);
    Plan.UpdateDayCapac();
    Plan.UpdateHourCapac();
    Plan.UnitHour = Plan.Amount != 0 ? V0(Plan.Hour / Plan.Amount) : 0.0;
    Plan.CostAll = V0(Plan.CostSubTask + Plan.CostTask + Plan.CostRes);
    Plan.IncomeAll = V0(Plan.IncomeSubTask + Plan.IncomeTask + Plan.IncomeRes);
    Plan.Profit = V0(Plan.IncomeAll - Plan.CostAll);
    if (Plan.Amount != 0) Plan.UnitCost = V0(Plan.CostAll / Plan.Amount);
    if (Plan.Hour != 0) Plan.HourCost = V0(Plan.CostAll / Plan.Hour);
}

double CTaskPool::GetActualRatio(int field, int kind) {
    if (kind == 0) {
        auto in = [field](int a, int b) { return field >= a && field <= b; };
        if (field == 41 || field == 79 || field == 117 || field == 155 || field == 328) kind = 2;
        else if (in(45, 58) || in(73, 74) || in(83, 96) || in(111, 112) || in(121, 134) || in(149, 150) ||
                 in(159, 172) || in(187, 188))
            kind = 4;
        else if (in(59, 71) || in(97, 109) || in(135, 147) || in(173, 185) || in(315, 318))
            kind = 5;
        else if (field == 75 || field == 113 || field == 151 || field == 189 || field == 327)
            kind = 3;
        else
            kind = 1;
    }
    double actual, plan;
    switch (kind) {
        case 2: actual = Act.Amount, plan = Plan.Amount; break;
        case 3: actual = Act.Hour, plan = Plan.Hour; break;
        case 4: actual = Act.CostAll, plan = Plan.CostAll; break;
        case 5: actual = Act.IncomeAll, plan = Plan.IncomeAll; break;
        default:
            actual = static_cast<double>(CapSeconds(Act.Dur));
            plan = static_cast<double>(CapSeconds(Plan.Dur));
            break;
    }
    return plan != 0 ? V0(V0(actual) / plan) : 0.0;
}

}  // namespace lumora
