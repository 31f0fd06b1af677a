// The table window's own events without a window: the double click's first
// cases (a new element on the empty last row, the cell's link, the outline
// fold, a yes/no flip) and where a resize puts the tool controls.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "views/grid/GridCaptions.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridRow.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr CFieldDefBits kOutline = 0x4000, kYesNo = 0x800, kDate = 0x08;
constexpr int kCaptionFold = 463;
}  // namespace

GridDoubleClick CGridTable::ClassifyDoubleClick(int column, int row) {
    CVexoDoc* doc = GetDocument();
    if (!doc || doc->IsWriteProtected() || row < 0 || column <= 0 || column >= GetColumnCount())
        return GridDoubleClick::None;
    const CGridRow* r = row < GetRowCount() ? GetRow(row) : nullptr;
    if (r && r->IsGroupRow()) return GridDoubleClick::Other;
    // The empty row after the last element.
    if (!r || !IsRowDataRow(row))
        return (!r || !r->Object) && !IsDocumentReadOnly() ? GridDoubleClick::InsertElement : GridDoubleClick::None;
    CBaseData* element = GetRowObject(row);
    if (!element) return GridDoubleClick::None;
    const int field = GetColumnFieldId(column);
    if (element->FindHyperLink(field) >= 0) return GridDoubleClick::OpenLink;
    const CFieldDefBits bits = GetColumnFieldBits(column, true);
    if (bits & kOutline) {
        auto* hier = dynamic_cast<CBaseHier*>(element);
        return hier && hier->HasChildren() ? GridDoubleClick::ToggleOutline : GridDoubleClick::Other;
    }
    if ((bits & kYesNo) && CanEditCell(column, row)) return GridDoubleClick::FlipYesNo;
    if ((bits & kDate) && CanEditCell(column, row)) return GridDoubleClick::Calendar;
    return GridDoubleClick::Other;
}

bool CGridTable::RunDoubleClick(GridDoubleClick action, int column, int row) {
    switch (action) {
        case GridDoubleClick::InsertElement:
            // Exactly one element, however the row was reached.
            return Part && Part->InsertElementAtCurrentRow();
        case GridDoubleClick::OpenLink: {
            const int keepColumn = CurrentColumn, keepRow = CurrentRow;
            CurrentColumn = column;
            CurrentRow = row;
            const bool opened = OpenCellHyperlink(*this);
            CurrentColumn = keepColumn;
            CurrentRow = keepRow;
            (void)opened;
            return true;
        }
        case GridDoubleClick::ToggleOutline: {
            auto* hier = dynamic_cast<CBaseHier*>(GetRowObject(row));
            if (!hier) return false;
            CEditCommit step(GetDocument(), !NoUndo);
            step.Collection(GetDataArray());
            hier->IsCollapsed = !hier->IsCollapsed;
            if (Part) Part->NoteCollapsed(hier, hier->IsCollapsed);
            step.Push(kCaptionFold, Refresh::NoRecalc);
            return true;
        }
        case GridDoubleClick::FlipYesNo: {
            const bool on = TextToBool(CellText(column, row));
            CEditCommit step(GetDocument(), !NoUndo);
            step.Collection(GetDataArray());
            SetCellValue(column, row, on ? L"0" : L"1", false);
            step.Push(kCaptionCellEdit, Refresh::TableEdit);
            RedrawTable();
            return true;
        }
        default: return false;
    }
}

GridToolLayout LayoutToolControls(int cx, int cy, float s, bool elementInfo, bool hideFlag, bool gridZoom,
                                  const bool (&keys)[3]) {
    GridToolLayout out;
    const bool band = elementInfo && !hideFlag;
    const int top = static_cast<int>(static_cast<float>(cy) + 2 - 20 * s);
    const int lefts[3] = {0, static_cast<int>(22 * s), static_cast<int>(43 * s)};
    for (int k = 0; k < 3; ++k)
        out.buttons[k] = {lefts[k], top, static_cast<int>(21 * s), static_cast<int>(20 * s), band && keys[k]};
    out.placeZoom = gridZoom;
    out.resetZoom = !gridZoom;
    // Without "GridZoom" the zoom controls have no place: they stay out of
    // sight.
    if (gridZoom) {
        const int y = static_cast<int>(static_cast<float>(cy) - 20 * s);
        out.zoomLabel = {static_cast<int>(62 * s), y, static_cast<int>(38 * s), static_cast<int>(20 * s), band};
        out.zoomSlider = {static_cast<int>(100 * s), y, std::max(0, static_cast<int>(static_cast<float>(cx - 100) * s)),
                          static_cast<int>(20 * s), band};
    }
    return out;
}

}  // namespace lumora
