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
//
// The roll-ups into places follow the same rule: a place tree that holds
// none of the touched parts' tasks, before the edit or after it, sums what
// it summed, so it keeps its sums; the trees that do are summed again from
// nothing, each over its tasks in list order, as the whole roll-up sums
// them. A resource that none of the parts' tasks' assignments name keeps
// its sums, and so do its lists while the assignments and their resources
// are those listed; one that such an assignment names is summed again over
// its whole list in order, and its parents after it, each alone: no sum of
// doubles can take a changed term back out and keep the bits of the sum
// in order, and the other resources of its tree sum what they summed.
#pragma once

#include <cstdint>
#include <vector>

#include "model/core/Types.h"

namespace lumora {

class CBaseData;
class CBaseHier;
class CPlace;
class CPlaceArray;
class CProject;
class CRes;
class CResourcePoolArray;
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
    // Whether no task lay on a loop of links and chains: the passes then
    // rank the parts' tasks alone.
    bool LoopFree = false;

    // What the last roll-up left: the place each task was put on, by list
    // index; the project's assignments with the resource each was listed
    // under; the resources with their parents. Each half is read only while
    // it is kept.
    bool PlacesKept = false;
    bool ResourcesKept = false;
    std::vector<CPlace*> Placed;
    std::vector<const CRes*> Assigned;
    std::vector<const CBaseData*> AssignedTo;
    std::vector<const CBaseData*> Pools;
    std::vector<const CBaseHier*> PoolParents;
    // How many roll-ups (places, resources) went over some trees alone; of
    // resources, how many went over some resources alone and how many
    // resources the last of them summed again.
    int64_t SomeRollUps = 0;
    int64_t SomeResourceRollUps = 0;
    int ResourcesSummed = 0;
    // Set by a run that left its resources' roll-up to the document
    // (UsageFollowsRun): what it left is kept once the document has summed.
    bool KeepResourcesLater = false;

    // --- The run under way ---
    // Whether the forward pass, the backward pass and the steps after them
    // run over Tasks alone.
    bool Forward = false;
    bool Backward = false;
    bool After = false;
    // Whether the tasks' recalculation went over Tasks alone; the effort
    // sums after it go over the tasks it went over.
    bool RecalcAlone = false;
    // The list indices of the touched parts' tasks, in list order, and a
    // mark by list index.
    std::vector<int> Tasks;
    std::vector<uint8_t> In;
    // What this run found, kept once it completes.
    std::vector<int64_t> NextForwardBase, NextBackwardBase;

    // From here on the run goes over the whole list.
    void RunWhole() { Forward = Backward = After = RecalcAlone = false; }
    bool Holds(int index) const { return index >= 0 && static_cast<size_t>(index) < In.size() && In[static_cast<size_t>(index)]; }

    // Chooses the run's scope from the touched tasks and the table of the
    // run; false (and nothing restricted) where it must run whole.
    bool Choose(const std::vector<CTask*>& touched, const CRunLinks& links);
    // Keeps what the completed run left, for the next.
    void Keep(const CRunLinks& links);
    // The roll-ups of a run over some parts: the places of the trees that
    // hold their tasks, the resources of their assignments and those
    // resources' parents; false (and nothing done) where the roll-up must
    // run whole.
    // items is the project's task list.
    bool RollUpSomeResources(CProject& project, CResourcePoolArray& pools);
    bool RollUpSomePlaces(CPlaceArray& places, const std::vector<CBaseData*>& items);
    // Keep what a whole roll-up left, for the next.
    void KeepPlaces(const std::vector<CBaseData*>& items);
    void KeepResources(CProject& project, CResourcePoolArray& pools);
    // Ends the run's scope.
    void EndRun();
};

}  // namespace lumora
