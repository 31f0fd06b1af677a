#include "erp/model/ChangeSets.h"

namespace lumora::erp {

template class Record<RecordChanges<Task>>;
template class RecordChanges<Task>;
template class Record<RecordChanges<Dependency>>;
template class RecordChanges<Dependency>;
template class Record<RecordChanges<SyncableCalendar>>;
template class RecordChanges<SyncableCalendar>;
template class Record<RecordChanges<ProjectBaseline>>;
template class RecordChanges<ProjectBaseline>;
template class Record<RecordChanges<TimeRange>>;
template class RecordChanges<TimeRange>;
template class Record<RecordChanges<Assignment>>;
template class RecordChanges<Assignment>;
template class Record<RecordChanges<CalendarInterval>>;
template class RecordChanges<CalendarInterval>;

}  // namespace lumora::erp
