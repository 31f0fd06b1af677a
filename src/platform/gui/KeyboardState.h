// Whether the modifier keys are held at this moment, for mouse handlers that
// test them apart from the event (a hit test run on a timer, a drag's end).
// Tests script the state.
#pragma once

namespace lumora {

class IKeyboardState {
public:
    virtual ~IKeyboardState() = default;
    virtual bool IsShiftDown() = 0;
    virtual bool IsControlDown() = 0;
    virtual bool IsAltDown() { return false; }
};

// The service in use: the window library's key state unless one is set.
IKeyboardState& KeyboardState();
// Sets the service (null: back to the window library's).
void SetKeyboardState(IKeyboardState* state);

// A state that holds what it is told.
class CScriptedKeyboardState : public IKeyboardState {
public:
    bool IsShiftDown() override { return Shift; }
    bool IsControlDown() override { return Control; }
    bool IsAltDown() override { return Alt; }
    bool Shift = false, Control = false, Alt = false;
};

}  // namespace lumora
