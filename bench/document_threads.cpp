// One thread against many for the run, the save and the load, in pairs: each
// round times the one-thread form and then the many-thread form of the same
// work on the same data, so that a drift of the machine's speed moves both.
// The counters give the median of each form over the rounds and their ratio
// (many / one: below 1 the threads pay). Many is LUMORA_BENCH_THREADS, else
// 8. The project is the benchmarks' generated one (GeneratedProject.h);
// the documents add one assignment a task (GeneratedDocument.h).
#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "GeneratedDocument.h"
#include "ThreadPairs.h"
#include "platform/Messages.h"
#include "model/schedule/tasks/TaskArray.h"

using namespace lumora;
namespace fs = std::filesystem;

namespace {

using bench::Pairs;

struct TempFile {
    fs::path path = fs::temp_directory_path() / ("lumora_threads_" + std::to_string(::getpid()) + ".vxd");
    ~TempFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

void Run(benchmark::State& state) {
    test::GeneratedProject g(static_cast<int>(state.range(0)));
    ScriptedMessageHost host;
    g.project->Recalculate();
    Pairs(state, [] {}, [&] { g.project->Recalculate(); });
}

// The same run in the document with one assignment per task.
void RunDocument(benchmark::State& state) {
    ScriptedMessageHost host;
    bench::GeneratedDocument g(static_cast<int>(state.range(0)));
    Pairs(state, [] {}, [&] { g.g.project->Recalculate(); });
}

void Save(benchmark::State& state) {
    ScriptedMessageHost host;
    bench::GeneratedDocument g(static_cast<int>(state.range(0)));
    TempFile file;
    Pairs(state, [] {}, [&] { g.doc().SaveToPath(file.path.wstring(), nullptr); });
}

// Opening: the file read and the document's run after it.
void Open(benchmark::State& state) {
    ScriptedMessageHost host;
    TempFile file;
    {
        bench::GeneratedDocument g(static_cast<int>(state.range(0)));
        g.doc().SaveToPath(file.path.wstring(), nullptr);
    }
    std::unique_ptr<CVexoDoc> doc;
    Pairs(
        state,
        [&] {
            doc = std::make_unique<CVexoDoc>();
            doc->PathName = file.path.wstring();
        },
        [&] {
            doc->LoadFromStorage();
            if (!doc->LoadAccepted || doc->GetProject(0)->Tasks.GetSize() != state.range(0))
                state.SkipWithError("the file was not read back whole");
        });
}

}  // namespace

BENCHMARK(Run)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(RunDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(Save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(Open)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(6);
