// What puts a project back into a working state after it was read: stored
// references resolved into pointers, missing pools created after asking, and
// the content of another project appended.
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/schedule/resources/Actuals.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/core/Globals.h"
#include "model/records/EditCommit.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

// The tasks of a list by id, the first of equal ids winning; built once so
// that resolving many references stays linear (a failed look-up in the list
// itself is a scan).
class TaskIndex {
public:
    explicit TaskIndex(const CTaskArray& tasks) {
        m_byId.reserve(static_cast<size_t>(tasks.GetSize()));
        for (CBaseData* d : tasks) m_byId.emplace(d->Id, static_cast<CTask*>(d));
    }
    CTask* Find(int id) const {
        auto it = m_byId.find(id);
        return it != m_byId.end() ? it->second : nullptr;
    }
    // The task named by a stored id text; an empty text names none.
    CTask* FindText(std::wstring_view text) const {
        return text.empty() ? nullptr : Find(static_cast<int>(LeadingInteger(text)));
    }

private:
    std::unordered_map<int, CTask*> m_byId;
};

// The names that objects name but the document lacks, each once (compared
// without case, as the pools are looked up), with the second text and the
// object of its first mention.
template <class T>
class MissingNames {
public:
    struct Entry {
        std::wstring name;
        std::wstring second;
        T* source;
    };
    void Add(const std::wstring& name, const std::wstring& second, T* source) {
        if (m_seen.emplace(ToLower(name), m_entries.size()).second) m_entries.push_back({name, second, source});
    }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // The question: the string, then one line per name for the first 20.
    std::wstring Question(int stringId) const {
        constexpr size_t kShown = 20;
        std::wstring text = LoadResString(stringId);
        for (size_t i = 0; i < m_entries.size() && i < kShown; ++i) {
            text += m_entries[i].name + L" " + m_entries[i].second + L"\r\n";
        }
        if (m_entries.size() > kShown) text += L"...";
        return text;
    }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<std::wstring, size_t> m_seen;
};

// The id of a task as a chain property stores it; empty for none.
std::wstring ChainIdText(const CTask* t) { return t ? Format(L"%d", t->Id) : std::wstring(); }

// Writes the four chain properties from the pointers as they stand, so that
// a resolve afterwards finds what the pointers say, not what a file once
// held.
void StoreChainProperties(CTask& t) {
    t.SetProperty(L"PlacePred", ChainIdText(t.PlacePred));
    t.SetProperty(L"PlaceSucc", ChainIdText(t.PlaceSucc));
    t.SetProperty(L"TaskPoolPred", ChainIdText(t.TaskPoolPred));
    t.SetProperty(L"TaskPoolSucc", ChainIdText(t.TaskPoolSucc));
}

// Notes find their task or assignment again; a note whose target is gone
// (or of another kind) is deleted.
void ResolveNotes(CProject& p, const TaskIndex& tasks) {
    if (p.Notes.IsEmpty()) return;
    std::unordered_map<int, CBaseData*> assignments;
    bool assignmentsIndexed = false;
    p.Notes.RemoveWhere([&](CBaseData* d) {
        auto* note = static_cast<CNote*>(d);
        note->Attached = nullptr;
        if (note->AttachType == DataType::Task) {
            note->Attached = tasks.Find(note->AttachId);
        } else if (note->AttachType == DataType::Assignment) {
            if (!assignmentsIndexed) {
                assignments.reserve(static_cast<size_t>(p.Assignments.GetSize()));
                for (CBaseData* r : p.Assignments) assignments.emplace(r->Id, r);
                assignmentsIndexed = true;
            }
            auto it = assignments.find(note->AttachId);
            if (it != assignments.end()) note->Attached = it->second;
        }
        if (note->Attached) return false;
        delete note;
        return true;
    });
}

// Whether every link joins two tasks of the project: the loop search then
// sees no other project's links.
bool WithinProject(const CProject& p, const std::vector<CLink*>& links) {
    for (const CLink* l : links) {
        if (OwnerProject(l->Pred) != &p || OwnerProject(l->Succ) != &p) return false;
    }
    return true;
}

// The highest id of a list plus one.
int NextIdOffset(CBaseArray& list) { return list.RecalcMaxId() + 1; }

}  // namespace

void CProject::ResolveLoadedReferences(bool places) {
    CVexoDocBase* doc = Tasks.GetReachableDoc();
    // Calendars, resources and task pools. Nothing below reads the
    // resources, so a load that relinks them after its last project leaves
    // them to that.
    CalendarCache.store(nullptr);
    const bool resourcesLater = doc && doc->RelinkFollowsLoad;
    if (!resourcesLater) Assignments.LinkToResourcePools();
    Assignments.ValueListCount = -1;
    if (doc && !resourcesLater) doc->ResourcePools().RecalcUsage();
    Tasks.AssignTaskPools();
    Tasks.ValueListCount = -1;
    if (doc) doc->TaskPools().RecalcAll();

    // The outline from the stored outline numbers.
    SortByOutline(&Tasks);

    // Places. Places that the load merged into present ones lead their
    // tasks there first.
    if (doc) doc->GetPlaceArray().RemapTaskPlaceIds(*this);
    if (!ExchangeUniqueIds) {
        Tasks.AssignPlaces(false, places);
    } else if (doc) {
        // The tasks keep the places they have; only this project's entries
        // of the places' task lists are rebuilt, so that other projects'
        // tasks stay on their places.
        for (CBaseData* d : doc->GetPlaceArray()) {
            static_cast<CPlace*>(d)->TaskList.RemoveWhere([this](CBaseData* t) { return t->pArray == &Tasks; });
        }
        for (CBaseData* d : Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (CPlace* p = t->GetPlace()) p->TaskList.Append(t);
        }
    }

    // The tasks' link lists.
    BuildTaskLinks(nullptr);

    // The place and task-pool chains stored by id.
    const TaskIndex index(Tasks);
    // The stored chains are set as they stand and searched for loops once;
    // only chains that close a loop are set again link by link, each
    // refused when it would close one.
    struct StoredChain {
        CTask* task;
        CTask* pred;
        CTask* succ;
        CTask* oldPred;
        CTask* oldSucc;
    };
    std::vector<StoredChain> chains;
    auto plain = [](CTask* t, CTask* n) { return n && n != t && !t->IsAncestorOf(n) && !n->IsAncestorOf(t); };
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        StoredChain c{t, nullptr, nullptr, t->PlacePred, t->PlaceSucc};
        const CPropertyReader stored = TaskExtensionReader(*t);
        const std::wstring_view predText = stored.View(kExtPlacePred);
        const bool hasPred = !predText.empty();
        if (hasPred) c.pred = index.FindText(predText);
        const std::wstring_view succText = stored.View(kExtPlaceSucc);
        const bool hasSucc = !succText.empty();
        if (hasSucc) c.succ = index.FindText(succText);
        // A missing property names none, whatever was set before.
        t->TaskPoolPred = index.FindText(stored.View(kExtTaskPoolPred));
        t->TaskPoolSucc = index.FindText(stored.View(kExtTaskPoolSucc));
        if (!hasPred && !hasSucc) continue;
        if (hasPred && plain(t, c.pred) && c.pred != t->PlacePred) {
            t->PlacePred = c.pred;
            t->BufferFlags |= 1;
        } else if (hasPred) {
            t->SetPlacePred(c.pred);
        }
        if (hasSucc && plain(t, c.succ) && c.succ != t->PlaceSucc) {
            t->PlaceSucc = c.succ;
            t->BufferFlags |= 1;
        } else if (hasSucc) {
            t->SetPlaceSucc(c.succ, false);
        }
        chains.push_back(c);
    }
    // An image of the program's own model gives its chains back as they stood.
    if (!chains.empty() && !OwnImageRead) {
        std::vector<CLink*> links;
        links.reserve(static_cast<size_t>(Links.GetSize()));
        for (CBaseData* d : Links) links.push_back(static_cast<CLink*>(d));
        if (LinksCloseNoLoop(this, links)) {
            // The chains below only lose links before the first run.
            if (KeepLoopFreeLinks && !LinksChecked && WithinProject(*this, links)) LoopFreeLinks = std::move(links);
        } else {
            for (const StoredChain& c : chains) {
                c.task->PlacePred = c.oldPred;
                c.task->PlaceSucc = c.oldSucc;
            }
            for (const StoredChain& c : chains) {
                if (c.pred || !c.oldPred) c.task->SetPlacePred(c.pred);
                if (c.succ) c.task->SetPlaceSucc(c.succ, false);
            }
        }
    }

    // Buffers that no longer fit; a task outside every chain is not
    // buffered.
    RemoveInvalidBuffers();
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (!t->PlacePred && !t->PlaceSucc) t->BufferFlags = static_cast<uint8_t>(t->BufferFlags & ~1u);
    }

    // Notes.
    ResolveNotes(*this, index);
}

bool CProject::TakeLoopFreeLinks(const std::vector<CLink*>& offered) {
    const bool same = !LoopFreeLinks.empty() && LoopFreeLinks == offered;
    LoopFreeLinks = std::vector<CLink*>();
    return same;
}

void CProject::CreateMissingPools() {
    CVexoDocBase* doc = Tasks.GetReachableDoc();
    const bool bulk = doc && doc->BulkOperation;
    bool created = false;
    if (doc && Options().CheckMissingPools && !bulk) {
        // Resources that assignments name.
        if (Assignments.PoolCheckPending) {
            CResourcePoolArray& resources = doc->ResourcePools();
            MissingNames<CRes> missing;
            for (CBaseData* d : Assignments) {
                auto* a = static_cast<CRes*>(d);
                if (a->MissingResourceAsked || a->Resource || a->Code.empty()) continue;
                if (resources.FindByCode(a->Code)) continue;
                missing.Add(a->Code, a->Name, a);
                a->MissingResourceAsked = true;
            }
            if (!missing.Empty() && ShowMessageBox(missing.Question(34419), Msg::YesNo) == Msg::IdYes) {
                for (const auto& e : missing.Entries()) {
                    auto* r = static_cast<CResourcePool*>(resources.NewElement());
                    r->InitFromAssignment(*e.source);
                    r->SetCode(Trim(e.name));
                    r->SetName(e.second);
                    resources.Insert(r, nullptr, nullptr, false);
                }
                resources.OutlineChanged = true;
                resources.RenumberOutline();
                Assignments.LinkToResourcePools();
                created = true;
            }
            Assignments.PoolCheckPending = false;
        }
        // Task pools that tasks name.
        if (Tasks.PoolCheckPending) {
            CTaskPoolArray& pools = doc->TaskPools();
            std::unordered_map<std::wstring, CTaskPool*> byCode;
            pools.ForEachInOutline(
                [&](CBaseHier* h) { byCode.emplace(ToLower(static_cast<CTaskPool*>(h)->Code), static_cast<CTaskPool*>(h)); });
            MissingNames<CTask> missing;
            for (CBaseData* d : Tasks) {
                auto* t = static_cast<CTask*>(d);
                if (t->MissingPoolAsked || t->TaskPool || t->Code.empty()) continue;
                if (byCode.count(ToLower(t->Code))) continue;
                missing.Add(t->Code, t->Name, t);
                // Every task of a declined pool is marked, so that the pool
                // is not offered again while the tasks live.
                t->MissingPoolAsked = 1;
            }
            if (!missing.Empty() && ShowMessageBox(missing.Question(34420), Msg::YesNo) == Msg::IdYes) {
                for (const auto& e : missing.Entries()) {
                    auto* pool = static_cast<CTaskPool*>(pools.NewElement());
                    pool->SetFromTask(*e.source);
                    pool->Code = Trim(e.name);
                    pool->Name = e.second;
                    pools.Insert(pool, nullptr, nullptr, false);
                }
                pools.OutlineChanged = true;
                pools.RenumberOutline();
                Tasks.AssignTaskPools();
                created = true;
            }
            Tasks.PoolCheckPending = false;
        }
    }
    // The refresh under way (or the open's own) shows the new pools.
    if (created) {
        doc->SetRecalcFlag();
        doc->SetModifiedFlag();
        doc->Tell(ModelNotice::NoCurrentElement);
    }

    // Buffers switched on: offer to pin the starts of the buffered tasks.
    if (bulk || !BuffersPending) return;
    BuffersPending = false;
    if (LoadMessageBox(34687, Msg::YesNo) != Msg::IdYes) return;
    CEditCommit commit(doc);
    commit.Collection(&Tasks);
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (!t->IsBuffered() || !t->IsLeaf() || t->GetMustStart() != 0 || t->ReadAct().Start > 0) continue;
        if (t->CountStartPredecessors() != 0) continue;
        const TimeValue start = t->ALAP && !InCalculation ? t->LateStart : t->Plan.Start;
        t->SetMustStart(start, false);
    }
    commit.Push(LoadResString(157));
}

CProject* CProject::AppendProject(CProject* other) {
    if (!other || other == this) return this;
    CVexoDocBase* doc = Tasks.GetReachableDoc();
    CVexoDocBase* otherDoc = other->Tasks.GetReachableDoc();

    // Where the other outline goes.
    CBaseHier* lastTop = Tasks.GetLastRoot();

    // One undo step of the whole model.
    CEditCommit commit(doc);
    commit.Model();

    // Id offsets.
    const int taskOffset = NextIdOffset(Tasks);
    const int resOffset = NextIdOffset(Assignments);
    const int linkOffset = NextIdOffset(Links);
    const int actualsOffset = NextIdOffset(Actuals);
    const int weekOffset = NextIdOffset(WeekTasks);
    const int effortOffset = NextIdOffset(Efforts);
    const int supplyOffset = NextIdOffset(Supplies);

    // The other project's objects leave the pools, resources and places
    // they hang on; the other document's totals are rebuilt once below.
    // Pointers into another document are dropped: that document may go.
    const bool foreign = otherDoc != doc;
    std::unordered_map<std::wstring, CPlace*> placeByCode, placeByPath;
    auto pathOf = [](const CPlace* pl) {
        return ToLower(pl->PlaceTexts[0] + L'\x1F' + pl->PlaceTexts[1] + L'\x1F' + pl->PlaceTexts[2]);
    };
    if (foreign && doc) {
        for (CBaseData* d : doc->GetPlaceArray()) {
            auto* pl = static_cast<CPlace*>(d);
            if (!pl->Code.empty()) placeByCode.emplace(ToLower(pl->Code), pl);
            if (!pl->PlaceTexts[0].empty() || !pl->PlaceTexts[1].empty() || !pl->PlaceTexts[2].empty())
                placeByPath.emplace(pathOf(pl), pl);
        }
    }
    // The place of this document that stands for a place of the other one:
    // the same code, else the same level texts; ids of another list name
    // nothing here.
    auto samePlace = [&](CPlace* pl) -> CPlace* {
        if (!pl) return nullptr;
        if (!pl->Code.empty()) {
            auto it = placeByCode.find(ToLower(pl->Code));
            if (it != placeByCode.end()) return it->second;
        }
        if (pl->PlaceTexts[0].empty() && pl->PlaceTexts[1].empty() && pl->PlaceTexts[2].empty()) return nullptr;
        auto it = placeByPath.find(pathOf(pl));
        return it != placeByPath.end() ? it->second : nullptr;
    };
    for (CBaseData* d : other->Tasks) {
        auto* t = static_cast<CTask*>(d);
        t->TaskPool = nullptr;
        if (CPlace* place = t->GetPlace()) {
            const int i = place->TaskList.IndexOf(t);
            if (i >= 0) place->TaskList.RemoveAt(i);
            if (foreign) {
                CPlace* here = samePlace(place);
                t->PlaceId = here ? here->Id : -1;
            }
        }
        t->PlaceCache = nullptr;
        if (foreign) {
            for (auto& pt : t->PlaceTasks) {
                auto* placeTask = static_cast<CPlaceTask*>(pt.get());
                CPlace* here = samePlace(placeTask->Place);
                placeTask->Place = here;
                placeTask->LocationID = here ? here->Id : -1;
            }
        }
        t->CalendarCache.store(nullptr);
    }
    for (CBaseData* d : other->Assignments) {
        auto* a = static_cast<CRes*>(d);
        a->Resource = nullptr;
        a->CalendarCache.store(nullptr);
    }
    for (CBaseData* d : other->WeekTasks) {
        auto* w = static_cast<CWeekTask*>(d);
        w->WeekTaskPool = nullptr;
        if (foreign) {
            // A place of its own is found here by its code, as the tasks'
            // are; none found, the week task follows its task's place.
            CPlace* own = w->Place;
            if (!own && w->PlaceId >= 0 && otherDoc)
                own = dynamic_cast<CPlace*>(otherDoc->GetPlaceArray().FindById(w->PlaceId));
            CPlace* here = samePlace(own);
            w->Place = here;
            w->PlaceId = here ? here->Id : -1;
        }
        w->CalendarCache.store(nullptr);
    }
    for (CBaseData* d : other->Efforts) {
        auto* e = static_cast<CEffort*>(d);
        e->EffortPool = nullptr;
        // A place of its own is the other document's, which may go.
        if (foreign) e->Place = samePlace(e->Place);
        e->CalendarCache.store(nullptr);
    }
    for (CBaseData* d : other->Links) d->CalendarCache.store(nullptr);
    for (CBaseData* d : other->Actuals) {
        if (foreign) static_cast<CActuals*>(d)->ResourcePool = nullptr;
        d->CalendarCache.store(nullptr);
    }
    if (otherDoc && foreign) {
        otherDoc->TaskPools().RecalcAll();
        otherDoc->ResourcePools().RecalcUsage();
    }

    // The objects move, ids shifted; CBaseArray::Add keeps the ids and
    // leaves the outline links alone.
    for (CBaseData* d : other->Tasks) {
        d->Id += taskOffset;
        Tasks.CBaseArray::Add(d);
    }
    for (CBaseData* d : other->Assignments) {
        d->Id += resOffset;
        Assignments.CBaseArray::Add(d);
    }
    for (CBaseData* d : other->Links) {
        auto* l = static_cast<CLink*>(d);
        l->Id += linkOffset;
        l->PredId = l->Pred ? l->Pred->Id : -1;
        l->SuccId = l->Succ ? l->Succ->Id : -1;
        Links.CBaseArray::Add(l);
    }
    for (CBaseData* d : other->WeekTasks) {
        auto* w = static_cast<CWeekTask*>(d);
        w->Id += weekOffset;
        w->TaskId = w->Task ? w->Task->Id : -1;
        WeekTasks.CBaseArray::Add(w);
    }
    for (CBaseData* d : other->Actuals) {
        auto* a = static_cast<CActuals*>(d);
        a->Id += actualsOffset;
        if (a->Task) {
            a->TaskID = a->OwnerID = a->Task->Id;
        } else if (a->Res) {
            a->ResID = a->OwnerID = a->Res->Id;
        } else if (a->WeekTask) {
            a->OwnerID = a->WeekTask->Id;
        } else if (a->ResourcePool) {
            a->OwnerID = a->ResourcePool->Id;
        } else {
            a->TaskID = a->ResID = a->OwnerID = -1;
        }
        Actuals.CBaseArray::Add(a);
    }
    for (CBaseData* d : other->Efforts) {
        auto* e = static_cast<CEffort*>(d);
        e->Id += effortOffset;
        e->TaskId = e->Task ? e->Task->Id : -1;
        Efforts.CBaseArray::Add(e);
    }
    for (CBaseData* d : other->Supplies) {
        auto* s = static_cast<CSupply*>(d);
        s->Id += supplyOffset;
        s->TaskId = s->Task ? s->Task->Id : -1;
        s->MasterId = -1;
        s->Master = nullptr;
        Supplies.CBaseArray::Add(s);
    }

    // The other outline follows this one's last top-level task.
    if (CBaseHier* otherRoot = other->Tasks.FirstRoot) {
        if (lastTop) lastTop->Next = otherRoot;
        else Tasks.FirstRoot = otherRoot;
        Tasks.OutlineChanged = true;
    }

    // The items of the other project's current target join this one's.
    // The new items are numbered here: Add would scan the list for each.
    int itemId = Targets.TaskItems.RecalcMaxId();
    for (CBaseData* d : other->Targets.TaskItems) {
        auto* item = static_cast<CTaskTgtItem*>(d);
        if (item->Target != other->Targets.CurrentTarget) continue;
        auto* copy = new CTaskTgtItem;
        copy->Id = ++itemId;
        copy->Values.Assign(item->Values);
        copy->Target = Targets.CurrentTarget;
        copy->TaskId = item->TaskId + taskOffset;
        Targets.TaskItems.Add(copy);
    }
    itemId = Targets.ResItems.RecalcMaxId();
    for (CBaseData* d : other->Targets.ResItems) {
        auto* item = static_cast<CResTgtItem*>(d);
        if (item->Target != other->Targets.CurrentTarget) continue;
        auto* copy = new CResTgtItem;
        copy->Id = ++itemId;
        copy->Values.CopyFrom(item->Values);
        copy->Target = Targets.CurrentTarget;
        copy->ResId = item->ResId + resOffset;
        Targets.ResItems.Add(copy);
    }

    // The other lists let go of what moved.
    other->Tasks.Clear();
    other->Tasks.FirstRoot = nullptr;
    other->Assignments.Clear();
    other->Links.Clear();
    other->Actuals.Clear();
    other->WeekTasks.Clear();
    other->Efforts.Clear();
    other->Supplies.Clear();
    Tasks.RebuildIdIndex(true);
    Assignments.RebuildIdIndex(true);

    // The outline, the run and the references. The chain properties are
    // written from the pointers first: the moved tasks' texts hold the ids
    // they had before the shift.
    Tasks.RenumberOutline();
    for (CBaseData* d : Tasks) StoreChainProperties(*static_cast<CTask*>(d));
    Recalculate();
    if (doc) doc->SetModifiedFlag();
    ResolveLoadedReferences(true);
    BuildTaskLinks(nullptr);
    if (doc) {
        for (CBaseData* p : doc->Projects()) static_cast<CProject*>(p)->Tasks.ClearLinkMarks();
    } else {
        Tasks.ClearLinkMarks();
    }

    // Recorded actuals and supplies.
    DistributeActualsToTasks();
    DistributeActualsToAssignments();
    CProject* master = doc ? (doc->MasterProject ? doc->MasterProject : doc->GetProject(0)) : this;
    if (master) master->DistributeActualsToResources();
    DistributeActualsToWeekTasks();
    CalcSupplies(nullptr);

    // The pools that the new content names.
    Tasks.PoolCheckPending = true;
    Assignments.PoolCheckPending = true;
    CreateMissingPools();
    commit.Push();
    return this;
}

}  // namespace lumora
