// The face and bevel of an owner-drawn push button, shared by the form's
// buttons and the dialogs' style buttons.
#pragma once

class wxDC;
class wxRect;

namespace lumora {

// Paints the button's background, a black frame when it has the focus and
// a two-pixel raised (or, pressed, sunken) bevel, then shrinks `rect` by 2
// on every side for the caller's content.
void DrawButtonFrame(wxDC& dc, wxRect& rect, bool focused, bool pressed);

}  // namespace lumora
