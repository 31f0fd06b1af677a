#include <gtest/gtest.h>

#include <ctime>

#include "ModelFixture.h"
#include "model/records/Filter.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/WeekTask.h"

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

// Tuesday with two periods, 08:00-12:00 and 13:00-16:00.
CWorkDay& SetTwoTuesdayPeriods(CWeekTask* w) {
    CWorkDay& tuesday = w->DayPeriodSet.Week.Days[2];
    tuesday.Clear();
    tuesday.Start[0] = 8 * 3600;
    tuesday.End[0] = 12 * 3600;
    tuesday.Start[1] = 13 * 3600;
    tuesday.End[1] = 16 * 3600;
    w->DayPeriodSet.Week.CalcWorkTimes();
    return tuesday;
}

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
    CWorkDay& tuesday = SetTwoTuesdayPeriods(w);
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

namespace {

class WeekTaskPeriodTest : public WeekTaskTest {
protected:
    void SetUp() override {
        WeekTaskTest::SetUp();
        w = AddWeekTask();
        SetTwoTuesdayPeriods(w);
    }
    // An actual of the week task in the project's collection, listed with
    // the week task as the distribution lists it.
    CActuals* Period(int field, TimeValue start, TimeValue finish, double value, bool list = true) {
        auto* a = static_cast<CActuals*>(project->Actuals.NewElement());
        a->Field = field;
        a->ActStartDate = start;
        a->ActFinishDate = finish;
        a->Value.Value = value;
        a->ActualOwnerKind = CActuals::KindWeekTask;
        a->OwnerID = w->Id;
        a->WeekTask = w;
        project->Actuals.Add(a);
        if (list) {
            w->CActualsList.push_back(a);
            AddUniqueUInt(w->ActualFieldsForWrite(), static_cast<uint32_t>(field));
        }
        return a;
    }
    std::vector<CActuals*> OwnActuals(int field) {
        std::vector<CActuals*> out;
        for (CBaseData* d : project->Actuals) {
            auto* a = static_cast<CActuals*>(d);
            if (a->WeekTask == w && a->Field == field) out.push_back(a);
        }
        return out;
    }
    CWeekTask* w = nullptr;
};

}  // namespace

TEST_F(WeekTaskPeriodTest, RecalcPeriodsKeepsOneValuePerDayAndExpandsItOverTheDayPeriods) {
    Period(102, Mar(5, 8), Mar(5, 10), 1);
    Period(102, Mar(5, 13), Mar(5, 15), 0);
    CActuals* longOne = Period(102, Mar(11), Mar(13), 1);  // 48 hours: not a day period
    Period(15, Mar(5, 9), Mar(5, 11), 4);
    w->RecalcPeriods();

    std::vector<CActuals*> judged = OwnActuals(102);
    ASSERT_EQ(judged.size(), 3u);
    EXPECT_EQ(judged[0], longOne);
    EXPECT_EQ(judged[1]->ActStartDate, Mar(5, 8));
    EXPECT_EQ(judged[1]->ActFinishDate, Mar(5, 12));
    EXPECT_EQ(judged[2]->ActStartDate, Mar(5, 13));
    EXPECT_EQ(judged[2]->ActFinishDate, Mar(5, 16));
    for (CActuals* a : {judged[1], judged[2]}) {
        EXPECT_EQ(a->Value.Value, 1.0);
        EXPECT_EQ(a->ActualOwnerKind, CActuals::KindWeekTask);
        EXPECT_EQ(a->OwnerID, w->Id);
        EXPECT_EQ(a->pArray, &project->Actuals);
    }
    std::vector<CActuals*> amounts = OwnActuals(15);
    ASSERT_EQ(amounts.size(), 2u);
    EXPECT_EQ(amounts[0]->Value.Value, 4.0);
    // The week task lists its new periods, sorted by start.
    EXPECT_EQ(w->CActualsList.size(), 5u);
    EXPECT_EQ(w->CActualsList.front()->ActStartDate, Mar(5, 8));
    EXPECT_TRUE(w->IsInIdList(102));
    EXPECT_TRUE(w->IsInIdList(15));
    EXPECT_TRUE(doc.Modified);
}

TEST_F(WeekTaskPeriodTest, RecalcPeriodsEndsAMidnightPeriodAtTheNextDayAndDropsDaysWithoutPeriods) {
    w->DayPeriodSet.Week.Days[3].SetSingleInterval(20 * 3600, 86400);  // Wednesday
    w->DayPeriodSet.Week.CalcWorkTimes();
    Period(15, Mar(6, 21), Mar(6, 22), 3);
    Period(15, Mar(9, 10), Mar(9, 11), 2);  // Saturday has no period
    w->RecalcPeriods();
    std::vector<CActuals*> left = OwnActuals(15);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->ActStartDate, Mar(6, 20));
    EXPECT_EQ(left[0]->ActFinishDate, Mar(7));
}

TEST_F(WeekTaskPeriodTest, SetPeriodsTakesANamedPreset) {
    Period(15, Mar(5, 9), Mar(5, 11), 4);
    w->SetPeriods(L"none of these");
    EXPECT_EQ(OwnActuals(15).size(), 1u);
    WorkWeekData night;
    night.Name = L"Night";
    for (int d = 1; d <= 7; ++d) night.Week.Days[d].SetSingleInterval(22 * 3600, 86400);
    night.Week.CalcWorkTimes();
    Options().DayPeriodPresets.push_back(night);
    w->SetPeriods(L"NIGHT");
    Options().DayPeriodPresets.clear();
    EXPECT_EQ(w->DayPeriodSet.Name, L"Night");
    std::vector<CActuals*> left = OwnActuals(15);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->ActStartDate, Mar(5, 22));
    EXPECT_EQ(left[0]->ActFinishDate, Mar(6));
}

TEST_F(WeekTaskPeriodTest, FindPeriodByExactSpanOrSameDays) {
    CActuals* a = Period(102, Mar(5, 8), Mar(5, 12), 1);
    CActuals* b = Period(102, Mar(5, 13), Mar(5, 16), 0);
    CActuals* c = Period(15, Mar(6, 8), Mar(6, 12), 2);
    EXPECT_EQ(w->FindPeriod(Mar(5, 8), Mar(5, 12), 102, true), a);
    EXPECT_EQ(w->FindPeriod(Mar(5, 13), Mar(5, 16) + 1, 102, true), b);  // one second later
    EXPECT_EQ(w->FindPeriod(0, Mar(5, 16), 102, true), b);
    EXPECT_EQ(w->FindPeriod(Mar(5, 9), Mar(5, 12), 102, true), nullptr);
    // Not exact: the only period on the same days.
    EXPECT_EQ(w->FindPeriod(Mar(6, 9), Mar(6, 11), 15, false), c);
    EXPECT_EQ(w->FindPeriod(Mar(5, 9), Mar(5, 11), 102, false), nullptr);  // two on that day
    // An assignment's actual is not a period of the week task.
    CRes res;
    c->Res = &res;
    EXPECT_EQ(w->FindPeriod(Mar(6, 8), Mar(6, 12), 15, false), nullptr);
}

TEST_F(WeekTaskPeriodTest, PeriodValueSharesByWorkingTimeInTheDayPeriods) {
    Period(15, Mar(5, 8), Mar(5, 12), 8);    // 4 working hours
    Period(15, Mar(5, 13), Mar(5, 16), 6);   // 3 working hours
    double sum = 0;
    int state = 0, flag = 1;
    EXPECT_DOUBLE_EQ(w->CalcPeriodValue(15, sum, 0, 0, state, flag), 14);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(flag, 0);
    // Half of the first period's working time gives half its value.
    EXPECT_DOUBLE_EQ(w->CalcPeriodValue(15, Mar(5, 8), Mar(5, 10)), 4);
    // A span that holds the break and the first hour of the afternoon.
    EXPECT_DOUBLE_EQ(w->CalcPeriodValue(15, Mar(5, 11), Mar(5, 14)), 2 + 2);
    // A span reaching past the period counts only its part inside it.
    EXPECT_DOUBLE_EQ(w->CalcPeriodValue(15, Mar(5, 15), Mar(6, 15)), 2);
    // A field with actuals outside the span: state 1, nothing added.
    state = 0;
    EXPECT_DOUBLE_EQ(w->CalcPeriodValue(15, sum, Mar(7), Mar(8), state, flag), 0);
    EXPECT_EQ(state, 1);
    state = 0;
    EXPECT_DOUBLE_EQ(w->CalcPeriodValue(16, sum, 0, 0, state, flag), 0);
    EXPECT_EQ(state, 0);
    // The field value is the sum of the periods, whatever the member says.
    w->PlanAmount.Value = 99;
    EXPECT_DOUBLE_EQ(w->GetFieldValue(15), 14);
}

TEST_F(WeekTaskPeriodTest, RatioTermsCountTheJudgedPeriods) {
    Period(102, Mar(5, 8), Mar(5, 12), 1);
    Period(102, Mar(5, 13), Mar(5, 16), 0);
    Period(102, Mar(6, 8), Mar(6, 12), 1);
    w->OnScheduleYes = 5;
    double yes = 0, total = 0;
    EXPECT_TRUE(w->GetRatioTerms(119, yes, total, 0, 0));
    EXPECT_EQ(yes, 2);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(w->OnScheduleYes, 0);
    EXPECT_TRUE(w->GetRatioTerms(119, yes, total, Mar(5, 13), Mar(5, 16) + 1));
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(total, 1);
    EXPECT_FALSE(w->GetRatioTerms(15, yes, total, 0, 0));
}

TEST_F(WeekTaskPeriodTest, CopyPeriodsFromGivesTheCopyItsOwnActuals) {
    CActuals* a = Period(15, Mar(5, 8), Mar(5, 12), 8);
    a->ActMemo = L"first";
    a->Avail.Value = NoValue;
    CWeekTask* copy = AddWeekTask();
    copy->CopyPeriodsFrom(*w);
    ASSERT_EQ(copy->CActualsList.size(), 1u);
    const CActuals* c = copy->CActualsList[0];
    EXPECT_NE(c, a);
    EXPECT_EQ(c->WeekTask, copy);
    EXPECT_EQ(c->OwnerID, copy->Id);
    EXPECT_EQ(c->ActualOwnerKind, CActuals::KindWeekTask);
    EXPECT_EQ(c->ActMemo, L"first");
    EXPECT_EQ(c->Avail.Value, 0.0);
    EXPECT_EQ(c->Value.Value, 8.0);
    EXPECT_EQ(c->ActStartDate, Mar(5, 8));
    EXPECT_TRUE(copy->IsInIdList(15));
    EXPECT_EQ(w->CActualsList.size(), 1u);
}

TEST_F(WeekTaskPeriodTest, ValueOverASpanFollowsThePeriodSpan) {
    // Monday to Friday of the standard week, 40 working hours.
    w->PeriodStart = Mar(4, 8);
    w->PeriodFinish = Mar(8, 16);
    w->PlanDuration = CPeriod(int64_t(5 * 28800));
    w->PlanCost.Value = 1000;
    w->PlanHours.Value = 80;
    w->Res = L"A;B";
    CBaseDataList contributors;
    double v = 0;
    EXPECT_DOUBLE_EQ(w->CalcValue(21, v, Mar(4), Mar(5, 23, 59), &contributors), 400);
    EXPECT_EQ(contributors.GetSize(), 1);
    // Hours per crew member.
    EXPECT_DOUBLE_EQ(w->CalcValue(19, v, Mar(4), Mar(10)), 40);
    EXPECT_DOUBLE_EQ(w->CalcValue(21, v, Mar(11), Mar(12)), 0);

    // Planned durations recorded per period share the hours by them.
    Period(17, Mar(4, 8), Mar(4, 16), 1);
    Period(17, Mar(5, 8), Mar(5, 16), 3);
    EXPECT_DOUBLE_EQ(w->CalcValue(19, v, Mar(5), Mar(6)), 80 * 3 / (2 * 4.0));
    // A distribution code in the collection: the whole value at the start.
    project->WeekTasks.FieldInts2.assign(146, 0);
    project->WeekTasks.FieldInts2[21] = -1;
    project->WeekTasks.FieldInts1.assign(146, 0);
    project->WeekTasks.FieldInts1[21] = 1;
    EXPECT_DOUBLE_EQ(w->CalcValue(21, v, Mar(4), Mar(5)), 1000);
    EXPECT_DOUBLE_EQ(w->CalcValue(21, v, Mar(5), Mar(6)), 0);
}

TEST_F(WeekTaskPeriodTest, SpanValueOfTheViews) {
    // Planned Monday to Friday; actual Monday and Tuesday.
    w->EarlyStart = Mar(4, 8);
    w->EarlyFinish = Mar(8, 16);
    w->PlanDuration = CPeriod(int64_t(5 * 28800));
    w->ActStart = Mar(4, 8);
    w->ActMoment = Mar(5, 16);
    w->ActDuration = CPeriod(int64_t(2 * 28800));
    w->PlanCost.Value = 1000;
    w->ActCost.Value = 300;
    project->WeekTasks.FieldFlags.assign(146, 0);
    project->WeekTasks.FieldFlags[22] = FieldBit::Actual;
    double v = 0;
    CBaseDataList contributors;
    EXPECT_DOUBLE_EQ(w->GetSpanValue(21, v, Mar(4), Mar(5), nullptr, &contributors), 200);
    EXPECT_EQ(contributors.GetSize(), 1);
    EXPECT_DOUBLE_EQ(w->GetSpanValue(22, v, Mar(4), Mar(5)), 150);  // by the actual span
    EXPECT_DOUBLE_EQ(w->GetSpanValue(22, v, Mar(6), Mar(7)), 0);
    EXPECT_DOUBLE_EQ(w->GetSpanValue(21, v, 0, 0), 1000);
    EXPECT_DOUBLE_EQ(w->GetValueInPeriod(21, v, Mar(4), Mar(9), nullptr), 1000);

    // Planned durations by period: the cost follows them.
    Period(17, Mar(4, 8), Mar(4, 16), 1);
    Period(17, Mar(5, 8), Mar(5, 16), 3);
    EXPECT_DOUBLE_EQ(w->GetSpanValue(21, v, Mar(5), Mar(6)), 750);
    // A field with its own periods answers them.
    Period(21, Mar(6, 8), Mar(6, 12), 40);
    EXPECT_DOUBLE_EQ(w->GetSpanValue(21, v, Mar(6), Mar(7)), 40);

    // A week task that the conditions reject gives nothing.
    CQFilter nameIsX;
    nameIsX.Field = 10;
    nameIsX.Operator = CQFilter::Equal;
    nameIsX.ValueKind = CQFilter::TypeText;
    nameIsX.Value = L"X";
    std::vector<CQFilter*> conditions{&nameIsX};
    EXPECT_DOUBLE_EQ(w->GetSpanValue(21, v, Mar(6), Mar(7), &conditions), 0);
    std::vector<CQFilter*> none;
    EXPECT_DOUBLE_EQ(w->GetSpanValue(21, v, Mar(6), Mar(7), &none), 40);
}

TEST_F(WeekTaskPeriodTest, WholeSpanFromDatesUserDatesAndPeriods) {
    w->EarlyStart = Mar(5, 8);
    w->EarlyFinish = Mar(8, 16);
    w->ActStart = Mar(4, 8);
    w->ActFinish = Mar(7, 16);
    w->Start[3] = Mar(1, 9);
    w->Finish[8] = Mar(12, 10);
    Period(15, Mar(2, 8), Mar(2, 12), 1);
    Period(15, Mar(14, 8), Mar(14, 12), 1);
    w->CalcStartFromPeriods();
    w->CalcFinishFromPeriods();
    EXPECT_EQ(w->GetStart(), Mar(4, 8));
    EXPECT_EQ(w->GetFinish(), Mar(8, 16));
    {
        ValueGuard<bool> userDates(Options().OverallWithUserDates, true);
        w->CalcStartFromPeriods();
        w->CalcFinishFromPeriods();
        EXPECT_EQ(w->GetStart(), Mar(1, 9));
        EXPECT_EQ(w->GetFinish(), Mar(12, 10));
    }
    ValueGuard<bool> actuals(Options().ActualsWidenDates, true);
    w->CalcStartFromPeriods();
    w->CalcFinishFromPeriods();
    EXPECT_EQ(w->GetStart(), Mar(2, 8));
    EXPECT_EQ(w->GetFinish(), Mar(14, 12));
    // An actual start after the early start does not count.
    w->ActStart = Mar(6, 8);
    w->CActualsList.clear();
    w->CalcStartFromPeriods();
    EXPECT_EQ(w->GetStart(), Mar(5, 8));
}

TEST_F(WeekTaskTest, PlaceAndRelations) {
    auto* placeA = new CPlace;
    placeA->Id = 3;
    doc.GetPlaceArray().Insert(placeA, nullptr, nullptr, false);
    auto* placeB = new CPlace;
    placeB->Id = 4;
    doc.GetPlaceArray().Insert(placeB, nullptr, nullptr, false);
    auto* task = static_cast<CTask*>(project->Tasks.NewElement());
    project->Tasks.InsertTask(task, nullptr, nullptr, false, false);
    task->PlaceId = 4;
    task->Plan.Start = Mar(4, 8);
    task->Plan.Finish = Mar(8, 16);
    CWeekTask* w = AddWeekTask();
    EXPECT_EQ(w->GetPlace(), nullptr);  // no task
    w->Task = task;
    w->PlaceId = 3;
    EXPECT_EQ(w->GetPlace(), placeA);
    w->PlaceId = -1;
    EXPECT_EQ(w->GetPlace(), placeB);  // the task's place
    EXPECT_EQ(w->GetDateValue(107), Mar(4, 8));
    EXPECT_EQ(w->GetDateValue(108), Mar(8, 16));

    EXPECT_TRUE(w->IsRelatedTo(DataType::WeekTask, w));
    EXPECT_TRUE(w->IsRelatedTo(DataType::Task, task));
    EXPECT_TRUE(w->IsRelatedTo(DataType::Place, placeB));
    EXPECT_FALSE(w->IsRelatedTo(DataType::Place, placeA));
    class CNamed : public CBaseData {
    public:
        int GetFieldText(int field, std::wstring& text) override {
            text = field == 10 ? L"MAS" : field == 11 ? L"Mason" : L"";
            return 1;
        }
    } mason;
    w->Res = L"Carpenter;mas";
    EXPECT_TRUE(w->IsRelatedTo(DataType::Resource, &mason));
    w->Res = L"mason";
    EXPECT_TRUE(w->IsRelatedTo(DataType::Resource, &mason));
    w->Res = L"Carpenter";
    EXPECT_FALSE(w->IsRelatedTo(DataType::Resource, &mason));
    w->Task = nullptr;
    EXPECT_FALSE(w->IsRelatedTo(DataType::Task, task));
}
