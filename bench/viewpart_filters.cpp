// The rows of a task table over 100,000 tasks built again through three
// filter conditions (a name that contains a digit, a start in a quarter,
// a planned duration of at least a day), as a quick filter rebuilds them.
#include <benchmark/benchmark.h>

#include "TaskTableFixture.h"
#include "model/records/Filter.h"
#include "model/schedule/tasks/TaskField.h"

using namespace lumora;

namespace {

constexpr int kTasks = 100000;

// Conditions by bits of the argument: 1 the name, 2 the start, 4 the
// duration; 0 none (the rows alone).
void RowsThroughConditions(benchmark::State& state) {
    const int64_t which = state.range(0);
    RowsFixture f(kTasks);
    CQFilter name;
    name.Field = TaskField::Name;
    name.Operator = CQFilter::ContainsText;
    name.ValueKind = CQFilter::TypeText;
    name.Value = L"7";
    CQFilter start;
    start.Field = TaskField::EarlyStart;
    start.Operator = CQFilter::Between;
    start.ValueKind = CQFilter::TypeDate;
    start.DateValue = TIME::MakeTime(2026, 4, 1);
    start.DateValue2 = TIME::MakeTime(2026, 6, 30, 23, 59, 59);
    CQFilter duration;
    duration.Field = TaskField::PlanDur;
    duration.Operator = CQFilter::AtLeast;
    duration.ValueKind = CQFilter::TypeNumber;
    duration.Number = 1;
    int bit = 1;
    for (const CQFilter* c : {&name, &start, &duration}) {
        if (which & bit) f.part.Filters.Add(*c);
        bit <<= 1;
    }
    int rows = 0;
    for (auto _ : state) {
        f.part.RefreshGrid();
        rows = f.table.GetRowCount();
    }
    if (rows == 0 || (which == 7 && rows >= kTasks)) state.SkipWithError("the conditions kept no rows or every row");
    state.counters["rows"] = rows;
}
BENCHMARK(RowsThroughConditions)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(7)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

