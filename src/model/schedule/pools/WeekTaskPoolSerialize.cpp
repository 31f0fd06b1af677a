// Week task pools in the document file and their collection: the pool's
// record by revision, the collection's construction, insertion with unique
// codes, copies and removal.
#include <unordered_set>

#include "model/records/CollectionParts.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/PoolRecord.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/records/Sql.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/core/Globals.h"
#include "model/core/TextUtil.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/project/Project.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CWeekTaskPoolArray, CHierArray)

namespace {

// More resource entries than this in one record mark a damaged file.
constexpr int32_t kMaxResourceEntries = 1000;

}  // namespace

void CWeekTaskPool::Serialize(CVexoArchive& ar) {
    using namespace pool_record;
    const bool storing = ar.IsStoring();
    IoHead(*this, ar, MissingWorkGroup::ReadsZero);
    IoValues(*this, ar, dynamic_cast<CWeekTaskPoolArray*>(pArray));
    IoLayout(*this, ar, false);
    if (ar.Above(125)) {
        if (storing) {
            ar << static_cast<int32_t>(Resources.size());
            for (auto& r : Resources) r->Serialize(ar);
        } else {
            Resources.clear();
            int32_t n = 0;
            ar >> n;
            if (n < 0 || n > kMaxResourceEntries) throw CFileException(CFileException::badSeek);
            // An entry takes a code and a share at least.
            ar.CheckCount(n, 5);
            for (int32_t k = 0; k < n; ++k) {
                auto r = NewEntry();
                CVexoDocBase* doc = GetDoc();
                if (!doc) doc = ar.Document;
                if (doc) r->pArray = &doc->ResourcePools();
                r->Serialize(ar);
                Resources.push_back(std::move(r));
            }
        }
    } else if (ar.Above(63)) {
        // One resource item per text.
        if (storing) {
            ar.WriteCount(Resources.size());
            for (auto& r : Resources) {
                const float pcs = r->PlanPcs;
                std::wstring share;
                if (pcs != 0.0f && pcs != 1.0f) share = StoredNumberText(pcs) + L" ";
                ar.WriteString(share + r->Code);
            }
        } else {
            const uint64_t n = ar.ReadCount();
            ar.CheckCount(static_cast<int64_t>(std::min<uint64_t>(n, INT64_MAX)), 1);
            for (uint64_t k = 0; k < n; ++k) AddResource(ar.ReadString());
        }
    }
    IoTail(*this, ar);
    if (!storing) {
        Bar.DeleteBrush();
        Font.Font.Reset();
        Line.Pen.Reset();
    }
}

// --- The collection ---

namespace {

std::wstring& WeekPoolCode(CBaseData& d) { return static_cast<CWeekTaskPool&>(d).Code; }

}  // namespace

CWeekTaskPoolArray::CWeekTaskPoolArray() : CHierArray(CWeekTaskPool::kFieldCount) {
    // The task pools' name; the table has a name of its own.
    TypeName = L"TaskPool";
    DateFormat = L"%d.%m.%y";
    InitValueLists();
    InitFieldDefs();
}

CWeekTaskPoolArray::~CWeekTaskPoolArray() = default;

CBaseData* CWeekTaskPoolArray::NewElement() {
    auto* pool = new CWeekTaskPool;
    pool->pArray = this;
    return pool;
}

void CWeekTaskPoolArray::SerializeAll(CVexoArchive& ar) { SerializePoolCollection(*this, ar, WeekPoolCode); }

void CWeekTaskPoolArray::SerializeState(CVexoArchive& ar) {
    if (ar.IsLoading()) ForgetPools(nullptr);
    CHierArray::SerializeState(ar);
    if (ar.IsLoading()) {
        // Linked from the stored texts, which stay: an element added
        // without a number reads back without one.
        RelinkKeepingOutlineTexts();
        OutlineChanged = true;
    }
}

void CWeekTaskPoolArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns = {{0, 40},  {1, 40},  {14, 40}, {15, 150}, {19, 40}, {18, 40}, {20, 40},
               {21, 40}, {39, 40}, {40, 40}, {41, 40},  {44, 40}, {46, 40}};
}

void CWeekTaskPoolArray::GetClassName(std::wstring& text) { text = LoadResString(108); }

void CWeekTaskPoolArray::GetCreateTableSql(std::wstring& text) {
    text = L"CREATE TABLE " + SqlIdentifier(GetTableName()) +
           L" (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), MASTER_ID INTEGER NULL, "
           L"FIRST_SUB INTEGER NULL, NEXT_TASK INTEGER NULL, PRIMARY KEY (PROJ_ID, ID))";
}

CBaseHier* CWeekTaskPoolArray::Insert(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo) {
    if (!item) return nullptr;
    OutlineChanged = true;
    if (dynamic_cast<CWeekTaskPool*>(item)) GivePoolFreeCode(*this, item, WeekPoolCode);
    return CHierArray::Insert(item, before, after, recordUndo);
}

void CWeekTaskPoolArray::ForgetPools(const CBaseHier* subtree) {
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc) return;
    auto forget = [&](CProject* p) {
        if (!p) return;
        for (CBaseData* d : p->WeekTasks) {
            auto* w = static_cast<CWeekTask*>(d);
            CWeekTaskPool* pool = w->WeekTaskPool;
            if (!pool || pool->pArray != this) continue;
            if (!subtree || pool->IsWithin(subtree)) w->WeekTaskPool = nullptr;
        }
    };
    const int n = doc->Projects().GetSize();
    for (int i = 0; i < n; ++i) forget(doc->GetProject(i));
    forget(doc->MasterProject);
}

void CWeekTaskPoolArray::RemoveItem(CBaseHier* item, bool recordUndo) {
    if (item) ForgetPools(item);
    CHierArray::RemoveItem(item, recordUndo);
}

void CWeekTaskPoolArray::RemoveAllItems(bool update) {
    ForgetPools(nullptr);
    CHierArray::RemoveAllItems(update);
}

int CWeekTaskPoolArray::RemoveAll() {
    ForgetPools(nullptr);
    return CHierArray::RemoveAll();
}

CWeekTaskPool* CWeekTaskPoolArray::FindByCode(const std::wstring& code) const {
    for (CBaseData* d : *this) {
        auto* p = static_cast<CWeekTaskPool*>(d);
        if (EqualsNoCase(p->Code, code)) return p;
    }
    return nullptr;
}

CWeekTaskPoolArray& CWeekTaskPoolArray::CopyFrom(CWeekTaskPoolArray& source) {
    pool_record::AppendCopies<CWeekTaskPool>(*this, source, true);
    return *this;
}

}  // namespace lumora
