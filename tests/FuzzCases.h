// How many cases a fuzz loop runs, and from which: LUMORA_FUZZ_ITERATIONS
// (else the loop's own count) and LUMORA_FUZZ_FIRST (else 0). A loop seeds
// each case by its own index, so that shards started at different indexes
// run disjoint slices of one sequence of cases.
#pragma once

#include <climits>
#include <cstdlib>

namespace lumora::test {

inline int FuzzIterations(int fallback) {
    if (const char* s = std::getenv("LUMORA_FUZZ_ITERATIONS")) {
        const int n = std::atoi(s);
        if (n > 0) return n;
    }
    return fallback;
}

inline int FuzzFirstCase() {
    if (const char* s = std::getenv("LUMORA_FUZZ_FIRST")) {
        const long n = std::strtol(s, nullptr, 10);
        if (n > 0 && n < INT_MAX / 2) return static_cast<int>(n);
    }
    return 0;
}

}  // namespace lumora::test
