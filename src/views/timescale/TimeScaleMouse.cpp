// The mouse on every time view: the derived view takes the events of its
// own elements first and hands the rest to these handlers, which drag the
// header edge, the split beside the table and the edges of calendar
// exceptions and milestones (Ctrl), pan the range with the left button,
// zoom and size the rows with the right one, pick periods in the time axis
// and fit the range on a double click.
//
// A drag of an exception's or a milestone's edge is one undo step from its
// first change to the release; the exception list stays sorted on every
// step, so that the calendar's look-ups hold while the edge moves past its
// neighbours. A read-only document takes none of these edits; panning and
// zooming only look.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <wx/event.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "platform/Resources.h"
#include "views/ViewGlobals.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {

constexpr int kDay = 86400;
constexpr int kCaptionCalendar = 729;
constexpr int kCaptionMilestone = 619;
// The axis row units of the element lists.
constexpr int kUnitExceptions = 11, kUnitMilestones = 12, kUnitHolidays = 13;
// How near an edge the sizing cursor shows.
constexpr int kEdgeGrip = 3, kSplitterGrip = 15;

TimeValue DayOf(TimeValue t) { return TIME::DayStart(t); }

// The start of t's period of a range unit.
TimeValue PeriodStart(int unit, TimeValue t) {
    switch (unit) {
        case 2: return TIME::StartOfYear(t);
        case 3: return TIME::StartOfQuarter(t);
        case 4: return TIME::StartOfMonth(t);
        case 5: {
            TimeValue w = TIME::StartOfWeek(t);
            if (TIME::GetWeekNumber(w) % 2 == 0) w -= 604800;
            return w;
        }
        case 6: return TIME::StartOfWeek(t);
        case 7: return DayOf(t);
        default: return t;
    }
}

int FlagsOf(const wxMouseEvent& e) {
    int f = 0;
    if (e.LeftIsDown()) f |= CTimeScale::MouseLeft;
    if (e.RightIsDown()) f |= CTimeScale::MouseRight;
    if (e.MiddleIsDown()) f |= CTimeScale::MouseMiddle;
    if (e.ShiftDown()) f |= CTimeScale::MouseShift;
    if (e.ControlDown()) f |= CTimeScale::MouseControl;
    return f;
}

// The gesture's start, one for the program.
struct ZoomGestureStart {
    int64_t Distance = 0;
    float Zoom = 1;
    wxPoint Location;
} g_gesture;

}  // namespace

std::function<int64_t()> CTimeScale::TickSource = [] { return static_cast<int64_t>(wxGetLocalTimeMillis().GetValue()); };
int64_t CTimeScale::PressTime = 0;

// --- Events ---

void CTimeScale::DispatchMouse(wxMouseEvent& event) {
    const wxPoint p = event.GetPosition();
    int flags = FlagsOf(event);
    const wxEventType type = event.GetEventType();
    // GTK may drop the last move of a drag when the release follows at
    // once; the release then comes at a point no move reached. That move
    // is handled first, with the button still down, so that a pan or a
    // drag ends where the button went up.
    const int released = type == wxEVT_LEFT_UP ? 1 : type == wxEVT_RIGHT_UP ? 3 : 0;
    if (released && released == m_pressedButton && p != m_lastEventPoint) {
        wxMouseEvent move(event);
        move.SetEventType(wxEVT_MOTION);
        if (released == 1) move.SetLeftDown(true);
        else move.SetRightDown(true);
        DispatchMouse(move);
    }
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) m_pressedButton = 1;
    else if (type == wxEVT_RIGHT_DOWN) m_pressedButton = 3;
    else if (released) m_pressedButton = 0;
    if (type == wxEVT_MOTION || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_LEFT_DCLICK ||
        released)
        m_lastEventPoint = p;
    // The header edge and the split are the base's, even over an element.
    const bool baseOwns = TimeDragMode == TimeDragHeader || TimeDragMode == TimeDragSplitter;
    const bool nearSplit = std::abs(p.x) <= kSplitterGrip && !event.ButtonIsDown(wxMOUSE_BTN_ANY);
    if (!(baseOwns && (type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION || type == wxEVT_LEFT_UP)) &&
        !(nearSplit && type == wxEVT_MOTION) && HandleViewMouse(event)) {
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
            TimeDragMode = TimeDragOwned;
            PressStarted = true;
        }
        if (type == wxEVT_LEFT_UP) OnLButtonUp(flags & ~MouseLeft, p);
        return;
    }
    if (type == wxEVT_LEFT_DOWN) {
        OnLButtonDown(flags | MouseLeft, p);
    } else if (type == wxEVT_LEFT_DCLICK) {
        OnLButtonDblClk(flags | MouseLeft, p);
    } else if (type == wxEVT_LEFT_UP) {
        OnLButtonUp(flags & ~MouseLeft, p);
    } else if (type == wxEVT_RIGHT_DOWN) {
        OnRButtonDown(flags | MouseRight, p);
    } else if (type == wxEVT_RIGHT_UP) {
        OnRButtonUp(flags & ~MouseRight, p);
    } else if (type == wxEVT_MOTION) {
        OnMouseMove(flags, p);
    } else if (type == wxEVT_AUX1_DOWN || type == wxEVT_AUX2_DOWN) {
        OnXButtonDown(flags, type == wxEVT_AUX1_DOWN ? 1 : 2);
    }
    event.Skip();
}

void CTimeScale::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // Another window took the mouse: the drag ends as a release would.
    m_pressedButton = 0;
    if (m_edgeCommit) EndEdgeDrag();
    TimeDragMode = TimeDragNone;
    if (SavedRangeUnit > 0)
        if (IViewHost* view = GetView()) view->SetRangeUnit(SavedRangeUnit);
    SavedRangeUnit = 0;
}

void CTimeScale::OnKeyEvent(wxKeyEvent& event) {
    if (event.GetEventType() == wxEVT_KEY_DOWN &&
        OnChartKey(event.GetKeyCode(), event.ControlDown(), event.AltDown(), event.ShiftDown()))
        return;
    if (event.GetKeyCode() == WXK_CONTROL || event.GetKeyCode() == WXK_RAW_CONTROL)
        OnKeyDown(WXK_CONTROL, event.GetEventType() == wxEVT_KEY_DOWN);
    event.Skip();
}

// --- Buttons ---

void CTimeScale::OnLButtonDown(int, wxPoint point) {
    PressStarted = true;
    ExceptionUndo = false;
    PressTime = TickSource();
    Moved = false;
    PressPoint = point;
    if (GetHandle() && IsShownOnScreen() && !HasCapture()) CaptureMouse();
    PauseRangeUnit();
    if (TimeDragMode == TimeDragHeader) LastPoint = point;
}

void CTimeScale::PauseRangeUnit() {
    // The range is not rounded while the button is down.
    if (IViewHost* view = GetView(); view && view->GetRangeUnit() > 0) {
        SavedRangeUnit = view->GetRangeUnit();
        view->SetRangeUnit(0);
    }
}

void CTimeScale::OnLButtonUp(int flags, wxPoint point) {
    const int64_t now = TickSource();
    // A long press on the time axis picks the period under it.
    if (point.y < GetHeaderHeight() && point == PressPoint && now - PressTime > kLongPress && !DoubleClicked &&
        TimeDragMode != TimeDragOwned && TimeDragMode != TimeDragHeader) {
        TimeValue s = TimeSelectionStart, e = TimeSelectionEnd;
        GetPeriodAt(point, s, e);
        TimeSelectionStart = s;
        TimeSelectionEnd = e;
        TimeSelectionFlag = 1;
        InvertTimeSelection();
        OnRButtonUp(flags & ~MouseLeft, point);
    }
    if (TimeDragMode >= TimeDragExceptionStart && TimeDragMode <= TimeDragMilestoneFinish) EndEdgeDrag();
    m_edgeException = nullptr;
    if (GetHandle() && HasCapture()) ReleaseMouse();
    if (SavedRangeUnit > 0) {
        if (IViewHost* view = GetView()) view->SetRangeUnit(SavedRangeUnit);
        SavedRangeUnit = 0;
        Redraw();
    }
    TimeDragMode = TimeDragNone;
    PressStarted = false;
    if (!DoubleClicked) {
        HoveredException = -1;
        HoveredMilestone = -1;
    }
    DoubleClicked = false;
}

void CTimeScale::OnRButtonDown(int, wxPoint point) {
    ElementMenu = false;
    TimeSelectionFlag = 0;
    RightDragged = false;
    if (point.y < GetHeaderHeight()) {
        TimeSelectionFlag = 1;
        Moved = false;
        TimeSelectionStart = TimeSelectionEnd = XToTime(static_cast<float>(point.x));
        if (!IsTimeSelectionShown()) InvertTimeSelection();
        if (GetHandle() && IsShownOnScreen() && !HasCapture()) CaptureMouse();
    }
    LastPoint = point;
}

void CTimeScale::OnLButtonDblClk(int flags, wxPoint point) {
    // The release that follows keeps the hovered indexes and is no long
    // press.
    DoubleClicked = true;
    const float H = GetHeaderHeight();
    // The hovered exception of the shown calendar opens alone in the
    // calendar times dialog; the double click fits the range all the same.
    if (point.y > H && HoveredException >= 0) {
        CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
        CCalendar* cal = ResolveShownCalendar();
        if (doc && cal && IsDocumentEditable() && HoveredException < cal->GetExceptionCount()) {
            CCalendar copy;
            copy.CopyFrom(*cal);
            if (AskCalendarTimes(copy, HoveredException)) {
                CEditCommit step(doc);
                step.Object(cal);
                cal->CopyFrom(copy);
                cal->RecalcWorkTimes();
                if (cal == &doc->DocCalendar) doc->UpdateWorkDayFlags();
                step.Push(LoadResString(729));
                Redraw();
            }
        }
    }
    if ((flags & MouseControl) && point.y < H) {
        TimeValue s = 0, e = 0;
        if (GetPeriodAt(point, s, e)) {
            TimeSelectionStart = s;
            TimeSelectionEnd = e;
            StoreRange(s, e);
            if (IViewHost* view = GetView()) view->UpdateTimeSlider();
        }
        return;
    }
    FitTimeRange((flags & MouseShift) && point.y < H, false);
}

// --- Moves ---

void CTimeScale::OnMouseMove(int flags, wxPoint p) {
    const bool left = (flags & MouseLeft) != 0, right = (flags & MouseRight) != 0;
    const bool ctrl = (flags & MouseControl) != 0;
    if (!left) TimeDragMode = TimeDragNone;
    const float H = GetHeaderHeight();
    if (TimeDragMode == TimeDragHeader) {
        if (left && p != LastPoint) {
            if (Table) {
                Table->DragHeaderHeight(static_cast<float>(p.y));
                Table->Redraw();
            }
            Redraw();
            LastPoint = p;
            return;
        }
    }
    if (TimeDragMode == TimeDragSplitter && left) {
        // The chart's left edge follows the mouse: the view's split moves
        // by the point's distance from it.
        if (IViewHost* view = GetView(); view && p.x != 0) view->MoveSplitterBy(p.x);
        return;
    }
    if (std::abs(p.x) <= kSplitterGrip && !left && !right) {
        SetViewCursor(wxCURSOR_SIZEWE);
        TimeDragMode = TimeDragSplitter;
        m_splitterHover = true;
        return;
    }
    if (m_splitterHover) {
        m_splitterHover = false;
        SetViewCursor(wxCURSOR_ARROW);
    }
    if (flags == 0 && std::fabs(static_cast<float>(p.y) - H) <= 5 * GetScreenScaleFactor() &&
        static_cast<float>(p.y) < H) {
        SetViewCursor(wxCURSOR_SIZENS);
        TimeDragMode = TimeDragHeader;
        return;
    }
    if ((TimeDragMode == TimeDragExceptionStart || TimeDragMode == TimeDragExceptionFinish) && left && ctrl &&
        ShownCalendar && HoveredException >= 0 && HoveredException < ShownCalendar->GetExceptionCount()) {
        DragExceptionEdge(p.x);
        LastPoint = p;
        return;
    }
    if ((TimeDragMode == TimeDragMilestoneStart || TimeDragMode == TimeDragMilestoneFinish) && left && ctrl &&
        HoveredMilestone >= 0 && HoveredMilestone < static_cast<int>(CollectMilestones().size())) {
        DragMilestoneEdge(p.x);
        LastPoint = p;
        return;
    }
    if (flags == 0) TimeDragMode = TimeDragNone;
    if (p != LastPoint && (left || right) && HoveredMilestone < 0) {
        if (!DragRange(flags, p)) return;
    } else {
        if (!IsVerticalTime()) {
            HoverExceptions(flags, p);
            if (!HoverMilestones(flags, p)) return;
            HoverHolidays(p);
        }
    }
    LastPoint = p;
}

bool CTimeScale::DragRange(int flags, wxPoint p) {
    const bool left = (flags & MouseLeft) != 0, right = (flags & MouseRight) != 0;
    const float H = GetHeaderHeight();
    IViewHost* view = GetView();
    const bool location = ViewPart && ViewPart->IsLocationTaskView();
    const int dx = p.x - LastPoint.x, dy = p.y - LastPoint.y;
    if (right && static_cast<float>(p.y) > H && !TimeSelectionFlag) {
        if (!IsVerticalTime() && !location && std::abs(dy) > std::abs(dx) + 2) {
            // Up and down: the row height by one pixel.
            if (Table) {
                Table->StepChartRowHeight(dy > 0 ? 1 : -1);
                Table->Redraw();
            }
            Redraw();
            Moved = RightDragged = true;
            LastPoint = p;
            return false;
        }
        // Sideways (or down the time): the end of the range follows.
        const double span = static_cast<double>(GetVisibleSpan(view));
        const double delta = static_cast<double>(IsVerticalTime() ? dy : dx) * span;
        const TimeValue start = GetRangeStart();
        TimeValue e = GetRangeEnd() + static_cast<TimeValue>(std::trunc(delta / 30));
        const int unit = view ? view->GetRangeUnit() : 0;
        if (delta < 0 && unit > 0) e = PeriodStart(unit, e) - 1;
        e = BoundZoomEnd(start, e);
        StoreRangeEnd(e);
        Redraw();
        if (view) view->UpdateTimeSlider();
        Moved = RightDragged = true;
    } else if (right && !left && TimeSelectionFlag) {
        // The pointing hand while a time range is picked.
        SetViewCursor(wxCURSOR_HAND);
        InvertTimeSelection();
        TimeSelectionEnd = XToTime(static_cast<float>(p.x));
        if (p.x > GetClientSize().x) OnHScroll(1, 0);
        else if (p.x < 0) OnHScroll(0, 0);
        InvertTimeSelection();
        Moved = true;
        return true;
    }
    if (TimeDragMode == TimeDragOwned) return true;
    // The hand while the range or the rows are panned.
    SetViewCursor(wxCURSOR_HAND);
    CCalendar* cal = GetDocCalendar();
    if (std::abs(dy) > std::abs(dx) && (!location || IsVerticalTime())) {
        if (IsVerticalTime()) {
            const TimeValue s = GetRangeStart(), e = GetRangeEnd();
            const int64_t span = cal ? cal->GetWorkTime(s, e) : e - s;
            const TimeValue start = XToTime(static_cast<float>(LastPoint.y - p.y));
            StoreRange(start, cal ? cal->AddWorkTime(start, span) : start + span);
            if (view) view->UpdateTimeSlider();
        } else if (Table) {
            const int top = Table->GetFirstVisibleRow();
            if (dy < 0 || top >= 1) Table->SetFirstVisibleRow(std::max(0, top + (LastPoint.y - p.y) / 2));
        }
        if (Table) Table->Redraw();
        Redraw();
    } else if (!IsVerticalTime()) {
        const TimeValue s = GetRangeStart(), e = GetRangeEnd();
        const int64_t span = cal ? cal->GetWorkTime(s, e) : e - s;
        TimeValue t = XToTime(static_cast<float>(LastPoint.x - p.x));
        if (t < 0) t = s;
        if (!view || view->GetRangeUnit() == 0) {
            StoreRange(t, cal ? cal->AddWorkTime(t, span) : t + span);
            Redraw();
            if (view) view->UpdateTimeSlider();
        }
    }
    Moved = true;
    return true;
}

// --- Edges of exceptions and milestones ---

void CTimeScale::DragExceptionEdge(int x) {
    CCalendar& cal = *ShownCalendar;
    if (!IsDocumentEditable()) return;
    CHoliday& h = cal.GetException(HoveredException);
    const TimeValue t = XToTime(static_cast<float>(x));
    TimeValue start = h.StartDate, finish = h.FinishDate;
    if (TimeDragMode == TimeDragExceptionStart) {
        const TimeValue d = DayOf(t);
        if (d == start) return;
        if (d <= finish) {
            start = d;
        } else {
            // Past the finish: the finish takes the day and the drag goes on
            // there.
            finish = d;
            TimeDragMode = TimeDragExceptionFinish;
        }
    } else {
        const TimeValue d = DayOf(t) + kDay - 1;
        if (d == finish) return;
        if (start <= d) {
            finish = d;
        } else {
            start = DayOf(t);
            TimeDragMode = TimeDragExceptionStart;
        }
    }
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!m_edgeCommit && doc) {
        m_edgeCommit = std::make_unique<CEditCommit>(doc);
        m_edgeCommit->Object(&cal);
        ExceptionUndo = true;
    }
    h.StartDate = start;
    h.FinishDate = finish;
    // The list stays sorted by start (and its look-up built) on every step;
    // the dragged exception is followed to its new place.
    m_edgeException = &h;
    cal.BuildExceptionIndex();
    HoveredException = -1;
    for (int i = 0; i < cal.GetExceptionCount(); ++i)
        if (&cal.GetException(i) == m_edgeException) HoveredException = i;
    if (doc) doc->SetRecalcFlag();
    if (CProject* project = GetCurrentProject()) project->CalcEarlyDates();
    Redraw();
    SetViewCursor(wxCURSOR_SIZEWE);
}

void CTimeScale::DragMilestoneEdge(int x) {
    if (!IsDocumentEditable()) return;
    std::vector<CHoliday*> list = CollectMilestones();
    CHoliday& m = *list[static_cast<size_t>(HoveredMilestone)];
    const TimeValue t = XToTime(static_cast<float>(x));
    TimeValue start = m.StartDate, finish = m.FinishDate;
    int mode = TimeDragMode;
    if (mode == TimeDragMilestoneStart && m.StartInd == CHoliday::LinkFixed) {
        const TimeValue d = DayOf(t);
        if (finish == d) {
            start = finish = d;
        } else if (start == d) {
            return;
        } else if (finish < d) {
            finish = d;
            mode = TimeDragMilestoneFinish;
        } else {
            start = d;
        }
    } else if (mode == TimeDragMilestoneFinish && m.FinishInd == CHoliday::LinkFixed) {
        const TimeValue s = DayOf(t), e = s + kDay - 1;
        if (start == s) {
            // Onto its start day: a point at the day's start in the first
            // half of the day, else the whole day.
            finish = t - s > e - t ? e : s;
            start = s;
        } else if (finish == e) {
            return;
        } else if (start > e) {
            start = e;
            mode = TimeDragMilestoneStart;
        } else {
            finish = e;
        }
    } else {
        return;
    }
    if (start == m.StartDate && finish == m.FinishDate) {
        TimeDragMode = mode;
        return;
    }
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!m_edgeCommit && doc) {
        // One step for the whole drag.
        m_edgeCommit = std::make_unique<CEditCommit>(doc);
        m_edgeCommit->Collection(&doc->Milestones());
    }
    m.StartDate = start;
    m.FinishDate = finish;
    TimeDragMode = mode;
    Redraw();
    SetViewCursor(wxCURSOR_SIZEWE);
}

void CTimeScale::EndEdgeDrag() {
    const bool exception = TimeDragMode == TimeDragExceptionStart || TimeDragMode == TimeDragExceptionFinish;
    std::unique_ptr<CEditCommit> commit = std::move(m_edgeCommit);
    if (exception && ShownCalendar) {
        CCalendar& cal = *ShownCalendar;
        // An edge dragged over a neighbour takes its days: as when an
        // exception is added, none stays inside another, so that the list
        // reads back (and undoes) as it stands.
        int dragged = -1;
        for (int i = 0; i < cal.GetExceptionCount(); ++i)
            if (&cal.GetException(i) == m_edgeException) dragged = i;
        if (dragged >= 0) {
            const TimeValue a = m_edgeException->StartDate, b = m_edgeException->FinishDate;
            bool inside = false;
            for (int i = cal.GetExceptionCount() - 1; i >= 0; --i) {
                if (i == dragged) continue;
                const CHoliday& x = cal.GetException(i);
                if (x.StartDate >= a && x.FinishDate <= b) {
                    cal.Exceptions.RemoveAt(i);
                    if (i < dragged) --dragged;
                } else if (x.StartDate <= a && x.FinishDate >= b) {
                    inside = true;
                }
            }
            if (inside) cal.Exceptions.RemoveAt(dragged);
        }
        m_edgeException = nullptr;
        // Whatever the steps left, the calendar's list ends sorted.
        cal.BuildExceptionIndex();
    }
    if (commit) commit->Push(LoadResString(exception ? kCaptionCalendar : kCaptionMilestone), exception ? 0 : Refresh::NoRecalc);
}

// --- Hover tests ---

void CTimeScale::HoverExceptions(int flags, wxPoint p) {
    CTimeScaleData* data = GetTimeScaleData();
    const bool bit = data && (data->DisplayFlags & TimeScaleFlag::Exceptions);
    const int row = FindExceptionAxisRow();
    if (row < 0 && !bit) return;
    CCalendar* cal = ResolveShownCalendar();
    if (!cal || cal->Hidden) return;
    const float H = GetHeaderHeight();
    const bool test = (row >= 0 && static_cast<float>(p.y) <= H) || (bit && static_cast<float>(p.y) > H);
    if (!test) return;
    int hit = -1;
    const float x = static_cast<float>(p.x);
    float x0 = 0, x1 = 0;
    for (int i = 0; i < cal->GetExceptionCount(); ++i) {
        CHoliday& h = cal->GetException(i);
        x0 = TimeToX(h.StartDate);
        x1 = TimeToX(h.FinishDate);
        if (x >= x0 - 2 && x <= x1 + 2) {
            hit = i;
            break;
        }
    }
    if (hit >= 0 && (flags & MouseControl)) {
        if (std::fabs(x - x0) <= kEdgeGrip) {
            TimeDragMode = TimeDragExceptionStart;
            SetViewCursor(wxCURSOR_SIZEWE);
        } else if (std::fabs(x - x1) <= kEdgeGrip) {
            TimeDragMode = TimeDragExceptionFinish;
            SetViewCursor(wxCURSOR_SIZEWE);
        }
    }
    HoveredException = hit;
}

bool CTimeScale::HoverMilestones(int flags, wxPoint p) {
    CTimeScaleData* data = GetTimeScaleData();
    const bool bit = data && (data->DisplayFlags & TimeScaleFlag::Milestones);
    const int row = FindMilestoneAxisRow();
    if (row < 0 && !bit) return true;
    const float H = GetHeaderHeight();
    const float y = static_cast<float>(p.y), x = static_cast<float>(p.x);
    const float zoom = Table ? Table->GetPartZoom() : 1.0f;
    const bool test = (row >= 0 && y <= H) || (bit && y > H && y < (ChartRect.Y + ChartRect.Height) * zoom);
    if (!test) return true;
    const bool left = (flags & MouseLeft) != 0;
    std::vector<CHoliday*> list = CollectMilestones();
    int hit = -1;
    RectF r;
    float x0 = 0, x1 = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        CHoliday& m = *list[i];
        const TimeValue a = std::min(m.StartDate, m.FinishDate), b = std::max(m.StartDate, m.FinishDate);
        x0 = TimeToX(a);
        x1 = TimeToX(b);
        if (x < x0 - 2 || x > x1 + 2) continue;
        if (!GetMilestoneRect(r, ChartRect, m)) continue;
        if (y >= r.Y && y <= r.Y + r.Height) {
            hit = static_cast<int>(i);
            break;
        }
    }
    if (hit >= 0) {
        if (flags & MouseControl) {
            if (std::fabs(x - x0) <= kEdgeGrip) {
                TimeDragMode = TimeDragMilestoneStart;
                SetViewCursor(wxCURSOR_SIZEWE);
            } else if (std::fabs(x - x1) <= kEdgeGrip) {
                TimeDragMode = TimeDragMilestoneFinish;
                SetViewCursor(wxCURSOR_SIZEWE);
            }
        }
        if (!left) {
            HoveredMilestone = hit;
            std::wstring label;
            list[static_cast<size_t>(hit)]->GetLabel(label, 10);
            if (CVexoDoc* doc = GetDocument()) doc->ShowMessageBar(label);
        }
        return true;
    }
    if (HoveredMilestone >= 0 && !left) HoveredMilestone = -1;
    return true;
}

void CTimeScale::HoverHolidays(wxPoint p) {
    CTimeScaleData* data = GetTimeScaleData();
    const bool bit = data && (data->DisplayFlags & TimeScaleFlag::Holidays);
    const int row = FindHolidayAxisRow();
    if (row < 0 && !bit) return;
    const float H = GetHeaderHeight();
    const float y = static_cast<float>(p.y), x = static_cast<float>(p.x);
    float bottom = 0;
    if (row >= 0 && y <= H) {
        float top = 0;
        GetAxisRowBounds(row, top, bottom);
    } else if (bit && y > H) {
        bottom = ChartRect.Y + ChartRect.Height;
    } else {
        return;
    }
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    if (!doc) return;
    int hit = -1;
    for (size_t i = 0; i < doc->HolidayList.size(); ++i) {
        const CHoliday& h = *doc->HolidayList[i];
        if (TimeToX(h.StartDate) < x && x < TimeToX(h.FinishDate)) {
            hit = static_cast<int>(i);
            break;
        }
    }
    if (hit >= 0) {
        CHoliday& h = *doc->HolidayList[static_cast<size_t>(hit)];
        HolidayOutlined = true;
        HolidayOutlineX0 = TimeToX(h.StartDate);
        HolidayOutlineX1 = TimeToX(h.FinishDate);
        HolidayOutlineBottom = bottom;
        if (GetHandle()) RefreshOverlay();
        std::wstring label;
        h.GetLabel(label, 10);
        doc->ShowMessageBar(label);
        HoveredHoliday = hit;
    } else if (HoveredHoliday >= 0) {
        HolidayOutlined = false;
        if (GetHandle()) RefreshOverlay();
        HoveredHoliday = -1;
    }
}

// --- Axis rows and periods ---

int CTimeScale::CountAxisRows() {
    CTimeScaleData* data = GetTimeScaleData();
    return data ? data->CountAxisRows() : 0;
}

namespace {
int FindCountedRow(CTimeScaleData* data, int unit) {
    if (!data) return -1;
    int counted = 0;
    for (const auto& r : data->Rows) {
        if (r.Unit == 0) continue;
        if (r.Unit == unit) return counted;
        ++counted;
    }
    return -1;
}
}  // namespace

int CTimeScale::FindExceptionAxisRow() { return FindCountedRow(GetTimeScaleData(), kUnitExceptions); }
int CTimeScale::FindMilestoneAxisRow() { return FindCountedRow(GetTimeScaleData(), kUnitMilestones); }
int CTimeScale::FindHolidayAxisRow() { return FindCountedRow(GetTimeScaleData(), kUnitHolidays); }

void CTimeScale::GetAxisRowBounds(int row, float& top, float& bottom) {
    const int n = CountAxisRows();
    if (row < 0 || row >= n) return;
    const float H = GetHeaderHeight();
    top = static_cast<float>(row) * H / static_cast<float>(n);
    bottom = top + H / static_cast<float>(n);
}

bool CTimeScale::IsVerticalTime() const {
    return ViewPart && ViewPart->GetDataType() == 20 && ViewPart->GetViewKind() == 5 && ViewPart->GetMatrixMode() == 7;
}

bool CTimeScale::GetPeriodAt(wxPoint point, TimeValue& start, TimeValue& end) {
    const int n = CountAxisRows();
    const float H = GetHeaderHeight();
    CTimeScaleData* data = GetTimeScaleData();
    if (n <= 0 || H <= 0 || !data) return false;
    const int r = static_cast<int>(static_cast<float>(n * point.y) / H);
    if (r < 0 || r >= n) return false;
    int counted = 0, u = 0;
    for (const auto& row : data->Rows) {
        if (row.Unit == 0) continue;
        if (counted++ == r) {
            u = row.Unit;
            break;
        }
    }
    if (u == 1) {
        const TimeValue s = GetRangeStart();
        float w = 0;
        CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
        if (doc && doc->WorkDayCount > 0) {
            w = (TimeToX(s + 604800) - TimeToX(s)) / static_cast<float>(doc->WorkDayCount);
        } else {
            w = TimeToX(s + kDay) - TimeToX(s);
        }
        u = ResolveAxisUnit(r, w);
    }
    const TimeValue t = XToTime(static_cast<float>(point.x));
    switch (u) {
        case 2: start = TIME::StartOfYear(t); end = TIME::EndOfYear(t); return true;
        case 3: start = TIME::StartOfQuarter(t); end = TIME::EndOfQuarter(t); return true;
        case 4: start = TIME::StartOfMonth(t); end = TIME::EndOfMonth(t); return true;
        case 5: {
            TimeValue a = TIME::StartOfWeek(t);
            if (TIME::GetWeekNumber(a) % 2 == 0) a -= 604800;
            start = a;
            end = a + 1209599;
            return true;
        }
        case 6: start = TIME::StartOfWeek(t); end = start + 604799; return true;
        case 7: start = DayOf(t); end = start + kDay - 1; return true;
        default: return false;
    }
}

void CTimeScale::GetSelectionSpan(TimeValue& start, TimeValue& finish) {
    start = OpenEndTime;
    finish = 0;
    if (!Table) return;
    const int n = Table->GetRowCount();
    const std::vector<int> chosen = Table->GetSelectedRows();
    const int single = Table->GetSingleCellRow();
    for (int i = 0; i < n; ++i) {
        const bool selected = i == single || std::find(chosen.begin(), chosen.end(), i) != chosen.end();
        if (!selected) continue;
        if (Table->IsDataRow(i)) WidenTimeRange(Table->GetRowObject(i), start, finish);
        if (const auto* children = Table->GetRowChildren(i))
            for (CBaseData* c : *children) WidenTimeRange(c, start, finish);
    }
}

// --- Wheel, buttons, keys, gestures ---

void CTimeScale::OnHScroll(int code, int position) {
    IViewHost* view = GetView();
    if (!view) return;
    view->ScrollTime(code, position);
    view->UpdateTimeSlider();
}

void CTimeScale::ZoomAroundX(float x, int delta, int q) {
    CCalendar* cal = GetDocCalendar();
    const TimeValue s = GetRangeStart(), e = GetRangeEnd();
    const TimeValue t = XToTime(x);
    const int64_t d1 = (cal ? cal->GetWorkTime(s, t) : t - s) / q;
    const int64_t d2 = (cal ? cal->GetWorkTime(t, e) : e - t) / q;
    TimeValue ns = 0, ne = 0;
    if (delta >= 0) {
        ns = cal ? cal->AddWorkTime(s, d1) : s + d1;
        ne = cal ? cal->SubtractWorkTime(e, d2) : e - d2;
    } else {
        ns = cal ? cal->SubtractWorkTime(s, d1) : s - d1;
        ne = cal ? cal->AddWorkTime(e, d2) : e + d2;
    }
    // Zooming out stays inside the calendar's years.
    ne = BoundZoomEnd(ns, ne);
    StoreRange(ns, 0);
    StoreRangeEnd(ne);
    Redraw();
    if (IViewHost* view = GetView()) view->UpdateTimeSlider();
}

bool CTimeScale::HandleMouseWheel(int keyFlags, int delta, wxPoint screenPoint) {
    const int lines = 3;
    const wxPoint p = GetHandle() ? ScreenToClient(screenPoint) : screenPoint;
    const bool ctrl = (keyFlags & kWheelControl) != 0, shift = (keyFlags & kWheelShift) != 0;
    if (GetHeaderHeight() > static_cast<float>(p.y)) {
        if (ctrl) ZoomAroundX(static_cast<float>(p.x), delta, 5);
        else OnHScroll(delta >= 0 ? 0 : 1, lines);
        return true;
    }
    if (ctrl) {
        ZoomAroundX(static_cast<float>(p.x), delta, 10);
    } else if (shift) {
        if (!(ViewPart && ViewPart->IsLocationTaskView()) && Table) {
            Table->StepChartRowHeight(delta < 0 ? 1 : -1);
            Table->Redraw();
            Redraw();
            Moved = RightDragged = true;
        }
    } else if (Table) {
        const int top = Table->GetFirstVisibleRow();
        const int last = std::max(0, Table->GetRowCount() - 1);
        Table->SetFirstVisibleRow(delta >= 0 ? std::max(0, top - lines) : std::min(last, top + lines));
        Table->Redraw();
        Redraw();
    }
    return true;
}

void CTimeScale::OnMouseHWheel(int flags, int delta) {
    if (flags & MouseControl) {
        // The zoom slider's steps: a zoom by a tenth of the range.
        const wxPoint centre(GetClientSize().x / 2, 0);
        ZoomAroundX(static_cast<float>(centre.x), delta >= 0 ? -1 : 1, 10);
        return;
    }
    OnHScroll(delta < 0 ? 1 : 0, 3);
}

void CTimeScale::OnXButtonDown(int flags, int button) {
    if (flags & MouseControl) OnHScroll(button == 2 ? 1 : 0, 0);
    else if (ViewPart) ViewPart->StepViewKindTab(button == 2 ? 1 : -1);
}

void CTimeScale::OnKeyDown(int key, bool) {
    if (key != WXK_CONTROL || !GetHandle()) return;
    const wxPoint p = ScreenToClient(wxGetMousePosition());
    const wxMouseState state = wxGetMouseState();
    int flags = 0;
    if (state.LeftIsDown()) flags |= MouseLeft;
    if (state.RightIsDown()) flags |= MouseRight;
    if (state.ControlDown()) flags |= MouseControl;
    if (state.ShiftDown()) flags |= MouseShift;
    OnMouseMove(flags, p);
}

void CTimeScale::OnZoomGesture(bool begin, int64_t distance, wxPoint screen) {
    if (begin) {
        g_gesture.Distance = distance;
        g_gesture.Zoom = Table ? Table->GetZoom() : 1.0f;
        g_gesture.Location = screen;
        return;
    }
    if (distance == g_gesture.Distance) return;
    const int mx = std::abs(screen.x - g_gesture.Location.x), my = std::abs(screen.y - g_gesture.Location.y);
    if (my >= mx) {
        // The rows' zoom lives with the table; the chart repaints with it.
        if (Table) Table->Redraw();
        Redraw();
        return;
    }
    const wxPoint a = GetHandle() ? ScreenToClient(g_gesture.Location) : g_gesture.Location;
    const wxPoint b = GetHandle() ? ScreenToClient(screen) : screen;
    StoreRangeEnd(GetRangeEnd() + XToTime(static_cast<float>(a.x)) - XToTime(static_cast<float>(b.x)));
    if (IViewHost* view = GetView()) view->UpdateTimeSlider();
}

}  // namespace lumora
