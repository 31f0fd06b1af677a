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
#include "model/calendars/WorkWeek.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Messages.h"
#include "views/grid/GridHosts.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "platform/Text.h"
#include "views/ViewHosts.h"
#include "views/timetable/TimeTable.h"

namespace lumora {

void CTimeTable::GetCellPeriod(TimeValue t, TimeValue& start, TimeValue& finish, int unit, int row) {
    if (unit < 2) unit = Settings.PeriodUnit;
    EditUnit = unit;
    switch (unit) {
        case 2: case 3: case 4: case 6: case 14: case 15: case 16:
            CActualsArray::PeriodOf(unit, t, start, finish);
            break;
        case 7: {
            start = TIME::DayStart(t);
            finish = start + 86399;
            // A week task's day is cut into its own working intervals; a
            // time outside them takes the nearest one after it, else the
            // last.
            const auto intervals = RowDayIntervals(row, t);
            if (!intervals.empty()) {
                const TimeValue day = start;
                const TimeValue offset = t - day;
                auto chosen = intervals.back();
                for (const auto& iv : intervals)
                    if (offset < iv.second) {
                        chosen = iv;
                        break;
                    }
                start = day + chosen.first;
                finish = day + chosen.second;
            }
            break;
        }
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

std::vector<std::pair<int32_t, int32_t>> CTimeTable::RowDayIntervals(int row, TimeValue t) {
    std::vector<std::pair<int32_t, int32_t>> out;
    if (!ViewPart || ViewPart->GetDataType() != DataType::WeekTask || !Table || row < 0 || row >= Table->GetRowCount() ||
        !Table->IsDataRow(row))
        return out;
    const CWorkWeek* week = WeekOfRow(row);
    if (!week) return out;
    const CWorkDay& day = week->GetDay(t);
    for (int k = 0; k < 4; ++k) {
        if (day.IsUnused(k)) continue;
        const int32_t from = std::max(0, day.Start[k]), to = day.EffectiveEnd(k);
        if (to > from) out.emplace_back(from, to);
    }
    return out;
}

const CWorkWeek* CTimeTable::WeekOfRow(int row) {
    if (!ViewPart || ViewPart->GetDataType() != DataType::WeekTask || !Table || row < 0 ||
        row >= Table->GetRowCount() || !Table->IsDataRow(row))
        return nullptr;
    auto* weekTask = dynamic_cast<CWeekTask*>(Table->GetRowObject(row));
    if (!weekTask || weekTask->DayPeriodSet.Week.Days[0].WorkSeconds <= 0) return nullptr;
    return &weekTask->DayPeriodSet.Week;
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
    return element && (!ViewPart || ViewPart->CanEdit(element)) && CanEditPeriodValue(*element, EditField, EditUnit);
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
    if (CBaseData* element = Table->GetRowObject(cell->Row)) {
        CActuals* record = FindCellActual(*element);
        SetCurrentObject(record);
        // The record behind the cell in the properties pane.
        if (IGridFrame* frame = GetGridFrame(); frame && record)
            frame->FillPropertyList(record, dynamic_cast<CGridTable*>(Table), true, 0);
    }
    if (GetHandle()) SetFocus();
    RefreshOverlay();
    return true;
}

CActuals* CTimeTable::FindCellActual(CBaseData& element) {
    if (auto* task = dynamic_cast<CTask*>(&element)) return task->FindActualRecord(EditStart, EditFinish, EditField);
    if (auto* res = dynamic_cast<CRes*>(&element))
        if (CProject* project = ProjectOf(res)) return project->Actuals.FindAssignmentActual(res, EditStart, EditFinish, EditField);
    if (auto* weekTask = dynamic_cast<CWeekTask*>(&element)) return weekTask->FindPeriod(EditStart, EditFinish, EditField, false);
    if (auto* resource = dynamic_cast<CResourcePool*>(&element))
        if (CProject* project = resource->Proj())
            return project->Actuals.FindResourceActual(resource, EditStart, EditFinish, EditField);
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

void CTimeTable::MovePeriod(int direction, bool shift, bool ctrl) {
    if (CellEditOpen) CommitCellEdit();
    if (!SetupSelectedCell()) return;
    const TimeValue oldStart = EditStart, oldTime = SelectedTime;
    const auto intervals = EditUnit == 7 ? RowDayIntervals(EditRow, SelectedTime) : decltype(RowDayIntervals(0, 0)){};
    if (!intervals.empty()) {
        MoveWithinDays(direction, ctrl, intervals);
    } else if (direction > 0) {
        SelectedTime = EditFinish + 1;
        if (EditUnit == 8) SelectedTime -= SelectedTime % 3600;
        else if (EditUnit == 7) SelectedTime = TIME::DayStart(SelectedTime);
        if (EditUnit == 7 || EditUnit == 8)
            for (int guard = 0; guard < 400 && !IsWorkTime(SelectedTime, EditUnit); ++guard)
                SelectedTime += EditUnit == 8 ? 3600 : 86400;
        SelectedTime += 1;
    } else {
        TimeValue start = 0, finish = 0;
        SelectionAnchor = 0;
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
    // Shift+Right keeps the start of the cells passed over; every other
    // move selects one cell again.
    SelectionAnchor = direction > 0 && shift ? (SelectionAnchor > 0 ? SelectionAnchor : oldStart) : 0;
    SetupSelectedCell();
    // A selection that leaves the visible range takes the range with it.
    const TimeValue rangeStart = GetRangeStart(), rangeEnd = GetRangeEnd();
    if (direction < 0 && EditStart < rangeStart)
        ScrollRangeBy(std::min(SelectedTime - oldTime, EditStart - rangeStart));
    else if (direction > 0 && EditFinish > rangeEnd)
        ScrollRangeBy(std::max(SelectedTime - oldTime + 86400, EditFinish + 1 - rangeEnd));
    RefreshOverlay();
}

void CTimeTable::MoveWithinDays(int direction, bool ctrl, const std::vector<std::pair<int32_t, int32_t>>& intervals) {
    // Ctrl steps whole days at the same time of day.
    if (ctrl) {
        SelectedTime += direction > 0 ? 86400 : -86400;
        return;
    }
    const TimeValue day = TIME::DayStart(SelectedTime);
    const TimeValue offset = SelectedTime - day;
    // The interval the time lies in, or the first one after it.
    size_t at = intervals.size() - 1;
    for (size_t k = 0; k < intervals.size(); ++k)
        if (offset < intervals[k].second) {
            at = k;
            break;
        }
    const bool inside = offset >= intervals[at].first && offset < intervals[at].second;
    if (direction > 0 && at + 1 < intervals.size() && inside) {
        SelectedTime = day + intervals[at + 1].first + 1;
        return;
    }
    if (direction > 0 && !inside && offset < intervals[at].first) {
        SelectedTime = day + intervals[at].first + 1;
        return;
    }
    if (direction < 0 && at > 0) {
        SelectedTime = day + intervals[at - 1].first + 1;
        return;
    }
    // Over to the next or the previous day with working time, into its
    // first or its last interval.
    TimeValue next = day + (direction > 0 ? 86400 : -86400);
    for (int guard = 0; guard < 400 && !IsWorkTime(next, 7); ++guard) next += direction > 0 ? 86400 : -86400;
    const auto there = RowDayIntervals(EditRow, next);
    if (there.empty()) SelectedTime = next + 1;
    else SelectedTime = next + (direction > 0 ? there.front().first : there.back().first) + 1;
}

void CTimeTable::ScrollRangeBy(int64_t seconds) {
    IViewHost* view = GetView();
    if (!view || seconds == 0) return;
    const TimeValue start = view->GetViewStart(), end = view->GetViewEnd();
    if (start + seconds <= 0) return;
    view->SetViewStart(start + seconds);
    view->SetViewEnd(end + seconds);
    view->UpdateTimeSlider();
    Redraw();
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
        case WXK_LEFT: MovePeriod(-1, shift, ctrl); return true;
        case WXK_RIGHT: MovePeriod(1, shift, ctrl); return true;
        case WXK_UP:
        case WXK_DOWN:
            if (ctrl) return PassKeyToTable(key == WXK_UP ? GridKey::Up : GridKey::Down, ctrl, shift);
            MoveBand(key == WXK_UP ? -1 : 1);
            return true;
        case WXK_PAGEUP:
        case WXK_PAGEDOWN: return PassKeyToTable(key == WXK_PAGEUP ? GridKey::PageUp : GridKey::PageDown, ctrl, shift);
        case WXK_F9:
            if (auto* part = dynamic_cast<CVexoViewPart*>(ViewPart)) {
                part->CyclePaneMode();
                return true;
            }
            return false;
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

bool CTimeTable::PassKeyToTable(GridKey key, bool ctrl, bool shift) {
    // The table scrolls its rows; the cells follow its rows.
    auto* grid = dynamic_cast<CGridTable*>(Table);
    if (!grid) return false;
    GridMods mods;
    mods.ctrl = ctrl;
    mods.shift = shift;
    grid->OnKeyDown(key, mods);
    Redraw();
    return true;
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

std::wstring CTimeTable::CellTooltip(float x, float y, bool* periodText) {
    if (periodText) *periodText = false;
    const DrawnCell* cell = CellAt(x, y);
    if (!cell || !Table || !Table->IsDataRow(cell->Row)) return std::wstring();
    // Tasks and week tasks tell their cells' records; other rows nothing.
    CBaseData* element = Table->GetRowObject(cell->Row);
    auto* task = dynamic_cast<CTask*>(element);
    auto* weekTask = dynamic_cast<CWeekTask*>(element);
    if (!task && !weekTask) return std::wstring();
    CActuals* record = task ? task->FindActualRecord(cell->Start, cell->Finish, cell->FieldNo)
                            : weekTask->FindPeriod(cell->Start, cell->Finish, cell->FieldNo, false);
    std::wstring text;
    if (record) {
        record->GetFieldText(15, text);
        if (!text.empty()) return text;
    }
    std::wstring label;
    element->GetLabel(label, 19);
    if (label.empty() && task) label = task->Name;
    if (periodText) *periodText = true;
    const std::wstring format = L"%d.%m.%Y";
    return label + L"\n" + TIME::Format(cell->Start, format) + L"-" + TIME::Format(cell->Finish, format);
}

}  // namespace lumora
