// Field numbers of an assignment's snapshot item (kResItemFields of
// ProgressSnapshot.cpp), written from it by tools/field-enums.py.
#pragma once

namespace lumora {

namespace SnapshotResField {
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
    PROG_ID = 11,
    ProgPcs = 12,
    ProgHour = 13,
    ProgAmount = 14,
    ProgUnitHour = 15,
    ProgAmountPerTask = 16,
    ProgDur = 17,
    ProgCost = 18,
    ProgIncome = 19,
    ProgProfit = 20,
    ProgUnitCost = 21,
    ProgHourCost = 22,
    ProgStart = 23,
    ProgFinish = 24,
    ActMoment = 25,
};
constexpr int Count = 26;
}  // namespace SnapshotResField

}  // namespace lumora
