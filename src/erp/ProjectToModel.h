// A whole project of the document as the body with which the export
// creates a project on the service: the metadata, every calendar with its
// weekdays and exception days, the task trees, the links, the assignments
// and the milestones. Elements that the body names before the service has
// numbered them go under phantom ids: a calendar gets a new one at every
// export, a task keeps its own (made when it has none), a resource keeps the
// one it was first sent under. Every "from", "to" and "event" names a task's
// phantom id, which the same body carries. Times go out by the one rule of
// ServiceTime, so that an export read back by a load gives the same dates.
#pragma once

#include <cstdint>
#include <memory>

namespace lumora {
class CVexoDoc;
class CProject;
class CCalendar;
class CResourcePool;
}  // namespace lumora

namespace lumora::erp {

class ProjectPayload;
class Resource;
class Calendar;

// Hours per day (the week's work over its work days, whole hours) and the
// work days per week of a calendar; 0 and 0 for one without work days.
struct CalendarFigures {
    int32_t hoursPerDay = 0;
    int32_t daysPerWeek = 0;
};
CalendarFigures FiguresOf(const CCalendar* calendar);

// The calendar as the service's model, under a new phantom id that the
// calendar keeps until the next export: its seven weekdays ("on Mon at
// 08:00" to the end of the day's last interval, a day off from its midnight
// to the next) and its exception days.
std::shared_ptr<Calendar> MirvoCalendarToModel(CCalendar& calendar);

// The resource as the service's model: its number when it has one, its
// phantom id (made once and kept), its plain name.
CResourcePool& MirvoResourceToModel(CResourcePool& resource, const std::shared_ptr<Resource>& model);

// The body before the resources are matched: the metadata, the calendars,
// the task trees and the dependencies.
std::shared_ptr<ProjectPayload> BeginProjectBody(CVexoDoc& doc, CProject& project);
// The rest, which reads the resources' service numbers: the assignments and
// the time ranges of the milestones.
void FinishProjectBody(CVexoDoc& doc, CProject& project, ProjectPayload& body);

}  // namespace lumora::erp
