// The matrix's cell cursor and its in-place editor: a click puts the cursor
// on a sub-cell, the arrows move it, F2 or a digit opens the editor over
// it, and Enter writes the text into the value field of every element of
// the cell that the field belongs to, as one step. The elements parse the
// text themselves; a text they refuse changes nothing and is told.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/core/Values.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/CellEdit.h"
#include "views/grid/GridClipboard.h"
#include "views/matrix/Matrix.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

void CMatrix::CreateCellEditor() {
    if (CellEdit) return;
    // One value a cell, centred; a line break comes only with Ctrl+Enter.
    CellEdit = new CCellEdit(this, IdCellEdit,
                             wxTE_MULTILINE | wxTE_DONTWRAP | wxTE_NO_VSCROLL | wxTE_CENTRE | wxTE_PROCESS_ENTER |
                                 wxTE_PROCESS_TAB | wxBORDER_SIMPLE);
    CellEdit->Hide();
    if (ViewFont.IsOk()) CellEdit->SetFont(ViewFont);
    CellEdit->Owner = [this](GridKey key, GridMods) {
        if (const int code = WxOfEndingKey(key)) OnEditorKey(code);
    };
}

void CMatrix::OnEditorKey(int key) {
    // A key posted before the editor closed finds it closed: it no longer
    // moves the cursor.
    if (!EditorOpen) return;
    if (key == WXK_ESCAPE) CloseCellEditor();
    else EditKey(key);
}

bool CMatrix::CurrentCell(int& row, int& k) const {
    const int n = CountShownFields();
    if (n < 1 || EditSubRow < 0 || EditColumn < 0 || EditColumn >= static_cast<int>(Columns.size())) return false;
    row = EditSubRow / n;
    k = EditSubRow % n;
    return true;
}

void CMatrix::SetCursorAt(wxPoint point) {
    const int n = CountShownFields();
    if (n < 1 || !Table) return;
    const int rows = Table->GetRowCount();
    for (int r = std::max(0, Table->GetFirstVisibleRow()); r < rows; ++r) {
        float y = 0, h = 0;
        Table->GetRowRect(r, y, h);
        if (static_cast<float>(point.y) < y || static_cast<float>(point.y) >= y + h) continue;
        const int column = ColumnAtX(point.x);
        if (column < 0) return;
        int left = 0, right = 0;
        GetColumnSpan(column, left, right);
        const RectF cell{static_cast<float>(left), y, static_cast<float>(right - left), h};
        const int k = std::max(0, SubCellAtPoint(cell, PointF{static_cast<float>(point.x), static_cast<float>(point.y)}, n));
        EditColumn = column;
        EditSubRow = r * n + k;
        const int field = GetShownField(k);
        EditField = field >= 0 ? GraphData.Fields[static_cast<size_t>(field)]->FieldNo : -1;
        if (GetHandle()) {
            SetFocus();
            RefreshOverlay();
        }
        return;
    }
}

void CMatrix::MoveCursor(int dx, int dy) {
    const int n = CountShownFields();
    const int columns = static_cast<int>(Columns.size());
    const int rows = Table ? Table->GetRowCount() : 0;
    if (n < 1 || columns < 1 || EditSubRow < 0) return;
    // The sub-cells of a cell run row by row, c to a sub-row; the last
    // sub-row may hold fewer.
    GetSubCellRect(n, 0, RectF{0, 0, 1, 1});
    const int c = std::clamp(static_cast<int>(SubCellColumns), 1, n);
    const int r = (n + c - 1) / c;
    auto width = [&](int sr) { return sr == r - 1 ? n - (r - 1) * c : c; };
    int row = EditSubRow / n, s = EditSubRow % n;
    int sr = s / c, sc = s % c;
    // Sub-rows counted over the whole table.
    int line = row * r + sr;
    auto setLine = [&](int l) {
        line = std::max(0, l);
        row = line / r;
        sr = line % r;
    };
    EditColumn = std::clamp(static_cast<int>(EditColumn), 0, columns - 1);
    if (dx > 0) {
        if (sc + 1 < width(sr)) {
            ++sc;
        } else {
            sc = 0;
            if (++EditColumn >= columns) {
                EditColumn = 0;
                setLine(line + 1);
            }
        }
    } else if (dx < 0) {
        if (sc > 0) {
            --sc;
        } else if (EditColumn > 0) {
            --EditColumn;
            sc = width(sr) - 1;
        } else if (line > 0) {
            EditColumn = columns - 1;
            setLine(line - 1);
            sc = width(sr) - 1;
        }
    }
    if (dy != 0) {
        // Keep the sub-column: a sub-row too short for it is passed over.
        int l = line;
        do l += dy > 0 ? 1 : -1;
        while (l >= 0 && sc >= width(l % r));
        if (l >= 0) setLine(l);
        // Up stays in the table; down may reach the line below it.
        if (dy < 0 && rows > 0 && row >= rows) setLine((rows - 1) * r + sr);
    }
    sc = std::min(sc, width(sr) - 1);
    EditSubRow = row * n + sr * c + sc;
    if (dy < 0 && Table && row < rows) Table->MakeRowCurrent(row);
    const int field = GetShownField(EditSubRow % n);
    EditField = field >= 0 ? GraphData.Fields[static_cast<size_t>(field)]->FieldNo : -1;
    if (GetHandle()) RefreshOverlay();
}

RectF CMatrix::CursorRect() {
    int row = 0, k = 0;
    if (!CurrentCell(row, k) || !Table) return {};
    const int rows = Table->GetRowCount();
    float y = HeaderBandHeight(), h = Table->GetLayoutRowHeight() * Table->GetPartZoom();
    if (row < rows) {
        Table->GetRowRect(row, y, h);
    } else if (rows > 0) {
        // The line below the rows.
        Table->GetRowRect(rows - 1, y, h);
        y += h * static_cast<float>(row - rows + 1);
    }
    int left = 0, right = 0;
    GetColumnSpan(std::clamp(static_cast<int>(EditColumn), 0, static_cast<int>(Columns.size()) - 1), left, right);
    const int n = CountShownFields();
    const RectF cell{static_cast<float>(left), y, static_cast<float>(right - left), h};
    return n < 2 ? cell : GetSubCellRect(n, k, cell);
}

void CMatrix::DrawOverlay(BaseGraphics& g) {
    CGANTT::DrawOverlay(g);
    // The range of a right drag over the header.
    const int columns = static_cast<int>(Columns.size());
    if (RightDragShown && DragFirstColumn >= 0 && DragLastColumn >= 0 && columns > 0) {
        int l1 = 0, r1 = 0, l2 = 0, r2 = 0;
        GetColumnSpan(std::min(DragFirstColumn, DragLastColumn), l1, r1);
        GetColumnSpan(std::min(std::max(DragFirstColumn, DragLastColumn), columns - 1), l2, r2);
        CFill mark;
        mark.SetColor(0x603070C0u);
        mark.FillRectF(g, RectF{static_cast<float>(l1), 0, static_cast<float>(r2 - l1), HeaderBandHeight()});
    }
    const RectF r = CursorRect();
    if (r.Width <= 0 || r.Height <= 0) return;
    CLine frame;
    frame.Width = 2;
    frame.Color = 0xFF000000u;
    frame.DrawRectF(g, RectF{r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2});
}

void CMatrix::OpenCellEditor(const std::wstring& text, bool selectAll) {
    if (EditField < 0) return;
    CreateCellEditor();
    const RectF r = CursorRect();
    if (r.Width <= 0) return;
    CellEdit->Enable();
    CellEdit->SetSize(static_cast<int>(r.X), static_cast<int>(r.Y), static_cast<int>(r.Width), static_cast<int>(r.Height));
    CellEdit->SetColors(*wxBLACK, *wxWHITE);
    CellEdit->ChangeValue(text);
    CellEdit->Show();
    CellEdit->SetFocus();
    if (selectAll) CellEdit->SelectAll();
    else CellEdit->SetInsertionPointEnd();
    EditorOpen = true;
}

void CMatrix::CloseCellEditor() {
    EditorOpen = false;
    // A hidden focused editor would hand the focus to a window of its
    // choosing, which would commit.
    if (CellEdit) CellEdit->EndFor(*this);
    else if (GetHandle()) SetFocus();
}

bool CMatrix::CommitText(const std::wstring& text) {
    int row = 0, k = 0;
    if (EditField < 0 || !CurrentCell(row, k) || !Table) return false;
    const int t = PartType();
    if (t != 1 && t != 3 && t != 4 && t != 7 && t != 10) return false;
    CVexoDoc* doc = Doc();
    if (!doc) return false;
    // The line below the rows, and an empty cell of a row, take a new task.
    const bool below = row >= Table->GetRowCount();
    if (!below && !Table->IsDataRow(row)) return false;
    CMatrixValue* cell = below ? nullptr : ValueAt(row, EditColumn);
    if (!cell || cell->Count < 1) {
        // An empty text makes nothing.
        if (text.empty()) return false;
        return CreateInCell(row, EditColumn, &text);
    }
    // Only the elements of the collection the value field is a field of.
    CBaseArray* fields = GetElementArray(nullptr, DataSet);
    const int type = fields ? fields->GetTypeCode() : 0;
    std::vector<CBaseData*> targets;
    for (CBaseData* e : cell->Elements)
        if (e && (e->GetTypeCode() == DataType::Task || e->GetTypeCode() == DataType::Assignment) &&
            e->GetTypeCode() == type)
            targets.push_back(e);
    if (targets.empty()) return false;
    std::vector<std::wstring> before;
    for (CBaseData* e : targets) before.push_back(e->FieldText(EditField));
    CEditCommit step(doc);
    for (CBaseData* e : targets) step.Field(e, EditField);
    bool refused = false;
    for (CBaseData* e : targets) {
        std::wstring value = text;
        if (!e->SetFieldText(EditField, value)) refused = true;
    }
    bool changed = false;
    for (size_t i = 0; i < targets.size(); ++i) changed = changed || targets[i]->FieldText(EditField) != before[i];
    if (!changed) {
        // A text that left every element as it was and that none of them
        // shows was not taken: told.
        bool shown = false;
        for (CBaseData* e : targets) shown = shown || e->FieldText(EditField) == text;
        step.Revert();
        if (refused || (!text.empty() && !shown)) {
            const std::wstring message = Format(LoadResString(IdBadValue), text);
            auto show = [message] { ShowMessage(message, Msg::Ok | Msg::IconWarning); };
            if (CellEdit) CellEdit->Tell(show);
            else show();
        }
        return false;
    }
    step.Push(712);
    ++m_changeCount;
    if (GetHandle()) Redraw();
    return true;
}

void CMatrix::EditKey(int key) {
    if (key != WXK_RETURN && key != WXK_UP && key != WXK_DOWN && key != WXK_LEFT && key != WXK_RIGHT) return;
    // Only an open editor commits.
    if (EditorOpen && CellEdit) {
        const std::wstring text = CellEdit->GetValue().ToStdWstring();
        CloseCellEditor();
        CommitText(text);
    }
    switch (key) {
        case WXK_RETURN:
        case WXK_RIGHT: MoveCursor(1, 0); break;
        case WXK_LEFT: MoveCursor(-1, 0); break;
        case WXK_UP: MoveCursor(0, -1); break;
        case WXK_DOWN: MoveCursor(0, 1); break;
        default: break;
    }
}

bool CMatrix::PasteIntoCell(bool thenRight) {
    int row = 0, k = 0;
    if (EditorOpen || !CurrentCell(row, k) || !Table || row >= Table->GetRowCount() || !Table->IsDataRow(row))
        return false;
    IGridClipboard* clipboard = GetGridClipboard();
    if (!clipboard || !clipboard->Open()) return false;
    std::wstring text;
    const bool got = clipboard->GetText(text);
    clipboard->Close();
    if (!got) return false;
    // One value: the first cell of the first line.
    const auto lines = SplitClipboardText(text);
    text = lines.empty() || lines.front().empty() ? std::wstring() : lines.front().front();
    const bool changed = CommitText(text);
    if (thenRight) MoveCursor(1, 0);
    return changed;
}

void CMatrix::OnEditCell() {
    // A formatted zero, all of it selected, so that typing replaces it.
    std::wstring zero;
    CNumber(0.0).Format(zero, 0);
    OpenCellEditor(zero, true);
}

bool CMatrix::OnMatrixKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (EditorOpen) return false;
    if (key == 'V' && event.ControlDown()) {
        PasteIntoCell(false);
        return true;
    }
    switch (key) {
        case WXK_RIGHT:
        case WXK_LEFT:
        case WXK_DOWN:
        case WXK_UP:
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER: EditKey(key == WXK_NUMPAD_ENTER ? WXK_RETURN : key); return true;
        case WXK_F2: OnEditCell(); return true;
        case WXK_F9:
            // The part's panes in turn, unless the matrix stands alone.
            if (auto* part = dynamic_cast<CVexoViewPart*>(ViewPart); part && !part->Standalone) part->CyclePaneMode();
            return true;
        case WXK_DELETE:
        case WXK_BACK: {
            int row = 0, k = 0;
            // Below the last row there is nothing to clear.
            if (CurrentCell(row, k) && Table && row < Table->GetRowCount() && Table->IsDataRow(row)) CommitText(L"");
            return true;
        }
        default: break;
    }
    if (key >= '0' && key <= '9' && !event.ControlDown() && !event.AltDown()) {
        OpenCellEditor(std::wstring(1, static_cast<wchar_t>(key)), false);
        return true;
    }
    return false;
}

}  // namespace lumora
