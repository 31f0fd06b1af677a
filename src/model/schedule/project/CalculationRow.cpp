// The fields of a calculation row: its catalogue, texts, values and the
// rules by which amount, hours and the costs follow each other, the values
// it takes from a task, its roll-up into its parent row and its labels.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "model/records/BaseCalc.h"
#include "model/records/CollectionParts.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/CalculationRowField.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/records/StyleCopy.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Globals.h"
#include "model/core/Time.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/resources/ResArray.h"
#include "model/records/StyleKind.h"
#include "model/records/LabelForm.h"

namespace lumora {

namespace {

const NumberedFieldSpec kCalculationRowFields[] = {
    {0, {L"Unassigned", 34148, nullptr, 0x10000207, 4, 255, nullptr}},
    {9, {L"CalculationRowCode", 66, nullptr, 0x10000413, 0, 255, nullptr}},
    {10, {L"CalculationRowName", 57645, nullptr, 0x10002113, 0, 255, L"Name"}},
    {11, {L"Amount", 180, nullptr, 0x10000207, 4, 255, L"Amount"}},
    {12, {L"Unit", 435, nullptr, 0x10000013, 4, 16, nullptr}},
    {13, {L"Hours", 221, nullptr, 0x10000207, 4, 255, L"Hours"}},
    {14, {L"WorkUnitHour", 34031, nullptr, 0x14000204, 4, 255, nullptr}},
    {17, {L"Cost", 569, nullptr, 0x10000227, 8, 255, L"Cost"}},
    {28, {L"HourCost", 220, nullptr, 0x10000227, 8, 255, nullptr}},
    {29, {L"UnitCost", 219, nullptr, 0x10000227, 8, 255, nullptr}},
    {34, {L"Place", 71, nullptr, 0x50000413, 0, 255, nullptr}},
    {37, {L"TaskID", 106, nullptr, 0x50000413, 0, 255, nullptr}},
    {38, {L"ProjID", 869, nullptr, 0x50000013, 0, 32, nullptr}},
    {39, {L"ResID", 107, nullptr, 0x50000413, 0, 255, nullptr}},
    {43, {L"SumAmounts", 34032, nullptr, 0x14000a03, 4, 255, nullptr}},
    {44, {L"SumCosts", 34136, nullptr, 0x14000a03, 4, 255, nullptr}},
    {45, {L"SumHours", 34137, nullptr, 0x14000a03, 4, 255, nullptr}},
    {46, {L"TECode", -1, L"TA-koodi", 0x10000413, 0, 255, nullptr}},
    {47, {L"TEName", -1, L"TA-nimi", 0x10002113, 0, 255, L"TEName"}},
    {48, {L"EffCode", -1, L"Suoritekoodi", 0x10000013, 0, 255, nullptr}},
    {49, {L"EffName", -1, L"Suoritenimi", 0x10000013, 0, 255, nullptr}},
    {58, {L"CostType", 168, nullptr, 0x50000013, 8, 16, nullptr}},
    {62, {L"Hier", 63, nullptr, 0x10004012, 0, 32, L"OutlineNumber"}},
    {63, {L"Unassigned", 34148, nullptr, 0x10000207, 4, 255, nullptr}},
};

double Zero(double v) { return IsNoValue(v) ? 0.0 : v; }

// Field 30 to 33.
bool IsTimeField(int field) { return field >= 30 && field <= 33; }

}  // namespace

// --- Values ---

int CCalculationRow::GetFieldCount() { return CCalculationRowArray::kFieldCount; }

double CCalculationRow::GetHourRate() const {
    const int64_t d = std::min<int64_t>(Duration.Seconds, MaxDuration);
    if (d <= 0) return 0;
    return Zero(HoursValue.Value / (static_cast<double>(d) / 3600.0));
}

void CCalculationRow::RecalcRates() {
    if (Amount.Value != 0) WorkUnitHour.SetValue(HoursValue.Value / Amount.Value);
    // A row without a duration keeps its rates.
    const int64_t d = std::min<int64_t>(Duration.Seconds, MaxDuration);
    if (d <= 0) return;
    DayRate.SetValue(Amount.Value / (static_cast<double>(d) / 28800.0));
    HourRate.SetValue(Amount.Value / (static_cast<double>(d) / 3600.0));
}

CCurrency* CCalculationRow::MoneyField(int field) {
    switch (field) {
        case CalculationRowField::Cost: return &Cost;
        case CalculationRowField::HourCost: return &HourCost;
        case CalculationRowField::UnitCost: return &UnitCost;
        case 61: return &FurtherMoney;
        default:
            if (field >= 18 && field <= 27) return &FurtherCosts[static_cast<size_t>(field - 18)];
            return nullptr;
    }
}

CNumber* CCalculationRow::NumberField(int field) {
    switch (field) {
        case CalculationRowField::Amount: return &Amount;
        case CalculationRowField::Hours: return &HoursValue;
        case CalculationRowField::WorkUnitHour: return &WorkUnitHour;
        case 15: return &DayRate;
        case 16: return &HourRate;
        case 42: return &ExtraNumber;
        case 59: return &ActAmount;
        case 60: return &ActHours;
        default: return nullptr;
    }
}

double CCalculationRow::GetFieldValue(int field, double* out) {
    double v = 0;
    if (CNumber* n = NumberField(field)) v = n->Value;
    else if (CCurrency* c = MoneyField(field)) v = c->Value;
    else if (field == 36) v = static_cast<double>(Duration.Seconds) / 28800.0;
    else if (field == 40) v = static_cast<double>(SecondDuration.Seconds) / 28800.0;
    else if (field == 41) v = GetHourRate();
    else return CBaseHier::GetFieldValue(field, out);
    if (out) *out = v;
    return v;
}

TimeValue CCalculationRow::GetDateValue(int field, TimeValue* out) {
    if (!IsTimeField(field)) return CBaseHier::GetDateValue(field, out);
    const TimeValue t = Times[static_cast<size_t>(field - 30)];
    if (out) *out = t;
    return t;
}

bool CCalculationRow::SetDateValue(int field, TimeValue time) {
    if (!IsTimeField(field)) return CBaseHier::SetDateValue(field, time);
    Times[static_cast<size_t>(field - 30)] = time;
    return true;
}

int32_t CCalculationRow::UnassignedCount() const {
    if (!HasChildren()) return Task ? 0 : 1;
    return Unassigned;
}

// --- Texts ---

int CCalculationRow::GetFieldText(int field, std::wstring& text) {
    const int decimals = pArray ? std::clamp(pArray->GetFieldDecimals(field) & 0xFF, 0, 16) : 2;
    const bool ids = TextMode->Storage || IdExchangeMode;
    text.clear();
    if (CNumber* n = NumberField(field)) {
        n->Format(text, decimals);
        return 1;
    }
    if (CCurrency* c = MoneyField(field)) {
        CVexoDocBase* doc = GetDoc();
        c->Format(text, decimals, doc && !doc->CurrencyText.empty() ? &doc->CurrencyText : nullptr);
        return 1;
    }
    switch (field) {
        case CalculationRowField::CalculationRowCode: text = RowCode; return 1;
        case CalculationRowField::CalculationRowName: text = RowName; return 1;
        case CalculationRowField::Unit: text = Unit; return 1;
        case CalculationRowField::TECode: text = TECode; return 1;
        case CalculationRowField::TEName: text = TEName; return 1;
        case CalculationRowField::EffCode: text = EffCode; return 1;
        case CalculationRowField::EffName: text = EffName; return 1;
        case 30:
        case 31:
        case 32:
        case 33: {
            const TimeValue t = Times[static_cast<size_t>(field - 30)];
            const std::wstring format = pArray && !pArray->DateFormat.empty() ? pArray->DateFormat : L"%d.%m.%y";
            if (t > 0) text = TIME::Format(t, format);
            return 1;
        }
        case 36:
        case 40:
            (field == 36 ? Duration : SecondDuration).Format(text, decimals, GetDurationUnit(), GetCalendar());
            return 1;
        case 41: CNumber(GetHourRate()).Format(text, decimals); return 1;
        case CalculationRowField::SumAmounts: text = BoolToText(SumAmounts != 0); return 1;
        case CalculationRowField::SumCosts: text = BoolToText(SumCosts != 0); return 1;
        case CalculationRowField::SumHours: text = BoolToText(SumHours != 0); return 1;
        case BaseField::BGStyle: text = Fill().ToString(true); return 1;
        case 50: text = Bar.ToString(); return 1;
        case 51: text = Font.ToString(); return 1;
        case 52: text = Format(L"%d,%d,%u", static_cast<int>(Line.Width), Line.DashStyle, static_cast<unsigned>(Line.Color)); return 1;
        case CalculationRowField::CostType: text = Format(L"%d", CostType + 1); return 1;
        case CalculationRowField::Place:
            if (ids) text = Format(L"%d", Place ? Place->Id : -1);
            else if (Place) Place->GetLabel(text, 11);
            return 1;
        case CalculationRowField::TaskID:
            if (ids) text = Format(L"%d", Task ? Task->Id : TaskId);
            else if (Task) Task->GetLabel(text, 3);
            return 1;
        case CalculationRowField::ResID:
            if (ids) text = Format(L"%d", AssignmentId);
            else if (Assignment) Assignment->GetLabel(text, 3);
            return 1;
        case CalculationRowField::Hier:
            if (HasChildren()) text = IsCollapsed ? L"+ " : L"- ";
            text += OutlineNumber;
            return 1;
        case CalculationRowField::QumoID:
        case CalculationRowField::Unassigned: text = Format(L"%d", UnassignedCount()); return 1;
        default: return CBaseHier::GetFieldText(field, text);
    }
}

bool CCalculationRow::SetFieldText(int field, std::wstring& text) {
    const bool ids = TextMode->Storage || IdExchangeMode;
    auto costFromAmount = [&] {
        Cost.Value = Zero(UnitCost.Value * Amount.Value);
        if (HoursValue.Value != 0) HourCost.Value = Cost.Value / HoursValue.Value;
    };
    auto costFromHours = [&] {
        Cost.Value = Zero(HourCost.Value * HoursValue.Value);
        if (Amount.Value != 0) UnitCost.Value = Cost.Value / Amount.Value;
    };
    auto ratesFromCost = [&] {
        if (Amount.Value != 0) UnitCost.Value = Cost.Value / Amount.Value;
        if (HoursValue.Value != 0) HourCost.Value = Cost.Value / HoursValue.Value;
    };
    if (field >= 18 && field <= 27) {
        FurtherCosts[static_cast<size_t>(field - 18)].Parse(text);
        return true;
    }
    switch (field) {
        case CalculationRowField::CalculationRowCode: RowCode = text; return true;
        case CalculationRowField::CalculationRowName: RowName = text; return true;
        case CalculationRowField::Unit: Unit = text; return true;
        case CalculationRowField::TECode: TECode = text; return true;
        case CalculationRowField::TEName: TEName = text; return true;
        case CalculationRowField::EffCode: EffCode = text; return true;
        case CalculationRowField::EffName: EffName = text; return true;
        case CalculationRowField::Amount: Amount.Parse(text); costFromAmount(); return true;
        case 59: ActAmount.Parse(text); costFromAmount(); return true;
        case CalculationRowField::Hours: HoursValue.Parse(text); costFromHours(); return true;
        case 60: ActHours.Parse(text); costFromHours(); return true;
        case CalculationRowField::WorkUnitHour: WorkUnitHour.Parse(text); return true;
        case 42: ExtraNumber.Parse(text); return true;
        case 15:
        case 16: {
            CNumber parsed;
            if (parsed.Parse(text) != 0) RecalcRates();
            return true;
        }
        case CalculationRowField::Cost: Cost.Parse(text); ratesFromCost(); return true;
        case 61: FurtherMoney.Parse(text); ratesFromCost(); return true;
        case CalculationRowField::HourCost: HourCost.Parse(text); Cost.Value = Zero(HoursValue.Value * HourCost.Value); return true;
        case CalculationRowField::UnitCost: UnitCost.Parse(text); Cost.Value = Zero(Amount.Value * UnitCost.Value); return true;
        case 30:
        case 31:
        case 32:
        case 33: {
            const std::wstring format = pArray && !pArray->DateFormat.empty() ? pArray->DateFormat : L"";
            Times[static_cast<size_t>(field - 30)] = TIME::Parse(text, format);
            return true;
        }
        case 36:
        case 40: {
            CPeriod& p = field == 36 ? Duration : SecondDuration;
            int unit = GetDurationUnit();
            int64_t seconds = p.Seconds;
            p.Parse(seconds, text, unit, GetCalendar(), p.Seconds, unit);
            p.Seconds = std::clamp<int64_t>(p.Seconds, 0, MaxDuration);
            if (field == 36) RecalcRates();
            return true;
        }
        case CalculationRowField::Place: {
            CVexoDocBase* doc = GetDoc();
            if (!doc) return true;
            CPlaceArray& places = doc->GetPlaceArray();
            Place = ids ? places.FindPlaceById(static_cast<int>(TextToDouble(text)))
                        : static_cast<CPlace*>(places.FindByText(Trim(text), 11));
            return true;
        }
        case CalculationRowField::TaskID: {
            CProject* project = pArray ? pArray->Project : nullptr;
            if (!project) return true;
            auto* t = ids ? static_cast<CTask*>(project->Tasks.FindById(static_cast<int>(TextToDouble(text))))
                          : static_cast<CTask*>(project->Tasks.FindByText(Trim(text), 3));
            Task = t;
            if (t) SetFromTask(*t);
            return true;
        }
        case CalculationRowField::ResID: {
            CProject* project = pArray ? pArray->Project : nullptr;
            if (!project) return true;
            Assignment = ids ? static_cast<CRes*>(project->Assignments.FindById(static_cast<int>(TextToDouble(text))))
                             : static_cast<CRes*>(project->Assignments.FindByText(Trim(text), 3));
            return true;
        }
        case CalculationRowField::SumAmounts: SumAmounts = TextToBool(text) ? 1 : 0; return true;
        case CalculationRowField::SumCosts: SumCosts = TextToBool(text) ? 1 : 0; return true;
        case CalculationRowField::SumHours: SumHours = TextToBool(text) ? 1 : 0; return true;
        case 54:
        case 55: {
            int32_t& kind = field == 54 ? BarType : PlaceType;
            if (TextMode->Storage) {
                kind = static_cast<int32_t>(TextToDouble(text));
            } else {
                const int names[] = {479, 480, 481, 437, 559};
                for (int i = 0; i < 5; ++i) {
                    if (EqualsNoCase(text, LoadResString(names[i]))) kind = i;
                }
            }
            Modified = true;
            return true;
        }
        case CalculationRowField::CostType: CostType = static_cast<int32_t>(TextToDouble(text)) - 1; return true;
        default: return CBaseHier::SetFieldText(field, text);
    }
}

// --- A task's values ---

void CCalculationRow::SetFromTask(CTask& t) {
    Task = &t;
    Place = t.GetPlace();
    TaskId = t.Id;
    const bool actualOrLate = t.ALAP != 0;
    auto actualOr = [&](TimeValue actual, TimeValue late) { return actual > 0 && t.IsLeaf() ? actual : late; };
    if (actualOrLate) {
        Times[0] = actualOr(t.ReadAct().Start, t.LateStart);
        Times[1] = actualOr(t.ReadAct().Finish, t.LateFinish);
    } else {
        Times[0] = t.Plan.Start;
        Times[1] = t.Plan.Finish;
    }
    Times[2] = actualOr(t.ReadAct().Start, t.LateStart);
    Times[3] = actualOr(t.ReadAct().Finish, t.LateFinish);
    HoursValue.SetValue(t.Plan.Hour);
    Amount.SetValue(t.Plan.Amount);
    ActHours.SetValue(t.ReadAct().Hour);
    ActAmount.SetValue(t.ReadAct().Amount);
    Unit = t.Extra().Unit;
    Duration.Seconds = std::clamp<int64_t>(t.Plan.Dur, 0, MaxDuration);
    SecondDuration.Seconds = 0;
    DayRate.SetValue(t.Plan.DayCapac);
    HourRate.SetValue(t.Plan.HourCapac);
    if (HoursValue.Value != 0 && HourCost.Value != 0) Cost.Value = Zero(HoursValue.Value * HourCost.Value);
    else Cost.Value = Zero(Zero(UnitCost.Value) * Amount.Value);
    Bar = t.Extra().Bar;
    Font = t.Extra().Font;
    Line = t.Extra().Line;
    SetFill(t.Fill());
    BarType = t.BarType;
    PlaceType = t.PlaceType;
    BarText = t.BarText;
    PlaceText = t.PlaceText ? 1 : 0;
}

CCalculationRow* CCalculationRow::AddToParent(CCalculationRow* parent, CCalculationRow* row) {
    if (!parent || !row) return parent;
    if (row->SumAmounts) {
        parent->Amount.Value = Zero(parent->Amount.Value) + Zero(row->Amount.Value);
        parent->ActAmount.Value = Zero(parent->ActAmount.Value) + Zero(row->ActAmount.Value);
    }
    if (row->SumCosts) {
        parent->Cost.Value = Zero(parent->Cost.Value) + Zero(row->Cost.Value);
        parent->FurtherMoney.Value = Zero(parent->FurtherMoney.Value) + Zero(row->FurtherMoney.Value);
    }
    if (row->SumHours) {
        parent->HoursValue.Value = Zero(parent->HoursValue.Value) + Zero(row->HoursValue.Value);
        parent->ActHours.Value = Zero(parent->ActHours.Value) + Zero(row->ActHours.Value);
    }
    if (!row->Task) ++parent->Unassigned;
    return parent;
}

void CCalculationRow::GetLabel(std::wstring& text, int style) {
    std::wstring place = Place ? Place->Name : std::wstring();
    std::wstring d, s, f;
    GetFieldText(36, d);
    GetFieldText(30, s);
    GetFieldText(31, f);
    const std::wstring& h = OutlineNumber;
    auto join = [](std::initializer_list<std::wstring> parts) {
        std::wstring out;
        bool first = true;
        for (const std::wstring& p : parts) {
            if (!first) out += L"  ";
            out += p;
            first = false;
        }
        return out;
    };
    switch (style) {
        case LabelForm::Full: text = join({RowCode, RowName, d, s, f}); break;
        case LabelForm::Dated: text = join({h, RowName, d, s}); break;
        case LabelForm::PlaceAndStart: text = join({h, RowName, place, s}); break;
        case LabelForm::Reference: text = join({h, RowName, place}); break;
        case LabelForm::Row: text = join({h, RowName}); break;
        case LabelForm::NameText: text = join({RowCode, RowName, d}); break;
        case LabelForm::CodeName: text = join({RowCode, RowName}); break;
        default: text.clear(); break;
    }
}

bool CCalculationRow::IsRelatedTo(int kind, CBaseData* other, int depth, int flag) {
    switch (kind) {
        case 1: return other && other == Task;
        case 2: {
            auto* o = dynamic_cast<CRes*>(other);
            return o && Task && o->Task == Task;
        }
        case 7: return other && other == Place;
        case 9: return other && pArray && other == pArray->Project;
        default: return Task && Task->IsRelatedTo(kind, other, depth, flag);
    }
}

bool CCalculationRow::ApplyRelation(int kind, CBaseData* other, int, int) {
    if (kind == 1) {
        Task = dynamic_cast<CTask*>(other);
        return false;
    }
    if (kind == 7) {
        Place = dynamic_cast<CPlace*>(other);
        return true;
    }
    return false;
}

// --- Styles ---

void CCalculationRow::GetStyleOf(int field, CDrawing& style) {
    switch (field) {
        case StyleKind::Bar:
            if (auto* bar = dynamic_cast<CBar*>(&style)) *bar = Bar;
            break;
        case StyleKind::Text:
            if (auto* font = dynamic_cast<CText*>(&style)) *font = Font;
            break;
        case StyleKind::Line:
            if (auto* line = dynamic_cast<CLine*>(&style)) *line = Line;
            break;
        case StyleKind::Symbol:
            if (auto* marker = dynamic_cast<CDrawingSymbol*>(&style)) TakeSymbolStyle(*marker, Marker);
            break;
        default: CBaseHier::GetStyleOf(field, style); break;
    }
}

void CCalculationRow::SetStyleOf(int field, const CDrawing& style) {
    if (IsLocked()) return;
    switch (field) {
        case StyleKind::Bar: TakeBarStyle(Bar, style); break;
        case StyleKind::Text: TakeTextStyle(Font, style); break;
        case StyleKind::Line: TakeLineStyle(Line, style); break;
        case StyleKind::Symbol: TakeSymbolStyle(Marker, style); break;
        default: CBaseHier::SetStyleOf(field, style); break;
    }
}

bool CCalculationRow::CopyStyleFrom(CBaseData* other, int field) {
    if (!other || IsLocked()) return false;
    CopyStyleField(*other, field, {BaseField::BGStyle, &FillForWrite(), 50, &Bar, 51, &Font, 52, &Line, 53, &Marker});
    return true;
}

// --- The collection ---

void CCalculationRowArray::GetFieldDef(int field, CFieldDef* def) {
    if (const FieldSpec* row = FindFieldSpec(kCalculationRowFields, field); row && field != 0) {
        def->Reset();
        ApplyFieldSpec(*row, def);
        FinishFieldDef(field, def);
        return;
    }
    CBaseArray::GetFieldDef(field, def);
}

bool CCalculationRowArray::IsFieldShown(int field, CFieldDef*) {
    return field > 8 && FindFieldSpec(kCalculationRowFields, field) != nullptr;
}

void CCalculationRowArray::GetDefaultColumns(std::vector<DefaultColumn>& columns, bool firstOnly) {
    DefaultColumnsOf(columns, firstOnly,
                     {{37, 40}, {39, 40}, {9, 40}, {10, 100}, {11, 40}, {12, 40}, {13, 40}, {17, 60}, {62, 40}, {34, 40},
                      {43, 40}, {44, 60}, {45, 60}});
}

void CCalculationRowArray::GetClassName(std::wstring& text) { text = LoadResString(33973); }

void CCalculationRowArray::SerializeState(CVexoArchive& ar) {
    if (ar.IsLoading()) RemoveAllItems(true);
    CHierArray::SerializeAll(ar);
}

namespace {

// The list a pick-list field of a calculation row chooses from.
CBaseArray* PickList(CCalculationRowArray& rows, int field) {
    switch (field) {
        case CalculationRowField::Place: {
            CVexoDocBase* doc = rows.GetReachableDoc();
            return doc ? &doc->GetPlaceArray() : nullptr;
        }
        case CalculationRowField::TaskID: return rows.Project ? &rows.Project->Tasks : nullptr;
        case CalculationRowField::ResID: return rows.Project ? &rows.Project->Assignments : nullptr;
        default: return nullptr;
    }
}

bool IsPickField(int field) { return field == 34 || field == 37 || field == 39; }

}  // namespace

int CCalculationRowArray::GetValueCount(int field) {
    if (!IsPickField(field)) return CHierArray::GetValueCount(field);
    CBaseArray* list = PickList(*this, field);
    return list ? list->GetSize() : 0;
}

bool CCalculationRowArray::GetValueText(int field, int index, std::wstring& text, bool flag) {
    if (!IsPickField(field)) return CHierArray::GetValueText(field, index, text, flag);
    CBaseArray* list = PickList(*this, field);
    if (!list || index < 0 || index >= list->GetSize()) throw CInvalidArgException("no such value");
    list->GetAt(index)->GetLabel(text, 3);
    return true;
}

void CCalculationRowArray::RollUpOutline() {
    std::vector<std::pair<int, CCalculationRow*>> byDepth;
    byDepth.reserve(static_cast<size_t>(GetSize()));
    const int cap = GetSize() + 1;
    for (CBaseData* d : *this) {
        auto* r = static_cast<CCalculationRow*>(d);
        r->Unassigned = r->Task ? 0 : 1;
        int depth = 0;
        for (CBaseHier* h = r->Parent; h && h != r && depth < cap; h = h->Parent == h ? nullptr : h->Parent) ++depth;
        byDepth.emplace_back(depth, r);
        if (!r->HasChildren()) continue;
        r->Amount.Value = r->ActAmount.Value = 0;
        r->Cost.Value = r->FurtherMoney.Value = 0;
        r->HoursValue.Value = r->ActHours.Value = 0;
        r->Unassigned = 0;
    }
    // Deepest rows first: a row's totals are whole before it goes into its
    // parent, so every row holds the plain sums of its descendants.
    std::stable_sort(byDepth.begin(), byDepth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto [depth, r] : byDepth) {
        if (depth > 0) CCalculationRow::AddToParent(static_cast<CCalculationRow*>(r->Parent), r);
    }
}

}  // namespace lumora
