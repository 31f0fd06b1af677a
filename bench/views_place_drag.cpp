// The live step of a finish drag in the place diagram: 100,000 tasks on
// 1,000 places (a hundred a place, a 40-row screen), the pointer moving a
// day at a time so that every step edits the task; each iteration is one
// move and the paint that shows it. Runs under a display (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/placediagram/PlaceDiag.h"

namespace lumora {
namespace {

class ScreenTable : public test::FakeTable {
public:
    int CalcPageRows() override { return 40; }
};

struct Site {
    Site(int places, int tasksEach) {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1400, 900));
        chart = new CPlaceDiag;
        chart->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(1400, 900));
        chart->SetSize(1400, 900);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.DataType = DataType::Place;
        part.ViewKind = 8;
        chart->ViewPart = &part;
        chart->Table = &table;
        table.RowHeight = 20;
        SetElementInfoShown(false);
        CProject* project = CTimeScale::ProjectAt(&doc, -1);
        CPlaceArray& list = doc.GetPlaceArray();
        const TimeValue day0 = TIME::MakeTime(2024, 1, 8, 8);
        int id = 0;
        for (int p = 0; p < places; ++p) {
            auto* place = static_cast<CPlace*>(list.NewElement());
            place->Id = p + 1;
            place->Code = L"P" + std::to_wstring(p);
            list.AppendRoot(place);
            table.Objects.push_back(place);
            for (int k = 0; k < tasksEach; ++k) {
                auto* t = static_cast<CTask*>(project->Tasks.NewElement());
                t->Id = ++id;
                project->Tasks.AppendRoot(t);
                t->Plan.Start = day0 + static_cast<TimeValue>(k % 50) * 2 * 86400;
                t->Plan.Dur = 3 * 8 * 3600;
                t->Plan.Finish = doc.DocCalendar.AddWorkTime(t->Plan.Start, t->Plan.Dur);
                t->PlaceType = 1;
                t->AddToPlace(place);
            }
        }
        list.RenumberOutline();
        project->Tasks.RenumberOutline();
        view.Start = day0;
        view.End = day0 + 30 * 86400;
        dragged = project->Tasks.GetTask(0);
    }
    ~Site() {
        if (wxTheApp) frame->Destroy();
    }
    CVexoDoc doc;
    test::FakeView view;
    test::FakeViewPart part;
    ScreenTable table;
    wxFrame* frame = nullptr;
    CPlaceDiag* chart = nullptr;
    CTask* dragged = nullptr;
};

void BM_PlaceFinishDragStep(benchmark::State& state) {
    static std::unique_ptr<Site> site;
    if (!site) site = std::make_unique<Site>(1000, 100);
    CPlaceDiag& chart = *site->chart;
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    {
        BaseGraphics g(dc);
        chart.Draw(g);
    }
    // Press in the finish third, the swallowed move, the step time and the
    // step that opens the undo step; then every move edits.
    PointF p1, p2;
    chart.GetTaskLine(*site->dragged, p1, p2);
    const float x = p1.X + (p2.X - p1.X) * 0.8f, y = p1.Y + (p2.Y - p1.Y) * 0.8f;
    const float day = chart.TimeToX(site->view.Start + 86400) - chart.TimeToX(site->view.Start);
    chart.MouseMove(x, y, false);
    chart.MouseDown(x, y);
    chart.MouseMove(x, y, true);
    chart.MouseMove(x, y, true);
    chart.MouseMove(x + day, y, true);
    int k = 0;
    double move = 0, paint = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        chart.MouseMove(x + day * static_cast<float>(2 + (k++ % 2)), y, true);
        const auto t1 = std::chrono::steady_clock::now();
        BaseGraphics g(dc);
        chart.Draw(g);
        const auto t2 = std::chrono::steady_clock::now();
        move += std::chrono::duration<double, std::milli>(t1 - t0).count();
        paint += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    // The share of the model step and of the paint in each move.
    state.counters["step_ms"] = move / static_cast<double>(std::max(k, 1));
    state.counters["paint_ms"] = paint / static_cast<double>(std::max(k, 1));
    chart.MouseUp(x, y);
}
BENCHMARK(BM_PlaceFinishDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
