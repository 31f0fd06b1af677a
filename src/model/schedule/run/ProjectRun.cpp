// The scheduling run of a project: the fixed order of its steps, the links
// checked once, the buffers that break the place rules, and the lists of
// efforts and week tasks that the tasks keep.
#include <array>
#include <atomic>
#include <chrono>
#include <utility>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/Link.h"
#include "model/records/Prefetch.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/run/PartialRun.h"
#include "model/schedule/run/RunLinks.h"
#include "model/schedule/run/RunThreads.h"
#include "model/schedule/tasks/ParentChain.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/ParallelScope.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

int64_t TicksNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The chain neighbour n of t breaks the place rules: another place, the task
// itself, or one of the two lies in the other's parent chain.
bool IsInvalidNeighbour(CTask* t, CTask* n) {
    if (!n) return false;
    if (n == t) return true;
    if (n->GetPlace() != t->GetPlace()) return true;
    return InOneParentChain(t, n);
}

// Below twice this many tasks the buffers are checked on one thread.
constexpr int kBufferChecksPerThread = 8192;

// Whether the walk of RemoveInvalidBuffers may have something to do at t:
// a chain neighbour that breaks the rules, or a place not looked up yet
// (the look-up fills a cache, which is no work for side-by-side threads).
// Reads and writes nothing else.
bool MayHaveInvalidNeighbour(const CTask* t) {
    auto unknownPlace = [](const CTask* x) { return !x->PlaceCache && x->PlaceId >= 0; };
    for (const CTask* n : {t->PlaceSucc, t->PlacePred}) {
        if (!n) continue;
        if (n == t || unknownPlace(t) || unknownPlace(n) || n->PlaceCache != t->PlaceCache) return true;
        if (InOneParentChain(t, n)) return true;
    }
    return false;
}

// Whether some task of the list may have a chain neighbour that breaks the
// rules; with threads to share the check.
bool AnyInvalidNeighbour(const std::vector<CBaseData*>& items) {
    const int n = static_cast<int>(items.size());
    if (ParallelTeamSize(n, kBufferChecksPerThread) <= 1) return true;
    std::atomic<bool> any{false};
    ParallelChunks(n, kBufferChecksPerThread, 0, [&](int begin, int end) {
        constexpr int kTaskAhead = 16, kNeighboursAhead = 8;
        for (int i = begin; i < end && !any.load(std::memory_order_relaxed); ++i) {
            if (i + kTaskAhead < end) {
                const auto* a = static_cast<const CTask*>(items[static_cast<size_t>(i + kTaskAhead)]);
                PrefetchMembers(&a->PlaceSucc, &a->Parent);
            }
            if (i + kNeighboursAhead < end) {
                const auto* a = static_cast<const CTask*>(items[static_cast<size_t>(i + kNeighboursAhead)]);
                for (const CTask* nb : {a->PlaceSucc, a->PlacePred}) {
                    if (nb) PrefetchMembers(&nb->PlaceCache, &nb->Parent);
                }
            }
            if (MayHaveInvalidNeighbour(static_cast<const CTask*>(items[static_cast<size_t>(i)]))) any.store(true, std::memory_order_relaxed);
        }
    });
    return any.load();
}

}  // namespace

// True when none of the links can be refused for closing a loop: with all of
// them, the place chains and the moves the loop search makes through the
// outline (up a parent chain, down a sub-tree) there is no cycle. One search
// over the whole graph instead of one per link.
bool LinksCloseNoLoop(const CProject* project, const std::vector<CLink*>& links) {
    // The tasks the search meets, numbered as it meets them through an
    // open-addressed table: a hash map node per task cost more than the
    // search itself on large projects.
    size_t bits = 6;
    while ((size_t{1} << bits) < 2 * static_cast<size_t>(project->Tasks.GetSize()) + 2) ++bits;
    std::vector<const CTask*> slots(size_t{1} << bits);
    std::vector<int32_t> ids(slots.size(), -1);
    std::vector<CTask*> nodes;
    nodes.reserve(static_cast<size_t>(project->Tasks.GetSize()));
    // The top bits of the product: the low bits of task addresses repeat.
    auto slotOf = [&](const CTask* t) {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(t) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    };
    auto place = [&](const CTask* t, int32_t id) {
        const size_t mask = slots.size() - 1;
        size_t h = slotOf(t);
        while (ids[h] >= 0) h = (h + 1) & mask;
        slots[h] = t;
        ids[h] = id;
    };
    auto idOf = [&](CTask* t) {
        const size_t mask = slots.size() - 1;
        for (size_t h = slotOf(t); ids[h] >= 0; h = (h + 1) & mask) {
            if (slots[h] == t) return ids[h];
        }
        const auto id = static_cast<int32_t>(nodes.size());
        nodes.push_back(t);
        if (2 * nodes.size() <= slots.size()) {
            place(t, id);
            return id;
        }
        // Past half full: a table twice the size takes every task met so far.
        ++bits;
        slots.assign(size_t{1} << bits, nullptr);
        ids.assign(slots.size(), -1);
        for (size_t k = 0; k < nodes.size(); ++k) place(nodes[k], static_cast<int32_t>(k));
        return id;
    };
    // The links' successors by predecessor, as one list cut into ranges.
    std::vector<std::pair<int32_t, CTask*>> pairs;
    pairs.reserve(links.size());
    // The links' tasks lie far apart: a link is asked for well ahead, and
    // its tasks once it has arrived.
    constexpr size_t kLinkAhead = 16, kTasksAhead = 8;
    for (size_t j = 0; j < links.size(); ++j) {
        if (j + kLinkAhead < links.size()) PrefetchMembers(&links[j + kLinkAhead]->Pred);
        if (j + kTasksAhead < links.size()) {
            const CLink* a = links[j + kTasksAhead];
            for (const CTask* t : {a->Pred, a->Succ}) {
                if (t) PrefetchMembers(&t->Parent, &t->pArray);
            }
        }
        CLink* l = links[j];
        if (l->Forced || !l->IsActive() || l->Pred == l->Succ) continue;
        // Two tasks without parents lie in no parent chain of each other.
        if ((l->Pred->Parent || l->Succ->Parent) && (l->Pred->IsAncestorOf(l->Succ) || l->Succ->IsAncestorOf(l->Pred))) continue;
        pairs.emplace_back(idOf(l->Pred), l->Succ);
    }
    const size_t preds = nodes.size();
    std::vector<uint32_t> first(preds + 1, 0);
    for (const auto& p : pairs) ++first[static_cast<size_t>(p.first) + 1];
    for (size_t k = 0; k < preds; ++k) first[k + 1] += first[k];
    std::vector<CTask*> succs(pairs.size());
    {
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        for (const auto& p : pairs) succs[fill[static_cast<size_t>(p.first)]++] = p.second;
    }
    enum Mode : uint8_t { Free = 0, UpOnly = 1, DownOnly = 2 };
    // 0 not seen, 1 on the path, 2 done; one per mode.
    std::vector<std::array<uint8_t, 3>> state;
    struct Node {
        int32_t id;
        Mode mode;
        size_t start;  // its moves wait in edges[start ..]
    };
    struct Move {
        CTask* task;
        Mode mode;
    };
    std::vector<Node> path;
    std::vector<Move> edges;
    // Enters a node and lays out its moves; false when it closes a cycle.
    auto enter = [&](CTask* t, Mode m) {
        const int32_t id = idOf(t);
        if (state.size() < nodes.size()) state.resize(std::max(nodes.size(), 2 * state.size()), {0, 0, 0});
        uint8_t& s = state[static_cast<size_t>(id)][m];
        if (s == 1) return false;
        if (s == 2) return true;
        s = 1;
        path.push_back({id, m, edges.size()});
        if (static_cast<size_t>(id) < preds) {
            for (uint32_t k = first[static_cast<size_t>(id)]; k < first[static_cast<size_t>(id) + 1]; ++k) edges.push_back({succs[k], Free});
        }
        if (OwnerProject(t) != project) {
            // Another project's task: its own links, as the search sees them.
            for (CLink* l : t->Links) {
                if (l->Pred == t && !l->Forced && l->IsActive()) edges.push_back({l->Succ, Free});
            }
        }
        if (t->PlaceSucc) edges.push_back({t->PlaceSucc, Free});
        if (m != DownOnly) {
            if (CTask* p = t->ParentTask()) edges.push_back({p, UpOnly});
        }
        if (m != UpOnly) t->ForEachChild([&](CTask* c) { edges.push_back({c, DownOnly}); });
        return true;
    };
    for (size_t root = 0; root < preds; ++root) {
        if (!enter(nodes[root], Free)) return false;
        while (!path.empty()) {
            const Node top = path.back();
            if (edges.size() > top.start) {
                const Move e = edges.back();
                edges.pop_back();
                if (!enter(e.task, e.mode)) return false;
            } else {
                state[static_cast<size_t>(top.id)][top.mode] = 2;
                path.pop_back();
            }
        }
    }
    return true;
}


void CProject::RemoveInvalidBuffers() {
    std::wstring removed;
    std::wstring label;
    const std::vector<CBaseData*>& items = Tasks.Items();
    // Mostly nothing breaks the rules: threads look for a task that may.
    if (!AnyInvalidNeighbour(items)) return;
    // The chain neighbours lie far from the task: its own line is asked for
    // well ahead, and the neighbours' once it has arrived.
    constexpr size_t kTaskAhead = 16, kNeighboursAhead = 8;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + kTaskAhead < items.size()) {
            const auto* a = static_cast<const CTask*>(items[i + kTaskAhead]);
            PrefetchMembers(&a->PlaceSucc, &a->Parent);
        }
        if (i + kNeighboursAhead < items.size()) {
            const auto* a = static_cast<const CTask*>(items[i + kNeighboursAhead]);
            for (const CTask* n : {a->PlaceSucc, a->PlacePred}) {
                if (n) PrefetchMembers(&n->PlaceCache, &n->Parent);
            }
            PrefetchMembers(&a->PlaceCache);
        }
        auto* t = static_cast<CTask*>(items[i]);
        // A neighbour that names another task in turn keeps that link.
        if (CTask* s = t->PlaceSucc; IsInvalidNeighbour(t, s)) {
            if (s->PlacePred == t) s->PlacePred = nullptr;
            t->PlaceSucc = nullptr;
            t->GetLabel(label, 3);
            removed += label + L"\n";
        }
        if (CTask* p = t->PlacePred; IsInvalidNeighbour(t, p)) {
            if (p->PlaceSucc == t) p->PlaceSucc = nullptr;
            t->PlacePred = nullptr;
            t->GetLabel(label, 3);
            removed += label + L"\n";
        }
    }
    if (!removed.empty()) ShowMessageBox(Format(L"Buffers were removed from following tasks:\n%s", removed), Msg::Ok);
}

namespace {

// Below this many tasks the loops below are not worth a thread team.
constexpr int kParallelMin = 2048;

// A top-level leaf without efforts: what it sums of efforts and percentages
// writes only itself, and no other task's sums read or write it.
bool SumsAlone(CTask* t) { return !t->ParentTask() && !t->HasChildren() && t->Efforts.empty(); }

// Calls alone(t) side by side for the tasks that sum alone, and answers the
// others in list order.
template <class F>
std::vector<CTask*> SumAloneSideBySide(const std::vector<CBaseData*>& items, F&& alone) {
    std::vector<uint8_t> other(items.size());
    ParallelFor(static_cast<int>(items.size()), kParallelMin, [&](int i) {
        auto* t = static_cast<CTask*>(items[static_cast<size_t>(i)]);
        other[static_cast<size_t>(i)] = !SumsAlone(t);
        if (!other[static_cast<size_t>(i)]) alone(t);
    });
    std::vector<CTask*> others;
    for (size_t i = 0; i < items.size(); ++i) {
        if (other[i]) others.push_back(static_cast<CTask*>(items[i]));
    }
    return others;
}

}  // namespace

void CProject::SumEfforts(CTask* task) {
    if (task) {
        task->Efforts.clear();
        for (CBaseData* d : Efforts) {
            auto* e = static_cast<CEffort*>(d);
            if (e->GetTask() == task) task->Efforts.push_back(e);
        }
        task->SumEfforts();
        return;
    }
    const std::vector<CBaseData*>& items = Tasks.Items();
    const int n = static_cast<int>(items.size());
    ParallelFor(n, kParallelGrainOneField, [&](int i) { static_cast<CTask*>(items[static_cast<size_t>(i)])->Efforts.clear(); });
    for (CBaseData* d : Efforts) {
        auto* e = static_cast<CEffort*>(d);
        if (CTask* t = e->GetTask(); t && OwnerProject(t) == this) t->Efforts.push_back(e);
    }
    // With threads to share them, the tasks that sum alone side by side,
    // then the others in list order.
    if (ParallelTeamSize(n, kParallelMin) <= 1) {
        for (CBaseData* d : items) static_cast<CTask*>(d)->SumEfforts();
        return;
    }
    for (CTask* t : SumAloneSideBySide(items, [](CTask* t) { t->SumEfforts(); })) t->SumEfforts();
}

void CProject::BuildTaskWeekTasks(CTask* task) {
    auto belongs = [&](CWeekTask* w) { return w->Task && (task ? w->Task == task : OwnerProject(w->Task) == this); };
    if (task) {
        task->WeekTasks.clear();
        for (CBaseData* d : WeekTasks) {
            auto* w = static_cast<CWeekTask*>(d);
            if (belongs(w)) task->WeekTasks.push_back(w);
        }
        return;
    }
    const std::vector<CBaseData*>& tasks = Tasks.Items();
    for (size_t i = 0; i < tasks.size(); ++i) {
        static_cast<CTask*>(tasks[i])->WeekTasks.clear();
    }
    // In outline order; week tasks outside the outline follow in list order.
    std::vector<CWeekTask*> ordered;
    ordered.reserve(static_cast<size_t>(WeekTasks.GetSize()));
    std::vector<uint8_t> seen;
    WeekTasks.ForEachInOutline([&](CBaseHier* h) { ordered.push_back(static_cast<CWeekTask*>(h)); });
    if (static_cast<int>(ordered.size()) != WeekTasks.GetSize()) {
        // Mark what the outline gave, then add the rest.
        for (CWeekTask* w : ordered) w->Mark |= 0x80;
        for (CBaseData* d : WeekTasks) {
            if (!(d->Mark & 0x80)) ordered.push_back(static_cast<CWeekTask*>(d));
        }
        for (CWeekTask* w : ordered) w->Mark &= static_cast<uint8_t>(~0x80);
    }
    for (CWeekTask* w : ordered) {
        if (belongs(w)) w->Task->WeekTasks.push_back(w);
    }
}

namespace {

// Every task's efforts, then every task's percentages, in list order. With
// threads to share them: the tasks that sum alone run side by side, each
// through both at once, and the others in list order after them. A run over
// some parts sums their tasks alone when every task of the list sums alone.
void SumEffortsAndPercentages(const std::vector<CBaseData*>& items, const CPartialRun* partial) {
    // Only where the recalculation went over the parts alone: each task it
    // went over took its effort block's amount from its plan, and is summed
    // again as a whole run sums it.
    if (partial && partial->After && partial->RecalcAlone) {
        std::atomic<bool> alone{true};
        ParallelChunks(static_cast<int>(items.size()), kParallelMin, 0, [&](int begin, int end) {
            for (int i = begin; i < end && alone.load(std::memory_order_relaxed); ++i) {
                if (!SumsAlone(static_cast<CTask*>(items[static_cast<size_t>(i)]))) alone.store(false, std::memory_order_relaxed);
            }
        });
        if (alone.load()) {
            for (int i : partial->Tasks) {
                auto* t = static_cast<CTask*>(items[static_cast<size_t>(i)]);
                t->SumEfforts();
                t->CalcPercentages(false);
            }
            return;
        }
    }
    if (ParallelTeamSize(static_cast<int>(items.size()), kParallelMin) <= 1) {
        for (CBaseData* d : items) static_cast<CTask*>(d)->SumEfforts();
        for (CBaseData* d : items) static_cast<CTask*>(d)->CalcPercentages(false);
        return;
    }
    const std::vector<CTask*> others = SumAloneSideBySide(items, [](CTask* t) {
        t->SumEfforts();
        t->CalcPercentages(false);
    });
    for (CTask* t : others) t->SumEfforts();
    for (CTask* t : others) t->CalcPercentages(false);
}

}  // namespace

void CProject::Recalculate() {
    CVexoDocBase* doc = GetDoc();
    const int64_t work = int64_t{Tasks.GetSize()} + Links.GetSize() + Assignments.GetSize();
    const ParallelScope width({.threadCap = ParallelWidthFor(work, schedule::kRunTeamMinWork)});
    ValueGuard<bool> underWay(RunUnderWay, true);
    // What the edits since the last run touched, for this run alone.
    const std::vector<CTask*>* touched = std::exchange(RunTouched, nullptr);
    LastRunBounded = false;
    LastRunScope.clear();
    LastRunComplete = false;
    bool late = false;
    if (!PartialRun) PartialRun = std::make_shared<CPartialRun>();
    CPartialRun& partial = *PartialRun;
    // Kept only by a run that completes; its scope ends with the run.
    partial.Valid = partial.Valid && touched;
    struct EndScope {
        CPartialRun& p;
        bool completed = false;
        ~EndScope() {
            if (!completed) p.Valid = false;
            p.EndRun();
        }
    } endScope{partial};
    const bool linksKept = LinksChecked;
    // The links are offered again once per project object.
    if (!LinksChecked) {
        // The link objects themselves are offered, so that what holds one
        // (views, undo steps, callers) still holds it after the first run
        // and each keeps its id and flags; AddLink destroys those it refuses.
        std::vector<CLink*> offered;
        offered.reserve(static_cast<size_t>(Links.GetSize()));
        for (CBaseData* d : Links) offered.push_back(static_cast<CLink*>(d));
        Links.Clear();
        // The tasks' lists are built again as the links come back.
        for (CBaseData* d : Tasks) static_cast<CTask*>(d)->Links.clear();
        SummaryTask.Links.clear();
        std::wstring refused;
        std::wstring label;
        // Links that together close no loop need no loop search each.
        struct NoLoopScope {
            bool& flag;
            ~NoLoopScope() { flag = false; }
        } noLoop{OfferedLinksCloseNoLoop};
        // A load's chain check may have searched these very links already.
        OfferedLinksCloseNoLoop = TakeLoopFreeLinks(offered) || LinksCloseNoLoop(this, offered);
        for (CLink* link : offered) {
            if (!AddLink(link, false, true, true, false, true, &label)) refused += label + L"\r\n";
        }
        OfferedLinksCloseNoLoop = false;
        LinksChecked = true;
        if (!refused.empty()) ShowMessageBox(LoadResString(622) + L"\n" + refused, Msg::Ok);
    }
    // Buffers of place chains that no longer fit.
    RemoveInvalidBuffers();
    // Nothing more without automatic calculation.
    if (!doc || !doc->AutoCalc) return;
    // The run changes no calendar list: the default calendar is looked up
    // once for all its elements.
    const DefaultCalendarScope calendars(doc);
    // The starts before the run, for what moved.
    KeptStarts.resize(static_cast<size_t>(Tasks.GetSize()));
    const std::vector<CBaseData*>& items = Tasks.Items();
    ParallelFor(static_cast<int>(items.size()), kParallelGrainOneField,
                [&](int i) { KeptStarts[static_cast<size_t>(i)] = static_cast<CTask*>(items[static_cast<size_t>(i)])->GetStart(false); });
    // Assignment factors: each assignment writes only its own.
    ParallelFor(Assignments.GetSize(), kParallelMin, [&](int i) {
        auto* r = static_cast<CRes*>(Assignments[i]);
        r->Plan.Factor = 1.0;
        if (r->Task) {
            const double crew = r->Task->WorkGroupCount.Value;
            if (!IsNoValue(crew) && crew != 0) r->ApplyCrewFactor();
        }
    });
    // The tasks' link lists from the project's link list, unless the last
    // run's table shows that nothing they were built from has changed.
    const bool tableHolds = LinksCurrent() && !RunLinkTable && RunLinkStorage && RunLinkStorage.use_count() == 1 && RunLinkStorage->Holds(*this);
    if (!tableHolds) BuildTaskLinks(nullptr);
    // Recorded actuals to tasks, assignments, resources and week tasks.
    CProject* master = doc->MasterProject ? doc->MasterProject : doc->GetProject(0);
    DistributeActualsToTasks();
    DistributeActualsToAssignments();
    if (master) master->DistributeActualsToResources();
    DistributeActualsToWeekTasks();
    // Supplies, efforts and week tasks.
    CalcSupplies(nullptr);
    SumEfforts(nullptr);
    BuildTaskWeekTasks(nullptr);
    DistributeActualsToWeekTasks();
    // A suspended run stops before the passes.
    if (CalcSuspended) return;
    // The timed part.
    const int64_t started = TicksNow();
    InCalculation = true;
    doc->SetModifiedFlag(true);
    ++doc->BusyCount;
    doc->TimeRangeStart = doc->TimeRangeFinish = 0;
    {
        // Both passes read the tasks' links from one table, read from the
        // link list: the tasks' lists are still those built above.
        const CRunLinks::Scope links(*this, CRunLinks::Source::LinkList);
        // What the moves of this run settle is kept for this run alone.
        const schedule::MoveMemo moves;
        // The touched tasks' parts alone, where nothing else can move.
        if (!touched || !linksKept || !partial.Choose(*touched, links.Get())) partial.EndRun();
        CalcEarlyDates();
        late = !MessageHost().IsShiftDown();
        if (late) CalcLateDates();
        // A run without its backward pass leaves floats of an earlier one.
        if (late) partial.Keep(links.Get());
        else partial.Valid = false;
    }
    // What the recalculation leaves of the tasks' sums spares the roll-up
    // reading the blocks that hold none.
    std::vector<uint8_t> zeroSums;
    RecalcTasks(&zeroSums);
    InCalculation = false;
    CalcSummaryTask(&zeroSums);
    SumEffortsAndPercentages(items, &partial);
    Tasks.RefreshStoredNumbers();
    doc->Recalculated = true;
    --doc->BusyCount;
    LastRunTicks = TicksNow() - started;
    if (partial.After) {
        LastRunBounded = true;
        LastRunScope = partial.Tasks;
    }
    endScope.completed = partial.Valid;
    // The first run starts the history of the project's span.
    if (StartFinishHistory.size() < 2) StartFinishHistory = {ProjectStart, ProjectFinish};
    // Missing unit hours.
    for (CBaseData* d : Assignments) {
        auto* r = static_cast<CRes*>(d);
        for (BASECALC_RES* b : {&r->Plan, &r->Act, &r->Rem}) {
            if (b->UnitHour == 0 && b->Hour != 0 && b->Amount != 0) b->UnitHour = b->Hour / b->Amount;
        }
    }
    LastRunComplete = late;
}

}  // namespace lumora
