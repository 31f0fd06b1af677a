// The project's start and finish (cached in the summary task's span), its
// date range and its values over a time window.
#include <algorithm>
#include <atomic>
#include <vector>

#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/options/VexoData.h"
#include "model/records/Prefetch.h"
#include "model/records/ViewPartQuery.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Exceptions.h"
#include "platform/Parallel.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

// A cached value of a day or less counts as not computed.
constexpr TimeValue kCacheFloor = 86400;

// The least (Less) or greatest of value(task) over the list, from `from`;
// side by side in shares on a long list. Either fold gives the same whatever
// the order, so the shares join to what one walk gives.
template <bool Less, class Value>
TimeValue FoldTasks(const std::vector<CBaseData*>& tasks, TimeValue from, Value&& value) {
    auto better = [](TimeValue a, TimeValue b) { return Less ? a < b : a > b; };
    std::atomic<TimeValue> result{from};
    ParallelRanges(static_cast<int>(tasks.size()), kParallelGrainOneField, [&](int begin, int end) {
        TimeValue share = from;
        for (int i = begin; i < end; ++i) {
            // The tasks lie apart: the lines the values read are asked for ahead.
            if (i + 8 < end) {
                const auto* a = static_cast<const CTask*>(tasks[static_cast<size_t>(i) + 8]);
                PrefetchMembers(&a->OverallStart, &a->ALAP, &a->Plan.Finish);
            }
            const TimeValue v = value(static_cast<CTask*>(tasks[static_cast<size_t>(i)]));
            if (better(v, share)) share = v;
        }
        for (TimeValue now = result.load(std::memory_order_relaxed);
             better(share, now) && !result.compare_exchange_weak(now, share, std::memory_order_relaxed);) {
        }
    });
    return result.load(std::memory_order_relaxed);
}

// What the project's start, its finish and its latest task finish take of
// a task.
TimeValue StartOfTask(CTask* t) {
    const TimeValue v = t->OverallStart != 0 ? t->OverallStart : t->GetStart(false);
    return !t->Hidden && v > 0 ? v : OpenEndTime;
}
TimeValue FinishOfTask(CTask* t) { return std::max(t->GetFinish(), t->Plan.Finish); }
TimeValue LatestOfTask(CTask* t) { return t->GetFinish(); }

}  // namespace

TimeValue CProject::LatestTaskFinish() { return FoldTasks<false>(Tasks.Items(), 0, LatestOfTask); }

void CProject::GetStartFinishAndLatest(TimeValue& start, TimeValue& finish, TimeValue& latest) {
    CTask* summary = GetSummaryTask();
    const bool startKept = summary->OverallStart > kCacheFloor, finishKept = summary->OverallFinish > kCacheFloor;
    const std::vector<CBaseData*>& tasks = Tasks.Items();
    // The three folds in one walk; each gives what its own walk gives.
    TimeValue s = Tasks.IsEmpty() && !startKept ? summary->GetStartConstraintTime() : OpenEndTime;
    TimeValue f = Tasks.IsEmpty() && !finishKept ? summary->GetFinishConstraintTime() : 0;
    std::atomic<TimeValue> least{s}, greatest{f}, last{0};
    ParallelRanges(static_cast<int>(tasks.size()), kParallelGrainOneField, [&](int begin, int end) {
        TimeValue a = s, b = f, c = 0;
        for (int i = begin; i < end; ++i) {
            if (i + 8 < end) {
                const auto* ahead = static_cast<const CTask*>(tasks[static_cast<size_t>(i) + 8]);
                PrefetchMembers(&ahead->OverallStart, &ahead->ALAP, &ahead->Plan.Finish);
            }
            auto* t = static_cast<CTask*>(tasks[static_cast<size_t>(i)]);
            if (!startKept) a = std::min(a, StartOfTask(t));
            if (!finishKept) b = std::max(b, FinishOfTask(t));
            c = std::max(c, LatestOfTask(t));
        }
        for (TimeValue now = least.load(std::memory_order_relaxed); a < now && !least.compare_exchange_weak(now, a, std::memory_order_relaxed);) {
        }
        for (TimeValue now = greatest.load(std::memory_order_relaxed); b > now && !greatest.compare_exchange_weak(now, b, std::memory_order_relaxed);) {
        }
        for (TimeValue now = last.load(std::memory_order_relaxed); c > now && !last.compare_exchange_weak(now, c, std::memory_order_relaxed);) {
        }
    });
    start = startKept ? GetStart(nullptr) : StartAfterTasks(least.load(std::memory_order_relaxed));
    finish = finishKept ? GetFinish(nullptr) : FinishAfterTasks(greatest.load(std::memory_order_relaxed));
    latest = last.load(std::memory_order_relaxed);
}

TimeValue CProject::GetPlannedStart() {
    CTask* s = GetSummaryTask();
    return s->GetMustStart(false);
}

TimeValue CProject::GetPlannedFinish() { return GetSummaryTask()->GetMustFinish(); }

void CProject::ResetDateCache() {
    SummaryTask.OverallStart = 0;
    SummaryTask.OverallFinish = 0;
}

TimeValue CProject::GetStart(TimeValue* out) {
    CTask* summary = GetSummaryTask();
    TimeValue& cache = summary->OverallStart;
    if (cache > kCacheFloor) {
        if (out) *out = cache;
        return cache;
    }
    TimeValue start = OpenEndTime;
    if (Tasks.IsEmpty()) start = summary->GetStartConstraintTime();
    start = StartAfterTasks(FoldTasks<true>(Tasks.Items(), start, StartOfTask));
    if (out) *out = start;
    return start;
}

TimeValue CProject::StartAfterTasks(TimeValue start) {
    CTask* summary = GetSummaryTask();
    if (start == 0) {
        if (WeekTasks.IsEmpty()) {
            const TimeValue ms = summary->GetMustStart(false);
            start = ms > 0 ? ms : summary->GetStart(false);
        } else {
            start = OpenEndTime;
        }
    }
    for (CBaseData* d : WeekTasks) {
        if (d->Hidden) continue;
        auto* w = static_cast<CWeekTask*>(d);
        TimeValue v = w->GetStart();
        if (v == 0) v = w->EarlyStart;
        if (v > 0 && v < start) start = v;
    }
    for (CBaseData* d : Assignments) {
        if (d->Hidden) continue;
        const TimeValue v = d->GetStart();
        if (v > 0 && v < start) start = v;
    }
    const TimeValue planned = GetPlannedStart();
    if (planned > 0 && planned < start) start = planned;
    if (start < 1) start = TodayAt(0);
    summary->OverallStart = start;
    return start;
}

TimeValue CProject::GetFinish(TimeValue* out) {
    CTask* summary = GetSummaryTask();
    TimeValue& cache = summary->OverallFinish;
    if (cache > kCacheFloor) {
        if (out) *out = cache;
        return cache;
    }
    TimeValue finish = 0;
    if (Tasks.IsEmpty()) finish = summary->GetFinishConstraintTime();
    finish = FinishAfterTasks(FoldTasks<false>(Tasks.Items(), finish, FinishOfTask));
    if (out) *out = finish;
    return finish;
}

TimeValue CProject::FinishAfterTasks(TimeValue finish) {
    for (CBaseData* d : WeekTasks) {
        if (d->Hidden) continue;
        finish = std::max(finish, d->GetFinish());
    }
    for (CBaseData* d : Assignments) finish = std::max(finish, d->GetFinish());
    const TimeValue planned = GetPlannedFinish();
    if (planned > finish) finish = planned;
    if (finish < 1) finish = TodayAt(57600);
    GetSummaryTask()->OverallFinish = finish;
    return finish;
}

void CProject::GetDateRange(TimeValue& start, TimeValue& finish) {
    const TimeValue s = GetStart(nullptr);
    const TimeValue f = GetFinish(nullptr);
    if (s >= 1 && s < start) start = s;
    if (f > finish) finish = f;
    if (!Options().OverallWithTarget) return;
    for (CBaseData* d : Tasks) {
        if (d->Hidden) continue;
        auto* t = static_cast<CTask*>(d);
        if (t->Tgt().Start >= 1 && t->Tgt().Start < start) start = t->Tgt().Start;
        if (t->Tgt().Finish > finish) finish = t->Tgt().Finish;
    }
    for (CBaseData* d : Assignments) {
        if (d->Hidden) continue;
        auto* r = static_cast<CRes*>(d);
        if (r->Tgt.Start >= 1 && r->Tgt.Start < start) start = r->Tgt.Start;
        if (r->Tgt.Finish > finish) finish = r->Tgt.Finish;
    }
}

namespace {

bool IsHourField(int field) { return field == 88 || field == 127 || field == 166 || field == 205; }

// The view part's item tree hides the task from filtered sums.
bool HiddenByView(CViewPartQuery* view, CTask* task) {
    if (!view || !Options().FilteredSums || !view->TreeApplies()) return false;
    const int mode = view->TreeModeFlags();
    return (mode & 2) != 0 && view->TreePassesFilter(task) == ((mode & 1) != 0);
}

double ValueInPeriod(CProject& project, int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                     CViewPartQuery* view, int bar) {
    out = 0;
    CBaseArray* list = project.pArray;
    const int master = list ? list->GetMasterFieldSetting(field) : 0;
    // A list not yet given its field definitions (a project read on its own)
    // knows no ratio fields.
    const CFieldDefBits* bits = nullptr;
    try {
        if (list) bits = list->GetFieldBits(field);
    } catch (const CInvalidArgException&) {
    }
    if (master != 0) {
        if (IsHourField(field)) {
            // Every task's own assignments, the whole outline.
            project.Tasks.ForEachInOutline([&](CBaseHier* h) {
                double v = 0;
                out += static_cast<CTask*>(h)->GetHoursInPeriod(field, v, from, to, collector);
            });
        } else {
            // Top-level tasks total their sub-trees themselves.
            double v = 0;
            for (CBaseHier* h = project.Tasks.FirstRoot; h; h = h->NextSibling())
                out += static_cast<CTask*>(h)->GetValueInPeriod(field, v, from, to, collector, view, bar);
        }
    } else if (bits && (*bits & 0x4000000) != 0) {
        double num = 0, den = 0;
        for (CBaseData* d : project.Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (t->HasChildren() || HiddenByView(view, t)) continue;
            double n = 0, m = 0;
            if (t->GetRatioTerms(field, n, m, from, to)) {
                num += n;
                den += m;
            }
            if (den != 0) out = num / den;
        }
    } else {
        project.GetSummaryTask()->GetOwnValueInPeriod(field, out, from, to, collector, nullptr, -1);
    }
    return out;
}

}  // namespace

double CProject::GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject* context, int, int b) {
    return ValueInPeriod(*this, field, out, from, to, dynamic_cast<CBaseDataList*>(context), nullptr, b);
}

double CProject::GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CBaseDataList* collector,
                                  CViewPartQuery* view, int) {
    return ValueInPeriod(*this, field, out, from, to, collector, view, -1);
}

TimeValue CProject::PreviousStatusTime() const { return SummaryTask.PrevProgress; }

void CProject::KeepPreviousProgress() {
    SummaryTask.PrevProgress = StatusTime;
    for (int i = 0; i < Tasks.GetSize(); ++i)
        if (auto* task = dynamic_cast<CTask*>(Tasks.GetAt(i))) {
            TimeValue point = 0;
            task->GetProgressPoint(point, StatusTime);
            task->PrevProgress = point;
        }
}

}  // namespace lumora
