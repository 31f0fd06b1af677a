// The scope of a run that reschedules only the touched tasks' parts (see
// PartialRun.h).
#include "model/schedule/run/PartialRun.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/run/RunLinks.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Parallel.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/WeekTask.h"

namespace lumora {

namespace {

// Above this share of the list the restricted loops save too little to
// give up the whole loops' threads.
constexpr size_t kMostOfTheList = 2;  // half

// Below twice this many listed assignments the resource trees roll up on
// one thread, as in the whole roll-up.
constexpr int kAssignmentsPerThread = 2048;

// The top of h's tree, h itself without a parent.
const CBaseHier* TopOf(const CBaseHier* h, size_t cap) {
    for (size_t steps = 0; h->Parent && h->Parent != h && steps <= cap; ++steps) h = h->Parent;
    return h;
}

}  // namespace

bool CPartialRun::Choose(const std::vector<CTask*>& touched, const CRunLinks& links) {
    EndRun();
    if (!Valid || ForwardBase.empty() || BackwardBase.empty()) return false;
    const int n = links.TaskCount();
    if (n == 0 || static_cast<size_t>(n) != List.size()) return false;
    for (int i = 0; i < n; ++i) {
        const CTask* t = links.TaskAt(i);
        // A summary's roll-up joins the parts of its sub-tasks.
        if (t != List[static_cast<size_t>(i)] || t->HasChildren() || t->Parent) return false;
    }
    int32_t count = 0;
    const std::vector<int32_t>& parts = links.Parts(count);
    if (count <= 0 || count != PartCount || parts != Parts) return false;
    // The touched tasks by address only: a task the edit deleted is no
    // longer in the list, and is not read.
    const std::unordered_set<const CTask*> wanted(touched.begin(), touched.end());
    std::vector<uint8_t> partTouched(static_cast<size_t>(count), 0);
    size_t found = 0;
    for (int i = 0; i < n; ++i) {
        if (!wanted.count(links.TaskAt(i))) continue;
        ++found;
        partTouched[static_cast<size_t>(parts[static_cast<size_t>(i)])] = 1;
    }
    if (found != wanted.size()) return false;
    In.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        if (!partTouched[static_cast<size_t>(parts[static_cast<size_t>(i)])]) continue;
        In[static_cast<size_t>(i)] = 1;
        Tasks.push_back(i);
    }
    if (Tasks.size() * kMostOfTheList > static_cast<size_t>(n)) {
        EndRun();
        return false;
    }
    Forward = Backward = After = true;
    return true;
}

void CPartialRun::Keep(const CRunLinks& links) {
    Valid = false;
    if (NextForwardBase.empty() || NextBackwardBase.empty()) return;
    int32_t count = 0;
    const std::vector<int32_t>& parts = links.Parts(count);
    if (count <= 0) return;
    const int n = links.TaskCount();
    List.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) List[static_cast<size_t>(i)] = links.TaskAt(i);
    Parts = parts;
    PartCount = count;
    ForwardBase = NextForwardBase;
    BackwardBase = NextBackwardBase;
    // Ranks over some parts were only worked out where the rest was free of
    // loops; ranks not worked out say nothing.
    bool loops = false;
    LoopFree = links.RanksWorkedOut(loops) != CRunLinks::RanksFound::None && !loops;
    Valid = true;
}

// --- Roll-ups ---

void CPartialRun::KeepPlaces(const std::vector<CBaseData*>& items) {
    Placed.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) Placed[i] = static_cast<CTask*>(items[i])->PlaceCache;
    PlacesKept = true;
}

bool CPartialRun::RollUpSomePlaces(CPlaceArray& places, const std::vector<CBaseData*>& items) {
    if (!After || !PlacesKept || Placed.size() != items.size() || In.size() != items.size()) return false;
    const size_t cap = static_cast<size_t>(places.GetSize()) + 1;
    // The trees of the places the parts' tasks were on and are on now.
    std::unordered_set<const CBaseHier*> tops;
    for (int i : Tasks) {
        const auto* t = static_cast<const CTask*>(items[static_cast<size_t>(i)]);
        if (const CPlace* was = Placed[static_cast<size_t>(i)]) tops.insert(TopOf(was, cap));
        if (const CPlace* now = t->PlaceId >= 0 ? places.FindPlaceById(t->PlaceId) : nullptr) tops.insert(TopOf(now, cap));
    }
    std::unordered_set<const CPlace*> summed;
    for (CBaseData* d : places) {
        auto* p = static_cast<CPlace*>(d);
        if (tops.count(TopOf(p, cap))) summed.insert(p);
    }
    // What the whole roll-up does, for those trees' places alone.
    for (const CPlace* c : summed) {
        auto* p = const_cast<CPlace*>(c);
        p->ClearValues();
        p->TaskList.Clear();
    }
    for (size_t i = 0; i < items.size(); ++i) {
        auto* task = static_cast<CTask*>(items[i]);
        CPlace* place = Placed[i];
        if (In[i]) {
            task->PlaceCache = nullptr;
            place = task->PlaceId >= 0 ? places.FindPlaceById(task->PlaceId) : nullptr;
            if (!place) task->SetPlace(nullptr, false);
            Placed[i] = place;
        }
        if (!place || !summed.count(place)) continue;
        task->AddToPlace(place);
        place->AddTaskValues(task);
        place->AddedTaskRates();
    }
    for (const CPlace* c : summed) {
        auto* p = const_cast<CPlace*>(c);
        if (p->TaskList.GetSize() > 0) p->CalcPercentages();
    }
    for (const CBaseHier* top : tops) {
        auto* p = const_cast<CPlace*>(static_cast<const CPlace*>(top));
        if (!p->Hidden && p->HasSubPlaces() && !p->Parent) p->RollUp();
    }
    ++SomeRollUps;
    return true;
}

void CPartialRun::KeepResources(CProject& project, CResourcePoolArray& pools) {
    ResourcesKept = false;
    Pools.clear();
    PoolParents.clear();
    for (CBaseData* d : pools) {
        Pools.push_back(d);
        PoolParents.push_back(static_cast<const CBaseHier*>(d)->Parent);
    }
    const int n = project.Assignments.GetSize();
    Assigned.resize(static_cast<size_t>(n));
    AssignedTo.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const auto* a = static_cast<const CRes*>(project.Assignments[k]);
        Assigned[static_cast<size_t>(k)] = a;
        AssignedTo[static_cast<size_t>(k)] = a->Resource;
    }
    ResourcesKept = true;
}

bool CPartialRun::RollUpSomeResources(CProject& project, CResourcePoolArray& pools) {
    if (!After || !ResourcesKept || pools.IsListStale()) return false;
    // Week tasks and hidden resources are listed by rules of their own.
    if (!project.WeekTasks.IsEmpty()) return false;
    const int np = pools.GetSize();
    if (static_cast<size_t>(np) != Pools.size()) return false;
    for (int k = 0; k < np; ++k) {
        const auto* r = static_cast<const CBaseHier*>(pools[k]);
        if (r != Pools[static_cast<size_t>(k)] || r->Parent != PoolParents[static_cast<size_t>(k)] || !pools[k]->IsVisible()) return false;
    }
    // The assignments and their resources as listed: the resources' lists
    // are then those that listing them again would give.
    const int na = project.Assignments.GetSize();
    if (static_cast<size_t>(na) != Assigned.size()) return false;
    for (int k = 0; k < na; ++k) {
        const auto* a = static_cast<const CRes*>(project.Assignments[k]);
        if (a != Assigned[static_cast<size_t>(k)] || a->Resource != AssignedTo[static_cast<size_t>(k)]) return false;
    }
    const size_t cap = static_cast<size_t>(np) + 1;
    std::unordered_map<const CBaseData*, int32_t> index;
    for (int k = 0; k < np; ++k) index.emplace(pools[k], k);
    // The resources of the parts' tasks' assignments: the edit and the run
    // may have changed any of these, and no other.
    std::vector<uint8_t> summed(static_cast<size_t>(np), 0);
    const std::vector<CBaseData*>& items = project.Tasks.Items();
    for (int i : Tasks) {
        static_cast<const CTask*>(items[static_cast<size_t>(i)])->ForEachAssignment([&](const CRes* a) {
            if (const auto it = index.find(a->Resource); it != index.end()) summed[static_cast<size_t>(it->second)] = 1;
        });
    }
    // Their parents sum their children's totals again, children first:
    // each resource goes after every one below it by its depth.
    std::vector<std::pair<int, CResourcePool*>> order;
    std::vector<uint8_t> listed(static_cast<size_t>(np), 0);
    for (int k = 0; k < np; ++k) {
        if (!summed[static_cast<size_t>(k)]) continue;
        size_t steps = 0;
        for (CBaseHier* h = static_cast<CBaseHier*>(pools[k]); h && steps <= cap; h = h->Parent == h ? nullptr : h->Parent, ++steps) {
            const auto it = index.find(h);
            if (it == index.end() || listed[static_cast<size_t>(it->second)]) continue;
            listed[static_cast<size_t>(it->second)] = 1;
            int depth = 0;
            for (const CBaseHier* up = h; up->Parent && up->Parent != up && static_cast<size_t>(depth) <= cap; up = up->Parent) ++depth;
            order.emplace_back(depth, static_cast<CResourcePool*>(h));
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    // The resources of one depth write only themselves and read only those
    // below: with threads to share them, they run side by side.
    for (size_t from = 0; from < order.size();) {
        size_t to = from;
        size_t listedThere = 0;
        while (to < order.size() && order[to].first == order[from].first) listedThere += static_cast<size_t>(order[to++].second->Assignments.GetSize());
        const int count = static_cast<int>(to - from);
        const int threads = ParallelTeamSize(static_cast<int>(std::min<size_t>(listedThere, 1u << 30)), kAssignmentsPerThread);
        ParallelChunks(count, threads > 1 ? std::max(1, count / threads) : count + 1, 0, [&](int begin, int end) {
            for (int k = begin; k < end; ++k) order[from + static_cast<size_t>(k)].second->RebuildTotals();
        });
        from = to;
    }
    ResourcesSummed = static_cast<int>(order.size());
    ++SomeResourceRollUps;
    ++SomeRollUps;
    return true;
}

void CPartialRun::EndRun() {
    Forward = Backward = After = RecalcAlone = false;
    Tasks.clear();
    In.clear();
    NextForwardBase.clear();
    NextBackwardBase.clear();
}

}  // namespace lumora
