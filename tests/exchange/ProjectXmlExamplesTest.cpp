#include <gtest/gtest.h>

#include <functional>

#include "ProjectXmlFixture.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

using projxml::OpenMSPXML;
using projxml::SaveMSPXML;

CTask* AddTask(CVexoDoc& doc, int id, const wchar_t* name, int64_t dur = 8 * 3600) {
    CProject* p = doc.GetProject(0);
    auto* t = static_cast<CTask*>(p->Tasks.NewElement());
    t->Id = id;
    t->Name = name;
    t->Plan.Dur = dur;
    p->Tasks.InsertTask(t, nullptr, p->Tasks.GetLastRoot(), false, false);
    return t;
}

CLink* AddLink(CVexoDoc& doc, CTask* a, CTask* b, int32_t type, int64_t lag) {
    CProject* p = doc.GetProject(0);
    auto* l = static_cast<CLink*>(p->Links.NewElement());
    l->Pred = a;
    l->Succ = b;
    l->Type = type;
    l->Lag.Seconds = lag;
    p->AddLink(l);
    return l;
}

// The worked examples of the writer: a document is built, exported, and
// the file must hold (and must not hold) the texts given.
TEST(ProjectXmlExamples, WhatTheExportWrites) {
    ScriptedMessageHost host;
    TempFolder folder{"lumora_projxml"};
    struct Case {
        const char* name;
        std::function<void(CVexoDoc&)> build;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {"a task on a place is named with the place's path",
         [](CVexoDoc& d) {
             CPlaceArray& places = d.GetPlaceArray();
             CPlace* parent = nullptr;
             for (const wchar_t* name : {L"Site A", L"Block 2", L"Floor 1"}) {
                 auto* pl = static_cast<CPlace*>(places.NewElement());
                 pl->Name = pl->Code = name;
                 pl->Parent = parent;
                 if (parent) places.Insert(pl, nullptr, nullptr, false);
                 else places.AppendRoot(pl);
                 parent = pl;
             }
             places.RenumberOutline();
             AddTask(d, 1, L"Excavation")->SetPlace(parent, false);
         },
         {"<Name>Excavation / Site A&gt;Block 2&gt;Floor 1</Name>"},
         {}},
        {"durations", [](CVexoDoc& d) { AddTask(d, 1, L"A", 90061); AddTask(d, 2, L"B", 0); },
         {"<Duration>PT25H1M1S</Duration>", "<Duration>PT0H0M0S</Duration>"}, {}},
        {"lags in tenths of minutes",
         [](CVexoDoc& d) {
             CTask* a = AddTask(d, 1, L"A");
             AddLink(d, a, AddTask(d, 2, L"B"), LinkType::FinishStart, 3600);
             AddLink(d, a, AddTask(d, 3, L"C"), LinkType::StartStart, -59);
             AddLink(d, a, AddTask(d, 4, L"D"), LinkType::FinishFinish, 7);
         },
         {"<LinkLag>600</LinkLag>", "<LinkLag>-9</LinkLag>", "<LinkLag>1</LinkLag>", "<Type>1</Type>", "<Type>3</Type>",
          "<Type>0</Type>", "<Manual>0</Manual>"},
         {"<Manual>1</Manual>"}},
        {"must start wins over start no earlier",
         [](CVexoDoc& d) {
             CTask* t = AddTask(d, 1, L"A");
             t->MustStart = TIME::MakeTime(2026, 11, 3, 8);
             t->StartNoEarlier = TIME::MakeTime(2026, 11, 2, 8);
         },
         {"<ConstraintDate>2026-11-03T08:00:00</ConstraintDate>", "<ConstraintType>2</ConstraintType>",
          "<Manual>0</Manual>"},
         {"<ConstraintType>4</ConstraintType>"}},
        {"an unconstrained leaf is manual", [](CVexoDoc& d) { AddTask(d, 1, L"A"); }, {"<Manual>1</Manual>"}, {"ConstraintType"}},
        {"a link type outside 1..4 has no Type",
         [](CVexoDoc& d) {
             CTask* a = AddTask(d, 1, L"A");
             CTask* b = AddTask(d, 2, L"B");
             CLink* l = AddLink(d, a, b, LinkType::FinishStart, 0);
             l->Type = 9;
         },
         {"<PredecessorUID>1</PredecessorUID>\n    <LinkLag>0</LinkLag>"}, {}},
        {"a day ending at 86399 ends at 24:00:00",
         [](CVexoDoc& d) {
             CCalendar* c = d.Calendars().GetCalendar(0);
             c->WorkWeek.Days[1].SetSingleInterval(3600, 86399);
             c->WorkWeek.CalcWorkTimes();
         },
         {"<FromTime>01:00:00</FromTime>", "<ToTime>24:00:00</ToTime>"}, {}},
        {"no base calendar: -1 everywhere",
         [](CVexoDoc& d) {
             for (int i = 0; i < d.Calendars().GetSize(); ++i) d.Calendars().GetCalendar(i)->IsDefault = 0;
         },
         {"<BaseCalendarUID>-1</BaseCalendarUID>"}, {"<IsBaseCalendar>1</IsBaseCalendar>"}},
        {"money in whole hundredths", [](CVexoDoc& d) { AddTask(d, 1, L"A")->Plan.CostTask = 1250.5; },
         {"<FixedCost>125050</FixedCost>"}, {}},
        {"six extended attributes and the header",
         [](CVexoDoc& d) { AddTask(d, 1, L"A"); },
         {"<FieldID>188776448</FieldID>", "<FieldID>188776453</FieldID>",
          "<Alias>Buffer_Task</Alias>", "<Project xmlns=\"http://schemas.microsoft.com/project\">",
          "<CurrencyCode>EUR</CurrencyCode>"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVexoDoc doc;
        c.build(doc);
        doc.GetProject(0)->Tasks.RenumberOutline();
        const std::wstring file = folder.File("example.xml");
        const projxml::ExportResult r = SaveMSPXML(doc, file);
        ASSERT_TRUE(r.ok) << ToUtf8(r.error);
        const std::string text = ReadText(file);
        for (const std::string& p : c.present) EXPECT_NE(text.find(p), std::string::npos) << p << "\n" << text;
        for (const std::string& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << a;
        EXPECT_FALSE(TextMode->ProjectXml);
    }
}

// An assignment without a resource: the export writes one placeholder
// resource and takes it out again; the pool is as it was.
TEST(ProjectXmlExamples, PlaceholderResourceComesAndGoes) {
    ScriptedMessageHost host;
    TempFolder folder{"lumora_projxml"};
    CVexoDoc doc;
    CTask* t = AddTask(doc, 1, L"A");
    auto* a = static_cast<CRes*>(doc.GetProject(0)->Assignments.NewElement());
    doc.GetProject(0)->Assignments.Add(a);
    t->AttachAssignment(a);
    const int resources = doc.ResourcePools().GetSize();
    const int highest = doc.ResourcePools().HighestId;
    const std::wstring file = folder.File("placeholder.xml");
    ASSERT_TRUE(SaveMSPXML(doc, file).ok);
    const std::string text = ReadText(file);
    const size_t at = text.find("<Resources>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(text.find("<Resource>", at), std::string::npos);
    EXPECT_EQ(doc.ResourcePools().GetSize(), resources);
    EXPECT_EQ(doc.ResourcePools().HighestId, highest);
    EXPECT_EQ(doc.ResourcePools().TemporaryElement, nullptr);
}

// Several projects give one file each; the first one keeps the name.
TEST(ProjectXmlExamples, OneFilePerProject) {
    ScriptedMessageHost host;
    TempFolder folder{"lumora_projxml"};
    CVexoDoc doc;
    AddTask(doc, 1, L"First");
    auto* second = new CProject;
    second->Name = L"Second";
    doc.AddProject(second);
    const std::wstring file = folder.File("two.xml");
    const projxml::ExportResult r = SaveMSPXML(doc, file);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    ASSERT_EQ(r.files.size(), 2u);
    EXPECT_EQ(r.files[0], file);
    EXPECT_EQ(r.files[1], folder.File("two (2).xml"));
    for (const std::wstring& f : r.files) EXPECT_EQ(Xmllint("--noout '" + ToUtf8(f) + "'"), 0);
    EXPECT_NE(ReadText(r.files[1]).find("<Name>Second</Name>"), std::string::npos);
}

// A failed export leaves the target as it was and no file beside it.
TEST(ProjectXmlExamples, AFailedExportLeavesTheTarget) {
    ScriptedMessageHost host;
    TempFolder folder{"lumora_projxml"};
    CVexoDoc doc;
    AddTask(doc, 1, L"A");
    const std::wstring missing = folder.File("no-such-folder/plan.xml");
    const projxml::ExportResult r = SaveMSPXML(doc, missing);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(L"Error creating file writer"), std::wstring::npos) << ToUtf8(r.error);
    EXPECT_FALSE(TextMode->ProjectXml);
    EXPECT_FALSE(PlainProjectXml);
}

std::string File(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<Project xmlns=\"http://schemas.microsoft.com/project\">\n" + body + "</Project>\n";
}

// The worked examples of the reader: each file is read into a fresh
// document, which must then hold what the case says.
TEST(ProjectXmlExamples, WhatTheImportReads) {
    ScriptedMessageHost host;
    TempFolder folder{"lumora_projxml"};
    const std::string week =
        "<WeekDays><WeekDay><DayType>1</DayType><WorkingTimes><WorkingTime><FromTime>09:00:00</FromTime><ToTime>11:00:00</ToTime>"
        "</WorkingTime></WorkingTimes></WeekDay><WeekDay><DayType>2</DayType><WorkingTimes>"
        "<WorkingTime><FromTime>1:00</FromTime><ToTime>2:00</ToTime></WorkingTime><WorkingTime><FromTime>3</FromTime><ToTime>4</ToTime></WorkingTime>"
        "<WorkingTime><FromTime>5</FromTime><ToTime>6</ToTime></WorkingTime><WorkingTime><FromTime>7</FromTime><ToTime>8</ToTime></WorkingTime>"
        "<WorkingTime><FromTime>9</FromTime><ToTime>10</ToTime></WorkingTime></WorkingTimes></WeekDay></WeekDays>";
    auto task = [](int uid, const std::string& more) {
        return "<Task><UID>" + std::to_string(uid) + "</UID><Name>T" + std::to_string(uid) + "</Name><OutlineNumber>" +
               std::to_string(uid) + "</OutlineNumber><OutlineLevel>1</OutlineLevel>" + more + "</Task>";
    };
    const TimeValue march1 = TIME::MakeTime(2024, 3, 1, 8);
    struct Case {
        const char* name;
        std::string xml;
        std::function<void(CVexoDoc&)> check;
    };
    const std::vector<Case> cases = {
        {"UID 0, the summary task, is dropped", File("<Tasks>" + task(0, "") + task(1, "") + "</Tasks>"),
         [](CVexoDoc& d) {
             ASSERT_EQ(d.GetProject(0)->Tasks.GetSize(), 1);
             EXPECT_EQ(d.GetProject(0)->Tasks.GetAt(0)->Id, 1);
         }},
        {"ConstraintType 2 takes the ManualStart",
         File("<Tasks>" + task(1, "<Manual>1</Manual><ManualStart>2024-03-01T08:00:00</ManualStart><ConstraintType>2</ConstraintType>") + "</Tasks>"),
         [&](CVexoDoc& d) {
             auto* t = static_cast<CTask*>(d.GetProject(0)->Tasks.GetAt(0));
             EXPECT_EQ(t->MustStart, march1);
             EXPECT_EQ(t->ManualSchedule, 1);
         }},
        {"ConstraintType 4 without a date sets nothing", File("<Tasks>" + task(1, "<ConstraintType>4</ConstraintType>") + "</Tasks>"),
         [](CVexoDoc& d) {
             auto* t = static_cast<CTask*>(d.GetProject(0)->Tasks.GetAt(0));
             EXPECT_EQ(t->StartNoEarlier, 0);
             EXPECT_EQ(t->ManualSchedule, 0);
         }},
        {"Manual 0 keeps no MustStart", File("<Tasks>" + task(1, "<Manual>0</Manual><ManualStart>2024-03-01T08:00:00</ManualStart>") + "</Tasks>"),
         [](CVexoDoc& d) { EXPECT_EQ(static_cast<CTask*>(d.GetProject(0)->Tasks.GetAt(0))->MustStart, 0); }},
        {"DayType 1 is Sunday, 2 Monday; a fifth working time is dropped",
         File("<Calendars><Calendar><UID>1</UID><Name>W</Name>" + week + "</Calendar></Calendars>"),
         [](CVexoDoc& d) {
             ASSERT_EQ(d.Calendars().GetSize(), 1);
             CCalendar* c = d.Calendars().GetCalendar(0);
             EXPECT_EQ(c->WorkWeek.Days[7].WorkSeconds, 2 * 3600);
             EXPECT_EQ(c->WorkWeek.Days[1].WorkSeconds, 4 * 3600);
             EXPECT_EQ(c->WorkWeek.Days[1].Start[3], 7 * 3600);
             EXPECT_EQ(c->WorkWeek.Days[2].WorkSeconds, 0);
         }},
        {"a week without working time is 24 hours a day",
         File("<Calendars><Calendar><UID>1</UID><Name>Z</Name><WeekDays><WeekDay><DayType>2</DayType></WeekDay></WeekDays></Calendar></Calendars>"),
         [](CVexoDoc& d) {
             CCalendar* c = d.Calendars().GetCalendar(0);
             for (int k = 1; k <= 7; ++k) EXPECT_EQ(c->WorkWeek.Days[k].WorkSeconds, 86400) << k;
         }},
        {"an unnamed exception is named by its days",
         File("<Calendars><Calendar><UID>1</UID><Name>E</Name><WeekDays/><Exceptions><Exception><TimePeriod>"
              "<FromDate>2024-12-24T00:00:00</FromDate><ToDate>2024-12-26T23:59:00</ToDate></TimePeriod></Exception></Exceptions></Calendar></Calendars>"),
         [](CVexoDoc& d) {
             CCalendar* c = d.Calendars().GetCalendar(0);
             ASSERT_EQ(c->GetExceptionCount(), 1);
             EXPECT_EQ(c->GetException(0).Name, L"24.12.24-26.12.24 " + LoadResString(810));
         }},
        {"a yearly exception recurs three times",
         File("<Calendars><Calendar><UID>1</UID><Name>Y</Name><WeekDays/><Exceptions><Exception><TimePeriod>"
              "<FromDate>2024-12-24T00:00:00</FromDate><ToDate>2024-12-24T23:59:00</ToDate></TimePeriod><Name>Eve</Name>"
              "<Type>2</Type><Occurrences>3</Occurrences><Month>11</Month><MonthDay>24</MonthDay></Exception></Exceptions></Calendar></Calendars>"),
         [](CVexoDoc& d) {
             CCalendar* c = d.Calendars().GetCalendar(0);
             ASSERT_EQ(c->GetExceptionCount(), 3);
             for (int k = 0; k < 3; ++k) EXPECT_EQ(c->GetException(k).StartDate, TIME::MakeTime(2024 + k, 12, 24)) << k;
         }},
        {"LinkLag 4800 is eight hours",
         File("<Tasks>" + task(1, "") + task(2, "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type><LinkLag>4800</LinkLag></PredecessorLink>") + "</Tasks>"),
         [](CVexoDoc& d) {
             ASSERT_EQ(d.GetProject(0)->Links.GetSize(), 1);
             auto* l = static_cast<CLink*>(d.GetProject(0)->Links.GetAt(0));
             EXPECT_EQ(l->Lag.Seconds, 28800);
             EXPECT_EQ(l->Type, LinkType::FinishStart);
             EXPECT_EQ(l->Pred->Id, 1);
         }},
        {"a resource without Initials takes its name as code; an assignment without resource goes",
         File("<Tasks>" + task(1, "") + "</Tasks><Resources><Resource><UID>4</UID><Name>Crane</Name></Resource></Resources>"
              "<Assignments><Assignment><UID>1</UID><TaskUID>1</TaskUID></Assignment>"
              "<Assignment><UID>2</UID><TaskUID>1</TaskUID><ResourceUID>4</ResourceUID></Assignment></Assignments>"),
         [](CVexoDoc& d) {
             ASSERT_EQ(d.ResourcePools().GetSize(), 1);
             EXPECT_EQ(static_cast<CResourcePool*>(d.ResourcePools().GetAt(0))->Code, L"Crane");
             ASSERT_EQ(d.GetProject(0)->Assignments.GetSize(), 1);
             EXPECT_EQ(static_cast<CRes*>(d.GetProject(0)->Assignments.GetAt(0))->Resource->Code, L"Crane");
         }},
        {"a Duration past the limit is held at it and the task still ends after it starts",
         File("<Tasks>" + task(1, "<Duration>PT2147483648H0M0S</Duration>") + task(2, "<Duration>PT-5H0M0S</Duration>") +
              task(3, "<Duration>PT0H0M2147483648S</Duration>") + "</Tasks>"),
         [](CVexoDoc& d) {
             auto at = [&](int i) { return static_cast<CTask*>(d.GetProject(0)->Tasks.GetAt(i)); };
             ASSERT_EQ(d.GetProject(0)->Tasks.GetSize(), 3);
             EXPECT_EQ(at(0)->Plan.Dur, MaxDuration);
             EXPECT_EQ(at(1)->Plan.Dur, 0);
             EXPECT_EQ(at(2)->Plan.Dur, MaxDuration);
             EXPECT_GT(at(0)->GetFinish(), at(0)->GetStart());
             EXPECT_GT(at(2)->GetFinish(), at(2)->GetStart());
         }},
        {"a file without calendars keeps the base calendars only", File("<Tasks>" + task(1, "") + "</Tasks>"),
         [](CVexoDoc& d) {
             for (int i = 0; i < d.Calendars().GetSize(); ++i) EXPECT_TRUE(d.Calendars().GetCalendar(i)->IsDefault);
             EXPECT_GE(d.Calendars().GetSize(), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVexoDoc doc;
        const std::wstring file = folder.File("example.xml");
        WriteText(file, c.xml);
        const projxml::ImportResult r = OpenMSPXML(doc, file);
        ASSERT_TRUE(r.ok) << ToUtf8(r.error);
        c.check(doc);
        EXPECT_FALSE(TextMode->ProjectXml);
    }
}

// A file in the scheduler's own shape, written by hand.
TEST(ProjectXmlExamples, SchedulerShapedFixture) {
    ScriptedMessageHost host;
    CVexoDoc doc;
    const std::wstring file = FromUtf8(SourceFile("tests/exchange/fixtures/scheduler-shaped.xml"));
    const projxml::ImportResult r = OpenMSPXML(doc, file);
    ASSERT_TRUE(r.ok) << ToUtf8(r.error);
    CProject* p = doc.GetProject(0);
    ASSERT_EQ(p->Tasks.GetSize(), 3);
    auto* wall = static_cast<CTask*>(p->Tasks.FindById(1));
    auto* piling = static_cast<CTask*>(p->Tasks.FindById(2));
    auto* anchors = static_cast<CTask*>(p->Tasks.FindById(3));
    ASSERT_TRUE(wall && piling && anchors);
    EXPECT_EQ(piling->Parent, wall);
    EXPECT_EQ(anchors->Parent, wall);
    EXPECT_EQ(piling->FieldText(TaskField::Text1), L"Piling crew");
    EXPECT_EQ(anchors->FieldText(TaskField::Text1), L"Divers");
    EXPECT_EQ(piling->Extra().TaskMemo, L"Vibration limits at the old warehouse");
    EXPECT_EQ(piling->Plan.Dur, 40 * 3600);
    EXPECT_EQ(piling->StartNoEarlier, TIME::MakeTime(2024, 3, 5, 8));
    ASSERT_EQ(p->Links.GetSize(), 1);
    EXPECT_EQ(static_cast<CLink*>(p->Links.GetAt(0))->Lag.Seconds, 28800);
    ASSERT_EQ(doc.Calendars().GetSize(), 1);
    CCalendar* c = doc.Calendars().GetCalendar(0);
    EXPECT_EQ(c->Name, L"Standard");
    EXPECT_EQ(c->WorkWeek.Days[1].WorkSeconds, 8 * 3600);
    EXPECT_EQ(c->WorkWeek.Days[7].WorkSeconds, 0);
    // May Day from the old form, Christmas Eve three times.
    ASSERT_EQ(c->GetExceptionCount(), 4);
    EXPECT_EQ(c->GetException(0).StartDate, TIME::MakeTime(2024, 5, 1));
    EXPECT_EQ(c->GetException(3).StartDate, TIME::MakeTime(2026, 12, 24));
    ASSERT_EQ(doc.ResourcePools().GetSize(), 1);
    EXPECT_EQ(p->Assignments.GetSize(), 1);
    EXPECT_EQ(p->Name.empty(), false);
}

}  // namespace
}  // namespace lumora::test
