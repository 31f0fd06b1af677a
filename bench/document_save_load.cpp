// Saving and loading a document of a generated project (tasks on 50
// buildings of 10 floors, chained on their floors, linked finish-start to
// two earlier tasks, each with an assignment of one of 20 resources): the
// save writes the complete file beside the old one and renames it; the load
// reads it back and ends in the document's recalculation, as opening a file
// does. Run one size per process (--benchmark_filter=/100000/) to read its
// peak memory; the million-task cases take several gigabytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "GeneratedDocument.h"
#include "PeakMemory.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

using namespace lumora;
using bench::PeakMegabytes;
namespace fs = std::filesystem;

namespace {

struct TempFile {
    fs::path path = fs::temp_directory_path() / ("lumora_bench_" + std::to_string(::getpid()) + ".vxd");
    ~TempFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

void Save(benchmark::State& state) {
    ScriptedMessageHost host;
    bench::GeneratedDocument g(static_cast<int>(state.range(0)));
    TempFile file;
    for (auto _ : state) g.doc().SaveToPath(file.path.wstring(), nullptr);
    state.counters["tasks"] = static_cast<double>(state.range(0));
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file.path)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = PeakMegabytes();
}

// The second argument 1 lets the load end in the recalculation as opening
// does; 0 reads the file with automatic calculation off.
void Load(benchmark::State& state) {
    ScriptedMessageHost host;
    TempFile file;
    int storedLinks = 0;
    {
        bench::GeneratedDocument g(static_cast<int>(state.range(0)));
        storedLinks = g.g.project->Links.GetSize();
        g.doc().SaveToPath(file.path.wstring(), nullptr);
    }
    int loadedTasks = 0, loadedLinks = 0, loadedAssignments = 0, placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        doc->PathName = file.path.wstring();
        doc->AutoCalc = state.range(1) != 0;
        state.ResumeTiming();
        doc->LoadFromStorage();
        state.PauseTiming();
        if (!doc->LoadAccepted) state.SkipWithError("the file was not taken");
        if (CProject* p = doc->GetProject(0)) {
            loadedTasks = p->Tasks.GetSize();
            loadedLinks = p->Links.GetSize();
            loadedAssignments = p->Assignments.GetSize();
            placed = 0;
            for (CBaseData* d : p->Tasks) {
                auto* t = static_cast<CTask*>(d);
                if (t->GetPlace() && t->FirstRes && t->FirstRes->Resource) ++placed;
            }
        }
        if (loadedTasks != state.range(0) || loadedLinks != storedLinks || loadedAssignments != state.range(0) ||
            placed != state.range(0))
            state.SkipWithError("the file did not give back every task, link and assignment");
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["tasks"] = static_cast<double>(state.range(0));
    state.counters["loaded_tasks"] = loadedTasks;
    state.counters["loaded_links"] = loadedLinks;
    state.counters["loaded_assignments"] = loadedAssignments;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file.path)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = PeakMegabytes();
}

}  // namespace

BENCHMARK(Save)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Load)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
