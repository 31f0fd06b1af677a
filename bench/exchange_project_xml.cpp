// Export and import of the desktop scheduler's project XML for a generated
// document (tasks on 50 buildings of 10 floors, chained on their floors,
// linked finish-start to two earlier tasks, each with an assignment of one
// of 20 resources). The export writes every task, link, resource and
// assignment and renames the finished file over the target; the import
// checks the whole file, then reads it into a new document as one step,
// ending in the document's recalculation. The files of N calendars or N
// resources of one name (1,000 to 100,000) each number their names through
// names read once: they should grow linearly.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GeneratedDocument.h"
#include "PeakMemory.h"
#include "exchange/ProjectXml.h"
#include "platform/Messages.h"

using namespace lumora;
namespace fs = std::filesystem;

namespace {

struct TempFile {
    fs::path path = fs::temp_directory_path() / ("lumora_bench_" + std::to_string(::getpid()) + ".xml");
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
        if (!projxml::SaveMSPXML(g.doc(), file.path.wstring()).ok) state.SkipWithError("export failed");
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
        projxml::SaveMSPXML(g.doc(), file.path.wstring());
    }
    int tasks = 0, links = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        state.ResumeTiming();
        const projxml::ImportResult r = projxml::OpenMSPXML(*doc, file.path.wstring());
        if (!r.ok) state.SkipWithError("import failed");
        tasks = r.tasks;
        links = r.links;
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["tasks"] = tasks;
    state.counters["links"] = links;
    state.counters["peak_MB"] = bench::PeakMegabytes();
}

// A project file of N calendars (kind 0) or N resources (kind 1), all of
// one name.
std::string OfOneName(int64_t n, int64_t kind) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">"
                    "<SaveVersion>14</SaveVersion><Name>Many</Name><StartDate>2027-01-04T08:00:00</StartDate>";
    x += kind == 0 ? "<Calendars>" : "<Resources>";
    for (int64_t i = 1; i <= n; ++i) {
        const std::string uid = std::to_string(i);
        if (kind == 0)
            x += "<Calendar><UID>" + uid +
                 "</UID><Name>Site</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1</BaseCalendarUID>"
                 "<WeekDays><WeekDay><DayType>2</DayType><DayWorking>1</DayWorking></WeekDay></WeekDays></Calendar>";
        else
            x += "<Resource><UID>" + uid + "</UID><ID>" + uid + "</ID><Name>Crew</Name></Resource>";
    }
    x += kind == 0 ? "</Calendars>" : "</Resources>";
    return x + "<Tasks><Task><UID>1</UID><ID>1</ID><Name>T</Name><OutlineNumber>1</OutlineNumber><OutlineLevel>1</OutlineLevel>"
               "<Start>2027-01-04T08:00:00</Start><Duration>PT8H0M0S</Duration></Task></Tasks></Project>";
}

void ImportOfOneName(benchmark::State& state) {
    ScriptedMessageHost host;
    TempFile file;
    {
        std::ofstream out(file.path, std::ios::binary);
        out << OfOneName(state.range(0), state.range(1));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        state.ResumeTiming();
        if (!projxml::OpenMSPXML(*doc, file.path.wstring()).ok) state.SkipWithError("import failed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(ImportOfOneName)->ArgsProduct({{1000, 10000, 100000}, {0}})->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ImportOfOneName)->ArgsProduct({{1000, 10000, 100000}, {1}})->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(Export)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Import)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
