// The measures progress is read in: a progress line's kind, a snapshot's
// percentage and date. 0 and the kinds past the last measure none.
#pragma once

namespace lumora {

namespace ProgressMeasure {
enum : int {
    Amount = 1,
    Duration = 2,
    Hours = 3,
    Cost = 4,
    Income = 5,
};
}  // namespace ProgressMeasure

}  // namespace lumora
