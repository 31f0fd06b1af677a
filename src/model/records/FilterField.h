// Field numbers of a filter condition (the catalogue of Filter.cpp), written
// from it by tools/field-enums.py.
#pragma once

namespace lumora {

namespace FilterField {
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
    UniqueID = 9,
    Name = 10,
    Data = 11,
    Field = 12,
    Condition = 13,
    Number = 14,
    Number2 = 15,
    Value = 16,
    Value2 = 17,
    ListTextA = 18,
    ListTextB = 19,
    Negate = 20,
    MatchCase = 21,
};
constexpr int Count = 22;
}  // namespace FilterField

}  // namespace lumora
