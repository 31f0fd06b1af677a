// The sample site, built out of line (see SampleProject.h).
#include "SampleProject.h"

#include <tuple>
#include <vector>

#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/Time.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {

void BuildSampleProject(CVexoDoc& doc, int buildings, int floorsEach, bool crewsWork) {
    CProject* project = doc.GetProject(0);
    project->Code = L"SAMPLE";
    project->Name = L"Two buildings";
    CCalendar* calendar = doc.Calendars().GetCalendar(0);
    calendar->Name = L"Site calendar";
    for (auto [m, d, name] : {std::tuple{12, 24, L"Christmas Eve"}, std::tuple{12, 25, L"Christmas Day"},
                              std::tuple{12, 31, L"New Year's Eve"}}) {
        const TimeValue day = TIME::MakeTime(2026, m, d);
        calendar->AddException(day, day + 86400, name);
    }

    // Places: the buildings and their floors, each building a footprint of
    // 40 by 24 on the site plan, side by side, which its floors share: the
    // map draws them under their tasks.
    CPlaceArray& places = doc.GetPlaceArray();
    std::vector<CPlace*> floors;
    int placeId = 1;
    auto footprint = [](int k) {
        const int x = 60 * k;
        return Format(L"POLYGON((%d 0, %d 0, %d 24, %d 24, %d 0))", x, x + 40, x + 40, x, x);
    };
    for (int k = 0; k < buildings; ++k) {
        const std::wstring building(1, static_cast<wchar_t>(L'A' + k));
        auto* b = static_cast<CPlace*>(places.NewElement());
        b->Id = placeId++;
        b->Code = building;
        b->Name = L"Building " + building;
        b->MapData = footprint(k);
        // A root of its own: an insert after the last floor would make the
        // second building that floor's sibling.
        places.AppendRoot(b);
        for (int f = 1; f <= floorsEach; ++f) {
            auto* floor = static_cast<CPlace*>(places.NewElement());
            floor->Id = placeId++;
            floor->Code = building + std::to_wstring(f);
            floor->Name = Format(L"Floor %d", f);
            floor->Parent = b;
            floor->MapData = footprint(k);
            places.Insert(floor, nullptr, nullptr, false);
            floors.push_back(floor);
        }
    }
    // The outline numbers and the level texts by which a load rebuilds the tree.
    places.RenumberOutline();

    // Task pools and resources.
    struct Step {
        const wchar_t* code;
        const wchar_t* name;
        const wchar_t* resource;
        int64_t days;
    };
    const Step steps[] = {{L"FW", L"Formwork", L"CAR", 3}, {L"RE", L"Reinforcement", L"STL", 2},
                          {L"CO", L"Concrete", L"CRN", 1}};
    std::vector<CTaskPool*> pools;
    for (const Step& s : steps) {
        auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        pool->Code = s.code;
        pool->Name = s.name;
        doc.TaskPools().Add(pool);
        pools.push_back(pool);
    }
    for (auto [code, name] : {std::pair{L"CAR", L"Carpenters"}, std::pair{L"STL", L"Steel fixers"},
                              std::pair{L"CRN", L"Tower crane"}}) {
        auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        r->Code = code;
        r->Name = name;
        doc.ResourcePools().Add(r);
    }

    // One task of every pool on every floor; each step follows the one
    // before it on its floor, and each pool moves from floor to floor.
    const TimeValue start = TIME::MakeTime(2026, 11, 2, 8);
    std::vector<CTask*> previousOfPool(pools.size(), nullptr);
    auto link = [&](CTask* pred, CTask* succ) {
        auto* l = static_cast<CLink*>(project->Links.NewElement());
        l->Pred = pred;
        l->Succ = succ;
        l->Type = LinkType::FinishStart;
        project->AddLink(l);
    };
    for (size_t f = 0; f < floors.size(); ++f) {
        CPlace* floor = floors[f];
        CTask* previousOnFloor = nullptr;
        for (size_t k = 0; k < pools.size(); ++k) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Name = std::wstring(steps[k].name) + L" " + floor->Code;
            // On the map: a point inside its building, the floors in rows
            // from the ground up, the steps of a floor side by side.
            const int building = static_cast<int>(f) / floorsEach, level = static_cast<int>(f) % floorsEach;
            // Set as the generator's own data: a field write would stamp the
            // task and the project with the user who ran it.
            t->ExtraForWrite().MapData =
                Format(L"POINT(%d %d)", 60 * building + 8 + 12 * static_cast<int>(k), 4 + 7 * level);
            // A task's code names its task pool.
            t->Code = steps[k].code;
            t->Plan.Start = start;
            t->Plan.Dur = steps[k].days * 8 * 3600;
            t->Plan.Amount = 100;
            // A flowline rising through its floor.
            t->PlaceType = 1;
            project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
            t->SetTaskPool(pools[k]);
            t->SetPlace(floor, false);
            if (previousOnFloor) {
                previousOnFloor->SetPlaceSucc(t, false);
                t->SetPlacePred(previousOnFloor);
                link(previousOnFloor, t);
            }
            if (previousOfPool[k]) link(previousOfPool[k], t);
            previousOnFloor = t;
            previousOfPool[k] = t;
            auto* a = static_cast<CRes*>(project->Assignments.NewElement());
            a->Code = steps[k].resource;
            a->Name = steps[k].resource;
            project->Assignments.Add(a);
            t->AttachAssignment(a);
        }
    }
    // The outline numbers, as a load gives them: labels show them.
    project->Tasks.RenumberOutline();
    doc.RelinkData(0);
    doc.RecalcAll();
    if (!crewsWork) return;
    // Each crew works its task through: the assignment takes the task's
    // dates, and its hours follow. Attached alone it would keep no duration
    // and load its resource with nothing.
    for (CBaseData* d : project->Assignments) {
        auto* a = static_cast<CRes*>(d);
        a->AttachToTask(a->Task);
    }
    doc.RecalcAll();
}

}  // namespace lumora::test
