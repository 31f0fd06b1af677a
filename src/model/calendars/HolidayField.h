// Field numbers of a calendar exception or milestone (the catalogue of
// Holiday.cpp), written from it by tools/field-enums.py.
#pragma once

namespace lumora {

namespace HolidayField {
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
    StartDate = 10,
    FinishDate = 11,
    WorkStarts = 12,
    WorkEnds = 13,
    Fill = 14,
    Memo = 15,
    Place = 16,
    Font = 17,
    LineKind = 18,
    LabelPlace = 19,
    ShowLabel = 20,
    LineStyle = 21,
    StartLink = 22,
    FinishLink = 23,
    LabelAngle = 24,
    Pred = 25,
    Succ = 26,
    FullHeight = 27,
};
constexpr int Count = 28;
}  // namespace HolidayField

}  // namespace lumora
