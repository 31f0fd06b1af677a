// The record lists of a load response: each collection of a project arrives
// as an object whose one key "rows" holds the array of its records. The
// seven classes differ only in the class of their rows.
#pragma once

#include "erp/model/Assignment.h"
#include "erp/model/Baseline.h"
#include "erp/model/Calendar.h"
#include "erp/model/Dependency.h"
#include "erp/model/Record.h"
#include "erp/model/Resource.h"
#include "erp/model/Task.h"
#include "erp/model/TimeRange.h"

namespace lumora::erp {

template <class E>
class RecordRows : public Record<RecordRows<E>> {
public:
    using Element = E;
#define LUMORA_ERP_ROWS_FIELDS(F) F(Rows, rows, std::vector<std::shared_ptr<E>>)
    LUMORA_ERP_RECORD_INLINE(RecordRows, LUMORA_ERP_ROWS_FIELDS)
#undef LUMORA_ERP_ROWS_FIELDS
};

class CalendarRows final : public RecordRows<Calendar> {};
class TaskRows final : public RecordRows<Task> {};
class DependencyRows final : public RecordRows<Dependency> {};
class ProjectBaselineRows final : public RecordRows<ProjectBaseline> {};
class TimeRangeRows final : public RecordRows<TimeRange> {};
class ResourceRows final : public RecordRows<Resource> {};
class AssignmentRows final : public RecordRows<Assignment> {};

extern template class Record<RecordRows<Calendar>>;
extern template class RecordRows<Calendar>;
extern template class Record<RecordRows<Task>>;
extern template class RecordRows<Task>;
extern template class Record<RecordRows<Dependency>>;
extern template class RecordRows<Dependency>;
extern template class Record<RecordRows<ProjectBaseline>>;
extern template class RecordRows<ProjectBaseline>;
extern template class Record<RecordRows<TimeRange>>;
extern template class RecordRows<TimeRange>;
extern template class Record<RecordRows<Resource>>;
extern template class RecordRows<Resource>;
extern template class Record<RecordRows<Assignment>>;
extern template class RecordRows<Assignment>;

}  // namespace lumora::erp
