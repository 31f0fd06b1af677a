// Indent, outdent and moving rows: each chosen element changes its place in
// its collection's outline (or, for flat collections, its storage place) in
// one undo step. A move that cannot be made whole (a selection with gaps or
// hidden rows between, a target in another collection or in the element's
// own subtree, linked tasks) changes nothing: no sibling ever drops out of
// its chain.
#include <algorithm>
#include <unordered_set>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/OutlineRefusal.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

namespace {

constexpr int kRefused = 34224;
constexpr int kIndentCaption = 475;
constexpr int kOutdentCaption = 476;
constexpr int kMoveCaption = 539;

bool IsOutlineType(int type) {
    return type == DataType::Task || type == DataType::TaskPool || type == DataType::Resource ||
           type == DataType::Place || type == DataType::SupplyPool || type == DataType::WeekTaskPool;
}

std::wstring Caption(int id, const wchar_t* fallback) {
    std::wstring text = LoadResString(id);
    return text.empty() ? std::wstring(fallback) : text;
}

bool InPlaceChain(const CTask* t) { return t && (t->PlacePred || t->PlaceSucc); }
bool IsServer(const CBaseData* d) { return d && !d->QumoId().empty(); }

bool AreTasksLinked(CTask* a, CTask* b) {
    CBaseDataPtrArray visited;
    return CLinkArray::AreLinked(a, b, visited, true) || CLinkArray::AreLinked(b, a, visited, true);
}

}  // namespace

// --- Gates ---

bool CViewPartCore::CanIndent() {
    CVexoDoc* doc = GetDocument();
    if (IsReadOnly() || ReverseRows || !Table) return false;
    const bool server = doc->ServerDocument || doc->FromServer;
    if (server && DataType == DataType::Place) return false;
    if (DataType == DataType::Task) {
        const std::vector<int> rows = SelectedDataRows();
        CBaseArray* list = nullptr;
        for (int r : rows) {
            CBaseData* o = Table->GetRowObject(r);
            if (list && o->pArray != list) return false;
            list = o->pArray;
        }
        if (rows.size() < 2) {
            CBaseData* current = Table->GetCurrentObject();
            if (current) {
                auto* e = dynamic_cast<CTask*>(current);
                auto* tasks = e ? dynamic_cast<CTaskArray*>(e->pArray) : nullptr;
                if (!tasks) return false;
                auto* above = static_cast<CTask*>(tasks->FindPrevious(e));
                if (!above || InPlaceChain(e) || InPlaceChain(above) || IsServer(above)) return false;
                return !AreTasksLinked(e, above) && !(LockBits(nullptr) & 1) && CanEdit(e);
            }
        } else {
            for (int r : rows) {
                auto* t = dynamic_cast<CTask*>(Table->GetRowObject(r));
                if (!t) return false;
                if (InPlaceChain(t)) return false;
                if (IsServer(t) && (t->GetPlace() || t->GetFieldValue(TaskField::Type) != 2)) return false;
            }
        }
    }
    return CanEdit(nullptr) && IsOutlineType(DataType) && !(LockBits(nullptr) & 1);
}

bool CViewPartCore::CanOutdent() {
    CVexoDoc* doc = GetDocument();
    if (IsReadOnly() || ReverseRows || !Table) return false;
    const bool server = doc->ServerDocument || doc->FromServer;
    if (server && DataType == DataType::Place) return false;
    if (DataType == DataType::Task) {
        const std::vector<int> rows = SelectedDataRows();
        CBaseArray* list = nullptr;
        for (int r : rows) {
            CBaseData* o = Table->GetRowObject(r);
            if (list && o->pArray != list) return false;
            list = o->pArray;
        }
        if (rows.size() < 2) {
            if (CBaseData* current = Table->GetCurrentObject()) {
                auto* e = dynamic_cast<CTask*>(current);
                auto* tasks = e ? dynamic_cast<CTaskArray*>(e->pArray) : nullptr;
                if (!tasks || InPlaceChain(e) || !e->Parent) return false;
                return tasks->CanOutdent(e) && !(IsServer(e) && e->GetPlace()) && !(LockBits(nullptr) & 1) &&
                       CanEdit(e);
            }
        } else {
            for (int r : rows) {
                auto* t = dynamic_cast<CTask*>(Table->GetRowObject(r));
                if (!t || IsServer(t) || InPlaceChain(t)) return false;
            }
        }
    }
    return CanEdit(nullptr) && IsOutlineType(DataType) && !(LockBits(nullptr) & 1);
}

std::wstring OutlineRefusal(CViewPartCore& part, bool indent) {
    if (part.DataType != DataType::Task || !part.Table) return {};
    // Each reason names the task or tasks in quotes.
    constexpr int kInChain = 190050, kTopLevel = 190051, kNoneAbove = 190052, kAboveInChain = 190053, kLinkedAbove = 190054;
    auto told = [](int id, const CTask* t, const CTask* other = nullptr) {
        const std::wstring a = L"\"" + t->Name + L"\"";
        return other ? Format(LoadResString(id), a, L"\"" + other->Name + L"\"") : Format(LoadResString(id), a);
    };
    const std::vector<int> rows = part.SelectedDataRows();
    if (rows.size() >= 2) {
        for (int r : rows)
            if (auto* t = dynamic_cast<CTask*>(part.Table->GetRowObject(r)); t && InPlaceChain(t)) return told(kInChain, t);
        return {};
    }
    auto* e = dynamic_cast<CTask*>(part.Table->GetCurrentObject());
    auto* tasks = e ? dynamic_cast<CTaskArray*>(e->pArray) : nullptr;
    if (!tasks) return {};
    if (InPlaceChain(e)) return told(kInChain, e);
    if (!indent) return e->Parent ? std::wstring() : told(kTopLevel, e);
    auto* above = static_cast<CTask*>(tasks->FindPrevious(e));
    if (!above) return told(kNoneAbove, e);
    if (InPlaceChain(above)) return told(kAboveInChain, above);
    if (AreTasksLinked(e, above)) return told(kLinkedAbove, e, above);
    return {};
}

// --- Indent ---

void CViewPartCore::OnIndent() {
    CVexoDoc* doc = GetDocument();
    // The gate of the keys and the ribbon is CanIndent; the command itself
    // tells why it refuses a structure change.
    if (!doc || !Table || !IsHierarchical() || !CanEdit(nullptr) || ReverseRows || !IsOutlineType(DataType)) return;
    if (DataType == DataType::Place && (doc->ServerDocument || doc->FromServer)) return;
    // The chosen elements in row order, each inside one chosen before
    // going with it.
    std::vector<CBaseHier*> chosen;
    for (int r : SelectedDataRows()) {
        auto* h = dynamic_cast<CBaseHier*>(Table->GetRowObject(r));
        if (!h) continue;
        const bool inside = std::any_of(chosen.begin(), chosen.end(), [&](CBaseHier* c) { return h->IsWithin(c); });
        if (!inside) chosen.push_back(h);
    }
    if (chosen.empty()) return;
    auto* list = dynamic_cast<CHierArray*>(chosen.front()->pArray);
    const bool tasks = DataType == DataType::Task;
    auto refuse = [&]() {
        if (tasks) ShowRefusal(kRefused);
    };
    if (!list) return;
    // The new parent is the sibling above the first; the others must follow
    // it as its next siblings, or indenting them would lose the ones in
    // between.
    CBaseHier* above = list->FindPrevious(chosen.front());
    if (!above) return refuse();
    CBaseHier* expected = chosen.front();
    for (CBaseHier* h : chosen) {
        if (h != expected || h->pArray != list) return refuse();
        expected = h->NextSibling();
    }
    if (tasks) {
        auto* a = static_cast<CTask*>(above);
        if (IsServer(a) || InPlaceChain(a)) return refuse();
        for (CBaseHier* h : chosen) {
            auto* t = static_cast<CTask*>(h);
            if (InPlaceChain(t) || AreTasksLinked(a, t)) return refuse();
            if ((doc->ServerDocument || doc->FromServer) && IsServer(t) && t->GetPlace()) return refuse();
        }
    }
    CEditCommit commit(doc);
    commit.Outline(list);
    for (CBaseHier* h : chosen) list->SetParent(above, h, false);
    list->RenumberOutline();
    if (tasks) {
        bool loop = static_cast<CTask*>(above)->FindLinkLoop(nullptr);
        for (CBaseHier* h : chosen) loop = loop || static_cast<CTask*>(h)->FindLinkLoop(nullptr);
        if (loop) {
            commit.Revert();
            RefreshGrid();
            return refuse();
        }
    }
    RefreshGrid();
    commit.Push(Caption(kIndentCaption, L"Indent"));
}

// --- Outdent ---

void CViewPartCore::OnOutdent() {
    CVexoDoc* doc = GetDocument();
    if (!doc || !Table || !IsHierarchical() || !CanEdit(nullptr) || ReverseRows || !IsOutlineType(DataType)) return;
    if (DataType == DataType::Place && (doc->ServerDocument || doc->FromServer)) return;
    std::vector<CBaseHier*> chosen;
    for (int r : SelectedDataRows())
        if (auto* h = dynamic_cast<CBaseHier*>(Table->GetRowObject(r))) chosen.push_back(h);
    if (chosen.empty()) return;
    const bool tasks = DataType == DataType::Task;
    if (tasks && (doc->ServerDocument || doc->FromServer))
        for (CBaseHier* h : chosen)
            if (IsServer(h) && static_cast<CTask*>(h)->GetPlace()) return ShowRefusal(kRefused);
    CEditCommit commit(doc);
    std::unordered_set<CHierArray*> declared;
    auto outdent = [&](CBaseHier* h) {
        auto* list = dynamic_cast<CHierArray*>(h->pArray);
        if (!list) return;
        if (tasks) {
            // Tasks at the top stay; the list may refuse the others.
            auto* t = static_cast<CTask*>(h);
            if (!h->Parent || !static_cast<CTaskArray*>(list)->CanOutdent(t)) return;
        } else if (!h->Parent && !h->NextSibling()) {
            return;
        }
        if (declared.insert(list).second) commit.Outline(list);
        list->Outdent(h);
    };
    // Tasks from the last row up, the other types from the first down.
    if (tasks) std::for_each(chosen.rbegin(), chosen.rend(), outdent);
    else std::for_each(chosen.begin(), chosen.end(), outdent);
    RefreshGrid();
    commit.Push(Caption(kOutdentCaption, L"Outdent"));
}

// --- Moving ---

int CViewPartCore::MoveElement(int s, int t, bool notify) {
    if (!Table || s < 0 || t < 0 || s == t) return t;
    CVexoDoc* doc = GetDocument();
    const int n = Table->GetRowCount();
    CBaseData* source = Table->GetRowObject(s);
    if (!source) return t;
    CBaseData* target = t < n ? Table->GetRowObject(t) : nullptr;
    auto finish = [&](bool changed) {
        if (changed) {
            RefreshGrid();
            if (notify && doc) doc->SetRecalcFlag();
        }
        return Table->FindRowOfObject(source);
    };

    if (DataType == DataType::Assignment) return finish(MoveAssignment(s, t));
    if (IsRegisterType(DataType)) {
        // The register's value texts change their order; the rows follow.
        std::vector<std::wstring>* values = RegisterValues();
        if (!doc || !values || s >= static_cast<int>(values->size()) || t >= static_cast<int>(values->size())) return s;
        std::wstring text = (*values)[static_cast<size_t>(s)];
        values->erase(values->begin() + s);
        values->insert(values->begin() + t, text);
        doc->RegisterRebuildPending = true;
        doc->RebuildLookupIndexes(DataType, RegisterIndex);
        RefreshGrid();
        return t;
    }
    auto* S = dynamic_cast<CBaseHier*>(source);
    auto* L = S ? dynamic_cast<CHierArray*>(S->pArray) : nullptr;
    const bool flatType = DataType == DataType::Project || DataType == DataType::Effort ||
                          DataType == DataType::Milestone || DataType == DataType::Supply;
    if (DataType == DataType::Supply && (!MasterPart || MasterPart->DataType != DataType::Task)) return t;
    if (!S || !L || flatType) {
        // Flat collections exchange storage places within one collection.
        CBaseArray* list = source->pArray;
        if (!list) return t;
        CBaseData* other = target && target->pArray == list ? target : nullptr;
        if (!other && t < n) return finish(false);
        if (!other) other = list->GetAt(list->GetSize() - 1);
        if (!other || other == source) return finish(false);
        list->SwapElements(source, other);
        // A task's supplies take their dates in their new order.
        if (auto* supply = dynamic_cast<CSupply*>(source); supply && supply->Proj())
            supply->Proj()->CalcSupplies(supply->Task);
        // A task's efforts follow their list's order.
        if (auto* effort = dynamic_cast<CEffort*>(source); effort && effort->Proj() && effort->GetTask())
            effort->Proj()->SumEfforts(effort->GetTask());
        return finish(true);
    }
    const bool isTask = dynamic_cast<CTask*>(S) != nullptr;
    // Tasks and places keep their parents; the others move anywhere outside
    // their own subtree.
    const bool keepsParent = isTask || DataType == DataType::Place;
    auto mayMoveUnder = [&](CBaseHier* parent) {
        if (parent && parent->IsWithin(S)) return false;
        return !keepsParent || S->Parent == parent;
    };

    // Onto a blank row: only the blank rows shift.
    if (isTask && t < n && !target) {
        CBaseHier* next = GetNextElement(s + 1);
        if (t < s) {
            if (S->GetEmptyRows() <= 0) return finish(false);
            S->SetEmptyRows(S->GetEmptyRows() - 1);
            if (next) next->SetEmptyRows(next->GetEmptyRows() + 1);
        } else {
            S->SetEmptyRows(S->GetEmptyRows() + 1);
            if (next && next->GetEmptyRows() > 0) next->SetEmptyRows(next->GetEmptyRows() - 1);
        }
        return finish(true);
    }
    auto* T = dynamic_cast<CBaseHier*>(target);
    if (t < n && (!T || T->pArray != L)) return t;
    if (T && T->IsWithin(S)) return t;

    const int d = std::abs(t - s);
    bool changed = false;
    if (t >= n || d >= 2) {
        // Past the last row: after the last row's element among its
        // siblings; further: directly before the target.
        CBaseHier* anchor = t >= n ? dynamic_cast<CBaseHier*>(Table->GetRowObject(n - 1)) : T;
        if (!anchor || anchor->pArray != L || anchor == S || anchor->IsWithin(S)) return finish(false);
        CBaseHier* parent = anchor->Parent;
        if (!mayMoveUnder(parent)) return finish(false);
        L->RemoveFromOutline(S);
        L->LinkAt(parent, S, t >= n ? nullptr : T);
        changed = true;
    } else if (t < s) {
        CBaseHier* prev = L->FindPrevious(S);
        if (prev && (T == prev || T->IsWithin(prev))) {
            // Past the sibling above, its subtree and all.
            L->SwapOrMoveBefore(S, prev);
            changed = true;
        } else if (T == S->Parent) {
            // The first child up: the last child of the parent's sibling
            // above, else out before the parent.
            CBaseHier* uncle = L->FindPrevious(T);
            CBaseHier* parent = uncle ? uncle : T->Parent;
            if (mayMoveUnder(parent)) {
                L->RemoveFromOutline(S);
                L->LinkAt(parent, S, uncle ? nullptr : T);
                changed = true;
            }
        }
    } else {
        if (CBaseHier* next = S->NextSibling()) {
            // Past the sibling below with its subtree; tasks also exchange
            // their empty rows.
            L->SwapOrMoveBefore(next, S);
            if (isTask) {
                const int a = S->GetEmptyRows(), b = next->GetEmptyRows();
                S->SetEmptyRows(b);
                next->SetEmptyRows(a);
            }
            changed = true;
        } else if (CBaseHier* parent = S->Parent) {
            // The last child down: the first child of the parent's sibling
            // below.
            CBaseHier* uncle = parent->NextSibling();
            if (uncle && L->FindPrevious(S) && mayMoveUnder(uncle)) {
                L->RemoveFromOutline(S);
                L->LinkAt(uncle, S, uncle->HasChildren() ? uncle->FirstChild : nullptr);
                changed = true;
            }
        }
    }
    if (changed) L->RenumberOutline();
    return finish(changed);
}

bool CViewPartCore::MoveAssignment(int s, int t) {
    const int n = Table->GetRowCount();
    auto* S = dynamic_cast<CRes*>(Table->GetRowObject(s));
    if (!S || !S->Task || !S->pArray) return false;
    CRes* T = nullptr;
    if (t < n) {
        T = dynamic_cast<CRes*>(Table->GetRowObject(t));
        // Only within the chain of S's task: every chain keeps all its
        // members.
        if (!T || T->pArray != S->pArray || T->Task != S->Task) return false;
    }
    CTask* task = S->Task;
    auto previousOf = [&](CRes* r) {
        CRes* found = nullptr;
        task->ForEachAssignment([&](CRes* a) {
            if (CTask::NextAssignment(a) == r) found = a;
        });
        return found;
    };
    if (!T && !CTask::NextAssignment(S)) return false;
    task->DetachAssignment(S);
    if (!T) {
        task->AttachAssignment(S, nullptr);
    } else if (t == s + 1) {
        // One row down: after the row's assignment.
        task->AttachAssignment(S, T);
    } else if (CRes* before = previousOf(T)) {
        task->AttachAssignment(S, before);
    } else {
        // Before the head: the new head.
        S->Task = task;
        S->Next = task->GetFirstRes();
        task->FirstRes = S;
    }
    // The list keeps the chain's order, so that a load links it alike.
    CBaseArray* list = S->pArray;
    list->RemoveAt(list->IndexOf(S));
    if (CRes* next = CTask::NextAssignment(S); next && list->IndexOf(next) >= 0) {
        list->InsertAt(list->IndexOf(next), S);
    } else if (CRes* prev = previousOf(S); prev && list->IndexOf(prev) >= 0) {
        list->InsertAt(list->IndexOf(prev) + 1, S);
    } else {
        list->Add(S);
    }
    return true;
}

std::vector<std::wstring>* CViewPartCore::RegisterValues() {
    CBaseArray* reg = GetDataArray();
    CBaseArray* owner = reg ? reg->ValueListOwner() : nullptr;
    return owner ? owner->GetValueList(RegisterIndex) : nullptr;
}

bool CViewPartCore::IsRegisterType(int type) {
    return type == DataType::TaskRegister || type == DataType::ResourceRegister ||
           type == DataType::ProjectRegister || type == DataType::PlaceRegister;
}

void CViewPartCore::DeclareMove(CEditCommit& commit, CBaseData* element) {
    CBaseArray* list = element->pArray;
    if (IsRegisterType(DataType)) {
        // The register's texts are a value list of its source collection,
        // which only the model's image keeps.
        commit.Model();
        return;
    }
    // Efforts and their tasks' sums: the model's image takes them back
    // alike.
    if (DataType == DataType::Effort) {
        commit.Model();
        return;
    }
    // The assignment list's image is its task list's, chains included.
    auto* outline = dynamic_cast<CHierArray*>(list);
    if (outline && IsOutlineType(DataType) && !dynamic_cast<CTaskArray*>(outline)) commit.Outline(outline);
    else commit.Collection(list);
    // A supply's move dates its task's supplies again.
    if (auto* supply = dynamic_cast<CSupply*>(element); supply && supply->Task) commit.Object(supply->Task);
}

bool CViewPartCore::MoveCurrentRow(int step) {
    CVexoDoc* doc = GetDocument();
    if (!doc || !Table || !CanMoveElements(nullptr)) return false;
    const int row = Table->CurrentRow;
    CGridRow* r = Table->GetRow(row);
    if (!r || !r->IsDataRow() || r->IsGroupRow() || row + step < 0) return false;
    CBaseData* element = r->Object;
    CBaseArray* list = element->pArray;
    if (!list || !CanEdit(element)) return false;
    CEditCommit commit(doc);
    DeclareMove(commit, element);
    const int now = MoveElement(row, row + step, true);
    // The model's image is not compared: a move that changed nothing
    // leaves no step.
    if (now == row) {
        commit.Revert();
        return false;
    }
    Table->ClearSelection(true);
    if (now >= 0) Table->SetCurrentCell(now, true, 0, false);
    commit.Push(Caption(kMoveCaption, L"Move"));
    return now != row;
}

}  // namespace lumora
