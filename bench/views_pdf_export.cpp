// A PDF export of 50 printed pages of the document view at the default
// sharpness: each page drawn once onto its raster and placed on its page.
// The figure to watch is the time per page (target below 0.3 s), which
// should not grow with the page's number. Runs under a display.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <wx/frame.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "document/SampleProject.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/docview/PageExport.h"
#include "views/docview/VexoView.h"

namespace lumora {
namespace {

// The PDF of 50 pages: arg 0 the desktop's print-to-file (the default),
// arg 1 the pages as pictures of sharpness 4 (the fallback).
void PdfExportOf50Pages(benchmark::State& state) {
    SetScreenScaleFactor(1.0f);
    CVexoDoc doc;
    // 17 buildings of five floors: three tasks a floor.
    test::BuildSampleProject(doc, 17, 5);
    doc.SetRecalcFlag();
    doc.RefreshAfterChange(0, nullptr, 0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 800));
    auto* view = new CVexoView;
    view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(1180, 760));
    frame->Show();
    view->SettleFirstShow();
    view->AddViewPart();
    view->ShowHeaderNotes = true;
    view->NoteTexts[1] = L"{\\rtf1\\fs28 [5] [8]/[9]}";
    // The zoom that gives the pages their number.
    PrintInfo info;
    for (float zoom = 100; zoom <= 400; zoom += 5) {
        view->PrintZoom = zoom;
        if (view->PreparePrinting(ExportSheet(*view), info) >= 50) break;
    }
    view->EndPrinting();
    const std::string path = "/tmp/lumora-bench-" + std::to_string(getpid()) + ".pdf";
    int pages = 0;
    for (auto _ : state) {
        std::wstring error;
        const bool ok = state.range(0) == 0 ? ExportPdf(*view, FromUtf8(path), 4, error, &pages)
                                            : ExportRasterPdf(*view, FromUtf8(path), 4, error, &pages);
        if (!ok) state.SkipWithError(ToUtf8(error).c_str());
    }
    struct stat st{};
    if (stat(path.c_str(), &st) == 0) state.counters["MB"] = static_cast<double>(st.st_size) / 1e6;
    std::remove(path.c_str());
    state.counters["pages"] = pages;
    state.counters["s_per_page"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    frame->Destroy();
}
BENCHMARK(PdfExportOf50Pages)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
}  // namespace lumora
