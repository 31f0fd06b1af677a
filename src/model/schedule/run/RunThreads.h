// How many threads a scheduling run uses: a run too small to pay for waking
// the team runs on its caller alone (see CProject::Recalculate).
#pragma once

#include <cstdint>

namespace lumora::schedule {

// The least work (tasks, links and assignments of the project) for which a
// run uses more than one thread.
int64_t RunTeamMinWork();

// Sets that least work while it lives, for tests that run small projects on
// a team.
class RunTeamMinWorkScope {
public:
    explicit RunTeamMinWorkScope(int64_t work);
    ~RunTeamMinWorkScope();
    RunTeamMinWorkScope(const RunTeamMinWorkScope&) = delete;
    RunTeamMinWorkScope& operator=(const RunTeamMinWorkScope&) = delete;

private:
    int64_t saved_;
};

}  // namespace lumora::schedule
