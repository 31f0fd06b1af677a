// Parallel loops on the program's own team of threads.
//
// A loop splits [0, n) into one range per thread, in order, so that which
// element lands on which thread depends only on n and the team's size. A
// loop below its grain (the fewest elements that pay for waking one more
// thread) runs in the caller alone, and a larger one gets only as many
// threads as it has grains. Idle threads spin a few microseconds and then
// sleep, so that they never hold a core that a helper thread (a save's
// compressors, a load's inflater) or another program is waiting for.
//
// The team runs one loop at a time: a loop started while another runs (from
// a helper thread, or from inside a loop's body) runs in its caller alone.
// The first exception a range throws is thrown again in the caller once
// every range has ended.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

namespace lumora {

// The grain of a loop that only sets a field or two of each element it
// visits: below it, waking a thread costs more than the thread saves.
constexpr int kParallelGrainOneField = 16384;

// The threads a loop may use: the program's thread setting (OMP_NUM_THREADS
// or omp_set_num_threads on the calling thread), at least 1.
int ParallelThreadLimit();

// The threads a loop of n elements gets with the given grain: 1 below two
// grains, never more than the limit.
int ParallelTeamSize(int n, int grain);

namespace detail {
using RangeFn = void (*)(void* body, int begin, int end);
void RunRanges(int n, int threads, RangeFn fn, void* body);
}  // namespace detail

// Calls body(begin, end) for consecutive ranges covering [0, n); range k of
// a team of t threads is [n*k/t, n*(k+1)/t).
template <class F>
void ParallelRanges(int n, int grain, F&& body) {
    if (n <= 0) return;
    const int threads = ParallelTeamSize(n, grain);
    if (threads <= 1) {
        body(0, n);
        return;
    }
    using Body = std::remove_reference_t<F>;
    detail::RunRanges(
        n, threads, [](void* b, int begin, int end) { (*static_cast<Body*>(b))(begin, end); },
        const_cast<void*>(static_cast<const void*>(&body)));
}

// Calls f(i) for every i in [0, n). For bodies that write nothing but their
// own element.
template <class F>
void ParallelFor(int n, int grain, F&& f) {
    ParallelRanges(n, grain, [&f](int begin, int end) {
        for (int i = begin; i < end; ++i) f(i);
    });
}

// How many threads the team has started so far (for tests).
int ParallelThreadsStarted();

}  // namespace lumora
