// What the scheduling run asks of an assignment: the crew factor of its
// task, and the span it occupies for the time views.
#include <algorithm>

#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/options/VexoData.h"

namespace lumora {

void CRes::ApplyCrewFactor() {
    Plan.Factor = Task ? ValueOrZero(Task->WorkGroupCount.Value) : 0.0;
    if (CalcDur >= AmountMode::TasksStart && CalcDur != AmountMode::NoAdjust) {
        Plan.CalcDur();
    } else if (IsHoursLocked()) {
        CalcPcsFromHours();
    } else {
        Plan.CalcHours();
        if (Plan.Amount != 0) Plan.UnitHour = ValueOrZero(Plan.Hour / Plan.Amount);
    }
}

TimeValue CRes::CalcRangeStart() {
    TimeValue x = Plan.Start;
    if (x < kUndatedBefore && Task) {
        Task->CalcDates();
        x = Plan.Start;
    }
    const CVexoData& o = Options();
    auto lower = [&x](TimeValue t) {
        if (t >= 1 && t < x) x = t;
    };
    if (o.OverallWithTarget) lower(Tgt.Start);
    if (o.OverallWithUserDates) {
        for (int i = 0; i < kUserDates; ++i) {
            lower(Start[i]);
            lower(Finish[i]);
        }
    }
    if (o.ActualsWidenDates) {
        for (const CActuals* a : CActualsList) {
            if (a && a->ActStartDate > 0) lower(a->ActStartDate);
        }
    }
    RangeStart = x;
    return x;
}

TimeValue CRes::CalcRangeFinish() {
    TimeValue x = Plan.Finish;
    const CVexoData& o = Options();
    auto raise = [&x](TimeValue t) {
        if (t > x) x = t;
    };
    if (o.OverallWithTarget) raise(Tgt.Finish);
    if (o.OverallWithUserDates) {
        for (int i = 0; i < kUserDates; ++i) {
            raise(Start[i]);
            raise(Finish[i]);
        }
    }
    if (o.ActualsWidenDates) {
        for (const CActuals* a : CActualsList) {
            if (a) raise(a->ActFinishDate);
        }
    }
    RangeFinish = x;
    return x;
}

}  // namespace lumora
