#include "model/Target.h"

#include "model/Project.h"
#include "model/Res.h"
#include "model/Task.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CTgtInfo, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CTaskTgtItem, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CResTgtItem, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CTgtArray, CBaseArray)

void CTgtItemArray::RemoveTarget(int id) {
    for (int i = GetSize() - 1; i >= 0; --i) {
        CBaseData* d = GetAt(i);
        const auto* t = dynamic_cast<const CTaskTgtItem*>(d);
        const auto* r = dynamic_cast<const CResTgtItem*>(d);
        if ((t && t->TaskId == id) || (r && r->ResId == id)) {
            RemoveAt(i);
            delete d;
        }
    }
}

CTgtArray::CTgtArray() {
    TypeName = L"Target";
    TaskItems.TypeName = L"TaskTarget";
    ResItems.TypeName = L"ResTarget";
}

CBaseData* CTgtArray::NewElement() {
    auto* t = new CTgtInfo;
    t->pArray = this;
    return t;
}

int CTgtArray::RemoveAll() {
    for (int i = TaskItems.GetSize() - 1; i >= 0; --i) delete TaskItems.GetAt(i);
    TaskItems.Clear();
    for (CBaseData* d : ResItems) delete d;
    ResItems.Clear();
    return CBaseArray::RemoveAll();
}

void CTgtArray::AddTarget(const std::wstring& name, bool makeCurrent) {
    auto* t = static_cast<CTgtInfo*>(NewElement());
    t->Name = name;
    Add(t);
    if (!makeCurrent) return;
    for (CBaseData* d : *this) static_cast<CTgtInfo*>(d)->Active = false;
    CurrentTarget = GetSize() - 1;
    t->Active = true;
}

CTaskTgtItem* CTgtArray::FindTaskTarget(int target, int taskId) const {
    for (CBaseData* d : TaskItems) {
        auto* item = static_cast<CTaskTgtItem*>(d);
        if (item->Target == target && item->TaskId == taskId) return item;
    }
    return nullptr;
}

CResTgtItem* CTgtArray::FindResTarget(int target, int resId) const {
    for (CBaseData* d : ResItems) {
        auto* item = static_cast<CResTgtItem*>(d);
        if (item->Target == target && item->ResId == resId) return item;
    }
    return nullptr;
}

CTaskTgtItem* CTgtArray::AddTaskTarget(int target, CTask* task, bool fromCalculated, bool withoutAssignments) {
    auto* item = new CTaskTgtItem;
    item->Target = target;
    item->TaskId = task->Id;
    if (fromCalculated) {
        item->Values.Assign(task->Plan);
        TargetReportedDates(task);
    } else {
        TargetReportedDates(task);
        item->Values.Assign(task->Tgt);
    }
    TaskItems.Add(item);
    if (!withoutAssignments) AddResTargetsOfTask(target, task);
    return item;
}

void CTgtArray::TargetReportedDates(CTask* task) {
    if (!task->ALAP) return;
    task->Tgt.Start = task->Act.Start > 0 && task->IsLeaf() ? task->Act.Start : task->LateStart;
    task->Tgt.Finish = task->Act.Finish > 0 && task->IsLeaf() ? task->Act.Finish : task->LateFinish;
}

void CTgtArray::AddResTargetsOfTask(int target, CTask* task) {
    const int cap = ResItems.GetSize() + (Project ? Project->Assignments.GetSize() : 0) + 1;
    int n = 0;
    for (CRes* r = task->FirstRes; r && n < cap; r = static_cast<CRes*>(r->NextSibling()), ++n) {
        r->Tgt.CopyFrom(r->Plan);
        if (CResTgtItem* item = FindResTarget(target, r->Id)) {
            item->Values.CopyFrom(r->Tgt);
            continue;
        }
        auto* item = new CResTgtItem;
        item->Target = target;
        item->ResId = r->Id;
        item->Values.CopyFrom(r->Tgt);
        ResItems.Add(item);
    }
}

}  // namespace lumora
