// The work-time arithmetic: the worked examples and boundary cases as tables
// (each case run by the fast operations and by the plain day walk), and
// random calendars on which the fast operations must agree with the walk and
// the operations with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "model/calendars/Calendar.h"
#include "model/core/Time.h"

namespace lumora::test {
namespace {

constexpr TimeValue H = 3600;
constexpr TimeValue D = 86400;
const TimeValue Mon = TIME::MakeTime(2024, 1, 8);  // a Monday
const TimeValue Tue = Mon + D, Wed = Mon + 2 * D, Thu = Mon + 3 * D, Fri = Mon + 4 * D, Sat = Mon + 5 * D;
const TimeValue PrevFri = Mon - 3 * D, NextMon = Mon + 7 * D;

enum Op { Add, Sub, Work };
struct Case {
    const char* what;
    Op op;
    TimeValue a;
    int64_t d;  // seconds, or the second time for Work
    int64_t expected;
};

void RunCases(const CCalendar& cal, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.op) {
            case Add:
                EXPECT_EQ(cal.AddWorkTime(c.a, c.d), c.expected);
                EXPECT_EQ(cal.AddWorkTimeByDays(c.a, c.d), c.expected);
                break;
            case Sub:
                EXPECT_EQ(cal.SubtractWorkTime(c.a, c.d), c.expected);
                EXPECT_EQ(cal.SubtractWorkTimeByDays(c.a, c.d), c.expected);
                break;
            case Work:
                EXPECT_EQ(cal.GetWorkTime(c.a, c.d), c.expected);
                EXPECT_EQ(cal.GetWorkTimeByDays(c.a, c.d), c.expected);
                break;
        }
    }
}

void SetWeekdays(CCalendar& cal, const wchar_t* times) {
    for (int d = 1; d <= 5; ++d) cal.WorkWeek.Days[d].ParseTimes(times);
    cal.RecalcWorkTimes();
}

TEST(WorkTime, WorkedExamplesOfAFiveDayWeek) {
    CCalendar cal;  // Monday to Friday 08:00-16:00
    RunCases(cal, {
                      {"a day from its start ends at 16:00, not the next morning", Add, Mon + 8 * H, 28800, Mon + 16 * H},
                      {"a day from 10:00", Add, Mon + 10 * H, 28800, Tue + 10 * H},
                      {"over the weekend", Add, Fri + 15 * H, 7200, NextMon + 9 * H},
                      {"no work from an interval end", Add, Fri + 16 * H, 0, NextMon + 8 * H},
                      {"no work inside an interval", Add, Mon + 12 * H, 0, Mon + 12 * H},
                      {"no work on Saturday", Add, Sat + 12 * H, 0, NextMon + 8 * H},
                      {"back a day to its start", Sub, Mon + 16 * H, 28800, Mon + 8 * H},
                      {"back from a morning start", Sub, Mon + 8 * H, 28800, PrevFri + 8 * H},
                      {"back from Saturday midnight", Sub, Sat, 28800, Fri + 8 * H},
                      {"back from Saturday noon", Sub, Sat + 12 * H, 28800, Fri + 8 * H},
                      {"no work back from a morning start", Sub, Mon + 8 * H, 0, PrevFri + 16 * H},
                      {"over a weekend", Work, Fri + 12 * H, Mon + 7 * D + 12 * H, 28800},
                      {"negative when reversed", Work, NextMon + 12 * H, Fri + 12 * H, -28800},
                      {"one instant", Work, Mon + 9 * H, Mon + 9 * H, 0},
                      {"ten weeks", Add, Mon + 8 * H, 50 * 28800, Mon + 9 * 7 * D + 4 * D + 16 * H},
                      {"ten weeks back", Sub, Mon + 9 * 7 * D + 4 * D + 16 * H, 50 * 28800, Mon + 8 * H},
                      {"negative seconds subtract", Add, Tue + 10 * H, -3600, Tue + 9 * H},
                      {"negative seconds add", Sub, Tue + 10 * H, -3600, Tue + 11 * H},
                  });
    EXPECT_EQ(cal.AddWorkTime(Tue + 9 * H, -3600), cal.SubtractWorkTime(Tue + 9 * H, 3600));
    EXPECT_EQ(cal.SubtractWorkTime(Tue + 9 * H, -3600), cal.AddWorkTime(Tue + 9 * H, 3600));
}

TEST(WorkTime, LunchBreakBoundaries) {
    CCalendar cal;
    SetWeekdays(cal, L"080000,120000,130000,160000");
    RunCases(cal, {
                      {"morning", Add, Mon + 8 * H, 14400, Mon + 12 * H},
                      {"from the break", Add, Mon + 12 * H, 0, Mon + 13 * H},
                      {"whole day", Work, Mon + 7 * H, Mon + 16 * H, 25200},
                      // Zero and one second around the boundaries.
                      {"0 s from 07:00", Add, Mon + 7 * H, 0, Mon + 8 * H},
                      {"0 s from 08:00", Add, Mon + 8 * H, 0, Mon + 8 * H},
                      {"0 s from 12:00", Add, Mon + 12 * H, 0, Mon + 13 * H},
                      {"0 s from 12:30", Add, Mon + 12 * H + 1800, 0, Mon + 13 * H},
                      {"0 s from 13:00", Add, Mon + 13 * H, 0, Mon + 13 * H},
                      {"0 s from 16:00", Add, Mon + 16 * H, 0, Tue + 8 * H},
                      {"1 s from 07:00", Add, Mon + 7 * H, 1, Mon + 8 * H + 1},
                      {"1 s from 12:00", Add, Mon + 12 * H, 1, Mon + 13 * H + 1},
                      {"1 s from 16:00", Add, Mon + 16 * H, 1, Tue + 8 * H + 1},
                      {"back 0 s from 07:00", Sub, Mon + 7 * H, 0, PrevFri + 16 * H},
                      {"back 0 s from 08:00", Sub, Mon + 8 * H, 0, PrevFri + 16 * H},
                      {"back 0 s from 12:00", Sub, Mon + 12 * H, 0, Mon + 12 * H},
                      {"back 0 s from 12:30", Sub, Mon + 12 * H + 1800, 0, Mon + 12 * H},
                      {"back 0 s from 13:00", Sub, Mon + 13 * H, 0, Mon + 12 * H},
                      {"back 0 s from 16:00", Sub, Mon + 16 * H, 0, Mon + 16 * H},
                      {"back 0 s from 17:00", Sub, Mon + 17 * H, 0, Mon + 16 * H},
                      {"back 1 s from 08:00", Sub, Mon + 8 * H, 1, PrevFri + 16 * H - 1},
                      {"back 1 s from 13:00", Sub, Mon + 13 * H, 1, Mon + 12 * H - 1},
                      {"back 1 s from 17:00", Sub, Mon + 17 * H, 1, Mon + 16 * H - 1},
                  });
}

TEST(WorkTime, ExceptionsReplaceTheirDays) {
    CCalendar cal;
    cal.AddException(Wed, 0, L"Day off");
    CHoliday saturday;
    saturday.StartDate = Sat;
    saturday.FinishDate = Sat + D - 1;
    saturday.WorkDay.SetSingleInterval(8 * H, 12 * H);
    cal.InsertException(saturday);
    cal.BuildExceptionIndex();
    RunCases(cal, {
                      {"over a day off", Add, Tue + 8 * H, 57600, Thu + 16 * H},
                      {"into a working Saturday", Add, Fri + 16 * H, 0, Sat + 8 * H},
                      {"Saturday counts its own hours", Work, Fri, Mon + 7 * D, 8 * H + 4 * H},
                      {"back over the day off", Sub, Thu + 16 * H, 57600, Tue + 8 * H},
                  });
    EXPECT_TRUE(cal.IsFreeDay(Wed));
    EXPECT_FALSE(cal.IsFreeDay(Sat));
}

TEST(WorkTime, PlainArithmeticCalendars) {
    CCalendar none;
    for (int d = 1; d <= 7; ++d) none.WorkWeek.Days[d].Clear();
    none.WorkWeek.CalcWorkTimes();
    none.AddException(Wed, 0, L"x");
    RunCases(none, {
                       {"no weekly work, even from no date", Add, 0, 5000, 5000},
                       {"no weekly work back", Sub, Mon, 5000, Mon - 5000},
                       {"no weekly work: the difference", Work, Mon, Mon + 5000, 5000},
                   });
    CCalendar always;
    always.Clear();
    RunCases(always, {
                         {"24/7 is plain", Add, Mon + 5, 3 * D, Mon + 3 * D + 5},
                         {"beyond the cap too", Add, CCalendar::kCap - 10, 100, CCalendar::kCap + 90},
                     });
    always.AddException(Wed, 0, L"Off");
    RunCases(always, {
                         {"a 24-hour day counts 86,400 s", Add, Mon, D, Tue},
                         {"the day off is skipped", Add, Tue, 2 * D, Thu + D},
                         {"and counted out", Work, Mon, Fri, 3 * D},
                     });
}

TEST(WorkTime, Bounds) {
    CCalendar cal;
    RunCases(cal, {
                      {"no date stays no date", Add, 0, 3600, 0},
                      {"past the cap", Add, TIME::MakeTime(2099, 12, 30, 9), 10 * D, CCalendar::kCap},
                      {"walking into the cap", Add, TIME::MakeTime(2099, 12, 31, 15), 3 * H, CCalendar::kCap},
                      {"huge amount", Add, Mon, INT64_MAX, CCalendar::kCap},
                      {"never before 1970", Sub, TIME::MakeTime(1970, 1, 5, 12), 100 * D, 0},
                      {"most negative amount", Add, Mon + 9 * H, INT64_MIN, Mon + 9 * H},
                  });
}

// A damaged file can hold exception days far past any plan, with more work
// than a day has: building the index must not overflow its sums, and the
// operations still agree with the day walk.
TEST(WorkTime, ExceptionsFarPastAnyPlan) {
    CCalendar cal;
    cal.AddException(Wed, 0, L"Day off");
    CHoliday far;
    far.StartDate = NextMon;
    far.FinishDate = NextMon + 84503481545897 * D - 1;
    // As a damaged record can hold it: two whole-day intervals, two days of
    // work in one day.
    for (int k = 0; k < 2; ++k) {
        far.WorkDay.Start[k] = 0;
        far.WorkDay.End[k] = static_cast<int32_t>(D);
    }
    cal.InsertException(far);
    cal.BuildExceptionIndex();
    for (const TimeValue a : {Mon, Thu + 9 * H, NextMon + 3 * D}) {
        for (const int64_t d : {int64_t{0}, 8 * H, 40 * H, 400 * D}) {
            SCOPED_TRACE(testing::Message() << a << " " << d);
            EXPECT_EQ(cal.AddWorkTime(a, d), cal.AddWorkTimeByDays(a, d));
            EXPECT_EQ(cal.SubtractWorkTime(a, d), cal.SubtractWorkTimeByDays(a, d));
            EXPECT_EQ(cal.GetWorkTime(a, a + d), cal.GetWorkTimeByDays(a, a + d));
        }
    }
}

// Dates far outside any plan, as a damaged file holds them, on calendars
// that the fast operations leave to the day walk (overlapping exceptions)
// and on one whose exception spans the whole range: every operation answers
// at once, within the calendar's range.
TEST(WorkTime, FarOutDatesCostBoundedSteps) {
    CCalendar overlapping;
    overlapping.AddException(Wed, 0, L"Day off");
    CHoliday over;
    over.StartDate = Wed + 9 * H;  // not a day start, over the day off
    over.FinishDate = Fri + D - 1;
    overlapping.InsertException(over);
    overlapping.BuildExceptionIndex();
    CCalendar closed;  // no working day from 1980 to 2100
    CHoliday all;
    all.StartDate = TIME::MakeTime(1980, 1, 1);
    all.FinishDate = CCalendar::kCap - 1;
    closed.InsertException(all);
    closed.BuildExceptionIndex();
    constexpr TimeValue far = TimeValue{1} << 50;
    const auto started = std::chrono::steady_clock::now();
    for (const CCalendar* cal : {&overlapping, &closed}) {
        for (const TimeValue a : {-far, TimeValue{-1}, Mon, CCalendar::kCap + 1, far}) {
            for (const int64_t d : {int64_t{8 * H}, int64_t{0x7fffffff}, INT64_MAX / 2}) {
                SCOPED_TRACE(testing::Message() << a << " " << d);
                for (const TimeValue t : {cal->AddWorkTime(a, d), cal->AddWorkTimeByDays(a, d), cal->SubtractWorkTime(a, d),
                                          cal->SubtractWorkTimeByDays(a, d)}) {
                    EXPECT_GE(t, 0);
                    EXPECT_LE(t, std::max(a, CCalendar::kCap));
                }
            }
            for (const TimeValue b : {-far, Mon, far}) {
                // Work is counted within the calendar's range only.
                const TimeValue ca = std::clamp<TimeValue>(a, 0, CCalendar::kCap);
                const TimeValue cb = std::clamp<TimeValue>(b, 0, CCalendar::kCap);
                EXPECT_EQ(cal->GetWorkTimeByDays(a, b), cal->GetWorkTimeByDays(ca, cb)) << a << " " << b;
                EXPECT_EQ(cal->GetWorkTime(a, b), cal->GetWorkTimeByDays(a, b)) << a << " " << b;
            }
            TimeValue t = a, next = 0;
            cal->GetNextWorkStart(next, t, true, false);
            EXPECT_GE(next, std::min<TimeValue>(a, 0) < 0 ? 0 : a);
        }
    }
    EXPECT_EQ(closed.AddWorkTime(TIME::MakeTime(1990, 1, 1), 8 * H), CCalendar::kCap);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 1.0);
}

TEST(WorkTime, NextWorkStartAndWorkEnd) {
    CCalendar cal;
    cal.AddException(Wed, 0, L"Off");
    cal.AddWorkingException(Sat, 0, L"Extra");
    TimeValue t = Fri + 16 * H, r;
    EXPECT_EQ(cal.GetNextWorkStart(r, t, false, true), Sat + 8 * H);
    EXPECT_EQ(t, Sat + 8 * H);
    t = Tue + 10 * H;
    EXPECT_EQ(cal.GetNextWorkStart(r, t, false, false), Wed);
    t = Wed + 10 * H;
    EXPECT_EQ(cal.GetNextWorkStart(r, t, true, false), Wed + D);  // the day off's finish + 1
    t = Sat + 7 * H;
    EXPECT_EQ(cal.GetNextWorkStart(r, t, true, false), Sat + 8 * H);
    t = Tue + 10 * H;
    EXPECT_EQ(cal.GetNextWorkStart(r, t, true, false), Tue + 10 * H);  // no exception: unchanged

    t = Tue + 10 * H;
    EXPECT_EQ(cal.GetWorkEnd(r, t, false, true), Tue + 16 * H);
    t = Tue + 10 * H;
    EXPECT_EQ(cal.GetWorkEnd(r, t, true, false), Wed + 1);  // from the next exception's start
    t = Sat + 9 * H;
    EXPECT_EQ(cal.GetWorkEnd(r, t, true, true), Sat + 16 * H);

    CCalendar full;
    full.WorkWeek.Days[1].SetSingleInterval(0, 86400);
    full.WorkWeek.Days[2].Clear();
    full.WorkWeek.CalcWorkTimes();
    t = Mon + 5 * H;
    EXPECT_EQ(full.GetWorkEnd(r, t, false, true), Tue);
    full.WorkWeek.Days[2].SetSingleInterval(8 * H, 16 * H);
    full.WorkWeek.CalcWorkTimes();
    t = Mon + 5 * H;
    EXPECT_EQ(full.GetWorkEnd(r, t, false, true), Tue + 16 * H);
}

// --- Random calendars ---

class RandomCalendars : public ::testing::Test {
protected:
    std::mt19937_64 rng{20240108};
    int64_t Uniform(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    // Up to four ascending intervals; sometimes none, sometimes the whole day,
    // and with `irregular` sometimes intervals out of order or with gaps.
    void RandomDay(CWorkDay& day, bool irregular) {
        day.Clear();
        if (Chance(0.25)) return;
        if (Chance(0.1)) {
            day.SetSingleInterval(0, 86400);
            return;
        }
        const int n = static_cast<int>(Uniform(1, 4));
        std::vector<int32_t> cuts;
        for (int k = 0; k < 2 * n; ++k) cuts.push_back(static_cast<int32_t>(Uniform(0, 86400)));
        std::sort(cuts.begin(), cuts.end());
        for (int k = 0; k < n; ++k) {
            day.Start[k] = cuts[2 * k];
            day.End[k] = std::max(cuts[2 * k + 1], cuts[2 * k] + 1);
        }
        if (irregular && Chance(0.5)) {
            std::swap(day.Start[0], day.Start[n - 1]);
            if (n < 4 && Chance(0.5)) {
                day.Start[n] = day.Start[0];
                day.End[n] = day.End[0] + 1000;
                day.Start[0] = day.End[0] = 0;
            }
        }
        day.CalcWorkTime();
    }

    // `disjoint`: whole-day exceptions that do not overlap; otherwise any
    // spans the adders allow, some starting inside a day.
    void RandomCalendar(CCalendar& cal, bool irregular, bool disjoint) {
        for (int d = 1; d <= 7; ++d) RandomDay(cal.WorkWeek.Days[d], irregular);
        cal.WorkWeek.CalcWorkTimes();
        if (cal.WorkWeek.Days[0].WorkSeconds == 0 && Chance(0.8)) {
            cal.WorkWeek.Days[3].SetSingleInterval(8 * 3600, 16 * 3600);
            cal.WorkWeek.CalcWorkTimes();
        }
        const int count = static_cast<int>(Chance(0.2) ? 0 : Uniform(1, 80));
        const TimeValue from = TIME::MakeTime(2023, 1, 1);
        TimeValue next = from + Uniform(0, 20) * D;
        for (int k = 0; k < count; ++k) {
            CHoliday h;
            const int64_t days = Chance(0.7) ? 1 : Uniform(2, 12);
            TimeValue start = disjoint ? next : from + Uniform(0, 4 * 365) * D;
            h.StartDate = start;
            h.FinishDate = start + days * D - 1;
            if (!disjoint && Chance(0.1)) h.StartDate += Uniform(1, D - 1);
            if (Chance(0.5)) RandomDay(h.WorkDay, irregular);
            cal.InsertException(h);
            next = start + (days + Uniform(0, 40)) * D;
        }
        cal.BuildExceptionIndex();
    }

    int64_t RandomSeconds() {
        switch (Uniform(0, 4)) {
            case 0: return Uniform(0, 3);
            case 1: return Uniform(1, 8 * 3600);
            case 2: return Uniform(1, 30 * 28800);
            case 3: return Uniform(1, 600 * 28800);
            default: return Uniform(1, 3 * 365 * D);
        }
    }
    TimeValue RandomTime() {
        const TimeValue t = TIME::MakeTime(2022, 6, 1) + Uniform(0, 5 * 365 * D);
        return Chance(0.3) ? DayStartOf(t) + 3600 * Uniform(0, 24) : t;
    }
};

TEST_F(RandomCalendars, FastOperationsAgreeWithTheDayWalk) {
    for (int c = 0; c < 300; ++c) {
        CCalendar cal;
        RandomCalendar(cal, Chance(0.3), Chance(0.6));
        CCalendar weekOnly;  // the week alone, walked
        weekOnly.WorkWeek = cal.WorkWeek;
        weekOnly.RecalcWorkTimes();
        const int64_t weekly = weekOnly.WorkWeek.Days[0].WorkSeconds;
        const bool walked = weekly != 0 && weekly != 7 * D;
        for (int k = 0; k < 40; ++k) {
            const TimeValue a = RandomTime(), b = RandomTime();
            const int64_t d = RandomSeconds();
            if (walked) {
                ASSERT_EQ(cal.WorkWeek.GetWorkTime(a, b), a < b ? weekOnly.GetWorkTimeByDays(a, b) : 0);
            }
            ASSERT_EQ(cal.AddWorkTime(a, d), cal.AddWorkTimeByDays(a, d)) << c << " " << a << " " << d;
            ASSERT_EQ(cal.SubtractWorkTime(a, d), cal.SubtractWorkTimeByDays(a, d)) << c << " " << a << " " << d;
            ASSERT_EQ(cal.GetWorkTime(a, b), cal.GetWorkTimeByDays(a, b)) << c << " " << a << " " << b;
            ASSERT_EQ(cal.GetWorkTime(b, a), cal.GetWorkTimeByDays(b, a)) << c << " " << a << " " << b;
        }
    }
}

TEST_F(RandomCalendars, AddSubtractAndWorkTimeAreInverse) {
    int checked = 0;
    for (int c = 0; c < 300; ++c) {
        CCalendar cal;
        RandomCalendar(cal, false, true);
        if (cal.WorkWeek.Days[0].WorkSeconds == 0) continue;
        for (int k = 0; k < 40; ++k) {
            const TimeValue a = RandomTime();
            const int64_t d = std::max<int64_t>(1, RandomSeconds());
            const TimeValue end = cal.AddWorkTime(a, d);
            if (end >= CCalendar::kCap) continue;
            ASSERT_EQ(cal.GetWorkTime(a, end), d) << c << " " << a << " " << d;
            ASSERT_EQ(cal.GetWorkTime(end, a), -d);
            // Back from the end lands on the first working instant at or
            // after a.
            ASSERT_EQ(cal.SubtractWorkTime(end, d), cal.AddWorkTime(a, 0)) << c << " " << a << " " << d;
            const TimeValue begin = cal.SubtractWorkTime(a, d);
            if (begin > 0) {
                ASSERT_EQ(cal.GetWorkTime(begin, a), d) << c << " " << a << " " << d;
                ASSERT_EQ(cal.AddWorkTime(begin, d), cal.SubtractWorkTime(a, 0)) << c << " " << a << " " << d;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 5000);
}

// The exception that covers a time and whether the time is working time, as
// a scan of the list and the definition give them: around the ends of every
// exception, before the first and after the last, also for lists whose days
// lie too far apart for a day table.
TEST_F(RandomCalendars, ExceptionLookUpMatchesAScanOfTheList) {
    for (int c = 0; c < 200; ++c) {
        CCalendar cal;
        RandomCalendar(cal, Chance(0.3), true);
        if (c % 8 == 0) {
            for (const TimeValue far : {TIME::MakeTime(1975, 3, 3), TIME::MakeTime(2070, 6, 2)}) {
                CHoliday h;
                h.StartDate = far;
                h.FinishDate = far + D - 1;
                cal.InsertException(h);
            }
            cal.BuildExceptionIndex();
        }
        const int n = cal.GetExceptionCount();
        std::vector<TimeValue> times{1, TIME::MakeTime(1972, 1, 1), CCalendar::kCap};
        for (int i = 0; i < n; ++i) {
            const CHoliday& h = cal.GetException(i);
            for (const TimeValue t : {h.StartDate - 1, h.StartDate, h.StartDate + 9 * H, h.FinishDate, h.FinishDate + 1})
                times.push_back(t);
        }
        for (int k = 0; k < 40; ++k) times.push_back(RandomTime());
        for (const TimeValue t : times) {
            int covering = -1;
            for (int i = 0; i < n && covering < 0; ++i) {
                if (cal.GetException(i).StartDate <= t && t <= cal.GetException(i).FinishDate) covering = i;
            }
            ASSERT_EQ(cal.FindException(t), covering) << c << " " << t;
            bool working = false;
            if (covering >= 0) {
                working = cal.GetException(covering).WorkDay.WorkSeconds > 0;
            } else {
                const CWorkDay& p = cal.WorkWeek.GetDay(t);
                const int64_t s = t - DayStartOf(t);
                for (int i = 0; i < 4 && p.WorkSeconds > 0; ++i) {
                    if (!p.IsUnused(i) && p.Start[i] <= s && s <= p.EffectiveEnd(i)) working = true;
                }
            }
            ASSERT_EQ(cal.IsWorkingTime(t), working) << c << " " << t;
        }
    }
}

TEST_F(RandomCalendars, EditedExceptionsAreSeenAtOnce) {
    CCalendar cal;
    cal.AddException(Wed, Thu, L"Off");
    CHoliday& off = cal.GetException(0);
    std::wstring text = TIME::Format(Fri + 3 * D, L"%d.%m.%y");
    off.SetFieldText(10, text);  // moves the two days to Monday and Tuesday of the next week
    EXPECT_EQ(off.StartDate, NextMon);
    EXPECT_EQ(cal.GetWorkTime(Mon, Mon + 14 * D), 8 * 28800);
    EXPECT_EQ(cal.GetWorkTimeByDays(Mon, Mon + 14 * D), 8 * 28800);
    EXPECT_EQ(cal.AddWorkTime(Fri + 8 * H, 2 * 28800), cal.AddWorkTimeByDays(Fri + 8 * H, 2 * 28800));
    text = L"8:00";
    off.SetFieldText(12, text);
    text = L"12:00";
    off.SetFieldText(13, text);
    EXPECT_EQ(cal.GetWorkTime(Mon, Mon + 14 * D), 8 * 28800 + 2 * 4 * H);
    // Added while generating, before the list is sorted again.
    cal.Generating = 1;
    cal.AddDatedHoliday(2024, 1, 9, L"Tue");
    EXPECT_EQ(cal.GetWorkTime(Mon, Mon + 7 * D), cal.GetWorkTimeByDays(Mon, Mon + 7 * D));
    cal.Generating = 0;
    cal.BuildExceptionIndex();
    EXPECT_EQ(cal.GetWorkTime(Mon, Mon + 7 * D), 4 * 28800);
}

}  // namespace
}  // namespace lumora::test
