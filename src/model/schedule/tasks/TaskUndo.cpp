// The undo images of a task: its state image (the assignments, efforts and
// supplies that an edit may create or delete) and its item state (its own
// record with the states of its links, assignments and efforts).
#include <algorithm>

#include "model/schedule/pools/Effort.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"

namespace lumora {

namespace {

std::vector<CRes*> AssignmentChain(const CTask& task) {
    std::vector<CRes*> chain;
    task.ForEachAssignment([&](CRes* r) { chain.push_back(r); });
    return chain;
}

// A read item keeps the id it was stored with while no other element of
// its list has it, so that older steps that name it by id find it again.
void KeepOrRenumber(CBaseArray& list, CBaseData& item) {
    if (item.Id > 0 && !list.FindById(item.Id)) return;
    item.Id = list.RecalcMaxId() + 1;
}

// Reads a count and that many items of the list's kind, each handed to
// `take` once it is whole; an item that fails to read is deleted.
template <class Item, class List, class Take>
void ReadItems(CVexoArchive& ar, List& list, Take take) {
    int32_t n = 0;
    ar >> n;
    ar.CheckCount(n, 4);
    for (int32_t i = 0; i < n; ++i) {
        auto* item = static_cast<Item*>(list.NewElement());
        item->pArray = &list;
        try {
            item->Serialize(ar);
        } catch (...) {
            delete item;
            throw;
        }
        KeepOrRenumber(list, *item);
        take(item);
    }
}

CProject* ProjectOf(CTask& task) {
    CTaskArray* list = task.TaskList();
    return list ? list->Project : nullptr;
}

}  // namespace

void CTask::SerializeState(CVexoArchive& ar) {
    CProject* project = ProjectOf(*this);
    if (ar.IsStoring()) {
        const std::vector<CRes*> chain = AssignmentChain(*this);
        ar << static_cast<int32_t>(chain.size());
        for (CRes* r : chain) r->Serialize(ar);
        ar << static_cast<int32_t>(Efforts.size());
        for (CEffort* e : Efforts) e->Serialize(ar);
        ar << static_cast<int32_t>(Supplies.size());
        for (CBaseData* s : Supplies) s->Serialize(ar);
        return;
    }
    if (!project) throw CArchiveException(CArchiveException::badIndex, "the task belongs to no project");

    // The image replaces what hangs on the task now: reading it on top
    // would duplicate every item.
    DropItems(true);

    ReadItems<CRes>(ar, project->Assignments, [this, project](CRes* r) {
        project->Assignments.Add(r);
        AttachAssignment(r);
    });
    ReadItems<CEffort>(ar, project->Efforts, [this, project](CEffort* e) {
        project->Efforts.CBaseArray::Add(e);
        e->TaskId = Id;
        e->Task = this;
        Efforts.push_back(e);
    });
    ReadItems<CSupply>(ar, project->Supplies, [this, project](CSupply* s) {
        project->Supplies.CBaseArray::Add(s);
        s->TaskId = Id;
        s->Task = this;
        Supplies.push_back(s);
    });
}

void CTask::DropItems(bool unboundById) {
    CProject* project = ProjectOf(*this);
    if (!project) return;
    for (CRes* r : AssignmentChain(*this)) {
        DetachAssignment(r);
        project->Assignments.Remove(r);
        delete r;
    }
    FirstRes = nullptr;
    const int32_t id = Id;
    auto mine = [this, id, unboundById](CTask* task, int32_t taskId) {
        return task == this || (unboundById && task == nullptr && taskId == id);
    };
    project->Efforts.RemoveWhere([&](CBaseData* d) {
        auto* e = static_cast<CEffort*>(d);
        if (!mine(e->Task, e->TaskId)) return false;
        delete e;
        return true;
    });
    project->Supplies.RemoveWhere([&](CBaseData* d) {
        auto* s = static_cast<CSupply*>(d);
        if (!mine(s->Task, s->TaskId)) return false;
        delete s;
        return true;
    });
    project->Efforts.IdsChanged();
    project->Supplies.IdsChanged();
    Efforts.clear();
    Supplies.clear();
}

void CTask::SerializeWith(CVexoArchive& ar, bool flag) {
    // The item state is read in place into the same links, assignments and
    // efforts: their numbers lead, so that a task whose items changed since
    // is refused before anything is read.
    const std::vector<CRes*> chain = AssignmentChain(*this);
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(Links.size()) << static_cast<int32_t>(chain.size())
           << static_cast<int32_t>(Efforts.size());
    } else {
        int32_t links = 0, assignments = 0, efforts = 0;
        ar >> links >> assignments >> efforts;
        if (links != static_cast<int32_t>(Links.size()) || assignments != static_cast<int32_t>(chain.size()) ||
            efforts != static_cast<int32_t>(Efforts.size()))
            throw CArchiveException(CArchiveException::badSchema, "the task's items differ from its state");
    }
    Serialize(ar);
    for (CLink* link : Links) link->SerializeWith(ar, flag);
    for (CRes* r : chain) r->SerializeWith(ar, flag);
    for (CEffort* e : Efforts) e->Serialize(ar);
}

}  // namespace lumora
