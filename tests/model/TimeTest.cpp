#include <gtest/gtest.h>

#include <ctime>
#include <random>

#include "model/core/Time.h"
#include "platform/Exceptions.h"

using namespace lumora;

namespace {
TimeValue T(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return TIME::MakeTime(y, m, d, h, mi, s); }
}  // namespace

TEST(Time, SplitOfZeroAndTheDayTableAgainstTheCLibrary) {
    TIME::Fields f;
    ASSERT_TRUE(TIME::Split(0, f));
    EXPECT_EQ(f.year, 1970);
    EXPECT_EQ(f.mon, 0);
    EXPECT_EQ(f.mday, 1);
    EXPECT_EQ(f.wday, 4);
    EXPECT_EQ(f.yday, 0);
    EXPECT_EQ(f.hour + f.min + f.sec, 0);
    // Every day of the table, and some beyond it, agree with gmtime_r; the
    // week field agrees with the ISO week of strftime.
    for (int64_t day = 0; day < TIME::kDayTableSize + 400; day += 7) {
        const TimeValue t = day * 86400 + 3 * 3600 + 25 * 60 + 7;
        time_t tt = static_cast<time_t>(t);
        struct tm g;
        gmtime_r(&tt, &g);
        ASSERT_TRUE(TIME::Split(t, f));
        ASSERT_EQ(f.year, g.tm_year + 1900) << day;
        ASSERT_EQ(f.mon, g.tm_mon) << day;
        ASSERT_EQ(f.mday, g.tm_mday) << day;
        ASSERT_EQ(f.yday, g.tm_yday) << day;
        ASSERT_EQ(f.wday, g.tm_wday) << day;
        ASSERT_EQ(f.hour, 3);
        ASSERT_EQ(f.min, 25);
        ASSERT_EQ(f.sec, 7);
        char iso[8];
        strftime(iso, sizeof iso, "%V", &g);
        ASSERT_EQ(TIME::GetWeekNumber(t), atoi(iso)) << day;
        if (f.year < 2101) {
            ASSERT_EQ(T(f.year, f.mon + 1, f.mday, 3, 25, 7), t) << day;
        }
    }
    EXPECT_THROW(TIME::Split(-1, f), CInvalidArgException);
    EXPECT_THROW(TIME::StartOfWeek(-86400), CInvalidArgException);
}

TEST(Time, MakeTime) {
    EXPECT_EQ(T(1970, 1, 1), 0);
    EXPECT_EQ(T(1980, 1, 1), TIME::MinTime);
    EXPECT_EQ(T(2100, 1, 1), TIME::MaxTime);
    EXPECT_EQ(T(2024, 1, 32), T(2024, 2, 1));
    EXPECT_EQ(T(2101, 1, 1), 0);
    EXPECT_EQ(T(2024, 3, 5, 25, 61, 61), T(2024, 3, 6, 2, 2, 1));
    // Months outside 1..12 carry into the years, also at the table's ends,
    // instead of reading outside the month table.
    EXPECT_EQ(T(2024, 13, 1), T(2025, 1, 1));
    EXPECT_EQ(T(2024, 0, 1), T(2023, 12, 1));
    EXPECT_EQ(T(2100, 13, 1), 4133980800);  // 2101-01-01
    EXPECT_EQ(T(1970, 0, 1), -31 * 86400);
    TIME::Fields f;
    TIME::Split(T(2024, 1000, 1), f);  // 2107-04-01
    EXPECT_EQ(f.year * 10000 + (f.mon + 1) * 100 + f.mday, 21070401);
    EXPECT_EQ(T(2024, -1000, 1), T(1940, 8, 1));
    EXPECT_EQ(T(1969, 12, 31), -86400);
    EXPECT_EQ(TIME::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(TIME::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(TIME::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(TIME::EndOfMonthOf(2023, 4), T(2023, 4, 30, 23, 59, 59));
}

TEST(Time, IsoWeeks) {
    struct Case {
        int y, m, d, week;
    } cases[] = {{2020, 12, 31, 53}, {2021, 1, 3, 53}, {2021, 1, 4, 1}, {2018, 12, 31, 1},
                 {2024, 12, 30, 1},  {2027, 1, 1, 53}, {2026, 12, 31, 53}, {2023, 1, 1, 52}};
    for (const Case& c : cases) {
        EXPECT_EQ(TIME::WeekNumber(c.d, c.m, c.y), c.week) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(TIME::GetWeekNumber(T(c.y, c.m, c.d, 12)), c.week);
    }
    EXPECT_EQ(TIME::StartOfWeekNumber(2021, 1), T(2021, 1, 4));
    EXPECT_EQ(TIME::StartOfWeekNumber(2019, 1), T(2018, 12, 31));
    EXPECT_EQ(TIME::StartOfWeekNumber(2024, 12), T(2024, 3, 18));
    EXPECT_EQ(TIME::StartOfWeekNumber(2020, 53), T(2020, 12, 28));
    for (int y = 1971; y < 2099; ++y) {
        for (int w : {1, 2, 26, 52}) {
            const TimeValue s = TIME::StartOfWeekNumber(y, w);
            ASSERT_EQ(TIME::WeekdayMondayFirst(s), 0) << y << " " << w;
            ASSERT_EQ(TIME::GetWeekNumber(s), w) << y << " " << w;
        }
    }
    EXPECT_EQ(TIME::Format(T(2021, 1, 3), L"%W"), L"53");
    EXPECT_EQ(TIME::Format(T(2021, 1, 4), L"%W"), L"1");
    EXPECT_EQ(TIME::Format(T(2021, 1, 4), L"w%W/%Y"), L"w1/2021");
}

TEST(Time, PeriodStartsAndEnds) {
    const TimeValue wed = T(2024, 5, 15, 13, 30);  // a Wednesday in week 20
    struct Case {
        const char* name;
        TimeValue (*op)(TimeValue);
        TimeValue t;
        TimeValue want;
    } cases[] = {
        {"week", TIME::StartOfWeek, wed, T(2024, 5, 13)},
        {"two weeks, even week", TIME::StartOfTwoWeeks, wed, T(2024, 5, 6)},
        {"two weeks, odd week", TIME::StartOfTwoWeeks, T(2024, 5, 22), T(2024, 5, 20)},
        {"two weeks, week 2", TIME::StartOfTwoWeeks, T(2024, 1, 10), T(2024, 1, 1)},
        {"two weeks, week 3", TIME::StartOfTwoWeeks, T(2024, 1, 17), T(2024, 1, 15)},
        {"month", TIME::StartOfMonth, wed, T(2024, 5, 1)},
        {"two months", TIME::StartOfTwoMonths, wed, T(2024, 5, 1)},
        {"two months, even month", TIME::StartOfTwoMonths, T(2024, 6, 30, 23), T(2024, 5, 1)},
        {"quarter", TIME::StartOfQuarter, wed, T(2024, 4, 1)},
        {"four months", TIME::StartOfFourMonths, wed, T(2024, 5, 1)},
        {"four months, april", TIME::StartOfFourMonths, T(2024, 4, 30), T(2024, 1, 1)},
        {"half year", TIME::StartOfHalfYear, wed, T(2024, 1, 1)},
        {"half year, july", TIME::StartOfHalfYear, T(2024, 7, 1), T(2024, 7, 1)},
        {"year", TIME::StartOfYear, wed, T(2024, 1, 1)},
        {"end of month", TIME::EndOfMonth, T(2000, 2, 10), T(2000, 2, 29, 23, 59, 59)},
        {"end of month 2100", TIME::EndOfMonth, T(2100, 2, 10), T(2100, 2, 28, 23, 59, 59)},
        {"end of two months, jan", TIME::EndOfTwoMonths, T(2024, 1, 3), T(2024, 2, 29, 23, 59, 59)},
        {"end of two months, feb", TIME::EndOfTwoMonths, T(2024, 2, 29, 12), T(2024, 2, 29, 23, 59, 59)},
        {"end of two months, nov", TIME::EndOfTwoMonths, T(2024, 11, 30), T(2024, 12, 31, 23, 59, 59)},
        {"end of quarter", TIME::EndOfQuarter, wed, T(2024, 6, 30, 23, 59, 59)},
        {"end of quarter, jan", TIME::EndOfQuarter, T(2024, 1, 1), T(2024, 3, 31, 23, 59, 59)},
        {"end of four months", TIME::EndOfFourMonths, wed, T(2024, 8, 31, 23, 59, 59)},
        {"end of half year", TIME::EndOfHalfYear, wed, T(2024, 6, 30, 23, 59, 59)},
        {"end of half year, dec", TIME::EndOfHalfYear, T(2024, 12, 31), T(2024, 12, 31, 23, 59, 59)},
        {"end of year", TIME::EndOfYear, wed, T(2024, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.op(c.t), c.want) << c.name;
    EXPECT_EQ(TIME::StartOfQuarterOf(2024, 3), T(2024, 10, 1));
    EXPECT_EQ(TIME::GetYear(wed), 2024);
    EXPECT_EQ(TIME::GetMonth(wed), 4);
}

TEST(Time, Names) {
    EXPECT_EQ(TIME::MonthName(0), L"January");
    EXPECT_EQ(TIME::MonthName(11), L"December");
    EXPECT_EQ(TIME::MonthName(12), L"");
    EXPECT_EQ(TIME::WeekdayName(0), L"Thursday");
    EXPECT_EQ(TIME::WeekdayName(3 * 86400), L"Sunday");
    EXPECT_EQ(TIME::WeekdayCaption(4 * 86400), L"Mon");
    std::wstring text = L"unchanged";
    TIME::PeriodKindName(9, text);
    EXPECT_EQ(text, L"unchanged");
    TIME::PeriodKindName(15, text);
    EXPECT_EQ(text, L"2 Month");
    TIME::PeriodKindName(6, text);
    EXPECT_EQ(text, L"Week");
}

TEST(Time, Format) {
    const TimeValue t = T(2024, 3, 5, 14, 7, 9);
    struct Case {
        const wchar_t* pattern;
        const wchar_t* text;
    } cases[] = {
        {L"%d.%m.%y", L"05.03.24"},
        {L"%d.%b.%Y", L"05.Mar.2024"},
        {L"%a %d/%m/%y %H:%M", L"Tue 05/03/24 14:07"},
        {L"%A %B %#d", L"Tuesday March 5"},
        {L"%Y-%m-%dT%H:%M:%S", L"2024-03-05T14:07:09"},
        {L"%j %I %p %%", L"065 02 PM %"},
        {L"%W.%y", L"10.24"},
    };
    for (const Case& c : cases) EXPECT_EQ(TIME::Format(t, c.pattern), c.text) << c.pattern;
    EXPECT_EQ(TIME::Format(t, std::wstring(127, L'x')).size(), 127u);
    EXPECT_EQ(TIME::Format(t, std::wstring(128, L'x')), L"");
    EXPECT_THROW(TIME::Format(-5, L"%d"), CInvalidArgException);
}

TEST(Time, Parse) {
    const TimeValue base = T(2024, 6, 10, 9, 30);
    TIME::Fields now;
    TIME::Split(TIME::Now(), now);
    const TimeValue monthStart = T(now.year, now.mon + 1, 1);
    struct Case {
        const wchar_t* text;
        const wchar_t* pattern;
        bool endOfDay;
        TimeValue base;
        TimeValue want;
    } cases[] = {
        {L"05.03.24", L"%d.%m.%y", false, 0, T(2024, 3, 5)},
        {L"05.03.24", L"%d.%m.%y", true, 0, T(2024, 3, 5, 23, 59)},
        {L"5/3/24", L"%d.%m.%y", false, 0, T(2024, 3, 5)},
        {L"5-3-2024", L"%d/%m/%Y", false, 0, T(2024, 3, 5)},
        {L"05.03.1950", L"%d.%m.%y", false, base, base},
        {L"05.03.69", L"%d.%m.%y", false, 0, T(2069, 3, 5)},
        {L"05.03.70", L"%d.%m.%y", false, 0, T(1970, 3, 5)},
        {L"05.03.2101", L"%d.%m.%y", false, base, base},
        {L"2024-03-05T14:30:00", L"%Y-%m-%dT%H:%M:%S", false, 0, T(2024, 3, 5, 14, 30)},
        {L"20240305T143000", L"%Y%m%dT%H%M%S", false, 0, T(2024, 3, 5, 14, 30)},
        {L"2024-03-05 14:30", L"%Y-%m-%d %H:%M", false, 0, T(2024, 3, 5, 14, 30)},
        {L"2024-03-05T14", L"%Y-%m-%d %H", false, 0, T(2024, 3, 5, 14)},
        {L"12.2024", L"%W.%y", false, 0, T(2024, 3, 18)},
        {L"03.2024", L"%m.%y", false, 0, T(2024, 3, 1)},
        {L"24.03.05 8:15", L"%y.%m.%d %H:%M", false, 0, T(2024, 3, 5, 8, 15)},
        {L"2024/03/05", L"%Y.%m.%d", false, 0, T(2024, 3, 5)},
        {L"05.03 10:20:30", L"%d.%m %H:%M:%S", false, 0, T(now.year, 3, 5, 10, 20, 30)},
        {L"05.03.24 10", L"%d.%m.%y %H", false, 0, T(2024, 3, 5, 10)},
        {L"05.03.24 10.20.30", L"%d.%m.%y %H:%M:%S", false, 0, T(2024, 3, 5, 10, 20, 30)},
        {L"2024", L"%Y", false, 0, T(2024, now.mon + 1, 1)},
        {L"17", L"%d", false, 0, T(now.year, now.mon + 1, 17)},
        {L"14:45", L"%H:%M", false, base, T(2024, 6, 10, 14, 45)},
        {L"14", L"%H", false, 0, monthStart + 14 * 3600},
        // The form without a pattern.
        {L"05.03.26 10:00", L"", false, 0, T(2026, 3, 5, 10)},
        // Relative to the base.
        {L"+2 d", L"%d.%m.%y", false, base, base + 172800},
        {L"-2 d", L"%d.%m.%y", false, base, base - 172800},
        {L"+90", L"%d.%m.%y", false, base, base + 90},
        {L"+2 d", L"%d.%m.%y", false, 0, T(now.year, now.mon + 1, 2)},
        {L"-30000 d", L"%d.%m.%y", false, base, 0},
        // No date: an empty text, the code 1, a text without digits, fields
        // out of range.
        {L"", L"%d.%m.%y", false, base, 0},
        {L"\x01x", L"%d.%m.%y", false, base, 0},
        {L"abc", L"%d.%m.%y", false, 0, 0},
        {L"abc", L"", false, 0, 0},
        {L"32.03.24", L"%d.%m.%y", false, 0, 0},
        {L"05.13.24", L"%d.%m.%y", false, 0, 0},
        {L"05.00.24", L"%d.%m.%y", false, 0, 0},
        {L"05.03.24 10.75", L"%d.%m.%y %H:%M", false, 0, 0},
        {L"60.2024", L"%W.%y", false, 0, 0},
        {L"-449-03-05T10:00:00", L"%Y-%m-%dT%H:%M:%S", false, 0, 0},
        // An unknown pattern reads nothing: day 1 of the current month.
        {L"05.03.24", L"%a %d.%m.%y", false, 0, monthStart},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TIME::Parse(c.text, c.pattern, c.endOfDay, c.base), c.want) << c.text << " / " << c.pattern;
    }
    // Long and hostile texts do no harm.
    EXPECT_EQ(TIME::Parse(std::wstring(500, L'9'), L"%d.%m.%y"), 0);
    std::mt19937 rng(7);
    const wchar_t* patterns[] = {L"%d.%m.%y", L"%Y-%m-%dT%H:%M:%S", L"%W.%y", L"%H:%M", L"", L"%y.%m.%d %H.%M.%S"};
    for (int i = 0; i < 20000; ++i) {
        std::wstring text;
        const int n = static_cast<int>(rng() % 30);
        for (int k = 0; k < n; ++k) text.push_back(static_cast<wchar_t>(L" 0123456789.:-/+T%dx\x00e4"[rng() % 21]));
        const TimeValue t = TIME::Parse(text, patterns[rng() % 6], rng() % 2 == 0, rng() % 2 ? base : 0);
        ASSERT_GE(t, -86400LL * 365 * 30) << std::string(text.begin(), text.end());
        ASSERT_LE(t, TIME::MaxTime + 86400LL * 366 * 200);
    }
}

TEST(Time, FormatAndParseRoundTrip) {
    const wchar_t* patterns[] = {L"%d.%m.%y",          L"%d.%m.%Y",       L"%y.%m.%d",          L"%Y.%m.%d",
                                 L"%d/%m/%y %H:%M",    L"%d-%m-%Y %H:%M:%S", L"%y.%m.%d %H:%M", L"%y.%m.%d %H:%M:%S",
                                 L"%Y-%m-%dT%H:%M:%S", L"%Y%m%dT%H%M%S",  L"%Y-%m-%d %H:%M",    L"%d.%m.%y %H"};
    std::mt19937 rng(99);
    for (int i = 0; i < 2000; ++i) {
        const TimeValue t = TIME::MinTime + static_cast<TimeValue>(rng() % static_cast<uint32_t>(TIME::MaxTime - TIME::MinTime - 86400 * 400));
        for (const wchar_t* p : patterns) {
            const std::wstring text = TIME::Format(t, p);
            const TimeValue back = TIME::Parse(text, p);
            ASSERT_EQ(TIME::Format(back, p), text) << p;
        }
        // Weeks read back as the Monday of the week (where the week belongs
        // to the year of the date).
        const int w = TIME::GetWeekNumber(t);
        const int month = TIME::GetMonth(t);
        if ((month == 0 && w > 50) || (month == 11 && w == 1)) continue;
        const std::wstring week = TIME::Format(t, L"%W.%Y");
        const TimeValue monday = TIME::Parse(week, L"%W.%Y");
        EXPECT_EQ(TIME::GetWeekNumber(monday), TIME::GetWeekNumber(t)) << week;
        EXPECT_EQ(TIME::WeekdayMondayFirst(monday), 0);
    }
}

TEST(Time, NowIsTheCorrectedUtcClock) {
    TIME::SetClockCorrection(-120, 1);
    const TimeValue utc = static_cast<TimeValue>(time(nullptr));
    const TimeValue now = TIME::Now();
    EXPECT_NEAR(static_cast<double>(now - utc), 3 * 3600.0, 2.0);
    TIME::CaptureClockCorrection();
    time_t tt = time(nullptr);
    struct tm local;
    localtime_r(&tt, &local);
    EXPECT_NEAR(static_cast<double>(TIME::Now() - tt), static_cast<double>(local.tm_gmtoff), 2.0);
}
