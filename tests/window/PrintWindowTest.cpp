// Printing in the real program: Ctrl+P opens the desktop's print dialog;
// its Print to File printer writes the pages of the view as a PDF, which
// poppler's tools count and draw. A print queue of the test's own takes a
// job of the command line into a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "AppMenuFiles.h"
#include "PrintedPages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "views/docview/VexoView.h"

namespace lumora::test::window {
namespace {

using namespace std::chrono_literals;

// The sample with a view of two printed parts and a header note.
bool WriteTwoPartSample(const fs::path& path, float zoom = 200) {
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
    view->PrintZoom = zoom;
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

// The share of 8 x 8 blocks of two pictures of one size whose mean grey
// differs by more than 40 levels.
double BlockDifference(const Image& a, const Image& b) {
    const int w = std::min(a.Width(), b.Width()), h = std::min(a.Height(), b.Height());
    int blocks = 0, differing = 0;
    for (int by = 0; by + 8 <= h; by += 8)
        for (int bx = 0; bx + 8 <= w; bx += 8) {
            int ga = 0, gb = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    const Rgb pa = a.At(x, y), pb = b.At(x, y);
                    ga += pa.r + pa.g + pa.b;
                    gb += pb.r + pb.g + pb.b;
                }
            ++blocks;
            differing += std::abs(ga - gb) > 40 * 3 * 64;
        }
    return blocks ? static_cast<double>(differing) / blocks : 1.0;
}

fs::path NewFile(const fs::path& folder, const std::string& extension, const std::set<fs::path>& before) {
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == extension && !before.contains(e.path())) return e.path();
    }
    return {};
}

std::set<fs::path> FilesOf(const fs::path& folder) {
    std::set<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder)) files.insert(e.path());
    return files;
}

// One view through every path: the preview's pages, the ribbon's PDF and
// picture and the print dialog's Print to File hold the same pages, each
// with the same rows and time range; the PDFs keep their text.
TEST(PrintWindow, ThePreviewThePdfThePictureAndThePrintJobHoldTheSamePages) {
    Screen screen(1400, 900);
    Program lumora(screen, "print-paths");
    const fs::path file = lumora.CopyOfSample();
    // Few pages: the picture is made at 600 dots per inch.
    ASSERT_TRUE(WriteTwoPartSample(file, 100));
    const fs::path was = fs::current_path();
    fs::current_path(lumora.Root());
    const bool started = lumora.Start(file);
    fs::current_path(was);
    ASSERT_TRUE(started);

    ChooseFromMenu(lumora, L"Print", L"Print Preview");
    ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).shown; }, 20s)) << "the preview comes";
    // The page lines off: the pages as they print.
    lumora.Click(lumora.RibbonButton(1001).rect.Centre());
    lumora.Sync();
    const PreviewState p = AskPreview(lumora);
    ASSERT_FALSE(p.lines);
    const int total = p.total;
    ASSERT_GE(total, 2);
    std::vector<Image> shown;
    for (int page = 1; page <= total; ++page) {
        if (page > 1) {
            lumora.Key("Next");
            ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).page == page; })) << page;
        }
        lumora.Sync();
        const PreviewState now = AskPreview(lumora);
        ASSERT_EQ(now.sheets.size(), 1u);
        const Image sheet = lumora.TheScreen().Grab().Crop(now.sheets[0]);
        sheet.SavePng(ArtefactDir() / ("paths-preview-page-" + std::to_string(page) + ".png"));
        shown.push_back(sheet);
    }

    // The ribbon's PDF: the file dialog's proposed name.
    auto before = FilesOf(lumora.Root());
    lumora.Click(lumora.RibbonButton(33959).rect.Centre());
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the file dialog";
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow(20s, true));
    fs::path pdf;
    ASSERT_TRUE(WaitUntil([&] { return !(pdf = NewFile(lumora.Root(), ".pdf", before)).empty(); }, 30s));
    lumora.Sync();

    // The export menu's PNG picture.
    before = FilesOf(lumora.Root());
    lumora.Click(lumora.RibbonButton(506).rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu(5s));
    for (int k = 0; k < 3; ++k) lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the picture's file dialog";
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForDialogWindow(60s, true));
    fs::path png;
    ASSERT_TRUE(WaitUntil([&] { return !(png = NewFile(lumora.Root(), ".png", before)).empty(); }, 60s));
    lumora.Sync();

    // The preview's Print: the desktop's dialog, Print to File.
    const fs::path printed = lumora.Root() / "output.pdf";
    const std::string opener = lumora.ActiveWindowTitle();
    lumora.Click(lumora.RibbonButton(58116).rect.Centre());
    ASSERT_TRUE(WaitUntil([&] {
        const std::string now = lumora.ActiveWindowTitle();
        return !now.empty() && now != opener;
    })) << "the print dialog";
    const Image dialog = lumora.Screenshot("paths-print-dialog");
    lumora.TheScreen().Key("Down");
    lumora.TheScreen().Flush();
    ASSERT_TRUE(WaitUntil([&] {
        return lumora.TheScreen().Grab().CountDifferent(dialog, {0, 0, screen.Width(), screen.Height()}) > 0;
    }));
    lumora.TheScreen().Key("Return");
    lumora.TheScreen().Flush();
    ASSERT_TRUE(WaitUntil([&] { return Shell("pdfinfo " + printed.string()).find("Pages:") != std::string::npos; }, 30s));
    ASSERT_TRUE(WaitUntil([&] { return lumora.ActiveWindowTitle() == opener; })) << "the print dialog closes";
    lumora.Sync();

    // Every kind drew the preview's pages: the same rows, the same period.
    const JobPages job = AskPages(lumora);
    const std::vector<DrawnPageInfo>& preview = job.drawn.at("preview");
    ASSERT_EQ(static_cast<int>(preview.size()), total);
    for (const DrawnPageInfo& d : preview) {
        EXPECT_GE(d.last, d.first);
        EXPECT_LT(d.start, d.end) << "a chart drew its period";
    }
    EXPECT_EQ(preview[1].first, preview[0].last + 1);
    for (const char* kind : {"pdf", "picture", "print"}) {
        ASSERT_TRUE(job.drawn.contains(kind)) << kind;
        EXPECT_EQ(job.drawn.at(kind), preview) << kind;
    }

    // Both PDFs: the preview's page count on A4 paper, the task names as
    // text on their pages.
    for (const fs::path& f : {pdf, printed}) {
        const std::string info = Shell("pdfinfo '" + f.string() + "'");
        EXPECT_NE(info.find("Pages:           " + std::to_string(total) + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
        for (int page = 1; page <= total; ++page) {
            const std::string text = Shell("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                           std::to_string(page) + " '" + f.string() + "' -");
            // Every task's name begins with its step.
            const bool named = text.find("Formwork") != std::string::npos ||
                               text.find("Reinforcem") != std::string::npos || text.find("Concrete") != std::string::npos;
            EXPECT_TRUE(named) << f << " page " << page << "\n" << text;
            // The names and places cut by their column or the table's
            // edge end with an ellipsis, no letter cut in half.
            EXPECT_NE(text.find("\u2026"), std::string::npos) << f << " page " << page << "\n" << text;
        }
    }
    // The ribbon's PDF page 1 drawn at the preview's size looks as the
    // preview's page 1.
    const Rect at = AskPreview(lumora).sheets.at(0);
    const fs::path stem = lumora.Root() / "paths-pdf";
    Shell("pdftoppm -f 1 -l 1 -scale-to-x " + std::to_string(at.w) + " -scale-to-y " + std::to_string(at.h) + " '" +
          pdf.string() + "' '" + stem.string() + "'");
    fs::path ppm;
    for (const auto& e : fs::directory_iterator(lumora.Root()))
        if (e.path().extension() == ".ppm" && e.path().filename().string().starts_with("paths-pdf")) ppm = e.path();
    const Image page1 = ReadPpm(ppm);
    ASSERT_FALSE(page1.Empty());
    page1.SavePng(ArtefactDir() / "paths-pdf-page-1.png");
    EXPECT_LT(BlockDifference(page1, shown[0]), 0.03) << "the PDF's first page and the preview's";
    Shell("pdftoppm -r 100 -f 1 -l 1 -png '" + printed.string() + "' '" + (ArtefactDir() / "paths-print").string() + "'");

    // The picture: the pages one below the other at 600 dots per inch.
    std::ifstream in(png, std::ios::binary);
    unsigned char head[24]{};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    EXPECT_EQ(be(16), 4961);
    EXPECT_EQ(be(20), 7016 * total);
    lumora.Kill();
}

// A print system of the test's own: the scheduler of Debian's cups-daemon
// run as this user (as "nobody" when the test runs as root) on a socket in
// a folder of its own, with one queue whose device is a file. The queue's
// one filter hands the job on as the program sent it, so the file holds
// the PDF or PostScript the desktop's printing made.
class PrivateCups {
public:
    static constexpr const char* kQueue = "KarvoFileQueue";

    PrivateCups() {
        installed = fs::exists("/usr/sbin/cupsd") && !Shell("command -v lpadmin").empty();
        if (!installed) {
            why = "cups-daemon and cups-client are not installed (packages.txt)";
            return;
        }
        char dir[] = "/tmp/lumora-cups-XXXXXX";
        if (!mkdtemp(dir)) {
            why = "no folder";
            return;
        }
        root = dir;
        for (const char* sub : {"etc", "spool", "tmp", "state", "cache", "log", "out", "bin/filter", "bin/daemon"})
            fs::create_directories(root / sub);
        socket = (root / "cups.sock").string();
        output = root / "out" / "job.prn";
        std::ofstream(root / "etc" / "cupsd.conf")
            << "Listen " << socket << "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
            << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
            << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        const std::string r = root.string();
        std::ofstream(root / "etc" / "cups-files.conf")
            << "FileDevice Yes\nServerRoot " << r << "/etc\nRequestRoot " << r << "/spool\nTempDir " << r
            << "/tmp\nStateDir " << r << "/state\nCacheDir " << r << "/cache\nErrorLog " << r
            << "/log/error_log\nAccessLog " << r << "/log/access_log\nPageLog " << r << "/log/page_log\nServerBin " << r
            << "/bin\nDataDir /usr/share/cups\nSandboxing Relaxed\nPrintcap " << r << "/printcap\n";
        const fs::path filter = root / "bin" / "filter" / "karvo-pass";
        std::ofstream(filter) << "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n";
        fs::permissions(filter, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        // The scheduler starts its filters through its own helper.
        fs::create_symlink("/usr/lib/cups/daemon/cups-exec", root / "bin" / "daemon" / "cups-exec");
        std::ofstream(root / "queue.ppd")
            << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
            << "*LanguageEncoding: ISOLatin1\n*PCFileName: \"KARVOFIL.PPD\"\n*Manufacturer: \"Karvo\"\n"
            << "*Product: \"(File)\"\n*ModelName: \"Karvo file queue\"\n*ShortNickName: \"Karvo file queue\"\n"
            << "*NickName: \"Karvo file queue\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
            << "*ColorDevice: True\n*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
            << "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
            << "*cupsFilter: \"application/pdf 0 karvo-pass\"\n*cupsFilter: \"application/postscript 0 karvo-pass\"\n"
            << "*OpenUI *PageSize: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: A4\n"
            << "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
            << "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: A4\n"
            << "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
            << "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595 842\"\n"
            << "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n";
        // Run as root, the scheduler would take its filters' user from its
        // settings: it runs as nobody instead, owning its folder.
        std::vector<std::string> argv;
        if (geteuid() == 0) {
            Shell("chown -R nobody:nogroup '" + r + "'");
            argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        }
        for (const std::string& a : {std::string("/usr/sbin/cupsd"), std::string("-f"), std::string("-c"),
                                     r + "/etc/cupsd.conf", std::string("-s"), r + "/etc/cups-files.conf"})
            argv.push_back(a);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
            pid = -1;
            why = "cupsd did not start";
            return;
        }
        if (!WaitUntil([&] { return Client("lpstat -r").find("is running") != std::string::npos; }, 30s)) {
            why = "the scheduler did not answer: " + Log();
            return;
        }
        const std::string added = Client("lpadmin -p " + std::string(kQueue) + " -E -v file://" + output.string() +
                                         " -P '" + (root / "queue.ppd").string() + "'");
        // The scheduler takes the queue's settings in after it answered.
        if (!WaitUntil([&] { return Client("lpstat -p " + std::string(kQueue)).find("enabled") != std::string::npos; },
                       30s)) {
            why = "the queue was not added: " + added + Log();
            return;
        }
        ready = true;
    }
    ~PrivateCups() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // A command of the print system's clients, on this scheduler.
    std::string Client(const std::string& command) const {
        return Shell("CUPS_SERVER='" + socket + "' " + command + " 2>&1");
    }
    // The jobs the queue has finished, one line each.
    int CompletedJobs() const {
        const std::string out = Client("lpstat -W completed -o " + std::string(kQueue));
        return static_cast<int>(std::count(out.begin(), out.end(), '\n'));
    }
    std::string Log() const { return Shell("tail -n 20 '" + (root / "log" / "error_log").string() + "'"); }

    bool installed = false, ready = false;
    std::string why, socket;
    fs::path root, output;
    pid_t pid = -1;
};

// Pages of a printed file: pdfinfo's count for a PDF, the page comments of
// PostScript; -1 for anything else.
int PrintedPageCount(const fs::path& file, std::string& kind) {
    std::ifstream in(file, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    if (head == "%PDF") {
        kind = "PDF";
        const std::string info = Shell("pdfinfo '" + file.string() + "' 2>&1");
        const size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }
    if (head.rfind("%!", 0) == 0) {
        kind = "PostScript";
        std::ifstream text(file);
        int pages = 0;
        bool ended = false;
        for (std::string line; std::getline(text, line);) {
            if (line.rfind("%%Page:", 0) == 0) ++pages;
            if (line.rfind("%%EOF", 0) == 0) ended = true;
        }
        return ended ? pages : -1;
    }
    kind = "unknown";
    return -1;
}

// `lumora FILE /pt PRINTER` prints the document on the printer and ends;
// the desktop's own Print to File stands for a printer here (the print
// system has none in the test), and a printer it does not know is told
// and nothing printed. `/p` takes the default printer the same way.
TEST(PrintWindow, TheCommandLinePrintsTheDocumentOnThePrinterAndEnds) {
    struct Case {
        std::vector<std::string> args;
        bool prints;
    } cases[] = {{{"/pt", "Print to File"}, true}, {{"/PT", "No such printer"}, false}, {{"/p"}, false}};
    for (const Case& c : cases) {
        Screen screen(1400, 900);
        Program lumora(screen, "print-command-line");
        const fs::path file = lumora.CopyOfSample();
        ASSERT_TRUE(WriteTwoPartSample(file));
        const fs::path pdf = lumora.Root() / "output.pdf";
        const fs::path was = fs::current_path();
        fs::current_path(lumora.Root());
        const bool launched = lumora.Launch(file, c.args);
        fs::current_path(was);
        ASSERT_TRUE(launched) << c.args.back();
        if (c.prints) {
            const bool ended = WaitUntil([&] { return !lumora.Running(); }, 60s);
            if (!ended) lumora.TheScreen().Grab().SavePng(ArtefactDir() / "command-line-print-stuck.png");
            ASSERT_TRUE(ended) << "the program ends after printing";
            // The job's pages: each tells its number of the count in its
            // header note ("[8]/[9]").
            const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
            const size_t at = info.find("Pages:");
            ASSERT_NE(at, std::string::npos) << info;
            const int pages = std::atoi(info.c_str() + at + 6);
            ASSERT_GE(pages, 2) << info;
            for (int page : {1, pages}) {
                const std::string text = Shell("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                               " '" + pdf.string() + "' -");
                EXPECT_NE(text.find("Two buildings " + std::to_string(page) + "/" + std::to_string(pages)),
                          std::string::npos)
                    << text;
                EXPECT_NE(text.find("Concrete"), std::string::npos) << text;
            }
            Shell("pdftoppm -r 50 -f 1 -l 1 -png '" + pdf.string() + "' '" +
                  (ArtefactDir() / "command-line-print").string() + "'");
            // As many pages as the preview shows of the document.
            ASSERT_TRUE(lumora.Start(file));
            ChooseFromMenu(lumora, L"Print", L"Print Preview");
            ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).shown; }, 20s)) << "the preview comes";
            EXPECT_EQ(AskPreview(lumora).total, pages);
            lumora.Kill();
        } else {
            // The message that the job failed; its OK ends the program.
            ASSERT_TRUE(lumora.WaitForDialogWindow(60s)) << "the message";
            lumora.Screenshot("command-line-no-printer");
            lumora.TheScreen().Key("Return");
            lumora.TheScreen().Flush();
            ASSERT_TRUE(WaitUntil([&] { return !lumora.Running(); }, 30s)) << "the program ends";
            EXPECT_FALSE(fs::exists(pdf));
        }
    }
}

// `/pt FILE QUEUE` through a real print system: the program's job goes
// through the desktop's printing to a queue of a scheduler of the test's
// own, whose device is a file; the file is a PDF or PostScript with the
// preview's pages.
TEST(PrintWindow, TheCommandLinePrintsThroughAPrintQueueIntoItsFile) {
    PrivateCups cups;
    if (!cups.installed) GTEST_SKIP() << cups.why;
    ASSERT_TRUE(cups.ready) << cups.why;
    Screen screen(1400, 900);
    Program lumora(screen, "print-queue");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(WriteTwoPartSample(file));
    // The program and the desktop's printing find the scheduler so.
    setenv("CUPS_SERVER", cups.socket.c_str(), 1);
    const bool launched = lumora.Launch(file, {"/pt", PrivateCups::kQueue});
    unsetenv("CUPS_SERVER");
    ASSERT_TRUE(launched);
    const bool ended = WaitUntil([&] { return !lumora.Running(); }, 90s);
    if (!ended) lumora.TheScreen().Grab().SavePng(ArtefactDir() / "print-queue-stuck.png");
    ASSERT_TRUE(ended) << "the program ends after printing";
    ASSERT_TRUE(WaitUntil([&] { return cups.CompletedJobs() == 1; }, 60s)) << cups.Log();
    std::string kind;
    int pages = -1;
    ASSERT_TRUE(WaitUntil([&] { return (pages = PrintedPageCount(cups.output, kind)) > 0; }, 30s))
        << kind << " " << fs::file_size(cups.output) << " bytes\n" << cups.Log();
    std::ofstream(ArtefactDir() / "print-queue-format.txt") << kind << " " << pages << " pages\n";
    if (kind == "PDF") {
        const std::string info = Shell("pdfinfo '" + cups.output.string() + "'");
        EXPECT_NE(info.find("595"), std::string::npos) << "A4 " << info;
        const std::string text = Shell("pdftotext -f 1 -l 1 '" + cups.output.string() + "' -");
        EXPECT_NE(text.find("Two buildings 1/" + std::to_string(pages)), std::string::npos) << text;
        Shell("pdftoppm -r 50 -f 1 -l 1 -png '" + cups.output.string() + "' '" +
              (ArtefactDir() / "print-queue").string() + "'");
    } else {
        std::ifstream text(cups.output);
        std::string body((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
        EXPECT_NE(body.find("%%BoundingBox"), std::string::npos);
    }
    // As many pages as the preview shows of the document.
    ASSERT_TRUE(lumora.Start(file));
    ChooseFromMenu(lumora, L"Print", L"Print Preview");
    ASSERT_TRUE(WaitUntil([&] { return AskPreview(lumora).shown; }, 20s)) << "the preview comes";
    EXPECT_EQ(AskPreview(lumora).total, pages) << kind;
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
