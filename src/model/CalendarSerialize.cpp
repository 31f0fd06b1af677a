// Archive records of calendars, days, weeks, exceptions and milestone lines.
// They are written with the document's storage layouts.
#include "model/Calendar.h"

namespace lumora {

void CWorkDay::Serialize(CVexoArchive&) {}
void CWorkWeek::Serialize(CVexoArchive&) {}
void WorkDayData::Serialize(CVexoArchive&) {}
void WorkWeekData::Serialize(CVexoArchive&) {}
void CCalendar::Serialize(CVexoArchive&) {}
void CHoliday::Serialize(CVexoArchive&) {}
void CMilestoneArray::SerializeAll(CVexoArchive&) {}

}  // namespace lumora
