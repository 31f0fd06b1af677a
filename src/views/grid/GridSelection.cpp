// The current cell, the selection rectangle and the moves between cells.
// Every change of the current cell or the rectangle erases the overlay
// before it and draws it after it, so the marks never go stale.
#include <algorithm>

#include "views/grid/GridTable.h"

namespace lumora {

int CGridTable::GetCurrentColumn() {
    const int count = GetColumnCount();
    if (CurrentColumn <= 0 || CurrentColumn >= count) CurrentColumn = std::max(0, count - 1);
    return CurrentColumn;
}

bool CGridTable::IsSelectionCollapsed() const {
    return Selection[0] == Selection[2] && Selection[1] == Selection[3] && Selection[0] >= -1 && Selection[1] >= -1;
}

void CGridTable::SetCurrentRow(int row) {
    const int oldColumn = CurrentColumn, oldRow = CurrentRow;
    if (EditorOpen) {
        // The open editor takes the row change as its Enter.
        HandleEditKey(GridKey::Enter);
        return;
    }
    DrawSelection();
    if (row > -1) CurrentRow = row;
    if (IsSelectionCollapsed()) Selection = {CurrentColumn, CurrentRow, CurrentColumn, CurrentRow};
    DrawSelection();
    OnCurrentRowMoved();
    UpdateAfterCellMove(oldColumn, oldRow, false, false);
}

void CGridTable::SetCurrentCell(int row, bool repaintCells, int, bool flag) {
    DrawSelection();
    if (row < 0) {
        row = 0;
        IsLocationView();
    }
    const int oldColumn = CurrentColumn, oldRow = CurrentRow;
    CGridLayout& layout = *m_layout;
    const int top = layout.TopRow;
    const int page = CalcPageRows(false, 1.0f, 0);
    auto scrollTo = [&](int newTop) {
        OverlayEnabled = 0;
        layout.TopRow = newTop;
        RepaintNow();
        OverlayEnabled = 1;
        CurrentRow = row;
    };
    if (row >= top + page) {
        if (!IsLocationView()) scrollTo(top + row - page - top + 1);
    } else if (row < top) {
        if (!IsLocationView()) scrollTo(std::max(row, 0));
    } else {
        CurrentRow = row;
    }
    if (repaintCells && CurrentRow != oldRow) UpdateAfterCellMove(oldColumn, oldRow, false, flag);
    DrawSelection();
    if (Part) Part->UpdatePartScrollBars();
}

void CGridTable::MoveCurrentCell(int column, bool repaintCells) {
    DrawSelection();
    const int oldColumn = CurrentColumn, oldRow = CurrentRow;
    const int last = GetLastVisibleColumn();
    const int count = GetColumnCount();
    CGridLayout& layout = *m_layout;
    if (column <= 0) {
        // Column 0 is the row header: the current column stays.
    } else if (column >= count) {
        layout.FirstScrolledColumn = 0;
        SetCurrentCell(CurrentRow + 1, true, 0, false);
        RedrawTable();
        CurrentColumn = 1;
    } else if (column < layout.FirstScrolledColumn && column >= layout.FrozenColumns) {
        layout.FirstScrolledColumn = column;
        RedrawTable();
        CurrentColumn = column;
    } else if (column > last) {
        if (layout.ScrollColumns(column - last + 1) != 0) RedrawTable();
        CurrentColumn = column;
    } else {
        CurrentColumn = column;
    }
    if (repaintCells && CurrentColumn != oldColumn) UpdateAfterCellMove(oldColumn, oldRow, false, false);
    DrawSelection();
}

void CGridTable::GoToCell(int column, int row) {
    const bool changed = column != CurrentColumn || row != CurrentRow;
    const int oldColumn = CurrentColumn, oldRow = CurrentRow;
    DrawSelection();
    CurrentColumn = column;
    CurrentRow = row;
    Selection = {-1, -1, -1, -1};
    if (changed) UpdateAfterCellMove(oldColumn, oldRow, true, false);
    DrawSelection();
    const int top = m_layout->TopRow;
    if (row < top || row > top + PageRows) SetCurrentCell(row, true, 0, false);
}

void CGridTable::MoveToNextColumn() {
    Selection = {-1, -1, -1, -1};
    MoveCurrentCell(GetCurrentColumn() + 1, true);
}

void CGridTable::MoveToPreviousColumn() {
    Selection = {-1, -1, -1, -1};
    const int column = GetCurrentColumn();
    if (column > 1) {
        MoveCurrentCell(column - 1, true);
    } else if (CurrentRow > 0) {
        // From the first column back to the last of the row above.
        SetCurrentCell(CurrentRow - 1, true, 0, false);
        MoveCurrentCell(GetColumnCount() - 1, true);
    }
}

void CGridTable::UpdateAfterCellMove(int oldColumn, int oldRow, bool, bool) {
    if (ShiftHeld) {
        bool started = false;
        if (Selection == std::array<int32_t, 4>{-1, -1, -1, -1}) {
            Selection[0] = oldColumn;
            Selection[1] = oldRow;
            started = true;
        }
        if (started || (Selection[2] == oldColumn && Selection[3] == oldRow)) {
            Selection[2] = GetCurrentColumn();
            Selection[3] = CurrentRow;
        }
    }
    RepaintCells(oldColumn, oldRow);
    UpdateSelectionSummary(false);
}

int CGridTable::FindDataRowAbove(int row, int* before, int* after) {
    int b = -1, a = -1;
    const int n = m_rows.GetSize();
    if (row == -1) row = CurrentRow;
    if (row >= n) {
        b = row - n;
        if (before) *before = b;
        if (after) *after = a;
        return row;
    }
    int found = -1;
    for (int r = row; r >= 0; --r) {
        if (m_rows[r]->IsDataRow()) {
            found = r;
            break;
        }
        ++b;
    }
    for (int r = row; r < n && r >= 0 && !m_rows[r]->IsDataRow(); ++r) ++a;
    if (before) *before = b;
    if (after) *after = a;
    return found;
}

int CGridTable::GetLastVisibleColumn() {
    int column = 0;
    HitTestRow({GetClientRectF().width, 0}, &column, nullptr, nullptr);
    return column;
}

}  // namespace lumora
