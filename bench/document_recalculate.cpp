// One scheduling run of the generated project in a document with 20
// resources and one assignment per task, as the program's own edits run it.
#include <benchmark/benchmark.h>

#include "GeneratedDocument.h"
#include "platform/Messages.h"

using namespace lumora;

namespace {

void RecalculateDocument(benchmark::State& state) {
    ScriptedMessageHost host;
    // The document's first run settles the dates; the timed runs start from
    // them.
    bench::GeneratedDocument d(static_cast<int>(state.range(0)));
    for (auto _ : state) d.g.project->Recalculate();
    state.counters["tasks"] = static_cast<double>(state.range(0));
    state.counters["run_ms"] = static_cast<double>(d.g.project->LastRunTicks);
}

}  // namespace

BENCHMARK(RecalculateDocument)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
