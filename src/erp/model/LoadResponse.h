// The service's answer to the request for one whole project: status fields
// that the program does not interpret, the project's metadata, and its seven
// collections, each wrapped in a record list.
#pragma once

#include "erp/model/ProjectMetadata.h"
#include "erp/model/Record.h"
#include "erp/model/RecordLists.h"

namespace lumora::erp {

#define LUMORA_ERP_LOAD_RESPONSE_FIELDS(F)                                       \
    F(Success, success, bool)                                                    \
    F(RequestId, requestId, int64_t)                                             \
    F(Revision, revision, int32_t)                                               \
    F(Type, type, utility::string_t)                                             \
    F(Message, message, utility::string_t)                                       \
    F(Project, project, std::shared_ptr<ProjectMetadata>)                        \
    F(Calendars, calendars, std::shared_ptr<CalendarRows>)                       \
    F(Tasks, tasks, std::shared_ptr<TaskRows>)                                   \
    F(Dependencies, dependencies, std::shared_ptr<DependencyRows>)               \
    F(ProjectBaselines, projectBaselines, std::shared_ptr<ProjectBaselineRows>)  \
    F(TimeRanges, timeRanges, std::shared_ptr<TimeRangeRows>)                    \
    F(Resources, resources, std::shared_ptr<ResourceRows>)                       \
    F(Assignments, assignments, std::shared_ptr<AssignmentRows>)

class LoadResponse final : public Record<LoadResponse> {
    LUMORA_ERP_RECORD(LoadResponse, LUMORA_ERP_LOAD_RESPONSE_FIELDS)
};

extern template class Record<LoadResponse>;

}  // namespace lumora::erp
