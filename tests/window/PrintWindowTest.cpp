// Printing in the real program: Ctrl+P opens the desktop's print dialog;
// its Print to File printer writes the pages of the view as a PDF, which
// poppler's tools count and draw.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "PrintedPages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "views/docview/VexoView.h"

namespace lumora::test::window {
namespace {

using namespace std::chrono_literals;

// The sample with a view of two printed parts and a header note.
bool WriteTwoPartSample(const fs::path& path) {
    auto doc = ReadDocument(path);
    if (!doc) return false;
    if (doc->Views.empty()) doc->Views.push_back(CVexoView::MakeStoredView(*doc));
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    if (!view) return false;
    view->ViewPartCount = 2;
    view->PartTop = {5, 365, 0, 0, 0};
    view->PartHeight = {355, 355, 0, 0, 0};
    view->LastClientHeight = 720;
    view->ShowHeaderNotes = true;
    view->NoteTexts[1] = L"{\\rtf1\\fs28 [5] [8]/[9]}";
    view->PrintZoom = 200;
    return SaveDocument(*doc, path);
}

TEST(PrintWindow, CtrlPPrintsTheViewThroughTheDesktopsPrintToFile) {
    Screen screen(1400, 900);
    Program lumora(screen, "print");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(WriteTwoPartSample(file));
    // Print to File writes output.pdf into the program's working folder.
    const fs::path was = fs::current_path();
    fs::current_path(lumora.Root());
    const bool started = lumora.Start(file);
    fs::current_path(was);
    ASSERT_TRUE(started);
    const fs::path pdf = lumora.Root() / "output.pdf";

    // The desktop's print dialog is known by its title.
    const std::string opener = lumora.ActiveWindowTitle();
    lumora.Key("ctrl+p");
    ASSERT_TRUE(WaitUntil([&] {
        const std::string now = lumora.ActiveWindowTitle();
        return !now.empty() && now != opener;
    })) << "the print dialog";
    const Image dialog = lumora.Screenshot("print-dialog");
    // The printer list has the focus: Print to File, then Print.
    lumora.TheScreen().Key("Down");
    lumora.TheScreen().Flush();
    ASSERT_TRUE(WaitUntil([&] {
        return lumora.TheScreen().Grab().CountDifferent(dialog, {0, 0, screen.Width(), screen.Height()}) > 0;
    })) << "Down moves in the printer list";
    lumora.TheScreen().Key("Return");
    lumora.TheScreen().Flush();
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); })) << "no PDF came";
    ASSERT_TRUE(WaitUntil([&] { return lumora.ActiveWindowTitle() == opener; })) << "the print dialog closes";
    ASSERT_TRUE(WaitUntil([&] { return Shell("pdfinfo " + pdf.string()).find("Pages:") != std::string::npos; }))
        << "the PDF is written whole";
    lumora.Sync();

    // As many pages as the page table of the first part's table.
    const JobPages job = AskPages(lumora);
    ASSERT_GE(job.count, 2);
    ASSERT_EQ(static_cast<int>(job.rows.size()), job.count);
    const std::string info = Shell("pdfinfo " + pdf.string());
    EXPECT_NE(info.find("Pages:           " + std::to_string(job.count) + "\n"), std::string::npos) << info;
    EXPECT_EQ(job.rows[1].first, job.rows[0].second + 1) << "page 2 goes on after page 1's last row";

    // Page 2 drawn at 100 dots per inch: a pixel is a page unit.
    const fs::path stem = lumora.Root() / "page";
    Shell("pdftoppm -r 100 -f 2 -l 2 " + pdf.string() + " " + stem.string());
    Shell("pdftoppm -r 100 -f 1 -l 2 -png " + pdf.string() + " " + (ArtefactDir() / "print-pdf").string());
    fs::path ppm;
    for (const auto& e : fs::directory_iterator(lumora.Root()))
        if (e.path().extension() == ".ppm") ppm = e.path();
    const Image page = ReadPpm(ppm);
    ASSERT_FALSE(page.Empty());
    page.SavePng(ArtefactDir() / "print-page-2.png");
    const float k = static_cast<float>(page.Width()) / static_cast<float>(job.width);

    // The header band holds the note's text, centred.
    auto dark = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += IsDark(page.At(x, y));
        return n;
    };
    const int top = static_cast<int>(job.cy * k);
    EXPECT_GT(dark(page.Width() / 3, 2, 2 * page.Width() / 3, top - 8), 40) << "no note in the header band";
    EXPECT_LT(dark(10, 8, page.Width() / 4, top - 8), 10);

    // One bar line per row of page 2 in the first band's chart, none more.
    const int cx0 = static_cast<int>(job.cx * k) + 2, cx1 = static_cast<int>((job.cx + job.cw) * k) - 2;
    const int cy1 = static_cast<int>((job.cy + job.ch) * k);
    const auto lines = BarLines(page, cx0, cx1, top, cy1 - 45);
    const int rows = job.rows[1].second - job.rows[1].first + 1;
    EXPECT_EQ(static_cast<int>(lines.size()), rows);

    // The first row's bar starts where the time axis puts the task's
    // start: at the same share of the chart as on the screen.
    const PartInfo shown = lumora.Part(1);
    const Bar* bar = nullptr;
    for (const Bar& b : shown.bars)
        if (b.row == job.rows[1].first) bar = &b;
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(lines.empty());
    const float share = (bar->x0 - static_cast<float>(shown.chart.x)) / static_cast<float>(shown.chart.w);
    const int y = (lines[0].first + lines[0].second) / 2;
    int left = cx0;
    while (left < cx1 && !IsBarPixel(page.At(left, y))) ++left;
    const float expected = static_cast<float>(cx0 - 2) + share * job.cw * k;
    EXPECT_NEAR(static_cast<float>(left), expected, 0.02f * job.cw * k + 4) << "share " << share;
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
