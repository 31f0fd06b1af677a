#include "model/schedule/pools/EffortPool.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/schedule/pools/Effort.h"
#include "model/records/FieldDef.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/calendars/Calendar.h"
#include "model/records/CollectionParts.h"
#include "model/records/archive/SerializeDetail.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/archive/VexoArchive.h"
#include "model/core/Time.h"
#include "model/records/LabelForm.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CEffortPool, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CEffortPoolArray, CHierArray)

namespace {

// Field kinds of the catalogue: 0 text, 2 style, 3 date, 4 number, 8 money.
const NumberedFieldSpec kPoolFields[] = {
    {9, {L"EffortCode", 66, nullptr, 0x10000013, 0, 255, nullptr}},
    {10, {L"EffortName", 57645, nullptr, 0x10002113, 0, 255, L"Name"}},
    {11, {L"Amount", 180, nullptr, 0x10000207, 4, 255, nullptr}},
    {12, {L"Unit", 435, nullptr, 0x10000013, 4, 16, nullptr}},
    {13, {L"Hours", 221, nullptr, 0x10000207, 4, 255, nullptr}},
    {14, {L"UnitHour", 34125, nullptr, 0x14000206, 4, 255, nullptr}},
    {15, {L"DayCapac", 181, nullptr, 0x14000207, 4, 255, nullptr}},
    {16, {L"HourCapac", 182, nullptr, 0x14000207, 4, 255, nullptr}},
    {17, {L"Cost", 569, nullptr, 0x10000227, 8, 255, nullptr}},
    {18, {L"HourCost", 220, nullptr, 0x10000227, 8, 255, nullptr}},
    {19, {L"UnitCost", 219, nullptr, 0x10000227, 8, 255, nullptr}},
    {20, {L"Duration", 183, nullptr, 0x10001207, 4, 255, L"Duration"}},
    {21, {L"EarlyStart", 178, nullptr, 0x1020020b, 3, 8, nullptr}},
    {22, {L"EarlyFinish", 179, nullptr, 0x1040020b, 3, 8, nullptr}},
    {23, {L"LateStart", 155, nullptr, 0x1020020b, 3, 8, nullptr}},
    {24, {L"LateFinish", 156, nullptr, 0x1040020b, 3, 8, nullptr}},
    {25, {L"EffortMemo", 436, nullptr, 0x10000013, 0, 255, nullptr}},
    {26, {L"Bar", 437, nullptr, 0x10040503, 2, 99, nullptr}},
    {27, {L"Font", 38, nullptr, 0x10020503, 2, 50, nullptr}},
};

bool IsMoneyField(int field) { return field >= CEffortPool::CostField && field <= CEffortPool::UnitCostField; }

}  // namespace

// --- CEffortPool ---

int CEffortPool::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(33974);
    return DataType::ProgressRow;
}

double* CEffortPool::NumberOf(int field) {
    switch (field) {
        case AmountField: return &Amount.Value;
        case HoursField: return &Hours.Value;
        case UnitHourField: return &UnitHour.Value;
        case DayCapacField: return &DayCapac.Value;
        case HourCapacField: return &HourCapac.Value;
        case CostField: return &Cost.Value;
        case HourCostField: return &HourCost.Value;
        case UnitCostField: return &UnitCost.Value;
        default: return nullptr;
    }
}

TimeValue* CEffortPool::DateOf(int field) {
    switch (field) {
        case EarlyStartField: return &EarlyStart;
        case EarlyFinishField: return &EarlyFinish;
        case LateStartField: return &LateStart;
        case LateFinishField: return &LateFinish;
        default: return nullptr;
    }
}

void CEffortPool::GetStyleOf(int field, CDrawing& style) {
    switch (field) {
        case BarField:
            GiveBarStyle(Bar, style);
            break;
        case FontField:
            if (auto* font = dynamic_cast<CText*>(&style)) *font = Font;
            break;
        default: CBaseHier::GetStyleOf(field, style); break;
    }
}

void CEffortPool::SetStyleOf(int field, const CDrawing& style) {
    switch (field) {
        case BarField: TakeBarStyle(Bar, style); break;
        case FontField: TakeTextStyle(Font, style); break;
        default: CBaseHier::SetStyleOf(field, style); break;
    }
}

bool CEffortPool::CopyStyleFrom(CBaseData* other, int field) {
    if (!other) return false;
    switch (field) {
        case BaseField::BGStyle:
            SetFill(*other->ReadFill());
            return true;
        case BarField:
            if (auto* pool = dynamic_cast<CEffortPool*>(other)) Bar = pool->Bar;
            else if (const CFill* fill = other->ReadFillStyle()) static_cast<CFill&>(Bar) = *fill;
            else return false;
            Bar.DeleteBrush();
            return true;
        case FontField:
            if (const CText* font = other->ReadTextStyle()) {
                Font = *font;
                Font.Font.Reset();
                return true;
            }
            return false;
        default: return true;
    }
}

TimeValue CEffortPool::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    if (GetFormulaDate(field, t)) {
    } else if (TimeValue* date = DateOf(field)) {
        t = *date;
    } else {
        return CBaseHier::GetDateValue(field, out);
    }
    if (out) *out = t;
    return t;
}

double CEffortPool::GetFieldValue(int field, double* out) {
    double v = 0.0;
    if (GetFormulaValue(field, v)) {
    } else if (double* n = NumberOf(field)) {
        v = std::isfinite(*n) ? *n : 0.0;
    } else if (field == DurationField) {
        v = GetDurationInUnit(Duration.Seconds);
    } else {
        return CBaseHier::GetFieldValue(field, out);
    }
    if (out) *out = v;
    return v;
}

int CEffortPool::GetFieldText(int field, std::wstring& text) {
    if (field < CodeField || field >= kFieldCount) return CBaseHier::GetFieldText(field, text);
    if (GetFormulaText(field, text)) return 1;
    text.clear();
    switch (field) {
        case CodeField: text = EffortCode; break;
        case NameField: text = EffortName; break;
        case UnitField: text = Unit; break;
        case MemoField: text = EffortMemo; break;
        case DurationField: text = DurationTextOf(*this, field, Duration.Seconds); break;
        case BarField: text = Bar.ToString(); break;
        case FontField: text = Font.ToString(); break;
        default:
            if (TimeValue* date = DateOf(field)) text = DateTextOf(pArray, *date);
            else if (IsMoneyField(field)) text = MoneyTextOf(*this, field, *NumberOf(field));
            else if (double* n = NumberOf(field)) CNumber(*n).Format(text, FieldDecimalsOf(*this, field));
            break;
    }
    return 1;
}

bool CEffortPool::SetDateValue(int field, TimeValue time) {
    if (TimeValue* date = DateOf(field)) {
        *date = time;
        return true;
    }
    return CBaseHier::SetDateValue(field, time);
}

bool CEffortPool::SetFieldValue(int field, double value) {
    if (double* n = NumberOf(field)) {
        *n = std::isfinite(value) ? value : 0.0;
        return true;
    }
    if (field == DurationField) {
        if (!std::isfinite(value)) value = 0.0;
        Duration = CPeriod(value * CPeriod::ParseFactor(GetDurationUnit(), GetCalendar(), 0.0));
        return true;
    }
    return CBaseHier::SetFieldValue(field, value);
}

bool CEffortPool::SetFieldText(int field, std::wstring& text) {
    if (field < CodeField || field >= kFieldCount) return CBaseHier::SetFieldText(field, text);
    switch (field) {
        case CodeField: EffortCode = text; break;
        case NameField: EffortName = text; break;
        case UnitField: Unit = text; break;
        case MemoField: EffortMemo = text; break;
        case DurationField: Duration = CPeriod(ParseDurationOf(*this, text, Duration.Seconds)); break;
        case BarField:
            Bar.FromString(text);
            Bar.DeleteBrush();
            break;
        case FontField:
            Font.FromString(text);
            Font.Font.Reset();
            break;
        default:
            if (TimeValue* date = DateOf(field)) {
                *date = TIME::Parse(text, pArray ? pArray->DateFormat : std::wstring());
            } else if (IsMoneyField(field)) {
                CCurrency money(*NumberOf(field));
                *NumberOf(field) = money.Parse(text);
            } else if (double* n = NumberOf(field)) {
                CNumber number(*n);
                *n = number.Parse(text);
            }
            break;
    }
    if (double* n = NumberOf(field)) {
        if (!std::isfinite(*n)) *n = 0.0;
    }
    return true;
}

bool CEffortPool::IsRelatedTo(int kind, CBaseData* other, int, int) {
    if (!other) return false;
    if (kind == DataType::Task) {
        auto* task = dynamic_cast<CTask*>(other);
        if (!task) return false;
        for (CEffort* e : task->Efforts) {
            if (e && EqualsNoCase(e->EffortCode, EffortCode)) return true;
        }
        return false;
    }
    if (kind == DataType::Effort) {
        auto* effort = dynamic_cast<CEffort*>(other);
        return effort && effort->EffortPool == this;
    }
    return false;
}

void CEffortPool::GetLabel(std::wstring& text, int mode) {
    switch (mode) {
        case LabelForm::Full:
            text = JoinLabelParts({EffortCode, EffortName, FieldText(DurationField), FieldText(EarlyStartField),
                              FieldText(EarlyFinishField)});
            break;
        case LabelForm::Dated:
            text = JoinLabelParts({OutlineNumber, EffortName, FieldText(DurationField), FieldText(EarlyStartField)});
            break;
        case LabelForm::PlaceAndStart: text = JoinLabelParts({OutlineNumber, EffortName, FieldText(EarlyStartField)}); break;
        case LabelForm::Reference: text = JoinLabelParts({OutlineNumber, EffortName}); break;
        case LabelForm::Row:
            text = JoinLabelParts({OutlineNumber, EffortName, FieldText(DurationField), FieldText(EarlyStartField),
                              FieldText(EarlyFinishField)});
            break;
        case LabelForm::NameText: text = JoinLabelParts({EffortCode, EffortName, FieldText(DurationField)}); break;
        case LabelForm::CodeName: text = JoinLabelParts({EffortCode, EffortName}); break;
        default: text.clear(); break;
    }
}

void CEffortPool::CopyFrom(const CEffortPool& other) {
    EffortCode = other.EffortCode;
    EffortName = other.EffortName;
    Amount = other.Amount;
    Unit = other.Unit;
    Hours = other.Hours;
    UnitHour = other.UnitHour;
    DayCapac = other.DayCapac;
    HourCapac = other.HourCapac;
    HourCost = other.HourCost;
    UnitCost = other.UnitCost;
    Cost = other.Cost;
    Duration = other.Duration;
    EarlyStart = other.EarlyStart;
    EarlyFinish = other.EarlyFinish;
    LateStart = other.LateStart;
    LateFinish = other.LateFinish;
    EffortMemo = other.EffortMemo;
    Bar = other.Bar;
    Bar.DeleteBrush();
    Font = other.Font;
    Font.Font.Reset();
}

void CEffortPool::Serialize(CVexoArchive& ar) {
    CBaseHier::Serialize(ar);
    ar.Io(EffortCode).Io(EffortName);
    IoNumber(ar, Amount);
    ar.Io(Unit);
    IoNumber(ar, Hours);
    IoNumber(ar, UnitHour);
    IoNumber(ar, DayCapac);
    IoNumber(ar, HourCapac);
    IoNumber(ar, HourCost);
    IoNumber(ar, UnitCost);
    IoNumber(ar, Cost);
    IoPeriod(ar, Duration);
    for (TimeValue* t : {&EarlyStart, &EarlyFinish, &LateStart, &LateFinish}) IoTime(ar, *t);
    ar.Io(EffortMemo);
    Bar.SerializeStyle(ar);
    Font.SerializeStyle(ar);
    if (ar.IsLoading()) {
        Bar.DeleteBrush();
        Font.Font.Reset();
    }
}

// --- CEffortPoolArray ---

CEffortPoolArray::CEffortPoolArray() : CHierArray(CEffortPool::kFieldCount) {
    TypeName = L"Effort";
    DateFormat = L"%d.%m.%y";
    InitFieldDefs();
}

CEffortPoolArray::~CEffortPoolArray() = default;

void CEffortPoolArray::SerializeState(CVexoArchive& ar) {
    CHierArray::SerializeState(ar);
    if (ar.IsLoading()) {
        // Linked from the stored texts, which stay: an element added
        // without a number reads back without one.
        RelinkKeepingOutlineTexts();
        OutlineChanged = true;
    }
}

void CEffortPoolArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm) {
    DefaultColumnsOf(columns, shortForm, {{1, 40}, {9, 40}, {10, 100}, {19, 40}, {12, 40}, {18, 40}, {17, 60}});
}

void CEffortPoolArray::GetFieldDef(int field, CFieldDef* def) { FillFromCatalogue(*this, kPoolFields, field, def); }

CBaseData* CEffortPoolArray::NewElement() {
    auto* p = new CEffortPool;
    p->pArray = this;
    return p;
}

CEffortPool* CEffortPoolArray::CreateElement() {
    auto* p = static_cast<CEffortPool*>(NewElement());
    p->Id = NextFreeId(*this);
    return p;
}

CEffortPool* CEffortPoolArray::FindByCode(const std::wstring& code) const {
    for (CBaseData* d : *this) {
        auto* p = static_cast<CEffortPool*>(d);
        if (EqualsNoCase(p->EffortCode, code)) return p;
    }
    return nullptr;
}

}  // namespace lumora
