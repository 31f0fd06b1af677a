// One full scheduling run of a generated project: tasks on 50 buildings of
// 10 floors, chained on their floors and linked finish-start to two earlier
// tasks, on a five-day calendar with holidays. Run one size per process
// (--benchmark_filter=/100000) to read its peak memory.
#include <benchmark/benchmark.h>

#include "GeneratedProject.h"
#include "PeakMemory.h"
#include "platform/Messages.h"

using namespace lumora;
using bench::PeakMegabytes;

namespace {

void Recalculate(benchmark::State& state) {
    const double before = PeakMegabytes();
    test::GeneratedProject g(static_cast<int>(state.range(0)));
    const double built = PeakMegabytes();
    ScriptedMessageHost host;
    // The first run settles the dates; the timed runs start from them.
    g.project->Recalculate();
    for (auto _ : state) g.project->Recalculate();
    const double tasks = static_cast<double>(state.range(0));
    state.counters["tasks"] = tasks;
    state.counters["peak_MB"] = PeakMegabytes();
    // The peak over the task count, the program's own start included; and
    // what building the project alone added.
    state.counters["peak_KiB_per_task"] = PeakMegabytes() * 1024.0 / tasks;
    state.counters["built_KiB_per_task"] = (built - before) * 1024.0 / tasks;
    state.counters["run_ms"] = static_cast<double>(g.project->LastRunTicks);
}

// The first run of a project object also offers every link again.
void FirstRecalculate(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        test::GeneratedProject g(static_cast<int>(state.range(0)));
        g.project->LinksChecked = false;
        ScriptedMessageHost host;
        state.ResumeTiming();
        g.project->Recalculate();
        state.counters["run_ms"] = static_cast<double>(g.project->LastRunTicks);
    }
    state.counters["tasks"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(FirstRecalculate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Recalculate)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
