// Printing the document view: the pages of its printed parts drawn onto
// pictures of pages, with the job's page order, poster sheets and cancel.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <map>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "model/schedule/project/Project.h"
#include "platform/Messages.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/PageTable.h"
#include "views/grid/VexoGrid.h"
#include "views/paint/RichText.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

// Pages as pictures: 8.5 x 11 inches at 100 dots per inch, one page unit a
// pixel.
class PictureSink : public IPrintSink {
public:
    int cancelAfter = 0;
    std::map<int, wxImage> pages;
    std::vector<int> order;

    bool BeginPage(int page) override {
        m_page = page;
        m_bitmap = wxBitmap(850, 1100, 24);
        m_dc = std::make_unique<wxMemoryDC>(m_bitmap);
        m_dc->SetBackground(*wxWHITE_BRUSH);
        m_dc->Clear();
        return true;
    }
    wxDC* PageDC() override { return m_dc.get(); }
    PageDevice Device() override { return PageDevice{850, 1100, 100, 100, 0, 0}; }
    bool EndPage() override {
        m_dc.reset();
        pages[m_page] = m_bitmap.ConvertToImage();
        order.push_back(m_page);
        return true;
    }
    bool Continue() override { return !(cancelAfter && static_cast<int>(order.size()) >= cancelAfter); }

private:
    int m_page = 0;
    wxBitmap m_bitmap;
    std::unique_ptr<wxMemoryDC> m_dc;
};

struct ViewPrint : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(900, 560));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(880, 500)));
        frame->Show();
        wxYield();
        view->SettleFirstShow();
        view->AddViewPart();
        view->ShowHeaderNotes = true;
        view->NoteTexts[1] = L"{\\rtf1\\fs28 [5] [8]/[9]}";
        view->PrintZoom = 150;
        grid = view->GetViewPart(0)->Grid;
        wxYield();
    }
    void TearDown() override {
        frame->Destroy();
        wxYield();
    }
    // Dark pixels in a rectangle of a page.
    static int Dark(const wxImage& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba p = PixelOf(img, x, y);
                n += p.r + p.g + p.b < 300;
            }
        return n;
    }

    TableSettingsGuard settings;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
    CVexoGrid* grid = nullptr;
};

TEST_F(ViewPrint, PagesFollowThePageTableWithTheNotesInTheHeaderBand) {
    grid->GetLayout().TopRow = 3;
    PictureSink sink;
    bool cancelled = false;
    const std::vector<int> printed = view->RunPrintJob(sink, 1, 0xFFFF, cancelled);
    EXPECT_FALSE(cancelled);
    ASSERT_GE(view->PageCount, 3) << "a band of a few rows at 150 %";
    ASSERT_EQ(static_cast<int>(printed.size()), view->PageCount);
    EXPECT_EQ(grid->GetLayout().TopRow, 3) << "the first row comes back after the job";
    for (auto& [page, img] : sink.pages) KeepScreenshot(img, "print-page-" + std::to_string(page));

    // The header band holds the note: dark text in its middle third, the
    // edges empty; the footer is not printed.
    const wxImage& two = sink.pages[2];
    EXPECT_GT(Dark(two, 300, 5, 550, 55), 30);
    EXPECT_LT(Dark(two, 10, 10, 250, 55), 5);
    // Page 2 shows the rows after page 1's: the page table's rows, drawn at
    // the top of the first band.
    PrintInfo info;
    view->PreparePrinting(sink.Device(), info);
    int first1 = 0, last1 = 0, first2 = 0, last2 = 0;
    ASSERT_TRUE(PageTableRows(view->PageTable, 1, grid->GetRowCount(), first1, last1));
    ASSERT_TRUE(PageTableRows(view->PageTable, 2, grid->GetRowCount(), first2, last2));
    EXPECT_EQ(first1, 0);
    EXPECT_EQ(first2, last1 + 1);
    EXPECT_GE(last2, first2);
    view->EndPrinting();

    // Note text expanded for page 2 of n.
    std::wstring note = L"[5] [8]/[9]";
    info.CurrentPage = 2;
    info.MaxPage = view->PageCount;
    view->ExpandNoteText(note, 0, &info);
    EXPECT_EQ(note, L"Two buildings 2/" + std::to_wstring(view->PageCount));
}

TEST_F(ViewPrint, PagesRunBackwardsAndACancelStopsTheJobAndRestoresTheRows) {
    grid->GetLayout().TopRow = 2;
    PictureSink backwards;
    bool cancelled = false;
    EXPECT_EQ(view->RunPrintJob(backwards, 3, 1, cancelled), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(backwards.order, (std::vector<int>{3, 2, 1}));

    PictureSink cancelling;
    cancelling.cancelAfter = 2;
    EXPECT_EQ(view->RunPrintJob(cancelling, 1, 0xFFFF, cancelled), (std::vector<int>{1, 2}));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(grid->GetLayout().TopRow, 2);
    EXPECT_EQ(grid->PageLastRow, -1);
    EXPECT_FALSE(view->Printing);
}

TEST_F(ViewPrint, APosterOfTwoByTwoSheetsTilesOneDrawing) {
    view->PosterMode = true;
    view->PosterPagesAcross = view->PosterPagesDown = 2;
    PictureSink sink;
    bool cancelled = false;
    EXPECT_EQ(view->RunPrintJob(sink, 1, 0xFFFF, cancelled).size(), 4u);
    EXPECT_EQ(view->PageCount, 4);
    // The note sits in the middle of the whole drawing's header: it spans
    // the inner edges of sheets 1 and 2 only; sheet 3 (column 0, row 1)
    // shows the lower left quarter, with the frame's left edge and no note.
    EXPECT_GT(Dark(sink.pages[1], 600, 5, 850, 60) + Dark(sink.pages[2], 0, 5, 250, 60), 30);
    EXPECT_LT(Dark(sink.pages[3], 100, 5, 850, 60), 5);
    EXPECT_GT(Dark(sink.pages[3], 0, 100, 4, 1000), 500) << "the frame's left edge";
    EXPECT_LT(Dark(sink.pages[4], 0, 100, 4, 1000), 5);
    KeepScreenshot(sink.pages[3], "print-poster-sheet-3");
}

TEST_F(ViewPrint, OnePrintedPartFillsThePage) {
    view->GetViewPart(1)->ShowInPreview = false;
    PictureSink sink;
    bool cancelled = false;
    view->RunPrintJob(sink, 1, 1, cancelled);
    const PageComposition page = view->ComposePage(sink.Device());
    ASSERT_EQ(page.Bands.size(), 1u);
    EXPECT_FLOAT_EQ(page.Bands[0].Top + page.Bands[0].Height, 1100);
    EXPECT_EQ(page.Bands[0].Slot, 0);
}

TEST_F(ViewPrint, BadNotesDrawSafelyAndAnUnlistedPrinterPrintsNothing) {
    doc.GetProject(0)->Name = L"a}b\\par";
    view->NoteTexts[0] = L"{\\rtf1{\\b [5] [99]";
    view->NoteTexts[2] = L"}}{\\rtf1 \\'";
    PictureSink sink;
    bool cancelled = false;
    EXPECT_FALSE(view->RunPrintJob(sink, 1, 1, cancelled).empty());
    EXPECT_EQ(view->NoteTexts[0], L"{\\rtf1{\\b [5] [99]") << "the stored note keeps its codes";
    std::wstring expanded = view->NoteTexts[0];
    view->ExpandNoteText(expanded, 0, nullptr);
    EXPECT_EQ(ReadRtf(expanded).PlainText(), L"a}b\\par [99]");

    ScriptedMessageHost script;
    view->DirectPrinterName = L"no-such-printer-here";
    view->OnFilePrint(true);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_NE(script.shown[0].text.find(L"printing"), std::wstring::npos);
}

}  // namespace
}  // namespace lumora::test
