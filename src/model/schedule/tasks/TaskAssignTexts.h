// Many resources assigned to one task at once (TaskFromText.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace lumora {

class CTask;

// Texts each with the number of times it is named, assigned as that many
// CTask::AssignResourceFromText calls would (a text named again adds a
// unit), with the task rolled up once after the last rather than once per
// assignment, and the task's assignments found through an index. True when
// resources were made (ICalendarImportUnderWay): they are linked to this
// task's assignments only, and the caller relinks the document's
// assignments once (CResArray::LinkToResourcePools) after its last task.
bool AssignResourcesFromTexts(CTask& task, const std::vector<std::pair<std::wstring, int>>& texts);

}  // namespace lumora
