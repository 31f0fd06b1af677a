// The graph as the view part's chart of view kind 4, and the table's quick
// graph and the frame's floating graphs as the chart services.
#include "views/graph/FloatingGraph.h"
#include "views/graph/Graph.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

void CGraph::ResetValueFields() {
    RemoveAllFields();
    // A scratch graph (a part's kept settings) has no buttons to lay out.
    if (GetHandle()) LayoutFieldButtons();
    AdoptSettingsFromOpenView();
}

const CPeriodItem* CGraph::PickedValue() const {
    if (CurrentField < 0 || TipItem < 0 || CurrentField >= GraphData.FieldCount()) return nullptr;
    const CPeriodList& values = GraphData.Fields[static_cast<size_t>(CurrentField)]->Values;
    return TipItem < values.GetSize() ? &values[TipItem] : nullptr;
}

void CVexoViewPart::ReadGraphSettings(CGraph& into) {
    if (CGraph* graph = GraphIfMade()) {
        if (graph == &into) return;
        into.BackgroundFill = graph->BackgroundFill;
        into.Data = graph->Data;
        into.GraphData = graph->GraphData;
        into.GraphData.GraphFill = graph->GraphData.GraphFill;
        into.GraphData.Rebuild = 1;
        return;
    }
    ReadKeptSettings(ChartKind::Graph, into);
}

namespace {
const CChartRegistrar kGraphKind(ChartKind::Graph,
                                 ChartMakerFor<CGraph>(CVexoViewPart::IdGraph));

const bool kGraphServices = [] {
    CChartServices& services = ChartServices();
    services.ShowQuickGraph = [](CVexoGrid& grid, int column, int row) { return grid.OpenQuickGraph(column, row); };
    services.DropQuickGraph = [](CVexoGrid& grid) { grid.CloseQuickGraph(); };
    services.ForgetInFloatingGraphs = &ForgetInFloatingGraphs;
    return true;
}();
}  // namespace

}  // namespace lumora
