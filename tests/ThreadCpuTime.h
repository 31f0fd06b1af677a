// The CPU time the calling thread has used, in seconds: a bound on a step
// that the machine's load does not move, as a wall clock's would be.
#pragma once

#include <time.h>

namespace lumora::test {

inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The CPU time of every thread of the process: for a step that hands work
// to helper threads, as a document's load does.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace lumora::test
