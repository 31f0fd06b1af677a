// Values over one year of a generated, scheduled project of 20,000 tasks on
// 50 buildings of 10 floors: what a graph or time-table cell asks of places
// and of group rows. Run alone with OMP_NUM_THREADS=1.
#include <benchmark/benchmark.h>

#include "GeneratedProject.h"
#include "model/TaskArray.h"
#include "platform/Messages.h"

using namespace lumora;

namespace {

constexpr int kTasks = 20000;
constexpr int kPlanAmount = 51;
constexpr int kPlanCostAll = 55;

struct Scheduled {
    Scheduled() : g(kTasks) {
        ScriptedMessageHost host;
        g.project->Recalculate();
        int i = 0;
        for (CBaseData* d : g.project->Tasks) {
            auto* t = static_cast<CTask*>(d);
            t->Plan.Amount = 10;
            t->Plan.CostTask = t->Plan.CostAll = 100;
            t->Text[0] = std::to_wstring(i++ % 20);
        }
        g.doc->GetPlaceArray().RecalcFromTasks();
        // A year in the middle of the project.
        TimeValue start = 0, finish = 0;
        start = g.project->GetStart(nullptr);
        finish = g.project->GetFinish(nullptr);
        from = start + (finish - start) / 2;
        to = from + 365 * 86400;
    }
    test::GeneratedProject g;
    TimeValue from = 0, to = 0;
};

Scheduled& Project() {
    static Scheduled s;
    return s;
}

// Every building over the window: each task of the project is asked once.
void BM_BuildingsOverAWindow(benchmark::State& state, int field) {
    Scheduled& s = Project();
    for (auto _ : state) {
        double sum = 0;
        for (CBaseHier* b = s.g.doc->GetPlaceArray().FirstPlace(); b; b = b->NextSibling()) {
            double v = 0;
            sum += static_cast<CPlace*>(b)->GetValueInPeriod(field, v, s.from, s.to, nullptr, nullptr);
        }
        benchmark::DoNotOptimize(sum);
        state.counters["value"] = sum;
    }
}
void BM_BuildingsPlanAmount(benchmark::State& state) { BM_BuildingsOverAWindow(state, kPlanAmount); }
void BM_BuildingsPlanCostAll(benchmark::State& state) { BM_BuildingsOverAWindow(state, kPlanCostAll); }

// One floor's cell: only the floor's own tasks are asked.
void BM_FloorCell(benchmark::State& state) {
    Scheduled& s = Project();
    CPlace* floor = s.g.floors[0];
    for (auto _ : state) {
        double v = 0;
        benchmark::DoNotOptimize(floor->GetValueInPeriod(kPlanAmount, v, s.from, s.to, nullptr, nullptr));
    }
}

// A group row's cell over the window: the project's tasks that carry its
// key (a twentieth of them).
void BM_GroupRowCell(benchmark::State& state) {
    Scheduled& s = Project();
    class CRows : public CTaskArray {
    public:
        int GetRegisterIndex() override { return 0; }
    } rows;
    rows.Project = s.g.project;
    auto* row = static_cast<CTask*>(rows.NewElement());
    rows.Add(row);
    row->IsGroupRow = 1;
    row->Text[0] = L"7";
    row->Plan.Start = s.from;
    row->Plan.Finish = s.to;
    for (auto _ : state) {
        double v = 0;
        benchmark::DoNotOptimize(row->CalcPeriodValue(57, v, s.from, s.to));
        state.counters["value"] = v;
    }
}

}  // namespace

BENCHMARK(BM_BuildingsPlanAmount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingsPlanCostAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupRowCell)->Unit(benchmark::kMillisecond);
