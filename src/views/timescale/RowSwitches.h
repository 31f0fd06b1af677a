// Switches of a time window's view part that change which rows it shows:
// the time filter (rows outside the visible range left out) and the place
// diagram's rows. Each is one view step.
#pragma once

#include <optional>

namespace lumora {

class CTimeScale;

// Sets the time filter (flips it without a value); false when nothing
// changed.
bool SwitchTimeFilter(CTimeScale& window, std::optional<bool> on);
// Flips the place diagram's row switch; false outside a place diagram or in
// a read-only document.
bool ToggleDiagramRows(CTimeScale& window);

}  // namespace lumora
