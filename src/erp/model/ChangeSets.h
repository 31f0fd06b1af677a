// The change sets of a sync request: for one kind of record, the records to
// be added, updated and removed (removed ones are whole records too, of
// which only the set fields are written). The seven classes differ only in
// the class of their records; a SyncableCalendar holds the seventh, of its
// intervals.
#pragma once

#include "erp/model/Assignment.h"
#include "erp/model/Baseline.h"
#include "erp/model/Calendar.h"
#include "erp/model/CalendarInterval.h"
#include "erp/model/Dependency.h"
#include "erp/model/Record.h"
#include "erp/model/Task.h"
#include "erp/model/TimeRange.h"

namespace lumora::erp {

template <class E>
class RecordChanges : public Record<RecordChanges<E>> {
public:
    using Element = E;
#define LUMORA_ERP_CHANGES_FIELDS(F)                          \
    F(Added, added, std::vector<std::shared_ptr<E>>)         \
    F(Updated, updated, std::vector<std::shared_ptr<E>>)     \
    F(Removed, removed, std::vector<std::shared_ptr<E>>)
    LUMORA_ERP_RECORD_INLINE(RecordChanges, LUMORA_ERP_CHANGES_FIELDS)
#undef LUMORA_ERP_CHANGES_FIELDS
};

class TaskChanges final : public RecordChanges<Task> {};
class DependencyChanges final : public RecordChanges<Dependency> {};
class CalendarChanges final : public RecordChanges<SyncableCalendar> {};
class ProjectBaselineChanges final : public RecordChanges<ProjectBaseline> {};
class TimeRangeChanges final : public RecordChanges<TimeRange> {};
class AssignmentChanges final : public RecordChanges<Assignment> {};
class CalendarIntervalChanges final : public RecordChanges<CalendarInterval> {};

extern template class Record<RecordChanges<Task>>;
extern template class RecordChanges<Task>;
extern template class Record<RecordChanges<Dependency>>;
extern template class RecordChanges<Dependency>;
extern template class Record<RecordChanges<SyncableCalendar>>;
extern template class RecordChanges<SyncableCalendar>;
extern template class Record<RecordChanges<ProjectBaseline>>;
extern template class RecordChanges<ProjectBaseline>;
extern template class Record<RecordChanges<TimeRange>>;
extern template class RecordChanges<TimeRange>;
extern template class Record<RecordChanges<Assignment>>;
extern template class RecordChanges<Assignment>;
extern template class Record<RecordChanges<CalendarInterval>>;
extern template class RecordChanges<CalendarInterval>;

}  // namespace lumora::erp
