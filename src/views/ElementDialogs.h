// How a view opens the dialog of one element (a link, a task): the views ask
// through this seam, the user interface installs the real dialogs at start
// and tests script them, as they do the message host.
//
// The opener holds one edit commit over the whole dialog: the dialog writes
// each change into the element at once, its embedded tables edit through
// commits of their own that join it, and the dialog's end pushes one undo
// step (caption 621 for a link, 106 for a task). A dialog that changed
// nothing leaves no step.
#pragma once

#include <functional>

class wxWindow;

namespace lumora {

class CBaseArray;
class CBaseData;
class CEditCommit;
class CGridTable;
class CHierArray;
class CVexoDoc;

struct CElementDialogRequest {
    wxWindow* Parent = nullptr;
    CVexoDoc* Document = nullptr;
    // The collection whose catalogue describes the element's fields.
    CBaseArray* DataArray = nullptr;
    CBaseData* Element = nullptr;
    // The opener table's current row (field 2 shows it plus 1); -1 none.
    int OpenerRow = -1;
    // The opener's commit, on which the dialog declares what it is about
    // to change beyond the element (a task's links); null: none.
    CEditCommit* Commit = nullptr;
    // Shown for reading only: nothing can be changed (a protected document).
    bool ReadOnly = false;
};

// What a dialog answers: OK or not, and whether it wrote anything (a
// dialog closed with Cancel keeps what it wrote).
struct CElementDialogResult {
    bool Ok = false;
    bool Changed = false;
};

class IElementDialogs {
public:
    virtual ~IElementDialogs() = default;
    // Each runs its dialog modally.
    virtual CElementDialogResult EditLink(const CElementDialogRequest& request) = 0;
    virtual CElementDialogResult EditTask(const CElementDialogRequest& request) = 0;
    // A project (type code 9) or an element of kind 26 in the project dialog.
    virtual CElementDialogResult EditProject(const CElementDialogRequest& /*request*/) { return {}; }
    // A task pool in its dialog; `newPool` for one the frame has just made.
    virtual CElementDialogResult EditTaskPool(const CElementDialogRequest& /*request*/, bool /*newPool*/) {
        return {};
    }
    // The grouping dialog of a table (full: with its grouping and heading
    // selectors); true on OK.
    virtual bool EditGrouping(wxWindow* /*parent*/, CGridTable& /*table*/, bool /*full*/) { return false; }
    // The hierarchy editor on a hierarchical collection of a document; true
    // on OK.
    virtual bool EditOutline(wxWindow* /*parent*/, CVexoDoc* /*doc*/, CHierArray* /*collection*/) { return false; }
    // The highlight dialog on the document's value formats; true on OK.
    virtual bool EditHighlights(wxWindow* /*parent*/, CVexoDoc* /*doc*/) { return false; }
};

// The installed dialogs; null while none is.
IElementDialogs* ElementDialogs();
void SetElementDialogs(IElementDialogs* dialogs);

// The opener's protocol for a link (type code 8) or a task (1): the commit
// declares the link, or the task's list with the links (which the task's
// link tables and predecessor texts change), the dialog runs, and when it
// wrote anything (it or a dialog it opened) the push makes the one step and
// the refresh. False when no dialog is installed or the element is neither;
// else whether the dialog answered OK.
bool OpenElementDialog(const CElementDialogRequest& request);

// The project dialog's protocol: the commit holds the element (a project
// with its tasks)
// (and the settings, when the dialog changes the memo); OK pushes it as one
// step with the caption (110 for a project, 925 for kind 26), Cancel after
// a change puts the element back and leaves no step. Whether OK.
bool OpenProjectDialog(const CElementDialogRequest& request, int caption);

// The task pool dialog's protocol: the commit holds the pool and the task
// list of the document's current project with its links (what the pool's
// buttons and its OK change); `before`, when set, declares more first (the
// frame's new pool: the task pool collection) and runs inside the commit
// before the dialog opens, so that making the pool is part of the step.
// The whole session is one step with caption 108. Whether OK.
bool OpenTaskPoolDialog(const CElementDialogRequest& request, bool newPool,
                        const std::function<CBaseData*(CEditCommit&)>& before = {});

}  // namespace lumora
