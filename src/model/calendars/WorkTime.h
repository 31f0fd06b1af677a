// Work-time steps on a calendar that may be missing: without one, plain
// seconds count.
#pragma once

#include <cstdint>

#include "model/calendars/Calendar.h"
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

// How a date stands against its target on a calendar: 0 no target; 1
// within the tolerance; 2 the target lies the tolerance or more after the
// date; 3 the tolerance or more before it.
inline int TargetDeviation(const CCalendar* cal, TimeValue target, TimeValue date, int64_t tolerance) {
    if (target == 0) return 0;
    if (target <= SubtractWork(cal, date, tolerance)) return 3;
    if (target >= AddWork(cal, date, tolerance)) return 2;
    return 1;
}

// A start against its target start: 1 no target or the same, 0 earlier, 2
// later.
inline int TargetStartOrder(TimeValue target, TimeValue start) {
    if (target == 0 || target == start) return 1;
    return start < target ? 0 : 2;
}

}  // namespace lumora
