// The page preview in the real program: the application menu's Print
// Preview puts the printed pages in the view's place; the page count box
// fits the rows into three pages, the margin and the table/chart split are
// dragged on the page (one step each, Ctrl+Z takes a margin back), a poster
// shows its sheet lines; the PDF button writes the pages through the file
// dialog and the Mail button hands a finished PDF to the mail program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "AppMenuFiles.h"
#include "PrintedPages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "platform/Text.h"
#include "views/docview/PageExport.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

using namespace std::chrono_literals;

bool IsPosterBlue(Rgb p) { return p.r < 40 && p.g < 40 && p.b > 200; }

// Columns (vertical) or rows of a rectangle in which a dashed blue line
// runs: runs of neighbouring positions count once.
int BlueLines(const Image& img, const Rect& r, bool vertical) {
    const int n = vertical ? r.w + 8 : r.h + 8;
    const int len = vertical ? r.h : r.w;
    int lines = 0;
    bool inLine = false;
    for (int i = -4; i < n - 4; ++i) {
        int blue = 0;
        for (int j = 0; j < len; ++j) {
            const int x = vertical ? r.x + i : r.x + j, y = vertical ? r.y + j : r.y + i;
            if (img.Has(x, y) && IsPosterBlue(img.At(x, y))) ++blue;
        }
        const bool on = blue > len / 4;
        if (on && !inLine) ++lines;
        inLine = on;
    }
    return lines;
}

// A button of the preview's ribbon category by its command.
Point BarButton(Program& lumora, int command) { return lumora.RibbonButton(command).rect.Centre(); }

// An edit box of the category by its command.
std::optional<WindowInfo> EditBox(Program& lumora, int command) {
    const std::wstring name = L"ribbonedit " + std::to_wstring(command);
    return lumora.FindWindow("wxTextCtrl", {}, [&](const WindowInfo& w) { return w.name == name; });
}

std::optional<WindowInfo> BarControl(Program& lumora, const std::string& cls, int id) {
    return lumora.FindWindow(cls, {}, [id](const WindowInfo& w) { return w.id == id; });
}

// Types into a box of the bar and takes it with Return.
void TypeInto(Program& lumora, const WindowInfo& box, const std::string& text) {
    lumora.Click(box.rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type(text);
    lumora.Key("Return");
}

class PreviewWindow : public ::testing::Test {
protected:
    // `prepare` changes the document before the start; the program runs
    // in its own folder (the file dialog's first folder).
    void OpenPreview(const std::string& name, const std::function<void(Program&)>& prepare = nullptr) {
        program = std::make_unique<Program>(screen, name);
        // A site longer than the sample: the page count box finds a zoom
        // for any few pages.
        file = program->Root() / "Site.vxd";
        ASSERT_TRUE(WriteSite(file, 4, 5));
        if (prepare) prepare(*program);
        const fs::path was = fs::current_path();
        fs::current_path(program->Root());
        const bool started = program->Start(file);
        fs::current_path(was);
        ASSERT_TRUE(started);
        ChooseFromMenu(*program, L"Print", L"Print Preview");
        ASSERT_TRUE(WaitUntil([&] { return AskPreview(*program).shown; }, 20s)) << "the preview comes";
        // Three pages, shown at once.
        auto pages = BarControl(*program, "wxTextCtrl", 1089);
        ASSERT_TRUE(pages);
        program->Screenshot("preview-opened");
        TypeInto(*program, *pages, "3");
        ASSERT_EQ(AskPreview(*program).total, 3) << "the page count box fits the rows into three pages";
        program->Click(BarButton(*program, 58113));
        ASSERT_TRUE(program->WaitForMenu(5s));
        program->Key("Down");
        program->Key("Down");
        program->Key("Down");
        program->Key("Return");
        ASSERT_TRUE(WaitUntil([&] { return AskPreview(*program).shownPages == 3; }, 10s)) << "three pages shown";
    }

    // The program on a site of 60 tasks, no preview yet.
    void StartOnSite(const std::string& name) {
        program = std::make_unique<Program>(screen, name);
        file = program->Root() / "Site.vxd";
        ASSERT_TRUE(WriteSite(file, 4, 5));
        ASSERT_TRUE(program->Start(file));
    }

    Screen screen{1400, 900};
    std::unique_ptr<Program> program;
    fs::path file;
};

TEST_F(PreviewWindow, ThreePagesMarginAndSplitDragsPosterLinesAndUndo) {
    OpenPreview("preview");
    Program& lumora = *program;
    PreviewState p = AskPreview(lumora);
    ASSERT_EQ(p.sheets.size(), 3u);
    const Image before = lumora.Screenshot("preview-three-pages");
    // Every shown page holds a drawing: the table's dark text and lines.
    for (const Rect& s : p.sheets) {
        int dark = 0;
        for (int y = s.y + 2; y < s.Bottom() - 2; ++y)
            for (int x = s.x + 2; x < s.Right() - 2; ++x) dark += before.At(x, y).r + before.At(x, y).g + before.At(x, y).b < 250;
        EXPECT_GT(dark, 100) << "page at x " << s.x;
    }
    const int undo0 = lumora.State().undo;

    // The left margin dragged in by 30 pixels of the screen.
    const Point edge = p.OnSheet(p.left, (p.top + p.bottom) / 2);
    lumora.Drag(edge, {edge.x + 30, edge.y}, 6);
    PreviewState m = AskPreview(lumora);
    const float perPixel = p.unitsW / static_cast<float>(p.sheets[0].w);
    EXPECT_NEAR(m.margins[0], 30 * perPixel, 3 * perPixel + 1);
    EXPECT_NEAR(m.left, p.left + m.margins[0], 1.0f);
    EXPECT_EQ(lumora.State().undo, undo0 + 1) << "one step";
    const Image margin = lumora.Screenshot("preview-margin");
    // The drawing on all pages moved right: a strip left of the new
    // margin is white now.
    const Rect strip{edge.x + 2, p.sheets[0].y + p.sheets[0].h / 4, 20, p.sheets[0].h / 2};
    EXPECT_GT(before.CountDifferent(margin, strip), 10);
    int inked = 0;
    for (int y = strip.y; y < strip.Bottom(); ++y)
        for (int x = strip.x; x < strip.Right() - 4; ++x) inked += margin.At(x, y).r < 200;
    EXPECT_EQ(inked, 0) << "white left of the margin";

    // The table/chart split dragged right by 40 pixels: the frame line of
    // the split is drawn where it was dragged to.
    m = AskPreview(lumora);
    const Point split = m.OnSheet(m.split, (m.top + m.bottom) / 2);
    lumora.Drag(split, {split.x + 40, split.y}, 8);
    PreviewState s = AskPreview(lumora);
    EXPECT_NEAR(s.split - m.split, 40 * perPixel, 3 * perPixel + 1);
    EXPECT_EQ(lumora.State().undo, undo0 + 2);
    const Image moved = lumora.Screenshot("preview-split");
    const Rect oldBand{split.x - 3, m.sheets[0].y + m.sheets[0].h / 3, 7, m.sheets[0].h / 3};
    const Rect newBand{split.x + 37, m.sheets[0].y + m.sheets[0].h / 3, 7, m.sheets[0].h / 3};
    EXPECT_GT(margin.CountDifferent(moved, newBand), 20) << "the split drawn at its new place";
    EXPECT_GT(margin.CountDifferent(moved, oldBand), 20) << "and not at its old one";

    // A margin dragged past the page's edge stays 0.
    const Point again = s.OnSheet(s.left, (s.top + s.bottom) / 2);
    lumora.Drag(again, {s.sheets[0].x - 60, again.y}, 6);
    EXPECT_EQ(AskPreview(lumora).margins[0], 0.0f);
    EXPECT_EQ(lumora.State().undo, undo0 + 3);

    // Ctrl+Z twice: the margin of the first drag comes back, then 0 again
    // with the split where it was.
    lumora.Key("ctrl+z");
    EXPECT_NEAR(AskPreview(lumora).margins[0], m.margins[0], 0.01f);
    lumora.Key("ctrl+z");
    EXPECT_NEAR(AskPreview(lumora).splitter, m.splitter, 0.01f);
    lumora.Key("ctrl+z");
    EXPECT_EQ(AskPreview(lumora).margins[0], 0.0f);
    EXPECT_EQ(lumora.State().undo, undo0);

    // Poster of 2 x 3 sheets with the layout lines: 3 vertical and 4
    // horizontal dashed blue lines over the one page shown.
    auto across = EditBox(lumora, 33976), down = EditBox(lumora, 33977);
    ASSERT_TRUE(across && down);
    // The sheet counts take input only in poster mode.
    EXPECT_FALSE(down->enabled);
    lumora.Click(BarButton(lumora, 33975));
    const bool posterOn = WaitUntil([&] { return AskPreview(lumora).poster; }, 10s);
    lumora.Screenshot("preview-poster-click");
    ASSERT_TRUE(posterOn);
    TypeInto(lumora, *across, "2");
    lumora.Click(down->rect.Centre());
    lumora.Key("ctrl+a");
    lumora.Type("3");
    lumora.Key("Tab");
    ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).down == 3; }, 10s)) << "three sheets down";
    const PreviewState poster = AskPreview(lumora);
    EXPECT_EQ(poster.across, 2);
    EXPECT_EQ(poster.down, 3);
    ASSERT_EQ(poster.sheets.size(), 1u);
    const Image lines = lumora.Screenshot("preview-poster-lines");
    EXPECT_EQ(BlueLines(lines, poster.sheets[0], true), 3);
    EXPECT_EQ(BlueLines(lines, poster.sheets[0], false), 4);
    lumora.Kill();
}

TEST_F(PreviewWindow, BadZoomAndPageCountsLeaveTheZoom) {
    OpenPreview("preview-boxes");
    Program& lumora = *program;
    const PreviewState p = AskPreview(lumora);
    const int undo0 = lumora.State().undo;
    auto zoom = BarControl(lumora, "wxComboBox", 1076);
    ASSERT_TRUE(zoom);
    for (const char* bad : {"5", "450", "abc"}) {
        TypeInto(lumora, *zoom, bad);
        EXPECT_EQ(AskPreview(lumora).printZoom, p.printZoom) << bad;
    }
    auto pages = BarControl(lumora, "wxTextCtrl", 1089);
    ASSERT_TRUE(pages);
    for (const char* bad : {"0", "30"}) {
        TypeInto(lumora, *pages, bad);
        const PreviewState after = AskPreview(lumora);
        EXPECT_EQ(after.printZoom, p.printZoom) << bad;
        EXPECT_EQ(after.total, 3) << bad;
    }
    EXPECT_EQ(lumora.State().undo, undo0) << "no step";
    // The status bar's 2x doubles the print period's span, not the view's:
    // one step, which Ctrl+Z takes back.
    auto twice = lumora.WaitForWindow("wxButton", L"2x");
    ASSERT_TRUE(twice);
    const Program::Range range = lumora.ViewRange();
    lumora.Click(twice->rect.Centre());
    const PreviewState doubled = AskPreview(lumora);
    EXPECT_EQ(doubled.printStart, p.printStart);
    EXPECT_EQ(doubled.printEnd - doubled.printStart, 2 * (p.printEnd - p.printStart));
    EXPECT_EQ(lumora.ViewRange().end, range.end);
    EXPECT_EQ(lumora.State().undo, undo0 + 1);
    lumora.Key("ctrl+z");
    EXPECT_EQ(AskPreview(lumora).printEnd, p.printEnd);
    // A zoom of the list is taken.
    TypeInto(lumora, *zoom, "150");
    EXPECT_EQ(AskPreview(lumora).printZoom, 150.0f);
    EXPECT_EQ(lumora.State().undo, undo0 + 1);

    // A click on a page magnifies it around the point; the wheel moves the
    // magnified page, Zoom out shows the whole pages again.
    {
        const PreviewState whole = AskPreview(lumora);
        const Point at = whole.OnSheet((whole.split + whole.right) / 2, (whole.top + whole.bottom) / 2);
        lumora.Click(at);
        const PreviewState zoomed = AskPreview(lumora);
        EXPECT_EQ(zoomed.zoom, 1);
        ASSERT_EQ(zoomed.sheets.size(), 1u);
        EXPECT_GT(zoomed.sheets[0].h, whole.sheets[0].h);
        lumora.Wheel(at, -2);
        EXPECT_LT(AskPreview(lumora).sheets[0].y, zoomed.sheets[0].y) << "the page moved up";
        lumora.Screenshot("preview-zoomed");
        lumora.Click(BarButton(lumora, 58118));
        EXPECT_EQ(AskPreview(lumora).zoom, 0);
    }

    // The page set-up: a left margin of 20 mm is 20 / 0.254 page units,
    // one step.
    const int steps = lumora.State().undo;
    lumora.Click(BarButton(lumora, 33885));
    ASSERT_TRUE(lumora.WaitForWindow("wxGenericPageSetupDialog")) << "the page set-up dialog";
    auto left = lumora.FindControl("wxGenericPageSetupDialog", 30);
    ASSERT_TRUE(left);
    lumora.Screenshot("preview-page-setup");
    TypeInto(lumora, *left, "20");
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("wxGenericPageSetupDialog"); }, 10s));
    EXPECT_NEAR(AskPreview(lumora).margins[0], 20 / 0.254f, 0.01f);
    EXPECT_EQ(lumora.State().undo, steps + 1);
    lumora.Key("ctrl+z");
    EXPECT_EQ(AskPreview(lumora).margins[0], 0.0f);

    // A PDF into a folder without write permission: a message, no file.
    // Permissions do not hold the superuser back; /proc takes no file of
    // anyone.
    const fs::path locked = ::geteuid() == 0 ? fs::path("/proc") : lumora.Root() / "locked";
    fs::create_directories(locked);
    if (locked != "/proc") ::chmod(locked.c_str(), 0500);
    lumora.Click(BarButton(lumora, 33959));
    ChooseFile(lumora, locked / "pages.pdf", true, "preview-locked-dialog", false);
    EXPECT_TRUE(lumora.WaitForWindow("MessageDialog", {}, 30s)) << "the message that the file cannot be written";
    lumora.Screenshot("preview-locked-message");
    lumora.Key("Return");
    EXPECT_FALSE(fs::exists(locked / "pages.pdf"));
    EXPECT_FALSE(fs::exists(locked / "pages.pdf.tmp"));
    if (locked != "/proc") ::chmod(locked.c_str(), 0700);
    lumora.Kill();
}

// A page break from the table's menu: the row starts a page of its own in
// the preview, whose page count box is greyed; the break is kept with the
// document.
TEST_F(PreviewWindow, APageBreakFromTheTableMenuStartsAPage) {
    ASSERT_NO_FATAL_FAILURE(StartOnSite("preview-breaks"));
    Program& lumora = *program;
    const Row row = lumora.RowOf(L"Concrete A2");
    const Rect grid = lumora.Part(0).grid;
    const Point at{grid.x + grid.w / 3, row.MidY()};
    lumora.Click(at);
    lumora.Click(at, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("r");
    lumora.Screenshot("preview-breaks-menu");
    lumora.Key("p");
    lumora.Sync();
    // The table marks the row with a dashed blue line over it.
    const Image marked = lumora.Screenshot("preview-breaks-marked");
    int blue = 0;
    for (int x = grid.x + 4; x < grid.Right() - 4; ++x)
        for (int y = row.y - 2; y <= row.y + 2; ++y) blue += marked.Has(x, y) && IsPosterBlue(marked.At(x, y));
    EXPECT_GT(blue, grid.w / 4) << "the break's line over the row";

    ChooseFromMenu(lumora, L"Print", L"Print Preview");
    ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).shown; }, 20s)) << "the preview comes";
    lumora.Screenshot("preview-breaks-preview");
    const JobPages job = AskPages(lumora);
    ASSERT_GE(job.count, 2);
    bool starts = false;
    for (const auto& [first, last] : job.rows) starts = starts || first == row.index;
    EXPECT_TRUE(starts) << "a page starts at the marked row " << row.index;
    auto pages = BarControl(lumora, "wxTextCtrl", 1089);
    ASSERT_TRUE(pages);
    EXPECT_FALSE(pages->enabled) << "the page count box takes no count while rows force their pages";
    lumora.Key("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !AskPreview(lumora).shown; }, 10s));
    ASSERT_TRUE(lumora.Save());
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    ASSERT_FALSE(doc->Views.empty());
    auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetViewPart(0)->MarkedKeys.size(), 1u) << "the break is kept with the view";
    lumora.Kill();
}

// The ribbon shows the preview's category alone while the preview is
// open: its buttons act, its page count box keeps its last good number,
// and its close button brings the view and the other tabs back.
TEST_F(PreviewWindow, TheRibbonShowsThePreviewsCategoryAloneUntilItCloses) {
    ASSERT_NO_FATAL_FAILURE(StartOnSite("preview-ribbon"));
    Program& lumora = *program;
    auto tabs = [&] {
        std::vector<std::wstring> out;
        for (const RibbonElement& e : lumora.Ribbon())
            if (e.kind == "tab") out.push_back(e.label);
        return out;
    };
    const std::vector<std::wstring> before = tabs();
    ASSERT_GE(before.size(), 5u);
    ChooseFromMenu(lumora, L"Print", L"Print Preview");
    ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).shown; }, 20s)) << "the preview comes";
    EXPECT_EQ(tabs(), std::vector<std::wstring>{L"Print Preview"});
    EXPECT_EQ(lumora.RibbonButton(1072).label, L"PDF & EMAIL");
    EXPECT_FALSE(lumora.FindWindow("wxButton", L"Zoom in")) << "no bar of the preview's own";
    // The category's buttons reach the preview.
    lumora.Click(BarButton(lumora, 58117));
    EXPECT_EQ(AskPreview(lumora).zoom, 1);
    lumora.Click(BarButton(lumora, 58118));
    EXPECT_EQ(AskPreview(lumora).zoom, 0);
    auto pages = BarControl(lumora, "wxTextCtrl", 1089);
    ASSERT_TRUE(pages);
    TypeInto(lumora, *pages, "2");
    ASSERT_EQ(AskPreview(lumora).total, 2);
    const float zoom = AskPreview(lumora).printZoom;
    for (const char* bad : {"0", "5000", "abc"}) {
        TypeInto(lumora, *pages, bad);
        auto box = BarControl(lumora, "wxTextCtrl", 1089);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->value, L"2") << bad;
        EXPECT_EQ(AskPreview(lumora).printZoom, zoom) << bad;
    }
    lumora.Screenshot("preview-ribbon-category");
    lumora.Click(BarButton(lumora, 58112));
    ASSERT_TRUE(WaitUntil([&] { return !AskPreview(lumora).shown; }, 10s)) << "closed";
    EXPECT_EQ(tabs(), before) << "the other tabs come back";
    EXPECT_GT(lumora.Part(0).rows.size(), 5u) << "the view's rows are shown again";
    lumora.Screenshot("preview-ribbon-closed");
    lumora.Kill();
}

// The width and height a PNG's header gives.
std::pair<int, int> PngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

TEST_F(PreviewWindow, PdfExportMailAndTheClipboardHoldThePrintedPages) {
    const fs::path bin = fs::temp_directory_path() / ("lumora-preview-bin-" + std::to_string(::getpid()));
    const fs::path args = bin / "mail-args", info = bin / "mail-pdfinfo";
    fs::create_directories(bin);
    {
        // The mail program: notes its arguments and reads the attachment
        // the moment it is handed over.
        std::ofstream stub(bin / "xdg-email");
        stub << "#!/bin/sh\n"
             << "printf '%s\\n' \"$@\" > '" << args.string() << ".new'\n"
             << "pdfinfo \"$2\" > '" << info.string() << "' 2>&1\n"
             << "mv '" << args.string() << ".new' '" << args.string() << "'\n";
    }
    ::chmod((bin / "xdg-email").c_str(), 0755);
    const std::string path = bin.string() + ":" + std::getenv("PATH");
    ::setenv("PATH", path.c_str(), 1);

    OpenPreview("preview-export", [](Program& lumora) {
        // Sharpness 25 acts as 4; the view's name is no file name.
        lumora.SetSetting(L"PDFSharpness", L"25");
        const fs::path site = lumora.Root() / "Site.vxd";
        auto doc = ReadDocument(site);
        ASSERT_TRUE(doc);
        if (doc->Views.empty()) doc->Views.push_back(CVexoView::MakeStoredView(*doc));
        auto* view = dynamic_cast<CVexoView*>(doc->Views[0].get());
        ASSERT_TRUE(view);
        view->ViewName = L"a/b:c";
        ASSERT_TRUE(SaveDocument(*doc, site));
    });
    Program& lumora = *program;
    const PreviewState p = AskPreview(lumora);
    ASSERT_EQ(p.total, 3);
    // A left margin of about 30 screen pixels.
    const Point edge = p.OnSheet(p.left, (p.top + p.bottom) / 2);
    lumora.Drag(edge, {edge.x + 30, edge.y}, 6);
    const PreviewState m = AskPreview(lumora);
    ASSERT_GT(m.margins[0], 20.0f);

    // The PDF button: the file dialog proposes the view's name made fit
    // for a file; Return takes it.
    lumora.Click(BarButton(lumora, 33959));
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the file dialog";
    lumora.Screenshot("preview-export-dialog");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow(20s, true));
    const fs::path pdf = lumora.Root() / "Site_a_b_c.PDF";
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(pdf); }, 30s)) << "the proposed name in the program's folder";
    lumora.Sync();
    const JobPages job = AskPages(lumora);
    ASSERT_EQ(job.count, 3);
    const std::string pdfInfo = Shell("pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(pdfInfo.find("Pages:           3\n"), std::string::npos) << pdfInfo;
    // The desktop's print-to-file: A4 in points, the pages drawn as lines
    // and text, not as pictures.
    float wpt = 0, hpt = 0;
    const size_t at = pdfInfo.find("Page size:");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(pdfInfo.c_str() + at, "Page size: %f x %f", &wpt, &hpt), 2);
    EXPECT_NEAR(wpt, 595.28f, 0.5f);
    EXPECT_NEAR(hpt, 841.89f, 0.5f);
    const std::string images = Shell("pdfimages -list '" + pdf.string() + "'");
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << "no picture on the pages\n" << images;
    const std::string text = Shell("pdftotext '" + pdf.string() + "' -");
    // The table's heading and the tasks' codes as text.
    EXPECT_NE(text.find("Code"), std::string::npos) << text;
    EXPECT_NE(text.find("FW"), std::string::npos) << text;
    // The clipboard's picture: A4 at 600 dots per inch, on the raster of
    // sharpness 4.
    PageDevice sheet;
    sheet.DpiX = sheet.DpiY = 600;
    sheet.Width = 4961;
    sheet.Height = 7016;
    const PdfRaster raster = PdfRasterOf(sheet, 4);

    // Each page at 100 dots per inch: the rows the job printed on it, and
    // white left of the margin.
    const fs::path stem = lumora.Root() / "export";
    Shell("pdftoppm -r 100 '" + pdf.string() + "' '" + stem.string() + "'");
    Shell("pdftoppm -r 40 -png '" + pdf.string() + "' '" + (ArtefactDir() / "preview-export-pdf").string() + "'");
    for (int page = 1; page <= 3; ++page) {
        fs::path ppm;
        for (const auto& e : fs::directory_iterator(lumora.Root()))
            if (e.path().extension() == ".ppm" && e.path().stem().string().ends_with("-" + std::to_string(page)))
                ppm = e.path();
        const Image img = ReadPpm(ppm);
        ASSERT_FALSE(img.Empty()) << page;
        const float k = static_cast<float>(img.Width()) / static_cast<float>(job.width);
        int inked = 0;
        for (int y = 4; y < img.Height() - 4; ++y)
            for (int x = 2; x < static_cast<int>(m.margins[0] * k) - 3; ++x) inked += IsDark(img.At(x, y));
        EXPECT_EQ(inked, 0) << "page " << page << ": white border left of the margin";
        const int top = static_cast<int>(job.cy * k);
        const int cx0 = static_cast<int>(job.cx * k) + 2, cx1 = static_cast<int>((job.cx + job.cw) * k) - 2;
        const int cy1 = static_cast<int>((job.cy + job.ch) * k);
        const auto lines = BarLines(img, cx0, cx1, top, cy1 - 45, true);
        const auto [first, last] = job.rows[static_cast<size_t>(page - 1)];
        EXPECT_EQ(static_cast<int>(lines.size()), last - first + 1) << "page " << page;
    }

    // Mail: the mail program gets a finished PDF in the private folder,
    // which is still there afterwards.
    lumora.Click(BarButton(lumora, 1072));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(args); }, 60s)) << "the mail program ran";
    lumora.Sync();
    std::ifstream in(args);
    std::string flag, sent;
    std::getline(in, flag);
    std::getline(in, sent);
    EXPECT_EQ(flag, "--attach");
    EXPECT_EQ(fs::path(sent).filename().string(), "Site_a_b_c.PDF");
    struct stat st{};
    ASSERT_EQ(::stat(fs::path(sent).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a folder only the user enters";
    std::ifstream readInfo(info);
    const std::string mailed((std::istreambuf_iterator<char>(readInfo)), std::istreambuf_iterator<char>());
    EXPECT_NE(mailed.find("Pages:           3\n"), std::string::npos) << "whole when handed over: " << mailed;
    EXPECT_TRUE(fs::exists(sent)) << "the attachment stays for the mail program";

    // The ribbon's Copy: the pages one below the other on the clipboard.
    lumora.Click(lumora.RibbonButton(57634).rect.Centre());
    lumora.Sync();
    const std::string png = ReadClipboard(screen.DisplayName(), "image/png");
    const auto [w, h] = PngSize(png);
    EXPECT_EQ(w, raster.Raster.Width);
    EXPECT_EQ(h, 3 * raster.Raster.Height);
    // Saved, the program ends without a question and takes its private
    // folder with it.
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
    EXPECT_FALSE(fs::exists(sent)) << "gone with the program";
    fs::remove_all(bin);
}

}  // namespace
}  // namespace lumora::test::window
