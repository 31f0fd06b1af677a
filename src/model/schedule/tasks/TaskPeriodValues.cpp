// A task's values over a time span: the span of a field, its proration by
// working time, the task's own share and the roll-up over sub-tasks,
// assignments and efforts that period cells, the project and task pools
// ask for.
#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/TextUtil.h"
#include "model/records/TimeValue.h"
#include "model/records/ViewPartQuery.h"
#include "platform/Text.h"

namespace lumora {

namespace {

int64_t Cap(int64_t seconds) { return seconds > MaxDuration ? MaxDuration : seconds; }

int64_t Work(CCalendar* cal, TimeValue from, TimeValue to) {
    if (to <= from) return 0;
    return cal ? cal->GetWorkTime(from, to) : to - from;
}

// How a value occurring over [s, e] meets the asked span.
struct Overlap {
    bool inside = false;
    int64_t work = 0;
};

Overlap Measure(CCalendar* cal, TimeValue s, TimeValue e, TimeValue from, TimeValue to) {
    // A span end of 0 or less is open.
    const TimeValue end = to > 0 ? to : OpenEndTime;
    if (s == e && from <= s && s <= end) return {true, 0};
    if (s > end || from > e) return {false, 0};
    return {true, Work(cal, std::max(s, from), std::min(e, end))};
}

// The span rule's share of a value of the task; -1 when it does not count:
// a point value counts only for a task without a planned duration.
double SpanRuleShare(CTask& t, int f, TimeValue s, TimeValue e, const Overlap& o) {
    if (!o.inside || (o.work == 0 && t.Plan.Dur != 0)) return -1;
    const int64_t d = &t.GetFieldBlock(f) == &t.Plan ? Cap(t.CalendarSpan.Seconds) : Cap(Work(t.GetCalendar(), s, e));
    return CPeriod(d).Ratio(o.work);
}

bool IsNumberField(int f) { return TaskField::IsNumber(f); }

double StoredNumber(const CTask& t, int f) {
    if (TaskField::IsNumberLow(f)) return t.Extra().Number[static_cast<size_t>(f - TaskField::Number1)].Value;
    if (TaskField::IsNumberHigh(f)) return t.Extra().Number2[static_cast<size_t>(f - TaskField::Number31)].Value;
    return 0;
}

// The start and finish date fields of a field in the task's collection; an
// unknown field has none.
void DateFields(CTask& t, int f, int& startField, int& finishField) {
    startField = finishField = 0;
    CBaseArray* c = t.GetFieldCollection();
    if (!c || f < 0) return;
    const auto uf = static_cast<size_t>(f);
    if (uf < c->FieldInts1.size()) startField = c->FieldInts1[uf];
    if (uf < c->FieldInts2.size()) finishField = c->FieldInts2[uf];
}

int MasterSetting(CTask& t, int f) {
    CBaseArray* c = t.GetFieldCollection();
    return c && f >= 0 && f < c->GetFieldCount() ? c->GetMasterFieldSetting(f) : 0;
}

void AppendTo(CBaseDataList* cell, CBaseData* d) {
    if (cell) cell->Append(d);
}

template <size_t N>
bool InSpans(int f, const int (&spans)[N][2]) {
    for (const auto& r : spans) {
        if (f >= r[0] && f <= r[1]) return true;
    }
    return false;
}

bool IsHourField(int f) {
    return f == TaskField::PlanHour || f == TaskField::ActHour || f == TaskField::RemHour || f == TaskField::TgtHour;
}

// The snapshot document's task of the same id, while the graph view draws
// the snapshot's values; null otherwise.
CTask* SnapshotTwin(CTask& t, bool& comparing) {
    comparing = false;
    if (!CompareDrawing) return nullptr;
    CVexoDocBase* doc = t.GetDoc();
    if (!doc || !doc->CompareDocument) return nullptr;
    comparing = true;
    CProject* other = doc->CompareDocument->GetProject(0);
    auto* twin = other ? dynamic_cast<CTask*>(other->Tasks.FindById(t.Id)) : nullptr;
    return twin == &t ? nullptr : twin;
}

// The tasks below t in outline order, each once; the walk ends at the first
// task that is not below t.
template <class F>
void ForEachDescendant(CTask& t, F f) {
    const int cap = t.pArray ? t.pArray->GetSize() + 1 : (1 << 30);
    int n = 0;
    CBaseHier* h = t.HasChildren() ? t.FirstChild : nullptr;
    while (h && n++ < cap) {
        f(static_cast<CTask*>(h));
        if (h->HasChildren()) {
            h = h->FirstChild;
            continue;
        }
        // Up to the first ancestor below t that has a next sibling.
        while (h && h != &t && !h->NextSibling()) {
            CBaseHier* p = h->Parent;
            h = p && p != h ? p : nullptr;
        }
        h = h && h != &t ? h->NextSibling() : nullptr;
    }
}

}  // namespace

// --- Field tables ---

const BASECALC& CTask::GetFieldBlock(int f) const {
    if ((f >= TaskField::ActStart && f <= TaskField::ActUnitHour) || f == TaskField::BCWP)
        return ReadAct().Start > 0 ? ReadAct() : Plan;
    if (f >= TaskField::RemStart && f <= TaskField::RemUnitHour) return Rem;
    if ((f >= TaskField::TgtStart && f <= TaskField::TgtUnitHour) || f == TaskField::BCWS) return Tgt();
    return Plan;
}

int CTask::TranslateFieldId(int f) {
    struct Shift {
        int from, to, by;
    };
    static constexpr Shift kShifts[] = {{235, 265, 2}, {341, 371, 90}, {51, 71, 2},   {83, 87, 2},   {90, 110, 2},
                                        {122, 126, 2}, {129, 149, 2},  {161, 165, 2}, {168, 188, 2}, {200, 204, 2}};
    for (const Shift& s : kShifts) {
        if (f >= s.from && f <= s.to) return f + s.by;
    }
    return f;
}

int CTask::GetRollUpField(int f) {
    switch (f) {
        case TaskField::PlanCostAll: return TaskField::PlanCostTask;
        case TaskField::PlanCostSubTask: return TaskField::PlanCostAll;
        case TaskField::PlanIncomeAll: return TaskField::PlanIncomeTask;
        case TaskField::PlanIncomeSubTask: return TaskField::PlanIncomeAll;
        case TaskField::ActCostAll: return TaskField::ActCostTask;
        case TaskField::ActCostSubTask: return TaskField::ActCostAll;
        case TaskField::ActIncomeAll: return TaskField::ActIncomeTask;
        case TaskField::ActIncomeSubTask: return TaskField::ActIncomeAll;
        case TaskField::RemCostAll: return TaskField::RemCostTask;
        case TaskField::RemCostSubTask: return TaskField::RemCostAll;
        case TaskField::RemIncomeAll: return TaskField::RemIncomeTask;
        case TaskField::RemIncomeSubTask: return TaskField::RemIncomeAll;
        case TaskField::TgtCostAll: return TaskField::TgtCostTask;
        case TaskField::TgtCostSubTask: return TaskField::TgtCostAll;
        case TaskField::TgtIncomeAll: return TaskField::TgtIncomeTask;
        case TaskField::TgtIncomeSubTask: return TaskField::TgtIncomeAll;
        case TaskField::PlanCostTask:
        case TaskField::PlanIncomeTask:
        case TaskField::ActCostTask:
        case TaskField::ActIncomeTask:
        case TaskField::RemCostTask:
        case TaskField::RemIncomeTask:
        case TaskField::TgtCostTask:
        case TaskField::TgtIncomeTask: return -1;
        default: break;
    }
    static constexpr int kNone[][2] = {
        {TaskField::PlanCostRes, TaskField::PlanCostType10}, {TaskField::PlanIncomeRes, TaskField::PlanIncomeType10},
        {TaskField::ActCostRes, TaskField::ActCostType10},   {TaskField::ActIncomeRes, TaskField::ActIncomeType10},
        {TaskField::RemCostRes, TaskField::RemCostType10},   {TaskField::RemIncomeRes, TaskField::RemIncomeType10},
        {TaskField::TgtCostType1, TaskField::TgtCostType10}, {TaskField::TgtIncomeType1, TaskField::TgtIncomeType10}};
    return InSpans(f, kNone) ? -1 : f;
}

int CTask::GetOwnShareField(int f) {
    switch (f) {
        case TaskField::PlanCostAll:
        case TaskField::PlanCostTask: return TaskField::PlanCostTask;
        case TaskField::PlanIncomeAll:
        case TaskField::PlanIncomeTask: return TaskField::PlanIncomeTask;
        case TaskField::ActCostAll:
        case TaskField::ActCostTask: return TaskField::ActCostTask;
        case TaskField::ActIncomeAll:
        case TaskField::ActIncomeTask: return TaskField::ActIncomeTask;
        case TaskField::RemCostAll:
        case TaskField::RemCostTask: return TaskField::RemCostTask;
        case TaskField::RemIncomeAll:
        case TaskField::RemIncomeTask: return TaskField::RemIncomeTask;
        case TaskField::TgtCostAll:
        case TaskField::TgtCostTask: return TaskField::TgtCostTask;
        case TaskField::TgtIncomeAll:
        case TaskField::TgtIncomeTask: return TaskField::TgtIncomeTask;
        case TaskField::PlanDur:
        case TaskField::PlanHour:
        case TaskField::ActDur:
        case TaskField::ActHour:
        case TaskField::RemDuration:
        case TaskField::RemHour:
        case TaskField::TgtDur:
        case TaskField::TgtHour: return -1;
        default: break;
    }
    static constexpr int kNone[][2] = {{TaskField::PlanCostSubTask, TaskField::PlanCostType10},
                                       {TaskField::PlanIncomeSubTask, TaskField::PlanIncomeType10},
                                       {TaskField::ActCostSubTask, TaskField::ActCostType10},
                                       {TaskField::ActIncomeSubTask, TaskField::ActIncomeType10},
                                       {TaskField::RemCostSubTask, TaskField::RemCostType10},
                                       {TaskField::RemIncomeSubTask, TaskField::RemIncomeType10},
                                       {TaskField::TgtCostSubTask, TaskField::TgtCostType10},
                                       {TaskField::TgtIncomeSubTask, TaskField::TgtIncomeType10}};
    return InSpans(f, kNone) ? -1 : f;
}

bool CTask::HasNonZeroNumber(int f, bool includeSelf) {
    if (includeSelf && TaskField::IsNumberLow(f) && StoredNumber(*this, f) != 0) return true;
    if (TaskField::IsNumberHigh(f) && StoredNumber(*this, f) != 0) return true;
    bool any = false;
    ForEachChild([&](CTask* c) {
        if (!any && (c->HasNonZeroNumber(f, true) || StoredNumber(*c, f) != 0)) any = true;
    });
    return any;
}

bool CTask::PassesValueFilters(const std::vector<CVexoFieldFilter>& filters) const {
    return PassesFieldFilters(filters, DataType::Task, Extra().Text.data(), kTaskUserFields);
}

bool CTask::PassesSeriesFilters(const CBaseDataList* cell) {
    const CSeriesFilters* s = CTimeValue::FiltersOf(cell);
    if (!s) return true;
    if (s->HasConditions() && !IsShownInViewPart(&s->Conditions, nullptr, 1, false, false)) return false;
    return !s->HasValueFilters() || PassesValueFilters(s->ValueFilters);
}

bool CTask::IsExcludedByView(CViewPartQuery* view) {
    if (!view || !view->TreeApplies()) return false;
    const int mode = view->TreeModeFlags();
    return (mode & 2) != 0 && view->TreePassesFilter(this) == ((mode & 1) != 0);
}

// --- Spans ---

void CTask::GetStartFinish(int f, TimeValue& start, TimeValue& finish) {
    if (IsNumberField(f)) {
        start = GetStart(false);
        finish = GetFinish();
        return;
    }
    int a = 0, b = 0;
    DateFields(*this, f, a, b);
    if (a > 0 || b >= 1) {
        start = GetDateValue(a);
        finish = b < 1 ? start : GetDateValue(b);
        if (finish >= 1 && start > 0) return;
    }
    if (f >= TaskField::EarlyStart && f <= TaskField::PlanUnitHour) {
        start = GetStartConstraintTime();
        finish = GetFinishConstraintTime();
    } else if ((f >= TaskField::ActStart && f <= TaskField::ActUnitHour) || f == TaskField::BCWP) {
        if (ReadAct().Start <= 0) {
            start = GetStartConstraintTime();
            finish = GetFinishConstraintTime();
        } else {
            start = ReadAct().Start;
            if (ReadAct().Finish <= 0) {
                finish = ActMoment;
            } else {
                ActMoment = ReadAct().Finish;
                finish = ReadAct().Finish;
            }
        }
    } else if (f >= TaskField::RemStart && f <= TaskField::RemUnitHour) {
        start = Rem.Start;
        finish = Rem.Finish;
    } else if (f >= TaskField::TgtStart && f <= TaskField::TgtUnitHour) {
        start = Tgt().Start;
        finish = Tgt().Finish;
    } else if (f >= TaskField::EffortStart && f <= TaskField::EffortUnitHour) {
        start = EffortSums().Start != 0 ? EffortSums().Start : GetStart(false);
        finish = EffortSums().Finish != 0 ? EffortSums().Finish : GetFinish();
    } else if (f == TaskField::BCWS) {
        start = Tgt().Start;
        finish = Tgt().Finish;
        CProject* p = OwnerProject(this);
        if (p && p->StatusTime > 0) finish = std::min(finish, p->StatusTime);
    } else {
        start = GetStart(false);
        finish = GetFinish();
    }
}

// --- The task's own value ---

double CTask::CalcOwnPeriodValue(int f, double& out, TimeValue from, TimeValue to, CBaseDataList* cell,
                                 CViewPartQuery* view, int /*bar*/) {
    out = 0;
    if (from > GetFinish() || (to > 0 && to < GetStart(false))) return 0;
    if (IsExcludedByView(view)) return 0;
    if (!PassesSeriesFilters(cell)) return 0;
    bool comparing = false;
    if (CTask* twin = SnapshotTwin(*this, comparing)) {
        ValueGuard<bool> off(CompareDrawing, false);
        double v = 0;
        return twin->CalcPeriodValue(f, v, from, to, cell, view, -1);
    }
    if (comparing) return 0;
    if (f >= 0 && IsInIdList(f)) {
        double sum = 0;
        int state = 0;
        bool flag = false;
        const double v = SumActuals(f, sum, from, to, state, flag);
        if (state != 0) return v;
    }
    if (from == 0 && to == 0) return out = GetFieldValue(f);

    TimeValue s = 0, e = 0;
    GetStartFinish(f, s, e);
    CCalendar* cal = GetCalendar();
    const Overlap o = Measure(cal, s, e, from, to);
    int a = 0, b = 0;
    DateFields(*this, f, a, b);
    double result = 0;
    if (a == b) {
        const double share = SpanRuleShare(*this, f, s, e, o);
        if (share >= 0) {
            const double v = GetFieldValue(f);
            if (v != 0) AppendTo(cell, this);
            result = share * v;
        }
    } else {
        const double v = GetFieldValue(f);
        if (v != 0) AppendTo(cell, this);
        if (b >= 1) {
            if (o.inside) {
                const int64_t d = IsProjectSummary ? Cap(Work(cal, GetStart(false), GetFinish())) : Cap(Work(cal, s, e));
                result = CPeriod(d).Ratio(o.work) * v;
            }
        } else {
            result = from <= s && s < (to > 0 ? to : OpenEndTime) ? v : 0;
        }
    }
    return out = result;
}

// --- Sums over assignments and efforts ---

double CTask::SumAssignmentPeriodValues(int f, double& out, TimeValue from, TimeValue to, CBaseDataList* cell,
                                        CViewPartQuery* view) {
    out = 0;
    if (IsExcludedByView(view)) return 0;
    const bool whole = from == 0 && to == 0;
    const CSeriesFilters* series = CTimeValue::FiltersOf(cell);
    ForEachAssignment([&](CRes* r) {
        if (IsHourField(f) && r->CalcHours != HourMode::SumHoursToTask) return;
        if (series && series->HasConditions() &&
            (!r->IsShownInViewPart(&series->Conditions, nullptr, 1, false, false) ||
             !IsShownInViewPart(&series->Conditions, nullptr, 1, false, false)))
            return;
        if (series && series->HasValueFilters() &&
            (!PassesValueFilters(series->ValueFilters) || !r->PassesValueFilters(series->ValueFilters)))
            return;
        const int g = CRes::GetFieldGroup(f, r);
        if (g < 0) return;
        double v = 0;
        if (whole) {
            v = r->GetFieldValue(g);
        } else {
            r->GetValueInPeriod(g, v, from, to, nullptr);
            if (ValueOrZero(v) != 0) AppendTo(cell, r);
        }
        out += ValueOrZero(v);
    });
    return out;
}

double CTask::SumEffortPeriodValues(int f, double& out, TimeValue from, TimeValue to, CBaseDataList* /*cell*/,
                                    CViewPartQuery* view) {
    out = 0;
    if (IsExcludedByView(view)) return 0;
    if (!(f == TaskField::EffortCostAll || (f >= TaskField::EffortCostSubTask && f <= TaskField::EffCostType10) ||
          f == TaskField::EffortHour))
        return 0;
    const int k = CEffort::MapTaskField(f);
    if (k < 0) return 0;
    for (CEffort* e : Efforts) {
        if (!e) continue;
        double v = 0;
        if (from == 0 && to == 0) v = e->GetFieldValue(k);
        else e->CalcValue(k, v, from, to);
        out += ValueOrZero(v);
    }
    return out;
}

double CTask::SumAssignmentValuesByList(int, int listField, int f, const std::wstring& list) {
    if (listField <= 3000) return 0;
    CSortStringArray entries(list);
    entries.erase(std::remove(entries.begin(), entries.end(), std::wstring()), entries.end());
    const int g = CRes::GetFieldGroup(f, nullptr);
    if (entries.empty() || g < 0) return 0;
    double sum = 0;
    std::wstring text;
    ForEachAssignment([&](CRes* r) {
        text.clear();
        r->GetFieldText(listField - 3000, text);
        if (StringListMatch(entries, text)) sum += ValueOrZero(r->GetFieldValue(g));
    });
    return sum;
}

// --- The roll-up ---

double CTask::GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int, int b) {
    return CalcPeriodValue(field, out, from, to, dynamic_cast<CBaseDataList*>(context), nullptr, b);
}

double CTask::CalcPeriodValue(int f, double& out, TimeValue from, TimeValue to, CBaseDataList* cell,
                              CViewPartQuery* view, int bar) {
    if (from > GetFinish() || (to > 0 && to < GetStart(false))) return out = 0;
    if (f == TaskField::HierLevel) return out = Level + 1;
    if (RowList) {
        // A table's group heading row: its own user numbers, the sum of its
        // rows for every other field.
        if (IsNumberField(f)) return out = StoredNumber(*this, f);
        double sum = 0;
        for (CTask* t : *RowList) {
            double v = 0;
            if (t && t != this) sum += ValueOrZero(t->CalcPeriodValue(f, v, from, to, cell, view, bar));
        }
        return out = sum;
    }
    if (IsExcludedByView(view)) return out;
    bool comparing = false;
    if (CTask* twin = SnapshotTwin(*this, comparing)) {
        ValueGuard<bool> off(CompareDrawing, false);
        return twin->CalcPeriodValue(f, out, from, to, cell, view, bar);
    }
    if (comparing) return out;

    const bool whole = from == 0 && to == 0;
    const int m = MasterSetting(*this, f);
    CBaseArray* c = GetFieldCollection();
    const bool known = c && f >= 0 && f < c->GetFieldCount();
    const bool settings = known && static_cast<size_t>(f) < c->FieldProperties.size() && !c->FieldProperties[static_cast<size_t>(f)].empty();
    auto sub = [&](CTask* t, int field) {
        double v = 0;
        return ValueOrZero(t->CalcPeriodValue(field, v, from, to, cell, view, bar));
    };
    auto own = [&](CTask* t, int field, int withBar) {
        double v = 0;
        return ValueOrZero(t->CalcOwnPeriodValue(field, v, from, to, cell, view, withBar));
    };
    auto assigned = [&](CTask* t, int field, CViewPartQuery* v) {
        double x = 0;
        return t->SumAssignmentPeriodValues(field, x, from, to, cell, v);
    };

    if (!IsGroupRow && !IsProjectSummary) {
        const bool formula = known && !FormulasOff && static_cast<size_t>(f) < c->Formulas.size() &&
                             !c->Formulas[static_cast<size_t>(f)].empty();
        if (formula) {
            if (m != 0 && HasChildren()) {
                double sum = 0;
                ForEachChild([&](CTask* k) {
                    const double v = sub(k, f);
                    if (v != 0) AppendTo(cell, this);
                    sum += v;
                });
                return out = sum;
            }
            if (IsNumberField(f) && ActualFields().empty()) {
                const double v = StoredNumber(*this, f);
                if (whole) return out = v;
                TimeValue s = 0, e = 0;
                GetStartFinish(f, s, e);
                const double share = SpanRuleShare(*this, f, s, e, Measure(GetCalendar(), s, e, from, to));
                const double r = share >= 0 ? share * v : 0.0;
                if (r != 0) AppendTo(cell, this);
                return out = r;
            }
            // Formulas are not evaluated over a span here: the field goes on
            // by the rules of uncalculated fields.
        } else if (settings) {
            return out = GetFieldValue(f);
        }
    } else if (settings) {
        return out = GetFieldValue(f);
    }

    if (f >= 0 && IsInIdList(f)) {
        double total = 0;
        bool any = false;
        auto take = [&](CTask* t) {
            double sum = 0;
            int state = 0;
            bool flag = false;
            total += ValueOrZero(t->SumActuals(f, sum, from, to, state, flag));
            if (state != 0) any = true;
        };
        take(this);
        if (m != 0) ForEachChild(take);
        if (any) return out = total;
    }

    if (IsProjectSummary) {
        double v = 0;
        return out = CalcOwnPeriodValue(f, v, from, to, cell, nullptr, -1);
    }
    if (IsGroupRow) {
        // A group row sums the project's tasks it stands for.
        CProject* p = OwnerProject(this);
        double sum = 0;
        if (p) {
            const int key = GetGroupingIndex();
            const int mp = p->Tasks.GetFieldCount() > f && f >= 0 ? p->Tasks.GetMasterFieldSetting(f) : 0;
            p->Tasks.ForEachInOutline([&](CBaseHier* h) {
                auto* t = static_cast<CTask*>(h);
                if (t == this || (mp != 0 && t->HasChildren())) return;
                if (IsRelatedTo(DataType::Task, t, key, 0)) sum += sub(t, f);
            });
        }
        return out = sum;
    }

    double result = 0;
    const bool children = HasChildren();
    switch (f) {
        case TaskField::PlanDur:
        case TaskField::ActDur:
        case TaskField::RemDuration:
        case TaskField::TgtDur: {
            if (children) {
                ForEachChild([&](CTask* k) {
                    const double v = sub(k, f);
                    if (v != 0) AppendTo(cell, this);
                    result += v;
                });
            } else {
                result = own(this, f, bar);
                if (result != 0) AppendTo(cell, this);
            }
            return out = result;
        }
        case TaskField::PlanCostSubTask:
        case TaskField::PlanIncomeSubTask: {
            // The costs (incomes) of the sub-tasks: their assignments and
            // their own task parts.
            const bool marks = f == TaskField::PlanIncomeSubTask;
            CViewPartQuery* v = marks ? view : nullptr;
            result = assigned(this, f, v);
            ForEachDescendant(*this, [&](CTask* d) {
                const double a = assigned(d, f, v);
                const double o = own(d, f - 1, bar);
                if (a != 0) AppendTo(cell, d);
                if (o != 0) AppendTo(cell, d);
                if (marks) d->Mark = 1;
                result += a + o;
            });
            return out = result;
        }
        case TaskField::PlanCostAll:
        case TaskField::ActCostAll:
        case TaskField::RemCostAll:
        case TaskField::TgtCostAll:
        case TaskField::PlanIncomeAll:
        case TaskField::ActIncomeAll:
        case TaskField::RemIncomeAll:
        case TaskField::TgtIncomeAll: {
            const bool incomes = f == TaskField::PlanIncomeAll || f == TaskField::ActIncomeAll ||
                                 f == TaskField::RemIncomeAll || f == TaskField::TgtIncomeAll;
            const double a = assigned(this, f, view), o = own(this, f + 1, bar);
            result = a + o;
            if (incomes && (a != 0 || o != 0)) AppendTo(cell, this);
            ForEachDescendant(*this, [&](CTask* d) {
                const double da = assigned(d, f, view), dov = own(d, f + 1, bar);
                if (!incomes) {
                    if (da != 0) AppendTo(cell, d);
                    if (dov != 0) AppendTo(cell, d);
                }
                d->Mark = 1;
                result += da + dov;
            });
            return out = result;
        }
        case TaskField::PlanProfit:
        case TaskField::ActProfit: {
            const bool plan = f == TaskField::PlanProfit;
            const int inc = plan ? TaskField::PlanIncomeAll : TaskField::ActIncomeAll;
            const int cost = plan ? TaskField::PlanCostAll : TaskField::ActCostAll;
            result = assigned(this, inc, view) - assigned(this, cost, view) + own(this, inc + 1, -1) -
                     own(this, cost + 1, -1);
            ForEachDescendant(*this, [&](CTask* d) {
                result += assigned(d, inc, view) - assigned(d, cost, view) + sub(d, inc + 1) - sub(d, cost + 1);
                if (plan) d->Mark = 1;
            });
            return out = result;
        }
        case TaskField::PlanHour:
        case TaskField::ActHour:
        case TaskField::RemHour:
        case TaskField::TgtHour: {
            result = assigned(this, f, view);
            if (result != 0) AppendTo(cell, this);
            if (m != 0) {
                ForEachChild([&](CTask* k) {
                    result += sub(k, f);
                    k->Mark = 1;
                });
            }
            return out = result;
        }
        case TaskField::PlanAmount:
        case TaskField::ActAmount:
        case TaskField::RemAmount:
        case TaskField::TgtAmount: {
            if (m != 0 && children) {
                ForEachChild([&](CTask* k) {
                    if (EqualsNoCase(k->Extra().Unit, Extra().Unit)) result += sub(k, f);
                });
            } else {
                result = own(this, f, bar);
            }
            if (result != 0) AppendTo(cell, this);
            return out = result;
        }
        case TaskField::EffortCostAll:
        case TaskField::EffortCostTask:
        case TaskField::EffortHour: {
            double e = 0;
            result = SumEffortPeriodValues(f, e, from, to, cell, view);
            if (result != 0) AppendTo(cell, this);
            return out = result;
        }
        default: break;
    }
    if ((f >= TaskField::PlanCostType1 && f <= TaskField::PlanCostType10) ||
        (f >= TaskField::PlanIncomeType1 && f <= TaskField::PlanIncomeType10)) {
        result = assigned(this, f, nullptr);
        ForEachDescendant(*this, [&](CTask* d) {
            const double a = assigned(d, f, nullptr);
            if (a != 0) AppendTo(cell, this);
            result += a;
        });
        return out = result;
    }
    if (IsNumberField(f)) {
        bool n = !IsInIdList(f);
        if (m != 0 && children) {
            ForEachChild([&](CTask* k) {
                const double v = sub(k, f);
                if (v != 0) AppendTo(cell, this);
                result += v;
                if (!n) n = k->HasNonZeroNumber(f, true);
            });
            if (!n) result = own(this, f, bar);
        } else if (children) {
            ForEachDescendant(*this, [&](CTask* d) { result += own(d, f, bar); });
            if (!n) result = own(this, f, bar);
        } else {
            result = own(this, f, bar);
            if (m != 0 && result != 0) AppendTo(cell, this);
        }
        return out = result;
    }

    // Every other field: assignments and efforts, the sub-tasks, then the
    // task's own share by its block's duration.
    const double a = assigned(this, f, view);
    double e = 0;
    SumEffortPeriodValues(f, e, from, to, cell, view);
    if (a != 0) AppendTo(cell, this);
    double v = a + e;
    const int rollUp = GetRollUpField(f);
    double fromSubs = 0;
    if (rollUp >= 0 || m != 0) {
        ForEachChild([&](CTask* k) {
            fromSubs += sub(k, rollUp >= 0 ? rollUp : f);
            k->Mark = 1;
        });
    }
    v += fromSubs;
    if (GetOwnShareField(f) == -1 || a != 0 || e != 0 || fromSubs != 0 || (children && m != 0)) return out = v;
    double share = 0;
    if (whole) {
        share = GetFieldValue(f);
    } else {
        TimeValue s = 0, en = 0;
        GetStartFinish(f, s, en);
        const Overlap o = Measure(GetCalendar(), s, en, from, to);
        const BASECALC& blk = GetFieldBlock(f);
        if (o.inside && !(o.work == 0 && blk.Dur != 0)) share = CPeriod(Cap(blk.Dur)).Ratio(o.work) * GetFieldValue(f);
    }
    share = ValueOrZero(share);
    if (share != 0) AppendTo(cell, this);
    return out = v + share;
}


// --- A whole series at once ---

namespace {

// How CalcPeriodValue reaches a leaf's value of a field: the own share of
// its block (durations, amounts), the share rule of the fields that go on
// past the roll-up cases, or a way a series does not take.
enum class SeriesWay { None, Own, Share };

SeriesWay SeriesWayOf(int f) {
    switch (f) {
        case TaskField::PlanDur:
        case TaskField::ActDur:
        case TaskField::RemDuration:
        case TaskField::TgtDur:
        case TaskField::PlanAmount:
        case TaskField::ActAmount:
        case TaskField::RemAmount:
        case TaskField::TgtAmount: return SeriesWay::Own;
        case TaskField::HierLevel:
        case TaskField::PlanCostSubTask:
        case TaskField::PlanIncomeSubTask:
        case TaskField::PlanCostAll:
        case TaskField::ActCostAll:
        case TaskField::RemCostAll:
        case TaskField::TgtCostAll:
        case TaskField::PlanIncomeAll:
        case TaskField::ActIncomeAll:
        case TaskField::RemIncomeAll:
        case TaskField::TgtIncomeAll:
        case TaskField::PlanProfit:
        case TaskField::ActProfit:
        case TaskField::PlanHour:
        case TaskField::ActHour:
        case TaskField::RemHour:
        case TaskField::TgtHour:
        case TaskField::EffortCostAll:
        case TaskField::EffortCostTask:
        case TaskField::EffortHour: return SeriesWay::None;
        default: break;
    }
    if (f < 0 || IsNumberField(f) || (f >= TaskField::PlanCostType1 && f <= TaskField::PlanCostType10) ||
        (f >= TaskField::PlanIncomeType1 && f <= TaskField::PlanIncomeType10))
        return SeriesWay::None;
    return SeriesWay::Share;
}

}  // namespace

bool CTask::CalcPeriodSeries(int f, int n, const TimeValue* from, const TimeValue* to, double* values,
                             uint8_t* appends) {
    const SeriesWay way = SeriesWayOf(f);
    // A kind of task of its own may answer its values its own way.
    if (typeid(*this) != typeid(CTask)) return false;
    if (way == SeriesWay::None || RowList || IsGroupRow || IsProjectSummary || HasChildren() || CompareDrawing)
        return false;
    if (way == SeriesWay::Share && (FirstRes || !Efforts.empty())) return false;
    if (IsInIdList(f)) return false;
    if (CBaseArray* c = GetFieldCollection(); c && f < c->GetFieldCount()) {
        const auto uf = static_cast<size_t>(f);
        if ((uf < c->Formulas.size() && !c->Formulas[uf].empty()) ||
            (uf < c->FieldProperties.size() && !c->FieldProperties[uf].empty()))
            return false;
    }
    const TimeValue start = GetStart(false), finish = GetFinish();
    // Each read as the first period that needs it asks, then kept: the
    // per-period call reads the same each time.
    bool haveValue = false, haveDates = false, haveWork = false;
    double value = 0;
    TimeValue s = 0, e = 0;
    CCalendar* cal = nullptr;
    int a = 0, b = 0;
    int64_t spanWork = 0;
    auto fieldValue = [&] {
        if (!haveValue) {
            value = GetFieldValue(f);
            haveValue = true;
        }
        return value;
    };
    auto dates = [&] {
        if (haveDates) return;
        GetStartFinish(f, s, e);
        cal = GetCalendar();
        DateFields(*this, f, a, b);
        haveDates = true;
    };
    auto workOfSpan = [&] {
        if (!haveWork) {
            spanWork = Cap(Work(cal, s, e));
            haveWork = true;
        }
        return spanWork;
    };
    for (int k = 0; k < n; ++k) {
        const TimeValue lo = from[k], hi = to[k];
        double r = 0;
        uint8_t adds = 0;
        if (!(lo > finish || (hi > 0 && hi < start))) {
            const bool whole = lo == 0 && hi == 0;
            if (way == SeriesWay::Own) {
                double own = 0;
                if (whole) {
                    own = fieldValue();
                } else {
                    dates();
                    const Overlap o = Measure(cal, s, e, lo, hi);
                    if (a == b) {
                        if (o.inside && !(o.work == 0 && Plan.Dur != 0)) {
                            const int64_t d = &GetFieldBlock(f) == &Plan ? Cap(CalendarSpan.Seconds) : workOfSpan();
                            const double share = CPeriod(d).Ratio(o.work);
                            const double v = fieldValue();
                            if (v != 0) ++adds;
                            own = share * v;
                        }
                    } else {
                        const double v = fieldValue();
                        if (v != 0) ++adds;
                        if (b >= 1) {
                            if (o.inside) own = CPeriod(workOfSpan()).Ratio(o.work) * v;
                        } else {
                            own = lo <= s && s < (hi > 0 ? hi : OpenEndTime) ? v : 0;
                        }
                    }
                }
                r = ValueOrZero(own);
                if (r != 0) ++adds;
            } else if (GetOwnShareField(f) != -1) {
                double share = 0;
                if (whole) {
                    share = fieldValue();
                } else {
                    dates();
                    const Overlap o = Measure(cal, s, e, lo, hi);
                    const BASECALC& blk = GetFieldBlock(f);
                    if (o.inside && !(o.work == 0 && blk.Dur != 0))
                        share = CPeriod(Cap(blk.Dur)).Ratio(o.work) * fieldValue();
                }
                share = ValueOrZero(share);
                if (share != 0) ++adds;
                // The sums over assignments, efforts and sub-tasks are 0.
                r = 0.0 + share;
            }
        }
        values[k] = r;
        appends[k] = adds;
    }
    return true;
}

}  // namespace lumora
