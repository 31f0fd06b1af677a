#include <gtest/gtest.h>

#include "TaskFixture.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/records/archive/VexoArchive.h"
#include "model/core/StoredTime.h"

namespace lumora::test {
namespace {

class ProjectBudgetTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        project->SummaryTask.MustStart = At(2026, 1, 1);
        project->SummaryTask.MustFinish = At(2027, 1, 1);
    }
    CBudgetData* Row(TimeValue start, TimeValue finish) {
        for (CBaseData* d : project->Budget) {
            auto* r = static_cast<CBudgetData*>(d);
            if (r->PeriodStart == start && r->PeriodFinish == finish) return r;
        }
        return nullptr;
    }
    CBudgetData& Sum() { return project->ValueRows[1]; }
    CBudgetData& Rest() { return project->ValueRows[2]; }
};

TEST_F(ProjectBudgetTest, ANewPeriodsCostMovesTheRowSumAndTheRemainder) {
    project->ValueRows[0].Cost = 5000;
    project->RecalcBudget();
    EXPECT_DOUBLE_EQ(Rest().Cost, 5000);
    EXPECT_DOUBLE_EQ(project->SetPeriodValue(518, 1200, At(2026, 3, 1), At(2026, 4, 1)), 1200);
    ASSERT_EQ(project->Budget.GetSize(), 1);
    CBudgetData* march = Row(At(2026, 3, 1), At(2026, 4, 1));
    ASSERT_NE(march, nullptr);
    EXPECT_DOUBLE_EQ(march->Cost, 1200);
    EXPECT_DOUBLE_EQ(march->Profit, -1200);
    EXPECT_EQ(march->TimeUnit, 4);
    EXPECT_DOUBLE_EQ(Sum().Cost, 1200);
    EXPECT_DOUBLE_EQ(Rest().Cost, 3800);
    // The same period again changes its row.
    project->SetPeriodValue(519, 2000, At(2026, 3, 1), At(2026, 4, 1));
    EXPECT_EQ(project->Budget.GetSize(), 1);
    EXPECT_DOUBLE_EQ(march->Profit, 800);
    EXPECT_DOUBLE_EQ(Sum().Income, 2000);
}

TEST_F(ProjectBudgetTest, AMonthInsideAYearCountsOnceAndCoversItPartly) {
    project->SetPeriodValue(518, 1000, At(2026, 1, 1), At(2027, 1, 1));
    project->SetPeriodValue(518, 300, At(2026, 3, 1), At(2026, 4, 1));
    CBudgetData* year = Row(At(2026, 1, 1), At(2027, 1, 1));
    CBudgetData* month = Row(At(2026, 3, 1), At(2026, 4, 1));
    ASSERT_TRUE(year && month);
    EXPECT_DOUBLE_EQ(year->AccuracyAt(1), 300);
    // CostAccur shows the sub-rows' cost.
    EXPECT_FALSE(year->FieldText(35).empty());
    EXPECT_TRUE(month->FieldText(35).empty());
    EXPECT_DOUBLE_EQ(Sum().Cost, 300);
    EXPECT_EQ(year->Coverage, 1);
    EXPECT_EQ(month->Coverage, 0);
    EXPECT_EQ(year->TimeUnit, 2);

    // Windows: exactly a month's period gives that month (kind 1); a
    // quarter that months cover inside the year sums them (kind 3); a month
    // without a row takes a share of the year (kind 2).
    project->SetPeriodValue(518, 100, At(2026, 1, 1), At(2026, 2, 1));
    project->SetPeriodValue(518, 200, At(2026, 2, 1), At(2026, 3, 1));
    double value = 0;
    int kind = 0;
    bool money = false;
    EXPECT_DOUBLE_EQ(project->SumFieldInPeriod(518, value, At(2026, 3, 1), At(2026, 4, 1), kind, money), 300);
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(money);
    EXPECT_DOUBLE_EQ(project->SumFieldInPeriod(518, value, At(2026, 1, 1), At(2026, 4, 1), kind, money), 600);
    EXPECT_EQ(kind, 3);
    project->SumFieldInPeriod(518, value, At(2026, 5, 1), At(2026, 6, 1), kind, money);
    EXPECT_EQ(kind, 2);
    EXPECT_GT(value, 0);
    EXPECT_LT(value, 400);
    kind = 0;
    project->SumFieldInPeriod(517, value, At(2026, 3, 1), At(2026, 4, 1), kind, money);
    EXPECT_FALSE(money);
    EXPECT_EQ(kind, 0);
    project->SetPeriodValue(519, 900, At(2026, 6, 1), At(2026, 7, 1));
    kind = 0;
    EXPECT_DOUBLE_EQ(project->SumFieldInPeriod(519, value, At(2026, 6, 1), At(2026, 7, 1), kind, money), 900);
    EXPECT_EQ(kind, 1);
    project->SumFieldInPeriod(520, value, At(2026, 6, 1), At(2026, 7, 1), kind, money);
    double income = 0, cost = 0;
    project->SumFieldInPeriod(519, income, At(2026, 6, 1), At(2026, 7, 1), kind, money);
    project->SumFieldInPeriod(518, cost, At(2026, 6, 1), At(2026, 7, 1), kind, money);
    EXPECT_DOUBLE_EQ(value, income - cost);
    EXPECT_TRUE(money);
    EXPECT_DOUBLE_EQ(project->SumFieldInPeriod(518, value, At(2025, 3, 1), At(2025, 4, 1), kind, money), 0);
    // Fields outside the budget read 0 from every row.
    EXPECT_DOUBLE_EQ(CProject::GetBudgetValue(*year, 541), 0);
    EXPECT_DOUBLE_EQ(CProject::GetBudgetValue(*year, 518), 1000);
}

TEST_F(ProjectBudgetTest, WithoutAMustFinishTwoMonthsDoNotContainEachOther) {
    project->SummaryTask.MustFinish = 0;
    project->SetPeriodValue(518, 100, At(2026, 3, 1), At(2026, 4, 1));
    project->SetPeriodValue(518, 200, At(2026, 4, 1), At(2026, 5, 1));
    EXPECT_DOUBLE_EQ(Row(At(2026, 3, 1), At(2026, 4, 1))->AccuracyAt(1), 0);
    EXPECT_DOUBLE_EQ(Row(At(2026, 4, 1), At(2026, 5, 1))->AccuracyAt(1), 0);
    EXPECT_DOUBLE_EQ(Sum().Cost, 300);
}

TEST_F(ProjectBudgetTest, ClearingValues) {
    project->SetPeriodValue(518, 100, At(2026, 3, 1), At(2026, 4, 1));
    project->SetPeriodValue(517, 40, At(2026, 4, 1), At(2026, 5, 1));
    project->SetPeriodValue(518, 300, At(2026, 4, 1), At(2026, 5, 1));
    // The only value of a row: the row goes.
    project->ClearPeriodValue(518, At(2026, 3, 1), At(2026, 4, 1));
    EXPECT_EQ(Row(At(2026, 3, 1), At(2026, 4, 1)), nullptr);
    // One of two: the row stays.
    project->ClearPeriodValue(518, At(2026, 4, 1), At(2026, 5, 1));
    CBudgetData* april = Row(At(2026, 4, 1), At(2026, 5, 1));
    ASSERT_NE(april, nullptr);
    EXPECT_DOUBLE_EQ(april->Hours, 40);
    EXPECT_DOUBLE_EQ(april->Cost, 0);
    project->SetPeriodValue(519, 70, At(2026, 4, 1), At(2026, 5, 1));
    project->ClearBudgetField(517);
    EXPECT_DOUBLE_EQ(april->Hours, 0);
    EXPECT_DOUBLE_EQ(Sum().Income, 70);
}

TEST_F(ProjectBudgetTest, RowFieldsAndSetters) {
    auto* row = static_cast<CBudgetData*>(project->Budget.NewElement());
    row->PeriodStart = At(2026, 3, 1);
    row->PeriodFinish = At(2026, 4, 1);
    project->Budget.Add(row);
    row->Income = 250;
    EXPECT_TRUE(row->SetText(10, L"100"));
    EXPECT_DOUBLE_EQ(row->Profit, 150);
    row->SetText(12, L"10");
    EXPECT_DOUBLE_EQ(row->Cost, 100);
    EXPECT_DOUBLE_EQ(row->Income, 250);
    EXPECT_DOUBLE_EQ(row->Profit, 10);
    row->SetText(13, L"7");
    row->SetText(32, L"9");
    EXPECT_DOUBLE_EQ(row->CostTypes[0], 7);
    EXPECT_DOUBLE_EQ(row->IncomeTypes[9], 9);
    EXPECT_DOUBLE_EQ(row->GetFieldValue(13), 7);
    // Zero shows as an empty text; the period in the short date form.
    EXPECT_EQ(row->FieldText(9), L"");
    EXPECT_EQ(row->FieldText(33), L"01.03.26");
    // The period dates are what the date fields answer.
    EXPECT_EQ(row->GetDateValue(33), At(2026, 3, 1));
    EXPECT_EQ(row->GetDateValue(34), At(2026, 4, 1));
    // An open end reports the project's end.
    row->PeriodFinish = CBudgetData::kOpenEnd;
    project->SummaryTask.MustFinish = 0;
    EXPECT_EQ(row->GetFinish(), project->GetFinish());

    // A span of 6 hours keeps the unit it had.
    struct Span {
        int64_t seconds;
        int unit;
    };
    for (Span s : {Span{31 * 86400, 4}, Span{7 * 86400, 6}, Span{366 * 86400, 2}, Span{6 * 3600, 2}}) {
        row->PeriodFinish = row->PeriodStart + s.seconds;
        row->SetTimeUnitFromSpan();
        EXPECT_EQ(row->TimeUnit, s.unit) << s.seconds;
    }

    CBudgetData copy;
    row->Accuracies[0] = 5;
    copy.Assign(*row);
    EXPECT_DOUBLE_EQ(copy.Profit, 10);
    EXPECT_DOUBLE_EQ(copy.Accuracies[0], 5);
    // Values whose companion is not 0 are left out of a sum.
    CBudgetData sum;
    sum.Accumulate(*row);
    EXPECT_DOUBLE_EQ(sum.Cost, 0);
    EXPECT_DOUBLE_EQ(sum.Income, 250);
    sum.ClearValues();
    EXPECT_TRUE(sum.AllValuesZero());

    CFieldDef def;
    project->Budget.GetFieldDef(35, &def);
    EXPECT_EQ(def.CodeName, L"CostAccur");
    EXPECT_EQ(def.CaptionId, 131);
    project->Budget.GetFieldDef(3, &def);
    EXPECT_EQ(def.CaptionId, 729);
    EXPECT_TRUE(def.CodeName.empty());
}

// The accuracies are not stored: a loaded row has none until the
// calculation runs.
TEST_F(ProjectBudgetTest, ALoadedRowHasNoSubRowSums) {
    project->SetPeriodValue(518, 1000, At(2026, 1, 1), At(2027, 1, 1));
    project->SetPeriodValue(518, 300, At(2026, 3, 1), At(2026, 4, 1));
    ASSERT_NE(Row(At(2026, 1, 1), At(2027, 1, 1))->AccuracyAt(1), 0);
    CVexoArchive out;
    out.LinkAllToSelf();
    project->Budget.SerializeAll(out);
    CBudgetDataArray read;
    CVexoArchive in(out.TakeBytes());
    in.LinkAllToSelf();
    read.SerializeAll(in);
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_DOUBLE_EQ(read.GetRow(0)->Cost, 1000);
    EXPECT_DOUBLE_EQ(read.GetRow(0)->AccuracyAt(1), 0);
    EXPECT_EQ(read.GetRow(0)->TimeUnit, 2);
}

// A damaged row's period is taken into the plans' range as it is read, so
// that its time scale comes from a span without overflow.
TEST_F(ProjectBudgetTest, ADamagedRowsPeriodIsReadIntoThePlansRange) {
    struct Case {
        TimeValue start, finish;
        TimeValue readStart, readFinish;
        int32_t unit;
    } cases[] = {
        {-9222225246210228481, 293578405004115728, 0, kLastStoredTime, 2},
        {INT64_MAX, INT64_MIN, kLastStoredTime, 0, 4},
        {-1, At(2026, 1, 5), 0, At(2026, 1, 5), 2},
        {At(2026, 1, 1), CBudgetData::kOpenEnd, At(2026, 1, 1), CBudgetData::kOpenEnd, 2},
        {At(2026, 3, 1), At(2026, 4, 1), At(2026, 3, 1), At(2026, 4, 1), 4},
        {At(2026, 3, 2), At(2026, 3, 3), At(2026, 3, 2), At(2026, 3, 3), 7},
    };
    CBudgetDataArray rows;
    for (const Case& c : cases) {
        auto* row = static_cast<CBudgetData*>(rows.NewElement());
        row->PeriodStart = c.start;
        row->PeriodFinish = c.finish;
        rows.Add(row);
    }
    CVexoArchive out;
    out.LinkAllToSelf();
    rows.SerializeAll(out);
    CBudgetDataArray read;
    CVexoArchive in(out.TakeBytes());
    in.LinkAllToSelf();
    read.SerializeAll(in);
    ASSERT_EQ(read.GetSize(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CBudgetData* row = read.GetRow(static_cast<int>(i));
        EXPECT_EQ(row->PeriodStart, cases[i].readStart) << i;
        EXPECT_EQ(row->PeriodFinish, cases[i].readFinish) << i;
        EXPECT_EQ(row->TimeUnit, cases[i].unit) << i;
    }
}

TEST_F(ProjectBudgetTest, TheRowCatalogueAndColumns) {
    struct Case {
        int field;
        const wchar_t* name;
        int caption;
        CFieldDefBits flags;
    } cases[] = {
        {9, L"Hours", 47, 0x10100207},        {10, L"Cost", 44, 0x10100227},
        {11, L"Income", 45, 0x10100227},      {12, L"Profit", 46, 0x10100227},
        {13, L"Cost1", 135, 0x10100227},      {22, L"Cost10", 144, 0x10100227},
        {23, L"Income1", 145, 0x10100227},    {32, L"Income10", 154, 0x10100227},
        {33, L"PeriodStart", 42, 0x1020020b}, {34, L"PeriodFinish", 43, 0x1040020b},
        {35, L"CostAccur", 131, 0x10100227},  {36, L"IncomeAccur", 132, 0x10100227},
        {37, L"DurAccur", 134, 0x10101207},   {38, L"TimeUnit", 435, 0x10100207},
    };
    EXPECT_EQ(project->Budget.GetFieldCount(), 39);
    for (const Case& c : cases) {
        CFieldDef def;
        project->Budget.GetFieldDef(c.field, &def);
        EXPECT_EQ(def.CodeName, c.name) << c.field;
        EXPECT_EQ(def.CaptionId, c.caption) << c.field;
        EXPECT_EQ(def.Flags & ~FieldBit::Shown, c.flags & ~FieldBit::Shown) << c.field;
        EXPECT_EQ(def.TextLength, 255) << c.field;
    }
    std::vector<DefaultColumn> columns;
    project->Budget.GetDefaultColumns(columns);
    ASSERT_EQ(columns.size(), 11u);
    EXPECT_EQ(columns[1].field, 1);
    EXPECT_EQ(columns[2].field, 33);
    EXPECT_EQ(columns[10].field, 37);
    EXPECT_EQ(columns[10].width, 80);
    project->Budget.GetDefaultColumns(columns, true);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].width, 40);
}

}  // namespace
}  // namespace lumora::test
