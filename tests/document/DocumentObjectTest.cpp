#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/schedule/pools/EffortPool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"

namespace lumora::test {
namespace {

TEST(DocumentObject, NewDocumentHasOneProjectAndTwoCalendars) {
    CVexoDoc doc;
    ASSERT_EQ(doc.Projects().GetSize(), 1);
    ASSERT_EQ(doc.Calendars().GetSize(), 2);
    CCalendar* standard = doc.Calendars().GetCalendar(0);
    EXPECT_EQ(standard->Name, LoadResString(49));
    EXPECT_TRUE(standard->IsDefault);
    EXPECT_EQ(doc.Calendars().GetCalendar(1)->Name, L"24/7");
    EXPECT_FALSE(doc.Calendars().GetCalendar(1)->IsDefault);
    EXPECT_EQ(doc.GetProject(0)->CalendarId, standard->Id);
    EXPECT_TRUE(doc.IsEmpty());
    // The document calendar: Monday to Friday eight hours.
    for (int d = 0; d < 7; ++d) EXPECT_EQ(doc.DocCalendar.WorkWeek.Days[d + 1].WorkSeconds, d < 5 ? 28800 : 0);
    EXPECT_FALSE(doc.IsWriteProtected());

    // A second default calendar gets a name of its own.
    doc.AddDefaultCalendar();
    EXPECT_NE(doc.Calendars().GetCalendar(2)->Name, standard->Name);
}

TEST(DocumentObject, ProjectLookups) {
    CVexoDoc doc;
    auto* second = new CProject;
    second->File = L"/plans/B.vxd";
    doc.AddProject(second);
    EXPECT_EQ(doc.GetProject(-5), doc.GetProject(0));
    EXPECT_EQ(doc.GetProject(1), second);
    EXPECT_EQ(doc.GetProject(2), nullptr);
    EXPECT_EQ(doc.GetLastProject(), second);
    EXPECT_EQ(doc.FindProjectByPath(L"/PLANS/b.vxd"), second);
    EXPECT_EQ(doc.FindProjectByPath(L""), nullptr);
    EXPECT_EQ(doc.FindProjectByPath(L"/plans/c.vxd"), nullptr);
    EXPECT_FALSE(doc.IsEmpty());
    doc.Projects().RemoveAll();
    EXPECT_EQ(doc.GetProject(-1), nullptr);
    EXPECT_EQ(doc.GetProject(0), nullptr);
    EXPECT_EQ(doc.GetLastProject(), nullptr);
    doc.CreateDefaultProject();
    EXPECT_EQ(doc.Projects().GetSize(), 1);
}

TEST(DocumentObject, GlobalHolidaysJoinTheDocumentOnce) {
    auto& options = Options();
    const auto saved = options.GlobalHolidays;
    options.GlobalHolidays.clear();
    for (const wchar_t* name : {L"A", L"B", L"C"}) {
        CVexoData::GlobalHoliday h;
        h.Name = name;
        h.Day.SetSingleInterval(36000, 43200);
        h.Day.CalcWorkTime();
        options.GlobalHolidays.push_back(h);
    }
    CVexoDoc doc;
    doc.HolidayList.clear();
    doc.GetProject(0);
    ASSERT_EQ(doc.HolidayList.size(), 3u);
    EXPECT_EQ(doc.HolidayList[1]->Name, L"B");
    EXPECT_EQ(doc.HolidayList[1]->WorkDay.Start[0], 36000);
    EXPECT_EQ(doc.HolidayList[1]->WorkDay.WorkSeconds, 7200);
    doc.GetProject(0);
    EXPECT_EQ(doc.HolidayList.size(), 3u);
    options.GlobalHolidays = saved;
}

TEST(DocumentObject, DataArraysByTypeCode) {
    CVexoDoc doc;
    EXPECT_EQ(doc.GetDataArray(DataType::Project, 0), &doc.Projects());
    EXPECT_EQ(doc.GetDataArray(DataType::Calendar, 0), &doc.Calendars());
    CProject* first = doc.GetProject(0);
    struct Row {
        int code;
        CBaseArray* array;
    };
    for (const Row& r : {Row{DataType::Task, &first->Tasks}, Row{DataType::Assignment, &first->Assignments},
                         Row{DataType::Link, &first->Links}, Row{DataType::PeriodValue, &first->Actuals},
                         Row{DataType::Effort, &first->Efforts}, Row{DataType::Supply, &first->Supplies},
                         Row{DataType::WeekTask, &first->WeekTasks}, Row{DataType::TaskPool, &doc.TaskPools()},
                         Row{DataType::Place, &doc.GetPlaceArray()},
                         Row{DataType::Resource, &doc.ResourcePools()},
                         Row{DataType::ProgressRow, &doc.EffortPoolArray()}})
        EXPECT_EQ(doc.GetDataArray(r.code, 0), r.array) << r.code;
    // Codes outside the table answer nothing, milestones included.
    for (int code : {0, 5, 12, 20, 26, 44, 99, -1}) EXPECT_EQ(doc.GetDataArray(code, 0), nullptr) << code;

    // With a master project its collections are answered, not project 0's.
    doc.MasterProject = new CProject;
    EXPECT_EQ(doc.GetDataArray(DataType::PeriodValue, 0), &doc.MasterProject->Actuals);
    EXPECT_EQ(doc.GetDataArray(DataType::Task, 0), &doc.MasterProject->Tasks);
    EXPECT_EQ(doc.GetProject(-1), doc.Projects().GetProject(0));
}

TEST(DocumentObject, TimeRangeAndWorkDays) {
    CVexoDoc doc;
    doc.Projects().RemoveAll();
    TimeValue start = 0, finish = 0;
    EXPECT_EQ(doc.GetTimeRange(start, finish), 0);
    EXPECT_EQ(start, TIME::MakeTime(2099, 1, 1));
    EXPECT_EQ(finish, 0);

    struct Case {
        std::vector<int> days;
        int first, count;
    };
    for (const Case& c : {Case{{2, 5}, 2, 2}, Case{{}, -1, 0}, Case{{0, 1, 2, 3, 4}, 0, 5}, Case{{6}, 6, 1}}) {
        for (int d = 0; d < 7; ++d) doc.DocCalendar.WorkWeek.Days[d + 1].Clear();
        for (int d : c.days) doc.DocCalendar.WorkWeek.Days[d + 1].SetSingleInterval(28800, 57600);
        doc.DocCalendar.WorkWeek.CalcWorkTimes();
        doc.UpdateWorkDayFlags();
        EXPECT_EQ(doc.FirstWorkDay, c.first);
        EXPECT_EQ(doc.WorkDayCount, c.count);
    }
}

TEST(DocumentObject, MilestoneSpans) {
    CVexoDoc doc;
    const TimeValue day = TIME::MakeTime(2026, 3, 2);
    doc.AddMilestoneSpan(day + 3600, day + 2 * 86400 + 60);
    doc.AddMilestoneSpan(day + 10 * 86400, 0);
    ASSERT_EQ(doc.Milestones().GetSize(), 2);
    const CHoliday* span = doc.Milestones().GetLine(0);
    EXPECT_EQ(span->StartDate, day);
    EXPECT_EQ(span->FinishDate, day + 2 * 86400);
    EXPECT_EQ(span->CalendarId, doc.Calendars().GetCalendar(0)->Id);
    EXPECT_EQ(doc.FindMilestoneAt(day + 86400), 0);
    EXPECT_EQ(doc.FindMilestoneAt(day + 10 * 86400), 1);
    EXPECT_EQ(doc.FindMilestoneAt(day + 5 * 86400), -1);
    // Nothing at that time: nothing removed.
    doc.RemoveMilestoneSpan(day + 5 * 86400, 0);
    EXPECT_EQ(doc.Milestones().GetSize(), 2);
    doc.RemoveMilestoneSpan(day, day + 11 * 86400);
    EXPECT_EQ(doc.Milestones().GetSize(), 0);

    // Without a calendar the span is refused.
    doc.Calendars().RemoveAll();
    EXPECT_THROW(doc.AddMilestoneSpan(day, day), CInvalidArgException);
    EXPECT_EQ(doc.Milestones().GetSize(), 0);
}

TEST(DocumentObject, MilestoneCountAboveTheLimitIsRefused) {
    CVexoDoc doc;
    doc.AddMilestoneSpan(TIME::MakeTime(2026, 1, 5), 0);
    CVexoArchive out;
    out << uint32_t(10001);
    for (int i = 0; i < 64; ++i) out << uint8_t(0);
    CVexoArchive in(out.TakeBytes());
    try {
        doc.SerializeMilestones(in);
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.GetCause(), CFileException::badSeek);
    }
    EXPECT_EQ(doc.Milestones().GetSize(), 1);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST(DocumentObject, NewDocumentsTakeTheBaseDocumentsCalendarsAndTabs) {
    CVexoDoc base;
    base.Calendars().GetCalendar(0)->Name = L"Site week";
    base.FormTabNames[1] = {L"Main", L"Dates"};
    CVexoDoc doc;
    doc.CopyFromBaseDocument(nullptr);
    EXPECT_NE(doc.Calendars().GetCalendar(0)->Name, L"Site week");
    doc.CopyFromBaseDocument(&base);
    ASSERT_EQ(doc.Calendars().GetSize(), 2);
    EXPECT_EQ(doc.Calendars().GetCalendar(0)->Name, L"Site week");
    EXPECT_NE(doc.Calendars().GetCalendar(0), base.Calendars().GetCalendar(0));
    EXPECT_EQ(doc.FormTabNames[1], base.FormTabNames[1]);
    doc.InitFieldDefs();
    EXPECT_GT(doc.Calendars().FieldCount, 0);
}

}  // namespace
}  // namespace lumora::test
