// Field numbers of an effort (the catalogue of EffortFields.cpp), written from
// it by tools/field-enums.py.
#pragma once

namespace lumora {

namespace EffortField {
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
    EffortCode = 9,
    EffortName = 10,
    Amount = 11,
    Unit = 12,
    Hours = 13,
    WorkUnitHour = 14,
    DayCapac = 15,
    HourCapac = 16,
    Cost = 17,
    HourCost = 18,
    UnitCost = 19,
    EarlyStart = 20,
    EarlyFinish = 21,
    LateStart = 22,
    LateFinish = 23,
    Place = 24,
    EffortMemo = 25,
    PlanDur = 26,
    TaskID = 27,
    ProjID = 28,
    EffortPool = 29,
    Lead = 30,
    ResPcs = 31,
    UnitHour = 32,
    SumAmounts = 33,
    CompClass = 34,
    CompCode = 35,
    CompName = 36,
    Class = 37,
    Splits = 38,
    Bar = 39,
    Font = 40,
    Line = 41,
    Symbol = 42,
    BarType = 43,
    PlaceType = 44,
    BarText = 45,
    PlaceText = 46,
    EffortSpace = 47,
    EffortSubTarget = 48,
    EffortSpaceGroup = 49,
    ID1 = 50,
    ID2 = 51,
    EffortGroup = 52,
};
constexpr int Count = 53;
}  // namespace EffortField

}  // namespace lumora
