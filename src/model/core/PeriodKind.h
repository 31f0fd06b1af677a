// The kinds of period a time axis, a period list or a running sum steps by.
#pragma once

namespace lumora {

namespace PeriodKind {
enum : int {
    Year = 2,
    Quarter = 3,
    Month = 4,
    Fortnight = 5,
    Week = 6,
    Day = 7,
    Hour = 8,
    Whole = 9,  // no division: the span is one period
    HalfYear = 14,
    TwoMonths = 15,
    FourMonths = 16,
    PeriodValues = 18,  // the periods of the period values
};
}  // namespace PeriodKind

}  // namespace lumora
