// Tasks whose assignments work on another calendar than the task: a typed
// duration is the task's, in the task's calendar, whatever calendar its
// assignments work on, and stays so as the task moves over days off.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"

namespace lumora::test {
namespace {

constexpr int64_t kDay = 28800;

class AssignmentCalendarTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        site = new CCalendar;
        site->Id = 2;
        site->Name = L"Site 2027";
        site->AddException(At(2027, 1, 6), 0, L"Epiphany");
        site->AddException(At(2027, 2, 12), 0, L"Day off");
        site->AddException(At(2027, 2, 22), At(2027, 2, 26), L"Week off");
        doc.Calendars().Add(site);
        project->SummaryTask.MustStart = At(2027, 1, 1, 8);
    }
    // A task on the standard calendar with an assignment of the mode, then
    // given the site's calendar as the Task Calendar command gives it: the
    // assignment keeps the calendar it had.
    CTask* SiteTask(const std::wstring& name, TimeValue start, int mode, CRes** res = nullptr) {
        CTask* t = AddTask(name);
        t->SetStart(start);
        CRes* r = AddAssignment(t);
        r->Task = t;
        r->CalcDur = mode;
        r->AttachToTask(t);
        r->SetCalendarPtr(nullptr);
        r->CalendarId = -1;
        t->SetCalendarPtr(site);
        if (res) *res = r;
        return t;
    }
    CCalendar* site = nullptr;
};

// The rows: the crew's resource has no calendar, or the standard
// one of its own; every mode that drives the task's duration.
TEST_F(AssignmentCalendarTest, ATypedDurationIsKeptOnTheTasksCalendar) {
    struct Case {
        const wchar_t* name;
        TimeValue start;
        int mode;
        int32_t ownCalendar;  // -1: none
        const wchar_t* typed;
        int64_t days;
        TimeValue finish;
    };
    const TimeValue jan1 = At(2027, 1, 1, 8), feb10 = At(2027, 2, 10, 8);
    const Case cases[] = {
        {L"Reinforcement A1", jan1, AmountMode::TasksStart, -1, L"5", 5, At(2027, 1, 8, 16)},
        {L"typed with its unit", jan1, AmountMode::TasksStart, -1, L"5 d", 5, At(2027, 1, 8, 16)},
        {L"Formwork over 12.02", feb10, AmountMode::TasksStart, -1, L"3", 3, At(2027, 2, 15, 16)},
        {L"into the week off", At(2027, 2, 18, 8), AmountMode::TasksStart, -1, L"3", 3, At(2027, 3, 1, 16)},
        {L"own standard calendar", jan1, AmountMode::TasksStart, 1, L"5", 5, At(2027, 1, 8, 16)},
        {L"own calendar, at the task's end", jan1, AmountMode::TasksEnd, 1, L"5", 5, At(2027, 1, 8, 16)},
        {L"own calendar, chained", jan1, AmountMode::Linked, 1, L"5", 5, At(2027, 1, 8, 16)},
        {L"own calendar, shared amount", feb10, AmountMode::SharedTaskAmount, 1, L"3", 3, At(2027, 2, 15, 16)},
        {L"no calendar, shared amount", feb10, AmountMode::SharedTaskAmount, -1, L"3", 3, At(2027, 2, 15, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        CRes* r = nullptr;
        CTask* t = SiteTask(c.name, c.start, c.mode, &r);
        if (c.ownCalendar >= 0) r->SetCalendarPtr(doc.Calendars().FindById(c.ownCalendar));
        r->Plan.Dur = kDay;
        t->CalcDates();
        ASSERT_EQ(t->GetCalendar(), site);
        std::wstring text = c.typed;
        t->SetFieldText(TaskField::PlanDur, text);
        EXPECT_EQ(t->GetPlanDuration(), c.days * kDay);
        EXPECT_EQ(t->GetFinish(), c.finish);
        // The same again: nothing moves.
        t->CalcDates();
        EXPECT_EQ(t->GetPlanDuration(), c.days * kDay);
        EXPECT_EQ(t->GetFinish(), c.finish);
    }
}

// A crew attached while its task was on a calendar of its own took that
// calendar; the Task Calendar command takes it along to the new one, and a
// crew on another calendar keeps its own.
TEST_F(AssignmentCalendarTest, TheTaskCalendarCommandTakesTheCrewAlong) {
    CCalendar* standard = doc.Calendars().GetCalendar(0);
    CTask* t = AddTask(L"Formwork A2");
    t->SetCalendarPtr(standard);
    t->SetStart(At(2027, 1, 4, 8));
    CRes* crew = AddAssignment(t);
    crew->Task = t;
    crew->CalcDur = AmountMode::TasksStart;
    crew->AttachToTask(t);
    ASSERT_EQ(crew->CalendarId, standard->Id);
    auto* own = new CCalendar;
    own->Id = 3;
    own->Name = L"Crane calendar";
    doc.Calendars().Add(own);
    CRes* crane = AddAssignment(t);
    crane->Task = t;
    crane->CalcDur = AmountMode::TasksStart;
    crane->AttachToTask(t);
    crane->SetCalendarPtr(own);
    doc.SetRecalcFlag(false);
    t->TakeCalendar(site);
    EXPECT_TRUE(doc.RecalcNeeded);
    EXPECT_EQ(t->GetCalendar(), site);
    EXPECT_EQ(crew->GetCalendar(), site);
    EXPECT_EQ(crane->GetCalendar(), own);
    std::wstring text = L"3";
    t->SetFieldText(TaskField::PlanDur, text);
    EXPECT_EQ(t->GetPlanDuration(), 3 * kDay);
    EXPECT_EQ(t->GetFinish(), At(2027, 1, 7, 16));
}

// An assignment attached to a task without a calendar of its own names
// none either.
TEST_F(AssignmentCalendarTest, AnAssignmentOfATaskWithoutACalendarNamesNone) {
    CTask* t = AddTask(L"Walls");
    t->SetStart(At(2027, 1, 4, 8));
    CRes* r = AddAssignment(t);
    r->Task = t;
    r->AttachToTask(t);
    EXPECT_EQ(r->CalendarId, -1);
    t->SetCalendarPtr(site);
    EXPECT_EQ(r->GetCalendar(), site);
}

// A task whose crew names no calendar keeps its duration wherever it
// moves: over a day off, a week off, and back.
TEST_F(AssignmentCalendarTest, MovingOverDaysOffChangesNoDuration) {
    CRes* r = nullptr;
    CTask* t = SiteTask(L"Formwork C1", At(2027, 1, 4, 8), AmountMode::TasksStart, &r);
    std::wstring text = L"3";
    t->SetFieldText(TaskField::PlanDur, text);
    ASSERT_EQ(t->GetPlanDuration(), 3 * kDay);
    for (TimeValue start : {At(2027, 1, 5, 8), At(2027, 2, 11, 8), At(2027, 2, 19, 8), At(2027, 2, 24, 8), At(2027, 1, 4, 8)}) {
        SCOPED_TRACE(TIME::Format(start, L"%d.%m.%Y"));
        t->SetStart(start);
        t->CalcDates();
        EXPECT_EQ(t->GetPlanDuration(), 3 * kDay);
        EXPECT_EQ(site->GetWorkTime(t->GetStart(false), t->GetFinish()), 3 * kDay);
        EXPECT_EQ(r->Plan.Finish, t->GetFinish());
    }
}

// The assignment's Task calendar switch, and the resource's, put the
// assignment on the task's calendar at once.
TEST_F(AssignmentCalendarTest, TheTaskCalendarSwitchesReachTheAssignment) {
    CRes* r = nullptr;
    CTask* t = SiteTask(L"Crane", At(2027, 1, 1, 8), AmountMode::TasksStart, &r);
    auto* night = new CCalendar;
    night->Id = 3;
    night->Name = L"Crane calendar";
    night->AddException(At(2027, 1, 7), 0, L"Service");
    doc.Calendars().Add(night);
    r->SetCalendarPtr(night);
    ASSERT_EQ(r->GetCalendar(), night);
    std::wstring yes = L"1", no = L"0";
    r->SetFieldText(252, yes);
    EXPECT_EQ(r->GetCalendar(), site);
    r->SetFieldText(252, no);
    EXPECT_EQ(r->GetCalendar(), night);

    // The resource's switch governs every assignment of the resource, and
    // the run gives the task the duration of its crew's calendar.
    auto* crane = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    crane->Code = L"CR";
    doc.ResourcePools().Add(crane);
    r->Resource = crane;
    std::wstring five = L"5";
    t->SetFieldText(TaskField::PlanDur, five);
    project->Recalculate();
    EXPECT_EQ(t->GetPlanDuration(), 5 * kDay);
    EXPECT_EQ(t->GetFinish(), At(2027, 1, 8, 16));
    doc.SetRecalcFlag(false);
    crane->SetFieldText(ResField::TaskCalendar, yes);
    EXPECT_TRUE(doc.RecalcNeeded);
    EXPECT_EQ(r->GetCalendar(), site);
    project->Recalculate();
    EXPECT_EQ(t->GetPlanDuration(), 5 * kDay);
    EXPECT_EQ(t->GetFinish(), At(2027, 1, 8, 16));
    crane->SetFieldText(ResField::TaskCalendar, no);
    EXPECT_EQ(r->GetCalendar(), night);
}

}  // namespace
}  // namespace lumora::test
