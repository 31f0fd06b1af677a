// The almanac as the view part's chart of view kind 9 for every data type
// but calendars.
#include "views/almanac/Almanac.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
const CChartRegistrar kAlmanacKind(ChartKind::Almanac, ChartMakerFor<CAlmanac>(CVexoViewPart::IdAlmanac));
}  // namespace

}  // namespace lumora
