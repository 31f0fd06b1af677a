// A calculated field of three terms read once for each task of a generated
// project of 100,000 tasks, the way a table column or an export reads it.
// Run alone with OMP_NUM_THREADS=1.
#include <benchmark/benchmark.h>

#include "GeneratedProject.h"
#include "model/formula/Formula.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/Task.h"

using namespace lumora;

namespace {

constexpr int kTasks = 100000;

struct Calculated {
    Calculated() : g(kTasks) {
        int i = 0;
        for (CBaseData* d : g.project->Tasks) {
            auto* t = static_cast<CTask*>(d);
            t->Plan.Amount = 10 + i % 7;
            t->Plan.CostTask = t->Plan.CostAll = 100 + i++ % 11;
        }
        CTaskArray& tasks = g.project->Tasks;
        // [PlanAmount]*[PlanCostAll]+[PlanAmount]/2
        const std::wstring numbered = L"[" + std::to_wstring(TaskField::PlanAmount) + L"]*[" +
                                std::to_wstring(TaskField::PlanCostAll) + L"]+[" +
                                std::to_wstring(TaskField::PlanAmount) + L"]/2";
        tasks.GetFormulaRef(TaskField::Number1) = numbered;
    }
    test::GeneratedProject g;
};

Calculated& Project() {
    static Calculated c;
    return c;
}

void BM_FormulaFieldOfEveryTask(benchmark::State& state) {
    Calculated& c = Project();
    for (auto _ : state) {
        double sum = 0;
        for (CBaseData* d : c.g.project->Tasks) {
            double v = 0;
            d->GetFormulaValue(TaskField::Number1, v);
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
        state.counters["sum"] = sum;
    }
}

}  // namespace

BENCHMARK(BM_FormulaFieldOfEveryTask)->Unit(benchmark::kMillisecond);
