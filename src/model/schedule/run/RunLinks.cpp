#include "model/schedule/run/RunLinks.h"

#include <atomic>

#include "model/records/Prefetch.h"
#include "model/schedule/project/Project.h"
#include "platform/Parallel.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

// Below twice this many tasks or links a step of the reading runs on one
// thread.
constexpr int kReadPerThread = 8192;

}  // namespace

CRunLinks::CRunLinks(CProject& project, Source source) { Read(project, source); }

CRunLinks::ListVersions CRunLinks::VersionsOf(const CProject& project) {
    return {&project, project.Links.MembershipVersion(), project.Tasks.MembershipVersion(), project.Tasks.OutlineVersion()};
}

void CRunLinks::Read(CProject& project, Source source) {
    const bool kept = source == Source::LinkList && heldValid_ && held_ == VersionsOf(project);
    heldValid_ = false;
    PassNote = 0;
    someKnown_ = someLoops_ = false;
    if (kept) return;
    keepable_ = false;
    const std::vector<CBaseData*>& items = project.Tasks.Items();
    n_ = static_cast<int>(items.size());
    tasks_.resize(items.size());
    chainsSeen_.resize(2 * items.size());
    std::atomic<bool> allOwned{true};
    std::atomic<size_t> listed{0};
    ParallelChunks(n_, kReadPerThread, 0, [&](int begin, int end) {
        bool owned = true;
        size_t count = 0;
        for (int i = begin; i < end; ++i) {
            auto* t = static_cast<CTask*>(items[static_cast<size_t>(i)]);
            tasks_[static_cast<size_t>(i)] = t;
            t->ListMark = i;
            owned = owned && OwnerProject(t) == &project;
            chainsSeen_[2 * static_cast<size_t>(i)] = t->PlacePred;
            chainsSeen_[2 * static_cast<size_t>(i) + 1] = t->PlaceSucc;
            count += t->Links.size();
        }
        if (!owned) allOwned.store(false, std::memory_order_relaxed);
        listed.fetch_add(count, std::memory_order_relaxed);
    });
    listedLinks_ = listed.load();
    const bool owned = allOwned.load();
    inStart_.assign(static_cast<size_t>(n_) + 1, 0);
    outStart_.assign(static_cast<size_t>(n_) + 1, 0);
    in_.clear();
    out_.clear();
    ranks_.clear();
    loops_ = false;
    predsOutside_ = 0;
    fromLinkList_ = source == Source::LinkList;
    ranked_.clear();
    parts_.clear();
    partCount_ = 0;
    partsKnown_ = false;
    if (source == Source::LinkList) {
        ReadLinkList(project, owned);
        return;
    }
    const int nl = project.Links.GetSize();
    linkActive_.assign(static_cast<size_t>(nl), 0);
    for (int j = 0; j < nl; ++j) {
        const auto* l = static_cast<CLink*>(project.Links[j]);
        if (l->IsActive()) MarkActive(static_cast<size_t>(j), IndexOf(l->Pred), OwnerProject(l->Pred) == &project);
    }
    ReadTaskLists();
}

bool CRunLinks::Holds(CProject& project) {
    heldValid_ = false;
    const int nl = project.Links.GetSize();
    if (!keepable_ || !(readFrom_ == VersionsOf(project)) || static_cast<size_t>(nl) != seen_.size() || project.Tasks.GetSize() != n_) return false;
    // Every link as it was; an end or a type set in place shows here.
    const std::vector<CBaseData*>& links = project.Links.Items();
    std::atomic<bool> same{true};
    ParallelChunks(nl, kReadPerThread, 0, [&](int begin, int end) {
        for (int j = begin; j < end; ++j) {
            if (!(SeenOf(static_cast<const CLink*>(links[static_cast<size_t>(j)])) == seen_[static_cast<size_t>(j)])) {
                same.store(false, std::memory_order_relaxed);
                return;
            }
        }
    });
    if (!same.load()) {
        keepable_ = false;
        return false;
    }
    std::atomic<bool> chains{true};
    std::atomic<size_t> listed{0};
    ParallelChunks(n_, kReadPerThread, 0, [&](int begin, int end) {
        bool unmoved = true;
        size_t count = 0;
        for (int i = begin; i < end; ++i) {
            CTask* t = tasks_[static_cast<size_t>(i)];
            if (t->ListMark != i) t->ListMark = i;
            const CTask** seen = &chainsSeen_[2 * static_cast<size_t>(i)];
            if (seen[0] != t->PlacePred || seen[1] != t->PlaceSucc) {
                unmoved = false;
                seen[0] = t->PlacePred;
                seen[1] = t->PlaceSucc;
            }
            count += t->Links.size();
        }
        if (!unmoved) chains.store(false, std::memory_order_relaxed);
        listed.fetch_add(count, std::memory_order_relaxed);
    });
    if (listed.load() != listedLinks_) {
        keepable_ = false;
        return false;
    }
    // The ranks and parts follow the place chains: once a chain has moved
    // they are worked out again, whichever run comes next.
    if (!chains.load()) {
        ranks_.clear();
        loops_ = false;
        ranked_.clear();
        parts_.clear();
        partCount_ = 0;
        partsKnown_ = false;
    }
    held_ = readFrom_;
    heldValid_ = true;
    return true;
}

void CRunLinks::ReadTaskLists() {
    for (int i = 0; i < n_; ++i) {
        CTask* t = tasks_[static_cast<size_t>(i)];
        inStart_[static_cast<size_t>(i)] = static_cast<int32_t>(in_.size());
        outStart_[static_cast<size_t>(i)] = static_cast<int32_t>(out_.size());
        for (CLink* l : t->Links) {
            if (!l->IsActive()) continue;
            if (l->Succ == t) in_.push_back({l, l->Pred, IndexOf(l->Pred), l->Type});
            if (l->Pred == t) out_.push_back({l, l->Succ, IndexOf(l->Succ), l->Type});
        }
    }
    inStart_[static_cast<size_t>(n_)] = static_cast<int32_t>(in_.size());
    outStart_[static_cast<size_t>(n_)] = static_cast<int32_t>(out_.size());
}

// Each active link goes, in list order, to its successor's incoming and its
// predecessor's outgoing links: counted first, then placed. When every task
// of the list belongs to the project, a link with both ends in the list has
// them in one project, and CLink::IsActive need not look at them again.
void CRunLinks::ReadLinkList(CProject& project, bool listOwned) {
    const int nl = project.Links.GetSize();
    linkActive_.assign(static_cast<size_t>(nl), 0);
    const int threads = ParallelTeamSize(nl, kReadPerThread);
    if (threads > 1) {
        ReadLinkListShared(project, listOwned, threads);
        return;
    }
    endIndex_.resize(2 * static_cast<size_t>(nl));
    linkType_.resize(static_cast<size_t>(nl));
    seen_.resize(static_cast<size_t>(nl));
    int outside = 0;
    for (int j = 0; j < nl; ++j) {
        const auto k = static_cast<size_t>(j);
        endIndex_[2 * k] = endIndex_[2 * k + 1] = kNoEnd;
        auto* l = static_cast<CLink*>(project.Links[j]);
        NoteSeen(k, l, outside);
        Ends e;
        if (!ActiveEnds(l, listOwned, e)) continue;
        MarkActive(k, e.PredIndex, listOwned);
        if (e.SuccIndex >= 0) ++inStart_[static_cast<size_t>(e.SuccIndex) + 1];
        if (e.PredIndex >= 0) ++outStart_[static_cast<size_t>(e.PredIndex) + 1];
        NoteEnds(k, e);
    }
    PlaceEnds();
    PlaceEndsOf(project.Links.Items(), 0, n_);
    Keepable(project, listOwned, outside);
}

// A table with every link's ends in a list of the project's own tasks can be
// kept: whether such a link is active then depends on the link alone.
void CRunLinks::Keepable(const CProject& project, bool listOwned, int outsideEnds) {
    keepable_ = listOwned && outsideEnds == 0;
    readFrom_ = VersionsOf(project);
}

// The counts become each task's first position, and the ends' room is made.
void CRunLinks::PlaceEnds() {
    for (size_t i = 0; i < static_cast<size_t>(n_); ++i) {
        inStart_[i + 1] += inStart_[i];
        outStart_[i + 1] += outStart_[i];
    }
    in_.resize(static_cast<size_t>(inStart_[static_cast<size_t>(n_)]));
    out_.resize(static_cast<size_t>(outStart_[static_cast<size_t>(n_)]));
    inNext_.assign(inStart_.begin(), inStart_.end() - 1);
    outNext_.assign(outStart_.begin(), outStart_.end() - 1);
}

// An end in the list is the task there; only an end outside it is read
// from the link.
void CRunLinks::PlaceEndsOf(const std::vector<CBaseData*>& links, int32_t first, int32_t last) {
    for (size_t k = 0; k < endIndex_.size(); k += 2) {
        const int32_t s = endIndex_[k], p = endIndex_[k + 1];
        const bool in = s >= first && s < last, out = p >= first && p < last;
        if (!in && !out) continue;
        auto* l = static_cast<CLink*>(links[k / 2]);
        const int32_t type = linkType_[k / 2];
        if (in) in_[static_cast<size_t>(inNext_[static_cast<size_t>(s)]++)] = {l, p >= 0 ? tasks_[static_cast<size_t>(p)] : l->Pred, p, type};
        if (out) out_[static_cast<size_t>(outNext_[static_cast<size_t>(p)]++)] = {l, s >= 0 ? tasks_[static_cast<size_t>(s)] : l->Succ, s, type};
    }
}

// The same reading on a team: the links are read in chunks and counted at
// their ends; then each thread places the ends of a range of tasks, from
// every link in list order.
void CRunLinks::ReadLinkListShared(CProject& project, bool listOwned, int threads) {
    const int nl = project.Links.GetSize();
    const std::vector<CBaseData*>& links = project.Links.Items();
    endIndex_.resize(2 * static_cast<size_t>(nl));
    linkType_.resize(static_cast<size_t>(nl));
    seen_.resize(static_cast<size_t>(nl));
    std::atomic<int> outside{0}, outsideEnds{0};
    ParallelChunks(nl, kReadPerThread, 0, [&](int begin, int end) {
        int preds = 0, ends = 0;
        for (int j = begin; j < end; ++j) {
            const auto k = static_cast<size_t>(j);
            endIndex_[2 * k] = endIndex_[2 * k + 1] = kNoEnd;
            auto* l = static_cast<CLink*>(links[k]);
            NoteSeen(k, l, ends);
            Ends e;
            if (!ActiveEnds(l, listOwned, e)) continue;
            // MarkActive's mark; the links outside are counted per chunk.
            linkActive_[k] = ActiveMark(e.PredIndex, listOwned);
            if (e.PredIndex < 0) ++preds;
            if (e.SuccIndex >= 0) std::atomic_ref<int32_t>(inStart_[static_cast<size_t>(e.SuccIndex) + 1]).fetch_add(1, std::memory_order_relaxed);
            if (e.PredIndex >= 0) std::atomic_ref<int32_t>(outStart_[static_cast<size_t>(e.PredIndex) + 1]).fetch_add(1, std::memory_order_relaxed);
            NoteEnds(k, e);
        }
        outside.fetch_add(preds, std::memory_order_relaxed);
        outsideEnds.fetch_add(ends, std::memory_order_relaxed);
    });
    predsOutside_ += outside.load();
    PlaceEnds();
    ParallelFor(threads, 1, [&](int r) {
        const auto first = static_cast<int32_t>(static_cast<int64_t>(n_) * r / threads);
        const auto last = static_cast<int32_t>(static_cast<int64_t>(n_) * (r + 1) / threads);
        PlaceEndsOf(links, first, last);
    });
    Keepable(project, listOwned, outsideEnds.load());
}

void CRunLinks::MarkActive(size_t j, int predIndex, bool predOwned) {
    linkActive_[j] = ActiveMark(predIndex, predOwned);
    if (predIndex < 0) ++predsOutside_;
}

bool CRunLinks::ActiveEnds(CLink* l, bool listOwned, Ends& e) const {
    if (l->DeletedMark || !l->Pred || !l->Succ) return false;
    e = {l, l->Pred, l->Succ, IndexOf(l->Pred), IndexOf(l->Succ), l->Type};
    // Both ends in a list of the project's own tasks: active without asking.
    return (listOwned && e.PredIndex >= 0 && e.SuccIndex >= 0) || l->IsActive();
}

int CRunLinks::IndexOf(const CTask* t) const {
    if (!t) return -1;
    const int k = t->ListMark;
    return k >= 0 && k < n_ && tasks_[static_cast<size_t>(k)] == t ? k : -1;
}

namespace {

// Joins tasks into parts by halving paths to the root: each task points at
// a task of its part with a lower index, the root at itself.
class PartJoiner {
public:
    PartJoiner(std::vector<int32_t>& up, size_t n) : up_(up) {
        up.resize(n);
        for (size_t i = 0; i < n; ++i) up[i] = static_cast<int32_t>(i);
    }

    void Join(int32_t a, int32_t b) {
        a = Root(a);
        b = Root(b);
        if (a < b) up_[static_cast<size_t>(b)] = a;
        else if (b < a) up_[static_cast<size_t>(a)] = b;
    }

    // Every task points at a lower one: in list order each then points at
    // its root, the lowest task of its part, which is numbered first. The
    // tasks then hold their parts' numbers; answers the count.
    int32_t Number() {
        int32_t parts = 0;
        for (int32_t& u : up_) u = up_[static_cast<size_t>(u)];
        for (size_t i = 0; i < up_.size(); ++i) {
            const auto r = static_cast<size_t>(up_[i]);
            up_[i] = r == i ? parts++ : up_[r];
        }
        return parts;
    }

private:
    int32_t Root(int32_t k) {
        while (up_[static_cast<size_t>(k)] != k) {
            up_[static_cast<size_t>(k)] = up_[static_cast<size_t>(up_[static_cast<size_t>(k)])];
            k = up_[static_cast<size_t>(k)];
        }
        return k;
    }

    std::vector<int32_t>& up_;
};

// Joins the tasks that links and place chains join; false when one of them
// leads out of the list, so that there are no parts.
bool JoinLinkedTasks(const CRunLinks& links, PartJoiner& parts) {
    bool inList = true;
    // The tasks and their chain neighbours lie far apart: a task's chain
    // ends are asked for well ahead, the neighbours' list marks once those
    // have arrived.
    constexpr int kTaskAhead = 16, kNeighboursAhead = 8;
    const int n = links.TaskCount();
    for (int i = 0; i < n; ++i) {
        if (i + kTaskAhead < n) PrefetchMembers(&links.TaskAt(i + kTaskAhead)->PlacePred);
        if (i + kNeighboursAhead < n) {
            const CTask* a = links.TaskAt(i + kNeighboursAhead);
            for (const CTask* chained : {a->PlacePred, a->PlaceSucc}) {
                if (chained) PrefetchMembers(&chained->ListMark);
            }
        }
        for (const CRunLinks::End& e : links.Incoming(i)) {
            if (e.OtherIndex < 0) inList = false;
            else parts.Join(i, e.OtherIndex);
        }
        for (const CRunLinks::End& e : links.Outgoing(i)) inList = inList && e.OtherIndex >= 0;
        const CTask* t = links.TaskAt(i);
        for (const CTask* chained : {t->PlacePred, t->PlaceSucc}) {
            if (!chained) continue;
            const int k = links.IndexOf(chained);
            if (k < 0) inList = false;
            else parts.Join(i, k);
        }
    }
    return inList;
}

}  // namespace

const std::vector<int64_t>& CRunLinks::DependencyRanks() const {
    if (!ranks_.empty() || n_ == 0) return ranks_;
    const auto n = static_cast<size_t>(n_);
    std::vector<int32_t>& pending = pending_;
    pending.resize(n);
    // As in the parts: a task's chain predecessor is asked for ahead, the
    // predecessor's list mark once it has arrived.
    constexpr int kTaskAhead = 16, kNeighbourAhead = 8;
    ParallelFor(n_, kReadPerThread, [&](int k) {
        const auto i = static_cast<size_t>(k);
        if (k + kTaskAhead < n_) PrefetchMembers(&tasks_[i + kTaskAhead]->PlacePred);
        if (k + kNeighbourAhead < n_) {
            if (const CTask* p = tasks_[i + kNeighbourAhead]->PlacePred) PrefetchMembers(&p->ListMark);
        }
        CTask* t = tasks_[i];
        int32_t count = 0;
        for (const End& e : Incoming(k)) {
            if (e.Other != t && e.OtherIndex >= 0) ++count;
        }
        if (t->PlacePred && t->PlacePred != t && IndexOf(t->PlacePred) >= 0) ++count;
        pending[i] = count;
    });
    ranks_.assign(n, -1);
    std::vector<int32_t>& work = work_;
    work.clear();
    work.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (pending[i] == 0) work.push_back(static_cast<int>(i));
    }
    auto release = [&](int k) {
        if (k >= 0 && --pending[static_cast<size_t>(k)] == 0) work.push_back(k);
    };
    int64_t next = 0;
    // The walk goes in dependency order, far from list order: the tasks
    // already waiting are asked for ahead, their chain successors after.
    for (size_t w = 0; w < work.size(); ++w) {
        if (w + kTaskAhead < work.size()) PrefetchMembers(&tasks_[static_cast<size_t>(work[w + kTaskAhead])]->PlaceSucc);
        if (w + kNeighbourAhead < work.size()) {
            if (const CTask* ps = tasks_[static_cast<size_t>(work[w + kNeighbourAhead])]->PlaceSucc) PrefetchMembers(&ps->PlacePred, &ps->ListMark);
        }
        const int i = work[w];
        ranks_[static_cast<size_t>(i)] = next++;
        CTask* t = tasks_[static_cast<size_t>(i)];
        for (const End& e : Outgoing(i)) {
            if (e.Other != t) release(e.OtherIndex);
        }
        if (CTask* ps = t->PlaceSucc; ps && ps != t && ps->PlacePred == t) release(IndexOf(ps));
    }
    loops_ = next < static_cast<int64_t>(n);
    for (size_t i = 0; i < n; ++i) {
        if (ranks_[i] < 0) ranks_[i] = next++;
    }
    return ranks_;
}

const CRunLinks::Ranked* CRunLinks::RankedTasksAmong(const std::vector<int>& some, bool& loops) const {
    if (!someKnown_) {
        // DependencyRanks' walk over these tasks alone: their links and
        // chains stay among them, so each is released by the same tasks in
        // the same order, and the order among them is the whole walk's.
        someRanked_.assign(static_cast<size_t>(n_), {nullptr, -1});
        std::vector<int32_t>& pending = pending_;
        pending.resize(static_cast<size_t>(n_));
        for (int k : some) {
            const CTask* t = tasks_[static_cast<size_t>(k)];
            int32_t count = 0;
            for (const End& e : Incoming(k)) {
                if (e.Other != t && e.OtherIndex >= 0) ++count;
            }
            if (t->PlacePred && t->PlacePred != t && IndexOf(t->PlacePred) >= 0) ++count;
            pending[static_cast<size_t>(k)] = count;
        }
        std::vector<int32_t>& work = work_;
        work.clear();
        for (int k : some) {
            if (pending[static_cast<size_t>(k)] == 0) work.push_back(k);
        }
        auto release = [&](int k) {
            if (k >= 0 && --pending[static_cast<size_t>(k)] == 0) work.push_back(k);
        };
        int64_t next = 0;
        for (size_t w = 0; w < work.size(); ++w) {
            const int i = work[w];
            CTask* t = tasks_[static_cast<size_t>(i)];
            someRanked_[static_cast<size_t>(i)] = {t, next++};
            for (const End& e : Outgoing(i)) {
                if (e.Other != t) release(e.OtherIndex);
            }
            if (CTask* ps = t->PlaceSucc; ps && ps != t && ps->PlacePred == t) release(IndexOf(ps));
        }
        someLoops_ = next < static_cast<int64_t>(some.size());
        for (int k : some) {
            Ranked& r = someRanked_[static_cast<size_t>(k)];
            if (!r.Task) r = {tasks_[static_cast<size_t>(k)], next++};
        }
        someKnown_ = true;
    }
    loops = someLoops_;
    return someRanked_.data();
}

CRunLinks::RanksFound CRunLinks::RanksWorkedOut(bool& loops) const {
    loops = false;
    if (!ranks_.empty()) {
        loops = loops_;
        return RanksFound::Whole;
    }
    if (!someKnown_) return RanksFound::None;
    loops = someLoops_;
    return RanksFound::Some;
}

const std::vector<int32_t>& CRunLinks::Parts(int32_t& count) const {
    if (!partsKnown_) {
        PartJoiner parts(parts_, static_cast<size_t>(n_));
        partCount_ = JoinLinkedTasks(*this, parts) ? parts.Number() : 0;
        partsKnown_ = true;
    }
    count = partCount_;
    return parts_;
}

const CRunLinks::Ranked* CRunLinks::RankedTasks() const {
    const std::vector<int64_t>& rank = DependencyRanks();
    if (ranked_.size() != rank.size()) {
        ranked_.resize(rank.size());
        for (size_t i = 0; i < rank.size(); ++i) ranked_[i] = {tasks_[i], rank[i]};
    }
    return ranked_.data();
}

const CRunLinks* CRunLinks::Find(const CTask* t, int& index) {
    index = -1;
    const CProject* p = OwnerProject(t);
    if (!p || !p->RunLinkTable) return nullptr;
    index = p->RunLinkTable->IndexOf(t);
    return index >= 0 ? p->RunLinkTable : nullptr;
}

CRunLinks::Scope::Scope(CProject& project, Source source) : project_(project), previous_(project.RunLinkTable) {
    if (previous_) {
        table_ = previous_;
        return;
    }
    // The kept storage, unless another holder shares it.
    owned_ = std::move(project.RunLinkStorage);
    if (!owned_ || owned_.use_count() != 1) owned_ = std::shared_ptr<CRunLinks>(new CRunLinks);
    owned_->Read(project, source);
    table_ = owned_.get();
    project.RunLinkTable = table_;
}

CRunLinks::Scope::~Scope() {
    project_.RunLinkTable = previous_;
    if (owned_) project_.RunLinkStorage = std::move(owned_);
}

}  // namespace lumora
