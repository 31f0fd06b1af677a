#include "erp/model/Calendar.h"

#include "erp/model/ChangeSets.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(Calendar, LUMORA_ERP_CALENDAR_FIELDS)
LUMORA_ERP_RECORD_DEFINE(SyncableCalendar, LUMORA_ERP_SYNCABLE_CALENDAR_FIELDS)

}  // namespace lumora::erp
