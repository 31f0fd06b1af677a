// The active links of a project's tasks, gathered once for a scheduling run.
//
// The passes ask each task again and again for the links it is predecessor
// or successor of, and every such question used to follow the link to both
// ends to see whether it is active. Between the start and the end of the
// passes no link is added, removed or moved to other tasks, so the run reads
// each task's active links once into compact arrays, in the order of the
// task's own list, and the passes walk those.
//
// Tasks outside the project's task list (the summary task, tasks of other
// projects) are not in the table: their questions go to their own lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

class CProject;

class CRunLinks {
public:
    // One active link seen from one of its ends.
    struct End {
        CLink* Link;
        // The other end: the predecessor of an incoming link, the successor
        // of an outgoing one.
        CTask* Other;
        // The other end's index in the task list; -1 outside it.
        int32_t OtherIndex;
        int32_t Type;
    };

    struct Span {
        const End* First;
        const End* Last;
        const End* begin() const { return First; }
        const End* end() const { return Last; }
        size_t size() const { return static_cast<size_t>(Last - First); }
    };

    // Where the table is read from. The tasks' own lists always give it; the
    // project's link list gives the same table, faster, while the tasks'
    // lists are as CProject::BuildTaskLinks left them (each the active links
    // of the task in link-list order).
    enum class Source { TaskLists, LinkList };

    // Reads the active links of every task of the project; numbers the tasks
    // in their ListMark.
    explicit CRunLinks(CProject& project, Source source = Source::TaskLists);
    CRunLinks(const CRunLinks&) = delete;
    CRunLinks& operator=(const CRunLinks&) = delete;

    // Reads the table again, into the storage of the previous reading. A
    // reading from the link list that Holds has just confirmed is kept as it
    // stands, its ranks and parts too when no place chain moved.
    void Read(CProject& project, Source source = Source::TaskLists);

    // Whether the last reading from the link list still gives the project's
    // table: no task or link entered, left or moved in its list, no task
    // moved in the outline, every link has the ends, type and flags it had,
    // and every task as many listed links. The tasks' link lists then need
    // no build, the tasks are numbered in their ListMark, and the next
    // reading from the link list keeps the table.
    bool Holds(CProject& project);

    int TaskCount() const { return n_; }
    CTask* TaskAt(int i) const { return tasks_[static_cast<size_t>(i)]; }
    // The task's index in the list; -1 for a task outside it.
    int IndexOf(const CTask* t) const;

    // The active links of task i that have it as successor (incoming) or as
    // predecessor (outgoing), each in the order of the task's list. A link
    // from a task to itself is in both.
    Span Incoming(int i) const { return Range(in_, inStart_, i); }
    Span Outgoing(int i) const { return Range(out_, outStart_, i); }

    // Whether link j of the project's link list is active.
    bool LinkActive(int j) const { return linkActive_[static_cast<size_t>(j)] != 0; }
    // Whether link j is active and its predecessor a task of the list that
    // belongs to the project.
    bool LinkFromListTask(int j) const { return linkActive_[static_cast<size_t>(j)] == kFromList; }
    // Whether the tasks' outgoing links hold every active link of the link
    // list: the table was read from the link list and every predecessor is
    // in it.
    bool OutgoingCoverLinkList() const { return fromLinkList_ && predsOutside_ == 0; }
    int LinkCount() const { return static_cast<int>(linkActive_.size()); }

    // The position of each task in dependency order: after the predecessors
    // of its incoming links and its place predecessor; tasks on a loop after
    // the others, in list order. Worked out at the first call.
    const std::vector<int64_t>& DependencyRanks() const;

    // Each task of the list beside its dependency rank, by list index: one
    // read gives both.
    struct Ranked {
        const CTask* Task;
        int64_t Rank;
    };
    const Ranked* RankedTasks() const;

    // Whether some tasks lie on a loop of links and place chains, so that
    // their ranks follow the list instead of their dependencies.
    bool HasLoops() const {
        DependencyRanks();
        return loops_;
    }

    // The same ranking among the given tasks alone (list indices in list
    // order, holding every task that links and chains join to one of them):
    // any two of them stand in the order DependencyRanks gives them when no
    // other task lies on a loop. The other tasks have no rank (-1). loops
    // says whether some of the given tasks lie on a loop. Worked out at the
    // first call of a reading, for the tasks of that call.
    const Ranked* RankedTasksAmong(const std::vector<int>& some, bool& loops) const;

    // Which ranks the reading has worked out so far, and whether they found
    // tasks on a loop.
    enum class RanksFound { None, Whole, Some };
    RanksFound RanksWorkedOut(bool& loops) const;

    // Each task's part: the tasks that links and place chains join,
    // directly or through other tasks of the list, share one. Parts are
    // numbered from 0 in the order of their first task in the list; count
    // is their number. A walk along links and chains never leaves its part.
    // When a link joins a task of the list to one outside it, there are no
    // parts: count is 0. Worked out at the first call.
    const std::vector<int32_t>& Parts(int32_t& count) const;

    // What one pass of the run notes about the project for a later pass
    // reading the same table; every reading clears it.
    mutable uint32_t PassNote = 0;

    // The table that the run of the task's project holds, with the task's
    // index in it; null (and the index -1) when no run holds one or the task
    // is outside the table.
    static const CRunLinks* Find(const CTask* t, int& index);

    // Holds a table for the project's run while it stands. The outermost
    // scope reads it into the project's kept storage (see KeptStorage), so
    // that a run of the same project does not fault in fresh pages.
    class Scope {
    public:
        explicit Scope(CProject& project, Source source = Source::TaskLists);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        const CRunLinks& Get() const { return *table_; }

    private:
        CProject& project_;
        const CRunLinks* previous_;
        const CRunLinks* table_;
        std::shared_ptr<CRunLinks> owned_;
    };

private:
    CRunLinks() = default;
    void ReadTaskLists();
    void ReadLinkList(CProject& project, bool listOwned);
    void ReadLinkListShared(CProject& project, bool listOwned, int threads);
    void PlaceEnds();
    void Keepable(const CProject& project, bool listOwned, int outsideEnds);
    // Places the ends that fall to the tasks [first, last) from the links
    // noted by NoteEnds, in list order.
    void PlaceEndsOf(const std::vector<CBaseData*>& links, int32_t first, int32_t last);

    // An active link with both ends, as the link list gives it.
    struct Ends {
        CLink* Link;
        CTask *Pred, *Succ;
        int32_t PredIndex, SuccIndex, Type;
    };

    static Span Range(const std::vector<End>& ends, const std::vector<int32_t>& start, int i) {
        const End* base = ends.data();
        return {base + start[static_cast<size_t>(i)], base + start[static_cast<size_t>(i) + 1]};
    }

    // The end indices of an inactive link.
    static constexpr int32_t kNoEnd = -2;
    // Notes link k's end indices and type for PlaceEndsOf.
    void NoteEnds(size_t k, const Ends& e) {
        endIndex_[2 * k] = e.SuccIndex;
        endIndex_[2 * k + 1] = e.PredIndex;
        linkType_[k] = e.Type;
    }

    static constexpr uint8_t kActive = 1, kFromList = 3;
    // The mark of an active link, by how its predecessor stands to the table.
    static uint8_t ActiveMark(int predIndex, bool predOwned) { return predIndex >= 0 && predOwned ? kFromList : kActive; }
    // Marks link j active, with how its predecessor stands to the table.
    void MarkActive(size_t j, int predIndex, bool predOwned);
    // Whether the link of the link list is active, with its ends in e.
    bool ActiveEnds(CLink* l, bool listOwned, Ends& e) const;

    // The versions of the project's lists that a reading was made from.
    struct ListVersions {
        const CProject* Project = nullptr;
        uint64_t Links = 0, Tasks = 0, Outline = 0;
        bool operator==(const ListVersions&) const = default;
    };
    static ListVersions VersionsOf(const CProject& project);
    // A link of the link list as the reading saw it.
    struct LinkSeen {
        const CLink* Link;
        const CTask *Pred, *Succ;
        int32_t Type;
        uint8_t Flags;
        bool operator==(const LinkSeen&) const = default;
    };
    static LinkSeen SeenOf(const CLink* l) {
        return {l, l->Pred, l->Succ, l->Type, static_cast<uint8_t>(l->DeletedMark | l->Pending << 1 | l->Forced << 2)};
    }
    // Notes link k for Holds; counts an end outside the list.
    void NoteSeen(size_t k, const CLink* l, int& outside) {
        seen_[k] = SeenOf(l);
        if (!l->DeletedMark && l->Pred && l->Succ && (IndexOf(l->Pred) < 0 || IndexOf(l->Succ) < 0)) ++outside;
    }
    // The reading that the next may keep, and whether Holds has confirmed it
    // at these versions.
    ListVersions readFrom_;
    bool keepable_ = false;
    ListVersions held_;
    bool heldValid_ = false;
    std::vector<LinkSeen> seen_;
    // By task, its place predecessor and successor, and the length of its
    // link list, when the table was read.
    std::vector<const CTask*> chainsSeen_;
    size_t listedLinks_ = 0;

    int n_ = 0;
    int predsOutside_ = 0;
    bool fromLinkList_ = false;
    std::vector<CTask*> tasks_;
    std::vector<int32_t> inStart_, outStart_;
    std::vector<End> in_, out_;
    std::vector<uint8_t> linkActive_;
    mutable std::vector<int64_t> ranks_;
    mutable bool loops_ = false;
    mutable std::vector<Ranked> ranked_;
    mutable std::vector<Ranked> someRanked_;
    mutable bool someKnown_ = false;
    mutable bool someLoops_ = false;
    mutable std::vector<int32_t> parts_;
    mutable int32_t partCount_ = 0;
    mutable bool partsKnown_ = false;
    // Scratch of the readings, kept for their capacity: by link, the
    // successor's and predecessor's index of an active link (kNoEnd at both
    // for the others) and its type.
    std::vector<int32_t> inNext_, outNext_;
    std::vector<int32_t> endIndex_;
    std::vector<int32_t> linkType_;
    mutable std::vector<int32_t> pending_, work_;
};

// Calls f(link, other end, type, other end's index) for each active link of
// t's list that has t as successor (incoming) or as predecessor, in list
// order. The index is the other end's place in the table of t's run, -1
// when it is outside it or no run holds a table.
template <class F>
void ForEachActiveLinkEnd(CTask* t, bool incoming, F&& f) {
    int i;
    if (const CRunLinks* table = CRunLinks::Find(t, i)) {
        for (const CRunLinks::End& e : incoming ? table->Incoming(i) : table->Outgoing(i)) f(e.Link, e.Other, e.Type, e.OtherIndex);
        return;
    }
    // By index, as the list's own walks go: safe should a step add to it.
    for (size_t k = 0; k < t->Links.size(); ++k) {
        CLink* l = t->Links[k];
        if (l->IsActive() && (incoming ? l->Succ : l->Pred) == t) f(l, incoming ? l->Pred : l->Succ, l->Type, -1);
    }
}

// Calls f(link, other end, type) for the same links.
template <class F>
void ForEachActiveLink(CTask* t, bool incoming, F&& f) {
    ForEachActiveLinkEnd(t, incoming, [&](CLink* l, CTask* other, int type, int32_t) { f(l, other, type); });
}

// f(link, predecessor, type) for the links into t.
template <class F>
void ForEachIncomingLink(CTask* t, F&& f) {
    ForEachActiveLink(t, true, f);
}

// f(link, successor, type) for the links out of t.
template <class F>
void ForEachOutgoingLink(CTask* t, F&& f) {
    ForEachActiveLink(t, false, f);
}

}  // namespace lumora
