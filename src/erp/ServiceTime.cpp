#include "erp/ServiceTime.h"

#include <time.h>

namespace lumora::erp {

namespace {
// 100 ns ticks of one second, and the seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kTicks = 10'000'000;
constexpr int64_t kEpochOffset = 11'644'473'600;
}  // namespace

TimeValue LocalFromService(const utility::datetime& instant) {
    if (!instant.is_initialized()) return 0;
    const int64_t seconds = static_cast<int64_t>(instant.to_interval() / kTicks) - kEpochOffset;
    const time_t utc = static_cast<time_t>(seconds);
    struct tm local = {};
    if (!localtime_r(&utc, &local)) return 0;
    return static_cast<TimeValue>(timegm(&local));
}

utility::datetime ServiceFromLocal(TimeValue local) {
    const time_t wall = static_cast<time_t>(local);
    struct tm fields = {};
    if (!gmtime_r(&wall, &fields)) return utility::datetime();
    fields.tm_isdst = -1;
    const time_t utc = mktime(&fields);
    return utility::datetime::from_interval(static_cast<utility::datetime::interval_type>(
        (static_cast<int64_t>(utc) + kEpochOffset) * kTicks));
}

}  // namespace lumora::erp
