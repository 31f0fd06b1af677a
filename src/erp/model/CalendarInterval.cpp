#include "erp/model/CalendarInterval.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(CalendarInterval, LUMORA_ERP_CALENDAR_INTERVAL_FIELDS)

}  // namespace lumora::erp
