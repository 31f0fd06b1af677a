// The operations of tasks, assignments and pools that the scheduling run
// drives. Each runs the element's own operation when the element type has
// it; an element type without it leaves the step out.
#pragma once

#include "model/Types.h"

namespace lumora {

class CProject;
class CRes;
class CTask;

namespace run {

#define LUMORA_RUN_STEP(name, call)                            \
    template <class T>                                         \
    inline void name(T& x) {                                   \
        if constexpr (requires { x.call; }) x.call;            \
    }

// Tasks.
LUMORA_RUN_STEP(PrepareForCalc, PrepareForCalc())
LUMORA_RUN_STEP(RollUpFromSubTasks, RollUpFromSubTasks(0))
LUMORA_RUN_STEP(FinishForwardStep, FinishForwardStep())
LUMORA_RUN_STEP(CalcLateStart, CalcLateStart())
LUMORA_RUN_STEP(RecalcTree, Recalc(true))
LUMORA_RUN_STEP(SumTaskEfforts, SumEfforts())
LUMORA_RUN_STEP(CalcDates, CalcDates(0))
LUMORA_RUN_STEP(StoreDatesInCalc, StoreDatesInCalc())
LUMORA_RUN_STEP(RollUpValues, RollUpValues())
LUMORA_RUN_STEP(FinishSummaryValues, FinishSummaryValues())
LUMORA_RUN_STEP(CalcSpanStart, CalcOverallStart())
LUMORA_RUN_STEP(CalcSpanFinish, CalcOverallFinish())
// Assignments.
LUMORA_RUN_STEP(ApplyCrewFactor, ApplyCrewFactor())
LUMORA_RUN_STEP(CalcResSpanStart, CalcSpanStart())
LUMORA_RUN_STEP(CalcResSpanFinish, CalcSpanFinish())
// Week tasks.
LUMORA_RUN_STEP(CalcStartFromPeriods, CalcStartFromPeriods())
LUMORA_RUN_STEP(CalcFinishFromPeriods, CalcFinishFromPeriods())
// Projects.
LUMORA_RUN_STEP(DistributeActualsToTasks, DistributeActualsToTasks())
LUMORA_RUN_STEP(DistributeActualsToAssignments, DistributeActualsToAssignments())
LUMORA_RUN_STEP(DistributeActualsToResources, DistributeActualsToResources())
LUMORA_RUN_STEP(DistributeActualsToWeekTasks, DistributeActualsToWeekTasks())
// Document lists.
LUMORA_RUN_STEP(RecalcTaskPoolList, RecalcAll())

#undef LUMORA_RUN_STEP

template <class T>
inline void CalcPercentages(T& t, bool withParents) {
    if constexpr (requires { t.CalcPercentages(withParents); }) t.CalcPercentages(withParents);
}

template <class T, class S>
inline void AddValuesOf(T& summary, S& task, bool hasChildren) {
    if (hasChildren) {
        if constexpr (requires { summary.AddSummaryValuesOf(task); }) summary.AddSummaryValuesOf(task);
    } else {
        if constexpr (requires { summary.AddValuesOf(task); }) summary.AddValuesOf(task);
    }
}

// The task field that the completion step sets: the working time between
// the start and the finish.
template <class T>
inline void SetWorkingSpan(T& t, int64_t seconds) {
    if constexpr (requires { t.CalendarSpan.Seconds; }) t.CalendarSpan.Seconds = seconds;
}

// The value of field f summed from the task's recorded actuals, stored into
// the task's field.
template <class T>
inline void StoreActualsSum(T& t, int f) {
    if constexpr (requires { t.SumActuals(f, TimeValue(0), TimeValue(0)); }) {
        t.SetFieldValue(f, t.SumActuals(f, TimeValue(0), OpenEndTime));
    }
}

}  // namespace run
}  // namespace lumora
