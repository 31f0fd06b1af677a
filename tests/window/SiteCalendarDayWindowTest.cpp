// The first day on a site calendar: the flowline site of three buildings of
// five floors and six kinds of work, every task on the calendar "Site 2027"
// (a holiday on Wed 06.01.27 and one on Fri 12.02.27, a week off from
// 22.02.27), a crew on the formwork and rebar tasks and a crane on the
// concrete ones, which name no calendar of their own. The site calendar is
// made through New Calendar and its dialog, and the tasks take it through
// the ribbon's Task Calendar over all rows, every
// duration as it was; durations typed into the properties pane, as a planner
// types them, are kept, the tasks behind them move over the days off with
// their durations as they were, and every task's dates agree with its
// duration on the site calendar.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "WindowSteps.h"
#include "document/DaySite.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"

namespace lumora::test::window {
namespace {

constexpr int kNameField = 14;
constexpr int64_t kDay = 28800;
const wchar_t* const kSite = L"Site 2027";
// The calendar dialog's controls.
constexpr int kOk = 5100, kExceptions = 1069, kAdd = 1003, kDeleteAll = 1034, kExceptionName = 1070, kFirstDay = 1064,
              kLastDay = 1065;

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

// The day site with the crews and crane on their tasks, all on the
// standard calendar.
fs::path WriteSiteCalendarDay(Program& lumora) {
    const fs::path file = lumora.Root() / "SiteCalendar.vxd";
    CVexoDoc doc;
    BuildDaySite(doc);
    CProject* project = doc.GetProject(0);
    // The crew and the crane in the resource pool, without calendars of
    // their own.
    for (const wchar_t* code : {L"CREW", L"CRANE"}) {
        auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        r->Code = code;
        r->Name = code;
        doc.ResourcePools().Add(r);
    }
    // The crews come first, on the tasks as they stand; the window gives
    // the tasks the site calendar.
    for (CBaseData* d : project->Tasks) {
        auto* t = static_cast<CTask*>(d);
        const std::wstring kind = t->Name.substr(0, t->Name.find(L' '));
        const wchar_t* who = kind == L"Formwork" || kind == L"Rebar" ? L"CREW" : kind == L"Concrete" ? L"CRANE" : nullptr;
        if (!who) continue;
        auto* a = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(a);
        t->AttachAssignment(a);
        a->Task = t;
        a->SetResource(doc.ResourcePools().FindByCode(who));
        a->CalcDur = AmountMode::TasksStart;
        a->AttachToTask(t);
    }
    doc.RelinkData(0);
    doc.RecalcAll();
    EXPECT_TRUE(SaveDocument(doc, file));
    return file;
}

class SiteCalendarDay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen = new Screen(1600, 1000); }
    static void TearDownTestSuite() {
        delete screen;
        screen = nullptr;
    }
    static Screen* screen;
};
Screen* SiteCalendarDay::screen = nullptr;

TEST_F(SiteCalendarDay, TypedDurationsOfTasksWithCrewsAreKeptOverTheDaysOff) {
    Program lumora(*screen, "site-calendar-day");
    const fs::path file = WriteSiteCalendarDay(lumora);
    std::map<std::wstring, int64_t> expected;
    {
        auto built = ReadDocument(file);
        ASSERT_TRUE(built);
        for (CBaseData* d : built->GetProject(0)->Tasks) {
            auto* t = static_cast<CTask*>(d);
            ASSERT_NE(t->GetCalendar()->Name, kSite) << ToUtf8(t->Name);
            expected[t->Name] = t->GetPlanDuration();
        }
        ASSERT_EQ(expected.size(), 90u);
        ASSERT_EQ(built->GetProject(0)->Assignments.GetSize(), 45);
    }
    ASSERT_TRUE(lumora.Start(file));
    int steps = lumora.State().undo;
    // The site calendar through New Calendar and its dialog: the public
    // holidays it starts with give way to the site's days off.
    {
        lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
        const RibbonElement make = lumora.RibbonButton(34081);
        ASSERT_TRUE(make.enabled);
        lumora.Click(make.rect.Centre());
        ASSERT_TRUE(lumora.WaitForWindow("CFilterValueDlg"));
        lumora.Type(ToUtf8(kSite));
        lumora.Key("Return");
        ASSERT_TRUE(lumora.WaitForWindow("CCalendarTimesDlg"));
        auto control = [&](int id) { return lumora.FindControl("CCalendarTimesDlg", id); };
        auto press = [&](int id) {
            auto c = control(id);
            ASSERT_TRUE(c) << id;
            lumora.Click(c->rect.Centre());
        };
        ASSERT_NO_FATAL_FAILURE(press(kExceptions));
        ASSERT_NO_FATAL_FAILURE(press(kDeleteAll));
        struct DayOff {
            const char* name;
            const char* first;
            const char* last;
        };
        for (const DayOff& d : {DayOff{"Epiphany", "06.01.2027", "06.01.2027"}, DayOff{"Day off", "12.02.2027", "12.02.2027"},
                                DayOff{"Week off", "22.02.2027", "26.02.2027"}}) {
            SCOPED_TRACE(d.name);
            ASSERT_NO_FATAL_FAILURE(press(kAdd));
            for (auto [id, text] : {std::pair<int, const char*>{kExceptionName, d.name}, {kFirstDay, d.first}, {kLastDay, d.last}}) {
                auto c = control(id);
                ASSERT_TRUE(c) << id;
                lumora.Click(c->rect.Centre());
                lumora.Key("ctrl+a");
                lumora.Type(text);
                lumora.Key("Tab");
            }
        }
        lumora.Screenshot("site-calendar-day-calendar");
        ASSERT_NO_FATAL_FAILURE(press(kOk));
        ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("CCalendarTimesDlg"); }, std::chrono::seconds(20)));
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "New Calendar is one step";
    }
    // Task Calendar over all rows: its list names the calendars in list
    // order, the site's last.
    {
        const PartInfo part = lumora.Part(0);
        lumora.Click({ColumnX(part, kNameField), lumora.RowOf(L"Formwork A1").MidY()});
        lumora.Key("Escape");
        lumora.Key("ctrl+a");
        lumora.Click(lumora.RibbonTab(L"Project").rect.Centre());
        const RibbonElement list = lumora.RibbonButton(13000);
        ASSERT_TRUE(list.enabled);
        lumora.Click({list.rect.Right() - 4, list.rect.Bottom() - 4});
        ASSERT_TRUE(lumora.WaitForMenu(std::chrono::seconds(5)));
        lumora.Screenshot("site-calendar-day-task-calendar");
        lumora.Key("Up");
        lumora.Key("Return");
        ASSERT_TRUE(WaitForSteps(lumora, ++steps)) << "Task Calendar is one step";
    }
    // The rows: the rebar over the holiday of 06.01, the formwork
    // of later floors over the days off behind them.
    const std::pair<const wchar_t*, int> typed[] = {
        {L"Rebar A1", 5}, {L"Formwork A2", 3}, {L"Formwork A3", 3}, {L"Concrete A1", 4}};
    for (auto [name, days] : typed) {
        SCOPED_TRACE(ToUtf8(name));
        const PartInfo part = lumora.Part(0);
        const int x = ColumnX(part, kNameField);
        ASSERT_GT(x, 0);
        lumora.Click({x, lumora.RowOf(name).MidY()});
        lumora.Key("Escape");
        TypeIntoPane(lumora, TaskField::PlanDur, std::to_string(days));
        ASSERT_TRUE(WaitForSteps(lumora, ++steps));
        expected[name] = days * kDay;
    }
    lumora.Screenshot("site-calendar-day");
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    // The site calendar as the dialog made it: its three days off, in date
    // order, without work.
    {
        const CCalendar* site = nullptr;
        for (int i = 0; i < saved->Calendars().GetSize(); ++i)
            if (CCalendar* c = saved->Calendars().GetCalendar(i); c->Name == kSite) site = c;
        ASSERT_TRUE(site);
        const std::pair<TimeValue, TimeValue> off[] = {{TIME::MakeTime(2027, 1, 6), TIME::MakeTime(2027, 1, 7)},
                                                       {TIME::MakeTime(2027, 2, 12), TIME::MakeTime(2027, 2, 13)},
                                                       {TIME::MakeTime(2027, 2, 22), TIME::MakeTime(2027, 2, 27)}};
        ASSERT_EQ(site->GetExceptionCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const CHoliday& h = site->GetException(i);
            EXPECT_EQ(h.StartDate, off[i].first) << i;
            EXPECT_EQ(h.FinishDate, off[i].second - 1) << i;
            EXPECT_EQ(h.WorkDay.WorkSeconds, 0) << i;
        }
    }
    int moved = 0;
    for (CBaseData* d : saved->GetProject(0)->Tasks) {
        auto* t = static_cast<CTask*>(d);
        SCOPED_TRACE(ToUtf8(t->Name));
        CCalendar* cal = t->GetCalendar();
        ASSERT_EQ(cal->Name, kSite);
        EXPECT_EQ(t->GetPlanDuration(), expected[t->Name]);
        EXPECT_EQ(cal->GetWorkTime(t->GetStart(false), t->GetFinish()), t->GetPlanDuration());
        if (t->GetStart(false) >= TIME::MakeTime(2027, 2, 12)) ++moved;
        t->ForEachAssignment([&](CRes* r) { EXPECT_EQ(r->Plan.Finish, t->GetFinish()); });
    }
    // The site reaches over the days off of February.
    EXPECT_GT(moved, 0);
}

}  // namespace
}  // namespace lumora::test::window
