// The archive form of a project's targets: four counts, the target names,
// the task items and the resource items.
#include <algorithm>

#include "model/Target.h"
#include "model/VexoArchive.h"

namespace lumora {

namespace {
constexpr int32_t kKeptTargets = 100;
}

void CTgtArray::SerializeAll(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(GetSize()) << CurrentTarget << static_cast<int32_t>(TaskItems.GetSize())
           << static_cast<int32_t>(ResItems.GetSize());
        for (CBaseData* d : *this) ar << static_cast<CTgtInfo*>(d)->Name;
        for (CBaseData* d : TaskItems) {
            auto* item = static_cast<CTaskTgtItem*>(d);
            ar << item->Target << item->TaskId;
            item->Values.Serialize(ar);
        }
        for (CBaseData* d : ResItems) {
            auto* item = static_cast<CResTgtItem*>(d);
            ar << item->Target << item->ResId;
            item->Values.Serialize(ar);
        }
        return;
    }
    RemoveAll();
    int32_t targets = 0, taskItems = 0, resItems = 0;
    ar >> targets >> CurrentTarget >> taskItems >> resItems;
    targets = std::max(targets, 0);
    taskItems = std::max(taskItems, 0);
    resItems = std::max(resItems, 0);
    ar.CheckCount(targets, 1);
    ar.CheckCount(static_cast<int64_t>(taskItems) + resItems, 8);
    int next = 0;
    for (int32_t i = 0; i < targets; ++i) {
        std::wstring name;
        ar >> name;
        // Only the first hundred targets are kept.
        if (i >= kKeptTargets) continue;
        auto* t = static_cast<CTgtInfo*>(NewElement());
        t->Name = std::move(name);
        t->Active = i == CurrentTarget;
        t->Id = ++next;
        Add(t);
    }
    HighestId = next;
    next = 0;
    for (int32_t i = 0; i < taskItems; ++i) {
        auto* item = new CTaskTgtItem;
        try {
            ar >> item->Target >> item->TaskId;
            item->Values.Serialize(ar);
        } catch (...) {
            delete item;
            throw;
        }
        item->Id = ++next;
        TaskItems.Add(item);
    }
    TaskItems.HighestId = next;
    next = 0;
    for (int32_t i = 0; i < resItems; ++i) {
        auto* item = new CResTgtItem;
        try {
            ar >> item->Target >> item->ResId;
            item->Values.Serialize(ar);
        } catch (...) {
            delete item;
            throw;
        }
        item->Id = ++next;
        ResItems.Add(item);
    }
    ResItems.HighestId = next;
}

}  // namespace lumora
