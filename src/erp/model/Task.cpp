#include "erp/model/Task.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(Task, LUMORA_ERP_TASK_FIELDS)

}  // namespace lumora::erp
