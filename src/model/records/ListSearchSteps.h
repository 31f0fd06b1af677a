// The elements that list searches (by pointer, id or text, a field by its
// name, and the pass of a unique name) have had to look at on this thread;
// the tests count them to see that an import stays linear in its rows.
#pragma once

#include <cstdint>

namespace lumora {

uint64_t ListSearchSteps();
void AddListSearchSteps(uint64_t steps);

}  // namespace lumora
