// One summary task per place over 100,000 tasks on 1,000 floors (ten
// buildings of a hundred floors, a hundred top-level tasks on each floor),
// from a place table: the outline rebuilt, the one undo step recorded and
// the refresh after it. Each run starts from a fresh document.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

using namespace lumora;

namespace {

constexpr int kBuildings = 10, kFloors = 100, kTasksPerFloor = 100;

struct PlacedTasks {
    PlacedTasks() {
        CPlaceArray& places = doc.GetPlaceArray();
        std::vector<CPlace*> floors;
        for (int b = 0; b < kBuildings; ++b) {
            auto* building = static_cast<CPlace*>(places.NewElement());
            building->Code = Format(L"B%d", b + 1);
            building->Name = L"Building " + building->Code;
            places.AppendRoot(building);
            CPlace* previous = nullptr;
            for (int f = 0; f < kFloors; ++f) {
                auto* floor = static_cast<CPlace*>(places.NewElement());
                floor->Code = building->Code + Format(L"F%d", f + 1);
                floor->Name = Format(L"Floor %d", f + 1);
                floor->Parent = building;
                places.Insert(floor, nullptr, previous, false);
                previous = floor;
                floors.push_back(floor);
            }
        }
        places.RenumberOutline();
        CProject* p = doc.GetProject(0);
        CTaskArray& tasks = p->Tasks;
        tasks.Reserve(static_cast<int>(floors.size()) * kTasksPerFloor);
        const TimeValue start = TIME::MakeTime(2026, 1, 5, 8);
        // The floors' tasks interleaved, as a plan made pool by pool is.
        for (int k = 0; k < kTasksPerFloor; ++k) {
            for (CPlace* floor : floors) {
                auto* t = static_cast<CTask*>(tasks.NewElement());
                t->Name = Format(L"Step %d ", k + 1) + floor->Code;
                t->Plan.Start = start;
                t->Plan.Dur = 8 * 3600;
                tasks.AppendRoot(t);
                t->SetPlace(floor, false);
            }
        }
        tasks.RenumberOutline();
        doc.RelinkData(0);
        doc.RecalcAll();
        part.Document = &doc;
        part.Standalone = true;
        part.DataType = DataType::Place;
        part.Table = &table;
        table.Part = &part;
        table.SetClientRectF({0, 0, 1200, 900});
        table.PrepareDataType(false);
        part.RefreshGrid();
        table.ClearSelection(true);
    }
    CVexoDoc doc;
    CViewPartCore part;
    CGridTable table;
};

void SummaryPerPlace(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<PlacedTasks>();
        state.ResumeTiming();
        const bool made = CreateHierarchyByPlaces(fixture->table);
        state.PauseTiming();
        CTaskArray& tasks = fixture->doc.GetProject(0)->Tasks;
        if (!made || tasks.GetSize() != kBuildings * kFloors * (kTasksPerFloor + 1)) state.SkipWithError("wrong outline");
        state.counters["tasks"] = tasks.GetSize();
        fixture.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SummaryPerPlace)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
