// Ctrl-presses that create tasks in a task chart: on a bar the task is cut
// at the mouse time, beside it a sub-task starts there. The new piece is
// then dragged at once, in the same undo step.
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Resources.h"
#include "platform/gui/KeyboardState.h"
#include "views/TaskCommands.h"
#include "views/gantt/Gantt.h"

namespace lumora {

namespace {

constexpr int kCaptionSplit = 882, kCaptionDrag = 539, kExceptionName = 714;

bool IsUnder(const CTask* task, const CTask* summary) {
    for (const CBaseHier* p = task ? task->Parent : nullptr; p; p = p->Parent)
        if (p == summary) return true;
    return false;
}

CTask* LastChild(CTask& summary) {
    CTask* last = nullptr;
    summary.ForEachChild([&](CTask* c) { last = c; });
    return last;
}

}  // namespace

bool CGANTT::CreateByCtrlClick(float x, float y) {
    (void)y;
    if (!IsDocumentEditable() || (ViewPart && ViewPart->GetDataType() != DataType::Task)) return false;
    if (!Table || HitRow < 0 || HitRow >= Table->GetRowCount() || !Table->IsDataRow(HitRow)) return false;
    auto* row = dynamic_cast<CTask*>(Table->GetRowObject(HitRow));
    auto* list = row ? dynamic_cast<CTaskArray*>(row->pArray) : nullptr;
    if (!list || !list->Project || !CanDrag(row)) return false;
    const bool onBar = DragMode == DragSplit;
    const bool linked = KeyboardState().IsAltDown();
    CCalendar* cal = CalendarOf(row);
    const TimeValue t = SnapTime(XToTime(x), cal, false);

    // Without sub-tasks the row's task itself is split; with them, the
    // sub-task under the mouse (else the last one) is cut or followed.
    CTask* target = row;
    CTaskSplit how;
    how.Share = onBar;
    how.MustStart = !linked;
    how.At = t;
    if (row->GetFirstChildTask()) {
        auto* hit = dynamic_cast<CTask*>(m_hoverElement);
        target = IsUnder(hit, row) ? hit : LastChild(*row);
        how.Sibling = true;
        how.Share = onBar && target == hit;
    }
    if (!target || !CanDrag(target)) return false;
    if (how.Share) {
        CCalendar* own = CalendarOf(target);
        const TimeValue start = target->GetStart();
        how.Work = t <= start ? 0 : own ? own->GetWorkTime(start, t) : t - start;
    }
    BeginChange(*row, kCaptionSplit, false);
    if (linked) DrawnLinks.clear();
    CTask* piece = SplitTask(*target, how);
    if (!piece) return false;
    if (linked) {
        Data.LinkShowBits = 7;
        Data.ShowLinks = 1;
    }
    m_created = true;
    if (ViewPart) ViewPart->RefreshGrid();
    if (CProject* p = row->GetTopProject()) p->Recalculate();
    HitId = 0;
    CurrentObject = piece;
    DragTask = piece;
    DragRes = nullptr;
    if (!onBar) {
        // The drag that follows stretches the new sub-task.
        DragMode = DragFinish;
    } else if (linked) {
        // Linked to the first piece, the rest follows it: nothing to drag.
        DragMode = DragNone;
        DragTask = nullptr;
        CurrentObject = nullptr;
    } else {
        SplitJustCreated = true;
        DragMode = DragMove;
        GrabOffsetX = x - TimeToX(piece->GetStart());
    }
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::CreateExceptionByCtrlClick(float x, float y) {
    const int row = HitTestRowAt(y);
    if (!IsDocumentEditable() || !Table || row < 0 || row >= Table->GetRowCount() || !Table->IsDataRow(row))
        return false;
    auto* cal = dynamic_cast<CCalendar*>(Table->GetRowObject(row));
    if (!cal || !CanDrag(cal)) return false;
    const TimeValue day = TIME::DayStart(XToTime(x));
    // The new day is a change of its own, not left out of the undo list;
    // the drag that follows sets its finish in the same step.
    BeginChange(*cal, kCaptionDrag, false);
    m_created = true;
    cal->AddException(day, day + 86399, LoadResString(kExceptionName));
    // The list is kept sorted by start: the new day is found by its start,
    // not as the last one.
    const int index = cal->FindException(day);
    HitCalendar = cal;
    HitCalendarRow = HitRow = row;
    HitException = index;
    CurrentObject = index >= 0 && index < cal->GetExceptionCount() ? &cal->GetException(index) : nullptr;
    DragTask = nullptr;
    DragRes = nullptr;
    DragMode = index >= 0 ? DragFinish : DragNone;
    if (GetHandle()) Redraw();
    return true;
}

}  // namespace lumora
