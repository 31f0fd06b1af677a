// The settings of value series over period lists: the time table's and the
// base of the graph's, and one graph series.
#pragma once

#include <cstdint>
#include <vector>

#include "views/timescale/TimeScaleData.h"

namespace lumora {

class CQFilter;

class CTimeTableData : public CTimeScaleData {
public:
    // Values are running sums.
    bool Cumulative = false;
    // Only the selected rows take part.
    bool SelectedRowsOnly = false;
    // Running sums restart after each period of the unit: 0 never, 1 year,
    // 2 half year, 3 quarter, 4 month.
    int ResetUnit = 0;
};

class CGraphField {
public:
    // Elements of resource, week-task and task rows must pass these (empty:
    // no filter); not owned.
    std::vector<CQFilter*> Conditions;
    // The number of the target whose values the series shows; -1 the
    // current values.
    int32_t Target = -1;
    // The series' values widen the value range of the graph.
    bool WidensRange = true;
};

}  // namespace lumora
