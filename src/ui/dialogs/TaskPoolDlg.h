// The task pool dialog (page-list variant of the form dialogs, data type 3)
// and the Gantt chart of a pool's tasks. The pool dialog is the hub of a
// pool's tasks: its table lists them over every project, and its buttons
// make them on places, put them in working order, show their chart and give
// them the pool's resources. A new pool closed with OK before any task was
// made gets one task without a place.
#pragma once

#include <memory>
#include <vector>

#include "ui/dialogs/FormDlg.h"

class wxButton;

namespace lumora {

class CProject;
class CTask;
class CTaskPool;
class CVexoGrid;
class CVexoViewPart;

// The pool's tasks: project by project in the document's order, each
// project's tasks (any outline level) by start, equal starts in outline
// order. `firstOnly` keeps to the first project.
std::vector<CTask*> TaskPoolTasks(CVexoDoc& doc, const CTaskPool* pool, bool firstOnly = false);
// Gives every leaf task of the pool in the project the pool's resources
// text (field 23); the number of tasks written.
int CopyPoolResources(CProject& project, CTaskPool& pool);

class CTaskPoolDlg : public CFormDlg {
public:
    enum : int {
        IdPlaces = 20001,
        IdTasks = 20002,
        IdGantt = 20003,
        IdTasksTable = 20010,
        IdResources = 98,
        IdRatu = 99,
        kResourcesField = 23,
        kTasksLabel = 770,
    };
    CTaskPoolDlg(wxWindow* parent, const CElementDialogRequest& request, bool newPool);
    ~CTaskPoolDlg() override;
    void Build();
    // The form's values, the title and the tasks table.
    void RefreshControls() override;
    void Accept() override;
    // Runs a button's command; false for one it does not know.
    bool RunCommand(int id);

    const bool NewPool;
    // Cleared once the places dialog opened here made tasks.
    bool NoTasksCreated = true;
    CVexoGrid* TasksGrid() const;
    wxButton* PlacesButton = nullptr;
    wxButton* TasksButton = nullptr;
    wxButton* GanttButton = nullptr;
    wxButton* ResourcesButton = nullptr;
    wxButton* RatuButton = nullptr;

protected:
    void AddTablePages() override;
    void ShowTablePages(int selection) override;
    void PlaceTablePages(int& right, int& bottom) override;

private:
    struct Table;
    void FillTasks();
    CTaskPool* Pool() const;
    std::unique_ptr<Table> m_table;
};

// The chart of one pool's tasks in the document's first project, by start:
// a view part in the Gantt view kind, read-only; OK and Cancel only close.
class CTaskPoolGanttDlg : public CVexoDlg {
public:
    enum : int { IdViewPart = 120 };
    CTaskPoolGanttDlg(wxWindow* parent, CVexoDoc* doc, CTaskPool* pool);
    ~CTaskPoolGanttDlg() override;
    CVexoViewPart* Part = nullptr;
    std::vector<CTask*> Tasks;

private:
    struct Host;
    std::unique_ptr<Host> m_host;
};

}  // namespace lumora
