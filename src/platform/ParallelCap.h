// A cap on the threads of the loops a thread starts (see Parallel.h).
#pragma once

namespace lumora {

// While it lives, loops started on this thread get at most `threads`
// threads (0 or less: no cap beyond the setting), ParallelThreadLimit
// included: for a caller whose whole piece of work is too small to pay for
// waking a team, even where some of its loops pass their grains.
class ParallelThreadCap {
public:
    explicit ParallelThreadCap(int threads);
    ~ParallelThreadCap();
    ParallelThreadCap(const ParallelThreadCap&) = delete;
    ParallelThreadCap& operator=(const ParallelThreadCap&) = delete;

private:
    int saved_;
};

}  // namespace lumora
