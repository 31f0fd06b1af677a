// Storing into a column of a related object: a task's supply of a supply
// pool, a task's assignment of a resource, the task of a pool on a place
// (made when there is none), and a pool's resource entries. A related
// object that no longer exists stores nothing.
#include <algorithm>
#include <memory>

#include "document/VexoDoc.h"
#include "model/records/BaseArray.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/Values.h"
#include "platform/Text.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kCaptionNewTask = 544;

// The supply of the pool in the task's own list; null when there is none.
CSupply* SupplyOfPool(CTask& task, const CSupplyPool& pool) {
    for (CBaseData* d : task.Supplies)
        if (auto* s = dynamic_cast<CSupply*>(d); s && s->Name == pool.Name) return s;
    return nullptr;
}

bool NamesResource(const std::wstring& name, const CResourcePool& resource) {
    return EqualsNoCase(name, resource.Name) || EqualsNoCase(name, resource.Code);
}
}  // namespace

bool CGridTable::StoresRelatedValues() {
    CGridColumnArray& set = GetColumns();
    switch (GetDataType()) {
        case DataType::Task: return set.GroupOn(2) || set.GroupOn(4) || RelatedType == DataType::SupplyPool;
        case DataType::TaskPool: return set.GroupOn(5) || set.GroupOn(4);
        case DataType::Place: return set.GroupOn(1);
        default: return false;
    }
}

CObject* CGridTable::RelatedUndoTarget(CGridRow& row, const CGridColumn& col, int& caption) {
    CVexoDoc* doc = GetDocument();
    CProject* p = GetCurrentProject();
    CGridColumnArray& set = GetColumns();
    const int type = GetDataType();
    const bool poolOnPlace = type == DataType::TaskPool && set.GroupOn(5);
    const bool placeOfPool = type == DataType::Place && set.GroupOn(1);
    if (!doc || !p || col.FieldId >= 0 || !(poolOnPlace || placeOfPool)) return nullptr;
    // The values go to tasks of the project; a missing task is made.
    CTaskPool* pool = nullptr;
    CPlace* place = nullptr;
    if (poolOnPlace) {
        pool = dynamic_cast<CTaskPool*>(row.Object);
        place = dynamic_cast<CPlace*>(doc->GetPlaceArray().FindById(-col.FieldId));
    } else {
        place = dynamic_cast<CPlace*>(row.Object);
        pool = dynamic_cast<CTaskPool*>(doc->TaskPools().FindById(-col.FieldId));
    }
    caption = pool && !p->FindTasks(pool, place, nullptr, false) ? kCaptionNewTask : 461;
    return &p->Tasks;
}

CTask* CGridTable::MakePoolTaskOnPlace(CProject& project, CTaskPool* pool, CPlace* place) {
    // One step for the new task; inside a cell's gesture it joins the
    // cell's step, which holds what follows it too.
    CEditCommit step(GetDocument(), !NoUndo);
    step.Collection(&project.Tasks);
    auto* task = static_cast<CTask*>(project.Tasks.NewElement());
    project.Tasks.InsertTask(task, nullptr, project.Tasks.GetLastRoot(), false, false);
    task->Copy(project.DefaultTask);
    if (place) task->SetPlaceLinks(place);
    if (pool) task->ApplyTaskPool(pool);
    step.Push(kCaptionNewTask, Refresh::TableEdit);
    return task;
}

void CGridTable::AfterPoolTaskMade(CProject& project, CTask* task) {
    project.BuildTaskLinks(task);
    // The run that the change request starts dates the new task.
    SetDocumentChanged(true);
}

void CGridTable::StoreRelatedValue(CGridRow& row, const CGridColumn& col, std::wstring text) {
    CVexoDoc* doc = GetDocument();
    CProject* p = GetCurrentProject();
    if (!doc) return;
    CGridColumnArray& set = GetColumns();
    const int id = -col.FieldId;
    const int sub = col.SubField;
    const int type = GetDataType();
    CBaseData* o = row.Object;
    auto* task = dynamic_cast<CTask*>(o);

    // A task's supply of a supply pool, made when the task has none.
    if (type == DataType::Task && set.GroupOn(2) && task) {
        if (!task->Parent) task->CalcDates();
        auto* pool = dynamic_cast<CSupplyPool*>(doc->SupplyPools().FindById(id));
        if (!pool || sub <= 0 || !p) return;
        CSupply* supply = SupplyOfPool(*task, *pool);
        if (!supply) {
            supply = static_cast<CSupply*>(p->Supplies.NewElement());
            supply->Task = task;
            supply->pArray = &p->Supplies;
            p->Supplies.Insert(supply, 0);
            std::wstring name = pool->Name;
            supply->SetFieldText(CSupply::NameField, name);
            task->Supplies.insert(task->Supplies.begin(), supply);
        }
        CBaseArray* master = supply->pArray;
        CBaseArray* own = GetDataArray();
        std::wstring saved;
        if (master && own) {
            saved = master->DateFormat;
            master->DateFormat = own->DateFormat;
        }
        supply->SetFieldText(sub, text);
        if (master && own) master->DateFormat = saved;
        return;
    }
    // The task of the row's pool on the column's place.
    if (type == DataType::TaskPool && set.GroupOn(5) && p) {
        auto* pool = dynamic_cast<CTaskPool*>(o);
        auto* place = dynamic_cast<CPlace*>(doc->GetPlaceArray().FindById(id));
        if (!pool || !place || sub <= 0) return;
        if (CTask* t = p->FindTasks(pool, place, nullptr, false)) {
            t->SetFieldText(sub, text);
            return;
        }
        CTask* made = MakePoolTaskOnPlace(*p, pool, place);
        made->SetFieldText(sub, text);
        AfterPoolTaskMade(*p, made);
        return;
    }
    // The task of the column's pool on the row's place.
    if (type == DataType::Place && set.GroupOn(1) && p) {
        auto* place = dynamic_cast<CPlace*>(o);
        auto* pool = dynamic_cast<CTaskPool*>(doc->TaskPools().FindById(id));
        if (!pool) return;
        const int field = row.OwnField < 0 ? sub : row.OwnField;
        if (field < 1) return;
        if (CTask* t = p->FindTasks(pool, place, nullptr, false)) {
            t->SetFieldText(field, text);
            return;
        }
        CTask* made = MakePoolTaskOnPlace(*p, pool, place);
        made->SetFieldText(field, text);
        AfterPoolTaskMade(*p, made);
        return;
    }
    // Resource columns: 0 removes the assignment, a value above 0 makes it.
    if (set.GroupOn(4)) {
        auto* resource = dynamic_cast<CResourcePool*>(doc->ResourcePools().FindById(id));
        if (!resource || sub < 0) return;
        const double value = TextToDouble(text);
        if (task) {
            auto find = [&]() -> CRes* {
                for (CRes* r = task->GetFirstRes(); r; r = CTask::NextAssignment(r))
                    if (NamesResource(r->Name, *resource)) return r;
                return nullptr;
            };
            CRes* assignment = find();
            if (!IsNoValue(value) && value == 0.0) {
                if (assignment) task->RemoveAssignment(assignment, true);
                return;
            }
            if (!assignment) {
                if (IsNoValue(value) || value < 0) return;
                task->AssignResourcesFromText(text + L" " + resource->Name);
                assignment = find();
            }
            if (assignment) assignment->SetFieldText(sub, text);
        } else if (auto* pool = dynamic_cast<CTaskPool*>(o)) {
            auto& entries = pool->Resources;
            auto at = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return NamesResource(e->Code, *resource); });
            if (!IsNoValue(value) && value == 0.0) {
                if (at != entries.end()) entries.erase(at);
                pool->RecalcTotals();
                return;
            }
            if (at == entries.end()) {
                if (IsNoValue(value) || value < 0) return;
                auto entry = std::make_unique<CTaskPoolRes>();
                entry->Pool = pool;
                entry->pArray = &doc->ResourcePools();
                std::wstring code = resource->Code.empty() ? resource->Name : resource->Code;
                entry->SetFieldText(CTaskPoolRes::FieldCode, code);
                entries.push_back(std::move(entry));
                at = entries.end() - 1;
            }
            (*at)->SetFieldText(sub, text);
            pool->RecalcTotals();
        }
        return;
    }
    // A supply pool's column without resource columns: the supply's field.
    if (RelatedType == DataType::SupplyPool && task) {
        auto* pool = dynamic_cast<CSupplyPool*>(doc->SupplyPools().FindById(id));
        if (!pool) return;
        if (CSupply* s = SupplyOfPool(*task, *pool)) s->SetFieldText(RelatedField, text);
    }
}

}  // namespace lumora
