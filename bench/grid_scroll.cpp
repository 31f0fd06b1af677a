// One scroll step of a table: the top row moves by one, the page rows are
// counted, the row under a point is found and one page of cell texts is
// made; with uniform rows and with rows of their own heights. The step must
// cost the same for 1,000 and 100,000 rows.
#include <benchmark/benchmark.h>

#include "grid/GridFixture.h"
#include "grid/GridTableFixture.h"
#include "views/grid/GridTable.h"

using namespace lumora;
using namespace lumora::test;

namespace {

struct ScrollFixture {
    ScrollFixture(int rows, bool ownHeights) {
        table.BindArray(&items);
        table.PrepareDataType(false);
        CGridColumnArray& set = table.GetColumns();
        set.RemoveAll();
        for (int f : {0, int(ItemField::Name), int(ItemField::Amount), int(ItemField::Start), int(ItemField::Note), 2})
            set.AddColumn(&items, f, 80);
        for (int i = 0; i < rows; ++i) {
            CGridTestItem* item = items.AddItem(L"Item", i * 0.5);
            item->Note = L"note";
            item->RowHeight = static_cast<float>(12 + i % 20);
            table.AddRow(item);
        }
        // A chart that draws a row's members on lines of their own gives the
        // rows their own heights.
        chart.inRow = !ownHeights;
        table.Companion = &chart;
        table.SetClientRectF({0, 0, 1200, 900});
        table.UpdateScrollBars();
    }
    CGridTestArray items;
    FakeCompanion chart;
    CGridTable table;
};

void ScrollStep(benchmark::State& state, bool ownHeights) {
    const int n = static_cast<int>(state.range(0));
    ScrollFixture f(n, ownHeights);
    CGridTable& t = f.table;
    CGridLayout& layout = t.GetLayout();
    const int columns = t.GetColumnCount();
    std::wstring text;
    if (ownHeights != t.UsesOwnHeights()) state.SkipWithError("the rows do not have the heights asked for");
    int top = n / 2;
    for (auto _ : state) {
        layout.TopRow = top;
        const int page = t.CalcPageRows(true, 1.0f, 0);
        int row = 0;
        t.HitTestRow({100.0f, 300.0f}, nullptr, &row, nullptr);
        size_t chars = 0;
        for (int r = top; r < top + page && r < n; ++r)
            for (int c = 0; c < columns; ++c) {
                text.clear();
                t.GetCellText(c, r, text);
                chars += text.size();
            }
        benchmark::DoNotOptimize(chars);
        benchmark::DoNotOptimize(row);
        if (++top >= n - 100) top = n / 2;
    }
}

void Uniform(benchmark::State& state) { ScrollStep(state, false); }
void OwnHeights(benchmark::State& state) { ScrollStep(state, true); }

}  // namespace

BENCHMARK(Uniform)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OwnHeights)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
