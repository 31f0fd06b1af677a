// The part's own commands (its switches), the reset of its table and charts
// after the data type changed, and what follows an undo or redo.
#include <algorithm>

#include "document/VexoDoc.h"
#include "platform/Resources.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

bool CViewPartCore::UpdatePartCommand(int id, bool& enabled, bool& checked) {
    enabled = true;
    switch (id) {
        case PartCommand::OwnRowHeights: {
            CVexoDoc* doc = GetDocument();
            enabled = !(doc && (doc->ReadOnly || doc->IsWriteProtected()));
            checked = OwnRowHeights;
            return true;
        }
        case PartCommand::ColumnMode: checked = FieldRowsMode; return true;
        case PartCommand::ElementInfo: checked = Table && !Table->GetLayout().NoElementInfo; return true;
        case PartCommand::RowOption: checked = RowOption; return true;
        default: return false;
    }
}

bool CViewPartCore::RunPartCommand(int id) {
    bool enabled = true, checked = false;
    if (!UpdatePartCommand(id, enabled, checked)) return false;
    // A disabled command is refused, as the ribbon shows it.
    if (!enabled) return true;
    switch (id) {
        case PartCommand::OwnRowHeights: OnToggleOwnRowHeights(); break;
        case PartCommand::ColumnMode: OnToggleColumnMode(); break;
        case PartCommand::ElementInfo: OnToggleElementInfo(); break;
        case PartCommand::RowOption: OnToggleRowOption(); break;
        default: break;
    }
    return true;
}

void CViewPartCore::OnToggleElementInfo() {
    if (!Table) return;
    CGridLayout& layout = Table->GetLayout();
    layout.NoElementInfo = layout.NoElementInfo ? 0 : 1;
    Table->RepaintNow();
    if (CVexoDoc* doc = GetDocument()) doc->RefreshAfterChange(0, nullptr, 0);
}

int CViewPartCore::GetSheetCount() {
    if (!Table) return 0;
    return Table->GetLayout().GetTypeSheets(std::clamp(DataType, 0, kGridDataTypes - 1)).GetSize();
}

void CViewPartCore::SelectTableLayout(int sheet) {
    if (!Table || sheet < 0) return;
    CGridLayout& layout = Table->GetLayout();
    const int n = GetSheetCount();
    if (sheet < n && sheet == layout.CurrentSheet && layout.CurrentType == DataType) return;
    if (sheet >= n) {
        if (Updating) return;
        sheet = n;
        Table->InsertDefaultSheet(sheet, LoadResString(714));
    }
    layout.CurrentType = DataType;
    layout.CurrentSheet = sheet;
    layout.FirstScrolledColumn = layout.FrozenColumns;
    Table->CurrentColumn = 1;
    Table->UpdateColumnPositions();
    RefreshGrid();
    SetGridScrollRange(Table->GetColumnCount());
    FillTableTabs(sheet);
    RedrawPart();
}

void CViewPartCore::ResetChartsForDataType(bool applyDefaults) {
    if (DataType < 0 || DataType >= static_cast<int>(TypeSeen.size())) return;
    const bool seen = TypeSeen[static_cast<size_t>(DataType)];
    TypeSeen[static_cast<size_t>(DataType)] = true;
    if (CVexoDoc* doc = GetDocument()) doc->RefreshProperties();
    // A type shown for the first time starts from its default layout; a
    // type shown before keeps the layout it had.
    if (applyDefaults && !seen && Table) Table->ResetSheetToDefaults();
}

}  // namespace lumora
