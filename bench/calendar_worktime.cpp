// The work-time arithmetic on a five-day calendar (Monday to Friday
// 08:00-16:00) with 200 exception days spread over four years: AddWorkTime
// for 1 hour, 10 working days and 2 working years, GetWorkTime over spans of
// 1 hour, 10 days and 2 years, each from 1,024 different start times. The
// *ByDays variants are the plain day walk, for comparison. GetWorkTimeToTheCap
// spans from 2024 to the 2100 cap on a list that is not whole days.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/core/Time.h"

using namespace lumora;

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kWorkDay = 8 * kHour;

struct Fixture {
    CCalendar calendar;
    std::vector<TimeValue> starts;
    Fixture() {
        std::mt19937_64 rng(7);
        const TimeValue first = TIME::MakeTime(2023, 1, 2);
        TimeValue day = first;
        calendar.Generating = 1;
        for (int k = 0; k < 200; ++k) {
            day += kSecondsPerDay * static_cast<TimeValue>(3 + rng() % 9);
            CHoliday h;
            h.StartDate = day;
            h.FinishDate = day + kSecondsPerDay - 1;
            if (k % 5 == 0) h.WorkDay.SetSingleInterval(8 * 3600, 12 * 3600);  // a short day
            calendar.InsertException(h);
        }
        calendar.Generating = 0;
        calendar.BuildExceptionIndex();
        const TimeValue from = TIME::MakeTime(2024, 1, 1);
        for (int k = 0; k < 1024; ++k) starts.push_back(from + static_cast<TimeValue>(rng() % (365 * kSecondsPerDay)));
    }
};

const Fixture& Data() {
    static const Fixture f;
    return f;
}

// Calls one operation with each start in turn.
template <class Op>
void Run(benchmark::State& state, Op op) {
    const Fixture& f = Data();
    const int64_t amount = state.range(0);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(op(f.calendar, f.starts[k], amount));
        k = (k + 1) & 1023;
    }
}

void BM_AddWorkTime(benchmark::State& state) {
    Run(state, [](const CCalendar& c, TimeValue t, int64_t d) { return c.AddWorkTime(t, d); });
}
void BM_AddWorkTimeByDays(benchmark::State& state) {
    Run(state, [](const CCalendar& c, TimeValue t, int64_t d) { return c.AddWorkTimeByDays(t, d); });
}
void BM_SubtractWorkTime(benchmark::State& state) {
    Run(state, [](const CCalendar& c, TimeValue t, int64_t d) { return c.SubtractWorkTime(t + 730 * kSecondsPerDay, d); });
}
void BM_GetWorkTime(benchmark::State& state) {
    Run(state, [](const CCalendar& c, TimeValue t, int64_t span) { return c.GetWorkTime(t, t + span); });
}
void BM_GetWorkTimeByDays(benchmark::State& state) {
    Run(state, [](const CCalendar& c, TimeValue t, int64_t span) { return c.GetWorkTimeByDays(t, t + span); });
}

// The same 200 exceptions, one of them starting at 05:00 and running two
// days, so that the list is no longer whole disjoint days: GetWorkTime from
// each start up to the 2100 cap, as a chain of tasks pinned at the cap asks.
const CCalendar& IrregularCalendar() {
    static const CCalendar* c = [] {
        auto* out = new CCalendar;
        out->CopyFrom(Data().calendar);
        CHoliday h;
        h.StartDate = TIME::MakeTime(2023, 1, 2) + 5 * kHour;
        h.FinishDate = h.StartDate + 2 * kSecondsPerDay;
        out->InsertException(h);
        out->BuildExceptionIndex();
        return out;
    }();
    return *c;
}
void BM_GetWorkTimeToTheCap(benchmark::State& state) {
    const CCalendar& c = IrregularCalendar();
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.GetWorkTime(Data().starts[k], CCalendar::kCap));
        k = (k + 1) & 1023;
    }
}

// Work durations: 1 hour, 10 working days, 2 working years.
void WorkDurations(benchmark::internal::Benchmark* b) {
    b->Arg(kHour)->Arg(10 * kWorkDay)->Arg(2 * 52 * 5 * kWorkDay);
}
// Calendar spans: 1 hour, 10 days, 2 years.
void Spans(benchmark::internal::Benchmark* b) { b->Arg(kHour)->Arg(10 * kSecondsPerDay)->Arg(730 * kSecondsPerDay); }

}  // namespace

BENCHMARK(BM_AddWorkTime)->Apply(WorkDurations);
BENCHMARK(BM_AddWorkTimeByDays)->Apply(WorkDurations);
BENCHMARK(BM_SubtractWorkTime)->Apply(WorkDurations);
BENCHMARK(BM_GetWorkTime)->Apply(Spans);
BENCHMARK(BM_GetWorkTimeByDays)->Apply(Spans);
BENCHMARK(BM_GetWorkTimeToTheCap);
