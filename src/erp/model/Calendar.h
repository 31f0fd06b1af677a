// A working-time calendar with its intervals and its child calendars.
// Calendar travels in the load response and the project payload;
// SyncableCalendar, the calendar of a sync request, holds one change set of
// intervals in place of the list. The children of both are Calendars.
#pragma once

#include "erp/model/CalendarInterval.h"
#include "erp/model/Record.h"

namespace lumora::erp {

class Calendar;
class CalendarIntervalChanges;

// The fields that both calendars share, in their order.
#define LUMORA_ERP_CALENDAR_COMMON_FIELDS(F)                           \
    F(Id, id, int64_t)                                                 \
    F(PhantomId, phantomId, utility::string_t)                         \
    F(ExternalId, externalId, utility::string_t)                       \
    F(Name, name, utility::string_t)                                   \
    F(ProjectId, projectId, int64_t)                                   \
    F(UnspecifiedTimeIsWorking, unspecifiedTimeIsWorking, bool)        \
    F(ParentId, parentId, utility::string_t)                           \
    F(Children, children, std::vector<std::shared_ptr<Calendar>>)

#define LUMORA_ERP_CALENDAR_FIELDS(F)  \
    LUMORA_ERP_CALENDAR_COMMON_FIELDS(F) \
    F(Intervals, intervals, std::vector<std::shared_ptr<CalendarInterval>>)

#define LUMORA_ERP_SYNCABLE_CALENDAR_FIELDS(F) \
    LUMORA_ERP_CALENDAR_COMMON_FIELDS(F)        \
    F(Intervals, intervals, std::shared_ptr<CalendarIntervalChanges>)

class Calendar final : public Record<Calendar> {
    LUMORA_ERP_RECORD(Calendar, LUMORA_ERP_CALENDAR_FIELDS)
};

class SyncableCalendar final : public Record<SyncableCalendar> {
    LUMORA_ERP_RECORD(SyncableCalendar, LUMORA_ERP_SYNCABLE_CALENDAR_FIELDS)
};

extern template class Record<Calendar>;
extern template class Record<SyncableCalendar>;

}  // namespace lumora::erp
