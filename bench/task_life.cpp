// Making and destroying many tasks, as a load and a document close do: new
// tasks of a task list, then each copied from a filled task, then deleted.
// Run it under `perf stat -e page-faults` to count the fresh pages taken.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"

using namespace lumora;

namespace {

void MakeAndDestroy(benchmark::State& state) {
    CProject project;
    CTaskArray& tasks = project.Tasks;
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<CTask*> made(n);
    for (auto _ : state) {
        for (auto& t : made) t = static_cast<CTask*>(tasks.NewElement());
        benchmark::DoNotOptimize(made.data());
        for (CTask* t : made) delete t;
    }
    state.counters["tasks"] = static_cast<double>(n);
}

void Copy(benchmark::State& state) {
    CProject project;
    CTaskArray& tasks = project.Tasks;
    CTask source;
    source.Name = L"Concrete works of the third floor";
    source.Code = L"C-300";
    source.ExtraForWrite().Text[0] = L"Subcontractor";
    source.ExtraForWrite().Number[0].SetValue(12.5);
    source.Plan.Dur = 5 * 28800;
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<CTask*> made(n);
    for (auto& t : made) t = static_cast<CTask*>(tasks.NewElement());
    for (auto _ : state) {
        for (CTask* t : made) t->Copy(source);
        benchmark::DoNotOptimize(made.data());
    }
    for (CTask* t : made) delete t;
    state.counters["tasks"] = static_cast<double>(n);
}

// Tasks appended one by one after the last root, asked for each time, as
// the importers add the rows they read.
void AppendAfterLastRoot(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CProject project;
        CTaskArray& tasks = project.Tasks;
        for (int i = 0; i < n; ++i) tasks.InsertTask(static_cast<CTask*>(tasks.NewElement()), nullptr, tasks.GetLastRoot(), false, false);
        benchmark::DoNotOptimize(tasks.GetSize());
    }
    state.counters["tasks"] = static_cast<double>(n);
}

}  // namespace

BENCHMARK(AppendAfterLastRoot)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(MakeAndDestroy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Copy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
