// The positions of the members of a value block (plan, actual, remaining,
// target): a field's offset from its block's first field.
#pragma once

namespace lumora {

// A task's, area's, place's or pool's block (BASECALC).
namespace BlockPos {
enum : int {
    Start = 0,
    Finish = 1,
    Amount = 2,
    DayCapac = 3,
    HourCapac = 4,
    Dur = 5,
    CostAll = 6,
    CostTask = 7,
    CostSubTask = 8,
    CostRes = 9,
    FirstCostType = 10,  // ten numbered cost types
    IncomeAll = 20,
    IncomeTask = 21,
    IncomeSubTask = 22,
    IncomeRes = 23,
    FirstIncomeType = 24,  // ten numbered income types
    Profit = 34,
    UnitCost = 35,
    HourCost = 36,
    Hour = 37,
    UnitHour = 38,
};
}  // namespace BlockPos

// An assignment's block (BASECALC_RES).
namespace ResBlockPos {
enum : int {
    Pcs = 0,
    Hour = 1,
    Amount = 2,
    UnitHour = 3,
    AmountPerTask = 4,
    Dur = 5,
    Cost = 6,
    Income = 7,
    Profit = 8,
    UnitCost = 9,
    HourCost = 10,
    Start = 11,
    Finish = 12,
};
}  // namespace ResBlockPos

}  // namespace lumora
