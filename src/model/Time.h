// Time values and the date library. A time value is never shifted by a time
// zone once it exists: every conversion treats it as UTC.
#pragma once

#include <string>

#include "model/Types.h"

namespace lumora {

class TIME {
public:
    static constexpr TimeValue MinTime = 315532800;   // 1980-01-01
    static constexpr TimeValue MaxTime = 4102444800;  // 2100-01-01

    // Calendar fields in the layout of the C library's broken-down time, with
    // the full year.
    struct Fields {
        int sec = 0, min = 0, hour = 0, mday = 1, mon = 0, year = 1970, wday = 4, yday = 0, isdst = 0;
    };

    // The current local wall-clock time: the UTC clock corrected once by the
    // zone offset and daylight flag captured at start-up.
    static TimeValue Now();
    // Captures the zone offset (minutes west of UTC) and the daylight flag
    // from the system; the application calls it once at start-up.
    static void CaptureClockCorrection();
    static void SetClockCorrection(int minutesWest, int daylight);

    static bool Split(TimeValue t, Fields& f);
    // Month 1..12; 0 for a year of 2101 or later.
    static TimeValue MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static TimeValue DayStart(TimeValue t) { return t - ((t % 86400) + 86400) % 86400; }
    // 0 = Monday .. 6 = Sunday.
    static int WeekdayMondayFirst(TimeValue t) { return static_cast<int>(((t / 86400) + 3) % 7); }

    // strftime-style formatting; "%W" is the ISO week number.
    static std::wstring Format(TimeValue t, const std::wstring& pattern);
    // Reads a typed date (and time); 0 when the text holds none.
    static TimeValue Parse(const std::wstring& text, const std::wstring& pattern = L"", bool endOfDay = false,
                           TimeValue base = 0);
    static int GetWeekNumber(TimeValue t);
};

}  // namespace lumora
