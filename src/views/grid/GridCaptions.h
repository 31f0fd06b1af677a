// The undo caption of a table's cell edit, a string id shared by the
// table's edits.
#pragma once

namespace lumora {

inline constexpr int kCaptionCellEdit = 461;

}  // namespace lumora
