// The windows a toolkit puts on the screen on its own (tooltips, menus):
// no window manager frames them, and no probe lists them.
#pragma once

#include <string>
#include <vector>

namespace lumora::test::window {

struct PopupBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// The override-redirect windows of the display that are shown, on the
// screen; none when the display does not open.
std::vector<PopupBox> ShownPopups(const std::string& display);

// Whether a shown popup starts within `reach` pixels below and beside the
// point: where the toolkit puts the tooltip of a pointer resting there.
bool PopupBeside(const std::string& display, int x, int y, int reach = 64);

}  // namespace lumora::test::window
