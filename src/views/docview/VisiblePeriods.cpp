#include "views/docview/VisiblePeriods.h"

#include "model/core/Time.h"

namespace lumora {

namespace {
constexpr TimeValue kDay = 86400, kWeek = 7 * kDay;

TimeValue UnitStart(int unit, TimeValue t) {
    switch (unit) {
        case PeriodUnit::Year: return TIME::StartOfYear(t);
        case PeriodUnit::Quarter: return TIME::StartOfQuarter(t);
        case PeriodUnit::Month: return TIME::StartOfMonth(t);
        case PeriodUnit::Week: return TIME::StartOfWeek(t);
        default: return TIME::DayStart(t);
    }
}

TimeValue UnitLastSecond(int unit, TimeValue t) {
    switch (unit) {
        case PeriodUnit::Year: return TIME::EndOfYear(t);
        case PeriodUnit::Quarter: return TIME::EndOfQuarter(t);
        case PeriodUnit::Month: return TIME::EndOfMonth(t);
        case PeriodUnit::Week: return TIME::StartOfWeek(t) + kWeek - 1;
        default: return TIME::DayStart(t) + kDay - 1;
    }
}
}  // namespace

TimeValue PeriodStart(int unit, TimeValue t, int offset) {
    TimeValue s = UnitStart(unit, t);
    // One unit at a time across the boundary: the lengths differ.
    for (; offset < 0; ++offset) s = UnitStart(unit, s - 1);
    for (; offset > 0; --offset) s = UnitLastSecond(unit, s) + 1;
    return s;
}

TimeValue PeriodEnd(int unit, TimeValue start) {
    if (unit == PeriodUnit::Day) return TIME::DayStart(start) + kDay;
    return UnitLastSecond(unit, start);
}

bool FixedPeriodOf(int command, int& unit, int& offset) {
    if (command < 34054 || command > 34068) return false;
    static constexpr int kUnits[] = {PeriodUnit::Year, PeriodUnit::Quarter, PeriodUnit::Month, PeriodUnit::Week,
                                     PeriodUnit::Day};
    const int k = command - 34054;
    unit = kUnits[k / 3];
    offset = k % 3 - 1;
    return true;
}

}  // namespace lumora
