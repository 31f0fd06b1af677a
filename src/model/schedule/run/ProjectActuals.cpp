// Handing the project's recorded actuals to their owners before a run: each
// owner kind drops the actuals that carry nothing, collects its own, orders
// them by start and lists the fields they drive. Week tasks then derive
// their dates, hours, amounts and on-schedule counts from their periods.
#include <algorithm>
#include <cstring>
#include <vector>

#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/calendars/WorkWeek.h"
#include "platform/Parallel.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

void SortActualsByTime(std::vector<CActuals*>& list, std::vector<CActuals*>& scratch) {
    const size_t n = list.size();
    if (n < 2) return;
    scratch.resize(n);
    // Bottom-up merge on two buffers that swap roles at each width; runs
    // already in order are copied without merging. Equal starts keep their
    // order.
    std::vector<CActuals*>* from = &list;
    std::vector<CActuals*>* to = &scratch;
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            CActuals** src = from->data();
            CActuals** dst = to->data();
            if (mid >= hi || src[mid - 1]->ActStartDate <= src[mid]->ActStartDate) {
                std::copy(src + lo, src + hi, dst + lo);
                continue;
            }
            std::merge(src + lo, src + mid, src + mid, src + hi, dst + lo,
                       [](const CActuals* a, const CActuals* b) { return a->ActStartDate < b->ActStartDate; });
        }
        std::swap(from, to);
    }
    if (from != &list) list.swap(scratch);
}

namespace {

constexpr int64_t kCap = 0x7fffffff;

int64_t Capped(int64_t v) { return std::min(v, kCap); }

double ValueOf(const CActuals* a) { return ValueOrZero(a->Value.Value); }

// Deletes, in one pass keeping the order of the rest, the actuals that
// the rule drops.
template <class Rule>
void DropActuals(CActualsArray& actuals, Rule drop) {
    std::vector<CBaseData*> dropped;
    actuals.RemoveWhere([&](CBaseData* d) {
        if (!drop(static_cast<CActuals*>(d))) return false;
        dropped.push_back(d);
        return true;
    });
    // Owners of the other kinds may still list a dropped actual.
    auto unlist = [](std::vector<CActuals*>& list, const CActuals* a) {
        list.erase(std::remove(list.begin(), list.end(), a), list.end());
    };
    for (CBaseData* d : dropped) {
        auto* a = static_cast<CActuals*>(d);
        if (a->Task) unlist(a->Task->ActualsList, a);
        if (a->Res) unlist(a->Res->CActualsList, a);
        if (a->ResourcePool) unlist(a->ResourcePool->ActualsList, a);
        if (a->WeekTask) unlist(a->WeekTask->CActualsList, a);
        delete d;
    }
}

std::vector<CActuals*>& ListOf(CTask& t) { return t.ActualsList; }
std::vector<CActuals*>& ListOf(CRes& r) { return r.CActualsList; }

// Orders each owner's list and lists the fields its actuals drive.
template <class Owner>
void FinishOwner(Owner& owner, std::vector<CActuals*>& list, std::vector<CActuals*>& scratch) {
    SortActualsByTime(list, scratch);
    owner.ClearActualFields();
    for (const CActuals* a : list) AddUniqueUInt(owner.ActualFieldsForWrite(), static_cast<uint32_t>(a->Field));
}

// FinishOwner for owners [0, n) of a list, side by side: each owner's list
// holds the actuals that name it, and finishing it writes only the owner.
template <class OwnerAt>
void FinishOwners(int n, OwnerAt&& ownerAt) {
    ParallelChunks(n, kParallelGrainOneField, 0, [&](int begin, int end) {
        std::vector<CActuals*> scratch;
        for (int i = begin; i < end; ++i) {
            auto& owner = ownerAt(i);
            FinishOwner(owner, ListOf(owner), scratch);
        }
    });
}

int64_t WorkBetween(CWeekTask& w, TimeValue from, TimeValue to) {
    if (CCalendar* cal = w.GetCalendar()) return cal->GetWorkTime(from, to);
    return to - from;
}

// The sum of finish minus start over the actuals of one field, with their
// earliest start and latest finish; false when the field has none.
bool SpanOfField(const std::vector<CActuals*>& list, int field, int64_t& sum, TimeValue& start, TimeValue& finish) {
    bool any = false;
    sum = 0;
    for (const CActuals* a : list) {
        if (a->Field != field) continue;
        if (!any) {
            start = a->ActStartDate;
            finish = a->ActFinishDate;
        } else {
            start = std::min(start, a->ActStartDate);
            finish = std::max(finish, a->ActFinishDate);
        }
        any = true;
        sum = Capped(sum + Capped(a->ActFinishDate - a->ActStartDate));
    }
    return any;
}

void DeriveWeekTaskValues(CWeekTask& w, TimeValue statusTime) {
    const auto& list = w.CActualsList;
    int64_t sum = 0;
    TimeValue start = 0, finish = 0;
    // Actual dates from the actual-duration periods.
    if (SpanOfField(list, 18, sum, start, finish)) {
        w.HadActDurActuals = 1;
        w.ActStart = start;
        w.ActFinish = finish;
        w.ActMoment = 0;
        if (sum != 0) w.ActDuration = CPeriod(sum);
        else w.ActDuration = CPeriod(finish > start ? Capped(WorkBetween(w, start, finish)) : 0);
    } else if (w.HadActDurActuals || w.ActStart == 0) {
        w.HadActDurActuals = 0;
        w.ActDuration = CPeriod(0);
        w.ActStart = w.ActFinish = w.ActMoment = 0;
    } else if (w.ActStart > 0) {
        if (w.ActMoment > w.ActStart) w.ActFinish = w.ActMoment;
        if (w.ActFinish > w.ActStart) w.ActDuration = CPeriod(Capped(WorkBetween(w, w.ActStart, w.ActFinish)));
    }
    // Planned dates from the planned-duration periods.
    if (SpanOfField(list, 17, sum, start, finish)) {
        w.HadPlanDurActuals = 1;
        w.EarlyStart = start;
        w.EarlyFinish = finish;
        if (sum != 0) w.PlanDuration = CPeriod(sum);
        else if (finish > start) w.PlanDuration = CPeriod(Capped(WorkBetween(w, start, finish)));
    } else if (w.HadPlanDurActuals) {
        w.HadPlanDurActuals = 0;
        w.EarlyStart = w.EarlyFinish = 0;
    } else if (w.EarlyFinish > w.EarlyStart) {
        w.PlanDuration = CPeriod(Capped(WorkBetween(w, w.EarlyStart, w.EarlyFinish)));
    }
    // A finished task has its moment at its actual finish.
    if (w.Finished && w.ActFinish > 0) w.ActMoment = w.ActFinish;
    // Hours of the crew over the two durations.
    w.CalcPlanHours();
    w.CalcActHours();
    if (!list.empty()) {
        // Counts of the judged periods; what is left to plan from the
        // status date's day on.
        const TimeValue statusDay = DayStartOf(statusTime);
        int judged = 0, yes = 0;
        double remAmount = 0;
        int64_t remDuration = 0;
        for (const CActuals* a : list) {
            if (a->Field == 102) {
                ++judged;
                if (ValueOf(a) == 1.0) ++yes;
            } else if (a->Field == 15 && DayStartOf(a->ActStartDate) >= statusDay) {
                remAmount += ValueOf(a);
            } else if (a->Field == 17 && DayStartOf(a->ActStartDate) >= statusDay) {
                remDuration = Capped(remDuration + Capped(a->ActFinishDate - a->ActStartDate));
            }
        }
        w.RemPlanAmount = CNumber(remAmount);
        w.RemPlanDuration = CPeriod(remDuration);
        // Whether the judged periods were on schedule.
        w.OnSchedule = judged == 0 ? 0 : (yes == judged ? 2 : 1);
        w.OnScheduleYes = yes;
        w.OnScheduleNo = judged - yes;
        if (judged > 0) w.TT = CNumber(static_cast<double>(yes) / judged);
    }
    // The planned amount, unless periods plan it, and what remains of it.
    const bool plannedByPeriods =
        std::any_of(list.begin(), list.end(), [](const CActuals* a) { return a->Field == 15; });
    if (!plannedByPeriods) w.PlanAmount = CNumber(ValueOrZero(w.ForecastAmount.Value));
    w.ForecastRemAmount = CNumber(ValueOrZero(w.ForecastAmount.Value) - ValueOrZero(w.ActAmount.Value));
    // The dates from the periods.
    w.CalcStartFromPeriods();
    w.CalcFinishFromPeriods();
}

}  // namespace

void CProject::DistributeActualsToTasks() {
    const std::vector<CBaseData*>& tasks = Tasks.Items();
    ParallelFor(static_cast<int>(tasks.size()), kParallelGrainOneField, [&](int i) {
        auto* t = static_cast<CTask*>(tasks[static_cast<size_t>(i)]);
        t->ActualsList.clear();
        t->ClearActualFields();
    });
    DropActuals(Actuals, [](const CActuals* a) { return a->Task && ValueOf(a) == 0; });
    bool any = false;
    for (CBaseData* d : Actuals) {
        auto* a = static_cast<CActuals*>(d);
        if (a->Task) {
            a->Task->ActualsList.push_back(a);
            any = true;
        }
    }
    // With no actual on any task every list stays as just cleared.
    if (!any) return;
    FinishOwners(Tasks.GetSize(), [&](int i) -> CTask& { return *Tasks.GetTask(i); });
}

void CProject::DistributeActualsToAssignments() {
    ParallelFor(Assignments.GetSize(), kParallelGrainOneField, [&](int i) {
        auto* r = static_cast<CRes*>(Assignments[i]);
        r->CActualsList.clear();
        r->ClearActualFields();
    });
    DropActuals(Actuals, [](const CActuals* a) { return a->Res && ValueOf(a) == 0; });
    for (CBaseData* d : Actuals) {
        auto* a = static_cast<CActuals*>(d);
        if (a->Res) a->Res->CActualsList.push_back(a);
    }
    FinishOwners(Assignments.GetSize(), [&](int i) -> CRes& { return *static_cast<CRes*>(Assignments[i]); });
    DistributeActualsToResources();
}

void CProject::DistributeActualsToResources() {
    CVexoDocBase* doc = GetDoc();
    if (!doc) return;
    CResourcePoolArray& resources = doc->ResourcePools();
    for (CBaseData* d : resources) {
        auto* r = static_cast<CResourcePool*>(d);
        r->ActualsList.clear();
        r->ClearActualFields();
    }
    // Actuals of a resource are bound to it by its id; one whose resource is
    // gone is dropped. Actuals of a task, an assignment or a week task keep
    // their owner.
    DropActuals(Actuals, [&](CActuals* a) {
        const bool otherOwner = a->Task || a->Res || a->WeekTask;
        if (a->ResPoolID < 0 || otherOwner) return false;
        auto* r = static_cast<CResourcePool*>(resources.FindById(a->ResPoolID));
        if (!r) return true;
        a->ResourcePool = r;
        a->ResPoolID = a->OwnerID = r->Id;
        a->ActualOwnerKind = CActuals::KindResource;
        return false;
    });
    // Available pieces of 0 are a statement, not an empty record.
    DropActuals(Actuals, [](const CActuals* a) { return a->ResourcePool && ValueOf(a) == 0 && a->Field != 162; });
    for (CBaseData* d : Actuals) {
        auto* a = static_cast<CActuals*>(d);
        if (a->ResourcePool) a->ResourcePool->ActualsList.push_back(a);
    }
    std::vector<CActuals*> scratch;
    for (CBaseData* d : resources) {
        auto* r = static_cast<CResourcePool*>(d);
        FinishOwner(*r, r->ActualsList, scratch);
    }
}

void CProject::DistributeActualsToWeekTasks() {
    if (WeekTasks.IsEmpty()) return;
    for (CBaseData* d : WeekTasks) {
        auto* w = static_cast<CWeekTask*>(d);
        w->CActualsList.clear();
        w->ClearActualFields();
    }
    // Only the week tasks' own empty periods go: the other owners have
    // their own rules (a resource's 0 available pieces stay), and their
    // lists still point at their actuals. A judgement of "not on
    // schedule" (field 102, 0) is a value.
    DropActuals(Actuals, [](const CActuals* a) { return a->WeekTask && ValueOf(a) == 0 && a->Field != 102; });
    for (CBaseData* d : Actuals) {
        auto* a = static_cast<CActuals*>(d);
        if (a->WeekTask) a->WeekTask->CActualsList.push_back(a);
    }
    std::vector<CActuals*> scratch;
    for (CBaseData* d : WeekTasks) {
        auto* w = static_cast<CWeekTask*>(d);
        FinishOwner(*w, w->CActualsList, scratch);
        DeriveWeekTaskValues(*w, StatusTime);
    }
}

void CProject::DistributeActuals() {
    DistributeActualsToTasks();
    // The assignments' distribution ends with the resources'; the run hands
    // the resources to the master project.
    DistributeActualsToAssignments();
    CVexoDocBase* doc = GetDoc();
    CProject* master = doc ? (doc->MasterProject ? doc->MasterProject : doc->GetProject(0)) : nullptr;
    if (master && master != this) master->DistributeActualsToResources();
    DistributeActualsToWeekTasks();
}

}  // namespace lumora
