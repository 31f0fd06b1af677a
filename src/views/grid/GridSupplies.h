// The task table's supply commands: the selected tasks lose their supplies,
// or get one new supply per supply pool of the document.
#pragma once

namespace lumora {

class CGridTable;

// Both are one undo step and answer false when the table shows no tasks,
// no task is selected or the document cannot be edited; the second also
// when the document has no supply pools.
bool RemoveTaskSupplies(CGridTable& t);
bool CreateTaskSupplies(CGridTable& t);

// The place table's chain commands on the selected places' tasks of the
// first project: each is put into its place's chain again (34093), or its
// place predecessor, successor and chain flags are cleared (34094). One
// undo step of the task list; false when the table shows no places, none is
// selected or the document cannot be edited.
bool RelinkPlaceChains(CGridTable& t, bool rebuild);

}  // namespace lumora
