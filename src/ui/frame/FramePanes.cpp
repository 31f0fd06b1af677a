// The main frame's answers to "what does this command act on" and its
// docking panes: which of them show for the active document and the user
// level, one floated into the middle of the frame, all repainted at once.
#include <algorithm>
#include <iterator>

#include <wx/aui/framemanager.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "platform/Profile.h"
#include "platform/Resources.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/StatusBar.h"
#include "ui/panel/CommonPanel.h"
#include "ui/properties/PropertiesWnd.h"
#include "ui/ribbon/MessageBar.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/CommandIds.h"
#include "ui/lists/VexoMRUList.h"
#include "ui/lists/MultiProjList.h"
#include "ui/panes/CalendarView.h"
#include "ui/panes/ProgressView.h"
#include "ui/panes/ProjView.h"
#include "ui/lists/VexoSampleList.h"
#include "ui/frame/MainTabCtrl.h"
#include "model/options/VexoData.h"
#include <wx/aui/auibook.h>
#include "views/VexoWnd.h"
#include "views/docview/VexoView.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

struct PaneLook {
    const char* Name;
    int Caption;
    bool Shown;  // at creation
    int Side;    // wxAUI_DOCK_*
};
// Progress, news, properties, project, form.
constexpr PaneLook kPaneLooks[] = {
    {"progress", 925, false, wxAUI_DOCK_LEFT}, {"news", 1157, false, wxAUI_DOCK_BOTTOM},
    {"properties", 1158, true, wxAUI_DOCK_RIGHT}, {"project", 33904, true, wxAUI_DOCK_LEFT},
    {"form", 71, true, wxAUI_DOCK_LEFT},
};

CVexoGrid* GridOf(CVexoViewPart* part) {
    if (!part) return nullptr;
    if (part->Grid) return part->Grid;
    // A linked part shows the table of the part it follows.
    auto* master = dynamic_cast<CVexoViewPart*>(part->MasterPart);
    return master ? master->Grid : nullptr;
}

}  // namespace

// --- What commands act on ---

CVexoGrid* CMainFrame::GetActiveEditTarget() {
    if (PreviewShown) return nullptr;
    if (!GetActiveDocument()) return nullptr;
    if (m_host.IsClosing()) return nullptr;
    if (auto* grid = dynamic_cast<CVexoGrid*>(m_focusedGrid.get()); grid && grid->GetHandle()) return grid;
    wxWindow* form = PaneWindow(Pane::Form);
    auto* formGrid = dynamic_cast<CVexoGrid*>(m_formGrid.get());
    if (form && form->GetHandle() && formGrid && formGrid->GetHandle() && IsPaneShown(Pane::Form) &&
        wxWindow::FindFocus() == formGrid)
        return formGrid;
    auto* view = dynamic_cast<CVexoView*>(m_client);
    CVexoViewPart* part = view ? view->GetActiveViewPart() : nullptr;
    if (part && part->GetHandle()) return GridOf(part);
    return nullptr;
}

CGridTable* CMainFrame::GetActiveEditTable() { return GetActiveEditTarget(); }

CVexoWnd* CMainFrame::GetActiveViewWindow() {
    auto* view = dynamic_cast<CVexoView*>(m_client);
    CVexoViewPart* part = view ? view->GetActiveViewPart() : nullptr;
    if (!part || !part->GetHandle()) return nullptr;
    return part->ActiveWindow;
}

wxWindow* CMainFrame::GetActiveChartWindow() {
    if (PreviewShown) return nullptr;
    auto* view = dynamic_cast<CVexoView*>(m_client);
    CVexoViewPart* part = view ? view->GetActiveViewPart() : nullptr;
    if (!part || !part->GetHandle() || part->ViewKind == 2) return nullptr;
    return part->ActiveWindow;
}

void CMainFrame::ForgetFocusedGrid() { m_focusedGrid = nullptr; }

CCommandRouter::Facts CMainFrame::UpdateFacts() {
    CCommandRouter::Facts f;
    CVexoDoc* doc = GetActiveDocument();
    f.Editable = doc && !doc->ReadOnly && !doc->IsWriteProtected();
    f.PreviewShown = PreviewShown;
    auto* view = dynamic_cast<CVexoView*>(m_client);
    CVexoViewPart* part = view ? view->GetActiveViewPart() : nullptr;
    f.ActivePart = part && part->GetHandle();
    if (f.ActivePart) {
        // Tasks, task pools, resources, places, supply pools and week task
        // pools have outlines.
        constexpr int kHierarchical[] = {1, 3, 4, 7, 23, 41};
        f.Hierarchical = std::find(std::begin(kHierarchical), std::end(kHierarchical), part->DataType) != std::end(kHierarchical);
        f.PartInFormMode = part->ViewKind == 2;
        f.ProjectRowsInMulti = part->DataType == 9 && doc && doc->MultiProject;
        f.PartCanMoveRows = part->CanMoveElements(nullptr);
    }
    if (CVexoGrid* grid = GetActiveEditTarget()) {
        f.Target = true;
        CVexoDoc* gridDoc = grid->GetDocument();
        f.TargetEditable = gridDoc && !gridDoc->ReadOnly && !gridDoc->IsWriteProtected();
        int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        f.TargetOneCell = grid->GetSelectionBounds(c0, r0, c1, r1) && c0 == c1 && r0 == r1;
        f.TargetPlainTable = !grid->ExplicitArray && !f.PartInFormMode;
        f.TargetColumns = grid->GetColumnCount();
        f.TargetDataType = part ? part->DataType : 0;
    }
    f.MessageBarShown = m_messageBar && m_messageBar->IsShown();
    f.PickedFormat = m_pickedFormat != nullptr;
    f.PickedTask = m_pickedTask != nullptr;
    return f;
}

void CMainFrame::OnChildFocus(wxChildFocusEvent& event) {
    event.Skip();
    // The grid that has the focus now, or the one whose child has it.
    for (wxWindow* w = wxWindow::FindFocus(); w && w != this; w = w->GetParent()) {
        auto* grid = dynamic_cast<CVexoGrid*>(w);
        if (!grid) continue;
        CVexoDoc* doc = grid->GetDocument();
        if (!doc || !doc->Loading) {
            m_focusedGrid = grid;
            if (!grid->Standalone) PalettesFollowTable(grid);
            if (!grid->Standalone) SetRibbonButtonMenu();
        }
        return;
    }
}

// --- Docking panes ---

std::wstring CMainFrame::CaptionOf(const std::wstring& text) {
    const size_t feed = text.find(L'\n');
    return feed == std::wstring::npos ? text : text.substr(feed + 1);
}

void CMainFrame::AttachPane(Pane which, wxWindow* window, std::function<void(CVexoGrid*)> refill, CVexoGrid* formGrid) {
    PaneSlot& slot = Slot(which);
    if (!window || slot.Window == window) return;
    if (slot.Window) {
        // Another window takes the place: the one there goes.
        if (slot.Window == static_cast<wxWindow*>(m_projView)) m_projView = nullptr;
        if (slot.Window == static_cast<wxWindow*>(m_progressView)) m_progressView = nullptr;
        m_aui.DetachPane(slot.Window);
        slot.Window->Destroy();
        slot.Window = nullptr;
    }
    const PaneLook& look = kPaneLooks[static_cast<int>(which)];
    slot.Window = window;
    slot.Refill = std::move(refill);
    if (which == Pane::Form) m_formGrid = formGrid;
    wxAuiPaneInfo info;
    info.Name(look.Name)
        .Caption(wxString(CaptionOf(LoadResText(look.Caption)).c_str()))
        .Direction(look.Side)
        .BestSize(wxSize(200, 200))
        .MinSize(wxSize(100, 80))
        .Show(look.Shown);
    // The form pane starts floating.
    if (which == Pane::Form) info.Float().FloatingSize(wxSize(400, 400));
    m_aui.AddPane(window, info);
    if (!m_constructing) m_aui.Update();
}

wxWindow* CMainFrame::PaneWindow(Pane which) const { return m_panes[static_cast<int>(which)].Window; }

bool CMainFrame::IsPaneShown(Pane which) {
    wxWindow* w = PaneWindow(which);
    if (!w) return false;
    wxAuiPaneInfo& info = m_aui.GetPane(w);
    return info.IsOk() && info.IsShown();
}

void CMainFrame::ShowPane(Pane which, bool show) {
    wxWindow* w = PaneWindow(which);
    if (!w) return;
    wxAuiPaneInfo& info = m_aui.GetPane(w);
    if (!info.IsOk() || info.IsShown() == show) return;
    info.Show(show);
    m_aui.Update();
}

void CMainFrame::ShowPanels(bool forceLayout) {
    CVexoGrid* target = GetActiveEditTarget();
    if (!target) return;
    IProfile& profile = m_host.Profile();
    if (PaneSlot& progress = Slot(Pane::Progress); progress.Window) {
        if (m_host.IsUserLevelVisible(L"ShowProgressPanelOnDesktop")) {
            // Hidden once on the first call after the settings were reset.
            if (IsPaneShown(Pane::Progress) && profile.GetInt(L"Show2015Panels", 0) == 0) ShowPane(Pane::Progress, false);
            else if (progress.Refill) progress.Refill(nullptr);
        } else {
            ShowPane(Pane::Progress, false);
        }
    }
    if (PaneSlot& project = Slot(Pane::Project); project.Window) {
        if (m_host.IsUserLevelVisible(L"ShowProjectPanelOnDesktop")) {
            wxAuiPaneInfo& info = m_aui.GetPane(project.Window);
            if (info.IsOk()) info.Caption(wxString(CaptionOf(LoadResText(33904)).c_str()));
            if (IsPaneShown(Pane::Project) && profile.GetInt(L"ShowProjectPanel", 0) == 0) ShowPane(Pane::Project, false);
            profile.WriteInt(L"ShowProjectPanel", 1);
            if (project.Refill) project.Refill(target);
        } else {
            ShowPane(Pane::Project, false);
        }
    }
    if (Slot(Pane::News).Window && !m_host.IsUserLevelVisible(L"ShowInformationPanelOnDesktop"))
        ShowPane(Pane::News, false);
    // An undo may have put another calendar list back.
    if (CCalendarView* calendars = CCalendarView::InBar(m_outlook)) calendars->FillCalendarTree(target, -1);
    if (m_statusBar) m_statusBar->Refresh();
    FillPanelMenus();
    if (forceLayout) m_aui.Update();
    profile.WriteInt(L"Show2015Panels", 1);
    profile.WriteInt(L"Show2018Panels", 1);
}

bool CMainFrame::FloatPaneCentred(Pane which) {
    wxWindow* w = PaneWindow(which);
    if (!w || !wxGetKeyState(WXK_CONTROL) || !IsPaneShown(which)) return false;
    // The middle half of the frame: a quarter off each side.
    const wxRect frame = GetScreenRect();
    const wxRect target(frame.x + frame.width / 4, frame.y + frame.height / 4, frame.width / 2, frame.height / 2);
    wxAuiPaneInfo& info = m_aui.GetPane(w);
    info.Resizable(true).Hide().Float().FloatingPosition(target.GetPosition()).FloatingSize(target.GetSize());
    m_aui.Update();
    info.Show();
    m_aui.Update();
    if (info.frame) {
        info.frame->SetSize(wxRect(target).Inflate(3));
        info.frame->Raise();
    }
    w->SetFocus();
    return true;
}

// --- The common edit panel ---

void CMainFrame::FloatCommonPanel(const wxRect& rect, bool raise) {
    if (!m_commonPanel) return;
    wxRect target = rect;
    if (target.IsEmpty()) {
        const wxRect frame = GetScreenRect();
        target = wxRect(frame.x + frame.width / 4, frame.y + frame.height / 4, frame.width / 2, frame.height / 2);
    }
    wxAuiPaneInfo& info = m_aui.GetPane(m_commonPanel);
    if (!info.IsOk()) return;
    info.Float().FloatingPosition(target.GetPosition()).FloatingSize(target.GetSize()).Show();
    m_aui.Update();
    if (info.frame) {
        info.frame->SetSize(wxRect(target).Inflate(3));
        if (raise) info.frame->Raise();
    }
}

void CMainFrame::HideCommonPanel() {
    if (!m_commonPanel) return;
    wxAuiPaneInfo& info = m_aui.GetPane(m_commonPanel);
    if (!info.IsOk() || !info.IsShown()) return;
    info.Hide();
    m_aui.Update();
}

bool CMainFrame::IsCommonPanelShown() {
    if (!m_commonPanel) return false;
    wxAuiPaneInfo& info = m_aui.GetPane(m_commonPanel);
    return info.IsOk() && info.IsShown();
}

void CMainFrame::SetCommonPanelCaption(const std::wstring& text) {
    if (!m_commonPanel) return;
    wxAuiPaneInfo& info = m_aui.GetPane(m_commonPanel);
    if (!info.IsOk()) return;
    info.Caption(wxString(text.c_str()));
    if (info.frame) info.frame->SetTitle(wxString(text.c_str()));
    if (info.IsShown()) m_aui.Update();
}

void CMainFrame::ApplyUiFont() {
    const CText& style = Options().PanelFont;
    wxFontInfo info(static_cast<double>(style.Size > 0 ? style.Size : 11.0f));
    info.FaceName(wxString(style.FaceName.c_str()))
        .Bold((style.StyleBits & 1) != 0)
        .Italic((style.StyleBits & 2) != 0)
        .Underlined((style.StyleBits & 4) != 0)
        .Strikethrough((style.StyleBits & 8) != 0);
    const wxFont font(info);
    if (!font.IsOk()) return;
    m_uiFont = font;
    std::vector<wxWindow*> windows = {m_tabRow, m_messageBar, m_outlook, m_recentPage, m_samplePage, m_multiPage};
    for (const PaneSlot& slot : m_panes)
        if (slot.Window && slot.Window != m_properties) windows.push_back(slot.Window);
    // Each window keeps a value of its own: none is left holding a font
    // that another replaces.
    // The outlook bar gets it with its pages (EnsureOutlookPages).
    for (wxWindow* w : windows)
        if (w && (w != m_outlook || m_outlookBuilt)) w->SetFont(wxFont(font));
    if (m_commonPanel) m_commonPanel->UpdateFonts();
    if (m_tabRow) m_tabRow->Refresh();
    LayoutTabRow();
}

void CMainFrame::RefreshViewPartTrees() { TellViews(ChangeKind::PartsRepaint); }

void CMainFrame::TellViews(ChangeKind kind, bool redraw) {
    if (!m_document) return;
    CChangeNotice notice;
    notice.Kind = kind;
    notice.Redraw = redraw;
    m_document->Notify(notice);
}

size_t CMainFrame::CommandHash::operator()(int id) const {
    // The minimal standard generator one step from the id (Schrage's
    // method keeps it in 32 bits).
    int64_t seed = id == 0 ? 1 : id;
    const int64_t hi = seed / 127773, lo = seed % 127773;
    int64_t next = 16807 * lo - 2836 * hi;
    if (next <= 0) next += 2147483647;
    return static_cast<size_t>(next);
}

const wxBitmap* CMainFrame::GetCommandImage(int id) {
    if (!m_host.ShowsTooltipDescriptions() || (id != 33026 && id != 33066)) return nullptr;
    auto it = m_commandImages.find(id);
    if (it == m_commandImages.end()) {
        // The text style's own picture; the application button opens the
        // file commands, so it shows the picture of Open.
        wxBitmap picture = CVexoRibbon::CommandPictureOf(id == 33026 ? 33026 : Cmd::FileOpen, 16);
        if (!picture.IsOk()) picture = wxBitmap(CVexoRibbon::DrawStripImage(id == 33026 ? 21 : 22, 16));
        it = m_commandImages.emplace(id, picture).first;
    }
    return &it->second;
}

void CMainFrame::InvalidatePanes() {
    for (const PaneSlot& slot : m_panes)
        if (slot.Window) slot.Window->Refresh();
    if (m_messageBar) m_messageBar->Refresh();
    if (m_statusBar) m_statusBar->Refresh();
}

}  // namespace lumora
