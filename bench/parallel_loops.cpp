// The cost of a parallel loop against the same loop in one thread, to set
// the grain below which a loop runs in its caller alone. Elements stand
// apart in memory as tasks do (one cache line each of a large object); the
// light body sets one field, the heavy one costs about a microsecond as a
// task's step of the run does. Arguments: elements, threads (1 = the
// caller alone).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/Parallel.h"

using namespace lumora;

namespace {

struct Element {
    int mark = 1;
    double value = 1.0;
    char rest[4096 - sizeof(int) - sizeof(double)];
};

struct Elements {
    explicit Elements(int n) {
        for (int i = 0; i < n; ++i) items.push_back(std::make_unique<Element>());
    }
    std::vector<std::unique_ptr<Element>> items;
};

template <class Body>
void Loop(benchmark::State& state, Body body) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    Elements e(n);
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    for (auto _ : state) ParallelFor(n, 1, [&](int i) { body(*e.items[static_cast<size_t>(i)]); });
    omp_set_num_threads(saved);
    state.counters["ns_per_element"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void OneField(benchmark::State& state) {
    Loop(state, [](Element& e) { e.mark = 0; });
}

void Microsecond(benchmark::State& state) {
    Loop(state, [](Element& e) {
        double v = e.value;
        for (int k = 0; k < 250; ++k) v = std::sqrt(v + k);
        e.value = v;
    });
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {256, 1024, 4096, 16384, 65536, 262144})
        for (int threads : {1, 2, 8}) b->Args({n, threads});
}

}  // namespace

BENCHMARK(OneField)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Microsecond)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
