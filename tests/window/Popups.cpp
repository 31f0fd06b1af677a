#include "Popups.h"

#include <X11/Xlib.h>

namespace lumora::test::window {

int ShownPopups(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return -1;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    int shown = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, children[i], &a) && a.override_redirect && a.map_state == IsViewable) ++shown;
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return shown;
}

}  // namespace lumora::test::window
