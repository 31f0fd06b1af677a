// The page preview: the document view's printed pages on the screen in the
// view's place. 1 to 9 pages at once or one page in five larger steps; the
// margins, the note bands, the part edges and the table/chart split are
// dragged on the page (each drag one step of the view's undo); its bar holds
// the print, zoom, page, poster, period, header and export controls.
#pragma once

#include <wx/gdicmn.h>
#include <wx/panel.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "model/core/Types.h"
#include "views/docview/PageModel.h"
#include "views/docview/PreviewLayout.h"

class wxAnyButton;
class wxComboBox;
class wxDC;
class wxSpinCtrl;
class wxTextCtrl;
class wxToggleButton;

namespace lumora {

class CEditCommit;
class CVexoView;

// Where the window shows the preview's controls (the ribbon's category of
// its own): the preview then builds no bar. Its buttons send the bar's
// commands through the window's routing, which hands them to the preview.
class IPreviewControls {
public:
    virtual ~IPreviewControls() = default;
    virtual void ShowPreviewControls(bool shown) = 0;
    // The text of a box of the controls (1076, 1089, 33976, 33977).
    virtual std::wstring PreviewBoxText(int id) = 0;
    virtual void SetPreviewBoxText(int id, const std::wstring& text) = 0;
};

class CVexoPreviewView : public wxPanel {
public:
    // Ids of the bar's controls: the commands they stand for.
    enum : int {
        IdClose = 58120,
        IdClosePreview = 58112,
        IdPrint = 58116,
        IdNextPage = 58114,
        IdPrevPage = 58115,
        IdZoomIn = 58117,
        IdZoomOut = 58118,
        IdPagesMenu = 58119,
        IdLandscape = 1000,
        IdLayoutLines = 1001,
        IdResetLayout = 1071,
        IdMail = 1072,
        IdPeriodMenu = 1075,
        IdZoomBox = 1076,
        IdPagesBox = 1089,
        IdHeaders = 33775,
        IdExportPdf = 33959,
        IdExportMenu = 506,
        IdPoster = 33975,
        IdPosterAcross = 33976,
        IdPosterDown = 33977,
        IdPageSetup = 33885,
        // The preview category's page set-up button: the bar's own dialog.
        kRibbonPageSetup = 57605,
        IdCopy = 57634,
        IdDoubleSpan = 33259,
        IdPageNotes = 1077,
        IdFitPagesMenu = 1080,
        IdHalveSpan = 33260,
        IdCanvas = 1200,
    };

    // Made over the whole view (its child), which it shows until closed.
    explicit CVexoPreviewView(CVexoView* view);
    ~CVexoPreviewView() override;

    CVexoView* SourceView() const { return m_view; }

    // --- Zoom and pages ---
    int ZoomState = 0;
    int PagesAcross = 1, PagesDown = 1;
    int CurrentPage = 1;
    bool ShowLayoutLines = true;
    // No row of the focused part's table starts a page of its own: the page
    // count box can fit the rows into a number of pages.
    bool NoForcedPageBreaks = true;
    bool FindNoForcedPageBreaks();
    void SetZoomState(int state);
    void ZoomIn() { SetZoomState(ZoomState + 1); }
    void ZoomOut() { SetZoomState(ZoomState - 1); }
    // Commands 32771 to 32776.
    void SetArrangement(int command);
    void SetCurrentPage(int page);
    int ShownPages() const { return ZoomState == 0 ? PagesAcross * PagesDown : 1; }
    // The pages there are (a poster is one).
    int PageTotal();
    // The zoom box's text: a print zoom of 10 to 400 percent is taken,
    // anything else leaves the zoom.
    bool ApplyZoomText(const std::wstring& text);
    // The print zoom of 10 to 400 percent; others leave the zoom.
    bool ApplyZoom(float percent);
    // The page count box (whole percents) and the fit menu (the zoom as
    // found): the largest zoom that fits the rows into that many pages (1
    // to the rows, at most 25); others are ignored.
    bool FitToPages(int pages, bool whole = true);
    // The page counts the fit menu offers: 1 to the focused table's rows,
    // at most 25.
    int FitPageChoices();
    // The header and footer notes printed or not (the program's switch);
    // the pages are laid out again.
    void SetPageNotes(bool on);
    void SetPoster(bool on, int across, int down);
    void SetLandscape(bool on);
    void ResetPageLayout();
    // A print period choice of the period menu (and 768, 34735).
    bool ChoosePrintPeriod(int command);
    // The page set-up's choice: the paper (a wxPaperSize), the orientation
    // and the margins in whole millimetres as its dialog shows them. A
    // margin left at the millimetres shown keeps its exact value; a change
    // is one view step.
    bool ApplyPageSetup(int paper, bool landscape, const std::array<int, 4>& marginsMm);
    // The same on a view without its preview (the frame's page setup): one
    // view step when margins or orientation change.
    static bool ApplyViewPageSetup(CVexoView& view, int paper, bool landscape, const std::array<int, 4>& marginsMm);
    // The page setup dialog on a view's paper, orientation and margins;
    // false on Cancel or when nothing changed.
    static bool AskViewPageSetup(wxWindow* parent, CVexoView& view);
    // A margin in page units (hundredths of an inch) in whole millimetres,
    // and back.
    static int MarginMm(float units);
    static float MarginUnits(int mm);
    // The pages on the clipboard as one picture, without the layout lines.
    bool CopyPages();
    // The print period: both ends at once, one view step when it changes
    // and keeps its start before its end.
    bool SetPrintPeriod(TimeValue start, TimeValue end);
    // 33259 doubles the print period's span, 33260 halves it.
    bool ScalePrintSpan(bool doubled);
    // The start (33818) or end (33819) of the print period from the date
    // dialog.
    bool ChoosePrintDate(bool start);
    // The commands the preview takes before the view while it shows (the
    // frame's time and page set-up commands); false for others.
    static bool IsRoutedCommand(int id);
    bool RouteCommand(int id);

    // --- Page lines (client coordinates of the page canvas) ---
    // The page and the point on it in page units under a client point;
    // false when no page is there.
    bool PagePoint(wxPoint client, int& page, float& x, float& y);
    PageLine LineAt(wxPoint client);
    // The pointer there: sizing over a page line, the magnifier over a page
    // (the arrow at the largest zoom step), else the arrow.
    wxStockCursor CursorAt(wxPoint client);
    // A drag from press to release: one view step, declared at its first
    // change.
    bool BeginLineDrag(wxPoint client);
    void DragLineTo(wxPoint client);
    void EndLineDrag();
    const PageLine& DraggedLine() const { return m_line; }

    // The composition of the shown pages (page units of the sheet).
    PageComposition Composition();
    // The screen rectangles of the shown pages (moved by the scroll offset
    // in the larger zoom states).
    PreviewPlacement Placement();
    // The larger zoom states show a page larger than the window: the wheel,
    // the arrow keys and a click's point move it, never past its edges.
    void ScrollBy(int dx, int dy);
    wxPoint ScrollOffset() const { return m_offset; }
    // A wheel turn: scrolls a zoomed page, else steps through the pages.
    void Wheel(int notches, bool horizontal);
    // The pictures of the shown pages (tests and the paint).
    wxImage PageImage(int page, int width, int height);
    wxWindow* Canvas() const { return m_canvas; }
    // The canvas's picture: the shown pages, their frames and the poster's
    // sheet lines.
    void DrawCanvas(wxDC& dc);

    // The pages follow an orientation or paper chosen in the print set-up;
    // an orientation that differs from the view's is one step.
    void FollowPrinterSettings();

    // --- Commands of the bar ---
    void Print();
    void ExportPdfChosen();
    void ExportPictureChosen(int format);
    void SendMail();
    void EditHeaders();
    void PageSetup();
    void ShowPeriodMenu();
    void ShowPagesMenu();
    void ShowExportMenu();
    void ShowFitPagesMenu();
    void Close();
    // A command of the bar; false for others.
    bool RunCommand(int id);
    // The bar's commands as the window's routing hands them over: run, and
    // the controls shown again; false for others.
    static bool IsBarCommand(int id);
    bool RunBarCommand(int id);
    // The controls stand in the window's ribbon (no bar of the preview's).
    bool ControlsElsewhere() const { return m_controls != nullptr; }
    // The bar's controls show the view's values: the switches their state,
    // the zoom, page and poster controls whether they can act.
    void UpdateControls();
    bool ControlEnabled(int id) const;
    bool ControlChecked(int id) const;
    // A change of what the pages show: the pictures are drawn again.
    void Invalidate();

private:
    static bool IsSwitch(int id);

    void UpdateButtonStates();
    void BuildBar();
    // The text of a box of the bar or of the window's controls.
    std::wstring BoxText(int id) const;
    void SetBoxText(int id, const std::wstring& text);
    int PosterCount(int id) const;
    // The page count is asked again and the pages drawn again.
    void PagesChanged();
    void OnPaintCanvas(wxPaintEvent& event);
    void OnCanvasMouse(wxMouseEvent& event);

    void OnKey(wxKeyEvent& event);
    wxSize PageSizeOnScreen();
    void ExportDone(bool ok, const std::wstring& error, const std::wstring& path);

    CVexoView* m_view;
    IPreviewControls* m_controls = nullptr;
    wxWindow* m_bar = nullptr;
    wxWindow* m_canvas = nullptr;
    wxComboBox* m_zoomBox = nullptr;
    wxTextCtrl* m_pagesBox = nullptr;
    wxSpinCtrl* m_across = nullptr;
    wxSpinCtrl* m_down = nullptr;
    std::map<int, wxAnyButton*> m_buttons;
    // The page count the bar last showed.
    int m_total = 1;
    int m_paper = 0;
    // The printer settings' orientation the preview last followed.
    bool m_landscape = false;
    int m_printerListener = 0;
    std::map<std::tuple<int, int, int>, wxImage> m_pictures;
    PageLine m_line;
    int m_dragPage = 0;
    std::unique_ptr<CEditCommit> m_dragStep;
    wxPoint m_lastMove{-1, -1};
    wxPoint m_offset{0, 0};
    wxPoint m_pressPoint{-1, -1};
};

}  // namespace lumora
