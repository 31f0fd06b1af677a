// Find and replace over a table's cells, and select all (see GridFind.h).
#include "views/grid/GridFind.h"

#include <cwctype>
#include <string>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridRow.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kReplaceCaption = 860, kCellEditCaption = 461;

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

std::wstring CellText(CGridTable& t, int column, int row) {
    std::wstring text;
    t.GetCellText(column, row, text);
    return text;
}

// The value a matching cell takes.
std::wstring Replaced(const std::wstring& cell, const CFindRequest& r) {
    return r.WholeCell ? r.With : ReplaceOccurrences(cell, r.What, r.With, r.MatchCase);
}

bool WriteCell(CGridTable& t, int column, int row, const CFindRequest& r) {
    if (!t.IsRowDataRow(row) || !t.CanEditCell(column, row)) return false;
    const std::wstring cell = CellText(t, column, row);
    if (!CellMatches(cell, r)) return false;
    const std::wstring value = Replaced(cell, r);
    if (value == cell) return false;
    t.SetCellValue(column, row, value, false);
    return true;
}
}  // namespace

std::wstring ReplaceOccurrences(const std::wstring& text, const std::wstring& what, const std::wstring& with,
                                bool matchCase) {
    if (what.empty()) return text;
    const std::wstring hay = matchCase ? text : Lower(text);
    const std::wstring needle = matchCase ? what : Lower(what);
    std::wstring out;
    size_t from = 0;
    for (size_t at = hay.find(needle); at != std::wstring::npos; at = hay.find(needle, from)) {
        out.append(text, from, at - from);
        out += with;
        from = at + needle.size();
    }
    out.append(text, from, std::wstring::npos);
    return out;
}

bool CellMatches(const std::wstring& cell, const CFindRequest& r) {
    if (r.What.empty()) return false;
    const std::wstring text = r.MatchCase ? cell : Lower(cell);
    const std::wstring what = r.MatchCase ? r.What : Lower(r.What);
    return r.WholeCell ? text == what : text.find(what) != std::wstring::npos;
}

bool FindNextCell(CGridTable& t, const CFindRequest& r) {
    const int rows = t.GetRowCount(), columns = t.GetColumnCount();
    if (r.What.empty() || rows <= 0 || columns <= 0) return false;
    const int current = t.CurrentRow >= 0 && t.CurrentRow < rows ? t.CurrentRow : 0;
    const int currentColumn = t.CurrentColumn;
    for (int k = 0; k < rows; ++k) {
        const int row = r.Down ? (current + k) % rows : ((current - k) % rows + rows) % rows;
        if (!t.IsRowDataRow(row)) continue;
        for (int i = 0; i < columns; ++i) {
            const int column = r.Down ? i : columns - 1 - i;
            // The current row: only past the current cell, and only once.
            if (k == 0 && (r.Down ? column <= currentColumn : column >= currentColumn)) continue;
            if (!CellMatches(CellText(t, column, row), r)) continue;
            t.GoToCell(column, row);
            return true;
        }
    }
    return false;
}

bool ReplaceCurrentCell(CGridTable& t, const CFindRequest& r) {
    CVexoDoc* doc = t.GetDocument();
    if (doc && !t.IsDocumentReadOnly() && !r.What.empty()) {
        CEditCommit step(doc, !t.NoUndo);
        CObject* target = t.Part && t.Part->GetUndoTarget() ? t.Part->GetUndoTarget() : t.GetDataArray();
        if (target) step.Collection(target);
        if (WriteCell(t, t.CurrentColumn, t.CurrentRow, r)) {
            step.Push(kCellEditCaption);
            t.InvalidateColumnSums();
            t.RepaintNow();
        }
    }
    return FindNextCell(t, r);
}

int ReplaceAllCells(CGridTable& t, const CFindRequest& r) {
    CVexoDoc* doc = t.GetDocument();
    if (!doc || t.IsDocumentReadOnly() || r.What.empty()) return 0;
    CEditCommit step(doc, !t.NoUndo);
    CObject* target = t.Part && t.Part->GetUndoTarget() ? t.Part->GetUndoTarget() : t.GetDataArray();
    if (target) step.Collection(target);
    // Every cell: replacing all must not miss the current row's first
    // cells, as a search from the current cell would.
    int written = 0;
    const int columns = t.GetColumnCount();
    for (int row = 0; row < t.GetRowCount(); ++row)
        for (int column = 1; column < columns; ++column)
            if (WriteCell(t, column, row, r)) ++written;
    if (written == 0) return 0;
    step.Push(kReplaceCaption);
    t.InvalidateColumnSums();
    t.RepaintNow();
    return written;
}

void SelectAllCells(CGridTable& t) {
    if (t.EditorOpen && t.Editor) {
        t.Editor->SelectAllText();
        return;
    }
    t.DrawSelection();
    t.Selection = {-2, -2, -2, -2};
    t.UpdateSelectionSummary(false);
    t.DrawSelection();
    t.RepaintNow();
}

}  // namespace lumora
