// The map as the view part's chart of view kind 6.
#include "views/map/VexoWeb.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
const CChartRegistrar kMapKind(ChartKind::Map,
                               ChartMakerFor<CVexoWeb>(CVexoViewPart::IdWebView));
}  // namespace

}  // namespace lumora
