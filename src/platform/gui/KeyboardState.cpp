#include "platform/gui/KeyboardState.h"

#include <wx/utils.h>

namespace lumora {

namespace {

class CWxKeyboardState : public IKeyboardState {
public:
    bool IsShiftDown() override { return wxGetKeyState(WXK_SHIFT); }
    bool IsControlDown() override { return wxGetKeyState(WXK_CONTROL); }
    bool IsAltDown() override { return wxGetKeyState(WXK_ALT); }
};

IKeyboardState* g_state = nullptr;

}  // namespace

IKeyboardState& KeyboardState() {
    static CWxKeyboardState wx;
    return g_state ? *g_state : wx;
}

void SetKeyboardState(IKeyboardState* state) { g_state = state; }

}  // namespace lumora
