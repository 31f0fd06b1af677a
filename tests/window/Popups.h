// The windows a toolkit puts on the screen on its own (tooltips, menus):
// no window manager frames them, and no probe lists them.
#pragma once

#include <string>

namespace lumora::test::window {

// How many override-redirect windows of the display are shown; -1 when the
// display does not open.
int ShownPopups(const std::string& display);

}  // namespace lumora::test::window
