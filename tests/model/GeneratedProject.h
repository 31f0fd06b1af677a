// A generated project for run tests and benchmarks: tasks on 50 buildings of
// 10 floors, each task chained on its floor behind the previous task there
// and linked finish-start to two earlier tasks, on a five-day calendar with
// holidays. The tasks come as rounds of trades: round r puts one task on
// every floor, and a task follows the same trade on the floor below and the
// trade before on its own floor, so the plan's length grows with the rounds
// and floors, as a real plan's does, and stays far inside the calendar.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/core/Time.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test {

// Buildings of floors, numbered from 1; returns the floors in order.
inline std::vector<CPlace*> MakeFloors(CPlaceArray& places, int buildings, int floorsEach) {
    std::vector<CPlace*> floors;
    int id = 1;
    for (int b = 0; b < buildings; ++b) {
        auto* building = static_cast<CPlace*>(places.NewElement());
        building->Id = id++;
        places.Insert(building, nullptr, places.GetLastRoot(), false);
        for (int f = 0; f < floorsEach; ++f) {
            auto* floor = static_cast<CPlace*>(places.NewElement());
            floor->Id = id++;
            floor->Parent = building;
            places.Insert(floor, nullptr, nullptr, false);
            floors.push_back(floor);
        }
    }
    return floors;
}

// Puts the task on the place and, behind prev when there is one, into the
// place's chain, both ends holding buffers.
void ChainOnPlace(CTask* t, CPlace* place, CTask* prev);

// A five-day calendar with New Year and Christmas off from 2025 through
// lastYear, added to the document as calendar 1.
inline CCalendar* AddYearEndCalendar(CVexoDocBase& doc, int lastYear) {
    auto* cal = new CCalendar;
    cal->Id = 1;
    cal->Name = L"Five days";
    for (int y = 2025; y <= lastYear; ++y) {
        cal->AddException(TIME::MakeTime(y, 1, 1), 0, L"New Year");
        cal->AddException(TIME::MakeTime(y, 12, 24), TIME::MakeTime(y, 12, 26), L"Christmas");
    }
    doc.Calendars().Add(cal);
    return cal;
}

struct GeneratedProject {
    static constexpr int kBuildings = 50;
    static constexpr int kFloors = 10;
    static constexpr int kPlaces = kBuildings * kFloors;

    std::unique_ptr<CVexoDocBase> doc = std::make_unique<CVexoDocBase>();
    CProject* project = nullptr;
    std::vector<CPlace*> floors;

    explicit GeneratedProject(int taskCount) : GeneratedProject(taskCount, std::make_unique<CVexoDocBase>()) {}
    // The same project in a document of a derived kind, emptied first; with
    // subTasksPerParent > 0 the tasks stand in groups of that many under
    // parent tasks of their own, which have no place and no links.
    GeneratedProject(int taskCount, std::unique_ptr<CVexoDocBase> into, int subTasksPerParent = 0);
};

}  // namespace lumora::test
