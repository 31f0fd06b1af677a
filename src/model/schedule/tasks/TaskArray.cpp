#include "model/schedule/tasks/TaskArray.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/records/EditCommit.h"
#include "model/records/ListSearchSteps.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/PoolMembers.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/WeekTask.h"
#include "platform/Parallel.h"
#include "platform/Text.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora {

void LeavePoolMemberLists(CTask& task, CVexoDocBase* doc) {
    const int cap = doc ? doc->TaskPools().GetSize() + 1 : 64;
    int steps = 0;
    for (CTaskPool* pool = task.TaskPool; pool && steps < cap; pool = static_cast<CTaskPool*>(pool->Parent), ++steps) {
        const int i = pool->Tasks.IndexOf(&task);
        if (i >= 0) pool->Tasks.RemoveAt(i);
        if (pool->Parent == pool) break;
    }
}

LUMORA_IMPLEMENT_DYNCREATE(CTaskArray, CHierArray)

namespace {

bool IsServerTask(const CTask* t) { return t && !t->QumoId().empty(); }

bool Linked(CTask* a, CTask* b, bool deep) {
    CBaseDataPtrArray visited;
    return CLinkArray::AreLinked(a, b, visited, deep);
}

// The task and its descendants, children before their parents.
std::vector<CTask*> PostOrder(CTask* root) {
    std::vector<CTask*> order;
    struct Frame {
        CTask* task;
        std::vector<CTask*> children;
        size_t next;
    };
    std::vector<Frame> stack;
    auto push = [&](CTask* t) {
        Frame f{t, {}, 0};
        t->ForEachChild([&](CTask* c) { f.children.push_back(c); });
        stack.push_back(std::move(f));
    };
    push(root);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.children.size()) {
            CTask* c = f.children[f.next++];
            push(c);
        } else {
            order.push_back(f.task);
            stack.pop_back();
        }
    }
    return order;
}

}  // namespace

CTaskArray::CTaskArray() : CHierArray(kTaskFieldCount) {
    TypeName = L"Task";
    InitValueLists();
    m_defsStarted = true;
    InitFieldDefs();
}

CTaskArray::~CTaskArray() = default;

CBaseArray* CTaskArray::ValueListOwner() {
    CVexoDocBase* doc = GetReachableDoc();
    if (doc && Project && &Project->Tasks == this) return &doc->TaskPools();
    return this;
}

CTask* CTaskArray::GetTask(int i) const { return static_cast<CTask*>(GetAt(i)); }

CTask* CTaskArray::RootTask() const { return static_cast<CTask*>(FirstRoot.get()); }

CBaseData* CTaskArray::NewElement() {
    auto* t = new CTask;
    t->pArray = this;
    return t;
}

// --- Structure ---

CTask* CTaskArray::InsertTask(CTask* task, CBaseHier* before, CBaseHier* after, bool recordUndo, bool defaultStart) {
    if (!task) return nullptr;
    task->pArray = this;
    if (defaultStart && !ExchangeUniqueIds && !ServerOpenMode && !ImportMode && !TextMode->ProjectXml && Project &&
        Project->StatusTime > 0) {
        CCalendar* cal = Project->GetCalendar();
        task->SetMustStart(cal ? cal->AddWorkTime(Project->StatusTime, 0) : Project->StatusTime, false);
    }
    if (Project && !Project->MirvoLoading) task->MirvoAdded = true;
    return static_cast<CTask*>(Insert(task, before, after, recordUndo));
}

void CTaskArray::RemoveItem(CBaseHier* item, bool) {
    auto* task = dynamic_cast<CTask*>(item);
    if (!task) return;
    RemoveFromOutline(task);
    std::vector<CTask*> children;
    task->ForEachChild([&](CTask* c) { children.push_back(c); });
    for (CTask* c : children) DeleteTask(c, false);
    if (!DeferDeletion) RemovePointer(task);
}

bool CTaskArray::DeleteTask(CTask* task, bool undo) {
    if (!task) return false;
    // A task protected from deletion stays, and so does every ancestor of
    // one: deleting the ancestor would leave the protected task without its
    // parent.
    const std::vector<CTask*> doomed = PostOrder(task);
    for (CTask* t : doomed) {
        if (t->Flags & CBaseData::FlagKeep) return false;
    }
    CVexoDocBase* doc = GetReachableDoc();
    if (doc) doc->Tell(ModelNotice::NoCurrentElement);
    if (CTask* parent = task->ParentTask()) parent->AskedPin = 0;
    if (DeferDeletion) {
        task->DeletedMark = 1;
        return true;
    }
    CEditCommit commit(undo ? doc : nullptr);
    commit.Collection(this);
    DestroyTrees({task}, doomed);
    commit.Push(484);
    return true;
}

void CTaskArray::DestroyTrees(const std::vector<CTask*>& roots, const std::vector<CTask*>& doomed) {
    CVexoDocBase* doc = GetReachableDoc();
    // In outline order, so that a root's empty rows pass on through the
    // roots after it to the first sibling that stays.
    for (CTask* task : roots)
        if (CTask* next = static_cast<CTask*>(task->NextSibling())) next->SetOutlineCount(next->OutlineCount + task->OutlineCount);
    if (doc) doc->Tell(ModelNotice::Properties);

    // Out of the outline: the sub-trees go with their roots.
    for (CTask* task : roots) RemoveFromOutline(task);
    const std::unordered_set<const CBaseData*> set(doomed.begin(), doomed.end());
    std::unordered_set<int32_t> ids;
    // Efforts, week tasks and supplies of the tasks, destroyed once nothing
    // refers to them.
    std::vector<CBaseData*> dead;
    for (CTask* t : doomed) {
        ids.insert(t->Id);
        if (CPlace* place = t->GetPlace()) {
            const int i = place->TaskList.IndexOf(t);
            if (i >= 0) place->TaskList.RemoveAt(i);
        }
        // Joins the task's place neighbours.
        if (Project) t->ClearPlace();
        t->RemoveAssignment(nullptr, false);
        RemoveDependents(t, dead);
        if (doc) doc->RemoveNotesOf(t);
        AddUniqueUInt(MirvoDeletedTaskIds, static_cast<uint32_t>(t->MirvoId));
    }
    if (Project) {
        // The project's actuals of the tasks and of their week tasks.
        const std::unordered_set<const CBaseData*> deadSet(dead.begin(), dead.end());
        CActualsArray& actuals = Project->Actuals;
        for (int i = actuals.GetSize() - 1; i >= 0; --i) {
            auto* a = static_cast<CActuals*>(actuals.GetAt(i));
            const bool ofTask = (a->ActualOwnerKind == CActuals::KindTask && ids.count(a->TaskID)) ||
                                (a->Task && set.count(a->Task)) || (a->WeekTask && deadSet.count(a->WeekTask));
            if (ofTask) {
                actuals.RemoveAt(i);
                delete a;
            }
        }
        // The links of the tasks.
        CLinkArray& links = Project->Links;
        for (int i = links.GetSize() - 1; i >= 0; --i) {
            auto* l = links.GetLink(i);
            if (!l->IsActive()) {
                // No link keeps a pointer to a destroyed task.
                if (set.count(l->Pred)) l->Pred = nullptr;
                if (set.count(l->Succ)) l->Succ = nullptr;
                continue;
            }
            if (!set.count(l->Pred) && !set.count(l->Succ)) continue;
            AddUniqueUInt(Project->MirvoDeletedLinkIds, static_cast<uint32_t>(l->ErpId));
            l->Succ->AskedPin = 0;
            l->DeletedMark = 1;
            links.RemoveAt(i);
            delete l;
        }
        // The target items of the tasks.
        CTgtItemArray& items = Project->Targets.TaskItems;
        for (int i = items.GetSize() - 1; i >= 0; --i) {
            auto* item = static_cast<CTaskTgtItem*>(items.GetAt(i));
            if (ids.count(item->TaskId)) {
                items.RemoveAt(i);
                delete item;
            }
        }
    }
    for (CTask* t : doomed) {
        t->Links.clear();
        LeavePoolMemberLists(*t, doc);
    }
    // No task keeps a chain pointer to a destroyed one.
    for (CBaseData* d : *this) {
        auto* t = static_cast<CTask*>(d);
        if (set.count(t)) continue;
        if (set.count(t->PlacePred)) t->PlacePred = nullptr;
        if (set.count(t->PlaceSucc)) t->PlaceSucc = nullptr;
        if (set.count(t->TaskPoolPred)) t->TaskPoolPred = nullptr;
        if (set.count(t->TaskPoolSucc)) t->TaskPoolSucc = nullptr;
    }

    for (CBaseData* d : dead) delete d;

    // Out of the array, then destroyed.
    size_t out = 0;
    for (size_t k = 0; k < m_items.size(); ++k) {
        if (!set.count(m_items[k])) m_items[out++] = m_items[k];
    }
    m_items.resize(out);
    ++m_membershipVersion;
    for (CTask* t : doomed) delete t;

    if (Project) {
        Project->BuildTaskLinks(nullptr);
        Project->CalcSupplies(nullptr);
    }
}

void CTaskArray::RemoveDependents(CTask* task, std::vector<CBaseData*>& dead) {
    if (Project) {
        // The records of the task: tied by their task, or listed by it.
        auto take = [&](CBaseArray& list, auto* sample, const auto& own) {
            using Record = std::remove_pointer_t<decltype(sample)>;
            const std::unordered_set<const CBaseData*> listed(own.begin(), own.end());
            for (int i = list.GetSize() - 1; i >= 0; --i) {
                CBaseData* item = list.GetAt(i);
                // An element of another kind has no task pointer to read.
                auto* r = dynamic_cast<Record*>(item);
                if (!(r && r->Task == task) && !listed.count(item)) continue;
                list.RemoveAt(i);
                dead.push_back(item);
            }
        };
        take(Project->Efforts, static_cast<CEffort*>(nullptr), task->Efforts);
        take(Project->WeekTasks, static_cast<CWeekTask*>(nullptr), task->WeekTasks);
        take(Project->Supplies, static_cast<CSupply*>(nullptr), task->Supplies);
    }
    task->Efforts.clear();
    task->WeekTasks.clear();
    task->Supplies.clear();
    task->ActualsList.clear();
    task->ClearActualFields();
}

void CTaskArray::DeleteMarkedTasks() {
    ValueGuard<bool> deleteNow(DeferDeletion, false);
    // The marked tasks in outline order; one inside a marked sub-tree goes
    // with its ancestor.
    std::vector<CTask*> marked;
    std::unordered_set<const CTask*> taken;
    ForEachInOutline([&](CBaseHier* h) {
        auto* t = static_cast<CTask*>(h);
        if (CTask* p = t->ParentTask(); p && taken.count(p)) {
            taken.insert(t);
            return;
        }
        if (t->DeletedMark && !(t->Flags & CBaseData::FlagKeep)) {
            marked.push_back(t);
            taken.insert(t);
        }
    });
    if (marked.empty()) return;
    // All at once: each pass over the project's lists runs once for every
    // task that goes, not once per task.
    std::vector<CTask*> roots, doomed;
    for (CTask* t : marked) {
        const std::vector<CTask*> tree = PostOrder(t);
        if (std::any_of(tree.begin(), tree.end(), [](CTask* d) { return (d->Flags & CBaseData::FlagKeep) != 0; })) continue;
        if (CTask* parent = t->ParentTask()) parent->AskedPin = 0;
        roots.push_back(t);
        doomed.insert(doomed.end(), tree.begin(), tree.end());
    }
    if (roots.empty()) return;
    if (CVexoDocBase* doc = GetReachableDoc()) doc->Tell(ModelNotice::NoCurrentElement);
    DestroyTrees(roots, doomed);
}

CTask* CTaskArray::DuplicateTask(CTask* source, CTask* parent, bool copyLinks) {
    if (!source) return nullptr;
    // A copy under the source's own sub-tree would copy itself without end.
    if (parent && parent->IsWithin(source)) return nullptr;
    struct Job {
        CTask* source;
        CTask* parent;
    };
    CTask* first = nullptr;
    // Sub-trees are copied in the order in which the outline lists them.
    std::vector<Job> work{{source, parent}};
    while (!work.empty()) {
        const Job job = work.back();
        work.pop_back();
        auto* copy = static_cast<CTask*>(NewElement());
        CBaseArray::Add(copy);
        copy->Copy(*job.source);
        copy->CopiedFromId = job.source->Id;
        if (job.parent) {
            LinkAt(job.parent, copy, nullptr);
        } else {
            copy->Parent = job.source->Parent;
            copy->Next = job.source->NextSibling();
            job.source->Next = copy;
            copy->Level = job.source->Level;
            OutlineChanged = true;
        }
        copy->CopyAssignments(*job.source);
        if (Project) Project->CalcSupplies(copy);
        copy->SetOutlineCount(0);
        if (!first) first = copy;
        std::vector<CTask*> children;
        job.source->ForEachChild([&](CTask* c) { children.push_back(c); });
        for (size_t k = children.size(); k-- > 0;) work.push_back({children[k], copy});
    }
    if (copyLinks && Project) Project->CopyLinksOfTask(source, first);
    if (Project && (source->PlaceSucc || source->PlacePred)) {
        if (CPlace* place = first->GetPlace(); place && place->TaskList.IndexOf(first) < 0) place->TaskList.Append(first);
        first->SetPlaceOrder(source->GetPlaceOrder() + 1);
    }
    return first;
}

void CTaskArray::CopyTaskTree(CTask* newTask, CTask* source, bool keepProgress) {
    if (!newTask || !source) return;
    std::vector<std::pair<CTask*, CTask*>> work{{newTask, source}};
    while (!work.empty()) {
        auto [target, from] = work.back();
        work.pop_back();
        target->CopyAssignments(*from);
        std::vector<CTask*> children;
        from->ForEachChild([&](CTask* c) { children.push_back(c); });
        std::vector<std::pair<CTask*, CTask*>> next;
        for (CTask* sub : children) {
            auto* t = static_cast<CTask*>(NewElement());
            t->Copy(*sub);
            t->Parent = target;
            t->Next = nullptr;
            t->FirstChild = nullptr;
            if (!keepProgress) {
                t->SetAct(&BASECALC::Start, 0);
                t->SetAct(&BASECALC::Finish, 0);
                t->ActMoment = 0;
                t->SetAct(&BASECALC::Dur, 0);
                t->MustStart = t->MustFinish = 0;
                t->StartNoEarlier = t->StartNoLater = 0;
                t->FinishNoEarlier = t->FinishNoLater = 0;
            }
            t->CopiedFromId = sub->Id;
            InsertTask(t, nullptr, nullptr, false, false);
            t->Modified = true;
            target->Modified = true;
            next.emplace_back(t, sub);
        }
        for (size_t k = next.size(); k-- > 0;) work.push_back(next[k]);
    }
}

// --- Outline tests ---

bool CTaskArray::CanOutdent(CTask* task) {
    if (!task) return true;
    if (IsServerTask(task) && (!task->ParentTask() || IsServerTask(task->ParentTask()))) return false;
    for (CBaseHier* h = task->NextSibling(); h; h = h->NextSibling()) {
        auto* sib = static_cast<CTask*>(h);
        if (IsServerTask(sib) || Linked(task, sib, true)) return false;
        if (h == h->Next) break;
    }
    return true;
}

bool CTaskArray::CanIndent(CTask* a, CTask* b) {
    if (!a || !b || a->Parent != b->Parent) return false;
    if (Linked(a, b, true)) return false;
    bool ok = true;
    b->ForEachChild([&](CTask* c) { ok = ok && !IsServerTask(c) && !Linked(c, b, true); });
    return ok;
}

bool CTaskArray::CanMoveUnder(CTask* parent, CTask* task, CTask* after) {
    if (!parent || !task) return true;
    CProject* pp = OwnerProject(parent);
    CProject* tp = OwnerProject(task);
    if (pp != tp) return true;
    if (task->Parent != parent) return false;
    if (IsServerTask(parent) || IsServerTask(task)) return false;
    if (Linked(parent, task, false)) return false;
    COutlineSnapshot saved;
    SaveOutline(saved);
    RemoveFromOutline(task);
    LinkAt(parent, task, after ? after->NextSibling() : nullptr);
    bool allowed = true;
    if (tp) {
        for (CLink* l : task->Links) {
            if (tp->AttachLink(l)) {
                allowed = false;
                break;
            }
        }
    }
    RestoreOutline(saved);
    return allowed;
}

// --- Pools, places, links and targets ---

void CTaskArray::AssignTaskPools() {
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc) return;
    // The pools by code, the first in outline order winning.
    std::unordered_map<std::wstring, CTaskPool*> byCode;
    doc->TaskPools().ForEachInOutline(
        [&](CBaseHier* h) { byCode.emplace(ToLower(static_cast<CTaskPool*>(h)->Code), static_cast<CTaskPool*>(h)); });
    for (CBaseData* d : *this) {
        auto* t = static_cast<CTask*>(d);
        auto it = byCode.find(ToLower(t->Code));
        CTaskPool* pool = it != byCode.end() ? it->second : nullptr;
        if (pool != t->TaskPool) t->SetTaskPool(pool);
        if (!pool) continue;
        const TimeValue start = t->GetStart(false);
        const TimeValue finish = t->GetFinish();
        if (pool->EarlyStart == 0 || pool->EarlyStart > start) {
            pool->EarlyStart = start;
            pool->Modified = true;
        }
        if (pool->EarlyFinish == 0 || pool->EarlyFinish < finish) {
            // The parent chain grows first.
            const int cap = doc->TaskPools().GetSize() + 1;
            int steps = 0;
            for (auto* p = static_cast<CTaskPool*>(pool->Parent); p && p != pool && p->EarlyFinish < finish && steps < cap;
                 p = static_cast<CTaskPool*>(p->Parent), ++steps) {
                p->EarlyFinish = finish;
                p->Modified = true;
            }
            pool->EarlyFinish = finish;
            pool->Modified = true;
        }
    }
}

void CTaskArray::AssignPlaces(bool codeOnly, bool /*assign*/) {
    CVexoDocBase* doc = GetReachableDoc();
    CBaseArray* places = doc ? doc->GetDataArray(DataType::Place, -1) : nullptr;
    // The places' lists keep the tasks of the document's other task lists
    // (with several projects each relinks in turn) and lose everything else;
    // this list's tasks come back below.
    std::unordered_set<const CBaseData*> others;
    if (doc && places) {
        for (CBaseData* pd : doc->Projects()) {
            auto* other = static_cast<CProject*>(pd);
            if (&other->Tasks != this) others.insert(other->Tasks.begin(), other->Tasks.end());
        }
    }
    // Look-ups by code and by path, first match winning, built once.
    std::unordered_map<std::wstring, CPlace*> byCode, byPath;
    if (places) {
        for (CBaseData* d : *places) {
            auto* p = static_cast<CPlace*>(d);
            if (others.empty()) p->TaskList.Clear();
            else p->TaskList.RemoveWhere([&](CBaseData* t) { return others.count(t) == 0; });
            byCode.emplace(ToLower(p->Code), p);
            byPath.emplace(ToLower(p->PlaceTexts[0] + L'\x1F' + p->PlaceTexts[1] + L'\x1F' + p->PlaceTexts[2]), p);
        }
    }
    for (CBaseData* d : *this) {
        auto* t = static_cast<CTask*>(d);
        CPlace* place = nullptr;
        if (places) {
            if (!codeOnly && t->PlaceId >= 0) place = static_cast<CPlace*>(places->FindById(t->PlaceId));
            if (!place && !t->Extra().PlaceCode.empty()) {
                auto it = byCode.find(ToLower(t->Extra().PlaceCode));
                if (it != byCode.end()) place = it->second;
            }
            if (!place && (!t->Extra().PlaceTexts[0].empty() || !t->Extra().PlaceTexts[1].empty() ||
                           !t->Extra().PlaceTexts[2].empty())) {
                auto it = byPath.find(ToLower(t->Extra().PlaceTexts[0] + L'\x1F' + t->Extra().PlaceTexts[1] + L'\x1F' +
                                              t->Extra().PlaceTexts[2]));
                if (it != byPath.end()) place = it->second;
            }
        }
        t->PlaceCache = nullptr;
        if (!place) {
            t->SetPlace(nullptr, false);
            if (t->HasExtra()) t->ExtraForWrite().PlaceCode.clear();
            t->ClearPlace();
            continue;
        }
        // Into the place's list as well: the lists lost every task of this
        // list above.
        t->AddToPlace(place);
        // A task without its block already holds the empty code of a place
        // without one: a large plan of such places makes no blocks here.
        if (t->HasExtra() || !place->Code.empty()) t->ExtraForWrite().PlaceCode = place->Code;
        const TimeValue start = t->GetStart(false);
        const TimeValue finish = t->GetFinish();
        TimeValue out = 0;
        if (place->Plan.Start == 0 || place->Plan.Start > start) place->ExtendStart(out, start);
        if (place->Plan.Finish == 0 || place->Plan.Finish < finish) place->ExtendFinish(out, finish);
        place->Modified = true;
    }
}

namespace {

// A predecessor as a table shows it: the link type's short form, then the
// task's outline number and name (and place), two spaces apart.
struct ShownPredecessor {
    int32_t type = LinkType::FinishStart;
    std::wstring number, name;
};

bool ReadShownPredecessor(const std::wstring& part, ShownPredecessor& out) {
    std::wstring rest = Trim(part);
    // The place's own order comes back with the places, not as a link.
    if (rest.empty() || rest.front() == L'(') return false;
    if (const size_t space = rest.find(L' '); space != std::wstring::npos) {
        if (const int32_t type = CLink::TypeOfText(rest.substr(0, space)); type != LinkType::None) {
            out.type = type;
            rest = Trim(rest.substr(space + 1));
        }
    }
    const size_t gap = rest.find(L"  ");
    out.number = rest.substr(0, gap);
    if (gap != std::wstring::npos) {
        const size_t from = rest.find_first_not_of(L' ', gap);
        const size_t to = from == std::wstring::npos ? from : rest.find(L"  ", from);
        if (from != std::wstring::npos) out.name = rest.substr(from, to == std::wstring::npos ? to : to - from);
    }
    return !out.number.empty();
}

// The tasks by outline number and name, first one winning, made on first
// use: a large import would otherwise walk every task for each link.
class ShownTasks {
public:
    explicit ShownTasks(const std::vector<CTask*>& tasks) : m_tasks(tasks) {}
    CTask* Find(const ShownPredecessor& p) {
        if (!m_made) {
            for (CTask* t : m_tasks) m_byKey.try_emplace(Key(t->OutlineNumber, t->Name), t);
            AddListSearchSteps(m_tasks.size());
            m_made = true;
        }
        auto it = m_byKey.find(Key(p.number, p.name));
        // A task without an outline number shows its name first.
        if (it == m_byKey.end() && p.name.empty()) it = m_byKey.find(Key(std::wstring(), p.number));
        return it == m_byKey.end() ? nullptr : it->second;
    }

private:
    static std::wstring Key(const std::wstring& number, const std::wstring& name) { return number + L'\x1f' + name; }
    const std::vector<CTask*>& m_tasks;
    std::unordered_map<std::wstring, CTask*> m_byKey;
    bool m_made = false;
};

}  // namespace

void CTaskArray::BuildLinksFromText(const std::vector<CTask*>& imported) {
    if (!Project) return;
    CVexoDocBase* doc = GetReachableDoc();
    // The unique ids, first task winning, looked up without case.
    std::unordered_map<std::wstring, CTask*> byUniqueId;
    std::vector<CTask*> all;
    all.reserve(static_cast<size_t>(GetSize()));
    for (CBaseData* d : *this) {
        byUniqueId.emplace(ToLower(static_cast<CTask*>(d)->Extra().UniqueID), static_cast<CTask*>(d));
        all.push_back(static_cast<CTask*>(d));
    }
    ShownTasks shownImported(imported), shownAll(all);
    // Tasks are not added below, so the list can be walked by index.
    for (int i = 0; i < GetSize(); ++i) {
        CTask* t = GetTask(i);
        if (i % 100 == 0 && doc) doc->Tell(ModelNotice::Message, Format(L"Build links: %d", i));
        if (t->Extra().PredecessorText.empty()) continue;
        const std::wstring text = t->Extra().PredecessorText;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(L';', start);
            if (end == std::wstring::npos) end = text.size();
            const std::wstring part = text.substr(start, end - start);
            start = end + 1;
            if (part.empty()) continue;
            CTask* pred = nullptr;
            int32_t type = LinkType::FinishStart;
            if (auto it = byUniqueId.find(ToLower(part)); it != byUniqueId.end()) {
                pred = it->second;
            } else if (ShownPredecessor shown; ReadShownPredecessor(part, shown)) {
                // The table's own export names tasks as it shows them.
                pred = shownImported.Find(shown);
                if (!pred) pred = shownAll.Find(shown);
                type = shown.type;
            }
            if (!pred || pred == t) continue;
            auto* link = static_cast<CLink*>(Project->Links.NewElement());
            link->SetLine(Options().DefaultLinkLine);
            link->Type = type;
            link->Pred = pred;
            link->Succ = t;
            t->ClearMustStart();
            Project->AddLink(link);
        }
        if (t->HasExtra()) t->ExtraForWrite().PredecessorText.clear();
    }
}

void CTaskArray::SaveTargets(CTgtArray& targets) {
    const int current = targets.CurrentTarget;
    std::unordered_map<int32_t, CTaskTgtItem*> items;
    for (CBaseData* d : targets.TaskItems) {
        auto* item = static_cast<CTaskTgtItem*>(d);
        if (item->Target == current) items.emplace(item->TaskId, item);
    }
    for (CBaseData* d : *this) {
        auto* t = static_cast<CTask*>(d);
        // The target becomes the plan as it stands; saving twice gives the
        // same target.
        t->EditTgt([&](BASECALC& b) { b.Assign(t->Plan); });
        auto it = items.find(t->Id);
        if (it != items.end()) {
            CTgtArray::TargetReportedDates(t);
            it->second->Values.Assign(t->Tgt());
            targets.AddResTargetsOfTask(current, t);
        } else {
            items.emplace(t->Id, targets.AddTaskTarget(current, t, false, false));
        }
    }
}

void CTaskArray::ClearLinkMarks() {
    ParallelFor(GetSize(), kParallelGrainOneField, [this](int i) { GetTask(i)->LinkMarks = 0; });
}

CTask* CTaskArray::FindUnplacedByServerId(const std::wstring& text) const {
    for (CBaseData* d : *this) {
        auto* t = static_cast<CTask*>(d);
        if (!t->GetPlace() && EqualsNoCase(t->QumoId(), text)) return t;
    }
    return nullptr;
}

int CTaskArray::GetProcurementFields(std::vector<std::pair<std::wstring, int>>& list) const {
    static const std::pair<const wchar_t*, int> rows[] = {
        {L"ProcurementTaskCode", TaskField::QumoID},
        {L"ProcurementTaskCode", TaskField::Code},
        {L"ProcurementTaskName", TaskField::Name},
        {L"ProcurementTaskDescription", TaskField::QumoMemo},
        {L"ProcurementTaskQuantity", TaskField::PlanAmount},
        {L"ProcurementTaskUnit", TaskField::Unit},
        {L"ProcurementTaskPlannedPrice", TaskField::PlanCostTask},
        {L"ProcurementTaskEstimatedPrice", TaskField::Number1},
        {L"ProcurementTaskCurrency", TaskField::TaskCurrency},
        {L"ConstructionStartDate", TaskField::MustStart},
        {L"ConstructionEndDate", TaskField::MustFinish},
    };
    for (const auto& [name, field] : rows) list.emplace_back(name, field);
    return static_cast<int>(list.size());
}

// --- Undo image ---

void CTaskArray::SerializeState(CVexoArchive& ar) {
    if (!Project) {
        SerializeAll(ar);
        return;
    }
    CProject& p = *Project;
    if (ar.IsLoading()) {
        p.Tasks.RemoveAllItems(true);
        p.Assignments.RemoveAll();
        p.Links.RemoveAllItems(true);
        p.Efforts.RemoveAll();
        p.Actuals.RemoveAll();
        p.Supplies.RemoveAll();
        p.WeekTasks.RemoveAll();
        p.Targets.RemoveAll();
        p.SummaryTask.Links.clear();
    }
    p.Tasks.SerializeAll(ar);
    p.Assignments.SerializeAll(ar);
    p.Links.SerializeAll(ar);
    p.Targets.SerializeAll(ar);
    p.Efforts.SerializeAll(ar);
    p.WeekTasks.SerializeAll(ar);
    p.Actuals.SerializeAll(ar);
    p.Supplies.SerializeAll(ar);
    // The tasks' empty table rows, in array order: the element records do
    // not hold them.
    for (CBaseData* d : p.Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (ar.IsStoring()) {
            ar << t->OutlineCount;
        } else {
            int32_t n = 0;
            ar >> n;
            t->SetOutlineCount(n);
        }
    }
    if (ar.IsLoading()) p.ResolveLoadedReferences();
}

}  // namespace lumora
