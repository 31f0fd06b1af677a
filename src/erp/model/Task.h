// One task of the service, with its child tasks (so one Task carries a whole
// subtree of the service's outline) and its baselines. "parentId" is text
// although "id" and "projectId" are numbers.
#pragma once

#include "erp/model/Baseline.h"
#include "erp/model/Record.h"

namespace lumora::erp {

class Task;

#define LUMORA_ERP_TASK_FIELDS(F)                                  \
    F(Id, id, int64_t)                                             \
    F(PhantomId, phantomId, utility::string_t)                     \
    F(ExternalId, externalId, utility::string_t)                   \
    F(Name, name, utility::string_t)                               \
    F(PercentDone, percentDone, int32_t)                           \
    F(StartDate, startDate, utility::datetime)                     \
    F(EndDate, endDate, utility::datetime)                         \
    F(ProjectId, projectId, int64_t)                               \
    F(ParentId, parentId, utility::string_t)                       \
    F(ParentIndex, parentIndex, int32_t)                           \
    F(ConstraintDate, constraintDate, utility::datetime)           \
    F(ConstraintType, constraintType, utility::string_t)           \
    F(Children, children, std::vector<std::shared_ptr<Task>>)      \
    F(Baselines, baselines, std::vector<std::shared_ptr<Baseline>>) \
    F(ManuallyScheduled, manuallyScheduled, bool)                  \
    F(Quantity, quantity, double)                                  \
    F(QuantityUnit, quantityUnit, utility::string_t)               \
    F(QuantityUnitsPerDay, quantityUnitsPerDay, double)            \
    F(Duration, duration, double)                                  \
    F(DurationUnit, durationUnit, utility::string_t)               \
    F(EventColor, eventColor, utility::string_t)                   \
    F(ResourcedHours, resourcedHours, double)                      \
    F(Calendar, calendar, utility::string_t)

class Task final : public Record<Task> {
    LUMORA_ERP_RECORD(Task, LUMORA_ERP_TASK_FIELDS)
};

extern template class Record<Task>;

}  // namespace lumora::erp
