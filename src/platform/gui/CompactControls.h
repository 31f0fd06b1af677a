// Controls narrower than the toolkit would make them by default: a bar that
// gives each of its boxes a width of its own needs the box to keep it.
#pragma once

class wxTextCtrl;

namespace lumora {

// Makes a single-line text box `width` pixels wide and lets it keep that
// width; by default the toolkit keeps it about a dozen characters wide at
// least.
void SetTextBoxWidth(wxTextCtrl& box, int width);

}  // namespace lumora
