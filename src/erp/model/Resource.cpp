#include "erp/model/Resource.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(Resource, LUMORA_ERP_RESOURCE_FIELDS)

}  // namespace lumora::erp
