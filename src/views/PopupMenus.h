// A menu built as data, turned into the window library's pop-up menu.
#pragma once

#include "views/MenuModel.h"

class wxMenu;

namespace lumora {

// Appends the node's items to the menu: a separator never leads, an empty
// submenu is greyed (it cannot open), checked items are check items.
void FillWxMenu(wxMenu& into, const CMenuNode& node);

}  // namespace lumora
