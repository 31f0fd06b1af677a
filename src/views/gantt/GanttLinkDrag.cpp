// Links drawn with the mouse, the lag of a painted link dragged, and the
// right press that cancels a drag. A drawn link is the chart's own until the
// release: only then does it enter its project, in one undo step; the band
// that shows it meanwhile is an overlay over the kept picture.
#include <algorithm>
#include <cmath>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "platform/gui/KeyboardState.h"
#include "views/gantt/Gantt.h"
#include "views/gantt/NoteMouse.h"
#include "views/paint/StylePaint.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

constexpr int kCaptionInsert = 544, kCaptionLink = 621, kCaptionLag = 183;
constexpr int64_t kLagCap = 0x7fffffff;

int64_t SignedWork(CCalendar* cal, TimeValue a, TimeValue b) {
    if (!cal) return b - a;
    return a <= b ? cal->GetWorkTime(a, b) : -cal->GetWorkTime(b, a);
}

// The lag of these types ends at the successor's finish.
bool LagEndsAtFinish(int type) { return type == LinkType::StartFinish || type == LinkType::FinishFinish; }

}  // namespace

bool CGANTT::StartNewLink(CTask& predecessor) {
    delete NewLink;
    NewLink = nullptr;
    CProject* project = ProjectOf(&predecessor);
    if (!project) return false;
    NewLink = static_cast<CLink*>(project->Links.NewElement());
    NewLink->SetLine(Options().DefaultLinkLine);
    NewLink->Pred = &predecessor;
    NewLink->PredId = predecessor.Id;
    NewLink->Type = LinkType::None;
    const bool fromStart = DragMode == DragLinkFromStart;
    m_bandEnd = PointF{TimeToX(fromStart ? predecessor.GetStartConstraintTime() : predecessor.GetFinishConstraintTime()),
                       DownY};
    return true;
}

void CGANTT::TrackNewLink(float x, float y) {
    if (!NewLink) return;
    if (GetHandle())
        SetViewCursor(GanttCursorId(KeyboardState().IsControlDown() ? GanttCursor::BrokenLink : GanttCursor::Link));
    int row = -1;
    GanttHitPart part = HitNone;
    CBaseData* hit = nullptr;
    const int id = HitTestElement(x, y, row, part, hit);
    auto* task = dynamic_cast<CTask*>(hit);
    const bool onEnd = (part == HitStart || part == HitFinish) && task && task != NewLink->Pred &&
                       ProjectOf(task) == ProjectOf(NewLink->Pred);
    // Over the predecessor, another project's task or the middle of a bar
    // the band stays where it was.
    if (!(id < 0 || !hit || onEnd)) return;
    CTask* succ = onEnd ? task : nullptr;
    NewLink->Succ = succ;
    NewLink->SuccId = succ ? succ->Id : -1;
    if (DragMode == DragLinkFromStart)
        NewLink->Type = succ && part == HitFinish ? LinkType::StartFinish : LinkType::StartStart;
    else
        NewLink->Type = succ && part == HitFinish && succ->GetDuration().Seconds != 0 ? LinkType::FinishFinish
                                                                                     : LinkType::FinishStart;
    m_bandEnd = PointF{x, y};
    if (GetHandle()) RefreshOverlay();
}

bool CGANTT::GetRubberBand(std::vector<PointF>& points) {
    points.clear();
    if (!NewLink || !NewLink->Pred) return false;
    const CBarPos& main = Data.BarPos[BarLayer::Main];
    RectF p;
    if (!GetElementRect(NewLink->Pred, p, &main, -1)) return false;
    const bool fromStart = DragMode == DragLinkFromStart ||
                           NewLink->Type == LinkType::StartStart || NewLink->Type == LinkType::StartFinish;
    const float x1 = TimeToX(fromStart ? NewLink->Pred->GetStartConstraintTime()
                                       : NewLink->Pred->GetFinishConstraintTime());
    const float y1 = p.Y + p.Height / 2;
    float x2 = m_bandEnd.X, y2 = m_bandEnd.Y;
    RectF s;
    if (NewLink->Succ && GetElementRect(NewLink->Succ, s, &main, -1)) {
        x2 = TimeToX(LagEndsAtFinish(NewLink->Type) ? NewLink->Succ->GetFinishConstraintTime()
                                                      : NewLink->Succ->GetStartConstraintTime());
        y2 = s.Y + (s.Y > y1 ? 0 : s.Height);
        if (std::fabs(s.Y - p.Y) < 1) y2 = y1;
    }
    points = {PointF{x1, y1}, PointF{x2, y1}, PointF{x2, y2}};
    return true;
}

void CGANTT::DrawRubberBand(BaseGraphics& g) {
    std::vector<PointF> points;
    if (!GetRubberBand(points)) return;
    PenSpec pen = GetPen(NewLink->Extra().Line);
    pen.Width = std::max(pen.Width, 2.0f);
    g.DrawLines(pen, points);
    // The end: a square where the link would attach, hollow while it has
    // no successor.
    const PointF e = points.back();
    const RectF box{e.X - 3, e.Y - 3, 6, 6};
    if (NewLink->Succ) g.FillRectangle(BrushSpec::SolidOf(pen.Color), box);
    else g.DrawRectangle(pen, box);
}

void CGANTT::CommitNewLink() {
    // The painter lists the links again.
    DrawnLinks.clear();
    CLink* link = NewLink;
    NewLink = nullptr;
    if (!link) return;
    CVexoDoc* doc = GetDocument();
    CProject* project = link->Pred ? ProjectOf(link->Pred) : nullptr;
    if (!doc || !project || !link->Succ || !link->IsActive()) {
        delete link;
        if (GetHandle()) RefreshOverlay();
        return;
    }
    CEditCommit commit(doc);
    commit.Collection(&project->Links);
    // The project's checks refuse a self-link, one within a parent chain
    // and a loop (with a message), and ask about a duplicate.
    if (project->AddLink(link, false, true, false, true)) {
        Data.LinkShowBits = 7;
        Data.ShowLinks = 1;
    }
    commit.Push(LoadResString(kCaptionInsert) + L" " + LoadResString(kCaptionLink));
    if (GetHandle()) {
        RefreshOverlay();
        Redraw();
    }
}

bool CGANTT::StartLagDrag(CLink& link, float x, float y) {
    CurrentObject = &link;
    LagAtStart = std::min<int64_t>(link.GetLag().Seconds, kLagCap);
    HitRow = HitTestRowAt(y);
    LagPressTime = SnapTime(XToTime(x), link.GetCalendar(), LagEndsAtFinish(link.Type));
    LastDragTime = LagPressTime;
    return true;
}

void CGANTT::DragLinkLagTo(float x) {
    CLink* link = GetCurrentLink();
    if (!link || !CanDrag(link)) return;
    if (GetHandle())
        SetViewCursor(KeyboardState().IsControlDown() ? GanttCursorId(GanttCursor::BrokenLink) : wxCURSOR_SIZEWE);
    CCalendar* cal = link->GetCalendar();
    const TimeValue t = SnapTime(XToTime(x), cal, LagEndsAtFinish(link->Type));
    if (t == LastDragTime) return;
    LastDragTime = t;
    // The lag changes by the working time the mouse moved since the press,
    // wherever on the link it was taken.
    const int64_t lag = std::clamp<int64_t>(LagAtStart + SignedWork(cal, LagPressTime, t), -kLagCap, kLagCap);
    if (lag == link->Lag.Seconds && !DragStarted) return;
    if (!DragStarted) {
        DragStarted = true;
        if (CVexoDoc* doc = GetDocument()) {
            m_dragCommit = std::make_unique<CEditCommit>(doc);
            m_dragCaption = -1;
            m_dragCaptionText = LoadResString(kCaptionLink) + L" " + LoadResString(kCaptionLag);
            m_dragCommit->Object(link);
        }
    }
    link->SetLag(lag);
    link->ErpChanged = 1;
    if (CProject* p = ProjectOf(link)) {
        p->LinksChanged();
        if (p->LastRunTicks < 500) p->Recalculate();
    }
    DraggedRow = HitRow;
    if (GetHandle()) Redraw();
    DraggedRow = -1;
}

bool CGANTT::CancelDrag() {
    const bool drawing = NewLink != nullptr;
    const bool changed = m_dragCommit != nullptr;
    if (!Pressed || (DragMode == DragNone && !drawing && !changed)) return false;
    delete NewLink;
    NewLink = nullptr;
    // A note the drag made or moved is read back by the revert.
    if (IsNoteHandle(DragMode)) {
        if (dynamic_cast<CNote*>(CurrentObject)) CurrentObject = nullptr;
        m_hoverNote = nullptr;
        NoteAreas.clear();
    }
    // What the drag changed goes back as it was at the press; the document
    // runs its refresh without a step.
    if (m_dragCommit) {
        std::unique_ptr<CEditCommit> commit = std::move(m_dragCommit);
        commit->Revert();
    }
    if (DragDatesShown) DragDatesShown = false;
    DragMode = DragNone;
    MovesSuspended = true;
    DragTask = nullptr;
    OrigTime = LastDragTime = 0;
    DragDateField = DateMark::None;
    DragDateFieldId = 0;
    DragEffortSplit = -1;
    SplitJustCreated = false;
    if (GetHandle()) {
        if (HasCapture()) ReleaseMouse();
        RefreshOverlay();
        Redraw();
        if (Table) Table->Redraw();
    }
    return true;
}

}  // namespace lumora
