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
//
// The scheduling run goes over whole projects, where running each step at
// once pushes a task again for every path that reaches it. There the run
// calls its operations through Ordered: every step waits in a queue ranked
// by the task it moves (the run ranks the tasks in dependency order), so
// that a task is moved once its predecessors are final and pushes its
// successors with its final dates. The dates are the same; only the number
// of times a task is pushed changes.
#pragma once

#include <cstdint>
#include <type_traits>

#include "model/core/Types.h"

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
    // The place of the task the step moves in the run's link table, when the
    // caller read the step from it; -1 when not known.
    int32_t Index = -1;
    // For a link step read from the run's link table: which end of the link
    // Other is (the successor or the predecessor), so that the step's task
    // is known without a look at the link.
    bool OtherIsSucc = false;
    CTask* Other = nullptr;
};

// The nesting at which steps are queued instead of run.
constexpr int kMaxDepth = 24;

// Runs the step now or queues it (see above).
void Propagate(const Step& step);

// The rank of the task a step moves: lower ranks run first. With Ranks
// above 0 every rank lies in [0, Ranks), and the queue is an array of that
// many first-in first-out lists instead of a heap.
struct Order {
    const void* Context = nullptr;
    int64_t (*Rank)(const void* context, const Step& step) = nullptr;
    int64_t Ranks = 0;
    // When set, called with the step that is to run after the one about to
    // run, to ask for the memory it will read: a hint that changes nothing.
    void (*Prefetch)(const void* context, const Step& step) = nullptr;
    // When set (with Ranks above 0), a step asked for while the same step
    // still waits in the queue is not queued again: the waiting one runs
    // later than both requests and reads what the second would read. Only
    // for rules under which a step repeated on unchanged dates changes
    // nothing.
    bool MergeRepeats = false;
};

// Runs body with every step it propagates queued by rank, then works the
// queue off, lowest rank first and, within a rank, in the order the steps
// were asked for. Steps that a queued step propagates join the queue. A
// nested call runs its body inside the open queue.
void Ordered(const Order& order, void (*body)(void*), void* arg);

template <class F>
void Ordered(const Order& order, F&& f) {
    using G = std::remove_reference_t<F>;
    Ordered(order, [](void* p) { (*static_cast<G*>(p))(); }, const_cast<void*>(static_cast<const void*>(&f)));
}

// While one is open on this thread, the backward push leaves the floats of
// the tasks it reaches to the float loop of the run, which computes every
// task's afresh after the walks.
class DeferFloats {
public:
    DeferFloats();
    ~DeferFloats();
    DeferFloats(const DeferFloats&) = delete;
    DeferFloats& operator=(const DeferFloats&) = delete;

private:
    bool was_;
};

bool FloatsDeferred();

// Switches Ordered off (its body then propagates as Propagate does outside
// it) or on again, on this thread; returns the previous setting. For tests
// that compare both forms.
bool SetOrdering(bool on);

// What a thread has switched of the propagation (ordering, shortcuts,
// deferred floats): a helper thread that runs a share of a thread's walks
// takes that thread's settings for them.
struct Settings {
    bool Off = false;
    bool NoShortcuts = false;
    bool NoFloats = false;
};

// This thread's settings.
Settings CurrentSettings();

// Gives this thread the settings while it stands, then its own again.
class TakeSettings {
public:
    explicit TakeSettings(const Settings& s);
    ~TakeSettings();
    TakeSettings(const TakeSettings&) = delete;
    TakeSettings& operator=(const TakeSettings&) = delete;

private:
    Settings was_;
};

// Switches off (or on again) the shortcuts by which the date rules skip
// work that provably repeats what they have just done, on this thread;
// returns the previous setting. For tests that compare both forms.
bool SetShortcuts(bool on);
bool ShortcutsOn();

// The number of steps that waited in the queue since the thread started
// (for tests of the bounded nesting).
int64_t QueuedSteps();

// The number of steps run since the thread started.
int64_t StepsRun();

// A count that grows whenever a step is asked for (run, queued or merged)
// or run, or an order opens or closes, on this thread: while it stays, the
// queue is as it was.
int64_t Events();

// Whether an order that merges repeats (Order::MergeRepeats) is open on
// this thread: a step asked for again while it waits is then dropped.
bool MergingRepeats();

}  // namespace propagation
}  // namespace lumora
