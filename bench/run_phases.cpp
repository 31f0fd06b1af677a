// The steps of a full run of the generated project, each timed alone after
// a whole run has settled the dates: a step's share of the run can be
// compared between two builds in one process's conditions, where whole runs
// on a busy machine drift more than a step gains. Each round times the step
// on one thread and then on LUMORA_BENCH_THREADS (ThreadPairs.h). The passes
// called alone read the links without the table a run shares between them
// and without its memo of moves, so they take longer than inside a run: their
// figures compare builds, not steps of one run.
#include <benchmark/benchmark.h>

#include <functional>

#include "GeneratedProject.h"
#include "ThreadPairs.h"
#include "model/schedule/places/PlaceArray.h"
#include "platform/Messages.h"

using namespace lumora;

namespace {

void Step(benchmark::State& state, const std::function<void(test::GeneratedProject&)>& step) {
    test::GeneratedProject g(static_cast<int>(state.range(0)));
    ScriptedMessageHost host;
    g.project->Recalculate();
    bench::Pairs(state, [] {}, [&] { step(g); });
}

void EarlyDates(benchmark::State& state) {
    Step(state, [](test::GeneratedProject& g) { g.project->CalcEarlyDates(); });
}

void LateDates(benchmark::State& state) {
    Step(state, [](test::GeneratedProject& g) { g.project->CalcLateDates(); });
}

void TaskRecalc(benchmark::State& state) {
    Step(state, [](test::GeneratedProject& g) { g.project->RecalcTasks(); });
}

// The project's roll-up with the document's lists (places included).
void ProjectRollUp(benchmark::State& state) {
    Step(state, [](test::GeneratedProject& g) { g.project->CalcSummaryTask(); });
}

void PlaceRollUp(benchmark::State& state) {
    Step(state, [](test::GeneratedProject& g) { g.doc->GetPlaceArray().RecalcFromTasks(); });
}

// The check of the place chains' buffers that opens every run.
void BufferCheck(benchmark::State& state) {
    Step(state, [](test::GeneratedProject& g) { g.project->RemoveInvalidBuffers(); });
}

// The tasks' link lists from the project's link list.
void TaskLinkLists(benchmark::State& state) {
    Step(state, [](test::GeneratedProject& g) { g.project->BuildTaskLinks(nullptr); });
}

}  // namespace

BENCHMARK(EarlyDates)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(LateDates)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(TaskRecalc)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(ProjectRollUp)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(PlaceRollUp)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BufferCheck)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(TaskLinkLists)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(8);
