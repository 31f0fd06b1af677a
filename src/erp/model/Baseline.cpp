#include "erp/model/Baseline.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(Baseline, LUMORA_ERP_BASELINE_FIELDS)
LUMORA_ERP_RECORD_DEFINE(ProjectBaseline, LUMORA_ERP_PROJECT_BASELINE_FIELDS)

}  // namespace lumora::erp
