// The reading of calendar files: the events taken, those left out and why,
// the time zones of a file, and the files refused whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "PinnedZone.h"
#include "platform/ICalendar.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora::test {
namespace {

int64_t T(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return static_cast<int64_t>(timegm(&t));
}

// The range of the program's plans.
ICalendarLimits PlanLimits() {
    ICalendarLimits limits;
    limits.First = T(1980, 1, 1);
    limits.Last = T(2100, 1, 1);
    return limits;
}

std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string Event(const std::string& properties) { return "BEGIN:VEVENT\r\n" + properties + "END:VEVENT\r\n"; }

// The line of the first text that holds `marker`.
int LineOf(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    int line = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

// Times of other zones are read as the wall clock of Helsinki.
class ICalendarRead : public ::testing::Test {
protected:
    PinnedZone zone;
};

TEST_F(ICalendarRead, EachEventThatCannotBeTakenIsLeftOutWithItsLineAndReason) {
    const std::string good = Event("DTSTART:20240304T090000\r\nDTEND:20240304T100000\r\nSUMMARY:Good\r\n");
    const std::string secondly =
        "BEGIN:VTIMEZONE\r\nTZID:Every Second\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nRRULE:FREQ=SECONDLY\r\n"
        "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    struct Case {
        const char* what;
        std::string bad;  // the properties of the event left out
        ICalendarSkip why;
        std::string before = "";  // what the calendar holds before its events
    } cases[] = {
        {"no start", "SUMMARY:No start\r\n", ICalendarSkip::NoStart},
        {"a start that is no time", "DTSTART:garbage\r\n", ICalendarSkip::BadTime},
        {"the thirtieth of February", "DTSTART:20240230T090000\r\n", ICalendarSkip::BadTime},
        {"an end that is no time", "DTSTART:20240305T090000\r\nDTEND:soon\r\n", ICalendarSkip::BadTime},
        {"a duration that is none", "DTSTART:20240305T090000\r\nDURATION:P1X\r\n", ICalendarSkip::BadTime},
        {"a start in 1970", "DTSTART:19700101T120000\r\n", ICalendarSkip::OutOfRange},
        {"a start in 2200", "DTSTART;VALUE=DATE:22000101\r\n", ICalendarSkip::OutOfRange},
        {"an all-day event to 9999", "DTSTART;VALUE=DATE:20240101\r\nDTEND;VALUE=DATE:99991231\r\n",
         ICalendarSkip::OutOfRange},
        {"a duration past 2099", "DTSTART:20991231T220000\r\nDURATION:PT5H\r\n", ICalendarSkip::OutOfRange},
        {"an end before the start", "DTSTART:20240302T100000\r\nDTEND:20240301T100000\r\n",
         ICalendarSkip::EndsBeforeStart},
        {"an all-day end before the start", "DTSTART;VALUE=DATE:20240302\r\nDTEND;VALUE=DATE:20240301\r\n",
         ICalendarSkip::EndsBeforeStart},
        {"a negative duration", "DTSTART:20240302T100000\r\nDURATION:-PT1H\r\n", ICalendarSkip::EndsBeforeStart},
        {"a zone that changes every second", "DTSTART;TZID=Every Second:20240302T100000\r\n", ICalendarSkip::BadZone,
         secondly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = Calendar(c.before + good + Event("UID:bad\r\n" + c.bad) + good);
        const lumora::ICalendarRead read = ParseICalendar(text, PlanLimits());
        EXPECT_EQ(read.Fault, ICalendarFault::None);
        ASSERT_EQ(read.Events.size(), 2u);
        EXPECT_EQ(read.Events[0].Summary, L"Good");
        EXPECT_EQ(read.Skipped, 1);
        EXPECT_EQ(read.FirstSkippedLine, LineOf(text, "UID:bad") - 1);
        EXPECT_EQ(read.FirstSkip, c.why);
    }
    // A file cut off inside an event: the events before it are read.
    const std::string cut = "BEGIN:VCALENDAR\r\n" + good + good + "BEGIN:VEVENT\r\nDTSTART:20240306T090000\r\n";
    const lumora::ICalendarRead read = ParseICalendar(cut, PlanLimits());
    EXPECT_EQ(read.Events.size(), 2u);
    EXPECT_EQ(read.FirstSkip, ICalendarSkip::Unended);
    EXPECT_EQ(read.FirstSkippedLine, LineOf(cut, "DTSTART:20240306") - 1);
}

TEST_F(ICalendarRead, TheMessageNamesTheFileTheCountAndTheFirstLine) {
    const std::string text = Calendar(Event("DTSTART:20240304T090000\r\n") + Event("DTSTART:19750101T090000\r\n") +
                                      Event("SUMMARY:none\r\n"));
    const ICalendarLimits limits = PlanLimits();
    const lumora::ICalendarRead read = ParseICalendar(text, limits);
    EXPECT_EQ(ICalendarMessage(read, L"/plans/site.ics", limits),
              Format(LoadResString(35677), L"/plans/site.ics", 2, 7, Format(LoadResString(35681), 1980, 2099)));
    // Nothing read at all is said so.
    const lumora::ICalendarRead none = ParseICalendar(Calendar(Event("SUMMARY:none\r\n")), limits);
    ASSERT_TRUE(none.Events.empty());
    EXPECT_EQ(ICalendarMessage(none, L"a.ics", limits), Format(LoadResString(35678), L"a.ics", 1, 4, LoadResString(35679)));
    // Every event read: nothing to say.
    EXPECT_EQ(ICalendarMessage(ParseICalendar(Calendar(Event("DTSTART:20240304\r\n")), limits), L"a.ics", limits), L"");
}

TEST_F(ICalendarRead, TimesDurationsAndTheFormsOfTheText) {
    struct Case {
        const char* what;
        std::string text;
        int64_t start, end;
        bool allDay;
    } cases[] = {
        {"a duration", Calendar(Event("DTSTART:20240304T090000\r\nDURATION:PT1H30M\r\n")), T(2024, 3, 4, 9),
         T(2024, 3, 4, 10, 30), false},
        {"days of duration", Calendar(Event("DTSTART;VALUE=DATE:20240304\r\nDURATION:P2D\r\n")), T(2024, 3, 4),
         T(2024, 3, 5, 23, 59, 59), true},
        {"a week", Calendar(Event("DTSTART;VALUE=DATE:20240304\r\nDURATION:P1W\r\n")), T(2024, 3, 4),
         T(2024, 3, 10, 23, 59, 59), true},
        {"the extended form", Calendar(Event("DTSTART:2024-03-04T09:00:00\r\nDTEND:2024-03-04T12:00:00Z\r\n")),
         T(2024, 3, 4, 9), T(2024, 3, 4, 14), false},
        {"names in small letters", "begin:vcalendar\r\nbegin:vevent\r\ndtstart:20240304T090000\r\nend:vevent\r\nend:vcalendar\r\n",
         T(2024, 3, 4, 9), T(2024, 3, 4, 23, 59, 59), false},
        {"lines ended by CR alone", "BEGIN:VCALENDAR\rBEGIN:VEVENT\rDTSTART:20240304T090000\rDTEND:20240304T100000\rEND:VEVENT\rEND:VCALENDAR\r",
         T(2024, 3, 4, 9), T(2024, 3, 4, 10), false},
        {"a calendar inside a calendar", Calendar(Calendar(Event("DTSTART:20240304T090000\r\nDTEND:20240304T100000\r\n"))),
         T(2024, 3, 4, 9), T(2024, 3, 4, 10), false},
        {"a zone that nobody knows", Calendar(Event("DTSTART;TZID=No/Such_Zone:20240304T090000\r\n")), T(2024, 3, 4, 9),
         T(2024, 3, 4, 23, 59, 59), false},
        // A zone name is never taken for a path of a file.
        {"a zone name that climbs folders", Calendar(Event("DTSTART;TZID=\"../../../../etc/passwd\":20240304T090000\r\n")),
         T(2024, 3, 4, 9), T(2024, 3, 4, 23, 59, 59), false},
        {"a zone of the system", Calendar(Event("DTSTART;TZID=Asia/Tokyo:20240304T180000\r\n")), T(2024, 3, 4, 11),
         T(2024, 3, 4, 23, 59, 59), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const lumora::ICalendarRead read = ParseICalendar(c.text, PlanLimits());
        ASSERT_EQ(read.Fault, ICalendarFault::None);
        ASSERT_EQ(read.Events.size(), 1u);
        EXPECT_EQ(read.Skipped, 0);
        EXPECT_EQ(read.Events[0].Start, c.start);
        EXPECT_EQ(read.Events[0].End, c.end);
        EXPECT_EQ(read.Events[0].AllDay, c.allDay);
    }
}

// Zones of the file, worked out for the years of its events: rules that
// ended, rules with a count, dates given one by one; and rules no zone has.
TEST_F(ICalendarRead, TheZonesOfAFile) {
    const std::string zones =
        // Summer time every year from 1970 until 2011, then summer time for
        // good.
        "BEGIN:VTIMEZONE\r\nTZID:Summer For Good\r\n"
        "BEGIN:STANDARD\r\nDTSTART:19701025T040000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;UNTIL=20101031T010000Z\r\n"
        "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:19700329T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU;UNTIL=20110327T010000Z\r\n"
        "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0300\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
        // Summer time three times only, from 2020.
        "BEGIN:VTIMEZONE\r\nTZID:Three Summers\r\n"
        "BEGIN:STANDARD\r\nDTSTART:20191027T040000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
        "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:20200329T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU;COUNT=3\r\n"
        "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0300\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
        // Changes given date by date.
        "BEGIN:VTIMEZONE\r\nTZID:Dated\r\n"
        "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:20240331T020000\r\nRDATE:20240331T020000,20250330T020000\r\n"
        "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
        "BEGIN:STANDARD\r\nDTSTART:20241027T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
        "END:VTIMEZONE\r\n"
        // Rules that no zone has: every day of the year, a position in a set.
        "BEGIN:VTIMEZONE\r\nTZID:Daily\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTHDAY=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31\r\n"
        "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:Set Position\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
        "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=SU;BYSETPOS=-1\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\n"
        "END:VTIMEZONE\r\n";
    struct Case {
        const char* what;
        std::string start;  // DTSTART with its zone
        int64_t expected;   // as the clock of Helsinki shows it
        bool usable = true;
    } cases[] = {
        {"summer for good, in winter", "DTSTART;TZID=Summer For Good:20240115T090000", T(2024, 1, 15, 8)},
        {"summer for good, in summer", "DTSTART;TZID=Summer For Good:20240715T090000", T(2024, 7, 15, 9)},
        {"summer for good, while the rules held", "DTSTART;TZID=Summer For Good:20050115T090000", T(2005, 1, 15, 9)},
        {"after the counted summers", "DTSTART;TZID=Three Summers:20240701T090000", T(2024, 7, 1, 10)},
        {"within the counted summers", "DTSTART;TZID=Three Summers:20210701T090000", T(2021, 7, 1, 9)},
        {"a dated summer", "DTSTART;TZID=Dated:20240701T120000", T(2024, 7, 1, 13)},
        {"a dated winter", "DTSTART;TZID=Dated:20241201T120000", T(2024, 12, 1, 13)},
        {"a change every day", "DTSTART;TZID=Daily:20240701T120000", 0, false},
        {"a position in a set", "DTSTART;TZID=Set Position:20240701T120000", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const lumora::ICalendarRead read = ParseICalendar(Calendar(zones + Event(c.start + "\r\n")), PlanLimits());
        ASSERT_EQ(read.Fault, ICalendarFault::None);
        if (!c.usable) {
            EXPECT_TRUE(read.Events.empty());
            EXPECT_EQ(read.FirstSkip, ICalendarSkip::BadZone);
            continue;
        }
        ASSERT_EQ(read.Events.size(), 1u);
        EXPECT_EQ(read.Events[0].Start, c.expected);
    }
}

TEST_F(ICalendarRead, FilesRefusedWhole) {
    std::string many;
    for (int i = 0; i <= 100000; ++i) many += "BEGIN:VEVENT\nDTSTART:20240304\nEND:VEVENT\n";
    struct Case {
        const char* what;
        std::string text;
        ICalendarFault fault;
        double seconds = 20;
    } cases[] = {
        {"an empty file", "", ICalendarFault::NotCalendar},
        {"a plain text", "Site diary, week 12\r\n", ICalendarFault::NotCalendar},
        {"an event without a calendar", Event("DTSTART:20240304\r\n"), ICalendarFault::NotCalendar},
        {"a binary file", std::string("BEGIN:VCALENDAR\r\n\0\0\0", 20), ICalendarFault::NotCalendar},
        {"to-dos, journals and free/busy only",
         Calendar("BEGIN:VTODO\r\nDTSTART:20240304\r\nEND:VTODO\r\nBEGIN:VJOURNAL\r\nDTSTART:20240304\r\nEND:VJOURNAL\r\n"
                  "BEGIN:VFREEBUSY\r\nDTSTART:20240304T000000Z\r\nEND:VFREEBUSY\r\n"),
         ICalendarFault::NoEvents},
        {"more events than a calendar holds", Calendar(many), ICalendarFault::TooLarge},
        {"no time to read it", Calendar(Event("DTSTART:20240304\r\n")), ICalendarFault::TimedOut, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ICalendarLimits limits = PlanLimits();
        limits.Seconds = c.seconds;
        const lumora::ICalendarRead read = ParseICalendar(c.text, limits);
        EXPECT_EQ(read.Fault, c.fault);
        EXPECT_TRUE(read.Events.empty());
        const std::wstring message = ICalendarMessage(read, L"/plans/x.ics", limits);
        EXPECT_NE(message.find(L"/plans/x.ics"), std::wstring::npos) << ToUtf8(message);
    }
}

}  // namespace
}  // namespace lumora::test
