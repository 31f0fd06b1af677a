// Task pools and chains of tasks made from items of the work-content library.
#pragma once

#include <vector>

namespace lumora {

class CBaseData;
class CProject;
class CRATU;
class CTaskPool;

// Fills the pool from the item (its project's summary task first, then the
// item's reference, code, name, unit, output, unit hours and crew), then
// makes a sub-pool for every checked item below it, under the pool of its
// nearest taken item (for every item below with allItems); clears the marks
// it uses. Answers the pools filled or made, this one included.
int SetPoolFromRatu(CTaskPool& pool, CRATU& item, bool allItems);

// One chain of new top-level tasks per item over the places, in their
// order, each task linked finish-start to the one on the place before. The
// items' marks are cleared first: each item makes its own chain, none is a
// sub-task of another's. Answers the tasks made.
int CreateTasksFromWorkItems(CProject& project, const std::vector<CRATU*>& items,
                             const std::vector<CBaseData*>& places);

}  // namespace lumora
