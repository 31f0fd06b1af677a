// Targets (baselines) of a project: named, saved sets of the planned values
// of its tasks and assignments. Targets are addressed by their position in
// the list; one of them is current.
#pragma once

#include <cstdint>
#include <string>

#include "model/records/BaseArray.h"
#include "model/records/BaseCalc.h"
#include "model/records/BaseData.h"

namespace lumora {

class CFieldDef;
class CTgtArray;
class CRes;
class CTask;

class CTgtInfo : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CTgtInfo)
public:
    int GetFieldCount() override { return 11; }
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    // The definitions a single target shows, without its list.
    static void GetOwnFieldDef(int field, CFieldDef* def);

    std::wstring Name;
    bool Active = false;
};

class CTaskTgtItem : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CTaskTgtItem)
public:
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    bool IsVisible() override { return Hidden == 0 && Target >= 0; }

    int32_t Target = -1;
    int32_t TaskId = -1;
    BASECALC Values;
};

class CResTgtItem : public CBaseData {
    LUMORA_DECLARE_DYNCREATE(CResTgtItem)
public:
    int GetFieldText(int field, std::wstring& text) override;
    bool SetFieldText(int field, std::wstring& text) override;
    bool IsVisible() override { return Hidden == 0 && Target >= 0; }

    int32_t Target = 0;
    int32_t ResId = 0;
    BASECALC_RES Values;
};

// The items of one kind; owns them.
class CTgtItemArray : public CBaseArray {
public:
    explicit CTgtItemArray(int fields) : CBaseArray(fields) {}
    // Removes and deletes every item of that element id.
    void RemoveTarget(int id);
    CTgtArray* Targets = nullptr;  // the list the items belong to; not owned
};

class CTaskTgtArray : public CTgtItemArray {
public:
    CTaskTgtArray() : CTgtItemArray(51) {}
    CBaseData* NewElement() override;
    void GetFieldDef(int field, CFieldDef* def) override;
};

class CResTgtArray : public CTgtItemArray {
public:
    CResTgtArray() : CTgtItemArray(25) {}
    CBaseData* NewElement() override;
    void GetFieldDef(int field, CFieldDef* def) override;
};

class CTgtArray : public CBaseArray {
    LUMORA_DECLARE_DYNCREATE(CTgtArray)
public:
    CTgtArray();

    CBaseData* NewElement() override;
    int GetFieldCount() override { return 11; }
    void GetFieldDef(int field, CFieldDef* def) override;
    int RemoveAll() override;
    // The targets with their items (TargetSerialize.cpp); also the state
    // image of the list.
    void SerializeAll(CVexoArchive& ar) override;
    void SerializeState(CVexoArchive& ar) override { SerializeAll(ar); }

    void AddTarget(const std::wstring& name, bool makeCurrent);
    // Drops the target at that position with its items; later positions
    // move down by one and the current target is selected again.
    void DeleteTarget(int position);
    // Loads the target's items into the tasks' and assignments' target
    // values and makes it current; the current one again only when forced.
    void SelectTarget(int position, bool force);
    // A new item of the assignment from its plan or its target values.
    CResTgtItem* AddResTarget(int target, CRes* assignment, bool fromPlan);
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
    CTaskTgtArray TaskItems;
    CResTgtArray ResItems;
};

}  // namespace lumora
