// What the toolkit's controls offer beyond the window library: a text box
// narrower than the toolkit would make it (a bar that gives each of its
// boxes a width of its own needs the box to keep it), a popup menu closed
// from a timer.
#pragma once

class wxMenu;
class wxTextCtrl;

namespace lumora {

// Makes a single-line text box `width` pixels wide and lets it keep that
// width; by default the toolkit keeps it about a dozen characters wide at
// least.
void SetTextBoxWidth(wxTextCtrl& box, int width);

// Takes a shown popup menu off the screen, as a key outside it would; its
// popup call then returns with nothing chosen.
void CloseShownMenu(wxMenu& menu);

}  // namespace lumora
