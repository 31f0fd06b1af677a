#include "ui/frame/MainFrame.h"
#include "ui/dialogs/InsertRATUTaskDlg.h"
#include "ui/dialogs/InsertPalettes.h"

#include <wx/combobox.h>

#include "views/ViewGlobals.h"
#include "views/docview/ViewMenu.h"
#include "views/RecentFilters.h"
#include "views/PlaceReplication.h"
#include "views/timescale/TimeScale.h"
#include "ui/lists/MultiProjList.h"
#include "ui/panes/ProblemList.h"
#include "ui/panes/ProgressView.h"
#include "views/ElementDialogs.h"
#include "ui/panes/ProjView.h"

#include <filesystem>
#include <initializer_list>
#include <utility>
#include <algorithm>
#include <ctime>
#include <cwctype>

#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/accel.h>
#include <wx/filedlg.h>
#include <wx/dcscreen.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "erp/ServiceExport.h"
#include "model/core/Globals.h"
#include "erp/ServiceLoad.h"
#include "erp/ServiceSync.h"
#include "exchange/BrintaLink.h"
#include "exchange/BrintaText.h"
#include "exchange/ProjectDbImport.h"
#include "exchange/OwnXml.h"
#include "exchange/ICalendarTasks.h"
#include "exchange/ProjectXml.h"
#include "exchange/ProcurementXml.h"
#include "exchange/QuantityXml.h"
#include "exchange/TransportRun.h"
#include "exchange/XmlUpdate.h"
#include "ui/frame/OutputWnd.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/Project.h"
#include "model/records/EditCommit.h"
#include "model/records/Filter.h"
#include "model/records/FieldDef.h"
#include "model/records/BaseArray.h"
#include "model/records/Styles.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Time.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/StyleEditor.h"
#include "platform/Text.h"
#include "ui/dialogs/PlaceDialogs.h"
#include "ui/dialogs/TextViewerDlg.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/FrameImports.h"
#include "ui/frame/FrameView.h"
#include "ui/frame/MainTabCtrl.h"
#include "ui/frame/StatusBar.h"
#include "ui/panel/CommonPanel.h"
#include "ui/properties/PropertiesWnd.h"
#include "ui/ribbon/MessageBar.h"
#include "ui/ribbon/VexoRibbon.h"
#include "document/RecentFileList.h"
#include "model/options/VexoData.h"
#include "model/core/TextUtil.h"
#include "views/StyleDialogs.h"
#include "views/docview/TimeDialogs.h"
#include "views/docview/VexoView.h"
#include "views/grid/ModelTables.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
// The frame whose dialogs edit the model's styles.
CMainFrame*& StyleEditorOwner() {
    static CMainFrame* owner = nullptr;
    return owner;
}

wxDEFINE_EVENT(EVT_FRAME_MESSAGE, wxThreadEvent);

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

struct FramePayload {
    intptr_t wParam = 0;
    intptr_t lParam = 0;
};

std::vector<std::wstring> ProjectNames(CVexoDoc& doc) {
    std::vector<std::wstring> names;
    for (int i = 0; CProject* p = doc.GetProjectArray() ? doc.GetProject(i) : nullptr; ++i) names.push_back(p->Name);
    return names;
}

// A save that writes a project of the default name names it after the
// file: the panes and the status bar show the new name, and the document
// stays saved.
bool SaveShowingNames(CMainFrame& frame, CVexoDoc& doc, bool (CVexoDoc::*save)()) {
    const std::vector<std::wstring> names = ProjectNames(doc);
    if (!(doc.*save)()) return false;
    if (ProjectNames(doc) != names) frame.RefreshAfterChange(0, nullptr, Refresh::NotModified | Refresh::NoRecalc);
    return true;
}

// The document's own commands: the second target of the routing.
constexpr int kSendMailCommand = 57612;

class CDocumentCommands : public CCommandTable {
public:
    explicit CDocumentCommands(CMainFrame& frame) {
        On(Cmd::FileSave, [&frame] {
            CVexoDoc* doc = frame.GetActiveDocument();
            if (!doc) return;
            // A save that asked for a name put the file first in the list.
            const std::wstring was = doc->PathName;
            if (SaveShowingNames(frame, *doc, &CVexoDoc::OnFileSave) && doc->PathName != was) frame.RefreshRecentFiles();
        });
        // Send: the saved file, attached to a new message of the mail program.
        On(kSendMailCommand, [&frame] {
            if (CVexoDoc* doc = frame.GetActiveDocument()) doc->OnFileSendMail();
        });
    }
};

constexpr int kTabRowId = 101;
constexpr int kZoomSlider = 1087;
// How long the window must stay one size before the resize ends.
constexpr int kResizeSettleMs = 200;
// The status bar asks for more width than any window has: the docking
// manager then gives it the whole width of the frame.
constexpr int kStatusMinWidth = 4000;
// "%s" is not a number: what the Value box refuses for a number field.
constexpr int kNotANumberMessage = 64110;

}  // namespace


CMainFrame::ClientViewFactory& CMainFrame::ClientFactory() {
    static ClientViewFactory factory;
    return factory;
}

void CMainFrame::SetClientViewFactory(ClientViewFactory factory) { ClientFactory() = std::move(factory); }

CMainFrame::CMainFrame(IFrameHost& host, std::unique_ptr<CVexoDoc> document)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1200, 800)),
      m_host(host),
      m_document(std::move(document)),
      m_resizeTimer(this) {
    m_aui.SetManagedWindow(this);
    m_host.AddMainFrame(this);
    SetTitle(Wx(FrameTitle()));
    m_ribbon = new CVexoRibbon(this, wxID_ANY);
    m_ribbon->m_pFrame = this;
    // The tip shows the frame's picture of a command where it keeps one.
    m_ribbon->HoverTip().Picture = [this](int id) { return GetCommandImage(id); };
    m_ribbon->Command = [this](int id) {
        // The view controls tell the focused view what changed; the
        // routing's 7000 range belongs to the recent files' views.
        if (IsViewControl(id)) OnViewControl(id);
        else OnCommand(id, 0);
    };
    m_ribbon->State = [this](int id) { return IsViewControl(id) ? ViewControlState(id) : CommandState(id); };
    m_ribbon->RecentFiles = [] { return CRecentFileList::Instance().Entries(); };
    // A category built on first showing: its line boxes are filled and its
    // field boxes show the current element, as the build would have left them.
    m_ribbon->PageFilled = [this](size_t) {
        m_fieldListType[0] = m_fieldListType[1] = 0;
        FillList34050(1);
        FillList34051(1);
        FillBarTypeList();
        if (CVexoGrid* grid = GetActiveEditTarget()) RibbonFollowsTable(grid);
    };
    InstallRibbonControlAccess();
    // A part offers the sets it keeps to the frame it sits in.
    SetRecentFilterReceiver([](wxWindow& from, const CQFilterArray& set) {
        if (auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(&from))) frame->AddRecentFilter(set);
    });
    // A place diagram's task replicated on leaf places of its own project,
    // chosen in the edit panel of the frame the diagram sits in.
    SetPlaceReplicationOpener([](wxWindow& from, CTask& task, CVexoGrid& places) {
        auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(&from));
        CProject* project = task.pArray ? task.Proj() : nullptr;
        if (!frame || !project) return false;
        if (frame->HasCapture()) frame->ReleaseMouse();
        CCommonPanel& panel = *frame->CommonPanel();
        panel.PanelRect = frame->MiddleHalfOfWindow();
        panel.SetTarget(&task);
        panel.ShowLeafPlaceChooser(project, &places, false);
        // The chooser floats without raising itself.
        frame->FloatCommonPanel(panel.PanelRect, true);
        return true;
    });
    m_ribbon->UndoList = [this](bool redo) {
        CVexoDoc* doc = GetActiveDocument();
        return doc ? (redo ? doc->RedoCaptions() : doc->UndoCaptions()) : std::vector<std::wstring>();
    };
    m_host.SetSplashStatus(L"Creating statusbar...");
    m_statusBar = new CVexoStatusBar(this, m_host.UserLevelName());
    m_statusBar->HeightChanged = [this] { FitStatusBar(); };

    m_messageBar = new CMessageBar(this);
    m_messageBar->Command = [this](int id) { OnCommand(id, 0); };
    m_host.SetSplashStatus(L"Creating frame...");

    // The client area: the tab row above the document's view.
    auto* area = new wxPanel(this, wxID_ANY);
    m_clientArea = area;
    m_tabRow = new CVexoMainTabCtrl(area, kTabRowId);
    m_tabRow->InsertTab(0, LoadResText(608));
    m_tabRow->InsertTab(1, L"+");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_tabRow, 0, wxEXPAND);
    area->SetSizer(column);
    // The document's first view gets its window; the others get theirs when
    // their tabs are first chosen.
    if (m_document) m_client = MakeViewWindow(*m_document, 0);
    if (!m_client) {
        m_client = new wxPanel(area, wxID_ANY);
        column->Add(m_client, 1, wxEXPAND);
    }
    FillViewTabs(m_document.get(), 0);
    // A document opened into a new window is as its file holds it, as in
    // the shown window (SetDocument): closing it unchanged asks nothing.
    if (m_document) m_document->MarkUnchanged();
    LayoutTabRow();

    // The bars around the client area stay where they are.
    auto fixed = [](const char* name, int layer) {
        return wxAuiPaneInfo()
            .Name(name)
            .Layer(layer)
            .CaptionVisible(false)
            .PaneBorder(false)
            .Gripper(false)
            .CloseButton(false)
            .Floatable(false)
            .Movable(false);
    };
    m_aui.AddPane(m_statusBar, fixed("status", 3)
                                   .Bottom()
                                   .Resizable(false)
                                   .MinSize(wxSize(kStatusMinWidth, m_statusBar->HeightFor(GetClientSize().x)))
                                   .BestSize(wxSize(GetClientSize().x, m_statusBar->HeightFor(GetClientSize().x))));
    m_aui.AddPane(m_messageBar, fixed("caption", 1).Top());
    m_aui.AddPane(m_ribbon, fixed("ribbon", 2).Top().Resizable(false));
    m_aui.AddPane(area, wxAuiPaneInfo().Name("client").CenterPane().PaneBorder(false));
    CreateDockingPanes();
    CreateOutlookBar();
    ShowMessageBar(std::wstring());
    ApplyUiFont();
    // The look first: the ribbon's pages take its art as they are made, so
    // that the ribbon is laid out once.
    SetApplicationLook(m_host.Profile().GetInt(L"ApplicationLook", 1215), true);
    BuildRibbon(true);
    if (const int skin = m_host.Profile().GetInt(L"Skin", -1); skin >= 0) SetApplicationLook(1310 + skin, false);
    m_constructing = false;
    m_aui.Update();
    m_host.SetSplashStatus(L"Starting up...");

    if (m_document) Attach(*m_document);
    SetupRouting();
    SetupViewTabCommands();
    SetupOptionCommands();
    SetupDefaultStyleCommands();
    Bind(wxEVT_CHILD_FOCUS, &CMainFrame::OnChildFocus, this);
    Hooks.ShowPanels = [this](bool forceLayout) { ShowPanels(forceLayout); };
    Hooks.MirvoSync = [](CVexoDoc& doc) { erp::MirvoSync(doc, erp::SyncMode::Automatic); };
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
    Bind(EVT_FRAME_MESSAGE, &CMainFrame::OnFrameMessage, this);
    Bind(wxEVT_MENU, &CMainFrame::OnMenuCommand, this);
    // Undo, redo and save go through the routing (the client view, the
    // document).
    std::vector<wxAcceleratorEntry> keys;
    for (const KeyCommand& k : KeyCommands()) keys.emplace_back(k.Flags, k.Key, k.Command);
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
    Bind(wxEVT_BUTTON, &CMainFrame::OnButtonCommand, this);
    Bind(wxEVT_TEXT, &CMainFrame::OnTextCommand, this);
    // The zoom slider's place within its range goes to the active view.
    auto toView = [this](wxEvent& event, void (IFrameView::*tell)(int, int)) {
        wxSlider* slider = m_statusBar ? m_statusBar->TimeSlider() : nullptr;
        auto* view = dynamic_cast<IFrameView*>(m_client);
        if (event.GetId() != kZoomSlider || !slider || !view) {
            event.Skip();
            return;
        }
        (view->*tell)(slider->GetValue() - slider->GetMin(), slider->GetMax() - slider->GetMin());
    };
    // The slider (and its buttons) set the view's span; letting go of the
    // thumb after a drag moves its range (the buttons send no release).
    Bind(wxEVT_SLIDER, [toView](wxCommandEvent& event) { toView(event, &IFrameView::ApplyTimeSlider); });
    Bind(wxEVT_SCROLL_THUMBRELEASE, [toView](wxScrollEvent& event) { toView(event, &IFrameView::ReleaseTimeSlider); });
    Bind(wxEVT_ACTIVATE, &CMainFrame::OnActivate, this);
    SetGridFrame(this);
    // The model's styles are edited in our dialogs.
    StyleEditorOwner() = this;
    SetStyleEditor([this](CObject& style) {
        auto* drawing = dynamic_cast<CDrawing*>(&style);
        return drawing && EditDrawingStyle(this, *drawing, true);
    });
    // Enter in the Value box stores its text into the active table's
    // current cell; in the code or name box it commits the box as leaving
    // it does.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& event) {
        if (event.GetId() == Cmd::ProjectCode || event.GetId() == Cmd::ProjectName) {
            OnCommand(event.GetId(), EditCode::KillFocus);
            return;
        }
        auto* view = dynamic_cast<IFrameView*>(m_client);
        if (event.GetId() != Cmd::CellValue || !view || PreviewShown) {
            event.Skip();
            return;
        }
        const std::wstring text = m_statusBar->ElementText(Cmd::CellValue);
        if (!CellValueFits(text)) {
            ShowMessageBox(Format(LoadResString(kNotANumberMessage), text), Msg::Ok | Msg::IconWarning);
            return;
        }
        view->StoreCellValue(text);
    });
    // The title follows the document's modified mark (an edit, a save, an
    // undo back to the saved state).
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        const wxString title(FrameTitle().c_str());
        if (GetTitle() != title) SetTitle(title);
        // A view kind, sheet or part chosen since: the view-menu button
        // takes the items of the window shown now.
        if (!m_closing) FollowViewMenuWindow();
        event.Skip();
    });
    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    Bind(wxEVT_DPI_CHANGED, &CMainFrame::OnDpiChanged, this);
    Bind(wxEVT_TIMER, &CMainFrame::OnResizeDone, this, m_resizeTimer.GetId());
    BindStatusBoxes();
    m_firstLayout = m_aui.SavePerspective();
}

CMainFrame::~CMainFrame() {
    if (GetGridFrame() == this) SetGridFrame(nullptr);
    if (StyleEditorOwner() == this) {
        StyleEditorOwner() = nullptr;
        SetStyleEditor(nullptr);
    }
    if (RibbonAccessOwner() == this) {
        RibbonAccessOwner() = nullptr;
        SetRibbonControlAccess({});
        SetViewFrameHooks({});
    }
    Hooks.FillPropertyList = nullptr;
    m_resizeTimer.Stop();
    m_aui.UnInit();
    if (m_document) Detach(*m_document);
    m_host.RemoveMainFrame(this);
}

double CMainFrame::ScaleFactor() const {
    wxScreenDC dc;
    const int dpi = dc.GetPPI().y;
    return dpi > 0 ? dpi / 96.0 : 1.0;
}

std::wstring CMainFrame::FrameTitle() const {
    std::wstring app = LoadResString(57344);
    if (app.empty()) app = L"Karvo Lumora 3.5";
    app += L" 64-bit";
    if (!m_document) return app;
    std::wstring title = m_document->Title.empty() ? LoadResString(61443) : m_document->Title;
    // A changed document says so in the title until it is saved.
    if (!title.empty() && m_document->Modified) title += L" *";
    return title.empty() ? app : title + L" - " + app;
}

void CMainFrame::SetProjectField(CProject& project, int field, const std::wstring& text) {
    std::wstring value = text;
    project.SetFieldText(field, value);
    // The project does not take its code and name as field texts yet: the
    // typed text must not be lost.
    if (field == 13 || field == 14) {
        std::wstring now;
        project.GetFieldText(field, now);
        if (now != text) (field == 13 ? project.Code : project.Name) = text;
    }
}

CVexoDoc* CMainFrame::GetActiveDocument() { return m_host.IsClosing() ? nullptr : m_document.get(); }

// --- Commands ---

void CMainFrame::SetupRouting() {
    m_documentCommands = std::make_unique<CDocumentCommands>(*this);
    m_router.CurrentState = [this] {
        CCommandRouter::State state;
        state.PreviewShown = PreviewShown;
        CVexoDoc* doc = GetActiveDocument();
        state.TargetEditable = doc && !doc->IsWriteProtected();
        return state;
    };
    m_router.Chain = [this] {
        std::vector<ICommandTarget*> chain{dynamic_cast<ICommandTarget*>(m_client), m_documentCommands.get(), this,
                                           m_host.AppCommands()};
        if (m_commonPanel && m_commonPanel->HasFocusInside()) chain.insert(chain.begin(), m_commonPanel->CommandRoute());
        return chain;
    };
    CCommandRouter::Hooks& h = m_router.Handlers;
    auto commitField = [this](int command, int field) {
        CVexoDoc* doc = GetActiveDocument();
        CProject* project = doc ? doc->GetProject(-1) : nullptr;
        if (!project || !m_router.EditChanged) return;
        // The program's tables take at most this many characters of a code
        // or name: a longer text is cut, not refused.
        const std::wstring text = m_statusBar->ElementText(command).substr(0, kProjectTextLength);
        if (text.size() < m_statusBar->ElementText(command).size()) m_statusBar->SetElementText(command, text);
        std::wstring now;
        project->GetFieldText(field, now);
        if (now.empty()) now = field == 13 ? project->Code : project->Name;
        // A commit that changes the field is one undo step.
        if (text == now) return;
        CEditCommit step(doc);
        step.Model();
        SetProjectField(*project, field, text);
        step.Push(field == 13 ? 66 : 57645, Refresh::NoDateButtons | Refresh::NoRecalc);
    };
    // The status date's progress report kept as the previous one: one step.
    h.StorePreviousProgress = [this] {
        CVexoDoc* doc = GetActiveDocument();
        CProject* project = doc ? doc->GetProject(-1) : nullptr;
        if (!project || doc->ReadOnly || doc->IsWriteProtected()) return;
        CEditCommit step(doc);
        step.Model();
        project->KeepPreviousProgress();
        step.Push(Cmd::StorePreviousProgress, Refresh::NoRecalc);
    };
    // Project fields 13 and 14: the code and the name.
    h.CommitProjectCode = [commitField] { commitField(Cmd::ProjectCode, 13); };
    h.CommitProjectName = [commitField] { commitField(Cmd::ProjectName, 14); };
    h.FileClose = [this] { ReplaceDocument(); };
    h.FileSaveAs = [this] {
        if (CVexoDoc* doc = GetActiveDocument(); doc && SaveShowingNames(*this, *doc, &CVexoDoc::OnFileSaveAs))
            RefreshRecentFiles();
    };
    h.ShowSelectedView = [this] { m_tabRow->SetActiveTab(0); };
    h.RecentFile = [this](int index) {
        return m_host.OpenRecentFile(index) ? CCommandRouter::Outcome::Handled : CCommandRouter::Outcome::NotHandled;
    };

    m_frameCommands.On(Cmd::AppExit, [this] { Close(); });
    // The project's start and status date, on the status bar's buttons.
    auto editable = [this](CCmdUI& ui) {
        CVexoDoc* doc = GetActiveDocument();
        ui.Enabled = doc && !doc->IsWriteProtected() && !PreviewShown;
    };
    m_frameCommands.On(Cmd::ProjectStart, [this] { ChooseProjectStart(); }, editable);
    m_frameCommands.On(Cmd::StatusDate, [this] { ChooseStatusDate(); }, [this, editable](CCmdUI& ui) {
        editable(ui);
        CVexoDoc* doc = GetActiveDocument();
        if (doc && doc->MultiProject) ui.Enabled = false;
    });
    // The ERP service's button and its load entry.
    m_frameCommands.On(Cmd::MirvoButton, [this] { OnMirvoLoad(); }, editable);
    m_frameCommands.On(Cmd::MirvoLoad, [this] { OnMirvoLoad(); }, editable);
    m_frameCommands.On(Cmd::MirvoExport, [this] { OnMirvoExport(); }, editable);
    m_frameCommands.On(Cmd::MirvoSync, [this] { OnMirvoSync(); }, [this, editable](CCmdUI& ui) {
        editable(ui);
        CVexoDoc* doc = GetActiveDocument();
        if (!doc || !doc->MirvoLinked) ui.Enabled = false;
    });
    // The outside scheduling product's exchange database.
    m_frameCommands.On(Cmd::BrintaExchange, [this] { OnBrintaExchange(); }, editable);
    // The outside product's text export, from the application menu's Import list.
    constexpr int kImportBrintaText = 34503;
    m_frameCommands.On(kImportBrintaText, [this] { OnImportBrintaText(); }, editable);
    // The desktop scheduler's project XML out and in.
    m_frameCommands.On(Cmd::ExportProjectXml, [this] { OnExportProjectXml(); });
    m_frameCommands.On(Cmd::ExportXml, [this] { OnExportXml(); });
    m_frameCommands.On(Cmd::ImportProjectXml, [this] { OnImportProjectXml(); }, editable);
    m_frameCommands.On(Cmd::ImportXml, [this] { OnImportXml(); }, editable);
    m_frameCommands.On(Cmd::UpdateFromXml, [this] { OnUpdateFromXml(); }, editable);
    m_frameCommands.On(Cmd::UpdateFromProjectXml, [this] { OnUpdateFromProjectXml(); }, editable);
    m_frameCommands.On(Cmd::AppendProject, [this] { OnAppendProject(); }, [this](CCmdUI& ui) {
        ui.Enabled = !PreviewShown;
    });
    // The Load Data menu's collections of another file; the router's hook
    // runs them, so that the place dialog's import reaches them too.
    m_router.Handlers.Import = [this](int id) { ImportCollection(*this, id, nullptr); };
    for (int id : {Cmd::ImportAll, Cmd::ImportTaskPools, Cmd::ImportResourcePools, Cmd::ImportSupplyPools,
                   Cmd::ImportMilestones, Cmd::ImportCalendars, Cmd::ImportCalendarsToo, Cmd::ImportPlaces})
        m_frameCommands.On(id, [] {}, editable);
    m_frameCommands.On(kLoadViews, [this] { ImportFromChosenFile(*this, kLoadViews); }, [this](CCmdUI& ui) {
        ui.Enabled = GetActiveDocument() && !PreviewShown;
    });
    for (int id : {kImportFieldSettings, kImportFilters})
        m_frameCommands.On(id, [this, id] { ImportFromChosenFile(*this, id); }, editable);
    constexpr int kLoadDataList = 34506;
    m_frameCommands.On(kLoadDataList, [] {}, [this](CCmdUI& ui) { ui.Enabled = GetActiveDocument() != nullptr; });
    // A project of the desktop scheduler's project database file.
    constexpr int kImportProjectDb = 33985;
    m_frameCommands.On(kImportProjectDb, [this] {
        CVexoDoc* doc = GetActiveDocument();
        if (!doc) return;
        exchange::ImportHooks hooks;
        // The push has refreshed the views; the chart shows the plan.
        hooks.afterImport = [this](CVexoDoc&) { FitActiveChart(); };
        exchange::ImportProjectDatabase(*doc, hooks);
    }, editable);
    m_frameCommands.On(Cmd::ExportICalendar, [this] { OnExportICalendar(); });
    m_frameCommands.On(Cmd::ImportICalendar, [this] { OnImportICalendar(); }, editable);
    m_frameCommands.On(Cmd::ImportQuantityXml, [this] { OnImportQuantityXml(); }, editable);
    // The procurement schedule XML: a new plan, or the plan updated; only for
    // a document of one project that is no server project.
    auto procurement = [this, editable](CCmdUI& ui) {
        editable(ui);
        CVexoDoc* doc = GetActiveDocument();
        if (doc && (doc->MultiProject || !doc->ServerTimeStamp.empty())) ui.Enabled = false;
    };
    m_frameCommands.On(Cmd::ImportProcurementXml, [this] { OnImportProcurementXml(); }, procurement);
    m_frameCommands.On(Cmd::UpdateFromProcurementXml, [this] { OnUpdateFromProcurementXml(); }, procurement);
    m_frameCommands.On(Cmd::ProcurementRead, [this] { OnProcurementRead(); }, editable);
    m_frameCommands.On(Cmd::ProcurementWrite, [this] { OnProcurementWrite(); });
    // A problem report, into the browser's current table; none while no
    // report database is used.
    m_frameCommands.On(33903, [this] { OnReportProblem(); }, [this](CCmdUI& ui) {
        ui.Enabled = GetActiveDocument() && ProblemTable() != exchange::kNoReportTable;
    });
    // Tasks of chosen pools on chosen places: a document of one project.
    m_frameCommands.On(Cmd::InsertTasksDialog, [this] { OnInsertTasksDialog(); }, [this, editable](CCmdUI& ui) {
        editable(ui);
        CVexoDoc* doc = GetActiveDocument();
        if (doc && doc->MultiProject) ui.Enabled = false;
    });
    SetupForwarding();
    SetupStyleCommands();
    SetupWindowCommands();
    SetupRangedCommands();
    SetupTimeCommands();
    SetupProjectCommands();
}

void CMainFrame::OnInsertTasksDialog() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->IsWriteProtected()) return;
    CPlaceDialogRequest request;
    request.Parent = this;
    request.Document = doc;
    request.Import = m_router.Handlers.Import;
    CInsertTasksDlg dlg(this, request);
    dlg.ShowModal();
}

bool CMainFrame::DateTarget(CVexoDoc*& doc, CProject*& project) {
    doc = GetActiveDocument();
    project = doc ? doc->GetProject(-1) : nullptr;
    return project && !doc->IsWriteProtected() && !PreviewShown;
}

namespace {
// Today's midnight.
TimeValue Today() { return TIME::Now() / 86400 * 86400; }
}  // namespace

bool CMainFrame::AskFrameDate(int caption, TimeValue& date) {
    if (DateQuestion) return DateQuestion(caption, date);
    return AskDate(this, LoadResString(caption), date);
}

void CMainFrame::ChooseProjectStart() {
    CVexoDoc* doc = nullptr;
    CProject* project = nullptr;
    if (!DateTarget(doc, project)) return;
    CTask* summary = project->GetSummaryTask();
    CCalendar* calendar = project->GetCalendar();
    auto toWork = [calendar](TimeValue t) { return calendar ? calendar->AddWorkTime(t, 0) : t; };
    // The dialog opens at the date the button shows: the summary's
    // must-start, else the project's start, else today.
    TimeValue date = summary->GetMustStart();
    if (date < 1) date = project->GetStart();
    if (date < 1) date = Today();
    date = toWork(date);
    if (!AskFrameDate(755, date)) return;
    // One step (the start moves every task that follows it); its refresh
    // runs the scheduling run and fills the date buttons.
    CEditCommit step(doc);
    step.Model();
    summary->SetMustStart(date, false);
    if (date > project->StatusTime) project->StatusTime = toWork(date);
    step.Push(755);
}

void CMainFrame::ChooseStatusDate() {
    CVexoDoc* doc = nullptr;
    CProject* project = nullptr;
    if (!DateTarget(doc, project) || doc->MultiProject) return;
    CCalendar* calendar = project->GetCalendar();
    auto toWork = [calendar](TimeValue t) { return calendar ? calendar->AddWorkTime(t, 0) : t; };
    TimeValue date = toWork(project->StatusTime >= 1 ? project->StatusTime : Today());
    // Cancel leaves no step.
    if (!AskFrameDate(756, date)) return;
    CEditCommit step(doc);
    step.Model();
    // With the previous progress kept, the old status date becomes the
    // previous one and each task remembers where its progress line stood
    // at it.
    if (Options().PreviousProgress && project->StatusTime >= 1) project->KeepPreviousProgress();
    project->StatusTime = toWork(date);
    step.Push(602);
}

void CMainFrame::FitActiveChart() {
    auto* view = dynamic_cast<CVexoView*>(m_client);
    CVexoViewPart* part = view ? view->GetActiveViewPart() : nullptr;
    if (!part || !part->Grid) return;
    CTimeScale* chart = part->Grid->GetChart();
    if (chart) chart->FitTimeRange(false, false);
    if (chart && chart->IsShown()) chart->SetFocus();
    else part->Grid->SetFocus();
}

void CMainFrame::OnMirvoLoad() {
    erp::LoadHooks hooks;
    hooks.activeDocument = [this] { return GetActiveDocument(); };
    hooks.afterBuild = [this](CVexoDoc&) { FitActiveChart(); };
    erp::MirvoLoad(hooks);
}

void CMainFrame::OnMirvoExport() {
    if (CVexoDoc* doc = GetActiveDocument()) erp::MirvoExport(*doc);
}

void CMainFrame::OnMirvoSync() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || !doc->MirvoLinked || doc->IsWriteProtected() || m_mirvoSyncRunning) return;
    ValueGuard<bool> running(m_mirvoSyncRunning, true);
    erp::MirvoSync(*doc, erp::SyncMode::Command);
}

void CMainFrame::QueueMirvoSync() {
    // What a run changes itself is nothing to send.
    if (m_mirvoSyncQueued || m_mirvoSyncRunning) return;
    m_mirvoSyncQueued = true;
    CallAfter([this] { RunQueuedMirvoSync(); });
}

void CMainFrame::RunQueuedMirvoSync() {
    m_mirvoSyncQueued = false;
    if (m_mirvoSyncRunning || m_closing) return;
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || !doc->MirvoLinked || m_host.Profile().GetInt(L"MirvoInteractiveUpdate", 0) != 1 || !Hooks.MirvoSync)
        return;
    ValueGuard<bool> running(m_mirvoSyncRunning, true);
    Hooks.MirvoSync(*doc);
}

void CMainFrame::OnBrintaExchange() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return;
    exchange::ExchangeHooks hooks;
    // The load's push has refreshed the views; the chart shows the plan.
    hooks.afterExchange = [this](CVexoDoc&) { FitActiveChart(); };
    exchange::BrintaExchange(*doc, hooks);
}

void CMainFrame::OnImportBrintaText() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->IsWriteProtected()) return;
    CVexoData& options = Options();
    // The folder of the last import serves without asking; Ctrl asks again.
    std::wstring folder = wxGetKeyState(WXK_CONTROL) ? std::wstring() : options.BrintaASCIIDir;
    if (folder.empty()) {
        wxFileDialog dialog(this, wxString(), wxString(), wxString(),
                            L"Textfiles (*.csv;*.txt)|*.csv;*.txt|All files(*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) {
            doc->ClearArrayCaches();
            RefreshListPanes(true);
            return;
        }
        const std::filesystem::path chosen = PathOf(dialog.GetPath().ToStdWstring());
        // The mapping file itself: its mapping first, then its folder's tables.
        if (EqualsNoCase(chosen.filename().wstring(), L"Brinta.txt")) {
            const std::wstring mapping = chosen.wstring();
            options.LoadImportMap(&mapping);
        }
        folder = chosen.parent_path().wstring();
    }
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    options.BrintaASCIIDir = folder;
    const brinta::ImportResult r = brinta::ImportBrintaText(*doc, folder, options.BrintaImportMap);
    if (!r.ok)
        ShowMessageBox(Format(L"The text export was not imported; the document is as it was.\n%s", r.error),
                       Msg::Ok | Msg::IconError);
    else
        FitActiveChart();  // the export's dates lie anywhere
    RefreshListPanes(true);
}

namespace {
// The save dialog of the XML exports: the document's path with ".xml".
bool AskXmlPath(wxWindow* owner, const CVexoDoc& doc, std::wstring& path) {
    std::filesystem::path proposed(doc.PathName.empty() ? doc.Title + L".xml" : doc.PathName);
    proposed.replace_extension(L".xml");
    wxFileDialog dialog(owner, wxString(), Wx(proposed.parent_path().wstring()), Wx(proposed.filename().wstring()),
                        Wx(LoadResString(34696)), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return false;
    path = dialog.GetPath().ToStdWstring();
    return true;
}
}  // namespace

void CMainFrame::OnExportProjectXml() {
    // Shift: the program's own XML.
    if (wxGetKeyState(WXK_SHIFT)) {
        OnExportXml();
        return;
    }
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return;
    doc->PlainTaskNames = false;
    std::wstring path;
    if (!AskXmlPath(this, *doc, path)) return;
    const projxml::ExportResult r = projxml::SaveMSPXML(*doc, path);
    if (!r.ok) ShowMessageBox(r.error, Msg::Ok | Msg::IconError);
}

void CMainFrame::OnExportXml() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return;
    std::wstring path;
    if (!AskXmlPath(this, *doc, path)) return;
    const ownxml::ExportResult r = ownxml::SaveXML(*doc, path);
    if (!r.ok) ShowMessageBox(r.error, Msg::Ok | Msg::IconError);
}

void CMainFrame::OnImportProjectXml() {
    // Shift: the program's own XML.
    ImportXmlFile(wxGetKeyState(WXK_SHIFT));
}

void CMainFrame::OnImportXml() { ImportXmlFile(true); }

void CMainFrame::ImportXmlFile(bool own) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->IsWriteProtected()) return;
    wxFileDialog dialog(this, wxString(), wxString(), wxString(), Wx(LoadResString(34696)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    const std::wstring path = dialog.GetPath().ToStdWstring();
    // Ctrl: into the first project, the others kept.
    const bool firstOnly = wxGetKeyState(WXK_CONTROL);
    if (doc->Modified || !doc->PathName.empty()) {
        const int answer = ShowMessageBox(Format(LoadResString(772), doc->Title), Msg::YesNoCancel | Msg::IconQuestion);
        if (answer == Msg::IdCancel) return;
        if (answer == Msg::IdNo && doc->Modified) {
            // The changed document stays as it is.
            CVexoDoc* base = m_host.BaseDocument();
            m_host.OpenInNewWindow([&](CVexoDoc& fresh) {
                std::wstring error;
                bool ok = false;
                if (own) {
                    ownxml::ImportOptions options;
                    options.record = false;
                    const ownxml::ImportResult r = ownxml::OpenXML(fresh, path, options);
                    ok = r.ok;
                    error = r.error;
                } else {
                    const projxml::ImportResult r = projxml::OpenInNewDocument(fresh, path, base);
                    ok = r.ok;
                    error = r.error;
                }
                if (!ok) {
                    ShowMessageBox(error, Msg::Ok | Msg::IconError);
                    return false;
                }
                // Saving asks for a name instead of writing over the XML.
                fresh.PathName.clear();
                fresh.Title = std::filesystem::path(path).stem().wstring();
                fresh.SetModifiedFlag(true);
                return true;
            });
            return;
        }
    }
    if (own) {
        const ownxml::ImportResult r = ownxml::OpenXML(*doc, path);
        if (!r.ok) {
            ShowMessageBox(r.error, Msg::Ok | Msg::IconError);
            return;
        }
        // The file's views: a tab each, the first shown.
        FillViewTabs(doc, 0);
        PostFrameMessage(FrameMsg::Refresh, 1);
        return;
    }
    projxml::ImportOptions options;
    options.firstProjectOnly = firstOnly;
    // The base document's settings come with the import's step; its first
    // stored view goes to the view.
    CVexoDoc* base = m_host.BaseDocument();
    if (base && base != doc && !base->Views.empty()) options.base = base;
    const projxml::ImportResult r = projxml::OpenMSPXML(*doc, path, options);
    if (!r.ok) {
        ShowMessageBox(r.error, Msg::Ok | Msg::IconError);
        return;
    }
    auto* view = dynamic_cast<CVexoView*>(m_client);
    auto* stored = options.base ? dynamic_cast<CVexoView*>(options.base->Views.front().get()) : nullptr;
    if (view && stored) {
        view->LoadViewData(stored);
        view->InitViewParts();
    }
    // The active part fits its time range to the new rows.
    PostFrameMessage(FrameMsg::Refresh, 1);
}

void CMainFrame::OnUpdateFromXml() { UpdateFromXmlFile(true); }

void CMainFrame::OnUpdateFromProjectXml() { UpdateFromXmlFile(false); }

void CMainFrame::OnAppendProject() {
    CVexoDoc* doc = GetActiveDocument();
    // A multi-project document takes its projects by check-in instead.
    if (!doc || doc->MultiProject || doc->ReadOnly || doc->IsWriteProtected()) return;
    wxFileDialog dialog(this, wxString(), wxString(), wxString(), Wx(LoadResString(745)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    if (!doc->AppendProjectFile(dialog.GetPath().ToStdWstring())) return;
    // The active part fits its time range to the appended rows.
    PostFrameMessage(FrameMsg::Refresh, 1);
}

void CMainFrame::UpdateFromXmlFile(bool own) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->IsWriteProtected()) return;
    wxFileDialog dialog(this, wxString(), wxString(), wxString(), Wx(LoadResString(34696)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    const std::wstring path = dialog.GetPath().ToStdWstring();
    // A refused file has shown its reason and changed nothing.
    const xmlupdate::UpdateResult r = own ? xmlupdate::UpdateFromXML(*doc, path) : xmlupdate::UpdateFromMSPXML(*doc, path);
    if (r.ok) {
        // The active part fits its time range to the rows.
        PostFrameMessage(FrameMsg::Refresh, 1);
        CVexoLicence::ShowModeless(this, r.report, LoadResString(34258));
    }
    ShowPanels(true);
}

namespace {
const wchar_t kICalendarFilter[] = L"iCalendar files (*.ics)|*.ics|All files (*.*)|*.*";
}  // namespace

void CMainFrame::OnExportICalendar() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return;
    std::filesystem::path proposed(doc->PathName.empty() ? doc->Title + L".ics" : doc->PathName);
    proposed.replace_extension(L".ics");
    wxFileDialog dialog(this, wxString(), Wx(proposed.parent_path().wstring()), Wx(proposed.filename().wstring()),
                        Wx(kICalendarFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    const ical::ExportResult r = ical::ExportICalendar(*doc, dialog.GetPath().ToStdWstring(), static_cast<int64_t>(std::time(nullptr)));
    if (!r.message.empty()) ShowMessageBox(r.message, Msg::Ok | (r.ok ? Msg::IconInformation : Msg::IconError));
}

void CMainFrame::OnImportICalendar() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->IsWriteProtected()) return;
    const std::filesystem::path at(doc->PathName);
    wxFileDialog dialog(this, wxString(), Wx(at.parent_path().wstring()), wxString(), Wx(kICalendarFilter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    const ical::ImportResult r = ical::ImportICalendar(*doc, dialog.GetPath().ToStdWstring());
    if (!r.message.empty()) ShowMessageBox(r.message, Msg::Ok | (r.ok ? Msg::IconInformation : Msg::IconError));
    if (r.ok) PostFrameMessage(FrameMsg::Refresh, 1);
}

void CMainFrame::OnImportQuantityXml() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->IsWriteProtected()) return;
    wxFileDialog dialog(this, wxString(), wxString(), wxString(), Wx(LoadResString(34696)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    const std::wstring path = dialog.GetPath().ToStdWstring();
    CVexoDoc* base = m_host.BaseDocument();
    if (base == doc || (base && base->Views.empty())) base = nullptr;
    if (doc->Modified || !doc->PathName.empty()) {
        const int answer = ShowMessageBox(Format(LoadResString(772), doc->Title), Msg::YesNoCancel | Msg::IconQuestion);
        if (answer == Msg::IdCancel) return;
        if (answer == Msg::IdNo && doc->Modified) {
            m_host.OpenInNewWindow([&](CVexoDoc& fresh) {
                qtyxml::ImportOptions options;
                options.record = false;
                options.base = base;
                const qtyxml::ImportResult r = qtyxml::OpenQuantityXML(fresh, path, options);
                if (!r.ok) {
                    ShowMessageBox(r.error, Msg::Ok | Msg::IconError);
                    return false;
                }
                // Project XML written from it leaves the places out of the names.
                fresh.PlainTaskNames = true;
                fresh.PathName.clear();
                fresh.Title = std::filesystem::path(path).stem().wstring();
                fresh.SetModifiedFlag(true);
                return true;
            });
            return;
        }
    }
    qtyxml::ImportOptions options;
    options.emptyProjects = true;
    options.base = base;
    const qtyxml::ImportResult r = qtyxml::OpenQuantityXML(*doc, path, options);
    if (!r.ok) {
        ShowMessageBox(r.error, Msg::Ok | Msg::IconError);
        return;
    }
    auto* view = dynamic_cast<CVexoView*>(m_client);
    auto* stored = base ? dynamic_cast<CVexoView*>(base->Views.front().get()) : nullptr;
    if (view && stored) {
        view->LoadViewData(stored);
        view->InitViewParts();
    }
    // The take-off's dates are not the replaced plan's.
    FitActiveChart();
    PostFrameMessage(FrameMsg::Refresh, 1);
}

bool CMainFrame::AskProcurementXmlPath(std::wstring& path) {
    wxFileDialog dialog(this, wxString(), wxString(), wxString(), Wx(LoadResString(34696)), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return false;
    path = dialog.GetPath().ToStdWstring();
    return true;
}

void CMainFrame::OnImportProcurementXml() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->IsWriteProtected()) return;
    std::wstring path;
    if (!AskProcurementXmlPath(path)) return;
    CVexoDoc* base = m_host.SupplyBaseDocument();
    if (base == doc) base = nullptr;
    if (doc->Modified || doc->UnsavedContent) {
        const int answer = ShowMessageBox(Format(LoadResString(772), doc->PathName.empty() ? doc->Title : doc->PathName),
                                          Msg::YesNoCancel | Msg::IconQuestion);
        if (answer == Msg::IdCancel) return;
        // No: the plan goes into a new document, whatever the active one holds.
        if (answer == Msg::IdNo) {
            m_host.OpenInNewWindow([&](CVexoDoc& fresh) {
                procxml::ImportOptions options;
                options.record = false;
                options.base = base;
                const procxml::Result r = procxml::OpenProcurementXML(fresh, path, options);
                if (!r.ok) {
                    ShowMessageBox(r.error, Msg::Ok | Msg::IconError);
                    return false;
                }
                // The base's own views, not its model tables.
                if (base && !base->Views.empty()) CopyShownBaseViews(fresh, *base);
                fresh.PathName.clear();
                fresh.Title = std::filesystem::path(path).stem().wstring();
                fresh.SetModifiedFlag(true);
                return true;
            });
            return;
        }
    }
    procxml::ImportOptions options;
    options.base = base;
    const procxml::Result r = procxml::OpenProcurementXML(*doc, path, options);
    if (!r.ok) {
        ShowMessageBox(r.error, Msg::Ok | Msg::IconError);
        return;
    }
    auto* view = dynamic_cast<CVexoView*>(m_client);
    auto* stored = base && !base->Views.empty() ? dynamic_cast<CVexoView*>(base->Views.front().get()) : nullptr;
    if (view && stored) {
        view->LoadViewData(stored);
        view->InitViewParts();
    }
    PostFrameMessage(FrameMsg::Refresh, 1);
    FitActiveChart();
}

void CMainFrame::OnUpdateFromProcurementXml() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc || doc->IsWriteProtected()) return;
    std::wstring path;
    if (!AskProcurementXmlPath(path)) return;
    const procxml::Result r = procxml::UpdateFromProcurementXML(*doc, path);
    if (!r.ok) {
        ShowMessageBox(r.error, Msg::Ok | Msg::IconError);
        return;
    }
    PostFrameMessage(FrameMsg::Refresh, 1);
}

bool CMainFrame::OnCommand(int id, int code) { return m_router.Route(id, code); }

bool CMainFrame::OnCommand(int id) { return m_frameCommands.OnCommand(id); }

bool CMainFrame::OnUpdateCommand(int id, CCmdUI& ui) { return m_frameCommands.OnUpdateCommand(id, ui); }

void CMainFrame::OnMenuCommand(wxCommandEvent& event) {
    if (!OnCommand(event.GetId(), 0)) event.Skip();
}

void CMainFrame::OnButtonCommand(wxCommandEvent& event) {
    if (!OnCommand(event.GetId(), 0)) event.Skip();
}

void CMainFrame::OnTextCommand(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == Cmd::ProjectCode || id == Cmd::ProjectName || id == Cmd::CellValue) OnCommand(id, EditCode::Change);
    event.Skip();
}

void CMainFrame::OnUpdateUi(wxUpdateUIEvent& event) {
    CCmdUI ui;
    if (m_router.UpdateCommand(event.GetId(), ui)) {
        event.Enable(ui.Enabled);
        event.Check(ui.Checked);
    } else {
        event.Skip();
    }
}

// --- The frame's document ---

void CMainFrame::SetDocument(std::unique_ptr<CVexoDoc> document) {
    if (!document) return;
    if (m_commonPanel) m_commonPanel->Forget();
    // The views of the old document go before it does.
    for (IFrameView* view : m_views) view->StopListening();
    m_views.clear();
    m_storedTabs.clear();
    if (m_client && std::find(m_viewWindows.begin(), m_viewWindows.end(), m_client) == m_viewWindows.end())
        m_viewWindows.push_back(m_client);
    for (wxWindow* window : m_viewWindows) {
        m_clientArea->GetSizer()->Detach(window);
        window->Destroy();
    }
    m_viewWindows.clear();
    m_client = nullptr;
    if (m_document) {
        Detach(*m_document);
        m_document->OnCloseDocument();
    }
    // The value and the sums told of the old document's cells.
    const std::wstring none;
    ShowSelectionSummary(none, none, &none);
    SetValueBox(none);
    m_document = std::move(document);
    m_client = MakeViewWindow(*m_document, 0);
    if (!m_client) {
        m_client = new wxPanel(m_clientArea, wxID_ANY);
        m_clientArea->GetSizer()->Add(m_client, 1, wxEXPAND);
    }
    FillViewTabs(m_document.get(), 0);
    Attach(*m_document);
    m_document->MarkUnchanged();
    SetTitle(Wx(FrameTitle()));
    LayoutTabRow();
    m_clientArea->Layout();
    RefreshAfterChange(0, nullptr, Refresh::NotModified | Refresh::KeepFreshRows);
}

bool CMainFrame::HasUnsavedWork(const CVexoDoc& doc) { return doc.Modified || doc.UnsavedContent; }

bool CMainFrame::SaveUnsavedWork(CVexoDoc& doc) {
    // Imported content counts as a change: the save question comes for it
    // too, instead of the content going with the document unasked.
    if (doc.UnsavedContent) doc.Modified = true;
    return doc.SaveModified();
}

void CMainFrame::ReplaceDocument() {
    if (ReplaceAnswer == 0 && m_host.FrameCount() >= 2) {
        Close();
        return;
    }
    if (m_document && !SaveUnsavedWork(*m_document)) {
        ReplaceAnswer = 0;
        return;
    }
    ResetPropertyList();
    ShowMessageBar(std::wstring());
    ForgetFocusedGrid();
    std::unique_ptr<CVexoDoc> fresh = m_host.NewDocument();
    if (!fresh) return;
    if (fresh->Title.empty()) fresh->Title = LoadResString(61443);
    SetDocument(std::move(fresh));
    RefreshListPanes(true);
    InvalidatePanes();
    ShowPanels(true);
}

// --- Views ---

void CMainFrame::AddFrameView(IFrameView* view) {
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    m_views.push_back(view);
    if (m_document) view->ListenTo(*m_document, *this);
    std::wstring name = view->ViewName();
    if (name.empty()) name = LoadResText(608);
    // One tab per view before the "+" tab; the first view takes the tab
    // that the row starts with.
    const int position = static_cast<int>(m_views.size()) - 1;
    if (position < m_tabRow->GetTabCount() - 1) m_tabRow->RemoveTab(position);
    m_tabRow->InsertTab(position, name);
}

void CMainFrame::RemoveFrameView(IFrameView* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    const int position = static_cast<int>(it - m_views.begin());
    m_views.erase(it);
    view->StopListening();
    m_tabRow->RemoveTab(position);
    if (m_tabRow->GetTabCount() < 2) m_tabRow->InsertTab(0, LoadResText(608));
}

// --- Central refresh ---

void CMainFrame::UpdateProjectFields(CProject* given) {
    CVexoDoc* doc = GetActiveDocument();
    CProject* found = given ? given : (doc ? doc->GetProject(-1) : nullptr);
    if (!found || !m_statusBar) return;
    CProject& project = *found;
    std::wstring start, status;
    project.GetFieldText(34, start);
    project.GetFieldText(589, status);
    // Until the project answers its date fields as texts, the buttons show
    // the dates themselves.
    static const std::wstring kPattern = L"%#d.%#m.%Y %H:%M";
    if (start.empty()) {
        const TimeValue t = project.GetStart();
        if (t > 0) start = TIME::Format(t, kPattern);
    }
    if (status.empty() && project.StatusTime > 0) status = TIME::Format(project.StatusTime, kPattern);
    m_statusBar->SetElementText(33672, start);
    m_statusBar->SetElementText(33694, status);
    FillProjectBoxes(project);
}

void CMainFrame::FillProjectBoxes(CProject& project) {
    for (const auto& [command, field] : {std::pair{Cmd::ProjectCode, 13}, std::pair{Cmd::ProjectName, 14}}) {
        wxWindow* box = m_statusBar->FindElement(command);
        if (!box || (m_router.EditChanged && wxWindow::FindFocus() == box)) continue;
        std::wstring text;
        project.GetFieldText(field, text);
        if (text.empty()) text = field == 13 ? project.Code : project.Name;
        m_statusBar->SetElementText(command, text);
    }
}

void CMainFrame::RefreshAfterChange(int64_t hint, CBaseData* object, int flags) {
    if (m_host.IsClosing() || UndoInProgress) return;
    CVexoDoc* doc = GetActiveDocument();
    if (doc) {
        // The document runs its upkeep and tells its subscribers: this frame
        // (ShowChangeBeforeViews, ShowChange) and its views.
        doc->RefreshAfterChange(ChangeKind::Refresh, hint, object, flags);
        return;
    }
    if (!(flags & Refresh::NoWaitCursor)) {
        Step(L"wait cursor");
        wxBeginBusyCursor();
        wxEndBusyCursor();
        Step(L"end wait cursor");
    }
}

void CMainFrame::Attach(CVexoDoc& doc) {
    doc.Subscribe(this, ListenOrder::Panes);
    m_beforeViews.Follow(&doc);
    doc.Progress = this;
    doc.Tabs = this;
}

void CMainFrame::Detach(CVexoDoc& doc) {
    doc.Unsubscribe(this);
    m_beforeViews.Follow(nullptr);
    // The views outlive the frame's part of its destruction: they stop
    // asking it now.
    for (wxWindow* window : m_viewWindows)
        if (auto* view = dynamic_cast<IFrameView*>(window)) view->StopListening();
    if (doc.Progress == this) doc.Progress = nullptr;
    if (doc.Tabs == this) doc.Tabs = nullptr;
}

void CMainFrame::BeginWait(CVexoDoc&) {
    Step(L"wait cursor");
    wxBeginBusyCursor();
}

void CMainFrame::EndWait(CVexoDoc&) {
    wxEndBusyCursor();
    Step(L"end wait cursor");
}

int CMainFrame::ActiveViewIndex(CVexoDoc&) { return m_tabRow ? m_tabRow->GetActiveTab() : 0; }

void CMainFrame::OnDocumentChanged(CVexoDoc& doc, const CChangeNotice& notice) {
    if (notice.Kind == ChangeKind::Message) {
        ShowMessageBar(notice.Text);
        return;
    }
    // The model's word on the properties pane. With no current element the
    // pane lets its element go before a deletion takes it. Told to read its
    // element again, it does once the change is over: an undo tells before
    // the views have let go of the elements it replaced. A view's notice
    // names the element it shows; that one is its own.
    if (notice.Kind == ChangeKind::Properties || notice.Kind == ChangeKind::NoCurrentElement) {
        if (&doc != GetActiveDocument() || m_host.IsClosing() || !m_properties || notice.Object) return;
        if (notice.Kind == ChangeKind::NoCurrentElement) m_properties->ResetPropertyList(true);
        else
            CallAfter([this] {
                if (m_properties && !m_host.IsClosing()) m_properties->RefreshValues();
            });
        return;
    }
    // An undo step put views back: the tabs follow the list it restored.
    if ((notice.Kind == ChangeKind::ViewsRestored || notice.Kind == ChangeKind::ViewRestored) &&
        &doc == GetActiveDocument()) {
        FillViewTabs(&doc, notice.ActiveTab);
        return;
    }
    if (!IsChange(notice.Kind) || RefreshHeld(doc)) return;
    ShowChange(doc, notice);
}

bool CMainFrame::RefreshHeld(CVexoDoc& doc) { return &doc != GetActiveDocument() || m_host.IsClosing() || UndoInProgress; }

void CMainFrame::ShowChangeBeforeViews(CVexoDoc& doc, const CChangeNotice& notice) {
    if (!IsChange(notice.Kind) || &doc != GetActiveDocument()) return;
    // The palette's marks follow the columns an undo put back.
    if (m_fieldPalette && m_fieldPalette->IsShown() && (m_fieldPalette->Target() || m_fieldPalette->FormTarget()))
        m_fieldPalette->RenewMarks();
    // The tree palettes list the elements as they are now.
    for (CInsertTreePalette* p : {static_cast<CInsertTreePalette*>(m_resourcePalette),
                                  static_cast<CInsertTreePalette*>(m_taskPalette)})
        if (p && p->IsShown() && p->Target()) {
            p->Relist();
            p->UpdateStates(p->Target());
        }
    // An undo or redo puts back elements the edit panel may hold.
    if ((notice.Kind == ChangeKind::Undo || notice.Kind == ChangeKind::Redo) && m_commonPanel) m_commonPanel->Forget();
    if (m_host.IsClosing() || UndoInProgress) return;
    Step(L"change notice");
    for (const wchar_t* step : notice.UpkeepSteps) Step(step);
    const int flags = notice.Flags;
    CProject* project = doc.GetProject(-1);
    if (project && !(flags & Refresh::NoDateButtons)) {
        Step(L"date buttons");
        UpdateProjectFields(project);
    }
    // The views hear the notice next and rebuild themselves (IFrameView).
    if (!(flags & Refresh::NoViews)) Step(L"views");
}

void CMainFrame::ShowChange(CVexoDoc& doc, const CChangeNotice& notice) {
    const int flags = notice.Flags;
    if (!(flags & Refresh::NoViews)) UpdateViewTabs();
    if (Hooks.ShowFormElement) Hooks.ShowFormElement();
    if (!(flags & Refresh::NoProperties) && Hooks.FillPropertyList) {
        Step(L"properties");
        Hooks.FillPropertyList();
    }
    if (!(flags & Refresh::NoPanels) && Hooks.ShowPanels) {
        Step(L"panels");
        Hooks.ShowPanels(false);
    }
    // A change of the views alone has nothing to send to the service.
    const bool modelChanged = !(flags & Refresh::NoUpkeep);
    if (modelChanged && doc.MirvoLinked && m_host.Profile().GetInt(L"MirvoInteractiveUpdate", 0) == 1 &&
        Hooks.MirvoSync) {
        // Not here: a run's dialog or message would land in the middle of
        // the refresh.
        Step(L"erp queued");
        QueueMirvoSync();
    }
    // The run of the planner's edit is reviewed once the refresh is over
    // (an import's push says not to, an undo is no edit): the questions
    // land after the views show the run, and an accepted fix is a step
    // after the edit's. A later run of anything else leaves nothing of
    // the planner's to review.
    if (notice.Recalculated) ++m_runsSeen;
    if (notice.Kind == ChangeKind::Edit && notice.Recalculated && !(flags & Refresh::NoReview)) {
        CallAfter([this, run = m_runsSeen, document = &doc, alive = std::weak_ptr<bool>(doc.AliveToken())] {
            if (run == m_runsSeen && !alive.expired()) document->ReviewTheRun();
        });
    }
    SetTitle(Wx(FrameTitle()));
}

void CMainFrame::ShowSelectionSummary(const std::wstring& sum, const std::wstring& count, const std::wstring* average) {
    if (!m_statusBar) return;
    m_statusBar->SetElementText(33889, sum);
    m_statusBar->SetElementText(33888, count);
    if (average) m_statusBar->SetElementText(33887, *average);
}

void CMainFrame::ShowCellValue(const std::wstring& text) { SetValueBox(text); }

CCommonPanel* CMainFrame::CommonPanel() {
    if (m_commonPanel) return m_commonPanel;
    // The common edit panel floats, hidden until a view opens it; it is
    // made then, since its many controls would slow the window's start.
    m_commonPanel = new CCommonPanel(this, this);
    m_aui.AddPane(m_commonPanel, wxAuiPaneInfo()
                                     .Name("commonpanel")
                                     .Caption(wxString())
                                     .Float()
                                     .Hide()
                                     .DestroyOnClose(false)
                                     .FloatingSize(wxSize(500, 400))
                                     .MinSize(wxSize(200, 120)));
    m_commonPanel->UpdateFonts();
    return m_commonPanel;
}

void CMainFrame::CreateDockingPanes() {
    m_properties = new CPropertiesWnd(this, this);
    Slot(Pane::Properties).Window = m_properties;
    m_aui.AddPane(m_properties, wxAuiPaneInfo()
                                    .Name("properties")
                                    .Caption(wxString(RibbonText(609, L"Properties").c_str()))
                                    .Right()
                                    .Layer(0)
                                    .CloseButton(false)
                                    .BestSize(wxSize(static_cast<int>(300 * ScaleFactor()), -1))
                                    .MinSize(wxSize(160, 100)));
    // Desktop's Properties shows or hides the pane; its list chooses what the
    // pane shows.
    m_frameCommands.On(
        Cmd::Properties,
        [this] {
            wxAuiPaneInfo& pane = m_aui.GetPane(m_properties);
            pane.Show(!pane.IsShown());
            m_aui.Update();
            // With Ctrl the pane comes into the middle of the frame.
            FloatPaneCentred(Pane::Properties);
        },
        [this](CCmdUI& ui) { ui.Checked = m_aui.GetPane(m_properties).IsShown(); });
    for (auto [command, mode] : {std::pair{Cmd::PropertiesElement, CPropertiesWnd::Element},
                                 std::pair{Cmd::PropertiesProject, CPropertiesWnd::Project},
                                 std::pair{Cmd::PropertiesSummaryTask, CPropertiesWnd::SummaryTask}})
        m_frameCommands.On(command, [this, mode] {
            m_aui.GetPane(m_properties).Show();
            m_aui.Update();
            m_properties->SetMode(mode);
        });
    // The pane's transport modes, from the ribbon and from the application
    // menu's transport files.
    for (auto [command, mode] : {std::pair{33811, CPropertiesWnd::TransportExport}, std::pair{33813, CPropertiesWnd::TransportImport}})
        m_frameCommands.On(command, [this, mode] {
            m_aui.GetPane(m_properties).Show();
            m_aui.Update();
            m_properties->SetMode(mode);
        });
    // The application menu's Import and Export carry the transport files
    // as their lists.
    m_frameCommands.On(33592, [] {}, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetActiveDocument();
        ui.Enabled = doc && !doc->IsWriteProtected();
    });
    m_frameCommands.On(33501, [] {}, [this](CCmdUI& ui) { ui.Enabled = GetActiveDocument() != nullptr; });
    m_properties->AfterTransportImport = [this](CVexoDoc&) { FitActiveChart(); };
    m_properties->AfterTransportSave = [this] { BuildRibbon(false); };
    m_router.Handlers.Transport = [this](int index, bool import) {
        const std::wstring folder = Options().TransportDir.empty() ? std::wstring() : Options().GetTransportDir();
        const std::vector<std::wstring> files = exchange::TransportFiles(folder);
        if (index < 0 || static_cast<size_t>(index) >= files.size() || !GetActiveDocument()) return;
        CVexoTransport& t = m_properties->Transport();
        if (!exchange::LoadTransportFile(files[static_cast<size_t>(index)], t)) return;
        m_aui.GetPane(m_properties).Show();
        m_aui.Update();
        m_properties->SetMode(import ? CPropertiesWnd::TransportImport : CPropertiesWnd::TransportExport);
        m_properties->ExecuteTransport();
    };
    m_router.Handlers.ChooseTransportFolder = [this](int) {
        wxDirDialog dialog(this, wxString(RibbonText(636, L"Choose template folder").c_str()),
                           wxString(Options().TransportDir.c_str()), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return;
        Options().TransportDir = dialog.GetPath().ToStdWstring();
        BuildRibbon(false);
    };
    // The news pane, filled from the download site off the thread; the
    // update check reads the same site.
    m_news = new COutputWnd(this, !m_host.IsClosing());
    m_news->HidePane = [this] { ShowPane(Pane::News, false); };
    AttachPane(Pane::News, m_news, nullptr, nullptr);
    // The project pane: the document's projects, checked out or not.
    m_projView = new CProjView(this);
    m_projView->ActiveDocument = [this] { return GetActiveDocument(); };
    m_projView->DocumentChanged = [this] { RefreshAfterChange(0, nullptr, 0); };
    m_projView->ShowProperties = [this](CBaseData* element) { FillPropertyList(element, nullptr, false, 0xFFFFFFFF); };
    m_projView->ResetProperties = [this] { ResetPropertyList(); };
    m_projView->ReloadFolder = [this] {
        if (MultiProjectPage()) m_multiPage->List->ReloadFolder();
    };
    m_projView->NewProject = [this] {
        if (MultiProjectPage()) m_multiPage->List->NewProject();
    };
    AttachPane(Pane::Project, m_projView, [this](CVexoGrid*) { m_projView->FillProjectTree(); }, nullptr);
    // The progress pane: the projects' progress snapshots.
    m_progressView = new CProgressView(this);
    m_progressView->ActiveDocument = [this] { return GetActiveDocument(); };
    m_progressView->DocumentChanged = [this] {
        RefreshAfterChange(0, nullptr, 0);
        FillPanelMenus();
    };
    m_progressView->RepaintViews = [this] {
        if (m_client) m_client->Refresh(false);
    };
    m_progressView->ShowProperties = [this](CBaseData* element) { FillPropertyList(element, nullptr, false, 0xFFFFFFFF); };
    m_progressView->ResetProperties = [this] { ResetPropertyList(); };
    m_progressView->EditSnapshot = [this](CVexoDoc& doc, CProgressArray& list, CProgressInfo& snapshot) {
        IElementDialogs* dialogs = ElementDialogs();
        if (!dialogs) return true;
        CElementDialogRequest request;
        request.Parent = this;
        request.Document = &doc;
        request.DataArray = &list;
        request.Element = &snapshot;
        return dialogs->EditProject(request).Ok;
    };
    AttachPane(Pane::Progress, m_progressView, [this](CVexoGrid*) { m_progressView->FillProgressTree(); }, nullptr);
    m_frameCommands.On(33852, [this] {
        const int result = m_news->CheckForUpdate();
        if (result < 0)
            ShowMessageBox(RibbonText(822, L"The release information cannot be read from the download site."),
                           Msg::Ok | Msg::IconWarning);
        else if (result == 0)
            ShowMessageBox(RibbonText(820, L"This is the newest release of the program."), Msg::Ok | Msg::IconInformation);
    });
    // The central refresh ends with the pane showing its element's values.
    Hooks.FillPropertyList = [this] {
        if (m_properties) m_properties->RefreshValues();
    };
}

void CMainFrame::FillPropertyList(CBaseData* element, CGridTable* table, bool rebuild, uint32_t fieldMask) {
    if (m_properties && !m_host.IsClosing()) m_properties->FillPropertyList(element, table, rebuild, fieldMask);
}

void CMainFrame::ResetPropertyList() {
    if (m_properties) m_properties->ResetPropertyList(false);
    // What the edit panel holds may be gone too.
    if (m_commonPanel) m_commonPanel->Forget();
}

void CMainFrame::ResetSelection() {
    if (!m_properties) return;
    m_properties->ResetSelection();
    m_aui.GetPane(m_properties).Show();
    m_aui.Update();
}

void CMainFrame::PlacePalette(wxWindow* palette, Palette which) {
    // First shown at the frame's right edge, below the ribbon, each kind a
    // little lower so that none hides another.
    const wxRect frame = GetScreenRect();
    const int step = 40 * static_cast<int>(which);
    palette->SetPosition(wxPoint(frame.GetRight() - palette->GetSize().x - 40 - step, frame.y + 180 + step));
}

CInsertFieldDlg* CMainFrame::MadeFieldPalette() {
    if (!m_fieldPalette) {
        m_fieldPalette = new CInsertFieldDlg(this);
        PlacePalette(m_fieldPalette, Palette::Fields);
    }
    return m_fieldPalette;
}

void CMainFrame::ToggleInsertPalette(Palette which, CGridTable* table) {
    if (!table || m_host.IsClosing()) return;
    auto place = [this, which](wxWindow* palette) { PlacePalette(palette, which); };
    if (which == Palette::WorkContent) {
        ToggleWorkLibraryPalette();
        return;
    }
    if (which == Palette::Fields) {
        MadeFieldPalette();
        if (m_fieldPalette->IsShown()) {
            m_fieldPalette->Hide();
            return;
        }
        m_fieldPalette->Show();
        m_fieldPalette->FillFieldTree(table, true);
        return;
    }
    const bool tasks = which == Palette::Tasks;
    CInsertTreePalette* palette = tasks ? static_cast<CInsertTreePalette*>(m_taskPalette) : m_resourcePalette;
    if (!palette) {
        if (tasks) palette = m_taskPalette = new CInsertTaskDlg(this);
        else palette = m_resourcePalette = new CInsertResourceDlg(this);
        int32_t* order = m_host.PaletteOrder(tasks);
        if (!order) order = &m_paletteOrders[tasks ? 1 : 0];
        palette->SetOrder(*order, order);
        place(palette);
    }
    if (palette->IsShown()) {
        palette->Hide();
        return;
    }
    palette->Show();
    // Shown again, the palette lists anew for the table that asked.
    palette->ForgetTable(palette->Target());
    palette->FillTree(table);
}

void CMainFrame::PalettesFollowTable(CGridTable* table) {
    if (!table || m_host.IsClosing()) return;
    if (m_fieldPalette && m_fieldPalette->IsShown()) m_fieldPalette->FillFieldTree(table, false);
    for (CInsertTreePalette* p : {static_cast<CInsertTreePalette*>(m_resourcePalette),
                                  static_cast<CInsertTreePalette*>(m_taskPalette)})
        if (p && p->IsShown()) p->FillTree(table);
    RibbonFollowsTable(table);
}

void CMainFrame::FillBarTypeList() {
    wxComboBox* box = m_ribbon ? m_ribbon->FindCombo(34048) : nullptr;
    if (!box || box->GetCount() > 0) return;
    // The box keeps its width: its longest types would push the groups
    // after it off the screen.
    for (int type = 0; type <= 6; ++type) box->Append(wxString(CTask::GetBarTypeText(type)));
}

void CMainFrame::RibbonFollowsTable(CGridTable* table) {
    if (!table) return;
    // The ribbon's field boxes show the current element's values; a row
    // without an element leaves them as they were.
    CBaseData* element = table->GetCurrentObject();
    if (!m_ribbon || !element || !element->pArray) return;
    // The face box shows the current element's face (the size box keeps
    // its chosen size, 11 from the start).
    if (const CText* text = table->CurrentTextStyle())
        if (wxComboBox* face = m_ribbon->FindCombo(33800)) face->SetValue(wxString(text->FaceName.c_str()));
    // The number boxes: the bar's transparency and the line's width.
    if (wxComboBox* box = m_ribbon->FindCombo(33879))
        if (const CFill* bar = element->ReadFillStyle())
            box->ChangeValue(wxString::Format("%g", std::round((1.0 - static_cast<double>(bar->Opacity)) * 100.0)));
    if (wxComboBox* box = m_ribbon->FindCombo(548))
        if (const CLine* line = element->ReadLineStyle()) box->ChangeValue(wxString::Format("%g", static_cast<double>(line->Width)));
    struct FieldBox {
        int id, caption;
    };
    for (FieldBox b : {FieldBox{34048, 439}, {34049, 564}, {34050, 502}, {34051, 563}, {34961, 923}}) {
        wxComboBox* box = m_ribbon->FindCombo(b.id);
        if (!box) continue;
        const int type = element->pArray->GetTypeCode();
        if (b.id == 34050) FillList34050(type);
        if (b.id == 34051) FillList34051(type);
        const int field = element->pArray->FindField(LoadResString(b.caption), 0);
        if (field < 0) continue;
        std::wstring text;
        element->GetFieldText(field, text);
        // The bar text box lists no, then yes, as its command reads it.
        if (b.id == 34049) {
            if (box->GetCount() >= 2) box->SetSelection(TextToBool(text) ? 1 : 0);
            continue;
        }
        const int at = box->FindString(wxString(text));
        if (at != wxNOT_FOUND) box->SetSelection(at);
    }
}

void CMainFrame::ToggleFormFieldPalette(CVexoForm* form) {
    if (!form || m_host.IsClosing()) return;
    CInsertFieldDlg* palette = MadeFieldPalette();
    if (palette->IsShown()) {
        palette->Hide();
        return;
    }
    palette->Show();
    palette->FillFieldTreeForForm(form, true);
}

void CMainFrame::PalettesFollowForm(CVexoForm* form) {
    if (!form || m_host.IsClosing()) return;
    if (m_fieldPalette && m_fieldPalette->IsShown()) m_fieldPalette->FillFieldTreeForForm(form, false);
}

void CMainFrame::FormDestroyed(void* form) {
    if (m_fieldPalette) m_fieldPalette->ForgetTable(form);
}

void CMainFrame::TableDestroyed(void* table) {
    if (m_fieldPalette) m_fieldPalette->ForgetTable(table);
    if (m_resourcePalette) m_resourcePalette->ForgetTable(table);
    if (m_taskPalette) m_taskPalette->ForgetTable(table);
    if (m_commonPanel) m_commonPanel->ForgetTable(table);
    if (m_properties) m_properties->TableDestroyed(static_cast<CGridTable*>(table));
}

void CMainFrame::TableRetyped(void* table) {
    if (m_properties) m_properties->TableRetyped(static_cast<CGridTable*>(table));
}

void CMainFrame::SetValueBox(const std::wstring& text) {
    if (m_statusBar) m_statusBar->SetElementText(Cmd::CellValue, text);
}

bool CMainFrame::CellValueFits(const std::wstring& text) {
    CVexoGrid* grid = GetActiveEditTarget();
    CBaseArray* data = grid ? grid->GetDataArray() : nullptr;
    const int columns = grid ? grid->GetColumnCount() : 0;
    if (!data || columns < 1) return true;
    const int field = grid->GetColumnFieldId(std::clamp(grid->GetCurrentColumn(), 0, columns - 1));
    CFieldDef def;
    data->GetFieldDef(field, &def);
    using namespace FieldBit;
    const bool numeric = (def.Flags & (Number | Duration | Currency | Percentage)) && !(def.Flags & (Text | Date));
    // A number field reads a text without digits as 0: such a typo would
    // wipe the value.
    const std::wstring typed = Trim(text);
    return !numeric || typed.empty() || std::any_of(typed.begin(), typed.end(), [](wchar_t c) { return std::iswdigit(c); });
}

void CMainFrame::BindStatusBoxes() {
    // Leaving the project's code or name box commits it, as Enter does;
    // a box that loses the focus because the window goes commits nothing.
    for (int id : {Cmd::ProjectCode, Cmd::ProjectName}) {
        if (wxWindow* edit = m_statusBar->FindElement(id)) {
            edit->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) {
                if (!m_closing && !IsBeingDeleted()) OnCommand(id, EditCode::KillFocus);
                event.Skip();
            });
        }
    }
}

void CMainFrame::ReloadStatusBarTexts() {
    if (!m_statusBar) return;
    const std::wstring level = m_statusBar->ElementText(34886);
    const std::wstring value = m_statusBar->ElementText(Cmd::CellValue);
    // The bar is made again from the new language's texts; what the boxes
    // show is put back, and its new boxes commit as the old ones did.
    m_statusBar->CreateStatusBar(level);
    m_statusBar->SetElementText(Cmd::CellValue, value);
    BindStatusBoxes();
    FitStatusBar();
    // The tool palettes the tables opened speak the old language: they go,
    // and the next command opens them in the new one.
    auto close = [](auto*& palette) {
        if (!palette) return;
        palette->Destroy();
        palette = nullptr;
    };
    close(m_fieldPalette);
    close(m_resourcePalette);
    close(m_taskPalette);
    close(m_ratuPalette);
    // The views build their item trees again with the new names.
    TellViews(ChangeKind::ItemTrees);
    ShowMessageBar(std::wstring());
    UpdateProjectFields(nullptr);
    if (auto* view = dynamic_cast<IFrameView*>(m_client)) view->RedrawViewParts(nullptr);
}

void CMainFrame::UpdateViewTabs() {
    const int level = m_host.UserLevel();
    for (size_t k = 0; k < m_views.size() && static_cast<int>(k) < m_tabRow->GetTabCount() - 1; ++k) {
        const int viewLevel = m_views[k]->ViewUserLevel();
        const bool shown = viewLevel == -1 || viewLevel >= level;
        m_tabRow->SetTabBackground(static_cast<int>(k), shown ? -1 : 0xC0C0C0);
        m_tabRow->ShowTab(static_cast<int>(k), shown);
    }
}

void CMainFrame::ShowMessageBar(const std::wstring& text) {
    m_messageText = text;
    if (m_messageBar) m_messageBar->SetText(text);
}

void CMainFrame::PostFrameMessage(int message, intptr_t wParam, intptr_t lParam) {
    auto* event = new wxThreadEvent(EVT_FRAME_MESSAGE, message);
    event->SetPayload(FramePayload{wParam, lParam});
    wxQueueEvent(this, event);
}

void CMainFrame::PostCommand(int id) {
    CallAfter([this, id] { OnCommand(id, 0); });
}

void CMainFrame::BringToTop() {
    Show();
    Raise();
}

void CMainFrame::LayoutTabRow() {
    if (!m_tabRow || PreviewShown) return;
    UpdateViewTabs();
    const int height = CVexoMainTabCtrl::RowHeight(ScaleFactor());
    m_tabRow->SetMinSize(wxSize(-1, height));
    m_tabRow->SetMaxSize(wxSize(-1, height));
    if (m_clientArea) m_clientArea->Layout();
}

void CMainFrame::SetUserLevelText(const std::wstring& text) {
    m_statusBar->SetElementText(34886, text.empty() ? CVexoStatusBar::kNoLevelText : text);
}

void CMainFrame::ShowFrame() {
    // The main window opens maximised, so that the status bar and the
    // view's strips fit the screen. It takes the screen's size before it
    // shows: the window manager's maximising then changes little, and the
    // window is not laid out and drawn a second time at another size.
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    if (!area.IsEmpty()) SetSize(area);
    Maximize();
    Show();
    Raise();
    // The pane and the ribbon's boxes show the table's current row from
    // the start, not only once a cell is clicked.
    if (CVexoGrid* grid = GetActiveEditTarget()) {
        FillPropertyList(grid->GetCurrentObject(), grid, false, 0);
        RibbonFollowsTable(grid);
    }
}

bool CMainFrame::CloseFrame() {
    if (m_document && !m_document->SaveModified()) return false;
    if (m_document) {
        m_document->Modified = false;
        // A server project's reservation goes back as the window closes.
        m_document->ReleaseServerProject();
    }
    m_closing = true;
    Destroy();
    return true;
}

void CMainFrame::OnCloseWindow(wxCloseEvent& event) {
    if (event.CanVeto() && m_document && !m_document->SaveModified()) {
        event.Veto();
        return;
    }
    if (m_document) {
        m_document->Modified = false;
        // A server project's reservation goes back as the window closes.
        m_document->ReleaseServerProject();
    }
    m_closing = true;
    Destroy();
}

void CMainFrame::OnFrameMessage(wxThreadEvent& event) {
    const auto payload = event.GetPayload<FramePayload>();
    CVexoDoc* doc = GetActiveDocument();
    switch (event.GetId()) {
    case FrameMsg::Refresh:
        // A posted refresh brings the window up to date (after an open, after
        // start-up); it changes no data, so the document stays unmodified.
        RefreshAfterChange(0, nullptr, Refresh::NotModified | (payload.wParam == 1 ? Refresh::KeepFreshRows : 0));
        break;
    case FrameMsg::MarkRecalc:
        if (doc) doc->SetRecalcFlag(true);
        RefreshAfterChange(0, nullptr, 0);
        break;
    case FrameMsg::RebuildRibbon:
        BuildRibbon(false);
        break;
    case FrameMsg::DescribeCell:
        DescribeCurrentCell(reinterpret_cast<CVexoGrid*>(payload.lParam), payload.wParam == 0);
        break;
    case FrameMsg::RefillProjectTree:
        RefillProjectPane();
        break;
    case FrameMsg::RescanMultiProject:
        if (m_multiPage) m_multiPage->List->ReloadFolder();
        break;
    case FrameMsg::ReloadModels:
    case FrameMsg::MarkRefresh:
        // The panes, the ribbon and the edit targets that these serve are
        // the shell's; nothing of them is here yet.
        break;
    default:
        break;
    }
    (void)payload;
}

// --- Ribbon ---

const std::vector<CMainFrame::KeyCommand>& CMainFrame::KeyCommands() {
    // Alt (the key tips) is the ribbon's own.
    static const std::vector<KeyCommand> keys = {
        {wxACCEL_CTRL, 'N', Cmd::FileNew},          {wxACCEL_CTRL, 'O', Cmd::FileOpen},
        {wxACCEL_CTRL, 'S', Cmd::FileSave},         {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', Cmd::FileSaveAs},
        {wxACCEL_CTRL, 'W', Cmd::FileClose},        {wxACCEL_CTRL, 'Z', Cmd::EditUndo},
        {wxACCEL_CTRL, 'Y', Cmd::EditRedo},         {wxACCEL_CTRL, 'P', Cmd::FilePrint},
        {wxACCEL_NORMAL, WXK_F1, Cmd::HelpKey}};
    return keys;
}

void CMainFrame::ResetRibbonElementPointers() {
    // The ribbon keeps its elements itself; nothing here outlives a build.
}

RibbonInputs CMainFrame::CollectRibbonInputs() {
    RibbonInputs in;
    in.IsVisible = [this](const std::wstring& key) { return m_host.IsUserLevelVisible(key); };
    CVexoData& options = Options();
    IProfile& profile = m_host.Profile();
    in.EnableXmlUpdate = profile.GetInt(L"EnableXMLUpdate", 0) != 0;
    in.ProblemReport = profile.GetInt(L"ProblemReport", 0) != 0;
    in.ShowHighlightDialog = profile.GetInt(L"ShowHighlightDialogOnRibbon", 0) != 0;
    namespace fs = std::filesystem;
    auto list = [](const std::wstring& folder, auto matches) {
        std::vector<std::wstring> names;
        std::error_code ec;
        if (folder.empty()) return names;
        // In the order the folder lists them.
        for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
            const std::wstring name = it->path().filename().wstring();
            if (it->is_regular_file(ec) && matches(it->path().extension().wstring())) names.push_back(name);
        }
        return names;
    };
    in.Models = list(options.ModelDir.empty() ? std::wstring() : options.GetModelDir(), [](const std::wstring& ext) {
        return ext.size() == 4 && (ext.compare(0, 3, L".vx") == 0 || ext.compare(0, 3, L".VX") == 0);
    });
    // By name, as the commands 49409 and 49665 on take them.
    if (!options.TransportDir.empty())
        for (const std::wstring& file : exchange::TransportFiles(options.GetTransportDir()))
            in.Templates.push_back(fs::path(file).filename().wstring());
    // The same list as the help links' commands number.
    in.HelpLines = HelpEntries();
    in.RecentFiles = CRecentFileList::Instance().Entries();
    for (const IFrameHost::PredefinedElement& e : m_host.PredefinedElements()) in.Elements.push_back(e.Name);
    in.Languages = m_host.LanguageCommands();
    in.UserLevelCount = options.UserLevelNames.empty() ? 0 : static_cast<int>(CSortStringArray(options.UserLevelNames).size());
    return in;
}

void CMainFrame::BuildRibbon(bool resetQuickAccess) {
    if (!m_ribbon) return;
    const bool splash = resetQuickAccess;
    ResetRibbonElementPointers();
    if (splash) m_host.SetSplashStatus(L"Creating ribbon home category...");
    RibbonLayout layout = BuildRibbonLayout(CollectRibbonInputs());
    m_ribbon->ShowTooltips = m_host.ShowsTooltips();
    m_ribbon->TooltipDescriptions = m_host.ShowsTooltipDescriptions();
    m_ribbon->Build(layout, QuickAccessCommands(resetQuickAccess, m_ribbon->QuickAccess()));
    m_ribbon->SaveImageStrips(m_host.CommonDataFolder());
    // The line boxes are filled for tasks again.
    m_fieldListType[0] = m_fieldListType[1] = 0;
    FillList34050(1);
    FillList34051(1);
    FillBarTypeList();
    // The new view-menu button is empty: the next idle time fills it.
    m_viewMenuWindow = nullptr;
    FitRibbon();
}

void CMainFrame::ShowPrintPreviewCategory(bool shown) {
    PreviewShown = shown;
    if (!m_ribbon) return;
    m_ribbon->ShowPrintPreview(shown);
    FitRibbon();
}

void CMainFrame::FitRibbon() {
    if (!m_ribbon) return;
    wxAuiPaneInfo& pane = m_aui.GetPane(m_ribbon);
    if (!pane.IsOk()) return;
    const wxSize best = m_ribbon->GetBestSize();
    pane.MinSize(wxSize(-1, best.y)).BestSize(wxSize(GetClientSize().x, best.y));
    if (!m_constructing) m_aui.Update();
}

bool CMainFrame::HasCommandHandler(int id) { return m_router.HasHandler(id); }

CCmdUI CMainFrame::CommandState(int id) {
    CCmdUI ui;
    if (m_router.UpdateCommand(id, ui)) return ui;
    if (!HasCommandHandler(id)) {
        ui.Enabled = false;
        return ui;
    }
    // The frame's own commands by their row of the update conditions.
    if (CCommandRouter::FindUpdateRule(id) && CCommandRouter::ApplyUpdateRule(id, UpdateFacts(), ui)) return ui;
    auto in = [id](const std::initializer_list<std::pair<int, int>>& ranges) {
        for (auto [first, last] : ranges)
            if (id >= first && id <= last) return true;
        return false;
    };
    // Enabled unless a print preview shows: the file and import commands and
    // those of the visible time.
    const bool notInPreview =
        in({{Cmd::FileNew, Cmd::FileSaveAs}, {57612, 57613}, {Cmd::RecentFileFirst, Cmd::RecentFileLast}, {33592, 33592},
            {33501, 33501}, {33742, 33742}, {33744, 33744}, {33771, 33771}, {34503, 34503}, {33014, 33014},
            {Cmd::FitWholeRange, Cmd::FitWholeRange}, {Cmd::DoubleSpan, Cmd::HalveSpan},
            {Cmd::ChooseVisibleTime, Cmd::ChooseVisibleTime}, {Cmd::ChooseStartDate, Cmd::ChooseEndDate},
            {Cmd::ChooseTimeStep, Cmd::ChooseTimeStep}, {34530, 34531}});
    const bool always =
        in({{57664, Cmd::AppExit}, {Cmd::Help, Cmd::Help}, {Cmd::UserLevel, Cmd::UserLevel}, {1998, 1998},
            {59393, 59393}, {Cmd::ResetLayout, Cmd::ResetLayout}, {Cmd::MinimizeRibbon, Cmd::MinimizeRibbon},
            {Cmd::HelpFirst, Cmd::HelpLast}, {33310, 33311}, {33391, 33391}, {34112, 34112}, {34325, 34325},
            {34392, 34392}, {34394, 34394}});
    if (always) return ui;
    if (notInPreview) {
        ui.Enabled = !PreviewShown;
        return ui;
    }
    CVexoDoc* doc = GetActiveDocument();
    ui.Enabled = doc && !doc->ReadOnly && !doc->IsWriteProtected();
    return ui;
}

// The views reach the ribbon's view controls of the active frame.
CMainFrame*& CMainFrame::RibbonAccessOwner() {
    static CMainFrame* owner = nullptr;
    return owner;
}

void CMainFrame::InstallRibbonControlAccess() {
    RibbonAccessOwner() = this;
    SetRibbonControlAccess(RibbonControlAccess{
        [this](int id, int& selected) {
            if (!m_ribbon) return false;
            return m_ribbon->ComboSelection(id, selected) || m_ribbon->HasButton(id);
        },
        [this](int id, int item) { return m_ribbon && m_ribbon->SelectComboItem(id, item); },
        [this](wxWindow* window) { m_viewControlWindow = window; }});
    // The view's own menu runs and shows the frame's commands; its undo
    // takes the steps the ribbon's lists chose.
    SetViewFrameHooks(ViewFrameHooks{
        [this](int id) { return OnCommand(id, 0); },
        [this](int id, CCmdUI& ui) {
            if (!HasCommandHandler(id)) return false;
            ui = CommandState(id);
            return true;
        },
        [this](bool redo) { return m_ribbon ? m_ribbon->TakeUndoCount(redo) : -1; }});
}

void CMainFrame::UndoSteps(bool redo, int steps) {
    if (m_ribbon) m_ribbon->ChooseUndoSteps(redo, steps);
}

bool CMainFrame::IsViewControl(int id) { return id == 7000 || id == 7001 || id == 7003 || id == 7004 || id == 7100; }

CTimeScale* CMainFrame::ViewControlWindow() {
    // The view that last took the focus, while it lives; else the active
    // part's chart.
    if (wxWindow* w = m_viewControlWindow.get())
        if (auto* chart = dynamic_cast<CTimeScale*>(w); chart && chart->IsShownOnScreen()) return chart;
    return dynamic_cast<CTimeScale*>(GetActiveChartWindow());
}

void CMainFrame::OnViewControl(int id) {
    if (CTimeScale* chart = ViewControlWindow()) chart->InvalidateCommand(static_cast<unsigned>(id));
}

CCmdUI CMainFrame::ViewControlState(int id) {
    CCmdUI ui;
    CTimeScale* chart = ViewControlWindow();
    if (!chart || !chart->UpdateChartCommand(id, ui)) ui = CCmdUI{false, false};
    return ui;
}

void CMainFrame::OnActivate(wxActivateEvent& event) {
    if (event.GetActive()) {
        m_host.SetMainWindow(this);
        // The tables report their selection to the active window.
        SetGridFrame(this);
        InstallRibbonControlAccess();
    }
    event.Skip();
}

void CMainFrame::FitStatusBar() {
    if (!m_statusBar) return;
    wxAuiPaneInfo& pane = m_aui.GetPane(m_statusBar);
    if (!pane.IsOk()) return;
    // A narrow window gives the bar more rows, so that every element shows.
    const int height = m_statusBar->HeightFor(GetClientSize().x);
    if (pane.min_size.y == height) return;
    pane.MinSize(wxSize(kStatusMinWidth, height)).BestSize(wxSize(GetClientSize().x, height));
    m_aui.Update();
}

void CMainFrame::OnSize(wxSizeEvent& event) {
    event.Skip();
    FitStatusBar();
    if (!PreviewShown) LayoutTabRow();
    // The toolkit tells no end of a resize: the refresh waits until the size
    // has settled. A size event of the size it has (the toolkit sends one
    // when a control opens inside) is no resize: its refresh would close an
    // editor the user just opened.
    if (!IsShown() || event.GetSize() == m_settledSize) return;
    m_settledSize = event.GetSize();
    m_resizeTimer.StartOnce(kResizeSettleMs);
}

void CMainFrame::OnResizeDone(wxTimerEvent&) {
    // A new size changes no data: the document stays unmodified, and rows
    // still fresh from an open stay.
    RefreshAfterChange(0, nullptr, Refresh::NotModified | Refresh::KeepFreshRows);
}

void CMainFrame::OnDpiChanged(wxDPIChangedEvent& event) {
    event.Skip();
    RefreshAfterChange(0, nullptr, Refresh::NoLookupIndexes | Refresh::NoRecalc | Refresh::NotModified);
    ShowMessageBar(Format(L"DPI: %d %%", static_cast<int>(ScaleFactor() * 100)));
}

}  // namespace lumora
