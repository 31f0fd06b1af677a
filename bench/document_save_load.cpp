// Saving and loading a document of a generated project (tasks on 50
// buildings of 10 floors, chained on their floors and linked finish-start to
// two earlier tasks): the save writes the complete file beside the old one
// and renames it; the load reads it back and ends in the document's
// recalculation, as opening a file does. Run one size per process
// (--benchmark_filter=/100000) to read its peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "GeneratedProject.h"
#include "document/VexoDoc.h"
#include "platform/Messages.h"

using namespace lumora;
namespace fs = std::filesystem;

namespace {

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct TempFile {
    fs::path path = fs::temp_directory_path() / ("lumora_bench_" + std::to_string(::getpid()) + ".vxd");
    ~TempFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

CVexoDoc& DocOf(test::GeneratedProject& g) { return static_cast<CVexoDoc&>(*g.doc); }

void Save(benchmark::State& state) {
    ScriptedMessageHost host;
    test::GeneratedProject g(static_cast<int>(state.range(0)), std::make_unique<CVexoDoc>());
    g.project->Recalculate();
    TempFile file;
    for (auto _ : state) DocOf(g).SaveToPath(file.path.wstring(), nullptr);
    state.counters["tasks"] = static_cast<double>(state.range(0));
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file.path)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = PeakMegabytes();
}

// The second argument 1 lets the load end in the recalculation as opening
// does; 0 reads the file with automatic calculation off.
void Load(benchmark::State& state) {
    ScriptedMessageHost host;
    TempFile file;
    {
        test::GeneratedProject g(static_cast<int>(state.range(0)), std::make_unique<CVexoDoc>());
        g.project->Recalculate();
        DocOf(g).SaveToPath(file.path.wstring(), nullptr);
    }
    int loadedTasks = 0, loadedLinks = 0;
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
        }
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["tasks"] = static_cast<double>(state.range(0));
    state.counters["loaded_tasks"] = loadedTasks;
    state.counters["loaded_links"] = loadedLinks;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file.path)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = PeakMegabytes();
}

}  // namespace

BENCHMARK(Save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Load)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
