// One paint of the almanac: 500 place rows over 100,000 tasks of a day
// each, a week of hours visible. The tasks are indexed by place once a
// paint and only the rows in the window lay their blocks out. Runs under a
// display (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <memory>
#include <string>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewStandIns.h"
#include "views/almanac/Almanac.h"

namespace lumora {
namespace {

struct Screen {
    Screen() {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1400, 900));
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.DataType = 7;
        part.ViewKind = 9;
        almanac = new CAlmanac;
        almanac->ViewPart = &part;
        almanac->Table = &rows;
        almanac->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(1400, 900));
        almanac->SetSize(1400, 900);
        almanac->Settings.PeriodUnit = 7;
        rows.RowHeight = 40;
        CPlaceArray& places = doc.GetPlaceArray();
        std::vector<CPlace*> all;
        for (int k = 0; k < 500; ++k) {
            auto* p = static_cast<CPlace*>(places.NewElement());
            p->Id = k + 1;
            p->Code = p->Name = L"P" + std::to_wstring(k + 1);
            places.Insert(p, nullptr, places.GetLastRoot(), false);
            all.push_back(p);
            rows.Objects.push_back(p);
        }
        CProject* project = doc.GetProject(0);
        const TimeValue day0 = TIME::MakeTime(2024, 1, 8, 8);
        for (int i = 0; i < 100000; ++i) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Id = i + 1;
            project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
            // A working day each, spread over a year of weekdays.
            const int week = (i / 5) % 52, day = i % 5;
            t->Plan.Start = day0 + static_cast<TimeValue>(week * 7 + day) * 86400;
            t->Plan.Finish = t->Plan.Start + 8 * 3600;
            t->Plan.Dur = 8 * 3600;
            t->SetPlace(all[static_cast<size_t>(i % 500)], false);
        }
        view.Start = day0 - 8 * 3600 + 10 * 7 * 86400;
        view.End = view.Start + 7 * 86400;
    }
    ~Screen() {
        if (wxTheApp) frame->Destroy();
    }
    CVexoDoc doc;
    test::FakeView view;
    test::FakeViewPart part;
    test::FakeTable rows;
    wxFrame* frame = nullptr;
    CAlmanac* almanac = nullptr;
};

void BM_AlmanacPaint(benchmark::State& state) {
    static std::unique_ptr<Screen> screen = std::make_unique<Screen>();
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        BaseGraphics g(dc);
        screen->almanac->Draw(g);
    }
    state.counters["blocks"] = static_cast<double>(screen->almanac->Areas.size());
}

BENCHMARK(BM_AlmanacPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
