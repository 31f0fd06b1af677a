// A project's member lists. They are kept out of Project.h so that a file
// that only names a project, or reads its settings, does not compile every
// entity header; a file that walks a list includes that list's own header,
// and this one is for the project's own files that build all of them.
#pragma once

#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

// In the order the lists were members of the project, so that they are made
// and destroyed in that order.
struct CProjectLists {
    CResArray Assignments;
    CActualsArray Actuals;
    CPlaceArray Places;
    CEffortArray Efforts;
    CWeekTaskArray WeekTasks;
    CTaskArray Tasks;
    CLinkArray Links;
    CSupplyArray Supplies;
    CTgtArray Targets;
    CTask SummaryTask;
    CTask DefaultTask;
    CPlaceTaskArray PlaceTaskList;
};

}  // namespace lumora
