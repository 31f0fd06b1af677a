// The hand-written project XML files of tests/exchange/fixtures/projxml, one
// per construct and writer habit: each comes in with the tasks, links,
// durations, calendars and assignments it states; every export of them
// validates against the published 2007 schema, goes out and back in
// unchanged, and our own XML of each imported document imports again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "PinnedZone.h"
#include "ProjectXmlFixture.h"
#include "exchange/OwnXml.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

using projxml::OpenMSPXML;
using projxml::SaveMSPXML;

constexpr int64_t H = 3600;

std::wstring Corpus(const char* name) { return FromUtf8(SourceFile(std::string("tests/exchange/fixtures/projxml/") + name)); }

CTask* TaskOf(CVexoDoc& doc, int id) { return static_cast<CTask*>(doc.GetProject(0)->Tasks.FindById(id)); }

CCalendar* CalendarNamed(CVexoDoc& doc, const wchar_t* name) {
    for (int i = 0; i < doc.Calendars().GetSize(); ++i) {
        if (doc.Calendars().GetCalendar(i)->Name == name) return doc.Calendars().GetCalendar(i);
    }
    return nullptr;
}

CLink* LinkInto(CVexoDoc& doc, int succ) {
    for (CBaseData* d : doc.GetProject(0)->Links) {
        auto* l = static_cast<CLink*>(d);
        if (l->Succ && l->Succ->Id == succ) return l;
    }
    return nullptr;
}

std::string Week(const CCalendar& c) {
    std::string s;
    for (int d = 1; d <= 7; ++d) s += (d > 1 ? " " : "") + std::to_string(c.WorkWeek.Days[d].WorkSeconds);
    return s;
}

// The exception days of a calendar as dates, "2027-01-15" each.
std::vector<std::string> ExceptionDays(const CCalendar& c) {
    std::vector<std::string> days;
    for (int k = 0; k < c.GetExceptionCount(); ++k) {
        const CHoliday& h = c.GetException(k);
        for (TimeValue t = h.StartDate; t <= h.FinishDate; t += 86400) days.push_back(ToUtf8(TIME::Format(t, L"%Y-%m-%d")));
    }
    std::sort(days.begin(), days.end());
    return days;
}

std::string Iso(TimeValue t) { return ToUtf8(TIME::Format(t, L"%Y-%m-%dT%H:%M")); }

std::string TaskFieldText(CTask& t, int field) {
    std::wstring text;
    t.GetFieldText(field, text);
    return ToUtf8(text);
}

// What the 2007 schema can check of our file: the elements of later
// editions (a task's Active and Manual) taken out.
std::string For2007(const std::string& text) {
    static const std::regex later(R"(\n\s*<(Active|Manual)>[^<]*</\1>)");
    return std::regex_replace(text, later, "");
}

class ProjectXmlCorpus : public ::testing::Test {
protected:
    FixedNow now;
    PinnedZone zone;
    ScriptedMessageHost host;
    TempFolder folder{"lumora_projxml_corpus"};

    void Validate2007(const std::wstring& file, const std::string& label) {
        const std::wstring copy = folder.File((label + ".2007.xml").c_str());
        WriteText(copy, For2007(ReadText(file)));
        std::string lint;
        EXPECT_EQ(Xmllint("--noout --schema '" + SourceFile("tests/exchange/fixtures/project-xml-2007.xsd") + "' '" + ToUtf8(copy) + "'", &lint), 0)
            << label << ": " << lint;
    }
};

// Each file of the corpus with what it must come in as.
TEST_F(ProjectXmlCorpus, EachFileComesInAsItsWriterMeantIt) {
    struct Case {
        const char* file;
        std::function<void(CVexoDoc&, const projxml::ImportResult&)> check;
    };
    const std::vector<Case> cases = {
        {"extended-uid.xml",
         [](CVexoDoc& d, const projxml::ImportResult& r) {
             // The UID of an extended attribute or of timephased data is not
             // the task's or the assignment's.
             EXPECT_EQ(r.tasks, 2);
             ASSERT_TRUE(TaskOf(d, 1) && TaskOf(d, 2));
             EXPECT_EQ(TaskOf(d, 1)->Name, L"Dig");
             EXPECT_EQ(TaskFieldText(*TaskOf(d, 1), TaskField::Text1), "north pit");
             EXPECT_EQ(r.links, 1);
             ASSERT_TRUE(LinkInto(d, 2));
             EXPECT_EQ(LinkInto(d, 2)->Pred, TaskOf(d, 1));
             ASSERT_EQ(d.GetProject(0)->Assignments.GetSize(), 1);
             auto* a = static_cast<CRes*>(d.GetProject(0)->Assignments.GetAt(0));
             EXPECT_EQ(a->Id, 5);
             EXPECT_DOUBLE_EQ(a->Plan.Hour, 16.0);
             EXPECT_EQ(Iso(a->Act.Start), Iso(0));
         }},
        {"midnight.xml",
         [](CVexoDoc& d, const projxml::ImportResult&) {
             CCalendar* night = CalendarNamed(d, L"Night");
             ASSERT_TRUE(night);
             EXPECT_EQ(Week(*night), "3600 3600 3600 3600 3600 14400 86400");
             CTask* t = TaskOf(d, 1);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->GetCalendar(), night);
             EXPECT_EQ(Iso(t->GetFinish()), "2027-01-07T00:00");
         }},
        {"actual-durations.xml",
         [](CVexoDoc& d, const projxml::ImportResult&) {
             CTask* quarter = TaskOf(d, 1);
             CTask* done = TaskOf(d, 2);
             CTask* base = TaskOf(d, 3);
             ASSERT_TRUE(quarter && done && base);
             EXPECT_EQ(quarter->ReadAct().Dur, 10 * H);
             EXPECT_NEAR(quarter->ActDurPct.Value, 25.0, 1e-9);
             EXPECT_EQ(Iso(done->ReadAct().Finish), "2027-01-05T17:00");
             EXPECT_EQ(done->ReadAct().Dur, 16 * H);
             EXPECT_EQ(base->Tgt().Dur, 80 * H);
             EXPECT_DOUBLE_EQ(base->Tgt().Hour, 80.0);
         }},
        {"recurring.xml",
         [](CVexoDoc& d, const projxml::ImportResult&) {
             CCalendar* c = CalendarNamed(d, L"Standard");
             ASSERT_TRUE(c);
             const std::vector<std::string> expected = {
                 "2027-01-15", "2027-02-09", "2027-03-09", "2027-03-26", "2027-04-13", "2027-05-03", "2027-05-05",
                 "2027-05-17", "2027-05-19", "2027-06-01", "2027-06-04", "2027-06-07", "2027-06-10", "2027-07-15",
                 "2027-12-24", "2028-01-15", "2028-03-31", "2028-07-15", "2028-12-24", "2029-01-15", "2029-03-30",
                 "2029-07-15", "2030-01-15", "2030-07-15", "2031-01-15"};
             EXPECT_EQ(ExceptionDays(*c), expected);
         }},
        {"zero-uids.xml",
         [](CVexoDoc& d, const projxml::ImportResult& r) {
             // UID 0 summary dropped; the UID 0 calendar and assignment get
             // ids of their own; the -65535 resource is no resource.
             EXPECT_EQ(r.tasks, 2);
             ASSERT_EQ(d.Calendars().GetSize(), 2);
             CCalendar* standard = CalendarNamed(d, L"Standard");
             CCalendar* crane = CalendarNamed(d, L"Crane");
             ASSERT_TRUE(standard && crane);
             EXPECT_NE(standard->Id, crane->Id);
             EXPECT_EQ(crane->Id, 1);
             // The derived calendar lists Monday to Friday; its weekend is
             // its base's.
             EXPECT_EQ(Week(*crane), "28800 28800 28800 28800 28800 0 0");
             EXPECT_EQ(TaskOf(d, 1)->GetCalendar(), crane);
             EXPECT_EQ(TaskOf(d, 2)->GetCalendar(), standard);
             auto* fitter = static_cast<CResourcePool*>(d.ResourcePools().FindByFieldText(L"Fitter", 11));
             ASSERT_TRUE(fitter);
             EXPECT_EQ(fitter->GetCalendar(), standard);
             CBaseArray& as = d.GetProject(0)->Assignments;
             ASSERT_EQ(as.GetSize(), 2);
             EXPECT_NE(as.GetAt(0)->Id, as.GetAt(1)->Id);
             EXPECT_EQ(static_cast<CRes*>(as.GetAt(0))->Task, TaskOf(d, 1));
             EXPECT_EQ(as.GetAt(1)->Id, 1);
         }},
        {"task-calendar.xml",
         [](CVexoDoc& d, const projxml::ImportResult&) {
             CCalendar* six = CalendarNamed(d, L"Six days");
             ASSERT_TRUE(six);
             EXPECT_EQ(TaskOf(d, 1)->GetCalendar(), six);
             EXPECT_EQ(TaskOf(d, 2)->CalendarId, -1);
             // 48 h on six days, Wednesday and Thursday closed: Mon, Tue,
             // Fri, Sat, Mon, Tue.
             EXPECT_EQ(Iso(TaskOf(d, 1)->GetFinish()), "2027-01-12T17:00");
             EXPECT_EQ(Iso(TaskOf(d, 2)->GetFinish()), "2027-01-11T17:00");
         }},
        {"finished-milestone.xml",
         [](CVexoDoc& d, const projxml::ImportResult&) {
             CTask* t = TaskOf(d, 1);
             ASSERT_TRUE(t);
             EXPECT_EQ(Iso(t->ReadAct().Finish), "2027-01-05T17:00");
             EXPECT_EQ(Iso(t->ReadAct().Start), "2027-01-05T17:00");
             // What the task shows: done at its actual finish, not at the
             // next morning's first working instant.
             EXPECT_EQ(Iso(t->GetFinish()), "2027-01-05T17:00");
             EXPECT_EQ(Iso(t->Plan.Finish), "2027-01-05T17:00");
             EXPECT_EQ(Iso(t->ActMoment), "2027-01-05T17:00");
         }},
        {"exceptions.xml",
         [](CVexoDoc& d, const projxml::ImportResult&) {
             CCalendar* standard = CalendarNamed(d, L"Standard");
             CCalendar* derived = CalendarNamed(d, L"Standard with a holiday");
             ASSERT_TRUE(standard && derived);
             // Both exception forms; the Saturday is a working day of 4 h.
             EXPECT_EQ(ExceptionDays(*standard),
                       (std::vector<std::string>{"2027-01-06", "2027-01-09", "2027-01-12", "2027-01-13"}));
             const TimeValue saturday = TIME::MakeTime(2027, 1, 9);
             EXPECT_EQ(standard->GetWorkTime(saturday, saturday + 86400), 4 * H);
             EXPECT_EQ(standard->GetWorkTime(TIME::MakeTime(2027, 1, 6), TIME::MakeTime(2027, 1, 7)), 0);
             // The derived calendar has its base's week, not 24 hours.
             EXPECT_EQ(Week(*derived), Week(*standard));
             EXPECT_EQ(ExceptionDays(*derived), (std::vector<std::string>{"2027-01-08"}));
             // Mon, Tue, (Wed off), Thu, Fri, Sat 4 h, Mon 8 h, Thu 4 h
             // (Tue 12 and Wed 13 are closed): Thu 14 noon.
             EXPECT_EQ(Iso(TaskOf(d, 1)->GetFinish()), "2027-01-14T12:00");
             EXPECT_EQ(Iso(TaskOf(d, 2)->GetFinish()), "2027-01-05T17:00");
         }},
        {"placeholder-actuals.xml",
         [](CVexoDoc& d, const projxml::ImportResult&) {
             EXPECT_EQ(TaskOf(d, 1)->ReadAct().Start, 0);
             EXPECT_EQ(TaskOf(d, 2)->ReadAct().Start, 0);
             EXPECT_EQ(Iso(TaskOf(d, 2)->GetStart()), "2027-01-05T08:00");
             EXPECT_EQ(Iso(TaskOf(d, 3)->ReadAct().Start), "2027-01-06T08:00");
             EXPECT_EQ(Iso(TaskOf(d, 4)->ReadAct().Start), "2027-01-04T08:00");
             EXPECT_EQ(TaskOf(d, 4)->ReadAct().Dur, 8 * H);
         }},
        {"lags.xml",
         [](CVexoDoc& d, const projxml::ImportResult& r) {
             EXPECT_EQ(r.links, 4);
             ASSERT_TRUE(LinkInto(d, 2) && LinkInto(d, 3) && LinkInto(d, 4) && LinkInto(d, 5));
             EXPECT_EQ(LinkInto(d, 2)->GetLag().Seconds, 16 * H);
             // Three elapsed days from Tuesday 17:00 span Wed, Thu, Fri.
             EXPECT_EQ(LinkInto(d, 3)->GetLag().Seconds, 24 * H);
             EXPECT_EQ(LinkInto(d, 4)->GetLag().Seconds, 8 * H);
             EXPECT_NEAR(LinkInto(d, 5)->DurPct, 0.5, 1e-12);
             EXPECT_EQ(LinkInto(d, 5)->GetLag().Seconds, 8 * H);
             EXPECT_EQ(Iso(TaskOf(d, 4)->GetStart()), "2027-01-07T08:00");
             EXPECT_EQ(Iso(TaskOf(d, 5)->GetStart()), "2027-01-05T08:00");
         }},
        {"resource-kinds.xml",
         [](CVexoDoc& d, const projxml::ImportResult& r) {
             EXPECT_EQ(r.resources, 6);
             ASSERT_EQ(d.ResourcePools().GetSize(), 6);
             // The kind has no field: a material keeps its label as its
             // unit and its rate as a price per unit, a work resource its
             // rate per hour (not one shown per day), a cost resource none.
             struct Rates {
                 const wchar_t* name;
                 const wchar_t* unit;
                 double hour, perUnit;
             };
             const Rates expected[] = {{L"Mason", L"", 45, 0},      {L"Concrete", L"m3", 0, 120}, {L"Permit fee", L"", 0, 0},
                                       {L"Travel", L"", 0, 0},      {L"Crane", L"", 0, 0},        {L"Welder", L"", 52.5, 0}};
             for (const Rates& e : expected) {
                 SCOPED_TRACE(ToUtf8(e.name));
                 auto* res = static_cast<CResourcePool*>(d.ResourcePools().FindByFieldText(e.name, 11));
                 ASSERT_TRUE(res);
                 EXPECT_EQ(res->Unit, e.unit);
                 EXPECT_DOUBLE_EQ(res->DefHourCost.Value, e.hour);
                 EXPECT_DOUBLE_EQ(res->DefUnitCost.Value, e.perUnit);
             }
         }},
        {"bom-no-version.xml",
         [](CVexoDoc& d, const projxml::ImportResult& r) {
             EXPECT_EQ(r.tasks, 2);
             EXPECT_EQ(r.links, 1);
             EXPECT_EQ(TaskOf(d, 2)->Plan.Dur, 4 * H);
             EXPECT_EQ(Week(*d.Calendars().GetCalendar(0)), "28800 28800 28800 28800 28800 0 0");
         }},
        {"notes-and-blank-rows.xml",
         [](CVexoDoc& d, const projxml::ImportResult& r) {
             EXPECT_EQ(r.tasks, 2);
             EXPECT_FALSE(TaskOf(d, 2));
             EXPECT_FALSE(TaskOf(d, 4));
             EXPECT_EQ(TaskOf(d, 1)->Extra().TaskMemo, L"Anchor to <wall> & check");
             EXPECT_EQ(TaskOf(d, 3)->Extra().TaskMemo, L"Two coats");
             EXPECT_EQ(r.links, 1);
         }},
        {"broken-date.xml",
         [](CVexoDoc& d, const projxml::ImportResult& r) {
             EXPECT_EQ(r.tasks, 2);
             EXPECT_EQ(r.links, 1);
             EXPECT_EQ(TaskOf(d, 1)->ReadAct().Start, 0);
             EXPECT_EQ(TaskOf(d, 1)->GetStartNoEarlier(), 0);
             EXPECT_EQ(TaskOf(d, 2)->Plan.Dur, 8 * H);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CVexoDoc doc;
        const projxml::ImportResult r = OpenMSPXML(doc, Corpus(c.file));
        ASSERT_TRUE(r.ok) << ToUtf8(r.error);
        c.check(doc, r);
    }
}

// Every file of the corpus, the plain plan and the sample: the export
// validates against the 2007 schema, export -> import -> export gives the
// same file and the same document, and our own XML of the import imports
// again.
TEST_F(ProjectXmlCorpus, ExportsValidateRoundTripAndOwnXmlReimports) {
    const char* files[] = {"extended-uid.xml",   "midnight.xml",         "actual-durations.xml",    "recurring.xml",
                           "zero-uids.xml",      "task-calendar.xml",    "finished-milestone.xml",  "exceptions.xml",
                           "placeholder-actuals.xml", "lags.xml",        "resource-kinds.xml",      "bom-no-version.xml",
                           "notes-and-blank-rows.xml", "broken-date.xml"};
    struct Source {
        std::string label;
        std::function<bool(CVexoDoc&)> fill;
    };
    std::vector<Source> sources;
    for (const char* f : files) {
        sources.push_back({f, [f](CVexoDoc& d) {
                               const projxml::ImportResult r = OpenMSPXML(d, Corpus(f));
                               EXPECT_TRUE(r.ok) << ToUtf8(r.error);
                               return r.ok;
                           }});
    }
    sources.push_back({"plain", [](CVexoDoc& d) { BuildPlainPlan(d); return true; }});
    sources.push_back({"sample", [](CVexoDoc& d) { BuildSampleProject(d); return true; }});
    // The sample with a baseline on every task, the first task finished,
    // the second under way and the third on a calendar of its own.
    sources.push_back({"sample-progress", [](CVexoDoc& d) {
                           BuildSampleProject(d);
                           CProject* p = d.GetProject(0);
                           auto* night = static_cast<CCalendar*>(d.Calendars().NewElement());
                           night->Name = L"Late shift";
                           for (int k = 1; k <= 5; ++k) night->WorkWeek.Days[k].SetSingleInterval(14 * 3600, 22 * 3600);
                           for (int k = 6; k <= 7; ++k) night->WorkWeek.Days[k].Clear();
                           night->WorkWeek.CalcWorkTimes();
                           d.Calendars().Add(night);
                           int n = 0;
                           p->Tasks.ForEachInOutline([&](CBaseHier* h) {
                               auto* t = static_cast<CTask*>(h);
                               if (t->HasChildren()) return;
                               t->TgtForWrite().Start = t->Plan.Start;
                               t->TgtForWrite().Finish = t->Plan.Finish;
                               t->TgtForWrite().Dur = t->Plan.Dur;
                               t->TgtForWrite().Hour = 8.0 * (n + 1);
                               std::wstring pct = n == 0 ? L"100" : L"25";
                               if (n < 2) {
                                   t->SetFieldText(TaskField::ActDurPct, pct);
                               } else if (n == 2) {
                                   t->CalendarId = night->Id;
                                   t->CalendarCache.store(nullptr);
                               } else if (n == 3 && t->FirstRes) {
                                   // Work of the assignment, which is the task's.
                                   std::wstring hours = L"12";
                                   t->FirstRes->SetFieldText(24, hours);
                               }
                               ++n;
                           });
                           d.RecalcAll();
                           int finished = 0, started = 0;
                           p->Tasks.ForEachInOutline([&](CBaseHier* h) {
                               auto* t = static_cast<CTask*>(h);
                               finished += t->ReadAct().Finish > 0;
                               started += t->ReadAct().Start > 0 && t->ReadAct().Finish == 0 && t->ReadAct().Dur > 0;
                           });
                           EXPECT_EQ(finished, 1);
                           EXPECT_EQ(started, 1);
                           return true;
                       }});
    for (const Source& s : sources) {
        SCOPED_TRACE(s.label);
        CVexoDoc first;
        ASSERT_TRUE(s.fill(first));
        const std::wstring out1 = folder.File((s.label + ".1.xml").c_str());
        ASSERT_TRUE(SaveMSPXML(first, out1).ok);
        Validate2007(out1, s.label);

        CVexoDoc second;
        const projxml::ImportResult in = OpenMSPXML(second, out1);
        ASSERT_TRUE(in.ok) << ToUtf8(in.error);
        EXPECT_TRUE(in.refusedLinks.empty());
        const std::wstring out2 = folder.File((s.label + ".2.xml").c_str());
        ASSERT_TRUE(SaveMSPXML(second, out2).ok);
        EXPECT_EQ(ReadText(out2), ReadText(out1));
        const bool places = s.label.rfind("sample", 0) == 0;
        EXPECT_EQ(Summary(second, places, true, true), Summary(first, places, true, true));

        const std::wstring own = folder.File((s.label + ".own.xml").c_str());
        ASSERT_TRUE(ownxml::SaveXML(first, own).ok);
        CVexoDoc third;
        const ownxml::ImportResult back = ownxml::OpenXML(third, own);
        EXPECT_TRUE(back.ok) << ToUtf8(back.error);
    }
}

// The values the export writes in the forms the format gives them.
TEST_F(ProjectXmlCorpus, ExportValuesHaveTheFormatsForms) {
    CVexoDoc doc;
    BuildPlainPlan(doc);
    CProject* p = doc.GetProject(0);
    auto* leaf = static_cast<CTask*>(p->Tasks.FindById(2));
    ASSERT_TRUE(leaf);
    leaf->TgtForWrite().Start = TIME::MakeTime(2026, 11, 2, 8);
    leaf->TgtForWrite().Finish = TIME::MakeTime(2026, 11, 4, 17);
    leaf->TgtForWrite().Dur = 24 * H;
    leaf->TgtForWrite().Hour = 24.0;
    std::wstring pct = L"83";
    leaf->EditAct().Start = TIME::MakeTime(2026, 11, 2, 8);
    leaf->EditAct().Dur = 20 * H;
    leaf->SetFieldText(TaskField::ActDurPct, pct);
    auto* carpenters = static_cast<CResourcePool*>(doc.ResourcePools().GetAt(0));
    std::wstring rate = L"5";
    carpenters->SetFieldText(157, rate);
    doc.RecalcAll();
    const std::wstring file = folder.File("values.xml");
    ASSERT_TRUE(SaveMSPXML(doc, file).ok);
    const std::string text = ReadText(file);
    // No value is an empty element (an empty list may be).
    EXPECT_EQ(std::regex_search(text, std::regex("<(Work|ActualWork|RemainingWork|StandardRate|Cost|ActualCost|RemainingCost|Value|"
                                                 "PercentComplete)></")),
              false);
    EXPECT_EQ(text.find("/h<"), std::string::npos);
    // The carpenters' rate as a plain number per hour.
    EXPECT_TRUE(std::regex_search(text, std::regex("<Name>Carpenters</Name>[^]*?<StandardRate>5(\\.0+)?</StandardRate>\\s*"
                                                   "<StandardRateFormat>2</StandardRateFormat>")))
        << text.substr(std::min(text.find("<Resources>"), text.size()), 600);
    EXPECT_EQ(text.find(" </PercentComplete>"), std::string::npos);
    EXPECT_NE(text.find("<PercentComplete>83</PercentComplete>"), std::string::npos);
    EXPECT_TRUE(std::regex_search(text, std::regex("<Work>PT24H0M0S</Work>\\s*</Baseline>")));
    EXPECT_NE(text.find("<Duration>PT24H0M0S</Duration>"), std::string::npos);
    EXPECT_EQ(std::regex_search(text, std::regex("<(Work|ActualWork|RemainingWork)>[0-9]")), false);
    Validate2007(file, "values");
}

// A bad file changes nothing and names the file and its line.
TEST_F(ProjectXmlCorpus, BrokenFileChangesNothing) {
    CVexoDoc doc;
    ASSERT_TRUE(OpenMSPXML(doc, Corpus("task-calendar.xml")).ok);
    const std::vector<uint8_t> before = Bytes(doc);
    const std::wstring path = Corpus("broken-xml.xml");
    const projxml::ImportResult r = OpenMSPXML(doc, path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 10);
    EXPECT_NE(r.error.find(path + L", line 10"), std::wstring::npos) << ToUtf8(r.error);
    EXPECT_TRUE(Bytes(doc) == before);
}

}  // namespace
}  // namespace lumora::test
