// Input from outside, damaged or hostile, as each kind was found to hang,
// slow or bend the program: calendar files with rules, sizes, dates and
// components that no planner's calendar has, stamps of elements far out of
// range, zeroed revision images and the messages of refused files. Each
// case ends in time with a message that names the file; a refused input
// leaves the document as it was, and the good part of a calendar file is
// imported.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>

#include "DocumentFixture.h"
#include "PinnedZone.h"
#include "model/calendars/Calendar.h"
#include "model/core/StoredTime.h"
#include "model/core/Time.h"
#include "platform/CompoundFile.h"
#include "platform/Resources.h"
#include "DocumentImage.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr double kCaseSeconds = 30;
#else
constexpr double kCaseSeconds = 1;
#endif

std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Site Export//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// An event of one day, from 08:00 to 16:00.
std::string DayEvent(int y, int m, int d, const std::string& extra = "") {
    char start[32], end[32];
    std::snprintf(start, sizeof start, "%04d%02d%02dT080000", y, m, d);
    std::snprintf(end, sizeof end, "%04d%02d%02dT160000", y, m, d);
    return "BEGIN:VEVENT\r\n" + extra + "DTSTART:" + start + "\r\nDTEND:" + end + "\r\nSUMMARY:Site day\r\nEND:VEVENT\r\n";
}

// The day `k` days after the first of January of `year`.
void DayAfter(int year, int k, int& y, int& m, int& d) {
    TIME::Fields f;
    TIME::Split(TIME::MakeTime(year, 1, 1) + TimeValue{k} * 86400, f);
    y = f.year;
    m = f.mon + 1;
    d = f.mday;
}

std::string ZoneRepeating(const std::string& freq) {
    return "BEGIN:VTIMEZONE\r\nTZID:Site Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nRRULE:FREQ=" + freq +
           "\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
}

// The line of the event that holds `marker`: the BEGIN line before it.
int EventLine(const std::string& text, const std::string& marker) {
    const size_t at = text.rfind("BEGIN:VEVENT", text.find(marker));
    int line = 1;
    for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
    return line;
}

// One element of each kind that keeps stamps: a task, a link, an
// assignment, a place, a task pool, a resource and the project.
std::vector<CBaseData*> Stamped(CVexoDoc& doc) {
    CProject* p = doc.GetProject(0);
    return {p->Tasks.GetAt(0),          p->Links.GetAt(0),          p->Assignments.GetAt(0), doc.GetPlaceArray().GetAt(0),
            doc.TaskPools().GetAt(0), doc.ResourcePools().GetAt(0), p};
}

class OutsideInputTest : public DocumentTest {
protected:
    std::wstring WriteText(const std::string& name, const std::string& text) {
        const std::wstring path = dir.File(name);
        WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
        return path;
    }
    PinnedZone zone;
};

// A calendar file imported into the document's calendar: how many of its
// events it adds, and the one message it gives (none when everything was
// read). A file refused adds nothing and leaves the document as it was.
struct CalendarCase {
    const char* what;
    std::string text;
    int added;  // -1: refused
    std::function<std::wstring(const std::wstring& path, const std::string& text)> message;
};

std::wstring Skipped(const std::wstring& path, int count, int line, const std::wstring& reason) {
    return Format(LoadResString(35677), path, count, line, reason);
}

std::vector<CalendarCase> CalendarCases() {
    std::vector<CalendarCase> cases;
    // 1. Zone rules that repeat every second, minute or hour: the events of
    // that zone are left out; the one without a zone is imported.
    for (const char* freq : {"SECONDLY", "MINUTELY", "HOURLY"}) {
        const std::string text = Calendar(ZoneRepeating(freq) + DayEvent(2024, 3, 4) +
                                          "BEGIN:VEVENT\r\nUID:zoned\r\nDTSTART;TZID=Site Zone:20240305T080000\r\n"
                                          "DTEND;TZID=Site Zone:20240305T160000\r\nEND:VEVENT\r\n");
        cases.push_back({"a zone rule every second, minute or hour", text, 1,
                         [](const std::wstring& path, const std::string& t) {
                             return Skipped(path, 1, EventLine(t, "UID:zoned"), LoadResString(35683));
                         }});
    }
    // 2. Many events, and one long line.
    for (int count : {10000, 20000}) {
        std::string body;
        int y, m, d;
        for (int k = 0; k < count; ++k) {
            DayAfter(2040, k, y, m, d);
            body += DayEvent(y, m, d);
        }
        cases.push_back({"ten and twenty thousand events", Calendar(body), count, nullptr});
    }
    // A content line past the reader's bound refuses the file, naming the line.
    cases.push_back({"a line of 8 MiB",
                     Calendar("BEGIN:VEVENT\r\nDTSTART:20240304T080000\r\nSUMMARY:" + std::string(8u << 20, 'x') +
                              "\r\nEND:VEVENT\r\n"),
                     -1, [](const std::wstring& path, const std::string& t) {
                         return Format(LoadResString(35741), path, EventLine(t, "SUMMARY:") + 2, 1);
                     }});
    // 3. Dates outside the time range, and an end before the start.
    {
        const std::string text =
            Calendar(DayEvent(2024, 3, 4) + DayEvent(1970, 1, 2, "UID:first\r\n") + DayEvent(2200, 1, 1) +
                     "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240101\r\nDTEND;VALUE=DATE:99991231\r\nEND:VEVENT\r\n" +
                     "BEGIN:VEVENT\r\nDTSTART:20240306T100000\r\nDTEND:20240305T100000\r\nEND:VEVENT\r\n");
        cases.push_back({"dates of 1970, 2200 and 9999, and an end before the start", text, 1,
                         [](const std::wstring& path, const std::string& t) {
                             return Skipped(path, 4, EventLine(t, "UID:first"),
                                            Format(LoadResString(35681), 1980, 2099));
                         }});
    }
    // 4. Events without a start among good ones; files without events; and
    // events in a calendar inside a calendar.
    {
        std::string body;
        int y, m, d, good = 0;
        bool first = true;
        for (int k = 0; k < 1458; ++k) {
            // 390 spread over the file.
            if ((k + 1) * 390 / 1458 > k * 390 / 1458) {
                body += "BEGIN:VEVENT\r\n" + std::string(first ? "UID:first\r\n" : "") + "SUMMARY:No start\r\nEND:VEVENT\r\n";
                first = false;
                continue;
            }
            DayAfter(2031, k, y, m, d);
            body += DayEvent(y, m, d);
            ++good;
        }
        EXPECT_EQ(good, 1068);
        cases.push_back({"390 events of 1458 without a start", Calendar(body), 1068,
                         [](const std::wstring& path, const std::string& t) {
                             return Skipped(path, 390, EventLine(t, "UID:first"), LoadResString(35679));
                         }});
    }
    cases.push_back({"to-dos, journal entries and free/busy times only",
                     Calendar("BEGIN:VTODO\r\nDTSTART:20240304\r\nSUMMARY:Order steel\r\nEND:VTODO\r\n"
                              "BEGIN:VJOURNAL\r\nDTSTART:20240304\r\nEND:VJOURNAL\r\n"
                              "BEGIN:VFREEBUSY\r\nDTSTART:20240304T080000Z\r\nDTEND:20240304T160000Z\r\nEND:VFREEBUSY\r\n"),
                     -1, [](const std::wstring& path, const std::string&) { return Format(LoadResString(35675), path); }});
    cases.push_back({"events in a calendar inside a calendar", Calendar(Calendar(DayEvent(2024, 3, 4) + DayEvent(2024, 3, 5))),
                     2, nullptr});
    return cases;
}

TEST_F(OutsideInputTest, EachKindEndsInTimeWithAMessageThatNamesTheFile) {
    // Kinds 1 to 4: calendar files.
    int n = 0;
    for (const CalendarCase& c : CalendarCases()) {
        SCOPED_TRACE(c.what);
        const std::wstring path = WriteText("site" + std::to_string(n++) + ".ics", c.text);
        CVexoDoc doc;
        Fill(doc);
        CCalendar* calendar = doc.Calendars().GetCalendar(0);
        const int held = calendar->GetExceptionCount();
        const std::wstring before = Describe(doc);
        host.shown.clear();
        const auto started = std::chrono::steady_clock::now();
        const bool imported = calendar->ImportICalendar(path);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LT(seconds, kCaseSeconds);
        std::printf("  %-60s %.3f s\n", c.what, seconds);
        if (c.added < 0) {
            EXPECT_FALSE(imported);
            EXPECT_EQ(Describe(doc), before);
        } else {
            EXPECT_TRUE(imported);
            EXPECT_EQ(calendar->GetExceptionCount(), held + c.added);
        }
        if (!c.message) {
            EXPECT_TRUE(host.shown.empty());
            continue;
        }
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].text, c.message(path, c.text));
        EXPECT_NE(host.shown[0].text.find(path), std::wstring::npos);
    }

    // Kinds 5 and 6: stamps before 1970 and at the end of the 64-bit range,
    // on every kind of element that keeps them.
    for (TimeValue stamp : {TimeValue{-1}, TimeValue{-86400LL * 365 * 1000}, TimeValue{INT64_MAX}}) {
        SCOPED_TRACE(stamp);
        const std::wstring path = dir.File("stamps.vxd");
        {
            CVexoDoc doc;
            Fill(doc);
            FillProjectMembers(doc);
            for (CBaseData* d : Stamped(doc)) {
                d->Created = stamp;
                d->Changed = stamp;
            }
            AsItem(&doc.GetProject(0)->SummaryTask)->Created = stamp;
            ASSERT_TRUE(doc.DoSave(&path, true));
            doc.OnCloseDocument();
        }
        const auto started = std::chrono::steady_clock::now();
        CVexoDoc doc;
        // Read as for another document: no questions of its content.
        doc.InternalDocument = true;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), kCaseSeconds);
        const TimeValue expected = stamp < 0 ? 0 : kLastStoredTime;
        CProject* p = doc.GetProject(0);
        for (CBaseData* d : Stamped(doc)) {
            // The change stamp of the project is the save's own.
            const bool project = d == static_cast<CBaseData*>(p);
            EXPECT_EQ(d->Created, expected) << ToUtf8(d->GetXmlName());
            if (!project) {
                EXPECT_EQ(d->Changed, expected) << ToUtf8(d->GetXmlName());
            }
            for (int field : {int(BaseField::Created), int(BaseField::Changed)}) {
                if (project && field == BaseField::Changed) continue;
                std::wstring text;
                EXPECT_NO_THROW(d->GetFieldText(field, text)) << ToUtf8(d->GetXmlName()) << " " << field;
                EXPECT_EQ(text.empty(), expected == 0) << ToUtf8(d->GetXmlName()) << " " << field;
            }
        }
        EXPECT_TRUE(host.shown.empty()) << (host.shown.empty() ? "" : ToUtf8(host.shown[0].text));
        doc.OnCloseDocument();
    }

    // Kind 7: a revision image of zeros, as a zeroed sector leaves it, in
    // each revision stream.
    std::vector<uint8_t> good;
    {
        CVexoDoc source;
        Fill(source);
        test::SaveImage(source, good);
    }
    const wchar_t* streams[] = {L"ContentsRev153", L"ContentsRev200", L"ContentsRev256", L"ContentsRev275",
                                L"ContentsRev300", L"ContentsRev350", L"ContentsRev400"};
    auto rewritten = [&](const std::wstring& which, const std::function<void(std::vector<uint8_t>&)>& change) {
        auto reader = CCompoundReader::OpenMemory(good);
        CCompoundWriter w;
        for (const std::wstring& name : reader->ListNames()) {
            auto bytes = reader->ReadStream(name, 1 << 30);
            EXPECT_TRUE(bytes);
            if (name == which) change(*bytes);
            w.SetStream(name, *bytes);
        }
        return w.ToBytes();
    };
    auto refused = [&](const char* what, const std::vector<uint8_t>& bytes, const std::wstring& reason) {
        SCOPED_TRACE(what);
        const std::wstring path = dir.File("damaged.vxd");
        WriteBytes(path, bytes);
        CVexoDoc doc;
        Fill(doc);
        const std::wstring before = Describe(doc);
        host.shown.clear();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), kCaseSeconds);
        EXPECT_EQ(Describe(doc), before);
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0].text, LoadResString(61697) + L"\n" + path + L"\n" + reason);
    };
    for (const wchar_t* name : streams) {
        refused(ToUtf8(name).c_str(), rewritten(name, [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.end(), 0); }),
                LoadResString(35642));
    }
    // Kind 8: the refusals by the record say which file and why: a zeroed
    // sector at the head of "Contents", a revision refused.
    refused("a zeroed head of Contents", rewritten(L"Contents", [](std::vector<uint8_t>& b) {
                std::fill(b.begin(), b.begin() + static_cast<ptrdiff_t>(std::min<size_t>(b.size(), 512)), 0);
            }),
            LoadResString(61728));
    {
        CVexoDoc source;
        Fill(source);
        CVexoDoc::SaveAsRevision = 150;
        std::vector<uint8_t> interim;
        test::SaveImage(source, interim);
        CVexoDoc::SaveAsRevision = 0;
        refused("a refused revision", interim, Format(LoadResString(35641), 150));
    }
}

}  // namespace
}  // namespace lumora::test
