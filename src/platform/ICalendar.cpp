#include "platform/ICalendar.h"

#include <libical/ical.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/FilePath.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr int64_t kDay = 86400;
// Calendar files larger than this are not calendars a planner imports.
constexpr size_t kMaxFileBytes = 64u * 1024u * 1024u;

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

int64_t WallClock(int year, int month, int day, int hour, int minute, int second) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<int64_t>(timegm(&t));
}

// An instant as the wall clock of the process's zone shows it.
int64_t WallClockOf(time_t utc) {
    struct tm local = {};
    localtime_r(&utc, &local);
    return WallClock(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

const icaltimezone* ZoneOf(icalproperty* property, icalcomponent* calendar, const icaltimetype& t) {
    if (t.zone) return t.zone;
    icalparameter* tzid = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    if (!name || !*name) return nullptr;
    if (icaltimezone* z = icalcomponent_get_timezone(calendar, name)) return z;
    if (icaltimezone* z = icaltimezone_get_builtin_timezone(name)) return z;
    return icaltimezone_get_builtin_timezone_from_tzid(name);
}

int64_t ToWallClock(const icaltimetype& t, const icaltimezone* zone) {
    if (t.is_date) return WallClock(t.year, t.month, t.day, 0, 0, 0);
    if (icaltime_is_utc(t)) return WallClockOf(icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone()));
    if (zone) return WallClockOf(icaltime_as_timet_with_zone(t, zone));
    // A floating time is the same on every clock.
    return WallClock(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

bool Usable(const icaltimetype& t) { return !icaltime_is_null_time(t) && icaltime_is_valid_time(t) && t.year >= 1970; }

std::wstring Utf8Text(const char* utf8) { return utf8 ? FromUtf8(utf8) : std::wstring(); }

bool ReadEvent(icalcomponent* calendar, icalcomponent* event, ICalendarEvent& out) {
    icalproperty* startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!startProperty) return false;
    const icaltimetype start = icalproperty_get_dtstart(startProperty);
    if (!Usable(start)) return false;
    out.AllDay = start.is_date != 0;
    out.Start = ToWallClock(start, ZoneOf(startProperty, calendar, start));

    icalproperty* endProperty = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
    const bool hasDuration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY) != nullptr;
    int64_t end = 0;
    if (endProperty || hasDuration) {
        const icaltimetype e = icalcomponent_get_dtend(event);
        if (Usable(e)) end = ToWallClock(e, ZoneOf(endProperty ? endProperty : startProperty, calendar, e));
    }
    const int64_t startDay = out.Start - ((out.Start % kDay) + kDay) % kDay;
    if (out.AllDay) {
        // The end of an all-day event is the day after its last day.
        out.End = end > out.Start ? end - 1 : startDay + kDay - 1;
    } else if (end > out.Start) {
        out.End = end % kDay == 0 ? end - 1 : end;
    } else if (end == out.Start && (endProperty || hasDuration)) {
        out.End = end;
    } else {
        out.End = startDay + kDay - 1;
    }
    out.Summary = Utf8Text(icalcomponent_get_summary(event));
    out.Description = Utf8Text(icalcomponent_get_description(event));
    return true;
}

}  // namespace

bool ParseICalendar(const std::string& text, std::vector<ICalendarEvent>& events, std::wstring& error) {
    events.clear();
    error.clear();
    std::string body = text;
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0) body.erase(0, 3);
    if (body.find('\0') != std::string::npos) {
        error = L"The file is not an iCalendar text.";
        return false;
    }
    // Errors of the library are reported through its parse results, never
    // by ending the program.
    icalerror_set_errors_are_fatal(0);
    std::unique_ptr<icalcomponent, ComponentFree> root(icalparser_parse_string(body.c_str()));
    if (!root) {
        error = L"The file holds no calendar.";
        return false;
    }
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else {
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    }
    if (calendars.empty()) {
        error = L"The file holds no calendar.";
        return false;
    }
    for (icalcomponent* calendar : calendars) {
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            ICalendarEvent event;
            if (!ReadEvent(calendar, e, event)) {
                events.clear();
                error = L"An event of the file has no start that can be read.";
                return false;
            }
            events.push_back(std::move(event));
        }
    }
    return true;
}

bool ReadICalendarFile(const std::wstring& path, std::vector<ICalendarEvent>& events, std::wstring& error) {
    events.clear();
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) {
        error = L"The file " + path + L" cannot be opened.";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad() || content.str().size() > kMaxFileBytes) {
        error = L"The file " + path + L" cannot be read.";
        return false;
    }
    return ParseICalendar(content.str(), events, error);
}

}  // namespace lumora
