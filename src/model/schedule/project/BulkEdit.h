// One value written into many elements at once.
#pragma once

#include "model/schedule/resources/ResourcePoolArray.h"

namespace lumora {

class CVexoDocBase;

// Held around a loop that writes many elements when a scheduling run
// follows the loop: each edit's own carry-on (successors pushed, pools and
// resources rolled up) is held back, since the run redoes all of it once.
// Without that, a duration typed into 100,000 rows pushes every chain again
// per row. Without a run to follow only the resources' roll-ups are
// gathered into one at the end.
class CBulkEditScope {
public:
    CBulkEditScope(CVexoDocBase& doc, bool runFollows);
    ~CBulkEditScope();
    CBulkEditScope(const CBulkEditScope&) = delete;
    CBulkEditScope& operator=(const CBulkEditScope&) = delete;

private:
    CVexoDocBase& m_doc;
    bool m_wasSuspended;
    CResourcePoolArray::CRollUpBatch m_resources;
};

}  // namespace lumora
