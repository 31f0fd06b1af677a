// The properties pane over a table of the generated project: moving from
// task to task (the values rewritten in place), and one value typed for
// every selected row (one undo step, one scheduling run, the refresh).
#include <benchmark/benchmark.h>

#include <wx/app.h>

#include "GeneratedDocument.h"
#include "ui/frame/FakeFrameHost.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/MainFrame.h"
#include "ui/properties/PropertiesWnd.h"
#include "views/grid/GridTable.h"
#include "model/schedule/tasks/TaskArray.h"

using namespace lumora;

namespace {

constexpr int kDurationField = 56;

// The generated project in a frame (which owns its document), with a table
// of the tasks that the pane is filled from.
struct PaneFixture {
    explicit PaneFixture(int tasks) {
        auto generated = std::make_unique<bench::GeneratedDocument>(tasks);
        CVexoDoc* d = &generated->doc();
        // The frame owns the document from here; the generator keeps its
        // project pointer.
        doc.reset(generated->g.doc.release());
        project = generated->g.project;
        keep = std::move(generated);
        frame = new CMainFrame(host, std::unique_ptr<CVexoDoc>(static_cast<CVexoDoc*>(doc.release())));
        (void)d;
        table.BindArray(&project->Tasks);
        table.PrepareDataType(false);
        for (CBaseData* t : project->Tasks) table.AddRow(t);
        pane = frame->PropertiesPane();
    }
    ~PaneFixture() {
        pane->ResetPropertyList(true);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    test::FakeHost host;
    std::unique_ptr<bench::GeneratedDocument> keep;
    std::unique_ptr<CVexoDocBase> doc;
    CProject* project = nullptr;
    CMainFrame* frame = nullptr;
    CGridTable table;
    CPropertiesWnd* pane = nullptr;
};

// From one task to the next: the same kind, so only the values change.
void MoveBetweenTasks(benchmark::State& state) {
    PaneFixture f(static_cast<int>(state.range(0)));
    const int n = f.project->Tasks.GetSize();
    f.pane->FillPropertyList(f.project->Tasks.GetAt(0), &f.table, true, 0);
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % n;
        f.table.CurrentRow = row;
        f.pane->FillPropertyList(f.project->Tasks.GetAt(row), &f.table, false, 0);
    }
    state.counters["rows"] = static_cast<double>(f.pane->Grid()->GetRoot()->GetChildCount());
}

// One duration typed with every row of the table selected.
void WriteToSelectedRows(benchmark::State& state) {
    PaneFixture f(static_cast<int>(state.range(0)));
    CVexoDoc* doc = f.frame->GetActiveDocument();
    int k = 0;
    size_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.table.CurrentRow = 0;
        f.table.Selection = {0, 0, 0, f.table.GetRowCount() - 1};
        f.pane->FillPropertyList(f.project->Tasks.GetAt(0), &f.table, true, 0);
        const size_t before = doc->UndoStack.size();
        state.ResumeTiming();
        f.pane->WriteValue(kDurationField, std::to_wstring(2 + (k++ % 3)));
        state.PauseTiming();
        steps = doc->UndoStack.size() - before;
        state.ResumeTiming();
    }
    if (steps != 1) state.SkipWithError("not one undo step");
}

}  // namespace

BENCHMARK(MoveBetweenTasks)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteToSelectedRows)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
