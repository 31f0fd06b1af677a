// The lanes of grouped chart rows and the period steps of bar texts.
#include <gtest/gtest.h>

#include "views/gantt/GanttFixture.h"

namespace lumora::test {
namespace {

TimeValue T(int day, int hour) { return TIME::MakeTime(2024, 1, day, hour); }

TEST_F(GanttTest, OverlappingBarsTakeLanesAndTouchingOnesShare) {
    CTask* summary = AddTask(T(8, 8), T(19, 16));
    summary->BarSubRows = 1;
    ShowRows({summary});
    // Combined bars: elements of a row share it in lanes.
    chart->Data.SeparateBars = 0;
    // Friday 12 January to Monday 15 January overlaps a task of the weekend
    // only; the working week 8 to 12 January holds the rest.
    CTask* a = AddTask(T(8, 8), T(12, 16), summary);
    CTask* b = AddTask(T(9, 8), T(9, 16), summary);
    CTask* c = AddTask(T(11, 8), T(11, 16), summary);
    CTask* touching = AddTask(T(12, 16), T(15, 16), summary);
    CTask* weekendOnly = AddTask(T(13, 8), T(14, 16), summary);
    struct Case {
        const char* what;
        std::vector<CBaseData*> elements;
        std::vector<int> lanes;
    } cases[] = {
        {"B and C overlap A, not each other", {a, b, c}, {0, 1, 1}},
        {"a finish at the next start", {a, touching}, {0, 0}},
        {"common time on the weekend only", {touching, weekendOnly}, {0, 0}},
    };
    for (const auto& k : cases) {
        int count = 0;
        std::vector<int> lanes;
        float h = chart->CalcRowLanes(0, count, k.elements, lanes);
        EXPECT_EQ(lanes, k.lanes) << k.what;
        int expected = *std::max_element(k.lanes.begin(), k.lanes.end()) + 1;
        EXPECT_EQ(count, expected) << k.what;
        EXPECT_FLOAT_EQ(h, table.GetLayoutRowHeight() * static_cast<float>(expected)) << k.what;
    }
    // More lanes than the window holds: 0.8 of its height.
    std::vector<CBaseData*> many;
    for (int i = 0; i < 30; ++i) many.push_back(AddTask(T(9, 8), T(10, 16), summary));
    int count = 0;
    std::vector<int> lanes;
    float h = chart->CalcRowLanes(0, count, many, lanes);
    EXPECT_EQ(count, 30);
    EXPECT_FLOAT_EQ(h, 0.8f * static_cast<float>(chart->GetClientSize().y));
    // A plain task row has no lanes.
    CTask* plain = AddTask(T(8, 8), T(9, 16));
    ShowRows({plain});
    count = -1;
    EXPECT_FLOAT_EQ(chart->CalcRowLanes(0, count, {a, b}, lanes), table.GetLayoutRowHeight());
    EXPECT_EQ(count, -1);
}

TEST_F(GanttTest, PeriodBoundariesStepByKindAndStopAtTheLimit) {
    const TimeValue limit = TIME::MakeTime(2024, 6, 1);
    struct Case {
        const char* what;
        int kind;
        TimeValue from, next;
    } cases[] = {
        {"week: the next Monday", 6, T(10, 10), T(15, 0)},
        {"fortnight: the next odd week", 5, T(10, 10), T(15, 0)},
        {"fortnight from its own first week", 5, T(3, 10), T(15, 0)},
        {"day: midnight", 7, T(10, 10), T(11, 0)},
        {"day at midnight: the next one", 7, T(11, 0), T(12, 0)},
        {"month", 4, T(10, 10), TIME::MakeTime(2024, 2, 1)},
        {"quarter", 3, T(10, 10), TIME::MakeTime(2024, 4, 1)},
        {"year: past the limit", 2, T(10, 10), limit},
        {"hours have no step", 8, T(10, 10), T(10, 10)},
    };
    chart->PrepareGeometry();
    for (const auto& k : cases) {
        TimeValue cursor = k.from;
        EXPECT_EQ(chart->NextPeriodBoundary(k.kind, cursor, limit), k.next) << k.what;
        EXPECT_EQ(cursor, k.next) << k.what;
    }
}

TEST_F(GanttTest, AutomaticPeriodsFollowThePixelsPerDay) {
    struct Case {
        const char* what;
        TimeValue start, end;
        int kind;  // the kind the automatic step equals; 0 none
    } cases[] = {
        {"about 15 pixels a day: weeks", TIME::MakeTime(2024, 1, 1), TIME::MakeTime(2024, 3, 1), 6},
        {"about 0.05 pixels a day: years", TIME::MakeTime(1990, 1, 1), TIME::MakeTime(2040, 1, 1), 2},
        {"above 100 pixels a day: no step", TIME::MakeTime(2024, 1, 8), TIME::MakeTime(2024, 1, 10), 0},
    };
    for (const auto& k : cases) {
        view.Start = k.start;
        view.End = k.end;
        chart->PrepareGeometry();
        float perDay = (chart->TimeToX(k.start + 31536000) - chart->TimeToX(k.start)) / 365.0f;
        TimeValue from = k.start + 3 * 86400 + 36000, limit = k.end + 40 * 86400;
        TimeValue automatic = from, fixed = from;
        chart->NextPeriodBoundary(1, automatic, limit);
        if (k.kind) chart->NextPeriodBoundary(k.kind, fixed, limit);
        EXPECT_EQ(automatic, fixed) << k.what << " at " << perDay << " pixels a day";
    }
}

}  // namespace
}  // namespace lumora::test
