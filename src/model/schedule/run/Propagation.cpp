#include "model/schedule/run/Propagation.h"

#include <algorithm>
#include <vector>

namespace lumora::propagation {

namespace {

struct RankedStep {
    int64_t Rank;
    int64_t Seq;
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
    // Steps asked for or run, orders opened or closed.
    int64_t Events = 0;
    // Ordered mode.
    const Order* Ranking = nullptr;
    std::vector<RankedStep> Heap;
    int64_t Seq = 0;
    bool Off = false;
    bool NoFloats = false;
    bool NoShortcuts = false;
};

thread_local State g;

// The queue of an order with bounded ranks: one list of steps per rank,
// each in the order the steps were asked for, and a two-level bitmap of the
// ranks that have steps, so that the lowest is found in a few words. Its
// arrays stay sized for the largest order seen: an ordered body that is run
// once per task must not pay for clearing them. Every thread of a run keeps
// one such queue for all the project's tasks, so a rank holds one word: the
// last step of its list, which is a ring (the last step's next is the
// first).
class RankQueue {
public:
    bool Empty() const { return count_ == 0; }

    void Prepare(int64_t ranks) {
        const auto n = static_cast<size_t>(ranks);
        if (last_.size() < n) {
            last_.resize(n, -1);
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
            nodes_[static_cast<size_t>(node)] = {s, node};
        } else {
            node = static_cast<int32_t>(nodes_.size());
            nodes_.push_back({s, node});
        }
        if (const int32_t last = last_[rank]; last >= 0) {
            Node& l = nodes_[static_cast<size_t>(last)];
            nodes_[static_cast<size_t>(node)].Next = l.Next;
            l.Next = node;
        } else {
            bits_[rank / 64] |= uint64_t(1) << (rank % 64);
            top_[rank / 4096] |= uint64_t(1) << (rank / 64 % 64);
        }
        last_[rank] = node;
        if (rank < lowest_) lowest_ = rank;
        ++count_;
    }

    // Whether the same step waits at the rank.
    bool Holds(size_t rank, const Step& s) const {
        const int32_t last = last_[rank];
        if (last < 0) return false;
        int32_t node = last;
        do {
            node = nodes_[static_cast<size_t>(node)].Next;
            const Node& e = nodes_[static_cast<size_t>(node)];
            if (e.S.Run == s.Run && e.S.Task == s.Task && e.S.Link == s.Link && e.S.Time == s.Time && e.S.Flag == s.Flag) return true;
        } while (node != last);
        return false;
    }

    // The step that Pop gives next; the queue must not be empty. The rank
    // found is kept, so that the Pop after it does not search again.
    const Step& Peek() {
        lowest_ = Lowest();
        return nodes_[static_cast<size_t>(First(lowest_))].S;
    }

    // The first step of the lowest rank; the queue must not be empty.
    Step Pop() {
        const size_t rank = Lowest();
        const int32_t last = last_[rank];
        const int32_t node = nodes_[static_cast<size_t>(last)].Next;
        Node& e = nodes_[static_cast<size_t>(node)];
        const Step s = e.S;
        if (node != last) {
            nodes_[static_cast<size_t>(last)].Next = e.Next;
        } else {
            last_[rank] = -1;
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

    // The first step of a rank that has steps.
    int32_t First(size_t rank) const { return nodes_[static_cast<size_t>(last_[rank])].Next; }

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

    std::vector<int32_t> last_;
    std::vector<uint64_t> bits_, top_;
    std::vector<Node> nodes_;
    int32_t free_ = -1;
    size_t lowest_ = 0;
    int64_t count_ = 0;
};

thread_local RankQueue g_ranked;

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

}  // namespace

void Propagate(const Step& step) {
    ++g.Events;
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

Settings CurrentSettings() { return Settings{g.Off, g.NoShortcuts, g.NoFloats}; }

TakeSettings::TakeSettings(const Settings& s) : was_(CurrentSettings()) {
    g.Off = s.Off;
    g.NoShortcuts = s.NoShortcuts;
    g.NoFloats = s.NoFloats;
}

TakeSettings::~TakeSettings() {
    g.Off = was_.Off;
    g.NoShortcuts = was_.NoShortcuts;
    g.NoFloats = was_.NoFloats;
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

int64_t Events() { return g.Events; }

bool MergingRepeats() { return g.Ranking && g.Ranking->Ranks > 0 && g.Ranking->MergeRepeats; }

}  // namespace lumora::propagation
