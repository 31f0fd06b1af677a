// Times as they enter the model from a file: a damaged record can hold any
// 64-bit value, and a time far outside the plans' range would cost every
// walk over working days that starts from it.
#pragma once

#include "model/core/Types.h"

namespace lumora {

// The last time that a plan can reach: 2100-01-01.
constexpr TimeValue kLastStoredTime = 4102444800;

// A time past the range is moved to its end, one before 1970 is no time;
// the open end stays as it is.
constexpr TimeValue ClampStoredTime(TimeValue t) {
    if (t < 0) return 0;
    if (t > kLastStoredTime && t != OpenEndTime) return kLastStoredTime;
    return t;
}

// A time given as a number of seconds (a spreadsheet's cell, an exchange's
// value): what is no number, or no time that an integer can hold, is taken
// as a stored time is, so that nothing of it is undefined.
constexpr TimeValue TimeFromNumber(double seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds >= static_cast<double>(OpenEndTime))
        return seconds == static_cast<double>(OpenEndTime) ? OpenEndTime : kLastStoredTime;
    return ClampStoredTime(static_cast<TimeValue>(seconds));
}

}  // namespace lumora
