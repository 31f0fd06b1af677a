// Relative period expressions: spans and labels on a pinned clock, and the
// values of period-value fields.
#include "FormulaFixture.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {
namespace {

TimeValue At(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return TIME::MakeTime(y, m, d, h, mi, s); }

TEST_F(FormulaTest, RelativePeriodTable) {
    project->StatusTime = At(2024, 3, 20, 14);
    project->SummaryTask.ExtraForWrite().Text[0] = L"2023";
    struct Row {
        TimeValue now;
        const wchar_t* expression;
        TimeValue start, end;
        const wchar_t* label;
    } rows[] = {
        {At(2024, 3, 15, 9), L"year=now", At(2024, 1, 1), At(2024, 12, 31, 23, 59, 59), L"2024"},
        // The step counts calendar years, from the first and the last day.
        {At(2024, 12, 31, 9), L"year=now+1", At(2025, 1, 1), At(2025, 12, 31, 23, 59, 59), L"2025"},
        {At(2024, 1, 1, 9), L"year=now-1", At(2023, 1, 1), At(2023, 12, 31, 23, 59, 59), L"2023"},
        {At(2024, 1, 15), L"month=now-1", At(2023, 12, 1), At(2023, 12, 31, 23, 59, 59), L"12.23"},
        {At(2024, 1, 15), L"month=timenow+1", At(2024, 4, 1), At(2024, 4, 30, 23, 59, 59), L"04.24"},
        {At(2024, 5, 15), L"quarter=now", At(2024, 4, 1), At(2024, 6, 30, 23, 59, 59), L"2.2024"},
        {At(2024, 5, 15), L"quarter=now+1", At(2024, 4, 1), At(2024, 6, 30, 23, 59, 59), L"2.2024"},
        {At(2024, 5, 15), L"quarter=now+3", At(2024, 7, 1), At(2024, 9, 30, 23, 59, 59), L"3.2024"},
        {At(2024, 5, 15), L"quarter=now-5", At(2023, 10, 1), At(2023, 12, 31, 23, 59, 59), L"4.2023"},
        {At(2024, 3, 13, 10), L"week=now", At(2024, 3, 11), At(2024, 3, 17, 23, 59, 59), L"11.2024"},
        {At(2024, 3, 13, 10), L"WEEK=NOW-1", At(2024, 3, 4), At(2024, 3, 10, 23, 59, 59), L"10.2024"},
        {At(2024, 3, 13, 10), L"week=month(now)+1", At(2024, 3, 4), At(2024, 3, 10, 23, 59, 59), L"10.2024"},
        {At(2024, 3, 13, 10), L"week=timenow", At(2024, 3, 18), At(2024, 3, 24, 23, 59, 59), L"12.2024"},
        // The week of New Year belongs to the year of its Thursday.
        {At(2025, 1, 1, 10), L"week=now", At(2024, 12, 30), At(2025, 1, 5, 23, 59, 59), L"1.2025"},
        {At(2024, 3, 13, 10), L"day=now+2", At(2024, 3, 15), At(2024, 3, 15, 23, 59, 59), L"15.03.24"},
        {At(2024, 3, 13, 10), L"day=timenow", At(2024, 3, 20), At(2024, 3, 20, 23, 59, 59), L"20.03.24"},
        {At(2024, 3, 13), L"halfyear=1.7.2024", At(2024, 7, 1), At(2024, 12, 31, 23, 59, 59), L""},
        {At(2024, 3, 13), L"halfyear=1.1.2024", At(2024, 1, 1), At(2024, 12, 31, 23, 59, 59), L""},
        {At(2024, 3, 13), L"period=1.1.2024;1.2.2024", At(2024, 1, 1), At(2024, 1, 31, 23, 59, 59), L""},
        {At(2024, 3, 13), L"year={year}", At(2023, 1, 1), At(2023, 12, 31, 23, 59, 59), L"2023"},
    };
    for (const Row& r : rows) {
        TIME::SetFixedNow(r.now);
        TimeValue start = 0, end = 0;
        std::wstring label = L"old";
        EXPECT_TRUE(CBaseHier::MatchRelativePeriod(&list, r.expression, start, end, &label)) << r.expression;
        EXPECT_EQ(start, r.start) << r.expression;
        EXPECT_EQ(end, r.end) << r.expression;
        EXPECT_EQ(label, r.label) << r.expression;
    }
    for (const wchar_t* none : {L"period=1.1.2024", L"cost", L"", L"month=nonsense", L"year=now+500"}) {
        TimeValue start = 7, end = 7;
        EXPECT_FALSE(CBaseHier::MatchRelativePeriod(&list, none, start, end)) << none;
        EXPECT_EQ(start, 0) << none;
        EXPECT_EQ(end, 0) << none;
    }
}

TEST_F(FormulaTest, PeriodValueFieldsReadTheirSourceInTheSpan) {
    item->start = At(2024, 3, 4, 8);
    item->finish = At(2024, 3, 8, 16);
    item->numbers[3] = 40;
    double result = -1;
    bool actual = true;
    // Without a source field the result stays.
    EXPECT_EQ(item->GetRelativePeriodValue(&list, 15, result, actual), -1);
    EXPECT_FALSE(actual);
    list.SetMasterFieldOption(15, 3);
    EXPECT_EQ(item->GetRelativePeriodValue(&list, 15, result, actual), 40);
    list.SetMasterFieldCaption(15, L"period=4.3.2024;6.3.2024");
    // Two of the five working days.
    EXPECT_NEAR(item->GetRelativePeriodValue(&list, 15, result, actual), 16, 1e-9);
    EXPECT_NEAR(result, 16, 1e-9);
    list.SetMasterFieldCaption(15, L"week=now");
    TIME::SetFixedNow(At(2024, 3, 13));
    EXPECT_NEAR(item->GetRelativePeriodValue(&list, 15, result, actual), 0, 1e-9);
    TIME::SetFixedNow(At(2024, 3, 6));
    EXPECT_NEAR(item->GetRelativePeriodValue(&list, 15, result, actual), 40, 1e-9);
    list.SetMasterFieldCaption(15, L"period=4.3.2024");
    result = 5;
    EXPECT_EQ(item->GetRelativePeriodValue(&list, 15, result, actual), 0);
    EXPECT_EQ(result, 5);
}

}  // namespace
}  // namespace lumora::test
