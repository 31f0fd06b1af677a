// How a task belongs to other elements: the relation test that views, group
// rows and filters ask, the edit that makes a task belong to an element (a
// matrix cell creating a task for its row and column), and the list of tasks
// that belong to a task or a group row.
#include <algorithm>
#include <vector>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "platform/Text.h"

namespace lumora {

namespace {

bool ValidTextIndex(int i) { return i >= 0 && i < kTaskUserFields; }

// Text i of a place; null outside Text1..Text30.
const std::wstring* PlaceText(const CPlace* p, int i) {
    return p && i >= 0 && i < CPlace::kTexts ? &p->Text[static_cast<size_t>(i)] : nullptr;
}

// The two places carry the same text i, compared with case.
bool PlaceTextsEqual(const CPlace* a, const CPlace* b, int i) {
    const std::wstring* x = PlaceText(a, i);
    const std::wstring* y = PlaceText(b, i);
    return x && y && *x == *y;
}

// Places of one tree are told apart by identity; a place of another tree
// (a project's own list, another document) matches by its texts.
bool SamePlace(CPlace* place, CPlace* o) {
    if (place->pArray && place->pArray == o->pArray) return place == o;
    return place->MatchesPlace(*o);
}

// The task's place is o or lies below it; in another tree, it matches o or
// one of the places below o.
bool LiesOnPlaceOrBelow(CPlace* place, CPlace* o) {
    if (!place || !o) return false;
    if (place->IsWithin(o)) return true;
    if (place->pArray && place->pArray == o->pArray) return false;
    std::vector<CPlace*> pending{o};
    const size_t cap = o->pArray ? static_cast<size_t>(o->pArray->GetSize()) + 1 : (size_t(1) << 20);
    for (size_t k = 0; k < pending.size() && k <= cap; ++k) {
        CPlace* p = pending[k];
        if (place->MatchesPlace(*p)) return true;
        for (CBaseHier* c = p->HasChildren() ? p->FirstChild : nullptr; c; c = c->NextSibling()) {
            if (auto* cp = dynamic_cast<CPlace*>(c)) pending.push_back(cp);
        }
    }
    return false;
}

// The task's position range and the pole space's range overlap with a
// positive length; a task without positions covers its whole place.
bool OverlapsPoleSpace(const CTask& t, const CPoleSpace& s) {
    const double a = ValueOrZero(t.StartPos.Value), b = ValueOrZero(t.EndPos.Value);
    if (a == 0 && b == 0) return true;
    const double lo = std::max(std::min(a, b), s.Low());
    const double hi = std::min(std::max(a, b), s.High());
    return hi > lo;
}

}  // namespace

int CTask::GetGroupingIndex() const { return pArray ? pArray->GetRegisterIndex() : -1; }

bool CTask::HasAssignmentOf(CResourcePool* r, bool exact) {
    if (!r) return false;
    std::wstring name;
    bool named = false;
    bool found = false;
    ForEachAssignment([&](CRes* a) {
        if (found) return;
        if (a->Resource == r) {
            found = true;
        } else if (!exact) {
            // Also through a sub-resource, or by the resource's name.
            if (r->ContainsAssignment(a)) {
                found = true;
                return;
            }
            if (!named) {
                r->GetFieldText(10, name);
                named = true;
            }
            found = EqualsNoCase(a->Name, name);
        }
    });
    return found;
}

bool CTask::IsRelatedTo(int kind, CBaseData* o, int i, int strict) {
    if (!o) return false;
    if (o == this) return true;
    if (IsGroupRow) {
        switch (kind) {
            case DataType::Task: {
                auto* t = dynamic_cast<CTask*>(o);
                return t && TextFieldEquals(*t, i);
            }
            case DataType::TaskPool: {
                auto* pool = dynamic_cast<CTaskPool*>(o);
                return pool && EqualsNoCase(Code, pool->Name);
            }
            case DataType::Place: {
                auto* p = dynamic_cast<CPlace*>(o);
                CPlace* own = GetPlace();
                return p && own && SamePlace(own, p);
            }
            default: return false;
        }
    }
    switch (kind) {
        case DataType::Task: {
            auto* t = dynamic_cast<CTask*>(o);
            if (!t) return false;
            if (t->IsGroupRow && t->TextFieldEquals(*this, i)) return true;
            return strict == 0 && HasAncestor(t);
        }
        case DataType::Assignment: {
            auto* r = dynamic_cast<CRes*>(o);
            if (!r) return false;
            if (r->Task == this) return true;
            if (!r->IsRegister || i < 0 || i >= CRes::kUserFields) return false;
            bool same = false;
            ForEachAssignment([&](CRes* a) { same = same || EqualsNoCase(a->Text[i], r->Text[i]); });
            return same;
        }
        case DataType::TaskPool: {
            auto* pool = dynamic_cast<CTaskPool*>(o);
            // Loading and the pool commands tie a task to its pool by the
            // pool's code, which the pointer keeps.
            return pool && (TaskPool == pool || EqualsNoCase(Code, pool->Name));
        }
        case DataType::Resource: return HasAssignmentOf(dynamic_cast<CResourcePool*>(o), strict != 0);
        case DataType::PoleSpace: {
            auto* s = dynamic_cast<CPoleSpace*>(o);
            CPlace* own = GetPlace();
            return s && own && s->Place == own && OverlapsPoleSpace(*this, *s);
        }
        case DataType::Place: {
            auto* p = dynamic_cast<CPlace*>(o);
            if (!p) return false;
            if (!PlaceTasks.empty()) {
                for (const auto& d : PlaceTasks) {
                    auto* pt = dynamic_cast<CPlaceTask*>(d.get());
                    if (pt && (pt->Place == p || (pt->Place == nullptr && pt->LocationID == p->Id && p->Id >= 0)))
                        return true;
                }
                return false;
            }
            CPlace* own = GetPlace();
            if (!own) return false;
            if (p->IsRegisterPlace) return PlaceTextsEqual(own, p, i);
            return LiesOnPlaceOrBelow(own, p);
        }
        case DataType::Link: {
            auto* l = dynamic_cast<CLink*>(o);
            return l && ((l->Pred && HasAncestor(l->Pred)) || (l->Succ && HasAncestor(l->Succ)));
        }
        case DataType::Project: return o == OwnerProject(this);
        case DataType::TaskRegister: {
            auto* t = dynamic_cast<CTask*>(o);
            return t && TextFieldEquals(*t, i);
        }
        case DataType::Calendar: return o == GetCalendar();
        case DataType::ResourceRegister: {
            bool any = false;
            ForEachAssignment([&](CRes* a) { any = any || a->IsRelatedTo(kind, o, i, strict); });
            return any;
        }
        case DataType::ProjectRegister: {
            CProject* p = OwnerProject(this);
            return p && p->IsRelatedTo(kind, o, i, strict);
        }
        case DataType::PlaceRegister: {
            auto* p = dynamic_cast<CPlace*>(o);
            CPlace* own = GetPlace();
            return p && own && PlaceTextsEqual(own, p, i);
        }
        case DataType::Effort: {
            auto* e = dynamic_cast<CEffort*>(o);
            return e && e->Task == this;
        }
        case DataType::Period: return o->IsRelatedTo(DataType::Task, this, i, strict);
        default: return false;
    }
}

bool CTask::ApplyRelation(int kind, CBaseData* o, int i, int) {
    if (IsGroupRow) {
        if (kind == DataType::Task || kind == DataType::TaskPool || kind == DataType::Place)
            return IsRelatedTo(kind, o, i, 0);
        return false;
    }
    switch (kind) {
        case DataType::Task: {
            auto* t = dynamic_cast<CTask*>(o);
            return t && (t == this || HasAncestor(t));
        }
        case DataType::Assignment: {
            auto* r = dynamic_cast<CRes*>(o);
            return r && r->Task == this;
        }
        case DataType::TaskPool: {
            if (auto* pool = dynamic_cast<CTaskPool*>(o)) {
                // The code names the task pool; a new code may be offered
                // as a missing pool again.
                Code = pool->Name;
                MissingPoolAsked = 0;
            }
            return true;
        }
        case DataType::Resource: {
            // As typed into the task's resource cell, once more a unit when
            // the task has it already. A pool by its code, which the cell's
            // text binds by (its name when it has none), as the matrix's
            // resource rows do.
            if (o) {
                std::wstring text;
                if (auto* pool = dynamic_cast<CResourcePool*>(o)) text = pool->Code.empty() ? pool->Name : pool->Code;
                else o->GetFieldText(10, text);
                AssignResourceFromText(text, false);
            }
            return true;
        }
        case DataType::Place:
            SetPlace(dynamic_cast<CPlace*>(o), true);
            return true;
        case DataType::Project: return o && o == OwnerProject(this);
        case DataType::TaskRegister: {
            auto* t = dynamic_cast<CTask*>(o);
            if (t && ValidTextIndex(i))
                ExtraForWrite().Text[static_cast<size_t>(i)] = t->Extra().Text[static_cast<size_t>(i)];
            return true;
        }
        case DataType::ResourceRegister: {
            bool any = false;
            ForEachAssignment([&](CRes* a) { any = any || a->IsRelatedTo(kind, o, i, 0); });
            return any;
        }
        case DataType::PlaceRegister: {
            auto* p = dynamic_cast<CPlace*>(o);
            CPlace* own = GetPlace();
            return p && own && PlaceTextsEqual(own, p, i);
        }
        default: return false;
    }
}

void CTask::CollectRelated(int kind, CBaseDataList& list) {
    if (kind != DataType::Task && kind != DataType::TaskRegister) return;
    CVexoDocBase* doc = GetDoc();
    CProject* own = OwnerProject(this);
    auto walk = [&](CProject* p) {
        for (CBaseData* d : p->Tasks) {
            auto* t = static_cast<CTask*>(d);
            if (kind == DataType::Task) {
                if (t != this && t->HasAncestor(this)) list.Append(t);
            } else if (IsRelatedTo(DataType::Task, t, GetGroupingIndex(), 0)) {
                list.Append(t);
            }
        }
    };
    if (kind == DataType::Task) {
        // Only the task's own project holds tasks below it.
        if (own && HasChildren()) walk(own);
        return;
    }
    if (doc) {
        for (CBaseData* d : doc->Projects()) walk(static_cast<CProject*>(d));
    } else if (own) {
        walk(own);
    }
}

}  // namespace lumora
