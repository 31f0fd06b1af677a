#include "views/grid/GridSupplies.h"

#include <algorithm>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {
constexpr int kCaptionRemove = 34614, kCaptionCreate = 34615, kCaptionChains = 34624;

// The selected tasks of the first project, each once.
std::vector<CTask*> SelectedTasks(CGridTable& t, CProject& project) {
    std::vector<CBaseData*> selected;
    GetSelectedObjects(t, selected, false);
    std::vector<CTask*> out;
    for (CBaseData* d : selected) {
        auto* task = dynamic_cast<CTask*>(d);
        if (task && task->pArray == &project.Tasks && std::find(out.begin(), out.end(), task) == out.end())
            out.push_back(task);
    }
    return out;
}

void RemoveSuppliesOf(CProject& project, const std::vector<CTask*>& tasks) {
    std::vector<CSupply*> gone;
    for (CBaseData* d : project.Supplies) {
        auto* s = dynamic_cast<CSupply*>(d);
        if (s && std::find(tasks.begin(), tasks.end(), s->Task) != tasks.end()) gone.push_back(s);
    }
    for (CSupply* s : gone) {
        project.Supplies.Remove(s);
        project.Supplies.RemoveFromOutline(s);
        delete s;
    }
    for (CTask* task : tasks) task->Supplies.clear();
}

struct Target {
    CVexoDoc* doc = nullptr;
    CProject* project = nullptr;
    std::vector<CTask*> tasks;
};

bool FindTarget(CGridTable& t, Target& out) {
    out.doc = t.GetDocument();
    if (!out.doc || t.IsDocumentReadOnly() || t.GetDataType() != DataType::Task) return false;
    out.project = out.doc->GetProject(-1);
    if (!out.project) return false;
    out.tasks = SelectedTasks(t, *out.project);
    return !out.tasks.empty();
}
}  // namespace

bool RemoveTaskSupplies(CGridTable& t) {
    Target target;
    if (!FindTarget(t, target)) return false;
    CEditCommit step(target.doc, !t.NoUndo);
    step.Collection(&target.project->Supplies);
    for (CTask* task : target.tasks) step.Object(task);
    RemoveSuppliesOf(*target.project, target.tasks);
    target.project->CalcSupplies(nullptr);
    step.Push(kCaptionRemove);
    return true;
}

bool CreateTaskSupplies(CGridTable& t) {
    Target target;
    if (!FindTarget(t, target)) return false;
    CSupplyPoolArray& pools = target.doc->SupplyPools();
    if (pools.IsEmpty()) return false;
    std::vector<CSupplyPool*> inOrder;
    pools.ForEachInOutline([&](CBaseHier* h) { inOrder.push_back(static_cast<CSupplyPool*>(h)); });
    CEditCommit step(target.doc, !t.NoUndo);
    step.Collection(&target.project->Supplies);
    for (CTask* task : target.tasks) step.Object(task);
    RemoveSuppliesOf(*target.project, target.tasks);
    CSupplyArray& supplies = target.project->Supplies;
    // The new supplies go to the front of the list, each task's in the
    // pools' order, so that they come first among the task's supplies.
    int at = 0;
    for (CTask* task : target.tasks) {
        for (CSupplyPool* pool : inOrder) {
            CSupply* s = supplies.CreateElement();
            s->Name = pool->Name;
            s->Task = task;
            s->TaskId = task->Id;
            s->Master = pool;
            supplies.InsertAt(at++, s);
        }
    }
    target.project->CalcSupplies(nullptr);
    step.Push(kCaptionCreate);
    return true;
}

bool RelinkPlaceChains(CGridTable& t, bool rebuild) {
    CVexoDoc* doc = t.GetDocument();
    if (!doc || t.IsDocumentReadOnly() || t.GetDataType() != DataType::Place) return false;
    CProject* project = doc->GetProject(-1);
    if (!project) return false;
    std::vector<CBaseData*> selected;
    GetSelectedObjects(t, selected, false);
    std::vector<CPlace*> places;
    for (CBaseData* d : selected)
        if (auto* p = dynamic_cast<CPlace*>(d)) places.push_back(p);
    if (places.empty()) return false;
    CEditCommit step(doc, !t.NoUndo);
    step.Collection(&project->Tasks);
    for (CPlace* place : places) {
        std::vector<CTask*> onPlace;
        project->Tasks.ForEachInOutline([&](CBaseHier* h) {
            auto* task = static_cast<CTask*>(h);
            if (task->GetPlace() == place) onPlace.push_back(task);
        });
        for (CTask* task : onPlace) {
            if (rebuild) {
                task->RebuildPlaceChain(true);
            } else {
                task->PlacePred = nullptr;
                task->PlaceSucc = nullptr;
                task->BufferFlags = 0;
            }
        }
    }
    doc->SetRecalcFlag();
    step.Push(kCaptionChains);
    return true;
}

}  // namespace lumora
