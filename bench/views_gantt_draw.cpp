// One paint of a 40-row Gantt screen over a generated project of summaries of
// ten tasks each, with ten bars that span rows, 20,000 links and a note to
// every fiftieth task, at 1,000
// and 100,000 tasks; and screens of task-pool, resource and place rows over
// the same project, ten elements to a row. The paint visits the painted rows
// only, so the figures stay flat. The paint after an edit works out again
// what follows the values under the rows (bar types, deleted marks, spans).
// Runs under a display (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>

#include <map>
#include <memory>

#include "GanttScreen.h"
#include "platform/gui/BaseGraphics.h"

namespace lumora {
namespace {

using bench::GanttScreen;

void PaintScreen(benchmark::State& state, int rows, bool edited = false) {
    static std::map<std::pair<int, int>, std::unique_ptr<GanttScreen>> screens;
    auto& screen = screens[{static_cast<int>(state.range(0)), rows}];
    if (!screen) screen = std::make_unique<GanttScreen>(static_cast<int>(state.range(0)), rows);
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        if (edited) screen->chart->InvalidateContent();
        BaseGraphics g(dc);
        screen->chart->Draw(g);
    }
}
void BM_GanttScreen(benchmark::State& state) { PaintScreen(state, DataType::Task); }
void BM_GanttPoolRows(benchmark::State& state) { PaintScreen(state, DataType::TaskPool); }
void BM_GanttResourceRows(benchmark::State& state) { PaintScreen(state, DataType::Resource); }
void BM_GanttPlaceRows(benchmark::State& state) { PaintScreen(state, DataType::Place); }
void BM_GanttAfterEdit(benchmark::State& state) { PaintScreen(state, DataType::Task, true); }
BENCHMARK(BM_GanttScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanttPoolRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanttResourceRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanttPlaceRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanttAfterEdit)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
