#include "erp/ProjectToModel.h"

#include <algorithm>
#include <limits>

#include "document/VexoDoc.h"
#include "erp/ServiceTime.h"
#include "erp/TaskToModel.h"
#include "erp/model/ProjectPayload.h"
#include "erp/model/Resource.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::erp {

namespace {

constexpr double kLagDaySeconds = 28800.0;

std::string PhantomOf(CTask& task) {
    if (task.MirvoPhantomId.empty()) task.MirvoPhantomId = NewPhantomId();
    return ToUtf8(task.MirvoPhantomId);
}

// The model of a task tree as the task conversion fills it, with the
// phantom id set also on tasks that go by a service number, so that links
// and assignments can name every task inside the body.
void AddPhantoms(CTask& task, Task& model) {
    if (!model.phantomIdIsSet()) model.setPhantomId(PhantomOf(task));
    if (!model.childrenIsSet()) return;
    const auto& children = model.getChildren();
    size_t i = 0;
    for (CBaseHier* c = task.FirstChild; c && c != &task && i < children.size(); c = c->NextSibling(), ++i)
        AddPhantoms(*static_cast<CTask*>(c), *children[i]);
}

bool InProject(CTask* task, CProject& project) { return task && task->pArray == &project.Tasks; }

}  // namespace

CalendarFigures FiguresOf(const CCalendar* calendar) {
    CalendarFigures f;
    if (!calendar) return f;
    const int64_t days = calendar->WorkWeek.WorkDayCount;
    f.daysPerWeek = static_cast<int32_t>(days);
    if (days > 0) f.hoursPerDay = static_cast<int32_t>(calendar->WeekWorkSeconds() / days / 3600);
    return f;
}

std::shared_ptr<Calendar> MirvoCalendarToModel(CCalendar& calendar) {
    auto model = std::make_shared<Calendar>();
    model->setName(ToUtf8(calendar.Name));
    calendar.PhantomId = NewPhantomId();
    model->setPhantomId(ToUtf8(calendar.PhantomId));
    model->setExternalId(std::to_string(calendar.Id));
    std::vector<std::shared_ptr<CalendarInterval>> intervals;
    for (int w = 0; w < 7; ++w) {
        const CWorkDay& day = calendar.WorkWeek.Days[w + 1];
        std::wstring start, end;
        const bool working = day.WorkSeconds != 0;
        day.FormatServiceTimes(w, start, end, !working);
        auto interval = std::make_shared<CalendarInterval>();
        interval->setRecurrentStartDate(ToUtf8(start));
        interval->setRecurrentEndDate(ToUtf8(end));
        interval->setIsWorking(working);
        intervals.push_back(interval);
    }
    for (int i = 0; i < calendar.GetExceptionCount(); ++i) {
        CHoliday& day = calendar.GetException(i);
        auto interval = std::make_shared<CalendarInterval>();
        interval->setStartDate(ServiceFromLocal(day.GetStart()));
        interval->setEndDate(ServiceFromLocal(day.GetFinish()));
        interval->setName(ToUtf8(day.Name));
        interval->setIsWorking(false);
        intervals.push_back(interval);
    }
    model->setIntervals(intervals);
    return model;
}

CResourcePool& MirvoResourceToModel(CResourcePool& resource, const std::shared_ptr<Resource>& model) {
    if (resource.MirvoId > 0) model->setId(resource.MirvoId);
    if (resource.PhantomId.empty()) resource.PhantomId = NewPhantomId();
    model->setPhantomId(ToUtf8(resource.PhantomId));
    model->setName(ToUtf8(resource.Name));
    return resource;
}

std::shared_ptr<ProjectPayload> BeginProjectBody(CVexoDoc& doc, CProject& project) {
    auto body = std::make_shared<ProjectPayload>();
    auto meta = std::make_shared<ProjectMetadata>();
    meta->setName(ToUtf8(project.SummaryTask.Name));
    meta->setCode(ToUtf8(project.SummaryTask.Code));
    const CalendarFigures figures = FiguresOf(project.GetCalendar());
    meta->setHoursPerDay(figures.hoursPerDay);
    meta->setDaysPerWeek(figures.daysPerWeek);

    std::vector<std::shared_ptr<Calendar>> calendars;
    for (CBaseData* d : doc.Calendars()) {
        auto* c = static_cast<CCalendar*>(d);
        calendars.push_back(MirvoCalendarToModel(*c));
        // The document's base calendar; the last one marked wins.
        if (c->IsDefault) meta->setCalendarPhantomId(ToUtf8(c->PhantomId));
    }
    body->setCalendars(calendars);
    body->setProjectMetadata(meta);

    std::vector<std::shared_ptr<Task>> tasks;
    int32_t index = 1;
    for (CBaseHier* h = project.Tasks.FirstRoot; h; h = h->NextSibling()) {
        auto* t = static_cast<CTask*>(h);
        auto model = std::make_shared<Task>();
        model->setParentIndex(index++);
        MirvoTaskToModel(*t, model, true);
        AddPhantoms(*t, *model);
        tasks.push_back(model);
        if (tasks.size() > static_cast<size_t>(project.Tasks.GetSize())) break;
    }
    body->setTasks(tasks);

    std::vector<std::shared_ptr<Dependency>> dependencies;
    for (CBaseData* d : project.Links) {
        auto* link = static_cast<CLink*>(d);
        // A link without both ends in the project names nothing the body holds.
        if (!InProject(link->Pred, project) || !InProject(link->Succ, project)) continue;
        auto dep = std::make_shared<Dependency>();
        dep->setId(0);
        dep->setPhantomId(ToUtf8(NewPhantomId()));
        dep->setExternalId(std::to_string(link->Id));
        dep->setType(link->GetErpLinkType());
        const int64_t lag = std::clamp<int64_t>(link->GetDuration().Seconds, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
        dep->setLag(static_cast<double>(lag) / kLagDaySeconds);
        dep->setLagUnit("day");
        dep->setProjectId(project.Id);
        dep->setActive(link->IsActive());
        dep->setFrom(PhantomOf(*link->Pred));
        dep->setTo(PhantomOf(*link->Succ));
        dependencies.push_back(dep);
    }
    body->setDependencies(dependencies);
    return body;
}

void FinishProjectBody(CVexoDoc& doc, CProject& project, ProjectPayload& body) {
    std::vector<std::shared_ptr<Assignment>> assignments;
    for (CBaseData* d : project.Assignments) {
        auto* a = static_cast<CRes*>(d);
        if (!InProject(a->Task, project)) continue;
        auto model = std::make_shared<Assignment>();
        model->setId(0);
        model->setPhantomId(ToUtf8(NewPhantomId()));
        model->setProjectId(project.Id);
        model->setUnits(a->Plan.Crew() * 100.0);
        if (a->Resource) model->setResourceId(a->Resource->MirvoId);
        model->setEvent(PhantomOf(*a->Task));
        assignments.push_back(model);
    }
    body.setAssignments(assignments);

    std::vector<std::shared_ptr<TimeRange>> ranges;
    for (CBaseData* d : doc.Milestones()) {
        auto* m = static_cast<CHoliday*>(d);
        auto range = std::make_shared<TimeRange>();
        range->setExternalId(std::to_string(m->Id));
        range->setName(ToUtf8(m->Name));
        range->setStartDate(ServiceFromLocal(m->GetStart()));
        range->setEndDate(ServiceFromLocal(m->GetFinish()));
        ranges.push_back(range);
    }
    body.setTimeRanges(ranges);
}

}  // namespace lumora::erp
