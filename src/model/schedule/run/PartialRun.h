// A scheduling run that reschedules only what an edit can move.
//
// Links and place chains join a project's tasks into parts (CRunLinks::Parts):
// a walk of the passes never leaves its part, and without summary tasks no
// roll-up of the passes joins two parts either. So when the edits since the
// last run touched only some tasks, and the run's few project-wide values
// (the base date, the status date, the floor of the forward pass, the
// project finish) come out as they did, every task outside the touched
// parts would be given by a full run exactly what it holds from the last
// one: the passes, the task recalculation and the effort sums then run over
// the touched parts alone, each loop over those tasks in list order, as the
// full run meets them. The roll-ups into the summary, pools, resources and
// places still run whole, so their sums keep the full run's order.
//
// The run checks before each restricted step what that step reads of the
// rest of the project, and runs the step whole where it differs: the
// project's base values before the forward pass, the project finish before
// the backward pass. Where the cone is not bounded it runs whole from the
// start: the task list or its parts changed since the last run, a touched
// task is no longer in the list, tasks have sub-tasks, links reach another
// project, or no edit said what it touched.
#pragma once

#include <cstdint>
#include <vector>

#include "model/core/Types.h"

namespace lumora {

class CRunLinks;
class CTask;

struct CPartialRun {
    // --- What the last complete run left ---
    bool Valid = false;
    // The task list and its parts as that run read them.
    std::vector<const CTask*> List;
    std::vector<int32_t> Parts;
    int32_t PartCount = 0;
    // The forward pass's project-wide values once its preamble had set them:
    // the base date, the floor, the status date, the summary's fixed start
    // and its ALAP flag, and the shape flags of the run.
    std::vector<int64_t> ForwardBase;
    // The backward pass's: the project finish, the summary's fixed finish
    // and the schedule setting.
    std::vector<int64_t> BackwardBase;

    // --- The run under way ---
    // Whether the forward pass, the backward pass and the steps after them
    // run over Tasks alone.
    bool Forward = false;
    bool Backward = false;
    bool After = false;
    // The list indices of the touched parts' tasks, in list order, and a
    // mark by list index.
    std::vector<int> Tasks;
    std::vector<uint8_t> In;
    // What this run found, kept once it completes.
    std::vector<int64_t> NextForwardBase, NextBackwardBase;

    // From here on the run goes over the whole list.
    void RunWhole() { Forward = Backward = After = false; }
    bool Holds(int index) const { return index >= 0 && static_cast<size_t>(index) < In.size() && In[static_cast<size_t>(index)]; }

    // Chooses the run's scope from the touched tasks and the table of the
    // run; false (and nothing restricted) where it must run whole.
    bool Choose(const std::vector<CTask*>& touched, const CRunLinks& links);
    // Keeps what the completed run left, for the next.
    void Keep(const CRunLinks& links);
    // Ends the run's scope.
    void EndRun();
};

}  // namespace lumora
