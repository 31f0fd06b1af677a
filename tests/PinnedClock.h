// The model's clock pinned for the life of the guard and let go after: "now",
// today's status date of a new project and the stamps of new records are
// the same on any day the test runs.
#pragma once

#include "model/core/Time.h"

namespace lumora::test {

class PinnedClock {
public:
    explicit PinnedClock(TimeValue now = TIME::MakeTime(2026, 12, 22, 10)) { TIME::SetFixedNow(now); }
    ~PinnedClock() { TIME::SetFixedNow(0); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;
};

}  // namespace lumora::test
