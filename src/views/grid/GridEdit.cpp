// Cell values and the in-place editor: which cells may change, how a text
// reaches the model, and one undo step per edit gesture (a single cell, a
// range, a group distribution).
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/EditCommit.h"
#include "model/core/TextUtil.h"
#include "model/core/Values.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridCaptions.h"
#include "views/grid/GridSettings.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr CFieldDefBits kNumberField = 0x4, kYesNo = 0x800, kNeverSummed = 0x4000000;
}  // namespace

CEditDateFormatScope::CEditDateFormatScope(CBaseArray* collection, bool active) : m_array(active ? collection : nullptr) {
    if (!m_array) return;
    m_saved = m_array->DateFormat;
    m_array->DateFormat = L"%d.%m.%y %H:%M";
}

CEditDateFormatScope::~CEditDateFormatScope() {
    if (m_array) m_array->DateFormat = m_saved;
}

bool IsModelCommand(int command) {
    switch (command) {
        case CmdCopy:
        case CmdFind:
        case CmdSelectAll:
        case CmdFreezeColumns:
        case CmdFitSplitter:
        case CmdAutoFit:
        case CmdCyclePane:
        case CmdOpenElement: return false;
        default: return true;
    }
}

bool CGridTable::IsDocumentReadOnly() {
    CVexoDoc* doc = GetDocument();
    return doc && (doc->ReadOnly || doc->IsWriteProtected());
}

bool CGridTable::CanEditCell(int column, int row) {
    if (IsDocumentReadOnly()) return false;
    CGridColumnArray& set = GetColumns();
    if (column < 0 || column >= set.GetSize()) return false;
    const int field = set.GetAt(column).FieldId;
    const CGridRow* r = m_rows.GetAt(row);
    if (r && r->IsGroupRow()) {
        // A heading distributes to its members: only where the field itself
        // can be changed.
        CBaseArray* a = GetDataArray();
        return a && field >= 0 && a->IsFieldEditable(field);
    }
    if (Part && !GetCurrentObject() && !Part->CanInsertElement()) return false;
    if (Part && Part->IsFieldListMode() && column >= 2) return true;
    if (PlaceTaskMode && column >= 1) return true;
    // A related object's column is not a field of the row's object: the
    // related store decides what it changes.
    if (r && r->Object && !r->Object->Hidden) return field < 0 ? StoresRelatedValues() : r->Object->IsFieldEditable(field);
    if (ExplicitArrayFlag) return ExplicitArray ? ExplicitArray->IsFieldEditable(field) : true;
    if (Part && !Part->CanEditPart()) return false;
    if (field < 0) return true;
    CBaseArray* a = GetDataArray();
    return a && a->IsFieldEditable(field);
}

void CGridTable::SetCellValue(int column, int row, std::wstring text, bool /*commit*/) {
    CVexoDoc* doc = GetDocument();
    CBaseArray* a = GetDataArray();
    CGridColumnArray& set = GetColumns();
    if (column < 0 || column >= set.GetSize()) return;
    const int field = set.GetAt(column).FieldId;
    CGridRow* r = m_rows.GetAt(row);
    // One gesture; inside a range's the store joins the range's step.
    CEditCommit step(doc, !NoUndo);

    // A heading row: its members share the typed value.
    if (r && r->IsGroupRow()) {
        if (!CanEditCell(column, row) || !a) return;
        step.Collection(a);
        std::vector<CBaseData*> members;
        for (CBaseData* m : r->Members)
            if (m && !m->Hidden && m->IsFieldEditable(field)) members.push_back(m);
        const CFieldDefBits bits = GetColumnFieldBits(column, false);
        const bool summable = (bits & kNumberField) && !(bits & kNeverSummed) && a->GetMasterFieldSetting(field) != 0;
        if (summable && !members.empty()) {
            const double oldTotal = ValueOrZero(TextToDouble(CellText(column, row)));
            const double newTotal = ValueOrZero(TextToDouble(text));
            for (CBaseData* m : members) {
                const double v = oldTotal != 0 ? ValueOrZero(m->GetFieldValue(field)) * newTotal / oldTotal
                                               : newTotal / static_cast<double>(members.size());
                std::wstring value;
                CNumber(v).Format(value, 6);
                m->SetFieldText(field, value);
            }
        } else {
            for (CBaseData* m : members) {
                std::wstring value = text;
                m->SetFieldText(field, value);
            }
        }
        InvalidateColumnSums();
        step.Push(kCaptionCellEdit, Refresh::TableEdit);
        return;
    }
    // Place-task mode: rows 0 to 10 are fields 10 to 20 of the owner's place
    // tasks, one column each.
    if (PlaceTaskMode && PlaceTaskOwner) {
        auto& tasks = PlaceTaskOwner->PlaceTasks;
        if (column < 1 || row < 0 || row > 10 || static_cast<size_t>(column - 1) >= tasks.size() ||
            IsDocumentReadOnly())
            return;
        step.Object(PlaceTaskOwner);
        tasks[static_cast<size_t>(column - 1)]->SetFieldText(row + 10, text);
        RedrawTable();
        // The refresh may rebuild the rows; the owner stays the same.
        CTask* owner = PlaceTaskOwner;
        if (doc) doc->RefreshNeeded = true;
        step.Push(LoadResString(kCaptionCellEdit), Refresh::NoRecalc);
        PlaceTaskOwner = owner;
        return;
    }
    // Field-list mode: one row per field of the collection; columns 2 to 5
    // are its name, decimals, formula and source field.
    if (Part && Part->IsFieldListMode() && a && row >= 0 && row < a->GetFieldCount()) {
        if (column < 2 || column > 5 || IsDocumentReadOnly()) return;
        step.FieldSettings(a);
        switch (column) {
            case 2: a->MakeUniqueName(row, text); break;
            case 3: a->SetFieldDecimals(row, static_cast<int>(TextToDouble(text))); break;
            case 4:
                a->ExpandFormulaRefs(text, 1);
                a->GetFormulaRef(row) = text;
                break;
            case 5: a->SetMasterFieldOption(row, text.empty() ? -1 : a->FindFieldByName(text)); break;
            default: break;
        }
        InvalidateColumnSums();
        step.Push(kCaptionCellEdit, Refresh::TableEdit);
        return;
    }
    // The heading: the column's field takes the text as its own name.
    if (row == -1) {
        if (a && field >= 0 && !IsDocumentReadOnly()) {
            step.Collection(a);
            a->RenameField(field, text);
            RedrawTable();
        }
        InvalidateColumnSums();
        step.Push(kCaptionCellEdit, Refresh::TableEdit);
        return;
    }
    if (!r || !r->IsDataRow() || !CanEditCell(column, row)) {
        InvalidateColumnSums();
        return;
    }
    CBaseData* object = r->Object;
    CBaseArray* own = object->GetFieldArray();
    const int type = GetDataType();
    if (!text.empty() && text[0] == L'=' && own) {
        // "=Name" copies the object's text of the field so named.
        const int other = own->FindFieldByName(text.substr(1));
        if (other >= 0) {
            std::wstring value;
            object->GetFieldText(other, value);
            text = value;
        }
    }
    const CFieldDefBits bits = GetColumnFieldBits(column, false);
    int relatedCaption = kCaptionCellEdit;
    CObject* relatedTarget = field < 0 ? RelatedUndoTarget(*r, set.GetAt(column), relatedCaption) : nullptr;
    // What the cell touches: the related collection, the row's whole
    // collection (an own field, a column without a field, a field whose
    // change reaches the other elements), the element with its dependents,
    // or the one field. A related collection's step is named after it; a
    // field's step takes the field's caption.
    std::wstring caption;
    int captionId = -1;
    if (relatedTarget) {
        step.Collection(relatedTarget);
        captionId = relatedCaption;
    } else if (own && (field < 0 || r->OwnField >= 0)) {
        step.Collection(own);
        caption = LoadResString(kCaptionCellEdit);
    } else if (step.Cell(object, field, own ? bits : 0)) {
        caption = LoadResString(kCaptionCellEdit);
    }
    if (r->TextRef && field == TextRefField) {
        *r->TextRef = text;
        if (doc) doc->LookupIndexFlag = true;
    } else if (field >= 0) {
        object->SetFieldText(field, text);
    } else if (type == DataType::Task || type == DataType::TaskPool || type == DataType::Place) {
        StoreRelatedValue(*r, set.GetAt(column), text);
    }
    InvalidateColumnSums();
    if (caption.empty()) step.Push(captionId, Refresh::TableEdit);
    else step.Push(caption, Refresh::TableEdit);
    if (Part) Part->CellValueStored(object);
}

void CGridTable::ClearSelectedCells() {
    if (IsDocumentReadOnly()) return;
    CVexoDoc* doc = GetDocument();
    int c0, r0, c1, r1;
    if (IsSelectionCollapsed() || !GetSelectionBounds(c0, r0, c1, r1)) {
        SetCellValue(GetCurrentColumn(), CurrentRow, L"", true);
    } else {
        int left, top, right, bottom;
        GetSelectionRect(left, top, right, bottom);
        CObject* target = Part && Part->GetUndoTarget() ? Part->GetUndoTarget() : GetDataArray();
        CEditCommit step(doc, !NoUndo);
        step.Collection(target);
        for (int r = std::max(0, top); r <= bottom && r < GetRowCount(); ++r) {
            if (!IsRowDataRow(r)) continue;
            for (int c = std::max(1, left); c <= right; ++c) SetCellValue(c, r, L"", false);
        }
        step.Push(kCaptionCellEdit, Refresh::TableEdit);
        RedrawTable();
    }
    // The cursor stays, so nothing else tells the pane its row was emptied:
    // a single cell as much as a range.
    if (doc) doc->RefreshProperties();
}

// --- The in-place editor ---

void CGridTable::BeginCellEdit(wchar_t typed) {
    if (EditorOpen || !Editor) return;
    if (CurrentRow >= 0 && !CanEditCell(GetCurrentColumn(), CurrentRow)) return;
    if (CurrentRow < m_layout->TopRow) SetCurrentCell(CurrentRow, true, 0, false);
    float x, y, w, h;
    GetCellRect(x, y, w, h, GetCurrentColumn(), CurrentRow);
    Editor->OpenAt(static_cast<int>(x + 1), static_cast<int>(y + 1), static_cast<int>(x + w - 2), static_cast<int>(y + h - 2));
    if (typed != 0) {
        Editor->SetEditorText(std::wstring(1, typed));
    } else {
        std::wstring text;
        {
            CEditDateFormatScope dates(GetDataArray(), true);
            GetCellText(GetCurrentColumn(), CurrentRow, text);
        }
        Editor->SetEditorText(text);
        F2Edit = 1;
    }
    EditorOpen = 1;
}

bool CGridTable::IsNewElementRow(int row) {
    return row >= 0 && (row >= GetRowCount() || !IsRowDataRow(row)) && !(m_rows.GetAt(row) && m_rows.GetAt(row)->IsGroupRow());
}

bool CGridTable::RefusesPlaceText(const std::wstring& text) {
    CVexoDoc* doc = GetDocument();
    const int column = GetCurrentColumn();
    CGridColumnArray& set = GetColumns();
    if (!doc || GetDataType() != DataType::Task || column < 0 || column >= set.GetSize() ||
        set.GetAt(column).FieldId != TaskField::Place || Trim(text).empty())
        return false;
    // A summary row takes its place by id.
    const CGridRow* r = m_rows.GetAt(CurrentRow);
    if (r && r->Object && r->Object->GetTypeCode() == DataType::Task && static_cast<CTask*>(r->Object)->IsProjectSummary)
        return false;
    if (CTask::PlaceNamedBy(doc->GetPlaceArray(), text)) return false;
    // A path that names no place would take the task off its place unseen.
    doc->ShowMessageBar(Format(LoadResString(kMessageNoSuchPlace), Trim(text).c_str()));
    return true;
}

void CGridTable::StoreTextAtSelection(const std::wstring& text, bool filledWithText, bool single) {
    CVexoDoc* doc = GetDocument();
    if (RefusesPlaceText(text)) return;
    // Typing into the row under the last element makes the element first.
    const bool newRow = IsNewElementRow(CurrentRow);
    {
        CEditDateFormatScope dates(GetDataArray(), filledWithText);
        if (newRow && single && !PlaceTaskMode && Part && !Part->IsFieldListMode()) {
            // The insertion declares the gesture's step; the store joins it.
            CEditCommit step(doc, !NoUndo);
            step.Collection(GetDataArray());
            if (Part->InsertElementAtCurrentRow()) {
                // The new element has its dates before its first value; a
                // link without its ends yet would not survive the run.
                if (doc && GetDataType() != DataType::Link) doc->RecalcAll();
                RowsChanged();
                SetCellValue(GetCurrentColumn(), CurrentRow, text, true);
            }
            step.Push(544, Refresh::TableEdit);
        } else if (single) {
            SetCellValue(GetCurrentColumn(), CurrentRow, text, true);
        } else {
            int left, top, right, bottom;
            GetSelectionRect(left, top, right, bottom);
            DrawSelection();
            CObject* target = Part && Part->GetUndoTarget() ? Part->GetUndoTarget() : GetDataArray();
            CEditCommit step(doc, !(NoUndo || IsDocumentReadOnly()));
            step.Collection(target);
            for (int r = std::max(0, top); r <= bottom && r < GetRowCount(); ++r) {
                if (!IsRowDataRow(r)) continue;
                for (int c = std::max(1, left); c <= right; ++c) SetCellValue(c, r, text, false);
            }
            Selection = {-1, -1, -1, -1};
            DrawSelection();
            RedrawTable();
            step.Push(kCaptionCellEdit, Refresh::TableEdit);
        }
    }
}

bool CGridTable::EndCellEdit(GridKey key) {
    if (!EditorOpen || !Editor) return true;
    if (!F2Edit) {
        // Without F2 the arrows leave the editor only at the text's edges.
        const long caret = Editor->GetCaret();
        const long length = static_cast<long>(Editor->GetEditorText().size());
        if (key == GridKey::Left && (caret != 0 || Editor->HasSelectedText())) return false;
        if (key == GridKey::Right && (caret != length || Editor->HasSelectedText())) return false;
    }
    EditorOpen = 0;
    const bool filledWithText = F2Edit != 0;
    F2Edit = 0;
    Editor->CloseEditor();
    const bool store = key == GridKey::Tab || key == GridKey::Enter || key == GridKey::Left || key == GridKey::Up ||
                       key == GridKey::Right || key == GridKey::Down;
    if (!store) return key != GridKey::Escape;

    const std::wstring text = Editor->GetEditorText();
    const bool single = IsSelectionCollapsed() || Selection == std::array<int32_t, 4>{-1, -1, -1, -1};
    StoreTextAtSelection(text, filledWithText, single);
    if (key == GridKey::Enter) {
        switch (TableSettings().EnterMove) {
            case 1:
                SetCurrentCell(CurrentRow + 1, true, 0, false);
                Selection = {-1, -1, -1, -1};
                break;
            case 3:
                SetCurrentCell(CurrentRow - 1, true, 0, false);
                Selection = {-1, -1, -1, -1};
                break;
            case 2: MoveToNextColumn(); break;
            case 4: MoveToPreviousColumn(); break;
            default: break;
        }
    }
    return true;
}

void CGridTable::HandleEditKey(GridKey key) {
    const bool handled = key == GridKey::F2 || (EditorOpen && (key == GridKey::Enter || key == GridKey::Escape ||
                                                               key == GridKey::Left || key == GridKey::Up ||
                                                               key == GridKey::Right || key == GridKey::Down));
    if (!handled) return;
    if (key == GridKey::F2) {
        if (!EditorOpen) BeginCellEdit(0);
        F2Edit = 1;
        return;
    }
    F2Edit = 0;
    if (EndCellEdit(key)) RepaintNow();
}

void CGridTable::OnChar(wchar_t ch, GridMods mods) {
    const bool control = ch == L'\b' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == 0x1b;
    if (mods.alt) {
        BeginCellEdit(ch);
        if (ch == L'\r' || ch == 0x1b) EditorOpen = 0;
        return;
    }
    if (mods.ctrl) {
        if (ch == L'\r' || ch == L'\n') {
            if (CGridRow* r = m_rows.GetAt(CurrentRow)) SetRowMarked(CurrentRow, !(IsWholeTableSelected() || r->Marked));
            SetCurrentCell(CurrentRow + 1, true, 0, false);
        } else if (ch == 0x1b) {
            EditorOpen = 0;
        }
        return;
    }
    if (control) {
        EditorOpen = 0;
        return;
    }
    if (ch == L' ') {
        const int column = GetCurrentColumn();
        if (!EditorOpen && (GetColumnFieldBits(column, true) & kYesNo) && CanEditCell(column, CurrentRow)) {
            // A space toggles the yes/no cells of the selection.
            CEditCommit step(GetDocument(), !NoUndo);
            step.Collection(GetDataArray());
            const bool on = CellText(column, CurrentRow).empty() || CellText(column, CurrentRow) == L"0";
            int left = column, top = CurrentRow, right = column, bottom = CurrentRow;
            if (!IsSelectionCollapsed()) GetSelectionRect(left, top, right, bottom);
            for (int r = std::max(0, top); r <= bottom && r < GetRowCount(); ++r)
                for (int c = std::max(1, left); c <= right; ++c)
                    if (GetColumnFieldBits(c, true) & kYesNo) SetCellValue(c, r, on ? L"1" : L"0", false);
            step.Push(kCaptionCellEdit, Refresh::TableEdit);
            RedrawTable();
        }
        return;
    }
    BeginCellEdit(ch);
}

}  // namespace lumora
