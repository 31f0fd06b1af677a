// Field numbers of a progress snapshot (kSnapshotFields of
// ProgressSnapshot.cpp), written from it by tools/field-enums.py.
#pragma once

namespace lumora {

namespace SnapshotField {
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
    Visible = 10,
    Line = 11,
    TgtLine = 12,
    Start = 13,
    NameVisible = 14,
    VertText = 15,
    Font = 16,
};
constexpr int Count = 17;
}  // namespace SnapshotField

}  // namespace lumora
