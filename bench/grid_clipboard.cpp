// The table's clipboard over 100,000 tasks: a copy of 10,000 whole rows
// (the text, and the private block of the elements with their links), and
// the paste of that block under the last row, one undo step with its
// refresh. Each runs on a fresh document.
#include <benchmark/benchmark.h>

#include <memory>

#include "TaskTableFixture.h"
#include "views/grid/GridClipboard.h"

using namespace lumora;

namespace {

struct MemoryClipboard : IGridClipboard {
    bool Open() override { return true; }
    void Close() override {}
    bool SetText(const std::wstring& t) override {
        text = t;
        return true;
    }
    bool GetText(std::wstring& t) override {
        t = text;
        return !text.empty();
    }
    bool SetContent(const std::wstring& t, const std::vector<uint8_t>& b, const std::vector<uint8_t>&) override {
        text = t;
        block = b;
        return true;
    }
    bool GetBlock(std::vector<uint8_t>& b) override {
        b = block;
        return !block.empty();
    }
    std::wstring text;
    std::vector<uint8_t> block;
};

constexpr int kTasks = 100000;

// Rows 1 .. count selected whole (the first summary's sub-tasks and on).
void SelectRows(RowsFixture& f, int count) {
    f.table.CurrentRow = 1;
    f.table.Selection = {-2, 1, -2, count};
}

void CopyRows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    MemoryClipboard clipboard;
    SetGridClipboard(&clipboard);
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<RowsFixture>(kTasks);
        SelectRows(*fixture, count);
        state.ResumeTiming();
        CopyTableToClipboard(fixture->table);
        state.PauseTiming();
        if (clipboard.block.empty()) state.SkipWithError("no block");
        state.counters["block_MB"] = static_cast<double>(clipboard.block.size()) / 1e6;
        fixture.reset();
        state.ResumeTiming();
    }
    SetGridClipboard(nullptr);
}
BENCHMARK(CopyRows)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void PasteRows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    MemoryClipboard clipboard;
    SetGridClipboard(&clipboard);
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<RowsFixture>(kTasks);
        RowsFixture& f = *fixture;
        SelectRows(f, count);
        CopyTableToClipboard(f.table);
        f.table.ClearSelection(true);
        f.table.CurrentRow = f.table.GetRowCount();
        f.table.Selection = {1, f.table.CurrentRow, 1, f.table.CurrentRow};
        f.doc.ClearUndoStack();
        state.ResumeTiming();
        PasteClipboardIntoTable(f.table, false);
        state.PauseTiming();
        if (f.doc.GetProject(0)->Tasks.GetSize() != kTasks + count) state.SkipWithError("not every row was pasted");
        if (f.doc.UndoStack.size() != 1) state.SkipWithError("not one step");
        fixture.reset();
        state.ResumeTiming();
    }
    SetGridClipboard(nullptr);
}
BENCHMARK(PasteRows)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
