// The frame's window commands of the ribbon and the application menu: the
// status bar shown or hidden, the window layout put back, the model folder
// chosen, and the entries whose work the ribbon's own windows do.
#include <wx/aui/framemanager.h>
#include <wx/dirdlg.h>

#include "model/options/VexoData.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/StatusBar.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {

constexpr int kStatusBarCommand = 59393;
constexpr int kHighlightCommand = 34505;
constexpr int kAskResetLayout = 34933;
constexpr int kModelFolderTitle = 747;

}  // namespace

void CMainFrame::SetupWindowCommands() {
    // A gallery applies the item clicked itself (OnGalleryClick); its
    // command carries the rule the gallery is shown enabled by.
    for (int id : {32883, 32884, 32885, 32894, 32895}) m_frameCommands.On(id, [] {});
    // Highlight's button only drops its menu down.
    m_frameCommands.On(kHighlightCommand, [] {});
    m_frameCommands.On(kStatusBarCommand, [this] { ToggleStatusBar(); },
                       [this](CCmdUI& ui) { ui.Checked = IsStatusBarShown(); });
    m_router.Handlers.ResetLayout = [this] { ResetWindowLayout(); };
    m_router.Handlers.ChooseModelFolder = [this] {
        ChooseModelFolder();
        return CCommandRouter::Outcome::PassOn;
    };
}

bool CMainFrame::IsStatusBarShown() {
    wxAuiPaneInfo& pane = m_aui.GetPane(m_statusBar);
    return pane.IsOk() && pane.IsShown();
}

void CMainFrame::ToggleStatusBar() {
    wxAuiPaneInfo& pane = m_aui.GetPane(m_statusBar);
    if (!pane.IsOk()) return;
    pane.Show(!pane.IsShown());
    m_aui.Update();
}

void CMainFrame::ResetWindowLayout() {
    if (LoadMessageBox(kAskResetLayout, Msg::YesNoCancel | Msg::IconQuestion) != Msg::IdYes) return;
    // No layout is kept from one run to the next: the defaults are the
    // panes as this frame was first laid out.
    if (!m_firstLayout.empty()) m_aui.LoadPerspective(m_firstLayout, true);
    LayoutTabRow();
}

void CMainFrame::ChooseModelFolder() {
    CVexoData& options = Options();
    // The option keeps its separator even when the choice is cancelled.
    if (!options.ModelDir.empty() && options.ModelDir.back() != L'/') options.ModelDir += L'/';
    std::wstring folder = options.ModelDir;
    bool chosen = false;
    if (FolderQuestion) {
        chosen = FolderQuestion(kModelFolderTitle, folder);
    } else {
        wxDirDialog dialog(this, wxString(LoadResText(kModelFolderTitle).c_str()), wxString(folder.c_str()),
                           wxDD_DEFAULT_STYLE);
        chosen = dialog.ShowModal() == wxID_OK;
        if (chosen) folder = dialog.GetPath().ToStdWstring();
    }
    if (chosen && !folder.empty()) options.ModelDir = folder;
    // The ribbon's model list and the model page list the folder's files.
    BuildRibbon(false);
    if (chosen) {
        m_host.ReloadModels();
        RefreshListPanes(true);
    }
}

}  // namespace lumora
