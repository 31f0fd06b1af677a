// A site as a planner lays it out on the first day: buildings of floors,
// kinds of work as task pools, one task of each kind on each floor, each
// kind finish-to-start from floor to floor and the kinds one after the
// other on each floor, and one link with a lag of two days. Task names are
// "<kind> <building letter><floor>" ("Rebar B3"); buildings past Z take
// two letters.
#pragma once

#include <string>
#include <vector>

#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test {

inline const std::vector<std::wstring>& DayKinds() {
    static const std::vector<std::wstring> kinds = {L"Formwork", L"Rebar", L"Concrete", L"Walls", L"Pipes", L"Paint"};
    return kinds;
}

inline std::wstring BuildingCode(int k) {
    std::wstring code;
    for (int n = k + 1; n > 0; n = (n - 1) / 26) code.insert(code.begin(), static_cast<wchar_t>(L'A' + (n - 1) % 26));
    return code;
}

// The document must have its project (`CreateDefaultProject`).
inline void BuildDaySite(CVexoDoc& doc, int buildings = 3, int floorsEach = 5) {
    CProject* project = doc.GetProject(0);
    project->Code = L"DAY";
    project->Name = L"First day";
    CPlaceArray& places = doc.GetPlaceArray();
    std::vector<CPlace*> floors;
    int placeId = 1;
    for (int k = 0; k < buildings; ++k) {
        auto* b = static_cast<CPlace*>(places.NewElement());
        b->Id = placeId++;
        b->Code = BuildingCode(k);
        b->Name = L"Building " + b->Code;
        places.AppendRoot(b);
        CPlace* previous = nullptr;
        for (int f = 1; f <= floorsEach; ++f) {
            auto* floor = static_cast<CPlace*>(places.NewElement());
            floor->Id = placeId++;
            floor->Code = b->Code + std::to_wstring(f);
            floor->Name = Format(L"Floor %d", f);
            floor->Parent = b;
            places.Insert(floor, nullptr, previous, false);
            previous = floor;
            floors.push_back(floor);
        }
    }
    places.RenumberOutline();

    std::vector<CTaskPool*> pools;
    for (const std::wstring& kind : DayKinds()) {
        auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        pool->Code = kind.substr(0, 2);
        pool->Name = kind;
        doc.TaskPools().Add(pool);
        pools.push_back(pool);
    }
    const TimeValue start = TIME::MakeTime(2027, 1, 4, 8);
    auto link = [&](CTask* pred, CTask* succ, int64_t lag) {
        auto* l = static_cast<CLink*>(project->Links.NewElement());
        l->Pred = pred;
        l->Succ = succ;
        l->Type = LinkType::FinishStart;
        l->Lag = CPeriod(lag);
        project->AddLink(l);
    };
    const size_t kinds = pools.size();
    std::vector<CTask*> grid(floors.size() * kinds, nullptr);
    project->Tasks.Reserve(static_cast<int>(grid.size()));
    // The kinds in list order, each over the floors: as the insert dialog
    // makes them.
    CTask* last = static_cast<CTask*>(project->Tasks.GetLastRoot());
    for (size_t k = 0; k < kinds; ++k)
        for (size_t f = 0; f < floors.size(); ++f) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Name = DayKinds()[k] + L" " + floors[f]->Code;
            t->Code = pools[k]->Code;
            t->Plan.Start = start;
            t->Plan.Dur = static_cast<int64_t>(1 + k % 3) * 8 * 3600;
            t->Plan.Amount = 100;
            t->PlaceType = 1;
            project->Tasks.InsertTask(t, nullptr, last, false, false);
            last = t;
            t->SetTaskPool(pools[k]);
            t->SetPlace(floors[f], false);
            grid[f * kinds + k] = t;
        }
    for (size_t f = 0; f < floors.size(); ++f)
        for (size_t k = 0; k < kinds; ++k) {
            CTask* t = grid[f * kinds + k];
            if (k > 0) link(grid[f * kinds + k - 1], t, 0);
            // The one lag: the first kind waits two days between the first
            // two floors.
            if (f > 0) link(grid[(f - 1) * kinds + k], t, f == 1 && k == 0 ? 2 * 8 * 3600 : 0);
        }
    project->Tasks.RenumberOutline();
    doc.RelinkData(0);
    doc.RecalcAll();
}

}  // namespace lumora::test
