// An edit as a table makes it, without windows: the document's commit around
// one task's new duration, pushed with the table's refresh flags, so that the
// timed part is the undo step, the scheduling run and the upkeep of the
// central refresh. The generated project has 20 resources and one assignment
// per task (see GeneratedDocument.h).
//
// Cases: a duration in the middle of the list, one early in the plan (its
// building's tasks all move), and a change of the project's start, which
// moves every task; and a duration pushed as a dialog pushes it, with the
// whole refresh, whose upkeep also reviews the run's result.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GeneratedDocument.h"
#include "model/records/EditCommit.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Messages.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/Task.h"

using namespace lumora;

namespace {

void Edit(benchmark::State& state, bool projectStart, int flags = Refresh::TableEdit) {
    ScriptedMessageHost host;
    const int n = static_cast<int>(state.range(0));
    bench::GeneratedDocument d(n);
    CVexoDoc& doc = d.doc();
    CProject& p = *d.g.project;
    CTask* task = p.Tasks.GetTask(state.range(1) < 0 ? n / 2 : static_cast<int>(state.range(1)));
    int days = 2;
    TimeValue start = p.SummaryTask.MustStart;
    double run = 0;
    for (auto _ : state) {
        days = days == 2 ? 3 : 2;
        CEditCommit commit(&doc);
        if (projectStart) {
            commit.Field(&p.SummaryTask, TaskField::MustStart);
            start += days == 2 ? 86400 : -86400;
            p.SummaryTask.MustStart = start;
        } else {
            commit.Field(task, TaskField::PlanDur);
            std::wstring text = std::to_wstring(days);
            task->SetFieldText(TaskField::PlanDur, text);
        }
        commit.Push(-1, flags);
        run += static_cast<double>(p.LastRunTicks);
    }
    state.counters["tasks"] = static_cast<double>(n);
    state.counters["run_ms"] = run / static_cast<double>(state.iterations());
}

// The resources' totals rebuilt from their lists alone, as every run's
// roll-up ends: 20 resources of 5,000 assignments each at 100,000 tasks.
void ResourceTotals(benchmark::State& state) {
    ScriptedMessageHost host;
    bench::GeneratedDocument d(static_cast<int>(state.range(0)));
    CResourcePoolArray& pools = d.doc().ResourcePools();
    pools.RecalcUsage();
    std::vector<CResourcePool*> roots;
    for (CBaseData* r : pools) roots.push_back(static_cast<CResourcePool*>(r));
    double hours = 0;
    for (auto _ : state) {
        for (CResourcePool* r : roots) r->RollUpNow();
        hours = roots.front()->Plan.Hour;
    }
    state.counters["tasks"] = static_cast<double>(state.range(0));
    state.counters["first_hours"] = hours;
}

void DurationEdit(benchmark::State& state) { Edit(state, false); }
void ProjectStartEdit(benchmark::State& state) { Edit(state, true); }
void DurationEditReviewed(benchmark::State& state) { Edit(state, false, 0); }

}  // namespace

// The second argument: the task's list index, -1 for the middle.
BENCHMARK(DurationEdit)->Args({20000, -1})->Args({100000, -1})->Args({100000, 10})->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ResourceTotals)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(DurationEditReviewed)->Args({100000, -1})->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ProjectStartEdit)->Args({100000, 0})->Unit(benchmark::kMillisecond)->Iterations(4);
