// A project's changes as the sync sends them: one change set for each of six
// kinds of record, and the project's metadata, last.
#pragma once

#include "erp/model/ChangeSets.h"
#include "erp/model/ProjectMetadata.h"
#include "erp/model/Record.h"

namespace lumora::erp {

#define LUMORA_ERP_SYNC_REQUEST_FIELDS(F)                                            \
    F(Dependencies, dependencies, std::shared_ptr<DependencyChanges>)                \
    F(Tasks, tasks, std::shared_ptr<TaskChanges>)                                    \
    F(Calendars, calendars, std::shared_ptr<CalendarChanges>)                        \
    F(ProjectBaselines, projectBaselines, std::shared_ptr<ProjectBaselineChanges>)   \
    F(TimeRanges, timeRanges, std::shared_ptr<TimeRangeChanges>)                     \
    F(Assignments, assignments, std::shared_ptr<AssignmentChanges>)                  \
    F(Project, project, std::shared_ptr<ProjectMetadata>)

class SyncRequest final : public Record<SyncRequest> {
    LUMORA_ERP_RECORD(SyncRequest, LUMORA_ERP_SYNC_REQUEST_FIELDS)
};

extern template class Record<SyncRequest>;

}  // namespace lumora::erp
