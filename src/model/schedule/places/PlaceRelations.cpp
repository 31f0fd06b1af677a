// What belongs to a place: its tasks, the assignments and pools used on it,
// its ancestors and register entries; and its tasks in the order of their
// place chain.
#include <unordered_set>
#include <vector>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

bool SameText(const CPlace& a, const CBaseData* other, int index) {
    const auto* p = dynamic_cast<const CPlace*>(other);
    if (!p || index < 0 || index >= CPlace::kTexts) return false;
    return p->Text[static_cast<size_t>(index)] == a.Text[static_cast<size_t>(index)];
}

// The tasks of a project in outline order, every task at most once.
template <class F>
void ForEachTask(CProject& project, F f) {
    project.Tasks.ForEachInOutline([&](CBaseHier* h) { f(static_cast<CTask*>(h)); });
}

}  // namespace

CProject* CPlace::OwningProject() {
    if (pArray && pArray->Project) return pArray->Project;
    CVexoDocBase* doc = GetDoc();
    return doc ? doc->GetProject(-1) : nullptr;
}

bool CPlace::HasTask(CTask* task) {
    if (!task) return false;
    if (IsRegisterPlace) {
        const int index = pArray ? pArray->GetRegisterIndex() : -1;
        return task->IsRelatedTo(DataType::PlaceRegister, this, index, 0);
    }
    return task->GetPlace() == this;
}

bool CPlace::HasFlaggedTask(CTask* task) { return task && (task->BufferFlags & 1) != 0 && task->GetPlace() != nullptr; }

bool CPlace::IsRelatedTo(int kind, CBaseData* other, int index, int /*flag*/) {
    if (!other) return false;
    if (other == this) return true;
    if (IsRegisterPlace) {
        switch (kind) {
            case DataType::Task: {
                auto* t = dynamic_cast<CTask*>(other);
                return t && t->IsRelatedTo(DataType::PlaceRegister, this, index, 0);
            }
            case DataType::Assignment: {
                auto* r = dynamic_cast<CRes*>(other);
                return r && r->Task && r->Task->IsRelatedTo(DataType::PlaceRegister, this, index, 0);
            }
            case DataType::Place: return SameText(*this, other, index);
            default: return false;
        }
    }
    switch (kind) {
        case DataType::Task: {
            auto* t = dynamic_cast<CTask*>(other);
            CPlace* place = t ? t->GetPlace() : nullptr;
            return place && place->IsWithin(this);
        }
        case DataType::Assignment: {
            auto* r = dynamic_cast<CRes*>(other);
            return r && r->Task && HasTask(r->Task);
        }
        case DataType::TaskPool: {
            auto* pool = dynamic_cast<CTaskPool*>(other);
            CProject* project = OwningProject();
            if (!pool || !project) return false;
            bool found = false;
            ForEachTask(*project, [&](CTask* t) { found = found || (t->TaskPool == pool && HasTask(t)); });
            return found;
        }
        case DataType::Resource: {
            auto* resource = dynamic_cast<CResourcePool*>(other);
            CProject* project = OwningProject();
            if (!resource || !project) return false;
            for (CBaseData* d : project->Assignments) {
                auto* r = static_cast<CRes*>(d);
                if (r->Resource == resource && r->Task && HasTask(r->Task)) return true;
            }
            return false;
        }
        case DataType::Place: {
            auto* p = dynamic_cast<CPlace*>(other);
            if (!p) return false;
            return (p->IsRegisterPlace && SameText(*this, p, index)) || IsWithin(p);
        }
        case DataType::Project: return true;
        case DataType::PlaceRegister: return SameText(*this, other, index);
        case DataType::Effort: {
            auto* e = dynamic_cast<CEffort*>(other);
            return e && e->GetPlace() == this;
        }
        case DataType::WeekTask: {
            auto* w = dynamic_cast<CWeekTask*>(other);
            CPlace* place = w ? w->GetPlace() : nullptr;
            return place && MatchesPlace(*place);
        }
        default: return false;
    }
}

bool CPlace::IsSelfOrAncestorId(CBaseData* object) const {
    if (!object) return false;
    if (object->Id == Id) return true;
    auto* h = dynamic_cast<CBaseHier*>(object);
    const int cap = h && h->pArray ? h->pArray->GetSize() + 1 : (1 << 20);
    for (int steps = 0; h && h->Parent && h->Parent != h && steps < cap; ++steps) {
        h = h->Parent;
        if (h->Id == Id) return true;
    }
    return false;
}

void CPlace::CollectTasks(int kind, CBaseDataList& list, bool subPlaces) {
    if (!subPlaces) list.Clear();
    if (kind != DataType::Task) return;
    CVexoDocBase* doc = GetDoc();
    if (!doc) return;
    std::unordered_set<const CBaseData*> held(list.begin(), list.end());
    auto append = [&](CTask* t) {
        if (held.insert(t).second) list.Append(t);
    };
    // The place itself, then with the flag every place below it, each
    // before its sub-places and those in sibling order.
    std::vector<CPlace*> places{this};
    if (subPlaces) {
        const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : (size_t(1) << 20);
        std::vector<CPlace*> stack;
        if (HasChildren()) stack.push_back(static_cast<CPlace*>(FirstChild));
        while (!stack.empty() && places.size() <= cap) {
            CPlace* p = stack.back();
            stack.pop_back();
            places.push_back(p);
            if (auto* next = static_cast<CPlace*>(p->NextSibling())) stack.push_back(next);
            if (p->HasChildren()) stack.push_back(static_cast<CPlace*>(p->FirstChild));
        }
    }
    for (CPlace* place : places) {
        for (CBaseData* d : doc->Projects()) {
            auto* project = static_cast<CProject*>(d);
            // A damaged chain ends after as many steps as there are tasks.
            const int steps = project->Tasks.GetSize();
            CTask* chained = nullptr;
            for (CBaseData* t : project->Tasks) {
                auto* task = static_cast<CTask*>(t);
                if (task->PlacePred && place->HasTask(task)) {
                    chained = task;
                    break;
                }
            }
            if (chained) {
                for (int k = 0; chained->PlacePred && k < steps; ++k) chained = chained->PlacePred;
                for (int k = 0; chained && k <= steps; ++k, chained = chained->PlaceSucc) append(chained);
            }
            ForEachTask(*project, [&](CTask* t) {
                if (t->PlacePred || t->PlaceSucc) return;
                CPlace* own = t->GetPlace();
                const bool on = subPlaces ? place->HasTask(t) || (own && own->IsWithin(place)) : place->HasTask(t);
                if (on) append(t);
            });
        }
    }
}

CTask* CPlace::GetFirstTask() {
    CBaseDataPtrArray list;
    CollectTasks(DataType::Task, list, false);
    if (list.GetSize() == 1) return static_cast<CTask*>(list.GetAt(0));
    for (CBaseData* d : list) {
        auto* t = static_cast<CTask*>(d);
        if (!t->PlacePred && !t->PlaceSucc) continue;
        const int steps = t->pArray ? t->pArray->GetSize() : list.GetSize();
        for (int k = 0; t->PlacePred && k < steps; ++k) t = t->PlacePred;
        return t->PlacePred || t->HasChildren() ? nullptr : t;
    }
    return nullptr;
}

CTask* CPlace::GetLastTask() {
    CTask* t = GetFirstTask();
    if (!t) return nullptr;
    const int steps = t->pArray ? t->pArray->GetSize() : 1;
    for (int k = 0; t->PlaceSucc && k < steps; ++k) t = t->PlaceSucc;
    return t->PlaceSucc || t->HasChildren() ? nullptr : t;
}

void CPlace::ClearRegisterValues() {
    for (int k = 0; k < kStoredNumbers; ++k) Number[static_cast<size_t>(k)].SetValue(0);
    CommCost.Value = 0;
    for (BASECALC* b : {&Plan, &Act, &Rem, &Tgt}) b->Clear(true);
}

}  // namespace lumora
