#include "model/calendars/CalendarFile.h"

#include <ctime>

#include "model/calendars/Calendar.h"
#include "platform/ICalendar.h"

namespace lumora {

std::string ExceptionsAsICalendar(const CCalendar& calendar, int64_t stampUtc) {
    std::vector<ICalendarEvent> events;
    events.reserve(static_cast<size_t>(calendar.GetExceptionCount()));
    for (int i = 0; i < calendar.GetExceptionCount(); ++i) {
        const CHoliday& e = calendar.GetException(i);
        ICalendarEvent ev;
        ev.Start = e.StartDate;
        ev.End = e.FinishDate;
        ev.Summary = e.Name;
        ev.Description = e.Name;
        events.push_back(std::move(ev));
    }
    return WriteICalendar(events, "-//Karvo Lumora//Calendar 3.5//EN", "calendar.karvo-lumora", stampUtc);
}

bool WriteExceptionsFile(const CCalendar& calendar, const std::wstring& path) {
    return WriteICalendarFile(path, ExceptionsAsICalendar(calendar, static_cast<int64_t>(std::time(nullptr))));
}

}  // namespace lumora
