// The reads of a task over its declaration alone (see TaskReads.h).
#include "model/schedule/tasks/TaskReads.h"

#include "model/schedule/tasks/Task.h"

namespace lumora {

CTask* AsTask(CBaseData* element) { return dynamic_cast<CTask*>(element); }
const CTask* AsTask(const CBaseData* element) { return dynamic_cast<const CTask*>(element); }
CBaseHier* AsItem(CTask* task) { return task; }
const CBaseHier* AsItem(const CTask* task) { return task; }

const std::wstring& TaskName(const CTask& task) { return task.Name; }
std::wstring& TaskName(CTask& task) { return task.Name; }
const std::wstring& TaskCode(const CTask& task) { return task.Code; }
std::wstring& TaskCode(CTask& task) { return task.Code; }
const BASECALC& TaskPlan(const CTask& task) { return task.Plan; }
CPlace* TaskPlace(CTask& task) { return task.GetPlace(); }
CTaskPool* TaskPoolOf(const CTask& task) { return task.TaskPool; }

}  // namespace lumora
