// The questions every table command asks of the selection: which rows,
// columns, cells and elements count as selected, and where an element is
// shown. They read the selection; only the ordering of the corners and a
// clamped current column are stored back.
#include <algorithm>
#include <cstdlib>

#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/records/BaseHier.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
// The element's project without the message that Proj shows for an
// element outside a collection.
const CProject* ProjectOf(const CBaseData* element) {
    return element && element->pArray ? static_cast<CProject*>(element->pArray->Project) : nullptr;
}

bool Between(int value, int a, int b) { return value >= std::min(a, b) && value <= std::max(a, b); }
}  // namespace

bool GetSelectionBounds(CGridTable& t, int range, int& firstColumn, int& firstRow, int& lastColumn, int& lastRow) {
    if (range >= 1) {
        firstColumn = lastColumn = t.GetCurrentColumn();
        firstRow = lastRow = t.CurrentRow;
        return true;
    }
    return t.GetSelectionBounds(firstColumn, firstRow, lastColumn, lastRow);
}

bool CGridTable::GetSelectionBounds(int& firstColumn, int& firstRow, int& lastColumn, int& lastRow) const {
    const int c0 = Selection[0], r0 = Selection[1], c1 = Selection[2], r1 = Selection[3];
    const int rows = GetRowCount();
    auto columns = [this] { return const_cast<CGridTable*>(this)->GetColumnCount(); };
    if (c0 >= 0 && r0 >= 0) {
        if (c1 < 0 || r1 < 0) return false;
        firstColumn = std::min(c0, c1), lastColumn = std::max(c0, c1);
        firstRow = std::min(r0, r1), lastRow = std::max(r0, r1);
        return true;
    }
    if (c0 >= 0 && r0 == -2) {
        if (c1 < 0 || r1 != -2) return false;
        firstColumn = std::min(c0, c1), lastColumn = std::max(c0, c1);
        firstRow = 0, lastRow = rows - 1;
        return true;
    }
    if (c0 == -2 && r0 >= 0 && c1 == -2 && r1 >= 0) {
        firstColumn = 0, lastColumn = columns() - 1;
        firstRow = std::min(r0, r1), lastRow = std::max(r0, r1);
        return true;
    }
    if (IsWholeTableSelected()) {
        firstColumn = 0, lastColumn = columns() - 1;
        firstRow = 0, lastRow = rows - 1;
        return true;
    }
    return false;
}

int NormalizeSelection(CGridTable& t) {
    auto& s = t.Selection;
    if (s[1] > s[3] && s[3] > -1) std::swap(s[1], s[3]);
    if (s[0] > s[2] && s[2] > -1) std::swap(s[0], s[2]);
    if (t.IsWholeTableSelected()) return t.GetRowCount();
    int result = t.IsSelectionCollapsed() ? 0 : std::abs(s[3] - s[1] + 1);
    for (int r = 0; r < t.GetRowCount(); ++r)
        if (t.GetRow(r)->Marked) ++result;
    return result;
}

int CountMarkedRows(const CGridTable& t) {
    if (t.IsWholeTableSelected()) return t.GetRowCount();
    int n = 0;
    for (int r = 0; r < t.GetRowCount(); ++r)
        if (t.GetRow(r)->Marked) ++n;
    return n;
}

bool IsRowSelected(const CGridTable& t, int row, bool marksOnly, bool noTree) {
    if (row < 0) return false;
    if (!noTree && t.TreeElement && !t.TreeElement->Hidden && !t.TreeSuspended && t.IsSelectionCollapsed()) {
        const CGridRow* r = t.GetRow(row);
        return r && r->Object == t.TreeElement;
    }
    if (t.IsWholeTableSelected()) return true;
    if (!marksOnly && row == t.CurrentRow) return true;
    if (const CGridRow* r = t.GetRow(row); r && r->Marked) return true;
    if (marksOnly) return false;
    const auto& s = t.Selection;
    if (s[1] >= 0 && s[3] >= 0 && Between(row, s[1], s[3])) return true;
    int c0, r0, c1, r1;
    return t.GetSelectionBounds(c0, r0, c1, r1) && row >= r0 && row <= r1;
}

bool CGridTable::IsRowSelected(int row) const { return lumora::IsRowSelected(*this, row, false, false); }

bool CGridTable::IsCellSelected(int column, int row) const {
    if (IsWholeTableSelected()) return true;
    if (const CGridRow* r = m_rows.GetAt(row); r && r->Marked) return true;
    int c0, r0, c1, r1;
    return GetSelectionBounds(c0, r0, c1, r1) && column >= c0 && column <= c1 && row >= r0 && row <= r1;
}

int GetNextSelectedRow(const CGridTable& t, int row) {
    const int n = t.GetRowCount();
    for (int r = std::max(row + 1, 0); r < n; ++r)
        if (t.GetRow(r)->IsDataRow() && IsRowSelected(t, r, false, true)) return r;
    return -1;
}

int FindRowOfObject(const CGridTable& t, int id, const CProject* project, const CBaseData* element,
                    const CGridRowArray* rows) {
    auto at = [&](int i) { return rows ? rows->GetAt(i) : t.GetRow(i); };
    const int n = rows ? rows->GetSize() : t.GetRowCount();
    if (element) {
        for (int i = 0; i < n; ++i)
            if (at(i)->Object == element) return i;
        return -1;
    }
    if (id == -2) {
        for (int i = n - 1; i >= 0; --i)
            if (at(i)->Object && ProjectOf(at(i)->Object) == project) return i;
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        const CBaseData* o = at(i)->Object;
        if (o && ProjectOf(o) == project && (id == -1 || o->Id == id)) return i;
    }
    return -1;
}

int CGridTable::FindRowOfObject(const CBaseData* object) const {
    return object ? lumora::FindRowOfObject(*this, 0, nullptr, object) : -1;
}

bool IsObjectSelected(const CGridTable& t, CBaseData* element) {
    if (!element) return false;
    const int row = FindRowOfObject(t, element->Id, ProjectOf(element), nullptr);
    return row >= 0 && IsRowSelected(t, row, false, true);
}

bool IsOwnerObjectSelected(const CGridTable& t, CBaseData* element) {
    auto* h = dynamic_cast<CBaseHier*>(element);
    return h && h->Parent && IsObjectSelected(t, h->Parent);
}

bool HasRowForParent(const CGridTable& t, CBaseData* element) {
    auto* h = dynamic_cast<CBaseHier*>(element);
    return h && h->Parent && FindRowOfObject(t, h->Parent->Id, ProjectOf(h->Parent), nullptr) >= 0;
}

int GetSelectedRowIndexes(const CGridTable& t, std::vector<int>& out) {
    out.clear();
    const bool all = t.IsWholeTableSelected();
    const int n = t.GetRowCount();
    for (int r = 0; r < n; ++r) {
        const CGridRow* row = t.GetRow(r);
        if (!row->IsDataRow() && !row->IsGroupRow()) continue;
        if (all || IsRowSelected(t, r, false, true)) out.push_back(r);
    }
    return static_cast<int>(out.size());
}

int GetSelectedElementIds(const CGridTable& t, std::vector<int>& out) {
    out.clear();
    const int n = t.GetRowCount();
    for (int r = 0; r < n; ++r)
        if (t.GetRow(r)->IsDataRow() && IsRowSelected(t, r, false, true)) out.push_back(t.GetRow(r)->Object->Id);
    return static_cast<int>(out.size());
}

int GetSelectedObjects(const CGridTable& t, std::vector<CBaseData*>& out, bool allRows) {
    out.clear();
    if (allRows && t.IsSelectionCollapsed()) {
        for (int r = 0; r < t.GetRowCount(); ++r) {
            const CGridRow* row = t.GetRow(r);
            if (row->Object) out.push_back(row->Linked ? row->Linked : row->Object);
        }
        return static_cast<int>(out.size());
    }
    std::vector<int> rows;
    // The collection reads no tree (the row indexes skip it anyway); the
    // byte is what other queries see meanwhile.
    t.TreeSuspended = 1;
    GetSelectedRowIndexes(t, rows);
    t.TreeSuspended = 0;
    out.reserve(rows.size());
    for (int i : rows) {
        const CGridRow* r = t.GetRow(i);
        out.push_back(r->IsGroupRow() ? static_cast<CBaseData*>(r->Group.get()) : r->Object);
    }
    return static_cast<int>(out.size());
}

void CGridTable::GetSelectedObjects(std::vector<CBaseData*>& out) {
    out.clear();
    std::vector<int> rows;
    GetSelectedRowIndexes(*this, rows);
    for (int i : rows)
        if (m_rows[i]->IsDataRow()) out.push_back(m_rows[i]->Object);
}

int GetSelectedColumns(CGridTable& t, std::vector<int>& out) {
    const int count = t.GetColumnCount();
    int c0 = 0, r0 = 0, c1 = -1, r1 = 0;
    const bool all = t.IsWholeTableSelected();
    const bool rect = t.GetSelectionBounds(c0, r0, c1, r1);
    auto add = [&out](int c) {
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    };
    for (int c = 1; c < count; ++c)
        if (all || (rect && c >= c0 && c <= c1)) add(c);
    if (out.empty()) {
        if (t.CurrentColumn <= 0 || t.CurrentColumn >= count) t.CurrentColumn = count - 1;
        add(t.CurrentColumn);
    }
    return static_cast<int>(out.size());
}

int GetColumnFieldIds(CGridTable& t, std::vector<int>& out) {
    const int count = t.GetColumnCount();
    if (count < 2) return static_cast<int>(out.size());
    CGridColumnArray& set = t.GetColumns();
    for (int c = 1; c < count && c < set.GetSize(); ++c) out.push_back(set.GetAt(c).FieldId);
    return static_cast<int>(out.size());
}

}  // namespace lumora
