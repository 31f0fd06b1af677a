#include "model/schedule/resources/Target.h"

#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"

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

CBaseData* CTaskTgtArray::NewElement() {
    auto* item = new CTaskTgtItem;
    item->pArray = this;
    return item;
}

CBaseData* CResTgtArray::NewElement() {
    auto* item = new CResTgtItem;
    item->pArray = this;
    return item;
}

CTgtArray::CTgtArray() {
    TypeName = L"Target";
    TaskItems.TypeName = L"TaskTarget";
    ResItems.TypeName = L"ResTarget";
    DateFormat = TaskItems.DateFormat = ResItems.DateFormat = L"%d.%m.%y";
    TaskItems.Targets = ResItems.Targets = this;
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

namespace {

// Deletes the items of a position and moves those of later positions down.
template <class Item>
void DropPosition(CBaseArray& items, int position) {
    for (int i = items.GetSize() - 1; i >= 0; --i) {
        auto* item = static_cast<Item*>(items.GetAt(i));
        if (item->Target == position) {
            items.RemoveAt(i);
            delete item;
        } else if (item->Target > position) {
            --item->Target;
        }
    }
}

}  // namespace

void CTgtArray::DeleteTarget(int position) {
    if (position < 0 || position >= GetSize()) return;
    CBaseData* gone = GetAt(position);
    RemoveAt(position);
    delete gone;
    for (CBaseData* d : *this) {
        if (d->Id > position) --d->Id;
    }
    IdsChanged();
    DropPosition<CTaskTgtItem>(TaskItems, position);
    DropPosition<CResTgtItem>(ResItems, position);
    if (position == CurrentTarget) SelectTarget(0, true);
    else if (position < CurrentTarget) SelectTarget(CurrentTarget - 1, true);
}

void CTgtArray::SelectTarget(int position, bool force) {
    if (position < 0 || position >= GetSize()) return;
    if (position == CurrentTarget && !force) return;
    if (Project) {
        for (CBaseData* d : Project->Tasks) static_cast<CTask*>(d)->ClearTgt(true);
        for (CBaseData* d : Project->Assignments) {
            BASECALC_RES& t = static_cast<CRes*>(d)->Tgt;
            t.Pcs = t.Hour = t.Amount = t.UnitHour = t.Cost = t.Income = t.Profit = t.HourCost = t.UnitCost = 0;
            t.Dur = 0;
            t.Start = t.Finish = 0;
        }
    }
    for (CBaseData* d : *this) static_cast<CTgtInfo*>(d)->Active = false;
    static_cast<CTgtInfo*>(GetAt(position))->Active = true;
    CurrentTarget = position;
    if (!Project) return;
    for (int i = TaskItems.GetSize() - 1; i >= 0; --i) {
        auto* item = static_cast<CTaskTgtItem*>(TaskItems.GetAt(i));
        if (item->Target != position) continue;
        if (auto* task = dynamic_cast<CTask*>(Project->Tasks.FindById(item->TaskId))) task->EditTgt([&](BASECALC& b) { b.Add(item->Values); });
    }
    for (int i = ResItems.GetSize() - 1; i >= 0; --i) {
        auto* item = static_cast<CResTgtItem*>(ResItems.GetAt(i));
        if (item->Target != position) continue;
        if (auto* r = dynamic_cast<CRes*>(Project->Assignments.FindById(item->ResId))) r->Tgt.CopyFrom(item->Values);
    }
}

CResTgtItem* CTgtArray::AddResTarget(int target, CRes* assignment, bool fromPlan) {
    auto* item = static_cast<CResTgtItem*>(ResItems.NewElement());
    item->Target = target;
    item->ResId = assignment->Id;
    item->Values.CopyFrom(fromPlan ? assignment->Plan : assignment->Tgt);
    ResItems.Add(item);
    return item;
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
        item->Values.Assign(task->Tgt());
    }
    TaskItems.Add(item);
    if (!withoutAssignments) AddResTargetsOfTask(target, task);
    return item;
}

void CTgtArray::TargetReportedDates(CTask* task) {
    if (!task->ALAP) return;
    task->TgtForWrite().Start = task->ReadAct().Start > 0 && task->IsLeaf() ? task->ReadAct().Start : task->LateStart;
    task->TgtForWrite().Finish = task->ReadAct().Finish > 0 && task->IsLeaf() ? task->ReadAct().Finish : task->LateFinish;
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
