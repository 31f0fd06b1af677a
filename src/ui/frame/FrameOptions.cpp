// The main frame's commands that change the program rather than the
// document: the element display switches, full screen, the pages of the
// properties pane, the help list and its links, the workspace layouts with
// the ribbon's size, and the document's progress and lock options.
#include <wx/utils.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/menu.h>

#include <fstream>
#include <filesystem>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/HelpLinks.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainTabCtrl.h"
#include "ui/frame/OutputWnd.h"
#include "ui/frame/StatusBar.h"
#include "ui/panes/FormPanel.h"
#include "ui/properties/PropertiesWnd.h"
#include "ui/ribbon/MessageBar.h"
#include "ui/ribbon/RibbonLayout.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/ViewGlobals.h"
#include "views/docview/PreviewView.h"
#include "views/docview/VexoView.h"
#include "views/grid/VexoGrid.h"

namespace lumora {

namespace {

// What a workspace layout does with each pane: the ribbon full (true) or
// minimised, and each pane shown or hidden.
struct WorkspaceRow {
    int Command;
    bool RibbonFull, Properties, Project, Progress, Outlook, Output, MessageBar, StatusBar;
};
constexpr WorkspaceRow kWorkspaceRows[] = {
    {33867, false, false, false, false, false, false, false, false},
    {33868, false, false, false, false, true, false, true, true},
    {33869, true, true, false, false, true, false, true, true},
    {33870, true, true, true, true, true, false, true, true},
    {33871, true, true, true, true, true, true, true, true},
};

// The element display switches and the member each toggles.
struct DisplaySwitch {
    int Command;
    bool COptionValues::*Member;
};
constexpr DisplaySwitch kDisplaySwitches[] = {
    {33271, &COptionValues::ElementSwitch}, {33272, &COptionValues::ElementName},
    {33273, &COptionValues::ElementInfo},   {33274, &COptionValues::ElementTabs},
    {33727, &COptionValues::ViewSwitch1},
};

// The document's progress options, by command.
struct DocumentOption {
    int Command;
    bool CVexoDocBase::*Member;
    bool Lock;
};
constexpr DocumentOption kDocumentOptions[] = {
    {33894, &CVexoDocBase::ProgressAmount, false}, {33895, &CVexoDocBase::ProgressDuration, false},
    {33896, &CVexoDocBase::ProgressHours, false},  {33897, &CVexoDocBase::ProgressCosts, false},
    {33898, &CVexoDocBase::ProgressIncomes, false}, {463, &CVexoDocBase::UpdateActual, false},
    {34509, &CVexoDocBase::LockedHours, true},     {34510, &CVexoDocBase::LockedCosts, true},
    {34511, &CVexoDocBase::LockedPcs, true},       {34623, &CVexoDocBase::LockedUnitHour, true},
};

// The frame's form pane, made and docked on first use; it follows the
// active table at every change while it shows.
CFormPanel* EnsureFormPane(CMainFrame& frame) {
    if (auto* form = dynamic_cast<CFormPanel*>(frame.PaneWindow(CMainFrame::Pane::Form))) return form;
    auto* form = new CFormPanel(&frame);
    form->DataType = 3;
    form->ActiveDocument = [&frame] { return frame.GetActiveDocument(); };
    form->ActiveGrid = [&frame, form] {
        CVexoGrid* grid = frame.GetActiveEditTarget();
        return grid == form->Table() ? nullptr : grid;
    };
    form->Hide();
    frame.AttachPane(CMainFrame::Pane::Form, form, nullptr, nullptr);
    frame.ShowPane(CMainFrame::Pane::Form, false);
    // Looked up at each call: another window may take the pane's place.
    frame.Hooks.ShowFormElement = [&frame] {
        auto* shown = dynamic_cast<CFormPanel*>(frame.PaneWindow(CMainFrame::Pane::Form));
        if (!shown || !frame.IsPaneShown(CMainFrame::Pane::Form)) return;
        // After the gesture: a row command of the pane's own table is still
        // on the stack while its change is told.
        shown->ShowElementLater();
    };
    return form;
}

// Commands 34089, 34090 and 34091: the form pane for task pools, resource
// pools or places, showing the active table's collection of that kind.
void ShowFormPane(CMainFrame& frame, int dataType, bool centred) {
    CFormPanel* form = EnsureFormPane(frame);
    form->DataType = dataType;
    form->ShowFlag = true;
    frame.ShowPane(CMainFrame::Pane::Form, true);
    CVexoGrid* source = form->ActiveGrid();
    form->ShowElement(source, 0, frame.GetActiveDocument(), false);
    if (centred) frame.FloatPaneCentred(CMainFrame::Pane::Form);
    else form->PlaceFloating();
}

}  // namespace

std::vector<std::wstring> CMainFrame::HelpEntries() const {
    if (!Options().HelpTopics.empty()) return std::vector<std::wstring>(Options().HelpTopics.begin(), Options().HelpTopics.end());
    std::vector<std::wstring> lines;
    const std::wstring data = m_host.CommonDataFolder();
    if (data.empty()) return lines;
    std::wifstream help(std::filesystem::path(data) / "Help.txt");
    for (std::wstring line; std::getline(help, line);) lines.push_back(line);
    return lines;
}

void CMainFrame::OnHelpLink(int index) {
    const std::vector<std::wstring> entries = HelpEntries();
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return;
    const std::wstring& line = entries[static_cast<size_t>(index)];
    const std::wstring target = HelpLineTarget(line);
    if (target.empty()) return;
    if (wxGetKeyState(WXK_CONTROL)) ShowMessageBox(target, Msg::Ok | Msg::IconInformation);
    const HelpOpenResult result = OpenHelpLine(line, HelpOpener);
    if (!result.Refusal.empty()) {
        ShowMessageBar(result.Refusal);
        ShowMessageBox(result.Refusal, Msg::Ok | Msg::IconWarning);
    }
}

void CMainFrame::OnHelpMenu() {
    const std::vector<std::wstring> entries = HelpEntries();
    if (entries.empty()) {
        // The program's own help page.
        const std::wstring page = LoadResString(34272);
        if (!OpenTarget(page)) ShowMessageBar(L"The help page \"" + page + L"\" cannot be opened.");
        return;
    }
    wxMenu menu;
    for (size_t i = 0; i < entries.size() && i < 100; ++i) {
        const std::vector<std::wstring> parts = HelpLineParts(entries[i]);
        if (parts.empty()) menu.AppendSeparator();
        else if (parts.size() <= 2) menu.Append(Cmd::HelpFirst + static_cast<int>(i), wxString(parts[0].c_str()));
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen >= Cmd::HelpFirst && chosen <= Cmd::HelpLast) OnHelpLink(chosen - Cmd::HelpFirst);
}

bool CMainFrame::IsRibbonMinimised() const { return m_ribbon && !m_ribbon->ArePanelsShown(); }

void CMainFrame::ToggleRibbonMinimised() {
    if (!m_ribbon) return;
    if (m_ribbon->ArePanelsShown()) m_ribbon->HidePanels();
    else m_ribbon->ShowPanels();
    m_ribbon->UpdateMinimizeLabel();
    FitRibbon();
}

void CMainFrame::ApplyWorkspaceLayout(int command, bool withFormPane) {
    const WorkspaceRow* row = nullptr;
    for (const WorkspaceRow& r : kWorkspaceRows)
        if (r.Command == command) row = &r;
    if (!row) return;
    m_changingLayout = true;
    // The ribbon is toggled only when it is not as the row wants it.
    if (row->RibbonFull == IsRibbonMinimised()) ToggleRibbonMinimised();
    auto show = [this](wxWindow* window, bool shown) {
        if (!window) return;
        wxAuiPaneInfo& info = m_aui.GetPane(window);
        if (info.IsOk()) info.Show(shown);
    };
    show(m_properties, row->Properties);
    show(PaneWindow(Pane::Project), row->Project);
    show(PaneWindow(Pane::Progress), row->Progress);
    show(m_outlook, row->Outlook);
    show(PaneWindow(Pane::News), row->Output);
    show(m_messageBar, row->MessageBar);
    show(m_statusBar, row->StatusBar);
    CFormPanel* form = withFormPane ? EnsureFormPane(*this) : nullptr;
    if (form) {
        wxAuiPaneInfo& info = m_aui.GetPane(PaneWindow(Pane::Form));
        if (info.IsOk()) info.Resizable(true).Float().FloatingPosition(200, 200).FloatingSize(200, 200).Show();
    }
    m_aui.Update();
    if (form) form->ShowElement(form->ActiveGrid(), 0, GetActiveDocument(), true);
    m_changingLayout = false;
    LayoutTabRow();
    if (row->Outlook) RefreshListPanes(true);
}

void CMainFrame::ApplyRightToLeft(wxWindow* window, bool recursive) {
    wxWindow* w = window ? window : this;
    const wxLayoutDirection direction = IsRightToLeft() ? wxLayout_RightToLeft : wxLayout_LeftToRight;
    if (w->GetLayoutDirection() != direction) w->SetLayoutDirection(direction);
    for (wxWindow* child : w->GetChildren()) ApplyRightToLeft(child, true);
    if (!recursive) {
        // The floating panes are windows of their own.
        wxAuiPaneInfoArray& panes = m_aui.GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
            if (panes[i].frame) {
                ApplyRightToLeft(panes[i].frame, true);
                panes[i].frame->Refresh();
            }
        w->Refresh();
    }
}

void CMainFrame::ResetProperties() {
    if (m_properties) m_properties->ResetPropertyList(false);
}

void CMainFrame::DescribeCurrentCell(CVexoGrid* grid, bool show) {
    if (!grid) grid = GetActiveEditTarget();
    CBaseArray* collection = grid ? grid->GetDataArray() : nullptr;
    // A table of no view (the form pane's) describes nothing.
    if (!collection || !grid->ViewPart) return;
    CBaseData* object = grid->GetCurrentObject();
    if (!object) return;
    std::wstring type, label;
    object->GetTypeCode(&type);
    object->GetLabel(label, 10);
    std::wstring text = type + L" " + label;
    const int field = grid->GetColumnFieldId(grid->GetCurrentColumn());
    if (field > 0 && field < collection->GetFieldCount()) {
        if (collection->HasFieldText(field)) {
            std::wstring formula = collection->GetFormulaRef(field);
            collection->ExpandFormulaRefs(formula, 0);
            if (!formula.empty()) text += L" (" + formula + L")";
        }
    }
    if (m_messageBar) ShowMessageBar(text);
    if (!show) return;
    if (m_properties) m_properties->ShowElement(object, grid);
    CVexoDoc* doc = grid->GetDocument();
    if (CProject* project = doc ? doc->GetProject(-1) : nullptr) UpdateProjectFields(project);
}

void CMainFrame::ShowActuals(CTask* task, int field, CGridTable* table) {
    if (!m_properties || !task) return;
    wxAuiPaneInfo& pane = m_aui.GetPane(m_properties);
    if (pane.IsOk() && !pane.IsShown()) {
        pane.Show();
        m_aui.Update();
    }
    if (m_properties->GetMode() != CPropertiesWnd::Element) m_properties->SetMode(CPropertiesWnd::Element);
    m_properties->ShowActuals(task, field, table);
}

void CMainFrame::SetupOptionCommands() {
    CCommandTable& t = m_frameCommands;
    auto relayoutActive = [this] {
        LayoutTabRow();
        if (auto* view = dynamic_cast<CVexoView*>(m_client)) view->ApplySettingsToViewParts();
    };
    // The element display switches.
    for (const DisplaySwitch& s : kDisplaySwitches) {
        const int command = s.Command;
        bool COptionValues::*member = s.Member;
        t.On(
            command,
            [this, command, member, relayoutActive] {
                CVexoData& options = Options();
                options.*member = !(options.*member);
                if (command == 33271) return;
                if (command == 33273) {
                    LayoutTabRow();
                    TellViews(ChangeKind::ViewSettings);
                    return;
                }
                relayoutActive();
            },
            [member](CCmdUI& ui) { ui.Checked = Options().*member; });
    }
    for (const int command : {33269, 33270})
        t.On(command, [command, relayoutActive] {
            const bool on = command == 33269;
            for (const DisplaySwitch& s : kDisplaySwitches) Options().*(s.Member) = on;
            SetElementInfoShown(on);
            relayoutActive();
        });
    // Full screen.
    t.On(34534, [this] { ShowFullScreen(!IsFullScreen()); }, [this](CCmdUI& ui) { ui.Checked = IsFullScreen(); });
    // The options page of the properties pane.
    t.On(33779, [this] {
        m_aui.GetPane(m_properties).Show();
        m_aui.Update();
        m_properties->SetMode(CPropertiesWnd::Options);
    });
    // The help list and its links.
    t.On(Cmd::Help, [this] { OnHelpMenu(); });
    t.On(Cmd::HelpKey, [this] {
        // The window under the pointer (a chart opens the topic of its data
        // type) answers first; what no window takes opens the help list.
        const wxPoint at = wxGetMousePosition();
        if (wxWindow* under = wxFindWindowAtPoint(at)) {
            wxHelpEvent help(wxEVT_HELP, under->GetId(), at, wxHelpEvent::Origin_Keyboard);
            help.SetEventObject(under);
            if (under->GetEventHandler()->ProcessEvent(help)) return;
        }
        OnHelpMenu();
    });
    for (int id = Cmd::HelpFirst; id <= Cmd::HelpLast; ++id)
        t.On(id, [this, id] { OnHelpLink(id - Cmd::HelpFirst); });
    // The workspace layouts (Ctrl with the last one: the form pane too)
    // and the ribbon's size.
    for (const WorkspaceRow& row : kWorkspaceRows) {
        const int command = row.Command;
        t.On(command, [this, command] { ApplyWorkspaceLayout(command, command == 33871 && wxGetKeyState(WXK_CONTROL)); });
    }
    t.On(Cmd::MinimizeRibbon, [this] { ToggleRibbonMinimised(); });
    // Desktop's Layouts button only opens its list of the layouts.
    t.On(34529, [] {}, [this](CCmdUI& ui) { ui.Enabled = !PreviewShown; });
    // The page setup of the view shown (the preview takes it while shown).
    t.On(33885, [this] {
        if (auto* view = dynamic_cast<CVexoView*>(m_client)) CVexoPreviewView::AskViewPageSetup(this, *view);
    });
    // The project dialog of the Project category.
    t.On(34088, [this] { OnProjectDialog(); });
    t.On(34089, [this] { ShowFormPane(*this, 3, false); });
    t.On(34090, [this] { ShowFormPane(*this, 4, false); });
    t.On(34091, [this] { ShowFormPane(*this, 7, wxGetKeyState(WXK_CONTROL)); });
    // The document's progress and lock options.
    for (const DocumentOption& o : kDocumentOptions) {
        const int command = o.Command;
        bool CVexoDocBase::*member = o.Member;
        const bool lock = o.Lock;
        t.On(
            command,
            [this, command, member, lock] {
                CVexoDoc* doc = GetActiveDocument();
                if (!doc || doc->ReadOnly || doc->IsWriteProtected()) return;
                doc->*member = !(doc->*member);
                // Locked hours and locked unit hours exclude each other.
                if (doc->*member && command == 34509) doc->LockedUnitHour = false;
                if (doc->*member && command == 34623) doc->LockedHours = false;
                doc->SetModifiedFlag();
                if (lock) RefreshAfterChange(0, nullptr, 0);
            },
            [this, member](CCmdUI& ui) {
                CVexoDoc* doc = GetActiveDocument();
                ui.Enabled = doc && !doc->ReadOnly && !doc->IsWriteProtected();
                ui.Checked = doc && doc->*member;
            });
    }
    // A folder option of the properties pane: the models read again, the
    // ribbon and the list panes rebuilt.
    m_properties->AfterFolderChanged = [this](int) {
        m_host.ReloadModels();
        BuildRibbon(false);
        RefreshListPanes(true);
    };
}

}  // namespace lumora
