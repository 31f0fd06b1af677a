#include "ui/lists/MultiProjList.h"

#include <wx/artprov.h>
#include <wx/dirdlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "document/MultiProject.h"
#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/core/TextUtil.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/FilePath.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/lists/VexoMRUList.h"
#include "ui/lists/PaneButtons.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

constexpr int kOpenFolder = 33961;
// Its own text: 34138 is a link line's caption.
constexpr int kUnreadableLockMessage = 62260;

// What an item is: a folder (scanned or not), its placeholder child, or a
// file.
struct ItemKind : wxClientData {
    enum Kind { File, Folder, Dummy } kind;
    explicit ItemKind(Kind k) : kind(k) {}
};

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

std::wstring WithSlash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'/') folder.push_back(L'/');
    return folder;
}

// The multi-project folder: the option, or where an options file read
// without one puts it (beside the samples) while no options file exists.
std::wstring MultiProjectFolder() {
    CVexoData& options = Options();
    if (!options.MultiProjDir.empty()) return WithSlash(options.MultiProjDir);
    if (options.ConfigFolder.empty()) return {};
    return WithSlash(WithSlash(options.ConfigFolder) + L"Esimerkit_3_5");
}

}  // namespace

std::wstring LockRefusalText(const CLockRecord& holder) {
    const std::wstring since = TIME::Format(holder.Time(CLockRecord::kSince), L"%d.%m.%y %H:%M");
    return Format(LoadResString(917), holder.UserName()) + L" (" + since + L")";
}

// --- The list ---

CMultiProjList::CMultiProjList(CMultiProjList2* page, wxWindow* parent) : wxPanel(parent, wxID_ANY), m_page(page) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
    MakeTree(false);
}

void CMultiProjList::MakeTree(bool checkBoxes) {
    if (m_tree) m_tree->Destroy();
    m_tree = new wxTreeListCtrl(this, CMultiProjList2::IdTree, wxDefaultPosition, wxDefaultSize,
                                wxTL_SINGLE | wxTL_NO_HEADER | (checkBoxes ? wxTL_CHECKBOX : 0));
    m_tree->AppendColumn(wxString(), wxCOL_WIDTH_AUTOSIZE);
    m_tree->Bind(wxEVT_TREELIST_ITEM_CHECKED, &CMultiProjList::OnChecked, this);
    m_tree->Bind(wxEVT_TREELIST_ITEM_EXPANDING, &CMultiProjList::OnExpanding, this);
    m_tree->Bind(wxEVT_TREELIST_ITEM_ACTIVATED, &CMultiProjList::OnActivated, this);
    m_tree->Bind(wxEVT_TREELIST_ITEM_CONTEXT_MENU, &CMultiProjList::OnContextMenu, this);
    m_tree->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F5) {
            ReloadFolder();
        } else if (event.GetKeyCode() == WXK_SPACE && m_checkBoxes && m_tree->GetSelection().IsOk()) {
            // Space turns the chosen item's box as a click does, also with
            // Shift and Ctrl held (the forced unlock), which a click into
            // the box does not pass on.
            const wxTreeListItem item = m_tree->GetSelection();
            const bool checked = m_tree->GetCheckedState(item) == wxCHK_CHECKED;
            m_tree->CheckItem(item, checked ? wxCHK_UNCHECKED : wxCHK_CHECKED);
            ItemChecked(item);
        } else {
            event.Skip();
        }
    });
    GetSizer()->Add(m_tree, 1, wxEXPAND);
    m_checkBoxes = checkBoxes;
    Layout();
}

bool CMultiProjList::IsFolderItem(wxTreeListItem item) const {
    auto* kind = dynamic_cast<ItemKind*>(m_tree->GetItemData(item));
    return kind && kind->kind == ItemKind::Folder;
}

bool CMultiProjList::IsDummy(wxTreeListItem item) const {
    auto* kind = dynamic_cast<ItemKind*>(m_tree->GetItemData(item));
    return kind && kind->kind == ItemKind::Dummy;
}

void CMultiProjList::SetChecked(wxTreeListItem item, bool checked) {
    if (!m_checkBoxes) return;
    const bool was = m_quiet;
    m_quiet = true;
    m_tree->CheckItem(item, checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    m_quiet = was;
}

bool CMultiProjList::SetCheckBoxMode(CVexoDoc* doc) {
    const bool want = doc && doc->MasterProject;
    if (want != m_checkBoxes) MakeTree(want);
    return m_checkBoxes;
}

std::wstring CMultiProjList::GetFolderPath(wxTreeListItem item) const {
    std::vector<std::wstring> parts;
    for (wxTreeListItem up = item; up.IsOk() && up != m_tree->GetRootItem(); up = m_tree->GetItemParent(up))
        parts.push_back(m_tree->GetItemText(up).ToStdWstring());
    std::wstring path = m_root;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += *it + L"/";
    return path;
}

std::wstring CMultiProjList::GetItemPath(wxTreeListItem item) const {
    if (!item.IsOk() || item == m_tree->GetRootItem()) return {};
    if (IsFolderItem(item)) return GetFolderPath(item);
    return GetFolderPath(m_tree->GetItemParent(item)) + BareProjectFileName(m_tree->GetItemText(item).ToStdWstring());
}

void CMultiProjList::FillList() {
    m_filter = m_page ? m_page->FilterText() : std::wstring();
    const std::wstring root = MultiProjectFolder();
    // No folder: the tree stays as it is.
    if (root.empty()) return;
    m_root = root;
    m_quiet = true;
    m_checkedCount = 0;
    SetCheckBoxMode(ActiveDocument ? ActiveDocument() : nullptr);
    m_tree->DeleteAllItems();
    m_fileNames.clear();
    FillFolder(m_tree->GetRootItem(), m_root, true);
    m_quiet = false;
    m_checkedCount = CountChecked(m_tree->GetFirstChild(m_tree->GetRootItem()));
}

void CMultiProjList::ReloadFolder() {
    const std::wstring root = MultiProjectFolder();
    if (root.empty()) return;
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    // Another folder, or check boxes that come or go: built anew.
    if (root != m_root || (doc && doc->MasterProject) != m_checkBoxes) {
        FillList();
        return;
    }
    m_quiet = true;
    m_checkedCount = 0;
    FillFolder(m_tree->GetRootItem(), m_root, false);
    m_quiet = false;
}

void CMultiProjList::FillFolder(wxTreeListItem parent, const std::wstring& folderIn, bool scan) {
    const std::wstring folder = WithSlash(folderIn);
    const bool was = m_quiet;
    m_quiet = true;
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    auto fileText = [](const std::wstring& path, const std::wstring& name) {
        return ProjectFileItemText(name, ReadProjectFileLock(path).Holder());
    };
    if (scan) {
        for (const ProjectFolderEntry& e : ScanProjectFolder(folder)) {
            if (e.Folder) {
                const wxTreeListItem item = m_tree->AppendItem(parent, Wx(e.Name), -1, -1, new ItemKind(ItemKind::Folder));
                m_tree->AppendItem(item, wxString(), -1, -1, new ItemKind(ItemKind::Dummy));
                continue;
            }
            m_fileNames.push_back(e.Name);
            const std::wstring path = folder + e.Name;
            const std::wstring text = fileText(path, e.Name);
            // Folders are never filtered.
            if (!MatchesProjectFilter(text, m_filter)) continue;
            const wxTreeListItem item = m_tree->AppendItem(parent, Wx(text), -1, -1, new ItemKind(ItemKind::File));
            if (doc && doc->FindProjectByFile(path)) SetChecked(item, true);
        }
    } else {
        for (wxTreeListItem item = m_tree->GetFirstChild(parent); item.IsOk(); item = m_tree->GetNextSibling(item)) {
            if (IsDummy(item)) continue;
            if (IsFolderItem(item)) {
                FillFolder(item, GetFolderPath(item), false);
                continue;
            }
            const std::wstring name = BareProjectFileName(m_tree->GetItemText(item).ToStdWstring());
            const std::wstring path = folder + name;
            m_tree->SetItemText(item, Wx(fileText(path, name)));
            const bool held = doc && doc->FindProjectByFile(path);
            SetChecked(item, held);
            if (held) ++m_checkedCount;
        }
    }
    m_quiet = was;
}

int CMultiProjList::CountChecked(wxTreeListItem first) const {
    if (!m_checkBoxes) return 0;
    int n = 0;
    for (wxTreeListItem item = first; item.IsOk(); item = m_tree->GetNextSibling(item)) {
        if (m_tree->GetCheckedState(item) == wxCHK_CHECKED && !IsFolderItem(item) && !IsDummy(item)) ++n;
        n += CountChecked(m_tree->GetFirstChild(item));
    }
    return n;
}

void CMultiProjList::ForEachFile(wxTreeListItem first, const std::function<void(wxTreeListItem)>& fn) const {
    for (wxTreeListItem item = first; item.IsOk(); item = m_tree->GetNextSibling(item)) {
        if (IsDummy(item)) continue;
        if (IsFolderItem(item)) ForEachFile(m_tree->GetFirstChild(item), fn);
        else fn(item);
    }
}

void CMultiProjList::UpdateDocument() {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (m_quiet || !m_checkBoxes || !doc) return;
    const wxTreeListItem first = m_tree->GetFirstChild(m_tree->GetRootItem());
    m_checkedCount = CountChecked(first);
    // The untitled project a new document starts with makes room for the
    // first file, unless it holds tasks of its own.
    if (m_checkedCount >= 1 && doc->GetProjectArray()->GetSize() == 1) {
        CProject* only = doc->GetProject(0);
        if (only && CVexoDoc::IsUntitledPlaceholder(*only) && only->Tasks.IsEmpty()) {
            doc->RemoveProjectFromList(*only);
        }
    }
    ApplyChecks(first);
    doc->SettleProjectList();
    ReloadFolder();
    if (ProjectsChanged) ProjectsChanged();
    if (DocumentChanged) DocumentChanged();
}

void CMultiProjList::ApplyChecks(wxTreeListItem first) {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc) return;
    bool rebuild = false;
    ForEachFile(first, [&](wxTreeListItem item) {
        const std::wstring path = GetItemPath(item);
        const bool checked = m_tree->GetCheckedState(item) == wxCHK_CHECKED;
        if (checked && !doc->PathName.empty() && CVexoDoc::EqualsPath(path, doc->PathName)) {
            SetChecked(item, false);
            return;
        }
        if (CProject* held = doc->FindProjectByFile(path)) {
            // A project with changes its file lacks may stay (Cancel).
            if (!checked && !doc->DropSubProject(*held)) SetChecked(item, true);
            return;
        }
        if (!checked) return;
        CLockRecord holder;
        switch (doc->AddSubProjectFile(path, holder)) {
        case CVexoDoc::SubProjectAdd::Added: break;
        case CVexoDoc::SubProjectAdd::Own: SetChecked(item, false); break;
        case CVexoDoc::SubProjectAdd::Held:
            SetChecked(item, false);
            // A lock file that cannot be read names nobody: the message
            // names the file.
            if (holder.UserName().empty())
                ShowMessageBox(Format(LoadResString(kUnreadableLockMessage), FileExtensionTag(path)), Msg::Ok | Msg::IconWarning);
            else
                ShowMessageBox(LockRefusalText(holder), Msg::Ok | Msg::IconWarning);
            break;
        case CVexoDoc::SubProjectAdd::Unreadable:
            SetChecked(item, false);
            LoadMessageBox(34303, Msg::Ok | Msg::IconError);
            rebuild = true;
            break;
        }
    });
    if (rebuild) CallAfter([this] { FillList(); });
}

void CMultiProjList::NewProject() {
    CVexoDoc* doc = ActiveDocument ? ActiveDocument() : nullptr;
    if (!doc) return;
    if (doc->Modified) {
        const std::wstring name = doc->PathName.empty() ? doc->Title : doc->PathName;
        const int answer = ShowMessageBox(Format(LoadResString(772), name), Msg::YesNoCancel | Msg::IconQuestion);
        if (answer == Msg::IdCancel) return;
        if (answer == Msg::IdYes) {
            doc = NewDocument ? NewDocument() : nullptr;
            if (!doc) return;
        }
    }
    CProject* first = doc->GetProject(0);
    std::wstring name = first ? first->Name : std::wstring(), code = first ? first->Code : std::wstring();
    std::vector<std::wstring> texts(5);
    if (!AskNewProject || !AskNewProject(name, code, texts)) return;
    CEditCommit step(doc);
    step.Document();
    doc->StartMasterProject(name, code, texts);
    step.Push();
    FillList();
    if (ProjectsChanged) ProjectsChanged();
    if (DocumentChanged) DocumentChanged();
}

void CMultiProjList::OnChecked(wxTreeListEvent& event) { ItemChecked(event.GetItem()); }

void CMultiProjList::ItemChecked(wxTreeListItem item) {
    if (m_quiet) return;
    if (IsFolderItem(item)) {
        const wxTreeListItem child = m_tree->GetFirstChild(item);
        if (child.IsOk() && IsDummy(child)) {
            m_tree->DeleteItem(child);
            FillFolder(item, GetFolderPath(item), true);
        }
        const bool was = m_quiet;
        m_quiet = true;
        m_tree->CheckItemRecursively(item, m_tree->GetCheckedState(item));
        m_quiet = was;
    }
    UpdateDocument();
}

void CMultiProjList::OnExpanding(wxTreeListEvent& event) {
    const wxTreeListItem item = event.GetItem();
    const wxTreeListItem child = m_tree->GetFirstChild(item);
    if (!child.IsOk() || !IsDummy(child)) return;
    const bool was = m_quiet;
    m_quiet = true;
    m_tree->DeleteItem(child);
    FillFolder(item, GetFolderPath(item), true);
    // A checked folder's new files are checked with it.
    if (m_checkBoxes && m_tree->GetCheckedState(item) == wxCHK_CHECKED)
        m_tree->CheckItemRecursively(item, wxCHK_CHECKED);
    m_quiet = was;
}

void CMultiProjList::OnActivated(wxTreeListEvent& event) {
    const wxTreeListItem item = event.GetItem();
    if (IsFolderItem(item) || IsDummy(item)) return;
    const std::wstring path = GetItemPath(item);
    if (path.empty() || !OpenFile) return;
    OpenFile(path);
    ReloadFolder();
}

void CMultiProjList::RunFileCommand(int command, wxTreeListItem item) {
    const std::wstring path = GetItemPath(item);
    if (path.empty()) return;
    // A double click opens the file; the menu's commands bring parts of it
    // into the active document, the views (33742) among them.
    if (command == kOpenFolder && ShowFolder) {
        ShowFolder(TextOf(PathOf(path).parent_path()));
    } else if (RunsOnFile && RunsOnFile(command) && RunOnFile && !IsFolderItem(item)) {
        RunOnFile(command, path);
    }
}

void CMultiProjList::OnContextMenu(wxTreeListEvent& event) {
    const wxTreeListItem item = event.GetItem();
    if (!item.IsOk() || !(ActiveDocument && ActiveDocument())) return;
    wxMenu menu;
    // The file commands of the recent-file page; a folder item only shows
    // its folder.
    const bool file = !IsFolderItem(item);
    for (int command : CVexoMRUList::MenuCommands()) {
        if (!command) continue;
        menu.Append(command, Wx(LoadResText(command)));
        menu.Enable(command, command == kOpenFolder || (file && RunsOnFile && RunsOnFile(command)));
    }
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE) RunFileCommand(chosen, item);
}

// --- The page ---

CMultiProjList2::CMultiProjList2(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    Tools = new wxBoxSizer(wxHORIZONTAL);
    auto run = [this](int command) {
        if (command == 33753) ChooseFolder();
        else if (command == 33907) List->ReloadFolder();
        else if (command == 34132) List->NewProject();
    };
    AddPaneButton(this, Tools, 33753, wxART_FOLDER_OPEN, LoadResText(636), run);
    AddPaneButton(this, Tools, 33907, wxART_REDO, LoadResText(34133), run);
    AddPaneButton(this, Tools, 34132, wxART_NEW, LoadResText(34132), run);
    Filter = new wxTextCtrl(this, IdFilter);
    Filter->SetHint(Wx(LoadResText(705)));
    List = new CMultiProjList(this, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Tools, 0, wxEXPAND);
    sizer->Add(Filter, 0, wxEXPAND);
    sizer->Add(List, 1, wxEXPAND);
    SetSizer(sizer);
    Filter->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        List->FillList();
        Filter->SetFocus();
    });
}

std::wstring CMultiProjList2::FilterText() const { return Filter ? Filter->GetValue().ToStdWstring() : std::wstring(); }

void CMultiProjList2::ChooseFolder() {
    wxDirDialog dialog(this, Wx(LoadResText(636)), Wx(List->RootFolder()), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    Options().MultiProjDir = dialog.GetPath().ToStdWstring();
    List->FillList();
}

}  // namespace lumora
