#include "model/Propagation.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "platform/Parallel.h"

namespace lumora::propagation {

namespace {

struct RankedStep {
    int64_t Rank;
    int64_t Seq;
    Step S;
};

// A step asked for in a queue worked off by levels, with its rank and who
// asked: the rank of the step that asked (-1 for the order's body) and the
// count of steps that one had asked for before.
struct Gathered {
    int64_t Rank;
    int64_t From;
    int64_t Nth;
    Step S;
};

// The heap keeps the lowest rank, then the earliest asked, on top.
bool Later(const RankedStep& a, const RankedStep& b) { return a.Rank != b.Rank ? a.Rank > b.Rank : a.Seq > b.Seq; }

struct State {
    int Depth = 0;
    bool Draining = false;
    std::vector<Step> Pending;
    int64_t Queued = 0;
    int64_t Run = 0;
    int64_t Levels = 0;
    // Steps asked for or run, orders opened or closed.
    int64_t Events = 0;
    // Ordered mode.
    const Order* Ranking = nullptr;
    std::vector<RankedStep> Heap;
    int64_t Seq = 0;
    bool Off = false;
    bool NoFloats = false;
    bool NoShortcuts = false;
    // Set while the steps asked for are gathered (a queue worked off by
    // levels): where they go and whose they are.
    std::vector<Gathered>* Gather = nullptr;
    int64_t From = -1;
    int64_t Nth = 0;
};

thread_local State g;

// The queue of an order with bounded ranks: one list of steps per rank,
// each in the order the steps were asked for, and a two-level bitmap of the
// ranks that have steps, so that the lowest is found in a few words. Its
// arrays stay sized for the largest order seen: an ordered body that is run
// once per task must not pay for clearing them.
class RankQueue {
public:
    bool Empty() const { return count_ == 0; }

    void Prepare(int64_t ranks) {
        const auto n = static_cast<size_t>(ranks);
        if (head_.size() < n) {
            head_.resize(n, -1);
            tail_.resize(n, -1);
            bits_.resize((n + 63) / 64, 0);
            top_.resize((bits_.size() + 63) / 64, 0);
        }
        lowest_ = n;
    }

    void Push(size_t rank, const Step& s) {
        int32_t node;
        if (free_ >= 0) {
            node = free_;
            free_ = nodes_[static_cast<size_t>(node)].Next;
            nodes_[static_cast<size_t>(node)] = {s, -1};
        } else {
            node = static_cast<int32_t>(nodes_.size());
            nodes_.push_back({s, -1});
        }
        if (tail_[rank] >= 0) {
            nodes_[static_cast<size_t>(tail_[rank])].Next = node;
        } else {
            head_[rank] = node;
            bits_[rank / 64] |= uint64_t(1) << (rank % 64);
            top_[rank / 4096] |= uint64_t(1) << (rank / 64 % 64);
        }
        tail_[rank] = node;
        if (rank < lowest_) lowest_ = rank;
        ++count_;
    }

    // Whether the same step waits at the rank.
    bool Holds(size_t rank, const Step& s) const {
        for (int32_t node = head_[rank]; node >= 0;) {
            const Node& e = nodes_[static_cast<size_t>(node)];
            if (e.S.Run == s.Run && e.S.Task == s.Task && e.S.Link == s.Link && e.S.Time == s.Time && e.S.Flag == s.Flag) return true;
            node = e.Next;
        }
        return false;
    }

    // The step that Pop gives next; the queue must not be empty. The rank
    // found is kept, so that the Pop after it does not search again.
    const Step& Peek() {
        lowest_ = Lowest();
        return nodes_[static_cast<size_t>(head_[lowest_])].S;
    }

    // The first step of the lowest rank; the queue must not be empty.
    Step Pop() {
        const size_t rank = Lowest();
        const int32_t node = head_[rank];
        Node& e = nodes_[static_cast<size_t>(node)];
        const Step s = e.S;
        head_[rank] = e.Next;
        if (e.Next < 0) {
            tail_[rank] = -1;
            uint64_t& w = bits_[rank / 64];
            w &= ~(uint64_t(1) << (rank % 64));
            if (w == 0) top_[rank / 4096] &= ~(uint64_t(1) << (rank / 64 % 64));
        }
        e.Next = free_;
        free_ = node;
        lowest_ = rank;
        if (--count_ == 0) {
            nodes_.clear();
            free_ = -1;
        }
        return s;
    }

    void Clear() {
        while (!Empty()) Pop();
    }

private:
    struct Node {
        Step S;
        int32_t Next;
    };

    // The lowest rank with steps, at or above lowest_.
    size_t Lowest() {
        size_t w = lowest_ / 64;
        if (const uint64_t here = bits_[w] & (~uint64_t(0) << (lowest_ % 64))) return w * 64 + static_cast<size_t>(__builtin_ctzll(here));
        // The next word with steps, through the upper level.
        ++w;
        size_t t = w / 64;
        uint64_t upper = w % 64 != 0 ? top_[t] & (~uint64_t(0) << (w % 64)) : top_[t];
        while (upper == 0) upper = top_[++t];
        w = t * 64 + static_cast<size_t>(__builtin_ctzll(upper));
        return w * 64 + static_cast<size_t>(__builtin_ctzll(bits_[w]));
    }

    std::vector<int32_t> head_, tail_;
    std::vector<uint64_t> bits_, top_;
    std::vector<Node> nodes_;
    int32_t free_ = -1;
    size_t lowest_ = 0;
    int64_t count_ = 0;
};

thread_local RankQueue g_ranked;

bool SameStep(const Step& a, const Step& b) {
    return a.Run == b.Run && a.Task == b.Task && a.Link == b.Link && a.Time == b.Time && a.Flag == b.Flag;
}

// The queue of an order with levels: per rank a list of the steps asked for,
// per level a list of the ranks that have steps. Worked off in
// DrainByLevels. Its arrays stay sized for the largest order seen and are
// left empty by every drain.
class LevelQueue {
public:
    void Prepare(const Order& o) {
        const auto n = static_cast<size_t>(o.Ranks);
        if (head_.size() < n) {
            head_.resize(n, -1);
            tail_.resize(n, -1);
            nextRank_.resize(n, -1);
        }
        if (levelHead_.size() < static_cast<size_t>(o.LevelCount)) levelHead_.resize(static_cast<size_t>(o.LevelCount), -1);
        levels_ = o.Levels;
        lowest_ = o.LevelCount;
    }

    void Add(const Gathered& p) {
        const auto rank = static_cast<size_t>(p.Rank);
        int32_t node;
        if (free_ >= 0) {
            node = free_;
            free_ = nodes_[static_cast<size_t>(node)].Next;
            nodes_[static_cast<size_t>(node)] = {p, -1};
        } else {
            node = static_cast<int32_t>(nodes_.size());
            nodes_.push_back({p, -1});
        }
        if (tail_[rank] >= 0) {
            nodes_[static_cast<size_t>(tail_[rank])].Next = node;
        } else {
            head_[rank] = node;
            const int32_t level = levels_[rank];
            nextRank_[rank] = levelHead_[static_cast<size_t>(level)];
            levelHead_[static_cast<size_t>(level)] = static_cast<int32_t>(rank);
            lowest_ = std::min(lowest_, level);
        }
        tail_[rank] = node;
    }

    // The lowest level with steps, or count when none has.
    int32_t Next(int32_t count) {
        int32_t l = lowest_;
        while (l < count && levelHead_[static_cast<size_t>(l)] < 0) ++l;
        lowest_ = l;
        return l;
    }

    // Takes the steps of the level: appends its ranks to ranks and their
    // steps to steps, each rank's from begin[k] to begin[k + 1], in the order
    // in which they were asked for (see Gathered); with merge, a step asked
    // for again runs once.
    void Take(int32_t level, bool merge, std::vector<int64_t>& ranks, std::vector<Step>& steps, std::vector<int32_t>& begin,
              std::vector<Gathered>& scratch) {
        for (int32_t r = levelHead_[static_cast<size_t>(level)]; r >= 0;) {
            const auto rank = static_cast<size_t>(r);
            scratch.clear();
            for (int32_t node = head_[rank]; node >= 0;) {
                Node& e = nodes_[static_cast<size_t>(node)];
                scratch.push_back(e.P);
                const int32_t next = e.Next;
                e.Next = free_;
                free_ = node;
                node = next;
            }
            head_[rank] = tail_[rank] = -1;
            // Few steps a rank, mostly in order already.
            for (size_t i = 1; i < scratch.size(); ++i) {
                for (size_t j = i; j > 0 && Earlier(scratch[j], scratch[j - 1]); --j) std::swap(scratch[j], scratch[j - 1]);
            }
            ranks.push_back(r);
            begin.push_back(static_cast<int32_t>(steps.size()));
            const size_t first = steps.size();
            for (const Gathered& p : scratch) {
                if (merge && std::any_of(steps.begin() + static_cast<std::ptrdiff_t>(first), steps.end(),
                                         [&](const Step& s) { return SameStep(s, p.S); })) {
                    continue;
                }
                steps.push_back(p.S);
            }
            const int32_t next = nextRank_[rank];
            nextRank_[rank] = -1;
            r = next;
        }
        levelHead_[static_cast<size_t>(level)] = -1;
    }

    // Empties the queue after a drain that did not finish.
    void Clear() {
        std::fill(head_.begin(), head_.end(), -1);
        std::fill(tail_.begin(), tail_.end(), -1);
        std::fill(nextRank_.begin(), nextRank_.end(), -1);
        std::fill(levelHead_.begin(), levelHead_.end(), -1);
        nodes_.clear();
        free_ = -1;
    }

    // After a drain: the nodes go, their capacity stays.
    void Release() {
        nodes_.clear();
        free_ = -1;
    }

private:
    struct Node {
        Gathered P;
        int32_t Next;
    };

    static bool Earlier(const Gathered& a, const Gathered& b) { return a.From != b.From ? a.From < b.From : a.Nth < b.Nth; }

    std::vector<int32_t> head_, tail_, nextRank_, levelHead_;
    std::vector<Node> nodes_;
    int32_t free_ = -1;
    const int32_t* levels_ = nullptr;
    int32_t lowest_ = 0;
};

thread_local LevelQueue g_levels;

void RunNested(const Step& step) {
    struct Nesting {
        Nesting() { ++g.Depth; }
        ~Nesting() { --g.Depth; }
    } nesting;
    ++g.Run;
    ++g.Events;
    step.Run(step);
}

// Works the queue off depth first: the steps that one step queued are taken
// next, in the order in which it asked for them.
void Drain() {
    struct Draining {
        Draining() { g.Draining = true; }
        ~Draining() { g.Draining = false; }
    } draining;
    try {
        std::reverse(g.Pending.begin(), g.Pending.end());
        while (!g.Pending.empty()) {
            const Step step = g.Pending.back();
            g.Pending.pop_back();
            const size_t base = g.Pending.size();
            RunNested(step);
            std::reverse(g.Pending.begin() + static_cast<std::ptrdiff_t>(base), g.Pending.end());
        }
    } catch (...) {
        g.Pending.clear();
        throw;
    }
}

void DrainRanked() {
    const Order* order = g.Ranking;
    while (!g_ranked.Empty()) {
        const Step step = g_ranked.Pop();
        // The next step's task is loaded while this one runs.
        if (order->Prefetch && !g_ranked.Empty()) order->Prefetch(order->Context, g_ranked.Peek());
        RunNested(step);
    }
    while (!g.Heap.empty()) {
        std::pop_heap(g.Heap.begin(), g.Heap.end(), Later);
        const Step step = g.Heap.back().S;
        g.Heap.pop_back();
        RunNested(step);
    }
}

// A level's share of one thread: ranks [Begin, End) of the level's list.
struct LevelWork {
    const Order* Ranking;
    const State* Caller;
    const std::vector<int64_t>* Ranks;
    const std::vector<Step>* Steps;
    const std::vector<int32_t>* First;  // a rank's steps, one past the last
    // One a share, each on lines of its own: the shares fill them at once.
    struct alignas(64) Out {
        std::vector<Gathered> Asked;
    };
    std::vector<Out>* Asked;
    struct alignas(64) Counts {
        int64_t Run = 0, Queued = 0, Events = 0;
    };
    std::vector<Counts>* Counted;
    // The next rank of the level that no share has taken: the shares take
    // runs of kLevelRun ranks in turn, so that a thread that starts late
    // leaves its part to those running.
    std::atomic<int>* Next;
    int Count;
};

struct Share {
    const LevelWork* Work;
    size_t Index;
};

constexpr int kLevelRun = 8;

void RunShare(void* arg) {
    const auto& share = *static_cast<const Share*>(arg);
    const LevelWork& w = *share.Work;
    const bool caller = &g == w.Caller;
    // The thread takes the caller's settings; a helper thread's own come
    // back after the share, also when a step throws.
    struct Settings {
        const Order* Ranking;
        std::vector<Gathered>* Gather;
        int64_t From, Nth;
        bool Off, NoFloats, NoShortcuts;
    };
    const Settings was{g.Ranking, g.Gather, g.From, g.Nth, g.Off, g.NoFloats, g.NoShortcuts};
    struct Restore {
        const Settings& s;
        ~Restore() {
            g.Ranking = s.Ranking;
            g.Gather = s.Gather;
            g.From = s.From;
            g.Nth = s.Nth;
            g.Off = s.Off;
            g.NoFloats = s.NoFloats;
            g.NoShortcuts = s.NoShortcuts;
        }
    } restore{was};
    g.Ranking = w.Ranking;
    g.Gather = &(*w.Asked)[share.Index].Asked;
    g.Off = false;
    g.NoFloats = w.Caller->NoFloats;
    g.NoShortcuts = w.Caller->NoShortcuts;
    const int64_t run = g.Run, queued = g.Queued, events = g.Events;
    const std::vector<Step>& steps = *w.Steps;
    const std::vector<int32_t>& first = *w.First;
    const Order* order = w.Ranking;
    for (int begin; (begin = w.Next->fetch_add(kLevelRun, std::memory_order_relaxed)) < w.Count;) {
        const int end = std::min(begin + kLevelRun, w.Count);
        const auto last = static_cast<size_t>(first[static_cast<size_t>(end)]);
        for (int k = begin; k < end; ++k) {
            g.From = (*w.Ranks)[static_cast<size_t>(k)];
            g.Nth = 0;
            const auto stop = static_cast<size_t>(first[static_cast<size_t>(k) + 1]);
            for (auto j = static_cast<size_t>(first[static_cast<size_t>(k)]); j < stop; ++j) {
                if (order->Prefetch && j + 1 < last) order->Prefetch(order->Context, steps[j + 1]);
                RunNested(steps[j]);
            }
        }
    }
    // The caller's own counts already hold its share.
    if (!caller) (*w.Counted)[share.Index] = {g.Run - run, g.Queued - queued, g.Events - events};
}

// Below this many ranks a level runs on the calling thread.
constexpr int kLevelGrain = 32;

// How many threads a level gets: 1, 2, 4 or all the team it may have.
// More threads pay only while they come as soon as they are called, which a
// busy machine may not let them: the drain times each size on its own
// levels (per rank) and takes the cheapest, trying its neighbours again now
// and then. The size changes nothing but the time.
class TeamSize {
public:
    static constexpr int kSizes = 4;

    // The choice for the next level of m ranks that may have up to wide
    // threads; Took gets its time.
    int Pick(int wide) {
        ++levels_;
        if (wide <= 1) return picked_ = -1;
        int best = 0;
        for (int k = 0; k < kSizes; ++k) {
            if (cost_[k] < 0) return picked_ = k;
            if (cost_[k] < cost_[best]) best = k;
        }
        // Now and then a size next to the best, the larger and the smaller
        // in turn.
        picked_ = best;
        if (levels_ % kRetry == 0) picked_ = best == 0 ? 1 : best == kSizes - 1 ? best - 1 : levels_ / kRetry % 2 ? best + 1 : best - 1;
        return picked_;
    }

    static int Threads(int k, int wide) { return k < 0 ? 1 : k == kSizes - 1 ? wide : std::min(wide, 1 << k); }

    void Took(std::chrono::steady_clock::duration took, int ranks) {
        if (picked_ < 0) return;
        const double per = std::chrono::duration<double, std::nano>(took).count() / ranks;
        double& cost = cost_[picked_];
        cost = cost < 0 ? per : (3 * cost + per) / 4;
    }

private:
    static constexpr int kRetry = 16;
    double cost_[kSizes] = {-1, -1, -1, -1};
    int levels_ = 0;
    int picked_ = -1;
};

// Works an order with levels off: the body's steps are in asked.
void DrainByLevels(const Order& order, std::vector<Gathered>& asked) {
    for (const Gathered& p : asked) g_levels.Add(p);
    asked.clear();
    thread_local std::vector<int64_t> ranks;
    thread_local std::vector<Step> steps;
    thread_local std::vector<int32_t> first;
    thread_local std::vector<Gathered> scratch;
    thread_local std::vector<LevelWork::Out> shares;
    thread_local std::vector<LevelWork::Counts> counted;
    TeamSize sizes;
    for (int32_t level; (level = g_levels.Next(order.LevelCount)) < order.LevelCount;) {
        ++g.Levels;
        ranks.clear();
        steps.clear();
        first.clear();
        g_levels.Take(level, order.MergeRepeats, ranks, steps, first, scratch);
        first.push_back(static_cast<int32_t>(steps.size()));
        const int m = static_cast<int>(ranks.size());
        const int wide = ParallelTeamSize(m, kLevelGrain);
        const int team = TeamSize::Threads(sizes.Pick(wide), wide);
        const auto started = std::chrono::steady_clock::now();
        if (shares.size() < static_cast<size_t>(team)) shares.resize(static_cast<size_t>(team));
        // Left over from a drain that a step's exception ended.
        for (LevelWork::Out& o : shares) o.Asked.clear();
        counted.assign(static_cast<size_t>(team), {});
        std::atomic<int> next{0};
        const LevelWork work{&order, &g, &ranks, &steps, &first, &shares, &counted, &next, m};
        // One range a thread of the team, each with its own share.
        ParallelRanges(team, 1, [&](int begin, int) {
            Share share{&work, static_cast<size_t>(begin)};
            if (order.Share) order.Share(order.Context, &RunShare, &share);
            else RunShare(&share);
        });
        sizes.Took(std::chrono::steady_clock::now() - started, m);
        // A rank puts its steps in the order of who asked when its level
        // comes (see Take), whatever share ran the asking rank. A step for a
        // level already worked off (which the orders that take levels do
        // not ask for) makes that level the next.
        for (size_t k = 0; k < static_cast<size_t>(team); ++k) {
            for (const Gathered& p : shares[k].Asked) g_levels.Add(p);
            shares[k].Asked.clear();
            g.Run += counted[k].Run;
            g.Queued += counted[k].Queued;
            g.Events += counted[k].Events;
        }
    }
    g_levels.Release();
}

void OrderedByLevels(const Order& order, void (*body)(void*), void* arg) {
    std::vector<Gathered> asked;
    struct Scope {
        Scope(const Order& o, std::vector<Gathered>& asked) {
            g.Ranking = &o;
            g.Gather = &asked;
            g.From = -1;
            g.Nth = 0;
            ++g.Events;
            g_levels.Prepare(o);
        }
        ~Scope() {
            g.Ranking = nullptr;
            g.Gather = nullptr;
            if (!Done) g_levels.Clear();
            ++g.Events;
        }
        bool Done = false;
    } scope(order, asked);
    body(arg);
    g.Gather = nullptr;
    DrainByLevels(order, asked);
    scope.Done = true;
}

}  // namespace

void Propagate(const Step& step) {
    ++g.Events;
    if (g.Gather) {
        g.Gather->push_back(Gathered{g.Ranking->Rank(g.Ranking->Context, step), g.From, g.Nth++, step});
        ++g.Queued;
        return;
    }
    if (g.Ranking && g.Ranking->Ranks > 0) {
        const auto rank = static_cast<size_t>(g.Ranking->Rank(g.Ranking->Context, step));
        if (g.Ranking->MergeRepeats && g_ranked.Holds(rank, step)) return;
        g_ranked.Push(rank, step);
        ++g.Queued;
        return;
    }
    if (g.Ranking) {
        g.Heap.push_back(RankedStep{g.Ranking->Rank(g.Ranking->Context, step), g.Seq++, step});
        std::push_heap(g.Heap.begin(), g.Heap.end(), Later);
        ++g.Queued;
        return;
    }
    if (g.Depth >= kMaxDepth) {
        g.Pending.push_back(step);
        ++g.Queued;
        return;
    }
    const bool outermost = g.Depth == 0 && !g.Draining;
    try {
        RunNested(step);
    } catch (...) {
        if (outermost) g.Pending.clear();
        throw;
    }
    if (outermost && !g.Pending.empty()) Drain();
}

void Ordered(const Order& order, void (*body)(void*), void* arg) {
    if (g.Ranking || g.Off) {
        body(arg);
        return;
    }
    if (order.Levels && order.Ranks > 0) {
        OrderedByLevels(order, body, arg);
        return;
    }
    struct Scope {
        explicit Scope(const Order& o) {
            g.Ranking = &o;
            g.Seq = 0;
            ++g.Events;
            if (o.Ranks > 0) g_ranked.Prepare(o.Ranks);
        }
        ~Scope() {
            g.Ranking = nullptr;
            g.Heap.clear();
            g_ranked.Clear();
            ++g.Events;
        }
    } scope(order);
    body(arg);
    DrainRanked();
}

bool SetOrdering(bool on) {
    const bool was = !g.Off;
    g.Off = !on;
    return was;
}

bool SetShortcuts(bool on) {
    const bool was = !g.NoShortcuts;
    g.NoShortcuts = !on;
    return was;
}

bool ShortcutsOn() { return !g.NoShortcuts; }

DeferFloats::DeferFloats() : was_(g.NoFloats) { g.NoFloats = true; }

DeferFloats::~DeferFloats() { g.NoFloats = was_; }

bool FloatsDeferred() { return g.NoFloats; }

int64_t QueuedSteps() { return g.Queued; }

int64_t StepsRun() { return g.Run; }

int64_t LevelsWorked() { return g.Levels; }

int64_t Events() { return g.Events; }

bool MergingRepeats() { return g.Ranking && g.Ranking->Ranks > 0 && g.Ranking->MergeRepeats; }

}  // namespace lumora::propagation
