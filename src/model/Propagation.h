// Carrying a date change from one task to others (through links, place
// chains and the outline) without unbounded recursion.
//
// The date rules call each other from task to task: a moved task pushes its
// link successors, which push theirs, and so on along chains of any length.
// Each step that crosses to another task goes through Propagate: it runs at
// once while the nesting is shallow, so that small projects are dated in the
// order the rules give, and is queued once the nesting reaches kMaxDepth.
// The queue is worked off by the outermost step before it returns, in the
// order the steps would have run, so a caller sees every change finished.
// Each thread has its own nesting and queue.
#pragma once

#include <cstdint>

#include "model/Types.h"

namespace lumora {

class CLink;
class CTask;

namespace propagation {

// One step of the propagation: a function and its arguments.
struct Step {
    void (*Run)(const Step&) = nullptr;
    CTask* Task = nullptr;
    CLink* Link = nullptr;
    TimeValue Time = 0;
    bool Flag = false;
};

// The nesting at which steps are queued instead of run.
constexpr int kMaxDepth = 24;

// Runs the step now or queues it (see above).
void Propagate(const Step& step);

// The number of steps that waited in the queue since the thread started
// (for tests of the bounded nesting).
int64_t QueuedSteps();

}  // namespace propagation
}  // namespace lumora
