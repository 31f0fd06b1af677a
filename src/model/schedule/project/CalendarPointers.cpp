#include "model/schedule/project/CalendarPointers.h"

#include "model/records/BaseArray.h"
#include "model/records/BaseData.h"
#include "model/schedule/project/DocumentBase.h"

namespace lumora {

void ForgetCalendarPointers(CVexoDocBase& doc) {
    CBaseArray* calendars = &doc.CalendarList();
    doc.ForEachCollection([calendars](CBaseArray& list) {
        // A calendar's own exceptions keep their calendar: they move with it.
        if (&list == calendars) return;
        for (CBaseData* d : list)
            if (d) d->CalendarCache.store(nullptr);
    });
}

}  // namespace lumora
