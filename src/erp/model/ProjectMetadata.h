// One project of the service: its number, names, dates and working-time
// figures. The service's project list is an array of these; the load
// response, the project payload and the sync request each hold one.
#pragma once

#include "erp/model/Record.h"

namespace lumora::erp {

#define LUMORA_ERP_PROJECT_METADATA_FIELDS(F)      \
    F(Id, id, int64_t)                             \
    F(ExternalId, externalId, utility::string_t)   \
    F(Name, name, utility::string_t)               \
    F(Code, code, utility::string_t)               \
    F(StartDate, startDate, utility::datetime)     \
    F(EndDate, endDate, utility::datetime)         \
    F(HoursPerDay, hoursPerDay, int32_t)           \
    F(DaysPerWeek, daysPerWeek, int32_t)           \
    F(DaysPerMonth, daysPerMonth, int32_t)         \
    F(CalendarPhantomId, calendarPhantomId, utility::string_t) \
    F(Created, created, utility::datetime)         \
    F(Calendar, calendar, int64_t)

class ProjectMetadata final : public Record<ProjectMetadata> {
    LUMORA_ERP_RECORD(ProjectMetadata, LUMORA_ERP_PROJECT_METADATA_FIELDS)
};

extern template class Record<ProjectMetadata>;

}  // namespace lumora::erp
