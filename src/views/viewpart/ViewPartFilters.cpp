// The part's side of its table's row filters: the picked elements, the
// removal of every filter, and the commands of the filter button's menu.
#include "document/VexoDoc.h"
#include "model/records/RecordDocument.h"
#include "model/schedule/project/Project.h"
#include "views/grid/GridFilters.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

void CViewPartCore::RefreshFilteredRows() {
    RefreshGrid();
    RedrawPart();
}

void CViewPartCore::PickSelectedElements() {
    ClearPickedElements();
    if (!Table) return;
    for (int row : SelectedDataRows()) {
        CBaseData* e = Table->GetRowObject(row);
        if (!e) continue;
        CProjectRecord* p = e->pArray ? RecordOf(e->pArray->Project) : nullptr;
        FilterIds.push_back(e->Id);
        FilterProjects.push_back(p ? p->SubProjectNo : 0);
    }
}

void CViewPartCore::ClearPickedElements() {
    FilterIds.clear();
    FilterProjects.clear();
}

void CViewPartCore::RemoveAllFilters() {
    Filters.RemoveAll();
    ClearPickedElements();
    TreeFiltering = false;
    ClearTreeChecks();
    Subtasks = false;
    Sumtasks = false;
}

TimeValue CViewPartCore::GetVisibleMiddle() {
    TimeValue start = 0, end = 0;
    GetVisibleRange(start, end);
    return start + (end - start) / 2;
}

void CViewPartCore::AddFilterCommands() {
    CCommandTable& t = m_commands;
    auto editable = [this](CCmdUI& ui) {
        CVexoDoc* doc = GetDocument();
        ui.Enabled = doc && !doc->ReadOnly && !doc->IsWriteProtected();
    };
    // Condition j of the button's menu goes.
    t.OnRange(FilterCmd::RemoveConditionFirst, FilterCmd::RemoveConditionLast, [this](int id) {
        const int j = id - FilterCmd::RemoveConditionFirst;
        if (j < 0 || j >= Filters.GetSize()) return;
        if (Filters.GetAt(j).Operator == CQFilter::Marked) ClearPickedElements();
        Filters.RemoveAt(j);
        RefreshFilteredRows();
    }, [this](int id, CCmdUI& ui) { ui.Enabled = id - FilterCmd::RemoveConditionFirst < Filters.GetSize(); });
    t.On(FilterCmd::ClearTreeRestriction, [this] {
        TreeFiltering = false;
        ClearTreeChecks();
        RefreshFilteredRows();
    });
    t.On(FilterCmd::ClearTimeRange, [this] {
        LimitToVisibleTime = false;
        RefreshFilteredRows();
    });
    t.On(FilterCmd::ShowSubtasks, [this] {
        Subtasks = !Subtasks;
        RefreshFilteredRows();
    }, [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Checked = Subtasks;
    });
    t.On(FilterCmd::ShowSummaryTasks, [this] {
        Sumtasks = !Sumtasks;
        RefreshFilteredRows();
    }, [this, editable](CCmdUI& ui) {
        editable(ui);
        ui.Checked = Sumtasks;
    });
    // The table's filters that the part's own commands reach.
    for (int id : {int(FilterCmd::RemoveAll), int(FilterCmd::SelectedOnly), int(FilterCmd::ShowConditions),
                   int(FilterCmd::LoadSet)})
        t.On(id, [this, id] {
            if (Table) Table->OnTableCommand(id);
        }, [this, id](CCmdUI& ui) {
            if (!Table || !Table->OnUpdateTableCommand(id, ui)) ui.Enabled = false;
        });
}

}  // namespace lumora
