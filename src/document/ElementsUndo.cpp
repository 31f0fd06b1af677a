// The undo image of some of a project's tasks (ElementsUndo.h).
//
// The image holds, in this order: the tasks' order with each task's outline
// code, collapsed mark and empty rows, the list's highest id and deleted
// server ids; the order and highest id of the assignments, links, efforts
// and supplies; the project's deleted link ids; then per member whether it
// exists, and if so its record with its state (assignments, efforts,
// supplies); last the links that touch a member. Reading removes the
// members that exist now with all of that, makes the image's members, puts
// every list back in its order and rebuilds the references as a load does.
#include "document/ElementsUndo.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "document/Undo.h"
#include "document/VexoDoc.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/PoolMembers.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Exceptions.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora {

namespace ElementsUndo {

namespace {

constexpr wchar_t kTag[] = L"Karvo Lumora elements image 1.0";

std::vector<CBaseArray*> DependentLists(CProject& p) { return {&p.Assignments, &p.Links, &p.Efforts, &p.Supplies}; }

void WriteIds(CVexoArchive& ar, CBaseArray& list) {
    ar << static_cast<int32_t>(list.GetSize()) << list.HighestId;
    for (CBaseData* d : list) ar << d->Id;
}

struct ReadOrder {
    std::vector<int32_t> ids;
    int32_t highest = 0;
};

ReadOrder ReadIds(CVexoArchive& ar) {
    ReadOrder o;
    int32_t n = 0;
    ar >> n >> o.highest;
    ar.CheckCount(n, 4);
    o.ids.resize(static_cast<size_t>(std::max(n, 0)));
    for (int32_t& id : o.ids) ar >> id;
    return o;
}

// Puts the list's elements in the order of `ids`; any the order lacks go
// after, as they stand.
void PutInOrder(CBaseArray& list, const std::vector<int32_t>& ids) {
    std::unordered_map<int32_t, CBaseData*> byId;
    byId.reserve(static_cast<size_t>(list.GetSize()));
    for (CBaseData* d : list) byId.emplace(d->Id, d);
    std::vector<CBaseData*> ordered;
    ordered.reserve(static_cast<size_t>(list.GetSize()));
    for (int32_t id : ids) {
        auto it = byId.find(id);
        if (it == byId.end() || !it->second) continue;
        ordered.push_back(it->second);
        it->second = nullptr;
    }
    if (ordered.size() != static_cast<size_t>(list.GetSize())) {
        for (CBaseData* d : list)
            if (auto it = byId.find(d->Id); it != byId.end() && it->second == d) ordered.push_back(d);
    }
    list.Clear();
    list.Reserve(static_cast<int>(ordered.size()));
    for (CBaseData* d : ordered) d->Index = list.Append(d);
}

bool TouchesAny(const CLink& l, const std::unordered_set<const CTask*>& set) {
    return set.count(l.Pred) || set.count(l.Succ);
}

// The members that exist, in the step's order.
std::vector<CTask*> PresentMembers(const CUndo& step, CTaskArray& tasks) {
    std::vector<CTask*> out;
    for (int32_t id : step.IdList)
        if (auto* t = static_cast<CTask*>(tasks.FindById(id))) out.push_back(t);
    return out;
}

// Takes the tasks out of the project with everything that hangs on them and
// everything that points at them; the outline is rebuilt after.
void RemoveTasks(CProject& p, const std::vector<CTask*>& doomed) {
    if (doomed.empty()) return;
    const std::unordered_set<const CTask*> set(doomed.begin(), doomed.end());
    CVexoDocBase* doc = p.Tasks.GetReachableDoc();
    for (int i = p.Links.GetSize() - 1; i >= 0; --i) {
        CLink* l = p.Links.GetLink(i);
        if (!TouchesAny(*l, set)) continue;
        p.Links.RemoveAt(i);
        delete l;
    }
    for (CTask* t : doomed) {
        std::vector<CRes*> chain;
        t->ForEachAssignment([&](CRes* r) { chain.push_back(r); });
        for (CRes* r : chain) {
            t->DetachAssignment(r);
            p.Assignments.Remove(r);
            delete r;
        }
        t->Efforts.clear();
        t->Supplies.clear();
        t->Links.clear();
        if (CPlace* place = t->GetPlace()) place->TaskList.RemoveOne(t);
        LeavePoolMemberLists(*t, doc);
    }
    std::unordered_set<int32_t> doomedIds;
    for (CTask* t : doomed) doomedIds.insert(t->Id);
    auto ofDoomed = [&](CTask* task, int32_t taskId) { return task ? set.count(task) != 0 : doomedIds.count(taskId) != 0; };
    p.Efforts.RemoveWhere([&](CBaseData* d) {
        auto* e = static_cast<CEffort*>(d);
        if (!ofDoomed(e->Task, e->TaskId)) return false;
        delete e;
        return true;
    });
    p.Supplies.RemoveWhere([&](CBaseData* d) {
        auto* s = static_cast<CSupply*>(d);
        if (!ofDoomed(s->Task, s->TaskId)) return false;
        delete s;
        return true;
    });
    for (CBaseData* d : p.Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (set.count(t)) continue;
        if (set.count(t->PlacePred)) t->PlacePred = nullptr;
        if (set.count(t->PlaceSucc)) t->PlaceSucc = nullptr;
        if (set.count(t->TaskPoolPred)) t->TaskPoolPred = nullptr;
        if (set.count(t->TaskPoolSucc)) t->TaskPoolSucc = nullptr;
        if (t->Parent && set.count(static_cast<CTask*>(t->Parent))) t->Parent = nullptr;
    }
    if (doc) doc->Tell(ModelNotice::NoCurrentElement);
    p.Tasks.RemoveWhere([&](CBaseData* d) { return set.count(static_cast<CTask*>(d)) != 0; });
    for (CTask* t : doomed) {
        t->Parent = nullptr;
        t->FirstChild = nullptr;
        t->Next = nullptr;
        delete t;
    }
    for (CBaseArray* list : DependentLists(p)) list->IdsChanged();
    p.Tasks.IdsChanged();
}

}  // namespace

std::vector<int32_t> Members(CTaskArray& tasks, const std::vector<int>& ids) {
    CProject* p = tasks.Project;
    if (!p) return {};
    std::unordered_set<const CTask*> set;
    std::vector<CTask*> chosen;
    auto take = [&](CTask* t) {
        if (t && t != &p->SummaryTask && t->pArray == &tasks && set.insert(t).second) chosen.push_back(t);
    };
    for (int id : ids) {
        auto* t = static_cast<CTask*>(tasks.FindById(id));
        if (!t) continue;
        // The sub-tree goes with its task.
        std::vector<CTask*> work{t};
        while (!work.empty()) {
            CTask* n = work.back();
            work.pop_back();
            take(n);
            n->ForEachChild([&](CTask* c) { work.push_back(c); });
        }
    }
    // What a change of them also writes: their parents, the tasks at the
    // other end of their links and their neighbours in chains.
    const size_t own = chosen.size();
    for (size_t k = 0; k < own; ++k) {
        CTask* t = chosen[k];
        if (!t->WeekTasks.empty() || !t->ActualsList.empty()) return {};
        take(t->ParentTask());
        for (CLink* l : t->Links) {
            take(l->Pred);
            take(l->Succ);
        }
        for (CTask* n : {t->PlacePred, t->PlaceSucc, t->TaskPoolPred, t->TaskPoolSucc}) take(n);
    }
    for (CTask* t : chosen)
        if (!t->WeekTasks.empty() || !t->ActualsList.empty()) return {};
    // Records that name a member by id only, and links no task lists.
    std::unordered_set<int32_t> memberIds;
    for (CTask* t : chosen) memberIds.insert(t->Id);
    for (CBaseData* d : p->Actuals) {
        auto* a = static_cast<CActuals*>(d);
        if (set.count(a->Task) || memberIds.count(a->TaskID)) return {};
    }
    if (!p->WeekTasks.IsEmpty() || !p->Targets.TaskItems.IsEmpty()) {
        for (CBaseData* d : p->Targets.TaskItems)
            if (memberIds.count(static_cast<CTaskTgtItem*>(d)->TaskId)) return {};
        for (CBaseData* d : p->WeekTasks)
            if (set.count(static_cast<CWeekTask*>(d)->Task)) return {};
    }
    for (CBaseData* d : p->Links) {
        auto* l = static_cast<CLink*>(d);
        if (!l->IsActive() && TouchesAny(*l, set)) return {};
    }
    std::vector<int32_t> out;
    out.reserve(chosen.size());
    for (CTask* t : chosen) out.push_back(t->Id);
    return out;
}

std::vector<int32_t> AddedSince(const CUndo& step, CTaskArray& tasks) {
    const std::unordered_set<int32_t> held(step.Order.begin(), step.Order.end());
    std::vector<int32_t> added;
    for (CBaseData* d : tasks)
        if (!held.count(d->Id)) added.push_back(d->Id);
    return added;
}

void Write(CUndo& step, CTaskArray& tasks, CVexoArchive& ar) {
    CProject& p = *tasks.Project;
    ar << std::wstring_view(kTag);
    step.Order.clear();
    step.Order.reserve(static_cast<size_t>(tasks.GetSize()));
    ar << static_cast<int32_t>(tasks.GetSize()) << tasks.HighestId;
    for (CBaseData* d : tasks) {
        auto* t = static_cast<CTask*>(d);
        step.Order.push_back(t->Id);
        ar << t->Id << t->OutlineNumber << static_cast<uint8_t>(t->IsCollapsed ? 1 : 0) << t->OutlineCount;
    }
    ar << static_cast<int32_t>(tasks.MirvoDeletedTaskIds.size());
    for (uint32_t id : tasks.MirvoDeletedTaskIds) ar << id;
    for (CBaseArray* list : DependentLists(p)) WriteIds(ar, *list);
    ar << static_cast<int32_t>(p.MirvoDeletedLinkIds.size());
    for (uint32_t id : p.MirvoDeletedLinkIds) ar << id;

    ar << static_cast<int32_t>(step.IdList.size());
    std::unordered_set<const CTask*> present;
    for (int32_t id : step.IdList) {
        auto* t = static_cast<CTask*>(tasks.FindById(id));
        ar << id << static_cast<uint8_t>(t ? 1 : 0);
        if (!t) continue;
        present.insert(t);
        t->Serialize(ar);
        t->SerializeState(ar);
    }
    std::vector<CLink*> links;
    for (CBaseData* d : p.Links) {
        auto* l = static_cast<CLink*>(d);
        if (TouchesAny(*l, present)) links.push_back(l);
    }
    ar << static_cast<int32_t>(links.size());
    for (CLink* l : links) l->Serialize(ar);
}

void Read(CUndo& step, CTaskArray& tasks, CVexoArchive& ar) {
    if (!tasks.Project) throw CArchiveException(CArchiveException::badIndex, "the tasks belong to no project");
    CProject& p = *tasks.Project;
    ar.ReadString();
    // The outline and the orders first: nothing changes before they read.
    struct Outline {
        int32_t id;
        std::wstring number;
        uint8_t collapsed;
        int32_t rows;
    };
    int32_t n = 0, highest = 0;
    ar >> n >> highest;
    ar.CheckCount(n, 13);
    std::vector<Outline> outline(static_cast<size_t>(std::max(n, 0)));
    for (Outline& o : outline) ar >> o.id >> o.number >> o.collapsed >> o.rows;
    int32_t m = 0;
    ar >> m;
    ar.CheckCount(m, 4);
    CVexoUIntArray deletedTasks;
    deletedTasks.resize(static_cast<size_t>(std::max(m, 0)));
    for (uint32_t& id : deletedTasks) ar >> id;
    std::vector<ReadOrder> orders;
    for (size_t k = 0; k < DependentLists(p).size(); ++k) orders.push_back(ReadIds(ar));
    ar >> m;
    ar.CheckCount(m, 4);
    CVexoUIntArray deletedLinks;
    deletedLinks.resize(static_cast<size_t>(std::max(m, 0)));
    for (uint32_t& id : deletedLinks) ar >> id;

    RemoveTasks(p, PresentMembers(step, tasks));
    int32_t members = 0;
    ar >> members;
    ar.CheckCount(members, 5);
    for (int32_t k = 0; k < members; ++k) {
        int32_t id = 0;
        uint8_t exists = 0;
        ar >> id >> exists;
        if (!exists) continue;
        auto* t = static_cast<CTask*>(tasks.NewElement());
        try {
            t->Serialize(ar);
        } catch (...) {
            delete t;
            throw;
        }
        if (t->Id != id || tasks.FindById(id)) {
            delete t;
            throw CArchiveException(CArchiveException::badIndex, "the image holds a task twice");
        }
        tasks.CBaseArray::Add(t);
        t->SerializeState(ar);
    }
    int32_t links = 0;
    ar >> links;
    ar.CheckCount(links, 8);
    for (int32_t k = 0; k < links; ++k) {
        auto* l = static_cast<CLink*>(p.Links.NewElement());
        l->pArray = &p.Links;
        try {
            l->Serialize(ar);
        } catch (...) {
            delete l;
            throw;
        }
        p.Links.CBaseArray::Add(l);
    }

    // Every list in its order, every task with its outline as it stood.
    std::vector<int32_t> order;
    order.reserve(outline.size());
    for (const Outline& o : outline) order.push_back(o.id);
    PutInOrder(tasks, order);
    std::unordered_map<int32_t, const Outline*> byId;
    byId.reserve(outline.size());
    for (const Outline& o : outline) byId.emplace(o.id, &o);
    for (CBaseData* d : tasks) {
        auto* t = static_cast<CTask*>(d);
        auto it = byId.find(t->Id);
        if (it == byId.end()) continue;
        t->OutlineNumber = it->second->number;
        t->IsCollapsed = it->second->collapsed != 0;
        t->SetOutlineCount(it->second->rows);
    }
    tasks.MirvoDeletedTaskIds = std::move(deletedTasks);
    p.MirvoDeletedLinkIds = std::move(deletedLinks);
    const std::vector<CBaseArray*> lists = DependentLists(p);
    for (size_t k = 0; k < lists.size(); ++k) {
        PutInOrder(*lists[k], orders[k].ids);
        lists[k]->RebuildIdIndex();
        lists[k]->HighestId = orders[k].highest;
    }
    tasks.RebuildIdIndex();
    tasks.HighestId = highest;
    p.ResolveLoadedReferences();
}

}  // namespace ElementsUndo

}  // namespace lumora
