// The calendar view as the view part's chart of view kind 9 for calendars.
#include "views/calendar/CalendarPart.h"
#include "views/viewpart/ChartKinds.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
const CChartRegistrar kCalendarKind(ChartKind::Calendar, ChartMakerFor<CCalendarPart>(CVexoViewPart::IdCalendar));
}  // namespace

}  // namespace lumora
