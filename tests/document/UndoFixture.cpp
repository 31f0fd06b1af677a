// The undo fixture's stamp clearing, out of line (see UndoFixture.h): it
// reaches the summary task.
#include "UndoFixture.h"

#include "model/schedule/tasks/TaskReads.h"

namespace lumora::test {

void ClearStamps(CVexoDoc& doc) {
    doc.ForEachCollection([](CBaseArray& list) {
        for (CBaseData* d : list) {
            if (d) d->Created = d->Changed = 0;
        }
    });
    for (CBaseData* d : doc.Projects()) {
        auto* p = static_cast<CProject*>(d);
        CBaseHier* summary = AsItem(&p->SummaryTask);
        summary->Created = summary->Changed = 0;
    }
}

}  // namespace lumora::test
