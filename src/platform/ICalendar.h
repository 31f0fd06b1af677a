// The events of iCalendar files (RFC 5545), read with libical. Times are
// given as the program keeps them: local wall-clock seconds counted as UTC.
// A time in UTC or with a time zone (TZID) is converted to the wall clock of
// the process's zone; a floating time is taken as it stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

struct ICalendarEvent {
    int64_t Start = 0;
    // The last second of the event, inclusive: an all-day event (or one
    // without an end) ends at 23:59:59 of its last day, a timed event one
    // second before its end when that end is a midnight.
    int64_t End = 0;
    bool AllDay = false;
    std::wstring Summary;
    std::wstring Description;
};

// Reads the events of a calendar text (CRLF or LF, a byte-order mark,
// folded lines, parameters, escaped texts, UTF-8). A recurring event gives
// its first occurrence. False, with a message and no events, when the text
// holds no calendar or an event without a readable start.
bool ParseICalendar(const std::string& text, std::vector<ICalendarEvent>& events, std::wstring& error);
// The same for a file; false with a message when it cannot be read.
bool ReadICalendarFile(const std::wstring& path, std::vector<ICalendarEvent>& events, std::wstring& error);

}  // namespace lumora
