// The document-wide recalculation after a change, the notices through which
// the model reaches the frame, and the relinking and id upkeep after loads.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "document/VexoDoc.h"
#include "model/core/Globals.h"
#include "model/options/VexoData.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/records/TimeValue.h"
#include "model/core/Time.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/run/PartialRun.h"

namespace lumora {

namespace {

// The value blocks that a summary task sums up.
void ForEachSumBlock(CTask& task, const std::function<void(BASECALC&)>& f) {
    f(task.Plan);
    task.EditAct(f);
    f(task.Rem);
    task.EditTgt(f);
    task.EditEffort(f);
}

}  // namespace

std::wstring OverloadRatioText(double value, double divisor) {
    const double ratio = divisor != 0 ? value / divisor : value;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", ratio);
    std::string text = buffer;
    if (text.find('e') != std::string::npos) {
        std::snprintf(buffer, sizeof buffer, "%32.8f", ratio);
        text = buffer;
        while (!text.empty() && text.back() == '0') text.pop_back();
        const size_t first = text.find_first_not_of(' ');
        text = first == std::string::npos ? std::string() : text.substr(first);
        while (!text.empty() && text.back() == ',') text.pop_back();
    }
    return FromUtf8(text);
}

void CVexoDoc::RecalcAll() {
    // Called for itself, the run cannot know what changed.
    if (!m_runFromUpkeep) m_runBounded = false;
    m_lastRunComplete = false;
    if (!AutoCalc) return;
    CTask* master = MasterProject ? &MasterProject->SummaryTask : nullptr;
    if (master) {
        master->pArray = &MasterProject->Tasks;
        ForEachSumBlock(*master, [](BASECALC& b) { b.Clear(true); });
    }
    // A run that goes through its passes rolls the resources' usage up over
    // the assignments of every project: after the last project's run, and
    // with nothing changed since, the usage is current without another
    // roll-up.
    bool usageCurrent = false;
    // The touched tasks go to the run of a lone project.
    const bool bounded = m_runBounded && m_projects->GetSize() == 1 && !master;
    // The spans below change what the resources sum: their one roll-up
    // follows the last of them, not every run as well.
    ValueGuard<bool> usageLater(UsageFollowsRun, SpansAfterRun);
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        const bool recalculated = Recalculated;
        Recalculated = false;
        p->RunTouched = bounded ? &m_runTouched : nullptr;
        p->Recalculate();
        p->RunTouched = nullptr;
        usageCurrent = Recalculated;
        Recalculated = Recalculated || recalculated;
        if (SpansAfterRun) {
            p->CalcSpanStarts();
            p->CalcSpanFinishes();
            usageCurrent = false;
        }
        if (master) {
            p->SummaryTask.pArray = &p->Tasks;
            master->Plan.Add(p->SummaryTask.Plan);
            master->EditAct([&](BASECALC& b) { b.Add(p->SummaryTask.ReadAct()); });
            master->Rem.Add(p->SummaryTask.Rem);
            const BASECALC effort = p->SummaryTask.EffortValues();
            master->EditEffort([&](BASECALC& b) { b.Add(effort); });
            master->EditTgt([&](BASECALC& b) { b.Add(p->SummaryTask.Tgt()); });
        }
    }
    bool complete = !master;
    for (CBaseData* d : *m_projects) complete = complete && static_cast<CProject*>(d)->LastRunComplete;
    ModelRan();
    if (master) {
        const CCalendar* calendar = master->GetCalendar();
        const int64_t work = calendar ? calendar->GetWorkTime(ContentStart, ContentFinish) : 0;
        master->Plan.Dur = CapSeconds(work);
    }
    if (!usageCurrent) ResourcePools().RecalcUsage();
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        if (!p->PartialRun || !p->PartialRun->KeepResourcesLater) continue;
        p->PartialRun->KeepResourcesLater = false;
        p->PartialRun->KeepResources(*p, ResourcePools());
    }
    EndRecalc(complete);
}

void CVexoDoc::ModelRan() {
    // The model is what a run gives: the next run needs to hear only of
    // what changes from here.
    m_runTouched.clear();
    m_runBounded = true;
    ContentStart = OpenEndTime;
    ContentFinish = 0;
    GetTimeRange(ContentStart, ContentFinish);
    RefreshNeeded = true;
}

void CVexoDoc::EndRecalc(bool complete) {
    ReportOverloads();
    m_lastRunComplete = complete;
    CChangeNotice notice;
    notice.Kind = ChangeKind::Recalculated;
    Notify(notice);
}

bool CVexoDoc::RunValuesCurrent() const {
    if (!m_runCurrent || RecalcNeeded || !AutoCalc || MasterProject) return false;
    // The image holds what the run writes of tasks, links, assignments,
    // places and resources; what it derives from actuals, efforts, supplies
    // and week tasks, a run makes again.
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        if (!p->Actuals.IsEmpty() || !p->Efforts.IsEmpty() || !p->Supplies.IsEmpty() || !p->WeekTasks.IsEmpty())
            return false;
    }
    return true;
}

void CVexoDoc::TakeImageRun() {
    // The tasks, links and assignments hold the run's values; the summary
    // and the document's lists, which the image does not hold as the run
    // leaves them, are summed over those as the run ends its passes.
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        p->CalcSummaryTask();
        // The starts before a run over the model are the model's own.
        p->KeptStarts.resize(static_cast<size_t>(p->Tasks.GetSize()));
        for (int i = 0; i < p->Tasks.GetSize(); ++i) p->KeptStarts[static_cast<size_t>(i)] = p->Tasks.GetTask(i)->GetStart(false);
        p->LastRunBounded = false;
        p->LastRunScope.clear();
        p->LastRunComplete = true;
        if (p->StartFinishHistory.size() < 2) p->StartFinishHistory = {p->ProjectStart, p->ProjectFinish};
    }
    SetModifiedFlag(true);
    TimeRangeStart = TimeRangeFinish = 0;
    Recalculated = true;
    ModelRan();
    EndRecalc(true);
}

std::vector<OverloadPeriod> CVexoDoc::GetOverloadPeriods(CResourcePool& resource) {
    std::vector<std::unique_ptr<CTimeValue>> periods;
    std::vector<OverloadPeriod> out;
    if (!resource.CollectOverloads(periods)) return out;
    out.reserve(periods.size());
    for (const auto& p : periods) out.push_back({p->Start, p->Finish, p->Values[0], 0});
    return out;
}

void CVexoDoc::ReportOverloads() {
    for (CBaseData* d : ResourcePools()) {
        auto* resource = static_cast<CResourcePool*>(d);
        const std::vector<OverloadPeriod> periods = GetOverloadPeriods(*resource);
        if (periods.empty()) continue;
        std::wstring text = resource->Name + L" : " + LoadResString(34600) + L"\n";
        for (const OverloadPeriod& o : periods) {
            text += TIME::Format(o.Start, L"%d.%m.%y") + L"-" + TIME::Format(o.Finish, L"%d.%m.%y") + L" (" +
                    OverloadRatioText(o.Value, o.Divisor) + L" " + LoadResString(76) + L")\n";
        }
        ShowMessageBox(text, Msg::Ok | Msg::IconWarning);
    }
}

void CVexoDoc::OnRecalculate() {
    {
        ValueGuard<bool> automatic(AutoCalc, true);
        SetRecalcFlag(true);
        // The central refresh runs the recalculation.
        RefreshAfterChange(0, nullptr, 0);
    }
    // The planner asked for this run.
    ReviewTheRun();
}

void CVexoDoc::ReviewTheRun() {
    if (m_reviewing || m_commit || UndoBatch || Loading) return;
    ValueGuard<bool> reviewing(m_reviewing, true);
    for (int round = 0; round < 2; ++round) {
        CProject* project = GetProject(-1);
        if (!project || !project->OfferScheduleFixes()) return;
        // The fix's step ran its own run: the rest of the upkeep and the
        // views follow it.
        RefreshAfterChange(ChangeKind::Refresh, 0, nullptr, Refresh::NoRecalc | Refresh::NotModified);
    }
}

// --- The central refresh ---

void CVexoDoc::RunUpkeep(int flags, UpkeepReport& report) {
    auto step = [&](const wchar_t* name) { report.Steps.push_back(name); };
    // Only a push's own refresh knows what its run is for.
    const bool fromPush = std::exchange(m_pushRefresh, false);
    if (RecalcNeeded && !fromPush) m_runBounded = false;
    step(L"document");
    CreateDefaultProject();
    if (Calendars().GetSize() == 0) AddDefaultCalendar();
    CProject* project = GetProject(-1);
    bool recalculated = false;
    if (RecalcNeeded) {
        DragInProgress = false;
        if (!(flags & Refresh::NoRecalc)) {
            // After a whole model read from an image that holds a complete
            // run's results, the run would only write them again.
            const bool take = std::exchange(m_takeImageRun, false) && AutoCalc && !MasterProject;
            step(take ? L"run of the image" : L"recalc");
            {
                ValueGuard<bool> upkeep(m_runFromUpkeep, true);
                if (take) TakeImageRun();
                else RecalcAll();
            }
            recalculated = report.Recalculated = true;
        }
        SetRecalcFlag(false);
    }
    if (!(flags & Refresh::NoLinkPreparation) && project) {
        step(L"links and extents");
        // The lists are built again unless the run just built them, or this
        // refresh changes no data, and nothing touched links or tasks since.
        if ((recalculated || (flags & Refresh::NotModified)) && project->LinksCurrent()) step(L"links kept");
        else project->BuildTaskLinks(nullptr);
        CalcExtents(recalculated, report);
    } else {
        // What changed meanwhile is known to no later run.
        m_extentsCurrent = false;
    }
    DistributeActuals();
    if (project) {
        project->BuildTaskWeekTasks(nullptr);
        project->DistributeActualsToWeekTasks();
    }
    if (!(flags & Refresh::NoLookupIndexes)) {
        step(L"lookup indexes");
        RebuildLookupIndexes(0, -1);
    }
    if (project) {
        if (project->Tasks.PoolCheckPending || project->Assignments.PoolCheckPending) project->CreateMissingPools();
        step(L"limits");
        project->CheckProjectBounds();
    }
    if (!(flags & Refresh::NotModified) && !m_backAtSaved) {
        step(L"modified");
        SetModifiedFlag(true);
    }
}

uint32_t CVexoDoc::ExtentOptions() {
    const CVexoData& o = Options();
    uint32_t bits = 0;
    for (bool on : {o.OverallWithTarget, o.OverallWithAssignments, o.OverallWithUserDates, o.OverallWithSupplies,
                    o.OverallWithWeekTasks, static_cast<bool>(o.ActualsWidenDates)})
        bits = bits << 1 | (on ? 1u : 0u);
    return bits;
}

void CVexoDoc::CalcExtents(bool recalculated, UpkeepReport& report) {
    // After a run over some parts alone, nothing outside them moved: their
    // tasks are all whose extents can differ, while every other extent is
    // the one the last step gave (and read with the same options).
    const uint32_t options = ExtentOptions();
    CProject* lone = m_projects->GetSize() == 1 && !MasterProject ? GetProject(0) : nullptr;
    const bool some = recalculated && m_extentsCurrent && options == m_extentOptions && lone && lone->LastRunBounded;
    if (some && lone->CalcSpanStartsOf(lone->LastRunScope)) {
        report.Steps.push_back(L"extents of the run's parts");
        lone->CalcSpanFinishesOf(lone->LastRunScope);
    } else {
        for (int i = 0; CProject* p = GetProject(i); ++i) p->CalcSpanStarts();
        for (int i = 0; CProject* p = GetProject(i); ++i) p->CalcSpanFinishes();
    }
    m_extentsCurrent = true;
    m_extentOptions = options;
}

void CVexoDoc::RefreshAfterChange(int hint, CBaseData* object, int flags) {
    // Asked inside a gesture, the refresh is the gesture's own, at its push.
    if (m_commit) {
        Gesture& g = *m_commit;
        if (!g.RefreshAsked) g.AskedFlags = flags;
        else g.AskedFlags &= flags;
        g.RefreshAsked = g.Model = true;
        if (hint) g.Hint = hint;
        if (!g.Object) g.Object = object;
        return;
    }
    RefreshAfterChange(ChangeKind::Refresh, hint, object, flags);
}

void CVexoDoc::RefreshInsideGesture(CBaseData* object) {
    if (!m_commit) return;
    SetRecalcFlag();
    // The gesture's own push marks the document changed.
    RefreshAfterChange(ChangeKind::Refresh, 0, object, Refresh::NotModified);
}

void CVexoDoc::RefreshAfterChange(ChangeKind kind, int64_t hint, CBaseData* object, int flags, const CUndo* step,
                                  int steps) {
    // The steps of a batch refresh once, after the last.
    if (UndoBatch) return;
    const bool cursor = !(flags & Refresh::NoWaitCursor);
    if (cursor && Progress) Progress->BeginWait(*this);
    struct EndWait {
        CVexoDoc& doc;
        bool on;
        ~EndWait() {
            if (on && doc.Progress) doc.Progress->EndWait(doc);
        }
    } endWait{*this, cursor};
    // A change that no undo step holds: no undo or redo brings the saved
    // state back after it.
    const bool stepped = kind == ChangeKind::Undo || kind == ChangeKind::Redo || (kind == ChangeKind::Edit && steps > 0);
    if (!(flags & Refresh::NotModified) && !stepped) SavedUndoPosition = std::min(SavedUndoPosition, -2);
    CChangeNotice notice;
    notice.Kind = kind;
    notice.Object = object;
    notice.Flags = flags;
    notice.Hint = hint;
    notice.Step = step;
    notice.Steps = steps;
    if (!(flags & Refresh::NoUpkeep)) {
        UpkeepReport report;
        {
            ValueGuard<bool> upkeep(m_inUpkeep, true);
            RunUpkeep(flags, report);
        }
        notice.Recalculated = report.Recalculated;
        notice.UpkeepSteps = std::move(report.Steps);
    } else if (!(flags & Refresh::NotModified) && !m_backAtSaved) {
        // Whether an undo step holds the change was settled above.
        Modified = true;
    }
    const bool runComplete = notice.Recalculated && m_lastRunComplete;
    Notify(notice);
    // The notice dropped the mark; the model is as this refresh's run left it.
    if (runComplete) m_runCurrent = true;
    // The views have seen that the run ran.
    Recalculated = false;
}

void CVexoDoc::Tell(ModelNotice what, const std::wstring& text) {
    CChangeNotice notice;
    switch (what) {
        case ModelNotice::NoCurrentElement: notice.Kind = ChangeKind::NoCurrentElement; break;
        case ModelNotice::Properties: notice.Kind = ChangeKind::Properties; break;
        case ModelNotice::Message:
            notice.Kind = ChangeKind::Message;
            notice.Text = text;
            break;
    }
    Notify(notice);
}

// --- Subscribers ---

void CVexoDoc::Subscribe(IDocumentListener* listener, ListenOrder order) {
    if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
    // After every listener of its order or an earlier one.
    const auto at = std::upper_bound(m_listenOrders.begin(), m_listenOrders.end(), order);
    const auto index = at - m_listenOrders.begin();
    m_listenOrders.insert(at, order);
    m_listeners.insert(m_listeners.begin() + index, listener);
}

void CVexoDoc::Unsubscribe(IDocumentListener* listener) {
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) return;
    m_listenOrders.erase(m_listenOrders.begin() + (it - m_listeners.begin()));
    m_listeners.erase(it);
}

void CVexoDoc::Notify(const CChangeNotice& notice) {
    if (IsChange(notice.Kind)) ForgetAppliedImage();
    // A listener may leave (or others join) while it hears the notice: the
    // list as it stood is walked, and those that left are passed over.
    const std::vector<IDocumentListener*> listeners = m_listeners;
    const std::weak_ptr<bool> alive = m_alive;
    for (IDocumentListener* listener : listeners) {
        if (alive.expired()) return;
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) continue;
        listener->OnDocumentChanged(*this, notice);
    }
}

CDocumentSubscription::CDocumentSubscription(CVexoDoc& doc, IDocumentListener& listener)
    : m_doc(&doc), m_listener(&listener), m_alive(doc.AliveToken()) {
    doc.Subscribe(&listener);
}

void CDocumentSubscription::Reset() {
    if (m_doc && !m_alive.expired()) m_doc->Unsubscribe(m_listener);
    m_doc = nullptr;
    m_listener = nullptr;
    m_alive.reset();
}

void CChangeSubscription::Follow(CVexoDoc* doc) {
    if (doc && doc == Document()) return;
    if (CVexoDoc* old = Document()) old->Unsubscribe(this);
    m_doc = doc;
    m_alive = doc ? std::weak_ptr<bool>(doc->AliveToken()) : std::weak_ptr<bool>();
    if (doc) doc->Subscribe(this, m_order);
}

CProgressScope::CProgressScope(CVexoDoc& doc, int lower, int upper, bool show)
    : m_doc(doc), m_progress(show ? doc.Progress : nullptr) {
    if (m_progress) m_progress->ShowProgress(m_doc, lower, upper);
}

void CProgressScope::Step(int position) {
    if (m_progress) m_progress->SetProgress(m_doc, position);
}

void CProgressScope::End() {
    if (!m_progress) return;
    IDocumentProgress* progress = m_progress;
    m_progress = nullptr;
    progress->HideProgress(m_doc);
}

// --- Relinking and id upkeep ---

// The per-project relinks all write document-wide objects (the places' task
// lists, the pools' counts and spans, the resources' spans), so they run
// one project after another.
void CVexoDoc::RelinkData(int code, Usage usage) {
    if (code == 0 || code == DataType::Place) {
        for (CBaseData* d : GetPlaceArray()) static_cast<CPlace*>(d)->TaskList.Clear();
    }
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        switch (code) {
            case 0:
                p->Tasks.AssignPlaces(false, false);
                p->Tasks.AssignTaskPools();
                p->Assignments.LinkToResourcePools();
                break;
            case DataType::Task:
            case DataType::TaskPool: p->Tasks.AssignTaskPools(); break;
            case DataType::Assignment:
            case DataType::Resource: p->Assignments.LinkToResourcePools(); break;
            case DataType::Place: p->Tasks.AssignPlaces(false, false); break;
            case DataType::SupplyPool:
            case DataType::Supply: p->CalcSupplies(nullptr); break;
            default: break;
        }
    }
    if ((code == 0 || code == DataType::WeekTaskPool) && usage == Usage::Sum) ResourcePools().RecalcUsage();
}

void CVexoDoc::RecalcPlaces(bool relinked) {
    // The pools by name, first in outline order winning: built once.
    std::unordered_map<std::wstring, CTaskPool*> pools;
    TaskPools().ForEachInOutline([&](CBaseHier* h) { pools.emplace(static_cast<CTaskPool*>(h)->Name, static_cast<CTaskPool*>(h)); });
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        if (!relinked) p->Tasks.AssignPlaces(false, false);
        for (CBaseData* td : p->Tasks) {
            auto* task = static_cast<CTask*>(td);
            CTaskPool* pool = nullptr;
            if (task->TaskPool) {
                auto it = pools.find(task->TaskPool->Name);
                pool = it != pools.end() ? it->second : task->TaskPool;
            }
            // The pools' totals follow in the project's roll-up.
            task->TaskPool = pool;
            if (!pool) continue;
            const TimeValue start = task->GetStart(false);
            const TimeValue finish = task->GetFinish();
            // The pool's span as its dates answer it, its parents ending no
            // earlier than it.
            if (pool->EarlyStart == 0 || pool->EarlyStart > start) {
                pool->EarlyStart = start;
                pool->Modified = true;
            }
            if (pool->EarlyFinish == 0 || pool->EarlyFinish < finish) pool->RaiseEarlyFinish(finish);
        }
        if (!relinked) p->Assignments.LinkToResourcePools();
        p->CalcSupplies(nullptr);
    }
}

void CVexoDoc::ClearArrayCaches() {
    auto give = [](CBaseArray& list) { list.AssignMissingIds(); };
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        for (CBaseArray* list : {static_cast<CBaseArray*>(&p->Tasks), static_cast<CBaseArray*>(&p->Assignments),
                                 static_cast<CBaseArray*>(&p->Links), static_cast<CBaseArray*>(&p->WeekTasks),
                                 static_cast<CBaseArray*>(&p->Supplies), static_cast<CBaseArray*>(&p->Actuals)})
            give(*list);
    }
    give(TaskPools());
    give(ResourcePools());
    give(Calendars());
    give(GetPlaceArray());
}

void CVexoDoc::RecalcTaskPools(CCalendar* calendar) {
    // A cached pointer of that calendar (or of any, for null) is dropped, so
    // that the next look-up finds the calendar again by its id: nothing
    // keeps pointing at a calendar that is about to go.
    auto forget = [calendar](CBaseData& e) {
        CCalendarRecord* cached = e.CalendarCache.load();
        if (cached && (!calendar || cached == calendar || cached->Id == calendar->Id)) e.CalendarCache.store(nullptr);
    };
    ForEachCollection([&](CBaseArray& list) {
        ParallelFor(list.GetSize(), kParallelGrainOneField, [&](int i) {
            if (CBaseData* e = list.GetAt(i)) forget(*e);
        });
    });
    // The projects are in the project list; the master project is not.
    if (MasterProject) forget(*MasterProject);
}

void CVexoDoc::DistributeActuals() {
    // A single-project document distributes its current project's actuals.
    if (!MultiProject) {
        if (CProject* p = GetProject(-1)) p->DistributeActuals();
        return;
    }
    for (CBaseData* d : *m_projects) static_cast<CProject*>(d)->DistributeActuals();
}

void CVexoDoc::ClearTaskMarks() {
    for (CBaseData* d : *m_projects) {
        auto& tasks = static_cast<CProject*>(d)->Tasks;
        ParallelFor(tasks.GetSize(), kParallelGrainOneField, [&](int i) { tasks.GetTask(i)->LinkMarks = 0; });
    }
}

}  // namespace lumora
