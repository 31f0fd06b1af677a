// Export and import of the iCalendar file of a generated document (tasks on
// 50 buildings of 10 floors, each with an assignment of one of 20
// resources). The export writes an event per task with its attendee and
// renames the finished file over the target; the import reads the whole
// file, then puts a task per event under one new parent of the document as
// one step, ending in the document's recalculation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "GeneratedDocument.h"
#include "PeakMemory.h"
#include "exchange/ICalendarTasks.h"
#include "platform/Messages.h"

using namespace lumora;
namespace fs = std::filesystem;

namespace {

struct TempFile {
    fs::path path = fs::temp_directory_path() / ("lumora_bench_" + std::to_string(::getpid()) + ".ics");
    ~TempFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

constexpr int64_t kStamp = 1767225600;

void Export(benchmark::State& state) {
    ScriptedMessageHost host;
    bench::GeneratedDocument g(static_cast<int>(state.range(0)));
    TempFile file;
    int events = 0;
    for (auto _ : state) {
        const ical::ExportResult r = ical::ExportICalendar(g.doc(), file.path.wstring(), kStamp);
        if (!r.ok) state.SkipWithError("export failed");
        events = r.events;
    }
    state.counters["events"] = events;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file.path)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = bench::PeakMegabytes();
}

void Import(benchmark::State& state) {
    ScriptedMessageHost host;
    TempFile file;
    {
        bench::GeneratedDocument g(static_cast<int>(state.range(0)));
        ical::ExportICalendar(g.doc(), file.path.wstring(), kStamp);
    }
    int tasks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        doc->CreateDefaultProject();
        state.ResumeTiming();
        const ical::ImportResult r = ical::ImportICalendar(*doc, file.path.wstring());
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
BENCHMARK(Import)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
