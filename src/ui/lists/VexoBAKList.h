// The outlook bar's backup page: the backup copies of the backup folder,
// sorted by name with their time; a double click opens one (its first save
// asks for a name), the tools delete one or all, make a backup of the
// current document, pick the folder and switch backups on save.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/panel.h>
#include <wx/treectrl.h>

namespace lumora {

class CVexoDoc;
class CVexoBAKList2;

class CVexoBAKList : public wxTreeCtrl {
public:
    enum : int {
        kOpenFolder = 33961,
        kDeleteAll = 34906,
        kBackupOnSave = 34920,
        kChooseFolder = 33753,
        kMakeBackup = 33806,
        kDeleteSelected = 33812,
    };
    CVexoBAKList(CVexoBAKList2* page, wxWindow* parent);

    // The backup folder with a trailing slash; empty when none is set.
    static std::wstring Folder();
    // Purges the backups older than the kept days, then lists the rest.
    void FillList();
    // The backup file an item stands for; empty for none.
    std::wstring PathOf(const wxTreeItemId& item) const;
    std::vector<std::wstring> Lines() const;
    void OpenItem(const wxTreeItemId& item);
    // The selected backup, after a question.
    void DeleteSelected();
    // Every listed backup, after a question.
    void DeleteAll();
    void RunCommand(int command);
    bool IsEnabled(int command) const;

private:
    void OnActivated(wxTreeEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    CVexoBAKList2* m_page;
};

// The page: its tool row and the list, and what it asks of the frame.
class CVexoBAKList2 : public wxPanel {
public:
    enum : int { IdList = 928 };
    explicit CVexoBAKList2(wxWindow* parent);

    CVexoBAKList* List = nullptr;
    // Opens a file into the window; answers the document it shows.
    std::function<CVexoDoc*(const std::wstring& path)> OpenFile;
    std::function<CVexoDoc*()> CurrentDocument;
    // The folders whose files are never purged (models, samples,
    // multi-project, the open documents' folders).
    std::function<std::vector<std::wstring>()> KeptFolders;
    // A line for the message bar.
    std::function<void(const std::wstring& text)> Report;
    // F5: the models read again and the list panes refilled.
    std::function<void()> Reload;
    // The folder picker: false for Cancel.
    std::function<bool(std::wstring& folder)> AskFolder;
};

}  // namespace lumora
