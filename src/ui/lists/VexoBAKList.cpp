#include "ui/lists/VexoBAKList.h"

#include <ctime>
#include <filesystem>

#include <wx/dirdlg.h>
#include <wx/bmpbuttn.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "document/BackupFolder.h"
#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/lists/PaneButtons.h"

namespace lumora {

namespace {
wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }
}  // namespace

CVexoBAKList::CVexoBAKList(CVexoBAKList2* page, wxWindow* parent)
    : wxTreeCtrl(parent, CVexoBAKList2::IdList, wxDefaultPosition, wxDefaultSize,
                 wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_SINGLE),
      m_page(page) {
    SetName("BackupList");
    AddRoot(wxString());
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &CVexoBAKList::OnActivated, this);
    Bind(wxEVT_RIGHT_UP, &CVexoBAKList::OnRightUp, this);
    Bind(wxEVT_KEY_DOWN, &CVexoBAKList::OnKeyDown, this);
}

std::wstring CVexoBAKList::Folder() {
    std::wstring folder = Options().BAKDir;
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return folder;
}

void CVexoBAKList::FillList() {
    DeleteChildren(GetRootItem());
    const std::wstring folder = Folder();
    if (folder.empty()) return;
    const std::vector<std::wstring> kept = m_page->KeptFolders ? m_page->KeptFolders() : std::vector<std::wstring>{};
    const std::vector<std::wstring> gone =
        PurgeBackups(folder, Options().BAKPeriod, static_cast<long long>(std::time(nullptr)), kept);
    if (!gone.empty() && m_page->Report) {
        std::wstring names;
        for (const std::wstring& name : gone) names += (names.empty() ? L"" : L", ") + name;
        m_page->Report(Format(L"%s: %s", LoadResString(34321), names));
    }
    for (const std::wstring& line : ListBackups(folder)) AppendItem(GetRootItem(), Wx(line));
}

std::wstring CVexoBAKList::PathOf(const wxTreeItemId& item) const {
    if (!item.IsOk() || item == GetRootItem()) return {};
    const std::wstring name = BackupNameOf(GetItemText(item).ToStdWstring());
    return name.empty() ? std::wstring() : Folder() + name;
}

std::vector<std::wstring> CVexoBAKList::Lines() const {
    std::vector<std::wstring> lines;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId it = GetFirstChild(GetRootItem(), cookie); it.IsOk(); it = GetNextChild(GetRootItem(), cookie))
        lines.push_back(GetItemText(it).ToStdWstring());
    return lines;
}

void CVexoBAKList::OpenItem(const wxTreeItemId& item) {
    const std::wstring path = PathOf(item);
    if (path.empty() || !m_page->OpenFile) return;
    if (CVexoDoc* doc = m_page->OpenFile(path); doc && CVexoDoc::EqualsPath(doc->PathName, path)) doc->OpenedFromBackup = true;
}

void CVexoBAKList::DeleteSelected() {
    const std::wstring path = PathOf(GetSelection());
    if (path.empty()) return;
    const std::wstring name = TextOf(lumora::PathOf(path).filename());
    if (ShowMessageBox(Format(L"%s?\n%s", LoadResString(34321), name), Msg::YesNo | Msg::IconQuestion) != Msg::IdYes)
        return;
    std::error_code ec;
    std::filesystem::remove(lumora::PathOf(path), ec);
    FillList();
}

void CVexoBAKList::DeleteAll() {
    if (LoadMessageBox(34907, Msg::YesNoCancel | Msg::IconQuestion) != Msg::IdYes) return;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId it = GetFirstChild(GetRootItem(), cookie); it.IsOk(); it = GetNextChild(GetRootItem(), cookie)) {
        std::error_code ec;
        std::filesystem::remove(lumora::PathOf(PathOf(it)), ec);
    }
    FillList();
}

bool CVexoBAKList::IsEnabled(int command) const {
    if (command != kMakeBackup) return true;
    CVexoDoc* doc = m_page->CurrentDocument ? m_page->CurrentDocument() : nullptr;
    return doc && !doc->OpenedFromBackup;
}

void CVexoBAKList::RunCommand(int command) {
    switch (command) {
        case kOpenFolder: OpenFolder(Folder()); break;
        case kDeleteAll: DeleteAll(); break;
        case kBackupOnSave:
            Options().EnableBackup = !Options().EnableBackup;
            CVexoDoc::BAKBackupOn = Options().EnableBackup;
            break;
        case kChooseFolder: {
            std::wstring folder = Options().BAKDir;
            if (!m_page->AskFolder || !m_page->AskFolder(folder) || folder.empty()) return;
            Options().BAKDir = folder;
            CVexoDoc::BAKFolder = folder;
            FillList();
            break;
        }
        case kMakeBackup: {
            if (!IsEnabled(kMakeBackup)) return;
            CVexoDoc* doc = m_page->CurrentDocument();
            doc->WriteBackupCopy(doc->PathName);
            FillList();
            break;
        }
        case kDeleteSelected: DeleteSelected(); break;
        default: break;
    }
}

void CVexoBAKList::OnActivated(wxTreeEvent& event) {
    OpenItem(event.GetItem());
    event.Skip();
}

void CVexoBAKList::OnRightUp(wxMouseEvent& event) {
    wxMenu menu;
    menu.AppendCheckItem(kBackupOnSave, Wx(LoadResText(kBackupOnSave)))->Check(Options().EnableBackup);
    menu.AppendSeparator();
    menu.Append(kDeleteAll, Wx(LoadResText(kDeleteAll)));
    menu.Append(kOpenFolder, Wx(LoadResText(kOpenFolder)));
    const int chosen = GetPopupMenuSelectionFromUser(menu, event.GetPosition());
    if (chosen != wxID_NONE) RunCommand(chosen);
}

void CVexoBAKList::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F5 && m_page->Reload) {
        m_page->Reload();
        return;
    }
    if (event.GetKeyCode() == WXK_DELETE) {
        DeleteSelected();
        return;
    }
    event.Skip();
}

CVexoBAKList2::CVexoBAKList2(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    SetName("BackupPage");
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    auto run = [this](int command) { List->RunCommand(command); };
    AddPaneButton(this, tools, CVexoBAKList::kChooseFolder, wxART_FOLDER_OPEN, LoadResText(636), run);
    AddPaneButton(this, tools, CVexoBAKList::kMakeBackup, wxART_FILE_SAVE, LoadResText(CVexoBAKList::kMakeBackup), run)
        ->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(List->IsEnabled(CVexoBAKList::kMakeBackup)); });
    AddPaneButton(this, tools, CVexoBAKList::kDeleteSelected, wxART_DELETE, LoadResText(34321), run);
    AddPaneButton(this, tools, CVexoBAKList::kDeleteAll, wxART_CROSS_MARK, LoadResText(CVexoBAKList::kDeleteAll), run);
    AddPaneButton(this, tools, CVexoBAKList::kBackupOnSave, wxART_TICK_MARK, LoadResText(CVexoBAKList::kBackupOnSave), run);
    List = new CVexoBAKList(this, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(tools, 0, wxEXPAND);
    sizer->Add(List, 1, wxEXPAND);
    SetSizer(sizer);
}

}  // namespace lumora
