// Merging a changed cost estimate into the schedule built from it. The
// estimate arrives as a second project of the same document (same places,
// pools and calendars); its top-level tasks, their sub-tasks on places and
// its work items (the efforts) are matched with the schedule's by server id,
// place name and the efforts' keys. Matched objects carry the second state
// mark; what the estimate no longer has goes, what is new is copied in,
// what changed since the schedule's time stamp is updated, and the planning
// of everything else stays. The whole merge is one undo step.
#include <algorithm>
#include <string>
#include <vector>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/records/EditCommit.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

constexpr int kMergeCaption = 34258;
constexpr int kDeletedHeading = 34269;
constexpr int kAddedHeading = 34270;
constexpr int kUpdatedHeading = 34271;

const wchar_t* const kTrace[] = {
    L"Merging: 1. Update top level tasks & assemblies",
    L"Merging: 2. Add top level efforts that are not updated",
    L"Merging: 3. Add new top level tasks, resources & assemblies",
    L"Merging: 4. Remove removed top level tasks",
    L"Merging: 5. Update second level tasks",
    L"Merging: 6. Remove removed second level tasks",
    L"Merging: 7. Remove unused assemblies",
    L"Merging: 8. Calculate efforts (Calculates also subtasks)",
    L"Merging: 9. Insert new second level tasks",
    L"Merging: 10. Insert new assemblies",
};

bool IsMatched(const CBaseData* d) { return d->State2 != 0; }
void SetMatched(CBaseData* d) { d->State2 = 1; }

// The tasks of a project in outline order, read before a step changes it.
std::vector<CTask*> OutlineOf(CProject& p) {
    std::vector<CTask*> tasks;
    tasks.reserve(static_cast<size_t>(p.Tasks.GetSize()));
    p.Tasks.ForEachInOutline([&](CBaseHier* h) { tasks.push_back(static_cast<CTask*>(h)); });
    return tasks;
}

std::vector<CTask*> ChildrenOf(const CTask* t) {
    std::vector<CTask*> children;
    t->ForEachChild([&](CTask* c) { children.push_back(c); });
    return children;
}

std::wstring PlaceName(CTask* t) {
    CPlace* place = t->GetPlace();
    if (!place && t->PlaceId >= 0) {
        if (CVexoDocBase* doc = t->GetDoc()) place = static_cast<CPlace*>(doc->GetPlaceArray().FindById(t->PlaceId));
    }
    std::wstring name;
    if (place) place->GetFieldText(14, name);
    return name;
}

// A new effort of the schedule copied from another, on the task.
CEffort* AddEffortCopy(CProject& schedule, const CEffort& from, CTask* task) {
    auto* e = static_cast<CEffort*>(schedule.Efforts.NewElement());
    e->CopyFrom(from);
    e->Task = task;
    e->TaskId = task->Id;
    schedule.Efforts.AddEffort(e);
    task->Efforts.push_back(e);
    SetMatched(e);
    return e;
}

// Takes the effort out of the schedule and destroys it.
void RemoveEffort(CProject& schedule, CEffort* e) {
    CTask* task = e->GetTask();
    schedule.Efforts.Remove(e);
    if (task) std::erase(task->Efforts, e);
    delete e;
    if (task) schedule.SumEfforts(task);
}

void AddLine(std::wstring& list, CTask* t) {
    list += L" - ";
    list += t->GetMergeLabel();
    list += L"\r\n";
}

}  // namespace

bool CEffort::Matches(const CEffort& o) const {
    if (!Task || !o.Task) return false;
    auto placeText = [](const CEffort& e) {
        const CPlace* p = e.GetPlace();
        return p ? p->FullText(0) : std::wstring();
    };
    return EqualsNoCase(Task->QumoId(), o.Task->QumoId()) && EqualsNoCase(QumoId(), o.QumoId()) && EqualsNoCase(ID1, o.ID1) &&
           EqualsNoCase(ID2, o.ID2) && EqualsNoCase(placeText(*this), placeText(o));
}

CEffort* CEffortArray::FindMatching(const CEffort& effort) const {
    for (CBaseData* d : *this) {
        auto* e = static_cast<CEffort*>(d);
        if (e && e->Matches(effort)) return e;
    }
    return nullptr;
}

std::wstring CTask::GetMergeLabel() {
    std::wstring label = TaskPool ? TaskPool->Name : std::wstring();
    label += L" ";
    label += Name;
    label += L" ";
    if (CPlace* place = GetPlace()) {
        std::wstring text;
        place->GetLabel(text, 11);
        label += text;
    }
    return label;
}

void CTask::UpdateAmountFrom(CTask& estimate) {
    CProject* project = OwnerProject(this);
    const TimeValue since = project ? project->Aikaleima : 0;
    if (estimate.Changed > since && estimate.Plan.Amount != Plan.Amount) SetAmount(estimate.Plan.Amount, 1, true);
}

bool CProject::MergeFromEstimate(CProject& estimate, bool withFrame) {
    CVexoDocBase* doc = GetDoc();
    auto trace = [&](int step) {
        if (withFrame && doc) doc->Tell(ModelNotice::Message, kTrace[step - 1]);
    };
    auto changed = [&](const CBaseData* d) { return d->Changed > Aikaleima; };
    // Dozens of records, one step: one undo takes the whole merge back.
    CEditCommit commit(doc);
    commit.Model();
    std::wstring deleted, added, updated;

    Tasks.ClearStateFlags();
    Efforts.ClearStateFlags();
    estimate.Tasks.ClearStateFlags();
    estimate.Efforts.ClearStateFlags();
    SumEfforts(nullptr);
    estimate.SumEfforts(nullptr);

    trace(1);
    for (CTask* t : OutlineOf(*this)) {
        if (t->QumoId().empty() || !(t->HasChildren() || !t->GetPlace())) continue;
        if (CTask* o = estimate.Tasks.FindUnplacedByServerId(t->QumoId())) {
            SetMatched(t);
            SetMatched(o);
            if (changed(o)) {
                if (!t->HasChildren()) t->UpdateAmountFrom(*o);
                else AddLine(updated, t);
            }
        }
        for (CEffort* e : std::vector<CEffort*>(t->Efforts)) {
            CEffort* m = estimate.Efforts.FindMatching(*e);
            if (!m) continue;
            SetMatched(e);
            SetMatched(m);
            if (m->GetTask() && changed(m->GetTask())) e->UpdateFromEstimate(*m);
        }
    }

    trace(2);
    for (CTask* t : OutlineOf(*this)) {
        if (t->QumoId().empty() || !t->HasChildren()) continue;
        auto* o = static_cast<CTask*>(estimate.Tasks.FindByFieldText(t->QumoId(), 0));
        if (!o) continue;
        for (CEffort* e : std::vector<CEffort*>(o->Efforts)) {
            if (IsMatched(e)) continue;
            AddEffortCopy(*this, *e, t);
            SetMatched(e);
        }
    }

    trace(3);
    for (CTask* o : OutlineOf(estimate)) {
        if (o->QumoId().empty() || IsMatched(o) || o->ParentTask()) continue;
        auto* t = static_cast<CTask*>(Tasks.NewElement());
        t->Copy(*o);
        t->SetPlaceLinks(nullptr);
        t->Plan.Assign(o->Plan);
        t->Parent = nullptr;
        Tasks.InsertTask(t, nullptr, Tasks.GetLastRoot(), false, true);
        Tasks.CopyTaskTree(t, o, false);
        SetMatched(t);
        AddLine(added, t);
    }

    trace(4);
    Tasks.DeferDeletion = true;
    for (CTask* t : OutlineOf(*this)) {
        if (t->DeletedMark) continue;
        if (!IsMatched(t) && !t->QumoId().empty() && (t->HasChildren() || !t->GetPlace())) {
            AddLine(deleted, t);
            Tasks.DeleteTask(t, false);
            continue;
        }
        if (!t->HasChildren()) continue;
        bool removed = false;
        for (CEffort* e : std::vector<CEffort*>(t->Efforts)) {
            if (IsMatched(e)) continue;
            Efforts.Remove(e);
            std::erase(t->Efforts, e);
            delete e;
            removed = true;
        }
        if (removed) SumEfforts(t);
    }
    Tasks.DeferDeletion = false;
    Tasks.DeleteMarkedTasks();

    trace(5);
    for (CTask* t : OutlineOf(*this)) {
        if (t->QumoId().empty() || !t->HasChildren()) continue;
        CTask* o = estimate.Tasks.FindUnplacedByServerId(t->QumoId());
        if (!o) continue;
        const std::vector<CTask*> scheduleSubs = ChildrenOf(t);
        for (CTask* oc : ChildrenOf(o)) {
            const std::wstring ocPlace = PlaceName(oc);
            for (CTask* tc : scheduleSubs) {
                // Only a pair on places of one name shares its efforts.
                if (!EqualsNoCase(ocPlace, PlaceName(tc))) continue;
                SetMatched(oc);
                SetMatched(tc);
                if (changed(oc) && oc->Plan.Amount != tc->Plan.Amount) tc->SetAmount(oc->Plan.Amount, 1, true);
                for (CEffort* e : std::vector<CEffort*>(tc->Efforts)) {
                    CEffort* m = estimate.Efforts.FindMatching(*e);
                    if (!m) continue;
                    SetMatched(oc);
                    SetMatched(tc);
                    if (changed(oc)) e->UpdateFromEstimate(*m);
                    SetMatched(e);
                    SetMatched(m);
                }
            }
        }
    }

    trace(6);
    Tasks.DeferDeletion = true;
    for (CTask* t : OutlineOf(*this)) {
        if (t->DeletedMark || IsMatched(t) || t->QumoId().empty() || !t->ParentTask() || t->HasChildren()) continue;
        AddLine(deleted, t);
        Tasks.DeleteTask(t, false);
    }
    Tasks.DeferDeletion = false;
    Tasks.DeleteMarkedTasks();

    trace(7);
    for (int i = Efforts.GetSize(); i-- > 0;) {
        auto* e = static_cast<CEffort*>(Efforts.GetAt(i));
        if (!IsMatched(e)) RemoveEffort(*this, e);
    }

    trace(8);
    SumEfforts(nullptr);
    for (CTask* t : OutlineOf(*this)) t->SumEfforts();

    trace(9);
    for (CTask* t : OutlineOf(*this)) {
        if (t->QumoId().empty() || !t->HasChildren()) continue;
        auto* o = static_cast<CTask*>(estimate.Tasks.FindByFieldText(t->QumoId(), 0));
        if (!o) continue;
        for (CTask* oc : ChildrenOf(o)) {
            if (IsMatched(oc) || oc->HasChildren()) continue;
            auto* c = static_cast<CTask*>(Tasks.NewElement());
            c->Copy(*oc);
            c->ClearPlace();
            c->PlaceCache = nullptr;
            c->Parent = t;
            Tasks.InsertTask(c, nullptr, nullptr, false, true);
            Tasks.CopyTaskTree(c, oc, false);
            // Both projects share the document's places: the estimate's
            // place itself, not the first place of the same name.
            if (CPlace* place = oc->GetPlace()) c->SetPlace(place, true);
            SetMatched(c);
            AddLine(added, c);
        }
    }

    trace(10);
    for (CBaseData* d : std::vector<CBaseData*>(estimate.Efforts.Items())) {
        auto* m = static_cast<CEffort*>(d);
        if (IsMatched(m) || !m->GetTask()) continue;
        std::wstring key;
        m->GetTask()->GetLabel(key, 14);
        auto* t = static_cast<CTask*>(Tasks.FindByText(Trim(key), 14));
        if (!t) continue;
        AddEffortCopy(*this, *m, t);
        SetMatched(m);
        SumEfforts(t);
    }

    Tasks.RenumberOutline();
    Tasks.AssignPlaces(false, false);
    const std::wstring report = LoadResString(kDeletedHeading) + L":\r\n\r\n" + deleted + L"\r\n" +
                                LoadResString(kAddedHeading) + L":\r\n\r\n" + added + L"\r\n" +
                                LoadResString(kUpdatedHeading) + L":\r\n\r\n" + updated;
    ShowMessageBox(report, Msg::Ok | Msg::IconInformation, LoadResString(kMergeCaption));
    if (doc) doc->Tell(ModelNotice::NoCurrentElement);
    commit.Push(kMergeCaption);
    return true;
}

}  // namespace lumora
