// The program-wide styles of the charts' bars and links and the switches
// their painters read, until the options object carries them; the
// application sets them from the options. They sit with the time scale,
// which every chart stands on, so that its looks and row heights read them
// without the Gantt chart's room.
#pragma once

#include <cstdint>

#include "model/records/Styles.h"

namespace lumora {

struct CChartOptions {
    CChartOptions();

    CBar PlannedBar;
    CBar ActualBar;
    CBar TargetBar;
    CBar RemainingBar;
    CBar FloatBar;
    CBar AlarmBar;
    CBar CriticalBar;
    CBar NonCriticalBar;
    CBar PeriodValueBar;
    CBar OverLoadBar;
    CBar UnderLoadBar;
    CBar NoLoadBar;
    // The colours chosen by the state of a painted element: on time, ahead,
    // behind (the target deviation codes 1 to 3).
    Argb ChartColor1 = 0xFF008000u, ChartColor2 = 0xFF0000FFu, ChartColor3 = 0xFFFF0000u;
    // Week tasks by their judged periods: all to plan, some off plan, none
    // judged.
    Argb WeekTaskOnSchedule = 0xFF008000u, WeekTaskOffSchedule = 0xFFFF0000u;
    CBar WeekTaskBar;
    // The bar of an element without a target (target-deviation colours).
    CBar DefaultBar1;
    CLine CriticalLinkLine;
    CLine AdjustingLinkLine;
    CLine NonCriticalLinkLine;
    // The sample lines of the place diagram's legend: planned, target,
    // actual and period-value lines.
    CLine PlannedLine;
    CLine TargetLine;
    CLine ActualLine;
    CLine PeriodValueLine;
    // Bars are cut at the calendar's exception days, and at every
    // non-working time.
    bool CutBarsAtExceptions = false;
    bool CutBarsAtNonWorkingTime = false;
    // A drag shows the dragged element's dates beside the chart's frame.
    bool ShowDragDates = false;
    // Bars keep their rows: no drag moves an element to another row.
    bool KeepBarsInRows = false;
    // The largest height of a table or chart row.
    int32_t GridMaxRowHeight = 400;
};

CChartOptions& ChartOptions();

}  // namespace lumora
