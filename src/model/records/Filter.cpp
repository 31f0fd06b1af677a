#include "model/records/Filter.h"

#include "model/core/TextUtil.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/records/FilterField.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CQFilter, CBaseData)

namespace {

// The operator's display string id; 0 for none (13 and codes outside).
int OperatorString(int op) {
    static constexpr int kIds[CQFilter::kOperatorCount] = {801,   802,   803,   804, 805, 806, 33969, 33970, 33966,
                                                           33967, 33968, 34909, 801, 0,   821, 659, 802,   803};
    return op >= 0 && op < CQFilter::kOperatorCount ? kIds[op] : 0;
}

std::wstring Joined(int id, const std::wstring& value) { return LoadResString(id) + L" " + value; }

void ReplaceEvery(std::wstring& text, const std::wstring& what, const std::wstring& with) {
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

struct ConditionField {
    int field;
    const wchar_t* column;  // database column, null for none
    int caption;
    int captionArg;  // formatted into the caption when not 0
    CFieldDefBits flags;
};
constexpr ConditionField kFields[] = {
    {9, L"UniqueID", 62, 0, 0x10000013},    {10, L"Name", 57645, 0, 0x10000013},
    {11, L"Data", 34098, 0, 0x50000413},    {12, L"Field", 895, 0, 0x50000413},
    {13, L"Condition", 34099, 0, 0x50000413}, {14, nullptr, 60, 1, 0x10000207},
    {15, nullptr, 60, 2, 0x10000207},       {16, nullptr, 59, 1, 0x10000013},
    {17, nullptr, 59, 2, 0x10000013},       {18, nullptr, 802, 0, 0x10000013},
    {19, nullptr, 803, 0, 0x10000013},      {20, nullptr, 34101, 0, 0x90000a03},
    {21, nullptr, 911, 0, 0x90000a03},
};
const ConditionField* FindField(int field) {
    for (const auto& f : kFields)
        if (f.field == field) return &f;
    return nullptr;
}

constexpr int kDataChoices = 22;

}  // namespace

CQFilter& CQFilter::operator=(const CQFilter& other) {
    if (this == &other) return *this;
    Field = other.Field;
    Collection = other.Collection;
    Operator = other.Operator;
    Value = other.Value;
    Value2 = other.Value2;
    Reserved = other.Reserved;
    ListTextA = other.ListTextA;
    ListTextB = other.ListTextB;
    DateValue = other.DateValue;
    DateValue2 = other.DateValue2;
    Negate = other.Negate;
    ValueKind = other.ValueKind;
    Number = other.Number;
    Number2 = other.Number2;
    MatchCase = other.MatchCase;
    Name = other.Name;
    UniqueId = other.UniqueId;
    DataType = other.DataType;
    Register = other.Register;
    return *this;
}

bool CQFilter::IsSameAs(const CQFilter& other) const {
    if (Field != other.Field || Operator != other.Operator) return false;
    if (!Value.empty() && EqualsNoCase(Value, other.Value)) return true;
    if (Collection) {
        const CFieldDefBits* bits = Collection->GetFieldBits(Field);
        if (bits && (*bits & FieldBit::Number) && Number == other.Number) return true;
    }
    return Value.empty() && other.Value.empty();
}

void CQFilter::GetText(std::wstring& text) {
    std::wstring first = Value.empty() ? LoadResString(34700) : Value;
    if (ValueKind == TypeNumber && Operator != Equal2 && Operator != NotEqual2) {
        Value = Format(L"%f", Number);
        Value2 = Format(L"%f", Number2);
    }
    switch (Operator) {
        case Equal:
        case NotEqual:
        case AtMost:
        case AtLeast:
        case BeginsWith:
        case ContainsText:
        case Equal2:
        case NotEqual2: text = Joined(OperatorString(Operator), first); break;
        case Between:
            text = LoadResString(806) + L" " + Value + L" " + LoadResString(807) + L" " + Value2;
            break;
        case EndsWith: text = Joined(33968, Value); break;
        case None:
        case AtLeast2:
        case AtMost2:
        case Marked:
        case 12:
        case Linked:
        case ThisOrBelow: text = LoadResString(OperatorString(Operator)); break;
        default: text.clear(); break;
    }
    ReplaceEvery(text, L"0,000000", L"0");
    ReplaceEvery(text, L"0.000000", L"0");
}

std::wstring CQFilter::GetOperatorChoice(int op) {
    switch (op) {
        case Equal:
        case NotEqual:
        case AtMost:
        case AtLeast:
        case Equal2:
        case NotEqual2: return Joined(OperatorString(op), Value);
        case Between: return LoadResString(806) + L" " + Value + L" " + LoadResString(807) + L" " + Value2;
        case None:
        case AtLeast2:
        case AtMost2:
        case BeginsWith:
        case ContainsText:
        case EndsWith:
        case Marked:
        case 12: return LoadResString(OperatorString(op));
        default: return {};
    }
}

// --- Field interface ---

int CQFilter::GetTypeCode(std::wstring* name) {
    if (name) *name = L"CQFilter";
    return 0;
}

void CQFilter::GetFieldDef(int field, CFieldDef* def) {
    if (!def) return;
    const ConditionField* f = FindField(field);
    if (!f) {
        CBaseData::GetFieldDef(field, def);
        return;
    }
    def->Flags = f->flags;
    def->CodeName = f->column ? f->column : L"";
    def->TextLength = f->column ? 255 : 0;
    def->CaptionId = -1;
    GetFieldName(field, def->Caption);
}

void CQFilter::GetFieldName(int field, std::wstring& text) {
    const ConditionField* f = FindField(field);
    if (!f) {
        CBaseData::GetFieldName(field, text);
        return;
    }
    text = f->captionArg ? Format(LoadResString(f->caption), f->captionArg) : LoadResString(f->caption);
}

int CQFilter::GetFieldText(int field, std::wstring& text) {
    switch (field) {
        case FilterField::UniqueID: text = UniqueId; break;
        case FilterField::Name: text = Name; break;
        case FilterField::Data:
            if (Collection) Collection->GetClassName(text);
            else text = Format(L"%d", DataType);
            break;
        case FilterField::Field:
            text.clear();
            if (Collection) Collection->GetFieldName(Field, text);
            break;
        case FilterField::Condition: text = GetOperatorChoice(Operator); break;
        case FilterField::Number:
        case FilterField::Number2: {
            double v = field == 14 ? Number : Number2;
            if (v == NoValue) v = 0;
            text = Format(L"%.2f", v);
            break;
        }
        case FilterField::Value: text = Value; break;
        case FilterField::Value2: text = Value2; break;
        case FilterField::ListTextA: text = ListTextA; break;
        case FilterField::ListTextB: text = ListTextB; break;
        case FilterField::Negate: text = BoolToText(Negate); break;
        case FilterField::MatchCase: text = BoolToText(MatchCase); break;
        default: return CBaseData::GetFieldText(field, text);
    }
    return 1;
}

bool CQFilter::SetFieldText(int field, std::wstring& text) {
    switch (field) {
        case FilterField::UniqueID: UniqueId = text; break;
        case FilterField::Name: Name = text; break;
        // Every choice of the data names the condition's own collection:
        // nothing to take from the text.
        case FilterField::Data: break;
        case FilterField::Field: Field = FindFieldIndexByText(12, text); break;
        case FilterField::Condition: Operator = FindFieldIndexByText(13, text); break;
        case FilterField::Number: Number = TextToDouble(text); break;
        case FilterField::Number2: Number2 = TextToDouble(text); break;
        case FilterField::Value: Value = text; break;
        case FilterField::Value2: Value2 = text; break;
        case FilterField::ListTextA: ListTextA = text; break;
        case FilterField::ListTextB: ListTextB = text; break;
        case FilterField::Negate: Negate = TextToBool(text); break;
        case FilterField::MatchCase: MatchCase = TextToBool(text); break;
        default: return CBaseData::SetFieldText(field, text);
    }
    return true;
}

int CQFilter::GetValueCount(int field) {
    switch (field) {
        case FilterField::Data: return kDataChoices;
        case FilterField::Field: return Collection ? Collection->GetFieldCount() : 0;
        case FilterField::Condition: return kOperatorCount;
        default: return 0;
    }
}

bool CQFilter::GetValueText(int field, int index, std::wstring& text) {
    if (index < 0 || index >= GetValueCount(field)) return false;
    switch (field) {
        case FilterField::Data:
            if (Collection) Collection->GetClassName(text);
            else text = Format(L"%d", DataType);
            return true;
        case FilterField::Field: Collection->GetFieldName(index, text); return true;
        case FilterField::Condition: text = GetOperatorChoice(index); return true;
        default: return false;
    }
}

void CQFilter::Serialize(CVexoArchive& ar) {
    ar.Io(Field).Io(Operator);
    if (ar.IsStoring()) {
        ar << Value << Value2;
        ar.Io(Reserved);
        ar << ListTextA << ListTextB;
    } else {
        ar >> Value >> Value2;
        ar.Io(Reserved);
        ar >> ListTextA >> ListTextB;
    }
    ar.Io(DateValue).Io(DateValue2).Io(Negate).Io(ValueKind).Io(Number).Io(Number2).Io(MatchCase);
}

// --- The set ---

CQFilterArray& CQFilterArray::operator=(const CQFilterArray& other) {
    if (this == &other) return *this;
    Name = other.Name;
    Number = other.Number;
    RemoveAll();
    for (const auto& c : other.m_items) AddUnique(*c);
    return *this;
}

int CQFilterArray::FindSame(const CQFilter& condition) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->IsSameAs(condition)) return static_cast<int>(i);
    return -1;
}

int CQFilterArray::AddUnique(const CQFilter& condition) {
    if (FindSame(condition) >= 0) return -1;
    return Add(condition);
}

int CQFilterArray::AddUnique(std::unique_ptr<CQFilter> condition) {
    if (!condition || FindSame(*condition) >= 0) return -1;
    m_items.push_back(std::move(condition));
    return GetSize() - 1;
}

int CQFilterArray::Add(const CQFilter& condition) {
    m_items.push_back(std::make_unique<CQFilter>(condition));
    return GetSize() - 1;
}

bool CQFilterArray::IsSameAs(const CQFilterArray& other) const {
    const size_t n = std::min(m_items.size(), other.m_items.size());
    for (size_t i = 0; i < n; ++i)
        if (!m_items[i]->IsSameAs(*other.m_items[i])) return false;
    return true;
}

void CQFilterArray::RemoveByOperator(int op) {
    for (size_t i = m_items.size(); i-- > 0;)
        if (m_items[i]->Operator == op) m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
}

void CQFilterArray::Serialize(CVexoArchive& ar) {
    CVexoArchive* named = nullptr;
    if (ar.Above(186) && ar.GetLink(CVexoArchive::Rev153)) named = ar.Above(189) ? ar.GetLink(CVexoArchive::Rev153) : &ar;
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_items.size());
        for (const auto& c : m_items) c->Serialize(ar);
        if (named) {
            *named << Name;
            *named << Number;
        }
        return;
    }
    const int32_t count = ReadRecordCount(ar, CQFilter::kMinStoredBytes);
    RemoveAll();
    for (int32_t i = 0; i < count; ++i) {
        auto c = CreateElement();
        c->Serialize(ar);
        AddUnique(std::move(c));
    }
    if (named) {
        *named >> Name;
        *named >> Number;
    }
}

}  // namespace lumora
