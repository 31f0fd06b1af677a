// The row commands of a task table over 100,000 tasks (summaries of 49
// sub-tasks), each one gesture with its undo step and its refresh: the
// deletion of 10,000 selected sub-tasks, and the indent of 1,000 selected
// summaries under the one above them. Each runs on a fresh document. And
// what the table and the time slider ask of the rows after each edit: the
// heading above every painted row once the values changed, and the rows'
// time range.
#include <benchmark/benchmark.h>

#include <memory>

#include "TaskTableFixture.h"
#include "model/schedule/tasks/Task.h"
#include "views/grid/GridTable.h"

using namespace lumora;

namespace {

constexpr int kTasks = 100000;

void DeleteSelected(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<RowsFixture>(kTasks);
        RowsFixture& f = *fixture;
        // Every fifth sub-task, until the count is reached.
        int marked = 0;
        bool first = true;
        for (int r = 0; r < f.table.GetRowCount() && marked < count; ++r) {
            auto* t = static_cast<CTask*>(f.table.GetRowObject(r));
            if (!t || !t->Parent || r % 5) continue;
            if (first) f.table.CurrentRow = r;
            else f.table.SetRowMarked(r, true);
            first = false;
            ++marked;
        }
        state.ResumeTiming();
        f.part.RunTableCommand(CmdDeleteElements);
        state.PauseTiming();
        if (f.doc.GetProject(0)->Tasks.GetSize() != kTasks - count) state.SkipWithError("not every task went");
        fixture.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(DeleteSelected)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void IndentSelected(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<RowsFixture>(kTasks);
        RowsFixture& f = *fixture;
        // The summaries after the first, each with its 49 sub-tasks.
        int marked = 0;
        for (int r = 0; r < f.table.GetRowCount() && marked < count; ++r) {
            auto* t = static_cast<CTask*>(f.table.GetRowObject(r));
            if (!t || t->Parent || r == 0) continue;
            if (marked == 0) f.table.CurrentRow = r;
            else f.table.SetRowMarked(r, true);
            ++marked;
        }
        CTask* above = static_cast<CTask*>(f.table.GetRowObject(0));
        state.ResumeTiming();
        f.part.RunTableCommand(CmdIndent);
        state.PauseTiming();
        int children = 0;
        for (CBaseHier* c = above->FirstChild; c; c = c->NextSibling()) ++children;
        if (children != 49 + count) state.SkipWithError("the summaries are not under the first");
        fixture.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(IndentSelected)->Arg(1000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

RowsFixture& Kept() {
    static RowsFixture fixture(kTasks);
    return fixture;
}

void HeadingsAfterEdit(benchmark::State& state) {
    RowsFixture& f = Kept();
    const int middle = f.table.GetRowCount() / 2;
    int level = 0;
    for (auto _ : state) {
        f.table.InvalidateColumnSums();
        for (int r = middle; r < middle + 40; ++r) level += f.table.HeadingLevelAbove(r);
    }
    benchmark::DoNotOptimize(level);
}
BENCHMARK(HeadingsAfterEdit)->Unit(benchmark::kMillisecond);

void RowsTimeRange(benchmark::State& state) {
    RowsFixture& f = Kept();
    TimeValue start = 0, finish = 0;
    for (auto _ : state) {
        if (!f.table.GetRowsTimeRange(start, finish)) state.SkipWithError("the rows have no time");
    }
    benchmark::DoNotOptimize(finish);
}
BENCHMARK(RowsTimeRange)->Unit(benchmark::kMillisecond);

}  // namespace
