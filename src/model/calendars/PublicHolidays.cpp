// Public holidays and calendar files as exceptions of a calendar.
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "platform/ICalendar.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr int kFirstYear = 2020;
constexpr int kLastYear = 2030;

struct Date {
    int year, month, day;
};

// Gregorian Easter Sunday (the anonymous computus).
Date EasterSunday(int y) {
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return {y, n / 31, n % 31 + 1};
}

Date Shifted(Date d, int days) {
    TIME::Fields f;
    TIME::Split(TIME::MakeTime(d.year, d.month, d.day) + static_cast<TimeValue>(days) * 86400, f);
    return {f.year, f.mon + 1, f.mday};
}

// The first day from the given one that falls on the weekday (0 = Monday).
Date FirstWeekday(int year, int month, int day, int weekday) {
    const TimeValue t = TIME::MakeTime(year, month, day);
    return Shifted({year, month, day}, (weekday - TIME::WeekdayMondayFirst(t) + 7) % 7);
}

std::wstring DateText(Date d) { return Format(L"%d.%d.%d", d.day, d.month, d.year); }

}  // namespace

// The holidays' names are texts of the interface's language.
enum HolidayText {
    kNewYear = 35800,
    kEpiphany,
    kMayDay,
    kIndependenceDay,
    kChristmas,
    kAllSaints,
    kAscension,
    kGoodFriday,
    kEasterMonday,
    kMidsummer,
    kWhitsun,
};

void CCalendar::AddFinnishHolidays() {
    Generating = 1;
    auto named = [](int text, int y) { return Format(L"%s %d", LoadResString(text).c_str(), y); };
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        AddDatedHoliday(y, 1, 1, named(kNewYear, y));
        AddDatedHoliday(y, 1, 6, named(kEpiphany, y));
        AddDatedHoliday(y, 5, 1, named(kMayDay, y));
        AddDatedHoliday(y, 12, 6, named(kIndependenceDay, y));
        AddDatedHoliday(y, 12, 24, named(kChristmas, y), y, 12, 26);
    }
    struct Movable {
        int text;
        Date (*date)(int year);
        int days2020;
    };
    static const Movable movable[] = {
        {kAllSaints, [](int y) { return FirstWeekday(y, 10, 31, 5); }, 1},
        {kAscension, [](int y) { return Shifted(EasterSunday(y), 39); }, 1},
        {kGoodFriday, [](int y) { return Shifted(EasterSunday(y), -2); }, 1},
        {kEasterMonday, [](int y) { return Shifted(EasterSunday(y), 1); }, 1},
        // Midsummer Eve; in 2020 with Midsummer Day.
        {kMidsummer, [](int y) { return FirstWeekday(y, 6, 19, 4); }, 2},
        {kWhitsun, [](int y) { return Shifted(EasterSunday(y), 49); }, 1},
    };
    for (const Movable& m : movable)
        for (int y = kFirstYear; y <= kLastYear; ++y)
            AddHolidayFromText(DateText(m.date(y)), LoadResString(m.text), y == 2020 ? m.days2020 : 1);
    Generating = 0;
    BuildExceptionIndex();
}

double CCalendar::ImportSeconds = 20;

bool CCalendar::ImportICalendar(const std::wstring& path) {
    ICalendarLimits limits;
    limits.First = TIME::MinTime;
    limits.Last = TIME::MaxTime;
    limits.Seconds = ImportSeconds;
    ICalendarRead read = ReadICalendarFile(path, limits);
    const std::wstring message = ICalendarMessage(read, path, limits);
    if (read.Fault != ICalendarFault::None || read.Events.empty()) {
        ShowMessageBox(message, Msg::Ok | Msg::IconError);
        return false;
    }
    // A calendar cut off after its last whole event may have lost events:
    // nothing of it is taken.
    if (!read.CalendarEnded) {
        ShowMessageBox(Format(LoadResString(35692), path), Msg::Ok | Msg::IconError);
        return false;
    }
    std::vector<TimedSpan> spans;
    spans.reserve(read.Events.size());
    for (ICalendarEvent& e : read.Events)
        spans.push_back({e.Start, e.End, e.Description.empty() ? std::move(e.Summary) : std::move(e.Description)});
    AddTimedExceptions(spans);
    // What was left out.
    if (!message.empty()) ShowMessageBox(message, Msg::Ok | Msg::IconWarning);
    return true;
}

}  // namespace lumora
