// Field numbers of a target (kTargetFields of TargetFields.cpp), written from
// it by tools/field-enums.py.
#pragma once

namespace lumora {

namespace TargetField {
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
    Name = 9,
    Active = 10,
};
constexpr int Count = 11;
}  // namespace TargetField

}  // namespace lumora
