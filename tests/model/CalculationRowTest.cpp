// Calculation rows: how amount, hours and the costs follow each other, the
// rates from the duration, the values taken from a task, labels, the record
// and the outline roll-up of an import.
#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/ProjectRecords.h"
#include "model/VexoArchive.h"

namespace lumora::test {
namespace {

class CalculationRowTest : public TaskTest {
protected:
    CCalculationRow* Row(const std::wstring& code, CCalculationRow* parent = nullptr) {
        auto* r = static_cast<CCalculationRow*>(rows().NewElement());
        r->RowCode = code;
        r->Parent = parent;
        rows().Insert(r, nullptr, nullptr, false);
        return r;
    }
    CCalculationRowArray& rows() { return project->CalculationRows; }
    void Set(CCalculationRow* r, int field, std::wstring text) { r->SetFieldText(field, text); }
};

TEST_F(CalculationRowTest, AmountHoursAndCostsFollowEachOther) {
    CCalculationRow* r = Row(L"A1");
    r->UnitCost.Value = 5;
    Set(r, 11, L"10");
    EXPECT_DOUBLE_EQ(r->Cost.Value, 50);
    r->HourCost.Value = 20;
    Set(r, 13, L"4");
    EXPECT_DOUBLE_EQ(r->Cost.Value, 80);
    EXPECT_DOUBLE_EQ(r->UnitCost.Value, 8);
    Set(r, 17, L"120");
    EXPECT_DOUBLE_EQ(r->UnitCost.Value, 12);
    EXPECT_DOUBLE_EQ(r->HourCost.Value, 30);
    Set(r, 29, L"3");
    EXPECT_DOUBLE_EQ(r->Cost.Value, 30);
    Set(r, 44, L"0");
    EXPECT_EQ(r->SumCosts, 0);
    Set(r, 58, L"3");
    EXPECT_EQ(r->CostType, 2);
    std::wstring text;
    r->GetFieldText(58, text);
    EXPECT_EQ(text, L"3");
}

TEST_F(CalculationRowTest, RatesFollowTheDurationAndAZeroDurationKeepsThem) {
    CCalculationRow* r = Row(L"A1");
    r->Amount.Value = 8;
    r->HoursValue.Value = 4;
    r->DayRate.Value = 7;
    r->RecalcRates();
    EXPECT_DOUBLE_EQ(r->DayRate.Value, 7);
    EXPECT_DOUBLE_EQ(r->WorkUnitHour.Value, 0.5);
    EXPECT_DOUBLE_EQ(r->GetHourRate(), 0);
    r->Duration.Seconds = 16 * 3600;
    r->RecalcRates();
    EXPECT_DOUBLE_EQ(r->DayRate.Value, 4);
    EXPECT_DOUBLE_EQ(r->HourRate.Value, 0.5);
    EXPECT_DOUBLE_EQ(r->GetHourRate(), 0.25);
    EXPECT_DOUBLE_EQ(r->GetFieldValue(36), 2);  // in 8-hour days
    EXPECT_EQ(r->GetDuration().Seconds, 16 * 3600);
}

TEST_F(CalculationRowTest, LabelsJoinTheirPartsWithTwoBlanks) {
    CCalculationRow* r = Row(L"A1");
    r->RowName = L"Wall";
    std::wstring text;
    r->GetLabel(text, 12);
    EXPECT_EQ(text, L"A1  Wall");
    r->GetLabel(text, 5);
    EXPECT_EQ(text, L"");
}

TEST_F(CalculationRowTest, ARowTakesItsTasksValues) {
    CPlace* place = AddPlace(1, L"P");
    CTask* t = AddTask(L"Walls");
    t->SetPlace(place, false);
    t->Plan.Amount = 12;
    t->Plan.Hour = 6;
    t->Plan.Dur = 2 * 28800;
    t->Plan.Start = At(2024, 3, 4, 8);
    t->Plan.Finish = At(2024, 3, 5, 16);
    t->LateStart = At(2024, 3, 6, 8);
    t->Unit = L"m2";
    CCalculationRow* r = Row(L"A1");
    r->HourCost.Value = 10;
    r->SecondDuration.Seconds = 100;

    r->SetFromTask(*t);

    EXPECT_EQ(r->Task, t);
    EXPECT_EQ(r->Place, place);
    EXPECT_EQ(r->TaskId, t->Id);
    EXPECT_EQ(r->Times[0], t->Plan.Start);
    EXPECT_EQ(r->Times[1], t->Plan.Finish);
    EXPECT_EQ(r->Times[2], t->LateStart);
    EXPECT_DOUBLE_EQ(r->Amount.Value, 12);
    EXPECT_DOUBLE_EQ(r->Cost.Value, 60);
    EXPECT_EQ(r->Duration.Seconds, 2 * 28800);
    EXPECT_EQ(r->SecondDuration.Seconds, 0);
    EXPECT_EQ(r->Unit, L"m2");
    EXPECT_TRUE(r->IsRelatedTo(1, t, 0, 0));
    EXPECT_TRUE(r->IsRelatedTo(7, place, 0, 0));
    EXPECT_TRUE(r->IsRelatedTo(9, project, 0, 0));
}

TEST_F(CalculationRowTest, TheRecordRelinksTheTaskAndThePlaceButNoAssignment) {
    CPlace* place = AddPlace(4, L"P");
    CTask* t = AddTask(L"Walls");
    CCalculationRow* r = Row(L"A1");
    r->Task = t;
    r->Place = place;
    r->Assignment = AddAssignment(t);
    r->Amount.Value = 10;
    r->Cost.Value = 40;
    r->FurtherCosts[3].Value = 7;

    CVexoArchive out;
    out.Version.SetCurrent();
    out.LinkAllToSelf();
    out.Document = &doc;
    r->Serialize(out);
    CVexoArchive in(out.TakeBytes());
    in.Version.SetCurrent();
    in.LinkAllToSelf();
    in.Document = &doc;
    auto* back = static_cast<CCalculationRow*>(rows().NewElement());
    back->Serialize(in);

    EXPECT_EQ(back->Task, t);
    EXPECT_EQ(back->Place, place);
    EXPECT_EQ(back->Assignment, nullptr);
    std::wstring text = L"x";
    back->GetFieldText(39, text);
    EXPECT_EQ(text, L"");
    EXPECT_DOUBLE_EQ(back->UnitCost.Value, 4);
    EXPECT_DOUBLE_EQ(back->FurtherCosts[3].Value, 7);
    delete back;
}

TEST_F(CalculationRowTest, TheRollUpSumsDescendantsAndCountsRowsWithoutTasks) {
    CCalculationRow* top = Row(L"1");
    CCalculationRow* group = Row(L"1.1", top);
    for (int i = 0; i < 3; ++i) {
        CCalculationRow* leaf = Row(L"leaf", group);
        leaf->Amount.Value = 2;
        leaf->Cost.Value = 10;
        leaf->HoursValue.Value = 1;
        leaf->SumCosts = i == 0 ? 0 : 1;
    }
    CCalculationRow* withTask = Row(L"1.2", top);
    withTask->Task = AddTask(L"T");
    withTask->Amount.Value = 5;
    group->Amount.Value = 99;  // an old total goes

    rows().RollUpOutline();

    std::wstring text;
    group->GetFieldText(63, text);
    EXPECT_EQ(text, L"3");
    EXPECT_DOUBLE_EQ(group->Amount.Value, 6);
    EXPECT_DOUBLE_EQ(group->Cost.Value, 20);
    EXPECT_DOUBLE_EQ(group->HoursValue.Value, 3);
    EXPECT_DOUBLE_EQ(top->Amount.Value, 11);
    EXPECT_DOUBLE_EQ(top->Cost.Value, 20);
    EXPECT_EQ(top->Unassigned, 1);  // the group; the row with a task counts none
    withTask->GetFieldText(0, text);
    EXPECT_EQ(text, L"0");
}

TEST_F(CalculationRowTest, TheCatalogueOffersItsOwnFields) {
    CFieldDef def;
    rows().GetFieldDef(17, &def);
    EXPECT_EQ(def.CodeName, L"Cost");
    rows().GetFieldDef(46, &def);
    EXPECT_EQ(def.GetCaption(), L"TA-koodi");
    EXPECT_TRUE(rows().IsFieldShown(62, &def));
    EXPECT_FALSE(rows().IsFieldShown(15, &def));
    EXPECT_FALSE(rows().IsFieldShown(1, &def));
    std::vector<DefaultColumn> columns;
    rows().GetDefaultColumns(columns);
    ASSERT_EQ(columns.size(), 14u);
    EXPECT_EQ(columns[4].field, 10);
    EXPECT_EQ(columns[4].width, 100);
}

}  // namespace
}  // namespace lumora::test
