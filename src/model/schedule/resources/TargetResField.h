// Field numbers of an assignment's target item (kResItemFields of
// TargetFields.cpp), written from it by tools/field-enums.py.
#pragma once

namespace lumora {

namespace TargetResField {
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
    RES_ID = 10,
    TARGET_ID = 11,
    TgtPcs = 12,
    TgtHour = 13,
    TgtAmount = 14,
    TgtUnitHour = 15,
    TgtAmountPerTask = 16,
    TgtDur = 17,
    TgtCost = 18,
    TgtIncome = 19,
    TgtProfit = 20,
    TgtUnitCost = 21,
    TgtHourCost = 22,
    TgtStart = 23,
    TgtFinish = 24,
};
constexpr int Count = 25;
}  // namespace TargetResField

}  // namespace lumora
