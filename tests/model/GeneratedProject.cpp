// The generated project's tasks and links, out of line, so that a test or
// benchmark that names no task compiles no task header with the fixture.
#include "GeneratedProject.h"

#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"

namespace lumora::test {

void ChainOnPlace(CTask* t, CPlace* place, CTask* prev) {
    t->PlaceCache = place;
    t->PlaceId = place->Id;
    if (!prev) return;
    t->PlacePred = prev;
    prev->PlaceSucc = t;
    t->BufferFlags |= 1;
    prev->BufferFlags |= 1;
}

GeneratedProject::GeneratedProject(int taskCount, std::unique_ptr<CVexoDocBase> into, int subTasksPerParent)
    : doc(std::move(into)) {
    doc->Projects().RemoveAll();
    doc->Calendars().RemoveAll();
    auto* cal = new CCalendar;
    cal->Id = 1;
    cal->Name = L"Five days";
    // Holidays over the years the project runs.
    for (int y = 2025; y <= 2060; ++y) {
        cal->AddException(TIME::MakeTime(y, 1, 1), 0, L"New Year");
        cal->AddException(TIME::MakeTime(y, 5, 1), 0, L"May Day");
        cal->AddException(TIME::MakeTime(y, 12, 24), TIME::MakeTime(y, 12, 26), L"Christmas");
    }
    doc->Calendars().Add(cal);
    floors = MakeFloors(doc->GetPlaceArray(), kBuildings, kFloors);
    project = new CProject;
    project->Name = L"Generated";
    doc->AddProject(project);
    project->StatusTime = 0;
    project->SummaryTask.MustStart = TIME::MakeTime(2025, 1, 7, 8);
    CTaskArray& tasks = project->Tasks;
    tasks.Reserve(taskCount);
    std::vector<CTask*> made;
    made.reserve(static_cast<size_t>(taskCount));
    std::vector<CTask*> lastOnPlace(kPlaces, nullptr);
    CBaseHier* last = nullptr;
    CTask* parent = nullptr;
    for (int i = 0; i < taskCount; ++i) {
        if (subTasksPerParent > 0 && i % subTasksPerParent == 0) {
            parent = static_cast<CTask*>(tasks.NewElement());
            parent->Id = taskCount + 1 + i / subTasksPerParent;
            tasks.InsertTask(parent, nullptr, tasks.GetLastRoot(), false, false);
        }
        auto* t = static_cast<CTask*>(tasks.NewElement());
        t->Id = i + 1;
        t->Plan.Dur = 28800 * (1 + i % 5);
        CPlace* place = floors[static_cast<size_t>(i % kPlaces)];
        t->PlaceCache = place;
        t->PlaceId = place->Id;
        t->Parent = parent;
        tasks.InsertTask(t, nullptr, parent ? nullptr : last, false, false);
        last = t;
        if (CTask* prev = lastOnPlace[static_cast<size_t>(i % kPlaces)]) {
            t->PlacePred = prev;
            prev->PlaceSucc = t;
            t->BufferFlags |= 1;
            prev->BufferFlags |= 1;
        }
        lastOnPlace[static_cast<size_t>(i % kPlaces)] = t;
        made.push_back(t);
    }
    // Finish-start predecessors, both earlier tasks (no loops): the floor
    // below in the same building, and the task before on the same floor.
    int linkId = 0;
    for (int i = 0; i < taskCount; ++i) {
        for (int back : {1, kPlaces}) {
            if (i - back < 0 || (back == 1 && i % kFloors == 0)) continue;
            auto* l = static_cast<CLink*>(project->Links.NewElement());
            l->Pred = made[static_cast<size_t>(i - back)];
            l->Succ = made[static_cast<size_t>(i)];
            l->Type = LinkType::FinishStart;
            l->Id = ++linkId;
            project->Links.Add(l);
        }
    }
    // The links were made valid; the run need not offer them again.
    project->LinksChecked = true;
}

}  // namespace lumora::test
