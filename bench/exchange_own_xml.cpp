// Export and import of the program's own XML for a generated document
// (tasks on 50 buildings of 10 floors, chained on their floors, linked
// finish-start to two earlier tasks, each with an assignment of one of 20
// resources). The export writes every collection, the recorded progress and
// a view image, and renames the finished file over the target; the import
// reads it into a new document as one step, ending in the recalculation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "GeneratedDocument.h"
#include "PeakMemory.h"
#include "exchange/OwnXml.h"
#include "platform/Messages.h"

using namespace lumora;
namespace fs = std::filesystem;

namespace {

struct TempFile {
    fs::path path = fs::temp_directory_path() / ("lumora_bench_own_" + std::to_string(::getpid()) + ".xml");
    ~TempFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

void Export(benchmark::State& state) {
    ScriptedMessageHost host;
    bench::GeneratedDocument g(static_cast<int>(state.range(0)));
    TempFile file;
    for (auto _ : state) {
        if (!ownxml::SaveXML(g.doc(), file.path.wstring()).ok) state.SkipWithError("export failed");
    }
    state.counters["tasks"] = static_cast<double>(state.range(0));
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file.path)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = bench::PeakMegabytes();
}

void Import(benchmark::State& state) {
    ScriptedMessageHost host;
    TempFile file;
    {
        bench::GeneratedDocument g(static_cast<int>(state.range(0)));
        ownxml::SaveXML(g.doc(), file.path.wstring());
    }
    int tasks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        state.ResumeTiming();
        const ownxml::ImportResult r = ownxml::OpenXML(*doc, file.path.wstring());
        if (!r.ok) state.SkipWithError("import failed");
        tasks = r.tasks;
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["tasks"] = tasks;
    state.counters["peak_MB"] = bench::PeakMegabytes();
}

}  // namespace

BENCHMARK(Export)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Import)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
