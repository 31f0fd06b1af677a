// A place's values over time windows on a five-day week (Monday to Friday,
// 08:00 to 16:00): the tasks on the place and its sub-places prorated by
// working time, assignments' hours and costs, pole spaces, counted tasks,
// rates, the place's own values, the field tables, tooltips and progress.
#include <gtest/gtest.h>

#include <set>

#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/resources/Res.h"
#include "model/records/TimeValue.h"
#include "model/options/VexoData.h"
#include "model/records/ViewPartQuery.h"

namespace lumora::test {
namespace {

// March 2024: the 4th is a Monday.
TimeValue Mar(int day, int hour) { return TIME::MakeTime(2024, 3, day, hour, 0, 0); }

constexpr int64_t kHour = 3600;

// A view part whose item tree lets only the listed elements pass.
class CTreeView : public CViewPartQuery {
public:
    bool TreeApplies() override { return true; }
    int TreeModeFlags() override { return 2; }
    bool TreePassesFilter(CBaseData* element) override { return Passing.count(element) != 0; }
    std::set<const CBaseData*> Passing;
};

// Place fields and the task fields of the same meaning.
enum PlaceField : int { PlanAmount = 51, PlanCostAll = 55, PlanCostPlace = 56, PlanProfit = 83, PlanHour = 86 };

class PlaceValuesTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        doc.GetPlaceArray().InitFieldDefs();
        project->Tasks.InitFieldDefs();
        site = AddPlace(1, L"S");
        north = AddPlace(2, L"N", site);
        south = AddPlace(3, L"Z", site);
        doc.GetPlaceArray().UpdatePlaceTexts();
        // One week-long task on each wing, the second a week later.
        walls = TaskOn(north, L"Walls", Mar(4, 8), Mar(8, 16));
        roof = TaskOn(south, L"Roof", Mar(11, 8), Mar(15, 16));
        walls->Plan.Amount = 100;
        walls->Plan.CostTask = walls->Plan.CostAll = 500;
        walls->Plan.IncomeTask = walls->Plan.IncomeAll = 800;
        roof->Plan.Amount = 40;
        roof->Plan.CostTask = roof->Plan.CostAll = 300;
        Recalc();
    }

    CTask* TaskOn(CPlace* place, const std::wstring& name, TimeValue start, TimeValue finish) {
        CTask* t = AddTask(name);
        t->PlaceId = place->Id;
        t->Plan.Start = start;
        t->Plan.Finish = finish;
        t->Plan.Dur = 40 * kHour;
        t->CalendarSpan = CPeriod(40 * kHour);
        return t;
    }

    void Recalc() { doc.GetPlaceArray().RecalcFromTasks(); }

    double Value(CPlace* p, int field, TimeValue from, TimeValue to, CBaseDataList* collector = nullptr,
                 CViewPartQuery* view = nullptr) {
        double out = -1;
        const double v = p->GetValueInPeriod(field, out, from, to, collector, view);
        EXPECT_DOUBLE_EQ(out, v) << "field " << field;
        return v;
    }

    CRes* Assign(CTask* t, double hours, double cost) {
        CRes* r = AddAssignment(t);
        r->CalcHours = HourMode::SumHoursToTask;
        r->Plan.Start = t->Plan.Start;
        r->Plan.Finish = t->Plan.Finish;
        r->Plan.Dur = 40 * kHour;
        r->Plan.Hour = hours;
        r->Plan.Cost = cost;
        return r;
    }

    CPlace* site = nullptr;
    CPlace* north = nullptr;
    CPlace* south = nullptr;
    CTask* walls = nullptr;
    CTask* roof = nullptr;
};

TEST_F(PlaceValuesTest, TheTasksOfAPlaceAreProratedByWorkingTime) {
    struct Row {
        const char* what;
        CPlace* place;
        int field;
        TimeValue from, to;
        double expected;
    } rows[] = {
        {"whole amount", north, PlanAmount, 0, 0, 100},
        {"Monday of the walls", north, PlanAmount, Mar(4, 0), Mar(5, 0), 20},
        {"half of Tuesday", north, PlanAmount, Mar(5, 8), Mar(5, 12), 10},
        {"a wider window", north, PlanAmount, Mar(1, 0), Mar(20, 0), 100},
        {"the site over both weeks", site, PlanAmount, Mar(4, 0), Mar(16, 0), 140},
        {"the site in the second week", site, PlanAmount, Mar(11, 0), Mar(16, 0), 40},
        {"the site on a weekend", site, PlanAmount, Mar(9, 0), Mar(11, 0), 0},
        {"a wing's costs on Monday", north, PlanCostAll, Mar(4, 0), Mar(5, 0), 100},
        {"the site's costs, counted once", site, PlanCostAll, Mar(4, 0), Mar(16, 0), 800},
        {"the site's own costs, from the wings", site, PlanCostPlace, Mar(4, 0), Mar(16, 0), 800},
        {"a wing's own costs, counted once", north, PlanCostPlace, Mar(4, 0), Mar(9, 0), 500},
        {"profit of the walls' week", north, PlanProfit, Mar(4, 0), Mar(9, 0), 300},
        {"extent", north, 24, Mar(4, 0), Mar(5, 0), 1},
    };
    for (const Row& r : rows) EXPECT_NEAR(Value(r.place, r.field, r.from, r.to), r.expected, 1e-9) << r.what;
}

TEST_F(PlaceValuesTest, APlacesCostsFollowTheSpansOfItsTasks) {
    // A second task on the north wing two weeks later: the wing's span and
    // summed duration grow, but the walls' week still holds only their cost.
    CTask* late = TaskOn(north, L"Late", Mar(18, 8), Mar(22, 16));
    late->Plan.CostTask = late->Plan.CostAll = 100;
    Recalc();
    CBaseDataPtrArray collector;
    EXPECT_NEAR(Value(north, PlanCostAll, Mar(4, 0), Mar(9, 0), &collector), 500.0, 1e-9);
    ASSERT_EQ(collector.GetSize(), 1);
    EXPECT_EQ(collector[0], walls);
    EXPECT_NEAR(Value(north, PlanCostAll, Mar(11, 0), Mar(16, 0)), 0.0, 1e-9);
    EXPECT_NEAR(Value(site, PlanCostAll, Mar(11, 0), Mar(23, 0)), 400.0, 1e-9);
    EXPECT_NEAR(Value(site, PlanCostAll, 0, 0), 900.0, 1e-9);
}

TEST_F(PlaceValuesTest, ACalculatedFieldIsEvaluatedOverTheWindow) {
    // Number1 holds a tenth of the planned amount; over a window its terms
    // are the place's own shares of that window.
    doc.GetPlaceArray().GetFormulaRef(235) = L"[51]/10";
    struct Row {
        const char* what;
        CPlace* place;
        TimeValue from, to;
        double expected;
    } rows[] = {
        {"no window", north, 0, 0, 10},
        {"Monday of the walls", north, Mar(4, 0), Mar(5, 0), 2},
        {"the site over both weeks", site, Mar(4, 0), Mar(16, 0), 14},
        {"a window before the place", north, Mar(1, 0), Mar(2, 0), 0},
        {"a window after the place", north, Mar(11, 0), Mar(16, 0), 0},
    };
    for (const Row& r : rows) EXPECT_NEAR(Value(r.place, 235, r.from, r.to), r.expected, 1e-9) << r.what;
    {
        // Without formulas the stored number counts.
        ValueGuard<bool> off(FormulasOff, true);
        walls->ExtraForWrite().Number[0].SetValue(7);
        EXPECT_NEAR(Value(north, 235, Mar(4, 0), Mar(9, 0)), 7, 1e-9);
    }
}

TEST_F(PlaceValuesTest, AWindowOutsideThePlaceGivesZeroWithoutAskingItsTasks) {
    CBaseDataPtrArray collector;
    EXPECT_DOUBLE_EQ(Value(north, PlanAmount, Mar(1, 0), Mar(2, 0), &collector), 0.0);
    EXPECT_DOUBLE_EQ(Value(north, PlanAmount, Mar(9, 0), Mar(20, 0), &collector), 0.0);
    EXPECT_EQ(collector.GetSize(), 0);
    // Inside, the task that gave a share is collected.
    EXPECT_DOUBLE_EQ(Value(north, PlanAmount, Mar(4, 0), Mar(5, 0), &collector), 20.0);
    ASSERT_EQ(collector.GetSize(), 1);
    EXPECT_EQ(collector[0], walls);
}

TEST_F(PlaceValuesTest, AssignmentsGiveHoursAndCosts) {
    CRes* mason = Assign(walls, 40, 200);
    Assign(walls, 8, 0)->CalcHours = HourMode::NoHours;  // hours not summed to the task
    Recalc();
    CBaseDataPtrArray collector;
    EXPECT_NEAR(Value(north, PlanHour, Mar(4, 0), Mar(5, 0), &collector), 8.0, 1e-9);
    ASSERT_EQ(collector.GetSize(), 1);
    EXPECT_EQ(collector[0], mason);
    // The task's own cost and its assignment's, each by its own share.
    double out = 0;
    EXPECT_NEAR(north->SumTaskValues(57, out, Mar(4, 0), Mar(5, 0), nullptr, nullptr, nullptr, nullptr), 140.0, 1e-9);
    EXPECT_NEAR(north->SumTaskValues(57, out, 0, 0, nullptr, nullptr, nullptr, nullptr), 700.0, 1e-9);
    // Profit: incomes less costs.
    EXPECT_NEAR(north->SumTaskValues(85, out, 0, 0, nullptr, nullptr, nullptr, nullptr), 100.0, 1e-9);
}

TEST_F(PlaceValuesTest, TasksAreCountedOnceRestrictedToAPoleSpaceAndLeftOutByTheView) {
    double out = 0;
    CBaseDataPtrArray counted;
    EXPECT_DOUBLE_EQ(site->SumTaskValues(53, out, 0, 0, nullptr, nullptr, &counted, nullptr), 140.0);
    EXPECT_EQ(counted.GetSize(), 2);
    EXPECT_DOUBLE_EQ(site->SumTaskValues(53, out, 0, 0, nullptr, nullptr, &counted, nullptr), 0.0);
    EXPECT_EQ(counted.GetSize(), 2);

    north->StartPos.Value = 0;
    north->EndPos.Value = 100;
    north->PoleSteps = L"0;25;100";
    north->BuildPoleSpaces();
    walls->StartPos.Value = 0;
    walls->EndPos.Value = 50;
    EXPECT_DOUBLE_EQ(north->SumTaskValues(53, out, 0, 0, nullptr, nullptr, nullptr, north->PoleSpace.GetSpace(0)), 50.0);

    CTreeView view;
    view.Passing.insert(roof);
    EXPECT_DOUBLE_EQ(Value(site, PlanAmount, 0, 0, nullptr, &view), 40.0);
    // Finished tasks hidden by a view of started ones.
    class CUnfinished : public CViewPartQuery {
    public:
        bool HasDisplaySettings() override { return true; }
        bool ShowFinished() override { return false; }
    } unfinished;
    roof->EditAct().Start = Mar(11, 8);
    roof->EditAct().Finish = Mar(15, 16);
    EXPECT_DOUBLE_EQ(Value(site, PlanAmount, 0, 0, nullptr, &unfinished), 100.0);
}

TEST_F(PlaceValuesTest, ASeriesFiltersTheTasksOfItsCell) {
    walls->ExtraForWrite().Text[0] = L"Masonry";
    CSeriesFilters series;
    series.ValueFilters = {{DataType::Task, 0, L"MASONRY"}};
    CTimeValue cell;
    cell.Series = &series;
    EXPECT_DOUBLE_EQ(Value(site, PlanAmount, 0, 0, &cell), 100.0);
    ASSERT_EQ(cell.GetSize(), 1);
    EXPECT_EQ(cell[0], walls);
}

TEST_F(PlaceValuesTest, SubPlacesAndTheLeafRule) {
    // A summary on the wing with a sub-task: with amounts summed from
    // sub-tasks only the sub-task counts.
    CTask* part = AddTask(L"Part", walls);
    part->PlaceId = north->Id;
    part->Plan.Start = walls->Plan.Start;
    part->Plan.Finish = walls->Plan.Finish;
    part->Plan.Dur = walls->Plan.Dur;
    part->Plan.Amount = 30;
    part->CalendarSpan = walls->CalendarSpan;
    project->Tasks.RenumberOutline();
    Recalc();
    double out = 0;
    EXPECT_DOUBLE_EQ(north->SumTaskValues(53, out, 0, 0, nullptr, nullptr, nullptr, nullptr), 130.0);
    project->Tasks.SetMasterFieldSetting(53, 1);
    EXPECT_DOUBLE_EQ(north->SumTaskValues(53, out, 0, 0, nullptr, nullptr, nullptr, nullptr), 30.0);

    // A field that the place list sums from sub-places asks the sub-places.
    doc.GetPlaceArray().SetMasterFieldSetting(PlanCostPlace, 1);
    EXPECT_DOUBLE_EQ(Value(site, PlanCostPlace, 0, 0), 800.0);
}

TEST_F(PlaceValuesTest, APlaceWithoutTasksProratesItsOwnValues) {
    CPlace* yard = AddPlace(4, L"Y");
    yard->Plan.Start = Mar(4, 8);
    yard->Plan.Finish = Mar(8, 16);
    yard->Plan.Dur = 40 * kHour;
    yard->Plan.Amount = 50;
    CBaseDataPtrArray collector;
    EXPECT_DOUBLE_EQ(Value(yard, PlanAmount, Mar(4, 0), Mar(5, 0)), 10.0);
    double out = 0;
    EXPECT_DOUBLE_EQ(yard->GetOwnValueInPeriod(PlanAmount, out, 0, 0, nullptr), 50.0);
    EXPECT_DOUBLE_EQ(yard->GetOwnValueInPeriod(PlanAmount, out, Mar(4, 0), Mar(5, 0), &collector), 10.0);
    ASSERT_EQ(collector.GetSize(), 1);
    EXPECT_EQ(collector[0], yard);
    // A place whose start equals its finish inside the window has no share.
    yard->Plan.Finish = yard->Plan.Start;
    EXPECT_DOUBLE_EQ(yard->GetOwnValueInPeriod(PlanAmount, out, Mar(4, 0), Mar(5, 0), nullptr), 0.0);
}

TEST_F(PlaceValuesTest, RatesWeighTheTermsOfTheTasks) {
    // Task field 86 (PlanUnitCost) is averaged: costs over amounts.
    *project->Tasks.GetFieldBits(86) |= 0x4000000;
    double out = 0;
    EXPECT_NEAR(site->SumTaskValues(86, out, 0, 0, nullptr, nullptr, nullptr, nullptr), 800.0 / 140.0, 1e-9);
    EXPECT_NEAR(site->SumTaskValues(86, out, Mar(11, 0), Mar(16, 0), nullptr, nullptr, nullptr, nullptr), 300.0 / 40.0,
                1e-9);
    // Without an amount there is nothing to weigh.
    walls->Plan.Amount = roof->Plan.Amount = 0;
    EXPECT_DOUBLE_EQ(site->SumTaskValues(86, out, 0, 0, nullptr, nullptr, nullptr, nullptr), 0.0);
}

TEST_F(PlaceValuesTest, FieldTablesOfThePlace) {
    struct Row {
        int field, child, own;
    } rows[] = {{172, 173, 173}, {174, 172, -1}, {186, 187, 187}, {188, 186, -1}, {56, -1, 56},  {58, -1, -1},
                {68, -1, -1},    {72, -1, -1},   {83, 83, 83},    {86, 86, -1},   {173, -1, 173}, {203, 203, -1},
                {51, 51, 51},    {189, 189, -1}};
    for (const Row& r : rows) {
        EXPECT_EQ(CPlace::GetChildField(r.field), r.child) << r.field;
        EXPECT_EQ(CPlace::GetOwnValueField(r.field), r.own) << r.field;
    }
    EXPECT_EQ(&north->GetValueBlock(51), &north->Plan);
    EXPECT_EQ(&north->GetValueBlock(166), &north->Tgt);
    EXPECT_EQ(&north->GetValueBlock(204), &north->Tgt);
    EXPECT_EQ(&north->GetValueBlock(205), &north->Plan);
}

TEST_F(PlaceValuesTest, TooltipsShowTheCounterpartsAndRatiosTheProgress) {
    TextFormScope plain(&TextForm::Storage, true);
    north->Act.Amount = 25;
    north->Rem.Amount = 75;
    std::wstring text;
    ASSERT_TRUE(north->GetFieldComment(51, text));
    EXPECT_EQ(text, L"Act. amount: " + north->FieldText(90) + L"\nRem. amount: " + north->FieldText(129));
    EXPECT_EQ(north->FieldText(90).rfind(L"25", 0), 0u);
    EXPECT_EQ(north->FieldText(129).rfind(L"75", 0), 0u);
    ASSERT_TRUE(north->GetFieldComment(129, text));
    EXPECT_EQ(text, L"Plan amount: " + north->FieldText(51) + L"\nAct. amount: " + north->FieldText(90));
    ASSERT_TRUE(north->GetFieldComment(69, text));
    EXPECT_EQ(text.find(L"Act. income all: "), 0u);

    EXPECT_DOUBLE_EQ(north->GetProgressRatio(0, 2), 0.25);
    EXPECT_DOUBLE_EQ(north->GetProgressRatio(51, 0), 0.25);
    north->Act.CostAll = 250;
    EXPECT_DOUBLE_EQ(north->GetProgressRatio(94, 0), 0.5);
    EXPECT_DOUBLE_EQ(north->GetProgressRatio(0, 4), 0.5);
    north->Plan.CostAll = 0;
    EXPECT_DOUBLE_EQ(north->GetProgressRatio(0, 4), 0.0);  // no planned cost
    north->Act.Dur = 20 * kHour;
    EXPECT_DOUBLE_EQ(north->GetProgressRatio(0, 1), 0.5);
}

}  // namespace
}  // namespace lumora::test
