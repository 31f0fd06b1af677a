// The project's side of links: adding with the link rules, the loop test,
// the tasks' link lists and removal.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/records/EditCommit.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/tasks/Link.h"
#include "model/records/Prefetch.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/ParentChain.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

// The ends are one task or lie in one parent chain.
bool EndsInOneChain(const CLink* l) { return l->Pred == l->Succ || InOneParentChain(l->Pred, l->Succ); }

// A link that the link rules drop; a link waiting for its ends is left.
bool BreaksRules(CLink* l) {
    if (l->Pending || l->Forced) return false;
    return !l->IsActive() || EndsInOneChain(l);
}

}  // namespace

CTask* CProject::GetSummaryTask() {
    // Stores only what differs: the run's threads ask for the summary at
    // every buffered task and link push, and a store each time would take
    // the line of its buffer and ALAP flags from every other thread.
    if (SummaryTask.pArray != &Tasks) SummaryTask.pArray = &Tasks;
    if (SummaryTask.IsProjectSummary != 1) SummaryTask.IsProjectSummary = 1;
    return &SummaryTask;
}

bool CProject::Reaches(CTask* from, const CTask* target) const {
    if (!from || !target) return false;
    // From a task the search goes along its outgoing links, to its place
    // successor, up its parent chain (without coming down again) and down
    // its sub-tree (without going up again).
    enum Mode : uint8_t { Free = 1, UpOnly = 2, DownOnly = 4 };
    struct Step {
        CTask* task;
        Mode mode;
    };
    std::unordered_map<const CTask*, uint8_t> seen;
    std::vector<Step> work{{from, Free}};
    seen[from] = Free;
    auto visit = [&](CTask* t, Mode m) {
        if (!t) return false;
        if (t == target) return true;
        uint8_t& bits = seen[t];
        if (bits & m) return false;
        bits |= m;
        work.push_back({t, m});
        return false;
    };
    while (!work.empty()) {
        const Step s = work.back();
        work.pop_back();
        for (CLink* l : s.task->Links) {
            if (l->Pred == s.task && !l->Forced && l->IsActive() && visit(l->Succ, Free)) return true;
        }
        if (visit(s.task->PlaceSucc, Free)) return true;
        if (s.mode != DownOnly && visit(s.task->ParentTask(), UpOnly)) return true;
        if (s.mode != UpOnly) {
            bool found = false;
            s.task->ForEachChild([&](CTask* c) { found = found || visit(c, DownOnly); });
            if (found) return true;
        }
    }
    return false;
}

bool CProject::AddLink(CLink* link, bool withUndo, bool /*resetLoopMarks*/, bool silentDuplicate, bool askAndReport,
                       bool checkDuplicates, std::wstring* refusedLabel) {
    if (!link) return false;
    // Only a refused link's label is made: most links are taken.
    auto noteRefused = [&] {
        if (refusedLabel) link->GetLabel(*refusedLabel, 10);
    };
    // A link inserted in a table before its ends are chosen.
    // What the ERP load makes, the service has already.
    if (!MirvoLoading) link->ErpAdded = 1;
    if (link->Pred == link->Succ && link->PredId >= 0) {
        Links.Add(link);
        return true;
    }
    if (checkDuplicates) {
        // A duplicate ends at the same successor, whose list holds it. The
        // loop ends at the first duplicate, before anything it changes is
        // looked at again.
        std::vector<CLink*> all;
        if (!link->Succ) {
            for (CBaseData* d : Links) all.push_back(static_cast<CLink*>(d));
        }
        const std::vector<CLink*>& candidates = link->Succ ? link->Succ->Links : all;
        for (CLink* e : candidates) {
            if (e->Succ != link->Succ || e->Pred != link->Pred || e->Type != link->Type) continue;
            if (!silentDuplicate && askAndReport && LoadMessageBox(34170, Msg::YesNo) == Msg::IdYes) {
                CTask* p = e->Pred;
                CTask* s = e->Succ;
                // DeleteLink takes it out of the list and destroys it.
                DeleteLink(e);
                BuildTaskLinks(p);
                BuildTaskLinks(s);
            }
            noteRefused();
            delete link;
            return false;
        }
    }
    link->pArray = &Links;
    const bool refused = !link->IsActive() || EndsInOneChain(link);
    if (refused && !link->Forced) {
        noteRefused();
        delete link;
        return false;
    }
    if (link->Succ) {
        if (LinksChecked) link->Succ->AskedClearMustStart = 0;
        link->Succ->AskedSetAlap = link->Succ->ALAP;
    }
    // A refused link leaves no step: the commit ends without its push.
    CEditCommit commit(withUndo ? GetDoc() : nullptr);
    commit.Collection(&Tasks);
    const std::wstring caption = commit.IsOpen() ? LoadResString(544) + L" " + LoadResString(621) : std::wstring();
    Links.Add(link);
    // The lists were in step before; the new link goes last in both (a
    // rebuild of every list would make the first run's links quadratic).
    if (!link->IsActive()) {
        commit.Push(caption);
        return true;
    }
    link->Pred->Links.push_back(link);
    if (link->Succ != link->Pred) link->Succ->Links.push_back(link);
    // A forced link stays even where it closes a loop; searches ignore it.
    if (!link->Forced && !OfferedLinksCloseNoLoop && Reaches(link->Succ, link->Pred)) {
        noteRefused();
        if (askAndReport) {
            std::wstring label;
            link->GetLabel(label, 10);
            ShowMessageBox(LoadResString(622) + L"\n" + label, Msg::Ok);
        }
        CTask* p = link->Pred;
        CTask* s = link->Succ;
        Links.Remove(link);
        delete link;
        BuildTaskLinks(p);
        BuildTaskLinks(s);
        return false;
    }
    commit.Push(caption);
    return true;
}

bool CProject::AttachLink(CLink* link) {
    if (!link || !link->IsActive()) return false;
    if (EndsInOneChain(link)) return true;
    return Reaches(link->Succ, link->Pred);
}

bool CProject::DeleteLink(CLink* link) {
    if (!link || !Links.Contains(link)) return false;
    if (CTask* s = link->Succ) {
        if (link->Type == LinkType::StartStart || link->Type == LinkType::FinishStart) s->AskedClearAlap = 1;
        else if (link->Type == LinkType::StartFinish || link->Type == LinkType::FinishFinish) s->AskedClearAlap = 0;
        s->AskedPin = 0;
    }
    AddUniqueUInt(MirvoDeletedLinkIds, static_cast<uint32_t>(link->ErpId));
    link->DeletedMark = 1;
    Links.Remove(link);
    // The ends' own lists let go of it too: a paint or a loop search before
    // the next rebuild would follow it.
    for (CTask* end : {link->Pred, link->Succ})
        if (end) end->Links.erase(std::remove(end->Links.begin(), end->Links.end(), link), end->Links.end());
    delete link;
    return true;
}

bool CProject::DeleteLinkById(int id) {
    CEditCommit commit(GetDoc());
    commit.Collection(&Tasks);
    for (CBaseData* d : Links) {
        if (d->Id != id) continue;
        const bool deleted = DeleteLink(static_cast<CLink*>(d));
        if (deleted) commit.Push(484);
        return deleted;
    }
    return false;
}

bool CProject::LinkWouldCloseLoop(CLink* link) {
    if (!link || !link->IsActive()) return false;
    if (EndsInOneChain(link)) return true;
    // The new link closes a loop exactly when its successor already reaches
    // its predecessor; the link itself need not enter the list for that.
    return Reaches(link->Succ, link->Pred);
}

bool CProject::HasPredecessorLink(const CTask* task) const {
    if (!task) return false;
    for (CBaseData* d : Links) {
        auto* l = static_cast<CLink*>(d);
        if (l->Succ && l->Succ->Id == task->Id) return true;
    }
    return false;
}

namespace {

// The task and its sub-tree, then what the links add from the chain, until
// nothing more joins. The links are indexed by the end they are followed
// from, so each is looked at once.
template <class From, class Next>
void CollectChain(const CLinkArray& links, std::vector<CTask*>& chain, CTask* task, From from, Next next) {
    chain.clear();
    if (!task) return;
    std::unordered_multimap<const CTask*, CTask*> index;
    for (CBaseData* d : links) {
        auto* l = static_cast<CLink*>(d);
        if (CTask* other = next(l)) index.emplace(from(l), other);
    }
    std::unordered_set<const CTask*> in;
    std::vector<CTask*> work{task};
    while (!work.empty()) {
        CTask* t = work.back();
        work.pop_back();
        if (!in.insert(t).second) continue;
        chain.push_back(t);
        t->ForEachChild([&](CTask* c) { work.push_back(c); });
    }
    for (size_t i = 0; i < chain.size(); ++i) {
        auto [first, last] = index.equal_range(chain[i]);
        for (auto it = first; it != last; ++it) {
            if (in.insert(it->second).second) chain.push_back(it->second);
        }
    }
}

}  // namespace

void CProject::CollectPredecessorChain(std::vector<CTask*>& chain, CTask* task) const {
    CollectChain(
        Links, chain, task, [](CLink* l) { return l->Succ; },
        [](CLink* l) -> CTask* {
            const bool startLink = l->Type == LinkType::StartStart || l->Type == LinkType::FinishStart;
            return l->Succ && startLink ? l->Pred : nullptr;
        });
}

void CProject::CollectSuccessorChain(std::vector<CTask*>& chain, CTask* task) const {
    CollectChain(
        Links, chain, task, [](CLink* l) { return l->Pred; }, [](CLink* l) -> CTask* { return l->Pred ? l->Succ : nullptr; });
}

bool CProject::IsStartDriver(CTask* a, CTask* b) const {
    if (!a || !b) return false;
    std::vector<CTask*> chain;
    CollectPredecessorChain(chain, b);
    for (CTask* t : chain) {
        if (t == a || a->IsAncestorOf(t)) return true;
    }
    return false;
}

void CProject::ShiftLinksInto(CTask* a, CTask* b, int64_t seconds) {
    if (!a || !b) return;
    constexpr int64_t kCap = 0x7fffffff;
    for (CBaseData* d : Links) {
        auto* l = static_cast<CLink*>(d);
        if (!l->Succ || l->Succ->Id != b->Id || !l->Pred) continue;
        if (l->Pred == a || a->IsAncestorOf(l->Pred)) continue;
        if (IsStartDriver(a, l->Pred)) continue;
        // GetLag recomputes a percentage lag from the predecessor's duration.
        const int64_t lag = l->DurPct != 0 ? l->GetLag().Seconds : l->Lag.Seconds;
        l->SetLag(std::min(seconds, kCap) + std::min(lag, kCap));
    }
}

namespace {

constexpr size_t kFirstLinkRoom = 4;

// Below twice this many links the tasks' lists are built on one thread.
constexpr int kLinksPerThread = 8192;
// The end of a link that is not active, and the successor that is the
// predecessor itself.
constexpr int32_t kNoEnd = -2, kSameEnd = -3;

// The task's index in the list, -1 outside it.
int32_t IndexIn(const std::vector<CBaseData*>& tasks, const CTask* t) {
    const int32_t k = t->ListMark;
    return k >= 0 && static_cast<size_t>(k) < tasks.size() && tasks[static_cast<size_t>(k)] == t ? k : -1;
}

// The tasks' link lists, each the active links of the task in link-list
// order, built side by side: the links' ends are read in chunks, and each
// thread writes the lists of a range of tasks. False, having changed nothing
// but the tasks' ListMark (their index in the list, as the run numbers
// them), when a link breaks the link rules: the one-thread walk drops those
// in order.
bool BuildListedTaskLinks(const std::vector<CBaseData*>& links, const std::vector<CBaseData*>& tasks, CTask& summary) {
    const int nl = static_cast<int>(links.size());
    const int nt = static_cast<int>(tasks.size());
    ParallelFor(nt, kParallelGrainOneField, [&](int i) { static_cast<CTask*>(tasks[static_cast<size_t>(i)])->ListMark = i; });
    // Two ends a link: indexes in the list, -1 outside it.
    std::vector<int32_t> ends(2 * static_cast<size_t>(nl));
    std::atomic<bool> breaks{false};
    ParallelChunks(nl, kLinksPerThread, 0, [&](int begin, int end) {
        constexpr int kLinkAhead = 16, kTasksAhead = 8;
        for (int j = begin; j < end; ++j) {
            if (j + kLinkAhead < end) PrefetchMembers(&static_cast<const CLink*>(links[static_cast<size_t>(j + kLinkAhead)])->Pred);
            if (j + kTasksAhead < end) {
                const auto* a = static_cast<const CLink*>(links[static_cast<size_t>(j + kTasksAhead)]);
                for (const CTask* t : {a->Pred, a->Succ}) {
                    if (t) PrefetchMembers(&t->pArray, &t->Parent, &t->ListMark);
                }
            }
            auto* l = static_cast<CLink*>(links[static_cast<size_t>(j)]);
            if (BreaksRules(l)) {
                breaks.store(true, std::memory_order_relaxed);
                return;
            }
            const auto k = 2 * static_cast<size_t>(j);
            if (!l->IsActive()) {
                ends[k] = ends[k + 1] = kNoEnd;
                continue;
            }
            ends[k] = IndexIn(tasks, l->Pred);
            ends[k + 1] = l->Succ == l->Pred ? kSameEnd : IndexIn(tasks, l->Succ);
        }
    });
    if (breaks.load()) return false;
    // Each thread clears the lists of a range of tasks and then gives them
    // their links from the whole table of ends, in link-list order.
    ParallelRanges(nt, kParallelGrainOneField, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            std::vector<CLink*>& list = static_cast<CTask*>(tasks[static_cast<size_t>(i)])->Links;
            list.clear();
            // A list built for the first time takes room for a few links at
            // once rather than growing one link at a time.
            if (list.capacity() == 0) list.reserve(kFirstLinkRoom);
        }
        for (size_t k = 0; k < ends.size(); ++k) {
            const int32_t e = ends[k];
            if (e >= begin && e < end) static_cast<CTask*>(tasks[static_cast<size_t>(e)])->Links.push_back(static_cast<CLink*>(links[k / 2]));
        }
    });
    // The ends outside the list, in link-list order.
    summary.Links.clear();
    for (size_t k = 0; k < ends.size(); ++k) {
        if (ends[k] != -1) continue;
        auto* l = static_cast<CLink*>(links[k / 2]);
        (k % 2 ? l->Succ : l->Pred)->Links.push_back(l);
    }
    return true;
}

// The tasks' link lists, each the active links of the task in link-list
// order, from one walk over the links on the calling thread. False when a
// link breaks the link rules, having changed nothing but the lists of the
// list's tasks and the summary (cleared and filled up to that link) and the
// tasks' ListMark (their index in the list): the caller drops those links
// and builds the lists again.
bool BuildTaskLinksUnlessOneBreaks(const std::vector<CBaseData*>& links, const std::vector<CBaseData*>& tasks, CTask& summary) {
    for (size_t i = 0; i < tasks.size(); ++i) {
        auto* t = static_cast<CTask*>(tasks[i]);
        t->ListMark = static_cast<int>(i);
        t->Links.clear();
        // A list built for the first time takes room for a few links at
        // once rather than growing one link at a time.
        if (t->Links.capacity() == 0) t->Links.reserve(kFirstLinkRoom);
    }
    summary.Links.clear();
    // Ends whose lists were not cleared (another project's tasks): what
    // they were given goes again if a link breaks the rules.
    std::vector<CTask*> outside;
    auto give = [&](CTask* end, CLink* l) {
        end->Links.push_back(l);
        if (end != &summary && IndexIn(tasks, end) < 0) outside.push_back(end);
    };
    constexpr size_t kLinkAhead = 16, kTasksAhead = 8;
    for (size_t j = 0; j < links.size(); ++j) {
        if (j + kLinkAhead < links.size()) PrefetchMembers(&static_cast<const CLink*>(links[j + kLinkAhead])->Pred);
        if (j + kTasksAhead < links.size()) {
            const auto* a = static_cast<const CLink*>(links[j + kTasksAhead]);
            for (const CTask* t : {a->Pred, a->Succ}) {
                if (t) PrefetchMembers(&t->pArray, &t->Parent, &t->Links, &t->ListMark);
            }
        }
        auto* l = static_cast<CLink*>(links[j]);
        if (BreaksRules(l)) {
            for (auto end = outside.rbegin(); end != outside.rend(); ++end) (*end)->Links.pop_back();
            return false;
        }
        if (!l->IsActive()) continue;
        give(l->Pred, l);
        if (l->Succ != l->Pred) give(l->Succ, l);
    }
    return true;
}

}  // namespace

void CProject::BuildTaskLinks(CTask* task) {
    const std::vector<CBaseData*>& items = Links.Items();
    // The links' tasks lie all over memory: each link's own line is asked
    // for well ahead, and the lines of its two tasks once it has arrived.
    constexpr int kLinkAhead = 16, kTasksAhead = 8;
    auto linkAhead = [&](int j) {
        if (j >= 0 && j < static_cast<int>(items.size())) PrefetchMembers(&static_cast<const CLink*>(items[static_cast<size_t>(j)])->Pred);
    };
    auto tasksAhead = [&](int j) {
        if (j < 0 || j >= static_cast<int>(items.size())) return;
        const auto* l = static_cast<const CLink*>(items[static_cast<size_t>(j)]);
        for (const CTask* t : {l->Pred, l->Succ}) {
            if (t) PrefetchMembers(&t->pArray, &t->Parent, &t->Links);
        }
    };
    // Mostly no link breaks the rules: the whole build checks them as it
    // goes (side by side when there are threads to share it), and only when
    // one breaks them are the lists built again after the links that break
    // them have gone. Both builds fail on the same links, so only one runs.
    if (!task) {
        const bool built = ParallelTeamSize(Links.GetSize(), kLinksPerThread) > 1
                               ? BuildListedTaskLinks(items, Tasks.Items(), SummaryTask)
                               : BuildTaskLinksUnlessOneBreaks(items, Tasks.Items(), SummaryTask);
        if (built) {
            m_linksBuilt = {Links.MembershipVersion(), Tasks.MembershipVersion(), Tasks.OutlineVersion(), true};
            return;
        }
    }
    for (int i = Links.GetSize() - 1; i >= 0; --i) {
        linkAhead(i - kLinkAhead);
        tasksAhead(i - kTasksAhead);
        auto* l = Links.GetLink(i);
        if (BreaksRules(l)) DeleteLink(l);
    }
    if (task) {
        task->Links.clear();
        for (CBaseData* d : Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->IsActive() && (l->Pred == task || l->Succ == task)) task->Links.push_back(l);
        }
        return;
    }
    const std::vector<CBaseData*>& tasks = Tasks.Items();
    for (size_t i = 0; i < tasks.size(); ++i) {
        std::vector<CLink*>& links = static_cast<CTask*>(tasks[i])->Links;
        links.clear();
        // A list built for the first time takes room for a few links at once
        // rather than growing one link at a time.
        if (links.capacity() == 0) links.reserve(kFirstLinkRoom);
    }
    SummaryTask.Links.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        linkAhead(static_cast<int>(i) + kLinkAhead);
        tasksAhead(static_cast<int>(i) + kTasksAhead);
        auto* l = static_cast<CLink*>(items[i]);
        if (!l->IsActive()) continue;
        l->Pred->Links.push_back(l);
        if (l->Succ != l->Pred) l->Succ->Links.push_back(l);
    }
    m_linksBuilt = {Links.MembershipVersion(), Tasks.MembershipVersion(), Tasks.OutlineVersion(), true};
}

bool CProject::LinksCurrent() const {
    return m_linksBuilt.valid && m_linksBuilt.links == Links.MembershipVersion() &&
           m_linksBuilt.tasks == Tasks.MembershipVersion() && m_linksBuilt.outline == Tasks.OutlineVersion();
}

void CProject::CopyLinksOfTask(CTask* source, CTask* newTask) {
    if (!source || !newTask) return;
    std::vector<CLink*> links;
    for (CBaseData* d : Links) {
        auto* l = static_cast<CLink*>(d);
        if (l->Pred == source || l->Succ == source) links.push_back(l);
    }
    for (CLink* l : links) {
        auto* copy = static_cast<CLink*>(Links.NewElement());
        copy->CopyFrom(*l);
        copy->ErpId = 0;
        if (copy->Pred == source) copy->Pred = newTask;
        else copy->Succ = newTask;
        AddLink(copy);
    }
}

bool CProject::HasLinks(const CTask* task) const {
    for (CBaseData* d : Links) {
        auto* l = static_cast<CLink*>(d);
        if (l->Pred == task || l->Succ == task) return true;
    }
    return false;
}

}  // namespace lumora
