// Value objects: numbers, money amounts, durations and date formats.
#pragma once

#include <cstdint>

#include "model/Types.h"
#include "platform/Object.h"

namespace lumora {

// A duration in seconds. Built from a time value, a number or another
// period it is at most 2,147,483,647; negative durations pass unchanged.
class CPeriod : public CObject {
    LUMORA_DECLARE_DYNCREATE(CPeriod)
public:
    CPeriod() = default;
    CPeriod(int seconds) : Seconds(seconds) {}
    CPeriod(int64_t seconds) : Seconds(seconds > MaxDuration ? MaxDuration : seconds) {}
    CPeriod(long long seconds) : CPeriod(static_cast<int64_t>(seconds)) {}
    CPeriod(double seconds) {
        double t = seconds < 0 ? -static_cast<double>(static_cast<int64_t>(-seconds)) : static_cast<double>(static_cast<int64_t>(seconds));
        Seconds = t >= 2147483648.0 ? MaxDuration : static_cast<int64_t>(t);
    }
    CPeriod(const CPeriod& other) : CObject(), Seconds(other.Seconds > MaxDuration ? MaxDuration : other.Seconds) {}
    CPeriod& operator=(const CPeriod& other) {
        Seconds = other.Seconds > MaxDuration ? MaxDuration : other.Seconds;
        return *this;
    }

    int64_t Seconds = 0;
};

}  // namespace lumora
