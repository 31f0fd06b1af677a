// Period lists: consecutive calendar periods of one unit over a range.
#include <gtest/gtest.h>

#include "model/PeriodList.h"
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

}  // namespace
}  // namespace lumora::test
