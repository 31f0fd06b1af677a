// The undo image of some of a project's tasks: the tasks themselves with
// what hangs on them (assignments, efforts, supplies, their links), the
// order of the project's lists and the outline of every task. Deleting a
// few thousand of a hundred thousand tasks then records those few thousand,
// not the whole list; applying it gives the lists back as the image of the
// whole list would.
#pragma once

#include <cstdint>
#include <vector>

namespace lumora {

class CTaskArray;
class CUndo;
class CVexoArchive;

namespace ElementsUndo {

// The tasks a change of `ids` reaches: the tasks with their sub-tasks, their
// parents, the tasks they are linked with and their chain neighbours. Empty
// when the image cannot hold what hangs on them (week tasks, actuals,
// target items, dormant links): the caller records the whole list instead.
std::vector<int32_t> Members(CTaskArray& tasks, const std::vector<int>& ids);

// The tasks of the list that the step's order does not hold: made since.
std::vector<int32_t> AddedSince(const CUndo& step, CTaskArray& tasks);

// Writes the image of the step's members (step.IdList) and keeps the
// order of the tasks in step.Order; reads it back in place of them.
void Write(CUndo& step, CTaskArray& tasks, CVexoArchive& ar);
void Read(CUndo& step, CTaskArray& tasks, CVexoArchive& ar);

}  // namespace ElementsUndo

}  // namespace lumora
