#include "app/StartTimes.h"

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <time.h>
#include <unistd.h>

#include "app/VexoApp.h"
#include "ui/frame/MainFrame.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

using Clock = std::chrono::steady_clock;

// How long the window stays without a paint before it counts as still.
constexpr int kStillMs = 500;

// How long the process ran before the entry point (the loader and the
// static objects): its start in clock ticks since boot against the boot
// clock now. -1 when the kernel does not say.
double MsBeforeEntry() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold blanks: fields count from its end.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // The state is field 3; the start time field 22.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return -1;
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double started = 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 - started;
}

struct Recorder {
    std::string file;
    Clock::time_point entry;
    double beforeEntry = -1;
    std::vector<StartMark> marks;
    bool bound = false, gridPainted = false, chartPainted = false, written = false;
    // Paints of the table and the chart until the window stays still.
    int gridPaints = 0, chartPaints = 0;
    std::unique_ptr<wxTimer> still;

    void Mark(const std::string& name) {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        marks.push_back({name, std::chrono::duration<double, std::milli>(Clock::now() - entry).count(),
                         static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6});
    }

    // The first view's table and chart, once the first window has them;
    // their paints are seen ahead of their own handlers.
    void Bind(CVexoApp& app) {
        if (bound) return;
        auto* frame = dynamic_cast<CMainFrame*>(app.MainFrame());
        auto* view = frame ? dynamic_cast<CVexoView*>(frame->ClientView()) : nullptr;
        CVexoViewPart* part = view && view->ViewPartCount > 0 ? view->GetViewPart(0) : nullptr;
        if (!part) return;
        bound = true;
        wxWindow* grid = part->Grid;
        wxWindow* chart = part->GetGantt();
        // A part without one of them waits for the other alone.
        gridPainted = !grid;
        chartPainted = !chart;
        if (grid) grid->Bind(wxEVT_PAINT, [this, &app](wxPaintEvent& e) {
            ++gridPaints;
            Painted(app, gridPainted, "table painted");
            e.Skip();
        });
        if (chart) chart->Bind(wxEVT_PAINT, [this, &app](wxPaintEvent& e) {
            ++chartPaints;
            Painted(app, chartPainted, "chart painted");
            e.Skip();
        });
    }

    void Painted(CVexoApp& app, bool& flag, const char* name) {
        if (written && still) still->StartOnce(kStillMs);
        if (flag || written) return;
        flag = true;
        Mark(name);
        if (gridPainted && chartPainted) Finish(app);
    }

    // Written once the window is drawn; the paints are counted on until
    // the window has stayed still a while, then the program closes as its
    // user would close it, with nothing to save.
    void Finish(CVexoApp& app) {
        written = true;
        std::ofstream(file) << StartTimesText(marks, beforeEntry);
        auto* frame = dynamic_cast<wxWindow*>(app.MainFrame());
        if (!frame) return;
        still = std::make_unique<wxTimer>();
        still->Bind(wxEVT_TIMER, [this, &app](wxTimerEvent&) {
            // A question still open (the first start's user level) is
            // cancelled first, as its user would: the frame goes only once
            // the dialog, a child of it, has left its own loop.
            bool asking = false;
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) {
                    d->EndModal(wxID_CANCEL);
                    asking = true;
                }
            if (asking) {
                still->StartOnce(kStillMs);
                return;
            }
            std::ofstream(file, std::ios::app) << "table paints " << gridPaints << "\nchart paints " << chartPaints << "\n";
            for (IMainFrame* f : app.MainFrames())
                if (CVexoDoc* d = f->GetActiveDocument()) d->Modified = false;
            if (auto* w = dynamic_cast<wxWindow*>(app.MainFrame())) w->Close(true);
        });
        still->StartOnce(kStillMs);
    }
};

}  // namespace

std::string StartTimesText(const std::vector<StartMark>& marks, double beforeEntryMs) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    if (beforeEntryMs >= 0) out << "before-entry " << beforeEntryMs << "\n";
    double last = 0;
    for (const StartMark& m : marks) {
        out << m.name << " " << m.ms << " " << m.ms - last << " " << m.cpu << "\n";
        last = m.ms;
    }
    return out.str();
}

bool RecordStartTimes(CVexoApp& app, Clock::time_point entry) {
    const char* file = std::getenv("LUMORA_START_TIMES");
    if (!file || !*file) return false;
    // Lives as long as the program.
    auto* r = new Recorder;
    r->file = file;
    r->entry = entry;
    r->beforeEntry = MsBeforeEntry() - std::chrono::duration<double, std::milli>(Clock::now() - entry).count();
    app.StepDone = [r](CVexoApp& a, int step) {
        r->Mark("step-" + std::to_string(step));
        r->Bind(a);
    };
    app.AfterStart = [r](CVexoApp& a) {
        r->Mark("start-up returned");
        r->Bind(a);
    };
    return true;
}

}  // namespace lumora
