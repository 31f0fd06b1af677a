// Assignments: record defaults, modes, locks and the plan-block rules.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test {

namespace {

class ResTest : public ModelTest {
protected:
    // An assignment of the project, in amount mode 2 with one unit at 100 %.
    CRes* NewRes() {
        auto* r = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(r);
        return r;
    }
};

constexpr double kHour = 3600.0;

}  // namespace

TEST_F(ResTest, NewAssignmentDefaults) {
    CRes r;
    EXPECT_EQ(r.CalcDur, AmountMode::TasksStart);
    EXPECT_EQ(r.CalcHours, HourMode::SumHoursToTask);
    for (const BASECALC_RES* b : {&r.Plan, &r.Act, &r.Rem, &r.Tgt}) {
        EXPECT_EQ(b->Pcs, 1.0);
        EXPECT_EQ(b->Pct, 100.0);
        EXPECT_EQ(b->AmountPerTask, 1.0);
        EXPECT_EQ(b->Factor, 1.0);
    }
    EXPECT_TRUE(r.BarText);
    EXPECT_EQ(r.DurationShare, 1.0);
    EXPECT_EQ(r.Bar.Color2, 0xFF00FFFFu);
    EXPECT_EQ(r.Font.FaceName, L"Arial");
    EXPECT_EQ(r.Font.Size, 11.0f);
    EXPECT_EQ(r.Line.Width, 1.0f);
    EXPECT_EQ(r.Symbol.LineWidth, 3);
    EXPECT_EQ(r.Symbol.Size, 10);
    EXPECT_EQ(r.Task, nullptr);
    EXPECT_EQ(r.Resource, nullptr);
    EXPECT_EQ(r.GetTypeCode(), DataType::Assignment);
    r.IsRegister = true;
    EXPECT_EQ(r.GetTypeCode(), DataType::ResourceRegister);
    EXPECT_STREQ(r.GetXmlName(), L"Assignment");
    EXPECT_EQ(r.GetFieldCount(), 263);
}

TEST_F(ResTest, CollectionAddsAssignmentsWithIds) {
    CRes* a = NewRes();
    CRes* b = NewRes();
    EXPECT_NE(a->Id, 0);
    EXPECT_NE(a->Id, b->Id);
    EXPECT_EQ(project->Assignments.FindById(b->Id), b);
    EXPECT_EQ(doc.GetDataArray(DataType::Assignment), &project->Assignments);
    EXPECT_EQ(project->Assignments.GetTypeName(), L"Res");
    EXPECT_EQ(project->Assignments.GetTableName(), L"Resource");
}

TEST_F(ResTest, HourModeZeroAndBack) {
    CRes r;
    for (BASECALC_RES* b : {&r.Plan, &r.Act, &r.Rem, &r.Tgt}) {
        b->Hour = 8;
        b->UnitHour = 2;
        b->Pcs = 3;
        b->Pct = 50;
    }
    r.SetHourMode(HourMode::NoHours);
    for (const BASECALC_RES* b : {&r.Plan, &r.Act, &r.Rem, &r.Tgt}) {
        EXPECT_EQ(b->Hour, 0);
        EXPECT_EQ(b->UnitHour, 0);
        EXPECT_EQ(b->Pcs, 0);
        EXPECT_EQ(b->Pct, 0);
    }
    r.SetHourMode(HourMode::SumHoursToTask);
    for (const BASECALC_RES* b : {&r.Plan, &r.Act, &r.Rem, &r.Tgt}) {
        EXPECT_EQ(b->Pcs, 1.0);
        EXPECT_EQ(b->Pct, 100.0);
    }
    // From a non-zero mode only the percentage is reset.
    r.Plan.Pcs = 4;
    r.Plan.Pct = 20;
    r.SetHourMode(HourMode::DoNotSumToTask);
    EXPECT_EQ(r.Plan.Pcs, 4);
    EXPECT_EQ(r.Plan.Pct, 100.0);
}

TEST_F(ResTest, AmountModeZeroClearsThePlan) {
    CRes r;
    r.Plan.Hour = 40;
    r.Plan.Dur = 144000;
    r.Plan.UnitHour = 2;
    r.Plan.HourCost = 30;
    r.Plan.Amount = 20;
    r.SetAmountMode(AmountMode::NoDur);
    EXPECT_EQ(r.Plan.Hour, 0);
    EXPECT_EQ(r.Plan.Pcs, 0);
    EXPECT_EQ(r.Plan.Dur, 0);
    EXPECT_EQ(r.Plan.UnitHour, 0);
    EXPECT_EQ(r.Plan.HourCost, 0);
    EXPECT_EQ(r.Plan.Amount, 20);
}

TEST_F(ResTest, ModesFromText) {
    CRes r;
    const std::wstring tasksEnd = L"TASKSEND";
    EXPECT_TRUE(r.SetAmountModeFromText(&tasksEnd, true));
    EXPECT_EQ(r.CalcDur, AmountMode::TasksEnd);
    const std::wstring unknown = L"Sideways";
    EXPECT_FALSE(r.SetAmountModeFromText(&unknown, true));
    EXPECT_EQ(r.CalcDur, AmountMode::TasksEnd);
    EXPECT_FALSE(r.SetAmountModeFromText(nullptr, true));
    // Captions, not keywords, when the text is the user's.
    const std::wstring caption = L"no adjustment";
    EXPECT_TRUE(r.SetAmountModeFromText(&caption, false));
    EXPECT_EQ(r.CalcDur, AmountMode::NoAdjust);
    const std::wstring hours = L"donotsumtotask";
    EXPECT_TRUE(r.SetHourModeFromText(&hours, true));
    EXPECT_EQ(r.CalcHours, HourMode::DoNotSumToTask);

    struct Case {
        const wchar_t* text;
        int amountMode;
        int hourMode;
    };
    const Case imported[] = {{L"1", 2, 1}, {L"0", 1, 2}, {L"", 0, 0}};
    ValueGuard<bool> importing(TextImportMode, true);
    for (const Case& c : imported) {
        CRes a;
        const std::wstring t = c.text;
        EXPECT_TRUE(a.SetAmountModeFromText(&t, true));
        EXPECT_TRUE(a.SetHourModeFromText(&t, true));
        EXPECT_EQ(a.CalcDur, c.amountMode) << c.text;
        EXPECT_EQ(a.CalcHours, c.hourMode) << c.text;
    }
    {
        TextFormScope numeric(&TextForm::Numeric, true);
        CRes a;
        const std::wstring t = L"5";
        a.Plan.Hour = 7;
        EXPECT_TRUE(a.SetAmountModeFromText(&t, true));
        EXPECT_EQ(a.CalcDur, 5);
        EXPECT_EQ(a.Plan.Hour, 7);
    }
}

TEST_F(ResTest, LockTable) {
    struct Case {
        bool own;
        bool docOption;
        bool locked;
    };
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        CRes* r = NewRes();
        r->SolidHours = r->SolidCost = r->SolidUnitHour = c.own;
        doc.LockedHours = doc.LockedCosts = doc.LockedUnitHour = doc.LockedPcs = c.docOption;
        EXPECT_EQ(r->IsHoursLocked(), c.locked);
        EXPECT_EQ(r->IsCostLocked(), c.locked);
        EXPECT_EQ(r->IsUnitHourLocked(), c.locked);
        // Units have no own lock.
        EXPECT_EQ(r->IsPcsLocked(), c.docOption);
    }
    // Without a document only the own flags count.
    CRes loose;
    loose.SolidHours = true;
    EXPECT_TRUE(loose.IsHoursLocked());
    EXPECT_FALSE(loose.IsPcsLocked());
}

TEST_F(ResTest, HoursGiveDurationAndUnitsHalveIt) {
    CRes* r = NewRes();
    r->SetPlanHours(40, true);
    EXPECT_EQ(r->Plan.Dur, 144000);
    r->SetPlanPcs(2, true);
    EXPECT_EQ(r->Plan.Dur, 72000);
    EXPECT_EQ(r->Plan.Hour, 40);
}

TEST_F(ResTest, HoursInModeOneKeepTheDuration) {
    CRes* r = NewRes();
    r->CalcDur = AmountMode::TasksDur;
    r->Plan.Dur = 72000;  // 20 hours
    r->SetPlanHours(40, true);
    EXPECT_EQ(r->Plan.Dur, 72000);
    EXPECT_DOUBLE_EQ(r->Plan.Pcs, 2.0);
    EXPECT_DOUBLE_EQ(r->Plan.Pct, 100.0);

    // Units locked: the availability follows instead.
    doc.LockedPcs = true;
    r->Plan.Pcs = 1;
    r->SetPlanHours(10, true);
    EXPECT_EQ(r->Plan.Pcs, 1);
    EXPECT_DOUBLE_EQ(r->Plan.Pct, 50.0);
}

TEST_F(ResTest, LockedHoursLowerTheUnitsOfALongerDuration) {
    CRes* r = NewRes();
    r->SetPlanHours(40, true);
    r->SolidHours = true;
    r->Recalc(CPeriod(int64_t(288000)), true);  // 80 hours
    EXPECT_EQ(r->Plan.Hour, 40);
    EXPECT_DOUBLE_EQ(r->Plan.Pcs, 0.5);
    EXPECT_DOUBLE_EQ(r->Plan.Pct, 100.0);
    EXPECT_EQ(r->Plan.Dur, 288000);

    // Free hours follow the duration instead.
    r->SolidHours = false;
    r->Plan.Pcs = 1;
    r->Recalc(CPeriod(int64_t(36000)), true);
    EXPECT_DOUBLE_EQ(r->Plan.Hour, 10.0);
}

TEST_F(ResTest, AvailabilityMustBePositive) {
    CRes* r = NewRes();
    r->SetPlanHours(40, true);
    for (double bad : {0.0, -10.0}) {
        EXPECT_FALSE(r->SetPlanPct(bad));
        EXPECT_EQ(r->Plan.Pct, 100.0);
        EXPECT_EQ(r->Plan.Dur, 144000);
    }
    EXPECT_TRUE(r->SetPlanPct(50));
    EXPECT_EQ(r->Plan.Dur, 288000);
}

TEST_F(ResTest, CostStyles) {
    CRes* r = NewRes();
    r->Plan.Hour = 10;
    r->Plan.HourCost = 50;
    r->Plan.Amount = 20;
    r->Plan.UnitCost = 25;
    r->Plan.Income = 800;
    r->CalcCost();
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 500.0);
    EXPECT_DOUBLE_EQ(r->Plan.Profit, 300.0);

    r->CostStyle = CostStyleKind::FromAmount;
    r->Plan.Hour = 99;
    r->Plan.Cost = 0;
    r->CalcCost();
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 500.0);

    r->CostStyle = CostStyleKind::Entered;
    r->Plan.Cost = 123;
    r->CalcCost();
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 123.0);

    // Locked costs stay in CalcCost; CalcCostFromHours still applies style 0.
    r->CostStyle = CostStyleKind::Automatic;
    r->Plan.Hour = 10;
    r->SolidCost = true;
    r->CalcCost();
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 123.0);
    r->CalcCostFromHours();
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 500.0);
    r->CostStyle = CostStyleKind::FromHours;
    r->Plan.Cost = 1;
    r->CalcCostFromHours();
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 1.0);
}

TEST_F(ResTest, ChoosingACostStyleDerivesItsRates) {
    CRes* r = NewRes();
    r->Plan.Cost = 600;
    r->Plan.Hour = 12;
    r->Plan.Amount = 30;
    r->SetCostStyle(CostStyleKind::Automatic);
    EXPECT_DOUBLE_EQ(r->Plan.HourCost, 50.0);
    EXPECT_DOUBLE_EQ(r->Plan.UnitCost, 20.0);
    r->SetCostStyle(CostStyleKind::Entered);
    EXPECT_EQ(r->Plan.HourCost, 0);
    EXPECT_EQ(r->Plan.UnitCost, 0);
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 600.0);

    r->Plan.Income = 900;
    r->SetIncomeStyle(CostStyleKind::FromAmount);
    EXPECT_DOUBLE_EQ(r->Plan.UnitIncome, 30.0);
    EXPECT_EQ(r->Plan.HourIncome, 0);
}

TEST_F(ResTest, UnitCostZeroClearsTheCost) {
    CRes* r = NewRes();
    r->Plan.Amount = 10;
    r->Plan.Hour = 5;
    r->Plan.Income = 300;
    r->SetPlanUnitCost(20);
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 200.0);
    EXPECT_DOUBLE_EQ(r->Plan.HourCost, 40.0);
    r->SetPlanUnitCost(0);
    EXPECT_EQ(r->Plan.Cost, 0);
    EXPECT_EQ(r->Plan.HourCost, 0);
    EXPECT_DOUBLE_EQ(r->Plan.Profit, 300.0);
}

TEST_F(ResTest, AmountDrivesHoursThroughUnitHours) {
    CRes* r = NewRes();
    r->SetPlanUnitHours(0.5);
    r->SetPlanAmount(80, true);
    EXPECT_DOUBLE_EQ(r->Plan.Hour, 40.0);
    EXPECT_EQ(r->Plan.Dur, 144000);
    EXPECT_DOUBLE_EQ(r->Plan.HourCapac, 2.0);
    EXPECT_DOUBLE_EQ(r->Plan.DayCapac, 16.0);

    // Hours locked: the unit hours follow the amount instead.
    r->SolidHours = true;
    r->SetPlanAmount(160, true);
    EXPECT_DOUBLE_EQ(r->Plan.Hour, 40.0);
    EXPECT_DOUBLE_EQ(r->Plan.UnitHour, 0.25);
}

TEST_F(ResTest, TypedCapacitySetsTheDuration) {
    CRes* r = NewRes();
    r->SetPlanAmount(80, true);
    r->SetPlanCapacity(10, true);  // 10 a day: 8 days
    EXPECT_EQ(r->Plan.Dur, 8 * 28800);
    EXPECT_DOUBLE_EQ(r->Plan.Hour, 64.0);
    {
        ValueGuard<bool> ids(IdExchangeMode, true);
        r->SetPlanCapacity(20, true);
        EXPECT_EQ(r->Plan.Dur, 8 * 28800);
    }
    r->CalcDur = AmountMode::SharedTaskAmount;
    r->SetPlanCapacity(4, false);
    EXPECT_EQ(r->Plan.Dur, 8 * 28800);
    EXPECT_DOUBLE_EQ(r->Plan.DayCapac, 32.0);
}

TEST_F(ResTest, CopyFromTakesSettingsNotIdentity) {
    CRes* a = NewRes();
    a->Code = L"  Crane ";
    a->Name = L"Tower crane";
    a->Unit = L" h ";
    a->CalcDur = AmountMode::NoAdjust;
    a->CostStyle = CostStyleKind::FromHours;
    a->Lead = CPeriod(int64_t(-3600));
    a->Plan.Hour = 12;
    a->Plan.Amount = NoValue;
    a->Text[4] = L"five";
    a->Number[2] = CNumber(3.5);
    a->Start[9] = 1000;
    a->IsRegister = true;
    a->RegisterStart = 77;
    CRes* b = NewRes();
    const int id = b->Id;
    b->CopyFrom(*a);
    EXPECT_EQ(b->Id, id);
    EXPECT_EQ(b->Code, L"Crane");
    EXPECT_EQ(b->Unit, L"h");
    EXPECT_EQ(b->Name, L"Tower crane");
    EXPECT_EQ(b->CalcDur, AmountMode::NoAdjust);
    EXPECT_EQ(b->CostStyle, CostStyleKind::FromHours);
    EXPECT_EQ(b->Lead.Seconds, -3600);
    EXPECT_EQ(b->Plan.Hour, 12);
    EXPECT_EQ(b->Plan.Amount, 0);
    EXPECT_EQ(b->Text[4], L"five");
    EXPECT_EQ(b->Number[2].Value, 3.5);
    EXPECT_EQ(b->Start[9], 1000);
    EXPECT_FALSE(b->IsRegister);
    EXPECT_EQ(b->RegisterStart, 0);
    EXPECT_TRUE(b->CompareTextField(*a, 4));
    a->Text[4] = L"FIVE";
    EXPECT_TRUE(b->CompareTextField(*a, 4));
    EXPECT_FALSE(b->CompareTextField(*a, 30));
}

TEST_F(ResTest, RemainingFollowsPlanAndActual) {
    CRes* r = NewRes();
    r->SetPlanHours(100, true);
    r->SetActualHours(40, true);
    EXPECT_DOUBLE_EQ(r->Rem.Hour, 60.0);
    EXPECT_DOUBLE_EQ(r->ActHourPct.Value, 40.0);
    r->SetRemainingHours(80);
    EXPECT_DOUBLE_EQ(r->Plan.Hour, 120.0);
    EXPECT_DOUBLE_EQ(r->Rem.Hour, 80.0);
    EXPECT_EQ(r->Plan.Dur, 120 * 3600);
}

TEST_F(ResTest, RemainingSpanStartsAtTheProgressMoment) {
    // The standard calendar: Monday 2023-03-13 to Friday 08:00-16:00.
    const TimeValue monday = 1678665600 + 8 * 3600;
    struct Case {
        TimeValue moment;
        TimeValue remStart;
        int64_t remDur;
    };
    const Case cases[] = {
        {monday + 86400, monday + 86400, 4 * 28800},  // Tuesday 08:00: inside
        {monday - 86400, monday, 5 * 28800},          // before the actual start
        {monday + 7 * 86400, monday, 5 * 28800},      // after the plan finish
        {0, monday, 5 * 28800},
    };
    for (const Case& c : cases) {
        CRes* r = NewRes();
        r->Plan.Start = monday;
        r->Plan.Finish = monday + 4 * 86400 + 8 * 3600;
        r->Act.Start = monday;
        r->ActMoment = c.moment;
        EXPECT_EQ(r->CalcRemainingDuration().Seconds, c.remDur) << c.moment;
        EXPECT_EQ(r->Rem.Start, c.remStart);
        EXPECT_EQ(r->Rem.Finish, r->Plan.Finish);
    }
}

TEST_F(ResTest, ActualDurationPercent) {
    CRes r;
    r.Plan.Dur = 100;
    EXPECT_EQ(r.CalcActualDurationPercent(), 0);
    r.Act.Start = 5;
    r.Act.Dur = 40;
    EXPECT_EQ(r.CalcActualDurationPercent(), 40);
    r.Act.Dur = 400;
    EXPECT_EQ(r.CalcActualDurationPercent(), 100);
    r.Act.Dur = 10;
    r.Act.Finish = 9;
    EXPECT_EQ(r.CalcActualDurationPercent(), 100);
    r.Plan.Dur = 0;
    r.Act.Finish = 0;
    EXPECT_EQ(r.CalcActualDurationPercent(), 0);
}

TEST_F(ResTest, PlanRebuiltFromActualAndRemaining) {
    CRes* r = NewRes();
    r->Act.Start = 1000;
    r->Act.Finish = 2000;
    r->Act.Amount = 4;
    r->Act.Hour = 8;
    r->Act.Dur = 28800;
    r->Act.Cost = 100;
    r->Rem.Start = 500;
    r->Rem.Finish = 9000;
    r->Rem.Amount = 6;
    r->Rem.Hour = 12;
    r->Rem.Dur = 43200;
    r->Rem.Cost = 150;
    r->Rem.Pcs = 0;  // the remaining block is plan minus actual
    r->CalcPlanFromActualAndRemaining();
    EXPECT_EQ(r->Plan.Start, 500);
    EXPECT_EQ(r->Plan.Finish, 9000);
    EXPECT_DOUBLE_EQ(r->Plan.Amount, 10.0);
    EXPECT_DOUBLE_EQ(r->Plan.Hour, 20.0);
    EXPECT_EQ(r->Plan.Dur, 72000);
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 250.0);
    // The units follow the hours over the rebuilt duration.
    EXPECT_DOUBLE_EQ(r->Plan.Pcs, 1.0);
    EXPECT_DOUBLE_EQ(r->Plan.HourCapac, 0.5);

    // Typing a remaining amount rebuilds the plan the same way.
    r->Rem.UnitHour = 2;
    r->SetRemainingAmount(10);
    EXPECT_DOUBLE_EQ(r->Rem.Hour, 20.0);
    EXPECT_DOUBLE_EQ(r->Plan.Amount, 14.0);
    EXPECT_DOUBLE_EQ(r->Plan.Hour, 28.0);
}

TEST_F(ResTest, ProgressFractionObeysTheSwitches) {
    CRes* r = NewRes();
    r->Plan.Start = 1678665600;
    r->SetPlanHours(40, true);
    r->SetPlanAmount(80, true);
    doc.ProgressAmount = doc.ProgressHours = doc.ProgressCosts = doc.ProgressIncomes = false;
    doc.UpdateActual = false;
    EXPECT_TRUE(r->SetProgress(0.5, true));
    EXPECT_EQ(r->Act.Dur, 72000);
    EXPECT_EQ(r->Act.Start, r->Plan.Start);
    EXPECT_EQ(r->Act.Hour, 0);
    EXPECT_EQ(r->Act.Amount, 0);
    EXPECT_TRUE(r->Modified);

    doc.ProgressAmount = doc.ProgressHours = true;
    doc.UpdateActual = true;
    r->SetProgress(0.25, true);
    EXPECT_EQ(r->Act.Dur, 36000);
    EXPECT_DOUBLE_EQ(r->Act.Hour, 10.0);
    EXPECT_DOUBLE_EQ(r->Act.Amount, 20.0);
    EXPECT_DOUBLE_EQ(r->ActAmountPct.Value, 25.0);
    EXPECT_DOUBLE_EQ(r->Rem.Amount, 60.0);

    // No progress: the actual dates are cleared.
    r->ActMoment = 5;
    r->SetProgress(0, true);
    EXPECT_EQ(r->Act.Start, 0);
    EXPECT_EQ(r->ActMoment, 0);
}

TEST_F(ResTest, SummingAssignments) {
    CRes a, b;
    a.Plan.Dur = 2 * 28800;
    a.Plan.Amount = 10;
    a.Plan.Start = 5000;
    a.Plan.Finish = 9000;
    a.Number[0] = CNumber(1.5);
    b.Plan.Dur = 3 * 28800;
    b.Plan.Amount = 20;
    b.Plan.Start = 4000;
    b.Plan.Finish = 8000;
    b.Number[0] = CNumber(2.0);
    b.ActMoment = 4500;

    CRes sum;
    sum.ClearValues();
    sum.AddFrom(a);
    sum.AddFrom(b);
    EXPECT_EQ(sum.Plan.Dur, 5 * 28800);
    EXPECT_EQ(sum.Plan.Amount, 0);  // units of different resources do not add up
    EXPECT_EQ(sum.Plan.Start, 4000);
    EXPECT_EQ(sum.Plan.Finish, 9000);
    EXPECT_EQ(sum.Number[0].Value, 3.5);
    EXPECT_EQ(sum.ActMoment, 4500);
    EXPECT_EQ(sum.RegisterStart, 0);

    CRes row;
    row.IsRegister = true;
    row.ClearValues();
    row.AddFrom(a);
    row.AddFrom(b);
    EXPECT_EQ(row.Plan.Amount, 30);
    EXPECT_EQ(row.RegisterStart, 4000);
    EXPECT_EQ(row.RegisterFinish, 9000);
    EXPECT_EQ(row.GetStart(), 4000);
}

namespace {

class ResResourceTest : public ResTest {
protected:
    CResourcePool* Resource(const std::wstring& code, const std::wstring& name) {
        auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        r->Code = code;
        r->Name = name;
        doc.ResourcePools().Insert(r, nullptr, nullptr, false);
        return r;
    }
};

}  // namespace

TEST_F(ResResourceTest, FirstResourceGivesItsSettings) {
    CResourcePool* crane = Resource(L" Crane ", L"Tower crane");
    crane->Unit = L"pcs";
    crane->DefHourCost = CCurrency(50);
    crane->PlanPct = CNumber(50);
    crane->CostStyle = CostStyleKind::FromHours;
    crane->CalcDur = AmountMode::TasksDur;
    crane->Text[3] = L"from resource";
    crane->Bool[2] = true;
    crane->Address1 = L"Yard";
    CRes* r = NewRes();
    r->Text[4] = L"own";
    r->Plan.Start = 1678694400;              // Monday 2023-03-13 08:00
    r->Plan.Finish = r->Plan.Start + 28800;  // one working day
    r->SetResource(crane);
    EXPECT_EQ(r->Resource, crane);
    EXPECT_EQ(r->Code, L"Crane");
    EXPECT_EQ(r->Name, L"Tower crane");
    EXPECT_EQ(r->Unit, L"pcs");
    EXPECT_EQ(r->CalcDur, AmountMode::TasksDur);
    EXPECT_EQ(r->CostStyle, CostStyleKind::FromHours);
    EXPECT_EQ(r->Plan.Pct, 50.0);
    EXPECT_EQ(r->Plan.Dur, 28800);
    EXPECT_DOUBLE_EQ(r->Plan.Hour, 4.0);  // 8 hours at half availability
    EXPECT_DOUBLE_EQ(r->Plan.Cost, 200.0);
    EXPECT_EQ(r->Text[3], L"from resource");
    EXPECT_EQ(r->Text[4], L"own");
    EXPECT_TRUE(r->Bool[2]);
    EXPECT_EQ(r->Address1, L"Yard");
    EXPECT_TRUE(r->BelongsToResource(crane));
    EXPECT_FALSE(r->BelongsToResource(nullptr));
}

TEST_F(ResResourceTest, TypedNameSurvivesAnotherResource) {
    CResourcePool* crane = Resource(L"Crane", L"Tower crane");
    CResourcePool* lift = Resource(L"Lift", L"Mobile lift");
    struct Case {
        const wchar_t* before;  // the name when the second resource is set
        const wchar_t* after;
    };
    const Case cases[] = {
        {L"tower CRANE", L"Mobile lift"},  // equal to the old resource's name
        {L"Big crane", L"Big crane"},      // typed: kept
        {L"", L"Mobile lift"},             // empty
    };
    for (const Case& c : cases) {
        CRes* r = NewRes();
        r->SetResource(crane);
        r->Name = c.before;
        r->SetResource(lift);
        EXPECT_EQ(r->Name, c.after) << c.before;
        EXPECT_EQ(r->Resource, lift);
        EXPECT_EQ(r->Code, L"Lift");
    }
    // Without a resource, a typed name is kept too.
    CRes* r = NewRes();
    r->Name = L"Typed";
    r->SetResource(lift);
    EXPECT_EQ(r->Name, L"Typed");
    r->SetResource(nullptr);
    EXPECT_EQ(r->Resource, nullptr);
    EXPECT_EQ(r->Code, L"");
}

TEST_F(ResResourceTest, CostRatesFromTheResource) {
    CResourcePool* both = Resource(L"Both", L"");
    both->DefHourCost = CCurrency(40);
    both->DefUnitCost = CCurrency(7);
    CRes* withAmount = NewRes();
    withAmount->Name = L"x";
    withAmount->Plan.Amount = 10;
    withAmount->SetResource(both);
    EXPECT_EQ(withAmount->Plan.UnitCost, 7);
    EXPECT_EQ(withAmount->Plan.HourCost, 0);
    EXPECT_DOUBLE_EQ(withAmount->Plan.Cost, 70.0);
    CRes* noAmount = NewRes();
    noAmount->Name = L"x";
    noAmount->SetResource(both);
    EXPECT_EQ(noAmount->Plan.HourCost, 40);
    EXPECT_EQ(noAmount->Plan.UnitCost, 0);
    // Locked costs keep the assignment's rates.
    CRes* locked = NewRes();
    locked->Name = L"x";
    locked->SolidCost = true;
    locked->Plan.HourCost = 99;
    both->SolidCost = true;
    locked->SetResource(both);
    EXPECT_EQ(locked->Plan.HourCost, 99);
}

namespace {

// 2023-03-13 is a Monday; the standard calendar works 08:00-16:00 on
// Monday to Friday.
constexpr TimeValue kMonday8 = 1678694400;
constexpr int64_t kDay = 28800;

class ResTaskTest : public ResTest {
protected:
    CTask* NewTask(int64_t duration) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        project->Tasks.Add(t);
        t->Plan.Start = kMonday8;
        t->Plan.Dur = duration;
        t->Plan.Finish = doc.Calendars().GetCalendar(0)->AddWorkTime(kMonday8, duration);
        return t;
    }
    CRes* OnTask(CTask* t) {
        CRes* r = NewRes();
        t->AttachAssignment(r);
        return r;
    }
};

}  // namespace

TEST_F(ResTaskTest, AttachingTakesTheTasksDatesAndAmount) {
    CTask* t = NewTask(2 * kDay);
    t->Plan.Amount = 40;
    CRes* r = OnTask(t);
    r->Plan.AmountPerTask = 3;
    r->AttachToTask(t);
    EXPECT_EQ(r->Plan.Start, kMonday8);
    EXPECT_EQ(r->Plan.Dur, 2 * kDay);
    EXPECT_EQ(r->Plan.Finish, kMonday8 + 86400 + 8 * 3600);  // Tuesday 16:00
    EXPECT_EQ(r->Plan.Amount, 40);
    EXPECT_EQ(r->Plan.AmountPerTask, 1.0);
    EXPECT_DOUBLE_EQ(r->Plan.Hour, 16.0);
    EXPECT_DOUBLE_EQ(r->Plan.UnitHour, 0.4);
    EXPECT_EQ(r->Rem.Start, r->Plan.Start);

    // The amount follows the task by the amount per task.
    r->SetAmountPerTask(0.5);
    EXPECT_DOUBLE_EQ(r->Plan.Amount, 20.0);
    t->Plan.Amount = 100;
    r->CalcAmountPerTask();
    EXPECT_DOUBLE_EQ(r->Plan.Amount, 50.0);
    r->SolidAmount = true;
    r->Plan.Amount = 25;
    r->CalcAmountPerTask();
    EXPECT_DOUBLE_EQ(r->Plan.AmountPerTask, 0.25);
}

TEST_F(ResTaskTest, DurationShare) {
    CTask* t = NewTask(10 * kDay);
    // The task's duration comes from the assignments that drive it.
    CRes* pace = OnTask(t);
    pace->CalcDur = AmountMode::TasksStart;
    pace->Plan.Dur = 10 * kDay;
    struct Case {
        int mode;
        double share;
    };
    for (const Case c : {Case{AmountMode::TasksStart, 0.4}, Case{AmountMode::TasksEnd, 0.3}}) {
        CRes* r = OnTask(t);
        r->CalcDur = c.mode;
        r->Plan.Dur = 3 * kDay;
        r->Lead = CPeriod(int64_t(kDay));
        r->CalcDurationShare();
        EXPECT_DOUBLE_EQ(r->DurationShare, c.share) << c.mode;
    }
    EXPECT_EQ(t->Plan.Dur, 10 * kDay);
    CRes* longer = OnTask(t);
    longer->Plan.Dur = 12 * kDay;
    longer->CalcDurationShare();
    EXPECT_EQ(longer->DurationShare, 1.0);

    // A driving assignment that ends last lengthens the task first, and so
    // covers all of it.
    CRes* last = OnTask(t);
    last->CalcDur = AmountMode::TasksStart;
    last->Plan.Dur = 10 * kDay;
    last->Lead = CPeriod(int64_t(2 * kDay));
    last->CalcDurationShare();
    EXPECT_EQ(t->Plan.Dur, 12 * kDay);
    EXPECT_EQ(last->DurationShare, 1.0);
}

TEST_F(ResTaskTest, TypedStartSetsTheLead) {
    // The assignment's own rule, without the task rescheduling in between
    // (a driving assignment with a lead would lengthen the task).
    doc.AutoCalc = false;
    CTask* t = NewTask(5 * kDay);
    CRes* r = OnTask(t);
    r->AttachToTask(t);
    r->SetTypedStart(kMonday8 + 86400);  // Tuesday 08:00
    EXPECT_EQ(r->Lead.Seconds, kDay);

    // Mode 5 stores a typed start at the next working moment and moves an
    // earlier finish to it without extending the task.
    CRes* n = OnTask(t);
    n->AttachToTask(t);
    n->CalcDur = AmountMode::NoAdjust;
    const TimeValue saturday = kMonday8 + 5 * 86400 + 2 * 3600;
    n->SetTypedStart(saturday);
    const TimeValue nextMonday = kMonday8 + 7 * 86400;
    EXPECT_EQ(n->Plan.Start, nextMonday);
    EXPECT_EQ(n->Plan.Finish, nextMonday);
    EXPECT_EQ(n->Plan.Dur, 0);
    EXPECT_EQ(n->Lead.Seconds, 5 * kDay);
    EXPECT_EQ(t->Plan.Finish, kMonday8 + 4 * 86400 + 8 * 3600);
}

TEST_F(ResTaskTest, FinishBeyondTheTaskExtendsIt) {
    CTask* t = NewTask(kDay);
    CRes* r = OnTask(t);
    const TimeValue wednesday16 = kMonday8 + 2 * 86400 + 8 * 3600;
    r->SetFinish(wednesday16);
    EXPECT_EQ(r->Plan.Finish, wednesday16);
    EXPECT_EQ(t->Plan.Finish, wednesday16);
}

TEST_F(ResTaskTest, ProgressComesFromTheTask) {
    CTask* t = NewTask(5 * kDay);
    CRes* r = OnTask(t);
    r->AttachToTask(t);
    r->Plan.Start = kMonday8 + 86400;  // the assignment starts on Tuesday
    r->RecalcDates(false);
    t->EditAct().Start = kMonday8;
    t->ActMoment = kMonday8 + 2 * 86400;  // Wednesday 08:00
    r->TakeProgressFromTask();
    EXPECT_EQ(r->Act.Start, r->Plan.Start);
    EXPECT_EQ(r->ActMoment, t->ActMoment);
    EXPECT_EQ(r->Act.Finish, 0);
    EXPECT_EQ(r->GetProgressState(), 1);

    // No work between the actual start and the moment: not started.
    t->ActMoment = kMonday8;
    r->TakeProgressFromTask();
    EXPECT_EQ(r->Act.Start, 0);
    EXPECT_EQ(r->ActMoment, 0);
    EXPECT_EQ(r->GetProgressState(), 0);

    // A finished task finishes the assignment.
    t->EditAct().Finish = r->Plan.Finish + 86400;
    r->TakeProgressFromTask();
    EXPECT_EQ(t->ActMoment, t->ReadAct().Finish);
    EXPECT_EQ(r->ActMoment, r->Plan.Finish);
    EXPECT_EQ(r->Act.Finish, r->Plan.Finish);
    EXPECT_EQ(r->GetProgressState(), 2);
}

TEST_F(ResTaskTest, AmountsPerTaskOfTheOtherBlocks) {
    CTask* t = NewTask(5 * kDay);
    t->Plan.Amount = 14;
    t->Rem.Amount = 10;
    t->EditAct().Amount = 4;
    CRes* r = OnTask(t);
    r->SetRemainingAmountPerTask(2);
    EXPECT_DOUBLE_EQ(r->Rem.Amount, 20.0);
    // The task's roll-up then gives the plan amount its share of the task's.
    EXPECT_DOUBLE_EQ(r->Plan.Amount, 14.0);
    // A fixed amount keeps the plan rebuilt from actual and remaining, and
    // takes its share from it.
    CRes* fixed = OnTask(t);
    fixed->SolidAmount = true;
    fixed->SetRemainingAmountPerTask(2);
    EXPECT_DOUBLE_EQ(fixed->Rem.Amount, 20.0);
    EXPECT_DOUBLE_EQ(fixed->Plan.Amount, 20.0);
    EXPECT_DOUBLE_EQ(fixed->Plan.AmountPerTask, 20.0 / 14.0);
    r->SetActualAmountPerTask(1.5);
    EXPECT_DOUBLE_EQ(r->Act.Amount, 6.0);
    EXPECT_DOUBLE_EQ(r->Act.AmountPerTask, 1.5);
}

TEST_F(ResTaskTest, SharedAmountGivesTheTaskItsDuration) {
    CTask* t = NewTask(5 * kDay);
    CRes* r = OnTask(t);
    r->AttachToTask(t);
    r->CalcDur = AmountMode::SharedTaskAmount;
    r->Recalc(CPeriod(int64_t(3 * kDay)), true);
    EXPECT_EQ(t->Plan.Dur, 3 * kDay);
    // The assignment's own block waits for the task's recalculation.
    EXPECT_EQ(r->Plan.Dur, 5 * kDay);
}

TEST_F(ResTaskTest, NegativeLeadIsClearedUnlessNoAdjust) {
    CTask* t = NewTask(5 * kDay);
    for (int mode : {AmountMode::TasksStart, AmountMode::NoAdjust}) {
        CRes* r = OnTask(t);
        r->AttachToTask(t);
        r->CalcDur = mode;
        r->Lead = CPeriod(int64_t(-kDay));
        r->RecalcDates(true);
        EXPECT_EQ(r->Lead.Seconds, mode == AmountMode::NoAdjust ? -kDay : 0) << mode;
    }
}

}  // namespace lumora::test
