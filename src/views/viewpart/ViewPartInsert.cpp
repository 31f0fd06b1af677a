// A new element where the user points in a part's table: a task, or a pool,
// resource, place, area or supply pool of the part's data type, made in the
// right collection at the current row, under the parent the master part
// gives, with the undo step its insertion records. The table's typing into
// the empty row under the last element and its drop-down calendar make
// their element here before they store into it.
#include <algorithm>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/BaseCalc.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/core/Time.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Link.h"
#include "platform/Messages.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "platform/Resources.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/options/VexoData.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

// The fills of a new element's neighbours in its collection, for the
// palette pick.
std::vector<const CFill*> WornFills(CBaseArray& list, const CBaseData* made) {
    std::vector<const CFill*> worn;
    worn.reserve(static_cast<size_t>(list.GetSize()));
    for (CBaseData* d : list)
        if (d && d != made && !d->Hidden) worn.push_back(&d->Fill());
    return worn;
}

constexpr int kInsertCaption = 544;
constexpr int kDuplicateCaption = 829;
// A new week task plans 40 working hours.
constexpr int64_t kWeekTaskDuration = 144000;

CBaseHier* TopAncestor(CBaseHier* item) {
    while (item && item->Parent) item = item->Parent;
    return item;
}

}  // namespace

// A new task takes the project's defaults from its summary task (calendar,
// scheduling, styles, start), but not what the summary holds as the
// project's own: its code and name, its rolled-up plan, actual and
// remaining values (a new task would span the whole project) and its finish
// constraints.
void TakeProjectDefaults(CTask& task, CTask& summary) {
    const std::wstring code = task.Code;
    BASECALC plan, actual, remaining;
    plan.Assign(task.Plan);
    actual.Assign(task.ReadAct());
    remaining.Assign(task.Rem);
    const TimeValue mustFinish = task.MustFinish, noEarlier = task.FinishNoEarlier, noLater = task.FinishNoLater;
    task.Copy(summary);
    task.Code = code;
    task.Name.clear();
    task.Plan.Assign(plan);
    task.EditAct().Assign(actual);
    task.Rem.Assign(remaining);
    task.MustFinish = mustFinish;
    task.FinishNoEarlier = noEarlier;
    task.FinishNoLater = noLater;
}

CBaseHier* CViewPartCore::GetNextElement(int row) {
    if (!Table) return nullptr;
    for (int r = std::max(row, 0); r < Table->GetRowCount(); ++r) {
        CGridRow* gr = Table->GetRow(r);
        if (gr && gr->IsDataRow())
            if (auto* h = dynamic_cast<CBaseHier*>(gr->Object)) return h;
    }
    return nullptr;
}

CBaseHier* CViewPartCore::GetPrevElement(int row) {
    if (!Table) return nullptr;
    for (int r = std::min(row, Table->GetRowCount()) - 1; r >= 0; --r) {
        CGridRow* gr = Table->GetRow(r);
        if (gr && gr->IsDataRow())
            if (auto* h = dynamic_cast<CBaseHier*>(gr->Object)) return h;
    }
    return nullptr;
}

CBaseData* CViewPartCore::MakeElementAtCurrentRow() {
    // The table stores into the new element itself and then refreshes: the
    // insertion keeps the current row and runs no refresh of its own.
    const bool batch = BatchFlag;
    BatchFlag = true;
    CBaseData* made = OnInsertElement();
    BatchFlag = batch;
    return made;
}

std::vector<CBaseData*> CViewPartCore::MakeElementsAtCurrentRow(int count) {
    std::vector<CBaseData*> made;
    CVexoDoc* doc = GetDocument();
    // Tasks in one pass; other types one by one.
    if (!Table || !doc || count <= 0 || DataType != DataType::Task || !CanInsertElement()) return made;
    const int row = Table->CurrentRow;
    if (row < 0) return made;
    CGridRow* current = Table->GetRow(row);
    CBaseData* at = current && current->IsDataRow() ? current->Object : nullptr;
    CBaseHier* next = GetNextElement(row);
    CBaseHier* prev = GetPrevElement(row);
    CProject* project = doc->GetProject(-1);
    if (doc->MultiProject && row >= Table->GetRowCount()) project = doc->GetLastProject();
    if (CProject* m = GetMasterProject()) project = m;
    CBaseData* around = at ? at : next;
    if (around && around->pArray) project = around->Proj();
    auto* tasks = around ? dynamic_cast<CTaskArray*>(around->pArray) : nullptr;
    if (!tasks && project) tasks = &project->Tasks;
    if (!tasks || !project) return made;
    CGridRow* masterRow = MasterCurrentRow();
    CTask* parent = MasterPart && MasterPart->DataType == DataType::Task && masterRow && masterRow->IsDataRow()
                        ? dynamic_cast<CTask*>(masterRow->Object)
                        : nullptr;
    if (parent && prev == parent) prev = nullptr;
    if (next && prev && next->Level < prev->Level) next = nullptr;
    CEditCommit commit(doc);
    commit.Object(project);
    made.reserve(static_cast<size_t>(count));
    CTask* summary = project->GetSummaryTask();
    for (int i = 0; i < count; ++i) {
        auto* task = static_cast<CTask*>(tasks->NewElement());
        task->Parent = parent;
        // The first goes where a single insert puts it, each further one
        // right after the one before.
        if (made.empty()) tasks->InsertTask(task, next, prev, true, true);
        else tasks->InsertTask(task, nullptr, static_cast<CTask*>(made.back()), false, true);
        TakeProjectDefaults(*task, *summary);
        Options().PickRandomStyle(task->FillForWrite(), *task->GetLineStyle(), WornFills(*tasks, task));
        made.push_back(task);
    }
    tasks->RenumberOutline();
    doc->SetModifiedFlag(true);
    doc->SetRecalcFlag();
    RefreshGrid();
    if (MasterPart) MasterPart->RefreshGrid();
    commit.Push(LoadResString(kInsertCaption));
    return made;
}

CBaseData* CViewPartCore::InsertElement(int row, bool create, bool /*update*/, bool /*redraw*/) {
    CVexoDoc* doc = GetDocument();
    if (!Table || !doc || !CanInsertElement()) return nullptr;
    if (row < 0) row = Table->CurrentRow;
    // Without a row to point at nothing is inserted.
    if (row < 0) return nullptr;
    if (Table->GetRowCount() == 0) create = true;
    // Past the last element there is nothing to put an empty row before: a
    // task is made there.
    if (DataType == DataType::Task && !create && GetNextElement(row)) {
        // An empty row before the element at the row.
        CBaseHier* next = GetNextElement(row);
        CEditCommit commit(doc);
        commit.Collection(next->pArray);
        next->SetEmptyRows(next->GetEmptyRows() + 1);
        doc->SetModifiedFlag(true);
        RefreshGrid();
        commit.Push(LoadResString(kInsertCaption), Refresh::NoRecalc);
        return nullptr;
    }
    const int current = Table->CurrentRow;
    Table->CurrentRow = row;
    CBaseData* made = OnInsertElement();
    if (!made) Table->CurrentRow = current;
    return made;
}

CBaseData* CViewPartCore::OnInsertElement() {
    CVexoDoc* doc = GetDocument();
    if (!Table || !doc || !CanInsertElement()) return nullptr;
    const int row = Table->CurrentRow;
    if (row < 0) return nullptr;
    // One step for the element and what it takes over.
    CEditCommit commit(doc);
    CGridRow* current = Table->GetRow(row);
    CBaseData* at = current && current->IsDataRow() ? current->Object : nullptr;
    CBaseHier* next = GetNextElement(row);
    CBaseHier* prev = GetPrevElement(row);
    // The master part's current element, when it shows this part's type.
    CGridRow* masterRow = MasterCurrentRow();
    CBaseData* master = masterRow && masterRow->IsDataRow() && !masterRow->IsGroupRow() ? masterRow->Object : nullptr;
    const int masterType = MasterPart ? MasterPart->DataType : 0;

    CBaseData* made = nullptr;
    if (DataType == DataType::Task) {
        CProject* project = doc->GetProject(-1);
        if (doc->MultiProject && row >= Table->GetRowCount()) project = doc->GetLastProject();
        if (CProject* m = GetMasterProject()) project = m;
        CBaseData* around = at ? at : next;
        if (around && around->pArray) project = around->Proj();
        auto* tasks = around ? dynamic_cast<CTaskArray*>(around->pArray) : nullptr;
        if (!tasks && project) tasks = &project->Tasks;
        if (!tasks || !project) return nullptr;
        doc->SetModifiedFlag(true);
        CTask* parent = masterType == DataType::Task ? dynamic_cast<CTask*>(master) : nullptr;
        if (parent && prev == parent) prev = nullptr;
        std::wstring code;
        if (masterType == DataType::TaskPool && master) master->GetFieldText(14, code);
        if (LibraryInsert) prev = TopAncestor(prev);
        else if (prev && !prev->QumoId().empty() && prev->Parent) prev = prev->Parent;
        // The project with its tasks: the summary's span follows the new
        // task and comes back with the undo.
        commit.Object(project);
        auto* task = static_cast<CTask*>(tasks->NewElement());
        task->Parent = parent;
        // The empty rows around the insertion row: the new task takes those
        // above it, the next element keeps those below; on an element's
        // row the new task takes over that element's.
        int above = 0, below = 0;
        CBaseHier* taker = nullptr;
        if (!current || (!current->Object && !current->IsGroupRow())) {
            if (current) {
                for (int r = row - 1; r >= 0; --r) {
                    CGridRow* gr = Table->GetRow(r);
                    if (gr->Object || gr->IsGroupRow()) break;
                    ++above;
                }
                for (int r = row + 1; r < Table->GetRowCount(); ++r) {
                    CGridRow* gr = Table->GetRow(r);
                    if (gr->Object || gr->IsGroupRow()) break;
                    ++below;
                }
                taker = next;
            }
        } else if (auto* h = dynamic_cast<CBaseHier*>(at)) {
            above = h->GetEmptyRows();
            taker = h;
        }
        if (above > 0 && prev) prev = TopAncestor(prev);
        else if (above == 0 && next && prev && next->Level < prev->Level) next = nullptr;
        tasks->InsertTask(task, next, prev, true, true);
        TakeProjectDefaults(*task, *project->GetSummaryTask());
        Options().PickRandomStyle(task->FillForWrite(), *task->GetLineStyle(), WornFills(*tasks, task));
        if (!code.empty()) task->SetFieldText(13, code);
        task->SetEmptyRows(above);
        if (taker) taker->SetEmptyRows(at ? 0 : below);
        tasks->RenumberOutline();
        made = task;
    } else if (DataType == DataType::TaskPool || DataType == DataType::Resource || DataType == DataType::Place ||
               DataType == DataType::Area || DataType == DataType::SupplyPool) {
        auto* list = dynamic_cast<CHierArray*>(GetDataArray());
        if (!list) return nullptr;
        doc->SetModifiedFlag(true);
        commit.Collection(list);
        auto* element = dynamic_cast<CBaseHier*>(list->NewElement());
        if (!element) return nullptr;
        // A master part of the same type gives the parent.
        CBaseHier* parent = DataType != DataType::Area && masterType == DataType ? dynamic_cast<CBaseHier*>(master)
                                                                                  : nullptr;
        if (parent && prev == parent) prev = nullptr;
        element->Parent = parent;
        list->Insert(element, next, prev, true);
        list->RenumberOutline();
        // Pools and resources tell apart by their styles.
        if (DataType == DataType::TaskPool)
            Options().PickRandomStyle(element->FillForWrite(), *element->GetLineStyle(), WornFills(*list, element));
        else if (DataType == DataType::Resource) Options().PickRandomFill(element->FillForWrite(), WornFills(*list, element));
        made = element;
    } else if (DataType == DataType::Calendar) {
        CCalArray& calendars = doc->Calendars();
        commit.Collection(&calendars);
        auto* calendar = static_cast<CCalendar*>(calendars.NewElement());
        calendar->AddFinnishHolidays();
        calendars.InsertNamed(calendar, dynamic_cast<CBaseHier*>(at), nullptr, false);
        calendars.RenumberOutline();
        made = calendar;
    } else if (DataType == DataType::Milestone) {
        // A day at the middle of the visible range, on the first calendar;
        // without a calendar there is nothing to place it by.
        CCalendar* calendar = doc->Calendars().GetSize() ? doc->Calendars().GetCalendar(0) : nullptr;
        if (!calendar) return nullptr;
        TimeValue start = 0, end = 0;
        GetVisibleRange(start, end);
        const TimeValue day = TIME::DayStart(calendar->AddWorkTime(start / 2 + end / 2, 0));
        CMilestoneArray& milestones = doc->Milestones();
        commit.Collection(&milestones);
        auto* milestone = static_cast<CHoliday*>(milestones.NewElement());
        milestone->Document = doc;
        milestone->IsMilestone = 1;
        milestone->StartDate = day;
        milestone->FinishDate = day + 86399;
        CBaseHier* before = at && at->pArray == &milestones ? static_cast<CBaseHier*>(at) : nullptr;
        milestones.Insert(milestone, before, nullptr, false);
        made = milestone;
    } else if (DataType == DataType::Link) {
        // A pending link from the master's current task to itself, to be
        // given its ends in the table.
        auto* task = dynamic_cast<CTask*>(master);
        CProject* project = doc->GetProject(0);
        if (!task || !project) return nullptr;
        commit.Collection(&project->Links);
        for (CBaseData* d : project->Links) {
            auto* e = static_cast<CLink*>(d);
            if (e->Pred != task || e->Succ != task || e->Type != LinkType::FinishStart) continue;
            // One pending link at a time: Yes takes the old one away.
            if (AskQuestion(34170) == Msg::IdYes) project->DeleteLink(e);
            RefreshGrid();
            commit.Push(LoadResString(kInsertCaption));
            return nullptr;
        }
        auto* link = static_cast<CLink*>(project->Links.NewElement());
        link->Pred = link->Succ = task;
        link->PredId = link->SuccId = task->Id;
        link->Type = LinkType::FinishStart;
        link->Pending = 1;
        if (!project->AddLink(link, false)) return nullptr;
        made = link;
    } else if (DataType == DataType::Assignment) {
        auto* task = dynamic_cast<CTask*>(master);
        CProject* project = task ? task->Proj() : nullptr;
        if (!task || !project) return nullptr;
        CResArray& list = project->Assignments;
        // The task with its chain and the order of the project's lists.
        commit.Elements(&project->Tasks, {task->Id});
        auto* res = static_cast<CRes*>(list.NewElement());
        // Its place in the chain: first on row 0, before the row's
        // assignment when that one follows another of the task, else last.
        auto* atRes = dynamic_cast<CRes*>(at);
        if (atRes && atRes->Task != task) atRes = nullptr;
        CRes* after = nullptr;
        CRes* before = nullptr;
        if (row == 0) before = task->GetFirstRes();
        else if (atRes && atRes != task->GetFirstRes()) before = atRes;
        if (before) {
            task->ForEachAssignment([&](CRes* r) {
                if (CTask::NextAssignment(r) == before) after = r;
            });
        }
        // The list keeps the chain's order, so that a load links it alike.
        const int index = before ? list.IndexOf(before) : -1;
        if (index >= 0) list.InsertAt(index, res);
        else list.Add(res);
        res->pArray = &list;
        if (before && !after) {
            // A new head.
            res->Task = task;
            res->Next = task->GetFirstRes();
            task->FirstRes = res;
        } else {
            task->AttachAssignment(res, before ? after : nullptr);
        }
        res->AttachToTask(task);
        task->RollUpValues();
        made = res;
    } else if (DataType == DataType::Effort || DataType == DataType::Supply) {
        auto* task = dynamic_cast<CTask*>(master);
        CProject* project = task ? task->Proj() : nullptr;
        if (!task || !project) return nullptr;
        commit.Elements(&project->Tasks, {task->Id});
        if (DataType == DataType::Effort) {
            CEffortArray& list = project->Efforts;
            auto* e = static_cast<CEffort*>(list.NewElement());
            const int index = at && at->pArray == &list ? list.IndexOf(at) : -1;
            if (index >= 0) list.InsertAt(index, e);
            else list.Add(e);
            e->pArray = &list;
            e->Task = task;
            e->AttachToTask(task);
            task->Efforts.push_back(e);
            list.RenumberOutline();
            project->SumEfforts(task);
            made = e;
        } else {
            CSupplyArray& list = project->Supplies;
            auto* supply = static_cast<CSupply*>(list.NewElement());
            const int index = at && at->pArray == &list ? list.IndexOf(at) : -1;
            if (index >= 0) list.InsertAt(index, supply);
            else list.Add(supply);
            supply->pArray = &list;
            supply->Task = task;
            task->Supplies.push_back(supply);
            project->CalcSupplies(task);
            made = supply;
        }
    } else if (DataType == DataType::WeekTask) {
        made = InsertWeekTask(commit, at, master);
        if (!made) return nullptr;
    } else if (DataType == DataType::TaskRegister || DataType == DataType::ResourceRegister ||
               DataType == DataType::ProjectRegister || DataType == DataType::PlaceRegister) {
        InsertRegisterText(commit, row);
        return nullptr;
    } else {
        return nullptr;
    }

    doc->SetRecalcFlag();
    RefreshGrid();
    if (MasterPart) MasterPart->RefreshGrid();
    if (!BatchFlag) {
        const int shown = Table->FindRowOfObject(made);
        if (shown >= 0) Table->SetCurrentCell(shown, true, 0, false);
    }
    // Inside the table's own gesture this joins it.
    commit.Push(LoadResString(m_insertCaption));
    m_insertCaption = kInsertCaption;
    if (MasterPart) MasterPart->RedrawPart();
    return made;
}

CBaseData* CViewPartCore::InsertWeekTask(CEditCommit& commit, CBaseData* at, CBaseData* master) {
    CVexoDoc* doc = GetDocument();
    auto* task = dynamic_cast<CTask*>(master);
    CProject* project = task ? task->Proj() : doc->GetProject(0);
    if (!project) return nullptr;
    CWeekTaskArray& list = project->WeekTasks;
    auto* source = dynamic_cast<CWeekTask*>(at);
    if (source && source->pArray != &list) source = nullptr;
    if (ReverseRows || HasSortKeys() || IsFiltered()) {
        // The rows do not say where a new one goes: the current one is
        // copied in front of itself.
        if (!source) return nullptr;
        commit.Collection(&list);
        CWeekTask* copy = list.CreateElement();
        copy->CopyFrom(*source);
        copy->Parent = source->Parent;
        list.Insert(copy, source, nullptr, false);
        list.RenumberOutline();
        project->BuildTaskWeekTasks(nullptr);
        copy->CopyPeriodsFrom(*source);
        m_insertCaption = kDuplicateCaption;
        return copy;
    }
    CCalendar* calendar = doc->Calendars().GetSize() ? doc->Calendars().GetCalendar(0) : nullptr;
    if (!calendar) return nullptr;
    commit.Collection(&list);
    if (task) commit.Elements(&project->Tasks, {task->Id});
    CWeekTask* w = list.CreateElement();
    if (source) w->Parent = source->Parent;
    list.Insert(w, source, nullptr, false);
    list.RenumberOutline();
    w->Task = task;
    w->TaskId = task ? task->Id : 0;
    TimeValue from = 0, to = 0;
    GetVisibleRange(from, to);
    // The Monday of the week of the first working second of the range.
    const TimeValue monday = TIME::StartOfWeek(calendar->AddWorkTime(from, 1));
    w->PlanDuration.Seconds = kWeekTaskDuration;
    w->SetStart(monday);
    if (task) {
        const TimeValue start = task->GetStart(false), finish = task->GetFinish();
        if (start > from && start < to) w->SetStart(start);
        if (finish > w->EarlyStart) {
            w->EarlyFinish = finish;
            CCalendar* own = w->GetCalendar();
            const int64_t work = own ? own->GetWorkTime(w->EarlyStart, finish) : finish - w->EarlyStart;
            w->PlanDuration.Seconds = CapDuration(work);
        }
        project->BuildTaskWeekTasks(task);
    }
    w->CalcStartFromPeriods();
    w->CalcFinishFromPeriods();
    return w;
}

void CViewPartCore::InsertRegisterText(CEditCommit& commit, int row) {
    CVexoDoc* doc = GetDocument();
    CBaseArray* reg = GetDataArray();
    CBaseArray* owner = reg ? reg->ValueListOwner() : nullptr;
    if (!owner || row < 0) return;
    std::vector<std::wstring>* values = owner->GetValueList(RegisterIndex);
    if (!values) return;
    // A collection's image leaves its value lists out: the model's keeps
    // them.
    commit.Model();
    if (static_cast<size_t>(row) > values->size()) values->resize(static_cast<size_t>(row));
    values->insert(values->begin() + row, std::wstring());
    doc->RegisterRebuildPending = true;
    doc->RebuildLookupIndexes(DataType, RegisterIndex);
    doc->SetModifiedFlag(true);
    RefreshGrid();
    commit.Push(LoadResString(kInsertCaption), Refresh::NoRecalc);
}

}  // namespace lumora
