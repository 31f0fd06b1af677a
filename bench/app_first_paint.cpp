// The program as a planner meets it, on projects of 10,000 and 100,000
// tasks: generated ones (kind 0) and the first day's site of buildings,
// floors and six kinds of work chained on each floor and from floor to
// floor (kind 1). A file opened through the application into a main window
// until its table and chart have painted, and a duration typed into the
// table (of a task early in the plan, or of one in the middle of the list)
// until both have painted again, with the run and the central refresh
// between; for the site also its save, the PDF of its first printed page
// and its project XML out and back in. The whole program runs in-process
// (under xvfb-run -a); its settings and data folders are a temporary tree
// of its own.
//
// Counters: "load" is the reading of the file, "paint" what follows it up to
// the first paint of table and chart (the figure the first paint is held
// to), "ms" each iteration's whole time, "run_ms" the timed passes of the
// edit's run within it.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "GeneratedDocument.h"
#include "app/VexoApp.h"
#include "document/DaySite.h"
#include "document/VexoDoc.h"
#include "exchange/ProjectXml.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/FilePath.h"
#include "platform/Text.h"
#include "ui/frame/MainFrame.h"
#include "views/docview/PageExport.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

using namespace lumora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path g_root;
std::map<std::pair<int, int>, fs::path> g_files;

// Every question gets its default answer; none is expected.
class QuietMessages : public IMessageHost {
public:
    MessageReply Show(const MessageRequest& request) override {
        std::fprintf(stderr, "message: %s\n", ToUtf8(request.text).c_str());
        return {DefaultButton(request.type), false, {}};
    }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The project of the kind (0 generated, 1 the day site of five floors a
// building and 30 tasks a building), calculated and saved once per size.
const fs::path& FileOf(int tasks, int kind) {
    auto it = g_files.find({tasks, kind});
    if (it != g_files.end()) return it->second;
    const fs::path path = g_root / ((kind ? "DaySite" : "Generated") + std::to_string(tasks) + ".vxd");
    bool saved = false;
    if (kind == 0) {
        bench::GeneratedDocument g(tasks);
        saved = g.doc().OnSaveDocument(TextOf(path));
    } else {
        CVexoDoc doc;
        test::BuildDaySite(doc, (tasks + 29) / 30, 5);
        saved = doc.OnSaveDocument(TextOf(path));
    }
    if (!saved) std::fprintf(stderr, "the project was not saved\n");
    return g_files[{tasks, kind}] = path;
}

struct Shown {
    CMainFrame* frame = nullptr;
    CVexoViewPart* part = nullptr;
    CVexoGrid* grid = nullptr;
    CGANTT* chart = nullptr;
};

// Paints of table and chart on the screen, counted ahead of the windows' own
// paint handlers.
unsigned g_gridPaints = 0, g_chartPaints = 0;

void CountPaints(wxWindow* window, unsigned& count) {
    window->Bind(wxEVT_PAINT, [&count](wxPaintEvent& event) {
        ++count;
        event.Skip();
    });
}

Shown ShownOf(CVexoDoc* doc) {
    Shown s;
    for (IMainFrame* f : TheApp()->MainFrames())
        if (f->GetActiveDocument() == doc) s.frame = dynamic_cast<CMainFrame*>(f);
    if (!s.frame) return s;
    auto* view = dynamic_cast<CVexoView*>(s.frame->ClientView());
    if (!view) return s;
    s.part = view->GetViewPart(0);
    s.grid = s.part->Grid;
    s.chart = s.part->GetGantt();
    g_gridPaints = g_chartPaints = 0;
    if (s.grid) CountPaints(s.grid, g_gridPaints);
    if (s.chart) CountPaints(s.chart, g_chartPaints);
    return s;
}

// Runs the toolkit until table and chart have each painted once more than
// `grid` and `chart` paints (at most 5 s).
bool PaintedPast(const Shown& s, unsigned grid, unsigned chart) {
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < give_up) {
        if (g_gridPaints > grid && g_chartPaints > chart) return true;
        s.frame->Update();
        wxTheApp->Yield(true);
    }
    return false;
}

void Close(const Shown& s) {
    if (!s.frame) return;
    s.frame->GetActiveDocument()->Modified = false;
    s.frame->Close(true);
    wxTheApp->Yield(true);
}

void OpenToFirstPaint(benchmark::State& state) {
    const fs::path& path = FileOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double load = 0, paint = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        CVexoDoc* doc = TheApp()->OpenDocumentFile(TextOf(path), false);
        const Clock::time_point t1 = Clock::now();
        const Shown s = ShownOf(doc);
        if (!s.grid || !s.chart) {
            state.SkipWithError("the file did not open into a window with a table and a chart");
            break;
        }
        if (!PaintedPast(s, 0, 0)) {
            state.SkipWithError("the window did not paint");
            break;
        }
        const Clock::time_point t2 = Clock::now();
        state.SetIterationTime(Seconds(t0, t2));
        load += Seconds(t0, t1);
        paint += Seconds(t1, t2);
        if (s.grid->GetRowCount() < state.range(0)) state.SkipWithError("the table does not list every task");
        Close(s);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = 1000 * load / n;
    state.counters["paint_ms"] = 1000 * paint / n;
}

// The file opened into a window that has painted once; no document when
// it did not open and paint (the state skips then).
CVexoDoc* OpenAndPaint(benchmark::State& state, const fs::path& path, Shown& s) {
    CVexoDoc* doc = TheApp()->OpenDocumentFile(TextOf(path), false);
    s = ShownOf(doc);
    if (s.grid && s.chart && PaintedPast(s, 0, 0)) return doc;
    state.SkipWithError("the file did not open and paint");
    Close(s);
    return nullptr;
}

void EditToRepaint(benchmark::State& state) {
    Shown s;
    CVexoDoc* doc = OpenAndPaint(state, FileOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(2))), s);
    if (!doc) return;
    int column = -1;
    for (int c = 1; c < s.grid->GetColumnCount(); ++c)
        if (s.grid->GetColumnFieldId(c) == TaskField::PlanDur) column = c;
    if (column < 0) {
        state.SkipWithError("no duration column");
        Close(s);
        return;
    }
    // By the second argument: a task early in the plan, so that the run
    // moves many successors, or (-1) one in the middle of the list.
    CProject* project = doc->GetProject(-1);
    const int at = state.range(1) < 0 ? static_cast<int>(state.range(0) / 2) : static_cast<int>(state.range(1));
    CTask* task = project->Tasks.GetTask(at);
    const int row = s.grid->FindRowOfObject(task);
    const int64_t before = task->GetDuration().Seconds;
    int days = 2;
    double ms = 0, change = 0, run = 0;
    for (auto _ : state) {
        days = days == 2 ? 3 : 2;
        const unsigned grid = g_gridPaints, chart = g_chartPaints;
        const Clock::time_point t0 = Clock::now();
        s.grid->SetCellValue(column, row, std::to_wstring(days), true);
        change += Seconds(t0, Clock::now());
        run += static_cast<double>(project->LastRunTicks) / 1000;
        if (!PaintedPast(s, grid, chart)) {
            state.SkipWithError("the window did not paint again");
            break;
        }
        const Clock::time_point t1 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        ms += Seconds(t0, t1);
        if (task->GetDuration().Seconds == before && days != 2) state.SkipWithError("the typed duration was not taken");
    }
    state.counters["ms"] = 1000 * ms / static_cast<double>(state.iterations());
    state.counters["change_ms"] = 1000 * change / static_cast<double>(state.iterations());
    state.counters["run_ms"] = 1000 * run / static_cast<double>(state.iterations());
    Close(s);
}

// The site opened into a window: what each iteration of the benchmark
// does with it, timed.
template <typename Step>
void WithOpenSite(benchmark::State& state, Step step) {
    Shown s;
    CVexoDoc* doc = OpenAndPaint(state, FileOf(static_cast<int>(state.range(0)), 1), s);
    if (!doc) return;
    for (auto _ : state) {
        std::wstring error;
        if (!step(*doc, *dynamic_cast<CVexoView*>(s.frame->ClientView()), error)) {
            state.SkipWithError(ToUtf8(error).c_str());
            break;
        }
    }
    state.counters["tasks"] = doc->GetProject(0)->Tasks.GetSize();
    Close(s);
}

void SaveSite(benchmark::State& state) {
    const fs::path to = g_root / "Saved.vxd";
    WithOpenSite(state, [&](CVexoDoc& doc, CVexoView&, std::wstring& error) {
        if (doc.OnSaveDocument(TextOf(to))) return true;
        error = L"the save failed";
        return false;
    });
}

void FirstPdfPage(benchmark::State& state) {
    const std::wstring to = TextOf(g_root / "First.pdf");
    WithOpenSite(state, [&](CVexoDoc&, CVexoView& view, std::wstring& error) {
        int pages = 0;
        return ExportPdf(view, to, 4, error, &pages, 1) && pages == 1;
    });
}

void ProjectXmlOut(benchmark::State& state) {
    const std::wstring to = TextOf(g_root / "Site.xml");
    WithOpenSite(state, [&](CVexoDoc& doc, CVexoView&, std::wstring& error) {
        const projxml::ExportResult r = projxml::SaveMSPXML(doc, to);
        error = r.error;
        return r.ok;
    });
}

void ProjectXmlIn(benchmark::State& state) {
    const std::wstring file = TextOf(g_root / ("In" + std::to_string(state.range(0)) + ".xml"));
    {
        CVexoDoc site;
        test::BuildDaySite(site, static_cast<int>((state.range(0) + 29) / 30), 5);
        if (!projxml::SaveMSPXML(site, file).ok) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    int tasks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CVexoDoc>();
        state.ResumeTiming();
        const projxml::ImportResult r = projxml::OpenMSPXML(*doc, file);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
        if (!r.ok) {
            state.SkipWithError(ToUtf8(r.error).c_str());
            break;
        }
        tasks = r.tasks;
    }
    state.counters["tasks"] = tasks;
}

BENCHMARK(OpenToFirstPaint)->Args({10000, 0})->Args({100000, 0})->Args({10000, 1})->Args({100000, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EditToRepaint)->Args({10000, 10, 0})->Args({100000, 10, 0})->Args({100000, -1, 0})->Args({10000, 10, 1})->Args({100000, 10, 1})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SaveSite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(FirstPdfPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ProjectXmlOut)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(ProjectXmlIn)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_root = fs::temp_directory_path() / ("lumora-bench-" + std::to_string(::getpid()));
    fs::create_directories(g_root);
    setenv("XDG_CONFIG_HOME", (g_root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_root / "data").c_str(), 1);
    setenv("XDG_STATE_HOME", (g_root / "state").c_str(), 1);
    {
        // A user of a later start: with a user level, so nothing asks.
        CFileProfile user(TextOf(g_root / "config" / "KarvoLumora" / "Settings.bin"), L"", L"");
        user.WriteInt(L"UserLevel", 0);
    }
    auto* app = new CVexoApp();
    app->UseMessageHost(new QuietMessages());
    app->AfterStart = [](CVexoApp& a) {
        wxWindow* first = dynamic_cast<wxWindow*>(a.MainFrame());
        if (!first) {
            std::fprintf(stderr, "no main window\n");
            std::exit(1);
        }
        first->CallAfter([first] {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            for (IMainFrame* f : TheApp()->MainFrames())
                if (CVexoDoc* d = f->GetActiveDocument()) d->Modified = false;
            first->Close(true);
        });
    };
    wxApp::SetInstance(app);
    static char name[] = "lumora";
    char* wxArgv[] = {name, nullptr};
    int wxArgc = 1;
    const int rc = wxEntry(wxArgc, wxArgv);
    std::error_code ec;
    fs::remove_all(g_root, ec);
    return rc;
}
