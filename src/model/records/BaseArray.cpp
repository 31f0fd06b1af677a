#include "model/records/BaseArray.h"


#include <algorithm>
#include <atomic>

#include "model/records/BaseHier.h"
#include "model/records/ListSearchSteps.h"
#include "model/core/Globals.h"
#include "model/records/RecordDocument.h"
#include "model/records/RecordOptions.h"
#include "model/records/Sql.h"
#include "platform/Exceptions.h"
#include "platform/Parallel.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CBaseArray, CObject)

namespace {

// Below this size a parallel scan costs more than it saves.
constexpr int kParallelThreshold = 4096;
// Below this size an id lookup scans instead of building its hash.
constexpr int kLookupThreshold = 64;

constexpr int kUnitStringIds[8] = {110, 52, 53, 54, 55, 56, 57, 58};

// A parallel search over [0, n) for the first match, as a scan in order
// finds it: a range stops at its own first match, or once a match before
// where it stands is known.
template <class Pred>
int ParallelFind(int n, Pred pred) {
    std::atomic<int> first{n};
    ParallelRanges(n, kParallelThreshold, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            if ((i & 255) == 0 && first.load(std::memory_order_relaxed) < i) return;
            if (pred(i)) {
                int known = first.load(std::memory_order_relaxed);
                while (i < known && !first.compare_exchange_weak(known, i, std::memory_order_relaxed)) {
                }
                return;
            }
        }
    });
    const int found = first.load();
    return found < n ? found : -1;
}

// From id to position, when every id is at least 0 and at most about twice
// the list's size, so that the table stays about the list's size; empty
// otherwise. Of equal ids the later in the list wins when `laterWins`, else
// the first.
std::vector<int32_t> DenseIdTable(const std::vector<CBaseData*>& items, bool laterWins) {
    std::vector<int32_t> table;
    const size_t limit = 2 * items.size() + 64;
    int32_t highest = -1;
    for (const CBaseData* d : items) {
        if (!d) continue;
        if (d->Id < 0 || static_cast<size_t>(d->Id) > limit) return table;
        highest = std::max(highest, d->Id);
    }
    table.assign(static_cast<size_t>(highest + 1), -1);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        int32_t& slot = table[static_cast<size_t>(items[i]->Id)];
        if (laterWins || slot < 0) slot = static_cast<int32_t>(i);
    }
    return table;
}

}  // namespace

// --- CBaseDataList ---

void CBaseDataList::InsertAt(int i, CBaseData* p) {
    if (i < 0 || i > GetSize()) throw CInvalidArgException("insert position outside the list");
    m_items.insert(m_items.begin() + i, p);
    ++m_membershipVersion;
}

void CBaseDataList::RemoveAt(int i, int count) {
    if (i < 0 || count < 0 || i + count > GetSize()) throw CInvalidArgException("remove position outside the list");
    m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
    ++m_membershipVersion;
}

namespace {
thread_local uint64_t t_listSearchSteps = 0;
}  // namespace

uint64_t ListSearchSteps() { return t_listSearchSteps; }
void AddListSearchSteps(uint64_t steps) { t_listSearchSteps += steps; }

int CBaseDataList::IndexOf(const CBaseData* p) const {
    t_listSearchSteps += m_items.size();
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] == p) return static_cast<int>(i);
    }
    return -1;
}

int CBaseDataList::IndexOfParallel(const CBaseData* p) const {
    t_listSearchSteps += m_items.size();
    return ParallelFind(GetSize(), [&](int i) { return m_items[static_cast<size_t>(i)] == p; });
}

bool CBaseDataList::Contains(const CBaseData* p) const { return IndexOfParallel(p) >= 0; }

int CBaseDataList::IndexOfId(int id) const {
    t_listSearchSteps += m_items.size();
    return ParallelFind(GetSize(), [&](int i) {
        const CBaseData* d = m_items[static_cast<size_t>(i)];
        return d && d->Id == id;
    });
}

CBaseData* CBaseDataList::FindByFieldText(const std::wstring& text, int field) const {
    t_listSearchSteps += m_items.size();
    for (CBaseData* d : m_items) {
        if (d && EqualsNoCase(d->FieldText(field), text)) return d;
    }
    return nullptr;
}

CBaseData* CBaseDataList::FindByText(const std::wstring& text, int labelMode) const {
    t_listSearchSteps += m_items.size();
    for (CBaseData* d : m_items) {
        if (!d) continue;
        std::wstring label;
        d->GetLabel(label, labelMode);
        if (EqualsNoCase(Trim(label), text)) return d;
    }
    return nullptr;
}

bool CBaseDataList::IsFieldValueUnique(const CBaseData* element, int field, const std::wstring& text) const {
    t_listSearchSteps += m_items.size();
    for (CBaseData* d : m_items) {
        if (!d || (element && d->Id == element->Id)) continue;
        if (EqualsNoCase(d->FieldText(field), text)) return false;
    }
    return true;
}

void CBaseDataList::ClearMarks() {
    ParallelFor(GetSize(), kParallelGrainOneField, [this](int i) {
        if (CBaseData* d = m_items[static_cast<size_t>(i)]) d->Mark = 0;
    });
}

void CBaseDataList::ClearStateFlags() {
    ParallelFor(GetSize(), kParallelGrainOneField, [this](int i) {
        if (CBaseData* d = m_items[static_cast<size_t>(i)]) {
            d->State = 0;
            d->State2 = 0;
        }
    });
}

void CBaseDataList::ClearQumoIds() {
    for (CBaseData* d : m_items) {
        if (d) d->SetQumoId({});
    }
}

void CBaseDataList::SwapElements(CBaseData* a, CBaseData* b) {
    int ia = IndexOf(a);
    if (ia < 0) return;
    int ib = IndexOf(b);
    if (ib < 0) ib = GetSize() - 1;
    std::swap(m_items[static_cast<size_t>(ia)], m_items[static_cast<size_t>(ib)]);
    ++m_membershipVersion;
}

void CBaseDataList::FillMenu(std::vector<MenuEntry>& menu, const std::wstring& current, int firstCommandId, int& count,
                             int field) const {
    int id = firstCommandId;
    for (CBaseData* d : m_items) {
        if (!d) continue;
        std::wstring text;
        if (field == -1) d->GetLabel(text, 10);
        else d->GetFieldText(field, text);
        menu.push_back({text, id++, EqualsNoCase(text, current)});
    }
    count = GetSize();
}

// --- CBaseArray: construction ---

CBaseArray::CBaseArray() : DateFormat(L"%d.%m.%y") {
    for (int g = 0; g < 23; ++g) GroupOrder.push_back(g);
}

CBaseArray::CBaseArray(int fieldCount) : GroupSwitchFlag(true), KeepIds(false), FieldCount(fieldCount) {
    for (int g = 0; g < 23; ++g) GroupOrder.push_back(g);
    FieldInts1.assign(static_cast<size_t>(std::max(0, fieldCount)), 0);
    FieldInts2.assign(static_cast<size_t>(std::max(0, fieldCount)), 0);
}

CBaseArray::~CBaseArray() {
    m_idIndex.reset();
    for (size_t k = m_items.size(); k-- > 0;) delete m_items[k];
    m_items.clear();
}

// --- Elements and ids ---

int CBaseArray::HighestElementId() {
    if (m_ceilingVersion != m_membershipVersion.load(std::memory_order_relaxed) || m_ceilingHighest != HighestId) {
        int highest = 0;
        for (CBaseData* d : m_items) {
            if (d && d->Id > highest) highest = d->Id;
        }
        m_ceiling = highest;
    }
    return m_ceiling;
}

void CBaseArray::GiveId(CBaseData* element) {
    const int highest = HighestElementId();
    if (!KeepIds && element->Id == 0) {
        HighestId = highest;
        element->Id = highest + 1;
    }
    m_ceiling = std::max(highest, element->Id);
}

void CBaseArray::KeepCeiling() {
    m_ceilingVersion = m_membershipVersion.load(std::memory_order_relaxed);
    m_ceilingHighest = HighestId;
}

void CBaseArray::IdsChanged() { m_ceilingVersion = ~0ULL; }

int CBaseArray::Add(CBaseData* element) {
    GiveId(element);
    element->pArray = this;
    int pos = Append(element);
    element->Index = pos;
    KeepCeiling();
    return pos;
}

int CBaseArray::Insert(CBaseData* element, int position) {
    GiveId(element);
    element->pArray = this;
    if (position < 0 || position > GetSize()) position = GetSize();
    InsertAt(position, element);
    element->Index = position;
    KeepCeiling();
    return position;
}

bool CBaseArray::Remove(CBaseData* element) {
    int i = IndexOf(element);
    if (i < 0) return false;
    RemoveAt(i);
    return true;
}

int CBaseArray::RemoveAll() {
    for (size_t k = m_items.size(); k-- > 0;) delete m_items[k];
    if (!m_items.empty()) Clear();
    HighestId = 0;
    m_ceiling = 0;
    KeepCeiling();
    return 0;
}

CBaseData* CBaseArray::FindInLookup(int id) const {
    const uint64_t version = m_membershipVersion.load(std::memory_order_acquire);
    if (m_lookupVersion.load(std::memory_order_acquire) != version) {
        std::lock_guard<std::mutex> lock(m_lookupMutex);
        if (m_lookupVersion.load(std::memory_order_relaxed) != version) {
            m_lookup.clear();
            m_lookupTable = DenseIdTable(m_items, false);
            if (m_lookupTable.empty()) {
                m_lookup.reserve(m_items.size());
                for (size_t i = 0; i < m_items.size(); ++i) {
                    if (m_items[i]) m_lookup.emplace(m_items[i]->Id, static_cast<int32_t>(i));
                }
            }
            m_lookupVersion.store(version, std::memory_order_release);
        }
    }
    if (!m_lookupTable.empty()) {
        if (id < 0 || static_cast<size_t>(id) >= m_lookupTable.size()) return nullptr;
        return AtIf(m_lookupTable[static_cast<size_t>(id)], id);
    }
    auto it = m_lookup.find(id);
    return it != m_lookup.end() ? AtIf(it->second, id) : nullptr;
}

CBaseData* CBaseArray::FindById(int id) const {
    if (!m_idTable.empty()) {
        // The table holds what the sorted index holds: a miss there is one
        // in the index too.
        if (id >= 0 && static_cast<size_t>(id) < m_idTable.size()) {
            if (CBaseData* d = AtIf(m_idTable[static_cast<size_t>(id)], id)) return d;
        }
    } else if (m_idIndex) {
        const auto& idx = *m_idIndex;
        auto it = std::lower_bound(idx.begin(), idx.end(), id, [](const IdEntry& e, int v) { return e.id < v; });
        if (it != idx.end() && it->id == id) {
            if (CBaseData* d = AtIf(it->position, id)) return d;
        }
    }
    // Elements added since the last rebuild, and every collection without an
    // index: a lookup of the current membership, checked against the
    // element, then the scan for what it does not know (ids changed in
    // place).
    if (GetSize() >= kLookupThreshold) {
        if (CBaseData* d = FindInLookup(id)) return d;
    }
    int i = IndexOfId(id);
    return i >= 0 ? m_items[static_cast<size_t>(i)] : nullptr;
}

void CBaseArray::BuildIdIndexEntries() {
    auto idx = std::make_unique<std::vector<IdEntry>>();
    idx->reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]) idx->push_back({static_cast<int32_t>(i), m_items[i]->Id});
    }
    // Among equal ids the element later in the list comes first. A list read
    // from a file is usually in ascending id order already.
    const bool ascending =
        std::adjacent_find(idx->begin(), idx->end(), [](const IdEntry& a, const IdEntry& b) { return a.id >= b.id; }) ==
        idx->end();
    if (!ascending) {
        std::stable_sort(idx->begin(), idx->end(), [](const IdEntry& a, const IdEntry& b) {
            if (a.id != b.id) return a.id < b.id;
            return a.position > b.position;
        });
    }
    m_idIndex = std::move(idx);
    m_idTable = DenseIdTable(m_items, true);
    RecalcMaxId();
}

void CBaseArray::RebuildIdIndex(bool noDuplicateRepair) {
    const int type = GetTypeCode();
    if (type != DataType::Task && type != DataType::Assignment) return;
    BuildIdIndexEntries();
    if (noDuplicateRepair) return;
    bool changed = false;
    auto& idx = *m_idIndex;
    for (size_t k = 1; k < idx.size(); ++k) {
        if (idx[k].id == idx[k - 1].id) {
            ++HighestId;
            m_items[static_cast<size_t>(idx[k].position)]->Id = HighestId;
            changed = true;
        }
    }
    if (changed) BuildIdIndexEntries();
}

int CBaseArray::RecalcMaxId() {
    IdsChanged();
    HighestId = HighestElementId();
    KeepCeiling();
    return HighestId;
}

void CBaseArray::AssignMissingIds() {
    RecalcMaxId();
    for (CBaseData* d : m_items) {
        if (d && d->Id == 0) d->Id = ++HighestId;
    }
    m_ceiling = HighestId;
    KeepCeiling();
}

CProject* CBaseArray::GetTopProject() {
    if (!Project) return nullptr;
    CRecordDocument* doc = RecordOf(RecordOf(Project)->GetDoc());
    if (doc && doc->MasterProject) return doc->MasterProject;
    return Project;
}

CDocumentLink CBaseArray::GetReachableDoc() const {
    if (Document) return Document;
    if (CProjectRecord* project = RecordOf(Project); project && project->pArray) return project->pArray->Document;
    return nullptr;
}

void CBaseArray::ApplyDefaults(CBaseData* element) {
    const auto& defaults = RecordOptions().ConfiguredDefaults;
    if (!element || defaults.empty()) return;
    const std::wstring type = GetTypeName();
    std::wstring current;
    for (const StringData& pair : defaults) {
        const std::wstring& name = pair.Name;
        const size_t dot = name.find(L'.');
        if (dot == std::wstring::npos || !EqualsNoCase(std::wstring_view(name).substr(0, dot), type)) continue;
        const int field = FindField(name.substr(dot + 1), 1);
        if (field < 0) continue;
        current.clear();
        element->GetFieldText(field, current);
        if (!current.empty()) continue;
        std::wstring value = pair.Value;
        element->SetFieldText(field, value);
    }
}

// --- Slots ---

void CBaseArray::SerializeState(CVexoArchive& ar) { SerializeItems(ar, nullptr); }

void CBaseArray::GetDefaultColumns(std::vector<DefaultColumn>& columns) {
    columns.clear();
    columns.push_back({0, 40});
    columns.push_back({1, 40});
}

std::wstring& CBaseArray::GetGroupCaption(int group, std::wstring& text) {
    static const int ids[18] = {57671, 71, 39, 48, 702, 711, 712, 111, 569, 570, 719, 112, 113, 114, 115, 110, 34476, 33973};
    if (group >= 0 && group < 18) text = LoadResString(ids[group]);
    else if (group >= 18 && group < 23) text = RecordOptions().UserGroupNames[group - 18];
    return text;
}

int CBaseArray::GetValueCount(int field) {
    if (field == BaseField::CalendarUID) {
        CRecordDocument* doc = RecordOf(GetReachableDoc());
        return doc ? doc->CalendarList().GetSize() : 0;
    }
    if (field == BaseField::DurUnit) return 8;
    return 0;
}

bool CBaseArray::GetValueText(int field, int index, std::wstring& text, bool) {
    if (field == BaseField::CalendarUID) {
        CRecordDocument* doc = RecordOf(GetReachableDoc());
        if (!doc || doc->CalendarList().IsEmpty() || index < 0) return false;
        CBaseHier* h = dynamic_cast<CBaseHier*>(doc->CalendarList().GetAt(0));
        for (int step = 0; h && step < index; ++step) h = CHierArray::NextInOutline(h);
        CCalendarRecord* cal = CalendarRecordOf(h);
        if (!cal) return false;
        text = cal->Name;
        return true;
    }
    if (field == BaseField::DurUnit) {
        if (index < 0 || index > 7) index = 4;
        text = TextMode->Numeric ? Format(L"%d", index) : LoadResString(kUnitStringIds[index]);
        return true;
    }
    return false;
}

void CBaseArray::GetCreateTableSql(std::wstring& text) {
    text = L"CREATE TABLE " + SqlIdentifier(TypeName) +
           L" (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), PRIMARY KEY (PROJ_ID, ID))";
}

std::vector<std::wstring>* CBaseArray::GetValueList(int index) {
    if (CBaseArray* owner = ValueListOwner(); owner && owner != this) return owner->GetValueList(index);
    // Collections without value lists keep none.
    if (index < 0 || static_cast<size_t>(index) >= ValueLists.size()) return nullptr;
    return &ValueLists[static_cast<size_t>(index)];
}

// --- Field catalogue ---

namespace {
const FieldSpec kBaseFields[BaseField::Count] = {
    {L"QumoID", -1, L"Qumo ID", 0x10000012, 0, 32, nullptr},
    {L"ID", 57671, nullptr, 0x14000206, 0, 255, L"UID"},
    {L"RN", 537, nullptr, 0x04000004, 0, 255, L"ID"},
    {L"CalendarUID", 729, nullptr, 0x10000413, 0, 32, L"CalendarUID"},
    {L"ProjName", 904, nullptr, 0x00000012, 0, 255, nullptr},
    {L"Dur_Unit", 32, nullptr, 0x50000413, 4, 32, nullptr},
    {L"Created", 33, nullptr, 0x1020020A, 0, 255, L"CreateDate"},
    {L"Changed", 34, nullptr, 0x1020020A, 0, 255, nullptr},
    {L"BG_Style", 35, nullptr, 0x10040503, 2, 80, nullptr},
};
}  // namespace

void CBaseArray::FillBaseFieldDef(int field, CFieldDef* def) {
    def->Reset();
    if (field >= 0 && field < BaseField::Count) ApplyFieldSpec(kBaseFields[field], def);
}

void CBaseArray::FinishFieldDef(int field, CFieldDef* def) {
    if (IsFieldShown(field, def)) def->Flags |= FieldBit::Shown;
    else def->Flags &= ~FieldBit::Shown;
    CRecordDocument* doc = RecordOf(GetReachableDoc());
    if (doc && doc->IsWriteProtected()) def->Flags &= ~FieldBit::Editable;
}

void CBaseArray::GetFieldDef(int field, CFieldDef* def) {
    FillBaseFieldDef(field, def);
    FinishFieldDef(field, def);
}

CBaseArray* CBaseArray::Root() {
    CBaseArray* r = this;
    // A chain that loops back ends where it started.
    for (int guard = 0; r->Master && r->Master != this && guard < 64; ++guard) r = r->Master;
    return r;
}

void CBaseArray::InitFieldDefs(int count) {
    const int n = count > 0 ? count : GetFieldCount();
    const size_t un = static_cast<size_t>(std::max(0, n));
    auto sizeIfEmpty = [un](auto& list) {
        if (list.empty()) list.resize(un);
    };
    sizeIfEmpty(UserFieldNames);
    sizeIfEmpty(Captions);
    sizeIfEmpty(Descriptions);
    sizeIfEmpty(CodeNames);
    sizeIfEmpty(Decimals);
    sizeIfEmpty(FieldSwitches);
    sizeIfEmpty(FieldFlags);
    sizeIfEmpty(SourceFields);
    sizeIfEmpty(PeriodExpressions);
    sizeIfEmpty(Formulas);
    sizeIfEmpty(FormulaMarks);
    FieldProperties.assign(un, CPropertyBag());
    if (FieldInts1.size() < un) FieldInts1.resize(un, 0);
    if (FieldInts2.size() < un) FieldInts2.resize(un, 0);
    GroupSwitchFlag = true;
    CFieldDef def;
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (k < FieldSwitches.size()) FieldSwitches[k] = -1;
        if (Master) {
            SetMasterFieldOption(i, -1);
        } else if (IsSourceFieldAllowed(i, -1) && k < SourceFields.size()) {
            SourceFields[k] = -1;
        }
        GetFieldDef(i, &def);
        if (k < Decimals.size()) Decimals[k] = 0;
        if (k < FieldSwitches.size()) FieldSwitches[k] = (def.Flags & FieldBit::Switch) ? 1 : 0;
        if (k < FieldFlags.size()) FieldFlags[k] = def.Flags;
        if (k < Captions.size()) Captions[k] = def.GetCaption();
        if (k < CodeNames.size()) CodeNames[k] = def.CodeName;
        if (k < FormulaMarks.size()) FormulaMarks[k] = false;
    }
    GroupSwitchFlag = false;
}

CFieldDefBits* CBaseArray::GetFieldBits(int field) {
    CBaseArray* a = this;
    while (field < 0 || field >= a->GetFieldCount() || static_cast<size_t>(field) >= a->FieldFlags.size()) {
        CRecordDocument* doc = RecordOf(a->GetReachableDoc());
        if (field >= 1001 && field <= 1999 && doc && a != &doc->ProjectList()) {
            a = &doc->ProjectList();
            field -= 1000;
            continue;
        }
        if (a->FieldFlags.empty()) {
            // The project list keeps no field settings until one is made:
            // it answers none, and what it writes stays as it was. What a
            // caller sets through the answer is not kept.
            if (doc && a == &doc->ProjectList()) {
                thread_local CFieldDefBits none;
                none = 0;
                return &none;
            }
            throw CInvalidArgException("the collection has no field flags");
        }
        return &a->FieldFlags[0];
    }
    CBaseArray* root = a->Root();
    const size_t k = static_cast<size_t>(field);
    if (k < root->SourceFields.size()) {
        int src = root->SourceFields[k];
        if (src >= 0 && src < a->GetFieldCount() && static_cast<size_t>(src) < a->FieldFlags.size()) field = src;
    }
    CFieldDefBits* bits = &a->FieldFlags[static_cast<size_t>(field)];
    if (a->HasFieldText(field)) {
        *bits &= ~FieldBit::Editable;
        *bits |= FieldBit::Number;
        *bits &= ~FieldBit::YesNo;
    }
    return bits;
}

bool CBaseArray::IsFieldEditable(int field) {
    if (LockedFields.ContainsValue(static_cast<uint32_t>(field))) return false;
    if (HasFieldText(field)) return false;
    // A collection read from a file may carry no flags of its own: the
    // field's own definition answers, and the stored settings stay as read.
    if (FieldFlags.empty()) {
        if (field < 0 || field >= GetFieldCount()) return false;
        CFieldDef def;
        GetFieldDef(field, &def);
        return (def.Flags & FieldBit::Editable) != 0;
    }
    return (*GetFieldBits(field) & FieldBit::Editable) != 0;
}

void CBaseArray::GetFieldName(int field, std::wstring& text) {
    if (field < 0 || field >= GetFieldCount()) return;
    const size_t k = static_cast<size_t>(field);
    if (k < UserFieldNames.size() && !UserFieldNames[k].empty()) {
        text = UserFieldNames[k];
        return;
    }
    if (k < Captions.size() && !Captions[k].empty()) {
        text = Captions[k];
        return;
    }
    CFieldDef def;
    GetFieldDef(field, &def);
    text = def.GetCaption();
}

bool CBaseArray::IsFieldNameUsed(int field, const std::wstring& name) const {
    const int n = static_cast<int>(std::max(UserFieldNames.size(), Captions.size()));
    return ParallelFind(n, [&](int i) {
               if (i == field) return false;
               const size_t k = static_cast<size_t>(i);
               return (k < UserFieldNames.size() && EqualsNoCase(UserFieldNames[k], name)) ||
                      (k < Captions.size() && EqualsNoCase(Captions[k], name));
           }) >= 0;
}

void CBaseArray::MakeUniqueName(int field, const std::wstring& requested) {
    std::wstring name = requested;
    if (!name.empty() && IsFieldNameUsed(field, name)) {
        const int n = GetFieldCount();
        for (int k = 1; k <= n; ++k) {
            std::wstring candidate = Format(L"%s (%d)", requested, k);
            if (!IsFieldNameUsed(field, candidate)) {
                name = candidate;
                break;
            }
        }
    }
    if (!name.empty() && name[0] >= L'0' && name[0] <= L'9') return;
    if (!name.empty()) {
        for (size_t k = 0; k < std::max(UserFieldNames.size(), Captions.size()); ++k) {
            if ((k < UserFieldNames.size() && EqualsNoCase(UserFieldNames[k], name)) ||
                (k < Captions.size() && EqualsNoCase(Captions[k], name)))
                return;
        }
    }
    if (field < 0 || static_cast<size_t>(field) >= UserFieldNames.size()) return;
    UserFieldNames[static_cast<size_t>(field)] = name;
    if (CRecordDocument* doc = RecordOf(GetReachableDoc())) doc->SettingsChanged = true;
}

bool CBaseArray::RenameField(int field, const std::wstring& name) {
    if (field < 0 || field >= GetFieldCount()) return false;
    MakeUniqueName(field, name);
    return true;
}

int CBaseArray::FindField(const std::wstring& name, int mode) {
    const int n = GetFieldCount();
    t_listSearchSteps += static_cast<uint64_t>(n);
    CFieldDef def;
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        switch (mode) {
            case 0:
                if (k < Captions.size() && EqualsNoCase(Captions[k], name)) return i;
                break;
            case 1:
                if (k < CodeNames.size()) {
                    std::wstring code = CodeNames[k];
                    ReplaceAll(code, L"(*)", L"");
                    if (EqualsNoCase(code, name)) return i;
                }
                break;
            case 2:
                GetFieldDef(i, &def);
                if (EqualsNoCase(def.ProjectXmlName, name)) return i;
                break;
            default: return -1;
        }
    }
    return -1;
}

int CBaseArray::FindFieldByName(const std::wstring& name) {
    const int n = GetFieldCount();
    t_listSearchSteps += static_cast<uint64_t>(n);
    for (int i = 0; i < n; ++i) {
        if (EqualsNoCase(FieldName(i), name)) return i;
    }
    return -1;
}

int CBaseArray::GetFieldDecimals(int field) const {
    if (DecimalsOverride >= 0) return DecimalsOverride;
    if (field < 0 || static_cast<size_t>(field) >= Decimals.size() || field >= FieldCount) return 0;
    return Decimals[static_cast<size_t>(field)];
}

int CBaseArray::SetFieldDecimals(int field, int decimals) {
    if (decimals < 0) decimals = 0;
    if (field >= 0 && field < GetFieldCount() && static_cast<size_t>(field) < Decimals.size())
        Decimals[static_cast<size_t>(field)] = decimals;
    return decimals;
}

int CBaseArray::GetMasterFieldSetting(int field) {
    CBaseArray* r = Root();
    if (field < 0 || field >= GetFieldCount() || static_cast<size_t>(field) >= r->FieldSwitches.size()) return 0;
    return r->FieldSwitches[static_cast<size_t>(field)];
}

int CBaseArray::SetMasterFieldSetting(int field, int value) {
    if (value < -1) value = -1;
    CBaseArray* r = Root();
    if (field >= 0 && field < GetFieldCount() && static_cast<size_t>(field) < r->FieldSwitches.size())
        r->FieldSwitches[static_cast<size_t>(field)] = value;
    return value;
}

int CBaseArray::GetOrderIndex(int field) {
    CBaseArray* r = Root();
    if (field < 0 || field >= GetFieldCount() || static_cast<size_t>(field) >= r->SourceFields.size()) return -1;
    return r->SourceFields[static_cast<size_t>(field)];
}

int CBaseArray::SetMasterFieldOption(int field, int sourceField) {
    CBaseArray* r = Root();
    if (field < 0 || field >= GetFieldCount() || static_cast<size_t>(field) >= r->SourceFields.size()) return -1;
    if (!r->IsSourceFieldAllowed(field, sourceField)) return -1;
    r->SourceFields[static_cast<size_t>(field)] = sourceField;
    return sourceField;
}

bool CBaseArray::IsSourceFieldAllowed(int field, int sourceField) {
    if (sourceField < 1) return true;
    if (sourceField == field) return false;
    CBaseArray* r = Root();
    int current = sourceField;
    // Follow the chain; it may not come back to the field.
    for (size_t steps = 0; steps <= r->SourceFields.size(); ++steps) {
        if (current < 1 || static_cast<size_t>(current) >= r->SourceFields.size()) return true;
        int next = r->SourceFields[static_cast<size_t>(current)];
        if (next == field) return false;
        if (next == current) return true;
        current = next;
    }
    return false;
}

void CBaseArray::GetMasterFieldCaption(int field, std::wstring& text) {
    CBaseArray* r = Root();
    if (field < 0 || field >= GetFieldCount() || static_cast<size_t>(field) >= r->PeriodExpressions.size()) {
        text.clear();
        return;
    }
    text = r->PeriodExpressions[static_cast<size_t>(field)];
}

void CBaseArray::SetMasterFieldCaption(int field, const std::wstring& text) {
    CBaseArray* r = Root();
    if (field >= 0 && field < GetFieldCount() && static_cast<size_t>(field) < r->PeriodExpressions.size())
        r->PeriodExpressions[static_cast<size_t>(field)] = text;
}

bool CBaseArray::HasFieldText(int field) const {
    return field >= 0 && static_cast<size_t>(field) < Formulas.size() && !Formulas[static_cast<size_t>(field)].empty();
}

namespace {
template <class List>
auto& CheckedRef(List& list, int field) {
    if (field < 0 || static_cast<size_t>(field) >= list.size()) throw CInvalidArgException("field outside the list");
    return list[static_cast<size_t>(field)];
}
}  // namespace

std::wstring& CBaseArray::GetFormulaRef(int field) { return CheckedRef(Formulas, field); }
std::wstring& CBaseArray::GetCaptionRef(int field) { return CheckedRef(Captions, field); }
std::wstring& CBaseArray::GetCodeNameRef(int field) { return CheckedRef(CodeNames, field); }
std::wstring& CBaseArray::GetDescriptionRef(int field) { return CheckedRef(Descriptions, field); }

std::vector<CFieldCondition>& CBaseArray::GetFieldConditions(int field) {
    if (field < 0 || field >= GetFieldCount()) throw CInvalidArgException("no such field");
    if (FieldConditions.size() < static_cast<size_t>(GetFieldCount())) FieldConditions.resize(static_cast<size_t>(GetFieldCount()));
    return FieldConditions[static_cast<size_t>(field)];
}
std::wstring& CBaseArray::GetUserNameRef(int field) { return CheckedRef(UserFieldNames, field); }

bool& CBaseArray::GetFormulaMarkRef(int field) { return CheckedRef(FormulaMarks, field); }

void CBaseArray::CopyFieldSettings(CBaseArray& other) {
    const int n = GetFieldCount();
    CBaseArray* myRoot = Root();
    CBaseArray* otherRoot = other.Root();
    for (int i = 0; i < n; ++i) {
        GetCaptionRef(i) = other.GetCaptionRef(i);
        MakeUniqueName(i, other.GetUserNameRef(i));
        CheckedRef(Decimals, i) =
            DecimalsOverride >= 0 ? DecimalsOverride : std::max(0, CheckedRef(other.Decimals, i));
        CheckedRef(myRoot->FieldSwitches, i) = CheckedRef(otherRoot->FieldSwitches, i);
        GetDescriptionRef(i) = other.GetDescriptionRef(i);
        GetFormulaRef(i) = other.GetFormulaRef(i);
        CheckedRef(FormulaMarks, i) = CheckedRef(other.FormulaMarks, i);
        CheckedRef(SourceFields, i) = CheckedRef(other.SourceFields, i);
        CheckedRef(PeriodExpressions, i) = CheckedRef(other.PeriodExpressions, i);
        CheckedRef(FieldProperties, i) = CheckedRef(other.FieldProperties, i);
    }
}

void CBaseArray::BuildOrderedDefs(bool rebuild) {
    if (rebuild) OrderedDefs.clear();
    if (!OrderedDefs.empty()) return;
    const int n = GetFieldCount();
    for (int i = 0; i < n; ++i) {
        auto def = std::make_unique<CFieldDef>();
        GetFieldDef(i, def.get());
        OrderedDefs.push_back(std::move(def));
    }
    // Definitions with a position move there.
    for (size_t k = 0; k < OrderedDefs.size(); ++k) {
        int pos = OrderedDefs[k]->Position;
        if (pos <= 0 || static_cast<size_t>(pos) == k) continue;
        auto def = std::move(OrderedDefs[k]);
        OrderedDefs.erase(OrderedDefs.begin() + static_cast<std::ptrdiff_t>(k));
        size_t at = std::min(static_cast<size_t>(pos), OrderedDefs.size());
        OrderedDefs.insert(OrderedDefs.begin() + static_cast<std::ptrdiff_t>(at), std::move(def));
        if (at > k) --k;  // the element now at k has not been looked at yet
    }
}

void CBaseArray::InitValueLists() {
    ValueLists.assign(kValueLists, {});
    ValueListCount = kValueLists;
}

void CBaseArray::AddToValueList(int index, const std::wstring& text) {
    // An empty text enters no list: a load asks for every empty field.
    if (text.empty()) return;
    // The lender's lists take the text; a list that keeps lists of its own
    // as well (a task list's choices) takes it too.
    if (CBaseArray* owner = ValueListOwner(); owner && owner != this) {
        owner->AddToValueList(index, text);
        if (ValueListCount <= 0) return;
    }
    if (text.empty() || ValueListCount <= 0 || index < 0 || index >= ValueListCount) return;
    const size_t k = static_cast<size_t>(index);
    if (k >= ValueLists.size()) return;
    auto& list = ValueLists[k];
    // The lower-case texts of each list, rebuilt whenever the list was
    // changed other than here (its size or storage differs).
    if (m_valueIndex.size() != ValueLists.size()) m_valueIndex.assign(ValueLists.size(), {});
    ValueIndex& idx = m_valueIndex[k];
    if (idx.Size != list.size() || idx.Data != list.data()) {
        idx.Lower.clear();
        for (const auto& t : list) idx.Lower.insert(ToLower(t));
    }
    const bool added = idx.Lower.insert(ToLower(text)).second;
    if (added) list.push_back(text);
    idx.Size = list.size();
    idx.Data = list.data();
    if (!added) return;
    if (CRecordDocument* doc = RecordOf(GetReachableDoc())) doc->SettingsChanged = true;
}

void CBaseArray::ClearValueLists() {
    for (auto& list : ValueLists) list.clear();
}

void CBaseArray::CopyValueLists(const std::vector<std::vector<std::wstring>>& source, int count) {
    for (int i = 0; i < count && static_cast<size_t>(i) < ValueLists.size() && static_cast<size_t>(i) < source.size(); ++i) {
        ValueLists[static_cast<size_t>(i)] = source[static_cast<size_t>(i)];
    }
}

}  // namespace lumora
