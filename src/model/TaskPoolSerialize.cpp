// Task pools in the document file: the pool's record, the collection's
// record (shared with the week task pools), and the collection's own
// operations: insertion with unique codes, copies and the recalculation of
// every pool from the projects' tasks.
#include <algorithm>
#include <unordered_set>

#include "model/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/ResourcePoolArray.h"
#include "model/SerializeDetail.h"
#include "model/Task.h"
#include "model/TaskPool.h"
#include "model/TaskPoolArray.h"
#include "model/core/TextUtil.h"
#include "model/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr int kPoolNumbers = 30;

void IoFlag(CVexoArchive& ar, uint8_t& flag) {
    if (ar.IsStoring()) {
        ar << static_cast<uint8_t>(flag ? 1 : 0);
        return;
    }
    uint8_t b = 0;
    ar >> b;
    flag = b ? 1 : 0;
}

void PutProperties(CTaskPool& p) {
    PutPropertyInPlace(p, L"IsPlace", p.IsPlace ? L"1" : L"0");
    PutPropertyInPlace(p, L"WorkGroup", StoredNumberText(p.WorkGroupCount.Value));
    PutPropertyInPlace(p, L"DefUnitHour", StoredNumberText(p.DefaultUnitHour.Value));
    PutPropertyInPlace(p, L"InUse", p.IsInUse() ? L"1" : L"0");
    PutPropertyInPlace(p, L"StartBuffer", Format(L"%d", static_cast<int32_t>(p.StartBuffer.Seconds)));
    PutPropertyInPlace(p, L"EndBuffer", Format(L"%d", static_cast<int32_t>(p.EndBuffer.Seconds)));
    PutPropertyInPlace(p, L"PctBuffer", StoredNumberText(p.PctBuffer.Value));
    PutPropertyInPlace(p, L"Buffered", Format(L"%d", p.Buffered & 1));
    PutPropertyInPlace(p, L"RATU", p.RATU);
}

double StoredNumber(const CTaskPool& p, const wchar_t* name) { return ValueOrZero(StoredTextToDouble(PropertyView(p, name))); }

void TakeProperties(CTaskPool& p) {
    std::wstring v;
    p.IsPlace = PropertyInt(p, L"IsPlace") != 0 ? 1 : 0;
    if (p.FindProperty(L"WorkGroup", v, true)) p.WorkGroupCount.Value = ValueOrZero(StoredTextToDouble(v));
    p.DefaultUnitHour.Value = StoredNumber(p, L"DefUnitHour");
    v = PropertyText(p, L"InUse");
    if (!v.empty()) {
        ValueGuard<bool> plain(StorageText, true);
        p.InUse = TextToBool(v) ? 1 : 0;
    }
    p.StartBuffer.Seconds = PropertyInt(p, L"StartBuffer");
    p.EndBuffer.Seconds = PropertyInt(p, L"EndBuffer");
    p.PctBuffer.Value = StoredNumber(p, L"PctBuffer");
    p.RATU = PropertyText(p, L"RATU");
    v = PropertyText(p, L"Buffered");
    if (!v.empty()) p.Buffered = static_cast<uint8_t>(LeadingInteger(v));
}

CVexoDocBase* DocOf(CTaskPool& p, CVexoArchive& ar) {
    if (CVexoDocBase* d = p.GetDoc()) return d;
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
    const bool storing = ar.IsStoring();
    const int32_t rev = ar.GetRevision();
    CVexoArchive* rev153 = ar.GetLink(CVexoArchive::Rev153);
    CVexoArchive* rev200 = ar.GetLink(CVexoArchive::Rev200);
    CVexoArchive* rev256 = ar.GetLink(CVexoArchive::Rev256);
    auto* list = dynamic_cast<CTaskPoolArray*>(pArray);

    if (storing) PutProperties(*this);
    CBaseHier::Serialize(ar);
    if (!storing) TakeProperties(*this);

    if (ar.Above(98)) Bar.SerializeStyle(ar);
    else static_cast<CFill&>(Bar).SerializeStyle(ar);
    Font.SerializeStyle(ar);
    Plan.Serialize(ar);
    Act.Serialize(ar);
    Rem.Serialize(ar);
    Tgt.Serialize(ar);
    IoNumber(ar, CommCost);
    IoNumber(ar, CommCostPct);
    ar.Io(SpareText);
    ar.Io(Code);
    ar.Io(Name);
    ar.Io(Unit);
    ar.Io(TaskMemo);
    if (!storing) {
        Code = Trim(Code);
        Unit = Trim(Unit);
    }
    for (int k = 0; k < kTexts; ++k) {
        ar.Io(Text[k]);
        if (!storing && list && !ExchangeNumeric) list->AddToValueList(k, Text[k]);
    }
    const bool oldForms = !storing && !ar.Above(44);
    IoNumberBlock(ar, Number, kPoolNumbers, oldForms);
    IoFlagWord(ar, Bools.Value, oldForms);
    if (ar.Above(47)) {
        IoFlag(ar, Schedule);
        IoFlag(ar, ALAP);
    }
    if (ar.Above(79)) {
        Line.SerializeStyle(ar);
        if (storing) {
            ar << BarType << PlaceType;
        } else {
            int32_t barType = 0;
            ar >> barType >> PlaceType;
            BarType = rev < 352 && barType >= 4 ? barType + 2 : barType;
        }
    }
    if (ar.Above(84)) ar.Io(ActMoment);
    if (ar.Above(96)) {
        IoFlag(ar, BarText);
        ar.Io(PlaceText);
    }
    IoResources(*this, ar);
    if (ar.Above(66)) Symbol.SerializeStyle(ar);
    if (ar.Above(119)) {
        ar.Io(MapData);
        ar.Io(Address1);
        ar.Io(Address2);
    }
    if (rev200 && (rev == 201 || rev == 202)) IoNumberBlock(ar, Number + kPoolNumbers, kPoolNumbers, false);
    if (rev153 && ar.Above(152)) IoNumber(*rev153, DirectUnitCost);
    if (rev153 && ar.Above(153)) {
        IoPeriod(*rev153, DefaultDur);
        IoNumber(*rev153, DefaultAmount);
        IoNumber(*rev153, DefaultDayCapac);
        IoNumber(*rev153, DefaultHourCapac);
    }
    if (rev200 && ar.Above(199)) rev200->Io(SpareText2);
    if (rev200 && ar.Above(202)) IoNumberBlock(*rev200, Number + kPoolNumbers, kPoolNumbers, false);
    if (rev256 && ar.Above(269)) rev256->Io(Type);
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

void WriteValueLists(CBaseArray& a, CVexoArchive& ar) {
    ar << a.ValueListCount;
    for (int32_t i = 0; i < a.ValueListCount; ++i) {
        const auto* list = a.GetValueList(i);
        ar << static_cast<int32_t>(list ? list->size() : 0);
        if (list)
            for (const auto& t : *list) ar << t;
    }
}

void ReadValueLists(CBaseArray& a, CVexoArchive& ar) {
    const int32_t m = ReadRecordCount(ar, 4);
    std::wstring text;
    for (int32_t i = 0; i < m; ++i) {
        const int32_t k = ReadRecordCount(ar, 1);
        for (int32_t j = 0; j < k; ++j) {
            ar >> text;
            if (i < a.ValueListCount && !ExchangeNumeric) a.AddToValueList(i, text);
        }
        if (i < a.ValueListCount) {
            auto* list = a.GetValueList(i);
            if (list && list->size() == 1 && list->front().empty()) list->clear();
        }
    }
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
        if (ar.Above(122) && a.ValueListCount > 0) WriteValueLists(a, ar);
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
    if (ar.Above(122) && a.ValueListCount > 0) ReadValueLists(a, ar);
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
    CBaseHier* last = GetLastRoot();
    const long long base = last ? LeadingInteger(last->OutlineNumber) : 1;
    for (CBaseData* d : source) {
        auto* from = static_cast<CTaskPool*>(d);
        auto* pool = static_cast<CTaskPool*>(NewElement());
        pool->CopyFrom(*from);
        Insert(pool, nullptr, nullptr, false);
        ShiftCopiedOutlineNumber(pool->OutlineNumber, base);
    }
    return *this;
}

CTaskPoolArray& CTaskPoolArray::AppendCopiesOf(CTaskPoolArray& source) {
    for (CBaseData* d : source) {
        auto* pool = static_cast<CTaskPool*>(NewElement());
        // The copy keeps the outline number.
        pool->CopyFrom(*static_cast<CTaskPool*>(d));
        Insert(pool, nullptr, nullptr, false);
    }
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

}  // namespace lumora
