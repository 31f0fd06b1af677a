// The events of iCalendar files (RFC 5545). Times are given as the program
// keeps them: local wall-clock seconds counted as UTC. A time in UTC or with
// a time zone (TZID) is converted to the wall clock of the process's zone; a
// floating time is taken as it stands.
//
// A calendar file comes from outside: the read is one pass over its bytes,
// the time-zone rules of the file are worked out only for the years that
// its events reach and only up to a fixed number of changes, and the whole
// read stops at a deadline. An event that cannot be taken as it stands is
// left out and counted; the events read are never bent to fit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

struct ICalendarEvent {
    int64_t Start = 0;
    // The last second of the event, inclusive: an all-day event (or one
    // without an end) ends at 23:59:59 of its last day, a timed event one
    // second before its end when that end is a midnight.
    int64_t End = 0;
    bool AllDay = false;
    // The end as the file gives it (DTEND, or the start and DURATION), not
    // inclusive; the start when the event gives neither.
    int64_t Finish = 0;
    std::wstring Summary;
    std::wstring Description;
    // The CN names of the event's ATTENDEE lines, in file order.
    std::vector<std::wstring> Attendees;
    // Written as the event's UID when not empty.
    std::string Uid;
    // The event gave no DTSTART (kept only with ICalendarLimits::KeepWithoutStart).
    bool NoStart = false;
    // The line of the file where the event begins.
    int Line = 0;
};

// Why an event was left out.
enum class ICalendarSkip : uint8_t {
    None,
    NoStart,          // no DTSTART
    BadTime,          // a start, end or duration that cannot be read
    OutOfRange,       // a time outside the limits
    EndsBeforeStart,  // an end before the start
    BadZone,          // a time zone of the file whose rules cannot be used
    Unended,          // the file ends inside the event
};

// Why a whole file was refused.
enum class ICalendarFault : uint8_t {
    None,
    CannotOpen,
    CannotRead,
    TooLarge,
    NotCalendar,  // no calendar in it, or not a text at all
    NoEvents,     // a calendar without events (to-dos, journals and the like only)
    TimedOut,
    LongLine,     // a content line longer than kMaxICalendarLine
};

struct ICalendarLimits {
    // Events must lie from First to before Last (program time values).
    int64_t First = 0;
    int64_t Last = INT64_MAX;
    // The read of a file ends here, refused.
    double Seconds = 20;
    // Events without DTSTART are kept (NoStart set, start and end 0)
    // instead of being left out.
    bool KeepWithoutStart = false;
};

struct ICalendarRead {
    ICalendarFault Fault = ICalendarFault::None;
    std::vector<ICalendarEvent> Events;
    // The events left out, and the first of them.
    int Skipped = 0;
    int FirstSkippedLine = 0;
    ICalendarSkip FirstSkip = ICalendarSkip::None;
    // Whether a calendar of the file reached its END:VCALENDAR (a file cut
    // off after its last whole event does not).
    bool CalendarEnded = false;
    // The line of a LongLine fault.
    int FaultLine = 0;
};

// The largest calendar file read.
constexpr size_t kMaxICalendarBytes = 64u * 1024u * 1024u;
// The longest content line (folded lines joined).
constexpr size_t kMaxICalendarLine = 1024u * 1024u;

// Reads the events of a calendar text (CRLF, LF or CR lines, a byte-order
// mark, folded lines, parameters, escaped texts, UTF-8). A recurring event
// gives its first occurrence.
ICalendarRead ParseICalendar(std::string_view text, const ICalendarLimits& limits = {});
// The same for a file.
ICalendarRead ReadICalendarFile(const std::wstring& path, const ICalendarLimits& limits = {});
// What the user is told of a read of the file: why it was refused, or which
// events were left out; empty when every event was read.
std::wstring ICalendarMessage(const ICalendarRead& read, const std::wstring& path, const ICalendarLimits& limits);

// A calendar text of the events (RFC 5545: VERSION 2.0, the product line,
// UTF-8, CR LF, texts escaped and lines folded at 75 octets). Start and
// end are written as floating local times, as the program keeps them; each
// event gets its own Uid or else a UID made of `uidDomain` and its place in
// the list, the stamp `stampUtc` (seconds since 1970, UTC), and an ATTENDEE
// line per attendee name (CN quoted where it must be).
std::string WriteICalendar(const std::vector<ICalendarEvent>& events, std::string_view productId,
                           std::string_view uidDomain, int64_t stampUtc);
// Writes the text beside the target and renames it over it when complete;
// false when the file cannot be written (the old one stays).
bool WriteICalendarFile(const std::wstring& path, const std::string& text);

}  // namespace lumora
