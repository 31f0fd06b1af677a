// Asks for every cache line of some members of an element that a loop will
// read whole, a few elements ahead: a block of values spans several lines,
// and a prefetch of its first line alone leaves the loop waiting for the
// others. Only addresses are taken; a prefetch never faults.
#pragma once

#include <cstddef>

namespace lumora {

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
