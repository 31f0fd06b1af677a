// Field numbers of a calculation row (the catalogue of CalculationRow.cpp),
// written from it by tools/field-enums.py.
#pragma once

namespace lumora {

namespace CalculationRowField {
enum : int {
    QumoID = 0,
    ID = 1,
    RN = 2,
    CalendarUID = 3,
    ProjName = 4,
    DurUnit = 5,
    Created = 6,
    Changed = 7,
    BGStyle = 8,
    CalculationRowCode = 9,
    CalculationRowName = 10,
    Amount = 11,
    Unit = 12,
    Hours = 13,
    WorkUnitHour = 14,
    Cost = 17,
    HourCost = 28,
    UnitCost = 29,
    Place = 34,
    TaskID = 37,
    ProjID = 38,
    ResID = 39,
    SumAmounts = 43,
    SumCosts = 44,
    SumHours = 45,
    TECode = 46,
    TEName = 47,
    EffCode = 48,
    EffName = 49,
    CostType = 58,
    Hier = 62,
    Unassigned = 63,
};
constexpr int Count = 64;
}  // namespace CalculationRowField

}  // namespace lumora
