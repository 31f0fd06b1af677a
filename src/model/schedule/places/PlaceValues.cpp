// A place's field values and its values over time windows: the numbers of
// its value blocks, the tooltips that show a value beside its counterparts,
// the completion ratios, and how much of a field falls into a window, from
// the tasks on the place and its sub-places, prorated by working time.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/places/PlaceField.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/formula/Formula.h"
#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/ViewPartQuery.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// Task fields that a field definition marks as averaged over the tasks.
constexpr CFieldDefBits kAveragedField = 0x4000000;
// Place trees are shallow; a deeper chain is a damaged outline.
constexpr int kMaxDepth = 256;
thread_local int t_depth = 0;

bool In(int f, int a, int b) { return f >= a && f <= b; }

// The field's bits in a task's collection, 0 where it keeps none.
CFieldDefBits BitsOf(CBaseArray* list, int f) {
    if (!list || f < 0 || f >= list->GetFieldCount() || static_cast<size_t>(f) >= list->FieldFlags.size()) return 0;
    return *list->GetFieldBits(f);
}

int64_t WorkTime(CCalendar* cal, TimeValue from, TimeValue to) { return cal ? cal->GetWorkTime(from, to) : to - from; }

// How a span stands against the window: outside it, a point inside it, or
// overlapping it by `work` seconds of working time.
struct Overlap {
    bool inside = false;
    int64_t work = 0;
};

Overlap Measure(CCalendar* cal, TimeValue start, TimeValue finish, TimeValue from, TimeValue to) {
    Overlap o;
    if (start == finish && start >= from && start <= to) {
        o.inside = true;
    } else if (start <= to && from <= finish) {
        o.inside = true;
        o.work = WorkTime(cal, std::max(start, from), std::min(finish, to));
    }
    return o;
}

double ShareOf(int64_t work, int64_t duration) { return CPeriod(CapDuration(std::max<int64_t>(duration, 0))).Ratio(work); }

void AppendTo(CBaseDataList* list, CBaseData* d) {
    if (list) list->Append(d);
}

// The view part's item tree leaves the task out of filtered sums, or its
// progress state is one the view does not show.
bool HiddenByView(CViewPartQuery* view, CTask& t) {
    if (!view) return false;
    if (Options().FilteredSums && view->TreeApplies()) {
        const int mode = view->TreeModeFlags();
        if ((mode & 2) != 0 && view->TreePassesFilter(&t) == ((mode & 1) != 0)) return true;
    }
    if (view->HasDisplaySettings()) {
        if (t.ReadAct().Start < 1) return !view->ShowNotStarted();
        if (t.ReadAct().Finish < 1) return !view->ShowStarted();
        return !view->ShowFinished();
    }
    return false;
}

// The leaf rule: a summary task counts for a field only when its list does
// not sum that field from the sub-tasks.
bool PassesLeafRule(CTask& t, int taskField) {
    return t.IsLeaf() || !t.pArray || t.pArray->GetMasterFieldSetting(taskField) == 0;
}

bool IsHourTotal(int f) {
    return f == TaskField::PlanHour || f == TaskField::ActHour || f == TaskField::RemHour || f == TaskField::TgtHour;
}
bool IsAmount(int f) {
    return f == TaskField::PlanAmount || f == TaskField::ActAmount || f == TaskField::RemAmount ||
           f == TaskField::TgtAmount;
}
bool IsUserNumber(int f) { return TaskField::IsNumber(f); }
bool IsCostOrIncomeTotal(int f) {
    switch (f) {
        case TaskField::PlanCostAll:
        case TaskField::ActCostAll:
        case TaskField::RemCostAll:
        case TaskField::TgtCostAll:
        case TaskField::PlanIncomeAll:
        case TaskField::ActIncomeAll:
        case TaskField::RemIncomeAll:
        case TaskField::TgtIncomeAll: return true;
        default: return false;
    }
}

// The places of the subtree, the place first; a work list, not recursion.
template <class F>
void ForEachPlaceBelow(CPlace* top, F f) {
    std::vector<CPlace*> pending{top};
    const size_t cap = top->pArray ? static_cast<size_t>(top->pArray->GetSize()) + 1 : (size_t(1) << 20);
    for (size_t k = 0; k < pending.size() && k <= cap; ++k) {
        CPlace* p = pending[k];
        f(p);
        for (CBaseHier* c = p->HasChildren() ? p->FirstChild : nullptr; c; c = c->NextSibling()) {
            if (auto* cp = dynamic_cast<CPlace*>(c)) pending.push_back(cp);
        }
    }
}


}  // namespace

// --- Field values ---

BASECALC& CPlace::GetValueBlock(int field) { return field >= 166 && field <= 204 ? Tgt : Plan; }

int CPlace::GetChildField(int f) {
    switch (f) {
        case PlaceField::TgtCostAll: return 173;
        case PlaceField::TgtCostSUBPLACE: return 172;
        case PlaceField::TgtIncomeAll: return 187;
        case PlaceField::TgtIncomeSUBPLACE: return 186;
        case PlaceField::PlanCostTask: case PlaceField::PlanIncomeTask: case PlaceField::TgtCostTask: case PlaceField::TgtIncomeTask: return -1;
        default: break;
    }
    if (In(f, 58, 68) || In(f, 72, 82) || In(f, 176, 185)) return -1;
    return f;
}

int CPlace::GetOwnValueField(int f) {
    switch (f) {
        case PlaceField::TgtCostAll: return 173;
        case PlaceField::TgtIncomeAll: return 187;
        case PlaceField::PlanHour: case PlaceField::TgtIncomeSUBPLACE: case PlaceField::TgtIncomeRes: case PlaceField::TgtHour: return -1;
        default: break;
    }
    if (In(f, 58, 68) || In(f, 72, 82) || In(f, 174, 185)) return -1;
    return f;
}

bool CPlace::GetFieldComment(int field, std::wstring& text) {
    struct Row {
        int field, first, second;
        const wchar_t* format;
    };
    static const Row kRows[] = {
        {51, 90, 129, L"Act. amount: %s\nRem. amount: %s"},
        {55, 94, 133, L"Act. cost all: %s\nRem. cost all: %s"},
        {56, 95, 134, L"Act. cost Place: %s\nRem. cost Place: %s"},
        {57, 96, 135, L"Act. cost SUBPLACE: %s\nRem. cost SUBPLACE: %s"},
        {90, 51, 129, L"Plan amount: %s\nRem. amount: %s"},
        {94, 55, 133, L"Plan cost all: %s\nRem. cost all: %s"},
        {95, 56, 134, L"Plan cost Place: %s\nRem. cost Place: %s"},
        {96, 57, 135, L"Plan cost SUBPLACE: %s\nRem. cost SUBPLACE: %s"},
        {129, 51, 90, L"Plan amount: %s\nAct. amount: %s"},
        {133, 55, 94, L"Plan cost all: %s\nAct. cost all: %s"},
        {134, 56, 95, L"Plan cost Place: %s\nAct. cost Place: %s"},
        {135, 57, 96, L"Plan cost SUBPLACE: %s\nAct. cost SUBPLACE: %s"},
        {69, 108, 147, L"Act. income all: %s\nRem. income all: %s"},
        {70, 109, 148, L"Act. income Place: %s\nRem. income Place: %s"},
        {108, 69, 147, L"Plan income all: %s\nRem. income all: %s"},
        {109, 70, 148, L"Plan income Place: %s\nRem. income Place: %s"},
        {147, 69, 108, L"Plan income all: %s\nAct. income all: %s"},
        {148, 70, 109, L"Plan income Place: %s\nAct. income Place: %s"},
    };
    for (const Row& r : kRows) {
        if (r.field != field) continue;
        std::wstring a, b;
        GetFieldText(r.first, a);
        GetFieldText(r.second, b);
        std::wstring f = r.format;
        const size_t one = f.find(L"%s");
        f.replace(one, 2, a);
        f.replace(f.find(L"%s", one + a.size()), 2, b);
        text = f;
        return true;
    }
    return CBaseHier::GetFieldComment(field, text);
}

double CPlace::GetProgressRatio(int field, int kind) {
    if (kind <= 0) {
        if (field == 46 || field == 86 || field == 125 || field == 164 || field == 203) kind = 3;
        else if (field == 47 || field == 51 || field == 90 || field == 129 || field == 168) kind = 2;
        else if (In(field, 55, 68) || field == 84 || field == 85 || In(field, 94, 107) || field == 123 ||
                 field == 124 || In(field, 133, 146) || field == 162 || field == 163 || In(field, 172, 185) ||
                 field == 201 || field == 202)
            kind = 4;
        else if (In(field, 69, 82) || In(field, 108, 121) || In(field, 147, 160) || In(field, 186, 199))
            kind = 5;
        else
            kind = 1;
    }
    auto ratio = [](double a, double b) { return b != 0 ? ValueOrZero(ValueOrZero(a) / b) : 0.0; };
    switch (kind) {
        case 2: return ratio(Act.Amount, ValueOrZero(Plan.Amount));
        case 3: return ratio(Act.Hour, ValueOrZero(Plan.Hour));
        case 4: return ratio(Act.CostAll, ValueOrZero(Plan.CostAll));
        case 5: return ratio(Act.IncomeAll, ValueOrZero(Plan.IncomeAll));
        default:
            return ratio(static_cast<double>(CapSeconds(Act.Dur)), static_cast<double>(CapSeconds(Plan.Dur)));
    }
}

// --- Values over time ---

double CPlace::GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int, int) {
    return GetValueInPeriod(field, out, from, to, dynamic_cast<CBaseDataList*>(context), nullptr);
}

double CPlace::GetOwnValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector) {
    if (from == 0 && to == 0) return out = ValueOrZero(GetFieldValue(field));
    TimeValue start = 0, finish = 0;
    GetStartFinish(field, start, finish);
    const Overlap o = Measure(GetCalendar(), start, finish, from, to);
    if (!o.inside || o.work == 0) return out = 0;
    const double v = ValueOrZero(GetFieldValue(field)) * ShareOf(o.work, GetValueBlock(field).Dur);
    if (v != 0) AppendTo(collector, this);
    return out = v;
}

double CPlace::GetValueInPeriod(int f, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                                CViewPartQuery* view) {
    out = 0;
    if (GetFinish() < from || (to > 0 && to < GetStart())) return 0;
    if (t_depth >= kMaxDepth) return 0;
    ValueGuard<int> depth(t_depth, t_depth + 1);
    const int taskField = CTask::TranslateFieldId(f);

    if (IsRegisterPlace) {
        // The tasks of the owning project whose place carries the register's
        // text.
        CProject* project = pArray ? pArray->Project : nullptr;
        const int index = pArray ? pArray->GetRegisterIndex() : -1;
        double sum = 0;
        if (project) {
            project->Tasks.ForEachInOutline([&](CBaseHier* h) {
                auto* t = static_cast<CTask*>(h);
                if (!PassesLeafRule(*t, taskField) || !t->IsRelatedTo(DataType::PlaceRegister, this, index, 0)) return;
                double v = 0;
                sum += ValueOrZero(t->CalcPeriodValue(taskField, v, from, to, collector, view, -1));
            });
        }
        return out = sum;
    }
    if (!FormulasOff && f >= 0 && pArray && pArray->HasFieldText(f)) {
        double v = 0;
        std::wstring text;
        EvaluateFormula(pArray, this, f, v, text, 6, nullptr, from, to, nullptr, true);
        return out = ValueOrZero(v);
    }
    if (f == ExtentField) return out = ValueOrZero(Extent.Value);

    auto children = [&](int childField) {
        double sum = 0;
        for (CBaseHier* c = HasChildren() ? FirstChild : nullptr; c; c = c->NextSibling()) {
            if (auto* p = dynamic_cast<CPlace*>(c)) {
                double v = 0;
                sum += ValueOrZero(p->GetValueInPeriod(childField, v, from, to, collector, view));
            }
        }
        return sum;
    };
    if (f == 55 || f == 57 || f == 69 || f == 71) {
        // The place's own cost (income) and its sub-places' totals. The
        // stored own cost is the roll-up of the tasks and sub-places, so the
        // tasks that lie on the place itself give its own part by their own
        // spans; only a place with neither prorates its stored value.
        const bool cost = f == 55 || f == 57;
        double own = 0;
        if (!TaskList.IsEmpty())
            SumTasks(cost ? TaskField::PlanCostAll : TaskField::PlanIncomeAll, own, from, to, collector, view, nullptr,
                     nullptr, false);
        else if (!HasSubPlaces()) GetOwnValueInPeriod(cost ? 56 : 70, own, from, to, collector);
        return out = own + children(cost ? 57 : 71);
    }

    const int c = GetChildField(f);
    const bool sums = pArray && pArray->GetMasterFieldSetting(f) != 0;
    double value = 0;
    bool fromBelow = false;
    if ((c >= 0 || sums) && HasSubPlaces()) {
        value = children(c >= 0 ? c : f);
        fromBelow = true;
    } else {
        SumTaskValues(taskField, value, from, to, collector, view, nullptr, nullptr);
        fromBelow = HasSubPlaces() || !TaskList.IsEmpty();
    }

    // The place's own share, unless its stored values are the roll-up of the
    // tasks and sub-places just counted, which would count them twice.
    const int o = GetOwnValueField(f);
    if (o >= 0 && !fromBelow && from == 0 && to == 0) {
        // No window: the whole own value, as the own share without a window.
        value += ValueOrZero(GetFieldValue(o));
    } else if (o >= 0 && !fromBelow) {
        TimeValue start = 0, finish = 0;
        GetStartFinish(f, start, finish);
        const bool point = start == finish && start >= from && start <= to;
        if (!point && start <= to && from <= finish) {
            const int64_t work = WorkTime(GetCalendar(), std::max(start, from), std::min(finish, to));
            if (work != 0) value += ValueOrZero(GetFieldValue(o)) * ShareOf(work, GetValueBlock(f).Dur);
        }
    }
    return out = value;
}

double CPlace::SumTaskValues(int f, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                             CViewPartQuery* view, CBaseDataList* counted, CPoleSpace* space) {
    return SumTasks(f, out, from, to, collector, view, counted, space, true);
}

double CPlace::SumTasks(int f, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                        CViewPartQuery* view, CBaseDataList* counted, CPoleSpace* space, bool subPlaces) {
    out = 0;
    // Profits: incomes less costs; the costs skip what the incomes counted.
    static constexpr int kProfits[4][3] = {{TaskField::PlanProfit, TaskField::PlanIncomeAll, TaskField::PlanCostAll},
                                           {TaskField::ActProfit, TaskField::ActIncomeAll, TaskField::ActCostAll},
                                           {TaskField::RemProfit, TaskField::RemIncomeAll, TaskField::RemCostAll},
                                           {TaskField::TgtProfit, TaskField::TgtIncomeAll, TaskField::TgtCostAll}};
    for (const auto& p : kProfits) {
        if (f != p[0]) continue;
        double income = 0, cost = 0;
        SumTasks(p[1], income, from, to, collector, view, nullptr, space, subPlaces);
        SumTasks(p[2], cost, from, to, collector, view, counted, space, subPlaces);
        return out = income - cost;
    }

    // The counted list is searched through a set built once.
    std::unordered_set<const CBaseData*> seen;
    const bool counting = counted && !space;
    if (counting) seen.insert(counted->begin(), counted->end());
    const bool whole = from < 1 || to < 1;
    double sum = 0, numerator = 0, denominator = 0;
    bool averaged = false;

    auto take = [&](CTask* t) {
        if (!t->PassesSeriesFilters(collector) || HiddenByView(view, *t)) return;
        const double factor = t->GetPlaceShare(space);
        if (counting) {
            if (!seen.insert(t).second) return;
            counted->Append(t);
        }
        auto assigned = [&](int taskField) {
            double v = 0;
            t->ForEachAssignment([&](CRes* r) {
                if (IsHourTotal(taskField) && r->CalcHours != HourMode::SumHoursToTask) return;
                const int g = CRes::GetFieldGroup(taskField, r);
                if (g < 0) return;
                double x = 0;
                const double term = ValueOrZero(r->GetValueInPeriod(g, x, from, to, nullptr)) * factor;
                if (term != 0) AppendTo(collector, r);
                v += term;
            });
            return v;
        };
        auto periodValue = [&](int taskField) {
            double v = 0;
            return ValueOrZero(t->CalcPeriodValue(taskField, v, from, to, nullptr, view, -1));
        };
        double term = 0;
        if (IsHourTotal(f)) {
            sum += assigned(f);
            return;
        }
        if (IsAmount(f) || IsUserNumber(f)) {
            if (PassesLeafRule(*t, f)) term = periodValue(f) * factor;
        } else if (IsCostOrIncomeTotal(f)) {
            double own = 0;
            term = ValueOrZero(t->CalcOwnPeriodValue(CTask::GetOwnShareField(f), own, from, to, nullptr, view, -1)) * factor;
            sum += assigned(f);
        } else if ((BitsOf(t->pArray, f) & kAveragedField) != 0) {
            // Rates: the terms of every task weighed together.
            double num = 0, den = 0;
            if (t->GetRatioTerms(f, num, den, from, to) && den != 0) {
                numerator += ValueOrZero(num) * factor;
                denominator += ValueOrZero(den) * factor;
                averaged = true;
            }
            return;
        } else if (whole) {
            if (PassesLeafRule(*t, f)) term = periodValue(f) * factor;
        } else {
            TimeValue s = 0, e = 0;
            t->GetStartFinish(f, s, e);
            const Overlap o = Measure(t->GetCalendar(), s, e, from, to);
            if (!o.inside) return;
            // The whole value prorated once by the working time in the window.
            const double v = ValueOrZero(t->GetFieldValue(f));
            term = (o.work != 0 ? v * ShareOf(o.work, t->GetFieldBlock(f).Dur) : v) * factor;
        }
        if (term != 0) AppendTo(collector, t);
        sum += term;
    };

    CVexoDocBase* doc = GetDoc();
    if (IsRegisterPlace) {
        // A register place stands for the places that carry its text: every
        // task of the document is asked.
        const int index = pArray ? pArray->GetRegisterIndex() : -1;
        auto visit = [&](CProject* p) {
            for (CBaseData* d : p->Tasks) {
                auto* t = static_cast<CTask*>(d);
                CPlace* place = t->GetPlace();
                if ((place && place->IsWithin(this)) || t->IsRelatedTo(DataType::PlaceRegister, this, index, 0)) take(t);
            }
        };
        if (doc) {
            for (CBaseData* d : doc->Projects()) visit(static_cast<CProject*>(d));
        } else if (pArray && pArray->Project) {
            visit(pArray->Project);
        }
    } else {
        // The places' task lists hold the tasks that lie on them.
        auto onPlace = [&](CPlace* p) {
            for (CBaseData* d : p->TaskList) {
                auto* t = static_cast<CTask*>(d);
                if (t && t->pArray && !t->DeletedMark && t->GetPlace() == p) take(t);
            }
        };
        if (subPlaces) ForEachPlaceBelow(this, onPlace);
        else onPlace(this);
    }
    if (averaged && denominator != 0) sum = numerator / denominator;
    return out = sum;
}

}  // namespace lumora
