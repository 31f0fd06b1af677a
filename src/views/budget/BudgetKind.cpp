// The budget view, which the view part shows in the chart's place.
#include "views/budget/Budget.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
const CChartRegistrar kBudgetKind(ChartKind::Budget,
                                  ChartMakerFor<CBudget>(CVexoViewPart::IdBudget));
}  // namespace

}  // namespace lumora
