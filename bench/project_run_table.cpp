// The scheduling run of the generated project (GeneratedProject.h: finish-
// start chains, a five-day calendar with holidays, place chains) against a
// bare critical-path program on plain arrays over the same project shape.
// One benchmark a size and a thread count: run each in a process of its own
// (bench/run_table.sh does, pinned, and prints the table), so that the peak
// memory is that size's and one thread count's team never warms the other's.
//
// Counters: run_ms, the median of the timed runs after a first one has
// settled the dates; bare_ms, the bare program's forward and backward pass;
// ratio, their quotient; bytes_per_task, the process's peak resident memory
// over the task count. A finish date of the run that differs from the bare
// program's fails the benchmark.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "GeneratedProject.h"
#include "PeakMemory.h"
#include "ThreadPairs.h"
#include "platform/Messages.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/Task.h"

using namespace lumora;

namespace {

constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kWorkStart = 8 * 3600;
constexpr int64_t kWorkDay = 8 * 3600;

// The bare program: tasks in list order (every predecessor comes earlier),
// predecessors and successors in compressed rows, dates as seconds of work
// from the calendar's first working day, turned into dates through a table
// of working days.
struct BareProject {
    std::vector<int64_t> dur;
    std::vector<int32_t> predStart, pred, succStart, succ;
    std::vector<int64_t> workDays;  // the days (from 1970-01-01) that are worked
    int64_t projectStart = 0;       // in seconds of work

    std::vector<int64_t> earlyStart, earlyFinish, lateStart, lateFinish;
    std::vector<TimeValue> finishDate;

    static bool IsHoliday(int month, int day) {
        return (month == 1 && day == 1) || (month == 5 && day == 1) || (month == 12 && day >= 24 && day <= 26);
    }

    explicit BareProject(int n) {
        using test::GeneratedProject;
        // The calendar: weekdays but New Year, May Day and Christmas, which
        // it has from 2025 to 2060; the longest plans run on past them.
        using namespace std::chrono;
        const sys_days first = year{2025} / January / 1, last = year{2100} / December / 31;
        for (sys_days d = first; d <= last; d += days{1}) {
            const year_month_day ymd{d};
            const unsigned wd = weekday{d}.c_encoding();  // 0 is Sunday
            if (wd == 0 || wd == 6) continue;
            if (ymd.year() <= year{2060} && IsHoliday(static_cast<int>(unsigned(ymd.month())), static_cast<int>(unsigned(ymd.day()))))
                continue;
            workDays.push_back(d.time_since_epoch().count());
        }
        const int64_t startDay = sys_days{year{2025} / January / 7}.time_since_epoch().count();
        projectStart = (std::lower_bound(workDays.begin(), workDays.end(), startDay) - workDays.begin()) * kWorkDay;
        // The same shape: the previous task on the floor and the task below.
        dur.resize(static_cast<size_t>(n));
        predStart.assign(static_cast<size_t>(n) + 1, 0);
        std::vector<int32_t> outCount(static_cast<size_t>(n) + 1, 0);
        for (int i = 0; i < n; ++i) {
            dur[static_cast<size_t>(i)] = kWorkDay * (1 + i % 5);
            for (int back : {1, GeneratedProject::kPlaces}) {
                if (i - back < 0 || (back == 1 && i % GeneratedProject::kFloors == 0)) continue;
                pred.push_back(i - back);
                ++outCount[static_cast<size_t>(i - back) + 1];
            }
            predStart[static_cast<size_t>(i) + 1] = static_cast<int32_t>(pred.size());
        }
        succStart.assign(static_cast<size_t>(n) + 1, 0);
        for (int i = 0; i < n; ++i) succStart[static_cast<size_t>(i) + 1] = succStart[static_cast<size_t>(i)] + outCount[static_cast<size_t>(i) + 1];
        succ.resize(pred.size());
        std::vector<int32_t> fill(succStart.begin(), succStart.end() - 1);
        for (int i = 0; i < n; ++i) {
            for (int32_t k = predStart[static_cast<size_t>(i)]; k < predStart[static_cast<size_t>(i) + 1]; ++k)
                succ[static_cast<size_t>(fill[static_cast<size_t>(pred[static_cast<size_t>(k)])]++)] = i;
        }
        earlyStart.resize(dur.size());
        earlyFinish.resize(dur.size());
        lateStart.resize(dur.size());
        lateFinish.resize(dur.size());
        finishDate.resize(dur.size());
    }

    // A finish in seconds of work as a date: the end of a day's work stays
    // on that day.
    TimeValue FinishDate(int64_t w) const {
        const int64_t k = w > 0 ? (w - 1) / kWorkDay : 0;
        return workDays[static_cast<size_t>(k)] * kDaySeconds + kWorkStart + (w - k * kWorkDay);
    }

    void Run() {
        const size_t n = dur.size();
        int64_t end = projectStart;
        for (size_t i = 0; i < n; ++i) {
            int64_t s = projectStart;
            for (int32_t k = predStart[i]; k < predStart[i + 1]; ++k) s = std::max(s, earlyFinish[static_cast<size_t>(pred[static_cast<size_t>(k)])]);
            earlyStart[i] = s;
            earlyFinish[i] = s + dur[i];
            end = std::max(end, earlyFinish[i]);
        }
        for (size_t i = n; i-- > 0;) {
            int64_t f = end;
            for (int32_t k = succStart[i]; k < succStart[i + 1]; ++k) f = std::min(f, lateStart[static_cast<size_t>(succ[static_cast<size_t>(k)])]);
            lateFinish[i] = f;
            lateStart[i] = f - dur[i];
        }
        for (size_t i = 0; i < n; ++i) finishDate[i] = FinishDate(earlyFinish[i]);
    }
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Args: task count, threads.
void RunTable(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    ScriptedMessageHost host;

    // The bare program first: its arrays are gone before the project is
    // built, but for the finish dates kept for the check.
    std::vector<TimeValue> bareFinish;
    double bareMs = 0;
    {
        BareProject bare(n);
        std::vector<double> rounds;
        for (int r = 0; r < 7; ++r) {
            // Enough passes a round that the clock's grain does not count.
            const int passes = std::max(1, 2000000 / n);
            const auto start = std::chrono::steady_clock::now();
            for (int p = 0; p < passes; ++p) {
                bare.Run();
                benchmark::DoNotOptimize(bare.finishDate.data());
            }
            rounds.push_back(Ms(std::chrono::steady_clock::now() - start) / passes);
        }
        bareMs = bench::Median(rounds);
        bareFinish = std::move(bare.finishDate);
    }

    omp_set_num_threads(threads);
    test::GeneratedProject g(n);
    g.project->Recalculate();
    // More runs for the small sizes, whose single runs a busy machine
    // scatters most.
    std::vector<double> runs;
    for (auto _ : state) {
        for (int r = 0, rounds = std::max(5, 100000 / n); r < rounds; ++r) {
            const auto start = std::chrono::steady_clock::now();
            g.project->Recalculate();
            runs.push_back(Ms(std::chrono::steady_clock::now() - start));
        }
    }
    int differ = 0;
    for (int i = 0; i < n; ++i) {
        if (static_cast<CTask*>(g.project->Tasks[i])->GetFinish() != bareFinish[static_cast<size_t>(i)]) ++differ;
    }
    if (differ) state.SkipWithError((std::to_string(differ) + " finish dates differ from the bare program's").c_str());
    const double runMs = bench::Median(runs);
    state.counters["tasks"] = n;
    state.counters["threads"] = threads;
    state.counters["run_ms"] = runMs;
    state.counters["bare_ms"] = bareMs;
    state.counters["ratio"] = runMs / bareMs;
    state.counters["bytes_per_task"] = bench::PeakMegabytes() * 1024.0 * 1024.0 / n;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 5000, 10000, 20000, 100000, 1000000}) {
        for (int t : {1, 8}) b->Args({n, t});
    }
}

void RunSweep(benchmark::State& state) { RunTable(state); }

// Sizes around where a team starts to pay, for the run's least work for one
// (schedule::kRunTeamMinWork).
void SweepSizes(benchmark::internal::Benchmark* b) {
    for (int n : {8000, 12000, 16000, 24000, 32000, 50000, 70000}) {
        for (int t : {1, 8}) b->Args({n, t});
    }
}

}  // namespace

BENCHMARK(RunTable)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RunSweep)->Apply(SweepSizes)->Unit(benchmark::kMillisecond)->Iterations(1);
