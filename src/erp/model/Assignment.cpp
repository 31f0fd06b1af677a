#include "erp/model/Assignment.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(Assignment, LUMORA_ERP_ASSIGNMENT_FIELDS)

}  // namespace lumora::erp
