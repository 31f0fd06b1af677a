// Consecutive calendar periods of one time unit over a range: the cells of
// per-period series such as a resource's overloads.
#pragma once

#include <memory>
#include <vector>

#include "model/records/TimeValue.h"

namespace lumora {

// Time unit codes of period lists.
namespace PeriodUnit {
enum : int {
    Year = 2,
    Quarter = 3,
    Month = 4,
    TwoWeeks = 5,
    Week = 6,
    Day = 7,
    Hour = 8,
    HalfYear = 14,
    TwoMonths = 15,
    FourMonths = 16,
};
}

using PeriodList = std::vector<std::unique_ptr<CTimeValue>>;

// Empties the list, then appends the period of the unit that holds `from`
// and every following one whose start is not later than `to` plus the
// unit's margin (days and hours: up to 00:00 of the day after `to`). Each
// period runs from its first second to its last (…:59:59). Units without a
// period kind give an empty list.
void BuildPeriodList(PeriodList& out, int unit, TimeValue from, TimeValue to);

}  // namespace lumora
