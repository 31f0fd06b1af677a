// The insert work-content palette: the library as a tree beside the task
// table. It inserts the checked items as tasks (as a double click in the
// library pane does), or links one item to the selected tasks, which take
// its reference, code, unit, output and crew and keep their names. As a
// floating palette it follows the table that has the focus. In link mode it
// is a modal dialog that links; its tree keeps the check boxes, since the
// link takes the one checked item. In return mode it only hands the chosen
// items back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs/VexoDlg.h"

class wxButton;

namespace lumora {

class CBaseData;
class CGridTable;
class CRATU;
class CVexoDoc;
class CVexoRATUList;

class CInsertRATUTaskDlg : public CVexoDlg {
public:
    enum : int {
        kTemplate = 527,
        IdTree = 1079,
        IdInsert = 1003,
        IdLink = 1005,
        IdUncheck = 1007,
        IdOpenLink = 1008,
    };

    // What the palette asks of the main window.
    struct Host {
        std::function<CGridTable*()> ActiveTable;
        std::function<void(std::vector<CRATU*>& items)> InsertItems;
        // The central refresh after a link.
        std::function<void(CVexoDoc* doc)> Refresh;
        std::function<void(const std::wstring& text)> Warn;
        std::function<bool(const std::wstring& address)> OpenAddress;
    };

    CInsertRATUTaskDlg(wxWindow* parent, Host host, bool linkMode, bool returnMode = false);

    // Reads the library of the list path into the tree.
    void LoadList(const std::wstring& listPath);
    // The list path of the program's library, for dialogs that open the
    // library themselves (the main window sets it).
    static std::wstring& LibraryPath();
    // Enables the tree and the buttons for the table (null: the active
    // one); keeps its selected tasks.
    void UpdateSelection(CGridTable* table = nullptr);

    // The buttons' work (tests call them directly).
    void OnInsert();
    void OnUncheckAll();
    void OnOpenLink();
    // Links the one checked item without children to the selected tasks of
    // the active task table: one undo step; one warning when a task had
    // another unit. Answers the tasks linked.
    int OnLinkToTasks();

    CVexoRATUList* Tree() const { return m_tree; }
    wxButton* Button(int id) const;
    bool LinkMode() const { return m_linkMode; }
    // Return mode: the items chosen with OK (the opener reads them).
    std::vector<CRATU*> Returned;
    // The tree hands back the selected item instead of the checked ones.
    bool SinglePick = false;

    // Return mode over the program's library, run modally: true with the
    // chosen items in Returned. An empty library shows its notice instead.
    bool ChooseFromLibrary();

private:

    Host m_host;
    bool m_linkMode = false;
    bool m_returnMode = false;
    CVexoRATUList* m_tree = nullptr;
    std::vector<CBaseData*> m_selectedTasks;
    // The table and its selection when the buttons were last set.
    CGridTable* m_seenTable = nullptr;
    std::array<int32_t, 6> m_seen{};
};

}  // namespace lumora
