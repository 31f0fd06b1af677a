// The forward and backward passes, the task recalculation and the project
// roll-up.
//
// The result never depends on the number of threads. Loops whose iterations
// write shared objects (walks along links and place chains, summaries that
// move their parents) run on the calling thread in list order; a loop runs in
// parallel only where each iteration writes its own task or link, or level
// by level where an iteration reads what an earlier level wrote.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/records/Prefetch.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/run/PartialRun.h"
#include "model/schedule/run/Propagation.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/run/RunLinks.h"
#include "model/schedule/run/SummarySums.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/core/Time.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/calendars/WorkTime.h"
#include "platform/Parallel.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

// 1980-01-01 00:00: dates at or before it are not placed yet.
constexpr TimeValue kFloorDate = 315532800;
// Below this many elements a loop is not worth a thread team.
constexpr int kParallelMin = 2048;

inline CTask* TaskAt(const CTaskArray& tasks, int i) { return static_cast<CTask*>(tasks[i]); }

bool IsStartLink(int type) { return type == LinkType::StartStart || type == LinkType::FinishStart; }

// How many elements ahead the loops below ask for members.
constexpr size_t kPrefetchAhead = 8;

// Calls ask(element) for the element kPrefetchAhead places after i, when
// there is one; ask names the members the loop reads.
template <class T, class Ask>
inline void PrefetchAheadOf(const std::vector<CBaseData*>& items, size_t i, Ask&& ask) {
    if (i + kPrefetchAhead < items.size()) ask(static_cast<const T*>(items[i + kPrefetchAhead]));
}

// Asks for the given members of the task kPrefetchAhead places after i.
template <class Ask>
inline void Ahead(const CTaskArray& tasks, int i, Ask&& ask) {
    PrefetchAheadOf<CTask>(tasks.Items(), static_cast<size_t>(i), ask);
}

// Asks for the link 2 * kPrefetchAhead places after j, and calls ends(link)
// for the one kPrefetchAhead places after it, whose own line has arrived.
template <class Ends>
inline void LinkAhead(const CLinkArray& links, int j, Ends&& ends) {
    const std::vector<CBaseData*>& items = links.Items();
    const auto k = static_cast<size_t>(j);
    if (k + 2 * kPrefetchAhead < items.size()) PrefetchMembers(&static_cast<const CLink*>(items[k + 2 * kPrefetchAhead])->Pred);
    if (k + kPrefetchAhead < items.size()) ends(static_cast<const CLink*>(items[k + kPrefetchAhead]));
}

// Calls f(i) for i in [0, n); in parallel when n is large enough, in chunks
// that the threads take as they come free. Only for bodies that write
// nothing but their own element. A small loop wakes no thread at all: the
// float loop runs one per level, and a long chain has as many levels as
// tasks.
template <class F>
void ForEachIndex(int n, F f) {
    ParallelFor(n, kParallelMin, f);
}

// The tasks of the list in dependency order, for the run's propagation
// (see Propagation.h), from the ranks of the run's link table. An order that
// is not enabled leaves the steps to run one by one.
class RunOrder {
public:
    // With merge, a step asked for again while it waits runs once (see
    // RunShape::Monotone). With some, only those tasks are ranked: a run
    // over some parts, where no other task lies on a loop.
    RunOrder(const CRunLinks& links, bool backward, bool enabled, bool merge, const std::vector<int>* some = nullptr)
        : links_(links), backward_(backward), enabled_(enabled) {
        bool loops = false;
        if (enabled && some) ranked_ = links.RankedTasksAmong(*some, loops);
        else if (enabled) ranked_ = links.RankedTasks();
        order_.Ranks = static_cast<int64_t>(links.TaskCount()) + 1;
        order_.MergeRepeats = enabled && merge && !(some ? loops : links.HasLoops());
    }

    RunOrder(const RunOrder&) = delete;
    RunOrder& operator=(const RunOrder&) = delete;

    // The order for Ordered, or null when the steps run one by one.
    const propagation::Order* Get() const { return enabled_ ? &order_ : nullptr; }

private:
    // In [0, task count]: a task outside the list (another project's, the
    // summary) first, then the tasks by their dependency rank, forwards or
    // backwards.
    static int64_t RankOf(const void* context, const propagation::Step& s) {
        const auto* o = static_cast<const RunOrder*>(context);
        const CTask* t = o->TaskOf(s);
        // The step's own index, when it is that of this table, saves a
        // look at the task.
        int k = s.Index;
        if (k < 0 || k >= o->links_.TaskCount() || o->ranked_[k].Task != t) k = o->links_.IndexOf(t);
        if (k < 0 || o->ranked_[k].Rank < 0) return 0;
        const int64_t r = o->ranked_[k].Rank;
        return o->backward_ ? o->order_.Ranks - 1 - r : r + 1;
    }

    // The task a step moves: the link's end that the order ranks by, which a
    // step read from the link table carries itself.
    const CTask* TaskOf(const propagation::Step& s) const {
        if (!s.Link) return s.Task;
        if (s.Other && s.OtherIsSucc != backward_) return s.Other;
        return backward_ ? s.Link->Pred : s.Link->Succ;
    }

    // The link and the task of the next step: the members the date rules
    // read first.
    static void Prefetch(const void* context, const propagation::Step& s) {
        const auto* o = static_cast<const RunOrder*>(context);
        if (s.Link) PrefetchMembers(&s.Link->Pred);
        const CTask* t = o->TaskOf(s);
        if (!t) return;
        PrefetchMembers(&t->pArray, &t->Mark, &t->FirstChild, &t->LateStart, &t->Plan.Start, &t->Plan.Dur,
                        &t->PlaceCache, &t->Links, &t->OverallStart, &t->PlacePred);
    }

    const CRunLinks& links_;
    bool backward_;
    bool enabled_;
    const CRunLinks::Ranked* ranked_ = nullptr;
    propagation::Order order_{this, &RankOf, 0, &Prefetch};
};

// The date rules give the same dates whatever order the steps run in only
// for some projects: with finish-based links, with fixed dates or progress
// behind place buffers, or (backwards) with fixed dates at all, a push that
// leaves a task where it is can stop a walk, so what a task ends with depends
// on the path that reached it first. Such projects keep the step-by-step
// propagation; the others run in dependency order.
struct RunShape {
    bool StartLinksOnly = true;  // every active link start-start or finish-start
    bool FinishStartOnly = true;
    bool Fixed = false;     // constraints, progress, ALAP, special kinds
    bool Summaries = false;
    bool Lags = false;
    bool Buffers = false;  // place chains with buffers
    bool DrivenDurations = false;  // durations that assignments set

    // The shape the forward pass of this reading of the table found, when
    // the backward pass may take it (see Keep); else read afresh.
    static RunShape Of(CProject& p, const CRunLinks& links) {
        if (links.PassNote & kKept) {
            RunShape s;
            s.FromBits(links.PassNote);
            return s;
        }
        return RunShape(p, links);
    }

    // Without summaries the forward pass changes nothing the shape reads:
    // progress that clears a fixed finish leaves the actual start, and only
    // summaries lose buffers or take dates from sub-tasks. The backward pass
    // then takes the shape as it is.
    void Keep(const CRunLinks& links) const {
        if (!Summaries) links.PassNote = ToBits() | kKept;
    }

    // Every task and link is read alone: with threads to share them, each
    // share of the lists notes the flags it finds changed from their
    // defaults, and the notes join. A few fields a task: the grain of such
    // loops, so that a small project wakes no thread.
    RunShape(CProject& p, const CRunLinks& links) {
        CTask* summary = p.GetSummaryTask();
        const bool buffersOn = (summary->BufferFlags & 1) != 0;
        std::atomic<uint32_t> found{0};
        ParallelRanges(p.Tasks.GetSize(), kParallelGrainOneField, [&](int begin, int end) {
            RunShape s;
            for (int i = begin; i < end; ++i) {
                Ahead(p.Tasks, i, [](const CTask* a) {
                    PrefetchMembers(&a->FirstChild, &a->MustStart, &a->ALAP, &a->PlaceCache, &a->PlacePred,
                                    &a->FirstRes);
                });
                CTask* t = TaskAt(p.Tasks, i);
                if (buffersOn && t->PlacePred && (t->BufferFlags & 1) && (t->PlacePred->BufferFlags & 1)) s.Buffers = true;
                if (t->MustStart > 0 || t->MustFinish > 0 || t->StartNoEarlier != 0 || t->StartNoLater != 0 ||
                    t->FinishNoEarlier != 0 || t->FinishNoLater != 0 || t->ReadAct().Start > 0 || t->ReadAct().Finish > 0 || t->ALAP ||
                    t->IsSkippedKind() || t->GetMustStart(false) > 0 || t->GetMustFinish() > 0) {
                    s.Fixed = true;
                }
                if (t->HasChildren()) s.Summaries = true;
                if (t->FirstRes && schedule::DurationFollowsAssignments(t)) s.DrivenDurations = true;
            }
            found.fetch_or(s.ToBits() ^ RunShape().ToBits(), std::memory_order_relaxed);
        });
        ParallelRanges(links.LinkCount(), kParallelGrainOneField, [&](int begin, int end) {
            RunShape s;
            for (int j = begin; j < end; ++j) {
                if (!links.LinkActive(j)) continue;
                const auto* l = static_cast<const CLink*>(p.Links[j]);
                if (l->Type != LinkType::FinishStart) s.FinishStartOnly = false;
                if (l->Type != LinkType::FinishStart && l->Type != LinkType::StartStart) s.StartLinksOnly = false;
                if (l->Lag.Seconds != 0 || l->DurPct != 0.0) s.Lags = true;
            }
            found.fetch_or(s.ToBits() ^ RunShape().ToBits(), std::memory_order_relaxed);
        });
        FromBits(found.load(std::memory_order_relaxed) ^ RunShape().ToBits());
        if (summary->ALAP != 0) Fixed = true;
    }

    bool OrderedForward() const { return StartLinksOnly && !(Buffers && Fixed); }
    bool OrderedBackward() const { return StartLinksOnly && !Fixed && (!Summaries || FinishStartOnly); }
    // Without summaries, fixed dates and durations that follow the start,
    // every step only moves its task one way (later forwards, earlier
    // backwards) by what tasks of lower ranks give, and on a loop-free order
    // no step changes a task of a lower rank: a step that waits still runs
    // after every change it depends on, so a second copy of it would find
    // nothing to do.
    bool Monotone() const { return !Summaries && !Fixed && !DrivenDurations; }

    uint32_t Bits() const { return ToBits(); }

private:
    static constexpr uint32_t kKept = 1u << 31;
    RunShape() = default;
    uint32_t ToBits() const {
        const bool flags[] = {StartLinksOnly, FinishStartOnly, Fixed, Summaries, Lags, Buffers, DrivenDurations};
        uint32_t bits = 0;
        for (size_t k = 0; k < std::size(flags); ++k) bits |= static_cast<uint32_t>(flags[k]) << k;
        return bits;
    }
    void FromBits(uint32_t bits) {
        bool* flags[] = {&StartLinksOnly, &FinishStartOnly, &Fixed, &Summaries, &Lags, &Buffers, &DrivenDurations};
        for (size_t k = 0; k < std::size(flags); ++k) *flags[k] = (bits >> k & 1) != 0;
    }
};

// Calls f(i) for the list indices of every task, or of the tasks of a
// partial run's parts, in list order.
template <class F>
void ForEachRunTask(const CPartialRun* partial, int n, F&& f) {
    if (!partial) {
        for (int i = 0; i < n; ++i) f(i);
        return;
    }
    for (int i : partial->Tasks) f(i);
}

// Runs f in dependency order when the shape allows, else step by step.
template <class F>
void RunSteps(const propagation::Order* order, F&& f) {
    if (order) propagation::Ordered(*order, f);
    else f();
}

// Walks of tasks that links and place chains do not join. A walk along
// links and chains reads and writes the tasks of its own part alone (the
// table's parts), so when there are no summaries (whose roll-ups join their
// sub-tasks' parts) the walks of one part run on one thread in list order,
// as one thread runs them, and the parts side by side: the dates are those
// of one thread whatever thread took a part. Both passes share their walks
// so, and the backward pass its floats too.
// Below this many tasks the walks are too short to pay for a team whose
// threads may come late on a busy machine.
constexpr int kPartWalksMin = 16384;

class PartWalks {
public:
    PartWalks(const CRunLinks& links, const RunShape& shape) : links_(links) {
        if (shape.Summaries || links.TaskCount() < kPartWalksMin || ParallelThreadLimit() < 2) return;
        links.Parts(count_);
    }

    // Whether the walks run side by side.
    bool On() const { return count_ > 1; }

    // Calls walk(i) for every list index i of the tasks, given in list
    // order: each part's in that order on one thread, with its own memos
    // and the caller's settings of the propagation.
    template <class Walk>
    void Run(const std::vector<int>& tasks, Walk&& walk) {
        ForEachPart(tasks, [&](const int* begin, const int* end) {
            for (const int* i = begin; i != end; ++i) walk(*i);
        });
    }

    // Calls each(begin, end) with the list indices of each part's tasks, in
    // list order, on one thread, as Run does.
    template <class Each>
    void ForEachPart(const std::vector<int>& tasks, Each&& each) {
        int32_t count = 0;
        const std::vector<int32_t>& part = links_.Parts(count);
        // The tasks by part, each part's in list order.
        first_.assign(static_cast<size_t>(count) + 1, 0);
        for (int i : tasks) ++first_[static_cast<size_t>(part[static_cast<size_t>(i)]) + 1];
        for (size_t k = 1; k < first_.size(); ++k) first_[k] += first_[k - 1];
        byPart_.resize(tasks.size());
        fill_.assign(first_.begin(), first_.end() - 1);
        for (int i : tasks) byPart_[static_cast<size_t>(fill_[static_cast<size_t>(part[static_cast<size_t>(i)])]++)] = i;
        // The threads take parts in turn: one that comes late or runs slow
        // leaves the rest to the others.
        std::atomic<int32_t> next{0};
        const propagation::Settings settings = propagation::CurrentSettings();
        // A forward pass's waiting assignments wait on every thread.
        const CProject* followers = schedule::FollowersWait::Open();
        ParallelRanges(ParallelThreadLimit(), 1, [&](int, int) {
            const propagation::TakeSettings take(settings);
            const schedule::FollowersWait wait(followers);
            const schedule::MoveMemo moves;
            const schedule::BackwardCounts counts;
            for (int32_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
                const int* base = byPart_.data();
                each(base + first_[static_cast<size_t>(k)], base + first_[static_cast<size_t>(k) + 1]);
            }
        });
    }

private:
    const CRunLinks& links_;
    int32_t count_ = 0;
    std::vector<int32_t> first_, fill_;
    std::vector<int> byPart_;
};

}  // namespace

bool CProject::MultipleCriticalPaths() { return SummaryTask.Schedule != 0; }

// --- Forward pass ---

void CProject::CalcEarlyDates() {
    CVexoDocBase* doc = GetDoc();
    if ((doc && (!doc->AutoCalc || doc->CalcSuspended)) || CalcSuspended) return;
    // The tasks' active links, read once for the whole pass.
    const CRunLinks::Scope linkScope(*this);
    const CRunLinks& runLinks = linkScope.Get();
    // Dates cached from the previous run go.
    ResetDateCache();
    // Assignments that only follow their task are dated in its finishing
    // step, once.
    const schedule::FollowersWait followers(this);
    CCalendar* cal = GetCalendar();
    auto next = [cal](TimeValue t) { return t == 0 ? 0 : AddWork(cal, t, 0); };
    CTask* summary = GetSummaryTask();
    const TimeValue summaryStart = summary->GetMustStart(false);
    // The project start: the earliest fixed start or actual start, not
    // after the status date.
    TimeValue s = summaryStart > 0 ? summaryStart : OpenEndTime;
    const int n = Tasks.GetSize();
    for (int i = 0; i < n; ++i) {
        Ahead(Tasks, i, [](const CTask* a) { PrefetchMembers(&a->FirstChild, &a->MustStart, &a->PlaceCache); });
        CTask* t = TaskAt(Tasks, i);
        if (const TimeValue m = t->GetMustStart(false); m > 0 && m < next(s)) s = next(m);
        if (const TimeValue a = t->ReadAct().Start; a > 0 && a < next(s)) s = next(a);
    }
    StatusTime = next(StatusTime);
    if (s == OpenEndTime || s > StatusTime) s = StatusTime;
    if (s == 0) s = summaryStart > 0 ? summaryStart : TIME::Now();
    ProjectStart = s;
    // The floor of the pass.
    EarliestStart = summaryStart > 0 && s > summaryStart ? summaryStart : kFloorDate;
    if (StatusTime > 0) {
        StatusTime = next(StatusTime);
        if (StatusTime < EarliestStart) EarliestStart = StatusTime;
    }
    // A run over some parts: the values every task reads as the last run
    // had them (a start that depends on the clock never does), else whole.
    CPartialRun* partial = PartialRun && PartialRun->Forward ? PartialRun.get() : nullptr;
    if (PartialRun) {
        PartialRun->NextForwardBase = {ProjectStart, EarliestStart, StatusTime, summaryStart, summary->ALAP};
        const bool byClock = summaryStart <= 0 && StatusTime <= 0;
        if (partial && (byClock || partial->NextForwardBase.size() + 1 != partial->ForwardBase.size() ||
                        !std::equal(partial->NextForwardBase.begin(), partial->NextForwardBase.end(), partial->ForwardBase.begin()))) {
            partial->RunWhole();
            partial = nullptr;
        }
    }
    // Every task is prepared; start tasks are candidates.
    std::vector<int> startCandidates;
    auto prepare = [&](int i) {
        CTask* t = TaskAt(Tasks, i);
        t->PrepareForCalc();
        // The link and place loops below only clear start-task flags and
        // the run sets no chain predecessor: the start tasks need look at no
        // other task.
        if (IsStartTask(t) && !t->PlacePred) startCandidates.push_back(i);
    };
    // A link's and a chain's successor lose the start-task flag; flags are
    // only cleared, so the order does not matter.
    auto linkFlags = [&](CLink* l) {
        CTask* succ = l->Succ;
        const bool startLink = IsStartLink(l->Type);
        // A flag already clear needs no second look at the constraint.
        if (startLink && succ->PassMark != 0 && succ->ReadAct().Start <= 0 && succ->GetMustStart(false) <= 0) succ->PassMark = 0;
        succ->ForEachChild([](CTask* c) {
            if (c->ReadAct().Start <= 0) c->PassMark = 0;
        });
        if (startLink) {
            for (CTask* p = succ->ParentTask(); p; p = p->ParentTask()) p->PassMark = 0;
        }
    };
    // The same three steps over the tasks of the run's parts (of which the
    // links into them are the links of their incoming ends), or over the
    // tasks outside them.
    auto prepareSome = [&](bool inside) {
        std::vector<int> some;
        if (inside) {
            some = partial->Tasks;
        } else {
            for (int i = 0; i < n; ++i) {
                if (!partial->Holds(i)) some.push_back(i);
            }
        }
        for (int i : some) prepare(i);
        for (int i : some) {
            for (const CRunLinks::End& e : runLinks.Incoming(i)) linkFlags(e.Link);
        }
        for (int i : some) {
            if (CTask* succ = TaskAt(Tasks, i)->PlaceSucc) succ->PassMark = 0;
        }
    };
    if (partial) {
        prepareSome(true);
    } else {
    for (int i = 0; i < n; ++i) {
        Ahead(Tasks, i, [](const CTask* a) {
            PrefetchMembers(&a->pArray, &a->Mark, &a->FirstChild, &a->LateStart, &a->PassMark, &a->Plan.Start, &a->Plan.Dur,
                            &a->FirstRes, &a->Links, &a->WorkGroupCount, &a->PlacePred);
        });
        prepare(i);
    }
    // Tasks that a link starts are no start tasks.
    for (int j = 0; j < runLinks.LinkCount(); ++j) {
        LinkAhead(Links, j, [](const CLink* a) {
            if (a->Succ) PrefetchMembers(&a->Succ->FirstChild, &a->Succ->PassMark, &a->Succ->PlaceCache);
        });
        if (!runLinks.LinkActive(j)) continue;
        linkFlags(static_cast<CLink*>(Links[j]));
    }
    // A task with a place predecessor is no start task.
    for (int i = 0; i < n; ++i) {
        Ahead(Tasks, i, [](const CTask* a) { PrefetchMembers(&a->PlaceSucc); });
        if (CTask* succ = TaskAt(Tasks, i)->PlaceSucc) succ->PassMark = 0;
    }
    }
    // The start tasks, unplaced tasks, roll-ups and lags below carry each
    // change on in dependency order where that
    // gives the same dates (see RunShape).
    const RunShape shape(*this, runLinks);
    if (PartialRun) PartialRun->NextForwardBase.push_back(shape.Bits());
    // Another shape than the last run's: the rest is prepared too, and the
    // pass goes on over the whole list.
    if (partial && (shape.Summaries || shape.Bits() != static_cast<uint32_t>(partial->ForwardBase.back()))) {
        prepareSome(false);
        std::sort(startCandidates.begin(), startCandidates.end());
        partial->RunWhole();
        partial = nullptr;
    }
    // The loops below over every task, or over the run's parts.
    auto each = [&](auto&& f) { ForEachRunTask(partial, n, f); };
    shape.Keep(runLinks);
    const RunOrder order(runLinks, false, shape.OrderedForward(), shape.Monotone(), partial && partial->LoopFree ? &partial->Tasks : nullptr);
    const propagation::Order* byRank = order.Get();
    // Where a chain starts: the status date, else the project's fixed
    // start, else now.
    auto chainStart = [&] {
        if (StatusTime > 0) return StatusTime = next(StatusTime);
        return summaryStart > 0 ? summaryStart : TIME::Now();
    };
    // The start tasks. With parts side by side, each part's walks run in
    // list order on one thread, from start dates taken in list order first.
    auto startWalk = [&](CTask* t, TimeValue d) {
        RunSteps(byRank, [&] { t->SetEarlyStart(d); });
        if (summary->ALAP) RunSteps(byRank, [&] { t->ApplyFinishConstraints(true); });
    };
    PartWalks parts(runLinks, shape);
    if (!partial && parts.On()) {
        std::vector<int> starts;
        std::vector<TimeValue> dates(static_cast<size_t>(n), 0);
        for (int i : startCandidates) {
            const CTask* t = TaskAt(Tasks, i);
            if (!IsStartTask(t) || t->PlacePred) continue;
            dates[static_cast<size_t>(i)] = chainStart();
            starts.push_back(i);
        }
        parts.Run(starts, [&](int i) { startWalk(TaskAt(Tasks, i), dates[static_cast<size_t>(i)]); });
    } else {
        for (int i : startCandidates) {
            CTask* t = TaskAt(Tasks, i);
            if (!IsStartTask(t) || t->PlacePred) continue;
            startWalk(t, chainStart());
        }
    }
    // Tasks that nothing placed.
    each([&](int i) {
        Ahead(Tasks, i, [](const CTask* a) { PrefetchMembers(&a->Plan.Start); });
        CTask* t = TaskAt(Tasks, i);
        if (t->Plan.Start > kFloorDate && t->Plan.Finish > kFloorDate) return;
        RunSteps(byRank, [&] {
            if (t->IsLeaf()) {
                if (t->Plan.Start > kFloorDate) {
                    t->SetEarlyStart(t->Plan.Start);
                } else {
                    // A task that only finish links reach starts where a
                    // chain does, not at the floor of the pass.
                    t->SetEarlyStart(chainStart());
                }
            } else {
                t->InitSummaryDates();
            }
        });
    });
    // Summaries roll up their sub-tasks.
    // A leaf has nothing to roll up, and a list without summaries (the
    // shape's walk saw every task) needs no walk for them.
    for (int i = 0; i < n && !partial && shape.Summaries; ++i) {
        Ahead(Tasks, i, [](const CTask* a) { PrefetchMembers(&a->FirstChild); });
        if (CTask* t = TaskAt(Tasks, i); t->HasChildren()) RunSteps(byRank, [&] { t->RollUpFromSubTasks(); });
    }
    // Lags given as a share of the predecessor's duration.
    for (int j = 0; j < runLinks.LinkCount(); ++j) {
        LinkAhead(Links, j, [](const CLink*) {});
        auto* l = static_cast<CLink*>(Links[j]);
        if (!runLinks.LinkActive(j) || !(l->DurPct > 0)) continue;
        if (partial && !partial->Holds(runLinks.IndexOf(l->Succ))) continue;
        RunSteps(byRank, [&] { l->PushSuccessor(); });
    }
    // Completion. A summary's step reads its sub-tasks and moves its
    // parent chain; a leaf's step writes the leaf and its assignments only.
    // So the summaries run first in list order, then the leaves in parallel,
    // which is what one pass in list order gives when every summary stands
    // before its sub-tasks; otherwise the whole loop runs in list order.
    const std::vector<CBaseData*>& items = Tasks.Items();
    auto finishLeaf = [&](int i, const int* next) {
        if (next) {
            const auto* a = static_cast<const CTask*>(items[static_cast<size_t>(*next)]);
            PrefetchMembers(&a->pArray, &a->FirstChild, &a->ALAP, &a->Plan.Start, &a->Plan.Dur, &a->Rem.Dur,
                            &a->FirstRes, &a->ActualsList, &a->OverallStart, &a->CalendarSpan, &a->RecordedStart);
        }
        TaskAt(Tasks, i)->FinishForwardStep();
    };
    std::vector<int> leaves;
    // The link table numbered the tasks in their ListMark.
    bool ordered = true;
    for (int i = 0; i < n && ordered && !partial && shape.Summaries; ++i) {
        Ahead(Tasks, i, [](const CTask* a) { PrefetchMembers(&a->FirstChild, &a->Parent); });
        CTask* t = TaskAt(Tasks, i);
        if (CTask* p = t->ParentTask(); p && OwnerProject(p) == this && p->ListMark >= i) ordered = false;
    }
    if (partial) {
        // No summaries: the leaves write only themselves.
        ForEachIndex(static_cast<int>(partial->Tasks.size()),
                     [&](int k) { TaskAt(Tasks, partial->Tasks[static_cast<size_t>(k)])->FinishForwardStep(); });
    } else if (!shape.Summaries) {
        // Every task is a leaf.
        ForEachIndex(n, [&](int i) {
            const int next = i + static_cast<int>(kPrefetchAhead);
            finishLeaf(i, next < n ? &next : nullptr);
        });
    } else if (!ordered) {
        for (int i = 0; i < n; ++i) TaskAt(Tasks, i)->FinishForwardStep();
    } else {
        leaves.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            CTask* t = TaskAt(Tasks, i);
            if (t->HasChildren()) t->FinishForwardStep();
            else leaves.push_back(i);
        }
        ForEachIndex(static_cast<int>(leaves.size()), [&](int k) {
            const size_t ahead = static_cast<size_t>(k) + kPrefetchAhead;
            finishLeaf(leaves[static_cast<size_t>(k)], ahead < leaves.size() ? &leaves[ahead] : nullptr);
        });
    }
    // The project's span from its tasks; the project finish is then the
    // latest task finish.
    if (n > 0) {
        TimeValue finish = 0;
        GetStartFinishAndLatest(ProjectStart, finish, ProjectFinish);
    }
}

// --- Backward pass ---

void CProject::CalcLateDates() {
    CTask* summary = GetSummaryTask();
    CCalendar* cal = GetCalendar();
    const CRunLinks::Scope linkScope(*this);
    const CRunLinks& runLinks = linkScope.Get();
    // A fixed finish of the project ends the pass's chains.
    if (const TimeValue mf = summary->GetMustFinish(); mf > 0) ProjectFinish = mf;
    const int n = Tasks.GetSize();
    // The late dates and the chain-end flags of one task read nothing of
    // another, so one walk over the list does both. Every task ends a chain until a link says
    // otherwise.
    const TimeValue bound = SubtractWork(cal, std::max(ProjectFinish, summary->GetMustFinish()), 0);
    const std::vector<CBaseData*>& items = Tasks.Items();
    const bool predsInTable = runLinks.OutgoingCoverLinkList();
    const bool multiple = MultipleCriticalPaths();
    // A run over some parts: the dates every chain counts back from as the
    // last run had them, else the pass and what follows it go whole.
    CPartialRun* partial = PartialRun && PartialRun->Backward ? PartialRun.get() : nullptr;
    if (PartialRun) {
        PartialRun->NextBackwardBase = {ProjectFinish, summary->GetMustFinish(), bound, multiple, predsInTable};
        if (partial && partial->NextBackwardBase != partial->BackwardBase) {
            partial->Backward = partial->After = false;
            partial = nullptr;
        }
    }
    auto each = [&](auto&& f) { ForEachRunTask(partial, n, f); };
    // No calendar changes in the rest of the pass. Most tasks count back
    // from the project finish here, sharing their counts.
    schedule::BackwardCounts counts;
    auto start = [&](int i, schedule::DateMemo& dates) {
        PrefetchAheadOf<CTask>(items, static_cast<size_t>(i), [](const CTask* a) {
            PrefetchMembers(&a->pArray, &a->Mark, &a->FirstChild, &a->LateStart, &a->FreeFloat, &a->Plan.Dur,
                            &a->PlaceCache, &a->RunFlag);
        });
        CTask* t = TaskAt(Tasks, i);
        t->FreeFloat.Seconds = 0;
        t->TotalFloat.Seconds = 0;
        t->Mark = 0;
        t->LateStart = t->LateFinish = bound;
        t->RunFlag = 1;
        if (const TimeValue mf = t->GetMustFinish(); mf > 0) {
            t->LateFinish = mf;
        } else {
            t->LateStart = t->LateFinish = ProjectFinish;
            schedule::CalcLateStart(t, dates);
        }
        // A finish link out of a leaf clears its chain-end flag; only flags
        // are cleared, so the order of the links does not matter.
        if (predsInTable && t->IsLeaf()) {
            for (const CRunLinks::End& e : runLinks.Outgoing(i)) {
                if (e.Type == LinkType::FinishStart || e.Type == LinkType::FinishFinish) {
                    t->RunFlag = 0;
                    break;
                }
            }
        }
    };
    if (partial) {
        each([&](int i) { start(i, counts.Dates); });
    } else {
        // Each task writes only itself, so the tasks share the threads; a
        // memo only saves counting, so each range keeps its own and the
        // caller's goes on into the walks.
        ParallelRanges(n, kParallelMin, [&](int begin, int end) {
            std::optional<schedule::DateMemo> own;
            schedule::DateMemo& dates = begin == 0 ? counts.Dates : own.emplace(8);
            for (int i = begin; i < end; ++i) start(i, dates);
        });
    }
    // Links from tasks outside the table.
    for (int j = 0; j < runLinks.LinkCount() && !predsInTable; ++j) {
        LinkAhead(Links, j, [](const CLink* a) {
            if (a->Pred) PrefetchMembers(&a->Pred->FirstChild, &a->Pred->RunFlag);
        });
        if (!runLinks.LinkActive(j)) continue;
        auto* l = static_cast<CLink*>(Links[j]);
        if ((l->Type == LinkType::FinishStart || l->Type == LinkType::FinishFinish) && l->Pred->IsLeaf()) l->Pred->RunFlag = 0;
    }
    // End tasks. The walks back meet at shared predecessors, whose late
    // dates are the earliest any walk asks for: they run in list order.
    // Each walk goes in reverse dependency order.
    std::unique_ptr<PartWalks> parts;
    {
        // The float loop below computes every task's floats afresh.
        const propagation::DeferFloats deferFloats;
        const RunShape shape = RunShape::Of(*this, runLinks);
        const RunOrder order(runLinks, true, shape.OrderedBackward(), shape.Monotone(),
                             partial && partial->LoopFree ? &partial->Tasks : nullptr);
        const propagation::Order* byRank = order.Get();
        auto endWalk = [&](CTask* t) {
            if (multiple || (t->ReadAct().Finish < 1 && t->LateFinish < 1) || (t->ReadAct().Start < 1 && t->LateStart < 1)) {
                t->LateStart = t->LateFinish = t->Plan.Finish;
            }
            RunSteps(byRank, [&] { t->ReschedulePredecessors(false); });
            t->Mark = 1;
        };
        parts = std::make_unique<PartWalks>(runLinks, shape);
        if (partial) {
            // The walks of the run's parts in list order, as one thread
            // runs them.
            for (int i : partial->Tasks) {
                CTask* t = TaskAt(Tasks, i);
                if (t->RunFlag && t->IsLeaf()) endWalk(t);
            }
        } else if (parts->On()) {
            std::vector<int> ends;
            for (int i = 0; i < n; ++i) {
                Ahead(Tasks, i, [](const CTask* a) { PrefetchMembers(&a->RunFlag, &a->FirstChild); });
                const CTask* t = TaskAt(Tasks, i);
                if (t->RunFlag && t->IsLeaf()) ends.push_back(i);
            }
            parts->Run(ends, [&](int i) { endWalk(TaskAt(Tasks, i)); });
        } else {
            for (int i = 0; i < n; ++i) {
                Ahead(Tasks, i, [](const CTask* a) { PrefetchMembers(&a->RunFlag, &a->FirstChild); });
                CTask* t = TaskAt(Tasks, i);
                if (t->RunFlag && t->IsLeaf()) endWalk(t);
            }
        }
    }
    // Link floats. The task-float loop below recomputes the float of
    // every active link from its predecessor's iteration, with the same
    // dates; here only the others. A milestone predecessor has its duration
    // reset by the lag, so its links do not run in parallel.
    auto inList = [&](const CTask* t) { return OwnerProject(t) == this && runLinks.IndexOf(t) >= 0; };
    std::vector<CLink*> parallelLinks;
    for (int j = 0; j < runLinks.LinkCount(); ++j) {
        // What the table already says needs no look at the link.
        if (runLinks.LinkFromListTask(j)) continue;
        LinkAhead(Links, j, [](const CLink* a) {
            if (a->Pred) PrefetchMembers(&a->Pred->pArray, &a->Pred->ListMark);
        });
        auto* l = static_cast<CLink*>(Links[j]);
        if (!l->Pred || !l->Succ || (runLinks.LinkActive(j) && inList(l->Pred))) continue;
        if (l->Pred->Type == 6) l->CalcFloat();
        else parallelLinks.push_back(l);
    }
    ForEachIndex(static_cast<int>(parallelLinks.size()), [&](int k) { parallelLinks[static_cast<size_t>(k)]->CalcFloat(); });
    // Task floats: a task's total float runs through the final total
    // float of its successors, so the successors go first. Tasks on a loop
    // of links, and those before them, come last, in list order. A task's
    // successors are of its part: with parts side by side, each part's
    // tasks go so on one thread.
    {
        // The tasks from begin to end, in list order, with each task's place
        // among them (null: its list index). Tasks of the list belong to this
        // project, so the table's index of a link end tells whether it is in
        // the list.
        const std::vector<CBaseData*>& items = Tasks.Items();
        auto floats = [&](const int* begin, const int* end, const int32_t* at, bool shared) {
            const auto m = static_cast<int32_t>(end - begin);
            // The place among them of the task at a list index, or -1.
            auto placeOf = [&](int32_t index) {
                const int32_t k = at ? at[index] : index;
                return k >= 0 && k < m && begin[k] == index ? k : -1;
            };
            // What a task's floats read of itself and its outgoing links, in
            // list order (side by side when shared): its own slack, whether
            // it is held at 0, its total float so far and, from first[k] on,
            // its links' floats. The totals then run from the tasks without
            // successors back through these arrays alone, and the tasks take
            // their floats in list order again.
            std::vector<uint32_t> first(static_cast<size_t>(m) + 1, 0);
            std::vector<int32_t> pending(static_cast<size_t>(m), 0), ready;
            // Whether every successor among them stands after its
            // predecessor: then going back from the last task reaches each
            // task after its successors, as the walk from the ready tasks
            // does, in the order of the arrays.
            bool forward = true;
            for (int32_t k = 0; k < m; ++k) {
                const CTask* t = runLinks.TaskAt(begin[k]);
                const CRunLinks::Span out = runLinks.Outgoing(begin[k]);
                first[static_cast<size_t>(k) + 1] = first[static_cast<size_t>(k)] + static_cast<uint32_t>(out.size());
                for (const CRunLinks::End& e : out) {
                    if (e.OtherIndex < 0 || e.Other == t) continue;
                    ++pending[static_cast<size_t>(k)];
                    if ((at ? at[e.OtherIndex] : e.OtherIndex) <= k) forward = false;
                }
                if (pending[static_cast<size_t>(k)] == 0) ready.push_back(k);
            }
            std::vector<int64_t> own(static_cast<size_t>(m)), total(static_cast<size_t>(m)), linkFloat(first.back());
            std::vector<uint8_t> zero(static_cast<size_t>(m));
            // The links of a task lie apart from it and from each other: the
            // links of a task well ahead are asked for, and their
            // successors' dates once the links have arrived.
            constexpr int kAhead = static_cast<int>(kPrefetchAhead);
            auto read = [&](int k) {
                if (k + 2 * kAhead < m) {
                    for (const CRunLinks::End& e : runLinks.Outgoing(begin[k + 2 * kAhead])) {
                        PrefetchMembers(&e.Link->Pred, &e.Link->Lag, &e.Link->DurPct, &e.Link->LinkFloat, &e.Link->TaskCalendar);
                    }
                }
                if (k + kAhead < m) {
                    const auto* a = static_cast<const CTask*>(items[static_cast<size_t>(begin[k + kAhead])]);
                    PrefetchMembers(&a->pArray, &a->FirstChild, &a->LateStart, &a->Plan.Start, &a->PlaceCache,
                                    &a->TotalFloat, &a->ALAP);
                    for (const CRunLinks::End& e : runLinks.Outgoing(begin[k + kAhead])) {
                        PrefetchMembers(&e.Other->Plan.Start, &e.Other->Plan.Finish, &e.Other->ALAP);
                    }
                }
                CTask* t = TaskAt(Tasks, begin[k]);
                bool held = false;
                own[static_cast<size_t>(k)] = schedule::OwnFloat(*t, held);
                zero[static_cast<size_t>(k)] = held;
                total[static_cast<size_t>(k)] = t->TotalFloat.Seconds;
                uint32_t q = first[static_cast<size_t>(k)];
                for (const CRunLinks::End& e : runLinks.Outgoing(begin[k])) {
                    e.Link->CalcFloat();
                    linkFloat[q++] = e.Link->LinkFloat.Seconds;
                }
            };
            // Afterwards own[k] holds the free float.
            auto sum = [&](int32_t k) {
                schedule::FloatSums sums(own[static_cast<size_t>(k)]);
                uint32_t q = first[static_cast<size_t>(k)];
                for (const CRunLinks::End& e : runLinks.Outgoing(begin[k])) {
                    const int32_t j = e.OtherIndex >= 0 ? placeOf(e.OtherIndex) : -1;
                    sums.Add(linkFloat[q++], j >= 0 ? total[static_cast<size_t>(j)] : static_cast<int64_t>(e.Other->TotalFloat.Seconds));
                }
                sums.Finish(zero[static_cast<size_t>(k)] != 0);
                own[static_cast<size_t>(k)] = sums.Free;
                total[static_cast<size_t>(k)] = sums.Total;
            };
            auto store = [&](int k) {
                CTask* t = TaskAt(Tasks, begin[k]);
                t->FreeFloat.Seconds = own[static_cast<size_t>(k)];
                t->TotalFloat.Seconds = total[static_cast<size_t>(k)];
            };
            if (shared) ForEachIndex(m, read);
            else for (int k = 0; k < m; ++k) read(k);
            if (forward) {
                for (int32_t k = m; k-- > 0;) sum(k);
                ready.clear();
            }
            std::vector<uint8_t> done(static_cast<size_t>(m), forward ? 1 : 0);
            while (!ready.empty()) {
                const int32_t k = ready.back();
                ready.pop_back();
                sum(k);
                done[static_cast<size_t>(k)] = 1;
                const CTask* t = runLinks.TaskAt(begin[k]);
                for (const CRunLinks::End& e : runLinks.Incoming(begin[k])) {
                    if (e.Other == t || e.OtherIndex < 0) continue;
                    const auto j = static_cast<size_t>(at ? at[e.OtherIndex] : e.OtherIndex);
                    if (--pending[j] == 0) ready.push_back(static_cast<int32_t>(j));
                }
            }
            for (int32_t k = 0; k < m; ++k) {
                if (!done[static_cast<size_t>(k)]) sum(k);
            }
            if (shared) ForEachIndex(m, store);
            else for (int k = 0; k < m; ++k) store(k);
        };
        if (partial) {
            // The run's parts hold every link end of their tasks.
            std::vector<int32_t> at(static_cast<size_t>(n), -1);
            const std::vector<int>& some = partial->Tasks;
            for (size_t k = 0; k < some.size(); ++k) at[static_cast<size_t>(some[k])] = static_cast<int32_t>(k);
            floats(some.data(), some.data() + some.size(), at.data(), true);
        } else {
        std::vector<int> all(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) all[static_cast<size_t>(i)] = i;
        if (parts && parts->On()) {
            int32_t count = 0;
            const std::vector<int32_t>& part = runLinks.Parts(count);
            // Each task's place among its part's tasks in list order.
            std::vector<int32_t> at(static_cast<size_t>(n)), filled(static_cast<size_t>(count), 0);
            for (int i = 0; i < n; ++i) at[static_cast<size_t>(i)] = filled[static_cast<size_t>(part[static_cast<size_t>(i)])]++;
            parts->ForEachPart(all, [&](const int* begin, const int* end) { floats(begin, end, at.data(), false); });
        } else {
            floats(all.data(), all.data() + n, nullptr, true);
        }
        }
    }
    // Spans: each task stores its own.
    const int spans = partial ? static_cast<int>(partial->Tasks.size()) : n;
    ForEachIndex(spans, [&](int k) {
        const int i = partial ? partial->Tasks[static_cast<size_t>(k)] : k;
        if (!partial) {
            Ahead(Tasks, i, [](const CTask* a) { PrefetchMembers(&a->FirstChild, &a->ALAP, &a->Plan.Start, &a->FirstRes, &a->OverallStart); });
        }
        CTask* t = TaskAt(Tasks, i);
        t->CalcOverallStart();
        t->CalcOverallFinish();
    });
}

// --- Task recalculation ---

namespace {

// The plan, actual and remaining blocks, which a task's recalculation reads
// and writes nearly whole: the cost and income sums, the types the roll-up
// clears, the totals.
void PrefetchValueBlocks(const CTask* a) { PrefetchWhole(&a->Plan, &a->Rem); }

// Whether the recalculation of a top-level task writes only the task and its
// own assignments: a leaf without efforts whose duration no assignment sets,
// now or by taking a share of the task's amount, keeps the dates the passes
// gave it.
bool RecalcsByItself(CTask* t) {
    if (t->HasChildren() || !t->Efforts.empty()) return false;
    if (!t->FirstRes) return true;
    bool own = !schedule::DurationFollowsAssignments(t);
    t->ForEachAssignment([&](CRes* r) { own = own && r->CalcDur != AmountMode::SharedTaskAmount; });
    return own;
}

// Whether the list's roots are the list itself, in order, none with
// sub-tasks; then alone[i] says whether task i recalculates by itself. Read
// side by side.
bool FlatRootsAlone(const CTaskArray& tasks, std::vector<uint8_t>& alone) {
    const std::vector<CBaseData*>& items = tasks.Items();
    const int n = static_cast<int>(items.size());
    if (n == 0 || tasks.FirstRoot != static_cast<const CBaseHier*>(static_cast<const CTask*>(items[0]))) return false;
    alone.resize(items.size());
    std::atomic<bool> flat{true};
    ParallelChunks(n, kParallelMin, 0, [&](int begin, int end) {
        bool ok = true;
        for (int i = begin; i < end && ok; ++i) {
            auto* t = static_cast<CTask*>(items[static_cast<size_t>(i)]);
            const CBaseHier* next = i + 1 < n ? static_cast<const CTask*>(items[static_cast<size_t>(i) + 1]) : nullptr;
            ok = !t->Parent && !t->HasChildren() && t->NextSibling() == next;
            alone[static_cast<size_t>(i)] = RecalcsByItself(t);
        }
        if (!ok) flat.store(false, std::memory_order_relaxed);
    });
    return flat.load();
}

// Whether the values besides the dates that adding a block into the summary
// reads (BASECALC::AddValues) are all +0 to the bit. They hold the cost and
// income parts that a place adds of the block.
bool SumsPositiveZero(const BASECALC& b) {
    uint64_t bits = 0;
    auto take = [&bits](double v) { bits |= std::bit_cast<uint64_t>(v); };
    for (double v : {b.CostAll, b.CostTask, b.CostSubTask, b.CostRes, b.IncomeAll, b.IncomeTask, b.IncomeSubTask, b.IncomeRes,
                     b.Profit, b.Hour}) {
        take(v);
    }
    for (int k = 0; k < BASECALC::kTypes; ++k) {
        take(b.CostType[k]);
        take(b.IncomeType[k]);
    }
    return bits == 0;
}

// The task's blocks (1 plan, 2 actual, 4 remaining) whose sums are +0, of
// those that known does not name already.
uint8_t ZeroSums(const CTask& t, unsigned known = 0) {
    unsigned bits = known;
    const BASECALC* blocks[] = {&t.Plan, &t.ReadAct(), &t.Rem};
    for (unsigned k = 0; k < 3; ++k) {
        if (!(known & (1u << k)) && SumsPositiveZero(*blocks[k])) bits |= 1u << k;
    }
    return static_cast<uint8_t>(bits);
}

}  // namespace

void CProject::RecalcTasks(std::vector<uint8_t>* zeroSums) {
    CVexoDocBase* doc = GetDoc();
    if (CalcSuspended || (doc && doc->CalcSuspended)) return;
    // The top-level tasks mostly stand in list order: the tasks after a root
    // in the list are asked for ahead of it (the run numbered them in their
    // ListMark).
    const std::vector<CBaseData*>& items = Tasks.Items();
    // With threads to share them: a top-level leaf without efforts, whose
    // duration follows none of its assignments, writes only itself and its
    // own assignments and reads nothing another top-level task writes, so
    // those run side by side after the others, which run in list order.
    // With one thread every root runs in list order.
    const bool shared = ParallelTeamSize(Tasks.GetSize(), kParallelMin) > 1;
    auto prefetchRoot = [](const CTask* a) {
        PrefetchMembers(&a->pArray, &a->FirstChild, &a->Tgt(), &a->FirstRes, &a->EffortSums(), &a->PreRunStart);
        PrefetchValueBlocks(a);
    };
    auto prefetchAlone = [](const CTask* a) {
        PrefetchMembers(&a->pArray, &a->Tgt(), &a->EffortSums(), &a->PreRunStart, &a->FirstRes);
        PrefetchValueBlocks(a);
    };
    // A flat list, whose roots are the list itself in order, is walked as
    // the list; which of its tasks run alone is read side by side.
    std::vector<uint8_t> aloneAt;
    // A run over some parts recalculates their tasks alone when every task
    // of a flat list recalculates by itself: none then reads what another
    // writes.
    CPartialRun* partial = PartialRun && PartialRun->After ? PartialRun.get() : nullptr;
    if (partial) partial->RecalcAlone = false;
    if (partial && FlatRootsAlone(Tasks, aloneAt) &&
        std::all_of(aloneAt.begin(), aloneAt.end(), [](uint8_t a) { return a != 0; })) {
        partial->RecalcAlone = true;
        const std::vector<int>& some = partial->Tasks;
        ForEachIndex(static_cast<int>(some.size()), [&](int k) { TaskAt(Tasks, some[static_cast<size_t>(k)])->Recalc(true); });
    } else if (shared && FlatRootsAlone(Tasks, aloneAt)) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (aloneAt[i]) continue;
            PrefetchAheadOf<CTask>(items, i, prefetchRoot);
            TaskAt(Tasks, static_cast<int>(i))->Recalc(true);
        }
        ForEachIndex(Tasks.GetSize(), [&](int i) {
            PrefetchAheadOf<CTask>(items, static_cast<size_t>(i), prefetchAlone);
            if (aloneAt[static_cast<size_t>(i)]) TaskAt(Tasks, i)->Recalc(true);
        });
    } else {
        std::vector<CTask*> alone;
        // On one thread over top-level leaves that write only themselves,
        // each task's sums are final once it is done, and still in cache.
        bool noted = zeroSums && !shared && !partial;
        if (noted) zeroSums->assign(items.size(), 0);
        for (CBaseHier* h = Tasks.FirstRoot; h; h = h->NextSibling()) {
            auto* t = static_cast<CTask*>(h);
            const auto k = static_cast<size_t>(t->ListMark);
            const bool listed = k < items.size() && items[k] == t;
            if (listed) PrefetchAheadOf<CTask>(items, k, prefetchRoot);
            if (shared && RecalcsByItself(t)) {
                alone.push_back(t);
                continue;
            }
            t->Recalc(true);
            if (noted) {
                noted = listed && !t->HasChildren() && RecalcsByItself(t);
                if (noted) (*zeroSums)[k] = ZeroSums(*t);
            }
        }
        if (zeroSums && !noted) zeroSums->clear();
        ForEachIndex(static_cast<int>(alone.size()), [&](int k) {
            if (static_cast<size_t>(k) + kPrefetchAhead < alone.size()) prefetchAlone(alone[static_cast<size_t>(k) + kPrefetchAhead]);
            alone[static_cast<size_t>(k)]->Recalc(true);
        });
    }
    // The fields that recorded actuals drive, each once, in order of first
    // appearance.
    std::vector<int> fields;
    for (CBaseData* d : Actuals) {
        auto* a = static_cast<CActuals*>(d);
        if (!a->Task) continue;
        const int f = a->Field;
        if (std::find(fields.begin(), fields.end(), f) == fields.end()) fields.push_back(f);
    }
    // Summing what is recorded is no edit of the tasks: no change stamps.
    if (zeroSums && !fields.empty()) zeroSums->clear();
    ValueGuard<bool> quiet(StampSuspended, true);
    for (int f : fields) {
        for (CBaseData* d : Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (t->IsInIdList(f)) t->SetFieldValue(f, t->SumActuals(f));
        }
    }
}

// --- Project roll-up ---


void CProject::CalcSummaryTask(const std::vector<uint8_t>* zeroSums) {
    if (CalcSuspended) return;
    CTask* summary = GetSummaryTask();
    CCalendar* cal = GetCalendar();
    // The custom numbers start from 0: the summed ones take the leaves'
    // values, the others those of the parent tasks (added below), so that a run
    // never adds to what the previous run left.
    for (auto& n : summary->ExtraForWrite().Number) n.Value = 0;
    for (auto& n : summary->ExtraForWrite().Number2) n.Value = 0;
    // The summary's value blocks start empty.
    summary->Plan.Clear(false);
    summary->EditAct().Clear(false);
    summary->Rem.Clear(false);
    summary->ClearTgt(true);
    summary->EditEffort([](BASECALC& b) { b.Clear(true); });
    // Every task adds to the summary. With threads to share them, each
    // share of the sums runs on its own thread over every task in list
    // order, as one thread adds them.
    SummaryAdder adder(*summary);
    const int count = Tasks.GetSize();
    // What one walk over the tasks reads of their blocks while it adds them
    // tells the place roll-up below which blocks add nothing; the blocks
    // that the caller knows to be zero it does not read.
    std::vector<uint8_t> zeroParts;
    const uint8_t* known = zeroSums && zeroSums->size() == static_cast<size_t>(count) ? zeroSums->data() : nullptr;
    // Of a block whose sums are zero only the dates and the duration are read.
    auto ahead = [&](int i, unsigned zero = 0) {
        Ahead(Tasks, i, [zero](const CTask* a) {
            PrefetchMembers(&a->FirstChild, &a->Tgt(), &a->CommCost, &a->ActMoment);
            const BASECALC* blocks[] = {&a->Plan, &a->ReadAct(), &a->Rem};
            for (unsigned k = 0; k < 3; ++k) {
                if (zero & (1u << k)) PrefetchMembers(&blocks[k]->Start, &blocks[k]->Dur);
                else PrefetchWhole(blocks[k]);
            }
        });
    };
    if (adder.CanShare() && ParallelTeamSize(count, kParallelMin) > 1) {
        ParallelFor(SumInto::kShareCount, 1, [&](int k) {
            SummaryAdder::Share share = adder.MakeShare(1u << k);
            for (int i = 0; i < count; ++i) {
                ahead(i);
                adder.Add(share.Into(), *TaskAt(Tasks, i));
            }
            share.Store();
        });
    } else {
        zeroParts.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const int next = i + static_cast<int>(kPrefetchAhead);
            ahead(i, known && next < count ? known[next] : 0u);
            CTask& t = *TaskAt(Tasks, i);
            const unsigned zero = known ? known[i] : 0u;
            adder.Add(t, zero);
            zeroParts[static_cast<size_t>(i)] = ZeroSums(t, zero);
        }
    }
    // The costs of the efforts.
    for (CBaseData* d : Efforts) summary->EffortForWrite().CostAll += ValueOrZero(static_cast<CEffort*>(d)->Cost.Value);
    // The summary's plan duration.
    const TimeValue s = summary->GetStart(false);
    const TimeValue f = summary->GetFinish();
    if (s > 0 && f > 0) {
        summary->Plan.Dur = std::clamp<int64_t>(WorkBetween(cal, s, f), 0, MaxDuration);
    } else if (summary->GetMustStart(true) > 0 || s > 0) {
        summary->CalcDates();
    } else {
        summary->Plan.Dur = 0;
    }
    // The target duration.
    summary->EditTgt([&](BASECALC& b) { b.Dur = std::clamp<int64_t>(WorkBetween(cal, b.Start, b.Finish), 0, MaxDuration); });
    // The summary's moment and identity.
    summary->ActMoment = StatusTime;
    summary->Id = Id;
    summary->CalendarCache.store(nullptr);
    // The project's span, today when no task gives one.
    if (!Tasks.IsEmpty()) {
        ProjectStart = GetStart(nullptr);
        ProjectFinish = GetFinish(nullptr);
        if (ProjectStart == 0) ProjectStart = TIME::Now();
        if (ProjectFinish == 0) ProjectFinish = TIME::Now();
    }
    // A fixed start and finish give the plan duration.
    const TimeValue ms = summary->GetMustStart(false);
    const TimeValue mf = summary->GetMustFinish();
    if (ms > 0 && mf > 0) summary->Plan.SetDur(WorkBetween(cal, ms, mf));
    // The actual duration up to the status date.
    summary->SetAct(&BASECALC::Dur, std::clamp<int64_t>(WorkBetween(cal, ProjectStart, StatusTime), 0, MaxDuration));
    // The dates into the value blocks.
    summary->StoreDatesInCalc();
    // The working span of the dates just summed: taken in the forward pass,
    // it held the previous run's dates.
    summary->CalendarSpan.Seconds = CapDuration(WorkBetween(summary->GetCalendar(), summary->Plan.Start, summary->Plan.Finish));
    // The document's lists, one after the other: the places rebind the
    // tasks that the pools and resources read.
    // A run over some parts of a lone project sums again only the place
    // and resource trees that hold their tasks.
    CVexoDocBase* doc = GetDoc();
    if (doc) {
        ++doc->BusyCount;
        CPartialRun* some = PartialRun && PartialRun->After && doc->Projects().GetSize() == 1 && doc->GetProject(0) == this
                                ? PartialRun.get()
                                : nullptr;
        doc->TaskPools().RecalcAll();
        if (doc->UsageFollowsRun) {
            if (PartialRun) PartialRun->KeepResourcesLater = true;
        } else if (!some || !some->RollUpSomeResources(*this, doc->ResourcePools())) {
            doc->ResourcePools().RecalcUsage();
            if (PartialRun) PartialRun->KeepResources(*this, doc->ResourcePools());
        }
        doc->SupplyPools().RecalcDates();
        if (!some || !some->RollUpSomePlaces(doc->GetPlaceArray(), Tasks.Items())) {
            doc->GetPlaceArray().RecalcFromTasks(this, &zeroParts);
            if (PartialRun) PartialRun->KeepPlaces(Tasks.Items());
        }
    }
    summary->CalcPercentages(true);
    summary->Plan.UnitHour = summary->Plan.Amount != 0 ? summary->Plan.Hour / summary->Plan.Amount : 0;
    summary->EditEffort([&](BASECALC& e) {
        e.Amount = ValueOrZero(summary->Plan.Amount);
        e.UnitHour = e.Amount != 0 ? e.Hour / e.Amount : 0;
    });
    summary->RollUpValues();
    summary->FinishSummaryValues();
    if (doc) {
        --doc->BusyCount;
        doc->Recalculated = true;
    }
}

// --- Spans and targets ---

void CProject::CalcSpanStarts() {
    // An undated assignment has its task re-dated, which its task's other
    // assignments may read: then the loop runs in list order.
    const int na = Assignments.GetSize();
    bool undated = false;
    for (int i = 0; i < na && !undated; ++i) {
        const auto* r = static_cast<CRes*>(Assignments[i]);
        undated = r->Task && r->Plan.Start < CRes::kUndatedBefore;
    }
    if (undated) {
        for (int i = 0; i < na; ++i) static_cast<CRes*>(Assignments[i])->CalcRangeStart();
    } else {
        ForEachIndex(na, [&](int i) { static_cast<CRes*>(Assignments[i])->CalcRangeStart(); });
    }
    ForEachIndex(Tasks.GetSize(), [&](int i) { TaskAt(Tasks, i)->CalcOverallStart(); });
    ForEachIndex(WeekTasks.GetSize(), [&](int i) { static_cast<CWeekTask*>(WeekTasks[i])->CalcStartFromPeriods(); });
}

void CProject::CalcSpanFinishes() {
    ForEachIndex(Assignments.GetSize(), [&](int i) { static_cast<CRes*>(Assignments[i])->CalcRangeFinish(); });
    ForEachIndex(Tasks.GetSize(), [&](int i) { TaskAt(Tasks, i)->CalcOverallFinish(); });
    ForEachIndex(WeekTasks.GetSize(), [&](int i) { static_cast<CWeekTask*>(WeekTasks[i])->CalcFinishFromPeriods(); });
}

bool CProject::CalcSpanStartsOf(const std::vector<int>& tasks) {
    const int n = Tasks.GetSize();
    std::vector<CRes*> assignments;
    std::vector<CWeekTask*> weeks;
    for (int i : tasks) {
        if (i < 0 || i >= n) return false;
        CTask* t = TaskAt(Tasks, i);
        bool undated = false;
        t->ForEachAssignment([&](CRes* r) {
            undated = undated || r->Plan.Start < CRes::kUndatedBefore;
            assignments.push_back(r);
        });
        if (undated) return false;
        weeks.insert(weeks.end(), t->WeekTasks.begin(), t->WeekTasks.end());
    }
    ForEachIndex(static_cast<int>(assignments.size()), [&](int k) { assignments[static_cast<size_t>(k)]->CalcRangeStart(); });
    ForEachIndex(static_cast<int>(tasks.size()), [&](int k) { TaskAt(Tasks, tasks[static_cast<size_t>(k)])->CalcOverallStart(); });
    ForEachIndex(static_cast<int>(weeks.size()), [&](int k) { weeks[static_cast<size_t>(k)]->CalcStartFromPeriods(); });
    return true;
}

void CProject::CalcSpanFinishesOf(const std::vector<int>& tasks) {
    const int n = Tasks.GetSize();
    std::vector<CRes*> assignments;
    std::vector<CWeekTask*> weeks;
    std::vector<CTask*> listed;
    for (int i : tasks) {
        if (i < 0 || i >= n) continue;
        CTask* t = TaskAt(Tasks, i);
        listed.push_back(t);
        t->ForEachAssignment([&](CRes* r) { assignments.push_back(r); });
        weeks.insert(weeks.end(), t->WeekTasks.begin(), t->WeekTasks.end());
    }
    ForEachIndex(static_cast<int>(assignments.size()), [&](int k) { assignments[static_cast<size_t>(k)]->CalcRangeFinish(); });
    ForEachIndex(static_cast<int>(listed.size()), [&](int k) { listed[static_cast<size_t>(k)]->CalcOverallFinish(); });
    ForEachIndex(static_cast<int>(weeks.size()), [&](int k) { weeks[static_cast<size_t>(k)]->CalcFinishFromPeriods(); });
}

void CProject::ClearTargetValues() {
    ForEachIndex(Assignments.GetSize(), [&](int i) { static_cast<CRes*>(Assignments[i])->Tgt.Clear(); });
    ForEachIndex(Tasks.GetSize(), [&](int i) { TaskAt(Tasks, i)->ClearTgt(true); });
}

}  // namespace lumora
