// A named span of time of a project (a milestone of the document). The
// fields are independent: nothing derives the duration from the dates.
#pragma once

#include "erp/model/Record.h"

namespace lumora::erp {

#define LUMORA_ERP_TIME_RANGE_FIELDS(F)              \
    F(Id, id, int64_t)                               \
    F(PhantomId, phantomId, utility::string_t)       \
    F(ExternalId, externalId, utility::string_t)     \
    F(ProjectId, projectId, int64_t)                 \
    F(Name, name, utility::string_t)                 \
    F(StartDate, startDate, utility::datetime)       \
    F(EndDate, endDate, utility::datetime)           \
    F(Duration, duration, double)                    \
    F(DurationUnit, durationUnit, utility::string_t)

class TimeRange final : public Record<TimeRange> {
    LUMORA_ERP_RECORD(TimeRange, LUMORA_ERP_TIME_RANGE_FIELDS)
};

extern template class Record<TimeRange>;

}  // namespace lumora::erp
