// The live step of drawing a link in the Gantt chart over 100,000 tasks with
// 20,000 links (a 40-row screen): the drag from a bar's finish handle goes
// over the bars of the rows below and the chart between them, and each
// iteration is one move (the hit test that picks the successor and the
// type) and the redraw that shows it (the kept picture and the rubber band
// over it). Runs under a display (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <memory>

#include "GanttScreen.h"
#include "platform/gui/BaseGraphics.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {
namespace {

using bench::GanttScreen;

void BM_GanttLinkDragMove(benchmark::State& state) {
    static std::unique_ptr<GanttScreen> screen;
    if (!screen) screen = std::make_unique<GanttScreen>(static_cast<int>(state.range(0)), DataType::Task);
    CGANTT& chart = *screen->chart;
    chart.Data.ShowLinks = 1;
    chart.Data.LinkShowBits = 7;
    wxBitmap kept(1400, 900, 24), shown(1400, 900, 24);
    wxMemoryDC keptDc(kept), dc(shown);
    {
        BaseGraphics g(keptDc);
        chart.Draw(g);
    }
    // The press: past the finish of the bar of the first leaf row on the
    // screen, where the link handle lies.
    int row = 1;
    auto* from = dynamic_cast<CTask*>(screen->table.Objects[static_cast<size_t>(row)]);
    RectF bar;
    if (!from || !chart.GetElementRect(from, bar, &chart.Data.BarPos[BarLayer::Main], row)) {
        state.SkipWithError("no bar to draw from");
        return;
    }
    const float tol = std::clamp(bar.Width / 3, 5.0f, 15.0f);
    const float px = bar.X + bar.Width + 2.5f * tol, py = bar.Y + bar.Height / 2;
    chart.MouseMove(px, py, false);
    chart.MouseDown(px, py);
    if (chart.DragMode != DragLinkFromFinish) {
        state.SkipWithError("the press does not draw a link");
        return;
    }
    chart.MouseMove(px, py, true);
    // The moves: down the screen's rows and across the chart, over bars and
    // the free chart between them.
    int k = 0;
    for (auto _ : state) {
        const int r = 2 + k % 36;
        float y = 0, h = 0;
        screen->table.GetRowRect(r, y, h);
        const float x = 100.0f + static_cast<float>((k * 37) % 1200);
        chart.MouseMove(x, y + h / 2, true);
        dc.Blit(0, 0, 1400, 900, &keptDc, 0, 0);
        BaseGraphics g(dc);
        chart.DrawOverlay(g);
        ++k;
    }
    // Let go over no task: nothing is kept.
    chart.MouseMove(1390, py, true);
    chart.MouseUp(1390, py);
    state.counters["links"] = static_cast<double>(CTimeScale::ProjectAt(&screen->doc, -1)->Links.GetSize());
}
BENCHMARK(BM_GanttLinkDragMove)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
