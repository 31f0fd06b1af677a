#include "model/schedule/project/DocumentBase.h"

#include "model/schedule/project/CalendarPointers.h"

#include <unordered_map>

#include "model/schedule/fields/ScheduleFormulas.h"
#include "model/schedule/places/Area.h"
#include "model/schedule/pools/EffortPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/SaveCommentPrompt.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/core/Time.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/tasks/TaskReads.h"

namespace lumora {

namespace {
SaveCommentPrompt& CommentPrompt() {
    static SaveCommentPrompt prompt;
    return prompt;
}
}  // namespace

void SetSaveCommentPrompt(SaveCommentPrompt prompt) { CommentPrompt() = std::move(prompt); }

bool AskSaveCommentText(std::wstring& comment) {
    if (!CommentPrompt()) return false;
    std::wstring edited = comment;
    if (!CommentPrompt()(edited)) return false;
    comment = edited;
    return true;
}

TimeValue CVexoDocBase::FindTimeRange(TimeValue& start, TimeValue& finish) {
    static const TimeValue limit = TIME::MakeTime(2099, 1, 1);
    if (start == 0) start = OpenEndTime;
    for (CBaseData* d : *m_projects) {
        TimeValue s = 0, f = 0;
        d->GetStartFinish(s, f);
        if (s > 0 && s < start) start = s;
        if (f > finish) finish = f;
    }
    if (CBaseArray* resources = CVexoDocBase::GetDataArray(DataType::Resource, -1)) {
        for (CBaseData* r : *resources) {
            const TimeValue s = r->GetStart();
            const TimeValue f = r->GetFinish();
            if (s > 0 && s < start) start = s;
            if (f > finish) finish = f;
        }
    }
    if (start > limit) start = limit;
    if (finish > limit) finish = limit;
    return finish;
}

void CVexoDocBase::GetKnownTimeRange(TimeValue& start, TimeValue& finish) {
    if (TimeRangeFinish > 0) {
        start = TimeRangeStart;
        finish = TimeRangeFinish;
        return;
    }
    start = OpenEndTime;
    finish = 0;
    FindTimeRange(start, finish);
}

CVexoDocBase::CVexoDocBase()
    : m_places(new CPlaceArray),
      m_projects(new CProjectArray),
      m_calendars(new CCalArray),
      m_milestones(new CMilestoneArray) {
    // The records' calculated fields evaluate through the schedule's evaluator.
    UseScheduleFormulas();
    m_projects->Document = this;
    m_calendars->Document = this;
    m_milestones->Document = this;
    m_taskPools.reset(new CTaskPoolArray);
    m_taskPools->Document = this;
    m_places->Document = this;
    m_resourcePools = std::make_unique<CResourcePoolArray>();
    m_resourcePools->Document = this;
    m_supplyPools = std::make_unique<CSupplyPoolArray>();
    m_supplyPools->Document = this;
    m_areas = std::make_unique<CAreaArray>();
    m_areas->Document = this;
    m_effortPools = std::make_unique<CEffortPoolArray>();
    m_effortPools->Document = this;
    m_weekTaskPools = std::make_unique<CWeekTaskPoolArray>();
    m_weekTaskPools->Document = this;
    m_calendars->SetOnRemoved([this] { ForgetCalendarPointers(*this); });
}

CVexoDocBase::~CVexoDocBase() {
    m_calendars->SetOnRemoved(nullptr);
    if (ActiveDocument() == this) SetActiveDocument(nullptr);
}

CBaseArray& CVexoDocBase::CalendarList() { return *m_calendars; }

CHierArray& CVexoDocBase::ProjectList() { return *m_projects; }

CBaseArray* CVexoDocBase::GetDataArray(int typeCode, int projectIndex) {
    switch (typeCode) {
        case DataType::Project: return m_projects.get();
        case DataType::Calendar: return m_calendars.get();
        case DataType::Milestone: return m_milestones.get();
        case DataType::Assignment: {
            CProject* p = GetProject(projectIndex);
            return p ? &p->Assignments : nullptr;
        }
        case DataType::TaskPool: return m_taskPools.get();
        case DataType::Place: return m_places.get();
        case DataType::Effort: {
            CProject* p = GetProject(projectIndex);
            return p ? &p->Efforts : nullptr;
        }
        case DataType::WeekTask: {
            CProject* p = GetProject(projectIndex);
            return p ? &p->WeekTasks : nullptr;
        }
        case DataType::Resource: return m_resourcePools.get();
        case DataType::SupplyPool: return m_supplyPools.get();
        case DataType::Area: return m_areas.get();
        // Code 18 also names the progress rows of a task; the document's
        // lookup answers it with the effort pools.
        case DataType::ProgressRow: return m_effortPools.get();
        case DataType::WeekTaskPool: return m_weekTaskPools.get();
        case DataType::Supply: {
            CProject* p = GetProject(projectIndex);
            return p ? &p->Supplies : nullptr;
        }
        case DataType::PeriodValue: {
            CProject* p = GetProject(projectIndex);
            return p ? &p->Actuals : nullptr;
        }
        default: return nullptr;
    }
}

void CVexoDocBase::RemoveNotesOf(CBaseData* owner) {
    if (!owner) return;
    for (CBaseData* p : *m_projects) static_cast<CProject*>(p)->Notes.RemoveNotesOf(owner);
    if (MasterProject) MasterProject->Notes.RemoveNotesOf(owner);
}

CProject* CVexoDocBase::GetProject(int index) const {
    if (index < 0) index = 0;
    if (index >= m_projects->GetSize()) return nullptr;
    return m_projects->GetProject(index);
}

CProject* CVexoDocBase::GetLastProject() const {
    int n = m_projects->GetSize();
    return n > 0 ? m_projects->GetProject(n - 1) : nullptr;
}

void CVexoDocBase::AddProject(CProject* project) {
    m_projects->Add(project);
    project->Assignments.Document = this;
    project->Actuals.Document = this;
    project->Efforts.Document = this;
    project->WeekTasks.Document = this;
    project->Supplies.Document = this;
    if (MasterProject) project->IsSubProject = true;
    if (MasterProject && MasterProject != project) {
        // A sub-project's tasks and assignments take their field definitions
        // and settings from the master project's lists.
        project->Tasks.Master = &MasterProject->Tasks;
        project->Assignments.Master = &MasterProject->Assignments;
    }
}

// --- Calendar references of the document ---

void CVexoDocBase::ForEachProject(const std::function<void(CProject&)>& fn) {
    const int n = Projects().GetSize();
    for (int i = 0; i < n; ++i)
        if (CProject* p = GetProject(i)) fn(*p);
    if (MasterProject && Projects().IndexOf(MasterProject) < 0) fn(*MasterProject);
}

void CVexoDocBase::ForEachCollection(const std::function<void(CBaseArray&)>& fn) {
    fn(*m_projects);
    fn(*m_calendars);
    fn(*m_milestones);
    if (m_taskPools) fn(*m_taskPools);
    if (m_places) fn(*m_places);
    if (m_resourcePools) fn(*m_resourcePools);
    if (m_supplyPools) fn(*m_supplyPools);
    if (m_areas) fn(*m_areas);
    if (m_effortPools) fn(*m_effortPools);
    for (CBaseData* d : *m_projects) {
        auto* p = static_cast<CProject*>(d);
        fn(p->Assignments);
        fn(p->Actuals);
        fn(p->Supplies);
    }
}

std::vector<std::pair<int32_t, int32_t>> CVexoDocBase::CompactCalendarIds() {
    std::vector<std::pair<int32_t, int32_t>> changes;
    for (int i = 0; i < m_calendars->GetSize(); ++i) {
        const CCalendar* c = m_calendars->GetCalendar(i);
        if (c->Id != i + 1) changes.emplace_back(c->Id, i + 1);
    }
    RenumberCalendars(changes);
    return changes;
}

void CVexoDocBase::RenumberCalendars(const std::vector<std::pair<int32_t, int32_t>>& changes) {
    if (changes.empty()) return;
    std::unordered_map<int32_t, int32_t> map(changes.begin(), changes.end());
    for (int i = 0; i < m_calendars->GetSize(); ++i) {
        CCalendar* c = m_calendars->GetCalendar(i);
        auto it = map.find(c->Id);
        if (it == map.end()) continue;
        c->Id = it->second;
        for (int k = 0; k < c->Exceptions.GetSize(); ++k) c->Exceptions[k].SetCalendarPtr(c);
    }
    m_calendars->IdsChanged();
    if (m_calendars->HasIdIndex()) m_calendars->RebuildIdIndex();
    m_calendars->RecalcMaxId();
    ForEachCollection([&](CBaseArray& list) {
        if (&list == m_calendars.get()) return;
        for (CBaseData* d : list) {
            if (!d) continue;
            auto it = map.find(d->CalendarId);
            if (it != map.end()) d->CalendarId = it->second;
        }
    });
    // The embedded summary tasks are in no collection.
    auto summary = [&](CProject* p) {
        if (!p) return;
        CBaseHier* task = AsItem(&p->SummaryTask);
        auto it = map.find(task->CalendarId);
        if (it != map.end()) task->CalendarId = it->second;
    };
    for (CBaseData* d : *m_projects) summary(static_cast<CProject*>(d));
    summary(MasterProject);
}

}  // namespace lumora
