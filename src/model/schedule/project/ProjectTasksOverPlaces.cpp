// Tasks laid over places: one task per task pool and place, each pool's
// tasks linked from place to place and the tasks on one place linked from
// pool to pool; relinking a set of tasks in sequence; searches in the task
// outline by pool, place and place text.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/WorkItemTasks.h"
#include "model/schedule/pools/RATU.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/options/VexoData.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

// The place an element stands for: a place itself or a pole space's place.
CPlace* PlaceOf(CBaseData* e) {
    if (auto* place = dynamic_cast<CPlace*>(e)) return place;
    if (auto* space = dynamic_cast<CPoleSpace*>(e)) return space->Place;
    return nullptr;
}

// A task lies on a pole space when it stands on the space's place and has no
// positions, or its positions overlap the space with a positive length.
bool LiesOnSpace(CTask* t, const CPoleSpace* space) {
    if (!space->Place || t->GetPlace() != space->Place) return false;
    const double a = ValueOrZero(t->StartPos.Value), b = ValueOrZero(t->EndPos.Value);
    if (a == 0 && b == 0) return true;
    const double s1 = ValueOrZero(space->StartPos.Value), s2 = ValueOrZero(space->EndPos.Value);
    return std::min(std::max(a, b), std::max(s1, s2)) - std::max(std::min(a, b), std::min(s1, s2)) > 0;
}

// A line laid downward runs from the space's start to its end, an upward
// one the other way.
void TakePositions(CTask* t, const CPoleSpace* space, bool downward) {
    const double start = ValueOrZero(space->StartPos.Value), end = ValueOrZero(space->EndPos.Value);
    t->StartPos.Value = downward ? start : end;
    t->EndPos.Value = downward ? end : start;
}

}  // namespace

// Every link these operations make: finish-start, no lag, marked as made
// here, in the options' link line; refused links are dropped by AddLink.
static void AddGeneratedLink(CProject& project, CTask* pred, CTask* succ) {
    auto* link = static_cast<CLink*>(project.Links.NewElement());
    link->Pred = pred;
    link->Succ = succ;
    link->Type = LinkType::FinishStart;
    link->Generated = 1;
    link->SetLine(Options().DefaultLinkLine);
    project.AddLink(link, false, false, true, true, true);
}

// Each task of the list is linked to the first later one on the same place
// (the predecessor's fixed start goes: the chain dates it now).
static void ChainOnPlaces(CProject& project, const std::vector<CTask*>& work) {
    std::vector<CTask*> next(work.size(), nullptr);
    std::unordered_map<const CPlace*, CTask*> later;
    for (size_t k = work.size(); k-- > 0;) {
        CPlace* place = work[k]->GetPlace();
        if (!place) continue;
        auto [it, fresh] = later.try_emplace(place, work[k]);
        if (!fresh) {
            next[k] = it->second;
            it->second = work[k];
        }
    }
    for (size_t k = 0; k < work.size(); ++k) {
        CTask* a = work[k];
        CTask* b = next[k];
        if (!b || b == a) continue;
        a->ClearMustStart();
        AddGeneratedLink(project, a, b);
    }
}

void CProject::CreateTasksOnPlaces(const CBaseDataList& pools, const CBaseDataList& places, bool chainPlaces,
                                   bool chainPools, bool update, bool downward, bool skipFirstPool,
                                   CBaseDataList* created) {
    if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
    std::vector<CTask*> work;
    const int32_t placeType = downward ? 2 : 1;

    if (update) {
        const std::unordered_set<const CBaseData*> poolSet(pools.begin(), pools.end());
        std::unordered_set<const CPlace*> placeSet;
        for (CBaseData* e : places) {
            if (CPlace* place = PlaceOf(e)) placeSet.insert(place);
        }
        // The tasks to refresh, in list order, found by pool and place.
        std::unordered_map<const CBaseData*, std::unordered_map<const CPlace*, std::vector<CTask*>>> byPoolAndPlace;
        for (CBaseData* d : Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (!t->TaskPool || !poolSet.count(t->TaskPool)) continue;
            CPlace* place = t->GetPlace();
            if (!place || !placeSet.count(place)) continue;
            work.push_back(t);
            byPoolAndPlace[t->TaskPool][place].push_back(t);
        }
        // The links an earlier run made are replaced. Each stands in the
        // lists of both its tasks, so they are collected first and each is
        // deleted once; the lists are rebuilt after.
        std::vector<CLink*> made;
        std::unordered_set<const CLink*> seen;
        for (CTask* t : work) {
            for (CLink* l : t->Links) {
                if (l->Generated && seen.insert(l).second) made.push_back(l);
            }
        }
        for (CLink* l : made) DeleteLink(l);
        CBaseDataPtrArray between;
        between.Reserve(static_cast<int>(work.size()));
        for (CTask* t : work) between.Append(t);
        Links.RemoveLinksBetween(between);
        BuildTaskLinks(nullptr);

        for (int i = 0; i < pools.GetSize(); ++i) {
            auto poolIt = byPoolAndPlace.find(pools[i]);
            CTask* previous = nullptr;
            for (CBaseData* e : places) {
                CPlace* place = PlaceOf(e);
                auto* space = dynamic_cast<CPoleSpace*>(e);
                CTask* current = nullptr;
                if (poolIt != byPoolAndPlace.end() && place) {
                    auto it = poolIt->second.find(place);
                    if (it != poolIt->second.end()) {
                        for (CTask* t : it->second) {
                            if (space && !LiesOnSpace(t, space)) continue;
                            current = t;
                            break;
                        }
                    }
                }
                if (current) {
                    if (space) TakePositions(current, space, downward);
                    current->PlaceType = placeType;
                    // The schedule check leaves it alone from now on.
                    current->AskedPin = 1;
                }
                if (!chainPools || !current) {
                    if (!previous) previous = current;
                } else if (!previous) {
                    previous = current;
                } else if (current != previous && !(skipFirstPool && i == 0)) {
                    current->ClearMustStart();
                    AddGeneratedLink(*this, previous, current);
                    previous = current;
                }
            }
        }
        if (chainPlaces) ChainOnPlaces(*this, work);
        return;
    }

    for (CBaseData* poolData : pools) {
        auto* pool = dynamic_cast<CTaskPool*>(poolData);
        // A task in place of a pool is the model of its copies, its pool
        // kept with them.
        auto* model = pool ? nullptr : dynamic_cast<CTask*>(poolData);
        CTask* previous = nullptr;
        for (CBaseData* e : places) {
            auto* t = static_cast<CTask*>(Tasks.NewElement());
            if (created) created->Append(t);
            // All the new tasks follow the existing ones as top-level tasks.
            Tasks.AppendRoot(t);
            t->Copy(model ? *model : DefaultTask);
            // The pool's values, its code among them: a task keeps its pool
            // through a save by that code.
            if (pool) {
                const std::wstring unit = t->Extra().Unit;
                t->ApplyTaskPool(pool);
                // A pool without a unit leaves the default task's.
                if (pool->Unit.empty()) t->ExtraForWrite().Unit = unit;
            } else if (!model) {
                t->SetTaskPool(nullptr);
            }
            if (pool) t->BufferFlags = static_cast<uint8_t>((t->BufferFlags & ~1) | (pool->Buffered ? 1 : 0));
            t->SetPlace(PlaceOf(e), true);
            if (auto* space = dynamic_cast<CPoleSpace*>(e)) TakePositions(t, space, downward);
            work.push_back(t);
            t->PlaceType = placeType;
            if (chainPools && previous && previous != t) {
                t->ClearMustStart();
                AddGeneratedLink(*this, previous, t);
            }
            previous = t;
        }
    }
    if (chainPlaces) ChainOnPlaces(*this, work);
    Tasks.RenumberOutline();
}

int CreateTasksFromWorkItems(CProject& project, const std::vector<CRATU*>& items,
                             const std::vector<CBaseData*>& places) {
    if (CVexoDocBase* doc = project.GetDoc()) doc->SetRecalcFlag();
    for (CRATU* item : items)
        if (item) item->Checked = false;
    int made = 0;
    for (CRATU* item : items) {
        if (!item) continue;
        CTask* previous = nullptr;
        for (CBaseData* e : places) {
            auto* t = static_cast<CTask*>(project.Tasks.NewElement());
            project.Tasks.AppendRoot(t);
            t->CreateFromWorkItem(*item);
            t->SetPlace(PlaceOf(e), true);
            ++made;
            if (previous && previous != t) {
                t->ClearMustStart();
                AddGeneratedLink(project, previous, t);
            }
            previous = t;
        }
    }
    project.Tasks.RenumberOutline();
    return made;
}

void CProject::LinkTasksInSequence(const CBaseDataList& tasks, bool link) {
    Links.RemoveLinksBetween(tasks);
    BuildTaskLinks(nullptr);
    if (!link) return;
    CTask* previous = nullptr;
    for (CBaseData* d : tasks) {
        auto* t = static_cast<CTask*>(d);
        if (!t) continue;
        if (previous && t != previous) {
            t->ClearMustStart();
            AddGeneratedLink(*this, previous, t);
        }
        previous = t;
    }
}

CTask* CProject::FindTasks(const CTaskPool* pool, const CPlace* place, CBaseDataList* result, bool leavesOnly) {
    std::vector<CTask*> matches;
    CTask* first = nullptr;
    Tasks.ForEachInOutline([&](CBaseHier* h) {
        if (first) return;
        auto* t = static_cast<CTask*>(h);
        if (leavesOnly && t->HasChildren()) return;
        if (pool && t->TaskPool != pool) return;
        if (place && t->GetPlace() != place) return;
        if (result) matches.push_back(t);
        else first = t;
    });
    if (!result) return first;
    if (place || !pool) {
        for (CTask* t : matches) result->Append(t);
        return nullptr;
    }
    // Only the pool: ordered by start, ties in outline order. Into an empty
    // result that is a stable sort; otherwise each goes before the first
    // element that starts later.
    std::vector<std::pair<TimeValue, CTask*>> byStart;
    byStart.reserve(matches.size());
    for (CTask* t : matches) byStart.emplace_back(t->GetStart(false), t);
    if (result->IsEmpty()) {
        std::stable_sort(byStart.begin(), byStart.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        result->Reserve(static_cast<int>(byStart.size()));
        for (auto& [start, t] : byStart) result->Append(t);
        return nullptr;
    }
    for (auto& [start, t] : byStart) {
        int at = result->GetSize();
        for (int k = 0; k < result->GetSize(); ++k) {
            if (result->GetAt(k) && result->GetAt(k)->GetStart() > start) {
                at = k;
                break;
            }
        }
        result->InsertAt(at, t);
    }
    return nullptr;
}

CTask* CProject::FindTasksByText(const std::wstring& text, CBaseDataList* result) {
    CTask* first = nullptr;
    std::wstring own;
    Tasks.ForEachInOutline([&](CBaseHier* h) {
        if (first) return;
        auto* t = static_cast<CTask*>(h);
        if (t->HasChildren()) return;
        own.clear();
        t->GetFieldText(PlaceField, own);
        if (!EqualsNoCase(own, text)) return;
        if (result) result->Append(t);
        else first = t;
    });
    return first;
}

}  // namespace lumora
