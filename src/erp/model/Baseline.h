// Baselines: Baseline is one saved baseline of one task, with its id held
// as text; ProjectBaseline names one baseline of the project, with a
// numeric id like every other record.
#pragma once

#include "erp/model/Record.h"

namespace lumora::erp {

#define LUMORA_ERP_BASELINE_FIELDS(F)                 \
    F(Id, id, utility::string_t)                      \
    F(StartDate, startDate, utility::datetime)        \
    F(EndDate, endDate, utility::datetime)            \
    F(DurationUnit, durationUnit, utility::string_t)  \
    F(Duration, duration, double)

#define LUMORA_ERP_PROJECT_BASELINE_FIELDS(F)        \
    F(Id, id, int64_t)                               \
    F(PhantomId, phantomId, utility::string_t)       \
    F(ExternalId, externalId, utility::string_t)     \
    F(ProjectId, projectId, int64_t)                 \
    F(OrderNumber, orderNumber, int32_t)             \
    F(Name, name, utility::string_t)

class Baseline final : public Record<Baseline> {
    LUMORA_ERP_RECORD(Baseline, LUMORA_ERP_BASELINE_FIELDS)
};

class ProjectBaseline final : public Record<ProjectBaseline> {
    LUMORA_ERP_RECORD(ProjectBaseline, LUMORA_ERP_PROJECT_BASELINE_FIELDS)
};

extern template class Record<Baseline>;
extern template class Record<ProjectBaseline>;

}  // namespace lumora::erp
