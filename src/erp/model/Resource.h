// One resource of the service: its number, and the phantom id of one that
// the service has not numbered yet.
#pragma once

#include "erp/model/Record.h"

namespace lumora::erp {

#define LUMORA_ERP_RESOURCE_FIELDS(F)          \
    F(Id, id, int64_t)                         \
    F(PhantomId, phantomId, utility::string_t) \
    F(Name, name, utility::string_t)

class Resource final : public Record<Resource> {
    LUMORA_ERP_RECORD(Resource, LUMORA_ERP_RESOURCE_FIELDS)
};

extern template class Record<Resource>;

}  // namespace lumora::erp
