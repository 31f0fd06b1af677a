#include "erp/model/ProjectPayload.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(ProjectPayload, LUMORA_ERP_PROJECT_PAYLOAD_FIELDS)

}  // namespace lumora::erp
