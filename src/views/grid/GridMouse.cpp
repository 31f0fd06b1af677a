// The mouse zones of a table and the drags that start in them: a column's
// border sizes the column, the header's bottom the header, a row's bottom
// in the row header the rows, Ctrl on a column header moves the column.
// The window maps its events to these; tests drive them directly.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/EditCommit.h"
#include "model/records/Styles.h"
#include "model/schedule/tasks/Task.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr float kColumnGrip = 5.0f, kRowGrip = 3.0f;
constexpr float kMinHeader = 10.0f, kMaxHeader = 200.0f, kMinRow = 5.0f;
constexpr float kPanStep = 5.0f;
constexpr int kCaptionAssignments = 68, kCaptionFormat = 856;
}  // namespace

GridMouseZone CGridTable::HitMouseZone(GridPoint p, int* index) {
    if (index) *index = -1;
    const float U = GetScreenScaleFactor();
    const float Z = GetZoom();
    const float header = m_layout->HeaderHeight * WindowScale * Z;
    const int count = GetColumnCount();
    UpdateColumnPositions();
    if (p.y <= header) {
        float lastRight = 0;
        for (int c = 0; c < count; ++c) {
            float x, y, w, h;
            GetCellRect(x, y, w, h, c, 0);
            if (x < 0 && c >= m_layout->FrozenColumns && c < m_layout->FirstScrolledColumn) continue;
            if (std::abs(p.x - (x + w)) <= kColumnGrip * U) {
                if (index) *index = c;
                return GridMouseZone::ColumnBorder;
            }
            lastRight = std::max(lastRight, x + w);
        }
        if (p.x < lastRight) {
            int column = -1;
            HitTestRow(p, &column, nullptr, nullptr);
            if (index) *index = column;
            return GridMouseZone::ColumnHeader;
        }
        return GridMouseZone::None;
    }
    // The row header: the frozen columns.
    float frozenRight = 0;
    if (m_layout->FrozenColumns > 0 && count > 0) {
        float x, y, w, h;
        GetCellRect(x, y, w, h, std::min(m_layout->FrozenColumns, count) - 1, 0);
        frozenRight = x + w;
    }
    if (p.x < frozenRight) {
        if (std::abs(p.y - header) <= kRowGrip * U) return GridMouseZone::HeaderBorder;
        const int first = std::max(0, m_layout->TopRow);
        const int last = std::min(GetRowCount() - 1, first + std::max(PageRows, 1));
        int edge = -1;
        for (int r = first; r <= last; ++r) {
            GridRectF rr;
            GetRowRect(rr, r, false, true);
            if (std::abs(p.y - rr.Bottom()) <= kRowGrip * U) edge = r;
        }
        if (edge >= 0) {
            if (index) *index = edge;
            return GridMouseZone::RowBorder;
        }
        int row = -1;
        HitTestRow(p, nullptr, &row, nullptr);
        if (index) *index = row;
        return GridMouseZone::RowHeader;
    }
    return GridMouseZone::None;
}

void CGridTable::DragHeaderHeight(float y) {
    const float Z = GetZoom();
    m_layout->HeaderHeight = std::clamp(y / (Z > 0 ? Z : 1.0f), kMinHeader, kMaxHeader);
    RowsChanged();
    UpdateScrollBars();
    RepaintNow();
}

void CGridTable::DragRowHeight(int row, float dy) {
    const float Z = GetZoom() > 0 ? GetZoom() : 1.0f;
    const float maxRow = static_cast<float>(GridMaxRowHeight());
    if (UsesOwnHeights()) {
        // Each selected row's element (or the dragged row's) takes its own
        // height; a row of height 1 grows only downwards.
        std::vector<CBaseData*> objects;
        GetSelectedObjects(objects);
        if (objects.size() <= 1) {
            objects.clear();
            if (CBaseData* o = GetRowObject(row)) objects.push_back(o);
        }
        for (CBaseData* o : objects) {
            if (o->RowHeight <= 1 && dy <= 0) continue;
            o->RowHeight = std::clamp(o->RowHeight + (objects.size() > 1 ? dy : dy / Z), kMinRow, maxRow);
        }
    } else {
        m_layout->SetRowHeight(std::min(m_layout->CurrentRowHeight() + dy / Z, maxRow));
    }
    RowsChanged();
    UpdateScrollBars();
    RepaintNow();
}

bool CGridTable::DragColumnTo(int from, int to) {
    CGridColumnArray& set = GetColumns();
    // The row header never moves.
    if (from < 1 || to < 1 || from >= set.GetSize() || to >= set.GetSize() || from == to) return false;
    CGridColumn copy;
    copy = set.GetAt(from);
    set.GetAt(from) = set.GetAt(to);
    set.GetAt(to) = copy;
    Selection = {to, -2, to, -2};
    CurrentColumn = to;
    UpdateColumnPositions();
    if (CVexoDoc* doc = GetDocument()) doc->SetModifiedFlag(true);
    RepaintNow();
    return true;
}

bool CGridTable::DragRangeTo(GridPoint p) {
    const int count = GetRowCount();
    if (count <= 0) return false;
    int column = -1, row = -1;
    HitTestRow(p, &column, &row, nullptr);
    const float header = m_layout->HeaderHeight * WindowScale * GetZoom();
    const int top = std::max(0, m_layout->TopRow);
    const int page = std::max(PageRows, 1);
    bool scrolled = false;
    if ((p.y < header || row < top) && top > 0) {
        OnVScroll(LineUp, 0);
        row = m_layout->TopRow;
        scrolled = true;
    } else if (row > top + page - 1 && top + page < count) {
        OnVScroll(LineDown, 0);
        scrolled = true;
    }
    row = std::clamp(row, 0, count - 1);
    if (Selection[0] == -2) {
        if (Selection[3] != row) {
            Selection[3] = row;
            DrawSelection();
        }
    } else if (column > 0 && (Selection[2] != column || Selection[3] != row)) {
        if (Selection[0] < 0) Selection = {GetCurrentColumn(), CurrentRow, column, row};
        Selection[2] = column;
        Selection[3] = row;
        DrawSelection();
    }
    return scrolled;
}

bool CGridTable::PanTo(GridPoint& last, GridPoint p) {
    bool scrolled = false;
    if (p.x - last.x > kPanStep) {
        OnHScroll(LineUp, 0);
        scrolled = true;
    } else if (last.x - p.x > kPanStep) {
        OnHScroll(LineDown, 0);
        scrolled = true;
    } else {
        // The rows follow the pointer: a move down shows earlier rows.
        const float rowHeight = m_layout->CurrentRowHeight() * WindowScale * GetZoom();
        const int lines = rowHeight > 0 ? static_cast<int>((p.y - last.y) / rowHeight) : 0;
        for (int i = 0; i < std::abs(lines); ++i) OnVScroll(lines > 0 ? LineUp : LineDown, 0);
        scrolled = lines != 0;
    }
    if (scrolled) last = p;
    return scrolled;
}

void CGridTable::OnRightPress(GridPoint p) {
    int column = -1, row = -1;
    HitTestRow(p, &column, &row, nullptr);
    if (column >= 0 && column < GetColumnCount()) MoveCurrentCell(column, false);
    const float header = m_layout->HeaderHeight * WindowScale * GetZoom();
    if (p.y <= header && column >= 1 && column < GetColumnCount()) {
        // A header outside the selected columns: its column becomes the
        // selection, as the header menu's column commands take it.
        int c0 = 0, r0 = 0, c1 = -1, r1 = 0;
        const bool inside = IsWholeTableSelected() || (GetSelectionBounds(c0, r0, c1, r1) && column >= c0 && column <= c1);
        if (inside) return;
        DrawSelection();
        Selection = {column, -2, column, -2};
        DrawSelection();
        return;
    }
    if (p.y <= header || column < m_layout->FrozenColumns || row < 0 || IsCellSelected(column, row)) return;
    ClearSelection(true);
    if (column >= 1) GoToCell(column, row);
    else SetCurrentCell(row, true, 0, false);
    DrawSelection();
    Selection = {column, row, column, row};
    DrawSelection();
    UpdateSelectionSummary(false);
    if (Companion) Companion->RedrawChart();
}

bool CGridTable::ApplyPainters() {
    IGridFrame* frame = GetGridFrame();
    if (!frame) return false;
    CTask* source = frame->GetAssignmentSource();
    CStyleRecord* style = frame->GetStyleRecord();
    if ((!source && !style) || IsDocumentReadOnly()) return false;
    std::vector<CBaseData*> objects;
    GetSelectedObjects(objects);
    CVexoDoc* doc = GetDocument();
    const bool record = !(NoUndo || ExplicitArrayFlag);
    // Locked elements keep theirs.
    auto editable = [](CBaseData* o) { return o && !o->Hidden && !o->IsLocked(); };
    bool applied = false;
    if (source && GetDataType() == DataType::Task) {
        // The task collection's image holds the assignments too.
        CEditCommit step(doc, record);
        step.Collection(GetDataArray());
        for (CBaseData* o : objects) {
            auto* task = dynamic_cast<CTask*>(o);
            if (!editable(task) || task == source) continue;
            task->RemoveAssignment(nullptr, true);
            task->CopyAssignments(*source);
        }
        frame->ForgetAssignmentSource();
        applied = true;
        step.Push(kCaptionAssignments, Refresh::TableEdit);
    }
    if (style) {
        CEditCommit step(doc, record);
        step.Collection(GetDataArray());
        for (CBaseData* o : objects)
            if (editable(o)) o->GetStyle(*style, 0);
        frame->ForgetStyleRecord();
        applied = true;
        // A style changes no date: no upkeep and no refresh beyond the
        // table's and the chart's own repaint.
        step.Push(kCaptionFormat, Refresh::NoUpkeep | Refresh::TableEdit | Refresh::NoViews | Refresh::NoRecalc);
        if (Companion) Companion->RedrawChart();
        RepaintNow();
    }
    return applied;
}

std::wstring CGridTable::GetCellTip(int column, int row) {
    CBaseData* object = IsRowDataRow(row) ? GetRowObject(row) : nullptr;
    if (!object || column < 0 || column >= GetColumnCount()) return std::wstring();
    CComment comment;
    if (object->FindComment(GetColumnFieldId(column), &comment) < 0) return std::wstring();
    std::wstring text = comment.Text;
    if (CBaseArray* a = object->GetFieldArray()) a->ExpandFormulaRefs(text, 0);
    object->ExpandText(text);
    return text;
}

std::wstring CGridTable::GetHeaderTip(int column) {
    if (column <= 0 || column >= GetColumnCount()) return std::wstring();
    const int field = GetColumnFieldId(column);
    CBaseArray* a = GetDataArray();
    if (!a || field <= 0 || field >= a->GetFieldCount()) return std::wstring();
    const size_t f = static_cast<size_t>(field);
    return f < a->Descriptions.size() ? a->Descriptions[f] : std::wstring();
}

bool CGridTable::IsClickableCell(int column, int row) {
    if (column <= 0 || column >= GetColumnCount() || !IsRowDataRow(row)) return false;
    CBaseArray* a = GetDataArray();
    const int field = GetColumnFieldId(column);
    if (!a || field < 0) return false;
    CFieldDef def;
    a->GetFieldDef(field, &def);
    return (def.Flags & 0x4000) != 0;
}

}  // namespace lumora
