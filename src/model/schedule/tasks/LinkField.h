// Field numbers of a link (kLinkFields of LinkArray.cpp), written from it by
// tools/field-enums.py.
#pragma once

namespace lumora {

namespace LinkField {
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
    Type = 10,
    Pred = 11,
    Succ = 12,
    Dur = 13,
    LinkFloat = 14,
    Name = 15,
    Line = 16,
    Adjusting = 17,
    DurPct = 18,
    Critical = 19,
    TotalFloat = 20,
    TaskCalendar = 21,
};
constexpr int Count = 22;
}  // namespace LinkField

}  // namespace lumora
