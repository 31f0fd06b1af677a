#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "ProjectXmlFixture.h"
#include "ThreadCpuTime.h"
#include "document/SampleProject.h"
#include "exchange/ICalendarTasks.h"
#include "model/core/Globals.h"
#include "platform/ICalendar.h"
#include "platform/Resources.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

using ical::ExportICalendar;
using ical::ImportICalendar;

constexpr int64_t kStamp = 1767225600;  // 2026-01-01 00:00:00 UTC

class ICalendarTasks : public ::testing::Test {
protected:
    FixedNow now;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_icaltasks"};
};

std::string RunPython(const std::string& script, const std::wstring& path) {
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + ToUtf8(path) + "' 2>&1";
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    return out;
}

// The sample with a task whose name and memo hold the characters a
// calendar text must escape, and two assignments on it.
void SampleWithTexts(CVexoDoc& doc, const TempFolder& folder) {
    LoadSample(doc, folder);
    CProject* p = doc.GetProject(0);
    auto* first = static_cast<CTask*>(static_cast<CBaseHier*>(p->Tasks.FirstRoot));
    first->Name = L"Formwork, east; Ä";
    first->ExtraForWrite().TaskMemo = L"Pour at 10:00, check; then\nÄlä unohda \\ ends";
    auto* a = static_cast<CRes*>(p->Assignments.NewElement());
    a->Code = L"STL";
    a->Name = L"STL";
    p->Assignments.Add(a);
    first->AttachAssignment(a);
    doc.RelinkData(0);
    doc.RecalcAll();
}

// The calendar programs' reading of the file: every event with its times,
// texts and attendees.
TEST_F(ICalendarTasks, ExportIsReadByAnotherReaderAndOurs) {
    CVexoDoc doc;
    SampleWithTexts(doc, folder);
    CProject* p = doc.GetProject(0);
    const std::wstring file = folder.File("plan.ics");
    const ical::ExportResult r = ExportICalendar(doc, file, kStamp);
    ASSERT_TRUE(r.ok) << ToUtf8(r.message);
    EXPECT_EQ(r.events, p->Tasks.GetSize());
    EXPECT_EQ(r.skipped, 0);

    const std::string text = ReadText(file);
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
        ASSERT_GT(at, 0u);
        EXPECT_EQ(text[at - 1], '\r') << "every line ends in CR LF";
    }
    EXPECT_NE(text.find("VERSION:2.0\r\n"), std::string::npos);
    EXPECT_NE(text.find("PRODID:"), std::string::npos);

    const std::string script =
        "import sys, icalendar\n"
        "c = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
        "ev = [e for e in c.walk() if e.name == 'VEVENT']\n"
        "print('events', len(ev), len(set(str(e.get('UID')) for e in ev)))\n"
        "for e in ev:\n"
        "    a = e.get('ATTENDEE')\n"
        "    a = [] if a is None else (a if isinstance(a, list) else [a])\n"
        "    print(e.get('DTSTART').dt.strftime('%Y%m%dT%H%M%S'), e.get('DTEND').dt.strftime('%Y%m%dT%H%M%S'),\n"
        "          ascii(str(e.get('SUMMARY'))), ascii(str(e.get('DESCRIPTION'))), ascii([str(x.params.get('CN')) for x in a]))\n";
    const std::string out = RunPython(script, file);
    EXPECT_NE(out.find("events " + std::to_string(p->Tasks.GetSize()) + " " + std::to_string(p->Tasks.GetSize())), std::string::npos)
        << out;
    auto* first = static_cast<CTask*>(static_cast<CBaseHier*>(p->Tasks.FirstRoot));
    char times[64];
    std::snprintf(times, sizeof times, "%s %s", ToUtf8(TIME::Format(first->GetStart(), L"%Y%m%dT%H%M%S")).c_str(),
                  ToUtf8(TIME::Format(first->GetFinish(), L"%Y%m%dT%H%M%S")).c_str());
    EXPECT_NE(out.find(std::string(times) +
                       " 'Formwork, east; \\xc4' 'Pour at 10:00, check; then\\n\\xc4l\\xe4 unohda \\\\ ends' ['CAR', 'STL']"),
              std::string::npos)
        << times << "\n" << out;

    const ICalendarRead read = ReadICalendarFile(file);
    ASSERT_EQ(read.Fault, ICalendarFault::None);
    ASSERT_EQ(read.Events.size(), static_cast<size_t>(p->Tasks.GetSize()));
    EXPECT_EQ(read.Events[0].Summary, first->Name);
    EXPECT_EQ(read.Events[0].Description, first->Extra().TaskMemo);
    EXPECT_EQ(read.Events[0].Start, first->GetStart());
    EXPECT_EQ(read.Events[0].Finish, first->GetFinish());
    EXPECT_EQ(read.Events[0].Attendees, (std::vector<std::wstring>{L"CAR", L"STL"}));

    // The UIDs stay from export to export.
    const std::wstring again = folder.File("again.ics");
    ASSERT_TRUE(ExportICalendar(doc, again, kStamp + 3600).ok);
    auto uids = [](const std::string& t) {
        std::vector<std::string> out;
        for (size_t at = 0; (at = t.find("\nUID:", at)) != std::string::npos; ++at)
            out.push_back(t.substr(at + 5, t.find('\r', at) - at - 5));
        return out;
    };
    EXPECT_EQ(uids(ReadText(again)), uids(text));
    EXPECT_EQ(uids(text).size(), static_cast<size_t>(p->Tasks.GetSize()));
}

// Out and back in: under one new parent, the tasks with their starts,
// working-time durations, memos and resources; one undo step.
TEST_F(ICalendarTasks, ExportThenImportGivesTheTasksBack) {
    CVexoDoc doc;
    SampleWithTexts(doc, folder);
    CProject* p = doc.GetProject(0);
    const std::wstring file = folder.File("plan.ics");
    ASSERT_TRUE(ExportICalendar(doc, file, kStamp).ok);
    std::vector<CTask*> before;
    p->Tasks.ForEachInOutline([&](CBaseHier* h) { before.push_back(static_cast<CTask*>(h)); });
    const std::vector<uint8_t> bytes = Bytes(doc);
    const size_t pools = static_cast<size_t>(doc.ResourcePools().GetSize());
    const size_t steps = doc.UndoStack.size();

    const ical::ImportResult r = ImportICalendar(doc, file);
    ASSERT_TRUE(r.ok) << ToUtf8(r.message);
    EXPECT_EQ(r.tasks, static_cast<int>(before.size()));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_FALSE(ICalendarImportUnderWay);
    EXPECT_EQ(static_cast<size_t>(doc.ResourcePools().GetSize()), pools) << "known resources are not made again";

    auto* parent = static_cast<CTask*>(p->Tasks.GetLastRoot());
    ASSERT_NE(parent, before.back());
    EXPECT_EQ(parent->Name, file);
    EXPECT_TRUE(parent->IsCollapsed);
    std::vector<CTask*> children;
    parent->ForEachChild([&](CTask* c) { children.push_back(c); });
    ASSERT_EQ(children.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(ToUtf8(before[i]->Name));
        CTask* t = children[i];
        EXPECT_EQ(t->Name, before[i]->Name);
        EXPECT_EQ(t->Extra().TaskMemo, before[i]->Extra().TaskMemo);
        EXPECT_EQ(t->GetMustStart(), before[i]->GetStart());
        EXPECT_EQ(t->GetStart(), before[i]->GetStart());
        EXPECT_EQ(t->Plan.Dur, before[i]->Plan.Dur);
        EXPECT_EQ(t->GetFinish(), before[i]->GetFinish());
        EXPECT_EQ(t->GetMustFinish(), 0);
        std::vector<std::wstring> a, b;
        t->ForEachAssignment([&](CRes* x) { a.push_back(x->Resource ? x->Resource->Code : L"-"); });
        before[i]->ForEachAssignment([&](CRes* x) { b.push_back(x->Resource ? x->Resource->Code : L"-"); });
        EXPECT_EQ(a, b);
    }
    doc.Undo(1);
    EXPECT_TRUE(Bytes(doc) == bytes) << "one undo step takes the import back whole";
}

std::string Calendar(const std::string& body) { return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n" + body + "END:VCALENDAR\r\n"; }

// What a hand-written file gives, case by case.
TEST_F(ICalendarTasks, EventsOfHandWrittenFiles) {
    struct Case {
        const char* what;
        std::string body;
        const wchar_t* name;
        const wchar_t* memo;
        TimeValue mustStart;
        std::vector<std::wstring> resources;
    } cases[] = {
        {"a colon in the description",
         "BEGIN:VEVENT\r\nDTSTART:20261103T080000\r\nDTEND:20261103T120000\r\nSUMMARY:Meeting\r\n"
         "DESCRIPTION:Starts at 10:00: sharp\r\nEND:VEVENT\r\n",
         L"Meeting", L"Starts at 10:00: sharp", TIME::MakeTime(2026, 11, 3, 8), {}},
        {"a summary inside an alarm",
         "BEGIN:VEVENT\r\nDTSTART:20261103T080000\r\nDTEND:20261103T120000\r\nSUMMARY:Pour\r\n"
         "BEGIN:VALARM\r\nACTION:DISPLAY\r\nSUMMARY:Alarm text\r\nDESCRIPTION:Ring\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n",
         L"Pour", L"", TIME::MakeTime(2026, 11, 3, 8), {}},
        {"attendees with and without quotes, an address after mailto",
         "BEGIN:VEVENT\r\nDTSTART:20261103T080000\r\nDTEND:20261103T160000\r\nSUMMARY:Lift\r\n"
         "ATTENDEE;ROLE=REQ-PARTICIPANT;CN=\"Crane, tower\":mailto:crane@site.example\r\n"
         "ATTENDEE;CN=Welders:MAILTO:\r\nATTENDEE:mailto:nobody@site.example\r\nEND:VEVENT\r\n",
         L"Lift", L"", TIME::MakeTime(2026, 11, 3, 8), {L"Crane, tower", L"Welders"}},
        {"no start: a task without a fixed start",
         "BEGIN:VEVENT\r\nSUMMARY:Some day\r\nDESCRIPTION:Later\r\nEND:VEVENT\r\n", L"Some day", L"Later", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoDoc doc;
        LoadSample(doc, folder);
        const std::wstring file = folder.File("case.ics");
        WriteText(file, Calendar(c.body));
        const ical::ImportResult r = ImportICalendar(doc, file);
        ASSERT_TRUE(r.ok) << ToUtf8(r.message);
        ASSERT_EQ(r.tasks, 1);
        auto* parent = static_cast<CTask*>(doc.GetProject(0)->Tasks.GetLastRoot());
        auto* t = static_cast<CTask*>(parent->FirstChild);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Name, c.name);
        EXPECT_EQ(t->Extra().TaskMemo, c.memo);
        EXPECT_EQ(t->GetMustStart(), c.mustStart);
        std::vector<std::wstring> names;
        t->ForEachAssignment([&](CRes* x) {
            names.push_back(x->Resource ? x->Resource->Name : L"(unbound " + x->Code + L")");
        });
        EXPECT_EQ(names, c.resources);
        for (const std::wstring& n : c.resources) EXPECT_NE(doc.ResourcePools().FindByName(n, true), nullptr);
    }
    // The working time of a morning: four hours of the site's day.
    {
        CVexoDoc doc;
        LoadSample(doc, folder);
        const std::wstring file = folder.File("morning.ics");
        WriteText(file, Calendar(cases[0].body));
        ASSERT_TRUE(ImportICalendar(doc, file).ok);
        auto* parent = static_cast<CTask*>(doc.GetProject(0)->Tasks.GetLastRoot());
        EXPECT_EQ(static_cast<CTask*>(parent->FirstChild)->Plan.Dur, 4 * 3600);
    }
}

// The same file twice: two parents of the same name.
TEST_F(ICalendarTasks, TwoImportsGiveTwoParents) {
    CVexoDoc doc;
    LoadSample(doc, folder);
    const int tasks = doc.GetProject(0)->Tasks.GetSize();
    const std::wstring file = folder.File("twice.ics");
    WriteText(file, Calendar("BEGIN:VEVENT\r\nDTSTART:20261103T080000\r\nDTEND:20261103T120000\r\nSUMMARY:A\r\nEND:VEVENT\r\n"));
    ASSERT_TRUE(ImportICalendar(doc, file).ok);
    ASSERT_TRUE(ImportICalendar(doc, file).ok);
    CProject* p = doc.GetProject(0);
    EXPECT_EQ(p->Tasks.GetSize(), tasks + 4);
    int parents = 0;
    for (CBaseHier* h = p->Tasks.FirstRoot; h; h = h->NextSibling()) parents += static_cast<CTask*>(h)->Name == file;
    EXPECT_EQ(parents, 2);
}

// A file that does not read changes nothing and says why.
TEST_F(ICalendarTasks, RefusedFilesChangeNothing) {
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(64, '\0');
    const std::string event = "BEGIN:VEVENT\r\nDTSTART:20261103T080000\r\nSUMMARY:A\r\nEND:VEVENT\r\n";
    const std::string whole = Calendar(event + event);
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring needle;
    } cases[] = {
        {"a 10 MB content line", Calendar("BEGIN:VEVENT\r\nDTSTART:20261103T080000\r\nDESCRIPTION:" +
                                          std::string(10 << 20, 'x') + "\r\nEND:VEVENT\r\n"),
         L"line 6"},
        {"a 10 MB line folded", Calendar("BEGIN:VEVENT\r\nDESCRIPTION:" + [] {
             std::string s;
             for (int i = 0; i < (10 << 20) / 74; ++i) {
                 s.append(74, 'y');
                 s.append("\r\n ");
             }
             return s;
         }() + "x\r\nEND:VEVENT\r\n"),
         L"line 5"},
        {"a picture named .ics", png, L"not a calendar"},
        {"cut off after an event", whole.substr(0, whole.find("END:VEVENT") + 12), L"cut off"},
        {"no events", Calendar(""), L"no events"},
    };
    CVexoDoc doc;
    LoadSample(doc, folder);
    const std::vector<uint8_t> before = Bytes(doc);
    const size_t steps = doc.UndoStack.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring file = folder.File("refused.ics");
        WriteText(file, c.bytes);
        const ical::ImportResult r = ImportICalendar(doc, file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.tasks, 0);
        EXPECT_NE(r.message.find(file), std::wstring::npos) << ToUtf8(r.message);
        EXPECT_NE(r.message.find(c.needle), std::wstring::npos) << ToUtf8(r.message);
        EXPECT_TRUE(Bytes(doc) == before);
        EXPECT_EQ(doc.UndoStack.size(), steps);
    }
    // A file that cannot be opened: a message, and no parent task.
    const ical::ImportResult missing = ImportICalendar(doc, folder.File("missing.ics"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, Format(LoadResString(35671), folder.File("missing.ics")));
    EXPECT_TRUE(Bytes(doc) == before);
    EXPECT_FALSE(ICalendarImportUnderWay);
}

// A task without a start makes no valid event: it is left out and counted.
TEST_F(ICalendarTasks, TasksWithoutStartAreLeftOutAndCounted) {
    CVexoDoc doc;
    LoadSample(doc, folder);
    CProject* p = doc.GetProject(0);
    for (int i = 0; i < 2; ++i) {
        auto* t = static_cast<CTask*>(p->Tasks.NewElement());
        t->Name = L"Unplanned";
        p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
    }
    // Beyond the run: no start at all.
    p->Tasks.ForEachInOutline([](CBaseHier* h) {
        auto* t = static_cast<CTask*>(h);
        if (t->Name == L"Unplanned") t->Plan.Start = 0;
    });
    const std::wstring file = folder.File("some.ics");
    const ical::ExportResult r = ExportICalendar(doc, file, kStamp);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(r.events, p->Tasks.GetSize() - 2);
    EXPECT_EQ(r.message, Format(LoadResString(35742), 2, file));
    EXPECT_EQ(ReadText(file).find("DTSTART:\r\n"), std::string::npos);
    // A file that cannot be written says so and leaves no file.
    const ical::ExportResult bad = ExportICalendar(doc, folder.File("no/such/folder.ics"), kStamp);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, Format(LoadResString(35690), folder.File("no/such/folder.ics")));
}

// An event whose attendee lines name the same resources again and again (a
// damaged or generated file): one assignment per resource with a unit per
// line, and the task recalculated once per resource, not once per line (a
// thousand lines cost half a second each event before).
TEST_F(ICalendarTasks, AttendeesNamedAgainAddUnitsToOneAssignment) {
    struct Line {
        const char* cn;
        int times;
    };
    auto event = [](const std::vector<Line>& lines) {
        std::string e = "BEGIN:VEVENT\r\nDTSTART:20261103T080000\r\nDTEND:20261106T160000\r\nSUMMARY:Pour\r\n";
        // Interleaved, as a file that lists a crew per day would.
        for (int round = 0;; ++round) {
            bool any = false;
            for (const Line& l : lines) {
                if (round >= l.times) continue;
                e += std::string("ATTENDEE;CN=") + l.cn + ":mailto:\r\n";
                any = true;
            }
            if (!any) break;
        }
        return e + "END:VEVENT\r\n";
    };
    CVexoDoc doc;
    LoadSample(doc, folder);
    CResourcePool* known = doc.ResourcePools().FindByCode(L"CAR");
    ASSERT_NE(known, nullptr);
    ASSERT_NE(known->Name, known->Code) << "the fixture's known resource is named apart from its code";
    const std::vector<Line> lines = {{"CAR", 600}, {"Night crew", 399}, {"Welders", 1}};
    constexpr int kEvents = 8;
    std::string body;
    for (int i = 0; i < kEvents; ++i) body += event(lines);
    const std::wstring file = folder.File("crews.ics");
    WriteText(file, Calendar(body));
    const auto start = std::chrono::steady_clock::now();
    const ical::ImportResult r = ImportICalendar(doc, file);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(r.ok) << ToUtf8(r.message);
    ASSERT_EQ(r.tasks, kEvents);
    // Mended, the file takes milliseconds (under the sanitizers too).
    EXPECT_LT(seconds, 1.0);
    auto* parent = static_cast<CTask*>(doc.GetProject(0)->Tasks.GetLastRoot());
    int tasks = 0;
    parent->ForEachChild([&](CTask* t) {
        ++tasks;
        std::vector<std::pair<std::wstring, double>> got;
        t->ForEachAssignment([&](CRes* x) { got.emplace_back(x->Resource ? x->Resource->Code : x->Code, x->Plan.Pcs); });
        const std::vector<std::pair<std::wstring, double>> want = {{L"CAR", 600}, {L"Night crew", 399}, {L"Welders", 1}};
        EXPECT_EQ(got, want) << "task " << tasks;
    });
    EXPECT_EQ(tasks, kEvents);

    // Counted at once, the lines give what one call per line gives with
    // each resource's lines taken together, in the order of their first.
    CVexoDoc counted, oneByOne;
    LoadSample(counted, folder);
    LoadSample(oneByOne, folder);
    WriteText(file, Calendar(event({{"CAR", 3}, {"Night crew", 2}})));
    ASSERT_TRUE(ImportICalendar(counted, file).ok);
    WriteText(file, Calendar(event({{"CAR", 1}})));
    ASSERT_TRUE(ImportICalendar(oneByOne, file).ok);
    auto* t = static_cast<CTask*>(static_cast<CTask*>(oneByOne.GetProject(0)->Tasks.GetLastRoot())->FirstChild);
    {
        ValueGuard<bool> underWay(ICalendarImportUnderWay, true);
        for (const wchar_t* again : {L"car", L"CAR", L"Night crew", L"Night crew"}) t->AssignResourceFromText(again, false);
    }
    EXPECT_EQ(Summary(counted, false, true, true), Summary(oneByOne, false, true, true));
}

// Events that each name a thousand resources the document lacks (a
// generated or damaged file of about 100 KB): one assignment of one unit per
// attendee, each on a resource made for it. Each new assignment re-rolled
// the task's others, and each resource made walked every assignment of the
// document for ones naming its code: 12 s in the optimised build before.
TEST_F(ICalendarTasks, AThousandNewAttendeesAnEventAreAssignedInLinearTime) {
    constexpr int kEvents = 4, kAttendees = 1000;
    auto crew = [](int e, int a) { return "Crew " + std::to_string(e) + "-" + std::to_string(a); };
    std::string body;
    for (int e = 0; e < kEvents; ++e) {
        body += "BEGIN:VEVENT\r\nDTSTART:20261103T080000\r\nDTEND:20261106T160000\r\nSUMMARY:Pour\r\n";
        for (int a = 0; a < kAttendees; ++a) body += "ATTENDEE;CN=" + crew(e, a) + ":mailto:\r\n";
        body += "END:VEVENT\r\n";
    }
    CVexoDoc doc;
    LoadSample(doc, folder);
    const int poolsBefore = doc.ResourcePools().GetSize();
    const std::wstring file = folder.File("crews.ics");
    WriteText(file, Calendar(body));
    const double start = ThreadCpuSeconds();
    const ical::ImportResult r = ImportICalendar(doc, file);
    const double seconds = ThreadCpuSeconds() - start;
    ASSERT_TRUE(r.ok) << ToUtf8(r.message);
    ASSERT_EQ(r.tasks, kEvents);
    // Mended, well under a tenth of this in the optimised build.
    EXPECT_LT(seconds, 1.0) << "CPU seconds of the import";
    EXPECT_EQ(doc.ResourcePools().GetSize(), poolsBefore + kEvents * kAttendees);
    auto* parent = static_cast<CTask*>(doc.GetProject(0)->Tasks.GetLastRoot());
    int e = 0;
    parent->ForEachChild([&](CTask* t) {
        int a = 0, wrong = 0;
        t->ForEachAssignment([&](CRes* x) {
            const std::wstring name = FromUtf8(crew(e, a++));
            if (!x->Resource || x->Resource->Code != name || x->Resource->Name != name || x->Name != name || x->Plan.Pcs != 1)
                ++wrong;
        });
        EXPECT_EQ(a, kAttendees) << "event " << e;
        EXPECT_EQ(wrong, 0) << "event " << e;
        ++e;
    });
    EXPECT_EQ(e, kEvents);
}

// The import's assignments, made all before one roll-up, are what one call
// per attendee line gives, in the order the import takes them (each
// resource's lines together, in the order of its first): known resources by
// code and by name, numbered lines, new resources, and an assignment the
// document had of a code that a resource made takes.
TEST_F(ICalendarTasks, AssignmentsMadeBeforeOneRollUpEqualOneCallPerLine) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;  // CN of each attendee line, in the file's order
    };
    const std::vector<Case> cases = {
        {"a known code, named again", {"CAR", "CAR", "car"}},
        {"a known resource by name and by code", {"@CAR", "CAR", "@CAR"}},
        {"numbered lines", {"2 CAR", "3 CAR", "Night crew", "2 Night crew"}},
        {"new resources interleaved", {"Night crew", "Welders", "Night crew", "CAR", "Welders", "Night crew"}},
        {"a new resource the document already names", {"CAR", "Orphans", "CAR", "Orphans"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexoDoc batch, oneByOne;
        for (CVexoDoc* doc : {&batch, &oneByOne}) {
            LoadSample(*doc, folder);
            // An assignment of a code no resource has yet.
            auto* first = static_cast<CTask*>(static_cast<CBaseHier*>(doc->GetProject(0)->Tasks.FirstRoot));
            auto* orphan = static_cast<CRes*>(doc->GetProject(0)->Assignments.NewElement());
            orphan->Code = L"Orphans";
            orphan->Name = L"Orphans";
            doc->GetProject(0)->Assignments.Add(orphan);
            first->AttachAssignment(orphan);
            doc->RelinkData(0);
            doc->RecalcAll();
        }
        const std::wstring carName = batch.ResourcePools().FindByCode(L"CAR")->Name;
        auto cn = [&](const std::string& line) { return line == "@CAR" ? ToUtf8(carName) : line; };
        auto event = [](const std::vector<std::string>& lines) {
            std::string e = "BEGIN:VEVENT\r\nDTSTART:20261103T080000\r\nDTEND:20261106T160000\r\nSUMMARY:Pour\r\n";
            for (const std::string& l : lines) e += "ATTENDEE;CN=" + l + ":mailto:\r\n";
            return e + "END:VEVENT\r\n";
        };
        std::vector<std::string> all;
        for (const std::string& l : c.lines) all.push_back(cn(l));
        const std::wstring file = folder.File("lines.ics");
        WriteText(file, Calendar(event(all)));
        ASSERT_TRUE(ImportICalendar(batch, file).ok);

        // The same lines grouped as the import groups them, one call each,
        // a known name given as its code; the task comes from an event of the
        // first line alone.
        std::vector<std::wstring> grouped;
        std::vector<std::wstring> keys;
        for (const std::string& l : all) {
            const CResourcePool* known = oneByOne.ResourcePools().FindByName(FromUtf8(l), true);
            const std::wstring text = known ? known->Code : FromUtf8(l);
            const std::wstring key = ToLower(Trim(text));
            auto at = std::find(keys.begin(), keys.end(), key);
            const size_t group = static_cast<size_t>(at - keys.begin());
            if (at == keys.end()) keys.push_back(key);
            size_t insert = 0;
            for (size_t k = 0; k < grouped.size(); ++k)
                if (static_cast<size_t>(std::find(keys.begin(), keys.end(), ToLower(Trim(grouped[k]))) - keys.begin()) <= group)
                    insert = k + 1;
            grouped.insert(grouped.begin() + static_cast<std::ptrdiff_t>(insert), text);
        }
        WriteText(file, Calendar(event({all.front()})));
        ASSERT_TRUE(ImportICalendar(oneByOne, file).ok);
        auto* t = static_cast<CTask*>(static_cast<CTask*>(oneByOne.GetProject(0)->Tasks.GetLastRoot())->FirstChild);
        {
            ValueGuard<bool> underWay(ICalendarImportUnderWay, true);
            for (size_t k = 1; k < grouped.size(); ++k) t->AssignResourceFromText(grouped[k], false);
        }
        // The calls come after the import's run: both documents are run again.
        batch.RecalcAll();
        oneByOne.RecalcAll();
        EXPECT_EQ(Summary(batch, false, true, true), Summary(oneByOne, false, true, true));
    }
}

}  // namespace
}  // namespace lumora::test
