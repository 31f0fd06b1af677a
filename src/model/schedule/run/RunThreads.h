// How many threads a scheduling run uses: a run too small to pay for waking
// the team runs on its caller alone (see CProject::Recalculate).
#pragma once

#include <cstdint>

namespace lumora::schedule {

// The least work (tasks, links and assignments of the project) for which a
// run uses more than one thread (ParallelWidthFor; a test's ParallelScope
// may set another). Measured on the generated project (about two links a
// task): 8 threads ran 1.4 times slower than one at 5,000 tasks, even at
// 8,000 to 14,000 and faster from 16,000 on. The dates never depend on the
// thread count.
constexpr int64_t kRunTeamMinWork = 40000;

}  // namespace lumora::schedule
