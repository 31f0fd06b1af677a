// One paint of a 40-row Gantt screen over a generated project of summaries of
// ten tasks each, with ten bars that span rows, at 1,000 and 100,000
// tasks: the paint visits the painted rows only, so the figure stays flat.
// Runs under a display (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <map>
#include <memory>

#include "document/VexoDoc.h"
#include "model/Project.h"
#include "model/Task.h"
#include "model/TaskArray.h"
#include "model/core/Time.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/gantt/Gantt.h"

namespace lumora {
namespace {

class ScreenTable : public test::FakeTable {
public:
    int CalcPageRows() override { return 40; }
};

struct Screen {
    explicit Screen(int tasks) {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1400, 900));
        chart = new CGANTT;
        chart->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(1400, 900));
        chart->SetSize(1400, 900);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        chart->ViewPart = &part;
        chart->Table = &table;
        SetElementInfoShown(false);
        CProject* project = CTimeScale::ProjectAt(&doc, -1);
        const TimeValue day0 = TIME::MakeTime(2024, 1, 8, 8);
        CTask* summary = nullptr;
        for (int i = 0; i < tasks; ++i) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Id = i + 1;
            bool isSummary = i % 11 == 0;
            t->Parent = isSummary ? nullptr : summary;
            project->Tasks.InsertTask(t, nullptr, isSummary ? project->Tasks.GetLastRoot() : summary->GetLastChild(),
                                      false, false);
            TimeValue s = day0 + static_cast<TimeValue>(i % 200) * 86400;
            t->Plan.Start = s;
            t->Plan.Finish = s + 3 * 86400 + 8 * 3600;
            t->Plan.Dur = doc.DocCalendar.GetWorkTime(t->Plan.Start, t->Plan.Finish);
            // Five bars of each spanning type whatever the size: a type-6 bar
            // covers the whole chart height, and a plan holds a few of them.
            if (i % (tasks / 5) == 5) t->BarType = 5;
            if (i % (tasks / 5) == 7) t->BarType = 6;
            if (isSummary) summary = t;
            table.Objects.push_back(t);
        }
        view.Start = day0;
        view.End = day0 + 60 * 86400;
    }
    // The screens are kept until the process ends, after the window library
    // has shut down; their windows go with it.
    ~Screen() {
        if (wxTheApp) frame->Destroy();
    }
    CVexoDoc doc;
    test::FakeView view;
    test::FakeViewPart part;
    ScreenTable table;
    wxFrame* frame = nullptr;
    CGANTT* chart = nullptr;
};

void BM_GanttScreen(benchmark::State& state) {
    static std::map<int, std::unique_ptr<Screen>> screens;
    auto& screen = screens[static_cast<int>(state.range(0))];
    if (!screen) screen = std::make_unique<Screen>(static_cast<int>(state.range(0)));
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        BaseGraphics g(dc);
        screen->chart->Draw(g);
    }
}
BENCHMARK(BM_GanttScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
