// The work-content library on the frame: its outlook page, the insertion of
// checked items into the active table, the insert palette and its commands.
#include <algorithm>

#include <wx/aui/auibook.h>

#include "document/VexoDoc.h"
#include "model/core/Types.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/RATU.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/WorkItemTasks.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Opener.h"
#include "platform/Resources.h"
#include "ui/dialogs/InsertRATUTaskDlg.h"
#include "ui/dialogs/TextViewerDlg.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/MainFrame.h"
#include "ui/lists/VexoRATUList.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora {

namespace {

constexpr int kCaptionInsert = 544, kEmptyLibrary = 34230;
constexpr int kPaletteCommand = 34228, kLinkCommand = 34888, kOpenPageCommand = 34229;

// The document's locked-hours option switched on for one insertion and
// given back its value however the insertion ends.
class CLockedHoursOn {
public:
    explicit CLockedHoursOn(CVexoDoc& doc) : m_doc(doc), m_was(doc.LockedHours) { doc.LockedHours = true; }
    ~CLockedHoursOn() { m_doc.LockedHours = m_was; }
    CLockedHoursOn(const CLockedHoursOn&) = delete;
    CLockedHoursOn& operator=(const CLockedHoursOn&) = delete;

private:
    CVexoDoc& m_doc;
    bool m_was;
};

// The element a view part inserts as the Insert command does, at the top
// level of the outline.
CBaseData* InsertAtTop(CVexoViewPart& part) {
    const bool was = part.LibraryInsert;
    part.LibraryInsert = true;
    CBaseData* made = part.OnInsertElement();
    part.LibraryInsert = was;
    return made;
}

// The current cell n rows further down, in the first column.
void AdvanceGridRow(CVexoGrid& grid, int n) {
    grid.CurrentColumn = 1;
    grid.SetCurrentCell(grid.CurrentRow + n, true);
}

}  // namespace

CVexoRATUList* CMainFrame::CreateWorkLibraryPage() {
    auto* tree = new CVexoRATUList(m_outlook, CVexoRATUList::IdTree, true);
    tree->InsertItems = [this](std::vector<CRATU*>& items) { InsertWorkItems(items); };
    tree->ItemSelected = [this](CRATU* item) {
        if (item) FillPropertyList(item, GetActiveEditTarget(), true, 0);
    };
    CInsertRATUTaskDlg::LibraryPath() = m_host.WorkLibraryPath();
    tree->LoadList(CInsertRATUTaskDlg::LibraryPath());
    return tree;
}

void CMainFrame::InsertWorkItems(std::vector<CRATU*>& items) {
    CVexoGrid* grid = GetActiveEditTarget();
    CVexoDoc* doc = grid ? grid->GetDocument() : nullptr;
    auto* part = grid ? dynamic_cast<CVexoViewPart*>(grid->Part) : nullptr;
    if (items.empty() || !grid || !doc || !part || doc->ReadOnly || doc->IsWriteProtected()) return;
    const int type = grid->GetDataType();
    if (type != DataType::Task && type != DataType::TaskPool && type != DataType::Place) return;
    CProject* project = doc->GetProject(0);
    if (!project && type != DataType::TaskPool) return;
    // One step of the whole model: tasks, their assignments and links, the
    // pools' totals go back together.
    CEditCommit step(doc);
    step.Model();
    if (type == DataType::Task) {
        CLockedHoursOn lockedHours(*doc);
        for (CRATU* item : items) {
            // An earlier item may have taken this one as its sub-task.
            if (!item->Checked) continue;
            int n = 1;
            if (auto* task = dynamic_cast<CTask*>(InsertAtTop(*part))) {
                n = task->CreateFromWorkItem(*item);
                task->SetAct(&BASECALC::Start, 0);
                task->SetAct(&BASECALC::Finish, 0);
                task->SetAct(&BASECALC::Dur, 0);
                task->ActMoment = 0;
                task->MustStart = task->MustFinish = 0;
                task->StartNoEarlier = task->StartNoLater = 0;
                task->FinishNoEarlier = task->FinishNoLater = 0;
                task->IsCollapsed = false;
                part->RefreshGrid();
                if (const int row = grid->FindRowOfObject(task); row >= 0) grid->SetCurrentCell(row, false);
            }
            AdvanceGridRow(*grid, n);
        }
        project->Tasks.RenumberOutline();
    } else if (type == DataType::TaskPool) {
        for (CRATU* item : items) {
            if (!item->Checked) continue;
            int n = 1;
            if (auto* pool = dynamic_cast<CTaskPool*>(InsertAtTop(*part))) {
                n = SetPoolFromRatu(*pool, *item, false);
                pool->IsCollapsed = false;
                part->RefreshGrid();
                if (const int row = grid->FindRowOfObject(pool); row >= 0) grid->SetCurrentCell(row, false);
            }
            AdvanceGridRow(*grid, n);
        }
        doc->TaskPools().RenumberOutline();
    } else {
        CLockedHoursOn lockedHours(*doc);
        std::vector<CBaseData*> places;
        grid->GetSelectedObjects(places);
        std::reverse(places.begin(), places.end());
        CreateTasksFromWorkItems(*project, items, places);
    }
    doc->SetRecalcFlag();
    step.Push(kCaptionInsert);
    RefreshAfterChange(0, nullptr, 0);
    if (m_ratuPalette) m_ratuPalette->UpdateSelection();
}

bool CMainFrame::WorkLibraryHasItems() {
    if (WorkLibraryPage() && m_ratuPage->HasItems()) return true;
    CVexoLicence viewer(this, LoadResString(kEmptyLibrary), L"RATU", std::wstring(), false);
    viewer.ShowModal();
    return false;
}

namespace {

CInsertRATUTaskDlg::Host PaletteHost(CMainFrame& frame) {
    CInsertRATUTaskDlg::Host host;
    host.ActiveTable = [&frame]() -> CGridTable* { return frame.GetActiveEditTarget(); };
    host.InsertItems = [&frame](std::vector<CRATU*>& items) { frame.InsertWorkItems(items); };
    host.Refresh = [&frame](CVexoDoc*) { frame.RefreshAfterChange(0, nullptr, 0); };
    host.Warn = [](const std::wstring& text) { ShowMessageBox(text, Msg::Ok | Msg::IconWarning); };
    host.OpenAddress = [](const std::wstring& address) { return OpenTarget(address); };
    return host;
}

}  // namespace

void CMainFrame::ToggleWorkLibraryPalette() {
    if (!WorkLibraryHasItems()) return;
    if (!m_ratuPalette) {
        m_ratuPalette = new CInsertRATUTaskDlg(this, PaletteHost(*this), false);
        m_ratuPalette->LoadList(m_host.WorkLibraryPath());
    }
    if (m_ratuPalette->IsShown()) {
        m_ratuPalette->Hide();
        return;
    }
    m_ratuPalette->Show();
    m_ratuPalette->Raise();
    m_ratuPalette->UpdateSelection();
}

void CMainFrame::RunWorkLibraryLinkDialog() {
    if (!WorkLibraryHasItems()) return;
    CInsertRATUTaskDlg dialog(this, PaletteHost(*this), true);
    dialog.LoadList(m_host.WorkLibraryPath());
    dialog.ShowModal();
    ResetPropertyList();
}

void CMainFrame::OpenWorkLibraryPage() {
    CVexoGrid* grid = GetActiveEditTarget();
    CBaseData* current = grid ? grid->GetCurrentObject() : nullptr;
    if (!current || !WorkLibraryPage()) return;
    // The library item named by the task's reference, and its web page.
    CRATU* item = m_ratuPage->Library().FindByReference(current->FieldText(430));
    if (item && !item->Www.empty()) OpenTarget(item->Www);
}

void CMainFrame::AddWorkLibraryCommands() {
    auto taskTable = [this] {
        CVexoGrid* grid = GetActiveEditTarget();
        return grid && grid->GetDataType() == DataType::Task ? grid : nullptr;
    };
    m_frameCommands.On(
        kPaletteCommand, [this] { ToggleWorkLibraryPalette(); },
        [taskTable](CCmdUI& ui) { ui.Enabled = taskTable() != nullptr; });
    m_frameCommands.On(
        kLinkCommand, [this] { RunWorkLibraryLinkDialog(); },
        [taskTable](CCmdUI& ui) {
            CVexoGrid* grid = taskTable();
            std::vector<CBaseData*> selected;
            if (grid) grid->GetSelectedObjects(selected);
            const bool parents = std::any_of(selected.begin(), selected.end(), [](CBaseData* d) {
                auto* h = dynamic_cast<CBaseHier*>(d);
                return h && h->HasChildren();
            });
            ui.Enabled = grid && grid->GetCurrentObject() && !parents;
        });
    m_frameCommands.On(
        kOpenPageCommand, [this] { OpenWorkLibraryPage(); },
        [this](CCmdUI& ui) {
            CVexoGrid* grid = GetActiveEditTarget();
            CBaseData* current = grid ? grid->GetCurrentObject() : nullptr;
            CRATU* item = current && m_ratuPage ? m_ratuPage->Library().FindByReference(current->FieldText(430))
                                                : nullptr;
            ui.Enabled = item && !item->Www.empty();
        });
}

}  // namespace lumora
