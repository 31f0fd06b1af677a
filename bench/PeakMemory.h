// The process's peak resident memory so far, for benchmarks that report
// memory beside time.
#pragma once

#include <sys/resource.h>

namespace lumora::bench {

inline double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace lumora::bench
