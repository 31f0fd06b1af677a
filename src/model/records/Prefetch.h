// Asking for members of elements that a loop will read a few elements
// ahead. Tasks and links lie far apart in memory, farther than the
// processor's own stride prefetch looks, so a loop that reads a few members
// of each waits for memory at every element; asking ahead lets the loads
// overlap. Only addresses are taken: nothing is read, and a prefetch never
// faults.
#pragma once

#include <cstddef>

namespace lumora {

// The cache line of each member's first byte.
template <class... P>
inline void PrefetchMembers(const P*... members) {
    (__builtin_prefetch(members), ...);
}

// Every cache line of each member, for members the loop reads whole: a
// block of values spans several lines, and a prefetch of its first line
// alone leaves the loop waiting for the others.
template <class... P>
inline void PrefetchWhole(const P*... members) {
    auto whole = [](const auto* m) {
        const char* p = reinterpret_cast<const char*>(m);
        for (size_t at = 0; at < sizeof(*m); at += 64) __builtin_prefetch(p + at);
        __builtin_prefetch(p + sizeof(*m) - 1);
    };
    (whole(members), ...);
}

}  // namespace lumora
