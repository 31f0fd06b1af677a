// One paint of the budget view: 2,000 project rows with a cost row per
// month over two years, two fields by month over the visible year. Only the
// rows in the window are painted, so the figure stays with what the screen
// shows; the second argument paints the cells with solid fills instead of
// the fields' gradients. Runs under a display (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <memory>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewStandIns.h"
#include "views/budget/Budget.h"

namespace lumora {
namespace {

struct Screen {
    Screen() {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1400, 900));
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.DataType = 9;
        budget = new CBudget;
        budget->ViewPart = &part;
        budget->Table = &rows;
        budget->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(1400, 900));
        budget->SetSize(1400, 900);
        rows.RowHeight = 20;
        for (int p = 0; p < 2000; ++p) {
            CProject* project = p == 0 ? doc.GetProject(0) : new CProject;
            if (p > 0) doc.AddProject(project);
            for (int y = 2025; y <= 2026; ++y)
                for (int m = 1; m <= 12; ++m)
                    project->SetPeriodValue(518, 1000 + p + m, TIME::MakeTime(y, m, 1), TIME::EndOfMonthOf(y, m) + 1);
            rows.Objects.push_back(project);
        }
        budget->Settings.PeriodUnit = 4;
        budget->AddField(518);
        budget->AddField(519);
        view.Start = TIME::MakeTime(2026, 1, 1);
        view.End = TIME::MakeTime(2026, 12, 31);
    }
    ~Screen() {
        if (wxTheApp) frame->Destroy();
    }
    CVexoDoc doc;
    test::FakeView view;
    test::FakeViewPart part;
    test::FakeTable rows;
    wxFrame* frame = nullptr;
    CBudget* budget = nullptr;
};

void BM_BudgetPaint(benchmark::State& state) {
    static std::unique_ptr<Screen> screen = std::make_unique<Screen>();
    screen->budget->Settings.CumulativeMode = static_cast<int>(state.range(0));
    // The fields' own gradient fills, or solid ones.
    for (auto& f : screen->budget->Settings.Fields) {
        f->Fill.Kind = state.range(1) ? 3 : CGraphField().Fill.Kind;
        f->Fill.DeleteBrush();
    }
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        BaseGraphics g(dc);
        screen->budget->Draw(g);
    }
    state.counters["cells"] = static_cast<double>(screen->budget->Cells.size());
}

BENCHMARK(BM_BudgetPaint)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
