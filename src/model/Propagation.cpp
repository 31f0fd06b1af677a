#include "model/Propagation.h"

#include <algorithm>
#include <vector>

namespace lumora::propagation {

namespace {

struct State {
    int Depth = 0;
    bool Draining = false;
    std::vector<Step> Pending;
    int64_t Queued = 0;
};

thread_local State g;

void RunNested(const Step& step) {
    struct Nesting {
        Nesting() { ++g.Depth; }
        ~Nesting() { --g.Depth; }
    } nesting;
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

}  // namespace

void Propagate(const Step& step) {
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

int64_t QueuedSteps() { return g.Queued; }

}  // namespace lumora::propagation
