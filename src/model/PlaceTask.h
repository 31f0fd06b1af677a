// A task's quantity on one place of the location tree: the amount, the
// durations, hours and costs the task has there and the span it takes on
// that place. Owned by its task (CTask::PlaceTasks).
#pragma once

#include <cstdint>

#include "model/BaseData.h"
#include "model/core/Values.h"

namespace lumora {

class CPlace;
class CTask;

class CPlaceTask : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CPlaceTask)
public:
    CPlaceTask() = default;
    explicit CPlaceTask(CTask* task) : Task(task) {}

    int GetTypeCode(std::wstring* name = nullptr) override;
    // The amounts, durations, hours and costs, the three times and the place
    // id; loading finds the place by that id in the task's document.
    void Serialize(CVexoArchive& ar) override;
    // Shares the task's planned and actual values among its place tasks in
    // the proportion of their planned amounts.
    static void SpreadTaskValues(CTask& task);

    CTask* Task = nullptr;    // not owned
    CPlace* Place = nullptr;  // not owned
    int32_t LocationID = -1;
    CNumber PlanAmount;
    CNumber ActAmount;
    CPeriod PlanDur;
    CPeriod ActDur;
    CNumber PlanHours;
    CNumber ActHours;
    CCurrency PlanCost;
    CCurrency ActCost;
    TimeValue EarlyStart = 0;
    TimeValue ActMoment = 0;
    TimeValue EarlyFinish = 0;
};

}  // namespace lumora
