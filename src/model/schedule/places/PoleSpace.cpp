#include "model/schedule/places/PoleSpace.h"

#include <algorithm>
#include <cmath>

#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/records/Sql.h"
#include "model/schedule/tasks/Task.h"
#include "model/records/archive/VexoArchive.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CPoleSpace, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CPoleSpaceArray, CHierArray)

namespace {

// The catalogue rows of the pole-space fields; fields 10 and 21 have none.
const NumberedFieldSpec kPoleFields[] = {
    {9, {L"UniqueID", 62, nullptr, 0x10000013, 0, 32, nullptr}},
    {11, {L"Name", 617, nullptr, 0x10000013, 0, 32, nullptr}},
    {12, {L"Type", 554, nullptr, 0x50000413, 0, 13, L"Type"}},
    {13, {L"StartPos", 34333, nullptr, 0x10000207, 4, 255, nullptr}},
    {14, {L"EndPos", 34334, nullptr, 0x10000207, 4, 255, nullptr}},
    {15, {L"Dur", 183, nullptr, 0x10001207, 4, 32, L"Dur"}},
    {16, {L"Amount", 180, nullptr, 0x10000206, 4, 32, L"Amount"}},
    {17, {L"Amount", 223, nullptr, 0x10000206, 6, 32, L"Amount"}},
    {18, {L"Hour", 221, nullptr, 0x10000206, 4, 32, L"Hour"}},
    {19, {L"Hour", 258, nullptr, 0x10000206, 6, 32, L"Hour"}},
    {20, {L"Line", 438, nullptr, 0x10080503, 2, 31, nullptr}},
    {22, {L"PoleStep", 34335, nullptr, 0x10000207, 4, 255, nullptr}},
};

}  // namespace

// --- CPoleSpace ---

CPoleSpace::CPoleSpace() = default;

CPoleSpace::~CPoleSpace() = default;

void CPoleSpace::Serialize(CVexoArchive& ar) {
    CBaseData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << StartPos << EndPos;
        ar << Type << Name;
        ar << Dur;
    } else {
        ar >> StartPos >> EndPos;
        ar >> Type >> Name;
        ar >> Dur;
    }
    Line.SerializeStyle(ar);
}

int CPoleSpace::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(34542);
    return DataType::PoleSpace;
}

double CPoleSpace::Low() const { return std::min(ValueOrZero(StartPos.Value), ValueOrZero(EndPos.Value)); }

double CPoleSpace::High() const { return std::max(ValueOrZero(StartPos.Value), ValueOrZero(EndPos.Value)); }

int CPoleSpace::GetFieldText(int field, std::wstring& text) {
    if (field < RangeText || field > PoleStepField || field == LineField || field == 21) {
        return CBaseHier::GetFieldText(field, text);
    }
    text.clear();
    const int decimals = pArray ? std::min(pArray->GetFieldDecimals(field), 16) : 2;
    std::wstring a, b;
    switch (field) {
        case RangeText:
            StartPos.Format(a, decimals);
            EndPos.Format(b, decimals);
            text = a + L"-" + b;
            break;
        case NameField: text = Name; break;
        case TypeField: text = Format(L"%d", Type); break;
        case StartPosField: StartPos.Format(text, decimals); break;
        case EndPosField: EndPos.Format(text, decimals); break;
        case DurField: Dur.Format(text, decimals); break;
        case PlanAmountField: PlanAmount.Format(text, decimals); break;
        case ActAmountField: ActAmount.Format(text, decimals); break;
        case PlanHourField: PlanHour.Format(text, decimals); break;
        case ActHourField: ActHour.Format(text, decimals); break;
        case PoleStepField:
            if (TextMode->Edit && Place) {
                // The place's own step, as the place shows it for editing.
                CBaseArray* places = Place->pArray;
                const int d = places ? std::min(places->GetFieldDecimals(CPlace::PoleStepField), 16) : decimals;
                Place->PoleStep.Format(text, d);
            } else {
                CNumber(ValueOrZero(EndPos.Value) - ValueOrZero(StartPos.Value)).Format(text, decimals);
            }
            break;
        default: break;
    }
    return 1;
}

bool CPoleSpace::SetFieldTextPlain(int field, std::wstring& text) {
    if (field >= DurField && field <= ActHourField) {
        const double v = static_cast<double>(LeadingInteger(text)) * 6.0;
        CNumber* targets[] = {&Dur, &PlanAmount, &ActAmount, &PlanHour, &ActHour};
        targets[field - DurField]->Value = v;
        return true;
    }
    return SetFieldText(field, text);
}

void CPoleSpace::SetStyleOf(int field, const CDrawing& style) {
    if (field == 8) {
        if (const auto* f = dynamic_cast<const CFill*>(&style)) {
            SetFill(*f);
        }
    } else if (field == 19) {
        // Kind 19 is the line style.
        if (const auto* l = dynamic_cast<const CLine*>(&style)) {
            Line = *l;
            Line.Pen.Reset();
        }
    }
}

bool CPoleSpace::SetFieldText(int field, std::wstring& text) {
    SetModifiedTime(0);
    auto number = [&text](CNumber& n) { n.Value = ValueOrZero(TextToDouble(text)); };
    switch (field) {
        case NameField: Name = text; break;
        case TypeField: Type = static_cast<int32_t>(LeadingInteger(text)); break;
        case StartPosField: number(StartPos); break;
        case EndPosField: number(EndPos); break;
        case DurField: number(Dur); break;
        case PlanAmountField: number(PlanAmount); break;
        case ActAmountField: number(ActAmount); break;
        case PlanHourField: number(PlanHour); break;
        case ActHourField: number(ActHour); break;
        default: return CBaseHier::SetFieldText(field, text);
    }
    return true;
}

bool CPoleSpace::IsVisible() {
    if (Hidden != 0) return false;
    return StartPos.Value != 0 && EndPos.Value != 0;
}

void CPoleSpace::GetLabel(std::wstring& text, int) {
    text = FieldText(StartPosField) + L" -> " + FieldText(EndPosField) + L"  " + FieldText(TypeField) + L"  " +
           FieldText(DurField);
    text = Trim(text);
}

bool CPoleSpace::IsRelatedTo(int kind, CBaseData* other, int, int) {
    if (other == this) return true;
    if (kind != DataType::Task || !other) return false;
    auto* task = dynamic_cast<CTask*>(other);
    if (!task || task->GetPlace() != Place) return false;
    return MeetsRange(ValueOrZero(task->StartPos.Value), ValueOrZero(task->EndPos.Value));
}

double CPoleSpace::GetTaskShare(CTask* task) const {
    if (!task) return 1.0;
    return GetRangeShare(ValueOrZero(task->StartPos.Value), ValueOrZero(task->EndPos.Value));
}


bool CPoleSpace::MeetsRange(double a, double b) const {
    const double lo = Low(), hi = High();
    if (a == b) return (lo < a && a < hi) || a == lo;
    return !(std::min(a, b) > hi || lo > std::max(a, b));
}

double CPoleSpace::GetRangeShare(double a, double b) const {
    if (a == 0 && b == 0) return 1.0;
    const double lo = Low(), hi = High();
    const double tlo = std::min(a, b), thi = std::max(a, b);
    const double length = std::fabs(b - a);
    if (!(tlo > hi) && !(lo > thi) && length != 0) return (std::min(thi, hi) - std::max(tlo, lo)) / length;
    return 1.0;
}

// --- CPoleSpaceArray ---

CPoleSpaceArray::CPoleSpaceArray() : CHierArray(CPoleSpace::kFieldCount) { TypeName = L"PoleSpace"; }

CPoleSpaceArray::~CPoleSpaceArray() = default;

void CPoleSpaceArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool shortForm) {
    columns.clear();
    columns.push_back({0, 40});
    if (shortForm) return;
    for (DefaultColumn c : {DefaultColumn{1, 40}, {12, 40}, {13, 100}, {14, 100}, {15, 60}, {16, 60}, {17, 60}, {18, 60},
                            {19, 60}, {11, 60}, {20, 60}})
        columns.push_back(c);
}

void CPoleSpaceArray::GetFieldDef(int field, CFieldDef* def) {
    FillBaseFieldDef(field, def);
    def->Decimals = static_cast<uint8_t>(std::clamp(GetFieldDecimals(field), 0, 16));
    if (const FieldSpec* row = FindFieldSpec(kPoleFields, field)) ApplyFieldSpec(*row, def);
    if (IsFieldShown(field, def)) def->Flags |= FieldBit::Shown;
    else def->Flags &= ~FieldBit::Shown;
}

CBaseData* CPoleSpaceArray::NewElement() {
    auto* s = new CPoleSpace;
    s->pArray = this;
    return s;
}

bool CPoleSpaceArray::IsFieldShown(int field, CFieldDef*) { return field != 8 && field != 9; }

void CPoleSpaceArray::GetClassName(std::wstring& text) { text = LoadResString(34542); }

void CPoleSpaceArray::GetCreateTableSql(std::wstring& text) { text = LinkTableSql(GetTableName()); }

}  // namespace lumora
