// Editing with the left button: the hover chooses a pending mode from what
// lies under the mouse, the press fixes it, each move applies it to the
// model live and the release commits. One drag is one undo step, recorded
// before its first change; the press and every move check that the part
// lets the element be edited.
#include <algorithm>
#include <cmath>

#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/utils.h>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/pools/Effort.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/EditCommit.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "platform/gui/KeyboardState.h"
#include "views/CalendarDialogs.h"
#include "views/ElementDialogs.h"
#include "views/docview/TimeDialogs.h"
#include "views/ViewGlobals.h"
#include "views/gantt/Gantt.h"
#include "views/timescale/ChartOptions.h"
#include "views/gantt/NoteMouse.h"

namespace lumora {

namespace {

constexpr int kCaptionDrag = 539, kCaptionFinish = 43, kCaptionProgress = 712;
constexpr int kDay = 86400;
// Fields of a task's dates.
constexpr int kFieldMustStart = 34;
constexpr int kWorkingTimesCaption = 34458;

bool IsLeaf(CTask& t) { return t.GetFirstChildTask() == nullptr; }

}  // namespace

CCalendar* CGANTT::CalendarOf(CBaseData* element) {
    CCalendar* cal = element ? element->GetCalendar() : nullptr;
    if (!cal) {
        CVexoDoc* doc = GetDocument();
        if (doc) cal = &doc->DocCalendar;
    }
    return cal;
}

TimeValue CGANTT::SnapTime(TimeValue t, CCalendar* cal, bool end) const {
    if (SnapStep <= 0) return t;
    // Steps of a working day or more snap to whole days; shorter ones to
    // their length in hours from midnight.
    int64_t unit = SnapStep >= 28800 ? kDay : std::max<int64_t>(3600, SnapStep / 3600 * 3600);
    int64_t base = t - ((t % unit) + unit) % unit;
    if (end) {
        // The end of the unit, back into working time.
        TimeValue e = base + unit - 1;
        if (t - base < unit / 2 && base > 0) e = base - 1;
        return cal ? cal->SubtractWorkTime(e + 1, 0) : e;
    }
    TimeValue s = t - base < unit / 2 ? base : base + unit;
    return cal ? cal->AddWorkTime(s, 0) : s;
}

void CGANTT::OnHover(float x, float y) {
    DragMode = DragNone;
    // Notes lie over the bars: they take the mouse first.
    if (HoverNote(x, y)) {
        HitId = -1;
        m_hoverLink = nullptr;
        return;
    }
    CBaseData* element = nullptr;
    GanttHitPart part = HitNone;
    int row = -1;
    HitId = HitTestElement(x, y, row, part, element);
    m_hoverElement = HitId >= 0 ? element : nullptr;
    m_hoverLink = nullptr;
    // The bar under the pointer is framed, so that its ends show where a
    // press takes them; nothing under the pointer takes the frame away.
    if (!Pressed) MarkHovered(m_hoverElement, row);
    const bool ctrl = KeyboardState().IsControlDown();
    const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    auto* task = dynamic_cast<CTask*>(element);
    int cursor = -1;
    bool ctrlCursor = false;
    // Ctrl over what a Ctrl-press would create or cut shows the plus sign.
    auto plus = [&] {
        cursor = GanttCursorId(GanttCursor::Plus);
        ctrlCursor = true;
    };
    auto calendarRow = [&] {
        const int r = HitTestRowAt(y);
        if (!IsDocumentEditable() || !Table || r < 0 || r >= Table->GetRowCount() || !Table->IsDataRow(r)) return false;
        auto* cal = dynamic_cast<CCalendar*>(Table->GetRowObject(r));
        return cal && CanDrag(cal);
    };
    if (HitId >= 0) {
        auto* assignment = type == DataType::Assignment ? dynamic_cast<CRes*>(element) : nullptr;
        if (assignment) {
            HoverAssignment(*assignment, part, cursor);
        } else {
            switch (part) {
                case HitStart:
                    if (task && task->ReadAct().Start > 0) break;
                    if (ctrl) DragMode = DragSplit, plus();
                    else DragMode = DragStart, cursor = wxCURSOR_SIZEWE;
                    break;
                case HitMiddle:
                case HitFinish:
                    if (ctrl) DragMode = DragSplit, plus();
                    else if (part == HitMiddle) DragMode = DragMove, cursor = wxCURSOR_SIZING;
                    else DragMode = DragFinish, cursor = wxCURSOR_SIZEWE;
                    break;
                case HitLinkBefore:
                case HitLinkAfter:
                    if (element && !task) break;
                    if (ctrl) plus();
                    else {
                        DragMode = part == HitLinkBefore ? DragLinkFromStart : DragLinkFromFinish;
                        cursor = GanttCursorId(GanttCursor::Link);
                    }
                    break;
                case HitDateMark:
                    if (type == DataType::Project || type == DataType::Task ||
                        (element && element->GetTypeCode() == DataType::Supply && AreSuppliesShown()))
                        DragMode = DragDateMark, cursor = wxCURSOR_SIZEWE;
                    break;
                case HitProgress:
                    if (ctrl) DragMode = DragProgress, cursor = GanttCursorId(GanttCursor::Progress);
                    break;
                default:
                    break;
            }
        }
    } else if (part == HitRowOnly && ctrl) {
        plus();
    } else if (ctrl && (type == DataType::Task || type == DataType::Assignment || type == DataType::TaskPool ||
                        type == DataType::Resource)) {
        plus();
    } else if (!ctrl && Data.ShowLinks && (Data.LinkShowBits & 7)) {
        // A painted link under the mouse offers its lag, and tells what it
        // joins.
        CProject* project = nullptr;
        bool found = false;
        CLink* link = HitTestLink(x, y, project, found);
        if (link && found && CanDrag(link)) {
            m_hoverLink = link;
            DragMode = DragLinkLag;
            std::wstring label;
            link->GetLabel(label, 10);
            if (CVexoDoc* doc = GetDocument()) doc->ShowMessageBar(label);
            if (GetHandle()) {
                SetViewCursor(wxCURSOR_SIZEWE);
                if (ToolTipText != label) {
                    ToolTipText = label;
                    SetToolTip(wxString(label.c_str()));
                }
            }
            return;
        }
    }
    if (!m_hoverLink && !ToolTipText.empty() && GetHandle()) {
        ToolTipText.clear();
        UnsetToolTip();
    }
    // In a calendar's row a Ctrl-press makes an exception day.
    if (ctrl && !ctrlCursor && DragMode == DragNone && calendarRow()) plus();
    // Nothing to edit under the mouse: the chart's open hand.
    if (DragMode == DragNone && !ctrlCursor) cursor = GanttCursorId(GanttCursor::Hand);
    if (GetHandle()) SetViewCursor(cursor);
}

void CGANTT::HoverAssignment(CRes& a, GanttHitPart part, int& cursor) {
    const bool keepRows = ChartOptions().KeepBarsInRows;
    const int m = a.CalcDur;
    const bool linked = ViewPart && ViewPart->GetMasterPart() != nullptr;
    auto set = [&](int mode, int c) {
        DragMode = mode;
        cursor = c;
    };
    // The first rule that matches.
    if (part == HitMiddle && m == AmountMode::TasksEnd) {
        if (!keepRows) set(DragVertical, wxCURSOR_SIZENS);
        else set(DragNone, wxCURSOR_ARROW);
    } else if (part == HitFinish && m == AmountMode::TasksEnd) {
        set(DragNone, wxCURSOR_ARROW);
    } else if (a.GetDuration().Seconds == 0) {
        set(DragMove, wxCURSOR_SIZING);
    } else if (m >= AmountMode::TasksStart && part == HitStart) {
        set(DragStart, wxCURSOR_SIZEWE);
    } else if (m >= AmountMode::TasksStart && part == HitFinish) {
        set(DragFinish, wxCURSOR_SIZEWE);
    } else if (m >= AmountMode::TasksStart && part == HitMiddle && linked && !keepRows) {
        set(DragMove, wxCURSOR_SIZING);
    } else if (!keepRows && part == HitMiddle && linked) {
        set(DragVertical, wxCURSOR_SIZENS);
    } else if (part == HitDateMark && linked) {
        set(DragDateMark, wxCURSOR_SIZEWE);
    }
}

bool CGANTT::CanDrag(CBaseData* element) {
    CVexoDoc* doc = GetDocument();
    if (!element || (doc && doc->ReadOnly)) return false;
    if (ViewPart && !ViewPart->CanEdit(element)) return false;
    // A locked object (flag 4) is not moved.
    return (element->Flags & 4) == 0;
}

void CGANTT::MouseDown(float x, float y) {
    SkipFirstMove = true;
    Pressed = true;
    // The paints that the press and the moves cause keep the dragged
    // element current.
    PressStarted = true;
    DragStarted = false;
    SplitJustCreated = false;
    LastDragTime = 0;
    OrigTime = 0;
    DownX = x;
    DownY = y;
    GrabOffsetX = 0;
    MovesSuspended = false;
    m_menuCancelled = false;
    m_created = false;
    m_newTasks.clear();
    delete NewLink;
    NewLink = nullptr;
    // A press whose release never came ends its drag here.
    EndChange(false);
    DrawHoverMark();
    // The pending mode of the point, with the shift state of this moment.
    OnHover(x, y);
    if (IsNoteHandle(DragMode) && m_hoverNote) {
        if (!CanDrag(m_hoverNote)) {
            DragMode = DragNone;
            return;
        }
        CurrentObject = m_hoverNote;
        DragTask = nullptr;
        m_noteLast = PointF{x, y};
        return;
    }
    if (KeyboardState().IsControlDown() && ViewPart && ViewPart->GetDataType() == DataType::Calendar &&
        CreateExceptionByCtrlClick(x, y))
        return;
    if (DragMode == DragLinkLag) {
        if (!m_hoverLink || !CanDrag(m_hoverLink) || !StartLagDrag(*m_hoverLink, x, y)) DragMode = DragNone;
        return;
    }
    // The row under the press becomes the table's current row, so that the
    // table's current cell and its commands follow the pressed bar.
    if (Table && y > GetHeaderHeight()) {
        const int row = HitTestRowAt(y);
        if (row >= 0 && row != Table->GetCurrentRowIndex()) Table->MakeRowCurrent(row);
    }
    if ((DragMode == DragNone || DragMode == DragSplit) && KeyboardState().IsControlDown() && CreateByCtrlClick(x, y))
        return;
    CBaseData* element = m_hoverElement;
    if (!CanDrag(element)) {
        DragMode = DragNone;
        return;
    }
    CurrentObject = element;
    DragTask = element && element->GetTypeCode() == DataType::Task ? element : nullptr;
    DragRes = nullptr;
    if (auto* t = dynamic_cast<CTask*>(DragTask))
        if (DragMode == DragMove) GrabOffsetX = x - TimeToX(t->GetStart());
    const int kind = element->GetTypeCode();
    if (DragMode == DragLinkFromStart || DragMode == DragLinkFromFinish) {
        auto* from = dynamic_cast<CTask*>(element);
        if (!from || !StartNewLink(*from)) DragMode = DragNone;
        return;
    }
    if (auto* e = dynamic_cast<CEffort*>(element)) {
        // Ctrl on an effort's split cuts it there; the press goes on as a
        // move of the second part.
        if (DragMode == DragSplit && KeyboardState().IsControlDown()) {
            if (!CutEffortSplit(*e, x)) DragMode = DragNone;
            return;
        }
        if (DragMode == DragMove) {
            const bool split = DragEffortSplit >= 0 && DragEffortSplit < e->GetSplitCount();
            GrabOffsetX = x - TimeToX(split ? e->GetSplit(DragEffortSplit).Start : e->GetStart());
        }
        return;
    }
    // A Ctrl-press that neither cut nor created: no drag.
    if (DragMode == DragSplit) {
        DragMode = DragNone;
        return;
    }
    if ((HitCalendar || kind == DataType::Supply || kind == DataType::Assignment) && DragMode == DragMove)
        GrabOffsetX = x - TimeToX(element->GetStart());
}

bool CGANTT::CutEffortSplit(CEffort& e, float x) {
    if (DragEffortSplit < 0 || DragEffortSplit >= e.GetSplitCount() || !e.IsFieldEditable(CEffort::FieldPlanDur))
        return false;
    CCalendar* cal = e.TaskCalendar() ? e.TaskCalendar() : CalendarOf(&e);
    const TimeValue t = XToTime(x);
    CEffortSplit& old = e.GetSplit(DragEffortSplit);
    if (t <= old.Start || t >= old.Finish) return false;
    BeginChange(e, kCaptionDrag, true);
    const TimeValue finish = old.Finish;
    old.Finish = t;
    old.CalcWork();
    CEffortSplit copy(old);
    copy.Start = t;
    copy.Finish = finish;
    copy.SetWork(cal ? cal->GetWorkTime(t, finish) : finish - t);
    copy.CalcOffset();
    // In time order: after every split that starts no later.
    size_t at = 0;
    while (at < e.Splits.size() && e.Splits[at].Start <= t) ++at;
    e.Splits.insert(e.Splits.begin() + static_cast<std::ptrdiff_t>(at), copy);
    e.Splits[at].Effort = &e;
    DragEffortSplit = static_cast<int>(at);
    GrabOffsetX = x - TimeToX(e.Splits[at].Start);
    SplitJustCreated = true;
    DragMode = DragMove;
    if (GetHandle()) Redraw();
    return true;
}

namespace {
// The dragged task's dates when its drag began: a release that finds them
// again has changed nothing, and the drag leaves no step.
struct DragOrigin {
    CTask* Task = nullptr;
    TimeValue Start = 0, Finish = 0;
    bool WasModified = false;
    bool Matches(CTask* t) const { return t && t == Task && t->GetStart() == Start && t->GetFinish() == Finish; }
} g_dragOrigin;
}  // namespace

void CGANTT::BeginChange(CBaseData& element, int captionId, bool itemState) {
    if (DragStarted) return;
    DragStarted = true;
    CVexoDoc* doc = GetDocument();
    if (!doc) return;
    g_dragOrigin = {};
    if (auto* t = dynamic_cast<CTask*>(&element)) g_dragOrigin = {t, t->GetStart(), t->GetFinish(), doc->Modified};
    m_dragCommit = std::make_unique<CEditCommit>(doc);
    doc->SetDragFlag(1);
    m_dragCaption = captionId;
    if (itemState) m_dragCommit->Object(&element);
    else m_dragCommit->Collection(element.pArray ? static_cast<CObject*>(element.pArray) : &element);
}

void CGANTT::EndChange(bool recalculate) {
    if (!m_dragCommit) return;
    std::unique_ptr<CEditCommit> commit = std::move(m_dragCommit);
    if (CVexoDoc* doc = GetDocument()) doc->SetDragFlag(0);
    const std::wstring caption = m_dragCaption >= 0 ? LoadResString(m_dragCaption) : m_dragCaptionText;
    commit->Push(caption, recalculate ? 0 : Refresh::NoRecalc);
}

namespace {
void RepaintTableRow(ITableRows* rows, int row) {
    // The table beside the chart follows the drag: its dates and duration
    // change before the release, and only the row's strip is painted.
    auto* table = dynamic_cast<wxWindow*>(rows);
    if (!table || row < 0 || row >= rows->GetRowCount()) return;
    float y = 0, h = 0;
    rows->GetRowRect(row, y, h);
    const wxSize client = table->GetClientSize();
    const int top = static_cast<int>(std::floor(y)), bottom = static_cast<int>(std::ceil(y + h));
    if (bottom <= 0 || top >= client.y) return;
    table->RefreshRect(wxRect(0, top, client.x, bottom - top + 1), false);
    table->Update();
}
}  // namespace

void CGANTT::LiveUpdate(CBaseData& element) {
    DraggedRow = HitRow;
    if (CProject* p = element.GetTopProject()) {
        // The schedule follows the mouse when the run is fast enough.
        if (p->LastRunTicks < 500) p->Recalculate();
    }
    if (GetHandle()) {
        Redraw();
        RepaintTableRow(Table, HitRow);
    }
    DraggedRow = -1;
    if (ChartOptions().ShowDragDates) ShowDragDates(element);
}

void CGANTT::ShowDragDates(CBaseData& element) {
    if (auto* t = dynamic_cast<CTask*>(&element)) {
        if (DragMode == DragProgress) {
            DragDateFrom = t->ReadAct().Start;
            DragDateTo = t->ActMoment;
        } else {
            DragDateFrom = t->GetStartConstraintTime();
            DragDateTo = t->GetFinishConstraintTime();
        }
    } else {
        DragDateFrom = element.GetStart();
        DragDateTo = element.GetFinish();
    }
    DragDatesShown = DragDateFrom > 0 && DragDateTo > 0;
    DragDatesRow = HitRow;
    if (GetHandle()) RefreshOverlay();
}

bool CGANTT::CreateConstraintWithShift(CTask& t, TimeValue time, bool startEdge) {
    IKeyboardState& keys = KeyboardState();
    if (!keys.IsShiftDown() || keys.IsControlDown()) return false;
    if (startEdge) {
        if (time < t.GetStart() && t.GetStartNoLater() <= 0) {
            BeginChange(t, kCaptionDrag, false);
            t.StartNoLater = time;
            DragDateField = DateMark::StartNoLater;
            return true;
        }
        if (time > t.GetStart() && t.GetStartNoEarlier() <= 0) {
            BeginChange(t, kCaptionDrag, false);
            t.StartNoEarlier = time;
            DragDateField = DateMark::StartNoEarlier;
            return true;
        }
        return false;
    }
    if (time < t.Plan.Finish && t.GetFinishNoLater() <= 0) {
        BeginChange(t, kCaptionDrag, false);
        t.FinishNoLater = time;
        DragDateField = DateMark::FinishNoLater;
        return true;
    }
    if (time > t.Plan.Finish && t.GetFinishNoEarlier() <= 0) {
        BeginChange(t, kCaptionDrag, false);
        t.FinishNoEarlier = time;
        DragDateField = DateMark::FinishNoEarlier;
        return true;
    }
    return false;
}

void CGANTT::MoveTaskBy(CTask& t, int64_t work) {
    CCalendar* cal = CalendarOf(&t);
    TimeValue oldStart = t.GetStart();
    TimeValue start = cal->AddWorkTime(oldStart, work);
    if (!IsLeaf(t)) {
        // A summary moves with its sub-tasks.
        t.ForEachChild([&](CTask* c) { MoveTaskBy(*c, work); });
        return;
    }
    t.Plan.Start = start;
    if (t.ReadAct().Start > 0) {
        t.SetAct(&BASECALC::Start, start);
    } else {
        t.SetMustStart(start, false);
        if (t.MustFinish > 0 && !Data.SeparateBars)
            t.SetMustFinish(cal->AddWorkTime(t.MustFinish, cal->GetWorkTime(oldStart, start)), false);
    }
    t.UpdateDates(true);
}

void CGANTT::DragTaskMove(CTask& t, float x) {
    CCalendar* cal = CalendarOf(&t);
    IKeyboardState& keys = KeyboardState();
    bool start = DragMode == DragStart || DragMode == DragMove || DragMode == DragDateMark;
    TimeValue time = SnapTime(XToTime(x - (DragMode == DragMove ? GrabOffsetX : 0)), cal,
                              !start || (DragMode == DragProgress && t.ReadAct().Start > 0));
    if (time == LastDragTime) return;
    LastDragTime = time;
    switch (DragMode) {
        case DragStart: {
            // Close to one of the task's own dates, that date is what moves.
            for (int i = 0; i < 20; ++i) {
                TimeValue d = t.Extra().UserDates[static_cast<size_t>(i)];
                if (d > 0 && std::llabs(time - d) <= kDay) {
                    DragDateField = DateMark::UserDate;
                    DragDateFieldId = 401 + i;
                    return;
                }
            }
            if (CreateConstraintWithShift(t, time, true)) return;
            if (!IsLeaf(t)) return;
            if (time > t.Plan.Finish) time = t.Plan.Finish;
            // Where the start already is, nothing changes and nothing is
            // recorded.
            if (time == t.GetStart()) return;
            if (!OrigTime) OrigTime = t.Plan.Start;
            BeginChange(t, kCaptionDrag, false);
            TimeValue oldStart = t.GetStart();
            t.SetDuration(CPeriod(cal->GetWorkTime(time, t.Plan.Finish)), true, true);
            if (t.ReadAct().Start > 0) {
                t.ClearMustStart();
                t.SetAct(&BASECALC::Start, time);
            } else {
                t.SetMustStart(time, false);
                if (t.GetMustFinish() > 0)
                    t.SetMustFinish(cal->AddWorkTime(t.MustFinish, cal->GetWorkTime(oldStart, time)), false);
            }
            t.Plan.Start = time;
            LiveUpdate(t);
            return;
        }
        case DragFinish: {
            if (CreateConstraintWithShift(t, time, false)) return;
            if (!IsLeaf(t)) return;
            if (time < t.GetStart()) time = t.GetStart();
            if (time == t.Plan.Finish) return;
            if (!OrigTime) OrigTime = t.Plan.Finish;
            bool mustFinish = t.GetMustFinish() > 0;
            // The run derives the finish from the duration: the step keeps the
            // whole task list, so that undo restores both.
            BeginChange(t, mustFinish ? kCaptionFinish : kCaptionDrag, false);
            if (mustFinish) t.SetMustFinish(time, false);
            t.Plan.Finish = time;
            t.SetDuration(CPeriod(cal->GetWorkTime(t.GetStart(), time)), true, true);
            // The other tasks of the same Ctrl-press take the same duration.
            for (CTask* other : m_newTasks)
                if (other != &t && IsLeaf(*other)) other->SetDuration(t.GetDuration(), true, true);
            LiveUpdate(t);
            return;
        }
        case DragMove: {
            if (!OrigTime) OrigTime = t.GetStart();
            std::vector<int> rows = Table ? Table->GetSelectedRows() : std::vector<int>{};
            bool several = rows.size() >= 2 && std::find(rows.begin(), rows.end(), HitRow) != rows.end();
            int64_t work = cal->GetWorkTime(t.GetStart(), time);
            // A bar left where it stands changes nothing: no constraint is
            // pinned and no step recorded.
            if (work == 0) return;
            BeginChange(t, kCaptionDrag, false);
            if (!several) {
                MoveTaskBy(t, work);
            } else {
                // Every selected task whose parent is not selected too moves
                // by the same working time in its own calendar.
                std::vector<CTask*> moved;
                for (int r : rows) {
                    auto* o = dynamic_cast<CTask*>(Table->GetRowObject(r));
                    if (o && CanDrag(o)) moved.push_back(o);
                }
                for (CTask* o : moved) {
                    bool parentSelected = false;
                    for (CTask* p : moved)
                        if (p != o && o->IsWithin(p)) parentSelected = true;
                    if (!parentSelected) MoveTaskBy(*o, work);
                }
            }
            LiveUpdate(t);
            return;
        }
        case DragProgress: {
            BeginChange(t, kCaptionProgress, false);
            if (time > t.Plan.Finish) time = t.Plan.Finish;
            if (keys.IsShiftDown() && !keys.IsControlDown() && CreateConstraintWithShift(t, time, false)) return;
            if (t.ReadAct().Start <= 0) t.SetAct(&BASECALC::Start, t.GetStartConstraintTime());
            if (!OrigTime) OrigTime = t.Plan.Start;
            t.SetProgressMoment(time, false);
            t.Reschedule(false);
            LiveUpdate(t);
            return;
        }
        case DragDateMark: {
            if (DragDateField == DateMark::None) return;
            BeginChange(t, kCaptionDrag, false);
            switch (DragDateField) {
                case DateMark::StartNoEarlier: t.StartNoEarlier = time; break;
                case DateMark::StartNoLater: t.StartNoLater = time; break;
                case DateMark::FinishNoEarlier: t.FinishNoEarlier = time; break;
                case DateMark::FinishNoLater: t.FinishNoLater = time; break;
                case DateMark::UserDate: t.SetDateValue(DragDateFieldId, time); break;
                default: break;
            }
            LiveUpdate(t);
            return;
        }
        default:
            return;
    }
}

void CGANTT::MouseMove(float x, float y, bool buttonHeld) {
    if (!buttonHeld) {
        RectF chart;
        GetChartRect(chart);
        // Below the chart lies the legend: nothing there is dragged.
        if (y > chart.Y + chart.Height) {
            if (!Pressed) DragMode = DragNone;
            if (GetHandle()) SetViewCursor(wxCURSOR_ARROW);
            return;
        }
        if (!Pressed) OnHover(x, y);
        return;
    }
    if (!Pressed) return;
    if (SkipFirstMove) {
        SkipFirstMove = false;
        return;
    }
    if (MovesSuspended) return;
    if (IsNoteHandle(DragMode)) {
        if (auto* note = dynamic_cast<CNote*>(CurrentObject); note && CanDrag(note)) DragNoteTo(*note, x, y);
        return;
    }
    // Alt on a bar's first move hangs a note there, which the drag moves.
    if (KeyboardState().IsAltDown() && !DragStarted &&
        (DragMode == DragStart || DragMode == DragFinish || DragMode == DragMove) && StartNoteWithAlt(x, y))
        return;
    if (DragMode == DragLinkLag) {
        DragLinkLagTo(x);
        ScrollWhileOutside(x);
        return;
    }
    if (DragMode == DragLinkFromStart || DragMode == DragLinkFromFinish) {
        TrackNewLink(x, y);
        ScrollWhileOutside(x);
        return;
    }
    CBaseData* element = CurrentObject;
    if (DragMode == DragNone || !element || !CanDrag(element)) return;
    // An edge drag of a task that goes more up or down than sideways draws
    // a link from that edge instead.
    if ((DragMode == DragStart || DragMode == DragFinish) && !DragStarted &&
        std::fabs(y - DownY) > std::fabs(x - DownX) && std::fabs(y - DownY) >= 3.0f &&
        (!ViewPart || ViewPart->GetDataType() == DataType::Task)) {
        if (auto* task = dynamic_cast<CTask*>(element)) {
            DragMode = DragMode == DragStart ? DragLinkFromStart : DragLinkFromFinish;
            if (StartNewLink(*task)) TrackNewLink(x, y);
            else DragMode = DragNone;
            return;
        }
    }
    // A move drag whose first move goes more up or down than sideways
    // moves the element between rows.
    if (DragMode == DragMove && !DragStarted && std::fabs(y - DownY) > std::fabs(x - DownX) &&
        std::fabs(y - DownY) >= 3.0f && ViewPart && MovesBetweenRows(ViewPart->GetDataType()))
        DragMode = DragVertical;
    if (DragMode == DragVertical) {
        DragRows(y);
        return;
    }
    bool outsideScrolls = true;
    if (auto* t = dynamic_cast<CTask*>(element)) DragTaskMove(*t, x);
    else if (auto* a = dynamic_cast<CRes*>(element)) DragAssignment(*a, x);
    else if (auto* s = dynamic_cast<CSupply*>(element)) DragSupply(*s, x);
    else if (auto* e = dynamic_cast<CEffort*>(element)) DragEffort(*e, x);
    else if (HitCalendar && HitException >= 0) DragExceptionMove(x);
    else outsideScrolls = false;
    if (DragStarted && CurrentObject) ShowDragMessage(*CurrentObject);
    if (outsideScrolls) ScrollWhileOutside(x);
}

bool CGANTT::MovesBetweenRows(int type) {
    switch (type) {
        case DataType::Task:
        case DataType::Effort:
        case DataType::Assignment:
        case DataType::TaskPool:
        case DataType::Resource:
        case DataType::Place:
        case DataType::TaskRegister: return true;
        default: return false;
    }
}

void CGANTT::DragRows(float y) {
    if (Options().Option85 || !ViewPart || !Table) return;
    const int type = ViewPart->GetDataType();
    CBaseData* element = CurrentObject;
    const int target = HitTestRowAt(y);
    if (type == DataType::Task || type == DataType::Effort) {
        if (!ChartOptions().KeepBarsInRows) DragOwnRows(element, target);
    } else if (type == DataType::Assignment) {
        // The assignment goes to the row in one step.
        const int from = element ? Table->FindRowOfObject(element) : -1;
        if (from >= 0 && target >= 0 && from != target && dynamic_cast<CRes*>(element)) {
            BeginChange(*element, kCaptionDrag, false);
            ViewPart->MoveRow(from, target);
            HitRow = target;
            RedrawDraggedRows();
        }
    } else if (target >= 0 && target != HitRow && element && !Data.SeparateBars && Table->IsDataRow(target)) {
        // Rows of groups: the dragged task or assignment joins the group of
        // the row under the mouse.
        CBaseData* group = Table->GetRowObject(target);
        if (type == DataType::Resource) DragToResourceRow(element, group);
        else DragToGroupRow(type, element, group);
        HitRow = target;
    }
    // Near the bottom edge the rows scroll up under the mouse; there is no
    // scrolling the other way.
    RectF chart;
    GetChartRect(chart);
    if (GetHandle() && wxGetMouseState().LeftIsDown() && y > chart.Y + chart.Height - 20 * GetScreenScaleFactor())
        Table->SetFirstVisibleRow(Table->GetFirstVisibleRow() + 1);
}

void CGANTT::DragOwnRows(CBaseData* element, int target) {
    if (!element || target < 0 || HitRow < 0 || target == HitRow) return;
    auto* h = dynamic_cast<CBaseHier*>(element);
    if (!h || h->HasChildren()) {
        // Step by step: the rows in between shift by one.
        BeginChange(*element, kCaptionDrag, false);
        const int step = target > HitRow ? 1 : -1;
        for (int i = HitRow; i != target; i += step)
            if (ViewPart->MoveRow(i, i + step) < 0) break;
    } else {
        const int from = Table->FindRowOfObject(element);
        if (from < 0 || from == target) return;
        BeginChange(*element, kCaptionDrag, false);
        ViewPart->MoveRow(from, target);
    }
    HitRow = target;
    RedrawDraggedRows();
}

void CGANTT::RedrawDraggedRows() {
    DragStarted = true;
    if (GetHandle()) {
        Redraw();
        Update();
    }
}

void CGANTT::DragToGroupRow(int type, CBaseData* element, CBaseData* group) {
    if (!DragStarted && !DragTask) DragTask = dynamic_cast<CTask*>(element);
    auto* task = dynamic_cast<CTask*>(DragTask);
    if (!task || !group || !CanDrag(task)) return;
    std::wstring value;
    int field = -1;
    if (type == DataType::TaskPool) {
        group->GetFieldText(14, value);
        field = 13;
    } else if (type == DataType::TaskRegister) {
        group->GetFieldText(14, value);
        field = 207 + ViewPart->GetRegisterIndex();
    }
    if (type == DataType::Place) {
        auto* place = dynamic_cast<CPlace*>(group);
        if (!place || task->GetPlace() == place) return;
        BeginChange(*task, kCaptionDrag, true);
        task->SetPlace(place, true);
    } else {
        if (field < 0) return;
        std::wstring now;
        task->GetFieldText(field, now);
        if (now == value) return;
        BeginChange(*task, kCaptionDrag, true);
        task->SetFieldText(field, value);
    }
    RedrawDraggedRows();
}

void CGANTT::DragToResourceRow(CBaseData* element, CBaseData* group) {
    if (!group) return;
    std::wstring code;
    group->GetFieldText(10, code);
    if (!DragStarted && !DragRes) {
        // The assignment of the row where the drag started: the dragged one,
        // or the dragged task's of that resource.
        DragRes = dynamic_cast<CRes*>(element);
        if (!DragRes && HitRow >= 0)
            if (auto* task = dynamic_cast<CTask*>(element)) {
                std::wstring start;
                if (CBaseData* from = Table->GetRowObject(HitRow)) from->GetFieldText(10, start);
                DragRes = task->FindAssignment(start);
            }
    }
    CRes* res = DragRes;
    if (!res || !res->Task || !CanDrag(res)) return;
    std::wstring now;
    res->GetFieldText(11, now);
    if (now == code) return;
    BeginChange(*res->Task, kCaptionDrag, true);
    res->SetFieldText(11, code);
    RedrawDraggedRows();
}

void CGANTT::ScrollWhileOutside(float x) {
    // A drag that leaves the chart sideways brings the time beyond into
    // view, one line step per move.
    IViewHost* view = ViewPart ? ViewPart->GetView() : nullptr;
    if (!view) return;
    RectF chart;
    GetChartRect(chart);
    if (x > chart.X + chart.Width) view->ScrollTime(1, 0);
    else if (x < 0) view->ScrollTime(0, 0);
}

void CGANTT::ShowDragMessage(CBaseData& o) {
    CVexoDoc* doc = GetDocument();
    if (!doc) return;
    std::wstring text;
    if (DragDateFieldId > 0 && o.pArray && DragDateFieldId < o.pArray->GetFieldCount()) {
        std::wstring value;
        o.pArray->GetFieldName(DragDateFieldId, text);
        o.GetFieldText(DragDateFieldId, value);
        text += L" " + value;
    } else {
        std::wstring label;
        o.GetTypeCode(&text);
        o.GetLabel(label, 10);
        text += L" " + label;
    }
    doc->ShowMessageBar(text);
}

// A supply's date: moved alone, or with its lead before it when the mark of
// a task's supply is dragged.
void CGANTT::DragSupply(CSupply& supply, float x) {
    CCalendar* cal = supply.Task ? supply.Task->GetCalendar() : CalendarOf(&supply);
    const TimeValue t = SnapTime(XToTime(x - (DragMode == DragMove ? GrabOffsetX : 0)), cal, false);
    if (t == LastDragTime) return;
    if (DragMode == DragMove) {
        BeginChange(supply, kCaptionDrag, true);
        if (!OrigTime) OrigTime = supply.Date;
        supply.Date = t;
    } else if (DragMode == DragDateMark && supply.Task && AreSuppliesShown()) {
        if (t == supply.Date) return;
        BeginChange(supply, kCaptionDrag, false);
        // The lead before the supply shrinks by the working time it moved
        // later, and grows by what it moved earlier.
        const TimeValue from = supply.Date;
        const int64_t moved = from <= t ? (cal ? cal->GetWorkTime(from, t) : t - from)
                                        : -(cal ? cal->GetWorkTime(t, from) : from - t);
        supply.Lead = CPeriod(supply.Lead.Seconds - moved);
        supply.Date = t;
        if (CProject* p = ProjectOf(&supply)) p->CalcSupplies(supply.Task);
    } else {
        return;
    }
    LastDragTime = t;
    if (GetHandle()) Redraw();
}

namespace {

// Working time from a to b, negative when b lies before a.
int64_t SignedWork(CCalendar* cal, TimeValue a, TimeValue b) {
    if (!cal) return b - a;
    return a <= b ? cal->GetWorkTime(a, b) : -cal->GetWorkTime(b, a);
}

}  // namespace

void CGANTT::DragAssignment(CRes& a, float x) {
    CCalendar* cal = CalendarOf(&a);
    // The step keeps the task with its assignments: the task's dates and
    // hours follow the assignment, and undo gives both back.
    CBaseData& undoTarget = a.Task ? static_cast<CBaseData&>(*a.Task) : a;
    const bool end = DragMode == DragFinish;
    TimeValue t = SnapTime(XToTime(x - (DragMode == DragMove ? GrabOffsetX : 0)), cal, end);
    if (t == LastDragTime) return;
    const int m = a.CalcDur;
    const int64_t d = a.Plan.Dur;
    const TimeValue taskStart = a.Task ? a.Task->GetStart() : 0;
    switch (DragMode) {
        case DragStart: {
            // Close to one of the assignment's own dates, that date is what
            // moves.
            for (int k = 0; k < 2; ++k)
                for (int i = 0; i < CRes::kUserDates; ++i) {
                    const TimeValue u = k == 0 ? a.Start[i] : a.Finish[i];
                    if (u > 0 && std::llabs(t - u) <= kDay) {
                        DragDateField = DateMark::UserDate;
                        DragDateFieldId = (k == 0 ? 201 : 211) + i;
                        return;
                    }
                }
            const TimeValue f = a.Plan.Finish;
            if (m == AmountMode::TasksEnd) {
                // The finish stays with the task's; the duration follows.
                if (t > f) t = f;
                BeginChange(undoTarget, kCaptionDrag, true);
                const int64_t dur = SignedWork(cal, t, f);
                a.Plan.SetDur(dur);
                a.Plan.Start = cal ? cal->SubtractWorkTime(f, a.Plan.Dur) : f - a.Plan.Dur;
                if (a.Plan.Dur != 0) a.Recalc(CPeriod(a.Plan.Dur), true);
                a.Plan.Finish = f;
                a.Plan.Start = cal ? cal->SubtractWorkTime(f, a.Plan.Dur) : f - a.Plan.Dur;
            } else {
                if (d > 0 && m != AmountMode::NoAdjust && taskStart > 0 && t < taskStart) t = taskStart;
                if (t > f) t = f;
                BeginChange(undoTarget, kCaptionDrag, true);
                const int64_t leadBefore = a.Lead.Seconds;
                const int64_t moved = SignedWork(cal, a.Plan.Start, t);
                a.SetStart(t);
                a.Lead = CPeriod(leadBefore + moved);
                // The finish stays: the duration loses what the lead gained.
                if (d != 0) a.Recalc(CPeriod(std::max<int64_t>(0, d + leadBefore - a.Lead.Seconds)), true);
                a.RecalcDates(false);
            }
            break;
        }
        case DragFinish: {
            if (m < AmountMode::TasksStart) return;
            if (!OrigTime) OrigTime = a.Plan.Finish;
            BeginChange(undoTarget, kCaptionDrag, true);
            if (t < a.Plan.Start) t = a.Plan.Start;
            a.Plan.Finish = t;
            a.Recalc(CPeriod(SignedWork(cal, a.Plan.Start, t)), true);
            a.RecalcDates(false);
            break;
        }
        case DragDateMark: {
            // One of the assignment's own dates, found by the hit test.
            if (DragDateField != DateMark::UserDate || DragDateFieldId <= 0) return;
            BeginChange(undoTarget, kCaptionDrag, true);
            a.SetDateValue(DragDateFieldId, t);
            break;
        }
        case DragMove: {
            if (m == AmountMode::TasksDur || m == AmountMode::SharedTaskAmount) return;
            if (d > 0 && m != AmountMode::NoAdjust && taskStart > 0 && t < taskStart) t = taskStart;
            if (!DragStarted) {
                BeginChange(undoTarget, kCaptionDrag, true);
                KeptLead = a.Lead.Seconds;
                KeptStart = a.Plan.Start;
                KeptFinish = a.Plan.Finish;
            }
            if (!OrigTime) OrigTime = a.Plan.Start;
            if (m == AmountMode::NoDur) {
                a.SetStart(t);
                a.Plan.Finish = t;
                if (taskStart > 0) a.Lead = CPeriod(SignedWork(cal, taskStart, t));
            } else if (m == AmountMode::TasksEnd) {
                a.Plan.Finish = t;
                a.SetStart(cal ? cal->SubtractWorkTime(t, d) : t - d);
                a.Lead = CPeriod(KeptLead + SignedWork(cal, KeptFinish, t));
            } else {
                a.SetStart(t);
                a.Lead = CPeriod(KeptLead + SignedWork(cal, KeptStart, t));
                a.RecalcDates(false);
            }
            if (a.Task) a.Task->UpdateDates(false);
            LastDragTime = t;
            // No run while an assignment moves: the release refreshes.
            DraggedRow = HitRow;
            if (GetHandle()) Redraw();
            DraggedRow = -1;
            if (ChartOptions().ShowDragDates) ShowDragDates(a);
            return;
        }
        default:
            return;
    }
    LastDragTime = t;
    LiveUpdate(a);
}

void CGANTT::DragEffort(CEffort& e, float x) {
    CCalendar* cal = e.TaskCalendar() ? e.TaskCalendar() : CalendarOf(&e);
    CEffortSplit* split =
        DragEffortSplit >= 0 && DragEffortSplit < e.GetSplitCount() ? &e.GetSplit(DragEffortSplit) : nullptr;
    TimeValue t = SnapTime(XToTime(x - GrabOffsetX), cal, false);
    if (t == LastDragTime) return;
    const TimeValue taskStart = e.Task ? e.Task->GetStart(false) : 0;
    switch (DragMode) {
        case DragStart: {
            BeginChange(e, kCaptionDrag, true);
            if (!OrigTime) OrigTime = e.GetStart();
            if (!split) {
                // The finish stays: what the offset gains, the work loses.
                const int64_t oldOffset = std::max<int64_t>(e.GetLead(), 0);
                const int64_t offset = taskStart > 0 ? std::max<int64_t>(SignedWork(cal, taskStart, t), 0) : 0;
                const TimeValue finish = e.EarlyFinish;
                e.SetLead(offset);
                e.SetPlanDur(std::max<int64_t>(0, e.PlanDur.Seconds + oldOffset - offset));
                e.EarlyStart = taskStart > 0 && cal ? cal->AddWorkTime(taskStart, offset) : t;
                e.EarlyFinish = std::max(finish, e.EarlyStart);
                if (e.Task) e.RecalcDates(false);
            } else {
                if (taskStart > 0 && t < taskStart) t = taskStart;
                if (t > split->Finish) t = split->Finish;
                const int64_t oldOffset = split->GetOffset();
                split->SetOffset(SignedWork(cal, e.EarlyStart, t));
                split->SetWork(split->GetWork() + oldOffset - split->GetOffset());
                if (e.Task) e.RecalcDates(false);
            }
            break;
        }
        case DragFinish: {
            BeginChange(e, kCaptionDrag, true);
            if (!e.IsFieldEditable(CEffort::FieldPlanDur)) return;
            if (!OrigTime) OrigTime = e.EarlyFinish;
            if (!split) {
                e.SetEarlyFinish(std::max(t, e.EarlyStart), true);
            } else {
                split->SetFinish(std::max(t, split->Start));
                if (e.Task) e.RecalcDates(true);
            }
            break;
        }
        case DragMove: {
            BeginChange(e, kCaptionDrag, true);
            if (!OrigTime) OrigTime = e.GetStart();
            if (!split) {
                // Moved whole, keeping its working time.
                const int64_t work = e.PlanDur.Seconds;
                e.EarlyStart = t;
                e.EarlyFinish = cal ? cal->AddWorkTime(t, work) : t + work;
            } else {
                if (taskStart > 0 && t < taskStart) t = taskStart;
                const int64_t work = split->GetWork();
                split->Start = t;
                split->Finish = cal ? cal->AddWorkTime(t, work) : t + work;
                split->CalcWork();
                split->CalcOffset();
                if (e.Task) e.RecalcDates(false);
            }
            break;
        }
        default:
            return;
    }
    LastDragTime = t;
    if (GetHandle()) Redraw();
}

void CGANTT::MergeDraggedSplit(CEffort& e) {
    if (DragEffortSplit < 0 || DragEffortSplit >= e.GetSplitCount()) return;
    CCalendar* cal = e.TaskCalendar() ? e.TaskCalendar() : CalendarOf(&e);
    CEffortSplit& d = e.GetSplit(DragEffortSplit);
    for (int i = 0; i < e.GetSplitCount(); ++i) {
        if (i == DragEffortSplit) continue;
        CEffortSplit& o = e.GetSplit(i);
        const TimeValue from = std::max(d.Start, o.Start), to = std::min(d.Finish, o.Finish);
        if (from >= to || (cal ? cal->GetWorkTime(from, to) : to - from) <= 0) continue;
        BeginChange(e, kCaptionDrag, true);
        // A split wholly under the dragged one is taken in as it stands.
        if (!(o.Start >= d.Start && o.Finish <= d.Finish)) {
            d.Start = std::min(d.Start, o.Start);
            d.SetWork(std::min<int64_t>(d.GetWork() + o.GetWork(), 0x7fffffff));
            d.SetOffset(std::min(d.GetOffset(), o.GetOffset()));
        }
        e.Splits.erase(e.Splits.begin() + i);
        if (i < DragEffortSplit) --DragEffortSplit;
        e.SortSplits();
        if (e.Task) e.RecalcDates(true);
        return;
    }
}

void CGANTT::DragExceptionMove(float x) {
    CCalendar& cal = *HitCalendar;
    if (HitException >= cal.GetExceptionCount()) return;
    CHoliday& h = cal.GetException(HitException);
    TimeValue start = h.StartDate, finish = h.FinishDate;
    TimeValue t = 0;
    if (DragMode == DragStart) {
        t = XToTime(x);
    } else if (DragMode == DragFinish) {
        t = SnapTime(XToTime(x), nullptr, true);
    } else if (DragMode == DragMove) {
        t = XToTime(x - GrabOffsetX);
        t -= ((t % kDay) + kDay) % kDay;
    } else {
        return;
    }
    if (t == LastDragTime) return;
    LastDragTime = t;
    if (!OrigTime) OrigTime = DragMode == DragFinish ? finish : start;
    // The calendar's step (the exceptions live in it), then the change.
    BeginChange(cal, kCaptionDrag, false);
    if (DragMode == DragStart) {
        h.ClampStart(t);
    } else if (DragMode == DragFinish) {
        h.ClampFinish(t);
    } else {
        // Both ends together, so that a move by more than the day's length
        // cannot be refused for a start after the old finish.
        TimeValue length = finish - start;
        h.StartDate = t;
        h.FinishDate = t + length;
    }
    TimeValue newStart = h.StartDate;
    // The list stays sorted by start; the moved day keeps its mark.
    cal.BuildExceptionIndex();
    for (int i = 0; i < cal.GetExceptionCount(); ++i)
        if (cal.GetException(i).StartDate == newStart) {
            HitException = i;
            CurrentObject = &cal.GetException(i);
            break;
        }
    if (GetHandle()) Redraw();
}

void CGANTT::MouseUp(float x, float y) {
    (void)x;
    (void)y;
    if (!Pressed) return;
    Pressed = false;
    PressStarted = false;
    CBaseData* element = CurrentObject;
    auto* t = dynamic_cast<CTask*>(element);
    IKeyboardState& keys = KeyboardState();
    if (DragMode == DragProgress && t && keys.IsControlDown() && keys.IsShiftDown() && CanDrag(t)) {
        // Ctrl+Shift anchors the progress at the present time, in the same
        // step as the drag (its own one when nothing moved).
        if (CProject* p = t->GetTopProject()) {
            BeginChange(*t, kCaptionProgress, false);
            CCalendar* cal = CalendarOf(t);
            TimeValue now = p->StatusTime > 0 ? p->StatusTime : TIME::Now();
            TimeValue end = t->ReadAct().Finish >= 1 ? t->ReadAct().Finish : t->ActMoment;
            if (t->ReadAct().Finish >= 1) t->ActMoment = t->ReadAct().Finish;
            int64_t w = cal->GetWorkTime(t->ReadAct().Start, end);
            t->SetAct(&BASECALC::Start, cal->SubtractWorkTime(now, w));
            t->ActMoment = now;
            t->SetDateValue(kFieldMustStart, 0);
        }
    }
    if (auto* e = dynamic_cast<CEffort*>(element); e && CanDrag(e) && (DragMode == DragStart || DragMode == DragFinish || DragMode == DragMove))
        MergeDraggedSplit(*e);
    if (auto* a = dynamic_cast<CRes*>(element); a && DragStarted && (DragMode == DragFinish || DragMode == DragDateMark))
        a->Recalc(CPeriod(a->Plan.Dur), true);
    if (DragDatesShown) {
        DragDatesShown = false;
        if (GetHandle()) RefreshOverlay();
    }
    DragDateFieldId = 0;
    DragDateField = DateMark::None;
    int mode = DragMode;
    if (mode == DragLinkFromStart || mode == DragLinkFromFinish) CommitNewLink();
    delete NewLink;
    NewLink = nullptr;
    MovesSuspended = false;
    DragMode = DragNone;
    HitCalendar = nullptr;
    HitException = -1;
    DragEffortSplit = -1;
    SplitJustCreated = false;
    // A bar moved or stretched back to where it was is no change: what the
    // drag set on the way (a start constraint) goes back without a step.
    if ((mode == DragMove || mode == DragStart || mode == DragFinish) && !m_created && m_dragCommit &&
        g_dragOrigin.Matches(t)) {
        std::unique_ptr<CEditCommit> commit = std::move(m_dragCommit);
        CVexoDoc* doc = GetDocument();
        if (doc) doc->SetDragFlag(0);
        commit->Revert();
        if (doc) doc->SetModifiedFlag(g_dragOrigin.WasModified);
    }
    g_dragOrigin = {};
    // The release ends the drag's one step, its upkeep and its notice.
    EndChange(mode == DragStart || mode == DragMove || mode == DragFinish || mode == DragDateMark ||
              mode == DragProgress || mode == DragVertical || mode == DragLinkLag);
    // What a Ctrl-press created goes with an undo of its step: it is not
    // left current or marked.
    m_newTasks.clear();
    if (m_created) {
        m_created = false;
        CurrentObject = nullptr;
        DrawHoverMark();
        return;
    }
    DrawSelectionOverlay();
}

bool CGANTT::HandleViewMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    float x = static_cast<float>(event.GetX()), y = static_cast<float>(event.GetY());
    // A second press soon after a release comes as a double click: it
    // presses all the same, and its release without a move opens what lies
    // under it (a double click that drags stays a drag). What the chart does
    // not take here goes to the time scale's handlers: panning, zooming, the
    // header edge and the calendar's edges.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        m_dialogElement = nullptr;
        m_dialogTarget = DoubleClickTarget::Base;
        if (type == wxEVT_LEFT_DCLICK) {
            m_dialogTarget = FindDoubleClickTarget(x, y, m_dialogElement);
            m_dialogPress = {x, y};
        }
        MouseDown(x, y);
        const bool own = DragMode != DragNone || m_dialogElement != nullptr;
        if (own && !HasCapture()) CaptureMouse();
        return own;
    }
    if (type == wxEVT_RIGHT_DOWN) {
        // Pressed while the left button drags: the drag is undone, and its
        // release opens no menu.
        if (Pressed && (event.LeftIsDown() || wxGetMouseState().LeftIsDown()) && CancelDrag()) {
            m_menuCancelled = true;
            return true;
        }
        return false;
    }
    if (type == wxEVT_RIGHT_UP) {
        if (m_menuCancelled) {
            m_menuCancelled = false;
            return true;
        }
        // A right drag zooms: its release is the time scale's.
        if (RightDragged || Pressed) return false;
        if (GetHandle() && HasCapture()) ReleaseMouse();
        return ShowElementMenu(event.GetPosition());
    }
    if (type == wxEVT_LEFT_UP) {
        const bool owned = Pressed && (DragMode != DragNone || m_dialogElement != nullptr || MovesSuspended);
        MouseUp(x, y);
        if (owned && HasCapture()) ReleaseMouse();
        const DoubleClickTarget target = m_dialogTarget;
        CBaseData* element = m_dialogElement;
        m_dialogTarget = DoubleClickTarget::Base;
        m_dialogElement = nullptr;
        if (element && std::abs(x - m_dialogPress.first) <= 3 && std::abs(y - m_dialogPress.second) <= 3)
            OpenDoubleClickTarget(target, element);
        return owned;
    }
    if (type == wxEVT_MOTION) {
        if (event.LeftIsDown()) {
            // A cancelled drag takes the moves until the release: no pan.
            if (Pressed && MovesSuspended) return true;
            if (!Pressed || DragMode == DragNone) return false;
            MouseMove(x, y, true);
            return true;
        }
        if (event.RightIsDown()) return false;
        MouseMove(x, y, false);
        return DragMode != DragNone;
    }
    return false;
}

CGANTT::DoubleClickTarget CGANTT::FindDoubleClickTarget(float x, float y, CBaseData*& element) {
    element = nullptr;
    const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    // A calendar view: the row's calendar, nothing else.
    if (type == DataType::Calendar) {
        const int row = HitTestRowAt(y);
        if (row >= 0 && Table && Table->IsDataRow(row)) element = dynamic_cast<CCalendar*>(Table->GetRowObject(row));
        return DoubleClickTarget::Calendar;
    }
    RectF chart;
    GetChartRect(chart);
    if (y >= chart.Y + chart.Height) return DoubleClickTarget::Legend;
    if (y <= GetHeaderHeight()) return DoubleClickTarget::Header;
    if (Data.DisplayFlags & 0x8000000)
        for (auto it = NoteAreas.rbegin(); it != NoteAreas.rend(); ++it) {
            const RectF& r = it->Rect;
            if (x >= r.X - 3 && x <= r.X + r.Width + 3 && y >= r.Y - 3 && y <= r.Y + r.Height + 3) {
                element = it->Object;
                return DoubleClickTarget::Note;
            }
        }
    // A project row: the project in its dialog.
    if (const int row = HitTestRowAt(y); row >= 0 && Table && Table->IsDataRow(row))
        if (auto* project = dynamic_cast<CProject*>(Table->GetRowObject(row))) {
            element = project;
            return DoubleClickTarget::Project;
        }
    OnHover(x, y);
    CBaseData* hit = m_hoverElement;
    if (!hit) {
        CProject* project = nullptr;
        bool found = false;
        if (CLink* link = HitTestLink(x, y, project, found); link && found) {
            element = link;
            return DoubleClickTarget::Link;
        }
    }
    if (auto* task = dynamic_cast<CTask*>(hit); task && CanDrag(task)) {
        element = task;
        return DoubleClickTarget::Task;
    }
    if (auto* assignment = dynamic_cast<CRes*>(hit)) {
        // One with a duration takes the chart's own double click.
        if (assignment->GetDuration().Seconds != 0) return DoubleClickTarget::Base;
        element = assignment;
        return DoubleClickTarget::Assignment;
    }
    return DoubleClickTarget::Base;
}

bool CGANTT::OpenDoubleClickTarget(DoubleClickTarget target, CBaseData* element) {
    CVexoDoc* doc = GetDocument();
    if (!element || !doc) return false;
    switch (target) {
        case DoubleClickTarget::Calendar: {
            auto* calendar = dynamic_cast<CCalendar*>(element);
            if (!calendar || doc->ReadOnly) return false;
            if (CalendarDialogs()) {
                // The row's calendar in the calendar times dialog, its weekdays first.
                CCalendarTimesRequest request;
                request.Parent = this;
                EditCalendarTimes(doc, *calendar, request);
                return true;
            }
            CWorkWeek week = calendar->WorkWeek;
            if (!EditWorkingTimes(this, LoadResString(kWorkingTimesCaption), week)) return true;
            CEditCommit commit(doc);
            commit.Object(calendar);
            calendar->WorkWeek = week;
            calendar->RecalcWorkTimes();
            if (calendar == &doc->DocCalendar) doc->UpdateWorkDayFlags();
            commit.Push(kWorkingTimesCaption);
            return true;
        }
        case DoubleClickTarget::Link: {
            if (!ElementDialogs()) return false;
            CurrentObject = element;
            CElementDialogRequest request;
            request.Parent = this;
            request.Document = doc;
            request.DataArray = element->pArray;
            request.Element = element;
            OpenElementDialog(request);
            return true;
        }
        case DoubleClickTarget::Task:
            if (!ElementDialogs()) return false;
            CurrentObject = element;
            OpenTaskDialog(static_cast<CTask*>(element));
            return true;
        case DoubleClickTarget::Project: {
            if (!ElementDialogs() || doc->IsWriteProtected()) return false;
            constexpr int kProjectCaption = 110;
            CurrentObject = element;
            CElementDialogRequest request;
            request.Parent = this;
            request.Document = doc;
            request.DataArray = &doc->Projects();
            request.Element = element;
            OpenProjectDialog(request, kProjectCaption);
            return true;
        }
        default:
            // The style, note and assignment editors are not in yet: the
            // double click is taken, so that nothing behind it opens.
            return false;
    }
}

bool CGANTT::OpenTaskDialog(CTask* task) {
    if (!task || !ElementDialogs()) return false;
    CElementDialogRequest request;
    request.Parent = this;
    request.Document = GetDocument();
    request.DataArray = task->pArray;
    request.Element = task;
    return OpenElementDialog(request);
}

}  // namespace lumora
