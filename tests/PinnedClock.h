// The model's clock pinned for the life of the guard and put back after (to
// running, or to the pin it had): "now", today's status date of a new
// project and the stamps of new records are the same on any day.
#pragma once

#include "model/core/Time.h"

namespace lumora::test {

class PinnedClock {
public:
    explicit PinnedClock(TimeValue now = TIME::MakeTime(2026, 12, 22, 10)) : m_old(TIME::FixedNow()) {
        TIME::SetFixedNow(now);
    }
    ~PinnedClock() { TIME::SetFixedNow(m_old); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;

private:
    TimeValue m_old;
};

}  // namespace lumora::test
