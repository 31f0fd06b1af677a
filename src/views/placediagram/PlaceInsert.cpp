// Tasks made with the mouse. A Ctrl click on a place row inserts a task
// there, or, when the master part lists task pools, one task per selected
// pool and place, chained by links; the press goes on as a drag of the new
// task's finish, in the same undo step. A finish drag of a task without a
// place released with Alt over other rows splits it into one task per row
// from the pressed row to the released one, chained finish to start. An Alt
// drag over empty chart zooms the view to the picked time and rows.
#include <algorithm>
#include <cstdlib>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Resources.h"
#include "platform/gui/KeyboardState.h"
#include "views/TaskCommands.h"
#include "views/placediagram/PlaceDiag.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

constexpr int kCaptionInsert = 544, kCaptionSplit = 882;
constexpr int64_t kNewTaskDuration = 28800;

void LinkFinishStart(CProject& project, CTask* pred, CTask* succ) {
    auto* l = static_cast<CLink*>(project.Links.NewElement());
    l->Pred = pred;
    l->PredId = pred->Id;
    l->Succ = succ;
    l->SuccId = succ->Id;
    l->Type = LinkType::FinishStart;
    project.AddLink(l);
}

}  // namespace

int CPlaceDiag::LineKindAt(int row, float y) {
    float top = 0, h = 0;
    GetRowPosition(row, top, h);
    if (y < top + h / 3) return 2;
    if (y < top + h / 2) return 3;
    if (y < top + 2 * h / 3) return 4;
    return 1;
}

CTask* CPlaceDiag::MakeTask(CProject& project, CPlace* place, int placeType, int64_t duration) {
    CTask* t = AppendDefaultTask(project);
    t->SetDuration(CPeriod(duration), false, false);
    if (place) t->SetPlace(place, false);
    t->PlaceType = placeType;
    return t;
}

void CPlaceDiag::OpenInsertCommit(CProject& project, int captionId) {
    CVexoDoc* doc = GetDocument();
    if (!doc) return;
    if (!m_dragCommit) m_dragCommit = std::make_unique<CEditCommit>(doc);
    m_dragCaption = LoadResString(static_cast<unsigned>(captionId));
    UndoRecorded = true;
    m_dragCommit->Collection(&project.Tasks);
    m_dragCommit->Collection(&project.Links);
    m_dragCommit->Collection(&doc->GetPlaceArray());
}

bool CPlaceDiag::InsertTasksAt(float x, float y) {
    CVexoDoc* doc = GetDocument();
    if (!doc || doc->ReadOnly || !Table || HitRow < 0 || !Table->IsDataRow(HitRow)) return false;
    auto* place = dynamic_cast<CPlace*>(Table->GetRowObject(HitRow));
    CProject* project = GetCurrentProject();
    if (!place || !project || !CanDrag(place)) return false;
    const bool alt = KeyboardState().IsAltDown();
    const TimeValue t = XToTime(x);
    const int kind = LineKindAt(HitRow, y);
    OpenInsertCommit(*project, kCaptionInsert);
    CTask* made = nullptr;
    IViewPartHost* master = ViewPart ? ViewPart->GetMasterPart() : nullptr;
    std::vector<CTaskPool*> pools;
    if (master && master->GetDataType() == DataType::TaskPool)
        for (CBaseData* e : master->GetSelectedElements())
            if (auto* pool = dynamic_cast<CTaskPool*>(e)) pools.push_back(pool);
    if (!pools.empty()) {
        std::vector<CPlace*> places;
        for (CBaseData* e : ViewPart->GetSelectedElements())
            if (auto* p = dynamic_cast<CPlace*>(e)) places.push_back(p);
        if (places.size() < 2) places = {place};
        if (kind == 2) std::reverse(places.begin(), places.end());
        CTask* firstOfPrevious = nullptr;
        for (CTaskPool* pool : pools) {
            CTask* previous = nullptr;
            CTask* first = nullptr;
            // From the end of the list to its front.
            for (auto it = places.rbegin(); it != places.rend(); ++it) {
                CTask* task = MakeTask(*project, *it, kind, kNewTaskDuration);
                task->SetTaskPool(pool);
                task->Code = pool->Code;
                task->SetMustStart(t, false);
                task->CalcDates();
                CTask* pred = previous ? previous : (!first ? firstOfPrevious : nullptr);
                if (pred) {
                    LinkFinishStart(*project, pred, task);
                    task->ClearMustStart();
                }
                if (!first) first = task;
                previous = task;
                made = task;
                std::wstring label;
                task->GetLabel(label, 10);
                doc->ShowMessageBar(label);
            }
            firstOfPrevious = first;
        }
    } else {
        made = MakeTask(*project, alt ? nullptr : place, kind, kNewTaskDuration);
        made->SetMustStart(t, false);
        made->CalcDates();
    }
    project->Tasks.RenumberOutline();
    if (ViewPart) ViewPart->RefreshGrid();
    project->Recalculate();
    RebuildBands();
    if (GetHandle()) Redraw();
    // The press goes on as a drag of the new task's finish.
    LastPoint = wxPoint(-1, -1);
    HitResult = 0;
    CurrentObject = made;
    HoverElement = made;
    DragMode = PlaceDragFinish;
    PressSnapTime = 0;
    return true;
}

bool CPlaceDiag::SplitOverRows(CTask& task, float y) {
    const int r0 = HitTestRow(static_cast<float>(PressPoint.y)), r1 = HitTestRow(y);
    CProject* project = ProjectOf(&task);
    if (r0 < 0 || r1 < 0 || r0 == r1 || task.GetPlace() || !project) return false;
    const int n = std::abs(r0 - r1);
    OpenInsertCommit(*project, kCaptionSplit);
    // One task per row from the pressed row to the released one, each an
    // equal share of the duration.
    const int64_t share = std::min<int64_t>(task.GetDuration().Seconds / (n + 1), 0x7fffffff);
    const int step = r1 > r0 ? 1 : -1;
    const TimeValue start = task.GetStart(false);
    CTask* previous = nullptr;
    for (int r = r0;; r += step) {
        CTask* piece = MakeTask(*project, RowPlace(r), r0 > r1 ? 1 : 2, share);
        if (!previous) piece->SetMustStart(start, false);
        else LinkFinishStart(*project, previous, piece);
        piece->CalcDates();
        previous = piece;
        if (r == r1) break;
    }
    CurrentObject = nullptr;
    HoverElement = nullptr;
    if (ViewPart) ViewPart->ElementsGoing({&task});
    ForgetElements({&task});
    project->Tasks.DeleteTask(&task, false);
    project->Tasks.RenumberOutline();
    if (ViewPart) ViewPart->RefreshGrid();
    return true;
}

void CPlaceDiag::ApplyRange() {
    const TimeValue a = std::min(RangeStartTime, RangeEndTime), b = std::max(RangeStartTime, RangeEndTime);
    const int r0 = std::min(AltRangeFirstRow, RangeEndRow), r1 = std::max(AltRangeFirstRow, RangeEndRow);
    ClearXorFeedback();
    if (b <= a || r0 < 0) return;
    const int first = AltRangeFirstRow;
    StoreRange(a, b);
    if (ViewPart) ViewPart->ExpandOnlyRows(r0, r1);
    if (Table) Table->MakeRowCurrent(first);
    if (IViewHost* view = GetView()) view->UpdateTimeSlider();
}

}  // namespace lumora
