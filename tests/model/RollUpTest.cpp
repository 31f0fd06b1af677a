// Task roll-ups through the scheduling run: hours, costs and incomes from
// assignments and sub-tasks, cost and income types, amounts of one unit,
// percentages and earned value; summary dates and progress over sub-tasks;
// sums of grouped rows; and the recorded actuals handed to their owners.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "TaskFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {

namespace {

constexpr int64_t kDay = 28800;

TimeValue Mar(int day, int hour) { return TIME::MakeTime(2024, 3, day, hour, 0, 0); }

// The fixture, on a Monday-to-Friday calendar of 08:00-16:00, status date
// Mon 4 March 2024 08:00 (the run's start):
//
//   S  summary, unit "m3"
//     A  2 d, unit "m3", amount 10 (4 done), own cost 1000, own income
//        2000, commitments 180, started Mon 4 08:00 with 1 d done, own
//        cost type 6 value 55 (entered by hand); target Mon 4 08:00 +
//        3 d, target cost 1200
//        r  assignment, follows the task (no adjustment), hours summed,
//           2 d x 1 piece = 16 h at 50 an hour = 800; actual cost 200,
//           remaining 600, target cost 100; income 160, target income 40;
//           cost type 12 (outside 0..9: books as type 1, index 0), income
//           type 3
//     B  1 d, unit "M3" (same unit, other case), amount 5, own cost 500
//     C  1 d, unit "kg", amount 7, own cost 70
//     M  milestone (kind 6), unit "m3", amount 3, own cost 999
//
// Sum settings on: PlanAmount (53), ActAmount (92), PlanCostType1 (61);
// off: ActDurPct (44), PlanDur (56), ActDur (95).
//
// A:  PlanCostRes 800, PlanCostAll 1000 + 800 = 1800; PlanIncomeAll
//     2000 + 160 = 2160; PlanProfit 360; ActCostAll 300 + 200 = 500;
//     PlanHour 16; PlanUnitCost 1800 / 10 = 180; PlanHourCost
//     1800 / 16 = 112.5; cost type index 0: plan 800, target 100; income
//     type 3: plan 160, target 40; cost type index 5 keeps 55.
//     ActDurPct 1 d / 2 d = 50; ActCostPct 500 / 1800 = 27.77..;
//     ActAmountPct 4 / 10 = 40; CommCostPct 180 / 1800 = 10.
//     Earned value with the status date moved to Wed 6 08:00: 2 d of the
//     3 d target worked; BCWP = 50 % x 1200 = 600; BCWS = 1200 x 2/3 =
//     800; CV = 600 - 500 = 100; CVI = 100 / 600; SV = 600 - 800 = -200;
//     SVI = -200 / 800 = -0.25.
// S:  amount 10 + 5 = 15 (C's kg and the milestone do not count); actual
//     amount 4; PlanCostSubTask 1800 + 500 + 70 = 2370 = PlanCostAll (the
//     milestone's cost does not count); PlanHour 16; ActCostAll 500;
//     span Mon 4 08:00 .. Tue 5 16:00 = 2 d; actual start Mon 4 08:00, 1 d
//     done, so ActDurPct 50; ActAmountPct 4 / 15; PlanUnitCost 2370 / 15 =
//     158.
class RollUpTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        project->StatusTime = Mar(4, 8);
        project->Tasks.InitFieldDefs();
        for (int f : {44, 56, 95}) project->Tasks.SetMasterFieldSetting(f, 0);
        for (int f : {53, 92, 61}) project->Tasks.SetMasterFieldSetting(f, 1);
    }

    CTask* Leaf(const std::wstring& name, CTask* parent, int64_t days, const wchar_t* unit, double amount, double cost) {
        CTask* t = AddTask(name, parent);
        t->Plan.Dur = days * kDay;
        t->ExtraForWrite().Unit = unit;
        t->Plan.Amount = amount;
        t->Plan.CostTask = cost;
        return t;
    }

    void Build() {
        s = AddTask(L"S");
        s->ExtraForWrite().Unit = L"m3";
        a = Leaf(L"A", s, 2, L"m3", 10, 1000);
        a->EditAct().Amount = 4;
        a->Plan.IncomeTask = 2000;
        a->EditAct().CostTask = 300;
        a->CommCost.Value = 180;
        a->EditAct().Start = Mar(4, 8);
        a->EditAct().Dur = kDay;
        a->Plan.CostType[5] = 55;
        a->TgtForWrite().Start = Mar(4, 8);
        a->TgtForWrite().Dur = 3 * kDay;
        a->TgtForWrite().Finish = Mar(6, 16);
        a->TgtForWrite().CostAll = 1200;
        r = static_cast<CRes*>(project->Assignments.NewElement());
        project->Assignments.Add(r);
        a->AttachAssignment(r);
        r->Task = a;
        r->CalcDur = AmountMode::NoAdjust;
        r->CalcHours = HourMode::SumHoursToTask;
        r->Plan.Dur = 2 * kDay;
        r->Plan.HourCost = 50;
        r->Act.Cost = 200;
        r->Rem.Cost = 600;
        r->Tgt.Cost = 100;
        r->Plan.Income = 160;
        r->Tgt.Income = 40;
        r->CostType = 12;
        r->IncomeType = 3;
        b = Leaf(L"B", s, 1, L"M3", 5, 500);
        c = Leaf(L"C", s, 1, L"kg", 7, 70);
        m = Leaf(L"M", s, 0, L"m3", 3, 999);
        m->Type = 6;
    }

    void ExpectHandWorkedValues() {
        // A
        EXPECT_DOUBLE_EQ(r->Plan.Hour, 16.0);
        EXPECT_DOUBLE_EQ(r->Plan.Cost, 800.0);
        EXPECT_DOUBLE_EQ(a->Plan.Hour, 16.0);
        EXPECT_DOUBLE_EQ(a->Plan.CostRes, 800.0);
        EXPECT_DOUBLE_EQ(a->Plan.CostAll, 1800.0);
        EXPECT_DOUBLE_EQ(a->Plan.IncomeAll, 2160.0);
        EXPECT_DOUBLE_EQ(a->Plan.Profit, 360.0);
        EXPECT_DOUBLE_EQ(a->ReadAct().CostAll, 500.0);
        EXPECT_DOUBLE_EQ(a->Plan.UnitCost, 180.0);
        EXPECT_DOUBLE_EQ(a->Plan.HourCost, 112.5);
        EXPECT_DOUBLE_EQ(a->Plan.CostType[0], 800.0);
        EXPECT_DOUBLE_EQ(a->Tgt().CostType[0], 100.0);
        EXPECT_DOUBLE_EQ(a->Plan.IncomeType[3], 160.0);
        EXPECT_DOUBLE_EQ(a->Tgt().IncomeType[3], 40.0);
        EXPECT_DOUBLE_EQ(a->Plan.CostType[5], 55.0);
        EXPECT_DOUBLE_EQ(a->Plan.CostType[2], 0.0);
        EXPECT_DOUBLE_EQ(a->ActDurPct.Value, 50.0);
        EXPECT_NEAR(a->ActCostPct.Value, 500.0 * 100.0 / 1800.0, 1e-9);
        EXPECT_DOUBLE_EQ(a->ActAmountPct.Value, 40.0);
        EXPECT_DOUBLE_EQ(a->CommCostPct.Value, 10.0);
        // B, C
        EXPECT_DOUBLE_EQ(b->Plan.CostAll, 500.0);
        EXPECT_DOUBLE_EQ(c->Plan.CostAll, 70.0);
        // S
        EXPECT_DOUBLE_EQ(s->Plan.Amount, 15.0);
        EXPECT_DOUBLE_EQ(s->ReadAct().Amount, 4.0);
        EXPECT_DOUBLE_EQ(s->Plan.CostSubTask, 2370.0);
        EXPECT_DOUBLE_EQ(s->Plan.CostAll, 2370.0);
        EXPECT_DOUBLE_EQ(s->Plan.IncomeAll, 2160.0);
        EXPECT_DOUBLE_EQ(s->Plan.Profit, -210.0);
        EXPECT_DOUBLE_EQ(s->Plan.Hour, 16.0);
        EXPECT_DOUBLE_EQ(s->ReadAct().CostAll, 500.0);
        EXPECT_DOUBLE_EQ(s->Plan.UnitCost, 158.0);
        EXPECT_EQ(s->Plan.Start, Mar(4, 8));
        EXPECT_EQ(s->Plan.Finish, Mar(5, 16));
        EXPECT_EQ(s->Plan.Dur, 2 * kDay);
        EXPECT_EQ(s->ReadAct().Start, Mar(4, 8));
        EXPECT_EQ(s->ReadAct().Finish, 0);
        EXPECT_EQ(s->ReadAct().Dur, kDay);
        EXPECT_DOUBLE_EQ(s->ActDurPct.Value, 50.0);
        EXPECT_NEAR(s->ActAmountPct.Value, 4.0 * 100.0 / 15.0, 1e-9);
        // The project's summary task has the hours of its leaves.
        EXPECT_DOUBLE_EQ(project->GetSummaryTask()->Plan.Hour, 16.0);
    }

    CTask *s = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *m = nullptr;
    CRes* r = nullptr;
};

}  // namespace

TEST_F(RollUpTest, RunGivesTheHandWorkedRollUp) {
    Build();
    project->Recalculate();
    ExpectHandWorkedValues();
    // No target yet at the run's status date: nothing worked of it.
    EXPECT_DOUBLE_EQ(a->Earned().BCWS.Value, 0.0);
    // Sums are rebuilt, never accumulated: a second run gives the same.
    project->Recalculate();
    ExpectHandWorkedValues();
}

TEST_F(RollUpTest, EarnedValueAtTheStatusDate) {
    Build();
    project->Recalculate();
    project->StatusTime = Mar(6, 8);
    a->CalcEarnedValue();
    EXPECT_DOUBLE_EQ(a->Earned().BCWP.Value, 600.0);
    EXPECT_DOUBLE_EQ(a->Earned().BCWS.Value, 800.0);
    EXPECT_DOUBLE_EQ(a->Earned().CV.Value, 100.0);
    EXPECT_NEAR(a->Earned().CVI.Value, 100.0 / 600.0, 1e-12);
    EXPECT_DOUBLE_EQ(a->Earned().SV.Value, -200.0);
    EXPECT_DOUBLE_EQ(a->Earned().SVI.Value, -0.25);
    // A status date after the target finish: the whole target is due.
    project->StatusTime = Mar(8, 8);
    a->CalcEarnedValue();
    EXPECT_DOUBLE_EQ(a->Earned().BCWS.Value, 1200.0);
    // Without a target start every earned value is 0.
    a->TgtForWrite().Start = 0;
    a->CalcEarnedValue();
    for (double v : {a->Earned().BCWP.Value, a->Earned().BCWS.Value, a->Earned().CV.Value, a->Earned().CVI.Value, a->Earned().SV.Value, a->Earned().SVI.Value}) EXPECT_EQ(v, 0.0);
}

TEST_F(RollUpTest, AmountsOfAnotherUnitStayOutOfTheSummary) {
    Build();
    project->Tasks.SetMasterFieldSetting(53, 0);
    project->Recalculate();
    // Without the sum setting the summary keeps its own amount.
    EXPECT_DOUBLE_EQ(s->Plan.Amount, 0.0);
    s->Plan.Amount = 2;
    project->Tasks.SetMasterFieldSetting(53, 1);
    c->ExtraForWrite().Unit = L"M3";
    project->Recalculate();
    EXPECT_DOUBLE_EQ(s->Plan.Amount, 22.0);
}

TEST_F(RollUpTest, PercentageRules) {
    CTask* t = AddTask(L"T");
    struct Case {
        double plan, act, pct;
    };
    for (const Case& k : {Case{5, 5, 100}, Case{0, 3, 0}, Case{8, 0, 0}, Case{8, 2, 25}, Case{-4, -4, 0}}) {
        t->Plan.Amount = k.plan;
        t->EditAct().Amount = k.act;
        t->CalcActAmountPct();
        EXPECT_DOUBLE_EQ(t->ActAmountPct.Value, k.pct) << k.plan << " " << k.act;
    }
    // Commitments keep their share when there is no plan cost.
    t->CommCost.Value = 50;
    t->Plan.CostAll = 200;
    t->CalcCommCostPct();
    EXPECT_DOUBLE_EQ(t->CommCostPct.Value, 25.0);
    t->Plan.CostAll = 0;
    t->CalcCommCostPct();
    EXPECT_DOUBLE_EQ(t->CommCostPct.Value, 25.0);
    // A task without duration is done when it is finished.
    t->Plan.Dur = 0;
    t->CalcActDurPct();
    EXPECT_DOUBLE_EQ(t->ActDurPct.Value, 0.0);
    t->EditAct().Finish = Mar(4, 16);
    t->CalcActDurPct();
    EXPECT_DOUBLE_EQ(t->ActDurPct.Value, 100.0);
    // A finished task's progress moment is its finish; a moment after the
    // early finish leaves the remaining start at the early start.
    t->Plan.Start = Mar(4, 8);
    t->Plan.Finish = Mar(5, 16);
    t->CalcRemainingBlock();
    EXPECT_EQ(t->ActMoment, Mar(4, 16));
    EXPECT_EQ(t->Rem.Start, Mar(4, 16));
    t->EditAct().Finish = 0;
    t->ActMoment = Mar(7, 8);
    t->CalcRemainingBlock();
    EXPECT_EQ(t->Rem.Start, Mar(4, 8));
}

TEST_F(RollUpTest, SummaryProgressFromItsSubTasks) {
    CTask* sum = AddTask(L"S");
    CTask* done = AddTask(L"Done", sum);
    CTask* later = AddTask(L"Later", sum);
    done->Plan.Start = done->EditAct().Start = Mar(4, 8);
    done->Plan.Finish = done->EditAct().Finish = Mar(4, 16);
    done->Plan.Dur = done->EditAct().Dur = kDay;
    later->Plan.Start = Mar(5, 8);
    later->Plan.Finish = Mar(5, 16);
    later->Plan.Dur = kDay;
    project->StatusTime = Mar(5, 8);
    // One sub-task finished, one not started: started, not finished.
    sum->RollUpFromSubTasks();
    EXPECT_EQ(sum->Plan.Start, Mar(4, 8));
    EXPECT_EQ(sum->Plan.Finish, Mar(5, 16));
    EXPECT_EQ(sum->Plan.Dur, 2 * kDay);
    EXPECT_EQ(sum->ReadAct().Start, Mar(4, 8));
    EXPECT_EQ(sum->ReadAct().Finish, 0);
    EXPECT_DOUBLE_EQ(sum->ActDurPct.Value, 50.0);
    // Both finished: the latest actual finish, and all the work done.
    later->EditAct().Start = Mar(5, 8);
    later->EditAct().Finish = Mar(5, 16);
    later->EditAct().Dur = kDay;
    sum->RollUpFromSubTasks();
    EXPECT_EQ(sum->ReadAct().Start, Mar(4, 8));
    EXPECT_EQ(sum->ReadAct().Finish, Mar(5, 16));
    EXPECT_EQ(sum->ActMoment, Mar(5, 16));
    EXPECT_DOUBLE_EQ(sum->ActDurPct.Value, 100.0);
}

TEST_F(RollUpTest, SummaryOfSkippedKindsKeepsItsDatesAndLosesItsProgress) {
    CTask* sum = AddTask(L"S");
    sum->Plan.Start = Mar(4, 8);
    sum->Plan.Finish = Mar(5, 16);
    sum->LateStart = Mar(6, 8);
    sum->LateFinish = Mar(7, 16);
    sum->EditAct().Start = Mar(4, 8);
    sum->ActMoment = Mar(4, 12);
    for (int kind : {4, 5, 6}) {
        CTask* t = AddTask(L"K", sum);
        t->Type = kind;
        t->Plan.Start = Mar(1, 8);
        t->Plan.Finish = Mar(11, 16);
        t->EditAct().Start = Mar(1, 8);
    }
    sum->RollUpFromSubTasks();
    EXPECT_EQ(sum->Plan.Start, Mar(4, 8));
    EXPECT_EQ(sum->Plan.Finish, Mar(5, 16));
    EXPECT_EQ(sum->LateStart, Mar(6, 8));
    EXPECT_EQ(sum->LateFinish, Mar(7, 16));
    EXPECT_EQ(sum->ReadAct().Start, 0);
    EXPECT_EQ(sum->ActMoment, 0);
}

TEST_F(RollUpTest, SummaryOfAlapSubTasksTakesTheirEarlyAndLateSides) {
    CTask* sum = AddTask(L"S");
    CTask* x = AddTask(L"X", sum);
    CTask* y = AddTask(L"Y", sum);
    for (CTask* t : {x, y}) t->ALAP = 1;
    x->Plan.Start = Mar(4, 8);
    x->Plan.Finish = Mar(4, 16);
    x->LateStart = Mar(7, 8);
    x->LateFinish = Mar(7, 16);
    y->Plan.Start = Mar(5, 8);
    y->Plan.Finish = Mar(6, 16);
    y->LateStart = Mar(7, 8);
    y->LateFinish = Mar(8, 16);
    sum->RollUpFromSubTasks();
    // The early dates span the sub-tasks' early dates; the late dates
    // their late dates (nothing started).
    EXPECT_EQ(sum->Plan.Start, Mar(4, 8));
    EXPECT_EQ(sum->Plan.Finish, Mar(6, 16));
    EXPECT_EQ(sum->Plan.Dur, 3 * kDay);
    EXPECT_EQ(sum->LateStart, Mar(7, 8));
    EXPECT_EQ(sum->LateFinish, Mar(8, 16));
    // A started ALAP sub-task counts with its actual start.
    x->EditAct().Start = Mar(4, 10);
    sum->RollUpFromSubTasks();
    EXPECT_EQ(sum->LateStart, Mar(4, 10));
    EXPECT_EQ(sum->ReadAct().Start, Mar(4, 10));
}

TEST_F(RollUpTest, GroupRowsSumTheirTasks) {
    Build();
    project->Tasks.SetMasterFieldSetting(237, 1);
    project->Tasks.SetMasterFieldSetting(238, 0);
    a->Plan.Start = Mar(4, 8);
    a->Plan.Finish = Mar(5, 16);
    b->Plan.Start = Mar(5, 8);
    b->Plan.Finish = Mar(7, 16);
    a->MustStart = Mar(6, 8);
    b->MustStart = Mar(5, 8);
    a->ExtraForWrite().Number[0].Value = 2;
    b->ExtraForWrite().Number[0].Value = NoValue;
    a->ExtraForWrite().Number[1].Value = 7;  // not summed
    a->Plan.CostAll = 10;
    b->Plan.CostAll = 32;
    CTask row;
    row.pArray = &project->Tasks;
    row.IsGroupRow = 1;
    row.ClearSums();
    row.AddValuesOf(*a);
    row.AddValuesOf(*b);
    EXPECT_EQ(row.Plan.Start, Mar(4, 8));
    EXPECT_EQ(row.Plan.Finish, Mar(7, 16));
    EXPECT_EQ(row.MustStart, Mar(5, 8));
    EXPECT_EQ(row.Plan.Dur, 3 * kDay);
    EXPECT_DOUBLE_EQ(row.Plan.Amount, 15.0);
    EXPECT_DOUBLE_EQ(row.Plan.CostAll, 42.0);
    EXPECT_DOUBLE_EQ(row.Extra().Number[0].Value, 2.0);
    EXPECT_DOUBLE_EQ(row.Extra().Number[1].Value, 0.0);
    // A plain summary adds durations only under the sum setting.
    CTask* other = AddTask(L"O");
    other->Plan.Dur = kDay;
    other->AddValuesOf(*a);
    EXPECT_EQ(other->Plan.Dur, kDay);
    project->Tasks.SetMasterFieldSetting(56, 1);
    other->AddValuesOf(*a);
    EXPECT_EQ(other->Plan.Dur, 3 * kDay);
    // Summable fields.
    EXPECT_FALSE(a->IsSummableField(54));
    EXPECT_TRUE(a->IsSummableField(250));
    EXPECT_TRUE(a->IsSummableField(53));
}

TEST_F(RollUpTest, ProjectsOfACombinedDocumentSumByTheMasterSettings) {
    Build();
    a->Plan.Dur = 2 * kDay;
    CTask* other = AddTask(L"O");
    other->Plan.Dur = kDay;
    project->Tasks.SetMasterFieldSetting(56, 0);
    auto master = std::make_unique<CProject>();
    master->Tasks.SetMasterFieldSetting(56, 1);
    doc.MasterProject = master.get();
    EXPECT_EQ(other->GetFieldCollection(), &master->Tasks);
    other->AddValuesOf(*a);
    EXPECT_EQ(other->Plan.Dur, 3 * kDay);
    // The master's own tasks keep their list.
    auto* own = static_cast<CTask*>(master->Tasks.NewElement());
    master->Tasks.Add(own);
    EXPECT_EQ(own->GetFieldCollection(), &master->Tasks);
    doc.MasterProject = nullptr;
    EXPECT_EQ(other->GetFieldCollection(), &project->Tasks);
}

TEST_F(RollUpTest, WhatCountsInASummarysSum) {
    Build();
    EXPECT_TRUE(s->CountsInSum(a, 53));
    EXPECT_TRUE(s->CountsInSum(b, 53));   // "M3" is "m3"
    EXPECT_FALSE(s->CountsInSum(c, 53));  // kg
    EXPECT_TRUE(s->CountsInSum(c, 58));
    EXPECT_FALSE(a->CountsInSum(b, 58));  // not in A's sub-tree
    EXPECT_FALSE(s->CountsInSum(nullptr, 237));
    s->ExtraForWrite().Number[0].Value = 3;
    EXPECT_TRUE(s->CountsInSum(nullptr, 237));
}

TEST_F(RollUpTest, ProjectSummarySumsTheUserNumbersBySetting) {
    // Summed numbers take the leaves' values, the others the parent tasks';
    // no value counts as 0. Field k of Number and Number2 is summed when
    // `summed(k)` holds.
    struct Case {
        const char* name;
        bool (*summed)(int k);
    };
    const Case cases[] = {
        {"none", [](int) { return false; }},
        {"some", [](int k) { return k % 3 != 1; }},
        {"all", [](int) { return true; }},
    };
    Build();
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        for (int k = 0; k < kTaskUserFields; ++k) {
            project->Tasks.SetMasterFieldSetting(237 + k, cs.summed(k) ? 1 : 0);
            project->Tasks.SetMasterFieldSetting(431 + k, cs.summed(k) ? 1 : 0);
            const auto u = static_cast<size_t>(k);
            s->ExtraForWrite().Number[u].Value = 100 + k;
            s->ExtraForWrite().Number2[u].Value = k % 4 == 0 ? NoValue : 200 + k;
            a->ExtraForWrite().Number[u].Value = 1;
            b->ExtraForWrite().Number[u].Value = k % 2 == 0 ? NoValue : 2;
            c->ExtraForWrite().Number[u].Value = 4;
            m->ExtraForWrite().Number[u].Value = -0.5 * k;
            a->ExtraForWrite().Number2[u].Value = 10;
            b->ExtraForWrite().Number2[u].Value = 20;
            c->ExtraForWrite().Number2[u].Value = k % 5 == 0 ? NoValue : 40;
            m->ExtraForWrite().Number2[u].Value = 80;
            project->SummaryTask.ExtraForWrite().Number[u].Value = 7;  // a run never adds to it
        }
        project->CalcSummaryTask();
        for (int k = 0; k < kTaskUserFields; ++k) {
            const auto u = static_cast<size_t>(k);
            const double leaves = 1 + (k % 2 == 0 ? 0 : 2) + 4 - 0.5 * k;
            const double leaves2 = 10 + 20 + (k % 5 == 0 ? 0 : 40) + 80;
            EXPECT_DOUBLE_EQ(project->SummaryTask.Extra().Number[u].Value, cs.summed(k) ? leaves : 100 + k) << k;
            EXPECT_DOUBLE_EQ(project->SummaryTask.Extra().Number2[u].Value,
                             cs.summed(k) ? leaves2 : (k % 4 == 0 ? 0 : 200 + k))
                << k;
        }
    }
}

// --- Recorded actuals handed to their owners before a run ---

class ActualsDistributionTest : public TaskTest {
protected:
    CActuals* Actual(int field, double value, TimeValue start, TimeValue finish) {
        auto* x = static_cast<CActuals*>(project->Actuals.NewElement());
        project->Actuals.Add(x);
        x->Field = field;
        x->Value = CNumber(value);
        x->ActStartDate = start;
        x->ActFinishDate = finish;
        return x;
    }
    CWeekTask* WeekTask() {
        auto* w = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
        project->WeekTasks.Add(w);
        return w;
    }
    static void Own(CActuals* x, CWeekTask* w) {
        x->WeekTask = w;
        x->ActualOwnerKind = CActuals::KindWeekTask;
    }
    static bool Holds(const std::vector<CActuals*>& list, const CActuals* x) {
        return std::find(list.begin(), list.end(), x) != list.end();
    }
    bool Kept(const CActuals* x) { return project->Actuals.IndexOf(x) >= 0; }
};

TEST_F(ActualsDistributionTest, OnScheduleCountsOfAWeekTask) {
    struct Case {
        std::vector<double> judged;
        int onSchedule, yes, no;
        double ratio;
    };
    const Case cases[] = {
        {{1.0, 1.0, 0.0}, 1, 2, 1, 2.0 / 3.0},
        {{1.0, 1.0}, 2, 2, 0, 1.0},
        {{0.0}, 1, 0, 1, 0.0},
    };
    for (const Case& k : cases) {
        project->Actuals.RemoveAll();
        project->WeekTasks.RemoveAll();
        CWeekTask* w = WeekTask();
        int day = 4;
        for (double v : k.judged) {
            CActuals* x = Actual(102, v, Mar(day, 8), Mar(day, 16));
            Own(x, w);
            ++day;
        }
        project->DistributeActualsToWeekTasks();
        // A judgement of "not on schedule" is a value, not an empty record.
        EXPECT_EQ(w->CActualsList.size(), k.judged.size());
        EXPECT_EQ(w->OnSchedule, k.onSchedule);
        EXPECT_EQ(w->OnScheduleYes, k.yes);
        EXPECT_EQ(w->OnScheduleNo, k.no);
        EXPECT_NEAR(w->TT.Value, k.ratio, 1e-12);
    }
}

TEST_F(ActualsDistributionTest, EmptyRecordsAreDroppedByTheirOwnersRules) {
    CTask* t = AddTask(L"T");
    CWeekTask* w = WeekTask();
    auto* resource = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    resource->Id = 7;
    doc.ResourcePools().Insert(resource, nullptr, nullptr, false);
    CActuals* taskEmpty = Actual(53, 0, Mar(4, 8), Mar(4, 16));
    taskEmpty->ApplyRelation(CActuals::KindTask, t);
    CActuals* taskLater = Actual(53, 2, Mar(5, 8), Mar(5, 16));
    taskLater->ApplyRelation(CActuals::KindTask, t);
    CActuals* taskFirst = Actual(53, 3, Mar(4, 8), Mar(4, 16));
    taskFirst->ApplyRelation(CActuals::KindTask, t);
    CActuals* taskTwin = Actual(53, 4, Mar(4, 8), Mar(4, 12));
    taskTwin->ApplyRelation(CActuals::KindTask, t);
    // No available pieces on a day is a statement; an empty hours record
    // of the resource is not.
    CActuals* availZero = Actual(162, 0, Mar(4, 8), Mar(4, 16));
    availZero->ResPoolID = 7;
    CActuals* hoursZero = Actual(37, 0, Mar(4, 8), Mar(4, 16));
    hoursZero->ResPoolID = 7;
    CActuals* weekZero = Actual(15, 0, Mar(4, 8), Mar(4, 16));
    Own(weekZero, w);
    CActuals* judgedNo = Actual(102, 0, Mar(4, 8), Mar(4, 16));
    Own(judgedNo, w);
    CActuals* orphan = Actual(162, 1, Mar(4, 8), Mar(4, 16));
    orphan->ResPoolID = 99;

    project->DistributeActuals();

    EXPECT_FALSE(Kept(taskEmpty));
    // By start, equal starts in list order.
    ASSERT_EQ(t->ActualsList.size(), 3u);
    EXPECT_EQ(t->ActualsList[0], taskFirst);
    EXPECT_EQ(t->ActualsList[1], taskTwin);
    EXPECT_EQ(t->ActualsList[2], taskLater);
    EXPECT_TRUE(t->IsInIdList(53));
    EXPECT_DOUBLE_EQ(t->SumActuals(53), 9.0);

    // The resource's zero availability survives its own rule and the week
    // tasks' rule, which drops only week tasks' own empty records.
    EXPECT_TRUE(Kept(availZero));
    EXPECT_EQ(availZero->ResourcePool, resource);
    EXPECT_TRUE(Holds(resource->ActualsList, availZero));
    EXPECT_TRUE(resource->IsInIdList(162));
    EXPECT_FALSE(Kept(hoursZero));
    EXPECT_FALSE(Kept(orphan));
    EXPECT_FALSE(Kept(weekZero));
    EXPECT_TRUE(Kept(judgedNo));
    EXPECT_TRUE(Holds(w->CActualsList, judgedNo));
    EXPECT_FALSE(Holds(w->CActualsList, weekZero));
}

TEST_F(ActualsDistributionTest, RemainingPlanFromTheStatusDaysOn) {
    CWeekTask* w = WeekTask();
    project->StatusTime = Mar(5, 12);
    // Earlier on the status date's day still counts; the day before not.
    Own(Actual(15, 4, Mar(5, 8), Mar(5, 16)), w);
    Own(Actual(15, 6, Mar(6, 8), Mar(6, 16)), w);
    Own(Actual(15, 9, Mar(4, 8), Mar(4, 16)), w);
    project->DistributeActualsToWeekTasks();
    EXPECT_DOUBLE_EQ(w->RemPlanAmount.Value, 10.0);
}

TEST_F(ActualsDistributionTest, TaskActualsSumByCalendarOverlap) {
    CTask* t = AddTask(L"T");
    CActuals* x = Actual(53, 100, Mar(1, 0), Mar(11, 0));
    x->ApplyRelation(CActuals::KindTask, t);
    project->DistributeActualsToTasks();
    double sum = 0;
    int state = 0;
    bool flag = true;
    EXPECT_DOUBLE_EQ(t->SumActuals(53, sum, Mar(9, 0), Mar(11, 0), state, flag), 20.0);
    EXPECT_EQ(state, 2);
    EXPECT_FALSE(flag);
    EXPECT_DOUBLE_EQ(t->SumActuals(53), 100.0);
    state = 0;
    EXPECT_DOUBLE_EQ(t->SumActuals(92, sum, 0, 0, state, flag), 0.0);
    EXPECT_EQ(state, 0);
}

}  // namespace lumora::test
