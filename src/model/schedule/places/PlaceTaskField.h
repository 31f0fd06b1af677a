// Field numbers of a task's share of a place (kPlaceTaskFields of
// PlaceTask.cpp), written from it by tools/field-enums.py.
#pragma once

namespace lumora {

namespace PlaceTaskField {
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
    Place = 9,
    PlanAmount = 10,
    ActAmount = 11,
    PlanDur = 12,
    ActDur = 13,
    PlanHour = 14,
    ActHour = 15,
    PlanCostAll = 16,
    ActCostAll = 17,
    EarlyStart = 18,
    EarlyFinish = 19,
    ActMoment = 20,
};
constexpr int Count = 21;
}  // namespace PlaceTaskField

}  // namespace lumora
