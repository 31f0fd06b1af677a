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

}  // namespace lumora
