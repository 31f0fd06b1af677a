// Folding a task table of 100,000 tasks (summaries of 49 sub-tasks): the
// outline down to level 1 (the summaries and their children shown, every
// summary's key listed), and every task open again, each with the rebuild
// of the rows that follows it.
#include <benchmark/benchmark.h>

#include "TaskTableFixture.h"

using namespace lumora;

namespace {

constexpr int kTasks = 100000;

void CollapseToLevelOne(benchmark::State& state) {
    RowsFixture f(kTasks);
    for (auto _ : state) {
        f.part.CollapseToLevel(1);
        state.PauseTiming();
        if (f.table.GetRowCount() != kTasks) state.SkipWithError("the two levels are every task here");
        f.part.OnExpandAll();
        state.ResumeTiming();
    }
}

void CollapseToLevelZero(benchmark::State& state) {
    RowsFixture f(kTasks);
    for (auto _ : state) {
        f.part.CollapseToLevel(0);
        state.PauseTiming();
        if (f.table.GetRowCount() != kTasks / 50) state.SkipWithError("only the summaries stay");
        f.part.OnExpandAll();
        state.ResumeTiming();
    }
}

void ExpandAll(benchmark::State& state) {
    RowsFixture f(kTasks);
    for (auto _ : state) {
        state.PauseTiming();
        f.part.CollapseToLevel(0);
        state.ResumeTiming();
        f.part.OnExpandAll();
        state.PauseTiming();
        if (f.table.GetRowCount() != kTasks) state.SkipWithError("every task is shown again");
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(CollapseToLevelOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CollapseToLevelZero)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExpandAll)->Unit(benchmark::kMillisecond)->UseRealTime();
