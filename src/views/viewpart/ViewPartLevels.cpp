// Folding: one row's element or group heading at a time, the outline down to
// a level, and everything open again. An element's fold is its IsCollapsed
// flag with its key in the part's list; a heading's is an entry of
// GroupHides. The row builder hides what they fold.
#include <omp.h>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseHier.h"
#include "model/schedule/project/Project.h"
#include "platform/gui/KeyboardState.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

// The types whose collections the level commands and expand-all fold.
bool FoldsCollection(int type) {
    return type == DataType::Task || type == DataType::Place || type == DataType::Resource ||
           type == DataType::TaskPool || type == DataType::SupplyPool;
}

// Types that fold row by row (week task pools too).
bool FoldsRows(int type) { return FoldsCollection(type) || type == 41; }

// Clears every element's flag; each iteration writes its own element only.
void OpenAll(CBaseArray& collection) {
    const int n = collection.GetSize();
#pragma omp parallel for schedule(static)
    for (int i = 0; i < n; ++i)
        if (auto* element = dynamic_cast<CBaseHier*>(collection.GetAt(i))) element->IsCollapsed = false;
}

}  // namespace

std::vector<CBaseArray*> CViewPartCore::FoldedCollections() {
    std::vector<CBaseArray*> out;
    CVexoDoc* doc = GetDocument();
    if (!doc || !FoldsCollection(DataType)) return out;
    if (DataType == DataType::Task) {
        for (int i = 0; CProject* p = doc->GetProject(i); ++i) out.push_back(&p->Tasks);
    } else if (CBaseArray* a = doc->GetDataArray(DataType, -1)) {
        out.push_back(a);
    }
    return out;
}

bool CViewPartCore::IsGrouped() {
    if (!Table || !HasSortKeys()) return false;
    for (int r = 0; r < Table->GetRowCount(); ++r)
        if (const CGridRow* row = Table->GetRow(r); row && row->IsGroupRow()) return true;
    return false;
}

void CViewPartCore::OnExpandAll() {
    if (IsGrouped() && KeyboardState().IsShiftDown()) {
        GroupHides.RemoveAll();
    } else {
        for (CBaseArray* a : FoldedCollections()) OpenAll(*a);
        if (FoldsCollection(DataType)) ClearCollapsed();
    }
    RefreshGrid();
    RedrawPart();
}

void CViewPartCore::CollapseToLevel(int level) { CollapseToLevel(level, false); }

void CViewPartCore::CollapseToLevel(int level, bool groupsOnly) {
    if (!HasPartWindow() || !Table) return;
    if (IsGrouped() && (groupsOnly || KeyboardState().IsShiftDown())) {
        GroupHides.RemoveAll();
        RefreshGrid();
        for (int r = 0; r < Table->GetRowCount(); ++r) {
            const CGridRow* row = Table->GetRow(r);
            if (row && row->IsGroupRow() && row->Group->GetLevel() >= level) GroupHides.Add(*row->Group);
        }
        RefreshGrid();
        RedrawPart();
        return;
    }
    for (CBaseArray* a : FoldedCollections())
        for (int i = 0; i < a->GetSize(); ++i) {
            auto* element = dynamic_cast<CBaseHier*>(a->GetAt(i));
            if (!element) continue;
            element->IsCollapsed = element->Level >= level;
            if (element->IsCollapsed) AddCollapsed(element);
            else RemoveCollapsed(element);
        }
    RefreshGrid();
    RedrawPart();
}

CBaseHier* CViewPartCore::FoldedElementAt(int row) {
    if (!Table || !FoldsRows(DataType)) return nullptr;
    const CGridRow* r = Table->GetRow(row);
    return r && r->IsDataRow() ? dynamic_cast<CBaseHier*>(r->Object) : nullptr;
}

void CViewPartCore::CollapseRow(int row) {
    if (!Table) return;
    const CGridRow* r = Table->GetRow(row);
    if (r && r->IsGroupRow()) {
        if (!GroupHides.Contains(*r->Group)) GroupHides.Add(*r->Group);
    } else if (CBaseHier* element = FoldedElementAt(row)) {
        element->IsCollapsed = true;
        AddCollapsed(element);
    }
    if (CVexoDoc* doc = GetDocument()) doc->RefreshAfterChange(0, nullptr, 0);
    RefreshGrid();
    RedrawPart();
}

void CViewPartCore::ExpandRow(int row) {
    if (!Table) return;
    const CGridRow* r = Table->GetRow(row);
    if (r && r->IsGroupRow()) {
        GroupHides.RemoveWhere([&](const CGroupHide& hide) { return hide.Group.SamePath(*r->Group); });
    } else if (CBaseHier* element = FoldedElementAt(row)) {
        element->IsCollapsed = false;
        RemoveCollapsed(element);
    }
    if (CVexoDoc* doc = GetDocument()) doc->RefreshAfterChange(0, nullptr, 0);
    RefreshGrid();
    RedrawPart();
}

bool CViewPartCore::IsRowCollapsed(int row) {
    if (!Table) return false;
    const CGridRow* r = Table->GetRow(row);
    if (r && r->IsGroupRow()) return GroupHides.Contains(*r->Group);
    CBaseHier* element = FoldedElementAt(Table->CurrentRow);
    return element && ContainsElementId(element);
}

void CViewPartCore::FoldSelectedRows(bool collapse) {
    if (!Table) return;
    if (const CGridRow* current = Table->GetRow(Table->CurrentRow); current && current->IsGroupRow()) {
        if (collapse) CollapseRow(Table->CurrentRow);
        else ExpandRow(Table->CurrentRow);
        return;
    }
    std::vector<int> rows;
    GetSelectedRowIndexes(*Table, rows);
    if (rows.empty()) rows.push_back(Table->CurrentRow);
    for (int row : rows)
        if (CBaseHier* element = FoldedElementAt(row)) {
            element->IsCollapsed = collapse;
            if (collapse) AddCollapsed(element);
            else RemoveCollapsed(element);
        }
    RefreshGrid();
    RedrawPart();
}

}  // namespace lumora
