#include "erp/model/LoadResponse.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(LoadResponse, LUMORA_ERP_LOAD_RESPONSE_FIELDS)

}  // namespace lumora::erp
