#include "erp/model/SyncRequest.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(SyncRequest, LUMORA_ERP_SYNC_REQUEST_FIELDS)

}  // namespace lumora::erp
