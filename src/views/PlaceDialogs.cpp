#include "views/PlaceDialogs.h"

namespace lumora {

namespace {
IPlaceDialogs* g_placeDialogs = nullptr;
}  // namespace

IPlaceDialogs* PlaceDialogs() { return g_placeDialogs; }
void SetPlaceDialogs(IPlaceDialogs* dialogs) { g_placeDialogs = dialogs; }

}  // namespace lumora
