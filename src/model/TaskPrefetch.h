// Loads of the tasks that a loop over the task list reaches next.
//
// Tasks lie thousands of bytes apart, farther than the processor's own
// stride prefetch looks, so a loop that reads a few members of each task
// waits for memory at every task. Asking for those members a few tasks
// ahead lets the loads of several tasks overlap. Only addresses are taken:
// nothing is read, and a prefetch never faults.
#pragma once

#include <vector>

namespace lumora {

class CBaseData;

// How many elements ahead a loop asks for.
constexpr size_t kPrefetchAhead = 8;

template <class... P>
inline void PrefetchMembers(const P*... members) {
    (__builtin_prefetch(members), ...);
}

// Calls ask(element) for the element kPrefetchAhead places after i, when
// there is one; ask names the members the loop reads.
template <class T, class Ask>
inline void PrefetchAheadOf(const std::vector<CBaseData*>& items, size_t i, Ask&& ask) {
    if (i + kPrefetchAhead < items.size()) ask(static_cast<const T*>(items[i + kPrefetchAhead]));
}

}  // namespace lumora
