// The menu of the data-type button at the top of a view part's left strip
// (32844): the data types the user level shows (registers too while text
// elements are shown), the part's own checked, then the table's
// element-column switches; each data type with its picture.
#pragma once

#include <wx/bitmap.h>

#include "views/MenuModel.h"

namespace lumora {

class CVexoViewPart;

// The entries in the states the part's update handlers give them.
CMenuNode BuildDataTypeMenu(CVexoViewPart& part);
// The picture of an entry, `size` pixels square: its data type's as the
// data-type button shows it; none for the other entries.
wxBitmap DataTypeMenuPicture(CVexoViewPart& part, int command, int size);

}  // namespace lumora
