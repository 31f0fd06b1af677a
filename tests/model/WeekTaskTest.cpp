#include <gtest/gtest.h>

#include <ctime>

#include "ModelFixture.h"
#include "model/Globals.h"
#include "model/Time.h"
#include "model/VexoData.h"
#include "model/WeekTask.h"

using namespace lumora;
using namespace lumora::test;

namespace {

TimeValue Mar(int day, int hour = 0, int minute = 0) { return TIME::MakeTime(2024, 3, day, hour, minute); }

// Moves the program's clock so that "now" is the given local time, for the
// lifetime of the guard.
class ClockAt {
public:
    explicit ClockAt(TimeValue now) {
        const auto utc = static_cast<TimeValue>(time(nullptr));
        TIME::SetClockCorrection(static_cast<int>((utc - now) / 60), 0);
    }
    ~ClockAt() { TIME::CaptureClockCorrection(); }
};

class WeekTaskTest : public ModelTest {
protected:
    CWeekTask* AddWeekTask() {
        auto* w = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
        project->WeekTasks.Add(w);
        return w;
    }
};

}  // namespace

TEST_F(WeekTaskTest, NewWeekTaskCoversTheWorkingDaysOfTheCurrentWeek) {
    ClockAt wednesday(Mar(6, 11, 30));
    CWeekTask w;
    EXPECT_EQ(w.EarlyStart, Mar(4, 8));    // Monday 08:00
    EXPECT_EQ(w.EarlyFinish, Mar(10));     // Sunday 00:00: Sunday has no period
    EXPECT_EQ(w.GetTypeCode(), DataType::WeekTask);
    EXPECT_STREQ(w.GetXmlName(), L"WeekTask");
    EXPECT_EQ(w.TaskId, 0);
    EXPECT_EQ(w.PlaceId, 0);
    EXPECT_TRUE(w.BarText);
    EXPECT_EQ(w.PlaceType, 0);
    EXPECT_EQ(w.Font.FaceName, L"Arial");
    EXPECT_EQ(w.WeekTaskPool, nullptr);
    EXPECT_EQ(w.DayPeriodSet.Name, L"");
}

TEST_F(WeekTaskTest, NewWeekTaskTakesTheFirstDayPeriodPreset) {
    WorkWeekData shifts;
    shifts.Name = L"Two shifts";
    for (int d = 1; d <= 7; ++d) shifts.Week.Days[d].Clear();
    shifts.Week.Days[1].Start[0] = 6 * 3600;
    shifts.Week.Days[1].End[0] = 14 * 3600;
    shifts.Week.Days[1].Start[1] = 14 * 3600;
    shifts.Week.Days[1].End[1] = 22 * 3600;
    shifts.Week.CalcWorkTimes();
    Options().DayPeriodPresets.push_back(shifts);
    CWeekTask w;
    Options().DayPeriodPresets.clear();
    EXPECT_EQ(w.DayPeriodSet.Name, L"Two shifts");
    w.SetFinish(Mar(4, 9));
    EXPECT_EQ(w.EarlyFinish, Mar(4, 22));
    w.SetStart(Mar(4, 20));
    EXPECT_EQ(w.EarlyStart, Mar(4, 6));
}

TEST_F(WeekTaskTest, StartAndFinishFollowTheDayPeriods) {
    CWeekTask* w = AddWeekTask();
    CWorkDay& tuesday = w->DayPeriodSet.Week.Days[2];
    tuesday.Clear();
    tuesday.Start[0] = 8 * 3600;
    tuesday.End[0] = 12 * 3600;
    tuesday.Start[1] = 13 * 3600;
    tuesday.End[1] = 16 * 3600;
    tuesday.Start[2] = 17 * 3600;  // a third period whose end is 0
    tuesday.End[2] = 0;
    w->DayPeriodSet.Week.CalcWorkTimes();
    w->SetFinish(Mar(5, 9));
    EXPECT_EQ(w->EarlyFinish, Mar(5, 16));

    // A period that ends at midnight (stored as 23:59:59) ends at 00:00 of
    // the next day.
    CWorkDay& wednesday = w->DayPeriodSet.Week.Days[3];
    wednesday.SetSingleInterval(18 * 3600, 86400);
    w->DayPeriodSet.Week.CalcWorkTimes();
    w->SetFinish(Mar(6, 1));
    EXPECT_EQ(w->EarlyFinish, Mar(7));

    // Saturday has no period: its finish is its 00:00, its start the first
    // interval's start (none: 00:00 as well).
    w->SetFinish(Mar(9, 12));
    EXPECT_EQ(w->EarlyFinish, Mar(9));
    w->SetFinish(0);
    EXPECT_EQ(w->EarlyFinish, 0);

    // The start takes the day's first period; the finish follows from the
    // planned duration in the record's calendar (the standard week).
    w->PlanDuration = CPeriod(int64_t(12 * 3600));
    w->SetStart(Mar(4, 15));
    EXPECT_EQ(w->EarlyStart, Mar(4, 8));
    EXPECT_EQ(w->EarlyFinish, Mar(5, 12));
    w->EarlyFinish = Mar(6, 16);
    w->CalcDuration();
    EXPECT_EQ(w->PlanDuration.Seconds, 3 * 28800);
    w->SetStart(-1);
    EXPECT_EQ(w->EarlyStart, -1);
}

TEST_F(WeekTaskTest, CrewListCountsNamesAndRecomputesHours) {
    CWeekTask w;
    w.PlanDuration = CPeriod(int64_t(7200));
    w.ActDuration = CPeriod(int64_t(3600));
    w.Res = L"A;;B";
    EXPECT_EQ(w.CountResources(), 2);
    CSortStringArray names;
    w.GetResourceNames(names);
    EXPECT_EQ(names, (CSortStringArray(L"A;B")));
    EXPECT_TRUE(w.HasResource(L"b"));
    EXPECT_FALSE(w.HasResource(L"C"));
    w.CalcPlanHours();
    EXPECT_DOUBLE_EQ(w.PlanHours.Value, 4);

    EXPECT_TRUE(w.RemoveResource(L"a"));
    EXPECT_EQ(w.Res, L"B");
    EXPECT_DOUBLE_EQ(w.PlanHours.Value, 2);
    EXPECT_DOUBLE_EQ(w.ActHours.Value, 1);
    EXPECT_TRUE(w.RemoveResource(L"B"));
    EXPECT_EQ(w.Res, L"");
    EXPECT_EQ(w.PlanHours.Value, 0.0);
    EXPECT_EQ(w.ActHours.Value, 0.0);
    EXPECT_FALSE(w.HasResource(L""));
    w.Res = L"Solo";
    EXPECT_EQ(w.CountResources(), 1);
}

TEST_F(WeekTaskTest, CopyKeepsTheOwnIdAndWidensThePeriodSpan) {
    CWeekTask* a = AddWeekTask();
    CWeekTask* b = AddWeekTask();
    a->Code = L"W1";
    a->Name = L"Formwork";
    a->PlanAmount.Value = 12;
    a->PlanDuration = CPeriod(int64_t(5000));
    a->Text[4] = L"north";
    a->Start[9] = Mar(8);
    a->Number[2].Value = 3;
    a->Bools.Value = 0x5;
    a->DayPeriodSet.Name = L"Early";
    a->TaskMemo = L"not copied";
    a->Res = L"X";
    a->ForecastAmount.Value = 9;
    a->PlaceType = 3;
    a->PeriodStart = Mar(4);
    a->PeriodFinish = Mar(8);
    b->PeriodStart = Mar(5);
    b->PeriodFinish = Mar(12);
    const int ownId = b->Id;
    b->CopyFrom(*a);
    EXPECT_EQ(b->Id, ownId);
    EXPECT_EQ(b->pArray, &project->WeekTasks);
    EXPECT_EQ(b->Code, L"W1");
    EXPECT_EQ(b->Name, L"Formwork");
    EXPECT_EQ(b->PlanAmount.Value, 12);
    EXPECT_EQ(b->PlanDuration.Seconds, 5000);
    EXPECT_EQ(b->Text[4], L"north");
    EXPECT_EQ(b->Start[9], Mar(8));
    EXPECT_EQ(b->Number[2].Value, 3);
    EXPECT_EQ(b->Bools.Value, 0x5u);
    EXPECT_EQ(b->DayPeriodSet.Name, L"Early");
    EXPECT_EQ(b->TaskMemo, L"");
    EXPECT_EQ(b->Res, L"");
    EXPECT_EQ(b->ForecastAmount.Value, 0);
    EXPECT_EQ(b->PlaceType, 0);
    EXPECT_EQ(b->PeriodStart, Mar(4));   // the earlier start
    EXPECT_EQ(b->PeriodFinish, Mar(12));  // the later finish
}

TEST_F(WeekTaskTest, ProgressStateAndStyles) {
    CWeekTask* w = AddWeekTask();
    EXPECT_EQ(w->GetProgressState(), 0);
    w->ActStart = Mar(4, 8);
    EXPECT_EQ(w->GetProgressState(), 1);
    w->ActFinish = Mar(8, 16);
    EXPECT_EQ(w->GetProgressState(), 2);

    CLine red;
    red.Color = 0xFFFF0000u;
    w->SetStyleOf(138, red);
    CLine out;
    w->GetStyleOf(19, out);
    EXPECT_EQ(out.Color, 0xFFFF0000u);
    CText big(20.0f, L"Verdana");
    w->SetStyleOf(18, big);
    EXPECT_EQ(w->Font.FaceName, L"Verdana");
    // A read-only record refuses new styles.
    w->Flags |= CBaseData::FlagLocked;
    CLine blue;
    blue.Color = 0xFF0000FFu;
    w->SetStyleOf(19, blue);
    EXPECT_EQ(w->Line.Color, 0xFFFF0000u);
    w->Flags = 0;
    project->WeekTasks.ArrayFlags = CBaseData::FlagLocked;
    w->SetStyleOf(19, blue);
    EXPECT_EQ(w->Line.Color, 0xFFFF0000u);

    w->MapText = L"Block A";
    std::wstring text;
    w->GetMapText(text);
    EXPECT_EQ(text, L"Block A");
    EXPECT_EQ(doc.GetDataArray(DataType::WeekTask), &project->WeekTasks);
}
