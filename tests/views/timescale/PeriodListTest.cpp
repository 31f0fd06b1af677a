#include <gtest/gtest.h>

#include "model/calendars/WorkWeek.h"
#include "views/timescale/ChartFixture.h"
#include "views/timescale/PeriodList.h"

using namespace lumora;
using namespace lumora::test;

namespace {

using PeriodListTest = ChartTest;

TimeValue T(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return TIME::MakeTime(y, m, d, h, mi, s); }

TEST_F(PeriodListTest, CalendarUnitsReachTheirClosingPeriods) {
    struct Case {
        int unit;
        TimeValue start, end;
        size_t count;
        TimeValue first, last;
    } cases[] = {
        {2, T(2024, 3, 1), T(2024, 6, 30), 2, T(2024, 1, 1), T(2025, 1, 1)},
        {2, T(2024, 3, 1), T(2024, 12, 31), 3, T(2024, 1, 1), T(2026, 1, 1)},
        {4, T(2024, 1, 15), T(2024, 3, 20), 4, T(2024, 1, 1), T(2024, 4, 1)},
        {3, T(2024, 2, 1), T(2024, 5, 1), 3, T(2024, 1, 1), T(2024, 7, 1)},
        {14, T(2024, 2, 1), T(2024, 5, 1), 2, T(2024, 1, 1), T(2024, 7, 1)},
        {16, T(2024, 2, 1), T(2024, 5, 1), 3, T(2024, 1, 1), T(2024, 9, 1)},
        // A fortnight list whose start lies in an even week starts a week
        // earlier.
        {5, T(2024, 1, 10), T(2024, 1, 20), 3, T(2024, 1, 1), T(2024, 1, 29)},
        {6, T(2024, 1, 10), T(2024, 1, 20), 3, T(2024, 1, 8), T(2024, 1, 22)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << k.unit);
        CPeriodList list;
        chart->BuildTimeValues(list, k.unit, k.start, k.end);
        ASSERT_EQ(static_cast<size_t>(list.GetSize()), k.count);
        EXPECT_EQ(list[0].Start, k.first);
        EXPECT_EQ(list[list.GetSize() - 1].Start, k.last);
        for (int i = 1; i < list.GetSize(); ++i) EXPECT_EQ(list[i].Start, list[i - 1].Finish + 1);
    }
    for (int unit : {0, 1, 10, 11, 12, 13, 18}) {
        CPeriodList list;
        chart->BuildTimeValues(list, unit, T(2024, 1, 1), T(2024, 12, 31));
        EXPECT_TRUE(list.IsEmpty()) << unit;
    }
    CPeriodList list;
    EXPECT_THROW(list[0], CInvalidArgException);
}

TEST_F(PeriodListTest, DaysByTheWorkWeekKeepTheLastDay) {
    CPeriodList plain;
    // Monday to Saturday: five working days, and the Saturday the list ends on.
    chart->BuildTimeValues(plain, 7, T(2024, 1, 8, 9), T(2024, 1, 12, 15));
    ASSERT_EQ(plain.GetSize(), 6);
    EXPECT_EQ(plain[5].Start, T(2024, 1, 13));
    EXPECT_EQ(plain[0].Finish, T(2024, 1, 8, 23, 59, 59));

    CWorkWeek week;
    for (int d = 1; d <= 7; ++d) week.Days[d].Clear();
    for (int d = 1; d <= 5; ++d) {
        week.Days[d].Start[0] = 8 * 3600;
        week.Days[d].End[0] = 12 * 3600;
        week.Days[d].Start[1] = 13 * 3600;
        week.Days[d].End[1] = kStoredMidnight;
        week.Days[d].CalcWorkTime();
    }
    CPeriodList intervals;
    chart->BuildTimeValues(intervals, 7, T(2024, 1, 8), T(2024, 1, 9), 0, &week);
    // Two days of two intervals; the Wednesday after ends the list.
    ASSERT_EQ(intervals.GetSize(), 6);
    EXPECT_EQ(intervals[0].Start, T(2024, 1, 8, 8));
    EXPECT_EQ(intervals[0].Finish, T(2024, 1, 8, 12));
    EXPECT_EQ(intervals[1].Finish, T(2024, 1, 9));
}

TEST_F(PeriodListTest, MilestoneCutsHaveNoClosingPeriod) {
    const TimeValue s = T(2024, 1, 1), e = T(2024, 3, 1);
    CPeriodList none;
    chart->BuildTimeValues(none, 9, s, e);
    ASSERT_EQ(none.GetSize(), 1);
    EXPECT_EQ(none[0].Start, s);
    EXPECT_EQ(none[0].Finish, e);

    CPeriodList empty;
    chart->BuildTimeValues(empty, 17, s, s);
    ASSERT_EQ(empty.GetSize(), 1);
    EXPECT_EQ(empty[0].Start, empty[0].Finish);

    ASSERT_TRUE(doc.AddMilestoneSpan(s, s));
    ASSERT_TRUE(doc.AddMilestoneSpan(T(2024, 2, 1), T(2024, 2, 1)));
    // Beyond 2038 the bounds still sort.
    ASSERT_TRUE(doc.AddMilestoneSpan(T(2040, 5, 1), T(2040, 5, 1)));
    CPeriodList cut;
    chart->BuildTimeValues(cut, 9, s, e);
    ASSERT_EQ(cut.GetSize(), 3);
    EXPECT_EQ(cut[0].Start, s);
    EXPECT_EQ(cut[0].Finish, T(2024, 2, 1));
    EXPECT_EQ(cut[1].Finish, e);
    EXPECT_EQ(cut[2].Start, e);
    EXPECT_EQ(cut[2].Finish, T(2040, 5, 1));
}

}  // namespace
