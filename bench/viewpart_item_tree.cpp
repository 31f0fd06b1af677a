// The rows of a 100,000-task part through its item tree: two checked task
// pools (either passes) and a checked period (which must pass too). A third
// of the tasks are of each of three pools and their dates spread over two
// years, so that about a third of the pools' tasks fall in the period.
#include <benchmark/benchmark.h>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/records/TimeValue.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

using namespace lumora;

namespace {

struct TreeFixture {
    explicit TreeFixture(int count) {
        std::vector<CTaskPool*> pools;
        for (int k = 0; k < 3; ++k) {
            auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
            pool->Code = L"P" + std::to_wstring(k);
            pool->Name = L"Pool " + std::to_wstring(k);
            doc.TaskPools().Add(pool);
            pools.push_back(pool);
        }
        CProject* p = doc.GetProject(0);
        CTaskArray& tasks = p->Tasks;
        tasks.Reserve(count);
        const TimeValue first = TIME::MakeTime(2026, 1, 5, 8);
        CBaseHier* last = nullptr;
        for (int i = 0; i < count; ++i) {
            auto* t = static_cast<CTask*>(tasks.NewElement());
            t->Id = i + 1;
            t->Name = L"Task " + std::to_wstring(i + 1);
            t->Plan.Start = first + static_cast<TimeValue>((i * 7919L) % 730) * 86400;
            t->Plan.Dur = 8 * 3600;
            t->Plan.Finish = t->Plan.Start + 8 * 3600;
            tasks.InsertTask(t, nullptr, last, false, false);
            last = t;
            t->SetTaskPool(pools[static_cast<size_t>(i % 3)]);
        }
        period.Start = first;
        period.Finish = first + 243 * 86400;
        part.Document = &doc;
        part.Standalone = true;
        part.Table = &table;
        table.Part = &part;
        table.SetClientRectF({0, 0, 1200, 900});
        table.PrepareDataType(false);
        part.TreeChecked = {{TreeItemData::Object, 0, pools[0]},
                            {TreeItemData::Object, 0, pools[1]},
                            {TreeItemData::Period, 0, &period}};
    }
    CVexoDoc doc;
    CTimeValue period;
    CViewPartCore part;
    CGridTable table;
};

void TwoPoolsAndAPeriod(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TreeFixture f(n);
    f.part.RefreshGrid();
    const int rows = f.table.GetRowCount();
    if (rows <= 0 || rows >= n * 2 / 3)
        state.SkipWithError(("the tree does not filter the rows: " + std::to_string(rows)).c_str());
    for (auto _ : state) {
        f.part.RefreshGrid();
        benchmark::DoNotOptimize(f.table.GetRowCount());
    }
    state.counters["rows"] = rows;
}

}  // namespace

BENCHMARK(TwoPoolsAndAPeriod)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
