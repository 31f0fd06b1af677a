// A task table of 100,000 tasks to files and back: the text export and its
// import into an empty document's task table (one undo step), and the same
// with an .xlsx workbook. Each import runs on a fresh document; the imports
// also read a table of 20,000 tasks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "TaskTableFixture.h"
#include "views/grid/TableExchange.h"

using namespace lumora;

namespace {

constexpr int kTasks = 100000;

std::wstring TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("lumora_bench_") + std::to_string(::getpid()) + name))
        .wstring();
}

// The written file, made once.
struct Written {
    Written(bool workbook, int tasks)
        : path(TempFile((std::to_string(tasks) + (workbook ? ".xlsx" : ".txt")).c_str())) {
        RowsFixture f(tasks);
        std::wstring error;
        if (workbook) ExportTableWorkbook(f.table, path, error);
        else ExportTableText(f.table, path, true, error);
    }
    ~Written() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    std::wstring path;
};

void Export(benchmark::State& state, bool workbook) {
    RowsFixture f(kTasks);
    const std::wstring path = TempFile(workbook ? "_out.xlsx" : "_out.txt");
    for (auto _ : state) {
        std::wstring error;
        const bool ok = workbook ? ExportTableWorkbook(f.table, path, error) : ExportTableText(f.table, path, true, error);
        if (!ok) state.SkipWithError("the export failed");
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// The first sheet, whatever else the workbook holds.
struct FirstSheet : ITableFileHost {
    bool AskPath(bool, const std::wstring&, const std::wstring&, std::wstring&, int&) override { return false; }
    int ChooseSheet(const std::vector<std::wstring>&) override { return 0; }
    void OpenFile(const std::wstring&) override {}
};

void Import(benchmark::State& state, bool workbook) {
    static FirstSheet host;
    SetTableFileHost(&host);
    // Only the file this import reads: a filtered run makes no other.
    static std::map<std::pair<bool, int>, std::unique_ptr<Written>> files;
    const int tasks = static_cast<int>(state.range(0));
    std::unique_ptr<Written>& written = files[{workbook, tasks}];
    if (!written) written = std::make_unique<Written>(workbook, tasks);
    const std::wstring& path = written->path;
    for (auto _ : state) {
        state.PauseTiming();
        auto into = std::make_unique<RowsFixture>(0);
        state.ResumeTiming();
        std::wstring error;
        const bool ok = workbook ? ImportTableWorkbook(into->table, path, error)
                                 : ImportTableText(into->table, path, true, error);
        state.PauseTiming();
        if (!ok || into->doc.GetProject(0)->Tasks.GetSize() != tasks) state.SkipWithError("the import failed");
        into.reset();
        state.ResumeTiming();
    }
}

void ExportText(benchmark::State& s) { Export(s, false); }
void ExportWorkbook(benchmark::State& s) { Export(s, true); }
void ImportText(benchmark::State& s) { Import(s, false); }
void ImportWorkbook(benchmark::State& s) { Import(s, true); }
BENCHMARK(ExportText)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ExportWorkbook)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ImportText)->Arg(20000)->Arg(kTasks)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ImportWorkbook)->Arg(20000)->Arg(kTasks)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
