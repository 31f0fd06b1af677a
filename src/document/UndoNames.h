// The names that undo steps are captioned with.
#pragma once

#include <string>

namespace lumora {

class CObject;

// A collection answers the name of its element kind, an item its kind's name.
std::wstring DisplayNameOf(CObject* target);

}  // namespace lumora
