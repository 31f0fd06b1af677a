// Export and import of the iCalendar file of a generated document (tasks on
// 50 buildings of 10 floors, each with an assignment of one of 20
// resources). The export writes an event per task with its attendee and
// renames the finished file over the target; the import reads the whole
// file, then puts a task per event under one new parent of the document as
// one step, ending in the document's recalculation. The attendee import
// reads 100 events that name N/100 resources of their own each (10 to 1,000
// an event): it should grow linearly, ten times the attendees about ten
// times the time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GeneratedDocument.h"
#include "PeakMemory.h"
#include "exchange/ICalendarTasks.h"
#include "model/schedule/project/Project.h"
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

// 100 events, each naming attendees no other event names.
std::string AttendeesOfTheirOwn(int64_t attendees) {
    constexpr int kEvents = 100;
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    for (int e = 0; e < kEvents; ++e) {
        text += "BEGIN:VEVENT\r\nDTSTART:20261103T080000\r\nDTEND:20261106T160000\r\nSUMMARY:Pour\r\n";
        for (int64_t a = 0; a < attendees / kEvents; ++a)
            text += "ATTENDEE;CN=Crew " + std::to_string(e) + "-" + std::to_string(a) + ":mailto:\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

void ImportAttendees(benchmark::State& state) {
    ScriptedMessageHost host;
    TempFile file;
    {
        std::ofstream out(file.path, std::ios::binary);
        out << AttendeesOfTheirOwn(state.range(0));
    }
    int64_t assignments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        doc->CreateDefaultProject();
        state.ResumeTiming();
        if (!ical::ImportICalendar(*doc, file.path.wstring()).ok) state.SkipWithError("import failed");
        state.PauseTiming();
        assignments = doc->GetProject(-1)->Assignments.GetSize();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["assignments"] = static_cast<double>(assignments);
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(ImportAttendees)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity();
BENCHMARK(Export)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Import)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
