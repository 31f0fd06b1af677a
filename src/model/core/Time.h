// Time values and the date library. A time value is a signed 64-bit count of
// seconds since 1970-01-01 00:00 of local wall-clock time, 0 meaning "no
// date". Once a value exists it is never shifted by a time zone: every
// conversion between time values and calendar fields treats it as UTC. Only
// Now involves the machine's zone, through the correction captured once.
//
// Two process-wide tables, built once and read-only afterwards, make the
// frequent conversions cheap and safe to call from parallel loops: one entry
// per calendar day from 1970-01-01 to 2101-01-18 and the starts of the months
// from 1970-01 to 2100-12.
#pragma once

#include <cstdint>
#include <string>

#include "model/core/Types.h"

namespace lumora {

// One entry of the day table.
struct CDateInfo {
    uint8_t YearOffset;       // year - 1970
    uint16_t DayOfYear : 9;   // 0 .. 365
    uint16_t DayOfMonth : 5;  // day of the month - 1
    uint16_t Month : 4;       // 0 .. 11
    uint16_t Week : 6;        // week number, 1 .. 53
};

class TIME {
public:
    static constexpr TimeValue MinTime = 315532800;   // 1980-01-01
    static constexpr TimeValue MaxTime = 4102444800;  // 2100-01-01
    static constexpr int kDayTableSize = 47865;       // 1970-01-01 .. 2101-01-18
    static constexpr int kMonthStarts = 131 * 12;     // 1970-01 .. 2100-12

    // Calendar fields in the layout of the C library's broken-down time, with
    // the full year; wday 0 = Sunday.
    struct Fields {
        int sec = 0, min = 0, hour = 0, mday = 1, mon = 0, year = 1970, wday = 4, yday = 0, isdst = 0;
    };

    // The current local wall-clock time: the UTC clock corrected by the zone
    // offset and daylight flag captured at start-up.
    static TimeValue Now();
    // Captures the zone offset (minutes west of UTC, standard time) and the
    // daylight flag from the system; the application calls it once.
    static void CaptureClockCorrection();
    static void SetClockCorrection(int minutesWest, int daylight);
    // Makes Now answer t until it is called with 0 (tests pin the clock).
    static void SetFixedNow(TimeValue t);
    // The pinned time, 0 when the clock runs.
    static TimeValue FixedNow();

    // Calendar fields of t. A negative value is outside the domain and raises
    // the invalid-argument exception.
    static bool Split(TimeValue t, Fields& f);
    // Month 1..12 (other months carry into the neighbouring years, days,
    // hours, minutes and seconds into the following units); 0 for a year of
    // 2101 or later.
    static TimeValue MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static int GetYear(TimeValue t);
    // 0 .. 11.
    static int GetMonth(TimeValue t);
    // Month 1..12.
    static int DaysInMonth(int year, int month);
    // 23:59:59 of the month's last day.
    static TimeValue EndOfMonthOf(int year, int month);

    static TimeValue DayStart(TimeValue t) { return t - ((t % 86400) + 86400) % 86400; }
    // 0 = Monday .. 6 = Sunday.
    static int WeekdayMondayFirst(TimeValue t) { return static_cast<int>(((t / 86400) + 3) % 7); }

    // Period starts, all at 00:00.
    static TimeValue StartOfWeek(TimeValue t);
    static TimeValue StartOfTwoWeeks(TimeValue t);
    static TimeValue StartOfMonth(TimeValue t);
    static TimeValue StartOfTwoMonths(TimeValue t);
    static TimeValue StartOfQuarter(TimeValue t);
    // Quarter 0..3.
    static TimeValue StartOfQuarterOf(int year, int quarter);
    static TimeValue StartOfFourMonths(TimeValue t);
    static TimeValue StartOfHalfYear(TimeValue t);
    static TimeValue StartOfYear(TimeValue t);
    // The Monday of ISO week `week` of `year`.
    static TimeValue StartOfWeekNumber(int year, int week);

    // Period ends, all at 23:59:59.
    static TimeValue EndOfMonth(TimeValue t);
    static TimeValue EndOfTwoMonths(TimeValue t);
    static TimeValue EndOfQuarter(TimeValue t);
    static TimeValue EndOfFourMonths(TimeValue t);
    static TimeValue EndOfHalfYear(TimeValue t);
    static TimeValue EndOfYear(TimeValue t);

    // ISO 8601 week number, 1 .. 53 (month 1..12).
    static int WeekNumber(int day, int month, int year);
    static int GetWeekNumber(TimeValue t);

    // strftime-style formatting; "%W" is the ISO week number without a
    // leading zero. Month and weekday names come from the language resources.
    // A result longer than 127 characters gives an empty text.
    static std::wstring Format(TimeValue t, const std::wstring& pattern);
    // Reads a typed date (and time) with the forms of a display pattern; with
    // a base, "+" or "-" and a duration give base plus or minus it. 0 when the
    // text holds no date.
    static TimeValue Parse(const std::wstring& text, const std::wstring& pattern = L"", bool endOfDay = false,
                           TimeValue base = 0);

    // Names from the language resources.
    static std::wstring MonthName(int month0);
    static std::wstring WeekdayName(TimeValue t);
    static std::wstring WeekdayCaption(TimeValue t);
    // The name of a period kind of the time scale; other kinds leave the text
    // unchanged.
    static void PeriodKindName(int kind, std::wstring& text);

    static const CDateInfo& DayInfo(int64_t dayIndex);
};

}  // namespace lumora
