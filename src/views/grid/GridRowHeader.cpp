#include "views/grid/GridRowHeader.h"

#include <algorithm>

#include "views/grid/GridRow.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {

void MarkRun(CGridTable& t, int from, int to) {
    const int a = std::max(0, std::min(from, to)), b = std::min(std::max(from, to), t.GetRowCount() - 1);
    for (int r = a; r <= b; ++r) t.SetRowMarked(r, true);
}

// Without Ctrl: the run from the current row with Shift, else the row alone.
void SelectRows(CGridTable& t, int row, bool shift) {
    if (shift) {
        t.Selection = {-2, t.CurrentRow, -2, row};
        t.UpdateSelectionSummary(false);
        return;
    }
    t.GoToCell(t.GetCurrentColumn(), row);
    t.Selection = {-2, row, -2, row};
    t.UpdateSelectionSummary(false);
}

}  // namespace

void PressRowHeader(CGridTable& t, int row, bool ctrl, bool shift) {
    if (row < 0 || row >= t.GetRowCount()) return;
    const bool onSelectedRow = t.Selection[0] == -2 && t.Selection[1] == row;
    if (!ctrl) {
        // A press on the row that heads the row selection keeps the marks.
        if (!onSelectedRow) t.ClearSelection(true);
        SelectRows(t, row, shift);
        return;
    }
    if (t.IsWholeTableSelected()) {
        t.ClearSelection(false);
        for (int r = 0; r < t.GetRowCount(); ++r) t.SetRowMarked(r, r != row);
        t.UpdateSelectionSummary(false);
        return;
    }
    const CGridRow* r = t.GetRow(row);
    if (!r || !(r->IsDataRow() || r->IsGroupRow())) {
        SelectRows(t, row, shift);
        return;
    }
    if (shift) {
        MarkRun(t, t.CurrentRow, row);
        t.UpdateSelectionSummary(false);
        return;
    }
    // The rows picked so far stay picked; a cell range wider than the
    // first columns is dropped.
    const auto kept = t.Selection;
    const bool keep = kept[0] == -2 || std::max(kept[0], kept[2]) <= 2;
    t.GoToCell(t.GetCurrentColumn(), row);
    if (keep) t.Selection = kept;
    t.SetRowMarked(row, !r->Marked);
    t.UpdateSelectionSummary(false);
}

}  // namespace lumora
