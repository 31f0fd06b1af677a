// A menu built as data, turned into the window library's pop-up menu.
#pragma once

#include <functional>

#include <wx/gdicmn.h>

#include "views/MenuModel.h"

class wxBitmap;
class wxMenu;
class wxWindow;

namespace lumora {

// The picture of a style sample in a menu item: 120 x 24 times the screen
// scale, white behind the sample.
wxBitmap MenuSampleBitmap(const std::function<void(BaseGraphics&, const RectF&)>& sample);

// Appends the node's items to the menu: a separator never leads, an empty
// submenu is greyed (it cannot open), checked items are check items.
void FillWxMenu(wxMenu& into, const CMenuNode& node);

// The views' one way to show a context menu: the menu, owned by `owner`,
// at a point of the owner (the default: the pointer); the chosen command
// is answered to the owner's caller, 0 when none was chosen. The menu shows
// no tool tips. `highlight` hears the entry under the pointer.
int ShowPopupMenu(wxWindow& owner, const CMenuNode& menu, wxPoint client = wxDefaultPosition,
                  const std::function<void(int)>& highlight = nullptr);
int ShowPopupMenu(wxWindow& owner, wxMenu& menu, wxPoint client = wxDefaultPosition,
                  const std::function<void(int)>& highlight = nullptr);

}  // namespace lumora
