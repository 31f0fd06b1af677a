#include "views/grid/GridColumn.h"

#include <algorithm>

#include "model/records/BaseArray.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridFormulaText.h"
#include "views/grid/GridSettings.h"
#include "model/records/BaseCalc.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CGridColumn, CBaseData)
LUMORA_IMPLEMENT_DYNCREATE(CGridColumnArray, CObject)

GridSettings& TableSettings() {
    static GridSettings settings;
    return settings;
}

namespace {

// The smallest stored column: four integers and an empty string.
constexpr size_t kMinColumnBytes = 17;
// The smallest stored set: its count and an empty name.
constexpr size_t kMinSetBytes = 5;
// A stored name/value pair: two strings of at least one byte each.
constexpr size_t kMinPairBytes = 2;

struct ColumnSettingRow {
    int field;
    int caption;
    CFieldDefBits kind;
};

// The column's settings fields 8 .. 25 (0 and 26 are the base object's,
// 1 .. 7 hidden).
constexpr ColumnSettingRow kColumnSettings[] = {
    {8, 35, SettingKind::FillStyle},   {9, 895, SettingKind::Choice},     {10, 596, SettingKind::Text},
    {11, 548, SettingKind::Text},      {12, 538, SettingKind::Text},      {13, 535, SettingKind::YesNo},
    {14, 389, SettingKind::YesNo},     {15, 606, SettingKind::YesNo},     {16, 34626, SettingKind::YesNo},
    {17, 114, SettingKind::Text},      {18, 34319, SettingKind::Choice},  {19, 705, SettingKind::Text},
    {20, 486, SettingKind::YesNo},     {21, 34400, SettingKind::YesNo},   {22, 34404, SettingKind::YesNo},
    {23, 34099, SettingKind::Text},    {24, 34681, SettingKind::ReadOnlyText}, {25, 34860, SettingKind::LongText},
};

const ColumnSettingRow* FindColumnSetting(int field) {
    for (const auto& r : kColumnSettings)
        if (r.field == field) return &r;
    return nullptr;
}

// Option bits behind the yes/no settings fields that the column keeps itself.
uint32_t OptionBitOf(int field) {
    switch (field) {
        case 13: return ColumnOption::VerticalText;
        case 14: return ColumnOption::OwnFill;
        case 16: return ColumnOption::HierarchySum;
        case 22: return ColumnOption::ValueFormats;
        default: return 0;
    }
}

constexpr CFieldDefBits kBit38 = 1ULL << 38;

bool InFieldRange(CBaseArray* a, int field) { return a && field >= 0 && field < a->GetFieldCount(); }

std::wstring* ListEntry(std::vector<std::wstring>& list, int field) {
    if (field < 0 || static_cast<size_t>(field) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(field)];
}

}  // namespace

// --- CGridColumn ---

CGridColumn& CGridColumn::operator=(const CGridColumn& o) {
    if (this == &o) return *this;
    CopyBase(o);
    Properties = o.Properties;
    FieldId = o.FieldId;
    Width = o.Width;
    Options = o.Options;
    Word = o.Word;
    HeaderText = o.HeaderText;
    HeaderTextWidth = o.HeaderTextWidth;
    X = o.X;
    Arrays = o.Arrays;
    LinkedFlag = o.LinkedFlag;
    BarMin = o.BarMin;
    BarMax = o.BarMax;
    CondFormat.Condition = o.CondFormat.Condition;
    CondFormat.Mode = o.CondFormat.Mode;
    CondFormat.Style = o.CondFormat.Style;
    IntSetting = o.IntSetting;
    Pointer = o.Pointer;
    Int2 = o.Int2;
    SubField = o.SubField;
    return *this;
}

bool CGridColumn::SetWidth(int width) {
    const int w = ClampColumnWidth(width);
    if (w == Width) return false;
    Width = w;
    return true;
}

CBaseArray* CGridColumn::FieldCollection(int& field) const {
    field = FieldId;
    if (FieldId < 0) return nullptr;
    if (FieldId < 1000) return Arrays.Data;
    if (FieldId <= 4999 && FieldId % 1000 != 0) {
        CBaseArray* linked = Arrays.Linked[static_cast<size_t>(FieldId / 1000 - 1)];
        field = FieldId % 1000;
        return linked;
    }
    if (!LinkedFlag && FieldId > 5000 && FieldId < 6000) {
        field = FieldId - 5000;
        return MasterCollection();
    }
    if (!LinkedFlag && FieldId > 6000) {
        field = FieldId - 6000;
        return TopCollection();
    }
    return nullptr;
}

CBaseArray* CGridColumn::MasterCollection() const { return Arrays.Data ? Arrays.Data->Master : nullptr; }

CBaseArray* CGridColumn::TopCollection() const { return Arrays.Data ? Arrays.Data->Root() : nullptr; }

void CGridColumn::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << FieldId << Width << Options << Word << HeaderText;
    } else {
        ar >> FieldId >> Width >> Options >> Word >> HeaderText;
    }
    if (ar.Above(86)) SerializeFill(ar);
    if (CVexoArchive* rev = ar.LinkAbove(CVexoArchive::Rev200, 201)) rev->Io(IntSetting);
    if (CVexoArchive* rev = ar.LinkAbove(CVexoArchive::Rev200, 224)) {
        if (rev->IsStoring()) {
            SetProperty(L"Ind2", Format(L"%d", SubField));
            *rev << static_cast<int32_t>(Properties.size());
            for (StringData& p : Properties) p.Serialize(*rev);
        } else {
            const int32_t n = ReadRecordCount(*rev, kMinPairBytes);
            for (int32_t i = 0; i < n; ++i) {
                StringData p;
                p.Serialize(*rev);
                Properties.push_back(std::move(p));
            }
            for (auto it = Properties.rbegin(); it != Properties.rend(); ++it) {
                if (!(it->Name == std::wstring_view(L"Ind2"))) continue;
                const std::wstring v = Trim(it->Value);
                if (!v.empty()) SubField = static_cast<int32_t>(LeadingInteger(v));
                break;
            }
        }
    }
    if (CVexoArchive* rev = ar.LinkAbove(CVexoArchive::Rev200, 227)) {
        if (rev->IsStoring()) *rev << CondFormat.Condition;
        else *rev >> CondFormat.Condition;
        CondFormat.Style.SerializeStyle(*rev);
    }
}

// --- Settings fields ---

void CGridColumn::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    def->Reset();
    if (const ColumnSettingRow* r = FindColumnSetting(field)) {
        def->CaptionId = r->caption;
        def->Flags = r->kind;
        if (field == 24 || field == 25) {
            int f = 0;
            if (CBaseArray* a = FieldCollection(f); InFieldRange(a, f)) {
                CFieldDef fd;
                a->GetFieldDef(f, &fd);
                def->Description = fd.Description;
            }
        }
        return;
    }
    def->CaptionId = 1;
    def->Flags = SettingKind::Hidden;
}

void CGridColumn::GetFieldName(int field, std::wstring& text) {
    if (const ColumnSettingRow* r = FindColumnSetting(field)) text = LoadResString(r->caption);
}

std::wstring& CGridColumn::GetFieldCaptionRef(int) {
    static std::wstring empty;
    empty.clear();
    return empty;
}

int CGridColumn::GetValueCount(int field) {
    if (field == 9) return Arrays.Data ? Arrays.Data->GetFieldCount() : 0;
    if (field == 18) return ReferenceCount();
    return 0;
}

bool CGridColumn::GetValueText(int field, int index, std::wstring& text) {
    text.clear();
    if (field == 9) {
        if (!InFieldRange(Arrays.Data, index)) return false;
        CFieldDef def;
        Arrays.Data->GetFieldDef(index, &def);
        text = def.GetCaption();
        return true;
    }
    if (field == 18) {
        if (index < 0 || index >= ReferenceCount()) return false;
        text = ReferenceName(index);
        return !text.empty();
    }
    return false;
}

std::wstring CGridColumn::ReferenceName(int id) const {
    std::wstring name;
    auto fieldName = [&name](CBaseArray* a, int f) {
        if (InFieldRange(a, f)) a->GetFieldName(f, name);
    };
    if (id > 1000 && id <= 4999 && id % 1000 != 0) {
        CBaseArray* a = Arrays.Linked[static_cast<size_t>(id / 1000 - 1)];
        if (!a) return name;
        fieldName(a, id % 1000);
        if (!name.empty()) name = a->GetTableName() + L"." + name;
        return name;
    }
    if (!LinkedFlag && id > 5000 && id < 6000) {
        fieldName(MasterCollection(), id - 5000);
        if (!name.empty()) name = L"Master." + name;
        return name;
    }
    if (!LinkedFlag && id > 6000) {
        fieldName(TopCollection(), id - 6000);
        if (!name.empty()) name = L"Top." + name;
        return name;
    }
    if (id >= 0 && id < 1000) fieldName(Arrays.Data, id);
    return name;
}

int CGridColumn::ReferenceCount() const {
    if (!Arrays.Data) return 0;
    if (!LinkedFlag) return Arrays.Data->GetFieldCount() + 6000;
    for (int k = 3; k >= 0; --k)
        if (CBaseArray* a = Arrays.Linked[static_cast<size_t>(k)]) return a->GetFieldCount() + 1000 * (k + 1);
    return Arrays.Data->GetFieldCount();
}

int CGridColumn::GetFieldText(int field, std::wstring& text) {
    int f = 0;
    CBaseArray* a = FieldCollection(f);
    const bool inRange = InFieldRange(a, f);
    if (const uint32_t bit = OptionBitOf(field)) {
        text = BoolToText((Options & bit) != 0);
        return 1;
    }
    switch (field) {
        case 9:
            text.clear();
            if (inRange) {
                CFieldDef def;
                a->GetFieldDef(f, &def);
                text = def.GetCaption();
            }
            return 1;
        case 10:
            if (inRange) {
                const std::wstring* custom = ListEntry(a->UserFieldNames, f);
                text = custom ? *custom : std::wstring();
            } else {
                text = HeaderText;
            }
            return 1;
        case 11: text = Format(L"%d", Width); return 1;
        case 12: text = inRange ? Format(L"%d", a->GetFieldDecimals(f)) : std::wstring(); return 1;
        case 15: text = BoolToText(inRange && a->GetMasterFieldSetting(f) != 0); return 1;
        case 17:
            text.clear();
            if (const std::wstring* formula = inRange ? ListEntry(a->Formulas, f) : nullptr) {
                text = *formula;
                FormulaRefsToNames(*a, text);
            }
            return 1;
        case 18: {
            text.clear();
            const int ref = inRange ? a->GetOrderIndex(f) : -1;
            if (ref >= 0) text = ReferenceName(ref);
            return 1;
        }
        case 19:
            text.clear();
            if (inRange) {
                a->GetMasterFieldCaption(f, text);
                FormulaRefsToNames(*a, text);
            }
            return 1;
        case 20: text = BoolToText(!(inRange && a->LockedFields.ContainsValue(static_cast<uint32_t>(f)))); return 1;
        case 21: text = BoolToText(inRange && (*a->GetFieldBits(f) & kBit38) != 0); return 1;
        case 23: {
            text.clear();
            if (!inRange || static_cast<size_t>(f) >= a->FieldProperties.size()) return 1;
            for (const StringData& p : a->FieldProperties[static_cast<size_t>(f)]) {
                std::wstring value = p.Value;
                FormulaRefsToNames(*a, value);
                text += std::wstring(p.Name.View()) + L";" + value + L"\r\n";
            }
            return 1;
        }
        case 24:
        case 25: {
            text.clear();
            if (!inRange) return 1;
            CFieldDef def;
            a->GetFieldDef(f, &def);
            if (field == 24) {
                text = def.CodeName;
            } else {
                const std::wstring* own = ListEntry(a->Descriptions, f);
                text = own && !own->empty() ? *own : def.Description;
            }
            return 1;
        }
        default: return CBaseData::GetFieldText(field, text);
    }
}

bool CGridColumn::SetFieldText(int field, std::wstring& text) {
    int f = 0;
    CBaseArray* a = FieldCollection(f);
    const bool inRange = InFieldRange(a, f);
    if (const uint32_t bit = OptionBitOf(field)) {
        if (TextToBool(text)) Options |= bit;
        else Options &= ~bit;
        return true;
    }
    switch (field) {
        case 9: {
            if (!Arrays.Data) return false;
            const int n = Arrays.Data->GetFieldCount();
            CFieldDef def;
            for (int k = 0; k < n; ++k) {
                def.Reset();
                Arrays.Data->GetFieldDef(k, &def);
                if (def.GetCaption() == text) {
                    FieldId = k;
                    return true;
                }
            }
            return false;
        }
        case 10:
            if (inRange) {
                const std::wstring before = f < static_cast<int>(a->UserFieldNames.size()) ? a->UserFieldNames[static_cast<size_t>(f)] : std::wstring();
                a->MakeUniqueName(f, text);
                const std::wstring after = f < static_cast<int>(a->UserFieldNames.size()) ? a->UserFieldNames[static_cast<size_t>(f)] : std::wstring();
                if (after != before)
                    if (CVexoDocBase* doc = a->GetReachableDoc()) doc->SetModifiedFlag(true);
            }
            HeaderText = text;
            return true;
        case 11:
            // A typed width is kept within the same bounds as a dragged one.
            Width = ClampColumnWidth(static_cast<int>(LeadingInteger(Trim(text))));
            return true;
        case 12:
            if (inRange) a->SetFieldDecimals(f, static_cast<int>(LeadingInteger(Trim(text))));
            return inRange;
        case 15:
            if (inRange) a->SetMasterFieldSetting(f, TextToBool(text) ? 1 : 0);
            return inRange;
        case 17: {
            if (!inRange || !TableSettings().FormulaEditing || static_cast<size_t>(f) >= a->Formulas.size()) return false;
            std::wstring& formula = a->Formulas[static_cast<size_t>(f)];
            const std::wstring old = formula;
            std::wstring stored = text;
            FormulaNamesToRefs(*a, stored);
            formula = stored;
            std::wstring error;
            if (!EvaluateFieldFormulas(*a, error)) {
                formula = old;
                ReportFormulaError(error);
                return false;
            }
            if (stored.empty() && !a->HasFieldText(f) && static_cast<size_t>(f) < a->FieldFlags.size()) {
                CFieldDef def;
                a->GetFieldDef(f, &def);
                a->FieldFlags[static_cast<size_t>(f)] = def.Flags;
            }
            return true;
        }
        case 18: {
            if (!inRange) return false;
            if (text.empty()) {
                a->SetMasterFieldOption(f, -1);
                return true;
            }
            const int n = ReferenceCount();
            for (int k = 0; k < n; ++k) {
                if (ReferenceName(k) != text) continue;
                if (k != FieldId) a->SetMasterFieldOption(f, k);
                return true;
            }
            return false;
        }
        case 19: {
            if (!inRange) return false;
            std::wstring stored = text;
            FormulaNamesToRefs(*a, stored);
            a->SetMasterFieldCaption(f, stored);
            return true;
        }
        case 20:
            if (!inRange) return false;
            if (TextToBool(text)) {
                auto& l = a->LockedFields;
                l.erase(std::remove(l.begin(), l.end(), static_cast<uint32_t>(f)), l.end());
            } else {
                AddUniqueUInt(a->LockedFields, static_cast<uint32_t>(f));
            }
            return true;
        case 21:
            // A list without field settings would not keep the bit.
            if (!inRange || a->FieldFlags.empty()) return false;
            if (TextToBool(text)) *a->GetFieldBits(f) |= kBit38;
            else *a->GetFieldBits(f) &= ~kBit38;
            return true;
        case 23: {
            if (!inRange) return false;
            if (a->FieldProperties.size() <= static_cast<size_t>(f)) a->FieldProperties.resize(static_cast<size_t>(f) + 1);
            CPropertyBag& bag = a->FieldProperties[static_cast<size_t>(f)];
            bag.clear();
            size_t start = 0;
            while (start <= text.size()) {
                size_t end = text.find_first_of(L"\r\n", start);
                if (end == std::wstring::npos) end = text.size();
                const std::wstring line = text.substr(start, end - start);
                start = end + 1;
                if (line.empty()) continue;
                std::vector<std::wstring> parts;
                size_t p = 0;
                while (p <= line.size()) {
                    size_t q = line.find(L';', p);
                    if (q == std::wstring::npos) q = line.size();
                    if (q > p) parts.push_back(line.substr(p, q - p));
                    p = q + 1;
                }
                if (parts.size() != 2) continue;
                FormulaNamesToRefs(*a, parts[0]);
                FormulaNamesToRefs(*a, parts[1]);
                bag.emplace_back(parts[0], parts[1]);
            }
            return true;
        }
        case 24: return false;
        case 25:
            if (!inRange) return false;
            if (a->Descriptions.size() <= static_cast<size_t>(f)) a->Descriptions.resize(static_cast<size_t>(f) + 1);
            a->Descriptions[static_cast<size_t>(f)] = text;
            return true;
        default: return CBaseData::SetFieldText(field, text);
    }
}

void CGridColumn::GetStyleOf(int field, CDrawing& style) {
    if (field == 8)
        if (auto* fill = dynamic_cast<CFill*>(&style)) *fill = Fill();
}

void CGridColumn::SetStyleOf(int field, const CDrawing& style) {
    if (field != 8) return;
    if (const auto* fill = dynamic_cast<const CFill*>(&style)) {
        SetFill(*fill);
    }
}

// --- CGridColumnArray ---

CGridColumnArray::CGridColumnArray() {
    Name = LoadResString(726);
    static const uint32_t g1[] = {53, 55, 54, 51, 52, 90, 91, 88, 127, 48, 89, 476, 23, 483, 484, 485, 486, 489};
    Groups[0].Chosen = {53};
    Groups[0].Available.assign(std::begin(g1), std::end(g1));
    Groups[1].Chosen = {12, 13, 29, 14, 27};
    Groups[1].Available = {12, 13, 29, 14, 27};
    Groups[2].Chosen = {52};
    for (uint32_t v = 12; v <= 82; ++v) Groups[2].Available.push_back(v);
    Groups[3].Chosen = {23};
    for (uint32_t v = 11; v <= 262; ++v) Groups[3].Available.push_back(v);
    Groups[4].Chosen = {53};
    Groups[4].Available = Groups[0].Available;
    Groups[5].Chosen = {25};
    Groups[5].Available = {25, 193, 28};
}

CGridColumnArray& CGridColumnArray::operator=(const CGridColumnArray& o) {
    if (this == &o) return *this;
    Name = o.Name;
    Arrays = o.Arrays;
    LinkedFlag = o.LinkedFlag;
    m_columns.clear();
    m_columns.reserve(o.m_columns.size());
    for (const auto& c : o.m_columns) m_columns.push_back(std::make_unique<CGridColumn>(*c));
    return *this;
}

CGridColumn& CGridColumnArray::GetAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_columns.size()) throw CInvalidArgException("no such column");
    return *m_columns[static_cast<size_t>(index)];
}

CGridColumn& CGridColumnArray::AddColumn(CBaseArray* collection, int field, int width) {
    auto c = std::make_unique<CGridColumn>();
    c->Arrays = Arrays;
    c->Arrays.Data = collection;
    c->LinkedFlag = LinkedFlag;
    c->FieldId = field;
    c->Width = ClampColumnWidth(width);
    m_columns.push_back(std::move(c));
    return *m_columns.back();
}

CGridColumn& CGridColumnArray::InsertColumn(CBaseArray* collection, int index, int field) {
    if (index < 0) throw CInvalidArgException("negative column index");
    while (static_cast<size_t>(index) > m_columns.size()) {
        auto filler = std::make_unique<CGridColumn>();
        filler->Arrays = Arrays;
        filler->LinkedFlag = LinkedFlag;
        m_columns.push_back(std::move(filler));
    }
    auto c = std::make_unique<CGridColumn>();
    c->Arrays = Arrays;
    c->Arrays.Data = collection;
    c->LinkedFlag = LinkedFlag;
    c->FieldId = field;
    c->Width = field < 0 ? 80 : 40;
    auto it = m_columns.insert(m_columns.begin() + index, std::move(c));
    return **it;
}

void CGridColumnArray::RemoveAt(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_columns.size()) throw CInvalidArgException("no such column");
    m_columns.erase(m_columns.begin() + index);
}

void CGridColumnArray::SetDataArray(CBaseArray* collection) {
    Arrays.Data = collection;
    for (auto& c : m_columns) c->Arrays.Data = collection;
}

void CGridColumnArray::SetCollections(const GridCollections& arrays, uint8_t linked) {
    Arrays = arrays;
    LinkedFlag = linked;
    for (auto& c : m_columns) {
        c->Arrays = arrays;
        c->LinkedFlag = linked;
    }
}

void CGridColumnArray::CopyColumnsFrom(const CGridColumnArray& o) {
    if (this == &o) return;
    if (!o.m_columns.empty()) {
        Name = o.Name;
        m_columns.clear();
        for (const auto& c : o.m_columns) {
            auto copy = std::make_unique<CGridColumn>(*c);
            copy->Arrays = Arrays;
            copy->LinkedFlag = LinkedFlag;
            m_columns.push_back(std::move(copy));
        }
    }
    Groups = o.Groups;
}

void CGridColumnArray::GetColumnFieldName(int index, std::wstring& text) const {
    text.clear();
    if (index < 1 || static_cast<size_t>(index) >= m_columns.size()) return;
    const CGridColumn& c = *m_columns[static_cast<size_t>(index)];
    int f = 0;
    if (CBaseArray* a = c.FieldCollection(f); InFieldRange(a, f)) a->GetFieldName(f, text);
}

int CGridColumnArray::FindField(int field) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i]->FieldId == field) return static_cast<int>(i);
    return -1;
}

void CGridColumnArray::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_columns.size()) << Name;
        for (auto& c : m_columns) c->Serialize(ar);
    } else {
        const int32_t n = ReadRecordCount(ar, kMinColumnBytes);
        ar >> Name;
        m_columns.clear();
        m_columns.reserve(static_cast<size_t>(n));
        const int own = Arrays.Data ? Arrays.Data->GetFieldCount() : 0;
        for (int32_t i = 0; i < n; ++i) {
            auto c = std::make_unique<CGridColumn>();
            c->Arrays = Arrays;
            c->LinkedFlag = LinkedFlag;
            c->Serialize(ar);
            // A field of the collection that no longer exists is dropped; ids
            // of linked, master and top fields address other collections.
            if (Arrays.Data && c->FieldId >= own && c->FieldId < 1000) continue;
            m_columns.push_back(std::move(c));
        }
    }
    if (CVexoArchive* rev = ar.LinkAbove(CVexoArchive::Rev275, 274)) {
        for (auto& g : Groups) {
            bool on = g.On != 0;
            rev->Io(on);
            g.On = on ? 1 : 0;
        }
        for (auto& g : Groups) {
            for (CVexoUIntArray* list : {&g.Chosen, &g.Available}) {
                if (rev->IsStoring()) {
                    list->Serialize(*rev);
                } else {
                    // Count checked against what remains before it is allocated.
                    const int32_t k = ReadRecordCount(*rev, 4);
                    list->clear();
                    list->reserve(static_cast<size_t>(k));
                    for (int32_t i = 0; i < k; ++i) {
                        uint32_t v = 0;
                        *rev >> v;
                        list->push_back(v);
                    }
                }
            }
        }
        if (rev->IsLoading()) {
            AddUniqueUInt(Groups[1].Chosen, 14);
            AddUniqueUInt(Groups[1].Chosen, 27);
        }
    }
}

// --- CArrayOfGridColumnArrays ---

CGridColumnArray& CArrayOfGridColumnArrays::GetAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_sets.size()) throw CInvalidArgException("no such column set");
    return *m_sets[static_cast<size_t>(index)];
}

int CArrayOfGridColumnArrays::Add(std::unique_ptr<CGridColumnArray> set) {
    set->SetCollections(Arrays, std::max(set->LinkedFlag, LinkedFlag));
    m_sets.push_back(std::move(set));
    return static_cast<int>(m_sets.size()) - 1;
}

void CArrayOfGridColumnArrays::InsertAt(int index, std::unique_ptr<CGridColumnArray> set) {
    if (index < 0 || static_cast<size_t>(index) > m_sets.size()) throw CInvalidArgException("no such column set");
    set->SetCollections(Arrays, std::max(set->LinkedFlag, LinkedFlag));
    m_sets.insert(m_sets.begin() + index, std::move(set));
}

void CArrayOfGridColumnArrays::RemoveAt(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_sets.size()) throw CInvalidArgException("no such column set");
    m_sets.erase(m_sets.begin() + index);
}

void CArrayOfGridColumnArrays::SetDataArray(CBaseArray* collection) {
    Arrays.Data = collection;
    for (auto& s : m_sets) s->SetDataArray(collection);
}

void CArrayOfGridColumnArrays::SetCollections(const GridCollections& arrays, uint8_t linked) {
    Arrays = arrays;
    LinkedFlag = linked;
    for (auto& s : m_sets) s->SetCollections(arrays, linked);
}

void CArrayOfGridColumnArrays::CopyFrom(const CArrayOfGridColumnArrays& o) {
    if (this == &o) return;
    m_sets.clear();
    for (const auto& s : o.m_sets) {
        auto copy = std::make_unique<CGridColumnArray>();
        *copy = *s;
        copy->Groups = s->Groups;
        copy->SetDataArray(Arrays.Data);
        m_sets.push_back(std::move(copy));
    }
}

void CArrayOfGridColumnArrays::Serialize(CVexoArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_sets.size());
        for (auto& s : m_sets) s->Serialize(ar);
        return;
    }
    m_sets.clear();
    uint32_t n = 0;
    ar >> n;
    if (n > kMaxSets) throw CFileException(CFileException::endOfFile, L"", "too many column sets");
    ar.CheckCount(static_cast<int64_t>(n), kMinSetBytes);
    for (uint32_t i = 0; i < n; ++i) {
        auto set = std::make_unique<CGridColumnArray>();
        set->SetCollections(Arrays, LinkedFlag);
        set->Serialize(ar);
        set->SetCollections(Arrays, LinkedFlag);
        m_sets.push_back(std::move(set));
    }
}

}  // namespace lumora
