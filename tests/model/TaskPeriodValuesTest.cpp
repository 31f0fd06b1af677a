// Task values over time windows on a five-day week (Monday to Friday, 08:00
// to 16:00): own values prorated by working time, the roll-up of a summary,
// the terms of rates, progress fractions and the project's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "TaskFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/core/Globals.h"
#include "model/records/Filter.h"
#include "model/schedule/resources/Res.h"
#include "model/records/TimeValue.h"
#include "model/records/ViewPartQuery.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

// March 2024: the 4th is a Monday.
TimeValue Mar(int day, int hour) { return TIME::MakeTime(2024, 3, day, hour, 0, 0); }

constexpr int64_t kHour = 3600;

// An assignment with fixed field values, spread evenly over its plan dates.
class CFixedRes : public CRes {
public:
    double GetFieldValue(int field, double* out = nullptr) override {
        const auto it = Values.find(field);
        const double v = it == Values.end() ? 0.0 : it->second;
        if (out) *out = v;
        return v;
    }
    double GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject*, int, int) override {
        const TimeValue a = std::max(from, Plan.Start), b = std::min(to, Plan.Finish);
        const double share = b > a ? static_cast<double>(b - a) / static_cast<double>(Plan.Finish - Plan.Start) : 0.0;
        return out = GetFieldValue(field) * share;
    }
    std::map<int, double> Values;
};

// A view part whose item tree lets only the listed elements pass.
class CTreeView : public CViewPartQuery {
public:
    bool TreeApplies() override { return true; }
    int TreeModeFlags() override { return 2; }
    bool TreePassesFilter(CBaseData* element) override { return Passing.count(element) != 0; }
    std::set<const CBaseData*> Passing;
};

class TaskPeriodValuesTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        doc.Projects().InitFieldDefs();
        // A summary over two week-long tasks, and a milestone on its own.
        building = AddTask(L"Building");
        walls = AddTask(L"Walls", building);
        roof = AddTask(L"Roof", building);
        handover = AddTask(L"Handover");
        project->Tasks.RenumberOutline();
        Plan(*walls, Mar(4, 8), Mar(8, 16), 40 * kHour);
        Plan(*roof, Mar(11, 8), Mar(15, 16), 40 * kHour);
        Plan(*building, Mar(4, 8), Mar(15, 16), 80 * kHour);
        Plan(*handover, Mar(6, 12), Mar(6, 12), 0);
        walls->Plan.Amount = 100;
        walls->Plan.CostTask = walls->Plan.CostAll = 500;
        walls->Plan.UnitCost = 5;
        walls->Plan.Hour = 40;
        roof->Plan.Amount = 50;
        roof->Plan.CostTask = roof->Plan.CostAll = 300;
        handover->Plan.Amount = 3;
        handover->ExtraForWrite().Number[0].Value = 7;
        // Walls started on Monday and are recorded up to Wednesday evening.
        walls->EditAct().Start = Mar(4, 8);
        walls->ActMoment = Mar(6, 16);
        walls->EditAct().Dur = 24 * kHour;
        walls->EditAct().Amount = 60;
        walls->EditAct().CostAll = 200;
        walls->EditAct().CostTask = 150;
        walls->EditAct().Hour = 10;
    }

    static void Plan(CTask& t, TimeValue start, TimeValue finish, int64_t work) {
        t.Plan.Start = start;
        t.Plan.Finish = finish;
        t.Plan.Dur = work;
        t.CalendarSpan = CPeriod(work);
    }

    double Value(CTask* t, int field, TimeValue from, TimeValue to) {
        double out = -1;
        const double v = t->CalcPeriodValue(field, out, from, to);
        EXPECT_DOUBLE_EQ(out, v) << "field " << field;
        return v;
    }

    CFixedRes* Assign(CTask* t, std::map<int, double> values, int hourMode = HourMode::SumHoursToTask) {
        auto* r = new CFixedRes;
        project->Assignments.Add(r);
        t->AttachAssignment(r);
        r->CalcHours = hourMode;
        r->Plan.Start = t->Plan.Start;
        r->Plan.Finish = t->Plan.Finish;
        r->Values = std::move(values);
        return r;
    }

    CTask* building = nullptr;
    CTask* walls = nullptr;
    CTask* roof = nullptr;
    CTask* handover = nullptr;
};

TEST_F(TaskPeriodValuesTest, OwnValuesFollowTheWorkingTimeInTheWindow) {
    struct Row {
        const char* what;
        CTask* task;
        int field;
        TimeValue from, to;
        double expected;
    } rows[] = {
        {"no window: the whole value", walls, 53, 0, 0, 100},
        {"the task's own week", walls, 53, Mar(4, 0), Mar(9, 0), 100},
        {"Monday to Wednesday noon: half of the work", walls, 53, Mar(4, 0), Mar(6, 12), 50},
        {"a window wider than the task", walls, 53, Mar(1, 0), Mar(20, 0), 100},
        {"the week after", walls, 53, Mar(11, 0), Mar(12, 0), 0},
        {"the week before", walls, 53, Mar(1, 0), Mar(2, 0), 0},
        {"an evening inside the task: no working time", walls, 53, Mar(5, 17), Mar(5, 23), 0},
        {"a milestone inside the window", handover, 53, Mar(6, 0), Mar(7, 0), 3},
        {"a milestone at the start of the window", handover, 53, Mar(6, 12), Mar(6, 15), 3},
        {"a milestone after the window", handover, 53, Mar(4, 0), Mar(6, 11), 0},
        {"a milestone before the window", handover, 53, Mar(6, 13), Mar(7, 0), 0},
        {"a user number of a milestone", handover, 237, Mar(6, 10), Mar(6, 14), 7},
        {"a rate by the block's duration", walls, 86, Mar(4, 0), Mar(6, 12), 2.5},
        {"the actual amount over the recorded days", walls, 92, Mar(4, 0), Mar(5, 0), 20},
        {"a duration in days", walls, 56, Mar(4, 0), Mar(6, 12), 2.5},
        {"the outline level, whatever the window", walls, 12, Mar(4, 0), Mar(5, 0), 2},
    };
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(Value(r.task, r.field, r.from, r.to), r.expected) << r.what;
}

TEST_F(TaskPeriodValuesTest, SummaryCountsEveryTaskBelowItOnceAndMarksThem) {
    struct Row {
        int field;
        TimeValue from, to;
        double expected;
    } rows[] = {
        {57, 0, 0, 800},                   // PlanCostAll: both own task costs
        {57, Mar(4, 0), Mar(9, 0), 500},   // the first week holds the walls only
        {57, Mar(11, 0), Mar(16, 0), 300}, // the second the roof
        {59, 0, 0, 800},                   // PlanCostSubTask: the sub-tasks' costs
        {56, 0, 0, 10},                    // PlanDur: the sub-tasks' days
        {56, Mar(4, 0), Mar(9, 0), 5},
        {53, 0, 0, 0},                     // PlanAmount does not sum without the setting
        {12, Mar(4, 0), Mar(5, 0), 1},
    };
    for (const Row& r : rows) {
        walls->Mark = roof->Mark = 0;
        EXPECT_DOUBLE_EQ(Value(building, r.field, r.from, r.to), r.expected) << "field " << r.field;
    }
    walls->Mark = roof->Mark = 0;
    Value(building, 57, 0, 0);
    EXPECT_EQ(walls->Mark, 1);
    EXPECT_EQ(roof->Mark, 1);
    EXPECT_EQ(handover->Mark, 0);
}

TEST_F(TaskPeriodValuesTest, AmountsOfASummarySumSubTasksOfItsUnit) {
    project->Tasks.SetMasterFieldSetting(53, 1);
    ASSERT_EQ(project->Tasks.GetMasterFieldSetting(53), 1);
    CTask* concrete = AddTask(L"Concrete");
    concrete->ExtraForWrite().Unit = L"m3";
    const struct {
        const wchar_t* unit;
        double amount;
    } parts[] = {{L"m3", 10}, {L"M3", 20}, {L"kg", 5}};
    for (const auto& p : parts) {
        CTask* t = AddTask(L"Pour", concrete);
        Plan(*t, Mar(4, 8), Mar(8, 16), 40 * kHour);
        t->ExtraForWrite().Unit = p.unit;
        t->Plan.Amount = p.amount;
    }
    Plan(*concrete, Mar(4, 8), Mar(8, 16), 40 * kHour);
    EXPECT_DOUBLE_EQ(concrete->GetSummedFieldValue(53), 30);
    EXPECT_DOUBLE_EQ(concrete->GetFieldValue(53), 30);
    EXPECT_DOUBLE_EQ(Value(concrete, 53, Mar(4, 0), Mar(6, 12)), 15);
}

TEST_F(TaskPeriodValuesTest, AssignmentsFeedTheirTaskByFieldGroupTypeAndHourMode) {
    // Plan cost 29 of cost type 2, plan hours 24; the second assignment's
    // hours are not summed to the task.
    CFixedRes* crane = Assign(walls, {{29, 100}, {24, 16}});
    crane->CostType = 2;
    Assign(walls, {{29, 40}, {24, 8}}, HourMode::DoNotSumToTask);
    struct Row {
        int field;
        TimeValue from, to;
        double expected;
    } rows[] = {
        {57, 0, 0, 640},                  // both assignments and the own cost
        {57, Mar(4, 8), Mar(6, 12), 320}, // half of each
        {63, 0, 0, 100},                  // PlanCostType3: the crane only
        {62, 0, 0, 0},                    // PlanCostType2: nobody
        {88, 0, 0, 16},                   // hours summed to the task only
        {88, Mar(4, 8), Mar(6, 12), 8},
    };
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(Value(walls, r.field, r.from, r.to), r.expected) << "field " << r.field;

    // A summary's cost type totals the assignments of every task below it.
    EXPECT_DOUBLE_EQ(Value(building, 63, 0, 0), 100);
    CBaseDataPtrArray cell;
    double out = 0;
    walls->CalcPeriodValue(88, out, 0, 0, &cell, nullptr, -1);
    ASSERT_EQ(cell.GetSize(), 1);
    EXPECT_EQ(cell[0], walls);
}

TEST_F(TaskPeriodValuesTest, ExcludedTasksCountNothing) {
    CTreeView view;
    view.Passing.insert(roof);
    double out = 99;
    EXPECT_DOUBLE_EQ(walls->CalcOwnPeriodValue(53, out, Mar(4, 0), Mar(9, 0), nullptr, &view, -1), 0);
    EXPECT_DOUBLE_EQ(out, 0);
    // The roll-up leaves what the caller holds.
    out = 99;
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(53, out, Mar(4, 0), Mar(9, 0), nullptr, &view, -1), 99);
    view.Passing.insert(walls);
    EXPECT_DOUBLE_EQ(walls->CalcOwnPeriodValue(53, out, Mar(4, 0), Mar(9, 0), nullptr, &view, -1), 100);
}

TEST_F(TaskPeriodValuesTest, RecordedActualsCountByCalendarOverlap) {
    // 10 over ten calendar days; five of them, a weekend among them, lie in
    // the window.
    auto* a = new CActuals;
    a->Field = 53;
    a->ActStartDate = Mar(1, 0);
    a->ActFinishDate = Mar(11, 0);
    a->Value.Value = 10;
    walls->ActualsList.push_back(a);
    AddUniqueUInt(walls->ActualFieldsForWrite(), 53);
    double out = 0;
    EXPECT_DOUBLE_EQ(walls->CalcOwnPeriodValue(53, out, Mar(6, 0), Mar(11, 0)), 5);
    EXPECT_DOUBLE_EQ(walls->GetFieldValue(53), 10);
    // A record outside the window gives nothing, not the prorated amount.
    a->ActFinishDate = Mar(4, 0);
    EXPECT_DOUBLE_EQ(walls->CalcOwnPeriodValue(53, out, Mar(5, 0), Mar(6, 0)), 0);
    walls->ActualsList.clear();
    delete a;
}

TEST_F(TaskPeriodValuesTest, RatioTermsOverAWindowOrFromStoredValues) {
    struct Row {
        const char* what;
        int field;
        TimeValue from, to;
        double num, den;
    } rows[] = {
        {"unit cost over a window", 86, Mar(4, 0), Mar(6, 12), 250, 50},
        {"unit cost with one end only: stored", 86, Mar(4, 0), 0, 500, 100},
        {"day capacity: days of the duration", 54, 0, 0, 100, 5},
        {"hour capacity: the same denominator", 55, 0, 0, 100, 5},
        {"day capacity over a window", 54, Mar(4, 0), Mar(6, 12), 50, 2.5},
        {"hour capacity over a window: 8 x the days", 55, Mar(4, 0), Mar(6, 12), 50, 20},
        {"cost percentage over a window: the own actual cost", 45, Mar(4, 0), Mar(9, 0), 150, 500},
        {"a cost field: stored even with a window", 58, Mar(4, 0), Mar(6, 12), 200, 500},
        {"task cost percentage", 351, 0, 0, 150, 500},
        {"Name: actual and planned duration", 14, 0, 0, 24 * kHour, 40 * kHour},
    };
    for (const Row& r : rows) {
        double num = -1, den = -1;
        EXPECT_TRUE(walls->GetRatioTerms(r.field, num, den, r.from, r.to)) << r.what;
        EXPECT_DOUBLE_EQ(num, r.num) << r.what;
        EXPECT_DOUBLE_EQ(den, r.den) << r.what;
    }
}

TEST_F(TaskPeriodValuesTest, ProgressFractionsAndTimesByKind) {
    EXPECT_DOUBLE_EQ(handover->GetProgressFraction(53, 1), 0);
    handover->EditAct().Finish = Mar(6, 12);
    EXPECT_DOUBLE_EQ(handover->GetProgressFraction(53, 1), 100);
    EXPECT_DOUBLE_EQ(walls->GetProgressFraction(53, 2), 0.6);
    EXPECT_DOUBLE_EQ(walls->GetProgressFraction(127, 0), 0.25);
    EXPECT_DOUBLE_EQ(walls->GetProgressFraction(14, 0), 0.6);
    // A summary without plan hours refreshes its percentage instead.
    building->ActHourPct.Value = 55;
    EXPECT_DOUBLE_EQ(building->GetProgressFraction(127, 0), 1);
    EXPECT_DOUBLE_EQ(building->ActHourPct.Value, 0);

    EXPECT_EQ(handover->GetStartOrFinish(3), Mar(6, 12));
    EXPECT_EQ(handover->ActMoment, Mar(6, 12));
    EXPECT_EQ(handover->GetStartOrFinish(9), 0);
    EXPECT_EQ(walls->GetStartOrFinish(2), Mar(4, 8));
    roof->ALAP = 1;
    roof->LateStart = Mar(12, 8);
    EXPECT_EQ(roof->GetStartOrFinish(0), Mar(12, 8));
}

TEST_F(TaskPeriodValuesTest, ProjectValuesComeFromTheSummaryTaskAndTheTopLevelTasks) {
    CTask* summary = project->GetSummaryTask();
    ASSERT_NE(summary, nullptr);
    Plan(*summary, Mar(4, 8), Mar(15, 16), 80 * kHour);
    summary->Plan.CostAll = 800;
    double out = 0;
    // Without the summing setting the summary task's own cost, prorated.
    EXPECT_DOUBLE_EQ(project->GetValueInPeriod(57, out, Mar(4, 0), Mar(9, 0), nullptr, nullptr, 0), 400);
    EXPECT_DOUBLE_EQ(out, 400);
    EXPECT_DOUBLE_EQ(project->GetValueInPeriod(57, out, 0, 0, nullptr, nullptr, 0), 800);
    // With it, the top-level tasks total their sub-trees.
    doc.Projects().SetMasterFieldSetting(57, 1);
    EXPECT_DOUBLE_EQ(project->GetValueInPeriod(57, out, Mar(4, 0), Mar(9, 0), nullptr, nullptr, 0), 500);
    EXPECT_DOUBLE_EQ(project->GetValueInPeriod(57, out, 0, 0, nullptr, nullptr, 0), 800);
}

TEST_F(TaskPeriodValuesTest, AssignmentsProrateTheirBlockOverItsWorkingTime) {
    CRes* crew = AddAssignment(walls);
    crew->Plan.Start = walls->Plan.Start;
    crew->Plan.Finish = walls->Plan.Finish;
    crew->Plan.Dur = 40 * kHour;
    crew->Plan.Hour = 40;
    crew->Plan.Cost = 1000;
    CRes* visit = AddAssignment(handover);
    visit->Plan.Start = visit->Plan.Finish = Mar(6, 12);
    visit->Plan.Cost = 60;
    struct Row {
        const char* what;
        CRes* res;
        int field;
        TimeValue from, to;
        double expected;
    } rows[] = {
        {"no window: the whole cost", crew, 29, 0, 0, 1000},
        {"half of the working time", crew, 29, Mar(4, 0), Mar(6, 12), 500},
        {"hours of Tuesday", crew, 24, Mar(5, 0), Mar(6, 0), 8},
        {"the week after", crew, 29, Mar(11, 0), Mar(12, 0), 0},
        {"actual hours before the start follow the plan dates", crew, 37, Mar(4, 0), Mar(6, 12), 0},
        {"the average crew: one unit", crew, 23, Mar(4, 0), Mar(6, 12), 1},
        {"a point inside the window", visit, 29, Mar(6, 0), Mar(7, 0), 60},
        {"a point at the window's start counts in it", visit, 29, Mar(6, 12), Mar(7, 0), 60},
        {"a point at the window's end is left to the period after", visit, 29, Mar(6, 0), Mar(6, 12), 0},
    };
    crew->Plan.Pcs = 1;
    for (const Row& r : rows) {
        double out = -1;
        EXPECT_DOUBLE_EQ(r.res->GetValueInPeriod(r.field, out, r.from, r.to, nullptr), r.expected) << r.what;
        EXPECT_DOUBLE_EQ(out, r.expected) << r.what;
    }
    // The task adds its assignments to its own cost, and the collector
    // learns who gave a value.
    CBaseDataPtrArray cell;
    double out = 0;
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(57, out, Mar(4, 0), Mar(6, 12), &cell, nullptr, -1), 750);
    EXPECT_TRUE(cell.Contains(crew));
    EXPECT_TRUE(cell.Contains(walls));
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(88, out, Mar(5, 0), Mar(6, 0)), 8);
}

TEST_F(TaskPeriodValuesTest, TaskFieldsFedByAnAssignmentField) {
    CRes typed;
    typed.CostType = 3;
    typed.IncomeType = 12;  // read as type 0
    struct Row {
        int taskField;
        const CRes* res;
        int expected;
    } rows[] = {
        {57, nullptr, 29}, {60, nullptr, 29}, {58, nullptr, -1}, {88, nullptr, 24},  {127, nullptr, 37},
        {205, nullptr, 63}, {64, &typed, 29}, {63, &typed, -1},  {64, nullptr, -1}, {75, &typed, 30},
        {153, &typed, 56}, {192, &typed, 69}, {50, nullptr, -1}, {206, nullptr, -1},
    };
    for (const Row& r : rows) EXPECT_EQ(CRes::GetFieldGroup(r.taskField, r.res), r.expected) << r.taskField;
}

TEST_F(TaskPeriodValuesTest, FieldsDatedByTheirOwnDateFields) {
    CTaskArray& tasks = project->Tasks;
    ASSERT_GT(tasks.FieldInts1.size(), 53u);
    walls->ExtraForWrite().UserDates[0] = Mar(5, 8);   // Start1, field 401
    walls->ExtraForWrite().UserDates[1] = Mar(6, 16);  // Start2, field 402
    walls->ExtraForWrite().UserDates[2] = Mar(6, 10);  // Start3, field 403
    struct Row {
        const char* what;
        int startField, finishField;
        TimeValue from, to;
        double expected;
    } rows[] = {
        {"start only: the whole value in the period of the start", 403, 0, Mar(6, 0), Mar(7, 0), 100},
        {"start only: a period that begins at the start", 403, 0, Mar(6, 10), Mar(7, 0), 100},
        {"start only: a period that ends at the start", 403, 0, Mar(6, 0), Mar(6, 10), 0},
        {"start only: another period", 403, 0, Mar(4, 0), Mar(5, 0), 0},
        {"two dates: half of their working time", 401, 402, Mar(5, 0), Mar(6, 0), 50},
        {"one field as both dates: a point of a task with a duration", 403, 403, Mar(6, 0), Mar(7, 0), 0},
    };
    for (const Row& r : rows) {
        tasks.FieldInts1[53] = r.startField;
        tasks.FieldInts2[53] = r.finishField;
        double out = -1;
        EXPECT_DOUBLE_EQ(walls->CalcOwnPeriodValue(53, out, r.from, r.to), r.expected) << r.what;
    }
    // Two different fields whose dates coincide.
    walls->ExtraForWrite().UserDates[3] = Mar(6, 10);
    tasks.FieldInts1[53] = 403;
    tasks.FieldInts2[53] = 404;
    double out = 0;
    EXPECT_DOUBLE_EQ(walls->CalcOwnPeriodValue(53, out, Mar(6, 0), Mar(7, 0)), 100);
    EXPECT_DOUBLE_EQ(walls->CalcOwnPeriodValue(53, out, Mar(7, 0), Mar(8, 0)), 0);
}

TEST_F(TaskPeriodValuesTest, SnapshotValuesComeFromTheComparedDocument) {
    CNotesDoc snapshot;
    auto* cal = new CCalendar;
    cal->Id = 1;
    snapshot.Calendars().Add(cal);
    auto* old = new CProject;
    snapshot.AddProject(old);
    auto* twin = static_cast<CTask*>(old->Tasks.NewElement());
    old->Tasks.InsertTask(twin, nullptr, nullptr, false, false);
    twin->Id = walls->Id;
    old->Tasks.RebuildIdIndex();
    Plan(*twin, Mar(4, 8), Mar(8, 16), 40 * kHour);
    twin->Plan.Amount = 40;
    doc.CompareDocument = &snapshot;
    double out = 0;
    {
        ValueGuard<bool> drawing(CompareDrawing, true);
        EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(53, out, Mar(4, 0), Mar(6, 12)), 20);
        EXPECT_DOUBLE_EQ(walls->CalcOwnPeriodValue(53, out, Mar(4, 0), Mar(6, 12)), 20);
        EXPECT_TRUE(CompareDrawing);
        // A task the snapshot does not know gives nothing.
        EXPECT_DOUBLE_EQ(roof->CalcOwnPeriodValue(53, out, Mar(11, 0), Mar(16, 0)), 0);
    }
    EXPECT_DOUBLE_EQ(walls->CalcPeriodValue(53, out, Mar(4, 0), Mar(6, 12)), 50);
    doc.CompareDocument = nullptr;
}

TEST_F(TaskPeriodValuesTest, ProjectRatesSumTheTermsOfTheLeafTasksInTheWindow) {
    // Field 89 (plan unit hours) is a rate of the project catalogue: plan
    // hours over plan amount.
    ASSERT_NE(*project->pArray->GetFieldBits(89) & 0x4000000, 0u);
    CRes* crew = AddAssignment(walls);
    crew->Plan.Start = walls->Plan.Start;
    crew->Plan.Finish = walls->Plan.Finish;
    crew->Plan.Dur = 40 * kHour;
    crew->Plan.Hour = 40;
    const struct {
        TimeValue from, to;
        double expected;
    } rows[] = {
        {Mar(4, 0), Mar(5, 0), 8.0 / 20.0},     // Monday of the walls only
        {Mar(4, 0), Mar(9, 0), 40.0 / 103.0},   // the week: the milestone's amount too
        {Mar(18, 0), Mar(19, 0), 0.0},          // nothing in the window
    };
    for (const auto& r : rows) {
        double out = -1;
        EXPECT_DOUBLE_EQ(project->GetValueInPeriod(89, out, r.from, r.to, nullptr, nullptr, 0), r.expected);
    }
}

TEST_F(TaskPeriodValuesTest, ASeriesLetsOnlyItsTasksAndAssignmentsCountInItsCells) {
    walls->ExtraForWrite().Text[1] = L"Core";
    roof->ExtraForWrite().Text[1] = L"Shell";
    CSeriesFilters series;
    CTimeValue cell;
    cell.Series = &series;
    double v = 0;
    EXPECT_DOUBLE_EQ(building->CalcPeriodValue(57, v, 0, 0, &cell), 800.0);  // no filters yet

    // Value filters: a text named by a filter must match one of its texts.
    series.ValueFilters = {{DataType::Task, 1, L"core"}, {DataType::Task, 1, L"FRAME"}, {DataType::Assignment, 1, L"x"}};
    EXPECT_DOUBLE_EQ(walls->CalcOwnPeriodValue(53, v, 0, 0, &cell), 100.0);
    EXPECT_DOUBLE_EQ(roof->CalcOwnPeriodValue(53, v, 0, 0, &cell), 0.0);
    EXPECT_DOUBLE_EQ(building->CalcPeriodValue(57, v, 0, 0, &cell), 500.0);
    CFixedRes* kept = Assign(walls, {{29, 60}});
    kept->Text[1] = L"X";
    Assign(walls, {{29, 40}})->Text[1] = L"y";
    EXPECT_DOUBLE_EQ(walls->SumAssignmentPeriodValues(57, v, 0, 0, &cell, nullptr), 60.0);
    EXPECT_DOUBLE_EQ(walls->SumAssignmentPeriodValues(57, v, 0, 0, nullptr, nullptr), 100.0);
    // A filter text on a text index outside Text1..Text30 never matches.
    EXPECT_FALSE(walls->PassesValueFilters({{DataType::Task, 30, L"core"}}));
    EXPECT_TRUE(walls->PassesValueFilters({{DataType::Assignment, 1, L"none"}}));

    // The condition list: only tasks (and assignments) that meet it.
    series.ValueFilters.clear();
    CQFilter named;
    named.Field = 14;
    named.Operator = CQFilter::Equal;
    named.ValueKind = CQFilter::TypeText;
    named.Value = L"roof";
    series.Conditions = {&named};
    EXPECT_DOUBLE_EQ(walls->CalcOwnPeriodValue(53, v, 0, 0, &cell), 0.0);
    EXPECT_DOUBLE_EQ(roof->CalcOwnPeriodValue(53, v, 0, 0, &cell), 50.0);
    EXPECT_DOUBLE_EQ(walls->SumAssignmentPeriodValues(57, v, 0, 0, &cell, nullptr), 0.0);
}

TEST_F(TaskPeriodValuesTest, APeriodRelatesToTheObjectsThatOverlapIt) {
    CTimeValue period;
    period.Start = Mar(8, 16);
    period.Finish = Mar(9, 0);
    EXPECT_TRUE(period.IsRelatedTo(DataType::Task, walls, 0, 0));  // the walls finish as it starts
    EXPECT_TRUE(walls->IsRelatedTo(DataType::Period, &period, 0, 0));
    period.Start = Mar(8, 16) + 1;
    EXPECT_FALSE(period.IsRelatedTo(DataType::Task, walls, 0, 0));
    EXPECT_FALSE(walls->IsRelatedTo(DataType::Period, &period, 0, 0));
    EXPECT_FALSE(period.IsRelatedTo(DataType::Task, nullptr, 0, 0));
    std::wstring text = L"x";
    period.GetFieldText(1, text);
    EXPECT_EQ(text, L"");  // outside a list
    EXPECT_EQ(period.GetFieldCount(), 4);
}

TEST_F(TaskPeriodValuesTest, RedirectedFieldsAnswerFromTheirRelatedObjects) {
    CTaskArray& list = project->Tasks;
    building->ExtraForWrite().Number[0].Value = 3;
    building->Plan.Amount = 7;
    CPlace* place = AddPlace(9, L"P");
    place->Plan.Amount = 42;
    walls->SetPlace(place, false);
    handover->SetPlace(place, false);
    handover->ExtraForWrite().Number[6].Value = 5;  // its own Number7, not asked
    struct Row {
        const char* what;
        int field, redirect;
        const wchar_t* definition;
        CTask* task;
        double expected;
    } rows[] = {
        {"the top-level task's Number1", 241, 6237, L"", walls, 3},
        {"a top-level task is its own top", 241, 6237, L"", building, 3},
        {"the parent's PlanAmount", 242, 5053, L"", roof, 7},
        {"without a parent, the place's field r - 3000", 243, 5053, L"", handover, 0},
        {"the place's PlanAmount", 244, 3051, L"", walls, 42},
        {"another field of the task, whole", 245, 53, L"", walls, 100},
        {"another field over a period", 246, 53, L"period=04.03.2024;05.03.2024", walls, 20},
        {"a period of one date gives 0", 247, 53, L"period=04.03.2024", walls, 0},
        {"a bracketed text asks the whole value", 248, 53, L"[12]", walls, 100},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(list.SetMasterFieldOption(r.field, r.redirect), r.redirect) << r.what;
        list.SetMasterFieldCaption(r.field, r.definition);
        // Not summed over sub-tasks, which the catalogue does by default.
        list.SetMasterFieldSetting(r.field, 0);
    }
    for (const Row& r : rows) EXPECT_NEAR(r.task->GetFieldValue(r.field), r.expected, 1e-9) << r.what;
    // Without the redirect the field is the task's own again.
    roof->ExtraForWrite().Number[5].Value = 4;
    list.SetMasterFieldOption(242, -1);
    EXPECT_DOUBLE_EQ(roof->GetFieldValue(242), 4.0);
}

TEST_F(TaskPeriodValuesTest, RelativePeriodTextsNameSpans) {
    const TimeValue timeNow = Mar(10, 12);  // a Sunday
    struct Row {
        const wchar_t* text;
        int kind;
        TimeValue start, end;
    } rows[] = {
        {L"month=timenow+1", 1, TIME::MakeTime(2024, 4, 1), TIME::MakeTime(2024, 4, 30, 23, 59, 59)},
        {L"MONTH=TIMENOW-3", 1, TIME::MakeTime(2023, 12, 1), TIME::MakeTime(2023, 12, 31, 23, 59, 59)},
        {L"month=timenow", 1, TIME::MakeTime(2024, 3, 1), TIME::MakeTime(2024, 3, 31, 23, 59, 59)},
        {L"week=timenow", 1, Mar(4, 0), Mar(10, 23) + 3599},
        {L"week=timenow+1", 1, Mar(11, 0), Mar(17, 23) + 3599},
        {L"day=timenow-1", 1, Mar(9, 0), Mar(9, 23) + 3599},
        {L"period=01.03.2024;31.03.2024", 1, TIME::MakeTime(2024, 3, 1), TIME::MakeTime(2024, 3, 31) - 1},
        {L"period=01.03.2024", -1, 0, 0},
        {L"cost", 0, 0, 0},
    };
    for (const Row& r : rows) {
        TimeValue s = 0, e = 0;
        EXPECT_EQ(CBaseHier::MatchRelativePeriod(r.text, timeNow, s, e), r.kind) << std::string(r.text, r.text + wcslen(r.text));
        if (r.kind == 0) continue;
        EXPECT_EQ(s, r.start) << std::string(r.text, r.text + wcslen(r.text));
        EXPECT_EQ(e, r.end) << std::string(r.text, r.text + wcslen(r.text));
    }
    // "year=now" starts the current year, without regard to case.
    TimeValue s = 0, e = 0;
    ASSERT_EQ(CBaseHier::MatchRelativePeriod(L"YEAR=NOW", timeNow, s, e), 1);
    EXPECT_EQ(s, TIME::StartOfYear(TIME::Now()));
    EXPECT_EQ(e, TIME::EndOfYear(s));
}

}  // namespace
}  // namespace lumora::test
