// The archive form of a project's targets: four counts, the target names,
// the task items and the resource items.
#include <algorithm>

#include "model/schedule/resources/Target.h"
#include "model/records/archive/VexoArchive.h"

namespace lumora {

namespace {

// Items are numbered in reading order; one that fails to read is not kept.
template <class Item, class Read>
void ReadItems(CBaseArray& list, int32_t n, Read&& read) {
    int next = 0;
    for (int32_t i = 0; i < n; ++i) {
        auto* item = new Item;
        try {
            read(*item);
        } catch (...) {
            delete item;
            throw;
        }
        item->Id = ++next;
        list.Add(item);
    }
    list.HighestId = next;
}
}  // namespace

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
        // Every target is kept: the items and the current position name
        // targets by their place in the list.
        auto* t = static_cast<CTgtInfo*>(NewElement());
        t->Name = std::move(name);
        t->Active = i == CurrentTarget;
        t->Id = ++next;
        Add(t);
    }
    HighestId = next;
    ReadItems<CTaskTgtItem>(TaskItems, taskItems, [&](CTaskTgtItem& item) {
        ar >> item.Target >> item.TaskId;
        item.Values.Serialize(ar);
    });
    ReadItems<CResTgtItem>(ResItems, resItems, [&](CResTgtItem& item) {
        ar >> item.Target >> item.ResId;
        item.Values.Serialize(ar);
    });
}

}  // namespace lumora
