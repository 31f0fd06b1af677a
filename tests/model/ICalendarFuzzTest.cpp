// Calendar files as they come from outside, mutated: time-zone rules of
// every frequency and part, huge counts and far years, long and folded
// lines, components nested and unbalanced, then bytes changed, cut and
// repeated. Every read must end in time, in events inside the time range or
// in a refusal with a message, and the calendar must take the events. The
// sanitizer build runs this at length (tools/fuzz.sh), in shards given by
// LUMORA_FUZZ_FIRST and LUMORA_FUZZ_ITERATIONS; each case is seeded by its
// own index.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "FuzzCases.h"
#include "PinnedZone.h"
#include "ThreadCpuTime.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "platform/ICalendar.h"
#include "platform/Messages.h"

namespace lumora::test {
namespace {

#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr double kCaseSeconds = 20;
#else
constexpr double kCaseSeconds = 2;
#endif

class Generator {
public:
    explicit Generator(uint32_t seed) : m_rng(seed) {}

    std::string Calendar() {
        const int ends = Pick(10);
        m_end = ends < 7 ? "\r\n" : ends < 9 ? "\n" : "\r";
        std::string out;
        if (Chance(10)) out += "\xEF\xBB\xBF";
        Line(out, Chance(20) ? "begin:vcalendar" : "BEGIN:VCALENDAR");
        Line(out, "VERSION:2.0");
        Line(out, "PRODID:-//Outside//Export//EN");
        for (int z = Pick(4); z > 0; --z) Zone(out);
        const int events = Chance(100) ? 1000 + Pick(9000) : Pick(30);
        for (int e = 0; e < events; ++e) {
            Event(out);
            if (Chance(20)) Other(out);
        }
        if (Chance(10)) Line(out, "BEGIN:VCALENDAR"), Event(out), Line(out, "END:VCALENDAR");
        if (!Chance(10)) Line(out, "END:VCALENDAR");
        if (Chance(2)) Mutate(out);
        return out;
    }

private:
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<uint32_t>(n)); }
    bool Chance(int oneIn) { return Pick(oneIn) == 0; }
    int Range(int lo, int hi) { return lo + Pick(hi - lo + 1); }
    template <size_t N>
    const char* Of(const char* const (&items)[N]) {
        return items[Pick(static_cast<int>(N))];
    }

    void Line(std::string& out, const std::string& line) {
        // Long lines are folded now and then, as writers do.
        if (line.size() > 75 && Chance(2)) {
            for (size_t at = 0; at < line.size(); at += 74) {
                if (at > 0) out += Chance(2) ? " " : "\t";
                out += line.substr(at, 74);
                out += m_end;
            }
            return;
        }
        out += line;
        out += m_end;
    }

    std::string Year() {
        static const int years[] = {1, 1601, 1900, 1969, 1970, 1979, 1980, 2000, 2024, 2025, 2099, 2100, 2101, 9999};
        const int y = Chance(3) ? Range(1975, 2105) : Chance(2) ? years[Pick(14)] : Range(0, 9999);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d", y);
        return buf;
    }

    std::string Two(int lo, int hi) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d", Chance(30) ? Range(0, 99) : Range(lo, hi));
        return buf;
    }

    std::string Stamp(bool allowDate = true) {
        static const char* const garbage[] = {"", "garbage", "2024", "20241301", "20240230T090000", "2024-03-04T9:00",
                                              "99999999T999999", "20240304T090000ZZ", "-20240304"};
        if (Chance(25)) return Of(garbage);
        const std::string date = Year() + Two(1, 12) + Two(1, 28);
        if (allowDate && Chance(4)) return date;
        std::string t = date + "T" + Two(0, 23) + Two(0, 59) + Two(0, 59);
        if (Chance(3)) t += "Z";
        return t;
    }

    std::string Offset() {
        static const char* const garbage[] = {"", "+2", "0200", "+2400", "+02:00", "-9999", "+020000000"};
        if (Chance(15)) return Of(garbage);
        return std::string(Chance(2) ? "+" : "-") + Two(0, 14) + (Chance(4) ? "30" : "00") + (Chance(10) ? "15" : "");
    }

    std::string ZoneName() {
        static const char* const names[] = {"Site Time",        "Europe/Helsinki", "America/New_York", "Asia/Tokyo",
                                            "No/Such_Zone",     "../../../../etc/passwd", "/freeassociation.sourceforge.net/Europe/Oslo",
                                            "UTC",              "Etc/GMT+5",       "Zone A",          "Zone B"};
        return Of(names);
    }

    std::string List(int count, const std::function<std::string()>& item) {
        std::string out;
        for (int k = 0; k < count; ++k) out += (k ? "," : "") + item();
        return out;
    }

    std::string Rule() {
        static const char* const freqs[] = {"YEARLY", "YEARLY", "YEARLY", "MONTHLY", "WEEKLY", "DAILY",
                                            "HOURLY", "MINUTELY", "SECONDLY", "yearly", "FORTNIGHTLY"};
        static const char* const days[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA", "XX"};
        std::string r = std::string("FREQ=") + Of(freqs);
        if (Chance(4)) r += ";INTERVAL=" + std::to_string(Chance(5) ? Range(0, 999999999) : Range(1, 5));
        if (Chance(4))
            r += ";COUNT=" + std::string(Chance(3) ? "2147483647" : Chance(2) ? "999999999999" : std::to_string(Range(0, 12)));
        if (Chance(4)) r += ";UNTIL=" + Stamp();
        if (Chance(2)) r += ";BYMONTH=" + List(Chance(4) ? Range(2, 14) : 1, [&] { return std::to_string(Range(0, 13)); });
        if (Chance(2)) {
            r += ";BYDAY=" + List(Chance(4) ? Range(2, 10) : 1, [&] {
                std::string d;
                if (Chance(2)) d += (Chance(2) ? "-" : Chance(2) ? "+" : "") + std::to_string(Range(0, 60));
                return d + Of(days);
            });
        }
        if (Chance(3))
            r += ";BYMONTHDAY=" + List(Chance(3) ? Range(2, 40) : 1, [&] { return std::to_string(Range(-32, 32)); });
        if (Chance(6)) r += ";BYHOUR=" + List(Range(1, 3), [&] { return std::to_string(Range(0, 25)); });
        if (Chance(8)) r += ";BYMINUTE=" + std::to_string(Range(0, 61));
        if (Chance(8)) r += ";BYSECOND=" + std::to_string(Range(0, 61));
        if (Chance(10)) r += ";BYSETPOS=" + std::to_string(Range(-3, 3));
        if (Chance(10)) r += ";BYYEARDAY=" + std::to_string(Range(-366, 366));
        if (Chance(10)) r += ";BYWEEKNO=" + std::to_string(Range(-53, 53));
        if (Chance(10)) r += ";WKST=MO";
        if (Chance(20)) r += ";X-NAME=1;;=";
        return r;
    }

    void Zone(std::string& out) {
        Line(out, "BEGIN:VTIMEZONE");
        Line(out, "TZID:" + ZoneName());
        for (int k = Range(Chance(10) ? 0 : 1, 3); k > 0; --k) {
            const char* kind = Chance(2) ? "STANDARD" : "DAYLIGHT";
            Line(out, std::string("BEGIN:") + kind);
            if (!Chance(20)) Line(out, "DTSTART:" + Stamp(false));
            if (!Chance(20)) Line(out, "TZOFFSETFROM:" + Offset());
            if (!Chance(20)) Line(out, "TZOFFSETTO:" + Offset());
            for (int r = Pick(3); r > 0; --r) Line(out, "RRULE:" + Rule());
            if (Chance(4)) Line(out, "RDATE:" + List(Chance(10) ? Range(100, 2000) : Range(1, 5), [&] { return Stamp(); }));
            if (!Chance(20)) Line(out, std::string("END:") + kind);
        }
        if (!Chance(20)) Line(out, "END:VTIMEZONE");
    }

    std::string Text() {
        static const char* const pieces[] = {"Site", " meeting", "\\, ", "\\;", "\\n", "\\\\", ":", ";", ",",
                                             "\xC3\xA4", "\xE2\x82\xAC", "\xFF", "\"", "  ", "\\N", "\\x"};
        std::string t;
        if (Chance(100)) return std::string(Chance(2) ? Range(70, 5000) : Range(100000, 1 << 20), 'x');
        for (int k = Pick(12); k > 0; --k) t += Of(pieces);
        return t;
    }

    std::string TimeProperty(const char* name) {
        std::string p = name;
        if (Chance(3)) p += ";TZID=" + std::string(Chance(4) ? "\"" + ZoneName() + "\"" : ZoneName());
        if (Chance(5)) p += ";VALUE=DATE";
        if (Chance(20)) p += ";X-PARAM=\"a:b;c\",d";
        return p + ":" + Stamp();
    }

    void Event(std::string& out) {
        Line(out, Chance(20) ? "begin:vevent" : "BEGIN:VEVENT");
        if (!Chance(10)) Line(out, TimeProperty("DTSTART"));
        if (Chance(2)) {
            Line(out, TimeProperty("DTEND"));
        } else if (Chance(2)) {
            static const char* const durations[] = {"PT1H", "P1D", "P2W", "-PT30M", "P", "PT", "P999999999W",
                                                    "P1DT2H3M4S", "PT1H1H", "P1Y", "+P3D"};
            Line(out, std::string("DURATION:") + Of(durations));
        }
        if (Chance(4)) Line(out, "RRULE:" + Rule());
        if (!Chance(5)) Line(out, "SUMMARY" + std::string(Chance(5) ? ";LANGUAGE=fi" : "") + ":" + Text());
        if (Chance(3)) Line(out, "DESCRIPTION:" + Text());
        if (Chance(8)) {
            Line(out, "BEGIN:VALARM");
            Line(out, "TRIGGER:-PT15M");
            Line(out, "DTSTART:" + Stamp());
            if (!Chance(5)) Line(out, "END:VALARM");
        }
        if (!Chance(30)) Line(out, Chance(20) ? "end:vevent" : "END:VEVENT");
    }

    void Other(std::string& out) {
        switch (Pick(5)) {
            case 0: Line(out, "BEGIN:VTODO"), Line(out, "DTSTART:" + Stamp()), Line(out, "END:VTODO"); break;
            case 1: Line(out, "BEGIN:VJOURNAL"), Line(out, "END:VJOURNAL"); break;
            case 2:
                for (int k = Range(1, 200); k > 0; --k) Line(out, "BEGIN:X-DEEP");
                break;
            case 3: Line(out, "END:" + std::string(Chance(2) ? "VCALENDAR" : "X-NONE")); break;
            default: Line(out, "X-" + Text() + ":" + Text()); break;
        }
    }

    void Mutate(std::string& s) {
        static const char bytes[] = {':', ';', ',', '"', '\\', '\n', '\r', ' ', '\t', '=', 'T', 'Z', '-', '0', '9', '\x80'};
        for (int k = Range(1, 8); k > 0 && !s.empty(); --k) {
            const size_t at = static_cast<size_t>(m_rng() % s.size());
            switch (Pick(6)) {
                case 0: s[at] = bytes[Pick(static_cast<int>(sizeof bytes))]; break;
                case 1: s.insert(at, 1, bytes[Pick(static_cast<int>(sizeof bytes))]); break;
                case 2: s.erase(at, static_cast<size_t>(Range(1, 40))); break;
                case 3: s.insert(at, s.substr(at, static_cast<size_t>(Range(1, 400)))); break;
                case 4: s.resize(at); break;
                default:
                    if (Chance(50)) s[at] = '\0';
                    else s[at] = static_cast<char>(m_rng());
                    break;
            }
        }
    }

    std::mt19937 m_rng;
    std::string m_end;
};

TEST(ICalendarFuzz, MutatedCalendarsEndInTimeInEventsOrRefusals) {
    PinnedZone zone;
    ScriptedMessageHost host;
    ICalendarLimits limits;
    limits.First = TIME::MinTime;
    limits.Last = TIME::MaxTime;
    const int first = FuzzFirstCase(), count = FuzzIterations(300);
    double slowest = 0;
    int slowestCase = first;
    size_t slowestBytes = 0;
    int refused = 0, partly = 0, whole = 0;
    for (int c = first; c < first + count; ++c) {
        const std::string text = Generator(static_cast<uint32_t>(c) * 2654435761u + 77u).Calendar();
        // The thread's CPU time: the machine's load does not count.
        const double start = ThreadCpuSeconds();
        const ICalendarRead read = ParseICalendar(text, limits);
        const std::wstring message = ICalendarMessage(read, L"/plans/site.ics", limits);
        CCalendar calendar;
        calendar.AddException(TIME::MakeTime(2024, 3, 4), TIME::MakeTime(2024, 3, 6), L"held");
        std::vector<CCalendar::TimedSpan> spans;
        for (const ICalendarEvent& e : read.Events) spans.push_back({e.Start, e.End, e.Summary});
        calendar.AddTimedExceptions(spans);
        const double seconds = ThreadCpuSeconds() - start;
        if (seconds > slowest) {
            slowest = seconds;
            slowestCase = c;
            slowestBytes = text.size();
        }
        ASSERT_LT(seconds, kCaseSeconds) << "case " << c;
        if (read.Fault != ICalendarFault::None) {
            ASSERT_TRUE(read.Events.empty()) << "case " << c;
            ASSERT_FALSE(message.empty()) << "case " << c;
            ++refused;
            continue;
        }
        ASSERT_EQ(message.empty(), read.Skipped == 0) << "case " << c;
        if (read.Skipped > 0) {
            ASSERT_GE(read.FirstSkippedLine, 1) << "case " << c;
            ASSERT_NE(read.FirstSkip, ICalendarSkip::None) << "case " << c;
            ++partly;
        } else {
            ++whole;
        }
        for (const ICalendarEvent& e : read.Events) {
            ASSERT_GE(e.Start, limits.First) << "case " << c << " line " << e.Line;
            ASSERT_LE(e.Start, e.End) << "case " << c << " line " << e.Line;
            ASSERT_LT(e.End, limits.Last) << "case " << c << " line " << e.Line;
        }
        ASSERT_LE(calendar.GetExceptionCount(), static_cast<int>(spans.size()) + 1) << "case " << c;
        for (int i = 0; i < calendar.GetExceptionCount(); ++i) {
            const CHoliday& h = calendar.GetException(i);
            if (i > 0) {
                ASSERT_LE(calendar.GetException(i - 1).StartDate, h.StartDate) << "case " << c;
            }
            ASSERT_LE(h.StartDate, h.FinishDate) << "case " << c;
        }
    }
    std::printf("icalendar: cases %d..%d, %d refused, %d read in part, %d read whole; slowest case %d (%zu bytes) %.3f s CPU\n",
                first, first + count - 1, refused, partly, whole, slowestCase, slowestBytes, slowest);
}

}  // namespace
}  // namespace lumora::test
