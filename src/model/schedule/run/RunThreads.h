// How many threads a scheduling run uses: a run too small to pay for waking
// the team runs on its caller alone (see CProject::Recalculate).
#pragma once

#include <cstdint>

namespace lumora::schedule {

// The least work (tasks, links and assignments of the project) for which a
// run uses more than one thread (ParallelWidthFor; a test's ParallelScope
// may set another). Measured on the generated project (about three units of
// work a task), each run in a process of its own on a machine whose other
// programs kept 25 to 30 threads busy: 8 threads against one took 1.12 at
// 20,000 tasks, 1.18 at 32,000, 1.10 at 50,000 and 1.03 at 70,000, and paid
// from 100,000 on (0.94; 0.55 at 1,000,000). A team of 2 or 4 did no better
// below that. The dates never depend on the thread count.
constexpr int64_t kRunTeamMinWork = 240000;

}  // namespace lumora::schedule
