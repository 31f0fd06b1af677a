// What puts a project back into a working state after it was read: stored
// references resolved into pointers, missing pools created after asking, and
// the content of another project appended.
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Actuals.h"
#include "model/DocumentBase.h"
#include "model/Effort.h"
#include "model/Globals.h"
#include "model/Link.h"
#include "model/Place.h"
#include "model/PlaceTask.h"
#include "model/Project.h"
#include "model/Res.h"
#include "model/ResourcePool.h"
#include "model/ResourcePoolArray.h"
#include "model/Supply.h"
#include "model/Task.h"
#include "model/TaskPool.h"
#include "model/TaskPoolArray.h"
#include "model/VexoData.h"
#include "model/WeekTask.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// The tasks of a list by id, the first of equal ids winning; built once so
// that resolving many references stays linear (a failed look-up in the list
// itself is a scan).
class TaskIndex {
public:
    explicit TaskIndex(const CTaskArray& tasks) {
        m_byId.reserve(static_cast<size_t>(tasks.GetSize()));
        for (CBaseData* d : tasks) m_byId.emplace(d->Id, static_cast<CTask*>(d));
    }
    CTask* Find(int id) const {
        auto it = m_byId.find(id);
        return it != m_byId.end() ? it->second : nullptr;
    }
    // The task named by a stored id text; an empty text names none.
    CTask* FindText(const std::wstring& text) const {
        return text.empty() ? nullptr : Find(static_cast<int>(LeadingInteger(text)));
    }

private:
    std::unordered_map<int, CTask*> m_byId;
};

}  // namespace

void CProject::ResolveLoadedReferences(bool places) {
    CVexoDocBase* doc = Tasks.GetReachableDoc();
    // 1.-3. Calendars, resources and task pools.
    CalendarCache.store(nullptr);
    Assignments.LinkToResourcePools();
    Assignments.ValueListCount = -1;
    if (doc) doc->ResourcePools().RecalcUsage();
    Tasks.AssignTaskPools();
    Tasks.ValueListCount = -1;
    if (doc) doc->TaskPools().RecalcAll();

    // 4. The outline from the stored outline numbers.
    SortByOutline(&Tasks);

    // 5. Places. Places that the load merged into present ones lead their
    // tasks there first.
    if (doc) doc->GetPlaceArray().RemapTaskPlaceIds(*this);
    if (!ExchangeUniqueIds) {
        Tasks.AssignPlaces(false, places);
    } else if (doc) {
        // The tasks keep the places they have; only this project's entries
        // of the places' task lists are rebuilt, so that other projects'
        // tasks stay on their places.
        for (CBaseData* d : doc->GetPlaceArray()) {
            static_cast<CPlace*>(d)->TaskList.RemoveWhere([this](CBaseData* t) { return t->pArray == &Tasks; });
        }
        for (CBaseData* d : Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (CPlace* p = t->GetPlace()) p->TaskList.Append(t);
        }
    }

    // 6. The tasks' link lists.
    BuildTaskLinks(nullptr);

    // 7. The place and task-pool chains stored by id.
    const TaskIndex index(Tasks);
    std::wstring text;
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (t->FindProperty(L"PlacePred", text, true) && !text.empty()) t->SetPlacePred(index.FindText(text));
        if (t->FindProperty(L"PlaceSucc", text, true) && !text.empty()) t->SetPlaceSucc(index.FindText(text), false);
        // A missing property names none, whatever was set before.
        t->TaskPoolPred = t->FindProperty(L"TaskPoolPred", text, true) ? index.FindText(text) : nullptr;
        t->TaskPoolSucc = t->FindProperty(L"TaskPoolSucc", text, true) ? index.FindText(text) : nullptr;
    }

    // 8.-9. Buffers that no longer fit; a task outside every chain is not
    // buffered.
    RemoveInvalidBuffers();
    for (CBaseData* d : Tasks) {
        auto* t = static_cast<CTask*>(d);
        if (!t->PlacePred && !t->PlaceSucc) t->BufferFlags = static_cast<uint8_t>(t->BufferFlags & ~1u);
    }
}

}  // namespace lumora
