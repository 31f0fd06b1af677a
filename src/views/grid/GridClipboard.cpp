// The table's clipboard commands on tab-separated text (see GridClipboard.h).
#include "views/grid/GridClipboard.h"

#include <algorithm>
#include <cstdlib>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kCaptionPaste = 1276;
constexpr int kCaptionClear = 484;

IGridClipboard* g_clipboard = nullptr;

// Open for one operation; closed on every way out.
class ClipboardSession {
public:
    explicit ClipboardSession(IGridClipboard* c) : m_clipboard(c && c->Open() ? c : nullptr) {}
    ~ClipboardSession() {
        if (m_clipboard) m_clipboard->Close();
    }
    ClipboardSession(const ClipboardSession&) = delete;
    ClipboardSession& operator=(const ClipboardSession&) = delete;
    IGridClipboard* operator->() const { return m_clipboard; }
    explicit operator bool() const { return m_clipboard != nullptr; }

private:
    IGridClipboard* m_clipboard;
};

bool IsLineEnd(wchar_t c) { return c == L'\r' || c == L'\n'; }

// A cell as it goes into the table: no TAB or line break stays in it.
std::wstring CellForStore(std::wstring cell) {
    std::erase_if(cell, [](wchar_t c) { return c == L'\t' || c == L'\r' || c == L'\n'; });
    return cell;
}

bool IsWholeRowsSelection(const CGridTable& t) {
    const auto& s = t.Selection;
    return s[0] < 0 && s[2] < 0 && !(s[0] == -1 && s[1] == -1 && s[2] == -1 && s[3] == -1);
}
}  // namespace

void SetGridClipboard(IGridClipboard* clipboard) { g_clipboard = clipboard; }
IGridClipboard* GetGridClipboard() { return g_clipboard; }

std::wstring QuoteClipboardCell(const std::wstring& cell) {
    if (cell.find_first_of(L"\t\r\n\"") == std::wstring::npos) return cell;
    std::wstring out = L"\"";
    for (wchar_t c : cell) {
        if (c == L'"') out += L'"';
        out += c;
    }
    out += L'"';
    return out;
}

std::vector<std::vector<std::wstring>> SplitClipboardText(const std::wstring& text) {
    std::vector<std::vector<std::wstring>> lines;
    const size_t n = text.size();
    size_t i = 0;
    std::vector<std::wstring> line;
    while (i < n) {
        std::wstring field;
        if (text[i] == L'"') {
            // Quoted: up to the quote that is not doubled; what follows it
            // up to the field's end stays with the field.
            ++i;
            while (i < n) {
                if (text[i] == L'"') {
                    if (i + 1 < n && text[i + 1] == L'"') {
                        field += L'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        }
        while (i < n && text[i] != L'\t' && !IsLineEnd(text[i])) field += text[i++];
        line.push_back(std::move(field));
        if (i >= n) break;
        if (text[i] == L'\t') {
            ++i;
            // A TAB at the very end leaves an empty last field.
            if (i >= n) line.emplace_back();
            continue;
        }
        // A line end: CR LF, CR or LF.
        if (text[i] == L'\r' && i + 1 < n && text[i + 1] == L'\n') ++i;
        ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::wstring BuildCopyText(CGridTable& t) {
    const auto& s = t.Selection;
    const bool empty = s[0] == -1 && s[1] == -1 && s[2] == -1 && s[3] == -1;
    const bool cellForm = (s[0] >= 0 || s[2] >= 0 || empty) && CountMarkedRows(t) == 0;
    if (NormalizeSelection(t) == 0) return t.CellText(t.GetCurrentColumn(), t.CurrentRow);
    std::wstring text;
    auto appendLine = [&](int row, int firstColumn, int lastColumn) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (c > firstColumn) text += L'\t';
            text += QuoteClipboardCell(t.CellText(c, row));
        }
    };
    if (cellForm) {
        int c0, r0, c1, r1;
        if (!t.GetSelectionBounds(c0, r0, c1, r1)) return t.CellText(t.GetCurrentColumn(), t.CurrentRow);
        r1 = std::min(r1, t.GetRowCount() - 1);
        for (int r = std::max(r0, 0); r <= r1; ++r) {
            appendLine(r, c0, c1);
            if (r < r1) text += L"\r\n";
        }
        return text;
    }
    const int lastColumn = t.GetColumnCount() - 1;
    const int rows = t.GetRowCount();
    for (int r = 0; r < rows; ++r) {
        if (!IsRowSelected(t, r, false, true)) continue;
        appendLine(r, 0, lastColumn);
        text += L"\r\n";
    }
    return text;
}

bool PasteTextIntoTable(CGridTable& t, const std::wstring& text, bool shift) {
    if (t.IsDocumentReadOnly()) return false;
    CVexoDoc* doc = t.GetDocument();
    const std::vector<std::vector<std::wstring>> lines = SplitClipboardText(text);
    int startColumn = t.GetCurrentColumn();
    const auto s = t.Selection;
    int columnSpan = 1, rowSpan = 1;
    if (!t.IsSelectionCollapsed()) {
        columnSpan = s[0] >= 0 && s[2] >= 0 ? std::abs(s[2] - s[0]) + 1 : 1;
        rowSpan = s[1] >= 0 && s[3] >= 0 ? std::abs(s[3] - s[1]) + 1 : 1;
        if (columnSpan > 1) startColumn = std::min(s[0], s[2]);
        if (rowSpan > 1) t.SetCurrentCell(std::min(s[1], s[3]), true, 0, false);
    }
    const int lineCount = static_cast<int>(lines.size());
    const int fieldCount = lines.empty() ? 0 : static_cast<int>(lines.front().size());
    // A text that ends with a line break is pasted once; one without fills
    // a larger selection by whole repeats.
    const bool endsWithBreak = !text.empty() && IsLineEnd(text.back());
    int rowRepeat = 1, columnRepeat = 1;
    if (!endsWithBreak) {
        if (lineCount > 0 && rowSpan % lineCount == 0) rowRepeat = std::max(1, rowSpan / lineCount);
        if (fieldCount > 0 && columnSpan % fieldCount == 0) columnRepeat = std::max(1, columnSpan / fieldCount);
    }
    // Below the elements the first line goes into the first empty row, where
    // a new element shows.
    for (int r = t.CurrentRow; r > 0 && r <= t.GetRowCount(); --r) {
        const CGridRow* above = t.GetRow(r - 1);
        const CGridRow* at = t.GetRow(r);
        if ((at && (at->IsDataRow() || at->IsGroupRow())) || !above || above->IsDataRow() || above->IsGroupRow()) break;
        t.CurrentRow = r - 1;
    }
    if (t.CurrentRow > t.GetRowCount()) t.CurrentRow = t.GetRowCount();

    CObject* target = t.Part && t.Part->GetUndoTarget() ? t.Part->GetUndoTarget() : t.GetDataArray();
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(target);
    const bool fieldList = t.Part && t.Part->IsFieldListMode();
    const int columnLimit = t.GetColumnCount();
    for (int repeat = 0; repeat < rowRepeat; ++repeat) {
        for (const auto& line : lines) {
            const int row = t.CurrentRow;
            bool writable = row < t.GetRowCount() && t.IsRowDataRow(row);
            const bool needsElement = row >= t.GetRowCount() || !t.IsRowDataRow(row) || shift;
            if (needsElement && !fieldList) {
                // A refused insert writes nothing: the line never lands on
                // the element that happens to be in the row.
                writable = t.Part && t.Part->InsertElementAtCurrentRow();
                if (writable) t.RowsChanged();
                writable = writable && t.IsRowDataRow(t.CurrentRow);
            }
            if (writable || (fieldList && row < t.GetRowCount())) {
                for (int k = 0; k < columnRepeat; ++k) {
                    for (size_t j = 0; j < line.size(); ++j) {
                        const int column = startColumn + k * fieldCount + static_cast<int>(j);
                        if (column >= columnLimit) break;
                        t.SetCellValue(column, t.CurrentRow, CellForStore(line[j]), false);
                    }
                }
            }
            t.CurrentRow = t.CurrentRow + 1;
        }
    }
    step.Push(kCaptionPaste, Refresh::TableEdit);
    t.InvalidateColumnSums();
    t.SetCurrentCell(t.CurrentRow, true, 0, false);
    t.RepaintNow();
    return true;
}

bool CopyTableToClipboard(CGridTable& t) {
    ClipboardSession clipboard(GetGridClipboard());
    if (!clipboard) return false;
    return clipboard->SetText(BuildCopyText(t));
}

bool PasteClipboardIntoTable(CGridTable& t, bool shift) {
    if (t.IsDocumentReadOnly()) return false;
    std::wstring text;
    {
        ClipboardSession clipboard(GetGridClipboard());
        if (!clipboard || !clipboard->GetText(text)) return false;
    }
    return PasteTextIntoTable(t, text, shift);
}

bool CutTableToClipboard(CGridTable& t) {
    if (t.IsDocumentReadOnly()) return false;
    if (!CopyTableToClipboard(t)) return false;
    if (IsWholeRowsSelection(t) || t.IsWholeTableSelected()) {
        // The elements go through the view part, in its own step.
        return t.Part && t.Part->RunTableCommand(CmdDeleteElements);
    }
    return ClearTableSelection(t);
}

bool ClearTableSelection(CGridTable& t) {
    if (t.IsDocumentReadOnly()) return false;
    const auto s = t.Selection;
    const bool wholeColumns = s[1] < 0 && s[3] < 0 && !(s[0] == -1 && s[1] == -1 && s[2] == -1 && s[3] == -1);
    if (!t.IsWholeTableSelected() && !wholeColumns) {
        t.ClearSelectedCells();
        return true;
    }
    int c0 = 1, r0 = 0, c1 = t.GetColumnCount() - 1, r1 = 0;
    if (!t.IsWholeTableSelected() && !t.GetSelectionBounds(c0, r0, c1, r1)) return false;
    CObject* target = t.Part && t.Part->GetUndoTarget() ? t.Part->GetUndoTarget() : t.GetDataArray();
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Collection(target);
    t.DrawSelection();
    for (int r = 0; r < t.GetRowCount(); ++r) {
        if (!t.IsRowDataRow(r)) continue;
        for (int c = std::max(1, c0); c <= c1; ++c)
            if (t.CanEditCell(c, r)) t.SetCellValue(c, r, L"", false);
    }
    t.Selection = {-1, -1, -1, -1};
    step.Push(kCaptionClear, Refresh::TableEdit);
    t.InvalidateColumnSums();
    t.DrawSelection();
    t.RepaintNow();
    return true;
}

}  // namespace lumora
