// The task-pool and resource-pool tables' operations on the project: the
// pools' values given again to their tasks and assignments, one column's
// value written into them, tasks made from pools, and the pools' tasks or
// the resources' assignments removed.
#include <algorithm>
#include <exception>
#include <unordered_map>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {
constexpr int kCaptionInherit = 33758, kCaptionSetValue = 837, kCaptionInsert = 544, kCaptionDelete = 484;
constexpr int kAskPoolOutline = 34887, kOperationFailed = 62170;
// Field flag bits of the style fields: text, fill or bar, line, symbol.
constexpr uint32_t kStyleBits = 0x20000 | 0x40000 | 0x80000 | 0x1000000;

bool Editable(CGridTable& t) { return t.GetDocument() && !t.IsDocumentReadOnly(); }

// The selected rows with an element, in row order, with their elements.
struct Picked {
    int row;
    CBaseData* element;
};
std::vector<Picked> SelectedRows(CGridTable& t) {
    std::vector<int> rows;
    GetSelectedRowIndexes(t, rows);
    std::vector<Picked> out;
    for (int r : rows)
        if (CBaseData* e = t.IsRowDataRow(r) ? t.GetRowObject(r) : nullptr) out.push_back({r, e});
    return out;
}

std::wstring PoolNameOf(const CTask& task) { return task.TaskPool ? task.TaskPool->Name : std::wstring(); }

bool IsLockedElement(const CBaseData& e) {
    return (e.Flags & CBaseData::FlagLocked) || (e.pArray && (e.pArray->ArrayFlags & 0x4));
}


// A new task as the project makes them: the default task's values, no
// place, no server id, the pool's values.
void MakeFromPool(CProject& project, CTask* task, CTaskPool* pool) {
    project.DefaultTask.pArray = &project.Tasks;
    task->Copy(project.DefaultTask);
    if (pool) task->ApplyTaskPool(pool);
    task->SetQumoId(L"");
    task->ClearPlace();
}
}  // namespace

void ReportRowOperationFailure(const std::exception& e) {
    ShowMessageBox(LoadResString(kOperationFailed) + L"\n" + FromUtf8(e.what()), Msg::Ok | Msg::IconWarning);
}

bool InheritPoolValues(CGridTable& t) {
    const int type = t.GetDataType();
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t) || (type != DataType::TaskPool && type != DataType::Resource)) return false;
    CProject* current = doc->GetProject(-1);
    if (!current) return false;
    CEditCommit step(doc, !t.NoUndo);
    // Every project's tasks may change: the step holds them all, so that
    // one Undo gives every project back.
    doc->ForEachProject([&](CProject& project) {
        if (type == DataType::TaskPool) step.Collection(&project.Tasks);
        else step.Collection(&project.Assignments);
    });
    for (const Picked& p : SelectedRows(t)) {
        if (type == DataType::Resource) {
            auto* resource = dynamic_cast<CResourcePool*>(p.element);
            if (!resource) continue;
            doc->ForEachProject([&](CProject& project) {
                for (CBaseData* d : project.Assignments) {
                    auto* a = static_cast<CRes*>(d);
                    if (EqualsNoCase(a->Name, resource->Name)) a->ApplyResource(resource);
                }
            });
        } else {
            auto* pool = dynamic_cast<CTaskPool*>(p.element);
            if (!pool) continue;
            doc->ForEachProject([&](CProject& project) {
                for (CBaseData* d : project.Tasks) {
                    auto* task = static_cast<CTask*>(d);
                    if (EqualsNoCase(PoolNameOf(*task), pool->Name)) task->ApplyTaskPool(pool);
                }
            });
        }
    }
    step.Push(kCaptionInherit, Refresh::NoRecalc);
    return true;
}

bool SetColumnValueIntoPoolMembers(CGridTable& t) {
    const int type = t.GetDataType();
    CVexoDoc* doc = t.GetDocument();
    CBaseArray* pools = t.GetDataArray();
    if (!Editable(t) || !pools || (type != DataType::TaskPool && type != DataType::Resource)) return false;
    CProject* project = doc->GetProject(-1);
    if (!project) return false;
    const bool tasks = type == DataType::TaskPool;
    CBaseArray& targets = tasks ? static_cast<CBaseArray&>(project->Tasks) : project->Assignments;
    const int column = t.GetCurrentColumn();
    const int field = t.GetColumnFieldId(column);
    if (field < 0 || field >= pools->GetFieldCount()) return false;
    CFieldDef def;
    pools->GetFieldDef(field, &def);
    // A pool field feeds its own task field (DefaultDur the task's PlanDur,
    // ...), else the member field of the same caption.
    int target = tasks ? CTask::MapTaskPoolField(field) : field;
    if (!tasks || target == field) target = targets.FindField(pools->FieldName(field), 0);
    if (target < 0) return false;
    CFieldDef targetDef;
    targets.GetFieldDef(target, &targetDef);
    const bool style = (static_cast<uint32_t>(def.Flags) & kStyleBits) != 0;
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(&targets);
    try {
        for (const Picked& p : SelectedRows(t)) {
            std::wstring text;
            t.GetCellText(column, p.row, text);
            const std::wstring& name = tasks ? static_cast<CTaskPool*>(p.element)->Name
                                             : static_cast<CResourcePool*>(p.element)->Name;
            for (CBaseData* d : targets) {
                const std::wstring member = tasks ? PoolNameOf(*static_cast<CTask*>(d)) : static_cast<CRes*>(d)->Name;
                // The exact name: a pool whose name differs only in case is
                // another pool.
                if (member != name || IsLockedElement(*d)) continue;
                if (style) {
                    d->CopyStyleFrom(p.element, target);
                } else if (targetDef.Flags != 0) {
                    std::wstring value = text;
                    d->SetFieldText(target, value);
                }
            }
        }
    } catch (const std::exception& e) {
        step.Revert();
        ReportRowOperationFailure(e);
        return false;
    }
    step.Push(kCaptionSetValue);
    return true;
}

bool AddPoolTasksToProject(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t) || doc->MultiProject || t.GetDataType() != DataType::TaskPool) return false;
    CProject* project = doc->GetProject(-1);
    if (!project) return false;
    const std::vector<Picked> picked = SelectedRows(t);
    int answer = Msg::IdNo;
    auto* single = picked.size() == 1 ? dynamic_cast<CTaskPool*>(picked.front().element) : nullptr;
    if (single && single->HasChildren()) {
        answer = LoadMessageBox(kAskPoolOutline, Msg::YesNoCancel);
        if (answer == Msg::IdCancel) return false;
    }
    CTaskArray& tasks = project->Tasks;
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(&tasks);
    if (answer == Msg::IdYes) {
        // A summary of the pool, and under it one task per sub-pool at the
        // sub-pool's place in the pool's outline.
        auto* summary = static_cast<CTask*>(tasks.NewElement());
        tasks.AppendRoot(summary);
        MakeFromPool(*project, summary, single);
        std::unordered_map<const CBaseHier*, CTask*> made{{single, summary}};
        for (CBaseHier* q = single->FirstChild; q && q != single && q->IsWithin(single); q = q->GetNextInOutline()) {
            auto* task = static_cast<CTask*>(tasks.NewElement());
            const auto parent = made.find(q->Parent);
            task->Parent = parent != made.end() ? parent->second : summary;
            tasks.Insert(task, nullptr, nullptr, false);
            MakeFromPool(*project, task, static_cast<CTaskPool*>(q));
            made[q] = task;
        }
        tasks.RenumberOutline();
        project->SortByOutline(&tasks);
    } else {
        for (const Picked& p : picked) {
            auto* pool = dynamic_cast<CTaskPool*>(p.element);
            if (!pool) continue;
            auto* task = static_cast<CTask*>(tasks.NewElement());
            tasks.AppendRoot(task);
            MakeFromPool(*project, task, pool);
        }
    }
    project->BuildTaskLinks(nullptr);
    tasks.RenumberOutline();
    step.Push(kCaptionInsert);
    return true;
}

namespace {
// Deletes, at once after marking, the project's tasks that the test picks.
template <class Pick>
bool DeleteTasksWhere(CGridTable& t, CProject& project, Pick pick) {
    CTaskArray& tasks = project.Tasks;
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Collection(&tasks);
    std::vector<CTask*> doomed;
    for (int i = tasks.GetSize() - 1; i >= 0; --i) {
        CTask* task = tasks.GetTask(i);
        if (task && pick(*task)) doomed.push_back(task);
    }
    tasks.DeferDeletion = true;
    for (CTask* task : doomed) tasks.DeleteTask(task, false);
    tasks.DeferDeletion = false;
    tasks.DeleteMarkedTasks();
    project.BuildTaskLinks(nullptr);
    tasks.RenumberOutline();
    step.Push(kCaptionDelete);
    return !doomed.empty();
}
}  // namespace

bool RemovePoolTasks(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t) || doc->MultiProject || t.GetDataType() != DataType::TaskPool) return false;
    CProject* project = doc->GetProject(-1);
    if (!project) return false;
    std::vector<const CBaseData*> pools;
    for (const Picked& p : SelectedRows(t)) pools.push_back(p.element);
    return DeleteTasksWhere(t, *project, [&](CTask& task) {
        return task.TaskPool && std::find(pools.begin(), pools.end(), task.TaskPool) != pools.end();
    });
}

bool RemovePlaceTasks(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t) || doc->MultiProject || t.GetDataType() != DataType::Place) return false;
    CProject* project = doc->GetProject(-1);
    if (!project) return false;
    std::vector<const CBaseData*> places;
    for (const Picked& p : SelectedRows(t)) places.push_back(p.element);
    // Exactly the place: the tasks of its sub-places stay.
    return DeleteTasksWhere(t, *project, [&](CTask& task) {
        CPlace* place = task.GetPlace();
        return place && std::find(places.begin(), places.end(), place) != places.end();
    });
}

bool RemoveResourceAssignments(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t) || doc->MultiProject || t.GetDataType() != DataType::Resource) return false;
    CProject* project = doc->GetProject(-1);
    if (!project) return false;
    // An assignment hangs on its task: the tasks' step holds both.
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(&project->Tasks);
    try {
        for (const Picked& p : SelectedRows(t)) {
            std::vector<CRes*> doomed;
            for (int i = project->Assignments.GetSize() - 1; i >= 0; --i) {
                auto* a = static_cast<CRes*>(project->Assignments.GetAt(i));
                if (a && a->Resource == p.element && a->Task) doomed.push_back(a);
            }
            for (CRes* a : doomed) a->Task->RemoveAssignment(a, false);
        }
        project->BuildTaskLinks(nullptr);
        project->Assignments.RenumberOutline();
    } catch (const std::exception& e) {
        step.Revert();
        ReportRowOperationFailure(e);
        return false;
    }
    step.Push(kCaptionDelete);
    return true;
}

}  // namespace lumora
