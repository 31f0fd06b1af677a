// The table's key bindings as tables (Ctrl, Alt, plain and Alt+key), its
// scroll bars, the zoom and the wheel. Bindings that change the model run
// only on a document that may be changed.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/calendars/Calendar.h"
#include "model/records/EditCommit.h"
#include "model/core/Time.h"
#include "model/core/Values.h"
#include "views/grid/GridCaptions.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridSettings.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr float kZoomMin = 0.1f, kZoomMax = 8.0f, kZoomStep = 0.2f;
constexpr TimeValue kDay = 86400;
constexpr TimeValue kNoRealDate = 31536000;
// A calendar without any working day ends the search for one after a year.
constexpr int kFreeDaySearchLimit = 366;

struct KeyBinding {
    GridKey key;
    // 0: any Shift state; 1: only without Shift; 2: only with Shift.
    int shift;
    void (*run)(CGridTable& t, GridMods mods);
};

void Command(CGridTable& t, int command) { t.RunCommand(command); }

void ZoomBy(CGridTable& t, float step) {
    const float z = t.Zoom + step;
    if (step > 0 && t.Zoom > kZoomMax - kZoomStep + 1e-4f) return;
    if (step < 0 && t.Zoom < kZoomMin + kZoomStep - 1e-4f) return;
    t.SetZoomValue(z);
}

void WidenColumn(CGridTable& t, int step) {
    CGridColumnArray& set = t.GetColumns();
    const int c = t.GetCurrentColumn();
    if (c < 0 || c >= set.GetSize()) return;
    CGridColumn& col = set.GetAt(c);
    col.SetWidth(col.Width + step);
    t.UpdateColumnPositions();
    t.RepaintNow();
}

void MoveColumn(CGridTable& t, int direction) {
    CGridColumnArray& set = t.GetColumns();
    const int c = t.GetCurrentColumn();
    const int other = c + direction;
    // Column 0 is the row header and never moves.
    if (c < 1 || other < 1 || other >= set.GetSize()) return;
    CGridColumn copy;
    copy = set.GetAt(c);
    set.GetAt(c) = set.GetAt(other);
    set.GetAt(other) = copy;
    t.UpdateColumnPositions();
    t.MoveCurrentCell(other, false);
    t.RepaintNow();
}

void ToggleMarkAndMoveDown(CGridTable& t) {
    if (CGridRow* r = t.GetRow(t.CurrentRow)) t.SetRowMarked(t.CurrentRow, !(t.IsWholeTableSelected() || r->Marked));
    t.SetCurrentCell(t.CurrentRow + 1, true, 0, false);
}

void RowHeightBy(CGridTable& t, float step) { t.ChangeRowHeightBy(step); }

const KeyBinding kCtrlKeys[] = {
    {GridKeyOf('C'), 0, [](CGridTable& t, GridMods) { Command(t, CmdCopy); }},
    {GridKeyOf('V'), 0, [](CGridTable& t, GridMods) { Command(t, CmdPaste); }},
    {GridKeyOf('X'), 0, [](CGridTable& t, GridMods) { Command(t, CmdCut); }},
    {GridKey::Tab, 0,
     [](CGridTable& t, GridMods m) {
         if (!t.EditorOpen) Command(t, m.shift ? CmdShiftEarlier : CmdShiftLater);
     }},
    {GridKeyOf('K'), 0, [](CGridTable& t, GridMods) { Command(t, CmdLinkTasks); }},
    {GridKeyOf('L'), 0, [](CGridTable& t, GridMods) { Command(t, CmdFreezeColumns); }},
    {GridKeyOf('0'), 0, [](CGridTable& t, GridMods) { t.SetZoomValue(1.0f); }},
    {GridKeyOf('1'), 0, [](CGridTable& t, GridMods) { if (t.Part) t.Part->CollapseToLevel(0); }},
    {GridKeyOf('2'), 0, [](CGridTable& t, GridMods) { if (t.Part) t.Part->CollapseToLevel(1); }},
    {GridKeyOf('3'), 0, [](CGridTable& t, GridMods) { if (t.Part) t.Part->CollapseToLevel(2); }},
    {GridKeyOf('4'), 0, [](CGridTable& t, GridMods) { if (t.Part) t.Part->CollapseToLevel(3); }},
    {GridKeyOf('5'), 0, [](CGridTable& t, GridMods) { if (t.Part) t.Part->CollapseToLevel(4); }},
    {GridKey::Delete, 0, [](CGridTable& t, GridMods) { Command(t, CmdDeleteElements); }},
    {GridKey::Enter, 0, [](CGridTable& t, GridMods) { ToggleMarkAndMoveDown(t); }},
    {GridKey::PageUp, 0, [](CGridTable& t, GridMods) { t.GoToCell(1, 0); }},
    {GridKey::Home, 0, [](CGridTable& t, GridMods) { t.GoToCell(1, 0); }},
    {GridKey::PageDown, 0,
     [](CGridTable& t, GridMods) { t.GoToCell(t.GetColumnCount() - 1, std::max(0, t.GetRowCount() - 1)); }},
    {GridKey::End, 0,
     [](CGridTable& t, GridMods) { t.GoToCell(t.GetColumnCount() - 1, std::max(0, t.GetRowCount() - 1)); }},
    {GridKeyOf('A'), 0, [](CGridTable& t, GridMods) { t.Selection = {-2, -2, -2, -2}; t.RepaintNow(); }},
    {GridKeyOf('B'), 0, [](CGridTable& t, GridMods) { Command(t, CmdBold); }},
    {GridKeyOf('I'), 0, [](CGridTable& t, GridMods) { Command(t, CmdItalic); }},
    {GridKeyOf('U'), 0, [](CGridTable& t, GridMods) { Command(t, CmdUnderline); }},
    {GridKeyOf('D'), 0, [](CGridTable& t, GridMods) { Command(t, CmdDuplicate); }},
    {GridKeyOf('F'), 0, [](CGridTable& t, GridMods) { Command(t, CmdFind); }},
    {GridKeyOf('H'), 0, [](CGridTable& t, GridMods) { Command(t, CmdReplace); }},
    {GridKey::Add, 2, [](CGridTable& t, GridMods) { ZoomBy(t, kZoomStep); }},
    {GridKey::Add, 1, [](CGridTable& t, GridMods) { Command(t, CmdIncreaseDecimals); }},
    {GridKey::Subtract, 2, [](CGridTable& t, GridMods) { ZoomBy(t, -kZoomStep); }},
    {GridKey::Subtract, 1, [](CGridTable& t, GridMods) { Command(t, CmdDecreaseDecimals); }},
    {GridKey::Left, 2, [](CGridTable& t, GridMods) { MoveColumn(t, -1); }},
    {GridKey::Left, 1, [](CGridTable& t, GridMods) { WidenColumn(t, -5); }},
    {GridKey::Right, 2, [](CGridTable& t, GridMods) { MoveColumn(t, 1); }},
    {GridKey::Right, 1, [](CGridTable& t, GridMods) { WidenColumn(t, 5); }},
    {GridKey::Up, 0, [](CGridTable& t, GridMods) { t.StepRowHeight(false); }},
    {GridKey::Down, 0, [](CGridTable& t, GridMods) { t.StepRowHeight(true); }},
    {GridKey::F9, 0, [](CGridTable& t, GridMods) { Command(t, CmdFitSplitter); }},
};

const KeyBinding kAltKeys[] = {
    {GridKey::Left, 0, [](CGridTable& t, GridMods) { Command(t, CmdOutdent); }},
    {GridKey::Right, 0, [](CGridTable& t, GridMods) { Command(t, CmdIndent); }},
    // With Shift these keys move the row (the system keys' table).
    {GridKey::Up, 1, [](CGridTable& t, GridMods) { RowHeightBy(t, -2); }},
    {GridKey::Down, 1, [](CGridTable& t, GridMods) { RowHeightBy(t, 2); }},
};

// Plain moves drop the selection unless Shift extends it.
void ClearUnlessShift(CGridTable& t, GridMods m) {
    if (!m.shift) t.ClearSelection(true);
}

const KeyBinding kPlainKeys[] = {
    {GridKey::F2, 2,
     [](CGridTable& t, GridMods) {
         if (t.GetCurrentObject()) Command(t, CmdOpenElement);
     }},
    {GridKey::F7, 0,
     [](CGridTable& t, GridMods) {
         if (CVexoDoc* doc = t.GetDocument(); doc && !t.IsDocumentReadOnly()) doc->OnRecalculate();
     }},
    {GridKey::Tab, 0,
     [](CGridTable& t, GridMods m) {
         if (t.EditorOpen) {
             if (!t.EndCellEdit(GridKey::Tab)) return;
             t.RepaintNow();
             if (m.shift) t.MoveToPreviousColumn();
             else t.MoveToNextColumn();
         } else {
             Command(t, m.shift ? CmdOutdent : CmdIndent);
         }
     }},
    {GridKey::PageUp, 0,
     [](CGridTable& t, GridMods m) {
         ClearUnlessShift(t, m);
         t.OnVScroll(CGridTable::PageUpCode, 0);
         t.SetCurrentCell(t.CurrentRow - t.CalcPageRows(false, 1.0f, 0) + 1, true, 0, false);
     }},
    {GridKey::PageDown, 0,
     [](CGridTable& t, GridMods m) {
         ClearUnlessShift(t, m);
         t.OnVScroll(CGridTable::PageDownCode, 0);
         t.SetCurrentCell(t.CurrentRow + t.CalcPageRows(false, 1.0f, 0) - 1, true, 0, false);
     }},
    {GridKey::Insert, 0, [](CGridTable& t, GridMods) { Command(t, CmdInsertRow); }},
    {GridKey::Left, 0,
     [](CGridTable& t, GridMods m) {
         ClearUnlessShift(t, m);
         t.MoveCurrentCell(t.GetCurrentColumn() - 1, true);
     }},
    {GridKey::Right, 0,
     [](CGridTable& t, GridMods m) {
         ClearUnlessShift(t, m);
         t.MoveCurrentCell(t.GetCurrentColumn() + 1, true);
     }},
    {GridKey::Up, 0,
     [](CGridTable& t, GridMods m) {
         if (t.IsComboDropped()) return;
         ClearUnlessShift(t, m);
         t.SetCurrentCell(t.CurrentRow - 1, true, 0, false);
     }},
    {GridKey::Down, 0,
     [](CGridTable& t, GridMods m) {
         if (t.IsComboDropped()) return;
         ClearUnlessShift(t, m);
         t.SetCurrentCell(t.CurrentRow + 1, true, 0, false);
     }},
    {GridKey::Home, 0,
     [](CGridTable& t, GridMods m) {
         ClearUnlessShift(t, m);
         t.MoveCurrentCell(1, true);
     }},
    {GridKey::End, 0,
     [](CGridTable& t, GridMods m) {
         ClearUnlessShift(t, m);
         t.MoveCurrentCell(t.GetColumnCount() - 1, true);
     }},
    {GridKey::F3, 0, [](CGridTable& t, GridMods) { Command(t, CmdAutoFit); }},
    {GridKey::F9, 0,
     [](CGridTable& t, GridMods) {
         if (!t.Standalone) Command(t, CmdCyclePane);
     }},
    {GridKey::Back, 1, [](CGridTable& t, GridMods) { t.ClearSelectedCells(); }},
    {GridKey::Delete, 1, [](CGridTable& t, GridMods) { ClearTableSelection(t); }},
};

const KeyBinding kSysKeys[] = {
    {GridKeyOf('Q'), 0, [](CGridTable& t, GridMods) { Command(t, CmdRedoTaskDates); }},
    {GridKey::F7, 0, [](CGridTable& t, GridMods) { Command(t, CmdRedoTaskDates); }},
    {GridKey::Delete, 0, [](CGridTable& t, GridMods) { Command(t, CmdDeleteComments); }},
    {GridKey::F2, 0, [](CGridTable& t, GridMods) { Command(t, CmdCellComment); }},
    {GridKey::F9, 0, [](CGridTable& t, GridMods) { Command(t, CmdFitSplitter); }},
    {GridKey::Up, 2, [](CGridTable& t, GridMods) { Command(t, CmdMoveRowUp); }},
    {GridKey::Down, 2, [](CGridTable& t, GridMods) { Command(t, CmdMoveRowDown); }},
    {GridKey::PageUp, 0, [](CGridTable& t, GridMods m) { t.StepSelectedValues(true, m.shift); }},
    {GridKey::PageDown, 0, [](CGridTable& t, GridMods m) { t.StepSelectedValues(false, m.shift); }},
};

template <size_t N>
bool Dispatch(const KeyBinding (&table)[N], CGridTable& t, GridKey key, GridMods mods) {
    for (const KeyBinding& b : table) {
        if (b.key != key) continue;
        if ((b.shift == 1 && mods.shift) || (b.shift == 2 && !mods.shift)) continue;
        b.run(t, mods);
        return true;
    }
    return false;
}
}  // namespace

bool CGridTable::RunCommand(int command) {
    if (IsModelCommand(command) && IsDocumentReadOnly()) return false;
    switch (command) {
        case CmdCopy: return CopyTableToClipboard(*this);
        case CmdPaste: return PasteClipboardIntoTable(*this, ShiftHeld);
        case CmdCut: return CutTableToClipboard(*this);
        case CmdFind: OpenFindDialog(false); return true;
        case CmdReplace: OpenFindDialog(true); return true;
        case CmdDuplicate: return DuplicateCurrentElement(*this);
        case CmdFitSplitter: return FitSplitterToColumn();
        case CmdDeleteComments: return DeleteCellComments(*this);
        case CmdCellComment: return EditCellComment(*this);
        default: break;
    }
    return Part && Part->RunTableCommand(command);
}

bool CGridTable::OnKeyDown(GridKey key, GridMods mods) {
    ShiftHeld = mods.shift;
    struct ShiftReset {
        CGridTable& t;
        ~ShiftReset() { t.ShiftHeld = false; }
    } reset{*this};
    if (EditorOpen && (key == GridKey::Enter || key == GridKey::Escape || key == GridKey::Left || key == GridKey::Up ||
                       key == GridKey::Right || key == GridKey::Down)) {
        if (!EndCellEdit(key)) return true;
        RepaintNow();
        // Enter and Escape end here; an arrow that closed the editor moves.
        if (key == GridKey::Enter || key == GridKey::Escape) return true;
    }
    if (key == GridKey::F2 && !EditorOpen && !mods.shift) {
        BeginCellEdit(0);
        return true;
    }
    if (mods.ctrl) {
        const bool bound = Dispatch(kCtrlKeys, *this, key, mods);
        return bound && key == GridKey::Enter;
    }
    if (mods.alt) return Dispatch(kAltKeys, *this, key, mods);
    return Dispatch(kPlainKeys, *this, key, mods);
}

void CGridTable::OnSysKeyDown(GridKey key, GridMods mods) {
    ShiftHeld = false;
    Dispatch(kSysKeys, *this, key, mods);
}

void CGridTable::SetZoomValue(float zoom) {
    Zoom = std::clamp(zoom, kZoomMin, kZoomMax);
    // Steps of 0.2 from 1.0 land on the limits exactly.
    Zoom = std::round(Zoom * 1000.0f) / 1000.0f;
    OnZoomChanged();
    if (!Standalone) {
        if (IsLocationView()) UpdateScrollBars();
        else CalcPageRows(true, 1.0f, 0);
        if (Part) Part->UpdatePartScrollBars();
    }
    RedrawTable();
}

void CGridTable::OnVScroll(int code, int position) {
    CGridLayout& layout = *m_layout;
    if (!IsLocationView()) {
        const int page = CalcPageRows(false, 1.0f, 0);
        // A line request carries its line count in the position (0: one).
        const int lines = position > 0 ? position : 1;
        switch (code) {
            case LineUp: layout.TopRow = std::max(0, layout.TopRow - lines); break;
            case LineDown: layout.TopRow += lines; break;
            case PageUpCode: layout.TopRow = std::max(0, layout.TopRow - page); break;
            case PageDownCode: layout.TopRow += page; break;
            case ThumbPosition:
            case ThumbTrack:
                if (position >= 0) layout.TopRow = position;
                break;
            default: break;
        }
        RedrawTable();
        // The chart beside the table shows the same rows: it scrolls along
        // (the wheel, a pan, the keys as well as the scroll bar).
        if (Companion) Companion->RedrawChart();
    }
    RepaintNow();
    if (Part) Part->UpdatePartScrollBars();
}

void CGridTable::OnHScroll(int code, int position) {
    CGridLayout& layout = *m_layout;
    const int before = layout.FirstScrolledColumn;
    switch (code) {
        case LineUp: layout.FirstScrolledColumn = std::max(0, before - 1); break;
        case LineDown: layout.ScrollColumns(1); break;
        case PageUpCode: layout.FirstScrolledColumn = std::max(0, before - 5); break;
        case PageDownCode: layout.ScrollColumns(5); break;
        case ThumbPosition:
        case ThumbTrack: layout.ScrollColumns(position - before); break;
        default: break;
    }
    if (layout.FirstScrolledColumn != before) {
        UpdateColumnPositions();
        RedrawTable();
    }
    RepaintNow();
    if (Part) Part->SetGridScrollRange(Part->IsFieldListMode() ? 7 : GetColumns().GetSize());
}

bool CGridTable::HandleWheel(GridMods mods, int delta, GridPoint point, int linesPerNotch) {
    if (!Part) return true;
    if (point.y < m_layout->HeaderHeight * WindowScale) {
        // Over the header the wheel scrolls columns, never rows.
        OnHScroll(delta < 0 ? LineDown : LineUp, 0);
        return true;
    }
    if (mods.shift) {
        if (!IsLocationView()) RowHeightBy(*this, delta < 0 ? 1.0f : -1.0f);
        if (Companion) Companion->RedrawChart();
        Part->UpdatePartScrollBars();
        return true;
    }
    for (int i = 0; i < std::max(1, linesPerNotch); ++i) OnVScroll(delta < 0 ? LineDown : LineUp, 0);
    return true;
}

void CGridTable::StepSelectedValues(bool up, bool shift) {
    CBaseArray* a = GetDataArray();
    CVexoDoc* doc = GetDocument();
    if (!a || IsDocumentReadOnly()) return;
    std::vector<CBaseData*> objects;
    GetSelectedObjects(objects);
    if (objects.empty()) return;
    const int column = GetCurrentColumn();
    const int field = GetColumnFieldId(column);
    if (field < 0 || !CanEditCell(column, CurrentRow)) return;
    CEditCommit step(doc, !NoUndo);
    step.Collection(a);
    if (GetColumnFieldFlag3(column)) {
        for (CBaseData* o : objects) {
            CCalendar* calendar = o->GetCalendar();
            if (!calendar || !o->IsFieldEditable(field)) continue;
            TimeValue t = o->GetDateValue(field);
            if (t > kNoRealDate) {
                if (shift) {
                    TIME::Fields f;
                    if (TIME::Split(t, f))
                        t = TIME::MakeTime(f.year + (up ? 1 : -1), f.mon + 1, f.mday, f.hour, f.min, f.sec);
                } else {
                    const TimeValue step = up ? kDay : -kDay;
                    t += step;
                    for (int n = 0; n < kFreeDaySearchLimit && calendar->IsFreeDay(TIME::DayStart(t)); ++n) t += step;
                }
            }
            o->SetDateValue(field, t);
        }
    } else if (GetColumnFieldFlag2(column)) {
        for (CBaseData* o : objects) {
            if (!o->IsFieldEditable(field)) continue;
            const double v = ValueOrZero(o->GetFieldValue(field));
            double step = 1.0;
            if (shift) {
                // A step of the value's own order of magnitude.
                if (v <= 0) continue;
                step = std::pow(10.0, std::floor(std::log10(v)));
            }
            o->SetFieldValue(field, up ? v + step : v - step);
        }
    }
    InvalidateColumnSums();
    doc->RefreshNeeded = true;
    step.Push(kCaptionCellEdit, Refresh::NoRecalc);
}

}  // namespace lumora
