// The place diagram as the view part's chart of view kind 8.
#include "views/placediagram/PlaceDiag.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
const CChartRegistrar kPlaceDiagKind(ChartKind::PlaceDiag, ChartMakerFor<CPlaceDiag>(CVexoViewPart::IdPlaceDiag));
}  // namespace

}  // namespace lumora
