#include "erp/model/RecordLists.h"

namespace lumora::erp {

template class Record<RecordRows<Calendar>>;
template class RecordRows<Calendar>;
template class Record<RecordRows<Task>>;
template class RecordRows<Task>;
template class Record<RecordRows<Dependency>>;
template class RecordRows<Dependency>;
template class Record<RecordRows<ProjectBaseline>>;
template class RecordRows<ProjectBaseline>;
template class Record<RecordRows<TimeRange>>;
template class RecordRows<TimeRange>;
template class Record<RecordRows<Resource>>;
template class RecordRows<Resource>;
template class Record<RecordRows<Assignment>>;
template class RecordRows<Assignment>;

}  // namespace lumora::erp
