#include "views/grid/GridCellDoubleClick.h"

#include <string>
#include <utility>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/records/Styles.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/CommandIds.h"
#include "views/ValueQuestions.h"
#include "views/grid/GridCaptions.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridRow.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kCaptionStyle = 856;
}  // namespace

bool ToggleGroupHeading(CGridTable& t, int row) {
    const CGridRow* heading = row >= 0 && row < t.GetRowCount() ? t.GetRow(row) : nullptr;
    if (!heading || !heading->IsGroupRow() || !t.Part) return false;
    // A folded heading has none of its members or subheadings below it.
    const CGridRow* next = row + 1 < t.GetRowCount() ? t.GetRow(row + 1) : nullptr;
    const bool open = next && (next->IsDataRow() ||
                               (next->IsGroupRow() && next->Group->GetLevel() > heading->Group->GetLevel()));
    t.CurrentRow = row;
    t.Part->RunPartCommandId(open ? Cmd::CollapseRows : Cmd::ExpandRows);
    return true;
}

bool PickCellFromValueList(CGridTable& t, int column, int row) {
    CVexoDoc* doc = t.GetDocument();
    if (!doc || t.IsDocumentReadOnly() || !t.IsRowDataRow(row) || !t.GetRowObject(row) || !t.CanEditCell(column, row))
        return false;
    t.CurrentColumn = column;
    t.CurrentRow = row;
    return CurrentColumnValueList(t) && EditCurrentColumnValueList(t, true);
}

bool EditRowTextStyle(CGridTable& t, int row) {
    CVexoDoc* doc = t.GetDocument();
    CBaseData* element = doc && !t.IsDocumentReadOnly() && t.IsRowDataRow(row) ? t.GetRowObject(row) : nullptr;
    // Refused as any style edit is: a locked element, a part that may not be edited.
    if (!element || !element->ReadTextStyle() || element->IsLocked() || (t.Part && !t.Part->CanEditPart()))
        return false;
    // Declared before the dialog; a cancelled or unchanged style leaves no step.
    CEditCommit step(doc, !t.NoUndo);
    step.Object(element);
    CText* own = element->GetTextStyle();
    CText edited = *own;
    if (!t.EditStyle(edited) || SameStoredStyle(edited, *own)) return true;
    *own = edited;
    own->Font.Reset();
    if (t.GetLayout().LevelStyles && element->GetTypeCode() == DataType::Task)
        static_cast<CTask*>(element)->IgnoreHierStyle = 1;
    step.Push(kCaptionStyle, Refresh::NoRecalc);
    t.RedrawWithCompanion();
    return true;
}

int MemoFieldOf(const CBaseData* element) {
    if (dynamic_cast<const CTask*>(element)) return TaskField::TaskMemo;
    if (dynamic_cast<const CPlace*>(element)) return CPlace::MemoField;
    if (dynamic_cast<const CResourcePool*>(element)) return ResField::ResMemo;
    return -1;
}

}  // namespace lumora
