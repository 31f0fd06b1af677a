// One paint of the matrix view: fifty task pools as rows by the hundred
// floors of ten buildings (the places data set), planned amount in the
// cells, over 100,000 tasks: the first paint, which builds the columns and
// the cells, and a repaint, which keeps them. Runs under a display
// (xvfb-run -a).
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
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/matrix/Matrix.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora {
namespace {

class ScreenTable : public test::FakeTable {
public:
    int CalcPageRows() override { return 40; }
};

class PoolPart : public test::FakeViewPart {
public:
    CBaseArray* GetFieldArray() override { return &Doc->GetProject(0)->Tasks; }
};

struct Screen {
    explicit Screen(int tasks) {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1400, 900));
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.ViewKind = 5;
        part.DataType = 3;
        matrix = new CMatrix;
        matrix->ViewPart = &part;
        matrix->View = &view;
        matrix->Table = &table;
        matrix->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(1400, 900));
        matrix->SetSize(1400, 900);
        CProject* project = doc.GetProject(0);
        CPlaceArray& places = doc.GetPlaceArray();
        std::vector<CPlace*> floors;
        int id = 0;
        auto place = [&](const std::wstring& name, CPlace* parent) {
            auto* p = static_cast<CPlace*>(places.NewElement());
            p->Id = ++id;
            p->Code = p->Name = name;
            p->Parent = parent;
            places.Insert(p, nullptr, parent ? nullptr : places.GetLastRoot(), false);
            return p;
        };
        for (int b = 0; b < 10; ++b) {
            CPlace* building = place(L"B" + std::to_wstring(b + 1), nullptr);
            for (int f = 0; f < 10; ++f) floors.push_back(place(L"F" + std::to_wstring(f + 1), building));
        }
        places.RenumberOutline();
        std::vector<CTaskPool*> pools;
        for (int k = 0; k < 50; ++k) {
            auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
            pool->Id = k + 1;
            pool->Name = pool->Code = L"P" + std::to_wstring(k + 1);
            doc.TaskPools().Insert(pool, nullptr, nullptr, false);
            pools.push_back(pool);
            table.Objects.push_back(pool);
        }
        const TimeValue day0 = TIME::MakeTime(2024, 1, 8, 8);
        CTask* last = nullptr;
        for (int i = 0; i < tasks; ++i) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Id = i + 1;
            project->Tasks.InsertTask(t, nullptr, last, false, false);
            last = t;
            CTaskPool* pool = pools[static_cast<size_t>(i % 50)];
            t->Code = pool->Code;
            t->SetTaskPool(pool);
            t->Plan.Start = day0 + static_cast<TimeValue>(i % 720) * 86400;
            t->Plan.Finish = t->Plan.Start + 4 * 86400 + 8 * 3600;
            t->Plan.Amount = 10;
            t->SetPlace(floors[static_cast<size_t>((i / 50) % 100)], false);
        }
        matrix->OnMatrixCommand(543);
        matrix->ApplyPreset(14205, false);
        view.Start = day0;
        view.End = day0 + 120 * 86400;
    }
    ~Screen() {
        if (wxTheApp) frame->Destroy();
    }
    CVexoDoc doc;
    test::FakeView view;
    PoolPart part;
    ScreenTable table;
    wxFrame* frame = nullptr;
    CMatrix* matrix = nullptr;
};

Screen& TheScreen() {
    static std::unique_ptr<Screen> screen;
    if (!screen) screen = std::make_unique<Screen>(100000);
    return *screen;
}

void BM_MatrixFirstPaint(benchmark::State& state) {
    Screen& screen = TheScreen();
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        screen.matrix->GraphData.Rebuild = 1;
        BaseGraphics g(dc);
        screen.matrix->Draw(g);
    }
    state.counters["columns"] = static_cast<double>(screen.matrix->Columns.size());
    const CMatrixValue* v = screen.matrix->ValueAt(0, 0);
    state.counters["cell"] = v && !v->Sums.empty() ? v->Sums[0] : -1;
}

// The cells alone: columns and values of the visible rows.
void BM_MatrixBuild(benchmark::State& state) {
    Screen& screen = TheScreen();
    for (auto _ : state) {
        screen.matrix->BuildColumns();
        screen.matrix->BuildValues();
    }
}

void BM_MatrixRepaint(benchmark::State& state) {
    Screen& screen = TheScreen();
    wxBitmap bitmap(1400, 900, 24);
    wxMemoryDC dc(bitmap);
    {
        BaseGraphics g(dc);
        screen.matrix->Draw(g);
    }
    const int builds = screen.matrix->Builds;
    for (auto _ : state) {
        BaseGraphics g(dc);
        screen.matrix->Draw(g);
    }
    state.counters["rebuilt"] = screen.matrix->Builds - builds;
}

BENCHMARK(BM_MatrixFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MatrixBuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MatrixRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
