// The page preview: its page arrangement and zoom, the page lines dragged
// on the page (one view step each), the poster's sheet lines and the print
// period menu.
#include <gtest/gtest.h>

#include <cmath>
#include <wx/clipbrd.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "../../GuiTestEnvironment.h"
#include "../../document/SampleProject.h"
#include "model/core/Time.h"
#include "views/ViewGlobals.h"
#include "views/docview/PageExport.h"
#include "views/docview/PrintSetup.h"
#include "views/docview/PreviewLayout.h"
#include "views/docview/PreviewView.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

TEST(PreviewLayout, ZoomStatesScaleThePage) {
    struct Case {
        int state;
        double fit, scale;
    } cases[] = {{0, 0.5, 0.5}, {1, 0.5, 0.75}, {1, 2.0, 2.5}, {2, 0.5, 1.0}, {2, 2.0, 3.0},
                 {3, 0.5, 1.5}, {4, 0.5, 2.5}, {5, 0.5, 4.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ZoomScale(c.state, c.fit), c.scale) << c.state;
}

TEST(PreviewLayout, PrintPeriodsOfTheMenu) {
    const TimeValue now = TIME::MakeTime(2026, 6, 10, 15, 30);  // a Wednesday
    const TimeValue s = TIME::MakeTime(2026, 1, 1), e = TIME::MakeTime(2026, 11, 1);
    struct Case {
        int command;
        TimeValue start, end;
    } cases[] = {
        {34066, TIME::MakeTime(2026, 6, 9), TIME::MakeTime(2026, 6, 10)},
        {34067, TIME::MakeTime(2026, 6, 10), TIME::MakeTime(2026, 6, 11)},
        {34064, TIME::MakeTime(2026, 6, 8), TIME::MakeTime(2026, 6, 8) + 604799},
        {34061, TIME::MakeTime(2026, 6, 1), TIME::EndOfMonthOf(2026, 6)},
        {34055, TIME::MakeTime(2026, 1, 1), TIME::EndOfYear(TIME::MakeTime(2026, 1, 1))},
        {34053, s - (e - s) / 10, e + (e - s) / 10},
        {34461, s, s + (e - s) / 2},
        {34469, e - (e - s) / 4, e},
    };
    for (const Case& c : cases) {
        TimeValue a = 0, b = 0;
        ASSERT_TRUE(PrintPeriodOf(c.command, now, s, e, a, b)) << c.command;
        EXPECT_EQ(a, c.start) << c.command;
        EXPECT_EQ(b, c.end) << c.command;
    }
    // An empty or reversed range is a week before it is cut.
    TimeValue a = 0, b = 0;
    ASSERT_TRUE(PrintPeriodOf(34461, now, s, s - 10, a, b));
    EXPECT_EQ(b - a, 604800 / 2);
    EXPECT_FALSE(PrintPeriodOf(1234, now, s, e, a, b));
}

struct PreviewWindow : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        frame = new wxFrame(nullptr, wxID_ANY, "preview", wxDefaultPosition, wxSize(1100, 800));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(1080, 760)));
        frame->Show();
        wxYield();
        view->SettleFirstShow();
        view->AddViewPart();
        view->ShowHeaderNotes = true;
        view->NoteTexts[1] = L"{\\rtf1\\fs28 [5] [8]/[9]}";
        view->PrintZoom = 150;
        wxYield();
        doc.ClearUndoStack();
        preview = view->BeginPrintPreview();
        ASSERT_NE(preview, nullptr);
        wxYield();
    }
    void TearDown() override {
        frame->Destroy();
        wxYield();
    }
    wxImage Canvas() {
        const wxSize size = preview->Canvas()->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            preview->DrawCanvas(dc);
        }
        return bitmap.ConvertToImage();
    }
    // The client point of a place on page i (page units).
    wxPoint At(size_t i, float x, float y) {
        const RectF r = preview->Placement().Pages.at(i);
        const PageComposition c = preview->Composition();
        return wxPoint(static_cast<int>(r.X + x * r.Width / static_cast<float>(c.Units.PageWidth)),
                       static_cast<int>(r.Y + y * r.Height / static_cast<float>(c.Units.PageHeight)));
    }

    TableSettingsGuard settings;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
    CVexoPreviewView* preview = nullptr;
};

TEST_F(PreviewWindow, PagesShownAtOnceAndEmptyFramesPastTheLastPage) {
    const int total = preview->PageTotal();
    ASSERT_GE(total, 2);
    preview->SetArrangement(32773);
    EXPECT_EQ(preview->Placement().Pages.size(), 3u);
    preview->SetArrangement(32776);
    EXPECT_EQ(preview->Placement().Pages.size(), 9u);
    EXPECT_EQ(preview->CurrentPage, 1) << "the last page stays inside the document";
    const wxImage image = Canvas();
    KeepScreenshot(image, "preview-nine-pages");
    // A page past the last is white inside its frame; a page with rows is not.
    const RectF last = preview->Placement().Pages[8], first = preview->Placement().Pages[0];
    auto dark = [&](const RectF& r) {
        int n = 0;
        for (int y = static_cast<int>(r.Y) + 4; y < static_cast<int>(r.GetBottom()) - 4; ++y)
            for (int x = static_cast<int>(r.X) + 4; x < static_cast<int>(r.GetRight()) - 4; ++x)
                n += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 400;
        return n;
    };
    EXPECT_EQ(dark(last), 0);
    EXPECT_GT(dark(first), 50);
}

TEST_F(PreviewWindow, ZoomStepsStopAtTheirEndsAndBadBoxesLeaveTheZoom) {
    preview->ZoomOut();
    EXPECT_EQ(preview->ZoomState, 0);
    for (int k = 0; k < 7; ++k) preview->ZoomIn();
    EXPECT_EQ(preview->ZoomState, 5);
    EXPECT_EQ(preview->Placement().Pages.size(), 1u);
    for (const wchar_t* text : {L"5", L"450", L"abc", L""}) {
        EXPECT_FALSE(preview->ApplyZoomText(text)) << text;
        EXPECT_FLOAT_EQ(view->PrintZoom, 150) << text;
    }
    EXPECT_TRUE(preview->ApplyZoomText(L"200 %"));
    EXPECT_FLOAT_EQ(view->PrintZoom, 200);
    EXPECT_FALSE(preview->FitToPages(0));
    EXPECT_FALSE(preview->FitToPages(30));
    EXPECT_FLOAT_EQ(view->PrintZoom, 200);
    ASSERT_TRUE(preview->FitToPages(1));
    EXPECT_EQ(preview->PageTotal(), 1);
}

TEST_F(PreviewWindow, DraggedPageLinesAreOneViewStepEach) {
    const PageComposition before = preview->Composition();
    const float left = view->PageMargins[0];
    // The left margin, dragged past the page's edge, stays 0.
    const wxPoint margin = At(0, before.Left, before.Top + 300);
    ASSERT_EQ(preview->LineAt(margin).Mode, 3);
    ASSERT_EQ(preview->LineAt(margin).Edge, 1);
    ASSERT_TRUE(preview->BeginLineDrag(margin));
    preview->DragLineTo(At(0, 60, before.Top + 300));
    EXPECT_NEAR(view->PageMargins[0], 60, 3);
    preview->DragLineTo(margin - wxPoint(80, 0));
    EXPECT_FLOAT_EQ(view->PageMargins[0], 0);
    preview->DragLineTo(At(0, 40, before.Top + 300));
    preview->EndLineDrag();
    EXPECT_NEAR(view->PageMargins[0], 40, 3);
    EXPECT_EQ(doc.UndoCaptions().size(), 1u);

    // The split: the pages show the table wider.
    const PageComposition moved = preview->Composition();
    const float split = moved.Left + moved.PrintSplitterPos;
    const wxImage old = preview->PageImage(1, 500, 700);
    ASSERT_TRUE(preview->BeginLineDrag(At(0, split, moved.Top + 400)));
    EXPECT_EQ(preview->DraggedLine().Mode, 1);
    preview->DragLineTo(At(0, split + 100, moved.Top + 400));
    preview->EndLineDrag();
    EXPECT_NEAR(view->PrintSplitterPos, moved.PrintSplitterPos + 100, 3);
    const wxImage now = preview->PageImage(1, 500, 700);
    int changed = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 500; ++x) changed += old.GetRed(x, y) != now.GetRed(x, y);
    EXPECT_GT(changed, 500);
    KeepScreenshot(now, "preview-split-moved");
    EXPECT_EQ(doc.UndoCaptions().size(), 2u);

    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_NEAR(view->PrintSplitterPos, moved.PrintSplitterPos, 0.5f);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_FLOAT_EQ(view->PageMargins[0], left);
}

TEST_F(PreviewWindow, ThePageSetUpTakesPaperOrientationAndMarginsInOneStep) {
    struct Case {
        float units;
        int mm;
    } conversions[] = {{0, 0}, {100, 25}, {39.37f, 10}, {30, 8}, {1000, 254}};
    for (const Case& c : conversions) EXPECT_EQ(CVexoPreviewView::MarginMm(c.units), c.mm) << c.units;
    EXPECT_NEAR(CVexoPreviewView::MarginUnits(254), 1000.0f, 0.01f);

    view->PageMargins = {30, 0, 0, 0};
    doc.ClearUndoStack();
    const PageComposition a4 = preview->Composition();
    // What the dialog shows, taken back unchanged: nothing changes.
    EXPECT_FALSE(preview->ApplyPageSetup(wxPAPER_A4, false, {8, 0, 0, 0}));
    EXPECT_FLOAT_EQ(view->PageMargins[0], 30.0f) << "an untouched margin keeps its exact value";
    EXPECT_TRUE(doc.UndoCaptions().empty());
    // New margins in millimetres, landscape: one step, exact conversion.
    EXPECT_TRUE(preview->ApplyPageSetup(wxPAPER_A4, true, {8, 10, 25, -3}));
    EXPECT_FLOAT_EQ(view->PageMargins[0], 30.0f);
    EXPECT_NEAR(view->PageMargins[1], 39.37f, 0.01f);
    EXPECT_NEAR(view->PageMargins[2], 98.43f, 0.01f);
    EXPECT_FLOAT_EQ(view->PageMargins[3], 0.0f) << "no margin below 0";
    EXPECT_TRUE(view->PrintLandscape);
    EXPECT_EQ(doc.UndoCaptions().size(), 1u);
    const PageComposition landscape = preview->Composition();
    EXPECT_EQ(landscape.Units.PageWidth, a4.Units.PageHeight);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_FLOAT_EQ(view->PageMargins[1], 0.0f);
    EXPECT_FALSE(view->PrintLandscape);

    // The paper: A3's page is larger; an unknown paper is refused.
    EXPECT_TRUE(preview->ApplyPageSetup(wxPAPER_A3, false, {8, 0, 0, 0}));
    const PageComposition a3 = preview->Composition();
    EXPECT_NEAR(a3.Units.PageWidth, 297 / 0.254, 2);
    EXPECT_NEAR(a3.Units.PageHeight, 420 / 0.254, 2);
    EXPECT_EQ(AppPrintData().GetPaperId(), wxPAPER_A3) << "the print set-up shows the same paper";
    EXPECT_FALSE(preview->ApplyPageSetup(-7, false, {8, 0, 0, 0}));
    EXPECT_EQ(PagePaper(), static_cast<int>(wxPAPER_A3));
    SetPagePaper(wxPAPER_A4);
    EXPECT_NEAR(preview->Composition().Units.PageWidth, 210 / 0.254, 2);
}

TEST_F(PreviewWindow, CopyPutsThePagesOneBelowTheOtherOnTheClipboard) {
    const int pages = preview->PageTotal();
    ASSERT_GE(pages, 2);
    ASSERT_TRUE(preview->CopyPages());
    ASSERT_TRUE(wxTheClipboard->Open());
    wxBitmapDataObject data;
    const bool got = wxTheClipboard->IsSupported(wxDF_BITMAP) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    // The sheet at 600 dots per inch, a quarter of it, the pages stacked.
    const PageDevice sheet = ExportSheet(*view);
    const PdfRaster raster = PdfRasterOf(sheet, 4);
    EXPECT_EQ(data.GetBitmap().GetWidth(), raster.Raster.Width);
    EXPECT_EQ(data.GetBitmap().GetHeight(), raster.Raster.Height * pages);
    EXPECT_TRUE(preview->ShowLayoutLines) << "the layout lines are shown again";
}

TEST_F(PreviewWindow, ThePrintPeriodsSpanDoublesAndHalvesOneStepEach) {
    const TimeValue s = view->PrintStart, e = view->PrintEnd;
    ASSERT_GT(e, s);
    ASSERT_TRUE(preview->RouteCommand(33259));
    EXPECT_EQ(view->PrintStart, s);
    EXPECT_EQ(view->PrintEnd, e + (e - s));
    ASSERT_TRUE(preview->RouteCommand(33260));
    ASSERT_TRUE(preview->RouteCommand(33260));
    EXPECT_EQ(view->PrintEnd, s + (e - s) / 2);
    EXPECT_EQ(doc.UndoCaptions().size(), 3u);
    EXPECT_EQ(view->ViewEnd, e) << "the view's own range stays";
    // A period that does not keep its start before its end is not taken.
    EXPECT_FALSE(preview->SetPrintPeriod(e, s));
    EXPECT_FALSE(preview->SetPrintPeriod(0, e));
    EXPECT_EQ(doc.UndoCaptions().size(), 3u);
    EXPECT_FALSE(preview->RouteCommand(33260 + 1));
    ASSERT_EQ(doc.Undo(), 1);
    ASSERT_EQ(doc.Undo(), 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(view->PrintEnd, e);
}

TEST_F(PreviewWindow, AZoomedPageScrollsWithinItsEdgesAndTheWheelStepsThePages) {
    ASSERT_GE(preview->PageTotal(), 2);
    // Whole pages: the wheel steps through them, not past the ends.
    preview->Wheel(-1, false);
    EXPECT_EQ(preview->CurrentPage, 2);
    preview->Wheel(5, false);
    EXPECT_EQ(preview->CurrentPage, 1);
    EXPECT_EQ(preview->ScrollOffset(), wxPoint(0, 0));

    preview->SetZoomState(Preview::MaxZoom);
    const wxSize client = preview->Canvas()->GetClientSize();
    const PreviewPlacement top = preview->Placement();
    ASSERT_EQ(top.Pages.size(), 1u);
    ASSERT_GT(top.Height, client.y) << "the page is larger than the window";
    preview->Wheel(-2, false);
    EXPECT_EQ(preview->ScrollOffset(), wxPoint(0, 120));
    EXPECT_FLOAT_EQ(preview->Placement().Pages[0].Y, top.Pages[0].Y - 120);
    // Never past the page's edges.
    preview->ScrollBy(-500, 100000);
    const wxPoint end = preview->ScrollOffset();
    EXPECT_EQ(end.x, 0);
    EXPECT_EQ(end.y, static_cast<int>(std::ceil(top.Height)) - client.y);
    EXPECT_GE(preview->Placement().Pages[0].GetBottom() + 8, static_cast<float>(client.y) - 1);
    preview->Wheel(1, true);
    EXPECT_GE(preview->ScrollOffset().x, 0);
    // The whole pages again: no offset.
    preview->SetZoomState(0);
    preview->Placement();
    EXPECT_EQ(preview->ScrollOffset(), wxPoint(0, 0));
}

TEST_F(PreviewWindow, ThePageNotesSwitchTakesTheNoteBandsOffThePages) {
    const PageComposition with = preview->Composition();
    ASSERT_GT(with.HeaderHeight, 0.0f);
    ASSERT_TRUE(preview->RunCommand(CVexoPreviewView::IdPageNotes));
    const PageComposition without = preview->Composition();
    EXPECT_FALSE(PrintPageNotes());
    EXPECT_EQ(without.HeaderHeight, 0.0f);
    EXPECT_LT(without.HeaderLineY, 0.0f) << "no header band";
    ASSERT_FALSE(without.Bands.empty());
    EXPECT_LT(without.Bands[0].Top, with.Bands[0].Top) << "the band starts under the top margin";
    EXPECT_TRUE(view->ShowHeaderNotes) << "the view keeps its notes";
    ASSERT_TRUE(preview->RunCommand(CVexoPreviewView::IdPageNotes));
    EXPECT_TRUE(PrintPageNotes());
    EXPECT_EQ(preview->Composition().HeaderHeight, with.HeaderHeight);
    // The fit menu offers a page count per row, at most 25.
    CVexoGrid* grid = view->GetViewPart(view->GetFocusedViewPartIndex())->Grid;
    EXPECT_EQ(preview->FitPageChoices(), std::min(grid->GetRowCount(), 25));
}

TEST_F(PreviewWindow, APressAndReleaseOnALineMovesItOnlyWhenThePointerMoved) {
    const PageComposition c = preview->Composition();
    const wxPoint margin = At(0, c.Left, c.Top + 300);
    auto send = [&](wxEventType type, wxPoint at) {
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.m_leftDown = type == wxEVT_LEFT_DOWN;
        e.SetEventObject(preview->Canvas());
        preview->Canvas()->GetEventHandler()->ProcessEvent(e);
    };
    send(wxEVT_LEFT_DOWN, margin);
    send(wxEVT_LEFT_UP, margin);
    EXPECT_TRUE(doc.UndoCaptions().empty()) << "a click on a line is no step";
    EXPECT_FLOAT_EQ(view->PageMargins[0], 0.0f);
    // A release away from the press without the moves between: the line
    // goes to the release's point.
    send(wxEVT_LEFT_DOWN, margin);
    send(wxEVT_LEFT_UP, At(0, c.Left + 50, c.Top + 300));
    EXPECT_NEAR(view->PageMargins[0], 50.0f, 3.0f);
    EXPECT_EQ(doc.UndoCaptions().size(), 1u);
}

TEST_F(PreviewWindow, TheSplitFollowsTheZoomWhileItStaysOnThePage) {
    const PageComposition at150 = preview->Composition();
    const float content = at150.Right - at150.Left;
    ASSERT_TRUE(preview->ApplyZoomText(L"100"));
    EXPECT_NEAR(preview->Composition().PrintSplitterPos, at150.PrintSplitterPos * 100 / 150, 0.5f);
    EXPECT_EQ(doc.UndoCaptions().size(), 1u) << "zoom and split one step";
    // A zoom that would push the split off the page leaves it.
    view->PrintSplitterPos = std::trunc(content * 0.6f);
    const float kept = view->PrintSplitterPos;
    ASSERT_TRUE(preview->ApplyZoomText(L"400"));
    EXPECT_FLOAT_EQ(view->PrintSplitterPos, kept);
    ASSERT_EQ(doc.Undo(), 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(view->PrintZoom, 150.0f);
}

TEST_F(PreviewWindow, APosterShowsItsSheetLinesInBlue) {
    preview->SetPoster(true, 2, 3);
    ASSERT_EQ(preview->Placement().Pages.size(), 1u);
    const wxImage image = Canvas();
    KeepScreenshot(image, "preview-poster-2x3");
    const RectF r = preview->Placement().Pages[0];
    auto blue = [&](int x, int y) {
        return image.GetBlue(x, y) > 200 && image.GetRed(x, y) < 60 && image.GetGreen(x, y) < 60;
    };
    // Columns with many blue pixels: the vertical lines; rows: the horizontal.
    int vertical = 0, horizontal = 0;
    bool inLine = false;
    for (int x = static_cast<int>(r.X) - 2; x <= static_cast<int>(r.GetRight()) + 2; ++x) {
        int n = 0;
        for (int y = static_cast<int>(r.Y); y < static_cast<int>(r.GetBottom()); ++y) n += blue(x, y);
        const bool line = n > r.Height / 3;
        vertical += line && !inLine;
        inLine = line;
    }
    inLine = false;
    for (int y = static_cast<int>(r.Y) - 2; y <= static_cast<int>(r.GetBottom()) + 2; ++y) {
        int n = 0;
        for (int x = static_cast<int>(r.X); x < static_cast<int>(r.GetRight()); ++x) n += blue(x, y);
        const bool line = n > r.Width / 3;
        horizontal += line && !inLine;
        inLine = line;
    }
    EXPECT_EQ(vertical, 3);
    EXPECT_EQ(horizontal, 4);
}

}  // namespace
}  // namespace lumora::test
