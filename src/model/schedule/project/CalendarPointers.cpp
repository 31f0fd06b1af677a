#include "model/schedule/project/CalendarPointers.h"

#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

void ForgetCalendarPointers(CVexoDocBase& doc) {
    CBaseArray* calendars = &doc.CalendarList();
    doc.ForEachCollection([calendars](CBaseArray& list) {
        // A calendar's own exceptions keep their calendar: they move with it.
        if (&list == calendars) return;
        for (CBaseData* d : list)
            if (d) d->CalendarCache.store(nullptr);
    });
    // The summary tasks and the master project are in no collection.
    doc.ForEachProject([](CProject& p) {
        p.CalendarCache.store(nullptr);
        p.SummaryTask.CalendarCache.store(nullptr);
    });
}

}  // namespace lumora
