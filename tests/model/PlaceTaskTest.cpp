// Place tasks: a task's values on each of its places.
#include <gtest/gtest.h>

#include <optional>

#include "TaskFixture.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/records/TimeValue.h"
#include "model/core/Globals.h"

namespace lumora::test {
namespace {

class PlaceTaskTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        mark.emplace(DecimalSeparator, L".");
        task = AddTask(L"Walls");
        for (int i = 0; i < 3; ++i) {
            CPlace* place = AddPlace(10 + i, L"F" + std::to_wstring(i));
            place->Name = L"Floor " + std::to_wstring(i);
            auto pt = std::make_unique<CPlaceTask>(task);
            pt->LocationID = place->Id;
            pt->PlanAmount = 10.0 * (i + 1);
            pt->PlanDur = CPeriod(static_cast<int64_t>(28800));
            task->PlaceTasks.push_back(std::move(pt));
        }
    }
    void TearDown() override { mark.reset(); }
    CPlaceTask* Pt(int i) { return static_cast<CPlaceTask*>(task->PlaceTasks[static_cast<size_t>(i)].get()); }
    CTask* task = nullptr;
    std::optional<ValueGuard<std::wstring>> mark;
};

TEST_F(PlaceTaskTest, CatalogueWithDistinctExportNames) {
    CPlaceTaskArray& list = project->PlaceTaskList;
    EXPECT_EQ(list.GetFieldCount(), 21);
    EXPECT_EQ(list.GetTypeCode(), 36);
    EXPECT_EQ(list.GetTypeName(), L"PlaceTask");
    EXPECT_EQ(list.GetTableName(), L"PlaceTask");
    const wchar_t* names[] = {L"PlanAmount", L"ActAmount", L"PlanDur", L"ActDur",
                              L"PlanHour",   L"ActHour",   L"PlanCostAll", L"ActCostAll"};
    for (int f = 10; f <= 17; ++f) {
        CFieldDef def;
        list.GetFieldDef(f, &def);
        EXPECT_EQ(def.CodeName, names[f - 10]);
        EXPECT_EQ(list.FindField(names[f - 10], 1), f);
    }
    CFieldDef def;
    Pt(0)->GetFieldDef(9, &def);
    EXPECT_EQ(def.CodeName, L"Place");
    EXPECT_EQ(def.ProjectXmlName, L"Place");
    EXPECT_EQ(Pt(0)->GetFieldCaptionRef(12), LoadResString(183));
    std::vector<DefaultColumn> columns;
    list.GetDefaultColumns(columns);
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[2].field, 9);
    EXPECT_EQ(columns[4].field, 14);
    std::unique_ptr<CBaseData> a(list.NewElement()), b(list.NewElement());
    EXPECT_EQ(b->Id, a->Id + 1);
}

TEST_F(PlaceTaskTest, TextsValuesAndSetters) {
    CPlaceTask* pt = Pt(1);
    EXPECT_EQ(pt->FieldText(9), L"Floor 1");
    EXPECT_EQ(pt->GetPlace(), doc.GetPlaceArray().FindPlaceById(11));
    pt->LocationID = 999;
    EXPECT_EQ(pt->FieldText(9), L"");
    EXPECT_EQ(pt->GetPlace(), nullptr);
    pt->LocationID = 11;
    struct Case {
        int field;
        const wchar_t* text;
        double value;
    } cases[] = {
        {11, L"4.5", 4.5}, {14, L"16", 16}, {15, L"12.25", 12.25}, {16, L"1500", 1500}, {17, L"700.5", 700.5},
    };
    for (const Case& c : cases) {
        std::wstring t = c.text;
        EXPECT_TRUE(pt->SetFieldText(c.field, t));
        EXPECT_DOUBLE_EQ(pt->FieldValue(c.field), c.value) << c.field;
        double out = -1;
        pt->GetFieldValue(c.field, &out);
        EXPECT_DOUBLE_EQ(out, c.value);
        EXPECT_FALSE(pt->FieldText(c.field).empty());
    }
    EXPECT_DOUBLE_EQ(pt->FieldValue(12), 28800);
    double untouched = 7;
    EXPECT_EQ(pt->GetFieldValue(18, &untouched), 0);
    EXPECT_EQ(untouched, 7);
    // Durations in the project's unit; a setter marks the document for the
    // run.
    doc.RecalcNeeded = false;
    Pt(0)->PlanDur = CPeriod(static_cast<int64_t>(2 * 28800));
    std::wstring t = Pt(0)->FieldText(12);
    ASSERT_FALSE(t.empty());
    pt->SetFieldText(12, t);
    EXPECT_EQ(pt->PlanDur.Seconds, 2 * 28800);
    EXPECT_TRUE(doc.RecalcNeeded);
    // The dates are shown, never set.
    pt->EarlyStart = At(2024, 3, 4, 8);
    EXPECT_FALSE(pt->FieldText(18).empty());
    EXPECT_TRUE(pt->FieldText(19).empty());
    t = L"01.01.24";
    pt->SetFieldText(18, t);
    EXPECT_EQ(pt->EarlyStart, At(2024, 3, 4, 8));
    // Related elements: the task and the place.
    EXPECT_TRUE(pt->IsRelatedTo(DataType::Task, task, 0, 0));
    EXPECT_TRUE(pt->IsRelatedTo(DataType::Place, doc.GetPlaceArray().FindPlaceById(11), 0, 0));
    EXPECT_FALSE(pt->IsRelatedTo(DataType::Place, doc.GetPlaceArray().FindPlaceById(10), 0, 0));
    EXPECT_FALSE(pt->IsRelatedTo(DataType::Assignment, task, 0, 0));
}

TEST_F(PlaceTaskTest, ThePlannedAmountScalesTheDurationAndSumsIntoTheTask) {
    CPlaceTask* pt = Pt(0);
    std::wstring t = L"20";
    pt->SetFieldText(10, t);  // from 10 to 20
    EXPECT_EQ(pt->PlanDur.Seconds, 2 * 28800);
    EXPECT_DOUBLE_EQ(task->Plan.Amount, 20 + 20 + 30);
    pt->PlanAmount = 0.0;
    const int64_t before = pt->PlanDur.Seconds;
    t = L"5";
    pt->SetFieldText(10, t);  // from 0
    EXPECT_EQ(pt->PlanDur.Seconds, before);
    EXPECT_DOUBLE_EQ(task->Plan.Amount, 5 + 20 + 30);
}

TEST_F(PlaceTaskTest, ValuesInAWindow) {
    CPlaceTask* pt = Pt(0);
    pt->PlanAmount = 8.0;
    pt->EarlyStart = At(2024, 3, 4, 8);
    pt->EarlyFinish = At(2024, 3, 4, 16);
    // Whole, half and none of its working time.
    EXPECT_DOUBLE_EQ(pt->FieldValue(10), 8);
    double out = 0;
    EXPECT_DOUBLE_EQ(pt->GetPeriodValue(10, out, 0, 0, nullptr), 8);
    EXPECT_DOUBLE_EQ(pt->GetPeriodValue(10, out, At(2024, 3, 4, 12), At(2024, 3, 5)), 4);
    EXPECT_DOUBLE_EQ(out, 4);
    EXPECT_DOUBLE_EQ(pt->GetPeriodValue(10, out, At(2024, 3, 5), At(2024, 3, 6)), 0);
    // Touching the window only: nothing.
    EXPECT_DOUBLE_EQ(pt->GetPeriodValue(10, out, At(2024, 3, 4, 16), At(2024, 3, 5)), 0);
    // Without a duration, lying inside: the whole value.
    pt->PlanDur = CPeriod(static_cast<int64_t>(0));
    pt->EarlyFinish = pt->EarlyStart;
    EXPECT_DOUBLE_EQ(pt->GetPeriodValue(10, out, At(2024, 3, 4), At(2024, 3, 5)), 8);
    // A cell collects the contributing place tasks.
    CTimeValue cell;
    pt->GetValueInPeriod(10, out, At(2024, 3, 4), At(2024, 3, 5), &cell);
    ASSERT_EQ(cell.GetSize(), 1);
    EXPECT_EQ(cell.GetAt(0), pt);
}

TEST_F(PlaceTaskTest, SpreadingFollowsThePlannedAmounts) {
    task->Plan.Amount = 120;
    task->EditAct().Amount = 60;
    task->Plan.Dur = 6 * 28800;
    task->Plan.CostAll = 600;
    task->EditAct().CostAll = 300;
    CPlaceTask::SpreadTaskValues(*task);
    EXPECT_DOUBLE_EQ(Pt(0)->PlanAmount.Value, 20);
    EXPECT_DOUBLE_EQ(Pt(2)->PlanAmount.Value, 60);
    EXPECT_EQ(Pt(1)->PlanDur.Seconds, 2 * 28800);
    double plan = 0, act = 0;
    for (int i = 0; i < 3; ++i) {
        plan += Pt(i)->PlanCostAll.Value;
        act += Pt(i)->ActCostAll.Value;
    }
    EXPECT_DOUBLE_EQ(plan, 600);
    EXPECT_DOUBLE_EQ(act, 300);
    // All amounts 0: nothing changes.
    for (int i = 0; i < 3; ++i) Pt(i)->PlanAmount = 0.0;
    Pt(0)->PlanDur = CPeriod(static_cast<int64_t>(5));
    CPlaceTask::SpreadTaskValues(*task);
    EXPECT_EQ(Pt(0)->PlanDur.Seconds, 5);
}

TEST_F(PlaceTaskTest, ARecordRoundTripKeepsTheValuesAndFindsThePlace) {
    CPlaceTask* pt = Pt(2);
    pt->ActHour = 3.5;
    pt->PlanCostAll = 99.0;
    pt->EarlyStart = 1000;
    pt->ActMoment = 2000;
    pt->EarlyFinish = 3000;
    pt->PlanDur.Seconds = 0x7fffffffLL + 50;
    CVexoArchive out;
    pt->Serialize(out);
    EXPECT_EQ(pt->PlanDur.Seconds, 0x7fffffffLL);
    CVexoArchive in(out.Bytes());
    CPlaceTask back(task);
    back.Serialize(in);
    EXPECT_DOUBLE_EQ(back.PlanAmount.Value, 30);
    EXPECT_DOUBLE_EQ(back.ActHour.Value, 3.5);
    EXPECT_DOUBLE_EQ(back.PlanCostAll.Value, 99);
    EXPECT_EQ(back.ActMoment, 2000);
    EXPECT_EQ(back.EarlyFinish, 3000);
    EXPECT_EQ(back.LocationID, 12);
    EXPECT_EQ(back.Place, doc.GetPlaceArray().FindPlaceById(12));
}

}  // namespace
}  // namespace lumora::test
