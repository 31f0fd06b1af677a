#include "views/docview/PreviewView.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/cmndata.h>
#include <wx/generic/prntdlgg.h>
#include <wx/utils.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/KeyboardState.h"
#include "views/PopupMenus.h"
#include "views/ViewGlobals.h"
#include "views/docview/NoteDialog.h"
#include "views/docview/NoteEdit.h"
#include "views/docview/PageExport.h"
#include "views/docview/PrintSetup.h"
#include "views/docview/TimeDialogs.h"
#include "views/ValueQuestions.h"
#include "views/docview/VexoView.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {
wxString Wx(const std::wstring& s) { return wxString(s.c_str(), s.size()); }

std::wstring Text(int id, const wchar_t* fallback) {
    std::wstring t = LoadResString(id);
    return t.empty() ? std::wstring(fallback) : t;
}

// The picture of a page is made at this scale of the screen's and drawn
// scaled; a page line drag draws again at once.
constexpr int kPageLinePen = 3;
// The fit-pages menu's counts and their help text.
constexpr int kOnePageLabel = 190010, kPagesLabel = 190011, kFitPagesPrompt = 190001;
constexpr unsigned kPosterLineColour = 0xFF0000FFu;

void AppendMenuItems(wxMenu& menu, int id, const std::string& path, wxMenu& top) {
    for (const MenuResItem& item : LoadMenuItems(id, path)) {
        if (item.IsSeparator()) {
            menu.AppendSeparator();
        } else if (item.Command == 0) {
            auto* sub = new wxMenu;
            AppendMenuItems(*sub, id, path + "/" + std::to_string(item.Position), top);
            menu.AppendSubMenu(sub, Wx(item.Text));
        } else {
            menu.Append(MenuItemId(top, item.Command), Wx(item.Text));
        }
    }
}
}  // namespace

CVexoPreviewView::CVexoPreviewView(CVexoView* view)
    : wxPanel(view, wxID_ANY, wxPoint(0, 0), view->GetClientSize()),
      m_view(view),
      m_controls(view->PreviewControls),
      m_paper(PagePaper()),
      m_landscape(IsPrinterLandscape()) {
    // The window shows its controls once the view knows its preview.
    if (!m_controls) BuildBar();
    m_canvas = new wxWindow(this, IdCanvas, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS);
    m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (m_bar) sizer->Add(m_bar, 0, wxEXPAND);
    sizer->Add(m_canvas, 1, wxEXPAND);
    SetSizer(sizer);
    m_canvas->Bind(wxEVT_PAINT, &CVexoPreviewView::OnPaintCanvas, this);
    for (auto type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN})
        m_canvas->Bind(type, [this](wxMouseEvent& e) { OnCanvasMouse(e); });
    m_canvas->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndLineDrag(); });
    m_canvas->Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    m_canvas->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        const int delta = std::max(1, e.GetWheelDelta());
        Wheel(e.GetWheelRotation() / delta,
              e.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || e.ShiftDown());
    });
    m_canvas->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Invalidate();
        e.Skip();
    });
    Bind(wxEVT_CHAR_HOOK, &CVexoPreviewView::OnKey, this);
    m_printerListener = ListenPrinterSettings([this] { FollowPrinterSettings(); });
    Layout();
    UpdateControls();
}

CVexoPreviewView::~CVexoPreviewView() {
    StopListeningPrinterSettings(m_printerListener);
    if (m_dragStep) m_dragStep->Revert();
}

void CVexoPreviewView::BuildBar() {
    auto* bar = new wxPanel(this);
    m_bar = bar;
    auto* row = new wxWrapSizer(wxHORIZONTAL);
    // Window ids stay below the command ids: each button carries its
    // command.
    // The switches show their state; the bar's states follow the view in
    // UpdateControls.
    auto button = [&](int id, const std::wstring& text) {
        wxAnyButton* b = nullptr;
        if (IsSwitch(id)) {
            b = new wxToggleButton(bar, wxID_ANY, Wx(text), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            b->Bind(wxEVT_TOGGLEBUTTON, [this, id](wxCommandEvent&) {
                RunCommand(id);
                UpdateControls();
            });
        } else {
            b = new wxButton(bar, wxID_ANY, Wx(text), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
                RunCommand(id);
                if (m_bar) UpdateControls();
            });
        }
        row->Add(b, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        m_buttons[id] = b;
        return b;
    };
    button(IdClose, Text(58120, L"Close"));
    button(IdPrint, Text(58116, L"Print..."));
    button(IdPrevPage, L"<");
    button(IdNextPage, L">");
    button(IdZoomIn, Text(58117, L"Zoom in"));
    button(IdZoomOut, Text(58118, L"Zoom out"));
    button(IdPagesMenu, Text(58113, L"Pages"));
    wxArrayString zooms;
    for (int z : Preview::ZoomList) zooms.Add(wxString::Format("%d %%", z));
    m_zoomBox = new wxComboBox(bar, IdZoomBox, wxEmptyString, wxDefaultPosition, wxSize(90, -1), zooms,
                               wxTE_PROCESS_ENTER);
    row->Add(new wxStaticText(bar, wxID_ANY, Wx(Text(1076, L"Zoom"))), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    row->Add(m_zoomBox, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    m_zoomBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ApplyZoomText(m_zoomBox->GetValue().ToStdWstring()); });
    m_zoomBox->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { ApplyZoomText(m_zoomBox->GetValue().ToStdWstring()); });
    m_zoomBox->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        ApplyZoomText(m_zoomBox->GetValue().ToStdWstring());
        e.Skip();
    });
    row->Add(new wxStaticText(bar, wxID_ANY, Wx(Text(908, L"Pages"))), 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    m_pagesBox = new wxTextCtrl(bar, IdPagesBox, wxEmptyString, wxDefaultPosition, wxSize(44, -1), wxTE_PROCESS_ENTER);
    row->Add(m_pagesBox, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    m_pagesBox->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        long n = 0;
        if (NoForcedPageBreaks && m_pagesBox->GetValue().ToLong(&n)) FitToPages(static_cast<int>(n));
        UpdateControls();
    });
    button(IdFitPagesMenu, Text(1080, L"Fit to pages"));
    button(IdLandscape, Text(1000, L"Landscape"));
    button(IdLayoutLines, Text(1001, L"Layout lines"));
    button(IdPoster, Text(33975, L"Poster"));
    m_across = new wxSpinCtrl(bar, wxID_ANY, "2", wxDefaultPosition, wxSize(60, -1), wxSP_ARROW_KEYS, 1, 16, 2);
    m_down = new wxSpinCtrl(bar, wxID_ANY, "2", wxDefaultPosition, wxSize(60, -1), wxSP_ARROW_KEYS, 1, 16, 2);
    row->Add(m_across, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    row->Add(m_down, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    auto posterCounts = [this](wxSpinEvent&) {
        if (m_view->PosterMode) SetPoster(true, PosterCount(IdPosterAcross), PosterCount(IdPosterDown));
    };
    m_across->Bind(wxEVT_SPINCTRL, posterCounts);
    m_down->Bind(wxEVT_SPINCTRL, posterCounts);
    button(IdDoubleSpan, Text(545, L"Double period"));
    button(IdHalveSpan, Text(546, L"Halve period"));
    button(IdPageSetup, Text(33885, L"Page setup..."));
    button(IdResetLayout, Text(1071, L"Reset layout"));
    button(IdPageNotes, Text(1077, L"Page notes"));
    button(IdHeaders, Text(33775, L"Define headers"));
    button(IdPeriodMenu, Text(1075, L"Print period"));
    button(IdExportPdf, Text(33959, L"PDF..."));
    button(IdExportMenu, Text(34478, L"Save as picture..."));
    button(IdMail, Text(1072, L"Mail"));
    button(IdCopy, Text(1278, L"Copy"));
    bar->SetSizer(row);
}

bool CVexoPreviewView::RunCommand(int id) {
    switch (id) {
        case IdClose:
        case IdClosePreview: Close(); return true;
        case IdPrint: Print(); return true;
        case IdNextPage: SetCurrentPage(CurrentPage + 1); return true;
        case IdPrevPage: SetCurrentPage(CurrentPage - 1); return true;
        case IdZoomIn: ZoomIn(); return true;
        case IdZoomOut: ZoomOut(); return true;
        case IdPagesMenu: ShowPagesMenu(); return true;
        case IdLandscape: SetLandscape(!m_view->PrintLandscape); return true;
        case IdLayoutLines:
            ShowLayoutLines = !ShowLayoutLines;
            m_view->ShowLayoutLines = ShowLayoutLines;
            Invalidate();
            return true;
        case IdPoster:
            SetPoster(!m_view->PosterMode, PosterCount(IdPosterAcross), PosterCount(IdPosterDown));
            return true;
        case IdPosterAcross:
        case IdPosterDown:
            if (m_view->PosterMode) SetPoster(true, PosterCount(IdPosterAcross), PosterCount(IdPosterDown));
            return true;
        case IdZoomBox: ApplyZoomText(BoxText(IdZoomBox)); return true;
        case IdPagesBox: {
            const std::wstring text = BoxText(IdPagesBox);
            wchar_t* end = nullptr;
            const long n = std::wcstol(text.c_str(), &end, 10);
            if (NoForcedPageBreaks && end != text.c_str()) FitToPages(static_cast<int>(n));
            return true;
        }
        case IdResetLayout: ResetPageLayout(); return true;
        case IdHeaders: EditHeaders(); return true;
        case IdPageSetup:
        case IdDoubleSpan:
        case IdHalveSpan: return RouteCommand(id);
        case IdCopy: CopyPages(); return true;
        case IdPageNotes: SetPageNotes(!PrintPageNotes()); return true;
        case IdFitPagesMenu: ShowFitPagesMenu(); return true;
        case IdPeriodMenu: ShowPeriodMenu(); return true;
        case IdExportPdf: ExportPdfChosen(); return true;
        case IdExportMenu: ShowExportMenu(); return true;
        case IdMail: SendMail(); return true;
        default: return false;
    }
}

bool CVexoPreviewView::IsBarCommand(int id) {
    switch (id) {
        case IdClose: case IdClosePreview: case IdPrint: case IdNextPage: case IdPrevPage: case IdZoomIn:
        case IdZoomOut: case IdPagesMenu: case Cmd::PreviewPages: case IdLandscape: case IdLayoutLines:
        case IdResetLayout: case IdMail: case IdPeriodMenu: case IdZoomBox: case IdPagesBox: case IdHeaders:
        case IdExportPdf:
        case IdExportMenu: case IdPoster: case IdPosterAcross: case IdPosterDown: case IdPageNotes:
        case IdFitPagesMenu:
            return true;
        default: return false;
    }
}

bool CVexoPreviewView::RunBarCommand(int id) {
    if (!IsBarCommand(id)) return false;
    // The ribbon's one-or-two-pages button opens the arrangements.
    RunCommand(id == 58113 ? IdPagesMenu : id);
    UpdateControls();
    return true;
}

std::wstring CVexoPreviewView::BoxText(int id) const {
    if (m_controls) return m_controls->PreviewBoxText(id);
    switch (id) {
        case IdZoomBox: return m_zoomBox ? m_zoomBox->GetValue().ToStdWstring() : std::wstring();
        case IdPagesBox: return m_pagesBox ? m_pagesBox->GetValue().ToStdWstring() : std::wstring();
        case IdPosterAcross: return m_across ? std::to_wstring(m_across->GetValue()) : std::wstring();
        case IdPosterDown: return m_down ? std::to_wstring(m_down->GetValue()) : std::wstring();
        default: return {};
    }
}

void CVexoPreviewView::SetBoxText(int id, const std::wstring& text) {
    if (m_controls) {
        m_controls->SetPreviewBoxText(id, text);
        return;
    }
    const wxString t(text.c_str());
    wxTextEntry* entry = id == IdZoomBox ? static_cast<wxTextEntry*>(m_zoomBox) : id == IdPagesBox ? m_pagesBox : nullptr;
    wxSpinCtrl* spin = id == IdPosterAcross ? m_across : id == IdPosterDown ? m_down : nullptr;
    if (entry) entry->ChangeValue(t);
    if (spin) spin->SetValue(t);
}

int CVexoPreviewView::PosterCount(int id) const {
    const long n = std::wcstol(BoxText(id).c_str(), nullptr, 10);
    return n >= 1 ? static_cast<int>(std::min(n, 1000L)) : 1;
}

void CVexoPreviewView::OnKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE: Close(); return;
        case WXK_PAGEDOWN: SetCurrentPage(CurrentPage + ShownPages()); return;
        case WXK_PAGEUP: SetCurrentPage(CurrentPage - ShownPages()); return;
        default: break;
    }
    // The arrow keys move the page while the page has the focus (the bar's
    // boxes keep theirs).
    if (wxWindow::FindFocus() != m_canvas) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_UP: Wheel(1, false); return;
        case WXK_DOWN: Wheel(-1, false); return;
        case WXK_LEFT: Wheel(1, true); return;
        case WXK_RIGHT: Wheel(-1, true); return;
        default: event.Skip();
    }
}

void CVexoPreviewView::Close() {
    // The view takes its place again after this event.
    CVexoView* view = m_view;
    view->CallAfter([view] { view->EndPrintPreview(); });
}

bool CVexoPreviewView::IsSwitch(int id) {
    return id == IdLandscape || id == IdLayoutLines || id == IdPageNotes || id == IdPoster;
}

bool CVexoPreviewView::ControlEnabled(int id) const {
    switch (id) {
        case IdZoomIn: return ZoomState < Preview::MaxZoom;
        case IdZoomOut: return ZoomState > 0;
        case IdPrevPage: return CurrentPage > 1;
        case IdNextPage: return CurrentPage + ShownPages() - 1 < m_total;
        case IdPosterAcross:
        case IdPosterDown: return m_view->PosterMode;
        case IdPagesBox: return NoForcedPageBreaks;
        default: return true;
    }
}

bool CVexoPreviewView::ControlChecked(int id) const {
    switch (id) {
        case IdLandscape: return m_view->PrintLandscape;
        case IdLayoutLines: return ShowLayoutLines;
        case IdPageNotes: return PrintPageNotes();
        case IdPoster: return m_view->PosterMode;
        default: return false;
    }
}

bool CVexoPreviewView::FindNoForcedPageBreaks() {
    CVexoViewPart* part = m_view->GetViewPart(m_view->GetFocusedViewPartIndex());
    CVexoGrid* grid = part ? part->Grid : nullptr;
    NoForcedPageBreaks = true;
    if (!grid || part->MarkedKeys.empty()) return true;
    for (int row = 0, n = grid->GetRowCount(); row < n && NoForcedPageBreaks; ++row)
        if (CBaseData* o = grid->GetRowObject(row); o && part->IsMarkedElement(o)) NoForcedPageBreaks = false;
    return NoForcedPageBreaks;
}

void CVexoPreviewView::UpdateControls() {
    FindNoForcedPageBreaks();
    // A calendar part that keeps its days as its own range: the pages show
    // the visible range.
    if (CVexoViewPart* part = m_view->GetViewPart(m_view->GetFocusedViewPartIndex()); part && part->RangeFlag()) {
        if (m_view->PrintStart != m_view->ViewStart || m_view->PrintEnd != m_view->ViewEnd) {
            m_view->PrintStart = m_view->ViewStart;
            m_view->PrintEnd = m_view->ViewEnd;
            m_pictures.clear();
        }
    }
    m_total = PageTotal();
    SetBoxText(IdZoomBox, std::to_wstring(static_cast<int>(m_view->PrintZoom)) + L" %");
    SetBoxText(IdPagesBox, std::to_wstring(m_total));
    SetBoxText(IdPosterAcross, std::to_wstring(std::max(1, m_view->PosterPagesAcross)));
    SetBoxText(IdPosterDown, std::to_wstring(std::max(1, m_view->PosterPagesDown)));
    UpdateButtonStates();
}

void CVexoPreviewView::UpdateButtonStates() {
    m_total = PageTotal();
    if (m_across) m_across->Enable(ControlEnabled(IdPosterAcross));
    if (m_down) m_down->Enable(ControlEnabled(IdPosterDown));
    if (m_pagesBox) m_pagesBox->Enable(ControlEnabled(IdPagesBox));
    for (auto& [id, b] : m_buttons) {
        b->Enable(ControlEnabled(id));
        if (auto* t = dynamic_cast<wxToggleButton*>(b)) t->SetValue(ControlChecked(id));
    }
}

void CVexoPreviewView::Invalidate() {
    m_pictures.clear();
    UpdateButtonStates();
    if (m_canvas) m_canvas->Refresh();
}

// --- Pages ---

int CVexoPreviewView::PageTotal() {
    if (m_view->PosterMode) return 1;
    if (m_view->PageCount < 1) {
        PrintInfo info;
        info.Preview = true;
        m_view->PreparePrinting(ExportSheet(*m_view), info);
        m_view->EndPrinting();
    }
    return std::max(1, m_view->PageCount);
}

void CVexoPreviewView::SetZoomState(int state) {
    const int s = std::clamp(state, 0, Preview::MaxZoom);
    if (s == ZoomState) return;
    ZoomState = s;
    Invalidate();
}

void CVexoPreviewView::SetArrangement(int command) {
    const int k = command - 32771;
    if (k < 0 || k >= static_cast<int>(Preview::Arrangements.size())) return;
    PagesAcross = Preview::Arrangements[static_cast<size_t>(k)].first;
    PagesDown = Preview::Arrangements[static_cast<size_t>(k)].second;
    // The last page stays inside the document.
    const int total = PageTotal();
    if (ZoomState == 0 && CurrentPage >= total - ShownPages()) CurrentPage = std::max(1, total - ShownPages() + 1);
    Invalidate();
}

void CVexoPreviewView::SetCurrentPage(int page) {
    const int p = std::clamp(page, 1, PageTotal());
    if (p == CurrentPage) return;
    CurrentPage = p;
    Invalidate();
}

bool CVexoPreviewView::ApplyZoomText(const std::wstring& text) {
    const double v = std::wcstod(text.c_str(), nullptr);
    if (!(v >= 10 && v <= 400)) {
        UpdateControls();
        return false;
    }
    return ApplyZoom(static_cast<float>(v));
}

bool CVexoPreviewView::ApplyZoom(float v) {
    if (!(v >= 10 && v <= 400)) return false;
    const float old = m_view->PrintZoom;
    if (v == old) return false;
    // The table keeps its columns: the split moves with the zoom while it
    // stays inside the page.
    const PageComposition before = Composition();
    const float split = old > 0 ? before.PrintSplitterPos * v / old : -1.0f;
    CEditCommit step(m_view->GetViewDocument());
    m_view->DeclareViewStep(step);
    m_view->PrintZoom = v;
    if (split >= 0 && split < before.Right - before.Left) m_view->PrintSplitterPos = split;
    m_view->PageRows = -1;
    m_view->PageCount = -1;
    m_view->PushViewStep(step);
    CurrentPage = std::clamp(CurrentPage, 1, PageTotal());
    UpdateControls();
    Invalidate();
    return true;
}

int CVexoPreviewView::FitPageChoices() {
    CVexoViewPart* part = m_view->GetViewPart(m_view->GetFocusedViewPartIndex());
    CVexoGrid* grid = part ? part->Grid : nullptr;
    return std::min(grid ? grid->GetRowCount() : 0, 25);
}

void CVexoPreviewView::SetPageNotes(bool on) {
    if (on == PrintPageNotes()) return;
    SetPrintPageNotes(on);
    m_view->PageRows = -1;
    PagesChanged();
}

void CVexoPreviewView::ShowFitPagesMenu() {
    wxMenu menu;
    const std::wstring page = Text(kOnePageLabel, L"1 page"), pages = Text(kPagesLabel, L"%d pages");
    for (int k = 1; k <= FitPageChoices(); ++k) menu.Append(k, Wx(k == 1 ? page : Format(pages, k)));
    if (menu.GetMenuItemCount() == 0) return;
    // The entries are counts, not commands: each tells its own count.
    const std::wstring fits = Text(kFitPagesPrompt, L"Fits the printed rows onto %ls");
    const int chosen = ShowPopupMenu(*this, menu, wxDefaultPosition, nullptr,
                                     [&fits](int, const std::wstring& label) { return Format(fits, label); });
    if (chosen >= 1) FitToPages(chosen, false);
}

bool CVexoPreviewView::FitToPages(int pages, bool whole) {
    if (pages < 1 || pages > FitPageChoices()) return false;
    const float old = m_view->PrintZoom;
    auto pagesAt = [&](float z) {
        m_view->PrintZoom = z;
        m_view->PageCount = -1;
        return PageTotal();
    };
    CVexoViewPart* part = m_view->GetViewPart(m_view->GetFocusedViewPartIndex());
    // A place table stretches its rows onto one page whatever the zoom.
    const bool onePage = part && part->Grid && part->Grid->IsLocationView();
    const float chosen = FitZoom(pages, pagesAt, onePage);
    m_view->PrintZoom = old;
    m_view->PageCount = -1;
    if (chosen <= 0) return false;
    // The page count box takes whole percents, the fit menu the zoom found.
    ApplyZoom(whole ? std::floor(chosen) : chosen);
    return true;
}

void CVexoPreviewView::SetPoster(bool on, int across, int down) {
    CEditCommit step(m_view->GetViewDocument());
    m_view->DeclareViewStep(step);
    m_view->PosterMode = on;
    m_view->PosterPagesAcross = on ? std::max(1, across) : m_view->PosterPagesAcross;
    m_view->PosterPagesDown = on ? std::max(1, down) : m_view->PosterPagesDown;
    m_view->PageCount = -1;
    m_view->PushViewStep(step);
    PagesAcross = PagesDown = 1;
    CurrentPage = 1;
    UpdateControls();
    Invalidate();
}

void CVexoPreviewView::SetLandscape(bool on) {
    // The printer settings take the orientation too.
    SetPrinterOrientation(on);
    m_landscape = on;
    if (on == m_view->PrintLandscape) return;
    CEditCommit step(m_view->GetViewDocument());
    m_view->DeclareViewStep(step);
    m_view->PrintLandscape = on;
    m_view->PageCount = -1;
    m_view->PageRows = -1;
    m_view->PushViewStep(step);
    CurrentPage = 1;
    UpdateControls();
    Invalidate();
}

void CVexoPreviewView::ResetPageLayout() {
    CEditCommit step(m_view->GetViewDocument());
    m_view->DeclareViewStep(step);
    m_view->HeaderHeight = m_view->FooterHeight = 40;
    m_view->PageMargins = {};
    m_view->PageRows = -1;
    m_view->PageCount = -1;
    m_view->PageLayoutReset = true;
    m_view->PushViewStep(step);
    UpdateControls();
    Invalidate();
}

int CVexoPreviewView::MarginMm(float units) { return static_cast<int>(std::lround(units * 0.254f)); }

float CVexoPreviewView::MarginUnits(int mm) { return static_cast<float>(mm) / 0.254f; }

bool CVexoPreviewView::ApplyPageSetup(int paper, bool landscape, const std::array<int, 4>& marginsMm) {
    const bool changed = ApplyViewPageSetup(*m_view, paper, landscape, marginsMm);
    if (changed) {
        m_view->PageRows = -1;
        PagesChanged();
    }
    return changed;
}

bool CVexoPreviewView::ApplyViewPageSetup(CVexoView& v, int paper, bool landscape, const std::array<int, 4>& marginsMm) {
    std::array<float, 4> margins = v.PageMargins;
    for (size_t k = 0; k < margins.size(); ++k)
        if (marginsMm[k] != MarginMm(margins[k])) margins[k] = MarginUnits(std::max(0, marginsMm[k]));
    const int paperBefore = PagePaper();
    SetPagePaper(paper);
    const bool paperChanged = PagePaper() != paperBefore;
    if (margins == v.PageMargins && landscape == v.PrintLandscape) return paperChanged;
    CEditCommit step(v.GetViewDocument());
    v.DeclareViewStep(step);
    v.PageMargins = margins;
    v.PrintLandscape = landscape;
    v.PageRows = -1;
    v.PushViewStep(step);
    return true;
}

void CVexoPreviewView::PagesChanged() {
    m_view->PageCount = -1;
    CurrentPage = std::clamp(CurrentPage, 1, PageTotal());
    UpdateControls();
    Invalidate();
}

void CVexoPreviewView::PageSetup() {
    if (AskViewPageSetup(this, *m_view)) PagesChanged();
}

bool CVexoPreviewView::AskViewPageSetup(wxWindow* parent, CVexoView& view) {
    // The program's own dialog: the desktop's has no margins, and asking it
    // starts the printer backends.
    wxPageSetupDialogData data;
    data.EnableMargins(true);
    data.EnablePaper(true);
    data.EnableOrientation(true);
    data.GetPrintData().SetPaperId(static_cast<wxPaperSize>(PagePaper()));
    data.GetPrintData().SetOrientation(view.PrintLandscape ? wxLANDSCAPE : wxPORTRAIT);
    const std::array<float, 4>& m = view.PageMargins;
    data.SetMarginTopLeft(wxPoint(MarginMm(m[0]), MarginMm(m[1])));
    data.SetMarginBottomRight(wxPoint(MarginMm(m[2]), MarginMm(m[3])));
    data.SetMinMarginTopLeft(wxPoint(0, 0));
    data.SetMinMarginBottomRight(wxPoint(0, 0));
    wxGenericPageSetupDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    const wxPageSetupDialogData& out = dialog.GetPageSetupDialogData();
    const wxPoint tl = out.GetMarginTopLeft(), br = out.GetMarginBottomRight();
    return ApplyViewPageSetup(view, out.GetPrintData().GetPaperId(), out.GetPrintData().GetOrientation() == wxLANDSCAPE,
                              {tl.x, tl.y, br.x, br.y});
}

bool CVexoPreviewView::CopyPages() {
    const bool lines = ShowLayoutLines;
    ShowLayoutLines = false;
    wxBusyCursor busy;
    const bool ok = CopyPagesToClipboard(*m_view);
    ShowLayoutLines = lines;
    m_view->PageRows = -1;
    Invalidate();
    return ok;
}

bool CVexoPreviewView::SetPrintPeriod(TimeValue start, TimeValue end) {
    CVexoView& v = *m_view;
    if (start < 1 || end <= start || (start == v.PrintStart && end == v.PrintEnd)) return false;
    CEditCommit step(v.GetViewDocument());
    v.DeclareViewStep(step);
    v.PrintStart = start;
    v.PrintEnd = end;
    v.PushViewStep(step);
    PagesChanged();
    return true;
}

bool CVexoPreviewView::ScalePrintSpan(bool doubled) {
    const CVexoView& v = *m_view;
    const TimeValue start = v.PrintStart >= 1 ? v.PrintStart : v.ViewStart;
    const TimeValue end = v.PrintEnd >= 1 ? v.PrintEnd : v.ViewEnd;
    if (end <= start) return false;
    return SetPrintPeriod(start, doubled ? end + (end - start) : start + (end - start) / 2);
}

bool CVexoPreviewView::ChoosePrintDate(bool start) {
    const CVexoView& v = *m_view;
    const TimeValue s = v.PrintStart >= 1 ? v.PrintStart : v.ViewStart;
    const TimeValue e = v.PrintEnd >= 1 ? v.PrintEnd : v.ViewEnd;
    TimeValue date = start ? s : e;
    if (!AskDateTime(this, LoadResString(start ? 33818 : 33819), date)) return false;
    // A date that does not keep the start before the end is not taken.
    return start ? date < e && SetPrintPeriod(date, e) : date > s && SetPrintPeriod(s, date);
}

bool CVexoPreviewView::IsRoutedCommand(int id) {
    return id == IdDoubleSpan || id == IdHalveSpan || id == 33818 || id == 33819 || id == IdPageSetup ||
           id == kRibbonPageSetup;
}

bool CVexoPreviewView::RouteCommand(int id) {
    switch (id) {
        case IdDoubleSpan: ScalePrintSpan(true); return true;
        case IdHalveSpan: ScalePrintSpan(false); return true;
        case Cmd::ChooseStartDate: ChoosePrintDate(true); return true;
        case Cmd::ChooseEndDate: ChoosePrintDate(false); return true;
        case IdPageSetup:
        case kRibbonPageSetup: PageSetup(); return true;
        default: return false;
    }
}

bool CVexoPreviewView::ChoosePrintPeriod(int command) {
    CVexoView& v = *m_view;
    TimeValue start = 0, end = 0;
    bool take = false;
    if (command == 34052) {
        start = v.PrintStart >= 1 ? v.PrintStart : v.GetViewStart();
        end = v.PrintEnd >= 1 ? v.PrintEnd : v.GetViewEnd();
        take = AskPeriod(this, start, end) && start < end;
    } else if (command == 768) {
        start = v.ViewStart;
        end = v.ViewEnd;
        take = true;
    } else if (command == 34735) {
        CEditCommit step(v.GetViewDocument());
        v.DeclareViewStep(step);
        v.OwnPrintPeriod = !v.OwnPrintPeriod;
        v.PushViewStep(step);
        return true;
    } else {
        TimeValue s = 0, e = 0;
        if (CVexoDoc* doc = v.GetViewDocument()) doc->GetTimeRange(s, e);
        take = PrintPeriodOf(command, TIME::Now(), s, e, start, end);
        if (!take && (command < 34053 || command > 34469)) return false;
    }
    if (take) SetPrintPeriod(start, end);
    CurrentPage = std::clamp(CurrentPage, 1, PageTotal());
    Invalidate();
    return true;
}

// --- Placement and pictures ---

wxSize CVexoPreviewView::PageSizeOnScreen() {
    const PageDevice sheet = ExportSheet(*m_view);
    const int across = m_view->PosterMode ? std::max(1, m_view->PosterPagesAcross) : 1;
    const int down = m_view->PosterMode ? std::max(1, m_view->PosterPagesDown) : 1;
    // Pixels of 96 to the inch.
    return wxSize(sheet.Width * 96 / sheet.DpiX * across, sheet.Height * 96 / sheet.DpiY * down);
}

PreviewPlacement CVexoPreviewView::Placement() {
    const wxSize client = m_canvas->GetClientSize();
    const wxSize page = PageSizeOnScreen();
    const int across = m_view->PosterMode ? 1 : PagesAcross, down = m_view->PosterMode ? 1 : PagesDown;
    PreviewPlacement p = PlacePreviewPages(static_cast<float>(client.x), static_cast<float>(client.y),
                                           static_cast<float>(page.x), static_cast<float>(page.y), ZoomState, across, down);
    if (ZoomState == 0) {
        m_offset = wxPoint(0, 0);
        return p;
    }
    const int maxX = std::max(0, static_cast<int>(std::ceil(p.Width)) - client.x);
    const int maxY = std::max(0, static_cast<int>(std::ceil(p.Height)) - client.y);
    m_offset.x = std::clamp(m_offset.x, 0, maxX);
    m_offset.y = std::clamp(m_offset.y, 0, maxY);
    for (RectF& r : p.Pages) {
        r.X -= static_cast<float>(m_offset.x);
        r.Y -= static_cast<float>(m_offset.y);
    }
    return p;
}

void CVexoPreviewView::ScrollBy(int dx, int dy) {
    const wxPoint before = m_offset;
    m_offset += wxPoint(dx, dy);
    Placement();
    if (m_offset != before) m_canvas->Refresh();
}

void CVexoPreviewView::Wheel(int notches, bool horizontal) {
    if (notches == 0) return;
    constexpr int kStep = 60;
    if (ZoomState > 0) {
        if (horizontal) ScrollBy(-notches * kStep, 0);
        else ScrollBy(0, -notches * kStep);
    } else {
        SetCurrentPage(CurrentPage - notches);
    }
}

PageComposition CVexoPreviewView::Composition() { return m_view->ComposePage(ExportSheet(*m_view)); }

wxImage CVexoPreviewView::PageImage(int page, int width, int height) {
    const auto key = std::make_tuple(page, width, height);
    if (auto it = m_pictures.find(key); it != m_pictures.end()) return it->second;
    wxImage out;
    if (width < 1 || height < 1) return out;
    const PageDevice sheet = ExportSheet(*m_view);
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        PrintInfo info;
        info.Preview = true;
        const int across = m_view->PosterMode ? std::max(1, m_view->PosterPagesAcross) : 1;
        const int down = m_view->PosterMode ? std::max(1, m_view->PosterPagesDown) : 1;
        m_view->ExportScale = static_cast<float>(width) / static_cast<float>(sheet.Width * across);
        m_view->PreparePrinting(sheet, info);
        if (page <= info.MaxPage || m_view->PosterMode) {
            if (m_view->PosterMode) {
                // The whole poster: each sheet in its place.
                const int sw = width / across, sh = height / down;
                for (int k = 1; k <= across * down; ++k) {
                    const PosterTile tile = PosterTileOf(k, across, true);
                    wxBitmap part(sw, sh, 24);
                    {
                        wxMemoryDC pdc(part);
                        pdc.SetBackground(*wxWHITE_BRUSH);
                        pdc.Clear();
                        info.CurrentPage = k;
                        m_view->ExportScale = static_cast<float>(sw) / static_cast<float>(sheet.Width);
                        m_view->DrawPrinterPage(pdc, sheet, info);
                    }
                    dc.DrawBitmap(part, tile.Column * sw, tile.Row * sh);
                }
            } else {
                info.CurrentPage = page;
                m_view->DrawPrinterPage(dc, sheet, info);
            }
        }
        m_view->ExportScale = 1.0f;
        m_view->EndPrinting();
    }
    out = bitmap.ConvertToImage();
    m_pictures[key] = out;
    return out;
}

void CVexoPreviewView::OnPaintCanvas(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(m_canvas);
    DrawCanvas(dc);
}

void CVexoPreviewView::FollowPrinterSettings() {
    // The print set-up may choose another orientation or paper while the
    // preview shows.
    if (IsPrinterLandscape() != m_landscape) SetLandscape(IsPrinterLandscape());
    if (m_paper == PagePaper()) return;
    m_paper = PagePaper();
    m_view->PageRows = -1;
    m_view->PageCount = -1;
    m_pictures.clear();
    CurrentPage = std::clamp(CurrentPage, 1, PageTotal());
    UpdateControls();
}

void CVexoPreviewView::DrawCanvas(wxDC& dc) {
    dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
    dc.Clear();
    const PreviewPlacement placement = Placement();
    const int total = PageTotal();
    for (size_t i = 0; i < placement.Pages.size(); ++i) {
        const RectF& r = placement.Pages[i];
        const wxRect rect(static_cast<int>(r.X), static_cast<int>(r.Y), static_cast<int>(r.Width), static_cast<int>(r.Height));
        dc.SetPen(wxPen(wxColour(64, 64, 64), 2));
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(rect);
        const int page = CurrentPage + static_cast<int>(i);
        // Pages past the document's last are framed and left empty.
        if (page > total) continue;
        const wxImage image = PageImage(page, rect.width, rect.height);
        if (image.IsOk()) dc.DrawBitmap(wxBitmap(image), rect.x, rect.y);
        if (m_view->PosterMode && ShowLayoutLines) {
            const int a = std::max(1, m_view->PosterPagesAcross), d = std::max(1, m_view->PosterPagesDown);
            const unsigned c = kPosterLineColour;
            wxPen pen(wxColour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF), kPageLinePen, wxPENSTYLE_LONG_DASH);
            dc.SetPen(pen);
            for (int k = 0; k <= a; ++k) {
                const int x = std::min(rect.x + k * rect.width / a, rect.GetRight());
                dc.DrawLine(x, rect.y + 3, x, rect.GetBottom() + 1);
            }
            for (int k = 0; k <= d; ++k) {
                const int y = std::min(rect.y + k * rect.height / d, rect.GetBottom());
                dc.DrawLine(rect.x, y, rect.GetRight(), y);
            }
        }
    }
}

// --- Page lines ---

bool CVexoPreviewView::PagePoint(wxPoint client, int& page, float& x, float& y) {
    const PreviewPlacement placement = Placement();
    const PageComposition comp = Composition();
    for (size_t i = 0; i < placement.Pages.size(); ++i) {
        const RectF& r = placement.Pages[i];
        // A few pixels around the page still find its edges.
        constexpr float slack = 4.0f;
        const float cx = static_cast<float>(client.x), cy = static_cast<float>(client.y);
        if (cx < r.X - slack || cy < r.Y - slack || cx > r.GetRight() + slack || cy > r.GetBottom() + slack) continue;
        page = CurrentPage + static_cast<int>(i);
        const float across = m_view->PosterMode ? static_cast<float>(std::max(1, m_view->PosterPagesAcross)) : 1.0f;
        const float down = m_view->PosterMode ? static_cast<float>(std::max(1, m_view->PosterPagesDown)) : 1.0f;
        x = (static_cast<float>(client.x) - r.X) * static_cast<float>(comp.Units.PageWidth) * across / r.Width;
        y = (static_cast<float>(client.y) - r.Y) * static_cast<float>(comp.Units.PageHeight) * down / r.Height;
        return true;
    }
    return false;
}

PageLine CVexoPreviewView::LineAt(wxPoint client) {
    int page = 0;
    float x = 0, y = 0;
    if (m_view->PosterMode || !PagePoint(client, page, x, y)) return {};
    return PageLineAt(Composition(), x, y);
}

bool CVexoPreviewView::BeginLineDrag(wxPoint client) {
    m_line = LineAt(client);
    if (m_line.Mode == 0) return false;
    float x = 0, y = 0;
    PagePoint(client, m_dragPage, x, y);
    m_canvas->CaptureMouse();
    return true;
}

void CVexoPreviewView::DragLineTo(wxPoint client) {
    if (m_line.Mode == 0) return;
    const PreviewPlacement placement = Placement();
    if (placement.Pages.empty()) return;
    // The point on the page of the press, also outside it.
    const size_t i = static_cast<size_t>(std::clamp(m_dragPage - CurrentPage, 0, static_cast<int>(placement.Pages.size()) - 1));
    const RectF& r = placement.Pages[i];
    const PageComposition comp = Composition();
    const float x = (static_cast<float>(client.x) - r.X) * static_cast<float>(comp.Units.PageWidth) / r.Width;
    const float y = (static_cast<float>(client.y) - r.Y) * static_cast<float>(comp.Units.PageHeight) / r.Height;
    CVexoView& v = *m_view;
    PageLineValues values;
    values.Margins = v.PageMargins;
    values.HeaderHeight = static_cast<float>(v.HeaderHeight);
    values.FooterHeight = static_cast<float>(v.FooterHeight);
    values.PrintSplitterPos = v.PrintSplitterPos;
    values.Edges = v.PrintPartEdges;
    DragPageLine(m_line, comp, x, y, values);
    const bool changed = values.Margins != v.PageMargins || values.HeaderHeight != static_cast<float>(v.HeaderHeight) ||
                         values.FooterHeight != static_cast<float>(v.FooterHeight) ||
                         values.PrintSplitterPos != v.PrintSplitterPos || values.Edges != v.PrintPartEdges;
    if (!changed) return;
    if (!m_dragStep) {
        m_dragStep = std::make_unique<CEditCommit>(v.GetViewDocument());
        v.DeclareViewStep(*m_dragStep);
    }
    v.PageMargins = values.Margins;
    v.HeaderHeight = static_cast<int>(values.HeaderHeight);
    v.FooterHeight = static_cast<int>(values.FooterHeight);
    v.PrintSplitterPos = values.PrintSplitterPos;
    v.PrintPartEdges = values.Edges;
    if (m_line.Mode == 2) v.PageSetupLoaded = true;
    v.PageRows = -1;
    Invalidate();
    m_canvas->Update();
}

void CVexoPreviewView::EndLineDrag() {
    if (m_canvas->HasCapture()) m_canvas->ReleaseMouse();
    if (m_dragStep) {
        m_view->PageCount = -1;
        m_view->PushViewStep(*m_dragStep);
        m_dragStep.reset();
    }
    m_line = {};
    UpdateControls();
    Invalidate();
}

wxStockCursor CVexoPreviewView::CursorAt(wxPoint client) {
    const PageLine line = LineAt(client);
    if (line.Mode != 0) return line.Vertical() ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS;
    // A click magnifies a page, except at the largest step, which it ends.
    int page = 0;
    float x = 0, y = 0;
    if (ZoomState == Preview::MaxZoom || !PagePoint(client, page, x, y)) return wxCURSOR_ARROW;
    return wxCURSOR_MAGNIFIER;
}

void CVexoPreviewView::OnCanvasMouse(wxMouseEvent& event) {
    const wxPoint p = event.GetPosition();
    if (event.LeftDown()) {
        m_canvas->SetFocus();
        m_pressPoint = p;
        if (BeginLineDrag(p)) return;
        int page = 0;
        float x = 0, y = 0;
        if (PagePoint(p, page, x, y)) {
            // A click on a page magnifies it, the point under the pointer
            // brought to the middle; the largest step goes back to the
            // whole pages.
            if (ZoomState == 0) CurrentPage = std::clamp(page, 1, PageTotal());
            const PageComposition comp = Composition();
            const float fx = x / static_cast<float>(std::max(1, comp.Units.PageWidth));
            const float fy = y / static_cast<float>(std::max(1, comp.Units.PageHeight));
            SetZoomState(ZoomState == Preview::MaxZoom ? 0 : ZoomState + 1);
            if (ZoomState > 0) {
                m_offset = wxPoint(0, 0);
                const PreviewPlacement placed = Placement();
                if (!placed.Pages.empty()) {
                    const RectF& r = placed.Pages[0];
                    const wxSize client = m_canvas->GetClientSize();
                    m_offset = wxPoint(static_cast<int>(r.X + fx * r.Width) - client.x / 2,
                                       static_cast<int>(r.Y + fy * r.Height) - client.y / 2);
                    Placement();
                }
            }
        }
        return;
    }
    if (event.LeftUp()) {
        // The release's point counts: moves before it may have been merged.
        if (m_line.Mode != 0) {
            if (p != m_pressPoint) DragLineTo(p);
            EndLineDrag();
        }
        return;
    }
    if (event.Dragging() && m_line.Mode != 0) {
        DragLineTo(p);
        return;
    }
    if (event.Moving()) {
        if (p == m_lastMove) return;
        m_lastMove = p;
        m_canvas->SetCursor(wxCursor(CursorAt(p)));
    }
}

// --- Commands ---

void CVexoPreviewView::Print() {
    m_view->OnFilePrint(false);
    Invalidate();
}

void CVexoPreviewView::ExportDone(bool ok, const std::wstring& error, const std::wstring& path) {
    if (!ok) {
        ShowMessage(error, Msg::Ok | Msg::IconError);
        return;
    }
    // Ctrl held at the end of the save opens the file.
    if (KeyboardState().IsControlDown()) OpenTarget(path);
}

void CVexoPreviewView::ExportPdfChosen() {
    CVexoDoc* doc = m_view->GetViewDocument();
    const std::wstring name = DefaultPdfName(doc ? doc->PathName : std::wstring(), m_view->ViewName);
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, Wx(name), "PDF files|*.PDF;*.pdf",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    const std::wstring path = dialog.GetPath().ToStdWstring();
    std::wstring error;
    wxBusyCursor busy;
    const bool ok = ExportPdf(*m_view, path, Options().PDFSharpness, error);
    ExportDone(ok, error, path);
}

void CVexoPreviewView::ExportPictureChosen(int format) {
    if (format == PictureFormat::Pdf) {
        ExportPdfChosen();
        return;
    }
    static const wchar_t* const kFilters[] = {L"", L"Bitmap files|*.bmp", L"JPEG files|*.jpg;*.jpeg",
                                              L"PNG files|*.png", L"GIF files|*.gif", L"TIFF files|*.tiff"};
    static const wchar_t* const kExtensions[] = {L"", L"bmp", L"jpg", L"png", L"gif", L"tiff"};
    if (format < 1 || format > 5) return;
    CVexoDoc* doc = m_view->GetViewDocument();
    const std::wstring name = DefaultPictureName(doc ? doc->PathName : std::wstring(), format) +
                              (doc && !doc->PathName.empty() ? L"." : L"") + kExtensions[format];
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, Wx(name), kFilters[format],
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    const std::wstring path = dialog.GetPath().ToStdWstring();
    const bool lines = ShowLayoutLines;
    ShowLayoutLines = false;
    std::wstring error;
    bool ok = false;
    {
        wxBusyCursor busy;
        ok = ExportPicture(*m_view, path, format, error);
    }
    ShowLayoutLines = lines;
    ExportDone(ok, error, path);
}

void CVexoPreviewView::SendMail() {
    std::wstring error;
    int message = 0;
    bool ok = false;
    {
        wxBusyCursor busy;
        ok = SendPdfMail(*m_view, Options().PDFSharpness, error, nullptr, &message);
    }
    if (ok) return;
    ShowMessage(message ? LoadResString(message) + L"\n" + error : error, Msg::Ok | Msg::IconError);
}

void CVexoPreviewView::EditHeaders() {
    if (EditPageNotes(this, *m_view)) {
        UpdateControls();
        Invalidate();
    }
}

void CVexoPreviewView::ShowPeriodMenu() {
    wxMenu menu;
    AppendMenuItems(menu, 524, "0", menu);
    menu.AppendSeparator();
    menu.Append(768, Wx(Text(768, L"Visible range of the view")));
    if (wxMenuItem* own = menu.FindItem(MenuItemId(menu, 34735))) {
        own->SetCheckable(true);
        own->Check(m_view->OwnPrintPeriod);
    }
    const int chosen = ShowPopupMenu(*this, menu);
    if (chosen) ChoosePrintPeriod(chosen);
}

void CVexoPreviewView::ShowPagesMenu() {
    wxMenu menu;
    AppendMenuItems(menu, 130, "0", menu);
    const int chosen = ShowPopupMenu(*this, menu);
    if (chosen) SetArrangement(chosen);
}

void CVexoPreviewView::ShowExportMenu() {
    wxMenu menu;
    AppendMenuItems(menu, 131, "0", menu);
    const int chosen = ShowPopupMenu(*this, menu);
    if (chosen >= 1 && chosen <= 6) ExportPictureChosen(chosen);
}

// --- The view's side ---

CVexoPreviewView* CVexoView::BeginPrintPreview() {
    if (Preview) return Preview;
    if (!GetHandle()) return nullptr;
    if ((!OwnPrintPeriod && PrintPeriodUnset) || (OwnPrintPeriod && PrintStart == 0)) {
        PrintStart = ViewStart;
        PrintEnd = ViewEnd;
    }
    PrintPeriodUnset = false;
    PageCount = -1;
    for (int k = 0; k < kMaxParts; ++k)
        if (CVexoViewPart* part = GetViewPart(k); part && part->GetHandle()) part->Hide();
    for (CNoteEdit* note : Notes)
        if (note) note->Hide();
    Preview = new CVexoPreviewView(this);
    // The window's controls may take another height: the view is sized
    // again, and lays out no part while its preview shows.
    if (PreviewControls) PreviewControls->ShowPreviewControls(true);
    Preview->UpdateControls();
    Preview->SetSize(GetClientSize());
    Preview->Show();
    Preview->Canvas()->SetFocus();
    return Preview;
}

void CVexoView::EndPrintPreview() {
    if (!Preview) return;
    Preview->Destroy();
    Preview = nullptr;
    if (PreviewControls) PreviewControls->ShowPreviewControls(false);
    PageCount = -1;
    LayoutDirty = true;
    RecalcLayout(1.0f);
    RedrawViewParts();
    if (CVexoGrid* grid = GetCommandTarget(); grid && grid->GetHandle()) grid->SetFocus();
}

}  // namespace lumora
