// Whether one of two tasks lies in the other's parent chain, for the rules
// of links and of place neighbours.
#pragma once

#include "model/schedule/tasks/Task.h"

namespace lumora {

// One of two tasks lies within the other. A task without a parent lies
// within no other task, and asking says so without walking the other's
// chain: most pairs join top-level tasks.
inline bool InOneParentChain(const CTask* a, const CTask* b) {
    return (b->Parent && a->IsAncestorOf(b)) || (a->Parent && b->IsAncestorOf(a));
}

}  // namespace lumora
