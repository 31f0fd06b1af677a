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
#include "views/grid/GridHosts.h"
#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Link.h"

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

CEditCommit* CGANTT::BeginCreation(int captionId) {
    if (DragStarted) return m_dragCommit.get();
    DragStarted = true;
    CVexoDoc* doc = GetDocument();
    if (!doc) return nullptr;
    m_dragCommit = std::make_unique<CEditCommit>(doc);
    doc->SetDragFlag(1);
    m_dragCaption = captionId;
    return m_dragCommit.get();
}

void CGANTT::EndCreation(CBaseData* made) {
    m_created = true;
    if (ViewPart) ViewPart->RefreshGrid();
    if (made)
        if (CProject* p = made->GetTopProject()) p->Recalculate();
    HitId = 0;
    CurrentObject = made;
    DragTask = dynamic_cast<CTask*>(made);
    DragRes = dynamic_cast<CRes*>(made);
    DragMode = made ? DragFinish : DragNone;
    if (GetHandle()) Redraw();
}

bool CGANTT::CreateForResources(int row, float x) {
    CProject* project = GetCurrentProject();
    if (!project) return false;
    // The selected rows' resources, else the clicked row's.
    std::vector<int> rows = Table->GetSelectedRows();
    if (rows.empty()) rows.push_back(row);
    std::vector<std::wstring> names;
    for (int r : rows) {
        CBaseData* resource = r >= 0 && r < Table->GetRowCount() && Table->IsDataRow(r) ? Table->GetRowObject(r) : nullptr;
        std::wstring name;
        if (resource) resource->GetFieldText(10, name);
        if (!name.empty()) names.push_back(name);
    }
    if (CEditCommit* c = BeginCreation(kCaptionSplit)) c->Collection(&project->Tasks);
    CTask* task = AppendDefaultTask(*project);
    task->SetDuration(CPeriod(0), true, true);
    task->SetMustStart(XToTime(x), false);
    project->Tasks.RenumberOutline();
    for (const std::wstring& name : names) task->AssignResourceFromText(name, false);
    if (task->GetFirstRes()) task->RollUpValues();
    m_newTasks.assign(1, task);
    EndCreation(task);
    return true;
}

bool CGANTT::CreateOnMasterPlaces(int row, float x) {
    IViewPartHost* master = ViewPart ? ViewPart->GetMasterPart() : nullptr;
    CProject* project = GetCurrentProject();
    CBaseData* pool = Table->GetRowObject(row);
    if (!master || master->GetDataType() != DataType::Place || !project || !pool) return false;
    std::vector<CPlace*> places;
    for (CBaseData* e : master->GetSelectedElements())
        if (auto* place = dynamic_cast<CPlace*>(e)) places.push_back(place);
    if (places.empty()) return false;
    std::wstring code;
    pool->GetFieldText(14, code);
    if (CEditCommit* c = BeginCreation(kCaptionSplit)) c->Collection(&project->Tasks);
    m_newTasks.clear();
    // From the last place to the first, each new task after the one made
    // before it.
    CTask* previous = nullptr;
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        CTask* task = AppendDefaultTask(*project);
        project->Tasks.RenumberOutline();
        task->SetPlace(*it, false);
        if (!code.empty()) task->SetFieldText(13, code);
        if (!previous) {
            task->SetMustStart(XToTime(x), false);
        } else {
            task->ClearMustStart();
            AddFinishStartLink(*project, *previous, *task);
        }
        m_newTasks.push_back(task);
        previous = task;
    }
    CurrentObject = pool;
    EndCreation(previous);
    return true;
}

bool CGANTT::PinProjectByCtrlClick(int row, float x) {
    auto* project = dynamic_cast<CProject*>(Table->GetRowObject(row));
    CTask* summary = project ? project->GetSummaryTask() : nullptr;
    if (!summary || !CanDrag(summary)) return false;
    // The project with its summary task.
    if (CEditCommit* c = BeginCreation(kCaptionSplit)) c->Object(project);
    summary->SetMustStart(SnapTime(XToTime(x), CalendarOf(summary), false), false);
    EndCreation(nullptr);
    // The project is current; its bar follows the rows, nothing is dragged.
    CurrentObject = project;
    return true;
}

bool CGANTT::InsertByCtrlClick(int row, float x) {
    if (!ViewPart) return false;
    const TimeValue t = XToTime(x);
    // One step for the new element and the drag that follows: the
    // insertion's own declarations stand for it.
    BeginCreation(544);
    CBaseData* made = ViewPart->InsertElementAtRow(row);
    if (!made) {
        if (m_dragCommit) m_dragCommit->Revert();
        m_dragCommit.reset();
        if (CVexoDoc* doc = GetDocument()) doc->SetDragFlag(0);
        DragStarted = false;
        DragMode = DragNone;
        return true;
    }
    if (auto* task = dynamic_cast<CTask*>(made)) {
        task->SetDuration(CPeriod(28800), true, true);
        task->SetMustStart(t, false);
        task->UpdateDates(true);
    } else if (auto* res = dynamic_cast<CRes*>(made)) {
        res->SetTypedStart(t);
    } else if (auto* project = dynamic_cast<CProject*>(made)) {
        if (CTask* summary = project->GetSummaryTask()) summary->SetMustStart(t, false);
    }
    m_newTasks.clear();
    EndCreation(made);
    return true;
}

int CGANTT::CreationRowAt(float y) {
    const int row = HitTestRowAt(y);
    const int n = Table ? Table->GetRowCount() : 0;
    if (row >= 0 || n == 0) return row;
    // The empty row after the last element, as the table shows it: one row
    // as high as the last.
    float top = 0, h = 0;
    Table->GetRowRect(n - 1, top, h);
    return y >= top + h && y < top + 2 * h ? n : -1;
}

bool CGANTT::CreateByCtrlClick(float x, float y) {
    if (!IsDocumentEditable() || !Table) return false;
    RectF chart;
    GetChartRect(chart);
    if (y <= GetHeaderHeight() || y > chart.Y + chart.Height) return false;
    const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    const int at = CreationRowAt(y);
    if (at < 0 || at > Table->GetRowCount()) return false;
    // A project row only pins the project's start: nothing is inserted, so
    // the part's insert rule (which never lets a project part insert) does
    // not hold it back.
    if (type == DataType::Project && Table->IsDataRow(at)) return PinProjectByCtrlClick(at, x);
    IGridViewPart* part = ViewPart ? ViewPart->GetGridPart() : nullptr;
    if (part && !part->CanInsertElement()) return false;
    if (at == Table->GetRowCount() || !Table->IsDataRow(at)) return InsertByCtrlClick(at, x);
    switch (type) {
        case DataType::Task: break;
        case DataType::Resource: return CreateForResources(at, x);
        case DataType::TaskPool: return CreateOnMasterPlaces(at, x);
        default: return false;
    }
    HitRow = at;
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
