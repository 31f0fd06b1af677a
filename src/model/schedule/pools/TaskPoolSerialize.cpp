// Task pools in the document file: the pool's record, the collection's
// record (shared with the week task pools), and the collection's own
// operations: insertion with unique codes, copies and the recalculation of
// every pool from the projects' tasks.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/pools/PoolRecord.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/records/EditCommit.h"
#include "model/records/RecordDocument.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/core/TextUtil.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {

CDocumentLink DocOf(CTaskPool& p, CVexoArchive& ar) {
    if (CDocumentLink d = p.GetDoc()) return d;
    return ar.Document;
}

// The resource entries: from revision 126 records, from 64 to 125 a string
// list of resource texts.
void IoResources(CTaskPool& p, CVexoArchive& ar) {
    if (ar.IsStoring()) {
        if (ar.Above(125)) {
            ar << static_cast<int32_t>(p.Resources.size());
            for (auto& r : p.Resources) r->Serialize(ar);
        } else if (ar.Above(63)) {
            // The older form is written too, so that a file of that revision
            // reads back: one text per entry.
            ar.WriteCount(p.Resources.size());
            for (auto& r : p.Resources) ar.WriteString(r->Code);
        }
        return;
    }
    CVexoDocBase* doc = DocOf(p, ar);
    if (ar.Above(125)) {
        p.Resources.clear();
        int32_t n = 0;
        ar >> n;
        if (static_cast<uint32_t>(n) > 1000) throw CFileException(CFileException::badSeek);
        // An entry takes a code and a count at least.
        ar.CheckCount(n, 5);
        for (int32_t k = 0; k < n; ++k) {
            auto r = std::make_unique<CTaskPoolRes>();
            r->Serialize(ar);
            r->Pool = &p;
            if (doc) r->pArray = &doc->ResourcePools();
            p.Resources.push_back(std::move(r));
        }
        return;
    }
    if (!ar.Above(63)) return;
    uint64_t n = ar.ReadCount();
    ar.CheckCount(static_cast<int64_t>(n), 1);
    for (uint64_t k = 0; k < n; ++k) {
        const std::wstring text = Trim(ar.ReadString());
        if (text.empty()) continue;
        // The text names a resource; a repeated one counts up its entry.
        CTaskPoolRes* found = nullptr;
        for (auto& r : p.Resources) {
            if (EqualsNoCase(r->Code, text)) found = r.get();
        }
        if (found) {
            found->PlanPcs += 1.0f;
            continue;
        }
        auto r = std::make_unique<CTaskPoolRes>();
        r->Code = text;
        r->Pool = &p;
        if (doc) r->pArray = &doc->ResourcePools();
        p.Resources.push_back(std::move(r));
    }
}

}  // namespace

void CTaskPool::Serialize(CVexoArchive& ar) {
    using namespace pool_record;
    IoHead(*this, ar, MissingWorkGroup::Keeps);
    Act.Serialize(ar);
    Rem.Serialize(ar);
    Tgt.Serialize(ar);
    IoValues(*this, ar, dynamic_cast<CTaskPoolArray*>(pArray));
    IoLayout(*this, ar, true);
    IoResources(*this, ar);
    IoTail(*this, ar);
}

// --- The collection ---

namespace {

// The elements in outline preorder; elements outside the outline follow in
// collection order, so that nothing the collection holds is lost.
std::vector<CBaseHier*> PreorderElements(CHierArray& a) {
    std::vector<CBaseHier*> out;
    out.reserve(static_cast<size_t>(a.GetSize()));
    std::unordered_set<const CBaseHier*> seen;
    a.ForEachInOutline([&](CBaseHier* h) {
        if (seen.insert(h).second) out.push_back(h);
    });
    if (out.size() != static_cast<size_t>(a.GetSize())) {
        for (CBaseData* d : a) {
            auto* h = static_cast<CBaseHier*>(d);
            if (seen.insert(h).second) out.push_back(h);
        }
    }
    return out;
}

}  // namespace

namespace {

std::wstring& TaskPoolCode(CBaseData& d) { return static_cast<CTaskPool&>(d).Code; }

bool IsCodeFreeIn(const CHierArray& a, const std::wstring& code, PoolCodeOf codeOf) {
    for (CBaseData* d : a) {
        if (EqualsNoCase(codeOf(*d), code)) return false;
    }
    return true;
}

}  // namespace

void SerializePoolCollection(CHierArray& a, CVexoArchive& ar, PoolCodeOf codeOf) {
    CVexoDocBase* doc = a.GetReachableDoc();
    if (!doc) doc = ar.Document;
    const bool withFieldDefs = !(doc && doc->WithoutFieldDefs);
    const bool merge = doc && doc->MergeLoad;
    CVexoArchive* rev153 = ar.GetLink(CVexoArchive::Rev153);

    if (ar.IsStoring()) {
        const std::vector<CBaseHier*> items = PreorderElements(a);
        ar << static_cast<int32_t>(items.size());
        if (withFieldDefs) WriteFieldRecords(a, ar);
        for (CBaseHier* h : items) h->Serialize(ar);
        if (ar.Above(122) && a.ValueListCount > 0) StoreValueLists(a, ar);
        if (ar.Above(183) && rev153) {
            const int n = a.GetFieldCount();
            *rev153 << static_cast<int32_t>(n);
            for (int i = 0; i < n; ++i)
                *rev153 << (static_cast<size_t>(i) < a.Formulas.size() ? a.Formulas[static_cast<size_t>(i)] : std::wstring());
        }
        return;
    }

    if (!merge) {
        a.RemoveAllItems(true);
        a.ClearValueLists();
        if (doc) doc->RecalcTaskPools(nullptr);
    }
    int32_t n = 0;
    ar >> n;
    WriteLog(Format(L"Loading Table %s Records:%d", a.GetTypeName(), n));
    if (n < 0) n = 0;
    ar.CheckCount(n, 1);
    if (withFieldDefs) {
        int32_t stored = 0;
        ar >> stored;
        ReadFieldRecords(a, ar, stored, FieldRecordUse::Collection);
    }
    for (int32_t i = 0; i < n; ++i) {
        CBaseData* e = a.NewElement();
        auto* h = static_cast<CBaseHier*>(e);
        if (!merge) {
            // The stored code replaces the placeholder; it is not made
            // unique.
            a.CHierArray::Insert(h, nullptr, nullptr, false);
            e->Serialize(ar);
            continue;
        }
        try {
            e->Serialize(ar);
        } catch (...) {
            delete e;
            throw;
        }
        if (IsCodeFreeIn(a, codeOf(*e), codeOf)) a.Insert(h, nullptr, nullptr, false);
        else delete e;
    }
    if (ar.Above(122) && a.ValueListCount > 0) LoadValueLists(a, ar);
    if (ar.Above(183) && rev153) {
        const int32_t stored = ReadRecordCount(*rev153, 1);
        const size_t count = static_cast<size_t>(a.GetFieldCount());
        if (a.Formulas.empty()) a.Formulas.resize(count);
        if (a.FormulaMarks.empty()) a.FormulaMarks.resize(count);
        std::wstring text;
        for (int32_t i = 0; i < stored; ++i) {
            *rev153 >> text;
            const size_t ui = static_cast<size_t>(i);
            if (ui >= count || ui >= a.Formulas.size()) continue;
            if (ui < a.FormulaMarks.size()) a.FormulaMarks[ui] = false;
            a.Formulas[ui] = text;
        }
    }
    a.RebuildFromOutlineNumbers();
    a.RebuildIdIndex();
}

void GivePoolFreeCode(CHierArray& a, CBaseHier* item, PoolCodeOf codeOf) {
    // The codes of the elements already in the outline, once.
    std::unordered_set<std::wstring> codes;
    a.ForEachInOutline([&](CBaseHier* h) {
        if (h != item) codes.insert(ToLower(codeOf(*h)));
    });
    std::wstring& code = codeOf(*item);
    const std::wstring c = code;
    if (c.empty() || codes.count(ToLower(c))) {
        for (int k = c.empty() ? 0 : 1;; ++k) {
            const std::wstring candidate = Trim(Format(L"%s (%d)", c, k));
            if (!codes.count(ToLower(candidate))) {
                code = candidate;
                break;
            }
        }
    }
    code = Trim(code);
}

void ShiftCopiedOutlineNumber(std::wstring& t, long long base) {
    const size_t dot = t.find(L'.');
    const long long head = LeadingInteger(dot == std::wstring::npos ? t : t.substr(0, dot));
    t = Format(L"%lld", base + head) + (dot == std::wstring::npos ? std::wstring() : t.substr(dot));
}

void CTaskPoolArray::SerializeAll(CVexoArchive& ar) { SerializePoolCollection(*this, ar, TaskPoolCode); }

bool CTaskPoolArray::IsCodeFree(const std::wstring& code) const { return IsCodeFreeIn(*this, code, TaskPoolCode); }

CBaseHier* CTaskPoolArray::Insert(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo) {
    if (!item) return nullptr;
    OutlineChanged = true;
    if (dynamic_cast<CTaskPool*>(item)) GivePoolFreeCode(*this, item, TaskPoolCode);
    return CHierArray::Insert(item, before, after, recordUndo);
}

CTaskPoolArray& CTaskPoolArray::CopyFrom(CTaskPoolArray& source) {
    pool_record::AppendCopies<CTaskPool>(*this, source, true);
    return *this;
}

CTaskPoolArray& CTaskPoolArray::AppendCopiesOf(CTaskPoolArray& source) {
    // The copies keep their outline numbers.
    pool_record::AppendCopies<CTaskPool>(*this, source, false);
    return *this;
}

void CTaskPoolArray::RecalcAll() {
    CVexoDocBase* doc = GetReachableDoc();
    for (CBaseData* d : *this) {
        auto* p = static_cast<CTaskPool*>(d);
        p->ResetTotals();
    }
    if (doc) {
        const int projects = doc->Projects().GetSize();
        const int cap = GetSize() + 1;
        for (int i = 0; i < projects; ++i) {
            CProject* project = doc->GetProject(i);
            if (!project) continue;
            for (CBaseData* d : project->Tasks) {
                auto* t = static_cast<CTask*>(d);
                CTaskPool* pool = t->TaskPool;
                if (!pool || pool->pArray != this) continue;
                pool->Tasks.Append(t);
                int steps = 0;
                for (auto* a = static_cast<CTaskPool*>(pool->Parent); a && a != pool && steps < cap;
                     a = static_cast<CTaskPool*>(a->Parent), ++steps)
                    a->Tasks.Append(t);
            }
        }
    }
    // Totals are rebuilt children first, so that every parent adds the
    // finished totals of its sub-pools, grandchildren included.
    const std::vector<CBaseHier*> order = PreorderElements(*this);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* p = static_cast<CTaskPool*>(*it);
        p->RecalcTotals();
    }
}

namespace {

// Calls f for every task of the document's projects and its master project.
template <class F>
void ForEachDocumentTask(CVexoDocBase& doc, F f) {
    doc.ForEachProject([&](CProject& p) {
        for (CBaseData* d : p.Tasks) f(static_cast<CTask*>(d));
    });
}

}  // namespace

bool CTaskPoolArray::RemovePool(CTaskPool* pool, bool recordUndo) {
    if (!pool || pool->pArray != this || IndexOf(pool) < 0) return true;
    const CDocumentLink doc = GetReachableDoc();
    CEditCommit commit(recordUndo ? RecordOf(doc) : nullptr);
    commit.Collection(this);
    // The tasks keep a plain pointer: those of the pool and of its sub-pools
    // let go before the pools leave.
    if (doc) {
        ForEachDocumentTask(*doc, [&](CTask* t) {
            if (t->TaskPool && t->TaskPool->IsWithin(pool)) t->SetTaskPool(nullptr);
        });
    }
    const bool wasFirst = !FirstRoot || FirstRoot == pool;
    CBaseHier* next = pool->NextSibling();
    RemoveFromOutline(pool);
    std::vector<CBaseHier*> children;
    for (CBaseHier* c = pool->FirstChild; c && children.size() < static_cast<size_t>(GetSize()); c = c->NextSibling())
        children.push_back(c);
    pool->FirstChild = nullptr;
    for (CBaseHier* c : children) DeleteSubtree(c);
    RemovePointer(pool);
    pool->Parent = nullptr;
    pool->Next = nullptr;
    if (wasFirst) FirstRoot = next;
    if (IsEmpty()) FirstRoot = nullptr;
    OutlineChanged = true;
    commit.Push(484);
    return true;
}

void CTaskPoolArray::SerializeState(CVexoArchive& ar) {
    CHierArray::SerializeState(ar);
    if (!ar.IsLoading()) return;
    // Linked from the stored outline texts, which stay as they were: an
    // element added without a number reads back without one.
    RelinkKeepingOutlineTexts();
    OutlineChanged = true;
    // The tasks named the pools that were just replaced.
    if (CVexoDocBase* doc = GetReachableDoc()) {
        std::unordered_map<std::wstring, CTaskPool*> byCode;
        ForEachInOutline([&](CBaseHier* h) { byCode.emplace(ToLower(static_cast<CTaskPool*>(h)->Code), static_cast<CTaskPool*>(h)); });
        ForEachDocumentTask(*doc, [&](CTask* t) {
            if (!t->TaskPool && t->Code.empty()) return;
            auto it = byCode.find(ToLower(t->Code));
            t->SetTaskPool(it != byCode.end() ? it->second : nullptr);
        });
        RecalcAll();
    }
}

// --- Value lists of a collection record ---

void StoreValueLists(CBaseArray& a, CVexoArchive& ar) {
    ar << a.ValueListCount;
    for (int32_t i = 0; i < a.ValueListCount; ++i) {
        const auto* list = a.GetValueList(i);
        ar << static_cast<int32_t>(list ? list->size() : 0);
        if (list)
            for (const auto& t : *list) ar << t;
    }
}

void LoadValueLists(CBaseArray& a, CVexoArchive& ar) {
    const int32_t m = ReadRecordCount(ar, 4);
    std::wstring text;
    for (int32_t i = 0; i < m; ++i) {
        const int32_t k = ReadRecordCount(ar, 1);
        for (int32_t j = 0; j < k; ++j) {
            ar >> text;
            if (i < a.ValueListCount && !TextMode->Numeric) a.AddToValueList(i, text);
        }
        if (i < a.ValueListCount) {
            auto* list = a.GetValueList(i);
            if (list && list->size() == 1 && list->front().empty()) list->clear();
        }
    }
}

}  // namespace lumora
