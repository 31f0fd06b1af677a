// A chain of 20,000 tasks of five working days each, finish to start, from
// 2026-12-22: some 3,800 of them fit before the time range ends
// (2099-12-31), the rest meet its end. As a document: made, run, saved and
// opened again (the open ends in its run, as a file's does), each step timed
// on its own. The result must be clear, not a hang: every start and finish
// inside the range (a finish at most one duration past its end), the chain's
// order kept up to the end, and the reopened document equal to the saved one
// in its tasks' dates. Counters: the seconds of each step, the tasks that
// start before the end of the range, and the year of the last finish.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"

using namespace lumora;
namespace fs = std::filesystem;

namespace {

constexpr int kTasks = 20000;
constexpr int64_t kFiveDays = 5 * 8 * 3600;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Chain(CVexoDoc& doc) {
    CProject& p = *doc.GetProject(0);
    p.SummaryTask.MustStart = TIME::MakeTime(2026, 12, 22, 8);
    CTaskArray& tasks = p.Tasks;
    tasks.Reserve(kTasks);
    std::vector<CTask*> made;
    made.reserve(kTasks);
    CBaseHier* last = nullptr;
    for (int i = 0; i < kTasks; ++i) {
        auto* t = static_cast<CTask*>(tasks.NewElement());
        t->Id = i + 1;
        t->Plan.Dur = kFiveDays;
        tasks.InsertTask(t, nullptr, last, false, false);
        last = t;
        made.push_back(t);
    }
    for (int i = 1; i < kTasks; ++i) {
        auto* l = static_cast<CLink*>(p.Links.NewElement());
        l->Pred = made[static_cast<size_t>(i - 1)];
        l->Succ = made[static_cast<size_t>(i)];
        l->Type = LinkType::FinishStart;
        l->Id = i;
        p.Links.Add(l);
    }
    p.LinksChecked = true;
}

// The tasks' dates in chain order; empty, with `why` set, when one is
// outside the range or out of order.
std::vector<std::pair<TimeValue, TimeValue>> Dates(CVexoDoc& doc, const char*& why) {
    std::vector<std::pair<TimeValue, TimeValue>> out;
    CProject& p = *doc.GetProject(0);
    if (p.Tasks.GetSize() != kTasks) {
        why = "the document does not hold every task";
        return {};
    }
    TimeValue previousFinish = 0;
    for (int i = 0; i < kTasks; ++i) {
        const CTask* t = p.Tasks.GetTask(i);
        const TimeValue s = t->Plan.Start, f = t->Plan.Finish;
        if (s < TIME::MakeTime(2026, 12, 22) || s > CCalendar::kCap || f < s || f > CCalendar::kCap + MaxDuration) {
            why = "a date outside the time range";
            return {};
        }
        if (s < previousFinish && s < CCalendar::kCap) {
            why = "a task starts before its predecessor ends, inside the range";
            return {};
        }
        previousFinish = f;
        out.emplace_back(s, f);
    }
    return out;
}

void BM_ChainIntoTheEndOfTheRange(benchmark::State& state) {
    ScriptedMessageHost host;
    const fs::path file = fs::temp_directory_path() / ("lumora_bench_cap_" + std::to_string(::getpid()) + ".vxd");
    double build = 0, run = 0, save = 0, reopen = 0;
    int beforeEnd = 0;
    int lastYear = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<CVexoDoc>();
        auto start = std::chrono::steady_clock::now();
        Chain(*doc);
        build = Since(start);
        start = std::chrono::steady_clock::now();
        doc->GetProject(0)->Recalculate();
        run = Since(start);
        const char* why = nullptr;
        const auto dates = Dates(*doc, why);
        if (dates.empty()) {
            state.SkipWithError(why);
            break;
        }
        beforeEnd = 0;
        for (const auto& [s, f] : dates) beforeEnd += s < CCalendar::kCap - 86400;
        lastYear = TIME::GetYear(dates.back().second);
        start = std::chrono::steady_clock::now();
        // A failed save raises the file exception.
        doc->SaveToPath(file.wstring(), nullptr);
        save = Since(start);
        doc.reset();
        auto again = std::make_unique<CVexoDoc>();
        start = std::chrono::steady_clock::now();
        if (!again->OnOpenDocument(file.wstring())) {
            state.SkipWithError("the open failed");
            break;
        }
        reopen = Since(start);
        if (Dates(*again, why) != dates) {
            state.SkipWithError(why ? why : "the reopened document's dates differ");
            break;
        }
    }
    std::error_code ignored;
    fs::remove(file, ignored);
    state.counters["build_s"] = build;
    state.counters["run_s"] = run;
    state.counters["save_s"] = save;
    state.counters["reopen_s"] = reopen;
    state.counters["tasks_before_end"] = beforeEnd;
    state.counters["last_finish_year"] = lastYear;
}

}  // namespace

BENCHMARK(BM_ChainIntoTheEndOfTheRange)->Iterations(1)->Unit(benchmark::kSecond);
