// One refresh of a view part's task table: every row rebuilt from the
// project's tasks, then sorted and headed by the layout's keys. Tasks come
// in summaries of 49 subtasks with scattered start dates; the refresh runs
// without keys, with one date key, and with one date key that keeps the
// outline; and without keys after an edit of one task's duration, which
// changes no row, so the table keeps its rows. The time must grow linearly
// with the tasks.
#include <benchmark/benchmark.h>

#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/core/Time.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

using namespace lumora;

namespace {

struct RefreshFixture {
    explicit RefreshFixture(int count) {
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
            // Scattered over 1,000 days, so the sort has work to do.
            t->SetMustStart(first + static_cast<TimeValue>((i * 7919L) % 1000) * 86400, false);
            if (i % 50 == 0) {
                tasks.InsertTask(t, nullptr, lastRoot, false, false);
                lastRoot = t;
                lastChild = nullptr;
            } else if (lastChild) {
                tasks.InsertTask(t, nullptr, lastChild, false, false);
                lastChild = t;
            } else {
                t->Parent = lastRoot;
                tasks.InsertTask(t, nullptr, nullptr, false, false);
                lastChild = t;
            }
        }
        part.Document = &doc;
        part.Standalone = true;
        part.Table = &table;
        table.Part = &part;
        table.SetClientRectF({0, 0, 1200, 900});
        table.PrepareDataType(false);
    }
    CVexoDoc doc;
    CViewPartCore part;
    CGridTable table;
};

void Refresh(benchmark::State& state, bool dateKey, bool keepOutline, bool valueEdit = false) {
    const int n = static_cast<int>(state.range(0));
    RefreshFixture f(n);
    CGridLayout& layout = f.table.GetLayout();
    if (dateKey) {
        layout.Keys[0].Field = TaskField::MustStart;
        layout.Keys[0].SortOnly = 1;
    }
    layout.GroupOption4 = keepOutline ? 1 : 0;
    f.part.RefreshGrid();
    if (f.table.GetRowCount() != n) state.SkipWithError("the table does not list every task");
    if (dateKey && !keepOutline)
        for (int r = 1; r < n; ++r)
            if (f.table.GetRowObject(r - 1)->GetDateValue(TaskField::MustStart) >
                f.table.GetRowObject(r)->GetDateValue(TaskField::MustStart)) {
                state.SkipWithError("the rows are not in date order");
                break;
            }
    CTask* edited = f.doc.GetProject(0)->Tasks.GetTask(n / 2);
    int days = 2;
    for (auto _ : state) {
        if (valueEdit) {
            state.PauseTiming();
            days = days == 2 ? 3 : 2;
            std::wstring text = std::to_wstring(days);
            edited->SetFieldText(TaskField::PlanDur, text);
            state.ResumeTiming();
        } else {
            // Rows made new, so that each refresh builds them.
            f.table.RowsChanged();
        }
        f.part.RefreshGrid();
        benchmark::DoNotOptimize(f.table.GetRowCount());
    }
    if (f.table.GetRowCount() != n) state.SkipWithError("the table does not list every task");
    state.counters["tasks"] = n;
}

void NoKeys(benchmark::State& state) { Refresh(state, false, false); }
void DateKey(benchmark::State& state) { Refresh(state, true, false); }
void DateKeyKeepOutline(benchmark::State& state) { Refresh(state, true, true); }
void NoKeysAfterValueEdit(benchmark::State& state) { Refresh(state, false, false, true); }

}  // namespace

BENCHMARK(NoKeys)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DateKey)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DateKeyKeepOutline)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(NoKeysAfterValueEdit)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
