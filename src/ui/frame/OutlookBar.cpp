// The main frame's outlook bar (a docked column of list pages) and the open
// of a chosen file into the frame, with the replace question.
#include <algorithm>
#include <memory>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/dirdlg.h>
#include <wx/aui/framemanager.h>

#include "document/RecentFileList.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/FrameImports.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainTabCtrl.h"
#include "ui/dialogs/NewProjectDlg.h"
#include "ui/lists/MultiProjList.h"
#include "ui/lists/VexoBAKList.h"
#include "ui/lists/VexoFilterList.h"
#include "ui/lists/VexoModelList.h"
#include "ui/lists/VexoRATUList.h"
#include "ui/lists/VexoStyleList.h"
#include "ui/panes/ProblemList.h"
#include "ui/lists/VexoMRUList.h"
#include "ui/panes/CalendarView.h"
#include "ui/panes/ProjView.h"
#include "views/CommandIds.h"
#include "ui/lists/VexoSampleList.h"
#include "ui/properties/PropertiesWnd.h"
#include "ui/ribbon/MessageBar.h"
#include "views/docview/VexoView.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScale.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {

constexpr int kOutlookCommand = 33828;

// The pages of the bar in their order: the key that shows each (none:
// always) and its captions at creation and after a language switch. Only
// the pages whose lists are built here are made.
struct OutlookPage {
    const wchar_t* Key;
    int Caption, Relabel;
    bool Built;
};
constexpr OutlookPage kOutlookPages[] = {
    {nullptr, 514, 514, true},                            // recent files
    {L"ShowModelsInGallery", 767, 767, true},             // models
    {L"ShowSamplesInGallery", 766, 766, true},            // samples
    {L"ShowStylesInGallery", 1286, 34102, true},          // styles
    {L"ShowMultiProjectInGallery", 34122, 34122, true},   // multi-project
    {L"ShowProblemReportMasterInGallery", 0, 0, true},    // problems
    {L"ShowRATUInGallery", 0, 0, true},                   // work-content library
    {L"ShowBAKInGallery", 34320, 34320, true},            // backups
    {nullptr, CCalendarView::kCaption, CCalendarView::kCaption, true},  // calendars
    {L"ShowModelsInGallery", CVexoFilterList::kCaption, CVexoFilterList::kCaption, true},  // the models' filters
};

}  // namespace

bool CMainFrame::CreateOutlookBar() {
    m_outlook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(220, 300),
                                  wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS);
    if (!m_outlook) return false;
    m_aui.AddPane(m_outlook, wxAuiPaneInfo()
                                 .Name("outlook")
                                 .Caption(wxString(LoadResText(1252).c_str()))
                                 .Left()
                                 .Layer(1)
                                 .BestSize(wxSize(220, -1))
                                 .MinSize(wxSize(120, 100))
                                 // Folded away at the start (the views keep
                                 // their width); Desktop's Outlook Bar shows it.
                                 .Hide());
    m_frameCommands.On(
        kOutlookCommand,
        [this] {
            EnsureOutlookPages();
            wxAuiPaneInfo& pane = m_aui.GetPane(m_outlook);
            pane.Show(!pane.IsShown());
            // Shown narrower than 200 pixels it becomes 200 wide.
            if (pane.IsShown() && m_outlook->GetClientSize().x < 200) pane.BestSize(wxSize(200, -1));
            m_aui.Update();
            if (pane.IsShown()) RefreshListPanes(true);
        },
        [this](CCmdUI& ui) { ui.Checked = m_aui.GetPane(m_outlook).IsShown(); });
    AddWorkLibraryCommands();
    // Desktop's check box shows and hides the message bar.
    m_frameCommands.On(1998, [this] {
        wxAuiPaneInfo& pane = m_aui.GetPane(m_messageBar);
        if (!pane.IsOk()) return;
        pane.Show(!pane.IsShown());
        m_aui.Update();
    });
    // The other panes' buttons: each shows or hides its pane when it is
    // made, then floats it into the middle with Ctrl.
    for (auto [command, which] : {std::pair{33904, Pane::Project}, std::pair{33943, Pane::Progress},
                                  std::pair{33814, Pane::News}})
        m_frameCommands.On(
            command,
            [this, which] {
                if (!PaneWindow(which)) return;
                ShowPane(which, !IsPaneShown(which));
                if (which != Pane::News) FloatPaneCentred(which);
            },
            [this, which](CCmdUI& ui) {
                ui.Enabled = PaneWindow(which) != nullptr;
                ui.Checked = IsPaneShown(which);
            });
    // The bar is folded away at the start: its pages and their lists are
    // made once the first view's table and chart have painted (the tab row
    // where the view has neither), or before anything asks for one.
    std::vector<wxWindow*> awaited;
    if (auto* view = dynamic_cast<CVexoView*>(m_client); view && view->ViewPartCount > 0)
        if (CVexoViewPart* part = view->GetViewPart(0)) {
            if (part->Grid) awaited.push_back(part->Grid);
            if (wxWindow* chart = part->ChartIfMade(ChartKind::Gantt)) awaited.push_back(chart);
        }
    if (awaited.empty()) awaited.push_back(m_tabRow);
    auto left = std::make_shared<size_t>(awaited.size());
    for (wxWindow* window : awaited)
        window->Bind(wxEVT_PAINT, [this, left, painted = false](wxPaintEvent& event) mutable {
            event.Skip();
            if (painted) return;
            painted = true;
            if (--*left == 0) CallAfter([this] { EnsureOutlookPages(); });
        });
    return true;
}

void CMainFrame::EnsureOutlookPages() {
    if (m_outlookBuilt || !m_outlook) return;
    m_outlookBuilt = true;
    for (size_t k = 0; k < std::size(kOutlookPages); ++k) {
        const OutlookPage& page = kOutlookPages[k];
        if (!page.Built || (page.Key && !m_host.IsUserLevelVisible(page.Key))) continue;
        // The problem-report browser only for a maintainer's setting.
        if (k == 5 && m_host.Profile().GetInt(L"ProblemReportMaster", 0) == 0) continue;
        wxWindow* window = nullptr;
        if (k == 0) {
            m_recentPage = new CVexoMRUList(m_outlook);
            m_recentPage->Command = [this](int id) { OnCommand(id, 0); };
            m_recentPage->ListChanged = [this] {
                RefreshRecentFiles();
                BuildRibbon(false);
            };
            // The project-file commands bring parts of the entry's file
            // into the active document; the folder of the file opens here.
            m_recentPage->CanRun = [this](int command) { return GetActiveDocument() && RunsOnFile(command); };
            m_recentPage->RunOnFile = [this](int command, const std::wstring& path) {
                ResetPropertyList();
                // A window that shows the file comes up instead, and says so.
                if (m_host.ActivateOpenDocument(path)) {
                    ShowMessage(Format(L"%s is open in a window, which is brought up: run the command there or close "
                                       L"the file first.",
                                       path),
                                Msg::Ok | Msg::IconInformation);
                    return false;
                }
                if (command == CVexoSampleList::kOpenFolder && !StartsWithNoCase(path, L"Qumo:"))
                    OpenFolder(PathOf(path).parent_path().wstring());
                else if (!StartsWithNoCase(path, L"Qumo:"))
                    RunOnFile(*this, command, path);
                return true;
            };
            window = m_recentPage;
        } else if (k == 4) {
            window = m_multiPage = CreateMultiProjectPage();
        } else if (k == 1) {
            window = m_modelPage = CreateModelPage();
        } else if (k == 3) {
            window = m_stylePage = CreateStylePage();
        } else if (k == 7) {
            window = m_bakPage = CreateBackupPage();
        } else if (k == 5) {
            window = CreateProblemPage(m_outlook);
        } else if (k == 6) {
            window = m_ratuPage = CreateWorkLibraryPage();
        } else if (k == 8) {
            auto* calendars = new CCalendarView(m_outlook);
            calendars->ActiveDocument = [this] { return GetActiveDocument(); };
            calendars->ActiveGrid = [this] { return GetActiveEditTarget(); };
            calendars->ShowProperties = [this](CBaseData* element) {
                FillPropertyList(element, nullptr, false, 0xFFFFFFFF);
            };
            window = calendars;
        } else if (k == 9) {
            auto* filters = new CVexoFilterList(m_outlook);
            filters->ModelNames = [this] { return m_host.ModelNames(); };
            filters->Model = [this](const std::wstring& name, bool load) { return m_host.ModelDocument(name, load); };
            // A display change of the active table, as its own filter
            // commands are.
            filters->Apply = [this](const CQFilterArray& set) {
                if (CVexoViewPart* part = GetActiveDocument() ? TargetPart() : nullptr) ApplyFilterToPart(*part, set);
            };
            window = filters;
        } else {
            m_samplePage = new CVexoSampleList(m_outlook);
            m_samplePage->OpenFile = [this](const std::wstring& path) {
                OnDocumentOpened(path, false);
                RefreshListPanes(true);
            };
            window = m_samplePage;
        }
        m_outlook->AddPage(window, page.Caption ? wxString(LoadResText(page.Caption).c_str())
                                               : wxString(k == 6 ? "RATU" : "Problems"));
        if (k == 5) m_problemPage->List->FillList();
        m_outlookPages.push_back(static_cast<int>(k));
    }
    // A page change refreshes the lists while the frame shows.
    m_outlook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& event) {
        event.Skip();
        if (IsShown()) RefreshListPanes(true);
    });
    // The font the frame's panes have, and the lists filled, as the start
    // would have left them.
    // The bar takes it after its pages, as its tabs had it when the pages
    // were made with the frame.
    if (m_uiFont.IsOk())
        for (wxWindow* w : std::initializer_list<wxWindow*>{m_outlook, m_recentPage, m_samplePage, m_multiPage})
            if (w) w->SetFont(wxFont(m_uiFont));
    RefreshListPanes(true);
}

void CMainFrame::RelabelOutlookPages() {
    if (!m_outlook) return;
    for (size_t i = 0; i < m_outlookPages.size() && i < m_outlook->GetPageCount(); ++i) {
        const OutlookPage& page = kOutlookPages[static_cast<size_t>(m_outlookPages[i])];
        if (page.Relabel) m_outlook->SetPageText(i, wxString(LoadResText(page.Relabel).c_str()));
    }
}

void CMainFrame::RefreshListPanes(bool all) {
    if (m_recentPage) m_recentPage->FillList();
    if (m_samplePage) m_samplePage->FillList();
    if (m_multiPage && all) m_multiPage->List->FillList();
    if (m_bakPage) m_bakPage->List->FillList();
    if (m_stylePage) m_stylePage->List->FillList();
    if (m_modelPage) m_modelPage->List->FillList();
    if (CCalendarView* calendars = CCalendarView::InBar(m_outlook)) calendars->FillCalendarTree(nullptr, -1);
    if (CVexoFilterList* filters = CVexoFilterList::InBar(m_outlook)) filters->FillList();
}

CVexoBAKList2* CMainFrame::CreateBackupPage() {
    auto* page = new CVexoBAKList2(m_outlook);
    page->OpenFile = [this](const std::wstring& path) -> CVexoDoc* {
        if (!m_host.ActivateOpenDocument(path)) OnDocumentOpened(path, false);
        CVexoDoc* doc = GetActiveDocument();
        RefreshListPanes(true);
        return doc;
    };
    page->CurrentDocument = [this] { return GetActiveDocument(); };
    page->KeptFolders = [this] {
        CVexoData& o = Options();
        std::vector<std::wstring> folders = {o.ModelDir, o.SampleDir, o.MultiProjDir};
        if (CVexoDoc* doc = GetActiveDocument(); doc && !doc->PathName.empty())
            folders.push_back(TextOf(PathOf(doc->PathName).parent_path()));
        return folders;
    };
    page->Report = [this](const std::wstring& text) { ShowMessageBar(text); };
    page->Reload = [this] {
        m_host.ReloadModels();
        RefreshListPanes(true);
    };
    page->AskFolder = [this](std::wstring& folder) {
        wxDirDialog dialog(this, wxString(LoadResText(636).c_str()), wxString(folder.c_str()), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return false;
        folder = dialog.GetPath().ToStdWstring();
        return true;
    };
    return page;
}

CMultiProjList2* CMainFrame::CreateMultiProjectPage() {
    auto* page = new CMultiProjList2(m_outlook);
    CMultiProjList& list = *page->List;
    list.ActiveDocument = [this] { return GetActiveDocument(); };
    list.OpenFile = [this](const std::wstring& path) {
        if (m_host.ActivateOpenDocument(path)) return;
        OnDocumentOpened(path, false);
    };
    list.DocumentChanged = [this] { RefreshAfterChange(0, nullptr, 0); };
    // The page's commands run on the file also while a window shows it:
    // what they read is the saved file.
    list.RunOnFile = [this](int command, const std::wstring& path) {
        ResetPropertyList();
        RunOnFile(*this, command, path);
    };
    list.RunsOnFile = RunsOnFile;
    list.ProjectsChanged = [this] { RefillProjectPane(); };
    list.NewDocument = [this]() -> CVexoDoc* {
        CVexoDoc* before = GetActiveDocument();
        OnCommand(Cmd::FileNew, 0);
        CVexoDoc* now = GetActiveDocument();
        return now != before || (now && !now->Modified) ? now : nullptr;
    };
    list.AskNewProject = [this](std::wstring& name, std::wstring& code, std::vector<std::wstring>& texts) {
        CNewProjectDlg dialog(this);
        dialog.Name = name;
        dialog.Code = code;
        CProjectArray captions;
        for (size_t k = 0; k < dialog.TextCaptions.size(); ++k) {
            CFieldDef def;
            captions.GetFieldDef(CProjectArray::kFirstTextField + static_cast<int>(k), &def);
            dialog.TextCaptions[k] = def.GetCaption();
        }
        if (dialog.ShowModal() != wxID_OK) return false;
        name = dialog.Name;
        code = dialog.Code;
        texts.assign(dialog.Texts.begin(), dialog.Texts.end());
        return true;
    };
    list.ShowFolder = [](const std::wstring& folder) { OpenFolder(folder); };
    return page;
}

void CMainFrame::RefillProjectPane() {
    if (m_projView) m_projView->FillProjectTree();
}

void CMainFrame::RefreshRecentFiles() {
    if (m_recentPage) m_recentPage->FillList();
    m_host.WriteRecentFiles();
}

int CMainFrame::OnDocumentOpened(const std::wstring& path, bool asNew) {
    ResetPropertyList();
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return 0;
    // The replace question: a changed document, or one whose content came
    // in from an import that no file holds yet.
    if (HasUnsavedWork(*doc)) {
        const std::wstring name = doc->PathName.empty() ? doc->Title : doc->PathName;
        const int answer = ShowMessageBox(Format(LoadResString(772), name), Msg::YesNoCancel | Msg::IconQuestion);
        if (answer == Msg::IdCancel) return 0;
        ReplaceAnswer = answer == Msg::IdYes ? 1 : 0;
        if (ReplaceAnswer == 0) {
            // The changed document stays; the file opens in another run of
            // the program, given as one argument (no shell reads it).
            StartProcess({m_host.ProgramPath(), path});
            return 1;
        }
        if (!SaveUnsavedWork(*doc)) return 0;
    }
    // Read aside first: a file that fails leaves the shown document as it
    // was.
    // The open notes its file among the recent ones; a file opened as new
    // (a model) is not one of them.
    const std::vector<std::wstring> recentBefore = CRecentFileList::Instance().Entries();
    auto opened = std::make_unique<CVexoDoc>();
    if (!opened->OnOpenDocument(path)) return 0;
    CVexoDoc* now = opened.get();
    if (asNew) {
        CRecentFileList::Instance().SetEntries(recentBefore);
        for (int k = 0; CProject* project = now->GetProject(k); ++k) project->Modified = true;
        now->PathName = LoadResText(714) + L".vxd";
        now->Title = now->PathName;
    } else {
        CRecentFileList::Instance().Add(path);
        RefreshRecentFiles();
    }
    doc->Modified = false;
    SetDocument(std::move(opened));
    if (asNew) now->Modified = true;
    ShowPanels(false);
    if (MultiProjectPage()) m_multiPage->List->ReloadFolder();
    // The chart fits its time range to the new rows as it refreshes.
    PostFrameMessage(FrameMsg::Refresh, 1);
    return 1;
}

}  // namespace lumora
