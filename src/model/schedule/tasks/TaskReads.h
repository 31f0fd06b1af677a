// What the windows, dialogs and tests that only show, find or pick a task
// read of it, over a declaration of the class alone: such a file includes
// this instead of Task.h, so that a change of the task's declaration does
// not compile it again. The bodies are out of line; the run and the
// painters, which read every task, keep to Task.h and its inline members.
#pragma once

#include <string>

#include "model/records/BaseCalc.h"

namespace lumora {

class CBaseData;
class CBaseHier;
class CPlace;
class CTask;
class CTaskPool;

// The element as a task; null for null and for an element of another kind.
CTask* AsTask(CBaseData* element);
const CTask* AsTask(const CBaseData* element);
// The task as the outline item it is, for calls that take any element.
CBaseHier* AsItem(CTask* task);
const CBaseHier* AsItem(const CTask* task);

const std::wstring& TaskName(const CTask& task);
std::wstring& TaskName(CTask& task);
const std::wstring& TaskCode(const CTask& task);
std::wstring& TaskCode(CTask& task);
// The plan block: the planned dates, duration, amount, hours and costs.
const BASECALC& TaskPlan(const CTask& task);
// The task's place, looked up by its id once; null when it has none.
CPlace* TaskPlace(CTask& task);
CTaskPool* TaskPoolOf(const CTask& task);

}  // namespace lumora
