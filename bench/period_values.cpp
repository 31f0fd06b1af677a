// Values over one year of a generated, scheduled project of 20,000 tasks on
// 50 buildings of 10 floors: what a graph or time-table cell asks of places
// and of group rows; and the availability and overload of 1,000 resources
// over 52 weeks with 100,000 assignments. Run alone with OMP_NUM_THREADS=1.
#include <benchmark/benchmark.h>

#include <random>

#include "GeneratedProject.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/PeriodList.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/records/TimeValue.h"
#include "model/core/Time.h"
#include "platform/Messages.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"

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
            t->ExtraForWrite().Text[0] = std::to_wstring(i++ % 20);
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
    row->ExtraForWrite().Text[0] = L"7";
    row->Plan.Start = s.from;
    row->Plan.Finish = s.to;
    for (auto _ : state) {
        double v = 0;
        benchmark::DoNotOptimize(row->CalcPeriodValue(57, v, s.from, s.to));
        state.counters["value"] = v;
    }
}

// 1,000 resources with 100 assignments each, of one to three weeks, spread
// over a year.
struct Loaded {
    Loaded() {
        auto* cal = new CCalendar;
        cal->Id = 1;
        doc.Calendars().Add(cal);
        project = new CProject;
        doc.AddProject(project);
        const TimeValue year = TIME::MakeTime(2024, 1, 1);
        std::mt19937 rng(1000);
        std::uniform_int_distribution<int> day(0, 340), weeks(1, 3);
        CResourcePoolArray& pool = doc.ResourcePools();
        for (int i = 0; i < 1000; ++i) {
            auto* r = static_cast<CResourcePool*>(pool.NewElement());
            r->Code = L"R" + std::to_wstring(i);
            r->Availability.Value = 2;
            r->Overload = PeriodUnit::Week;
            pool.Add(r);
            resources.push_back(r);
            for (int k = 0; k < 100; ++k) {
                auto* a = static_cast<CRes*>(project->Assignments.NewElement());
                project->Assignments.Add(a);
                a->Code = r->Code;
                a->Resource = r;
                a->Plan.Start = year + day(rng) * 86400 + 8 * 3600;
                a->Plan.Finish = a->Plan.Start + weeks(rng) * 7 * 86400;
                a->Plan.Dur = cal->GetWorkTime(a->Plan.Start, a->Plan.Finish);
                a->Plan.Hour = 40;
            }
        }
        pool.RecalcUsage();
        doc.TimeRangeStart = year;
        doc.TimeRangeFinish = TIME::MakeTime(2024, 12, 22);
        BuildPeriodList(weeks52, PeriodUnit::Week, year, TIME::MakeTime(2024, 12, 22));
        weeks52.resize(52);
    }
    CVexoDocBase doc;
    CProject* project = nullptr;
    std::vector<CResourcePool*> resources;
    PeriodList weeks52;
};

Loaded& Resources() {
    static Loaded l;
    return l;
}

// Every resource's availability and overload in every week: the cells of a
// resource time table over a year.
void BM_ResourceAvailabilityAndOverload(benchmark::State& state) {
    Loaded& l = Resources();
    for (auto _ : state) {
        double avail = 0, over = 0;
        for (CResourcePool* r : l.resources) {
            for (const auto& w : l.weeks52) {
                double v = 0;
                avail += r->CalcPeriodValue(ResField::AvailPcs, v, w->Start, w->Finish, nullptr, nullptr);
                over += r->CalcPeriodValue(ResField::OverloadPcs, v, w->Start, w->Finish, nullptr, nullptr);
            }
        }
        benchmark::DoNotOptimize(avail + over);
        state.counters["avail"] = avail;
        state.counters["overload"] = over;
    }
}

// The overload report's collection for every resource.
void BM_CollectOverloads(benchmark::State& state) {
    Loaded& l = Resources();
    for (auto _ : state) {
        size_t n = 0;
        std::vector<std::unique_ptr<CTimeValue>> periods;
        for (CResourcePool* r : l.resources) {
            r->CollectOverloads(periods);
            n += periods.size();
        }
        state.counters["periods"] = static_cast<double>(n);
    }
}

}  // namespace

BENCHMARK(BM_ResourceAvailabilityAndOverload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectOverloads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingsPlanAmount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingsPlanCostAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupRowCell)->Unit(benchmark::kMillisecond);
