// What an assignment asks of its task and its resource, and the date rules
// that follow the task.
//
// The task class is not part of the model yet: an assignment cannot be
// linked to one, so every question about the task has the answer of an
// assignment without one, and every request is skipped as it is for an
// assignment without one.
#include "model/Res.h"

namespace lumora {

bool CRes::LockOverride() const { return false; }

double CRes::TaskPlanAmount() const { return 0.0; }
double CRes::TaskActualAmount() const { return 0.0; }
double CRes::TaskRemainingAmount() const { return 0.0; }
double CRes::TaskTargetAmount() const { return 0.0; }
TimeValue CRes::TaskStart() const { return 0; }
TimeValue CRes::TaskFinish() const { return 0; }
bool CRes::TaskHasStart() const { return false; }
CCalendar* CRes::TaskCalendarPtr() const { return nullptr; }
int CRes::TaskDurationUnit() const { return 0; }
CPeriod CRes::TaskDuration() const { return CPeriod(0); }

void CRes::TaskCalcDuration() {}
void CRes::TaskCalcWork() {}
void CRes::TaskReschedule(bool) {}
void CRes::TaskRecalcFromAssignments() {}
void CRes::TaskCalcPlanCost() {}
void CRes::TaskRollUpValues() {}
void CRes::TaskCalcDates() {}
void CRes::TaskCalcResourceDuration() {}
void CRes::TaskZeroMilestoneDuration() {}
void CRes::TaskSetDuration(const CPeriod&) {}
void CRes::TaskExtendParentFinish(TimeValue) {}
void CRes::TaskAfterAssignmentChange() {}
void CRes::TaskClearTypeSums(int, bool) {}

void CRes::AttachToTask(CTask*) {}
void CRes::TakeProgressFromTask() {}
void CRes::FitToTask() {}

}  // namespace lumora
