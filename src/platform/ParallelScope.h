// The settings of the parallel loops (Parallel.h) that a thread starts, for
// a scope: set when the scope starts, the earlier ones back when it ends, an
// exception's unwinding included. They belong to the thread that set them;
// another thread's loops keep their own.
#pragma once

#include <cstdint>

namespace lumora {

struct ParallelSettings {
    // At most this many threads for the loops, ParallelThreadLimit included
    // (0 or less: no cap beyond the thread setting). A cap inside another
    // never widens it.
    int threadCap = 0;
    // The least work for which a caller that sizes its threads by its work
    // (ParallelWidthFor) uses more than one: for tests that run small
    // projects on a team. Below 0: the caller's own.
    int64_t teamMinWork = -1;
};

class ParallelScope {
public:
    explicit ParallelScope(const ParallelSettings& settings);
    ~ParallelScope();
    ParallelScope(const ParallelScope&) = delete;
    ParallelScope& operator=(const ParallelScope&) = delete;

private:
    ParallelSettings saved_;
};

// The threads a caller's whole amount of work is worth, for a threadCap: 1
// below minWork (or the scope's teamMinWork), where waking a team costs
// more than it saves even if some of the loops pass their grains; else
// ParallelThreadLimit.
int ParallelWidthFor(int64_t work, int64_t minWork);

}  // namespace lumora
