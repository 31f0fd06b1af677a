// Why the indent or outdent gate turns a table's tasks down, in words for
// the message bar: a key that the gate refuses would otherwise do nothing
// at all, and the ribbon only greys its button.
#pragma once

#include <string>

namespace lumora {

class CViewPartCore;

// Empty when the part shows no tasks or the gate gives no reason a planner
// can act on (a protected document, reversed rows, locks).
std::wstring OutlineRefusal(CViewPartCore& part, bool indent);

}  // namespace lumora
