// Deleting the elements a part's table points at: the selected rows, the
// current element, an empty row, or the tasks of a group row, by kind, in
// one undo step. Before anything is destroyed every part of the document
// forgets the elements (rows, lists, chart selections, hover), so that no
// window keeps a pointer to one.
#include <algorithm>
#include <unordered_set>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Resources.h"
#include "views/grid/GridTable.h"
#include "views/grid/GridRow.h"
#include "views/viewpart/ViewPartCore.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora {

namespace {

constexpr int kDeleteCaption = 484;

std::wstring DeleteCaption() {
    std::wstring text = LoadResString(kDeleteCaption);
    return text.empty() ? std::wstring(L"Delete") : text;
}

}  // namespace

void CViewPartCore::OnDeleteElements() {
    CVexoDoc* doc = GetDocument();
    if (!doc || !Table || !CanDeleteElement(nullptr)) return;
    const std::vector<int> rows = SelectedDataRows();
    // Several rows, or one that is not the current row.
    if (rows.size() > 1 || (rows.size() == 1 && rows.front() != Table->CurrentRow)) return DeleteSelectedRows();
    CGridRow* current = Table->GetRow(Table->CurrentRow);
    if (current && current->IsGroupRow() && DataType == DataType::Task) {
        // The tasks of the group: the rows under its heading down to the
        // next heading of its level or above.
        std::vector<CTask*> tasks;
        const int level = current->Group->GetLevel();
        for (int r = Table->CurrentRow + 1; r < Table->GetRowCount(); ++r) {
            CGridRow* row = Table->GetRow(r);
            if (row->IsGroupRow() && row->Group->GetLevel() <= level) break;
            if (auto* t = row->IsDataRow() ? dynamic_cast<CTask*>(row->Object) : nullptr) tasks.push_back(t);
        }
        return DeleteTasks(tasks);
    }
    if (current && !current->Object && !current->IsGroupRow()) {
        // An empty row: the element after it loses one.
        CBaseHier* next = GetNextElement(Table->CurrentRow + 1);
        if (!next || next->GetEmptyRows() <= 0) return;
        CEditCommit commit(doc);
        commit.Collection(next->pArray);
        next->SetEmptyRows(next->GetEmptyRows() - 1);
        RefreshGrid();
        commit.Push(DeleteCaption(), Refresh::NoRecalc);
        return;
    }
    DeleteSelectedRows();
}

void CViewPartCore::DeleteTasks(const std::vector<CTask*>& tasks) {
    CVexoDoc* doc = GetDocument();
    if (!doc || tasks.empty() || !CanDeleteElement(nullptr)) return;
    // The task lists touched, each declared whole before the first change.
    std::vector<CTaskArray*> lists;
    std::vector<CBaseData*> doomed;
    for (CTask* t : tasks) {
        auto* list = dynamic_cast<CTaskArray*>(t->pArray);
        if (!list || !CanEdit(t)) continue;
        if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
        doomed.push_back(t);
    }
    if (doomed.empty()) return;
    CEditCommit commit(doc);
    // Each list keeps the tasks that go (and the tasks they touch), not
    // every task.
    for (CTaskArray* list : lists) {
        std::vector<int> ids;
        for (CBaseData* d : doomed)
            if (d->pArray == list) ids.push_back(d->Id);
        commit.Elements(list, ids);
    }
    DropObjectReferences(doomed);
    for (CTaskArray* list : lists) {
        list->DeferDeletion = true;
        for (CBaseData* d : doomed)
            if (d->pArray == list) list->DeleteTask(static_cast<CTask*>(d), false);
        list->DeferDeletion = false;
        list->DeleteMarkedTasks();
        list->RenumberOutline();
    }
    doc->SetRecalcFlag();
    Table->ClearSelection(true);
    RefreshGrid();
    commit.Push(DeleteCaption());
}

void CViewPartCore::DeleteSelectedRows() {
    CVexoDoc* doc = GetDocument();
    if (!doc || !Table || !CanDeleteElement(nullptr)) return;
    std::vector<CBaseData*> elements;
    for (int r : SelectedDataRows()) {
        CBaseData* o = Table->GetRowObject(r);
        if (o && (DataType == DataType::Task || !o->Hidden)) elements.push_back(o);
    }
    if (DataType == DataType::Task) {
        std::vector<CTask*> tasks;
        for (CBaseData* d : elements)
            if (auto* t = dynamic_cast<CTask*>(d)) tasks.push_back(t);
        return DeleteTasks(tasks);
    }
    if (IsRegisterType(DataType)) return DeleteRegisterTexts();
    // Each element once, an element inside a deleted subtree with it.
    std::vector<CBaseData*> chosen;
    std::unordered_set<const CBaseData*> taken;
    for (CBaseData* d : elements) {
        if (!CanEdit(d)) continue;
        auto* h = dynamic_cast<CBaseHier*>(d);
        bool inside = false;
        for (CBaseHier* p = h ? h->Parent : nullptr; p && !inside; p = p->Parent) inside = taken.count(p) != 0;
        if (inside || !taken.insert(d).second) continue;
        chosen.push_back(d);
    }
    if (chosen.empty()) return;
    // The document's default calendars and the last project stay.
    if (DataType == DataType::Calendar) {
        CBaseData* first = doc->Calendars().GetSize() ? doc->Calendars().GetAt(0) : nullptr;
        chosen.erase(std::remove_if(chosen.begin(), chosen.end(),
                                    [&](CBaseData* d) {
                                        auto* c = dynamic_cast<CCalendar*>(d);
                                        return d == first || !c || c->IsDefault;
                                    }),
                     chosen.end());
    }
    // A protected week task stays.
    if (DataType == DataType::WeekTask)
        chosen.erase(std::remove_if(chosen.begin(), chosen.end(), [](CBaseData* d) { return (d->Flags & 0x2) != 0; }),
                     chosen.end());
    if (DataType == DataType::Project && static_cast<int>(chosen.size()) >= doc->Projects().GetSize()) chosen.pop_back();
    const bool known = DataType == DataType::TaskPool || DataType == DataType::Resource ||
                       DataType == DataType::Place || DataType == DataType::Area ||
                       DataType == DataType::SupplyPool || DataType == DataType::Link ||
                       DataType == DataType::Milestone || DataType == DataType::Project ||
                       DataType == DataType::Assignment || DataType == DataType::Calendar ||
                       DataType == DataType::PeriodValue || DataType == DataType::Effort ||
                       DataType == DataType::Supply || DataType == DataType::WeekTask;
    if (!known || chosen.empty()) return;

    CEditCommit commit(doc);
    // Deleting these reaches into tasks and projects: the model's image
    // takes them back whole.
    commit.Model();
    DropObjectReferences(chosen);
    // What the kinds recompute afterwards, once per owner.
    std::vector<std::pair<CProject*, CTask*>> efforts, supplies;
    std::vector<std::pair<CTask*, int>> periodSums;
    std::vector<CProject*> redistribute;
    auto once = [](auto& list, auto value) {
        if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
    };
    if (DataType == DataType::Calendar) {
        // Elements that used one find the default calendar by its id being
        // gone; the list's removal drops the other cached pointers.
        for (CBaseData* d : chosen) doc->RecalcTaskPools(static_cast<CCalendar*>(d));
    }
    for (CBaseData* d : chosen) {
        switch (DataType) {
            case DataType::TaskPool:
                // The pool's tasks let go of it and its sub-pools go with it;
                // the pool itself is ours to delete.
                if (auto* list = dynamic_cast<CTaskPoolArray*>(d->pArray)) {
                    auto* pool = static_cast<CTaskPool*>(d);
                    list->RemovePool(pool, false);
                    delete pool;
                }
                break;
            case DataType::Resource:
            case DataType::Place:
            case DataType::Area:
            case DataType::SupplyPool:
            case DataType::Milestone:
                if (auto* list = dynamic_cast<CHierArray*>(d->pArray)) list->RemoveItem(static_cast<CBaseHier*>(d), false);
                break;
            case DataType::Link:
                if (CProject* p = d->Proj()) p->DeleteLink(static_cast<CLink*>(d));
                break;
            case DataType::Assignment: {
                auto* res = static_cast<CRes*>(d);
                if (res->Task) {
                    CTask* task = res->Task;
                    task->RemoveAssignment(res, false);
                    task->RollUpValues();
                } else if (CBaseArray* list = res->pArray) {
                    const int i = list->IndexOf(res);
                    if (i >= 0) list->RemoveAt(i);
                    delete res;
                }
                break;
            }
            case DataType::Project: {
                CProjectArray& list = doc->Projects();
                if (list.IndexOf(d) >= 0) {
                    list.RemoveFromOutline(static_cast<CBaseHier*>(d));
                    list.RemovePointer(static_cast<CBaseHier*>(d));
                    delete d;
                }
                break;
            }
            case DataType::Calendar:
                doc->Calendars().RemoveItem(static_cast<CBaseHier*>(d), false);
                break;
            case DataType::Effort: {
                auto* e = static_cast<CEffort*>(d);
                CProject* p = e->Proj();
                CTask* task = e->GetTask();
                if (task) std::erase(task->Efforts, e);
                if (auto* list = dynamic_cast<CHierArray*>(e->pArray)) list->RemoveItem(e, false);
                if (p) once(efforts, std::make_pair(p, task));
                break;
            }
            case DataType::Supply: {
                auto* s = static_cast<CSupply*>(d);
                CProject* p = s->Proj();
                CTask* task = s->Task;
                if (task) std::erase(task->Supplies, static_cast<CBaseData*>(s));
                if (auto* list = dynamic_cast<CHierArray*>(s->pArray)) list->RemoveItem(s, false);
                if (p) once(supplies, std::make_pair(p, task));
                break;
            }
            case DataType::PeriodValue: {
                auto* a = static_cast<CActuals*>(d);
                CProject* p = a->Proj();
                if (a->Task) {
                    std::erase(a->Task->ActualsList, a);
                    once(periodSums, std::make_pair(a->Task, static_cast<int>(a->Field)));
                }
                if (a->Res) std::erase(a->Res->CActualsList, a);
                if (a->WeekTask) std::erase(a->WeekTask->CActualsList, a);
                if (a->ResourcePool) std::erase(a->ResourcePool->ActualsList, a);
                if (auto* list = dynamic_cast<CHierArray*>(a->pArray)) list->RemoveItem(a, false);
                if (p) once(redistribute, p);
                break;
            }
            case DataType::WeekTask: {
                auto* w = static_cast<CWeekTask*>(d);
                CProject* p = w->Proj();
                if (auto* list = dynamic_cast<CWeekTaskArray*>(w->pArray)) list->RemoveWeekTask(w);
                if (p) once(redistribute, p);
                break;
            }
            default: break;
        }
    }
    for (auto [p, task] : efforts) p->SumEfforts(task);
    for (auto [p, task] : supplies) p->CalcSupplies(task);
    for (auto [task, field] : periodSums) task->SumActualsOfPeriod(field);
    for (CProject* p : redistribute) p->DistributeActuals();
    // Tasks find their pools and places again.
    if (DataType == DataType::TaskPool || DataType == DataType::Place) {
        for (CBaseData* pd : doc->Projects()) {
            auto* p = static_cast<CProject*>(pd);
            if (DataType == DataType::TaskPool) p->Tasks.AssignTaskPools();
            else p->Tasks.AssignPlaces(false, true);
        }
    }
    if (auto* list = dynamic_cast<CHierArray*>(GetDataArray())) list->RenumberOutline();
    doc->SetRecalcFlag();
    Table->ClearSelection(true);
    RefreshGrid();
    commit.Push(DeleteCaption());
}

void CViewPartCore::DeleteRegisterTexts() {
    CVexoDoc* doc = GetDocument();
    std::vector<std::wstring>* values = RegisterValues();
    if (!values) return;
    std::vector<int> rows;
    for (int r : SelectedDataRows())
        if (r < static_cast<int>(values->size())) rows.push_back(r);
    if (rows.empty()) return;
    // The texts are a value list of the register's source collection,
    // which only the model's image keeps.
    CEditCommit commit(doc);
    commit.Model();
    // The register's rows go with the rebuild: no part keeps one.
    std::vector<CBaseData*> shown;
    for (int r = 0; r < Table->GetRowCount(); ++r)
        if (CBaseData* o = Table->GetRowObject(r)) shown.push_back(o);
    DropObjectReferences(shown);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) values->erase(values->begin() + *it);
    doc->RegisterRebuildPending = true;
    doc->RebuildLookupIndexes(DataType, RegisterIndex);
    doc->SetRecalcFlag();
    Table->ClearSelection(true);
    RefreshGrid();
    commit.Push(DeleteCaption());
}

}  // namespace lumora
