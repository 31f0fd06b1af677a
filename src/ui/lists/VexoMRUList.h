// The outlook bar's recent-file page: one item per entry of the
// application's recent-file list (a server project as written, a file by
// its display name). A double click opens an entry, Delete removes it, the
// tooltip shows the full entry and the context menu offers the project-file
// commands on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/listctrl.h>

namespace lumora {

class CVexoMRUList : public wxListCtrl {
public:
    static constexpr int kDisplayLength = 30;
    // The commands of the context menu, in order (0: a separator).
    static const std::vector<int>& MenuCommands();

    explicit CVexoMRUList(wxWindow* parent, int id = 903);

    // What the page asks of its frame.
    // Sends a command (the recent-file command of an entry).
    std::function<void(int command)> Command;
    // The list changed (an entry removed): written to the settings and the
    // ribbon rebuilt.
    std::function<void()> ListChanged;
    // Whether a command of the context menu is carried out.
    std::function<bool(int command)> CanRun;
    // Runs a context-menu command on the entry's path; true when handled.
    std::function<bool(int command, const std::wstring& path)> RunOnFile;

    // Rebuilds the items from the recent-file list.
    void FillList();
    // The text an entry shows: a server entry as written, a file in the
    // current folder by its name, any other by its path shortened to the
    // display length.
    static std::wstring DisplayName(const std::wstring& entry, const std::wstring& currentFolder);
    // The item's full entry (the tooltip's text); empty out of range.
    std::wstring EntryText(int item) const;
    // An entry opened as a double click opens it.
    void OpenItem(int item);
    // An entry removed as the Delete key removes it.
    void RemoveItem(int item);
    // The context menu's commands with their states, as data.
    struct MenuItem {
        int Command = 0;
        std::wstring Text;
        bool Enabled = false;
    };
    std::vector<MenuItem> ContextMenu(int item);
    // A context-menu command on the entry of an item.
    void RunCommand(int command, int item);
    int SelectedItem() const;

private:
    void OnActivated(wxListEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    std::wstring m_lastTip;
};

}  // namespace lumora
