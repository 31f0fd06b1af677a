// Operations on a whole project: emptying it before it is filled again,
// copying another project's field settings, moving every date to a new
// start, copying the links inside a copied sub-tree, splitting a task along
// the positions of its place, and the drag of a task (how much earlier the
// project would finish if the task took no time).
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/records/EditCommit.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/records/archive/VexoArchive.h"
#include "model/options/VexoData.h"
#include "model/core/Time.h"
#include "platform/Resources.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/ProjectLists.h"

namespace lumora {

namespace {

constexpr int kSplitCaption = 882;

// Work time added or taken away: a negative delta moves back.
TimeValue MoveByWork(const CCalendar* cal, TimeValue t, int64_t delta) {
    if (!cal) return t + delta;
    return delta >= 0 ? cal->AddWorkTime(t, delta) : cal->SubtractWorkTime(t, -delta);
}

TimeValue ToWorkTime(const CCalendar* cal, TimeValue t) { return cal ? cal->AddWorkTime(t, 0) : t; }

int64_t CapDrag(int64_t v) { return std::clamp<int64_t>(v, 0, MaxDuration); }

}  // namespace

// --- Emptying and copying ---

void CProject::Clear() {
    CVexoDocBase* doc = GetDoc();
    if (doc) doc->Tell(ModelNotice::NoCurrentElement);
    const TimeValue now = TIME::Now();
    StatusTime = now;
    SummaryTask.OverallStart = now;
    // The places forget the tasks that go.
    std::unordered_set<const CBaseData*> gone(Tasks.begin(), Tasks.end());
    auto forget = [&](CPlaceArray& places) {
        for (CBaseData* d : places) static_cast<CPlace*>(d)->TaskList.RemoveWhere([&](CBaseData* t) { return gone.count(t) != 0; });
    };
    if (doc) forget(doc->GetPlaceArray());
    forget(Places);
    // So do the task pools, which count their members' values below.
    if (doc) {
        for (CBaseData* d : doc->TaskPools())
            static_cast<CTaskPool*>(d)->Tasks.RemoveWhere([&](CBaseData* t) { return gone.count(t) != 0; });
    }
    // Tasks first: they point into the other lists while they go.
    Tasks.RemoveAllItems(true);
    Assignments.RemoveAll();
    Links.RemoveAllItems(true);
    Efforts.RemoveAll();
    Actuals.RemoveAll();
    Supplies.RemoveAll();
    Targets.RemoveAll();
    Budget.RemoveAll();
    CalculationRows.RemoveAll();
    SummaryTask.Links.clear();
    SummaryTask.FirstRes = nullptr;
    KeptStarts.clear();
    ResetDateCache();
    if (doc) {
        for (CBaseData* d : doc->TaskPools()) static_cast<CTaskPool*>(d)->RecalcTotals();
    }
}

void CProject::CopyArraysFrom(CProject* other) {
    if (!other) return;
    Tasks.CopyFieldSettings(other->Tasks);
    Assignments.CopyFieldSettings(other->Assignments);
    Links.CopyFieldSettings(other->Links);
    Supplies.CopyFieldSettings(other->Supplies);
    Efforts.CopyFieldSettings(other->Efforts);
    WeekTasks.CopyFieldSettings(other->WeekTasks);
}

// --- Moving the project ---

void CProject::MoveToStart(TimeValue newStart) {
    TimeValue start = 32535244799, finish = 0;
    GetDateRange(start, finish);
    CTask* summary = GetSummaryTask();
    CCalendar* cal = summary->GetCalendar();
    const int64_t delta = cal ? cal->GetWorkTime(start, newStart) : newStart - start;
    CEditCommit commit(GetDoc());
    commit.Model();

    TimeValue plannedStart = 0, status = 0;
    if (delta != 0) {
        if (const TimeValue ps = GetPlannedStart(); ps > 0) plannedStart = MoveByWork(cal, ps, delta);
        if (StatusTime > 0) status = MoveByWork(cal, StatusTime, delta);
    }
    if (Tasks.IsEmpty() && plannedStart >= 1) {
        summary->SetMustStart(plannedStart, false);
        if (status > 0) StatusTime = ToWorkTime(cal, status);
    }

    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->Hidden) continue;
        const TimeValue ms = t->GetMustStart(), mf = t->GetMustFinish();
        if (ms > 0 && mf > 0) {
            // The window moves whole: the old finish must not refuse the
            // new start.
            const TimeValue s1 = MoveByWork(cal, ms, delta), f1 = MoveByWork(cal, mf, delta);
            t->ClearMustFinish();
            t->SetMustStart(s1, false);
            t->SetMustFinish(f1, false);
        } else if (ms > 0) {
            t->SetMustStart(MoveByWork(cal, ms, delta), false);
        } else if (mf > 0) {
            t->SetMustFinish(MoveByWork(cal, mf, delta), false);
        }
        CCalendar* own = t->GetCalendar();
        auto moveLimit = [&](TimeValue effective, TimeValue& member) {
            if (effective <= 0) return;
            const TimeValue moved = MoveByWork(cal, effective, delta);
            member = moved <= 0 ? 0 : ToWorkTime(own, moved);
        };
        moveLimit(t->GetStartNoEarlier(), t->StartNoEarlier);
        moveLimit(t->GetStartNoLater(), t->StartNoLater);
        moveLimit(t->GetFinishNoEarlier(), t->FinishNoEarlier);
        moveLimit(t->GetFinishNoLater(), t->FinishNoLater);
        if (t->ReadAct().Start > 0) t->SetAct(&BASECALC::Start, MoveByWork(cal, t->ReadAct().Start, delta));
        if (t->ReadAct().Finish > 0) {
            t->SetAct(&BASECALC::Finish, MoveByWork(cal, t->ReadAct().Finish, delta));
            if (t->ReadAct().Finish > 0) t->ActMoment = t->ReadAct().Finish;
        } else if (t->ActMoment > 0) {
            t->ActMoment = MoveByWork(cal, t->ActMoment, delta);
        }
    }

    // The status date moves also for a project without a fixed start.
    if (plannedStart > 0) summary->SetMustStart(plannedStart, false);
    if (status > 0) StatusTime = ToWorkTime(cal, status);
    if (const TimeValue pf = GetPlannedFinish(); pf > 0) summary->SetMustFinish(MoveByWork(cal, pf, delta), false);
    for (CBaseData* d : Supplies) {
        auto* s = static_cast<CSupply*>(d);
        if (s->Finished || s->Locked) s->Date = MoveByWork(cal, s->Date, delta);
        else s->Date = 0;
    }

    ResetDateCache();
    Recalculate();
    CalcSupplies(nullptr);
    if (CVexoDocBase* doc = GetDoc()) doc->Tell(ModelNotice::NoCurrentElement);
    commit.Push();
}

// --- Links of a copied sub-tree ---

void CProject::CopySubtreeLinks(CTask* task) {
    CProject* source = task ? OwnerProject(task) : nullptr;
    if (!source) return;
    // The last task of this project copied from each id.
    std::unordered_map<int, CTask*> copies;
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->CopiedFromId >= 0) copies[t->CopiedFromId] = t;
    }
    auto copyOf = [&](const CTask* t) -> CTask* {
        auto it = copies.find(t->Id);
        return it == copies.end() ? nullptr : it->second;
    };
    std::vector<CLink*> inside;
    for (CBaseData* d : source->Links) {
        auto* l = static_cast<CLink*>(d);
        if (l->IsActive() && l->Pred->IsWithin(task) && l->Succ->IsWithin(task)) inside.push_back(l);
    }
    for (CLink* l : inside) {
        auto* link = static_cast<CLink*>(Links.NewElement());
        link->CopyFrom(*l);
        link->Pred = copyOf(l->Pred);
        link->Succ = copyOf(l->Succ);
        AddLink(link, false, true, true, false, true);
    }
}

// --- Splitting a task along its place ---

void CProject::SplitTask(CTask* task, double step) {
    if (!task || step == 0) return;
    CPlace* place = task->GetPlace();
    if (!place) return;
    const float own0 = static_cast<float>(ValueOrZero(task->StartPos.Value));
    const float own1 = static_cast<float>(ValueOrZero(task->EndPos.Value));
    const float a = own0 != 0 ? own0 : static_cast<float>(ValueOrZero(place->StartPos.Value));
    const float b = own1 != 0 ? own1 : static_cast<float>(ValueOrZero(place->EndPos.Value));
    float s = static_cast<float>(std::fabs(step));
    const int n = static_cast<int>(std::fabs(b - a) / s + 0.99f);
    if (a > b) s = -s;
    if (n < 1) return;
    CEditCommit commit(GetDoc());
    commit.Collection(&Tasks);
    try {
        const int64_t duration = std::min<int64_t>(task->GetPlanDuration() / n, MaxDuration);
        const double amount = ValueOrZero(task->Plan.Amount) / n;
        const double cost = ValueOrZero(task->Plan.CostTask) / n;
        const double income = ValueOrZero(task->Plan.IncomeTask) / n;

        std::vector<CTask*> pieces;
        CTask* previous = nullptr;
        for (int k = 0; k < n; ++k) {
            auto* t = static_cast<CTask*>(Tasks.NewElement());
            t->Parent = task;
            Tasks.InsertTask(t, nullptr, previous, false, false);
            t->Copy(*task);
            t->Parent = task;
            t->SetPlace(place, true);
            // The last piece ends where the range ends, not a whole step on.
            const float from = a + static_cast<float>(k) * s;
            const float to = k + 1 == n ? b : a + static_cast<float>(k + 1) * s;
            t->StartPos.Value = from;
            t->EndPos.Value = to;
            t->SetEmptyRows(0);
            t->CopyAssignments(*task);
            t->CopyEffortsFrom(*task);
            t->Plan.CostTask = cost;
            t->Plan.IncomeTask = income;
            if (amount > 0) t->SetAmount(amount, 1, false);
            else t->SetDuration(CPeriod(duration), true, true);
            if (previous) {
                auto* link = static_cast<CLink*>(Links.NewElement());
                link->Pred = previous;
                link->Succ = t;
                link->Type = LinkType::FinishStart;
                link->SetLine(Options().DefaultLinkLine);
                t->MustStart = t->MustFinish = 0;
                t->StartNoEarlier = t->StartNoLater = 0;
                t->FinishNoEarlier = t->FinishNoLater = 0;
                AddLink(link, false, true, true, false, true);
            }
            pieces.push_back(t);
            previous = t;
        }

        bool removed = false;
        while (task->GetFirstRes()) {
            if (!task->RemoveAssignment(task->GetFirstRes(), false)) break;
            removed = true;
        }
        if (removed) task->RollUpValues();
        task->PlaceType = 0;

        Tasks.RenumberOutline();
        if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
        Recalculate();
        for (CTask* t : pieces) t->PlaceEfforts(t->Plan.Start);
    } catch (const std::exception&) {
        // What was made so far stays.
    }
    commit.Push(LoadResString(kSplitCaption));
}

// --- Drag ---

namespace {

// An image read back into the same objects a moment after it was written:
// in memory, links to itself, as undo images are.
void PrepareInPlaceImage(CVexoArchive& ar, CVexoDocBase* doc) {
    ar.SetGrowth(1024);
    ar.Version.SetCurrent();
    ar.LinkAllToSelf();
    ar.InMemoryCopy = true;
    ar.UndoImageFlag = 1;
    ar.Document = doc;
}

// Everything of a sub-tree that measuring the drag changes: each task's
// record with its links, assignments and efforts, read back in place.
class CSubtreeImage {
public:
    CSubtreeImage(CVexoDocBase* doc, std::vector<CTask*> tasks) : m_doc(doc), m_tasks(std::move(tasks)) {
        CVexoArchive out;
        Prepare(out);
        for (CTask* t : m_tasks) t->SerializeWith(out, true);
        m_bytes = out.TakeBytes();
    }
    void Restore() {
        CVexoArchive in(std::move(m_bytes));
        Prepare(in);
        for (CTask* t : m_tasks) t->SerializeWith(in, true);
    }

private:
    void Prepare(CVexoArchive& ar) { PrepareInPlaceImage(ar, m_doc); }
    CVexoDocBase* m_doc;
    std::vector<CTask*> m_tasks;
    std::vector<uint8_t> m_bytes;
};

// Records of other kinds that measuring the drag changes, read back in
// place.
class CRecordsImage {
public:
    CRecordsImage(CVexoDocBase* doc, std::vector<CBaseData*> records) : m_doc(doc), m_records(std::move(records)) {
        CVexoArchive out;
        Prepare(out);
        for (CBaseData* r : m_records) r->Serialize(out);
        m_bytes = out.TakeBytes();
    }
    void Restore() {
        try {
            CVexoArchive in(std::move(m_bytes));
            Prepare(in);
            for (CBaseData* r : m_records) r->Serialize(in);
        } catch (const std::exception&) {
            // The records were written a moment ago by the same objects.
        }
    }

private:
    void Prepare(CVexoArchive& ar) { PrepareInPlaceImage(ar, m_doc); }
    CVexoDocBase* m_doc;
    std::vector<CBaseData*> m_records;
    std::vector<uint8_t> m_bytes;
};

}  // namespace

void CProject::CalcTaskDrag(CTask* task) {
    if (!task || OwnerProject(task) != this) return;
    CVexoDocBase* doc = GetDoc();
    ResetDateCache();
    const TimeValue f0 = GetFinish(nullptr);
    // A task of kind 6 has no duration of its own.
    if (task->Type == 6) task->Plan.Dur = 0;

    std::vector<CTask*> inside;
    task->ForEachInPostOrder([&](CTask* t) { inside.push_back(t); });
    std::reverse(inside.begin(), inside.end());

    // The summary's change stamp and the links' lags are all that changes
    // outside the sub-tree's own records; dates follow from the passes.
    CTask* summary = GetSummaryTask();
    const TimeValue summaryChanged = summary->Changed;
    const CSharedText summaryChangedBy = summary->ChangedBy;
    const uint8_t summaryOwnModified = summary->OwnModified;
    const bool summaryModified = summary->Modified;
    CSubtreeImage image(doc, inside);
    // The zero durations pass the assignments' hours on to their resources
    // (and their parents): their records are read back as well.
    std::vector<CBaseData*> resources;
    for (CTask* t : inside)
        t->ForEachAssignment([&](CRes* a) {
            for (CBaseHier* r = a->Resource; r; r = r->Parent == r ? nullptr : r->Parent)
                if (std::find(resources.begin(), resources.end(), r) == resources.end()) resources.push_back(r);
        });
    CRecordsImage resourceImage(doc, resources);
    struct LinkState {
        CLink* Link;
        CPeriod Lag;
        double DurPct;
        uint8_t ErpChanged;
    };
    std::vector<LinkState> lags;
    for (CBaseData* l : Links) {
        auto* link = static_cast<CLink*>(l);
        if (link->Pred && link->Succ && link->Pred->IsWithin(task) && link->Succ->IsWithin(task))
            lags.push_back({link, link->Lag, link->DurPct, link->ErpChanged});
    }

    const bool bulk = doc ? doc->BulkOperation : false;
    if (doc) doc->BulkOperation = true;
    for (CTask* t : inside) {
        t->SetDuration(CPeriod(0), true, false);
        t->StartBuffer = CPeriod(0);
        t->EndBuffer = CPeriod(0);
        t->PctBuffer = CNumber(0.0);
        t->BufferFlags &= static_cast<uint8_t>(~6u);
    }
    for (const LinkState& s : lags) s.Link->SetLag(0);
    CalcEarlyDates();
    ResetDateCache();
    const TimeValue f1 = GetFinish(nullptr);
    CCalendar* cal = summary->GetCalendar();
    const int64_t drag = CapDrag(cal ? cal->GetWorkTime(f1, f0) : f0 - f1);

    for (const LinkState& s : lags) {
        s.Link->Lag = s.Lag;
        s.Link->DurPct = s.DurPct;
        s.Link->ErpChanged = s.ErpChanged;
    }
    try {
        image.Restore();
    } catch (const std::exception&) {
        // The records were written a moment ago by the same tasks.
    }
    summary->Changed = summaryChanged;
    summary->ChangedBy = summaryChangedBy;
    summary->OwnModified = summaryOwnModified;
    summary->Modified = summaryModified;
    resourceImage.Restore();
    for (CTask* t : inside) {
        if (t->TaskPool) t->TaskPool->RecalcTotals();
    }
    CalcEarlyDates();
    ResetDateCache();
    if (doc) {
        doc->BulkOperation = bulk;
        doc->Tell(ModelNotice::Properties);
    }
    task->DRAG = CPeriod(drag);
}

}  // namespace lumora
