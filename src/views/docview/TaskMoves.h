// Moving and aligning chosen tasks in time by whole days, weeks and
// months, and bringing their progress up to the status date.
#pragma once

#include <vector>

namespace lumora {

class CTask;
class CVexoDoc;

namespace TaskMove {
constexpr int First = 34177, Last = 34197;
constexpr int WeekStart = 34225, MonthStart = 34226;
}  // namespace TaskMove

bool IsTaskMoveCommand(int id);
// Carries the command out on every task in one undo step; false when
// nothing was there to move.
bool MoveTasks(CVexoDoc& doc, const std::vector<CTask*>& tasks, int id);

}  // namespace lumora
