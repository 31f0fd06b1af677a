// The periods of the visible time's fixed-period commands (and the print
// period's): a year, quarter, month, week or day that holds a time, or the
// one before or after it. The calendar units step by their own boundaries,
// so that the year before 31 December 2024 is 2023 and the month after
// 1 January is February, whatever their lengths in days.
#pragma once

#include "model/core/Types.h"

namespace lumora {

namespace PeriodUnit {
constexpr int Year = 2, Quarter = 3, Month = 4, Week = 6, Day = 7;
}

// The first second of the unit's period that holds `t`, moved by `offset`
// periods (-1 the one before, 1 the one after).
TimeValue PeriodStart(int unit, TimeValue t, int offset = 0);
// The end the commands give the period that holds `start`: the last second
// of its year, quarter, month or week; a day ends at the next midnight.
TimeValue PeriodEnd(int unit, TimeValue start);
// The unit and offset of a fixed-period command (34054 last year ... 34068
// tomorrow); false for any other id.
bool FixedPeriodOf(int command, int& unit, int& offset);

}  // namespace lumora
