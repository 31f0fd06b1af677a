// Value texts of the desktop scheduler's project XML that several writers
// share: the duration form and the element-text helpers.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Text.h"

namespace lumora::projxml {

// "PT%dH%dM%dS" of seconds limited to 0 .. 2147483647.
inline std::wstring DurationText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    if (seconds > 2147483647) seconds = 2147483647;
    return Format(L"PT%dH%dM%dS", static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60),
                  static_cast<int>(seconds % 60));
}

// Hours as a duration: truncated seconds, negative ones 0.
inline std::wstring HoursText(double hours) {
    if (!(hours > 0)) return DurationText(0);
    const double s = std::trunc(hours * 3600.0);
    return DurationText(s >= 2147483647.0 ? 2147483647 : static_cast<int64_t>(s));
}

// Whether a stored value counts as set: a no-value and a not-a-number
// count as set too, as the writers' conditions read them.
inline bool NonZero(double v) { return v != 0.0 || std::isnan(v); }

}  // namespace lumora::projxml
