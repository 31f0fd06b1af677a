// The almanac's mouse: in the band layouts the hover finds the block under
// the pointer (near its top or bottom edge: that edge, else the whole
// block) and a drag moves the task's start, finish or both by the working
// time between the snapped times, one undo step for the gesture and none
// when nothing moved; in the calendar sheet a press makes an actual at the
// pressed hour for the table's current element, which the release adds as
// one step.
#include <wx/choice.h>

#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "views/almanac/Almanac.h"

namespace lumora {

namespace {

// Within this many pixels of a block's top or bottom the edge is taken.
constexpr float kEdge = 6;
constexpr int kSheetActualField = 17;

}  // namespace

int CAlmanac::AreaAt(wxPoint point) const {
    for (size_t i = 0; i < Areas.size(); ++i) {
        const RectF& r = Areas[i].Rect;
        const float x0 = std::trunc(r.X), y0 = std::trunc(r.Y);
        const float x1 = std::trunc(r.X + r.Width), y1 = std::trunc(r.Y + r.Height);
        if (Areas[i].Element && point.x >= x0 && point.x < x1 && point.y >= y0 && point.y < y1) return static_cast<int>(i);
    }
    return -1;
}

void CAlmanac::Hover(wxPoint point) {
    const int at = AreaAt(point);
    CBaseData* before = HitElement;
    if (at < 0) {
        HitElement = nullptr;
        AlmanacDrag = 0;
        SetCursor(wxNullCursor);
    } else {
        const RectF& r = Areas[static_cast<size_t>(at)].Rect;
        HitElement = Areas[static_cast<size_t>(at)].Element;
        const float y = static_cast<float>(point.y);
        if (y - std::trunc(r.Y) < kEdge) AlmanacDrag = 1;
        else if (std::trunc(r.Y + r.Height) - y < kEdge) AlmanacDrag = 2;
        else AlmanacDrag = 3;
        SetCursor(wxCursor(AlmanacDrag == 3 ? wxCURSOR_SIZING : wxCURSOR_SIZENS));
        EditRow = -1;
        if (Table)
            for (int row = 0; row < Table->GetRowCount(); ++row)
                if (Table->GetRowObject(row) == HitElement) {
                    EditRow = row;
                    break;
                }
        DragTime = PointToTime(point);
    }
    if (before != HitElement && GetHandle()) RefreshOverlay();
}

void CAlmanac::DragTo(wxPoint point) {
    auto* task = dynamic_cast<CTask*>(HitElement);
    if (!task || AlmanacDrag == 0) return;
    CCalendar* cal = CalendarOf(task);
    const TimeValue u = SnapDragTime(PointToTime(point), cal);
    auto work = [cal](TimeValue a, TimeValue b) -> int64_t {
        return b >= a ? cal->GetWorkTime(a, b) : -cal->GetWorkTime(b, a);
    };
    const int64_t delta = work(DragTime, u);
    if (delta == 0) return;
    // The gesture's one step opens at its first real change.
    BeginChange(*task, kDragCaption, false);
    switch (AlmanacDrag) {
        case 3:
            MoveTaskBy(*task, delta);
            DragTime = u;
            break;
        case 1: {
            const TimeValue finish = task->Plan.Finish;
            const TimeValue start = std::min(cal->AddWorkTime(task->GetStart(), delta), finish);
            task->SetDuration(CPeriod(CapDuration(cal->GetWorkTime(start, finish))), true, true);
            task->SetMustStart(start, false);
            task->Plan.Start = start;
            DragTime = u;
            break;
        }
        case 2: {
            const TimeValue finish = std::max(u, task->GetStart());
            task->Plan.Finish = finish;
            task->SetDuration(CPeriod(CapDuration(cal->GetWorkTime(task->GetStart(), finish))), true, true);
            DragTime = u;
            break;
        }
        default: break;
    }
    task->CalcDates();
    LiveUpdate(*task);
}

void CAlmanac::EndDrag() {
    m_dragging = false;
    EndChange(true);
    DragStarted = false;
    HitElement = nullptr;
    if (GetHandle()) Redraw();
}

bool CAlmanac::SheetDayAt(wxPoint point, TimeValue& day, int& column) const {
    if (DaysPerRow < 1 || ColumnWidth <= 0 || HourHeight <= 0) return false;
    const float hh = GetHeaderHeight();
    if (static_cast<float>(point.y) < hh) return false;
    column = std::clamp(static_cast<int>(static_cast<float>(point.x) / ColumnWidth), 0, DaysPerRow - 1);
    day = FirstDay + static_cast<TimeValue>(column) * 86400;
    if (WeekRows > 1) {
        const int week = std::clamp(static_cast<int>((static_cast<float>(point.y) - hh) / WeekRowHeight), 0, WeekRows - 1);
        day += static_cast<TimeValue>(week * DaysPerRow) * 86400;
    }
    return true;
}

bool CAlmanac::PressInSheet(wxPoint point) {
    NewActual.reset();
    // The hour of the sheet under the point, as the sheet draws its hours.
    TimeValue t = 0;
    int column = 0;
    if (!SheetDayAt(point, t, column)) return false;
    const float hh = GetHeaderHeight();
    if (WeekRows <= 1) {
        const int hour = std::clamp(static_cast<int>((static_cast<float>(point.y) - hh) / HourHeight), 0, 12);
        t += 21600 + static_cast<TimeValue>(hour) * 3600;
    }
    t -= ((t % 3600) + 3600) % 3600;
    // The table's current element.
    CBaseData* element = Table ? Table->GetCurrentObject() : nullptr;
    SetCurrentObject(element);
    // The record names a task, or the resource chosen in the box; of any
    // other element it would name a task by a stranger's id.
    auto* task = dynamic_cast<CTask*>(element);
    CBaseData* resource = SelectedResource();
    if (!task && !resource) return false;
    NewActual = std::make_unique<CActuals>();
    if (resource) {
        NewActual->ActualOwnerKind = CActuals::KindResource;
        NewActual->ResPoolID = resource->Id;
        NewActual->OwnerID = resource->Id;
        NewActual->ResourcePool = dynamic_cast<CResourcePool*>(resource);
    } else {
        NewActual->ActualOwnerKind = CActuals::KindTask;
        NewActual->TaskID = task->Id;
        NewActual->OwnerID = task->Id;
        NewActual->Task = task;
    }
    NewActual->ActStartDate = t;
    NewActual->ActFinishDate = t + 86400;
    // The record of a press is of the field the sheets show (17) and counts
    // once: the model keeps no task actual without a value.
    NewActual->Field = kSheetActualField;
    NewActual->Value = CNumber(1.0);
    if (GetHandle()) RefreshOverlay();
    return true;
}

bool CAlmanac::ReleaseInSheet() {
    if (!NewActual) return false;
    CVexoDoc* doc = Doc();
    CProject* project = CurrentProject();
    if (!doc || !project || !IsDocumentEditable()) {
        NewActual.reset();
        return false;
    }
    CEditCommit step(doc);
    step.Collection(&project->Actuals);
    CActuals* record = NewActual.release();
    project->Actuals.Add(record);
    if (record->Task) record->Task->ActualsList.push_back(record);
    step.Push(kActualCaption);
    if (ViewPart) ViewPart->RefreshGrid();
    if (GetHandle()) Redraw();
    return true;
}

bool CAlmanac::HandleViewMouse(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    const wxEventType type = event.GetEventType();
    const bool below = static_cast<float>(point.y) > GetHeaderHeight();
    const bool band = LayoutKind() != 2;
    if (type == wxEVT_MOTION) {
        if (band) {
            if (m_dragging && event.LeftIsDown()) {
                DragTo(point);
                return true;
            }
            if (!m_dragging) Hover(point);
        }
        return below;
    }
    if (type == wxEVT_LEFT_DOWN) {
        // A press elsewhere keeps what the open editor holds; a text that
        // is no number keeps it open to be mended.
        if (CellEditOpen) {
            if (StoreEditorText()) CloseCellEditor();
            return true;
        }
        if (!below) return false;
        SetFocus();
        if (band) {
            Hover(point);
            if (!HitElement || AlmanacDrag == 0 || !IsDocumentEditable()) return false;
            m_dragging = true;
            DragStarted = false;
            if (IsShownOnScreen() && !HasCapture()) CaptureMouse();
            return true;
        }
        PressInSheet(point);
        if (IsShownOnScreen() && !HasCapture()) CaptureMouse();
        return true;
    }
    if (type == wxEVT_LEFT_UP) {
        if (HasCapture()) ReleaseMouse();
        if (band) {
            if (!m_dragging) return false;
            EndDrag();
            return true;
        }
        ReleaseInSheet();
        return true;
    }
    if (type == wxEVT_LEFT_DCLICK) {
        if (!below) return false;
        // The task dialog of the block's task, one step on OK; in the sheet
        // the editor of a project's field band over its period.
        if (!band) {
            if (HasCapture()) ReleaseMouse();
            OpenCellEditor(point);
            return true;
        }
        const int at = AreaAt(point);
        auto* task = at >= 0 ? dynamic_cast<CTask*>(Areas[static_cast<size_t>(at)].Element) : nullptr;
        if (!task) return true;
        if (m_dragging) EndDrag();
        SetCurrentObject(task);
        OpenTaskDialog(task);
        if (GetHandle()) Redraw();
        return true;
    }
    if (type == wxEVT_RIGHT_DOWN) {
        if (!below) return false;
        CurrentField = static_cast<int>(std::trunc((static_cast<float>(ContextPoint.x) - 84) / 100));
        ContextPoint = point;
        return true;
    }
    if (type == wxEVT_RIGHT_UP) {
        if (!below) return false;
        ContextPoint = point;
        const int chosen = TrackPopup(BuildContextMenu(), point);
        if (chosen != 0) OnAlmanacCommand(chosen);
        return true;
    }
    return false;
}

}  // namespace lumora
