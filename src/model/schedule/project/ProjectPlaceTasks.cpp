// One task spread over places, either as its own list of place tasks or as
// one sub-task per place, sharing its duration, amount, money and user
// numbers out equally or by the places' extents; and one task split into a
// linked sub-task per task pool. Each is one undo step and ends with a run.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/records/EditCommit.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

constexpr int kSplitCaption = 882;

int64_t CapDur(double seconds) { return CapSeconds(std::trunc(seconds)); }

double ExtentOf(CPlace* place) { return place ? ValueOrZero(place->Extent.Value) : 0.0; }

// A no-value product is stored as 0.
double Stored(double v) { return IsNoValue(v) ? 0.0 : v; }

void ClearConstraints(CTask* t) {
    t->MustStart = t->MustFinish = 0;
    t->StartNoEarlier = t->StartNoLater = 0;
    t->FinishNoEarlier = t->FinishNoLater = 0;
}

// The finish-start link from one new sub-task to the next, in the options'
// link line; AddLink drops it when it is refused.
void ChainTo(CProject& project, CTask* previous, CTask* t) {
    auto* link = static_cast<CLink*>(project.Links.NewElement());
    link->Pred = previous;
    link->Succ = t;
    link->Type = LinkType::FinishStart;
    link->Generated = 1;
    link->SetLine(Options().DefaultLinkLine);
    project.AddLink(link, false, true, false, true, true);
}

void RemoveOwnAssignments(CTask* task) {
    bool removed = false;
    while (CRes* r = task->GetFirstRes()) {
        if (!task->RemoveAssignment(r, false)) break;
        removed = true;
    }
    if (removed) task->RollUpValues();
}

// A copy of the task as its sub-task after `previous` (first: its last).
CTask* NewSubTask(CProject& project, CTask* task, CTask* previous) {
    auto* t = static_cast<CTask*>(project.Tasks.NewElement());
    t->Parent = task;
    project.Tasks.InsertTask(t, nullptr, previous, false, true);
    t->Copy(*task);
    t->Parent = task;
    t->SetEmptyRows(0);
    return t;
}

// The sub-tasks carry the work now: the task keeps no assignments, is not
// drawn in the place diagram, and the project is scheduled again.
void HandOverToSubTasks(CProject& project, CTask* task) {
    RemoveOwnAssignments(task);
    task->PlaceType = 0;
    project.Tasks.RenumberOutline();
    if (CVexoDocBase* doc = project.GetDoc()) doc->SetRecalcFlag();
    project.Recalculate();
}

void ScaleNumbers(CTask* t, double factor, bool divide) {
    auto scale = [&](CNumber& n) {
        if (IsNoValue(n.Value)) return;
        n.Value = divide ? n.Value / factor : n.Value * factor;
    };
    // Numbers at their default 0 stay 0 under a finite factor.
    if (!t->HasExtra() && std::isfinite(factor) && (!divide || factor != 0)) return;
    for (CNumber& n : t->ExtraForWrite().Number) scale(n);
    for (CNumber& n : t->ExtraForWrite().Number2) scale(n);
}

}  // namespace

void CTask::SchedulePlaceTasks() {
    if (PlaceTasks.empty()) return;
    const TimeValue start = GetStart(false);
    CCalendar* cal = GetCalendar();
    TimeValue t = start;
    for (const auto& d : PlaceTasks) {
        auto* pt = static_cast<CPlaceTask*>(d.get());
        pt->EarlyStart = t;
        t = cal ? cal->AddWorkTime(t, pt->PlanDur.Seconds) : t + pt->PlanDur.Seconds;
        pt->EarlyFinish = t;
    }
    const int64_t span = cal ? cal->GetWorkTime(start, t) : t - start;
    Plan.Dur = std::clamp<int64_t>(span, 0, MaxDuration);
}

void CProject::CreateTasksFromPlaceTasks(CTask* task, const CBaseDataList& places, bool weighted, bool link,
                                         bool asPlaceTasks, bool /*unused*/, bool downward) {
    if (!task || places.IsEmpty()) return;
    CVexoDocBase* doc = GetDoc();
    const int n = places.GetSize();
    double total = 0;
    for (CBaseData* e : places) {
        if (auto* place = dynamic_cast<CPlace*>(e)) total += ExtentOf(place);
    }
    CEditCommit commit(doc);
    commit.Collection(&Tasks);
    const bool byExtent = weighted && total > 0;
    const int64_t whole = std::min<int64_t>(task->GetPlanDuration(), MaxDuration);
    const int64_t d = std::min<int64_t>(whole / n, MaxDuration);
    const double amount = ValueOrZero(task->Plan.Amount);
    const double a = amount / n;
    bool amountMode = a > 0;
    const double cost = ValueOrZero(task->Plan.CostTask);
    const double income = ValueOrZero(task->Plan.IncomeTask);

    try {
        if (asPlaceTasks) {
            task->PlaceTasks.clear();
            for (CBaseData* e : places) {
                auto* place = dynamic_cast<CPlace*>(e);
                auto pt = std::make_unique<CPlaceTask>(task);
                pt->Place = place;
                pt->LocationID = place ? place->Id : -1;
                if (byExtent) {
                    const double share = ExtentOf(place) / total;
                    pt->PlanCostAll.Value = Stored(share * cost);
                    if (share * amount > 0) amountMode = true;
                    if (amountMode) pt->PlanAmount.Value = Stored(share * amount);
                    else pt->PlanDur.Seconds = CapDur(static_cast<double>(whole) * share);
                } else {
                    pt->PlanCostAll.Value = Stored(cost / n);
                    if (amountMode) pt->PlanAmount.Value = Stored(a);
                    else pt->PlanDur.Seconds = d;
                }
                task->PlaceTasks.push_back(std::move(pt));
            }
            CPlaceTask::SpreadTaskValues(*task);
            task->SchedulePlaceTasks();
            task->PlaceType = 1;
            if (doc) doc->SetRecalcFlag();
            Recalculate();
            commit.Push(LoadResString(kSplitCaption));
            return;
        }

        CTask* previous = nullptr;
        double cumulative = 0;
        const TimeValue start = task->GetStart(false);
        CCalendar* cal = task->GetCalendar();
        for (int i = 0; i < n; ++i) {
            CBaseData* e = places[i];
            if (!e) continue;
            auto* space = dynamic_cast<CPoleSpace*>(e);
            CPlace* P = space ? space->Place : dynamic_cast<CPlace*>(e);

            CTask* t = NewSubTask(*this, task, previous);
            if (P) t->SetPlace(P, true);
            t->ExtraForWrite().RATU = task->Extra().RATU;
            if (space) {
                const double s = ValueOrZero(space->StartPos.Value), f = ValueOrZero(space->EndPos.Value);
                t->StartPos.Value = downward ? s : f;
                t->EndPos.Value = downward ? f : s;
            }
            t->CopyAssignments(*task);

            if (!byExtent) {
                t->Plan.CostTask = cost / n;
                t->Plan.IncomeTask = income / n;
                if (amountMode) t->SetAmount(a, 1, false);
                else t->SetDuration(CPeriod(d), true, true);
                ScaleNumbers(t, n, true);
            } else {
                const double share = ExtentOf(P) / total;
                t->Plan.CostTask = share * cost;
                t->Plan.IncomeTask = share * income;
                if (share * amount > 0) amountMode = true;
                if (amountMode) t->SetAmount(share * amount, 1, false);
                else t->SetDuration(CPeriod(CapDur(static_cast<double>(whole) * share)), true, true);
                ScaleNumbers(t, share, false);
            }

            if (link && previous) {
                ClearConstraints(t);
                // Reported once already: the link dates it, not a fixed start.
                t->AskedClearMustStart = 1;
                ChainTo(*this, previous, t);
            } else {
                int64_t delay = static_cast<int64_t>(i) * d;
                if (byExtent) {
                    delay = CapDur(static_cast<double>(whole) * cumulative / total);
                    cumulative += ExtentOf(P);
                }
                delay = std::min<int64_t>(delay, MaxDuration);
                t->SetMustStart(cal ? cal->AddWorkTime(start, delay) : start + delay, false);
            }
            if (task->PlaceType == 0) t->PlaceType = DefaultTask.PlaceType;
            previous = t;
        }
        HandOverToSubTasks(*this, task);
    } catch (const std::exception&) {
        // What was made stays, with the step recorded before it.
    }
    commit.Push(LoadResString(kSplitCaption));
}

void CProject::SplitTaskByTaskPools(CTask* task, const CBaseDataList& pools) {
    if (!task || pools.IsEmpty()) return;
    CVexoDocBase* doc = GetDoc();
    CEditCommit commit(doc);
    commit.Collection(&Tasks);
    const int64_t d = std::min<int64_t>(task->GetPlanDuration() / pools.GetSize(), MaxDuration);
    try {
        CTask* previous = nullptr;
        for (CBaseData* e : pools) {
            auto* pool = dynamic_cast<CTaskPool*>(e);
            if (!pool) continue;
            CTask* t = NewSubTask(*this, task, previous);
            // The texts only: the sub-task keeps the task's own pool.
            t->Code = pool->Code;
            t->Name = pool->Name;
            if (!t->GetFirstRes()) t->CopyAssignments(*task);
            t->SetDuration(CPeriod(d), true, true);
            if (previous) {
                ClearConstraints(t);
                ChainTo(*this, previous, t);
            }
            previous = t;
        }
        HandOverToSubTasks(*this, task);
    } catch (const std::exception&) {
        // What was made stays, with the step recorded before it.
    }
    commit.Push(LoadResString(kSplitCaption));
}

}  // namespace lumora
