// Editing the place diagram with the mouse: the hover chooses a pending mode
// from what lies under the pointer, the press fixes it, each move applies it
// to the model live and the release commits. One drag is one undo step,
// opened on its first step (which changes nothing) and pushed at the
// release; a right press while the left button drags reverts everything the
// drag changed and leaves no step. A link being drawn is the chart's own
// until the release hands it to its project.
#include <algorithm>
#include <cmath>

#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/utils.h>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/gui/KeyboardState.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"
#include "views/placediagram/PlaceDiag.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora {

namespace {

constexpr int kCaptionDrag = 539, kCaptionFinish = 34540, kCaptionInsert = 544, kCaptionLink = 621,
              kCaptionLag = 183;
constexpr int64_t kLagCap = 0x7fffffff;
// Projects this large are run only at the release.
constexpr int kLiveRunLimit = 500;

int64_t SignedWork(CCalendar* cal, TimeValue a, TimeValue b) {
    if (!cal) return b - a;
    return a <= b ? cal->GetWorkTime(a, b) : -cal->GetWorkTime(b, a);
}

bool LagEndsAtFinish(int type) { return type == LinkType::StartFinish || type == LinkType::FinishFinish; }

bool IsLiveTask(CBaseData* o) {
    auto* t = dynamic_cast<CTask*>(o);
    return t && !t->DeletedMark;
}

bool IsSummary(CTask& t) { return t.GetFirstChildTask() != nullptr; }

bool IsNoteDrag(int mode) { return mode >= CPlaceDiag::PlaceDragNoteMove && mode <= CPlaceDiag::PlaceDragNoteLast; }

// While the pointer is captured a modal box would take the mouse from the
// drag: what the model tells meanwhile gets its default answer and goes to
// the message bar once the step is done.
class CMessageBarHost : public IMessageHost {
public:
    explicit CMessageBarHost(CVexoDoc* doc) : m_doc(doc), m_outer(&MessageHost()) { SetMessageHost(this); }
    ~CMessageBarHost() override {
        SetMessageHost(m_outer);
        if (m_doc && !m_text.empty()) m_doc->ShowMessageBar(m_text);
    }
    CMessageBarHost(const CMessageBarHost&) = delete;
    CMessageBarHost& operator=(const CMessageBarHost&) = delete;
    MessageReply Show(const MessageRequest& request) override {
        m_text = request.text;
        std::replace(m_text.begin(), m_text.end(), L'\n', L' ');
        return {DefaultButton(request.type), request.hasCheckBox && request.checkBoxChecked, request.entryText};
    }
    bool IsShiftDown() override { return m_outer->IsShiftDown(); }
    bool IsAltDown() override { return m_outer->IsAltDown(); }
    bool IsCtrlDown() override { return m_outer->IsCtrlDown(); }

private:
    CVexoDoc* m_doc;
    IMessageHost* m_outer;
    std::wstring m_text;
};

}  // namespace

bool CPlaceDiag::CanDrag(CBaseData* element) {
    if (!element) return false;
    CVexoDoc* doc = GetDocument();
    if (doc && doc->ReadOnly) return false;
    if (ViewPart && !ViewPart->CanEdit(element)) return false;
    return (element->Flags & 4) == 0;
}

TimeValue CPlaceDiag::SnapDragTime(float x, CCalendar* calendar, bool up) {
    TimeValue t = 0;
    SnapTime(t, XToTime(x), up, calendar);
    return t;
}

void CPlaceDiag::BeginChange(CObject* what, int captionId, bool object) {
    if (UndoRecorded && m_dragCommit) return;
    UndoRecorded = true;
    CVexoDoc* doc = GetDocument();
    if (!doc || !what) return;
    m_dragCommit = std::make_unique<CEditCommit>(doc);
    doc->SetDragFlag(1);
    m_dragCaption = captionId >= 0 ? LoadResString(static_cast<unsigned>(captionId)) : std::wstring();
    if (object) m_dragCommit->Object(static_cast<CBaseData*>(what));
    else m_dragCommit->Collection(what);
}

void CPlaceDiag::EndChange(bool recalculate) {
    if (!m_dragCommit) return;
    std::unique_ptr<CEditCommit> commit = std::move(m_dragCommit);
    if (CVexoDoc* doc = GetDocument()) doc->SetDragFlag(0);
    commit->Push(m_dragCaption, recalculate ? 0 : Refresh::NoRecalc);
}

CTask* CPlaceDiag::DraggedTask() {
    if (IsLiveTask(CurrentObject)) return static_cast<CTask*>(CurrentObject);
    if (IsLiveTask(HoverElement)) return static_cast<CTask*>(HoverElement);
    return nullptr;
}

void CPlaceDiag::DropStaleElements() {
    if (ButtonPressed || !(CurrentObject || HoverElement || MarkedObject)) return;
    std::unordered_set<const CBaseData*> known;
    bool built = false;
    // Compared by address only: a pointer that is gone is never read.
    auto live = [&](CBaseData* o) {
        if (!o || m_shown.count(o)) return true;
        if (!built) {
            built = true;
            for (CProject* p : ShownProjects())
                for (CBaseData* d : p->Links) known.insert(d);
            if (Table)
                for (int row = 0; row < Table->GetRowCount(); ++row) known.insert(Table->GetRowObject(row));
            for (const CLegendArea& a : NoteAreas) known.insert(a.Object);
            for (const CLegendArea& a : LegendAreas) known.insert(a.Object);
        }
        return known.count(o) != 0;
    };
    if (!live(CurrentObject)) CurrentObject = nullptr;
    if (!live(HoverElement)) HoverElement = nullptr;
    if (!live(MarkedObject)) MarkedObject = nullptr;
}

// --- Hover ---

void CPlaceDiag::RefreshHover() {
    if (ButtonPressed || m_hoverPoint.x < 0) return;
    MouseHover(static_cast<float>(m_hoverPoint.x), static_cast<float>(m_hoverPoint.y));
}

void CPlaceDiag::MouseHover(float x, float y) {
    m_hoverPoint = wxPoint(static_cast<int>(x), static_cast<int>(y));
    DragMode = PlaceDragNone;
    RectF chart;
    GetChartRect(chart);
    if (y >= chart.Y + chart.Height) {
        if (GetHandle()) SetViewCursor(wxCURSOR_ARROW);
        return;
    }
    IKeyboardState& keys = KeyboardState();
    const bool ctrl = keys.IsControlDown(), alt = keys.IsAltDown();
    const PointHit hit = HitTestPoint(x, y);
    HitResult = hit.Id;
    HitKind = hit.Kind;
    if (hit.What == PointHit::Note && NotesShown() && CanDrag(hit.Object)) {
        HoverNote(*static_cast<CNote*>(hit.Object), x, y);
        return;
    }
    int cursor = GanttCursorId(GanttCursor::Hand);
    const int type = GetDataType();
    if (hit.What == PointHit::Link && CanDrag(hit.Object)) {
        CurrentObject = hit.Object;
        HitResult = -1;
        auto* link = static_cast<CLink*>(hit.Object);
        std::wstring label;
        link->GetLabel(label, 10);
        if (CVexoDoc* doc = GetDocument()) doc->ShowMessageBar(label);
        if (ctrl) {
            cursor = GanttCursorId(GanttCursor::BrokenLink);
        } else {
            DragMode = PlaceDragLag;
            cursor = wxCURSOR_SIZEWE;
        }
        if (GetHandle()) SetViewCursor(cursor);
        return;
    }
    if (dynamic_cast<CLink*>(CurrentObject)) CurrentObject = nullptr;
    auto* task = hit.What == PointHit::Element ? dynamic_cast<CTask*>(hit.Object) : nullptr;
    if (!task || !CanDrag(task) || (type != DataType::Task && type != DataType::Place)) {
        if (hit.What != PointHit::Note) {
            CurrentObject = nullptr;
            HoverElement = nullptr;
        }
        if (ctrl && hit.What == PointHit::Nothing && y > GetHeaderHeight()) {
            cursor = GanttCursorId(GanttCursor::Plus);
            const int row = HitTestRow(y);
            float top = 0, h = 0;
            GetRowPosition(row, top, h);
            const int message = y < top + h / 3 ? 623 : y < top + h / 2 ? 624 : y < top + 2 * h / 3 ? 626 : 625;
            if (CVexoDoc* doc = GetDocument()) doc->ShowMessageBar(LoadResString(static_cast<unsigned>(message)));
        }
        if (GetHandle()) SetViewCursor(cursor);
        return;
    }
    CurrentObject = task;
    const bool positions = ViewPart && ViewPart->GetPositionSwitch();
    switch (hit.Kind) {
        case PlaceHitStartThird:
            if (alt && positions) DragMode = PlaceDragStartPos, cursor = wxCURSOR_SIZENS;
            else DragMode = PlaceDragStart, cursor = wxCURSOR_SIZEWE;
            break;
        case PlaceHitMiddle:
            DragMode = alt && positions ? PlaceDragBothPos : PlaceDragMove;
            cursor = wxCURSOR_SIZING;
            break;
        case PlaceHitFinishThird:
            if (alt && positions) DragMode = PlaceDragEndPos, cursor = wxCURSOR_SIZENS;
            else DragMode = PlaceDragFinish, cursor = wxCURSOR_SIZEWE;
            break;
        case PlaceHitStartEnd:
        case PlaceHitFinishEnd:
            DragMode = hit.Kind == PlaceHitStartEnd ? PlaceDragLinkFromStart : PlaceDragLinkFromFinish;
            cursor = GanttCursorId(ctrl ? GanttCursor::BrokenLink : GanttCursor::Link);
            break;
        case PlaceHitConstraint:
            DragMode = PlaceDragConstraint, cursor = wxCURSOR_SIZEWE;
            break;
        case PlaceHitProgress:
            DragMode = PlaceDragProgress, cursor = GanttCursorId(GanttCursor::Progress);
            break;
        case PlaceHitLabelStart:
            DragMode = PlaceDragLabelOffset, cursor = wxCURSOR_SIZENWSE;
            break;
        case PlaceHitLabelEnd:
            DragMode = PlaceDragLabelAlong, cursor = wxCURSOR_SIZENESW;
            break;
        default:
            break;
    }
    if (GetHandle()) SetViewCursor(cursor);
}

// --- Press ---

bool CPlaceDiag::MouseDown(float x, float y) {
    // A press whose release never came ends its drag here.
    EndChange(true);
    delete NewLink;
    NewLink = nullptr;
    LinkFrom = nullptr;
    PressPending = true;
    ButtonPressed = true;
    UndoRecorded = false;
    SkipNextRightClick = false;
    m_menuCancelled = false;
    m_bandShown = false;
    PressPoint = wxPoint(static_cast<int>(x), static_cast<int>(y));
    LastPoint = PressPoint;
    GrabOffset = GrabOffsetY = 0;
    DragOrigin = PressSnapTime = 0;
    ClearXorFeedback();
    IKeyboardState& keys = KeyboardState();
    // A place's legend cell is picked at the release.
    m_labelPressed = PlaceLabelAt(x, y) != nullptr;
    if (m_labelPressed) {
        DragMode = PlaceDragNone;
        return true;
    }
    if (PickLegendPool(x, y)) {
        DragMode = PlaceDragNone;
        return true;
    }
    // The pending mode of this point, with the keys of this moment.
    MouseHover(x, y);
    const bool alt = keys.IsAltDown(), ctrl = keys.IsControlDown();
    CBaseData* current = GetCurrentObject();
    if (IsNoteDrag(DragMode) && dynamic_cast<CNote*>(current)) {
        m_noteLast = PointF{x, y};
        return true;
    }
    if (!current && alt && y > GetHeaderHeight()) {
        // An Alt drag over empty chart picks a range of rows and time.
        const int row = HitTestRow(y);
        if (row < 0) return false;
        AltRangeFirstRow = RangeEndRow = row;
        RangeStartTime = RangeEndTime = XToTime(x);
        DragMode = PlaceDragRange;
        return true;
    }
    DrawHoverMark();
    // Alt on a line hangs a note on it, but where Alt drags positions.
    if (alt && !(DragMode >= PlaceDragStartPos && DragMode <= PlaceDragBothPos) && StartNoteWithAlt(x, y)) return true;
    if (auto* link = GetCurrentLink(); link && ctrl) {
        // Ctrl on a link deletes it, in its own project's step.
        CProject* project = ProjectOf(link);
        CVexoDoc* doc = GetDocument();
        if (!project || !doc || !CanDrag(link)) return true;
        // The run after the deletion moves the successors: the tasks are
        // part of the step.
        CEditCommit commit(doc);
        commit.Collection(&project->Tasks);
        commit.Collection(&project->Links);
        project->DeleteLinkById(link->Id);
        CurrentObject = nullptr;
        HoverElement = nullptr;
        commit.Push(LoadResString(kCaptionLink));
        DragMode = PlaceDragNone;
        ButtonPressed = false;
        if (GetHandle()) Redraw();
        return true;
    }
    if (DragMode == PlaceDragLag) {
        auto* link = GetCurrentLink();
        if (!link) {
            DragMode = PlaceDragNone;
            return false;
        }
        HoverElement = link;
        m_lagAtPress = std::min<int64_t>(link->GetLag().Seconds, kLagCap);
        m_lagPressTime = SnapDragTime(x, link->GetCalendar());
        return true;
    }
    RectF chart;
    GetChartRect(chart);
    if (y <= GetHeaderHeight() || y >= chart.Y + chart.Height) return false;
    HitRow = PressRow = HitTestRow(y);
    // Ctrl over empty chart inserts tasks on the row's place.
    if (ctrl && DragMode == PlaceDragNone && !GetCurrentTask() && InsertTasksAt(x, y)) return true;
    CTask* task = DraggedTask();
    if (!task || DragMode == PlaceDragNone) {
        DragMode = PlaceDragNone;
        return false;
    }
    HoverElement = task;
    if (DragMode == PlaceDragMove) {
        float top = 0, h = 0;
        GetRowPosition(HitRow, top, h);
        GrabOffsetY = y - top;
        GrabOffset = task->ALAP ? TimeToX(task->GetFinishConstraintTime()) - x
                                : x - TimeToX(task->GetStartConstraintTime());
    }
    if (DragMode == PlaceDragLinkFromStart || DragMode == PlaceDragLinkFromFinish) {
        if (!StartNewLink(*task)) DragMode = PlaceDragNone;
    }
    return DragMode != PlaceDragNone;
}

// --- Moves ---

void CPlaceDiag::MouseMove(float x, float y, bool held) {
    if (!held) {
        if (!ButtonPressed) MouseHover(x, y);
        return;
    }
    if (PressPending) {
        PressPending = false;
        return;
    }
    if (!ButtonPressed || SkipNextRightClick) return;
    CMessageBarHost quiet(GetDocument());
    if (DragMode == PlaceDragRange) {
        const int row = HitTestRow(y);
        const TimeValue t = XToTime(x);
        if (row >= 0 && (row != RangeEndRow || t != RangeEndTime)) {
            RangeEndRow = row;
            RangeEndTime = t;
            ClearXorFeedback();
            RectF a, b;
            GetRowRect(a, std::min(AltRangeFirstRow, RangeEndRow));
            GetRowRect(b, std::max(AltRangeFirstRow, RangeEndRow));
            const float x0 = TimeToX(std::min(RangeStartTime, RangeEndTime)),
                        x1 = TimeToX(std::max(RangeStartTime, RangeEndTime));
            DrawXorShape(PointF{x0, a.Y}, PointF{x1, b.Y + b.Height}, 0xFF000000u, 2, 3);
        }
        LastPoint = wxPoint(static_cast<int>(x), static_cast<int>(y));
        return;
    }
    if (DragMode == PlaceDragLag) {
        if (auto* link = GetCurrentLink()) DragLag(*link, x);
        return;
    }
    if (IsNoteDrag(DragMode)) {
        if (auto* note = dynamic_cast<CNote*>(GetCurrentObject()); note && CanDrag(note)) DragNote(*note, x, y);
        LastPoint = wxPoint(static_cast<int>(x), static_cast<int>(y));
        return;
    }
    if (DragMode == PlaceDragLinkFromStart || DragMode == PlaceDragLinkFromFinish) {
        TrackNewLink(x, y);
        return;
    }
    CTask* task = DraggedTask();
    if (DragMode == PlaceDragNone || !task || !CanDrag(task)) return;
    // A start or finish drag that goes more up or down than sideways before
    // its step draws a link from that end instead.
    if ((DragMode == PlaceDragStart || DragMode == PlaceDragFinish) && !UndoRecorded &&
        std::fabs(y - static_cast<float>(PressPoint.y)) > std::fabs(x - static_cast<float>(PressPoint.x)) &&
        std::fabs(y - static_cast<float>(PressPoint.y)) >= 3.0f) {
        DragMode = DragMode == PlaceDragStart ? PlaceDragLinkFromStart : PlaceDragLinkFromFinish;
        if (StartNewLink(*task)) TrackNewLink(x, y);
        else DragMode = PlaceDragNone;
        return;
    }
    switch (DragMode) {
        case PlaceDragStart: DragStart(*task, x); break;
        case PlaceDragFinish: DragFinish(*task, x); break;
        case PlaceDragProgress: DragProgress(*task, x); break;
        case PlaceDragMove: DragMove(*task, x, y); break;
        case PlaceDragConstraint: DragConstraint(*task, x); break;
        case PlaceDragStartPos:
        case PlaceDragEndPos:
        case PlaceDragBothPos: DragPositions(*task, y); break;
        case PlaceDragLabelOffset:
        case PlaceDragLabelAlong: DragLabel(*task, x, y); break;
        default: break;
    }
    LastPoint = wxPoint(static_cast<int>(x), static_cast<int>(y));
    if (UndoRecorded) ShowElementInMessageBar(*task);
}

bool CPlaceDiag::CreateConstraintWithShift(CTask& t, TimeValue time, bool startEdge) {
    if (!KeyboardState().IsShiftDown()) return false;
    DateMark mark = DateMark::None;
    TimeValue* field = nullptr;
    if (startEdge) {
        if (time < t.GetStart(false) && t.GetStartNoLater() <= 0) mark = DateMark::StartNoLater, field = &t.StartNoLater;
        else if (time > t.GetStart(false) && t.GetStartNoEarlier() <= 0)
            mark = DateMark::StartNoEarlier, field = &t.StartNoEarlier;
    } else {
        if (time < t.Plan.Finish && t.GetFinishNoLater() <= 0) mark = DateMark::FinishNoLater, field = &t.FinishNoLater;
        else if (time > t.Plan.Finish && t.GetFinishNoEarlier() <= 0)
            mark = DateMark::FinishNoEarlier, field = &t.FinishNoEarlier;
    }
    if (!field) return false;
    BeginChange(t.pArray, kCaptionDrag);
    *field = time;
    ConstraintTarget = mark;
    ConstraintTask = &t;
    // The dates follow at the release's run.
    AfterStep(t, false);
    return true;
}

void CPlaceDiag::AfterStep(CTask& task, bool recalculate) {
    if (recalculate)
        if (CProject* p = ProjectOf(&task); p && p->Tasks.GetSize() < kLiveRunLimit) p->Recalculate();
    if (GetHandle()) Redraw();
}

void CPlaceDiag::DragStart(CTask& t, float x) {
    CCalendar* cal = t.GetCalendar();
    TimeValue time = SnapDragTime(x, cal);
    // Moves within the snap step of the first step do nothing.
    if (PressSnapTime == 0 || PressSnapTime == time) {
        PressSnapTime = time;
        return;
    }
    if (CreateConstraintWithShift(t, time, true)) return;
    if (IsSummary(t)) return;
    if (!DragOrigin) DragOrigin = t.GetStart(false);
    if (!UndoRecorded) {
        BeginChange(t.pArray, kCaptionDrag);
        return;
    }
    const TimeValue finish = t.Plan.Finish;
    time = std::min(time, finish);
    const TimeValue oldStart = t.GetStart(false);
    t.SetDuration(CPeriod(cal ? cal->GetWorkTime(time, finish) : finish - time), true, true);
    if (t.ReadAct().Start > 0) {
        t.ClearMustStart();
        t.SetAct(&BASECALC::Start, time);
    } else if (!t.ALAP) {
        t.SetMustStart(time, false);
        if (t.GetMustFinish() > 0 && cal)
            t.SetMustFinish(cal->AddWorkTime(t.MustFinish, SignedWork(cal, oldStart, time)), false);
        t.UpdateDates(true);
    }
    AfterStep(t, true);
}

void CPlaceDiag::DragFinish(CTask& t, float x) {
    CCalendar* cal = t.GetCalendar();
    // A finish takes the end of the pointer's step: the pointer in a day
    // puts the finish at that day's end.
    const TimeValue time = SnapDragTime(x, cal, true);
    if (PressSnapTime == 0 || PressSnapTime == time) {
        PressSnapTime = time;
        return;
    }
    if (CreateConstraintWithShift(t, time, false)) return;
    if (IsSummary(t)) return;
    if (!UndoRecorded) {
        DragOrigin = 0;
        BeginChange(t.pArray, kCaptionFinish);
        return;
    }
    CProject* project = ProjectOf(&t);
    if (KeyboardState().IsControlDown() && t.TaskPool && project) {
        // Ctrl stretches every task of the pool by a share of the working
        // time moved; a pool pulled left shortens them, never below 0.
        CBaseDataList pool;
        project->FindTasks(t.TaskPool, nullptr, &pool, true);
        if (!pool.IsEmpty() && DragOrigin > 0) {
            const int64_t d = SignedWork(cal, DragOrigin, time) / pool.GetSize();
            for (int i = 0; i < pool.GetSize(); ++i) {
                auto* member = static_cast<CTask*>(pool.GetAt(i));
                const int64_t dur = std::max<int64_t>(0, member->GetDuration().Seconds + d);
                member->SetDuration(CPeriod(dur), true, true);
            }
            project->Recalculate();
        }
        DragOrigin = time;
        AfterStep(t, false);
        return;
    }
    if (t.GetMustFinish() > 0 || t.ALAP) t.SetMustFinish(time, false);
    const TimeValue s = t.GetStart(false);
    if (time > s) {
        t.ExtendParentFinish(time, false);
        t.SetDuration(CPeriod(cal ? cal->GetWorkTime(s, time) : time - s), true, true);
    }
    DragOrigin = time;
    AfterStep(t, true);
}

double CPlaceDiag::ProgressShare(int64_t done, int64_t planned) {
    // A task planned with no duration is done once its moment is set.
    if (planned <= 0) return 1.0;
    return std::clamp(static_cast<double>(done) / static_cast<double>(planned), 0.0, 1.0);
}

void CPlaceDiag::DragProgress(CTask& t, float x) {
    CCalendar* cal = t.GetCalendar();
    TimeValue time = std::min(SnapDragTime(x, cal), t.Plan.Finish);
    if (CreateConstraintWithShift(t, time, false)) return;
    if (IsSummary(t)) return;
    BeginChange(t.pArray, kCaptionDrag);
    if (t.ReadAct().Start <= 0) t.SetAct(&BASECALC::Start, t.GetStartConstraintTime());
    if (!DragOrigin) DragOrigin = t.ActMoment > 0 ? t.ActMoment : t.ReadAct().Start;
    time = std::max(time, t.ReadAct().Start);
    t.ExtendParentFinish(time, true);
    t.ActMoment = time;
    const int64_t done = cal ? cal->GetWorkTime(t.ReadAct().Start, time) : time - t.ReadAct().Start;
    t.SetProgress(ProgressShare(done, t.GetPlanDuration()), false);
    AfterStep(t, true);
}

void CPlaceDiag::DragMove(CTask& t, float x, float y) {
    CCalendar* cal = t.GetCalendar();
    if (!DragOrigin) DragOrigin = t.GetStart(true);
    CProject* project = ProjectOf(&t);
    if (!UndoRecorded) {
        // The line moves by the snapped steps the pointer moved from the
        // press: snapping the line's own start again would pull it a step
        // back whenever the press lay a pixel before it, so that a drag
        // straight up or down changed the dates.
        m_moveAnchor = SnapDragTime(static_cast<float>(PressPoint.x), cal);
        BeginChange(t.pArray, kCaptionDrag);
        // A move between places changes the places' task lists too.
        if (m_dragCommit && project) m_dragCommit->Collection(&GetDocument()->GetPlaceArray());
        return;
    }
    bool changed = false;
    const TimeValue s = t.GetStart(true);
    const int64_t moved = SignedWork(cal, m_moveAnchor, SnapDragTime(x, cal));
    const TimeValue target = cal ? cal->AddWorkTime(DragOrigin, moved) : DragOrigin + moved;
    const int64_t d = SignedWork(cal, s, target);
    if (d != 0) {
        changed = true;
        if (IsSummary(t)) {
            t.ForEachChild([&](CTask* c) {
                if (c->IsLeaf()) c->MoveBy(d, true);
            });
        } else {
            const TimeValue n = cal ? cal->AddWorkTime(s, d) : s + d;
            if (t.ReadAct().Start > 0) {
                t.SetAct(&BASECALC::Start, n);
            } else {
                t.SetStart(n);
                if (t.GetMustFinish() > 0 && cal)
                    t.SetMustFinish(cal->AddWorkTime(t.MustFinish, d), false);
            }
            t.UpdateDates(true);
        }
    }
    // Up or down: the task goes to the place of the row under the pointer.
    const int row = HitTestRow(y);
    if (row >= 0 && row != HitRow && !IsSummary(t)) {
        if (auto* place = RowPlace(row); place && place != t.GetPlace() && CanDrag(place)) {
            t.SetPlace(place, t.IsBuffered());
            HitRow = row;
            changed = true;
        }
    }
    if (changed) AfterStep(t, true);
}

void CPlaceDiag::DragConstraint(CTask& t, float x) {
    if (ConstraintTask != &t || ConstraintTarget == DateMark::None) return;
    const TimeValue time = XToTime(x);
    BeginChange(t.pArray, kCaptionDrag);
    switch (ConstraintTarget) {
        case DateMark::StartNoEarlier: t.StartNoEarlier = time; break;
        case DateMark::StartNoLater: t.StartNoLater = time; break;
        case DateMark::FinishNoEarlier: t.FinishNoEarlier = time; break;
        case DateMark::FinishNoLater: t.FinishNoLater = time; break;
        default: return;
    }
    AfterStep(t, true);
}

void CPlaceDiag::DragPositions(CTask& t, float y) {
    CPlace* place = t.GetPlace();
    if (!place) return;
    RectF band;
    if (!GetPlaceBand(place, band) || band.Height <= 0) return;
    double low = 0, high = 0;
    GetPositionRange(place, low, high);
    const double span = high - low, lo = std::min(low, high), hi = std::max(low, high);
    if (span == 0) return;
    BeginChange(&t, kCaptionDrag, true);
    auto limit = [&](double v) { return std::clamp(v, lo, hi); };
    double start = t.StartPos.GetValue(), end = t.EndPos.GetValue();
    if (DragMode == PlaceDragBothPos) {
        const double delta = (y - static_cast<float>(LastPoint.y)) * span / band.Height;
        start = limit(start + delta);
        end = limit(end + delta);
    } else {
        const double v = limit(low + (y - band.Y) * span / band.Height);
        if (DragMode == PlaceDragStartPos) start = v, end = limit(end);
        else end = v, start = limit(start);
        const double step = place->PoleStep.GetValue();
        if (step != 0) {
            start = lo + step * std::trunc((start - lo) / step);
            end = lo + step * std::trunc((end - lo) / step);
        }
    }
    t.StartPos = CNumber(start);
    t.EndPos = CNumber(end);
    AfterStep(t, false);
}

void CPlaceDiag::DragLabel(CTask& t, float x, float y) {
    PointF p1, p2;
    if (!GetTaskLine(t, p1, p2)) return;
    BeginChange(&t, kCaptionDrag, true);
    if (DragMode == PlaceDragLabelOffset) {
        const float dx = p2.X - p1.X, dy = p2.Y - p1.Y;
        const float len = std::hypot(dx, dy);
        const float dist = len > 0 ? std::fabs((x - p1.X) * dy - (y - p1.Y) * dx) / len : std::hypot(x - p1.X, y - p1.Y);
        const float c = (y - p1.Y) * dx - (x - p1.X) * dy;
        t.SetTextPos(1, c < 0 ? dist : -dist);
    } else {
        LabelGeometry label;
        float len = 0;
        if (GetLabelGeometry(&t, label))
            len = std::hypot(std::trunc(label.Extent.X), std::trunc(label.Extent.Y));
        t.SetTextPos(0, std::hypot(x - p1.X, y - p1.Y) - len);
    }
    AfterStep(t, false);
}

// --- Links ---

void CPlaceDiag::DragLag(CLink& link, float x) {
    if (!CanDrag(&link)) return;
    CCalendar* cal = link.GetCalendar();
    TimeValue t = 0;
    SnapTime(t, XToTime(x), LagEndsAtFinish(link.Type), cal);
    const int64_t lag = std::clamp<int64_t>(m_lagAtPress + SignedWork(cal, m_lagPressTime, t), -kLagCap, kLagCap);
    if (lag == link.Lag.Seconds) return;
    if (!UndoRecorded) {
        BeginChange(&link, -1, true);
        m_dragCaption = LoadResString(kCaptionLink) + L" " + LoadResString(kCaptionLag);
        // The lag moves the successors: their tasks are part of the step.
        if (CProject* p = ProjectOf(&link); p && m_dragCommit) m_dragCommit->Collection(&p->Tasks);
    }
    link.SetLag(lag);
    link.ErpChanged = 1;
    if (CProject* p = ProjectOf(&link)) {
        p->LinksChanged();
        if (p->Tasks.GetSize() < kLiveRunLimit) p->Recalculate();
    }
    if (GetHandle()) Redraw();
}

bool CPlaceDiag::StartNewLink(CTask& from) {
    delete NewLink;
    NewLink = nullptr;
    CProject* project = ProjectOf(&from);
    if (!project) return false;
    NewLink = static_cast<CLink*>(project->Links.NewElement());
    NewLink->SetLine(Options().DefaultLinkLine);
    NewLink->Pred = &from;
    NewLink->PredId = from.Id;
    NewLink->Type = LinkType::None;
    LinkFrom = &from;
    PointF p1, p2;
    if (GetTaskLine(from, p1, p2)) m_bandFrom = DragMode == PlaceDragLinkFromStart ? p1 : p2;
    else m_bandFrom = PointF{static_cast<float>(PressPoint.x), static_cast<float>(PressPoint.y)};
    m_bandTo = m_bandFrom;
    return true;
}

void CPlaceDiag::ToggleRubberBand() { DrawXorLine(m_bandFrom, m_bandTo, 2); }

void CPlaceDiag::TrackNewLink(float x, float y) {
    if (!NewLink) return;
    if (GetHandle())
        SetViewCursor(GanttCursorId(KeyboardState().IsControlDown() ? GanttCursor::BrokenLink : GanttCursor::Link));
    int kind = PlaceHitNone;
    CBaseData* hit = nullptr;
    const int id = HitTest(x, y, kind, hit);
    auto* task = dynamic_cast<CTask*>(hit);
    const bool onThird = task && (kind == PlaceHitStartThird || kind == PlaceHitFinishThird) &&
                         task != NewLink->Pred && ProjectOf(task) == ProjectOf(NewLink->Pred);
    // Over anything else the link keeps its previous target.
    if (id >= 0 && !onThird) return;
    CTask* succ = onThird ? task : nullptr;
    const bool finishThird = kind == PlaceHitFinishThird;
    if (m_bandShown) ToggleRubberBand();
    NewLink->Succ = succ;
    NewLink->SuccId = succ ? succ->Id : -1;
    if (DragMode == PlaceDragLinkFromStart)
        NewLink->Type = succ && finishThird ? LinkType::StartFinish : LinkType::StartStart;
    else
        NewLink->Type = succ && finishThird && succ->GetDuration().Seconds != 0 ? LinkType::FinishFinish
                                                                               : LinkType::FinishStart;
    PointF p1, p2;
    if (succ && GetTaskLine(*succ, p1, p2)) m_bandTo = LagEndsAtFinish(NewLink->Type) ? p2 : p1;
    else m_bandTo = PointF{x, y};
    ToggleRubberBand();
    m_bandShown = true;
}

void CPlaceDiag::CommitNewLink() {
    CLink* link = NewLink;
    NewLink = nullptr;
    LinkFrom = nullptr;
    ClearXorFeedback();
    m_bandShown = false;
    if (!link) return;
    CVexoDoc* doc = GetDocument();
    CProject* project = link->Pred ? ProjectOf(link->Pred) : nullptr;
    if (!doc || !project || !link->Succ || !link->IsActive()) {
        delete link;
        return;
    }
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks);
    commit.Collection(&project->Links);
    // The link shows all kinds once added: that switch of the view goes
    // back with the link's undo.
    if (LinkFilter() != 7 || !Data.ShowLinks) commit.Views();
    // The project refuses a self-link, one within a parent chain and a loop
    // (with a message), and asks about a duplicate; a refused link is gone.
    if (project->AddLink(link, false, true, false, true)) LinkFilter() = 7;
    Data.ShowLinks = 1;
    commit.Push(LoadResString(kCaptionInsert) + L" " + LoadResString(kCaptionLink));
    if (GetHandle()) Redraw();
}

// --- Release and cancel ---

void CPlaceDiag::ResetDrag() {
    DragMode = PlaceDragNone;
    PressSnapTime = 0;
    DragOrigin = 0;
    PressPending = false;
    AltRangeFirstRow = RangeEndRow = -1;
    RangeStartTime = RangeEndTime = 0;
    PressRow = -1;
}

CPlace* CPlaceDiag::PlaceLabelAt(float x, float y) {
    for (const CPlaceRect& r : PlaceRects)
        if (r.Place && x >= r.Rect.Left && x < r.Rect.Right && y >= r.Rect.Top && y < r.Rect.Bottom) return r.Place;
    return nullptr;
}

bool CPlaceDiag::PickPlaceLabel(float x, float y) {
    CPlace* place = PlaceLabelAt(x, y);
    // Without Shift a pick starts a new selection; with it, the place is
    // added or taken away.
    if (!KeyboardState().IsShiftDown()) SelectedPlaces.clear();
    if (!place) {
        if (GetHandle()) Redraw();
        return false;
    }
    auto it = std::find(SelectedPlaces.begin(), SelectedPlaces.end(), place);
    if (it != SelectedPlaces.end()) SelectedPlaces.erase(it);
    else SelectedPlaces.push_back(place);
    SetCurrentObject(place);
    // The parts that follow this one show the picked places' elements.
    auto* part = dynamic_cast<CVexoViewPart*>(ViewPart);
    auto* view = part ? dynamic_cast<CVexoView*>(part->GetView()) : nullptr;
    if (view && view->FindDependentViewPart(part)) view->RefreshViewParts(part);
    if (GetHandle()) Redraw();
    return true;
}

CTaskPool* CPlaceDiag::PickLegendPool(float x, float y) {
    RectF chart;
    GetChartRect(chart);
    CVexoDoc* doc = GetDocument() ? GetDocument() : GetViewDocument();
    // Only the task-pool legend puts pools among the boxes.
    if (y < chart.Y + chart.Height || Data.LegendMode != 5 || !doc || doc->TaskPools().GetSize() == 0) return nullptr;
    CTaskPool* picked = LegendPoolAt(x, y);
    if (!picked) return nullptr;
    SetCurrentObject(picked);
    CChangeNotice notice;
    notice.Kind = ChangeKind::Properties;
    notice.Object = picked;
    doc->Notify(notice);
    return picked;
}

void CPlaceDiag::MouseUp(float x, float y) {
    if (!ButtonPressed) return;
    ButtonPressed = false;
    if (m_labelPressed) {
        m_labelPressed = false;
        PickPlaceLabel(x, y);
        ResetDrag();
        return;
    }
    CBaseData* remembered = GetCurrentObject();
    if (DragMode == PlaceDragRange) {
        ApplyRange();
        ResetDrag();
        SkipNextRightClick = false;
        if (GetHandle()) Redraw();
        return;
    }
    SkipNextRightClick = false;
    if (HoverElement && !dynamic_cast<CLink*>(HoverElement)) remembered = HoverElement;
    switch (DragMode) {
        case PlaceDragLinkFromStart:
        case PlaceDragLinkFromFinish: CommitNewLink(); break;
        case PlaceDragFinish:
            // Released with Alt over other rows, a task without a place is
            // split over them; the split destroys it.
            if (KeyboardState().IsAltDown())
                if (CTask* task = DraggedTask(); task && SplitOverRows(*task, y)) remembered = nullptr;
            EndChange(true);
            break;
        default:
            // A note's step needs no scheduling run.
            EndChange(!IsNoteDrag(DragMode));
            break;
    }
    // A link never stays here past the release.
    delete NewLink;
    NewLink = nullptr;
    LinkFrom = nullptr;
    ClearXorFeedback();
    ResetDrag();
    if (remembered && (!dynamic_cast<CTask*>(remembered) || IsLiveTask(remembered))) SetCurrentObject(remembered);
    else HoverElement = nullptr;
    if (GetHandle()) Redraw();
}

bool CPlaceDiag::CancelDrag() {
    if (!ButtonPressed) return false;
    const bool drawing = NewLink != nullptr;
    if (DragMode == PlaceDragNone && !drawing && !m_dragCommit) return false;
    // A link being drawn is dropped; it pushed no successor, so nothing of
    // the schedule moved for it.
    delete NewLink;
    NewLink = nullptr;
    LinkFrom = nullptr;
    m_bandShown = false;
    if (m_dragCommit) {
        std::unique_ptr<CEditCommit> commit = std::move(m_dragCommit);
        commit->Revert();
        // The image read back made the elements anew: the old ones are gone.
        CurrentObject = nullptr;
    }
    if (CVexoDoc* doc = GetDocument()) doc->SetDragFlag(0);
    UndoRecorded = false;
    ClearXorFeedback();
    ResetDrag();
    SkipNextRightClick = true;
    HoverElement = nullptr;
    if (GetHandle()) {
        if (HasCapture()) ReleaseMouse();
        RebuildBands();
        Redraw();
        if (Table) Table->Redraw();
    }
    return true;
}

bool CPlaceDiag::HandleViewMouse(wxMouseEvent& event) {
    const wxEventType type = event.GetEventType();
    const float x = static_cast<float>(event.GetX()), y = static_cast<float>(event.GetY());
    if (type == wxEVT_LEFT_DCLICK) {
        // A second click on a place cell comes as a double click: it picks
        // at its release as any press there does.
        if (PlaceLabelAt(x, y)) {
            MouseDown(x, y);
            if (GetHandle() && !HasCapture()) CaptureMouse();
            return true;
        }
        RectF chart;
        GetChartRect(chart);
        if (y >= chart.Y + chart.Height) {
            OpenLegendAt(x, y);
            return true;
        }
        // A note's text opens in the text editor.
        if (const PointHit hit = HitTestPoint(x, y); hit.What == PointHit::Note && NotesShown()) {
            auto* note = static_cast<CNote*>(hit.Object);
            CVexoDoc* doc = GetDocument();
            CProject* project = NoteProject(*note);
            if (doc && project && IsDocumentEditable() && CGANTT::ApplyNoteCommand(this, *doc, *project, *note, 34637))
                Redraw();
            return true;
        }
        if (OpenTaskDialogAt(x, y)) return true;
        return false;
    }
    if (type == wxEVT_LEFT_DOWN) {
        const bool own = MouseDown(x, y);
        if (!own) ButtonPressed = false;
        else if (GetHandle() && !HasCapture()) CaptureMouse();
        return own;
    }
    if (type == wxEVT_RIGHT_DOWN) {
        if (ButtonPressed && (event.LeftIsDown() || wxGetMouseState().LeftIsDown()) && CancelDrag()) {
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
        if (RightDragged || ButtonPressed) return false;
        if (GetHandle() && HasCapture()) ReleaseMouse();
        return ShowElementMenu(event.GetPosition());
    }
    if (type == wxEVT_LEFT_UP) {
        const bool owned = ButtonPressed || SkipNextRightClick;
        MouseUp(x, y);
        SkipNextRightClick = false;
        if (owned && GetHandle() && HasCapture()) ReleaseMouse();
        return owned;
    }
    if (type == wxEVT_MOTION) {
        if (event.LeftIsDown()) {
            if (SkipNextRightClick) return true;
            if (!ButtonPressed) return false;
            MouseMove(x, y, true);
            return true;
        }
        if (event.RightIsDown()) return false;
        MouseMove(x, y, false);
        return DragMode != PlaceDragNone;
    }
    return false;
}

}  // namespace lumora
