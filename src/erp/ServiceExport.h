// The export of the document's current project as a new project of the
// ERP service: the connection (the tenant always chosen anew), the service's
// resources read and matched to the document's by their plain names, each
// missing resource created and its answered number kept, then the whole
// project body posted. Nothing of the document changes but the run-time
// ids of the service; the document stays unlinked and no undo step is made.
#pragma once

namespace lumora {
class CVexoDoc;
}

namespace lumora::erp {

// True when the service created the project; every failure has been shown.
bool MirvoExport(CVexoDoc& doc);

}  // namespace lumora::erp
