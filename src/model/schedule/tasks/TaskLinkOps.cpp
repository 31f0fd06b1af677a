// Links made from a task: by typing another task's label, between sub-tasks
// in sequence; the loop test seen from a task; moving a task with its
// sub-tree; the filter conditions on link relations.
#include <unordered_set>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/pools/Effort.h"
#include "model/records/Filter.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/options/VexoData.h"
#include "model/calendars/WorkTime.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

// The first other task of the project whose short label is the text.
CTask* FindByLabel(CTask& self, const std::wstring& text) {
    CProject* project = OwnerProject(&self);
    if (!project || text.empty()) return nullptr;
    std::wstring label;
    for (CBaseData* d : project->Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t == &self) continue;
        label.clear();
        t->GetLabel(label, 3);
        if (EqualsNoCase(label, text)) return t;
    }
    return nullptr;
}

CLink* NewFinishStart(CProject& project, CTask* pred, CTask* succ) {
    auto* l = static_cast<CLink*>(project.Links.NewElement());
    l->SetLine(Options().DefaultLinkLine);
    l->Pred = pred;
    l->Succ = succ;
    l->Type = LinkType::FinishStart;
    return l;
}

// Moves a time by working time; a negative shift goes back.
TimeValue Shifted(const CCalendar* cal, TimeValue t, int64_t delta) {
    return delta >= 0 ? AddWork(cal, t, delta) : SubtractWork(cal, t, -delta);
}

bool HasActiveIncoming(const CTask& t) {
    for (CLink* l : t.Links) {
        if (l && l->Succ == &t && l->IsActive()) return true;
    }
    return false;
}

}  // namespace

bool CTask::AddSuccessorByText(const std::wstring& text) {
    CProject* project = OwnerProject(this);
    CTask* other = FindByLabel(*this, text);
    if (!project || !other) return false;
    if (!project->AddLink(NewFinishStart(*project, this, other), false, true, false, true, true)) return false;
    other->ClearMustStart();
    return true;
}

bool CTask::AddPredecessorByText(const std::wstring& text) {
    CProject* project = OwnerProject(this);
    CTask* other = FindByLabel(*this, text);
    if (!project || !other) return false;
    if (!project->AddLink(NewFinishStart(*project, other, this), false, true, false, true, true)) return false;
    ClearMustStart();
    return true;
}

void CTask::LinkChildrenInSequence() {
    CProject* project = OwnerProject(this);
    if (!project) return;
    // Work list of summaries whose sub-tasks are linked in turn.
    std::vector<CTask*> work{this};
    while (!work.empty()) {
        CTask* t = work.back();
        work.pop_back();
        t->Modified = true;
        std::vector<CTask*> children;
        t->ForEachChild([&](CTask* c) { children.push_back(c); });
        // The last sub-task gets no link, and its own sub-tasks stay apart.
        for (size_t k = 0; k + 1 < children.size(); ++k) {
            project->AddLink(NewFinishStart(*project, children[k], children[k + 1]), false, false, false, true, true);
            children[k]->SpareByte1 = 0;
            if (children[k]->HasChildren()) work.push_back(children[k]);
        }
    }
}

bool CTask::FindLinkLoop(CLink* link) {
    CProject* project = OwnerProject(this);
    if (!project) return false;
    if (link) return project->LinkWouldCloseLoop(link);
    for (CLink* l : Links) {
        if (!l || l->Pred != this || !l->IsActive() || !l->Succ) continue;
        if (l->Succ->HasAncestor(this) || HasAncestor(l->Succ)) return true;
    }
    // A loop through the task comes back to it.
    return project->Reaches(this, this);
}

bool CTask::ReachesMarkedTask(const CTask* marked) {
    CProject* project = OwnerProject(this);
    return project && marked && project->Reaches(this, marked);
}

TimeValue CTask::MoveTo(TimeValue t, TimeValue& result) {
    CProject* project = OwnerProject(this);
    const TimeValue s = GetStart(true);
    const int64_t delta = WorkBetween(GetCalendar(), s, t);
    std::vector<CTask*> tree;
    std::vector<CTask*> work{this};
    while (!work.empty()) {
        CTask* n = work.back();
        work.pop_back();
        tree.push_back(n);
        std::vector<CTask*> children;
        n->ForEachChild([&](CTask* c) { children.push_back(c); });
        for (auto it = children.rbegin(); it != children.rend(); ++it) work.push_back(*it);
    }
    for (CTask* n : tree) {
        CCalendar* cal = n->GetCalendar();
        // Outside predecessors hold the task in its new place.
        if (project && delta != 0) project->ShiftLinksInto(this, n, delta);
        const bool leaf = n->IsLeaf();
        // The recorded progress moves with the task; the progress
        // moment too, so that the actual duration stays.
        if (leaf && n->ReadAct().Finish >= 1) n->SetAct(&BASECALC::Finish, Shifted(cal, n->ReadAct().Finish, delta));
        if (const TimeValue mf = n->GetMustFinish(); mf > 0) n->SetMustFinish(Shifted(cal, mf, delta), false);
        if (leaf && n->ReadAct().Start >= 1) {
            n->SetAct(&BASECALC::Start, MoveToWork(cal, Shifted(cal, n->ReadAct().Start, delta)));
            if (n->ActMoment >= 1) n->ActMoment = n->ReadAct().Finish >= 1 ? n->ReadAct().Finish : Shifted(cal, n->ActMoment, delta);
        }
        if (const TimeValue ms = leaf ? n->GetMustStart() : 0; ms > 0) {
            n->SetMustStart(MoveToWork(cal, Shifted(cal, ms, delta)), false);
        } else if (leaf && n->ReadAct().Start < 1) {
            bool free = !HasActiveIncoming(*n);
            for (CTask* p = n->ParentTask(); free && p && n != this; p = p->ParentTask()) {
                if (HasActiveIncoming(*p)) free = false;
                if (p == this) break;
            }
            if (free) n->SetMustStart(t, false);
        }
        const TimeValue at = n->ReadAct().Start >= 1 ? n->ReadAct().Start : n->GetMustStart();
        if (at > 0) {
            for (CEffort* e : n->Efforts) {
                if (e) e->MoveToTaskStart(at);
            }
        }
    }
    MoveEarlyStart(t);
    result = GetMustStart();
    return result;
}

bool CTask::MatchesLinkFilter(const CQFilter* c) {
    constexpr int kLinked = 14, kThisOrBelow = 15;
    if (!c || (c->Operator != kLinked && c->Operator != kThisOrBelow)) return CBaseHier::MatchesCondition(c);
    const int id = static_cast<int>(c->Number);
    if (id == Id) return true;
    CTask* other = pArray ? static_cast<CTask*>(pArray->FindById(id)) : nullptr;
    if (!other) return false;
    if (c->Operator == kThisOrBelow) return HasAncestor(other);
    CBaseDataPtrArray visited;
    return CLinkArray::AreLinked(this, other, visited, true);
}

}  // namespace lumora
