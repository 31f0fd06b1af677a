#include "model/schedule/pools/SupplyArray.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/records/CollectionParts.h"
#include "model/records/Sql.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Resources.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CSupplyArray, CHierArray)
LUMORA_IMPLEMENT_DYNCREATE(CSupplyPoolArray, CHierArray)

namespace {

const NumberedFieldSpec kSupplyFields[] = {
    {9, {L"UniqueID", 62, nullptr, 0, 0, 32, nullptr}},
    {10, {L"Code", 66, nullptr, 0x10000413, 0, 255, nullptr}},
    {11, {L"Name", 617, nullptr, 0x10000413, 0, 255, nullptr}},
    {12, {L"Date", 581, nullptr, 0x4001020020bULL, 3, 255, L"Date"}},
    {13, {L"Lead", 492, nullptr, 0x40010001207ULL, 4, 32, L"Lead"}},
    {14, {L"Finished", 34124, nullptr, 0x40050000a03ULL, 6, 255, nullptr}},
    {15, {L"Type", 554, nullptr, 0x50000413, 0, 13, L"Type"}},
    {16, {L"StartPos", 34333, nullptr, 0x10000207, 4, 255, nullptr}},
    {17, {L"EndPos", 34334, nullptr, 0, 4, 255, nullptr}},
    {18, {L"Dur", 183, nullptr, 0x10001207, 4, 32, L"Dur"}},
    {19, {L"Amount", 180, nullptr, 0x10000206, 4, 32, L"Amount"}},
    {20, {L"Amount", 223, nullptr, 0x10000206, 6, 32, L"Amount"}},
    {21, {L"Hour", 221, nullptr, 0x10000206, 4, 32, L"Hour"}},
    {22, {L"Hour", 258, nullptr, 0x10000206, 6, 32, L"Hour"}},
    {23, {L"Symbol", 491, nullptr, 0x11000503, 2, 31, nullptr}},
    {24, {L"Font", 38, nullptr, 0, 2, 50, nullptr}},
    {25, {L"TaskUID", 106, nullptr, 0x50000012, 0, 255, L"TaskUID"}},
    {26, {L"Master", 792, nullptr, 0x10000012, 0, 255, nullptr}},
    {27, {L"Locked", 34221, nullptr, 0x40050000a03ULL, 4, 255, nullptr}},
    {28, {L"Position", 462, nullptr, 0x50000004, 0, 13, L"Position"}},
    {29, {L"LeadToTask", 34957, nullptr, 0x40010001207ULL, 4, 32, L"LeadToTask"}},
};

const NumberedFieldSpec kPoolFields[] = {
    {1, {L"ID", 57671, nullptr, 0x24000206, 0, 255, L"UID"}},
    {9, {L"UniqueID", 62, nullptr, 0x10000013, 0, 32, nullptr}},
    {10, {L"Code", 66, nullptr, 0x10000013, 0, 255, nullptr}},
    {11, {L"Name", 617, nullptr, 0x10000013, 0, 255, nullptr}},
    {12, {L"Date", 581, nullptr, 0x4001020020bULL, 3, 255, L"Date"}},
    {13, {L"Lead", 492, nullptr, 0x10001207, 4, 32, L"Lead"}},
    {14, {L"Finished", 34124, nullptr, 0x400b0000a03ULL, 6, 255, nullptr}},
    {15, {L"Type", 554, nullptr, 0x50000413, 0, 13, L"Type"}},
    {16, {L"EarlyStart", 178, nullptr, 0x1020020a, 3, 255, nullptr}},
    {17, {L"EarlyFinish", 179, nullptr, 0x1040020a, 3, 255, nullptr}},
    {18, {L"Dur", 183, nullptr, 0x10001207, 4, 32, L"Dur"}},
    {19, {L"Amount", 180, nullptr, 0x10000206, 4, 32, L"Amount"}},
    {20, {L"Amount", 223, nullptr, 0x10000206, 6, 32, L"Amount"}},
    {21, {L"Hour", 221, nullptr, 0x10000206, 4, 32, L"Hour"}},
    {22, {L"Hour", 258, nullptr, 0x10000206, 6, 32, L"Hour"}},
    {23, {L"Symbol", 491, nullptr, 0x11000503, 2, 31, L"Symbol"}},
    {25, {L"Hier", 63, nullptr, 0x10004112, 0, 32, nullptr}},
    {26, {L"InUse", 34607, nullptr, 0x50000a03, 0, 255, nullptr}},
};

}  // namespace

// --- CSupplyArray ---

CSupplyArray::CSupplyArray() : CHierArray(CSupply::kFieldCount) {
    TypeName = L"Supply";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

CSupplyArray::~CSupplyArray() = default;

void CSupplyArray::SerializeState(CVexoArchive& ar) {
    if (ar.IsLoading()) RemoveAllItems(true);
    SerializeAll(ar);
    if (ar.IsLoading() && Project) Project->CalcSupplies(nullptr);
}

void CSupplyArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm) {
    DefaultColumnsOf(columns, shortForm, {{10, 30}, {11, 150}, {13, 60}, {29, 60}, {12, 80}, {23, 40}, {27, 60}, {14, 60}});
}

void CSupplyArray::GetFieldDef(int field, CFieldDef* def) {
    FillFromCatalogue(*this, kSupplyFields, field, def);
    // The date field takes the date form of the list.
    if (def && field == CSupply::DateField) def->Position = 1;
}

CBaseData* CSupplyArray::NewElement() {
    auto* s = new CSupply;
    s->pArray = this;
    return s;
}

CSupply* CSupplyArray::CreateElement() {
    auto* s = static_cast<CSupply*>(NewElement());
    s->Id = NextFreeId(*this);
    return s;
}

bool CSupplyArray::IsFieldShown(int field, CFieldDef*) {
    return !(field == 8 || field == 9 || field == 10 || (field >= 16 && field <= 22) || field == 24);
}

void CSupplyArray::GetClassName(std::wstring& text) { text = LoadResString(34542); }

// --- CSupplyPoolArray ---

CSupplyPoolArray::CSupplyPoolArray() : CHierArray(CSupplyPool::kFieldCount) {
    TypeName = L"SupplyPool";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

CSupplyPoolArray::~CSupplyPoolArray() = default;

void CSupplyPoolArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm) {
    DefaultColumnsOf(columns, shortForm, {{10, 30}, {11, 150}, {13, 80}, {23, 60}});
}

void CSupplyPoolArray::GetFieldDef(int field, CFieldDef* def) {
    FillFromCatalogue(*this, kPoolFields, field, def);
    if (def && field == CSupply::DateField) def->Position = 1;
}

CBaseData* CSupplyPoolArray::NewElement() {
    auto* p = new CSupplyPool;
    p->pArray = this;
    return p;
}

CSupplyPool* CSupplyPoolArray::CreateElement() {
    auto* p = static_cast<CSupplyPool*>(NewElement());
    p->Id = NextFreeId(*this);
    return p;
}

bool CSupplyPoolArray::IsFieldShown(int field, CFieldDef*) {
    return !(field == 8 || field == 9 || field == 12 || (field >= 18 && field <= 22) || field == 24 || field == 26);
}

void CSupplyPoolArray::GetClassName(std::wstring& text) { text = LoadResString(34542); }

void CSupplyPoolArray::GetCreateTableSql(std::wstring& text) { text = LinkTableSql(GetTableName()); }

void CSupplyPoolArray::BeforeLoad() {
    CVexoDocBase* doc = GetReachableDoc();
    m_loadedAfresh = !(doc && doc->MergeLoad);
    m_presentCount = GetSize();
    if (!m_loadedAfresh) return;
    RemoveAll();
    OutlineChanged = true;
    ClearValueLists();
    m_presentCount = 0;
}

bool CSupplyPoolArray::DropsLoadedElements() {
    CVexoDocBase* doc = GetReachableDoc();
    return doc && doc->MergeLoad && doc->DiscardReading;
}

void CSupplyPoolArray::AfterStorage(bool loading) {
    if (!loading) return;
    if (m_loadedAfresh) {
        RebuildFromOutlineNumbers();
        return;
    }
    // Pools read into a document that keeps its own go to the end.
    for (int i = m_presentCount; i < GetSize(); ++i) LinkAt(nullptr, static_cast<CBaseHier*>(GetAt(i)), nullptr);
}

void CSupplyPoolArray::DetachSupplies(const std::vector<CBaseData*>& pools) {
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc || pools.empty()) return;
    const std::unordered_set<const CBaseData*> gone(pools.begin(), pools.end());
    for (CBaseData* p : doc->Projects()) {
        for (CBaseData* d : static_cast<CProject*>(p)->Supplies) {
            auto* s = static_cast<CSupply*>(d);
            if (s->Master && gone.count(s->Master)) {
                s->Master = nullptr;
                s->MasterId = -1;
            }
        }
    }
}

void CSupplyPoolArray::RemoveItem(CBaseHier* item, bool recordUndo) {
    if (!item) return;
    std::vector<CBaseData*> subtree;
    for (CBaseData* d : *this) {
        if (static_cast<CBaseHier*>(d)->IsWithin(item)) subtree.push_back(d);
    }
    DetachSupplies(subtree);
    CHierArray::RemoveItem(item, recordUndo);
}

void CSupplyPoolArray::RemoveAllItems(bool update) {
    DetachSupplies(Items());
    CHierArray::RemoveAllItems(update);
}

int CSupplyPoolArray::RemoveAll() {
    DetachSupplies(Items());
    return CHierArray::RemoveAll();
}

void CSupplyPoolArray::CopyFrom(const CSupplyPoolArray& source) {
    std::unordered_map<const CBaseHier*, CSupplyPool*> copies;
    copies.reserve(static_cast<size_t>(source.GetSize()));
    for (CBaseData* d : source) {
        auto* pool = static_cast<CSupplyPool*>(NewElement());
        pool->CopyFrom(*static_cast<CSupplyPool*>(d));
        Insert(pool, nullptr, nullptr, false);
        copies[static_cast<CBaseHier*>(d)] = pool;
    }
    // The groups of the source stay groups: the copies take the source's
    // outline, parents before their members.
    bool grouped = false;
    source.ForEachInOutline([&](CBaseHier* h) { grouped = grouped || h->Parent != nullptr; });
    if (!grouped) return;
    source.ForEachInOutline([&](CBaseHier* h) {
        auto it = copies.find(h);
        if (it == copies.end()) return;
        CSupplyPool* copy = it->second;
        auto parent = h->Parent ? copies.find(h->Parent) : copies.end();
        RemoveFromOutline(copy);
        LinkAt(parent != copies.end() ? parent->second : nullptr, copy, nullptr);
        copy->IsCollapsed = h->IsCollapsed;
    });
    RenumberOutline();
}

void CSupplyPoolArray::NumberPools() {
    int32_t n = 0;
    ForEachInOutline([&n](CBaseHier* h) { static_cast<CSupplyPool*>(h)->RunningNumber = n++; });
}

void CSupplyPoolArray::RecalcDates() {
    for (CBaseData* d : *this) {
        auto* pool = static_cast<CSupplyPool*>(d);
        if (pool->Hidden) continue;
        pool->EarlyStart = 0;
        pool->EarlyFinish = 0;
    }
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc) return;
    for (CBaseData* p : doc->Projects()) {
        for (CBaseData* d : static_cast<CProject*>(p)->Supplies) {
            auto* s = static_cast<CSupply*>(d);
            CSupplyPool* pool = s->Master;
            // A supply without a date has nothing to add to the span.
            if (!pool || pool->pArray != this || s->Date <= 0) continue;
            const TimeValue start = s->GetStart();
            const TimeValue finish = s->GetFinish();
            if (pool->EarlyStart == 0 || pool->EarlyStart > start) pool->EarlyStart = start;
            if (pool->EarlyFinish == 0 || pool->EarlyFinish < finish) pool->EarlyFinish = finish;
        }
    }
}

}  // namespace lumora
