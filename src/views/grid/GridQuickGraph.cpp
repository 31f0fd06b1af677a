// Alt+click on a number cell shows the column's field in the main window's
// one floating graph; the graph's room makes it (graph/TableQuickGraph.cpp)
// and registers the calls, as the table names no chart.
#include <algorithm>

#include "views/grid/VexoGrid.h"
#include "views/viewpart/ChartKinds.h"

namespace lumora {

bool CGridTable::GetRowsTimeRange(TimeValue& start, TimeValue& finish) const {
    bool started = false;
    start = finish = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        CBaseData* o = IsRowDataRow(r) ? GetRowObject(r) : nullptr;
        if (!o) continue;
        if (const TimeValue s = o->GetStart(); s != 0) {
            start = started ? std::min(start, s) : s;
            started = true;
        }
        finish = std::max(finish, o->GetFinish());
    }
    return started && finish != 0;
}

bool CVexoGrid::ShowQuickGraph(int column, int row) {
    auto show = ChartServices().ShowQuickGraph;
    return show && show(*this, column, row);
}

void CVexoGrid::DropQuickGraph() {
    if (auto drop = ChartServices().DropQuickGraph) drop(*this);
}

}  // namespace lumora
