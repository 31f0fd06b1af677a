// Assignments and resources in the document file: round trips, the task
// link, the item state, the hour-mode clearing and the percentage repair.
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveFixture.h"
#include "TaskFixture.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

class ResSerializeTest : public TaskTest {
protected:
    CRes* AddRes(CTask* task) {
        auto* r = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(r);
        if (task) task->AttachAssignment(r);
        return r;
    }
};

TEST_F(ResSerializeTest, AssignmentRoundTripLinksItsTask) {
    CTask* t = AddTask(L"t");
    t->Id = 5;
    project->Tasks.RebuildIdIndex();
    CRes* r = AddRes(t);
    r->Code = L"CR1";
    r->Name = L"Crane";
    r->CostType = 2;
    r->SpareText = L"x";
    r->SolidCost = true;
    r->CalcDur = AmountMode::TasksEnd;
    r->Text[4] = L"t5";
    r->Number[2].Value = 3;
    r->Bool[7] = true;
    r->ActCostPct.Value = 40;
    r->IncomeType = 1;
    r->Lead.Seconds = 7200;
    r->ActMoment = 99;
    r->Plan.Amount = 12;
    r->Plan.UnitIncome = 1e20;
    r->Start[3] = 1234;
    r->Finish[9] = 4321;
    r->Type = 1;
    r->CostStyle = CostStyleKind::FromHours;
    r->Inherit = true;
    r->TaskCalendar = true;
    Image img = SaveImage(406, [&](CVexoArchive& ar) { r->Serialize(ar); });
    std::wstring v;
    r->FindProperty(L"UnitIncome", v);
    EXPECT_EQ(v, L"100000000000000000000");

    auto* back = static_cast<CRes*>(project->Assignments.NewElement());
    project->Assignments.Add(back);
    LoadImage(img, [&](CVexoArchive& ar) { back->Serialize(ar); });
    EXPECT_EQ(back->Task, t);
    EXPECT_EQ(back->Code, L"CR1");
    EXPECT_EQ(back->Name, L"Crane");
    EXPECT_EQ(back->CostType, 2);
    EXPECT_EQ(back->SpareText, L"x");
    EXPECT_TRUE(back->SolidCost);
    EXPECT_EQ(back->CalcDur, AmountMode::TasksEnd);
    EXPECT_EQ(back->Text[4], L"t5");
    EXPECT_EQ(back->Number[2].Value, 3.0);
    EXPECT_TRUE(back->Bool[7]);
    EXPECT_EQ(back->ActCostPct.Value, 40.0);
    EXPECT_EQ(back->IncomeType, 1);
    EXPECT_EQ(back->Lead.Seconds, 7200);
    EXPECT_EQ(back->ActMoment, 99);
    EXPECT_EQ(back->Plan.Amount, 12.0);
    EXPECT_EQ(back->Plan.UnitIncome, 1e20);
    EXPECT_EQ(back->Start[3], 1234);
    EXPECT_EQ(back->Finish[9], 4321);
    EXPECT_EQ(back->Type, 1);
    EXPECT_EQ(back->CostStyle, CostStyleKind::FromHours);
    EXPECT_TRUE(back->Inherit);
    EXPECT_TRUE(back->TaskCalendar);
}

TEST_F(ResSerializeTest, ItemStateHasNoTaskIdAndKeepsTheTask) {
    CTask* t = AddTask(L"t");
    CRes* r = AddRes(t);
    r->Code = L"A";
    Image file = SaveImage(406, [&](CVexoArchive& ar) { r->Serialize(ar); });
    Image state = SaveImage(406, [&](CVexoArchive& ar) { r->SerializeWith(ar, true); });
    EXPECT_EQ(file.main.size(), state.main.size() + 4);
    r->Code = L"B";
    LoadImage(state, [&](CVexoArchive& ar) { r->SerializeWith(ar, true); }, false, false);
    EXPECT_EQ(r->Code, L"A");
    EXPECT_EQ(r->Task, t);
}

TEST_F(ResSerializeTest, NoHoursModeClearsUnitsAndHours) {
    CRes* r = AddRes(nullptr);
    r->CalcHours = HourMode::NoHours;
    r->Plan.Hour = 8;
    r->Act.Pcs = 2;
    Image img = SaveImage(406, [&](CVexoArchive& ar) { r->Serialize(ar); });
    auto* back = static_cast<CRes*>(project->Assignments.NewElement());
    project->Assignments.Add(back);
    LoadImage(img, [&](CVexoArchive& ar) { back->Serialize(ar); });
    EXPECT_EQ(back->Task, nullptr);
    EXPECT_EQ(back->Plan.Hour, 0.0);
    EXPECT_EQ(back->Act.Pcs, 0.0);
    EXPECT_EQ(back->Plan.Pct, 0.0);
}

TEST_F(ResSerializeTest, PercentageRepairOnlyBeforeRevision254) {
    for (int rev : {253, 254}) {
        CRes* r = AddRes(nullptr);
        r->Plan.Pct = 20000;
        r->Plan.Pcs = 5;
        Image img = SaveImage(406, [&](CVexoArchive& ar) { r->Serialize(ar); });
        img.revision = rev;
        auto* back = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(back);
        LoadImage(img, [&](CVexoArchive& ar) { back->Serialize(ar); }, false, false);
        EXPECT_EQ(back->Plan.Pct, rev == 253 ? 100.0 : 20000.0) << rev;
        EXPECT_EQ(back->Plan.Pcs, rev == 253 ? 1.0 : 5.0) << rev;
    }
}

// The repair of old percentages follows the amount mode: hours from the
// duration, or the duration from the hours.
TEST_F(ResSerializeTest, PercentageRepairRecomputesByAmountMode) {
    struct Case {
        int amountMode;
        int hourMode;
        double hours;
        int64_t dur;
        bool locked;
    };
    // One unit at 100 %: 8 hours of work take 8 hours; 4 hours of duration
    // give 4 hours, unless the hours are locked.
    for (Case c : {Case{AmountMode::TasksStart, HourMode::SumHoursToTask, 8.0, 8 * 3600, false},
                   Case{AmountMode::TasksDur, HourMode::SumHoursToTask, 4.0, 4 * 3600, false},
                   Case{AmountMode::NoAdjust, HourMode::SumHoursToTask, 1.0, 4 * 3600, true}}) {
        CRes* r = AddRes(nullptr);
        r->CalcDur = c.amountMode;
        r->CalcHours = c.hourMode;
        r->SolidHours = c.locked;
        r->Plan.Pct = 20000;
        r->Plan.Pcs = 3;
        r->Plan.Hour = c.amountMode == AmountMode::TasksStart ? 8.0 : 1.0;
        r->Plan.Dur = c.amountMode == AmountMode::TasksStart ? 100 : 4 * 3600;
        Image img = SaveImage(406, [&](CVexoArchive& ar) { r->Serialize(ar); });
        img.revision = 253;
        auto* back = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(back);
        LoadImage(img, [&](CVexoArchive& ar) { back->Serialize(ar); }, false, false);
        EXPECT_EQ(back->Plan.Pct, 100.0) << c.amountMode;
        EXPECT_DOUBLE_EQ(back->Plan.Hour, c.hours) << c.amountMode;
        EXPECT_EQ(back->Plan.Dur, c.dur) << c.amountMode;
    }
}

TEST_F(ResSerializeTest, LoadingDerivesIncomesAndHourCosts) {
    CRes* r = AddRes(nullptr);
    r->Plan.Hour = 10;
    r->Plan.Amount = 4;
    r->Plan.HourIncome = 5;
    r->Plan.Cost = 30;
    r->CostStyle = CostStyleKind::FromHours;
    Image img = SaveImage(406, [&](CVexoArchive& ar) { r->Serialize(ar); });
    auto* back = static_cast<CRes*>(project->Assignments.NewElement());
    project->Assignments.Add(back);
    LoadImage(img, [&](CVexoArchive& ar) { back->Serialize(ar); });
    EXPECT_DOUBLE_EQ(back->Plan.Income, 50.0);
    EXPECT_DOUBLE_EQ(back->Plan.UnitIncome, 12.5);
    EXPECT_DOUBLE_EQ(back->Plan.Profit, 20.0);
    EXPECT_DOUBLE_EQ(back->Plan.HourCost, 3.0);
    EXPECT_DOUBLE_EQ(back->Plan.UnitHour, 2.5);
}

TEST_F(ResSerializeTest, ResourceRoundTripAndOlderForms) {
    // Not added to the list: the test owns it.
    std::unique_ptr<CResourcePool> owned(static_cast<CResourcePool*>(doc.ResourcePools().NewElement()));
    CResourcePool* r = owned.get();
    r->Code = L"CR1";
    r->Name = L"Crane";
    r->ResMemo = L"memo";
    r->Availability.Value = 2;
    r->Number[2].Value = 4;
    r->Bool[1] = true;
    r->DefHourCost.Value = 55;
    r->Rem.Hour = 3;
    r->PlanPct.Value = 80;
    r->ReservedText2 = L"r2";
    r->Type = 1;
    r->SetOverloadWord(0x00030002u);
    r->InUse = false;
    r->Plan.HourIncome = 1e-5;
    Image img = SaveImage(406, [&](CVexoArchive& ar) { r->Serialize(ar); });
    std::wstring v;
    r->FindProperty(L"HourIncome", v);
    EXPECT_EQ(v, L"0.00001");
    CResourcePool back;
    LoadImage(img, [&](CVexoArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.Code, L"CR1");
    EXPECT_EQ(back.ResMemo, L"memo");
    EXPECT_EQ(back.Availability.Value, 2.0);
    EXPECT_EQ(back.Number[2].Value, 4.0);
    EXPECT_TRUE(back.Bool[1]);
    EXPECT_EQ(back.DefHourCost.Value, 55.0);
    EXPECT_EQ(back.Rem.Hour, 3.0);
    EXPECT_EQ(back.PlanPct.Value, 80.0);
    EXPECT_EQ(back.ReservedText2, L"r2");
    EXPECT_EQ(back.Type, 1);
    EXPECT_EQ(back.OverloadWord(), 0x00030002u);
    EXPECT_FALSE(back.InUse);
    EXPECT_EQ(back.Plan.HourIncome, 1e-5);
    // Revision 271 has no type; a truncated record raises.
    Image old = SaveImage(271, [&](CVexoArchive& ar) { r->Serialize(ar); });
    CResourcePool at271;
    LoadImage(old, [&](CVexoArchive& ar) { at271.Serialize(ar); });
    EXPECT_EQ(at271.Type, 0);
    Image bad = img;
    bad.main.resize(bad.main.size() / 2);
    CResourcePool broken;
    EXPECT_THROW(LoadImage(bad, [&](CVexoArchive& ar) { broken.Serialize(ar); }, false, false), CException);
}

}  // namespace
}  // namespace lumora::test
