#include "model/Propagation.h"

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
    // Ordered mode.
    const Order* Ranking = nullptr;
    std::vector<RankedStep> Heap;
    int64_t Seq = 0;
    bool Off = false;
    bool NoFloats = false;
};

thread_local State g;

void RunNested(const Step& step) {
    struct Nesting {
        Nesting() { ++g.Depth; }
        ~Nesting() { --g.Depth; }
    } nesting;
    ++g.Run;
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
    while (!g.Heap.empty()) {
        std::pop_heap(g.Heap.begin(), g.Heap.end(), Later);
        const Step step = g.Heap.back().S;
        g.Heap.pop_back();
        RunNested(step);
    }
}

}  // namespace

void Propagate(const Step& step) {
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
        }
        ~Scope() {
            g.Ranking = nullptr;
            g.Heap.clear();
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

DeferFloats::DeferFloats() : was_(g.NoFloats) { g.NoFloats = true; }

DeferFloats::~DeferFloats() { g.NoFloats = was_; }

bool FloatsDeferred() { return g.NoFloats; }

int64_t QueuedSteps() { return g.Queued; }

int64_t StepsRun() { return g.Run; }

}  // namespace lumora::propagation
