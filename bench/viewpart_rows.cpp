// The row commands of a task table over 100,000 tasks (summaries of 49
// sub-tasks), each one gesture with its undo step and its refresh: the
// deletion of 10,000 selected sub-tasks, and the indent of 1,000 selected
// summaries under the one above them. Each runs on a fresh document.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Time.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

using namespace lumora;

namespace {

struct RowsFixture {
    explicit RowsFixture(int count) {
        CProject* p = doc.GetProject(0);
        CTaskArray& tasks = p->Tasks;
        tasks.Reserve(count);
        const TimeValue first = TIME::MakeTime(2026, 1, 5, 8);
        CBaseHier* lastRoot = nullptr;
        CBaseHier* lastChild = nullptr;
        for (int i = 0; i < count; ++i) {
            auto* t = static_cast<CTask*>(tasks.NewElement());
            t->Id = i + 1;
            t->Name = L"Task " + std::to_wstring(i + 1);
            t->Plan.Dur = 8 * 3600;
            t->SetMustStart(first + static_cast<TimeValue>((i * 7919L) % 1000) * 86400, false);
            if (i % 50 == 0) {
                tasks.InsertTask(t, nullptr, lastRoot, false, false);
                lastRoot = t;
                lastChild = nullptr;
            } else {
                if (!lastChild) t->Parent = lastRoot;
                tasks.InsertTask(t, nullptr, lastChild, false, false);
                lastChild = t;
            }
        }
        tasks.RenumberOutline();
        doc.RecalcAll();
        part.Document = &doc;
        part.Standalone = true;
        part.Table = &table;
        table.Part = &part;
        table.SetClientRectF({0, 0, 1200, 900});
        table.PrepareDataType(false);
        part.RefreshGrid();
        table.ClearSelection(true);
    }
    CVexoDoc doc;
    CViewPartCore part;
    CGridTable table;
};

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

}  // namespace
