// A whole project as the export sends it to create a project on the
// service: the metadata and six plain arrays of records (no "rows" wrapper,
// no resources).
#pragma once

#include "erp/model/Assignment.h"
#include "erp/model/Baseline.h"
#include "erp/model/Calendar.h"
#include "erp/model/Dependency.h"
#include "erp/model/ProjectMetadata.h"
#include "erp/model/Record.h"
#include "erp/model/Task.h"
#include "erp/model/TimeRange.h"

namespace lumora::erp {

#define LUMORA_ERP_PROJECT_PAYLOAD_FIELDS(F)                                          \
    F(ProjectMetadata, projectMetadata, std::shared_ptr<ProjectMetadata>)             \
    F(Calendars, calendars, std::vector<std::shared_ptr<Calendar>>)                   \
    F(Tasks, tasks, std::vector<std::shared_ptr<Task>>)                               \
    F(Dependencies, dependencies, std::vector<std::shared_ptr<Dependency>>)           \
    F(ProjectBaselines, projectBaselines, std::vector<std::shared_ptr<ProjectBaseline>>) \
    F(Assignments, assignments, std::vector<std::shared_ptr<Assignment>>)             \
    F(TimeRanges, timeRanges, std::vector<std::shared_ptr<TimeRange>>)

class ProjectPayload final : public Record<ProjectPayload> {
    LUMORA_ERP_RECORD(ProjectPayload, LUMORA_ERP_PROJECT_PAYLOAD_FIELDS)
};

extern template class Record<ProjectPayload>;

}  // namespace lumora::erp
