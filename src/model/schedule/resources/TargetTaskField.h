// Field numbers of a task's target item (kTaskItemFields of TargetFields.cpp),
// written from it by tools/field-enums.py. The numbered families (TgtCostType,
// TgtIncomeType) are named member by member: TgtCostType1 + k is TgtCostType(k
// + 1).
#pragma once

namespace lumora {

namespace TargetTaskField {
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
    TASK_ID = 10,
    TARGET_ID = 11,
    TgtStart = 12,
    TgtFinish = 13,
    TgtAmount = 14,
    TgtDayCapac = 15,
    TgtHourCapac = 16,
    TgtDur = 17,
    TgtCostAll = 18,
    TgtCostTask = 19,
    TgtCostSubTask = 20,
    TgtCostRes = 21,
    TgtCostType1 = 22,
    TgtCostType2 = 23,
    TgtCostType3 = 24,
    TgtCostType4 = 25,
    TgtCostType5 = 26,
    TgtCostType6 = 27,
    TgtCostType7 = 28,
    TgtCostType8 = 29,
    TgtCostType9 = 30,
    TgtCostType10 = 31,
    TgtIncomeAll = 32,
    TgtIncomeTask = 33,
    TgtIncomeSubTask = 34,
    TgtIncomeRes = 35,
    TgtIncomeType1 = 36,
    TgtIncomeType2 = 37,
    TgtIncomeType3 = 38,
    TgtIncomeType4 = 39,
    TgtIncomeType5 = 40,
    TgtIncomeType6 = 41,
    TgtIncomeType7 = 42,
    TgtIncomeType8 = 43,
    TgtIncomeType9 = 44,
    TgtIncomeType10 = 45,
    TgtProfit = 46,
    TgtUnitCost = 47,
    TgtHourCost = 48,
    TgtHour = 49,
    TgtUnitHour = 50,
};
constexpr int Count = 51;
constexpr int TgtCostTypeCount = 10;
constexpr int TgtIncomeTypeCount = 10;
}  // namespace TargetTaskField

}  // namespace lumora
