// Period lists: consecutive calendar periods of one unit over a range.
#include <gtest/gtest.h>

#include "model/records/FieldDef.h"
#include "model/records/PeriodList.h"
#include "model/records/TimeValue.h"
#include "model/core/Time.h"

namespace lumora::test {
namespace {

TimeValue At(int y, int m, int d, int h = 0) { return TIME::MakeTime(y, m, d, h, 0, 0); }

PeriodList Build(int unit, TimeValue from, TimeValue to) {
    PeriodList list;
    BuildPeriodList(list, unit, from, to);
    return list;
}

TEST(PeriodListTest, UnitsAndTheirMargins) {
    struct Case {
        const char* what;
        int unit;
        TimeValue from, to;
        std::vector<TimeValue> starts;
        TimeValue firstFinish;
    } cases[] = {
        {"months over 15 March to 20 April run into May", PeriodUnit::Month, At(2026, 3, 15), At(2026, 4, 20),
         {At(2026, 3, 1), At(2026, 4, 1), At(2026, 5, 1)}, At(2026, 3, 31, 23) + 3599},
        {"a range inside one year gives it and the next", PeriodUnit::Year, At(2026, 2, 1), At(2026, 6, 1),
         {At(2026, 1, 1), At(2027, 1, 1)}, At(2026, 12, 31, 23) + 3599},
        {"one day gives it and the next", PeriodUnit::Day, At(2026, 5, 6, 9), At(2026, 5, 6, 17),
         {At(2026, 5, 6), At(2026, 5, 7)}, At(2026, 5, 6, 23) + 3599},
        {"half years", PeriodUnit::HalfYear, At(2026, 8, 1), At(2026, 8, 2), {At(2026, 7, 1), At(2027, 1, 1)},
         At(2026, 12, 31, 23) + 3599},
        {"quarters", PeriodUnit::Quarter, At(2026, 2, 10), At(2026, 3, 1), {At(2026, 1, 1), At(2026, 4, 1)},
         At(2026, 3, 31, 23) + 3599},
        {"four months", PeriodUnit::FourMonths, At(2026, 6, 1), At(2026, 6, 2), {At(2026, 5, 1), At(2026, 9, 1)},
         At(2026, 8, 31, 23) + 3599},
        {"two months", PeriodUnit::TwoMonths, At(2026, 2, 10), At(2026, 2, 11), {At(2026, 1, 1), At(2026, 3, 1)},
         At(2026, 2, 28, 23) + 3599},
        // 2026-05-06 is a Wednesday.
        {"weeks", PeriodUnit::Week, At(2026, 5, 6), At(2026, 5, 6), {At(2026, 5, 4), At(2026, 5, 11)},
         At(2026, 5, 10, 23) + 3599},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeriodList list = Build(c.unit, c.from, c.to);
        ASSERT_EQ(list.size(), c.starts.size());
        for (size_t k = 0; k < list.size(); ++k) EXPECT_EQ(list[k]->Start, c.starts[k]) << k;
        EXPECT_EQ(list[0]->Finish, c.firstFinish);
        // Consecutive: every period ends one second before the next.
        for (size_t k = 1; k < list.size(); ++k) EXPECT_EQ(list[k - 1]->Finish + 1, list[k]->Start) << k;
    }
}

TEST(PeriodListTest, TwoWeeksStartOnOddWeeks) {
    // 2026: week 10 starts Monday 2 March, week 11 Monday 9 March.
    ASSERT_EQ(TIME::GetWeekNumber(At(2026, 3, 4)), 10);
    PeriodList even = Build(PeriodUnit::TwoWeeks, At(2026, 3, 4), At(2026, 3, 4));
    ASSERT_FALSE(even.empty());
    EXPECT_EQ(even[0]->Start, At(2026, 2, 23));
    EXPECT_EQ(even[0]->Finish, At(2026, 3, 8, 23) + 3599);
    PeriodList odd = Build(PeriodUnit::TwoWeeks, At(2026, 3, 11), At(2026, 4, 30));
    EXPECT_EQ(odd[0]->Start, At(2026, 3, 9));
    for (size_t k = 1; k < odd.size(); ++k) {
        EXPECT_EQ(odd[k]->Start - odd[k - 1]->Start, 14 * 86400) << k;
        EXPECT_EQ(TIME::GetWeekNumber(odd[k]->Start) % 2, 1) << k;
    }
}

TEST(PeriodListTest, HoursRunToTheDayAfterTheRange) {
    PeriodList list = Build(PeriodUnit::Hour, At(2026, 5, 6, 22) + 1800, At(2026, 5, 6, 23));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->Start, At(2026, 5, 6, 22));
    EXPECT_EQ(list.back()->Start, At(2026, 5, 7));
    EXPECT_EQ(list[0]->Finish, At(2026, 5, 6, 22) + 3599);
}

TEST(PeriodListTest, UnitsWithoutPeriodsGiveNothing) {
    PeriodList list = Build(PeriodUnit::Month, At(2026, 1, 1), At(2026, 2, 1));
    ASSERT_FALSE(list.empty());
    for (int unit : {0, 1, 9, 10, 11, 12, 13, 17}) {
        BuildPeriodList(list, unit, At(2026, 1, 1), At(2026, 2, 1));
        EXPECT_TRUE(list.empty()) << unit;
    }
}

TEST(PeriodListTest, APeriodListShowsIdStartAndFinish) {
    CPeriodArray list;
    EXPECT_EQ(list.GetFieldCount(), 4);
    EXPECT_EQ(list.GetTypeName(), L"PERIOD");
    EXPECT_EQ(list.GetTypeCode(), DataType::Period);
    auto* period = static_cast<CTimeValue*>(list.NewElement());
    EXPECT_EQ(list.GetSize(), 0);
    list.Add(period);
    period->Id = 12;
    period->Start = At(2026, 3, 15);
    period->Finish = At(2026, 3, 21, 23) + 3599;
    struct Row {
        int field;
        const wchar_t* text;
    } rows[] = {{0, L"12"}, {1, L"15.03.26"}, {2, L"21.03.26"}, {3, L""}};
    for (const Row& row : rows) {
        std::wstring text = L"old";
        EXPECT_EQ(period->GetFieldText(row.field, text), 1);
        EXPECT_EQ(text, row.text) << row.field;
    }
    // Texts are not edited, and writing one reports success.
    std::wstring typed = L"01.01.27";
    EXPECT_TRUE(period->SetFieldText(1, typed));
    EXPECT_EQ(period->Start, At(2026, 3, 15));

    CFieldDef def;
    list.GetFieldDef(1, &def);
    EXPECT_EQ(def.CodeName, L"Start");
    EXPECT_EQ(def.CaptionId, 42);
    EXPECT_EQ(def.Group, 3);
    EXPECT_EQ(def.TextLength, 255);
    EXPECT_EQ(def.Flags, 0x1020020bu);
    list.GetFieldDef(2, &def);
    EXPECT_EQ(def.CodeName, L"Finish");
    EXPECT_EQ(def.CaptionId, 43);
    EXPECT_EQ(def.Flags, 0x1040020bu);
    list.GetFieldDef(0, &def);
    EXPECT_TRUE(def.CodeName.empty());
    EXPECT_EQ(def.Flags, FieldBit::Shown);

    std::vector<DefaultColumn> columns;
    list.GetDefaultColumns(columns);
    std::vector<int> fields;
    for (const DefaultColumn& c : columns) {
        fields.push_back(c.field);
        EXPECT_EQ(c.width, 40);
    }
    EXPECT_EQ(fields, (std::vector<int>{0, 0, 1, 2}));
    CPeriodArray::GetGridColumns(columns, true);
    EXPECT_EQ(columns.size(), 1u);

    // The period relates to what overlaps it, touching included.
    CTimeValue touching, after;
    touching.Start = touching.Finish = period->Finish;
    after.Start = after.Finish = period->Finish + 1;
    EXPECT_TRUE(period->IsRelatedTo(0, &touching, 0, 0));
    EXPECT_FALSE(period->IsRelatedTo(0, &after, 0, 0));
    EXPECT_FALSE(period->IsRelatedTo(0, nullptr, 0, 0));
}

}  // namespace
}  // namespace lumora::test
