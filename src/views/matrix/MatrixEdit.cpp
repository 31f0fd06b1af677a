// The matrix's cell cursor and its in-place editor: a click puts the cursor
// on a sub-cell, the arrows move it, F2 or a digit opens the editor over
// it, and Enter writes the text into the value field of every element of
// the cell that the field belongs to, as one step. The elements parse the
// text themselves; a text they refuse changes nothing and is told.
#include <wx/textctrl.h>

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/core/Values.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/matrix/Matrix.h"

namespace lumora {

void CMatrix::CreateCellEditor() {
    if (CellEdit) return;
    CellEdit = new wxTextCtrl(this, IdCellEdit, wxEmptyString, wxPoint(0, 0), wxSize(100, 20),
                              wxTE_CENTER | wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
    CellEdit->Hide();
    CellEdit->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        const int key = e.GetKeyCode();
        if (key == WXK_ESCAPE) CloseCellEditor();
        else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) EditKey(WXK_RETURN);
        else e.Skip();
    });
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
    if (dx != 0) {
        EditColumn += dx;
        if (EditColumn >= columns) {
            EditColumn = 0;
            EditSubRow = std::min(EditSubRow + 1, rows * n - 1);
        } else if (EditColumn < 0) {
            if (EditSubRow == 0) {
                EditColumn = 0;
            } else {
                EditColumn = columns - 1;
                --EditSubRow;
            }
        }
    }
    if (dy != 0) EditSubRow = std::clamp(EditSubRow + dy, 0, std::max(0, rows * n - 1));
    const int field = GetShownField(EditSubRow % n);
    EditField = field >= 0 ? GraphData.Fields[static_cast<size_t>(field)]->FieldNo : -1;
    if (GetHandle()) RefreshOverlay();
}

RectF CMatrix::CursorRect() {
    int row = 0, k = 0;
    if (!CurrentCell(row, k) || !Table || row >= Table->GetRowCount()) return {};
    float y = 0, h = 0;
    Table->GetRowRect(row, y, h);
    int left = 0, right = 0;
    GetColumnSpan(EditColumn, left, right);
    const int n = CountShownFields();
    return RectF{static_cast<float>(left), y + static_cast<float>(k) * h / static_cast<float>(n),
                 static_cast<float>(right - left), h / static_cast<float>(n)};
}

void CMatrix::DrawOverlay(BaseGraphics& g) {
    CGANTT::DrawOverlay(g);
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
    CellEdit->SetSize(static_cast<int>(r.X), static_cast<int>(r.Y), static_cast<int>(r.Width), static_cast<int>(r.Height));
    CellEdit->SetValue(text);
    CellEdit->Show();
    CellEdit->SetFocus();
    if (selectAll) CellEdit->SelectAll();
    else CellEdit->SetInsertionPointEnd();
    EditorOpen = true;
}

void CMatrix::CloseCellEditor() {
    EditorOpen = false;
    if (CellEdit) CellEdit->Hide();
    if (GetHandle()) SetFocus();
}

bool CMatrix::CommitText(const std::wstring& text) {
    int row = 0, k = 0;
    if (EditField < 0 || !CurrentCell(row, k)) return false;
    CMatrixValue* cell = ValueAt(row, EditColumn);
    CVexoDoc* doc = Doc();
    if (!cell || !doc || cell->Count < 1) return false;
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
        step.Revert();
        if (refused) ShowMessage(Format(LoadResString(IdBadValue), text), Msg::Ok | Msg::IconWarning);
        return false;
    }
    step.Push(712);
    ++m_changeCount;
    if (GetHandle()) Redraw();
    return true;
}

void CMatrix::EditKey(int key) {
    if (key == WXK_RETURN) {
        // Only an open editor commits.
        if (!EditorOpen || !CellEdit) return;
        const std::wstring text = CellEdit->GetValue().ToStdWstring();
        CloseCellEditor();
        CommitText(text);
        MoveCursor(1, 0);
    }
}

bool CMatrix::OnMatrixKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (EditorOpen) return false;
    switch (key) {
        case WXK_RIGHT: MoveCursor(1, 0); return true;
        case WXK_LEFT: MoveCursor(-1, 0); return true;
        case WXK_DOWN: MoveCursor(0, 1); return true;
        case WXK_UP: MoveCursor(0, -1); return true;
        case WXK_F2: {
            std::wstring zero;
            CNumber(0.0).Format(zero, 0);
            OpenCellEditor(zero, true);
            return true;
        }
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
