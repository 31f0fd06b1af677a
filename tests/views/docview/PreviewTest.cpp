// The page preview: its page arrangement and zoom, the page lines dragged
// on the page (one view step each), the poster's sheet lines and the print
// period menu.
#include <gtest/gtest.h>

#include <cmath>
#include <wx/clipbrd.h>
#include <wx/cmndata.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <functional>
#include <map>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "model/core/Time.h"
#include "views/ViewGlobals.h"
#include "views/calendar/CalendarPart.h"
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

TEST(PreviewLayout, FitToPagesTakesTheLargestZoomThatHoldsTheRows) {
    // Rows of one height; `perPage` of them fill a page at 100 %; `forced`
    // pages come from page breaks whatever the zoom.
    struct Case {
        const char* what;
        int rows, perPage, forced, pages;
        bool onePage;
        float zoom;
    } cases[] = {
        {"a larger view on one page", 90, 40, 0, 1, false, 4000.0f / 90.0f},
        {"a larger view on two pages", 90, 40, 0, 2, false, 4000.0f / 45.0f},
        {"a larger view on three pages", 90, 40, 0, 3, false, 4000.0f / 30.0f},
        {"a view of one page at 100 %", 40, 40, 0, 1, false, 100.0f},
        {"a small view grows to the largest zoom", 8, 40, 0, 1, false, 400.0f},
        {"a view larger than 25 pages at 10 %", 2000, 40, 0, 1, false, 0.0f},
        {"a place table on one page", 15, 15, 0, 1, true, 100.0f},
        {"a place table on two pages", 15, 15, 0, 2, true, 100.0f},
        {"forced breaks make more pages", 90, 40, 4, 2, false, 0.0f},
        {"forced breaks, room for them", 90, 40, 4, 4, false, 4000.0f / 23.0f},
        {"no page", 90, 40, 0, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        int calls = 0;
        auto pagesAt = [&](float z) {
            ++calls;
            if (c.onePage) return 1;
            const int perPage = std::max(1, static_cast<int>(std::floor(c.perPage * 100.0f / z)));
            const int rows = (c.rows + c.forced - 1) / std::max(1, c.forced);
            // Each forced page holds its share of rows, paged on its own.
            if (c.forced > 0) return c.forced * ((rows + perPage - 1) / perPage);
            return (c.rows + perPage - 1) / perPage;
        };
        const float z = FitZoom(c.pages, pagesAt, c.onePage);
        EXPECT_NEAR(z, c.zoom, 0.05f) << c.what;
        EXPECT_LE(calls, 20) << c.what;
        if (z <= 0) continue;
        EXPECT_GE(z, 10.0f) << c.what;
        EXPECT_LE(z, 400.0f) << c.what;
        EXPECT_LE(pagesAt(z), c.pages) << c.what;
        if (!c.onePage && pagesAt(100.0f) > c.pages) {
            EXPECT_LE(z, 100.0f) << c.what << ": never above 100 %";
        }
        if (!c.onePage && z < 400.0f) {
            EXPECT_GT(pagesAt(z + 0.05f), c.pages) << c.what << ": the largest that fits";
        }
    }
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

TEST(PreviewLayout, EveryGuideLineIsTheLineADragThereMoves) {
    PageDevice sheet;
    sheet.Width = 4961;
    sheet.Height = 7016;
    sheet.DpiX = sheet.DpiY = 600;
    PageSetupInput in;
    in.Margins = {50, 60, 70, 80};
    in.HeaderOn = in.FooterOn = true;
    in.HeaderHeight = 40;
    in.FooterHeight = 45;
    in.PrintSplitterPos = 150;
    in.Edges = {40, 300, 600, 0, 0, 0};
    in.PageSetupLoaded = true;
    const PageComposition page = ComposePrinterPage(sheet, in, {PagePartInput{0}, PagePartInput{1}});
    ASSERT_EQ(page.Bands.size(), 2u);
    const std::vector<GuideLine> lines = PageGuideLines(page);
    // Four margins, the two band lines, two part edges and the split.
    ASSERT_EQ(lines.size(), 9u);
    struct Want {
        int mode, part, edge;
        float at;
        bool vertical;
    } wants[] = {{3, 0, 1, page.Left, true},           {3, 0, 2, page.Top, false},
                 {3, 0, 3, page.Right, true},          {3, 0, 4, page.Bottom, false},
                 {3, 0, 5, page.Top + 40, false},      {3, 0, 6, page.Bottom - 45, false},
                 {2, 1, 0, page.Top + 300, false},     {2, 2, 0, page.Top + 600, false},
                 {1, 0, 0, page.Left + 150, true}};
    for (const Want& w : wants) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const GuideLine& l) {
            return l.Line.Mode == w.mode && l.Line.Part == w.part && l.Line.Edge == w.edge;
        });
        ASSERT_NE(it, lines.end()) << w.mode << " " << w.part << " " << w.edge;
        EXPECT_FLOAT_EQ(w.vertical ? it->X1 : it->Y1, w.at) << w.mode << " " << w.edge;
        EXPECT_FLOAT_EQ(w.vertical ? it->X2 : it->Y2, w.at) << w.mode << " " << w.edge;
        // A point on the drawn line, away from the others, finds that line.
        const float x = it->X1 + (it->X2 - it->X1) * 0.3f, y = it->Y1 + (it->Y2 - it->Y1) * 0.3f;
        const PageLine found = PageLineAt(page, x, y);
        EXPECT_EQ(found.Mode, w.mode) << w.mode << " " << w.edge;
        EXPECT_EQ(found.Part, w.part) << w.mode << " " << w.edge;
        EXPECT_EQ(found.Edge, w.edge) << w.mode << " " << w.edge;
    }
    // Without note bands there are no band lines.
    in.HeaderOn = in.FooterOn = false;
    EXPECT_EQ(PageGuideLines(ComposePrinterPage(sheet, in, {PagePartInput{0}, PagePartInput{1}})).size(), 7u);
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
        // The printer settings are the program's: each test starts portrait.
        SetPrinterOrientation(false);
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

TEST_F(PreviewWindow, AMarkedRowStartsAPageAndGreysThePageCountBox) {
    using P = CVexoPreviewView;
    CVexoViewPart* part = view->GetViewPart(view->GetFocusedViewPartIndex());
    ASSERT_TRUE(part && part->Grid);
    CVexoGrid& grid = *part->Grid;
    ASSERT_TRUE(preview->FitToPages(1));
    ASSERT_EQ(preview->PageTotal(), 1);
    EXPECT_TRUE(preview->ControlEnabled(P::IdPagesBox));
    // Breaks before rows 3 and 4 (adjacent: a page of one row between
    // them); a group row without an element would carry none.
    const int n = grid.GetRowCount();
    ASSERT_GE(n, 6);
    for (int row : {3, 4}) {
        ASSERT_NE(grid.GetRowObject(row), nullptr);
        part->MarkedKeys.push_back(static_cast<int>(part->MarkKey(grid.GetRowObject(row))));
    }
    view->PageCount = -1;
    preview->UpdateControls();
    EXPECT_EQ(preview->PageTotal(), 3);
    EXPECT_EQ(view->LastJobRows, (std::vector<std::pair<int, int>>{{0, 2}, {3, 3}, {4, n - 1}}));
    EXPECT_FALSE(preview->ControlEnabled(P::IdPagesBox)) << "forced pages: no fitting to a count";
    EXPECT_FALSE(preview->NoForcedPageBreaks);
    // Without the marks the pages are fitted again.
    part->MarkedKeys.clear();
    view->PageCount = -1;
    preview->UpdateControls();
    EXPECT_EQ(preview->PageTotal(), 1);
    EXPECT_TRUE(preview->ControlEnabled(P::IdPagesBox));
}

TEST_F(PreviewWindow, ThePrintPeriodFollowsTheVisibleRangeWhileTheCalendarKeepsItsDays) {
    CVexoViewPart* part = view->GetViewPart(view->GetFocusedViewPartIndex());
    ASSERT_NE(part, nullptr);
    const TimeValue start = view->PrintStart, end = view->PrintEnd;
    ASSERT_LT(start, end);
    // Without the flag the print period stays when the view's range moves.
    view->ViewStart = start + 7 * 86400;
    view->ViewEnd = end + 14 * 86400;
    preview->UpdateControls();
    EXPECT_EQ(view->PrintStart, start);
    EXPECT_EQ(view->PrintEnd, end);
    // The calendar view keeps its days (34381): the pages follow the range.
    part->GetCalendarView()->OwnRange = true;
    EXPECT_TRUE(part->RangeFlag());
    preview->UpdateControls();
    EXPECT_EQ(view->PrintStart, start + 7 * 86400);
    EXPECT_EQ(view->PrintEnd, end + 14 * 86400);
    part->GetCalendarView()->OwnRange = false;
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

TEST_F(PreviewWindow, FittingToPagesTakesTheLargestZoomThatHoldsTheRows) {
    ASSERT_TRUE(preview->ApplyZoom(400));
    const int pages = preview->PageTotal();
    ASSERT_GE(pages, 3) << "the rows take several pages at 400 %";
    for (int n = 1; n < pages; ++n) {
        // The page count box: whole percents.
        ASSERT_TRUE(preview->FitToPages(n)) << n;
        const float whole = view->PrintZoom;
        EXPECT_EQ(whole, std::floor(whole)) << n;
        EXPECT_LE(preview->PageTotal(), n) << n;
        ASSERT_TRUE(preview->ApplyZoom(whole + 1));
        EXPECT_GT(preview->PageTotal(), n) << "one percent more takes another page: " << n;
        // The fit menu: the zoom as found, at most a percent larger.
        ASSERT_TRUE(preview->FitToPages(n, false)) << n;
        EXPECT_GE(view->PrintZoom, whole) << n;
        EXPECT_LT(view->PrintZoom, whole + 1) << n;
        EXPECT_LE(preview->PageTotal(), n) << n;
    }
}

TEST_F(PreviewWindow, APlaceTableFitsItsOnePageAtOneHundredPercent) {
    // The places in the printed part: their rows fill the page at any zoom.
    view->EndPrintPreview();
    wxYield();
    CVexoViewPart* part = view->GetViewPart(0);
    ASSERT_TRUE(part->RunPartCommand(32831));
    part->TasksByLocation = true;
    ASSERT_TRUE(part->SetViewKind(8)) << "the place diagram";
    wxYield();
    ASSERT_TRUE(part->Grid && part->Grid->IsLocationView());
    preview = view->BeginPrintPreview();
    ASSERT_NE(preview, nullptr);
    wxYield();
    ASSERT_TRUE(preview->ApplyZoom(250));
    ASSERT_EQ(preview->PageTotal(), 1);
    ASSERT_GE(preview->FitPageChoices(), 2);
    for (int pages : {1, 2}) {
        for (bool whole : {true, false}) {
            preview->ApplyZoom(250);
            ASSERT_FLOAT_EQ(view->PrintZoom, 250);
            ASSERT_TRUE(preview->FitToPages(pages, whole)) << pages;
            EXPECT_FLOAT_EQ(view->PrintZoom, 100) << pages << " not the largest zoom of 400 %";
            EXPECT_EQ(preview->PageTotal(), 1);
        }
    }
}

TEST_F(PreviewWindow, TheBarShowsItsSwitchesAndWhatCanAct) {
    using P = CVexoPreviewView;
    auto toggle = [&](const wxString& label) -> wxToggleButton* {
        wxWindow* w = wxWindow::FindWindowByLabel(label, preview);
        return dynamic_cast<wxToggleButton*>(w);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<int, bool>> enabled, checked;
    } cases[] = {
        {"opened", [] {}, {{P::IdZoomIn, true}, {P::IdZoomOut, false}, {P::IdPrevPage, false}, {P::IdNextPage, true},
                            {P::IdPosterAcross, false}},
         {{P::IdLandscape, false}, {P::IdLayoutLines, true}, {P::IdPageNotes, true}, {P::IdPoster, false}}},
        {"largest zoom", [&] { preview->SetZoomState(5); }, {{P::IdZoomIn, false}, {P::IdZoomOut, true}}, {}},
        {"last page", [&] { preview->SetZoomState(0); preview->SetCurrentPage(preview->PageTotal()); },
         {{P::IdPrevPage, true}, {P::IdNextPage, false}}, {}},
        {"landscape", [&] { preview->RunCommand(P::IdLandscape); }, {}, {{P::IdLandscape, true}}},
        {"lines off", [&] { preview->RunCommand(P::IdLayoutLines); }, {}, {{P::IdLayoutLines, false}}},
        {"notes off", [&] { preview->RunCommand(P::IdPageNotes); }, {}, {{P::IdPageNotes, false}}},
        {"poster", [&] { preview->RunCommand(P::IdPoster); }, {{P::IdPosterAcross, true}, {P::IdPosterDown, true}},
         {{P::IdPoster, true}}},
    };
    const std::map<int, wxString> labels{{P::IdLandscape, "Landscape"}, {P::IdLayoutLines, "Layout lines"},
                                         {P::IdPageNotes, "Page notes"}, {P::IdPoster, "Poster"}};
    for (const Case& c : cases) {
        c.act();
        for (const auto& [id, on] : c.enabled) EXPECT_EQ(preview->ControlEnabled(id), on) << c.what << " " << id;
        for (const auto& [id, on] : c.checked) {
            EXPECT_EQ(preview->ControlChecked(id), on) << c.what << " " << id;
            wxToggleButton* b = toggle(labels.at(id));
            ASSERT_NE(b, nullptr) << labels.at(id);
            EXPECT_EQ(b->GetValue(), on) << c.what << " " << id;
        }
    }
    SetPrintPageNotes(true);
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
    // The bar's button and the ribbon's Print Setup both reach the page set-up.
    for (int id : {static_cast<int>(CVexoPreviewView::IdPageSetup), static_cast<int>(CVexoPreviewView::kRibbonPageSetup)})
        EXPECT_TRUE(CVexoPreviewView::IsRoutedCommand(id)) << id;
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

TEST_F(PreviewWindow, PreviewPagesShowTheirPageLinesInRedAndExportsNever) {
    view->PageMargins = {50, 50, 50, 50};
    view->PageCount = -1;
    const PageComposition c = preview->Composition();
    constexpr int w = 500, h = 707;
    const float sx = static_cast<float>(w) / static_cast<float>(c.Units.PageWidth);
    const float sy = static_cast<float>(h) / static_cast<float>(c.Units.PageHeight);
    auto red = [](const wxImage& img, int x, int y) {
        return img.GetRed(x, y) > 200 && img.GetGreen(x, y) < 60 && img.GetBlue(x, y) < 60;
    };
    // The red pixels in the column of the left margin and in the row of the
    // top margin, between the page's corners.
    auto marginRed = [&](const wxImage& img, float scaleX, float scaleY) {
        const int x = static_cast<int>(c.Left * scaleX), y = static_cast<int>(c.Top * scaleY);
        int column = 0, row = 0;
        for (int yy = static_cast<int>(c.Top * scaleY) + 3; yy < static_cast<int>(c.Bottom * scaleY) - 3; ++yy)
            column += red(img, x, yy) || red(img, x + 1, yy) || red(img, x - 1, yy);
        for (int xx = static_cast<int>(c.Left * scaleX) + 3; xx < static_cast<int>(c.Right * scaleX) - 3; ++xx)
            row += red(img, xx, y) || red(img, xx, y + 1) || red(img, xx, y - 1);
        return std::make_pair(column, row);
    };
    const wxImage shown = preview->PageImage(1, w, h);
    KeepScreenshot(shown, "preview-page-lines");
    const auto [column, row] = marginRed(shown, sx, sy);
    const int height = static_cast<int>((c.Bottom - c.Top) * sy) - 6, width = static_cast<int>((c.Right - c.Left) * sx) - 6;
    EXPECT_GT(column, height * 9 / 10) << "the left margin's line";
    EXPECT_GT(row, width * 9 / 10) << "the top margin's line";
    // Switched off, the page has no lines; nor have the pictures an export
    // writes.
    ASSERT_TRUE(preview->RunCommand(CVexoPreviewView::IdLayoutLines));
    EXPECT_FALSE(view->ShowLayoutLines);
    const auto [offColumn, offRow] = marginRed(preview->PageImage(1, w, h), sx, sy);
    EXPECT_LT(offColumn, height / 10);
    EXPECT_LT(offRow, width / 10);
    ASSERT_TRUE(preview->RunCommand(CVexoPreviewView::IdLayoutLines));
    wxImage pages;
    int dpi = 0;
    std::wstring size;
    ASSERT_TRUE(RenderPagesPicture(*view, pages, dpi, size));
    const float ex = static_cast<float>(dpi) / 100.0f;
    const auto [exColumn, exRow] = marginRed(pages, ex, ex);
    EXPECT_LT(exColumn, height / 10) << "an exported page has no page lines";
    EXPECT_LT(exRow, width / 10);
}

TEST_F(PreviewWindow, ThePrintSetUpsPaperAndOrientationLayOutTheShownPagesAgain) {
    const int paper = PagePaper();
    // One printed part fills the page: a taller paper holds more rows.
    view->GetViewPart(1)->ShowInPreview = false;
    view->PageCount = -1;
    ASSERT_TRUE(preview->ApplyZoom(400));
    const int pages = preview->PageTotal();
    const RectF a4 = preview->Placement().Pages.at(0);
    SetPagePaper(wxPAPER_A3);
    NotifyPrinterSettings();
    const RectF a3 = preview->Placement().Pages.at(0);
    EXPECT_LT(preview->PageTotal(), pages);
    EXPECT_EQ(preview->CurrentPage, 1);
    EXPECT_NEAR(a3.Width / a3.Height, 297.0f / 420.0f, 0.01f);
    EXPECT_NEAR(a4.Width / a4.Height, 210.0f / 297.0f, 0.01f);
    SetPagePaper(paper);
    NotifyPrinterSettings();
    EXPECT_EQ(preview->PageTotal(), pages);

    // The print set-up's orientation: the view prints landscape, one step;
    // the preview's landscape switch turns the printer settings back.
    const bool printer = IsPrinterLandscape();
    doc.ClearUndoStack();
    ASSERT_FALSE(view->PrintLandscape);
    SetPrinterOrientation(true);
    NotifyPrinterSettings();
    EXPECT_TRUE(view->PrintLandscape);
    EXPECT_EQ(doc.UndoCaptions().size(), 1u);
    const RectF wide = preview->Placement().Pages.at(0);
    EXPECT_GT(wide.Width, wide.Height);
    NotifyPrinterSettings();
    EXPECT_EQ(doc.UndoCaptions().size(), 1u) << "followed once";
    ASSERT_TRUE(preview->RunCommand(CVexoPreviewView::IdLandscape));
    EXPECT_FALSE(view->PrintLandscape);
    EXPECT_FALSE(IsPrinterLandscape());
    NotifyPrinterSettings();
    EXPECT_FALSE(view->PrintLandscape);
    SetPrinterOrientation(printer);
}

TEST_F(PreviewWindow, ThePointerShowsWhatAPressThereDoes) {
    view->PageMargins = {50, 50, 50, 50};
    view->PageCount = -1;
    const PageComposition c = preview->Composition();
    const float midY = (c.Top + c.Bottom) / 2;
    const float inside = (c.Left + c.PrintSplitterPos + c.Right) / 2;
    const RectF page = preview->Placement().Pages.at(0);
    const wxPoint off(static_cast<int>(page.X) / 2, static_cast<int>(page.Y + page.Height / 2));
    struct Case {
        int zoom;
        wxPoint at;
        wxStockCursor cursor;
    } cases[] = {
        {0, At(0, c.Left, midY), wxCURSOR_SIZEWE},
        {0, At(0, c.Left + c.PrintSplitterPos, midY), wxCURSOR_SIZEWE},
        {0, At(0, inside, c.Top), wxCURSOR_SIZENS},
        {0, At(0, inside, midY), wxCURSOR_MAGNIFIER},
        {0, off, wxCURSOR_ARROW},
        {Preview::MaxZoom, wxPoint(-1, -1), wxCURSOR_ARROW},
    };
    for (const Case& k : cases) {
        preview->SetZoomState(k.zoom);
        // At the largest step: the middle of the magnified page.
        const wxPoint at = k.at == wxPoint(-1, -1) ? At(0, inside, midY) : k.at;
        EXPECT_EQ(preview->CursorAt(at), k.cursor) << k.zoom << " " << at.x << "," << at.y;
    }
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
