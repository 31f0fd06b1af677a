// The progress buttons with a status date: the recorded work ends at the
// status date at the latest, and the hours done agree with the duration
// done whatever calendar the crew works on.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"

namespace lumora::test {
namespace {

constexpr int64_t kDay = 28800;

class ProgressButtonTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        site = new CCalendar;
        site->Id = 2;
        site->Name = L"Site 2027";
        site->AddException(At(2027, 1, 6), 0, L"Epiphany");
        doc.Calendars().Add(site);
        project->SummaryTask.MustStart = At(2027, 1, 1, 8);
        project->StatusTime = At(2027, 1, 8, 16);
    }
    // A four-day task on the site's calendar with a crew.
    CTask* CrewTask(TimeValue start, int32_t crewCalendar, int mode, CRes** res = nullptr) {
        CTask* t = AddTask(L"Formwork");
        t->SetCalendarPtr(site);
        t->SetStart(start);
        CRes* r = AddAssignment(t);
        r->Task = t;
        r->CalcDur = mode;
        r->AttachToTask(t);
        r->SetCalendarPtr(crewCalendar >= 0 ? doc.Calendars().FindById(crewCalendar) : nullptr);
        r->CalendarId = crewCalendar;
        r->SetPlanHours(32, true);
        std::wstring four = L"4";
        t->SetFieldText(TaskField::PlanDur, four);
        t->CalcWork();
        if (res) *res = r;
        return t;
    }
    CCalendar* site = nullptr;
};

TEST_F(ProgressButtonTest, HoursDoneAgreeWithTheDurationDone) {
    for (auto [crew, mode] : {std::pair{-1, AmountMode::TasksDur}, std::pair{1, AmountMode::TasksDur},
                              std::pair{-1, AmountMode::TasksStart}, std::pair{1, AmountMode::TasksStart}}) {
        SCOPED_TRACE(testing::Message() << crew << " " << mode);
        CTask* t = CrewTask(At(2027, 1, 4, 8), crew, mode);
        ASSERT_EQ(t->GetPlanDuration(), 4 * kDay);
        ASSERT_GT(t->Plan.Hour, 0);
        for (double f : {0.25, 0.5, 0.75, 1.0}) {
            SCOPED_TRACE(f);
            t->SetProgressUpToStatus(f);
            EXPECT_DOUBLE_EQ(t->ActDurPct.Value, f * 100);
            EXPECT_DOUBLE_EQ(t->ActHourPct.Value, f * 100);
        }
    }
}

// Status date Fri 08.01.27 16:00: no button records work after it.
TEST_F(ProgressButtonTest, NoRecordedWorkLiesAfterTheStatusDate) {
    struct Case {
        const char* name;
        TimeValue start;
        double fraction;
        TimeValue actualStart, moment;
    };
    const TimeValue status = At(2027, 1, 8, 16);
    const Case cases[] = {
        {"done before the status date stays", At(2027, 1, 4, 8), 0.5, At(2027, 1, 4, 8), At(2027, 1, 5, 16)},
        {"complete at the status date stays", At(2027, 1, 4, 8), 1.0, At(2027, 1, 4, 8), status},
        {"three quarters past the date", At(2027, 1, 7, 8), 0.75, At(2027, 1, 5, 8), status},
        {"complete past the date", At(2027, 1, 7, 8), 1.0, At(2027, 1, 4, 8), status},
        {"begun after the date", At(2027, 1, 11, 8), 0.5, At(2027, 1, 7, 8), status},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTask* t = CrewTask(c.start, -1, AmountMode::TasksStart);
        t->SetProgressUpToStatus(c.fraction);
        EXPECT_EQ(t->ReadAct().Start, c.actualStart);
        EXPECT_EQ(t->ActMoment, c.moment);
        EXPECT_LE(t->ReadAct().Start, status);
        EXPECT_LE(t->ActMoment, status);
        EXPECT_LE(t->ReadAct().Finish, status);
        if (c.fraction == 1.0) EXPECT_EQ(t->ReadAct().Finish, c.moment);
        else EXPECT_EQ(t->ReadAct().Finish, 0);
        EXPECT_DOUBLE_EQ(t->ActDurPct.Value, c.fraction * 100);
        EXPECT_DOUBLE_EQ(t->ActHourPct.Value, c.fraction * 100);
        EXPECT_EQ(t->GetPlanDuration(), 4 * kDay);
    }
}

}  // namespace
}  // namespace lumora::test
