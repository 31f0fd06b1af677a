// Public holidays and iCalendar files as calendar exceptions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <random>

#include "model/calendars/Calendar.h"
#include "PinnedZone.h"
#include "model/core/Time.h"
#include "platform/FilePath.h"
#include "platform/ICalendar.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

TimeValue Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return TIME::MakeTime(y, m, d, h, mi, s); }

const CHoliday* Named(const CCalendar& c, const std::wstring& name) {
    for (int i = 0; i < c.GetExceptionCount(); ++i)
        if (c.GetException(i).Name == name) return &c.GetException(i);
    return nullptr;
}

// Named in the interface's language (English in the tests).
TEST(PublicHolidays, FinnishHolidaysOfElevenYears) {
    CCalendar c;
    c.AddFinnishHolidays();
    ASSERT_EQ(c.GetExceptionCount(), 121);
    EXPECT_EQ(c.Generating, 0);
    for (int i = 1; i < c.GetExceptionCount(); ++i)
        EXPECT_LE(c.GetException(i - 1).StartDate, c.GetException(i).StartDate) << i;
    struct Row {
        const wchar_t* name;
        TimeValue start, finish;
    } rows[] = {
        {L"Christmas 2024", Day(2024, 12, 24), Day(2024, 12, 26, 23, 59, 59)},
        {L"Midsummer 2020", Day(2020, 6, 19), Day(2020, 6, 20, 23, 59, 59)},
        {L"Midsummer 2021", Day(2021, 6, 25), Day(2021, 6, 25, 23, 59, 59)},
        {L"Good Friday 2024", Day(2024, 3, 29), Day(2024, 3, 29, 23, 59, 59)},
        {L"Easter Monday 2024", Day(2024, 4, 1), Day(2024, 4, 1, 23, 59, 59)},
        {L"Ascension Day 2026", Day(2026, 5, 14), Day(2026, 5, 14, 23, 59, 59)},
        {L"Whitsun 2025", Day(2025, 6, 8), Day(2025, 6, 8, 23, 59, 59)},
        {L"All Saints' Day 2026", Day(2026, 10, 31), Day(2026, 10, 31, 23, 59, 59)},
        {L"All Saints' Day 2020", Day(2020, 10, 31), Day(2020, 10, 31, 23, 59, 59)},
        {L"All Saints' Day 2024", Day(2024, 11, 2), Day(2024, 11, 2, 23, 59, 59)},
        {L"Independence Day 2030", Day(2030, 12, 6), Day(2030, 12, 6, 23, 59, 59)},
        {L"New Year's Day 2020", Day(2020, 1, 1), Day(2020, 1, 1, 23, 59, 59)},
    };
    for (const Row& r : rows) {
        const CHoliday* h = Named(c, r.name);
        ASSERT_NE(h, nullptr) << r.name;
        EXPECT_EQ(h->StartDate, r.start) << r.name;
        EXPECT_EQ(h->FinishDate, r.finish) << r.name;
    }
    // Days without work; no holiday outside the years.
    EXPECT_EQ(c.GetWorkTime(Day(2024, 3, 29), Day(2024, 3, 30)), 0);
    EXPECT_EQ(c.GetWorkTime(Day(2024, 3, 28), Day(2024, 3, 29)), 28800);
    EXPECT_EQ(Named(c, L"Christmas 2031"), nullptr);
    EXPECT_EQ(c.GetWorkTime(Day(2031, 12, 24), Day(2031, 12, 25)), 28800);
}

// Another interface language names them in its own words.
TEST(PublicHolidays, NamesComeFromTheInterfaceLanguage) {
    SetResString(35809, L"Juhannus");
    SetResString(35804, L"Joulu");
    CCalendar c;
    c.AddFinnishHolidays();
    ResetStringTable();
    ASSERT_NE(Named(c, L"Juhannus 2021"), nullptr);
    EXPECT_EQ(Named(c, L"Juhannus 2021")->StartDate, Day(2021, 6, 25));
    ASSERT_NE(Named(c, L"Joulu 2024"), nullptr);
    EXPECT_EQ(Named(c, L"Midsummer 2021"), nullptr);
    ASSERT_NE(Named(c, L"Epiphany 2027"), nullptr);
    EXPECT_EQ(Named(c, L"Epiphany 2027")->StartDate, Day(2027, 1, 6));
}

class ICalendarImport : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("lumora-ical-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
    }
    // Times in UTC or another zone are read as the wall clock of the
    // process's zone: the cases are written for Helsinki.
    PinnedZone zone;
    std::wstring Write(const std::string& name, const std::string& text) {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return TextOf(path);
    }
    // The calendar file of one event in the shape calendar programs export.
    static std::string Calendar(const std::string& events) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Planner Export//EN\r\nCALSCALE:GREGORIAN\r\n" + events +
               "END:VCALENDAR\r\n";
    }
    std::filesystem::path folder;
    ScriptedMessageHost host;
};

TEST_F(ICalendarImport, EventsBecomeExceptions) {
    const std::string events =
        // A floating time of one day.
        "BEGIN:VEVENT\r\nUID:1@test\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240304T090000\r\n"
        "DTEND:20240304T110000\r\nSUMMARY:Site meeting\r\nEND:VEVENT\r\n"
        // UTC: 07:00Z is 09:00 in Helsinki in winter, 10:00 in summer.
        "BEGIN:VEVENT\r\nUID:2@test\r\nDTSTART:20240305T070000Z\r\nDTEND:20240305T120000Z\r\nSUMMARY:UTC\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:3@test\r\nDTSTART:20240701T070000Z\r\nDTEND:20240701T090000Z\r\nSUMMARY:Summer\r\n"
        "END:VEVENT\r\n"
        // A zone of its own: 08:00 in New York is 15:00 in Helsinki.
        "BEGIN:VEVENT\r\nUID:4@test\r\nDTSTART;TZID=America/New_York:20240306T080000\r\n"
        "DTEND;TZID=America/New_York:20240306T100000\r\nSUMMARY:Call\r\nEND:VEVENT\r\n"
        // All-day events end the day before their DTEND.
        "BEGIN:VEVENT\r\nUID:5@test\r\nDTSTART;VALUE=DATE:20240610\r\nDTEND;VALUE=DATE:20240611\r\n"
        "SUMMARY:Inspection\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:6@test\r\nDTSTART;VALUE=DATE:20240612\r\nDTEND;VALUE=DATE:20240615\r\n"
        "SUMMARY;LANGUAGE=fi:Lomaviikko\r\nEND:VEVENT\r\n"
        // A description wins over the summary; an alarm inside adds nothing;
        // colons, escapes and folding by space and tab are read by the rules.
        "BEGIN:VEVENT\r\nUID:7@test\r\nDTSTART:20240307T120000\r\nDTEND:20240307T130000\r\n"
        "SUMMARY:Lunch\r\nDESCRIPTION:Crane: check at 12:30\\, then\\; lift\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:8@test\r\nDTSTART:20240308T080000\r\nDTEND:20240308T090000\r\n"
        "SUMMARY:Concrete pour on \r\n the second\r\n\t floor \xC3\xA4\r\nEND:VEVENT\r\n"
        // Without an end: a day without work. A recurring event: its first
        // occurrence.
        "BEGIN:VEVENT\r\nUID:9@test\r\nDTSTART:20240311T080000\r\nSUMMARY:Open\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:10@test\r\nDTSTART:20240318T080000\r\nDTEND:20240318T083000\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=5\r\nSUMMARY:Weekly\r\nEND:VEVENT\r\n";
    CCalendar c;
    ASSERT_TRUE(c.ImportICalendar(Write("site.ics", "\xEF\xBB\xBF" + Calendar(events))));
    EXPECT_TRUE(host.shown.empty());
    struct Row {
        const wchar_t* name;
        TimeValue start, finish;
        int32_t workFrom, workTo;  // -1: no work
    } rows[] = {
        {L"Site meeting", Day(2024, 3, 4), Day(2024, 3, 4, 23, 59, 59), 9 * 3600, 11 * 3600},
        {L"UTC", Day(2024, 3, 5), Day(2024, 3, 5, 23, 59, 59), 9 * 3600, 14 * 3600},
        {L"Summer", Day(2024, 7, 1), Day(2024, 7, 1, 23, 59, 59), 10 * 3600, 12 * 3600},
        {L"Call", Day(2024, 3, 6), Day(2024, 3, 6, 23, 59, 59), 15 * 3600, 17 * 3600},
        {L"Inspection", Day(2024, 6, 10), Day(2024, 6, 10, 23, 59, 59), -1, -1},
        {L"Lomaviikko", Day(2024, 6, 12), Day(2024, 6, 14, 23, 59, 59), -1, -1},
        {L"Crane: check at 12:30, then; lift", Day(2024, 3, 7), Day(2024, 3, 7, 23, 59, 59), 12 * 3600, 13 * 3600},
        {L"Concrete pour on the second floor ä", Day(2024, 3, 8), Day(2024, 3, 8, 23, 59, 59), 8 * 3600, 9 * 3600},
        {L"Open", Day(2024, 3, 11), Day(2024, 3, 11, 23, 59, 59), -1, -1},
        {L"Weekly", Day(2024, 3, 18), Day(2024, 3, 18, 23, 59, 59), 8 * 3600, 8 * 3600 + 1800},
    };
    ASSERT_EQ(c.GetExceptionCount(), static_cast<int>(std::size(rows)));
    for (const Row& r : rows) {
        const CHoliday* h = Named(c, r.name);
        ASSERT_NE(h, nullptr) << std::string(r.name, r.name + wcslen(r.name));
        EXPECT_EQ(h->StartDate, r.start);
        EXPECT_EQ(h->FinishDate, r.finish);
        if (r.workFrom < 0) {
            EXPECT_EQ(h->WorkDay.WorkSeconds, 0);
        } else {
            EXPECT_EQ(h->WorkDay.Start[0], r.workFrom);
            EXPECT_EQ(h->WorkDay.End[0], r.workTo);
        }
    }
    EXPECT_EQ(c.GetWorkTime(Day(2024, 3, 4), Day(2024, 3, 5)), 7200);
}

TEST_F(ICalendarImport, AZoneFromTheFileAndLineFeedsOnly) {
    // A VTIMEZONE block as calendar programs write it, lines ended by LF.
    const std::string text =
        "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\n"
        "BEGIN:VTIMEZONE\nTZID:Site Time\n"
        "BEGIN:STANDARD\nDTSTART:19701025T040000\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\n"
        "TZOFFSETFROM:+0300\nTZOFFSETTO:+0200\nEND:STANDARD\n"
        "BEGIN:DAYLIGHT\nDTSTART:19700329T030000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n"
        "TZOFFSETFROM:+0200\nTZOFFSETTO:+0300\nEND:DAYLIGHT\nEND:VTIMEZONE\n"
        "BEGIN:VEVENT\nDTSTART;TZID=Site Time:20240815T090000\nDTEND;TZID=Site Time:20240815T100000\n"
        "SUMMARY:Handover\nEND:VEVENT\nEND:VCALENDAR\n";
    const ICalendarRead read = ParseICalendar(text);
    ASSERT_EQ(read.Fault, ICalendarFault::None);
    ASSERT_EQ(read.Events.size(), 1u);
    EXPECT_EQ(read.Events[0].Start, Day(2024, 8, 15, 9));
    EXPECT_EQ(read.Events[0].End, Day(2024, 8, 15, 10));
    EXPECT_FALSE(read.Events[0].AllDay);
    EXPECT_EQ(read.Events[0].Line, 19);
}

TEST_F(ICalendarImport, TwoEventsOfOneDayWithTheSameTimesKeepTheSecond) {
    const std::string events =
        "BEGIN:VEVENT\r\nDTSTART:20240304T090000\r\nDTEND:20240304T110000\r\nSUMMARY:First\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nDTSTART:20240304T090000\r\nDTEND:20240304T110000\r\nSUMMARY:Second\r\nEND:VEVENT\r\n";
    CCalendar c;
    ASSERT_TRUE(c.ImportICalendar(Write("twice.ics", Calendar(events))));
    ASSERT_EQ(c.GetExceptionCount(), 1);
    EXPECT_EQ(c.GetException(0).Name, L"Second");
}

TEST_F(ICalendarImport, DamagedOrMissingFilesAddNothingAndReport) {
    const std::string damaged[] = {
        Calendar("BEGIN:VEVENT\r\nDTSTART:garbage\r\nSUMMARY:Bad\r\nEND:VEVENT\r\n"),
        "This is a plain text, not a calendar.\r\n",
        std::string("BEGIN:VCALENDAR\r\n\0\0\0", 19),
        "",
    };
    int n = 0;
    for (const std::string& text : damaged) {
        CCalendar c;
        host.shown.clear();
        const std::wstring path = Write("bad" + std::to_string(n) + ".ics", text);
        EXPECT_FALSE(c.ImportICalendar(path)) << n;
        EXPECT_EQ(c.GetExceptionCount(), 0) << n;
        ASSERT_EQ(host.shown.size(), 1u) << n;
        EXPECT_NE(host.shown[0].text.find(path), std::wstring::npos) << n;
        ++n;
    }
    CCalendar c;
    host.shown.clear();
    EXPECT_FALSE(c.ImportICalendar(TextOf(folder / "missing.ics")));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].text.find(L"missing.ics"), std::wstring::npos);
}

// An event without a start costs only itself: the others are imported and
// the one left out is told with its line.
TEST_F(ICalendarImport, AnEventWithoutAStartIsLeftOutAlone) {
    CCalendar c;
    const std::wstring path = Write("partly.ics", Calendar("BEGIN:VEVENT\r\nDTSTART:20240304T090000\r\nSUMMARY:Good\r\nEND:VEVENT\r\n"
                                                           "BEGIN:VEVENT\r\nSUMMARY:No start\r\nEND:VEVENT\r\n"));
    EXPECT_TRUE(c.ImportICalendar(path));
    ASSERT_EQ(c.GetExceptionCount(), 1);
    EXPECT_EQ(c.GetException(0).Name, L"Good");
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, Format(LoadResString(35677), path, 1, 9, LoadResString(35679)));
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// Spans added together leave the list as the same spans added one by one:
// spans equal to one another or to an exception replace it, spans within
// another go when it comes, and the order of equal starts is kept.
TEST(TimedExceptions, AddedTogetherAsOneByOne) {
    std::mt19937 rng(77);
    const TimeValue base = TIME::MakeTime(2024, 3, 1);
    auto at = [&](int day, int second) { return base + TimeValue{day} * 86400 + second; };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int days = 3 + static_cast<int>(rng() % 40);
        std::uniform_int_distribution<int> day(0, days), second(0, 86399), length(0, 6);
        CCalendar one, together;
        // Exceptions the calendars hold before.
        for (int k = static_cast<int>(rng() % 6); k > 0; --k) {
            const int d = day(rng);
            const TimeValue a = at(d, 0), b = at(d + length(rng), 0);
            one.AddException(a, b, L"held");
            together.AddException(a, b, L"held");
        }
        std::vector<CCalendar::TimedSpan> spans;
        for (int k = static_cast<int>(rng() % 60); k > 0; --k) {
            const int d = day(rng);
            // Now and then an end before the start.
            const int e = rng() % 10 == 0 ? d - 1 : d + length(rng);
            spans.push_back({at(d, second(rng)), at(e, rng() % 3 == 0 ? 86399 : second(rng)), Format(L"span %d", k)});
        }
        for (const auto& s : spans) one.AddTimedException(s.From, s.To, s.Name);
        together.AddTimedExceptions(spans);
        ASSERT_EQ(together.GetExceptionCount(), one.GetExceptionCount());
        for (int i = 0; i < one.GetExceptionCount(); ++i) {
            const CHoliday& x = one.GetException(i);
            const CHoliday& y = together.GetException(i);
            EXPECT_EQ(y.Name, x.Name) << i;
            EXPECT_EQ(y.StartDate, x.StartDate) << i;
            EXPECT_EQ(y.FinishDate, x.FinishDate) << i;
            EXPECT_EQ(y.WorkDay.Start[0], x.WorkDay.Start[0]) << i;
            EXPECT_EQ(y.WorkDay.End[0], x.WorkDay.End[0]) << i;
            EXPECT_EQ(y.WorkDay.WorkSeconds, x.WorkDay.WorkSeconds) << i;
            EXPECT_EQ(y.OwnerCalendar(), &together) << i;
        }
        EXPECT_EQ(together.GetWorkTime(at(0, 0), at(days + 8, 0)), one.GetWorkTime(at(0, 0), at(days + 8, 0)));
    }
}

}  // namespace
}  // namespace lumora::test
