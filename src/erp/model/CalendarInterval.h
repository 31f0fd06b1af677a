// One working or non-working stretch of a calendar: dated by its two dates,
// or recurring by its two texts, which the record never parses.
#pragma once

#include "erp/model/Record.h"

namespace lumora::erp {

#define LUMORA_ERP_CALENDAR_INTERVAL_FIELDS(F)                     \
    F(StartDate, startDate, utility::datetime)                     \
    F(EndDate, endDate, utility::datetime)                         \
    F(RecurrentStartDate, recurrentStartDate, utility::string_t)   \
    F(RecurrentEndDate, recurrentEndDate, utility::string_t)       \
    F(Name, name, utility::string_t)                               \
    F(IsWorking, isWorking, bool)

class CalendarInterval final : public Record<CalendarInterval> {
    LUMORA_ERP_RECORD(CalendarInterval, LUMORA_ERP_CALENDAR_INTERVAL_FIELDS)
};

extern template class Record<CalendarInterval>;

}  // namespace lumora::erp
