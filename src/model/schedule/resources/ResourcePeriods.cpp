// A resource's values over a time span: its availability against the
// document's time range and its recorded availability, the load of its
// assignments and week tasks, and its overloaded periods.
#include <algorithm>
#include <map>
#include <utility>

#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/AssignmentSpanIndex.h"
#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/formula/Formula.h"
#include "model/records/PeriodList.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/records/TimeValue.h"
#include "model/records/ViewPartQuery.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/core/Globals.h"
#include "platform/Text.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

// The assignment catalogue marks fields whose sums are ratios of sums.
constexpr CFieldDefBits kRatioField = 0x4000000;

int64_t Work(CCalendar* cal, TimeValue from, TimeValue to) {
    if (to <= from) return 0;
    return cal ? cal->GetWorkTime(from, to) : to - from;
}

bool Overlaps(const CActuals& a, TimeValue from, TimeValue to) {
    return a.ActStartDate <= to && a.ActFinishDate >= from &&
           std::min(a.ActFinishDate, to) - std::max(a.ActStartDate, from) > 0;
}

template <class F>
void ForEachChild(CResourcePool& r, F f) {
    for (CBaseHier* c = r.HasChildren() ? r.FirstChild : nullptr; c; c = c->NextSibling()) {
        if (auto* child = dynamic_cast<CResourcePool*>(c)) f(*child);
    }
}

bool IsRatioField(CBaseArray* list, int field) {
    if (!list || field < 0 || field >= list->GetFieldCount() || list->FieldFlags.empty()) return false;
    return (*list->GetFieldBits(field) & kRatioField) != 0;
}

bool IsPlanWeekTaskField(int f) { return f == 25 || f == 26 || f == 31; }
bool IsActWeekTaskField(int f) { return f == 38 || f == 39 || f == 44; }

}  // namespace

double CResourcePool::GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int a,
                                       int) {
    return CalcPeriodValue(field, out, from, to, dynamic_cast<CBaseDataList*>(context), nullptr, a);
}

bool CResourcePool::GetRatioTerms(int field, double& numerator, double& denominator, TimeValue from, TimeValue to) {
    if (field != ResField::Usability) return false;
    double v = 0;
    numerator = 100.0 * CalcPeriodValue(ResField::PlanHour, v, from, to, nullptr, nullptr);
    denominator = CalcPeriodValue(ResField::AvailH, v, from, to, nullptr, nullptr);
    return true;
}

double CResourcePool::CalcAvailabilityDeviation(int field, double& out, TimeValue from, TimeValue to, int& kind,
                                                bool& flag) {
    out = 0;
    flag = false;
    if (HasChildren()) {
        ForEachChild(*this, [&](CResourcePool& c) {
            double v = 0;
            out += c.CalcAvailabilityDeviation(field, v, from, to, kind, flag);
        });
        flag = false;
        return out;
    }
    CCalendar* cal = GetCalendar();
    const int64_t span = Work(cal, from, to);
    const double base = ValueOrZero(Availability.Value);
    for (const CActuals* a : ActualsList) {
        if (!a || a->ActStartDate > to || a->ActFinishDate < from) continue;
        const int64_t o = Work(cal, std::max(a->ActStartDate, from), std::min(a->ActFinishDate, to));
        if (o <= 0) continue;
        double d = ValueOrZero(a->Value.Value) - base;
        if (field == ResField::AvailPcs && span > 0) d *= static_cast<double>(o) / static_cast<double>(span);
        kind = 3;
        out += d;
    }
    return out;
}

double CResourcePool::CalcPeriodValue(int f, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                                      CViewPartQuery* view, int spare) {
    out = 0;
    if (pArray && !FormulasOff && pArray->HasFieldText(f)) {
        std::wstring text;
        double v = 0;
        EvaluateFormula(pArray, this, f, v, text, 6, nullptr, from, to);
        return out = ValueOrZero(v);
    }
    if (f == ResField::PlanDayCapac || f == ResField::PlanHourCapac) return out = GetFieldValue(f);
    if (f == ResField::Usability) {
        double num = 0, den = 0;
        GetRatioTerms(f, num, den, from, to);
        return out = den != 0 ? num / den : 0.0;
    }

    const bool recorded = IsInIdList(ResField::AvailPcs);
    const bool summary = HasChildren();
    const double base = ValueOrZero(Availability.Value);
    CCalendar* cal = GetCalendar();
    // S: working seconds of the span; W: of its part inside the document's
    // time range.
    auto spanWork = [&] { return Work(cal, from, to); };
    auto rangeWork = [&] {
        TimeValue rs = 0, rf = 0;
        if (CVexoDocBase* doc = GetDoc()) doc->GetKnownTimeRange(rs, rf);
        return Work(cal, std::max(from, rs), std::min(to, rf));
    };
    auto deviation = [&] {
        int kind = 0;
        bool flag = false;
        double v = 0;
        return CalcAvailabilityDeviation(ResField::AvailPcs, v, from, to, kind, flag);
    };
    auto childSum = [&](int field) {
        double sum = 0;
        ForEachChild(*this, [&](CResourcePool& c) {
            double v = 0;
            sum += c.CalcPeriodValue(field, v, from, to, nullptr, view, spare);
        });
        return sum;
    };

    if (f == ResField::AvailPcs) {
        if (recorded && std::any_of(ActualsList.begin(), ActualsList.end(),
                                    [&](const CActuals* a) { return a && Overlaps(*a, from, to); }))
            return out = deviation() + base;
        if (summary) return out = childSum(f);
        const int64_t s = spanWork();
        if (s == 0) return out;
        return out = base * static_cast<double>(rangeWork()) / static_cast<double>(s);
    }
    if (f == ResField::AvailH) {
        if (spanWork() == 0) return out;
        if (recorded) return out = (deviation() + base) * static_cast<double>(rangeWork()) / 3600.0;
        if (summary) return out = childSum(f);
        return out = base * static_cast<double>(rangeWork()) / 3600.0;
    }

    // Overload and remaining availability: the available part, then the
    // load of step below added or taken off.
    bool ownCodeOnly = false;
    double sign = 1.0;
    const bool pieces = f == ResField::OverloadPcs || f == ResField::RemAvailPcs;
    const bool hours = f == ResField::OverloadH || f == ResField::RemAvailH;
    if (pieces || hours) {
        const bool overload = f == ResField::OverloadPcs || f == ResField::OverloadH;
        const int64_t s = spanWork();
        if (s == 0 && f != ResField::OverloadH) return out;
        double avail = 0;
        if (recorded) {
            avail = deviation() + base;
            if (hours) avail *= static_cast<double>(rangeWork()) / 3600.0;
        } else if (summary) {
            avail = childSum(f);
            ownCodeOnly = true;
        } else if (pieces) {
            avail = base * static_cast<double>(rangeWork()) / static_cast<double>(s);
        } else {
            avail = base * static_cast<double>(rangeWork()) / 3600.0;
        }
        // A summary's children already answer in the field's own sense.
        out = ownCodeOnly ? avail : overload ? -avail : avail;
        if (!overload) sign = -1.0;
    }

    const int m = AssignmentFieldOf(f);
    if (m >= 0) {
        CBaseArray* list = nullptr;
        if (CVexoDocBase* doc = GetDoc()) {
            if (CProject* master = doc->GetProject(0)) list = &master->Assignments;
        }
        const bool ratio = IsRatioField(list, m);
        double numSum = 0, denSum = 0;
        auto visit = [&](CBaseData* d) {
            auto* r = static_cast<CRes*>(d);
            const bool own = EqualsNoCase(r->Code, Code);
            if (!own && (ownCodeOnly || !r->Resource || !IsAncestorOf(r->Resource))) return;
            if (view && !r->IsShownInViewPart(nullptr, view, 1, false, true)) return;
            if (ratio) {
                double num = 0, den = 0;
                if (r->GetRatioTerms(m, num, den, from, to)) {
                    numSum += num;
                    denSum += den;
                    if (num != 0 && collector) collector->Append(r);
                }
                return;
            }
            double v = 0;
            r->GetValueInPeriod(m, v, from, to, nullptr);
            if (v != 0) {
                out += sign * v;
                if (collector) collector->Append(r);
            }
        };
        // A ratio's terms and a view's filter are not bound to the span: the
        // index serves neither.
        CAssignmentSpanIndex* index = CAssignmentSpanIndex::Current();
        if (index && !ratio && !view && !CompareDrawing && (from != 0 || to != 0)) {
            std::vector<size_t> candidates;
            index->Candidates(*this, m, from, to, candidates);
            for (size_t i : candidates) visit(Assignments[static_cast<int>(i)]);
        } else {
            for (CBaseData* d : Assignments) visit(d);
        }
        if (ratio && denSum != 0) out = numSum / denSum;
    }

    const bool plan = IsPlanWeekTaskField(f), act = IsActWeekTaskField(f);
    if (plan || act) {
        for (CBaseData* d : WeekTasks) {
            auto* w = static_cast<CWeekTask*>(d);
            if (!w->IsRelatedTo(DataType::Resource, this, 0, 0)) continue;
            if (view && !w->IsShownInViewPart(nullptr, view, 1, false, false)) continue;
            double v = 0;
            w->CalcValue(plan ? 19 : 20, v, from, to);
            if (f == 25 || f == 38) {
                const int64_t s = CapDuration(Work(w->GetCalendar(), from, to));
                if (s > 0) v = v * 3600.0 / static_cast<double>(s);
            } else if (f == 31 || f == 44) {
                if (w->CountResources() < 1) continue;
                const double h = w->GetFieldValue(plan ? 19 : 20);
                v = h != 0 ? v * ValueOrZero(w->GetFieldValue(plan ? 21 : 22)) / h : 0.0;
            }
            v = ValueOrZero(v);
            if (v != 0) {
                out += v;
                if (collector) collector->Append(w);
            }
        }
    }
    return out;
}

bool CResourcePool::CollectOverloads(std::vector<std::unique_ptr<CTimeValue>>& out) {
    out.clear();
    if (Overload == 0) return false;
    TimeValue rs = 0, rf = 0;
    if (CVexoDocBase* doc = GetDoc()) doc->GetKnownTimeRange(rs, rf);
    PeriodList periods;
    BuildPeriodList(periods, Overload, rs, rf);
    for (auto& p : periods) {
        double v = 0;
        CalcPeriodValue(ResField::OverloadPcs, v, p->Start, p->Finish, nullptr, nullptr);
        if (v <= 0) continue;
        p->Values[0] = v;
        out.push_back(std::move(p));
    }
    return !out.empty();
}

// --- The span index ---

namespace {
thread_local CAssignmentSpanIndex* g_spanIndex = nullptr;

struct SpanEntry {
    TimeValue start = 0, reach = 0;
    size_t position = 0;
};
}  // namespace

struct CAssignmentSpanIndex::Impl {
    struct List {
        std::vector<SpanEntry> bySpan;  // sorted by start
        std::vector<size_t> always;
    };
    std::map<std::pair<const CResourcePool*, int>, List> lists;
};

CAssignmentSpanIndex::CAssignmentSpanIndex() : m_impl(std::make_unique<Impl>()), m_outer(g_spanIndex) {
    g_spanIndex = this;
}

CAssignmentSpanIndex::~CAssignmentSpanIndex() { g_spanIndex = m_outer; }

CAssignmentSpanIndex* CAssignmentSpanIndex::Current() { return g_spanIndex; }

void CAssignmentSpanIndex::Candidates(CResourcePool& pool, int field, TimeValue from, TimeValue to,
                                      std::vector<size_t>& out) {
    out.clear();
    auto [it, made] = m_impl->lists.try_emplace({&pool, field});
    Impl::List& list = it->second;
    if (made) {
        for (int i = 0; i < pool.Assignments.GetSize(); ++i) {
            auto* r = static_cast<CRes*>(pool.Assignments[i]);
            SpanEntry e;
            e.position = static_cast<size_t>(i);
            if (r && AssignmentSpanOf(*r, field, e.start, e.reach)) list.bySpan.push_back(e);
            else list.always.push_back(e.position);
        }
        std::sort(list.bySpan.begin(), list.bySpan.end(),
                  [](const SpanEntry& a, const SpanEntry& b) { return a.start < b.start; });
    }
    const auto last = std::upper_bound(list.bySpan.begin(), list.bySpan.end(), to,
                                       [](TimeValue t, const SpanEntry& e) { return t < e.start; });
    for (auto e = list.bySpan.begin(); e != last; ++e)
        if (e->reach >= from) out.push_back(e->position);
    out.insert(out.end(), list.always.begin(), list.always.end());
    // The list's own order: the sums add in the same order as without.
    std::sort(out.begin(), out.end());
}

}  // namespace lumora
