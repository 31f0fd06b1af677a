// The undo caption of a table's cell edit, a string id shared by the
// table's edits.
#pragma once

namespace lumora {

inline constexpr int kCaptionCellEdit = 461;
// Told when a typed place names no place: "No place "%s"; ...".
inline constexpr int kMessageNoSuchPlace = 36781;

}  // namespace lumora
