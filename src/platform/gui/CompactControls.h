// What the toolkit's controls offer beyond the window library: a text box
// narrower than the toolkit would make it (a bar that gives each of its
// boxes a width of its own needs the box to keep it), a popup menu closed
// from a timer, scroll bars that stand beside a window's content instead
// of over it.
#pragma once

#include <wx/gdicmn.h>

class wxComboBox;
class wxMenu;
class wxTextCtrl;
class wxWindow;

class wxDataViewCtrl;

namespace lumora {

// Makes a single-line text box `width` pixels wide and lets it keep that
// width, with little padding beside its text; by default the toolkit keeps
// it about a dozen characters wide at least.
void SetTextBoxWidth(wxTextCtrl& box, int width);

// Makes a combo box `width` pixels wide and about a text line high, so
// that three stand in a ribbon group's height; the desktop makes each a
// large button's height and a dozen characters wide.
void MakeComboCompact(wxComboBox& box, int width);

// The pixels a single-line text box's text takes and those the box has for
// it, as the toolkit lays them out; both 0 for another kind of box.
wxSize TextBoxTextAndRoom(const wxTextCtrl& box);

// The pixels a text takes in the font the toolkit draws a list's items in
// (the one its window gets handed down); 0 without a list.
int ListTextWidthAsDrawn(wxDataViewCtrl& list, const wxString& text);
// A button that the toolkit draws no face for, in no state (hovered,
// pressed): only its picture shows over what lies under it.
void SetFacelessButton(wxWindow& button);

// Takes a shown popup menu off the screen, as a key outside it would; its
// popup call then returns with nothing chosen.
void CloseShownMenu(wxMenu& menu);

// Gives a scrolled window's scroll bars room of their own beside its
// content. The desktop may float them over the content's right edge,
// where they take the clicks meant for what is drawn there (the buttons
// at a list's right edge).
void KeepScrollBarsBesideContent(wxWindow& window);

// The window's vertical scroll bar on the screen, as the toolkit placed
// it; empty when it has none or it is not shown.
wxRect ShownVerticalScrollBar(const wxWindow& window);

}  // namespace lumora
