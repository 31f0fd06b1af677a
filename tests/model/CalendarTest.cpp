// Work days, work weeks, calendars and their exception lists.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "ThreadCpuTime.h"
#include "model/calendars/Calendar.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

constexpr TimeValue H = 3600;
constexpr TimeValue D = 86400;
const TimeValue Mon = TIME::MakeTime(2024, 1, 8);

TEST(WorkDay, WorkSecondsAndMidnight) {
    struct Row {
        int32_t start, end;
        int64_t seconds;
        int32_t storedEnd;
    } rows[] = {
        {0, 86400, 86400, 86399}, {0, 86399, 86400, 86399}, {13 * 3600, 90000, 39600, 86399},
        {8 * 3600, 16 * 3600, 28800, 16 * 3600}, {16 * 3600, 8 * 3600, 0, 8 * 3600},
    };
    for (const Row& r : rows) {
        CWorkDay day;
        day.SetSingleInterval(r.start, r.end);
        EXPECT_EQ(day.WorkSeconds, r.seconds) << r.start << "-" << r.end;
        EXPECT_EQ(day.End[0], r.storedEnd);
        EXPECT_EQ(day.LastInterval, r.seconds > 0 ? 1 : 0);
    }
}

TEST(WorkDay, TextForms) {
    CWorkDay day;
    day.ParseTimes(L"080000,120000,130000,160000");
    day.CalcWorkTime();
    EXPECT_EQ(day.WorkSeconds, 25200);
    std::wstring text;
    day.FormatTimes(text);
    EXPECT_EQ(text, L"080000,120000,130000,160000");
    // An interval from midnight is written too.
    day.SetSingleInterval(0, 86400);
    day.FormatTimes(text);
    EXPECT_EQ(text, L"000000,235959");
    CWorkDay back;
    back.ParseTimes(text);
    back.CalcWorkTime();
    EXPECT_EQ(back.WorkSeconds, 86400);
    {
        ValueGuard<bool> xml(XmlSettingsWriting, true);
        day.FormatTimes(text);
        EXPECT_EQ(text, L"000000,235959,000000,000000,000000,000000,000000,000000");
    }
    // A short token ends parsing; intervals after the pairs read keep theirs.
    CWorkDay partial;
    partial.Start[1] = 50000;
    partial.End[1] = 60000;
    partial.ParseTimes(L"070000,110000,12");
    EXPECT_EQ(partial.Start[0], 7 * 3600);
    EXPECT_EQ(partial.End[0], 11 * 3600);
    EXPECT_EQ(partial.Start[1], 50000);
    partial.ParseTimes(L"");
    EXPECT_EQ(partial.Start[1], 0);
    EXPECT_EQ(partial.WorkSeconds, 0);

    CWorkWeek week;
    week.FormatText(text);
    EXPECT_EQ(text, L"080000,160000:080000,160000:080000,160000:080000,160000:080000,160000::");
    CWorkWeek other;
    other.ParseText(L"070000,150000:080000,160000");  // two parts: unchanged
    EXPECT_EQ(other.Days[1].Start[0], 8 * 3600);
    other.ParseText(L"070000,150000:1:2:3:4:5:6");
    other.CalcWorkTimes();
    EXPECT_EQ(other.Days[1].Start[0], 7 * 3600);
    EXPECT_EQ(other.Days[2].WorkSeconds, 28800);  // "1" holds no pair: Tuesday keeps its interval
}

TEST(WorkDay, ServiceForm) {
    CWorkDay day;
    day.ParseTimes(L"073000,113000,123000,154500");
    day.CalcWorkTime();
    std::wstring start, end;
    day.FormatServiceTimes(2, start, end, false);
    EXPECT_EQ(start, L"on Wed at 07:30");
    EXPECT_EQ(end, L"on Wed at 15:45");
    day.FormatServiceTimes(6, start, end, true);
    EXPECT_EQ(start, L"on Sun at 0:00");
    EXPECT_EQ(end, L"on Mon at 0:00");

    CWorkDay read;
    int weekday = 0;
    read.ParseServiceTimes(weekday, L"on fri at 06:15", L"on Fri at 14:00:30");
    read.CalcWorkTime();
    EXPECT_EQ(weekday, 4);
    EXPECT_EQ(read.Start[0], 6 * 3600 + 900);
    EXPECT_EQ(read.End[0], 14 * 3600 + 30);
    // A whole day ends at 0:00 of the next weekday: midnight.
    read.ParseServiceTimes(weekday, start, end);
    read.CalcWorkTime();
    EXPECT_EQ(weekday, 6);
    EXPECT_EQ(read.WorkSeconds, 86400);
    // A day without work keeps none.
    CWorkDay none;
    none.FormatServiceTimes(1, start, end, false);
    read.ParseServiceTimes(weekday, start, end);
    read.CalcWorkTime();
    EXPECT_EQ(read.WorkSeconds, 0);
}

TEST(Calendar, NewCalendar) {
    CCalendar a, b;
    const int n = std::stoi(a.Name.substr(9));
    EXPECT_EQ(a.Name, Format(L"Calendar %d", n));
    EXPECT_EQ(b.Name, Format(L"Calendar %d", n + 1));
    EXPECT_EQ(a.WorkWeek.Days[0].WorkSeconds, 144000);
    EXPECT_EQ(a.WorkWeek.WorkDayCount, 5);
    EXPECT_EQ(a.Text.FaceName, L"Arial");
    EXPECT_EQ(a.GetTypeCode(), DataType::Calendar);
    a.Clear();
    EXPECT_EQ(a.WorkWeek.Days[0].WorkSeconds, 604800);
    EXPECT_EQ(a.GetExceptionCount(), 0);
    EXPECT_THROW(a.GetException(0), CInvalidArgException);
}

TEST(Calendar, TypedWeekdayHours) {
    CCalendar cal;
    struct Row {
        const wchar_t* text;
        int32_t start, end;
        int64_t seconds;
    } rows[] = {
        {L"8", 8 * 3600, 16 * 3600, 28800},
        {L"10", 7 * 3600, 17 * 3600, 36000},
        {L"7.5", 8 * 3600 + 900, 15 * 3600 + 2700, 27000},  // fractions are kept
        {L"7,5", 8 * 3600 + 900, 15 * 3600 + 2700, 27000},
        {L"24", 0, 86399, 86400},
        {L"30", 0, 86399, 86400},  // at most a whole day
        {L"-3", 0, 0, 0},
        {L"0", 0, 0, 0},
        {L"text", 0, 0, 0},
    };
    for (const Row& r : rows) {
        std::wstring text = r.text;
        cal.SetFieldText(12, text);  // Tuesday
        const CWorkDay& tue = cal.WorkWeek.Days[2];
        EXPECT_EQ(tue.Start[0], r.start) << r.text;
        EXPECT_EQ(tue.End[0], r.end) << r.text;
        EXPECT_EQ(tue.WorkSeconds, r.seconds) << r.text;
        EXPECT_EQ(cal.WorkWeek.Days[0].WorkSeconds, 4 * 28800 + r.seconds) << r.text;
        EXPECT_GE(tue.Start[0], 0);
    }
    EXPECT_EQ(cal.FieldText(11), L"8 h");
    EXPECT_EQ(cal.FieldText(18), L"32 h");
    EXPECT_EQ(cal.FieldText(10), cal.Name);
}

TEST_F(ModelTest, CalendarNamesAreUniqueInTheList) {
    auto* third = static_cast<CCalendar*>(doc.Calendars().NewElement());
    doc.Calendars().Add(third);
    std::wstring text = L"standard";
    third->SetFieldText(10, text);
    EXPECT_EQ(third->Name, L"standard (1)");
    text = L"";
    third->SetFieldText(10, text);
    EXPECT_EQ(third->Name, L"Calendar (1)");
    text = L"Own";
    third->SetFieldText(10, text);
    EXPECT_EQ(third->Name, L"Own");
}

TEST(Calendar, StylesByKind) {
    CCalendar cal;
    CFill red;
    red.SetColor(0xFFFF0000u);
    cal.SetStyleOf(17, red);
    CFill read;
    cal.GetStyleOf(17, read);
    EXPECT_EQ(read, red);
    CText font(14.0f, L"Courier");
    cal.SetStyleOf(18, font);
    CText readFont;
    cal.GetStyleOf(18, readFont);
    EXPECT_EQ(readFont.FaceName, L"Courier");
    EXPECT_EQ(cal.FieldText(19), red.ToString(false));
}

TEST(Calendar, InsertingExceptions) {
    CCalendar cal;
    cal.AddException(Mon + 10 * H, 0, L"A");
    EXPECT_EQ(cal.GetException(0).StartDate, Mon);
    EXPECT_EQ(cal.GetException(0).FinishDate, Mon + D - 1);
    EXPECT_EQ(cal.GetException(0).OwnerCalendar(), &cal);
    // The same span replaces it.
    cal.AddWorkingException(Mon, Mon + 5 * H, L"B");
    ASSERT_EQ(cal.GetExceptionCount(), 1);
    EXPECT_EQ(cal.GetException(0).Name, L"B");
    EXPECT_EQ(cal.GetException(0).WorkDay.WorkSeconds, 28800);
    // A span that covers both removes them.
    cal.AddException(Mon + 3 * D, 0, L"C");
    cal.AddException(Mon - D, Mon + 4 * D, L"Long");
    ASSERT_EQ(cal.GetExceptionCount(), 1);
    EXPECT_EQ(cal.GetException(0).Name, L"Long");
    // Added in any order, kept sorted.
    cal.AddException(Mon - 10 * D, 0, L"Earlier");
    EXPECT_EQ(cal.GetException(0).Name, L"Earlier");
    // Finishes are taken to the end of their day.
    CHoliday noon;
    noon.StartDate = Mon + 20 * D;
    noon.FinishDate = Mon + 20 * D + 12 * H;
    cal.InsertException(noon);
    cal.BuildExceptionIndex();
    EXPECT_EQ(cal.GetException(2).FinishDate, Mon + 21 * D - 1);
}

TEST(Calendar, YearlyExceptions) {
    CCalendar cal;
    CHoliday yearly;
    yearly.StartDate = TIME::MakeTime(2024, 5, 1);
    yearly.FinishDate = TIME::MakeTime(2026, 12, 31, 23, 59, 59);
    yearly.RepeatCount = 3;
    yearly.RepeatKind = 2;
    yearly.RepeatMonth = 4;
    yearly.RepeatDay = 1;
    cal.InsertException(yearly);
    cal.BuildExceptionIndex();
    ASSERT_EQ(cal.GetExceptionCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(cal.GetException(k).StartDate, TIME::MakeTime(2024 + k, 5, 1));
        EXPECT_EQ(cal.GetException(k).FinishDate, TIME::MakeTime(2024 + k, 5, 1, 23, 59, 59));
        EXPECT_EQ(cal.GetException(k).RepeatCount, 0);
    }
    // Finishing within the first year: the later copies coincide with it.
    CCalendar one;
    yearly.FinishDate = TIME::MakeTime(2024, 6, 30);
    one.InsertException(yearly);
    EXPECT_EQ(one.GetExceptionCount(), 1);
}

TEST(Calendar, FindingExceptions) {
    CCalendar cal;
    for (int k = 0; k < 20; ++k) cal.AddException(Mon + 3 * k * D, 0, L"x");
    for (int k = 0; k < 20; ++k) {
        const TimeValue day = Mon + 3 * k * D;
        EXPECT_EQ(cal.FindException(day), k);
        EXPECT_EQ(cal.FindException(day + D - 1), k);
        EXPECT_EQ(cal.FindException(day + D), -1);
        EXPECT_EQ(cal.FindException(day + D - 1, 1), k == 0 ? -1 : k);  // a scan from 1 misses exception 0
    }
    EXPECT_EQ(cal.FindException(Mon - 1), -1);
    EXPECT_EQ(CCalendar().FindException(Mon), -1);
}

TEST(Calendar, WorkingTime) {
    CCalendar cal;
    EXPECT_TRUE(cal.IsWorkingTime(Mon + 16 * H));
    EXPECT_FALSE(cal.IsWorkingTime(Mon + 16 * H + 1));
    EXPECT_FALSE(cal.IsWorkingTime(Mon));
    cal.AddWorkingException(Mon + 5 * D, 0, L"Saturday");
    EXPECT_TRUE(cal.IsWorkingTime(Mon + 5 * D + 3 * H));  // any hour of a day with work
    cal.AddException(Mon, 0, L"Off");
    EXPECT_FALSE(cal.IsWorkingTime(Mon + 10 * H));
    EXPECT_TRUE(cal.IsFreeDay(Mon));
    EXPECT_FALSE(cal.IsFreeDay(Mon + D));
}

TEST(Calendar, RemovingExceptionDays) {
    CCalendar cal;
    cal.AddException(Mon, Mon + 2 * D, L"Three");
    cal.RemoveExceptionDays(Mon + D, Mon + D);
    ASSERT_EQ(cal.GetExceptionCount(), 2);
    EXPECT_EQ(cal.GetException(0).StartDate, Mon);
    EXPECT_EQ(cal.GetException(0).FinishDate, Mon + D - 1);
    EXPECT_EQ(cal.GetException(1).StartDate, Mon + 2 * D);
    EXPECT_EQ(cal.GetException(1).FinishDate, Mon + 3 * D - 1);

    CCalendar starts;
    starts.AddException(Mon, Mon + 2 * D, L"Three");
    starts.RemoveExceptionDays(Mon, Mon);
    ASSERT_EQ(starts.GetExceptionCount(), 1);
    EXPECT_EQ(starts.GetException(0).StartDate, Mon + D);
    starts.RemoveExceptionDays(Mon + 2 * D, Mon + 2 * D);
    ASSERT_EQ(starts.GetExceptionCount(), 1);
    EXPECT_EQ(starts.GetException(0).FinishDate, Mon + 2 * D - 1);

    // The last day of a two-day exception: no empty remainder is left.
    CCalendar two;
    two.AddException(Mon, Mon + D, L"Two");
    two.RemoveExceptionDays(Mon + D, Mon + D);
    ASSERT_EQ(two.GetExceptionCount(), 1);
    EXPECT_EQ(two.GetException(0).StartDate, Mon);
    EXPECT_EQ(two.GetException(0).FinishDate, Mon + D - 1);

    two.RemoveExceptionDays(Mon + 5 * H, 0);
    EXPECT_EQ(two.GetExceptionCount(), 0);
    EXPECT_EQ(two.GetWorkTime(Mon, Mon + 7 * D), 144000);
}

TEST(Calendar, PublicHolidayAdders) {
    CCalendar cal;
    cal.Generating = 1;
    cal.AddHolidayFromText(L"24.12.24", L"Christmas", 3);
    cal.AddDatedHoliday(2024, 1, 1, L"New Year");
    cal.AddDatedHoliday(2024, 7, 1, L"Summer", 2024, 7, 5);
    cal.BuildExceptionIndex();  // nothing while generating
    EXPECT_EQ(cal.GetException(0).Name, L"Christmas 2024");
    cal.Generating = 0;
    cal.BuildExceptionIndex();
    ASSERT_EQ(cal.GetExceptionCount(), 3);
    EXPECT_EQ(cal.GetException(0).Name, L"New Year");
    EXPECT_EQ(cal.GetException(1).FinishDate, TIME::MakeTime(2024, 7, 5, 23, 59, 59));
    EXPECT_EQ(cal.GetException(2).StartDate, TIME::MakeTime(2024, 12, 24));
    EXPECT_EQ(cal.GetException(2).FinishDate, TIME::MakeTime(2024, 12, 26, 23, 59, 59));
}

TEST(Calendar, CopyingACalendar) {
    CCalendar source;
    source.Name = L"Source";
    source.IsDefault = 1;
    source.AddException(Mon, 0, L"Off");
    source.WorkWeek.Days[6].SetSingleInterval(9 * H, 13 * H);
    source.WorkWeek.CalcWorkTimes();
    CCalendar copy;
    copy.Id = 7;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.Id, 7);
    EXPECT_EQ(copy.Name, L"Source");
    EXPECT_EQ(copy.IsDefault, 1);
    ASSERT_EQ(copy.GetExceptionCount(), 1);
    EXPECT_EQ(copy.GetException(0).OwnerCalendar(), &copy);
    EXPECT_EQ(copy.GetWorkTime(Mon, Mon + 7 * D), source.GetWorkTime(Mon, Mon + 7 * D));
    EXPECT_EQ(copy.GetWorkTime(Mon, Mon + 7 * D), 4 * 28800 + 4 * H);
}

// The last day of the range, 2099-12-31 (a Thursday), is a whole working
// day; the range ends after it.
TEST(Calendar, TheLastDayOfTheRangeWorks) {
    CCalendar cal;
    const TimeValue lastDay = TIME::MakeTime(2099, 12, 31);
    ASSERT_EQ(lastDay + D, CCalendar::kCap);
    EXPECT_FALSE(cal.IsFreeDay(lastDay));
    EXPECT_FALSE(cal.IsWorkingTime(lastDay + 7 * H));
    EXPECT_TRUE(cal.IsWorkingTime(lastDay + 9 * H));
    EXPECT_EQ(cal.GetWorkTime(lastDay + 1, CCalendar::kCap + 11 * D), 28800);
    EXPECT_EQ(cal.GetWorkTimeByDays(lastDay + 1, CCalendar::kCap + 11 * D), 28800);
    EXPECT_EQ(cal.GetWorkTime(lastDay - 3 * D, CCalendar::kCap), 4 * 28800);
    EXPECT_EQ(cal.AddWorkTime(lastDay, 3600), lastDay + 9 * H);
    // Work runs up to the end of the range and no further.
    EXPECT_EQ(cal.AddWorkTime(lastDay, 28800), lastDay + 16 * H);
    EXPECT_EQ(cal.AddWorkTime(lastDay, 28801), CCalendar::kCap);
}

// Any instant of the last day, its last second among them, finds the day's
// work, with and without exceptions elsewhere in the list (which take the
// arithmetic through its tables).
TEST(Calendar, EveryInstantOfTheLastDayFindsItsWork) {
    const TimeValue lastDay = TIME::MakeTime(2099, 12, 31);
    ASSERT_EQ(CCalendar::kCap - 1, 4102444799);
    for (bool exceptions : {false, true}) {
        SCOPED_TRACE(exceptions ? "with exceptions" : "without");
        CCalendar cal;
        if (exceptions) {
            cal.AddException(TIME::MakeTime(2027, 1, 6), 0, L"Holiday");
            cal.AddException(lastDay - 7 * D, 0, L"Christmas");
        }
        for (TimeValue t : {lastDay, lastDay + 12 * H, lastDay + 16 * H, CCalendar::kCap - 1}) {
            SCOPED_TRACE(t - lastDay);
            EXPECT_FALSE(cal.IsFreeDay(t));
        }
        EXPECT_EQ(cal.GetWorkTime(lastDay, CCalendar::kCap - 1), 28800);
        EXPECT_EQ(cal.GetWorkTimeByDays(lastDay, CCalendar::kCap - 1), 28800);
        EXPECT_EQ(cal.GetWorkTime(CCalendar::kCap - 1, lastDay), -28800);
        EXPECT_EQ(cal.GetWorkTime(lastDay - 1, CCalendar::kCap), 28800);
        // The Saturday before is free at its last second as at its first.
        EXPECT_TRUE(cal.IsFreeDay(lastDay - 5 * D));
        EXPECT_TRUE(cal.IsFreeDay(lastDay - 4 * D - 1));
    }
    // A day whose exception makes it free stays free to its last second.
    CCalendar off;
    off.AddException(lastDay, 0, L"New Year's Eve");
    EXPECT_TRUE(off.IsFreeDay(lastDay));
    EXPECT_TRUE(off.IsFreeDay(CCalendar::kCap - 1));
    EXPECT_EQ(off.GetWorkTime(lastDay, CCalendar::kCap), 0);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// Exceptions that are not whole disjoint days (one starts at 05:00 and runs
// two days) keep the day walk; between them the days follow the week and
// are counted by weeks. Each span equals its days added one at a time,
// also up to the cap.
TEST(Calendar, WorkTimeBetweenIrregularExceptionsEqualsTheDaysOneByOne) {
    CCalendar c;
    c.Generating = 1;
    TimeValue day = TIME::MakeTime(2024, 1, 1);
    for (int k = 0; k < 40; ++k) {
        day += kSecondsPerDay * (3 + k % 9);
        CHoliday h;
        h.StartDate = day;
        h.FinishDate = day + kSecondsPerDay - 1;
        if (k % 5 == 0) h.WorkDay.SetSingleInterval(8 * 3600, 12 * 3600);
        if (k == 7) h.StartDate += 5 * 3600, h.FinishDate += kSecondsPerDay;
        c.InsertException(h);
    }
    c.Generating = 0;
    c.BuildExceptionIndex();
    auto dayByDay = [&](TimeValue a, TimeValue b) {
        int64_t sum = 0;
        while (a < b) {
            const TimeValue next = std::min(b, (a / kSecondsPerDay + 1) * kSecondsPerDay);
            sum += c.GetWorkTime(a, next);
            a = next;
        }
        return sum;
    };
    const TimeValue start = TIME::MakeTime(2024, 1, 3) + 10 * 3600;
    struct Span {
        TimeValue a, b;
    } spans[] = {
        {start, start + 3 * kSecondsPerDay},
        {start, TIME::MakeTime(2024, 6, 1)},
        {TIME::MakeTime(2023, 12, 1), TIME::MakeTime(2025, 2, 3) + 3600},
        {start, CCalendar::kCap},
        {TIME::MakeTime(2030, 1, 1) + 7200, CCalendar::kCap - 1},
        {TIME::MakeTime(2024, 2, 1), TIME::MakeTime(2024, 2, 9)},
    };
    for (const Span& s : spans) {
        EXPECT_EQ(c.GetWorkTime(s.a, s.b), dayByDay(s.a, s.b)) << s.a << " " << s.b;
        EXPECT_EQ(c.GetWorkTime(s.b, s.a), -dayByDay(s.a, s.b)) << s.a << " " << s.b;
    }
}

// A chain run into the 2100 cap on a calendar with holidays asks the work
// time from each task's date to the cap: each answer costs what a short span
// costs, not a walk of the seventy years to it (150 us a call before, a
// 20,000-task chain 3.4 s against 0.04 s without the holidays).
TEST(Calendar, WorkTimeToTheCapCostsWhatAShortSpanCosts) {
    CCalendar c;
    c.Generating = 1;
    TimeValue day = TIME::MakeTime(2026, 1, 5);
    for (int k = 0; k < 60; ++k) {
        day += kSecondsPerDay * (4 + k % 11);
        CHoliday h;
        h.StartDate = day;
        h.FinishDate = day + kSecondsPerDay - 1;
        // One exception from 05:00 over two days keeps the day walk.
        if (k == 3) h.StartDate += 5 * 3600, h.FinishDate += kSecondsPerDay;
        c.InsertException(h);
    }
    c.Generating = 0;
    c.BuildExceptionIndex();
    constexpr int kCalls = 5000;
    int64_t sum = 0;
    const double started = ThreadCpuSeconds();
    for (int i = 0; i < kCalls; ++i) {
        const TimeValue from = TIME::MakeTime(2026, 1, 5) + static_cast<TimeValue>(i) * 3 * 3600;
        sum += c.GetWorkTime(from, CCalendar::kCap);
    }
    const double seconds = ThreadCpuSeconds() - started;
    EXPECT_GT(sum, 0);
    // Mended, 5,000 calls take a few milliseconds of the optimised build.
    EXPECT_LT(seconds, 0.3) << "CPU seconds of " << kCalls << " spans to the cap";
}

}  // namespace
}  // namespace lumora::test
