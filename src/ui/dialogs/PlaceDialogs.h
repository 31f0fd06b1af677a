// The dialogs that make and chain tasks over places: the places of a task
// pool (single or multi mode), the working order of a pool's tasks, the
// order of the tasks on places, the insert-tasks dialog and the
// create-places dialog. Their lists live only in the window; the model
// changes on OK, in one edit commit (the create-places dialog: one commit
// from its first generation to its end, which Cancel puts back).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/dialogs/VexoDlg.h"
#include "views/PlaceDialogs.h"

class wxButton;
class wxSizer;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxSpinButton;
class wxTextCtrl;

namespace lumora {

class CEditCommit;
class CVexoCheckListBox;
class CPlace;
class CProject;
class CTask;

// Control ids shared by the list dialogs.
namespace ListId {
enum : int {
    Available = 100,
    Chosen = 101,
    ReversePlaces = 104,
    MoveBack = 105,
    MoveOn = 106,
    Up = 107,
    Down = 108,
    Reverse = 109,
    AllBack = 110,
    AllOn = 111,
    Filter = 112,
    LinkOption = 114,
    CreatePlaces = 96,
    ImportPools = 97,
    ImportPlaces = 98,
    LibraryPools = 99,
    Create = 1003,
};
}

// The places of the document in outline order that a level filter keeps:
// item 0 the leaf places, item k (1 to 5) the places of outline level k
// (the top level is 1).
std::vector<CPlace*> FilteredPlaces(CVexoDoc& doc, int filterItem);

// A list box whose items carry their element.
class CListDlg : public CVexoDlg {
public:
    CListDlg(wxWindow* parent, const wxString& title);
    // Runs a command of the dialog's buttons, lists and filter; false for
    // one it does not know.
    virtual bool RunCommand(int id);
    // What OK does; false keeps the dialog open.
    virtual bool Apply() = 0;

    static void Append(wxListBox* list, CBaseData* element, int labelKind);
    static std::vector<CBaseData*> Elements(wxListBox* list);
    // Moves the selected item of `from` before the selected item of `to`
    // (at the end without one); `from` then selects the item now at the
    // removed item's position.
    static void MoveSelected(wxListBox* from, wxListBox* to);
    // The selected item one up or down, staying selected.
    static void Shift(wxListBox* list, int by);
    static void ReverseItems(wxListBox* list);

protected:
    wxButton* AddButton(wxSizer* sizer, int id, const wxString& label);
    void AddOkCancel(wxSizer* sizer);
    // Two lists side by side with "<<", "<", ">", ">>" between them and
    // "▲", "▼" beside the right one.
    void AddListPair(wxSizer* top, wxListBox*& left, wxListBox*& right);
    // A column of "▲" and "▼".
    wxSizer* AddUpDown(int up, int down);
    void Finish(wxSizer* top);
};

// The places of a task pool (single mode), or of two or more pools whose
// existing tasks are chained again (multi mode).
class CPlaceDlg : public CListDlg {
public:
    CPlaceDlg(wxWindow* parent, const CPlaceDialogRequest& request, bool newPool = false);
    bool RunCommand(int id) override;
    bool Apply() override;
    bool MultiMode() const { return m_pools.size() >= 2; }
    wxListBox* Available = nullptr;
    wxListBox* Chosen = nullptr;
    wxChoice* Filter = nullptr;

private:
    void FillFiltered(wxListBox* into);
    void RefreshPlaceButtons();
    CPlaceDialogRequest m_request;
    std::vector<CTaskPool*> m_pools;
};

// The tasks of one pool in working order, chained on OK.
class CTaskPoolTasksDlg : public CListDlg {
public:
    CTaskPoolTasksDlg(wxWindow* parent, const CPlaceDialogRequest& request, bool newPool = false);
    bool RunCommand(int id) override;
    bool Apply() override;
    wxListBox* Tasks = nullptr;

private:
    CPlaceDialogRequest m_request;
};

// The order of the tasks on one place (single mode), or of the pools on
// several places (multi mode); optionally linked in that order.
class CPlaceTasksDlg : public CListDlg {
public:
    CPlaceTasksDlg(wxWindow* parent, const CPlaceDialogRequest& request);
    bool RunCommand(int id) override;
    bool Apply() override;
    bool MultiMode() const { return m_places.size() >= 2; }
    wxListBox* Free = nullptr;
    wxListBox* Order = nullptr;
    wxCheckBox* LinkOption = nullptr;

private:
    void FillMultiPools(wxListBox* into);
    std::vector<CTask*> TasksOf(CPlace* place);
    CPlaceDialogRequest m_request;
    CProject* m_project = nullptr;
    std::vector<CPlace*> m_places;
};

// One new task for every checked pool on every checked place, each pool's
// tasks chained in the order of the places.
class CInsertTasksDlg : public CListDlg {
public:
    CInsertTasksDlg(wxWindow* parent, const CPlaceDialogRequest& request);
    bool RunCommand(int id) override;
    bool Apply() override;
    CVexoCheckListBox* Places = nullptr;
    CVexoCheckListBox* Pools = nullptr;
    wxChoice* Filter = nullptr;

private:
    void FillPlaces(const std::vector<CPlace*>& places, bool preselected);
    void FillPools();
    void RefreshPlaceButtons();
    // New pools from the checked items of the work-content library (99).
    void AddLibraryPools();
    CPlaceDialogRequest m_request;
};

// A place tree from four levels of prefix, numbering and count, in place
// of the document's tree.
class CCreatePlacesDlg : public CVexoDlg {
public:
    static constexpr int kLevels = 4, kMaxCount = 100;
    // The rows' controls, one id a row from each base.
    enum : int { IdPrefix = 200, IdNumbering = 210, IdCount = 220, IdSpin = 230 };
    // More places than this in one tree are refused: the counts multiply.
    static constexpr long long kMaxPlaces = 100000;
    CCreatePlacesDlg(wxWindow* parent, CVexoDoc* doc);
    ~CCreatePlacesDlg() override;
    // A count as typed, held to 0 to 100 (not a number: 0).
    static int ReadCount(const std::wstring& text);
    // The number text of the i-th place of a level (from 0).
    static std::wstring NumberText(int style, int i);
    // Builds the tree from the rows (again when built before); false when
    // the counts ask for too many places.
    bool Generate();
    // OK: generates and keeps; Cancel: the document as it was.
    bool Apply();
    void CancelGeneration();
    bool Created() const { return m_commit != nullptr; }
    struct Row {
        wxTextCtrl* Prefix = nullptr;
        wxChoice* Numbering = nullptr;
        wxTextCtrl* Count = nullptr;
        wxSpinButton* Spin = nullptr;
    };
    Row Rows[kLevels];

private:
    CVexoDoc* m_doc = nullptr;
    std::unique_ptr<CEditCommit> m_commit;
};

// The seam's window side.
class CWxPlaceDialogs : public IPlaceDialogs {
public:
    bool PoolPlaces(const CPlaceDialogRequest& request) override;
    bool PoolTasksOrder(const CPlaceDialogRequest& request) override;
    bool PlaceTasks(const CPlaceDialogRequest& request) override;
    bool InsertTasks(const CPlaceDialogRequest& request) override;
    bool CreatePlaces(const CPlaceDialogRequest& request) override;
};

}  // namespace lumora
