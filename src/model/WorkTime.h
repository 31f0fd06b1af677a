// Work-time steps on a calendar that may be missing: without one, plain
// seconds count.
#pragma once

#include <cstdint>

#include "model/Calendar.h"
#include "model/core/Types.h"

namespace lumora {

inline TimeValue AddWork(const CCalendar* cal, TimeValue t, int64_t seconds) {
    return cal ? cal->AddWorkTime(t, seconds) : t + seconds;
}
inline TimeValue SubtractWork(const CCalendar* cal, TimeValue t, int64_t seconds) {
    return cal ? cal->SubtractWorkTime(t, seconds) : t - seconds;
}
inline int64_t WorkBetween(const CCalendar* cal, TimeValue from, TimeValue to) {
    return cal ? cal->GetWorkTime(from, to) : to - from;
}
// The next working instant when the second after t is not working time.
inline TimeValue MoveToWork(const CCalendar* cal, TimeValue t) {
    return cal && !cal->IsWorkingTime(t + 1) ? cal->AddWorkTime(t, 0) : t;
}
// The end of the previous working time when the second before t is not
// working time.
inline TimeValue MoveBackToWork(const CCalendar* cal, TimeValue t) {
    return cal && !cal->IsWorkingTime(t - 1) ? cal->SubtractWorkTime(t, 0) : t;
}

}  // namespace lumora
