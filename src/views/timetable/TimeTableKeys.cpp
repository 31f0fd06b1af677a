// The selected cell: one band of one row over one period, chosen by a click
// or moved by the keys, marked over the cells, with the keys that type,
// clear, copy and paste its value, and the tooltip of a cell.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "views/timetable/TimeTable.h"

namespace lumora {

void CTimeTable::GetCellPeriod(TimeValue t, TimeValue& start, TimeValue& finish, int unit, int) {
    if (unit < 2) unit = Settings.PeriodUnit;
    EditUnit = unit;
    switch (unit) {
        case 2: case 3: case 4: case 6: case 14: case 15: case 16:
            CActualsArray::PeriodOf(unit, t, start, finish);
            break;
        case 7:
            start = TIME::DayStart(t);
            finish = start + 86399;
            break;
        case 8:
            start = t - ((t % 3600) + 3600) % 3600;
            finish = start + 3599;
            break;
        case 9: case 17: {
            CPeriodList spans;
            BuildTimeValues(spans, unit, GetRangeStart(), GetRangeEnd());
            bool found = false;
            for (int k = 0; k + 1 < spans.GetSize() && !found; ++k)
                if (spans[k].Start <= t && t <= spans[k].Finish) {
                    start = spans[k].Start;
                    finish = spans[k].Finish;
                    found = true;
                }
            if (!found) CActualsArray::PeriodOf(2, t, start, finish);
            break;
        }
        default:
            break;
    }
    PeriodLength = finish - start;
    // A Shift+Right span reaches back to where it began, never past the
    // cell's own finish.
    if (SelectionAnchor > 0 && SelectionAnchor < start) start = SelectionAnchor;
}

bool CTimeTable::SetupSelectedCell() {
    const int n = ShownFieldCount();
    if (n == 0 || SelectedBand < 0 || !Table) return false;
    EditRow = SelectedBand / n;
    const int band = SelectedBand % n;
    if (SelectedTime < 0) SelectedTime = GetRangeStart() + 1;
    const CGraphField* f = GetFieldOfBand(band);
    GetCellPeriod(SelectedTime, EditStart, EditFinish, f ? UnitOfField(*f) : Settings.PeriodUnit, EditRow);
    EditField = f ? f->FieldNo : -1;
    return EditRow >= 0 && EditRow < Table->GetRowCount();
}

bool CTimeTable::IsSelectedCellEditable() {
    if (!SetupSelectedCell() || EditField < 0 || !Table->IsDataRow(EditRow) || !IsDocumentEditable()) return false;
    CBaseData* element = Table->GetRowObject(EditRow);
    return element && (!ViewPart || ViewPart->CanEdit(element)) && CanEditPeriodValue(*element, EditField);
}

bool CTimeTable::SelectCellAt(float x, float y) {
    const DrawnCell* cell = CellAt(x, y);
    const int n = ShownFieldCount();
    if (!cell || n == 0 || !Table || !Table->IsDataRow(cell->Row)) return false;
    SelectionAnchor = 0;
    SelectedTime = cell->Start + 1;
    SelectedBand = cell->Row * n + cell->Band;
    SetupSelectedCell();
    Table->MakeRowCurrent(cell->Row);
    if (CBaseData* element = Table->GetRowObject(cell->Row)) SetCurrentObject(FindCellActual(*element));
    if (GetHandle()) SetFocus();
    RefreshOverlay();
    return true;
}

CActuals* CTimeTable::FindCellActual(CBaseData& element) {
    if (auto* task = dynamic_cast<CTask*>(&element)) return task->FindActualRecord(EditStart, EditFinish, EditField);
    if (auto* res = dynamic_cast<CRes*>(&element))
        if (CProject* project = ProjectOf(res)) return project->Actuals.FindAssignmentActual(res, EditStart, EditFinish, EditField);
    if (auto* weekTask = dynamic_cast<CWeekTask*>(&element)) return weekTask->FindPeriod(EditStart, EditFinish, EditField, false);
    return nullptr;
}

bool CTimeTable::CellMarkRect(RectF& rect) {
    const int n = ShownFieldCount();
    if (n == 0 || SelectedBand < 0 || !Table) return false;
    const int row = SelectedBand / n, band = SelectedBand % n;
    if (row >= Table->GetRowCount()) return false;
    TimeValue start = 0, finish = 0;
    const int unit = EditUnit;
    const int64_t length = PeriodLength;
    const CGraphField* f = GetFieldOfBand(band);
    GetCellPeriod(SelectedTime < 0 ? GetRangeStart() + 1 : SelectedTime, start, finish,
                  f ? UnitOfField(*f) : Settings.PeriodUnit, row);
    EditUnit = unit;
    PeriodLength = length;
    float top = 0, height = 0;
    GetRowPosition(row, top, height);
    const float b = height / static_cast<float>(n);
    const float y1 = top + static_cast<float>(band) * b;
    if (y1 < GetHeaderHeight()) return false;
    const float x1 = TimeToX(start), x2 = TimeToX(finish);
    rect = RectF{x1, y1 + 1, x2 - x1, b - 2};
    return rect.Width > 0 && rect.Height > 0;
}

void CTimeTable::DrawCellMark(BaseGraphics& g) {
    RectF r;
    if (!CellMarkRect(r)) return;
    const int row = SelectedBand / ShownFieldCount();
    // A cell that takes no typed value is framed in red.
    bool editable = false;
    {
        const int keptRow = EditRow, keptField = EditField, keptUnit = EditUnit;
        const TimeValue keptStart = EditStart, keptFinish = EditFinish;
        const int64_t keptLength = PeriodLength;
        editable = IsSelectedCellEditable() && EditRow == row;
        EditRow = keptRow, EditField = keptField, EditUnit = keptUnit;
        EditStart = keptStart, EditFinish = keptFinish, PeriodLength = keptLength;
    }
    MarkEditable = editable;
    CLine frame;
    frame.Color = editable ? 0xFF000000u : 0xFFFF0000u;
    frame.Width = 1.0f;
    for (int i = 0; i < 3; ++i)
        frame.DrawRectF(g, RectF{r.X + static_cast<float>(i), r.Y, r.Width - 2.0f * static_cast<float>(i), r.Height});
}

void CTimeTable::DrawOverlay(BaseGraphics& g) {
    CGANTT::DrawOverlay(g);
    DrawCellMark(g);
}

void CTimeTable::MovePeriod(int direction, bool shift) {
    if (CellEditOpen) CommitCellEdit();
    if (!SetupSelectedCell()) return;
    const TimeValue oldStart = EditStart;
    if (direction > 0) {
        SelectedTime = EditFinish + 1;
        if (EditUnit == 8) SelectedTime -= SelectedTime % 3600;
        else if (EditUnit == 7) SelectedTime = TIME::DayStart(SelectedTime);
        if (EditUnit == 7 || EditUnit == 8)
            for (int guard = 0; guard < 400 && !IsWorkTime(SelectedTime, EditUnit); ++guard)
                SelectedTime += EditUnit == 8 ? 3600 : 86400;
        SelectedTime += 1;
        // Shift keeps the start of the cells passed over.
        SelectionAnchor = shift ? (SelectionAnchor > 0 ? SelectionAnchor : oldStart) : 0;
    } else {
        // Every move recomputes the span: Left selects one cell again.
        SelectionAnchor = 0;
        TimeValue start = 0, finish = 0;
        GetCellPeriod(SelectedTime, start, finish, EditUnit, EditRow);
        SelectedTime = start - 1;
        if (EditUnit == 7 || EditUnit == 8) {
            SelectedTime = EditUnit == 8 ? SelectedTime - SelectedTime % 3600 : TIME::DayStart(SelectedTime);
            for (int guard = 0; guard < 400 && !IsWorkTime(SelectedTime, EditUnit); ++guard)
                SelectedTime -= EditUnit == 8 ? 3600 : 86400;
        }
        GetCellPeriod(SelectedTime, start, finish, EditUnit, EditRow);
        SelectedTime = start + 1;
    }
    SetupSelectedCell();
    RefreshOverlay();
}

bool CTimeTable::IsWorkTime(TimeValue t, int unit) {
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) return true;
    const TimeValue to = t + (unit == 8 ? 3600 : 86400);
    return doc->DocCalendar.GetWorkTime(t, to) > 0;
}

void CTimeTable::MoveBand(int step) {
    if (CellEditOpen) CommitCellEdit();
    const int n = ShownFieldCount();
    if (n == 0 || !Table || Table->GetRowCount() == 0) return;
    const int last = Table->GetRowCount() * n - 1;
    SelectedBand = std::clamp(SelectedBand < 0 ? 0 : SelectedBand + step, 0, last);
    SelectionAnchor = 0;
    Table->MakeRowCurrent(SelectedBand / n);
    SetupSelectedCell();
    RefreshOverlay();
}

void CTimeTable::OpenEditorOnSelection(const std::wstring& typed, bool valueText) {
    if (!IsSelectedCellEditable()) return;
    CBaseData* element = Table->GetRowObject(EditRow);
    const std::wstring current = ValueTextOf(*element);
    float top = 0, height = 0;
    GetRowPosition(EditRow, top, height);
    const int n = ShownFieldCount();
    const float b = height / static_cast<float>(n);
    const RectF rect{TimeToX(EditStart), top + static_cast<float>(SelectedBand % n) * b, 0, b};
    ShowCellEditor(RectF{rect.X, rect.Y, TimeToX(EditFinish) - rect.X, rect.Height}, current,
                   valueText ? current : typed, valueText);
}

bool CTimeTable::ClearSelectedCell() {
    if (CellEditOpen || !IsSelectedCellEditable()) return false;
    std::wstring error;
    const bool done = RecordPeriodValue(EditRow, EditField, EditStart, EditFinish, L"", error);
    Redraw();
    return done;
}

bool CTimeTable::PasteIntoSelectedCell(const std::wstring& text) {
    // The same test as the double click: a cell that takes no typed value
    // takes no pasted one either.
    if (CellEditOpen || !IsSelectedCellEditable()) return false;
    std::wstring error;
    std::wstring clean = text;
    while (!clean.empty() && (clean.back() == L'\n' || clean.back() == L'\r' || clean.back() == L'\t')) clean.pop_back();
    const bool done = RecordPeriodValue(EditRow, EditField, EditStart, EditFinish, clean, error);
    if (!error.empty()) ShowErrorMessage(error);
    if (done) MovePeriod(1, false);
    Redraw();
    return done;
}

std::wstring CTimeTable::SelectedCellText() {
    if (CellEditOpen || !SetupSelectedCell() || EditField < 0 || !Table->IsDataRow(EditRow)) return std::wstring();
    // Tasks and assignments copy their record; other rows nothing.
    CBaseData* element = Table->GetRowObject(EditRow);
    const bool copies = dynamic_cast<CTask*>(element) || dynamic_cast<CRes*>(element);
    CActuals* record = copies ? FindCellActual(*element) : nullptr;
    std::wstring text;
    if (record) CNumber(record->Value.GetValue()).Format(text, 9, false, true);
    while (text.find(L'.') != std::wstring::npos && (text.back() == L'0' || text.back() == L'.')) text.pop_back();
    return text;
}

bool CTimeTable::CopySelectedCell() {
    const std::wstring text = SelectedCellText();
    if (text.empty()) return false;
    wxClipboardLocker lock;
    if (!lock) return false;
    return wxTheClipboard->SetData(new wxTextDataObject(wxString(text.c_str())));
}

bool CTimeTable::PasteFromClipboard() {
    std::wstring text;
    {
        wxClipboardLocker lock;
        if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return false;
        wxTextDataObject data;
        if (!wxTheClipboard->GetData(data)) return false;
        text = data.GetText().ToStdWstring();
    }
    return PasteIntoSelectedCell(text);
}

bool CTimeTable::HandleTableKey(int key, bool ctrl, bool shift) {
    switch (key) {
        case WXK_LEFT: MovePeriod(-1, shift); return true;
        case WXK_RIGHT: MovePeriod(1, shift); return true;
        case WXK_UP:
        case WXK_DOWN:
            if (ctrl) return false;
            MoveBand(key == WXK_UP ? -1 : 1);
            return true;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // A closed editor commits nothing: Enter only moves on.
            if (CellEditOpen) CommitCellEdit();
            MovePeriod(1, false);
            return true;
        case WXK_ESCAPE: HideCellEditor(); return true;
        case WXK_DELETE:
        case WXK_BACK: ClearSelectedCell(); return true;
        case WXK_F2: OpenEditorOnSelection(std::wstring(), true); return true;
        case WXK_SPACE: ToggleSelectedCell(); return true;
        case WXK_HOME:
        case WXK_END: {
            if (CellEditOpen) CommitCellEdit();
            SelectionAnchor = 0;
            TimeValue start = 0, finish = 0;
            GetCellPeriod(key == WXK_HOME ? GetRangeStart() : GetRangeEnd() - 1, start, finish, Settings.PeriodUnit, EditRow);
            SelectedTime = start + 1;
            const int n = ShownFieldCount();
            if (ctrl && n > 0 && Table && Table->GetRowCount() > 0) {
                const int row = key == WXK_HOME ? 0 : Table->GetRowCount() - 1;
                SelectedBand = row * n;
                Table->MakeRowCurrent(row);
            }
            SetupSelectedCell();
            RefreshOverlay();
            return true;
        }
        default: break;
    }
    if (ctrl && (key == 'C' || key == 'c')) return CopySelectedCell(), true;
    if (ctrl && (key == 'V' || key == 'v')) return PasteFromClipboard(), true;
    return false;
}

bool CTimeTable::ToggleSelectedCell() {
    if (CellEditOpen || !IsSelectedCellEditable()) return false;
    auto* weekTask = dynamic_cast<CWeekTask*>(Table->GetRowObject(EditRow));
    if (!weekTask) return false;
    bool isSwitch = false;
    std::wstring next = WeekTaskSwitchText(*weekTask, EditField, EditStart, EditFinish, isSwitch);
    if (!isSwitch) return false;
    // The durations switch between one and nothing.
    if (EditField == 18 || EditField == 17) {
        const double value = GetPeriodValue(EditField, *weekTask, EditStart, EditFinish);
        next = value != 0 && value != NoValue ? std::wstring() : std::wstring(L"1");
    }
    std::wstring error;
    const bool done = RecordPeriodValue(EditRow, EditField, EditStart, EditFinish, next, error);
    MovePeriod(1, false);
    Redraw();
    return done;
}

bool CTimeTable::HandleTableChar(wchar_t c) {
    if (c < 32 || c == 127 || c == L' ') return false;
    if (!IsSelectedCellEditable()) return false;
    OpenEditorOnSelection(std::wstring(1, c), false);
    return CellEditOpen;
}

std::wstring CTimeTable::CellTooltip(float x, float y) {
    const DrawnCell* cell = CellAt(x, y);
    if (!cell || !Table || !Table->IsDataRow(cell->Row)) return std::wstring();
    auto* task = dynamic_cast<CTask*>(Table->GetRowObject(cell->Row));
    if (!task) return std::wstring();
    std::wstring text;
    if (CActuals* record = task->FindActualRecord(cell->Start, cell->Finish, cell->FieldNo)) {
        record->GetFieldText(15, text);
        if (!text.empty()) return text;
    }
    std::wstring label;
    task->GetLabel(label, 19);
    if (label.empty()) label = task->Name;
    const std::wstring format = L"%d.%m.%Y";
    return label + L"\n" + TIME::Format(cell->Start, format) + L"-" + TIME::Format(cell->Finish, format);
}

}  // namespace lumora
