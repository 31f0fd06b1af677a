// The outlook bar's multi-project page: the project files of the
// multi-project folder tree, each with who holds its lock. While the active
// document has a master project every file carries a check box: checking
// one reads its project into the document as a sub-project (which takes the
// file's lock), unchecking takes it out again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/treelist.h>

class wxTextCtrl;
class wxBoxSizer;

namespace lumora {

class CVexoDoc;
class CLockRecord;

// The refusal of a lock: string 917 with the holder's name, and the time
// of its lock.
std::wstring LockRefusalText(const CLockRecord& holder);

class CMultiProjList2;

// The list: a tree of folders and project files, made again when its check
// boxes come or go.
class CMultiProjList : public wxPanel {
public:
    CMultiProjList(CMultiProjList2* page, wxWindow* parent);

    // What the list asks of its frame.
    std::function<CVexoDoc*()> ActiveDocument;
    // Opens a file into the window (a double click).
    std::function<void(const std::wstring& path)> OpenFile;
    // The central refresh after the document's projects changed.
    std::function<void()> DocumentChanged;
    // The project pane shows the projects again.
    std::function<void()> ProjectsChanged;
    // A fresh document in the window for a new master project; null when
    // none comes.
    std::function<CVexoDoc*()> NewDocument;
    // The new-project dialog: false for Cancel.
    std::function<bool(std::wstring& name, std::wstring& code, std::vector<std::wstring>& texts)> AskNewProject;
    // Opens a folder in the desktop's file manager.
    std::function<void(const std::wstring& folder)> ShowFolder;
    // The menu's other file commands, run on the item's file.
    std::function<bool(int command)> RunsOnFile;
    std::function<void(int command, const std::wstring& path)> RunOnFile;

    // Rebuilds the whole tree from the multi-project folder.
    void FillList();
    // Keeps the items: owner texts and check states again.
    void ReloadFolder();
    // Brings the document's projects in line with the check boxes.
    void UpdateDocument();
    void ApplyChecks(wxTreeListItem first);
    // A new master project for the active document (the new-project
    // dialog).
    void NewProject();
    std::wstring GetItemPath(wxTreeListItem item) const;
    std::wstring GetFolderPath(wxTreeListItem item) const;
    void FillFolder(wxTreeListItem parent, const std::wstring& folder, bool scan);
    // Check boxes on for a document with a master project; answers whether
    // they are on.
    bool SetCheckBoxMode(CVexoDoc* doc);
    bool CheckBoxMode() const { return m_checkBoxes; }
    int CountChecked(wxTreeListItem first) const;
    // The file items' texts and check states, in tree order (folders as
    // "name/").
    wxTreeListCtrl* Tree() const { return m_tree; }
    const std::wstring& RootFolder() const { return m_root; }
    // The project-file commands of the context menu, on an item.
    void RunFileCommand(int command, wxTreeListItem item);

private:
    void MakeTree(bool checkBoxes);
    bool IsFolderItem(wxTreeListItem item) const;
    bool IsDummy(wxTreeListItem item) const;
    void SetChecked(wxTreeListItem item, bool checked);
    void OnChecked(wxTreeListEvent& event);
    // A box the user turned: the folder's files follow it, the document
    // follows the boxes.
    void ItemChecked(wxTreeListItem item);
    void OnExpanding(wxTreeListEvent& event);
    void OnActivated(wxTreeListEvent& event);
    void OnContextMenu(wxTreeListEvent& event);
    void ForEachFile(wxTreeListItem first, const std::function<void(wxTreeListItem)>& fn) const;

    CMultiProjList2* m_page;
    wxTreeListCtrl* m_tree = nullptr;
    int m_checkedCount = 0;
    std::vector<std::wstring> m_fileNames;
    std::wstring m_filter;
    bool m_checkBoxes = false;
    bool m_quiet = false;
    std::wstring m_root;
};

// The page: a toolbar, the filter box and the list.
class CMultiProjList2 : public wxPanel {
public:
    enum : int { IdTree = 919, IdFilter = 102, IdToolBar = 1175 };
    explicit CMultiProjList2(wxWindow* parent);

    CMultiProjList* List = nullptr;
    wxTextCtrl* Filter = nullptr;
    wxBoxSizer* Tools = nullptr;
    std::wstring FilterText() const;
    // The folder picker (33753): the chosen folder becomes the option and
    // the list is filled from it.
    void ChooseFolder();
};

}  // namespace lumora
