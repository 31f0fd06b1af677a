// Pairs of timings of one piece of work on one thread and on many
// (LUMORA_BENCH_THREADS, else 8): each round times the one-thread form and
// then the many-thread form on the same data, so that a drift of the
// machine's speed moves both. The counters give the median of each form
// over the rounds and their ratio (many / one: below 1 the threads pay).
#pragma once

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace lumora::bench {

inline int ManyThreads() {
    if (const char* s = std::getenv("LUMORA_BENCH_THREADS")) {
        const int n = std::atoi(s);
        if (n > 0) return n;
    }
    return 8;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

inline double TimedMs(const std::function<void()>& work, int threads) {
    omp_set_num_threads(threads);
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The calling thread's processor time: on a loaded machine it leaves out
// the waits for a processor that the wall clock counts.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs `work` once a form per round, `prepare` untimed before each.
inline void Pairs(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& work) {
    const int saved = omp_get_max_threads();
    const int many = ManyThreads();
    std::vector<double> one, oneCpu, more;
    for (auto _ : state) {
        prepare();
        const double cpu = ThreadCpuMs();
        one.push_back(TimedMs(work, 1));
        oneCpu.push_back(ThreadCpuMs() - cpu);
        prepare();
        more.push_back(TimedMs(work, many));
    }
    omp_set_num_threads(saved);
    const double a = Median(one), b = Median(more);
    state.counters["tasks"] = static_cast<double>(state.range(0));
    state.counters["threads"] = many;
    state.counters["one_ms"] = a;
    state.counters["one_cpu_ms"] = Median(oneCpu);
    state.counters["many_ms"] = b;
    state.counters["many_over_one"] = b / a;
}

}  // namespace lumora::bench
