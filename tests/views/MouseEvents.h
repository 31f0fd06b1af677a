// The mouse as the toolkit sends it to a window: one event at a time, with
// the left button held or not.
#pragma once

#include <cmath>

#include <wx/event.h>
#include <wx/window.h>

namespace lumora::test {

inline void SendMouse(wxWindow* window, wxEventType type, float x, float y, bool held) {
    wxMouseEvent event(type);
    event.m_x = static_cast<int>(std::lround(x));
    event.m_y = static_cast<int>(std::lround(y));
    event.m_leftDown = held;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

}  // namespace lumora::test
