#include "erp/model/ProjectMetadata.h"

namespace lumora::erp {

LUMORA_ERP_RECORD_DEFINE(ProjectMetadata, LUMORA_ERP_PROJECT_METADATA_FIELDS)

}  // namespace lumora::erp
