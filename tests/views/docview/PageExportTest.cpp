// The printed pages as files: the PDF the program writes itself, pictures
// of the pages and the PDF handed to the mail program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <wx/cmndata.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "platform/Mail.h"
#include "platform/Resources.h"
#include "platform/PrivateFolder.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/docview/PageExport.h"
#include "views/docview/VexoView.h"
#include "model/schedule/tasks/TaskReads.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pages of a PDF file and the media box of its first page.
int PdfPages(const std::string& bytes, float* width = nullptr, float* height = nullptr) {
    const std::regex page("/Type /Page[^s]");
    int n = static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
    std::smatch box;
    if (std::regex_search(bytes, box, std::regex("/MediaBox *\\[ *0 +0 +([0-9.]+) +([0-9.]+) *\\]"))) {
        if (width) *width = std::stof(box[1]);
        if (height) *height = std::stof(box[2]);
    }
    return n;
}

bool Exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

struct PageExport : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        frame = new wxFrame(nullptr, wxID_ANY, "export", wxDefaultPosition, wxSize(900, 560));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(880, 500)));
        frame->Show();
        wxYield();
        view->SettleFirstShow();
        view->AddViewPart();
        view->ShowHeaderNotes = true;
        view->NoteTexts[1] = L"{\\rtf1\\fs28 [5] [8]/[9]}";
        view->PrintZoom = 150;
        char pattern[] = "/tmp/lumora-export-XXXXXX";
        dir = mkdtemp(pattern);
        wxYield();
    }
    void TearDown() override {
        frame->Destroy();
        wxYield();
        std::system(("rm -rf " + dir).c_str());
    }
    // The pages the print job lays out on the export's sheet.
    int JobPages() {
        PrintInfo info;
        const int n = view->PreparePrinting(ExportSheet(*view), info);
        view->EndPrinting();
        return n;
    }

    TableSettingsGuard settings;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
    std::string dir;
};

TEST_F(PageExport, ThePdfHoldsThePrintedPagesEachOneImageOfThePage) {
    const int expected = JobPages();
    ASSERT_GE(expected, 2);
    const std::string path = dir + "/pages.pdf";
    std::wstring error;
    int pages = 0;
    ASSERT_TRUE(ExportRasterPdf(*view, FromUtf8(path), 4, error, &pages)) << ToUtf8(error);
    EXPECT_EQ(pages, expected);
    float w = 0, h = 0;
    EXPECT_EQ(PdfPages(ReadAll(path), &w, &h), expected);
    const PdfRaster r = PdfRasterOf(ExportSheet(*view), 4);
    EXPECT_NEAR(w, r.WidthPt, 0.5f);
    EXPECT_NEAR(h, r.HeightPt, 0.5f);
    EXPECT_NEAR(w, 595, 20) << "sharpness 4 on the 600 dpi sheet keeps the paper's size";
    EXPECT_EQ(view->PageTable.size(), 0u) << "the job ended";
    EXPECT_FALSE(Exists(path + ".tmp"));
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

TEST_F(PageExport, ThePdfIsTheDesktopsPrintToFileWithTextOnThePagesOfTheJob) {
    struct Case {
        bool landscape;
        const char* size;
    } cases[] = {{false, "595.276 x 841.89 pts"}, {true, "841.89 x 595.276 pts"}};
    for (const Case& c : cases) {
        view->PrintLandscape = c.landscape;
        const int expected = JobPages();
        ASSERT_GE(expected, 2) << c.landscape;
        const std::string path = dir + (c.landscape ? "/wide.pdf" : "/tall.pdf");
        std::wstring error;
        int pages = 0;
        ASSERT_TRUE(ExportPdf(*view, FromUtf8(path), 4, error, &pages)) << ToUtf8(error);
        EXPECT_EQ(pages, expected);
        const std::string info = Output("pdfinfo " + path);
        EXPECT_NE(info.find("Pages:           " + std::to_string(expected) + "\n"), std::string::npos) << info;
        EXPECT_NE(info.find(c.size), std::string::npos) << info;
        // Each page holds the names of its first and last task as text.
        const std::vector<DrawnPage>& drawn = view->DrawnPages["pdf"];
        ASSERT_EQ(static_cast<int>(drawn.size()), expected);
        EXPECT_EQ(view->PageTable.size(), 0u) << "the job ended";
        CVexoGrid* grid = view->GetViewPart(0)->Grid;
        for (int p = 1; p <= expected; ++p) {
            const DrawnPage& d = drawn[static_cast<size_t>(p - 1)];
            EXPECT_EQ(std::make_pair(d.First, d.Last), view->LastJobRows[static_cast<size_t>(p - 1)]) << p;
            const std::string text =
                Output("pdftotext -layout -f " + std::to_string(p) + " -l " + std::to_string(p) + " " + path + " -");
            for (int row : {d.First, d.Last}) {
                auto* task = AsTask(grid->GetRowObject(row));
                if (!task) continue;
                EXPECT_NE(text.find(ToUtf8(TaskName(*task))), std::string::npos) << "page " << p << " row " << row << "\n"
                                                                             << text;
            }
        }
        // No picture stands for a page.
        const std::string images = Output("pdfimages -list " + path);
        EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
    }
}

TEST_F(PageExport, SharpnessOutsideOneToTwentyActsAsFour) {
    const PageDevice sheet = ExportSheet(*view);
    struct Case {
        int given, used;
    } cases[] = {{0, 4}, {25, 4}, {-3, 4}, {1, 1}, {20, 20}, {4, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(EffectiveSharpness(c.given), c.used) << c.given;
        const PdfRaster a = PdfRasterOf(sheet, c.given), b = PdfRasterOf(sheet, c.used);
        EXPECT_EQ(a.Raster.Width, b.Raster.Width) << c.given;
        EXPECT_FLOAT_EQ(a.WidthPt, b.WidthPt) << c.given;
    }
    EXPECT_EQ(PdfRasterOf(sheet, 4).Raster.DpiX, 150);
}

TEST_F(PageExport, NamesOfTheFiles) {
    struct Case {
        const wchar_t *path, *view, *pdf, *mail;
    } cases[] = {
        {L"", L"a/b:c", L"a_b_c.PDF", L"a_b_c.PDF"},
        {L"", L"", L"Qumo.PDF", L"Qumo.PDF"},
        {L"/home/p/Site.vxd", L"GANTT", L"Site_GANTT.PDF", L"Site_GANTT.PDF"},
        {L"/home/p/Sample.vxd", L"Main view", L"Sample_Main view.PDF", L"Sample_Main view.PDF"},
        {L"/home/p/Site.vxd", L"", L"Site.PDF", L"Site.PDF"},
        {L"/home/p/Site.vxd", L"x+y<z>|*?\\", L"Site_x_y_z_____.PDF", L"Site_x_y_z_____.PDF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultPdfName(c.path, c.view), c.pdf);
        EXPECT_EQ(MailPdfName(c.path, c.view), c.mail);
    }
    EXPECT_EQ(DefaultPictureName(L"", 3), L"Qumo.");
    EXPECT_EQ(DefaultPictureName(L"/home/p/Site.vxd", 3), L"Site");
}

TEST_F(PageExport, APathThatCannotBeWrittenGivesAMessageAndNoFile) {
    const std::string file = dir + "/plain";
    std::ofstream(file) << "x";
    std::wstring error;
    EXPECT_FALSE(ExportPdf(*view, FromUtf8(file + "/pages.pdf"), 4, error));
    EXPECT_NE(error.find(L"cannot be written"), std::wstring::npos);
    error.clear();
    EXPECT_FALSE(ExportPicture(*view, FromUtf8(file + "/pages.png"), PictureFormat::Png, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Exists(file + "/pages.png"));
    EXPECT_EQ(ReadAll(file), "x");
}

TEST_F(PageExport, APictureHoldsThePagesOneBelowTheOther) {
    // The pictures of the formats are made at the PDF's default raster,
    // the sheet's own resolution is checked once below.
    const int pages = JobPages();
    const PdfRaster r = PdfRasterOf(ExportSheet(*view), 4);
    const std::string path = dir + "/pages.png";
    std::wstring error;
    ASSERT_TRUE(ExportPicture(*view, FromUtf8(path), PictureFormat::Png, error, 4)) << ToUtf8(error);
    wxImage image(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), r.Raster.Width);
    EXPECT_EQ(image.GetHeight(), r.Raster.Height * pages);
    KeepScreenshot(image.Scale(image.GetWidth() / 3, image.GetHeight() / 3), "export-pages-column");

    // One PDF page of the whole picture, the picture's size at its raster.
    const std::string pdf = dir + "/pages.pdf";
    ASSERT_TRUE(ExportPicture(*view, FromUtf8(pdf), PictureFormat::Pdf, error, 4));
    float w = 0, h = 0;
    EXPECT_EQ(PdfPages(ReadAll(pdf), &w, &h), 1);
    EXPECT_NEAR(h / w, static_cast<float>(image.GetHeight()) / static_cast<float>(image.GetWidth()), 0.01f);

    for (int format : {PictureFormat::Bmp, PictureFormat::Jpeg, PictureFormat::Gif, PictureFormat::Tiff}) {
        const std::string p = dir + "/pages." + std::to_string(format);
        EXPECT_TRUE(ExportPicture(*view, FromUtf8(p), format, error, 4)) << format << ToUtf8(error);
        EXPECT_TRUE(Exists(p)) << format;
    }
}

TEST_F(PageExport, APictureIsMadeAtTheSheetsSixHundredDotsPerInch) {
    // One page of a small paper keeps the picture cheap.
    const int paper = PagePaper();
    SetPagePaper(wxPAPER_A6);
    view->PrintZoom = 40;
    const int pages = JobPages();
    const PageDevice sheet = ExportSheet(*view);
    const std::string path = dir + "/sharp.bmp";
    std::wstring error;
    const bool ok = ExportPicture(*view, FromUtf8(path), PictureFormat::Bmp, error);
    SetPagePaper(paper);
    ASSERT_TRUE(ok) << ToUtf8(error);
    wxImage image(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_BMP);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(sheet.DpiX, 600);
    EXPECT_EQ(image.GetWidth(), sheet.Width);
    EXPECT_EQ(image.GetHeight(), sheet.Height * pages);
    EXPECT_NEAR(image.GetWidth(), 105 * 600 / 25.4, 2) << "A6 at 600 dpi";
    const std::vector<DrawnPage>& drawn = view->DrawnPages["picture"];
    ASSERT_EQ(static_cast<int>(drawn.size()), pages);
    for (int p = 0; p < pages; ++p)
        EXPECT_EQ(std::make_pair(drawn[static_cast<size_t>(p)].First, drawn[static_cast<size_t>(p)].Last),
                  view->LastJobRows[static_cast<size_t>(p)]);
}

TEST_F(PageExport, MailGetsAFinishedPdfInThePrivateFolderThatStays) {
    RecordingMailService mail;
    std::wstring error, sent;
    ASSERT_TRUE(SendPdfMail(*view, 4, error, &sent)) << ToUtf8(error);
    ASSERT_EQ(mail.sent.size(), 1u);
    EXPECT_EQ(mail.sent[0], sent);
    const std::wstring folder = PrivateFolder();
    EXPECT_EQ(sent.rfind(folder, 0), 0u);
    EXPECT_EQ(sent.substr(folder.size()), view->ViewName + L".PDF");
    struct stat st{};
    ASSERT_EQ(stat(ToUtf8(folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(PdfPages(ReadAll(ToUtf8(sent))), JobPages()) << "the file is whole and still there";

    // Each kind of failure is told with its own message, the reason below it.
    mail.fail = true;
    const std::pair<MailFailure, int> messages[] = {
        {MailFailure::NotStarted, 61840}, {MailFailure::NoAttachments, 61841}, {MailFailure::Refused, 61842}};
    for (const auto& [kind, id] : messages) {
        mail.failureKind = kind;
        int message = -1;
        EXPECT_FALSE(SendPdfMail(*view, 4, error, nullptr, &message));
        EXPECT_EQ(error, mail.failure);
        EXPECT_EQ(message, id);
        EXPECT_FALSE(LoadResString(id).empty()) << id;
    }
    RemovePrivateFolder();
    EXPECT_FALSE(Exists(ToUtf8(sent)));
}

}  // namespace
}  // namespace lumora::test
