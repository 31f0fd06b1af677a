// The duration units an element or a summary shows its durations in (the
// base field DurUnit); 0 and 4 are days.
#pragma once

namespace lumora {

namespace DurUnit {
enum : int {
    Default = 0,
    Second = 1,
    Minute = 2,
    Hour = 3,
    Day = 4,
    Week = 5,
    Month = 6,
    Year = 7,
};
}  // namespace DurUnit

}  // namespace lumora
