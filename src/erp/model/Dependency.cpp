#include "erp/model/Dependency.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(Dependency, LUMORA_ERP_DEPENDENCY_FIELDS)

}  // namespace lumora::erp
