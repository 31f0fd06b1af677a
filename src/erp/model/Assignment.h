// One resource on one task: "resourceId" names the resource, "event" the
// task as text. "resource" is a second resource number that the record
// keeps apart and never fills from the first.
#pragma once

#include "erp/model/Record.h"

namespace lumora::erp {

#define LUMORA_ERP_ASSIGNMENT_FIELDS(F)          \
    F(Id, id, int64_t)                           \
    F(PhantomId, phantomId, utility::string_t)   \
    F(ProjectId, projectId, int64_t)             \
    F(Units, units, double)                      \
    F(ResourceId, resourceId, int64_t)           \
    F(Resource, resource, int64_t)               \
    F(Event, event, utility::string_t)

class Assignment final : public Record<Assignment> {
    LUMORA_ERP_RECORD(Assignment, LUMORA_ERP_ASSIGNMENT_FIELDS)
};

extern template class Record<Assignment>;

}  // namespace lumora::erp
