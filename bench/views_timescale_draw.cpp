// One paint of a full-screen time-scale chart: two years with day lines,
// the header band's axis rows and 1,000 table rows. Runs under a display
// (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <memory>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewStandIns.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {
namespace {

class Chart : public CTimeScale {
public:
    CTimeScaleData Data;
    CTimeScaleData* GetTimeScaleData() override { return &Data; }
};

struct Bench {
    Bench() {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1920, 1080));
        chart = new Chart;
        chart->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(1920, 1080));
        chart->SetSize(1920, 1080);
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        chart->ViewPart = &part;
        chart->Table = &table;
        chart->Data.Owner = chart;
        table.RowHeight = 18;
        for (int i = 0; i < 1000; ++i) {
            items.push_back(std::make_unique<CBaseData>());
            table.Objects.push_back(items.back().get());
        }
        chart->Data.DisplayFlags |= TimeScaleFlag::DayLines | TimeScaleFlag::MonthLines | TimeScaleFlag::FreeDays;
        chart->Data.RowLineInterval = 1;
        view.Start = TIME::MakeTime(2024, 1, 1);
        view.End = TIME::MakeTime(2026, 1, 1);
    }
    CVexoDoc doc;
    test::FakeView view;
    test::FakeViewPart part;
    test::FakeTable table;
    std::vector<std::unique_ptr<CBaseData>> items;
    wxFrame* frame = nullptr;
    Chart* chart = nullptr;
};

void BM_TimeScaleDraw(benchmark::State& state) {
    static Bench b;
    wxBitmap bitmap(1920, 1080, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        BaseGraphics g(dc);
        b.chart->Draw(g);
    }
}
BENCHMARK(BM_TimeScaleDraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
