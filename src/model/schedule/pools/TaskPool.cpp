#include "model/schedule/pools/TaskPool.h"

#include <algorithm>
#include <cmath>

#include <unordered_set>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/Filter.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/TextUtil.h"
#include "model/records/ViewPartQuery.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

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

// Task fields of the four blocks, in the order plan, actual, remaining,
// target.
constexpr int kTaskAmountFields[4] = {TaskField::PlanAmount, TaskField::ActAmount, TaskField::RemAmount,
                                      TaskField::TgtAmount};
constexpr int kTaskDurFields[4] = {TaskField::PlanDur, TaskField::ActDur, TaskField::RemDuration, TaskField::TgtDur};
constexpr int kTaskNumberFields[2] = {TaskField::Number1, TaskField::Number31};

// Pool fields of the four blocks and the assignment fields that feed them.
constexpr int kPoolAmountFields[4] = {41, 79, 117, 155};
constexpr int kPoolCostAllFields[4] = {45, 83, 121, 159};
constexpr int kPoolIncomeAllFields[4] = {59, 97, 135, 173};
constexpr int kPoolProfitFields[4] = {72, 110, 148, 186};
constexpr int kPoolHourFields[4] = {75, 113, 151, 189};
constexpr int kResCostFields[4] = {29, 42, 55, 68};
constexpr int kResIncomeFields[4] = {30, 43, 56, 69};
constexpr int kResHourFields[4] = {24, 37, 50, 63};
// Offset from a task's CostAll or IncomeAll field to its own (task) part.
constexpr int kOwnPartOffset = 1;

// A field whose value over a span is a numerator over a denominator.
constexpr CFieldDefBits kRatioField = 0x4000000;

int IndexIn(const int (&fields)[4], int field) {
    for (int k = 0; k < 4; ++k) {
        if (fields[k] == field) return k;
    }
    return -1;
}

// The assignments of a task, along its chain; a damaged chain ends the walk.
template <class F>
void ForEachAssignment(const CTask& task, F f) {
    const int cap = task.pArray && task.pArray->Project ? task.pArray->Project->Assignments.GetSize() + 1 : (1 << 20);
    int n = 0;
    for (CRes* r = task.FirstRes; r && n < cap; ++n) {
        CRes* next = static_cast<CRes*>(r->NextSibling());
        f(*r);
        r = next;
    }
}

// The pool and its ancestors, bounded against a damaged outline.
template <class F>
void ForEachInChain(CTaskPool* pool, F f) {
    const int cap = pool && pool->pArray ? pool->pArray->GetSize() + 1 : 1024;
    for (int n = 0; pool && n < cap; ++n) {
        f(pool);
        CTaskPool* parent = static_cast<CTaskPool*>(pool->Parent);
        pool = parent == pool ? nullptr : parent;
    }
}

bool IsRatioField(CBaseArray* list, int field) {
    if (!list || field < 0 || field >= list->GetFieldCount() || list->FieldFlags.empty()) return false;
    return (*list->GetFieldBits(field) & kRatioField) != 0;
}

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
    // Derived from the sums; a rebuild without cost must not keep the share
    // of tasks that have left.
    CommCostPct.Value = 0;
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
    // Amounts count only in the same unit.
    if (EqualsNoCase(Unit, sub->Unit)) {
        for (int k = 0; k < 4; ++k) own[k]->Amount += theirs[k]->Amount;
    }
    // Span, costs, incomes, profit and hours; durations capped.
    for (int k = 0; k < 4; ++k) {
        own[k]->AddValues(*theirs[k]);
        own[k]->Dur = AddCapped(own[k]->Dur, theirs[k]->Dur);
    }
    for (int i = 0; i < kNumbers; ++i) Number[i].Value += sub->Number[i].Value;
    for (BASECALC* b : own) SumValueBlockTotals(*b);
    DerivePlanValues();
    const TimeValue s = sub->GetStart();
    if (s > 0 && (EarlyStart == 0 || EarlyStart > s)) EarlyStart = s;
    const TimeValue f = sub->GetFinish();
    if (EarlyFinish == 0 || EarlyFinish < f) EarlyFinish = f;
}

void CTaskPool::AddTask(CTask* task) {
    if (!task) return;
    if (task->TaskPool != this) {
        MoveTask(task, this);
        return;
    }
    AddTaskValues(*task);
}

void CTaskPool::AddTaskValues(CTask& task) {
    BASECALC* own[4] = {&Plan, &Act, &Rem, &Tgt};
    const BASECALC* theirs[4] = {&task.Plan, &task.ReadAct(), &task.Rem, &task.Tgt()};
    // A summary task's rolled-up fields are already its children's sums.
    CBaseArray* list = task.pArray;
    const bool summary = task.HasChildren();
    auto counts = [&](int taskField) { return !summary || !list || list->GetMasterFieldSetting(taskField) == 0; };
    // Amounts only in the pool's unit.
    if (EqualsNoCase(task.Extra().Unit, Unit)) {
        for (int k = 0; k < 4; ++k) {
            if (counts(kTaskAmountFields[k])) own[k]->Amount += theirs[k]->Amount;
        }
    }
    Plan.AccumulateTotals(task.Plan);
    for (int k = 0; k < 4; ++k) {
        if (counts(kTaskDurFields[k])) own[k]->Dur = AddCapped(own[k]->Dur, theirs[k]->Dur);
    }
    // The actual block also spans the tasks' actual dates, from which the
    // actual duration below is measured.
    if (task.ReadAct().Start > 0 && (Act.Start == 0 || Act.Start > task.ReadAct().Start)) Act.Start = task.ReadAct().Start;
    if (task.ReadAct().Finish >= 1 && task.ReadAct().Finish > Act.Finish) Act.Finish = task.ReadAct().Finish;
    for (BASECALC* b : {&Act, &Tgt, &Rem}) {
        b->AccumulateTotals(b == &Act ? task.ReadAct() : b == &Tgt ? task.Tgt() : task.Rem);
        b->UpdateDayCapac();
        b->UpdateHourCapac();
    }
    ForEachAssignment(task, [&](CRes& a) {
        if (a.CalcHours != HourMode::SumHoursToTask) return;
        Plan.Hour += a.Plan.Hour;
        Act.Hour += a.Act.Hour;
        Rem.Hour += a.Rem.Hour;
        Tgt.Hour += a.Tgt.Hour;
    });
    // The task's moment is read, not written: this runs beside other work
    // on the tasks.
    const TimeValue moment = task.ReadAct().Finish >= 1 ? task.ReadAct().Finish : task.ActMoment;
    if (moment > ActMoment) {
        ActMoment = moment;
        if (Act.Start < 1) {
            Act.Dur = 0;
        } else {
            const TimeValue to = Act.Finish >= 1 ? Act.Finish : ActMoment;
            CCalendar* cal = GetCalendar();
            Act.Dur = CapSeconds(cal ? cal->GetWorkTime(Act.Start, to) : to - Act.Start);
        }
    }
    for (int i = 0; i < kNumbers; ++i) {
        const bool second = i >= kTaskUserFields;
        const int j = second ? i - kTaskUserFields : i;
        if (counts(kTaskNumberFields[second ? 1 : 0] + j))
            Number[i].Value += second ? task.Extra().Number2[static_cast<size_t>(j)].Value
                                      : task.Extra().Number[static_cast<size_t>(j)].Value;
    }
    CommCost.Value += task.CommCost.Value;
    const TimeValue start = task.GetStart(false);
    if (start > 0 && (EarlyStart == 0 || EarlyStart > start)) EarlyStart = start;
    const TimeValue finish = task.GetFinish();
    if (EarlyFinish == 0 || EarlyFinish < finish) EarlyFinish = finish;
}

void CTaskPool::RecalcTotals() {
    // Rebuilt from nothing, so that a task that changed pool is counted
    // once, wherever it went.
    ResetSums();
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t && t->TaskPool == this && !t->DeletedMark) AddTaskValues(*t);
    }
    const int cap = pArray ? pArray->GetSize() + 1 : 1 << 20;
    int n = 0;
    for (CBaseHier* c = HasChildren() ? FirstChild : nullptr; c && n < cap; c = c->NextSibling(), ++n) {
        AddSubPoolTotals(static_cast<CTaskPool*>(c));
    }
    CalcHourCost.Value = Plan.Hour > 0 ? V0(Plan.CostAll / Plan.Hour) : 0.0;
    CalcUnitCost.Value = Plan.Amount > 0 ? V0(Plan.CostAll / Plan.Amount) : 0.0;
    CalcHourIncome.Value = Plan.Hour > 0 ? V0(Plan.IncomeAll / Plan.Hour) : 0.0;
    CalcUnitIncome.Value = Plan.Amount > 0 ? V0(Plan.IncomeAll / Plan.Amount) : 0.0;
    for (BASECALC* b : {&Plan, &Act, &Rem, &Tgt}) SumValueBlockTotals(*b);
    DerivePlanValues();
}

void CTaskPool::AddMember(CTask* task) {
    if (!task) return;
    ForEachInChain(this, [task](CTaskPool* p) { p->Tasks.Append(task); });
}

void CTaskPool::RemoveMember(CTask* task) {
    if (!task) return;
    ForEachInChain(this, [task](CTaskPool* p) {
        const int i = p->Tasks.IndexOf(task);
        if (i >= 0) p->Tasks.RemoveAt(i);
    });
}

void CTaskPool::MoveTask(CTask* task, CTaskPool* to) {
    if (!task) return;
    CTaskPool* from = task->TaskPool;
    if (from == to) return;
    if (from) from->RemoveMember(task);
    task->SetTaskPool(to);
    if (to) {
        to->AddMember(task);
        if (task->Name.empty()) task->Name = to->Name;
    }
    // Each chain from the bottom up, so that every pool adds rebuilt
    // sub-pools; shared ancestors are rebuilt again after the second chain.
    ForEachInChain(from, [](CTaskPool* p) { p->RecalcTotals(); });
    ForEachInChain(to, [](CTaskPool* p) { p->RecalcTotals(); });
}

void CTaskPool::RaiseEarlyFinish(TimeValue t) {
    // The ancestors first, as far as they end earlier; bounded against a
    // damaged outline.
    const int cap = pArray ? pArray->GetSize() + 1 : 1024;
    int steps = 0;
    for (CBaseHier* h = Parent; h && h != this && steps < cap; h = h->Parent == h ? nullptr : h->Parent, ++steps) {
        auto* parent = static_cast<CTaskPool*>(h);
        if (parent->EarlyFinish >= t) break;
        parent->EarlyFinish = t;
        parent->Modified = true;
    }
    EarlyFinish = t;
    Modified = true;
}

bool CTaskPool::ContainsTask(const CTask* task) const {
    if (!task || !task->TaskPool) return false;
    return task->TaskPool == this || IsAncestorOf(task->TaskPool);
}

bool CTaskPool::PassesFilters(CTask& task, CViewPartQuery* view, const CPoolFilterSet* filters) {
    if (view && filters) {
        if (!filters->Conditions.empty() && !task.IsShownInViewPart(&filters->Conditions, nullptr, 0, true, false))
            return false;
        // Text conditions: any condition of one field, every field.
        const std::vector<CQFilter*>& text = filters->TextConditions;
        for (size_t i = 0; i < text.size(); ++i) {
            if (!text[i]) continue;
            const int field = text[i]->Field;
            bool seen = false, met = false;
            for (size_t j = 0; j < text.size(); ++j) {
                if (!text[j] || text[j]->Field != field) continue;
                if (j < i) seen = true;
                if (task.MatchesCondition(text[j])) met = true;
            }
            if (!seen && !met) return false;
        }
    }
    if (view) {
        if (view->TreeApplies()) {
            const bool invert = (view->TreeModeFlags() & 1) != 0;
            if (view->TreePassesFilter(&task) == invert) return false;
        }
        if (view->HasDisplaySettings()) {
            if (task.ReadAct().Start < 1) {
                if (!view->ShowNotStarted()) return false;
            } else if (task.ReadAct().Finish < 1) {
                if (!view->ShowStarted()) return false;
            } else if (!view->ShowFinished()) {
                return false;
            }
        }
    }
    return true;
}

double CTaskPool::CalcPeriodValue(int field, double& value, TimeValue from, TimeValue to, CBaseDataList* contributors,
                                  CViewPartQuery* view, const CPoolFilterSet* filters, CBaseDataPtrArray* visited) {
    value = 0;
    // Profit is income less cost over the same span and filters; both
    // halves see the same visited tasks.
    if (const int k = IndexIn(kPoolProfitFields, field); k >= 0) {
        CBaseDataPtrArray seen;
        if (visited) {
            seen.Reserve(visited->GetSize());
            for (CBaseData* d : *visited) seen.Append(d);
        }
        double income = 0, cost = 0;
        CalcPeriodValue(kPoolIncomeAllFields[k], income, from, to, contributors, view, filters, visited);
        CalcPeriodValue(kPoolCostAllFields[k], cost, from, to, contributors, view, filters, visited ? &seen : nullptr);
        return value = V0(income - cost);
    }
    const int taskField = CTask::MapTaskPoolField(field);
    const int amountBlock = IndexIn(kPoolAmountFields, field);
    const int hourBlock = IndexIn(kPoolHourFields, field);
    const int costBlock = IndexIn(kPoolCostAllFields, field);
    const int incomeBlock = IndexIn(kPoolIncomeAllFields, field);

    std::unordered_set<const CBaseData*> before;
    if (visited) before.insert(visited->begin(), visited->end());
    double numerator = 0, denominator = 0;
    bool ratio = false, ratioKnown = false;
    double sum = 0;
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (!t || t->DeletedMark) continue;
        if (visited) {
            if (!before.insert(t).second) continue;
            visited->Append(t);
        }
        if (!PassesFilters(*t, view, filters)) continue;
        if (!ratioKnown) {
            ratio = IsRatioField(t->pArray, taskField);
            ratioKnown = true;
        }
        double v = 0;
        if (ratio) {
            // Numerators and denominators add up over the tasks; the value
            // is their quotient.
            double num = 0, den = 0;
            if (t->GetRatioTerms(taskField, num, den, from, to)) {
                numerator += V0(num);
                denominator += V0(den);
                if (den != 0 && contributors) contributors->Append(t);
            }
            continue;
        }
        if (hourBlock >= 0) {
            ForEachAssignment(*t, [&](CRes& a) {
                if (a.CalcHours != HourMode::SumHoursToTask) return;
                if (filters && view && !filters->Conditions.empty() &&
                    !a.IsShownInViewPart(&filters->Conditions, nullptr, 0, true, false))
                    return;
                double h = 0;
                a.GetValueInPeriod(kResHourFields[hourBlock], h, from, to, nullptr);
                h = V0(h);
                if (h != 0 && contributors) contributors->Append(&a);
                v += h;
            });
        } else if (amountBlock >= 0) {
            if (t->TaskPool != this || !EqualsNoCase(t->Extra().Unit, Unit)) continue;
            if (t->HasChildren() && t->pArray && t->pArray->GetMasterFieldSetting(taskField) != 0) continue;
            t->GetValueInPeriod(taskField, v, from, to, nullptr);
            v = V0(v);
            if (v != 0 && contributors) contributors->Append(t);
        } else if (costBlock >= 0 || incomeBlock >= 0) {
            // The task's own part, then its assignments' part.
            t->GetValueInPeriod(taskField + kOwnPartOffset, v, from, to, nullptr);
            v = V0(v);
            if (v != 0 && contributors) contributors->Append(t);
            const int resField = costBlock >= 0 ? kResCostFields[costBlock] : kResIncomeFields[incomeBlock];
            ForEachAssignment(*t, [&](CRes& a) {
                double r = 0;
                a.GetValueInPeriod(resField, r, from, to, nullptr);
                r = V0(r);
                if (r != 0 && contributors) contributors->Append(&a);
                v += r;
            });
        } else {
            t->GetValueInPeriod(taskField, v, from, to, nullptr);
            v = V0(v);
            if (v != 0 && contributors) contributors->Append(t);
        }
        sum += v;
    }
    if (ratio) return value = denominator != 0 ? V0(numerator / denominator) : 0.0;
    return value = V0(sum);
}

double CTaskPool::SumFieldByList(int, int textField, int valueField, const std::wstring& list) {
    CSortStringArray entries(list);
    entries.erase(std::remove(entries.begin(), entries.end(), std::wstring()), entries.end());
    if (entries.empty()) return 0.0;
    const int taskField = CTask::MapTaskPoolField(valueField);
    double sum = 0;
    std::wstring text;
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (!ContainsTask(t) || t->DeletedMark) continue;
        text.clear();
        t->GetFieldText(textField - 2000, text);
        if (StringListMatch(entries, text)) sum += V0(t->GetFieldValue(taskField));
    }
    return V0(sum);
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
