// One paint of the graph view with one series (the planned amount of task
// rows, by week) over a project of 100,000 tasks spread over two years: the
// first paint, which builds the series, and a repaint, which keeps it. Runs
// under a display (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <memory>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/graph/Graph.h"

namespace lumora {
namespace {

class ScreenTable : public test::FakeTable {
public:
    int CalcPageRows() override { return 40; }
};

struct Screen {
    explicit Screen(int tasks) {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1400, 900));
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.ViewKind = 4;
        graph = new CGraph;
        graph->ViewPart = &part;
        graph->Table = &table;
        graph->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(1400, 900));
        graph->SetSize(1400, 900);
        SetElementInfoShown(false);
        CProject* project = CTimeScale::ProjectAt(&doc, -1);
        const TimeValue day0 = TIME::MakeTime(2024, 1, 8, 8);
        // Each task after the one before: finding the last root walks them all.
        CTask* last = nullptr;
        for (int i = 0; i < tasks; ++i) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Id = i + 1;
            project->Tasks.InsertTask(t, nullptr, last, false, false);
            last = t;
            // Two years of starts, each task a working week long.
            t->Plan.Start = day0 + static_cast<TimeValue>(i % 720) * 86400;
            t->Plan.Finish = t->Plan.Start + 4 * 86400 + 8 * 3600;
            t->Plan.Dur = doc.DocCalendar.GetWorkTime(t->Plan.Start, t->Plan.Finish);
            t->Plan.Amount = 10;
            table.Objects.push_back(t);
        }
        graph->GraphData.PeriodUnit = 6;
        graph->AddField(53, 0, 0, false, nullptr, false);
        view.Start = day0;
        view.End = day0 + 120 * 86400;
    }
    ~Screen() {
        if (wxTheApp) frame->Destroy();
    }
    CVexoDoc doc;
    test::FakeView view;
    test::FakeViewPart part;
    ScreenTable table;
    wxFrame* frame = nullptr;
    CGraph* graph = nullptr;
};

Screen& TheScreen() {
    static std::unique_ptr<Screen> screen;
    if (!screen) screen = std::make_unique<Screen>(100000);
    return *screen;
}

void BM_GraphFirstPaint(benchmark::State& state) {
    Screen& screen = TheScreen();
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        screen.graph->GraphData.Rebuild = 1;
        BaseGraphics g(dc);
        screen.graph->Draw(g);
    }
    state.counters["areas"] = static_cast<double>(screen.graph->Areas.size());
}

void BM_GraphRepaint(benchmark::State& state) {
    Screen& screen = TheScreen();
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    {
        BaseGraphics g(dc);
        screen.graph->Draw(g);
    }
    const int builds = screen.graph->SeriesBuilds;
    for (auto _ : state) {
        BaseGraphics g(dc);
        screen.graph->Draw(g);
    }
    state.counters["rebuilt"] = screen.graph->SeriesBuilds - builds;
}

BENCHMARK(BM_GraphFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GraphRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
