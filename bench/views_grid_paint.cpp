// One page paint of a table of 1,000 and 100,000 rows: a heat-shaded number
// column and a header caption with the column's "{sum}". The ranges and
// sums are kept per column, so a paint costs the same for any row count.
// Runs under a display (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>

#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridFixture.h"
#include "views/grid/GridSettings.h"
#include "views/grid/GridTable.h"

using namespace lumora;
using namespace lumora::test;

namespace {

struct PaintFixture {
    explicit PaintFixture(int rows) {
        SetElementInfoShown(false);
        TableSettings().HotValues = true;
        table.BindArray(&items);
        table.PrepareDataType(false);
        CGridColumnArray& set = table.GetColumns();
        set.RemoveAll();
        for (int f : {0, int(ItemField::Name), int(ItemField::Amount), int(ItemField::Start), int(ItemField::Note)})
            set.AddColumn(&items, f, 120);
        CGridColumn& heat = set.GetAt(2);
        heat.Options |= ColumnOption::OwnFill;
        heat.FillForWrite().Kind = 3;
        heat.FillForWrite().Color1 = heat.FillForWrite().Color2 = 0xFFFF0000u;
        items.UserFieldNames.resize(ItemField::Count);
        items.UserFieldNames[ItemField::Amount] = L"Amount {sum}";
        for (int i = 0; i < rows; ++i) {
            CGridTestItem* item = items.AddItem(L"Item", (i % 201) - 100.0);
            item->Note = L"note";
            table.AddRow(item);
        }
        table.SetClientRectF({0, 0, 1200, 900});
        table.GetLayout().TopRow = rows / 2;
    }
    CGridTestArray items;
    CGridTable table;
};

void PagePaint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    PaintFixture f(n);
    wxBitmap bitmap(1200, 900, 24);
    wxMemoryDC dc(bitmap);
    BaseGraphics g(dc);
    std::wstring caption;
    f.table.GetHeaderCaption(2, caption);
    if (caption.find(L"{sum}") != std::wstring::npos) state.SkipWithError("the header keeps its token");
    for (auto _ : state) {
        f.table.PaintTable(g, true);
        benchmark::DoNotOptimize(f.table.PageRows);
    }
    state.counters["rows"] = n;
}

}  // namespace

BENCHMARK(PagePaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
