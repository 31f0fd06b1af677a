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
// The split that depends on n and the team alone (ParallelRanges) is what a
// loop needs whose result is built in shares (sums added range by range). A
// loop whose elements write only themselves (ParallelFor, ParallelChunks)
// takes its ranges as its threads come free instead: a slow or late thread
// then takes fewer, and the others do not wait for it.
//
// The team runs one loop at a time: a loop started while another runs (from
// a helper thread, or from inside a loop's body) runs in its caller alone.
// The first exception a range throws is thrown again in the caller once
// every range has ended.
#pragma once

#include <algorithm>
#include <atomic>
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
// With helpersMayStayOut, range 0 (the caller's) does whatever the other
// ranges leave undone, and a helper that comes late leaves its range out.
void RunRanges(int n, int threads, RangeFn fn, void* body, bool helpersMayStayOut = false);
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


// How many chunks a loop of the team's size is cut into for ParallelChunks:
// enough that a thread 1.5 times slower than the others, or one that wakes
// late, holds the team for a small share of the loop.
constexpr int kChunksPerThread = 8;

// Calls body(begin, end) for consecutive ranges of [0, n), each at most
// `chunk` long (0: the loop's size over kChunksPerThread a thread), handed
// out in order to the threads as each comes free. Which thread runs which
// range depends on timing: for bodies that write nothing but their own
// elements. An error stops the handing out; the first is thrown again in
// the caller once every running range has ended.
template <class F>
void ParallelChunks(int n, int grain, int chunk, F&& body) {
    if (n <= 0) return;
    const int threads = ParallelTeamSize(n, grain);
    if (threads <= 1) {
        body(0, n);
        return;
    }
    if (chunk <= 0) chunk = static_cast<int>((static_cast<int64_t>(n) + int64_t{threads} * kChunksPerThread - 1) / (int64_t{threads} * kChunksPerThread));
    const int chunks = static_cast<int>((static_cast<int64_t>(n) + chunk - 1) / chunk);
    alignas(64) std::atomic<int> next{0};
    // Each of the team's ranges is one thread taking chunks until none are
    // left: the caller's takes what the others leave, so that a thread that
    // comes late need not come at all, and a loop that runs in its caller
    // alone takes them all.
    auto take = [&]() {
        for (int c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
            const int begin = static_cast<int>(int64_t{c} * chunk);
            try {
                body(begin, static_cast<int>(std::min<int64_t>(int64_t{begin} + chunk, n)));
            } catch (...) {
                next.store(chunks, std::memory_order_relaxed);
                throw;
            }
        }
    };
    using Take = decltype(take);
    detail::RunRanges(threads, threads, [](void* t, int, int) { (*static_cast<Take*>(t))(); }, &take, true);
}

// Calls f(i) for every i in [0, n), in chunks handed out as threads come
// free (see ParallelChunks). For bodies that write nothing but their own
// element.
template <class F>
void ParallelFor(int n, int grain, F&& f) {
    ParallelChunks(n, grain, 0, [&f](int begin, int end) {
        for (int i = begin; i < end; ++i) f(i);
    });
}

// How many threads the team has started so far (for tests).
int ParallelThreadsStarted();

// How many loops have run on the team so far, in any thread (for tests: a
// loop that stayed in its caller is not counted).
int64_t ParallelTeamLoops();

}  // namespace lumora
