#include "Popups.h"

#include <X11/Xlib.h>

namespace lumora::test::window {

std::vector<PopupBox> ShownPopups(const std::string& display) {
    std::vector<PopupBox> shown;
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return shown;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
                shown.push_back({a.x, a.y, a.width, a.height});
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return shown;
}

bool PopupBeside(const std::string& display, int x, int y, int reach) {
    for (const PopupBox& b : ShownPopups(display)) {
        const bool across = b.x <= x + reach && b.x + b.w >= x - reach;
        const bool below = b.y >= y - reach && b.y <= y + reach;
        if (across && below) return true;
    }
    return false;
}

}  // namespace lumora::test::window
