// How scheduled dates stand against their targets, in codes that the
// charts colour.
#include "views/gantt/TargetDeviation.h"

#include "model/calendars/Calendar.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

namespace {

int Deviation(TimeValue target, TimeValue scheduled, CCalendar* cal, int32_t tolerance) {
    if (target == 0) return 0;
    TimeValue early = cal ? cal->SubtractWorkTime(scheduled, tolerance) : scheduled - tolerance;
    if (target <= early) return 3;
    TimeValue late = cal ? cal->AddWorkTime(scheduled, tolerance) : scheduled + tolerance;
    if (target >= late) return 2;
    return 1;
}

}  // namespace

int TargetStartDeviation(CTask& t, int32_t tolerance) {
    return Deviation(t.Tgt().Start, t.Plan.Start, t.GetCalendar(), tolerance);
}

int TargetFinishDeviation(CTask& t, int32_t tolerance) {
    return Deviation(t.Tgt().Finish, t.Plan.Finish, t.GetCalendar(), tolerance);
}

int TargetStartDeviation(CRes& a, int32_t tolerance) {
    return Deviation(a.Tgt.Start, a.GetStart(), a.GetCalendar(), tolerance);
}

int TargetFinishDeviation(CRes& a, int32_t tolerance) {
    return Deviation(a.Tgt.Finish, a.GetFinish(), a.GetCalendar(), tolerance);
}

}  // namespace lumora
