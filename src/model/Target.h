// Targets (baselines) of a project: named, saved sets of the planned values
// of its tasks and assignments. Targets are addressed by their position in
// the list; one of them is current.
#pragma once

#include <cstdint>
#include <string>

#include "model/BaseArray.h"
#include "model/BaseCalc.h"
#include "model/BaseData.h"

namespace lumora {

class CRes;
class CTask;

class CTgtInfo : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CTgtInfo)
public:
    std::wstring Name;
    bool Active = false;
};

class CTaskTgtItem : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CTaskTgtItem)
public:
    int32_t Target = -1;
    int32_t TaskId = -1;
    BASECALC Values;
};

class CResTgtItem : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CResTgtItem)
public:
    int32_t Target = 0;
    int32_t ResId = 0;
    BASECALC_RES Values;
};

// The items of one kind; owns them.
class CTgtItemArray : public CBaseArray {
public:
    // Removes and deletes every item of that element id.
    void RemoveTarget(int id);
};

class CTgtArray : public CBaseArray {
    LUMORA_DECLARE_DYNCREATE(CTgtArray)
public:
    CTgtArray();

    CBaseData* NewElement() override;
    int RemoveAll() override;
    // The targets with their items (TargetSerialize.cpp); also the state
    // image of the list.
    void SerializeAll(CVexoArchive& ar) override;
    void SerializeState(CVexoArchive& ar) override { SerializeAll(ar); }

    void AddTarget(const std::wstring& name, bool makeCurrent);
    CTaskTgtItem* FindTaskTarget(int target, int taskId) const;
    CResTgtItem* FindResTarget(int target, int resId) const;
    // A new item of the task; its values are the task's calculated values,
    // or its target block.
    CTaskTgtItem* AddTaskTarget(int target, CTask* task, bool fromCalculated, bool withoutAssignments);
    // The target blocks and items of the task's assignments from their plan.
    void AddResTargetsOfTask(int target, CTask* task);
    // An as-late-as-possible task is targeted at the dates it reports.
    static void TargetReportedDates(CTask* task);

    int32_t CurrentTarget = -1;
    CTgtItemArray TaskItems;
    CTgtItemArray ResItems;
};

}  // namespace lumora
