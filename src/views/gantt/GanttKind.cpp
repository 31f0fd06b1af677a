// The Gantt chart as the view part's chart of view kind 0 (and of any kind
// without a chart of its own), registered here so that the part names it
// not; with it what the part asks of a Gantt chart and of its kin.
#include "views/gantt/Gantt.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

void CGANTT::InvalidateRowLayout() { RowLayout().Invalidate(); }

void CGANTT::TakeBaseDocumentLook() { CGANTT::ApplyBaseDocumentSettings(); }

namespace {
const CChartRegistrar kGanttKind(ChartKind::Gantt,
                                 ChartMakerFor<CGANTT>(CVexoViewPart::IdGantt));
}  // namespace

}  // namespace lumora
