// One paint of the time table: 40 visible task rows, two fields (planned
// hours and planned amount) by week over two years, for projects of 1,000
// to 100,000 tasks (the paint should not grow with the rows it does not
// show), and one group row that sums 100,000 tasks. Runs under a display
// (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <map>
#include <memory>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/timetable/TimeTable.h"

namespace lumora {
namespace {

class ScreenTable : public test::FakeTable {
public:
    int CalcPageRows() override { return 40; }
};

struct Screen {
    Screen(int tasks, bool group) {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1400, 900));
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.ViewKind = 3;
        table = new CTimeTable;
        table->ViewPart = &part;
        table->Table = &rows;
        table->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(1400, 900));
        table->SetSize(1400, 900);
        SetElementInfoShown(false);
        rows.RowHeight = 20;
        CProject* project = CTimeScale::ProjectAt(&doc, -1);
        const TimeValue day0 = TIME::MakeTime(2024, 1, 8, 8);
        std::vector<CBaseData*> all;
        for (int i = 0; i < tasks; ++i) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Id = i + 1;
            project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
            // Two years of starts, each task a working week long.
            t->Plan.Start = day0 + static_cast<TimeValue>(i % 720) * 86400;
            t->Plan.Finish = t->Plan.Start + 4 * 86400 + 8 * 3600;
            t->Plan.Dur = doc.DocCalendar.GetWorkTime(t->Plan.Start, t->Plan.Finish);
            t->SetFieldValue(53, 100);
            all.push_back(t);
        }
        if (group) {
            rows.Objects.push_back(nullptr);
            rows.Children.push_back(all);
        } else {
            rows.Objects = all;
        }
        table->Settings.RemoveAllFields();
        table->Settings.PeriodUnit = 6;
        if (!group) table->AddField(88, 6);
        table->AddField(53, 6);
        view.Start = day0;
        view.End = day0 + 730 * 86400;
    }
    ~Screen() {
        if (wxTheApp) frame->Destroy();
    }
    CVexoDoc doc;
    test::FakeView view;
    test::FakeViewPart part;
    ScreenTable rows;
    wxFrame* frame = nullptr;
    CTimeTable* table = nullptr;
};

Screen& TheScreen(int tasks, bool group) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Screen>> screens;
    auto& s = screens[{tasks, group}];
    if (!s) s = std::make_unique<Screen>(tasks, group);
    return *s;
}

void BM_TimeTablePaint(benchmark::State& state) {
    Screen& screen = TheScreen(static_cast<int>(state.range(0)), false);
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        BaseGraphics g(dc);
        screen.table->Draw(g);
    }
    state.counters["cells"] = static_cast<double>(screen.table->Cells.size());
}

void BM_TimeTableGroupRow(benchmark::State& state) {
    Screen& screen = TheScreen(100000, true);
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        BaseGraphics g(dc);
        screen.table->Draw(g);
    }
    state.counters["cells"] = static_cast<double>(screen.table->Cells.size());
}

BENCHMARK(BM_TimeTablePaint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeTableGroupRow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lumora
