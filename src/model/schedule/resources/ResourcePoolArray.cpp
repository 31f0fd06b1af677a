#include "model/schedule/resources/ResourcePoolArray.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/records/FieldDef.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/records/archive/VexoArchive.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/records/Sql.h"
#include "model/options/VexoData.h"
#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "platform/Parallel.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Task.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CResourcePoolArray, CHierArray)

namespace {

// Below this many listed assignments the roll-up is not worth a thread team.
constexpr int kAssignmentsPerThread = 2048;

constexpr int kUserCaptionIds[3] = {59, 60, 61};

// The thirteen quantities of the four blocks: column name and the captions
// of the Plan, Act, Tgt and Rem versions.
struct Quantity {
    const wchar_t* name;
    int captions[4];
};
constexpr Quantity kQuantities[13] = {
    {L"Pcs", {76, 78, 82, 80}},        {L"Hour", {221, 258, 332, 295}},
    {L"Amount", {180, 223, 297, 260}},  {L"UnitHour", {222, 259, 333, 296}},
    {L"AmountPerTask", {77, 79, 83, 81}}, {L"Dur", {183, 226, 300, 263}},
    {L"Cost", {184, 227, 301, 264}},    {L"Income", {188, 231, 305, 268}},
    {L"Profit", {189, 232, 306, 269}},  {L"UnitCost", {489, 256, 330, 293}},
    {L"HourCost", {490, 257, 331, 294}}, {L"Start", {178, 334, 338, 336}},
    {L"Finish", {179, 335, 339, 337}},
};

struct Explicit {
    int field;
    const wchar_t* code;
    int captionId;
    int group;
    CFieldDefBits flags;
    int width;
    const wchar_t* exportName;
};
constexpr Explicit kExplicit[] = {
    {9, L"Proj", 110, 0, 0x10000013, 255, nullptr},
    {10, L"Code", 66, 0, 0x10000093, 255, L"Initials"},
    {11, L"Name", 57645, 0, 0x10002113, 255, L"Name"},
    {12, L"Availability", 170, 4, 0x810100207, 255, nullptr},
    {13, L"Unit", 435, 4, 0x10000013, 255, nullptr},
    {14, L"ResMemo", 436, 0, 0x10000013, 255, L"Notes"},
    {15, L"CostType", 168, 8, 0x50000013, 2, nullptr},
    {16, L"IncomeType", 169, 9, 0x50000013, 2, nullptr},
    {17, L"SolidHours", 190, 3, 0x10000a03, 255, nullptr},
    {18, L"SolidAmount", 191, 3, 0x10000a03, 255, nullptr},
    {19, L"SolidDur", 192, 3, 0x10000a03, 255, nullptr},
    {20, L"SolidCost", 193, 3, 0x10000a03, 255, nullptr},
    {21, L"CalcDur", 194, 4, 0x50000413, 255, nullptr},
    {22, L"CalcHours", 195, 4, 0x50000413, 255, nullptr},
    {23, L"CommCost", 74, 4, 0x10000226, 255, nullptr},
    {24, L"ResCurrency", 75, 4, 0x10000013, 255, nullptr},
    {154, L"Bar", 437, 2, 0x10040503, 99, nullptr},
    {155, L"Font", 38, 2, 0x10020503, 50, nullptr},
    {156, L"DefUnitCost", 219, 8, 0x10000227, 255, nullptr},
    {157, L"DefHourCost", 220, 8, 0x10000227, 255, nullptr},
    {158, L"Symbol", 491, 2, 0x11000503, 31, nullptr},
    {159, L"CalcUnitIncome", 493, 9, 0x10000226, 255, nullptr},
    {160, L"CalcHourIncome", 494, 9, 0x10000226, 255, nullptr},
    {161, L"Avail_h", 495, 4, 0x810000206, 255, nullptr},
    {162, L"Avail_pcs", 496, 4, 0x810000206, 255, nullptr},
    {163, L"Overload_h", 497, 4, 0x10000206, 255, nullptr},
    {164, L"Overload_pcs", 498, 4, 0x10000206, 255, nullptr},
    {165, L"Usability", 499, 4, 0x14000206, 255, nullptr},
    {166, L"ActDurPct", 171, 6, 0x10008206, 255, nullptr},
    {167, L"ActCostPct", 172, 6, 0x10008206, 255, nullptr},
    {168, L"ActIncomePct", 173, 6, 0x10008206, 255, nullptr},
    {169, L"ActProfitPct", 174, 6, 0x10008206, 255, nullptr},
    {170, L"ActHourPct", 175, 6, 0x10008206, 255, nullptr},
    {171, L"ActAmountPct", 176, 6, 0x10008206, 255, nullptr},
    {172, L"ActMoment", 387, 6, 0x1040020a, 255, nullptr},
    {186, L"MapData", 788, 0, 0x10000013, 255, nullptr},
    {187, L"Address1", 789, 0, 0x10000013, 255, nullptr},
    {188, L"Address2", 790, 0, 0x10000013, 255, nullptr},
    {189, L"Hier", 63, 0, 0x10004112, 32, nullptr},
    {190, L"IsMaster", 64, 0, 0x10000a02, 255, nullptr},
    {191, L"ResPoolLevel", 65, 0, 0x4000006, 255, nullptr},
    {192, L"BarText", 564, 2, 0x10000a03, 16, nullptr},
    {193, L"PlanPct", -1, 4, 0x110008207, 255, nullptr},
    {194, L"RemAvail_h", 34139, 4, 0x10000206, 255, nullptr},
    {195, L"RemAvail_pcs", 34140, 4, 0x10000206, 255, nullptr},
    {197, L"PlanDayCapac", 181, 4, 0x14000207, 255, nullptr},
    {198, L"PlanHourCapac", 182, 4, 0x14000207, 255, nullptr},
    {199, L"ActDayCapac", 224, 6, 0x14000207, 255, nullptr},
    {200, L"ActHourCapac", 225, 6, 0x14000207, 255, nullptr},
    {201, L"RemDayCapac", 261, 7, 0x14000207, 255, nullptr},
    {202, L"RemHourCapac", 262, 7, 0x14000207, 255, nullptr},
    {203, L"TgtDayCapac", 298, 5, 0x14000207, 255, nullptr},
    {204, L"TgtHourCapac", 299, 5, 0x14000207, 255, nullptr},
    {205, L"Type", 554, 0, 0x50000413, 255, nullptr},
    {206, L"CostStyle", 34596, 8, 0x50000413, 255, nullptr},
    {207, L"IncomeStyle", 34597, 9, 0x50000413, 255, nullptr},
    {208, L"PlanUnitIncome", 34599, 9, 0x14000227, 255, nullptr},
    {209, L"PlanHourIncome", 34598, 9, 0x14000227, 255, nullptr},
    {210, L"Overload", 34600, 0, 0x50000413, 255, nullptr},
    {211, L"InUse", 34607, 0, 0x50000a03, 255, nullptr},
    {212, L"Resources", 68, 0, 0x6, 255, nullptr},
    {213, L"TaskCalendar", 34659, 3, 0x50000a03, 255, nullptr},
    {214, L"AvailPeriod", 34711, 0, 0x30000413, 255, nullptr},
    {215, L"Inherit", 34619, 0, 0x50000a03, 255, nullptr},
};

// The fixed part of the catalogue: one row per field (field 196 has none),
// without the user-field captions and choice bits, which depend on the
// collection.
struct Catalogue {
    std::vector<FieldSpec> rows;
    std::vector<bool> defined;
    std::deque<std::wstring> names;  // storage of the built column names

    const wchar_t* Keep(std::wstring name) { return names.emplace_back(std::move(name)).c_str(); }
    FieldSpec& Define(int field) {
        defined[static_cast<size_t>(field)] = true;
        return rows[static_cast<size_t>(field)];
    }
};

const Catalogue& ResourceCatalogue() {
    static const Catalogue catalogue = [] {
        Catalogue c;
        c.rows.assign(ResField::Count, FieldSpec{nullptr, -1, nullptr, 0, 0, 0, nullptr});
        c.defined.assign(ResField::Count, false);
        // Blocks: Plan 25, Act 38, Tgt 51, Rem 173 (no column).
        const int firsts[4] = {25, 38, 51, 173};
        const wchar_t* prefixes[4] = {L"Plan", L"Act", L"Tgt", nullptr};
        const int quantityGroups[4] = {4, 6, 5, 7};
        const int dateGroups[4] = {3, 6, 5, 7};
        for (int b = 0; b < 4; ++b) {
            const CFieldDefBits high = b == 0 ? 0 : 0x1000000000ULL;
            for (int q = 0; q < 13; ++q) {
                FieldSpec& row = c.Define(firsts[b] + q);
                row.captionId = kQuantities[q].captions[b];
                if (prefixes[b]) {
                    row.codeName = c.Keep(std::wstring(prefixes[b]) + kQuantities[q].name);
                    row.textLength = 255;
                }
                switch (q) {
                    case 5: row.flags = high | 0x10001206; row.group = quantityGroups[b]; break;
                    case 6:
                    case 9:
                    case 10: row.flags = high | 0x10000226; row.group = 8; break;
                    case 7:
                    case 8: row.flags = high | 0x10000226; row.group = 9; break;
                    case 11: row.flags = high | 0x1020020a; row.group = dateGroups[b]; break;
                    case 12: row.flags = high | 0x1040020a; row.group = dateGroups[b]; break;
                    default:
                        row.flags = high | (b == 0 && q == 4 ? 0x10000207 : 0x10000206);
                        row.group = quantityGroups[b];
                        break;
                }
            }
        }
        struct Family {
            int first;
            const wchar_t* column;
            CFieldDefBits flags;
            int group;
        };
        const Family families[3] = {{ResField::FirstText, L"Text%d", 0x10800013, 11},
                                    {ResField::FirstNumber, L"Number%d", 0x1010000206, 12},
                                    {ResField::FirstBool, L"Bool%d", 0x1090000a03, 14}};
        for (const Family& f : families) {
            for (int n = 1; n <= ResField::UserFields; ++n) {
                FieldSpec& row = c.Define(f.first + n - 1);
                row.codeName = c.Keep(Format(f.column, n));
                row.flags = f.flags;
                row.group = f.group;
                row.textLength = 255;
            }
        }
        for (const Explicit& e : kExplicit) {
            FieldSpec& row = c.Define(e.field);
            row = FieldSpec{e.code, e.captionId, e.captionId < 0 ? L"%" : nullptr, e.flags, e.group, e.width, e.exportName};
        }
        return c;
    }();
    return catalogue;
}


constexpr int kAmountModeChoices[7] = {442, 443, 444, 445, 446, 34388, 34575};
constexpr int kHourModeChoices[3] = {447, 448, 449};
constexpr int kTypeChoices[2] = {34142, 596};
constexpr int kStyleChoices[4] = {34592, 34593, 34594, 34595};
// One choice per period kind 0 to 8, so that every value can be chosen.
constexpr int kPeriodChoices[9] = {801, 629, 577, 578, 579, 580, 36, 581, 582};

template <size_t N>
bool PickChoice(const int (&ids)[N], int index, std::wstring& text) {
    if (index < 0 || static_cast<size_t>(index) >= N) return false;
    text = LoadResString(ids[index]);
    return true;
}

// The leading decimal number of a text; 0 when it has none.
long long IntegerValue(const std::wstring& text) {
    size_t k = 0;
    while (k < text.size() && text[k] >= L'0' && text[k] <= L'9') ++k;
    return k == 0 ? 0 : LeadingInteger(std::wstring_view(text).substr(0, k));
}

}  // namespace

CResourcePoolArray::CResourcePoolArray() : CHierArray(ResField::Count) {
    DateFormat = L"%d.%m.%y";
    TypeName = L"ResPool";
    InitValueLists();
    InitFieldDefs();
}

CResourcePoolArray::~CResourcePoolArray() {
    TemporaryElement = nullptr;
    RemoveAll();
}

CBaseData* CResourcePoolArray::NewElement() {
    auto* r = new CResourcePool;
    r->pArray = this;
    return r;
}

void CResourcePoolArray::GetClassName(std::wstring& text) { text = LoadResString(109); }

void CResourcePoolArray::GetCreateTableSql(std::wstring& text) {
    text = L"CREATE TABLE " + SqlIdentifier(GetTypeName()) +
           L" (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), RES_NEXT INTEGER NULL, PRIMARY "
           L"KEY (PROJ_ID, ID))";
}

void CResourcePoolArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, int set) {
    columns.clear();
    if (set == -1) {
        columns = {{0, 40}, {10, 60}, {25, 60}, {193, 60}, {28, 80}};
        return;
    }
    for (int f : {0, 1, 10, 11, 25, 13, 26, 27, 28, 29, 30, 31, 32, 36, 37}) columns.push_back({f, 40});
}

// --- Field catalogue ---

void CResourcePoolArray::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    if (field >= 0 && field < BaseField::Count) {
        FillBaseFieldDef(field, def);
    } else {
        def->Reset();
        // A reused definition must not keep another field's width or name.
        def->TextLength = 0;
        def->ProjectXmlName.clear();
        if (field >= 0 && field < ResField::Count) {
            const Catalogue& catalogue = ResourceCatalogue();
            if (catalogue.defined[static_cast<size_t>(field)]) ApplyFieldSpec(catalogue.rows[static_cast<size_t>(field)], def);
            for (int family = 0; family < 3; ++family) {
                const int first = family == 0 ? ResField::FirstText : family == 1 ? ResField::FirstNumber : ResField::FirstBool;
                if (field < first || field >= first + ResField::UserFields) continue;
                const int n = field - first + 1;
                def->CaptionId = -1;
                def->Caption = Format(LoadResString(kUserCaptionIds[family]), n);
                if (family == 0 && static_cast<size_t>(n - 1) < ValueLists.size() &&
                    !ValueLists[static_cast<size_t>(n - 1)].empty())
                    def->Flags |= 0x400;
            }
        }
    }
    // The rules common to every field.
    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field), 0, 16));
    if (IsFieldShown(field, def)) def->Flags |= FieldBit::Shown;
    else def->Flags &= ~FieldBit::Shown;
    CVexoDocBase* doc = GetReachableDoc();
    if (doc && doc->IsWriteProtected()) def->Flags &= ~FieldBit::Editable;
    if (!FormulasOff && HasFieldText(field)) {
        def->Group = 13;
        def->Flags &= ~(FieldBit::Editable | FieldBit::YesNo);
        def->Flags |= FieldBit::Number;
    }
    if (field >= 0 && field < GetFieldCount() && static_cast<size_t>(field) < Descriptions.size())
        def->Description = Descriptions[static_cast<size_t>(field)];
    const int master = GetMasterFieldSetting(field);
    if (master > 0) def->Flags |= FieldBit::Switch;
    else if (master == 0) def->Flags &= ~FieldBit::Switch;
}

bool CResourcePoolArray::IsFieldShown(int field, CFieldDef* def) {
    if (!GroupSwitchFlag) {
        if (FieldFlags.empty() || field < 0 || field >= GetFieldCount()) return true;
        return (*GetFieldBits(field) & FieldBit::Shown) != 0;
    }
    const CVexoData& options = Options();
    if (def) {
        if (const std::wstring key = FieldGroupKey(L"ResPool", def->Group); !key.empty() && !options.IsUserLevelVisible(key))
            return false;
    }
    if (field == 196 || field == ResField::SolidDur) return false;
    if (def && options.IsGroupHidden(def->Group)) return false;
    if (options.IsFieldHidden(DataType::Resource, field)) return false;
    switch (field) {
        case 38:
        case 42:
        case 51:
        case 55:
        case 173:
        case 177: return false;
        default: return true;
    }
}

int CResourcePoolArray::GetValueCount(int field) {
    switch (field) {
        case ResField::CalcDur: return 7;
        case ResField::CalcHours: return 3;
        case ResField::Type: return 2;
        case ResField::CostStyle:
        case ResField::IncomeStyle: return 4;
        case ResField::Overload:
        case ResField::AvailPeriod: return 9;
        default: break;
    }
    if (field >= ResField::FirstText && field < ResField::FirstText + ResField::UserFields) {
        const size_t k = static_cast<size_t>(field - ResField::FirstText);
        return k < ValueLists.size() ? static_cast<int>(ValueLists[k].size()) : 0;
    }
    if (field == BaseField::CalendarUID || field == BaseField::DurUnit) return CHierArray::GetValueCount(field);
    return 0;
}

bool CResourcePoolArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    switch (field) {
        case ResField::CalcDur: return PickChoice(kAmountModeChoices, index, text);
        case ResField::CalcHours: return PickChoice(kHourModeChoices, index, text);
        case ResField::Type:
            PickChoice(kTypeChoices, index, text);
            return CHierArray::GetValueText(field, index, text, flag);
        case ResField::CostStyle:
        case ResField::IncomeStyle:
            PickChoice(kStyleChoices, index, text);
            return CHierArray::GetValueText(field, index, text, flag);
        case ResField::Overload:
        case ResField::AvailPeriod:
            PickChoice(kPeriodChoices, index, text);
            return CHierArray::GetValueText(field, index, text, flag);
        default: break;
    }
    if (field >= ResField::FirstText && field < ResField::FirstText + ResField::UserFields) {
        const size_t k = static_cast<size_t>(field - ResField::FirstText);
        if (k >= ValueLists.size() || index < 0 || static_cast<size_t>(index) >= ValueLists[k].size())
            throw CInvalidArgException("choice outside the value list");
        text = ValueLists[k][static_cast<size_t>(index)];
        return true;
    }
    return CHierArray::GetValueText(field, index, text, flag);
}

// --- Codes ---

bool CResourcePoolArray::IsCurrent(const Index& index) const {
    return index.valid.load(std::memory_order_acquire) &&
           index.membership.load(std::memory_order_relaxed) == m_membershipVersion.load(std::memory_order_relaxed) &&
           index.outline.load(std::memory_order_relaxed) == OutlineVersion();
}

void CResourcePoolArray::Stamp(Index& index) const {
    index.membership.store(m_membershipVersion.load(std::memory_order_relaxed), std::memory_order_relaxed);
    index.outline.store(OutlineVersion(), std::memory_order_relaxed);
    index.valid.store(true, std::memory_order_release);
}

void CResourcePoolArray::Rebuild(Index& index, bool byName) const {
    if (&index == &m_codes) ++m_codesEpoch;
    index.first.clear();
    index.first.reserve(static_cast<size_t>(GetSize()));
    index.duplicates = false;
    ForEachInOutline([&](CBaseHier* h) {
        auto* r = dynamic_cast<CResourcePool*>(h);
        if (r && !index.first.emplace(ToLower(byName ? r->Name : r->Code), r).second) index.duplicates = true;
    });
    Stamp(index);
}

CResourcePool* CResourcePoolArray::ScanOutline(const std::wstring& text, bool byName) const {
    CResourcePool* found = nullptr;
    ForEachInOutline([&](CBaseHier* h) {
        auto* r = dynamic_cast<CResourcePool*>(h);
        if (!found && r && EqualsNoCase(byName ? r->Name : r->Code, text)) found = r;
    });
    return found;
}

CResourcePool* CResourcePoolArray::Lookup(Index& index, const std::wstring& text, bool byName) const {
    if (!IsCurrent(index)) {
        std::lock_guard<std::mutex> lock(m_indexMutex);
        if (!IsCurrent(index)) Rebuild(index, byName);
    }
    auto it = index.first.find(ToLower(text));
    if (it == index.first.end()) return nullptr;
    CResourcePool* r = it->second;
    if (r->pArray == this && EqualsNoCase(byName ? r->Name : r->Code, text)) return r;
    // A code or name was changed past SetCode or SetName; the index is left
    // alone here, because other threads may be reading it.
    return ScanOutline(text, byName);
}

CResourcePool* CResourcePoolArray::FindByName(const std::wstring& text, bool byName) const {
    return Lookup(byName ? m_names : m_codes, text, byName);
}

void CResourcePoolArray::InvalidateIndexes() {
    ++m_codesEpoch;
    m_codes.valid = false;
    m_names.valid = false;
}

void CResourcePoolArray::KeyChanged(Index& index, CResourcePool* item, const std::wstring& oldKey,
                                    const std::wstring& newKey) {
    if (oldKey == newKey) return;
    if (&index == &m_codes) ++m_codesEpoch;
    if (!IsCurrent(index)) return;
    auto it = index.first.find(oldKey);
    if (it == index.first.end() || it->second != item) {
        // Without duplicates every item of the outline is indexed under its
        // key: this one is outside the outline.
        if (index.duplicates) index.valid = false;
        return;
    }
    index.first.erase(it);
    // Another resource may hold the old key further on, or the new one.
    if (index.duplicates || index.first.count(newKey)) {
        index.valid = false;
        return;
    }
    index.first.emplace(newKey, item);
}

void CResourcePoolArray::NoteCodeChanged(CResourcePool* item, const std::wstring& oldCode) {
    KeyChanged(m_codes, item, ToLower(oldCode), ToLower(item->Code));
}

void CResourcePoolArray::NoteNameChanged(CResourcePool* item, const std::wstring& oldName) {
    KeyChanged(m_names, item, ToLower(oldName), ToLower(item->Name));
}

void CResourcePoolArray::MakeUniqueCode(std::wstring& code) {
    std::wstring candidate = code.empty() ? Trim(Format(L"%s (%d)", code, 0)) : code;
    if (!FindByName(candidate, false)) {
        code = candidate;
        return;
    }
    // A file of thousands of resources of one code would try every number
    // below its own for each of them.
    if (m_codeNumbersEpoch != m_codesEpoch || !IsCurrent(m_codes)) {
        m_codeNumbers.clear();
        m_codeNumbersEpoch = m_codesEpoch;
    }
    int& last = m_codeNumbers[ToLower(code)];
    for (int k = last + 1;; ++k) {
        candidate = Trim(Format(L"%s (%d)", code, k));
        if (!FindByName(candidate, false)) {
            last = k;
            code = candidate;
            return;
        }
    }
}

void CResourcePoolArray::AddToIndex(Index& index, CResourcePool* item, const std::wstring& key, bool wasCurrent) {
    if (!wasCurrent) return;
    // The item is reachable in the outline; it is the first of its key when
    // the key is new, or when it ends the outline behind an existing one.
    auto it = index.first.find(key);
    if (it == index.first.end()) {
        index.first.emplace(key, item);
        Stamp(index);
    } else if (GetLastInOutline() == item) {
        index.duplicates = true;
        Stamp(index);
    } else {
        index.valid = false;
    }
}

void CResourcePoolArray::AppendAsRoot(CResourcePool* item) {
    OutlineChanged = true;
    if (item != TemporaryElement) MakeUniqueCode(item->Code);
    const bool codesCurrent = IsCurrent(m_codes);
    const bool namesCurrent = IsCurrent(m_names);
    AppendRoot(item);
    AddToIndex(m_codes, item, ToLower(item->Code), codesCurrent);
    AddToIndex(m_names, item, ToLower(item->Name), namesCurrent);
}

CBaseHier* CResourcePoolArray::Insert(CBaseHier* item, CBaseHier* before, CBaseHier* after, bool recordUndo) {
    if (!item) return nullptr;
    OutlineChanged = true;
    auto* r = dynamic_cast<CResourcePool*>(item);
    if (r && r != TemporaryElement) MakeUniqueCode(r->Code);
    const bool codesCurrent = IsCurrent(m_codes);
    const bool namesCurrent = IsCurrent(m_names);
    CHierArray::Insert(item, before, after, recordUndo);
    if (r) {
        AddToIndex(m_codes, r, ToLower(r->Code), codesCurrent);
        AddToIndex(m_names, r, ToLower(r->Name), namesCurrent);
    }
    return item;
}

// --- Copying ---

void CResourcePoolArray::GetOutlineOrder(std::vector<CResourcePool*>& out) const {
    out.clear();
    out.reserve(static_cast<size_t>(GetSize()));
    ForEachInOutline([&](CBaseHier* h) {
        if (auto* r = dynamic_cast<CResourcePool*>(h)) out.push_back(r);
    });
}

void CResourcePoolArray::AppendCopiesOf(const CResourcePoolArray& other, bool renumber) {
    // The copies' roots follow the number of the last root (1 in an empty pool).
    const long long base = FirstRoot ? IntegerValue(GetLastRoot()->OutlineNumber) : 1;
    const int n = other.GetSize();
    for (int i = 0; i < n; ++i) {
        auto* source = dynamic_cast<CResourcePool*>(other.GetAt(i));
        if (!source) continue;
        auto* copy = static_cast<CResourcePool*>(NewElement());
        copy->CopyFrom(*source);
        AppendAsRoot(copy);
        if (!renumber) continue;
        std::wstring& number = copy->OutlineNumber;
        const size_t dot = number.find(L'.');
        if (dot == std::wstring::npos) {
            number = std::to_wstring(base + IntegerValue(number));
        } else {
            number = std::to_wstring(base + IntegerValue(number.substr(0, dot))) + number.substr(dot);
        }
    }
}

CResourcePoolArray::CRollUpBatch::CRollUpBatch(CResourcePoolArray* pool) : m_pool(pool) {
    if (m_pool) ++m_pool->m_rollUpBatches;
}

CResourcePoolArray::CRollUpBatch::~CRollUpBatch() {
    if (!m_pool || --m_pool->m_rollUpBatches > 0 || !m_pool->m_rollUpDeferred) return;
    m_pool->m_rollUpDeferred = false;
    m_pool->RecalcUsage();
}

bool CResourcePoolArray::DeferRollUp() {
    if (m_rollUpBatches <= 0) return false;
    m_rollUpDeferred = true;
    return true;
}

void CResourcePoolArray::RecalcUsage() {
    // The usage is whole again, whatever a batch held back.
    m_rollUpDeferred = false;
    ++m_usagePasses;
    // Links of assignments are checked against the pool before use: a
    // resource deleted since the last relinking is not followed.
    std::unordered_set<const CBaseData*> live(m_items.begin(), m_items.end());
    for (CBaseData* d : m_items) {
        auto* r = dynamic_cast<CResourcePool*>(d);
        if (!r) continue;
        if (r->IsVisible()) {
            r->ResetTotals();
        } else {
            // A hidden resource keeps its sums, but is listed again below
            // like every other: lists left standing would grow each run.
            r->Assignments.Clear();
            r->WeekTasks.Clear();
        }
    }
    const size_t cap = static_cast<size_t>(GetSize()) + 1;
    ForEachAssignment([&](CRes& a) {
        if (!a.Resource || !live.count(a.Resource)) return;
        size_t steps = 0;
        for (CBaseHier* h = a.Resource; h && steps <= cap; h = h->Parent == h ? nullptr : h->Parent, ++steps) {
            if (auto* r = dynamic_cast<CResourcePool*>(h)) r->Assignments.Append(&a);
        }
    });
    ListWeekTasks();
    m_listsStamp = CUsageItems::Destroyed();
    // The totals follow from the lists, root by root. A root's roll-up
    // writes only the resources of its own sub-tree and reads their lists
    // in order, so with threads to share them the roots run side by side.
    std::vector<CResourcePool*> roots;
    size_t listed = 0;
    int steps = 0;
    for (CBaseHier* root = FirstRoot; root && steps <= GetSize(); root = root->NextSibling(), ++steps) {
        auto* r = dynamic_cast<CResourcePool*>(root);
        if (!r || !r->IsVisible()) continue;
        roots.push_back(r);
        // A root's list holds every assignment of its sub-tree.
        listed += static_cast<size_t>(r->Assignments.GetSize());
    }
    const int count = static_cast<int>(roots.size());
    const int threads = ParallelTeamSize(static_cast<int>(std::min<size_t>(listed, 1u << 30)), kAssignmentsPerThread);
    if (threads <= 1 || count < 2) {
        for (CResourcePool* r : roots) r->RollUpNow();
        return;
    }
    ParallelChunks(count, std::max(1, count / threads), 0, [&](int begin, int end) {
        for (int k = begin; k < end; ++k) roots[static_cast<size_t>(k)]->RollUpNow();
    });
}

void CResourcePoolArray::ListWeekTasks() {
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc) return;
    const size_t cap = static_cast<size_t>(GetSize()) + 1;
    CSortStringArray codes;
    for (int p = 0; p < doc->Projects().GetSize(); ++p) {
        CProject* project = doc->GetProject(p);
        if (!project) continue;
        for (CBaseData* d : project->WeekTasks) {
            auto* w = dynamic_cast<CWeekTask*>(d);
            if (!w) continue;
            codes.clear();
            w->GetResourceNames(codes);
            for (const std::wstring& code : codes) {
                size_t steps = 0;
                for (CBaseHier* h = FindByCode(code); h && steps <= cap; h = h->Parent == h ? nullptr : h->Parent, ++steps) {
                    auto* r = dynamic_cast<CResourcePool*>(h);
                    // A crew naming two resources below one parent lists the
                    // week task there once.
                    if (r && (r->WeekTasks.IsEmpty() || r->WeekTasks[r->WeekTasks.GetSize() - 1] != w))
                        r->WeekTasks.Append(w);
                }
            }
        }
    }
}

void CResourcePoolArray::RelinkWeekTasks() {
    EnsureListsCurrent();
    for (CBaseData* d : m_items) {
        auto* r = dynamic_cast<CResourcePool*>(d);
        if (r) r->WeekTasks.Clear();
    }
    ListWeekTasks();
}

void CResourcePoolArray::EnsureListsCurrent() {
    if (m_listsStamp != CUsageItems::Destroyed()) RecalcUsage();
}

void CResourcePoolArray::ForEachAssignment(const std::function<void(CRes&)>& f) const {
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc) return;
    for (int p = 0; p < doc->Projects().GetSize(); ++p) {
        CProject* project = doc->GetProject(p);
        if (!project) continue;
        for (CBaseData* d : project->Assignments) {
            if (auto* a = dynamic_cast<CRes*>(d)) f(*a);
        }
    }
}

void CResourcePoolArray::UnlinkAssignments(const std::unordered_set<const CBaseData*>* going) {
    ForEachAssignment([&](CRes& a) {
        if (a.Resource && (!going || going->count(a.Resource))) a.Resource = nullptr;
    });
    // Recorded actuals keep a plain pointer too: theirs is dropped by id at
    // the next distribution, which must find no resource that is gone.
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc) return;
    doc->ForEachProject([&](CProject& project) {
        for (CBaseData* d : project.Actuals) {
            auto* a = static_cast<CActuals*>(d);
            if (a->ResourcePool && (!going || going->count(a->ResourcePool))) a->ResourcePool = nullptr;
        }
    });
}

void CResourcePoolArray::RemoveItem(CBaseHier* item, bool recordUndo) {
    if (!item) return;
    const std::unordered_set<const CBaseData*> going = SubtreeOf(item);
    UnlinkAssignments(&going);
    CHierArray::RemoveItem(item, recordUndo);
}

void CResourcePoolArray::RemoveAllItems(bool update) {
    UnlinkAssignments(nullptr);
    CHierArray::RemoveAllItems(update);
}

int CResourcePoolArray::RemoveAll() {
    UnlinkAssignments(nullptr);
    return CHierArray::RemoveAll();
}

const std::vector<CResourcePool*>& CResourcePoolArray::CurrentOrder() const {
    const uint64_t membership = m_membershipVersion.load(std::memory_order_relaxed);
    if (m_order.membership.load(std::memory_order_acquire) != membership ||
        m_order.outline.load(std::memory_order_relaxed) != OutlineVersion()) {
        std::lock_guard<std::mutex> lock(m_indexMutex);
        if (m_order.membership.load(std::memory_order_relaxed) != membership ||
            m_order.outline.load(std::memory_order_relaxed) != OutlineVersion()) {
            GetOutlineOrder(m_order.items);
            m_order.outline.store(OutlineVersion(), std::memory_order_relaxed);
            m_order.membership.store(membership, std::memory_order_release);
        }
    }
    return m_order.items;
}

int CResourcePoolArray::GetOutlineCount() const { return static_cast<int>(CurrentOrder().size()); }

CResourcePool* CResourcePoolArray::GetInOutlineOrder(int i) const {
    const auto& order = CurrentOrder();
    return i >= 0 && static_cast<size_t>(i) < order.size() ? order[static_cast<size_t>(i)] : nullptr;
}

void CResourcePoolArray::CopyFrom(const CResourcePoolArray& other) { AppendCopiesOf(other, true); }

void CResourcePoolArray::AppendCopies(const CResourcePoolArray& other) { AppendCopiesOf(other, false); }

void CResourcePoolArray::CopyChildren(CResourcePool* target, const CResourcePool* source) {
    if (!target || !source) return;
    // Depth first with an explicit stack of (target, next source child).
    struct Frame {
        CResourcePool* target;
        CBaseHier* next;
    };
    std::vector<Frame> stack{{target, source->HasChildren() ? source->FirstChild : nullptr}};
    const size_t cap = source->pArray ? static_cast<size_t>(source->pArray->GetSize()) + 1 : (1u << 30);
    size_t copied = 0;
    while (!stack.empty() && copied <= cap) {
        Frame& f = stack.back();
        CBaseHier* c = f.next;
        if (!c) {
            stack.pop_back();
            continue;
        }
        f.next = c->NextSibling();
        auto* src = dynamic_cast<CResourcePool*>(c);
        if (!src) continue;
        auto* copy = static_cast<CResourcePool*>(NewElement());
        copy->CopyFrom(*src);
        copy->Parent = f.target;
        copy->Level = f.target->Level + 1;
        Insert(copy, nullptr, nullptr, false);
        ++copied;
        stack.push_back({copy, src->HasChildren() ? src->FirstChild : nullptr});
    }
}

// --- Storage ---

namespace {

// Counts of the pool's part of the file beyond which it is refused.
constexpr uint32_t kMaxResources = 100000;
constexpr uint32_t kMaxFieldRecords = 10000;
constexpr uint32_t kMaxValueLists = 1000;
constexpr uint32_t kMaxListEntries = 100000;
constexpr uint32_t kMaxFormulas = 10000;

// A stored count that must not pass the limit nor what the archive still
// holds (each record taking at least minBytes).
uint32_t ReadLimitedCount(CVexoArchive& ar, uint32_t limit, size_t minBytes) {
    uint32_t n = 0;
    ar >> n;
    if (n > limit) throw CFileException(CFileException::endOfFile);
    ar.CheckCount(static_cast<int64_t>(n), minBytes);
    return n;
}

}  // namespace

void CResourcePoolArray::SerializeAll(CVexoArchive& ar) {
    CVexoDocBase* doc = GetReachableDoc();
    if (!doc) doc = ar.Document;
    const bool withFieldDefs = !(doc && doc->WithoutFieldDefs);
    CVexoArchive* rev200 = ar.GetLink(CVexoArchive::Rev200);
    const int count = GetFieldCount();

    if (ar.IsStoring()) {
        // Only resources of the outline are written, in its order.
        std::vector<CResourcePool*> order;
        GetOutlineOrder(order);
        ar << static_cast<uint32_t>(order.size());
        if (withFieldDefs) {
            ar << static_cast<uint32_t>(count);
            for (int i = 1; i < count; ++i) {
                const size_t ui = static_cast<size_t>(i);
                CFieldDef def;
                const std::wstring* user = ui < UserFieldNames.size() ? &UserFieldNames[ui] : nullptr;
                const std::wstring* alt = ui < Captions.size() ? &Captions[ui] : nullptr;
                if (user && !user->empty() && (!alt || *user != *alt)) def.Caption = *user;
                def.Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(i), 0, 16));
                // The initial -1 counts as a setting.
                if (GetMasterFieldSetting(i) != 0) def.Flags |= FieldBit::Switch;
                if (ui < FieldProperties.size()) def.Properties = FieldProperties[ui];
                def.Serialize(ar);
            }
        }
        for (CResourcePool* r : order) r->Serialize(ar);
        if (ar.Above(122) && ValueListCount > 0) {
            ar << static_cast<uint32_t>(ValueListCount);
            for (int32_t k = 0; k < ValueListCount; ++k) {
                const size_t uk = static_cast<size_t>(k);
                static const std::vector<std::wstring> none;
                const auto& list = uk < ValueLists.size() ? ValueLists[uk] : none;
                ar << static_cast<uint32_t>(list.size());
                for (const auto& t : list) ar << t;
            }
        }
        if (ar.Above(183) && rev200) {
            *rev200 << static_cast<uint32_t>(count);
            for (int i = 0; i < count; ++i) {
                const size_t ui = static_cast<size_t>(i);
                *rev200 << (ui < Formulas.size() ? Formulas[ui] : std::wstring());
            }
        }
        return;
    }

    const bool intoMaster = doc && doc->MergeLoad;
    if (!intoMaster) {
        RemoveAllItems(true);
        if (doc) doc->RecalcTaskPools(nullptr);
        ClearValueLists();
    }
    const uint32_t n = ReadLimitedCount(ar, kMaxResources, 1);
    WriteLog(Format(L"Loading Table %s Records:%d", GetTypeName(), static_cast<int>(n)));
    if (withFieldDefs) {
        const uint32_t stored = ReadLimitedCount(ar, kMaxFieldRecords, 0);
        ReadFieldRecords(*this, ar, static_cast<int32_t>(stored), FieldRecordUse::FieldSettings);
    }

    // Codes the pool holds, for a load into a master document: a resource
    // whose code is taken is dropped and the present one kept.
    std::unordered_set<std::wstring> taken;
    if (intoMaster) {
        taken.reserve(static_cast<size_t>(GetSize()) + n);
        for (CBaseData* d : m_items) {
            if (auto* r = dynamic_cast<CResourcePool*>(d)) taken.insert(ToLower(r->Code));
        }
    }
    Reserve(GetSize() + static_cast<int>(std::min<size_t>(n, ar.Remaining() / 16 + 1)));
    for (uint32_t i = 0; i < n; ++i) {
        auto* r = static_cast<CResourcePool*>(NewElement());
        if (!intoMaster) {
            // Codes from the file stand as they are.
            OutlineChanged = true;
            CHierArray::Insert(r, nullptr, nullptr, false);
            r->Serialize(ar);
            continue;
        }
        try {
            r->Serialize(ar);
        } catch (...) {
            delete r;
            throw;
        }
        if ((doc && doc->DiscardReading) || !taken.insert(ToLower(r->Code)).second) {
            delete r;
            continue;
        }
        Insert(r, nullptr, nullptr, false);
    }

    if (ar.Above(122) && ValueListCount > 0) {
        const uint32_t lists = ReadLimitedCount(ar, kMaxValueLists, 4);
        std::wstring text;
        for (uint32_t k = 0; k < lists; ++k) {
            const uint32_t entries = ReadLimitedCount(ar, kMaxListEntries, 1);
            std::vector<std::wstring>* list = static_cast<int32_t>(k) < ValueListCount && k < ValueLists.size()
                                                  ? &ValueLists[k]
                                                  : nullptr;
            std::unordered_set<std::wstring> held;
            if (list) {
                for (const auto& t : *list) held.insert(ToLower(t));
            }
            for (uint32_t j = 0; j < entries; ++j) {
                ar >> text;
                if (!list || text.empty() || !held.insert(ToLower(text)).second) continue;
                list->push_back(text);
                if (doc) doc->LookupIndexFlag = true;
            }
            if (list && list->size() == 1 && list->front().empty()) list->clear();
        }
    }

    if (ar.Above(183) && rev200) {
        const uint32_t f = ReadLimitedCount(*rev200, kMaxFormulas, 1);
        const size_t uc = static_cast<size_t>(count);
        if (Formulas.empty()) Formulas.resize(uc);
        if (FormulaMarks.empty()) FormulaMarks.resize(uc);
        std::wstring text;
        for (uint32_t i = 0; i < f; ++i) {
            *rev200 >> text;
            if (i >= uc) continue;
            if (i < FormulaMarks.size()) FormulaMarks[i] = false;
            if (i < Formulas.size()) Formulas[i] = text;
        }
    }
    RebuildIdIndex();
    InvalidateIndexes();
}

void CResourcePoolArray::SerializeState(CVexoArchive& ar) {
    CVexoDocBase* doc = GetReachableDoc();
    CProject* project = Project;
    if (!project && doc) project = doc->MasterProject ? doc->MasterProject : doc->GetProject(0);
    CResourcePoolArray& pool = doc ? doc->ResourcePools() : *this;
    if (!project) {
        pool.SerializeItems(ar, nullptr);
        return;
    }
    CProject& p = *project;
    if (ar.IsLoading()) {
        pool.RemoveAllItems(true);
        p.Tasks.RemoveAllItems(true);
        p.Assignments.RemoveAll();
        p.Links.RemoveAllItems(true);
        p.Targets.RemoveAll();
        p.Efforts.RemoveAll();
        p.Actuals.RemoveAll();
        p.Supplies.RemoveAll();
        p.SummaryTask.Links.clear();
    }
    pool.SerializeItems(ar, nullptr);
    p.Tasks.SerializeItems(ar, nullptr);
    p.Assignments.SerializeItems(ar, nullptr);
    p.Links.SerializeItems(ar, nullptr);
    p.Targets.SerializeAll(ar);
    p.Efforts.SerializeItems(ar, nullptr);
    p.Actuals.SerializeItems(ar, nullptr);
    p.Supplies.SerializeItems(ar, nullptr);
    if (ar.IsLoading()) {
        // The resources come back as a flat list; their numbers give the
        // outline again.
        pool.RebuildFromOutlineNumbers();
        pool.InvalidateIndexes();
        p.ResolveLoadedReferences();
    }
}

}  // namespace lumora
