#include "erp/model/TimeRange.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(TimeRange, LUMORA_ERP_TIME_RANGE_FIELDS)

}  // namespace lumora::erp
