// The field interface of a place: what each field shows, its number and its
// time, setting it from text, a number or a time, and its style fields.
#include <algorithm>
#include <cmath>

#include "model/records/IdText.h"
#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/records/BlockPos.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/records/StyleCopy.h"
#include "model/formula/Formula.h"
#include "model/core/Globals.h"
#include "model/core/StoredTime.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceField.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

namespace {

constexpr int kHourText = 54;
constexpr int kDayText = 55;

bool In(int f, int a, int b) { return f >= a && f <= b; }

std::wstring CurrencyOf(CPlace& p) {
    CVexoDocBase* doc = p.GetDoc();
    return doc && !doc->CurrencyText.empty() ? doc->CurrencyText : CurrencySymbol;
}

std::wstring DateText(CPlace& p, TimeValue t) {
    if (t < 1) return std::wstring();
    static const std::wstring kDefault = L"%d.%m.%y";
    const std::wstring& pattern = p.pArray && !p.pArray->DateFormat.empty() ? p.pArray->DateFormat : kDefault;
    return TIME::Format(t, pattern);
}

// A number written even where the options hide zero values.
std::wstring ShownNumber(double v, int decimals) {
    std::wstring text;
    CNumber(v).Format(text, decimals, TextMode->Grouping, true);
    return text;
}

bool PlainOrExchange() { return PlainTextMode() || ExchangeTextMode(); }

// A calculated field of the place list: a non-empty formula for the field.
bool HasFormula(CPlace& p, int field) { return !FormulasOff && field >= 0 && p.pArray && p.pArray->HasFieldText(field); }

CPlace* TopPlace(CPlace* p) {
    const int cap = p->pArray ? p->pArray->GetSize() + 1 : (1 << 20);
    for (int steps = 0; p->ParentPlace() && p->ParentPlace() != p && steps < cap; ++steps) p = p->ParentPlace();
    return p;
}

// The number member of a user number field (1 to 60); null for others.
CNumber* UserNumber(CPlace& p, int field) {
    if (In(field, 235, 264)) return &p.Number[static_cast<size_t>(field - 235)];
    if (In(field, 341, 370)) return &p.Number[static_cast<size_t>(field - 341 + 30)];
    return nullptr;
}

}  // namespace

int CPlace::BlockOfField(int field, int& position) {
    static constexpr int kFirst[4] = {49, 88, 127, 166};
    for (int k = 0; k < 4; ++k) {
        position = field - kFirst[k];
        if (position >= 0 && position < BASECALC::kFieldCount) return k;
    }
    return -1;
}

BASECALC& CPlace::Block(int k) {
    BASECALC* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
    return *blocks[k];
}

// --- The steps shared by texts and values ---

bool CPlace::SumsOverSubPlaces(int field) {
    if (!HasChildren() || !pArray || pArray->FieldFlags.empty()) return false;
    if (field < 0 || field >= pArray->GetFieldCount()) return false;
    const CFieldDefBits bits = *pArray->GetFieldBits(field);
    if (bits & FieldBit::Percentage) return false;
    const int setting = pArray->GetMasterFieldSetting(field);
    return setting >= 0 ? setting > 0 : (bits & FieldBit::Switch) != 0;
}

int CPlace::MappedField(int field, CPlace*& target) {
    target = nullptr;
    if (!pArray || ExchangeTextMode()) return -1;
    const int n = pArray->GetOrderIndex(field);
    if (n < 0) return -1;
    if (n > 6000) {
        target = TopPlace(this);
        return n - 6000;
    }
    if (n > 5000 && ParentPlace()) {
        target = ParentPlace();
        return n - 5000;
    }
    return n;
}

int CPlace::GetFieldText(int field, std::wstring& text) {
    text.clear();
    const int d = pArray ? std::min(pArray->GetFieldDecimals(field), 16) : 2;
    if (SumsOverSubPlaces(field)) {
        bool any = false;
        const double sum = SumChildren(field, any, text, false, false, -1);
        return sum == 0 ? 0 : 1;
    }
    CPlace* target = nullptr;
    const int mapped = MappedField(field, target);
    if (mapped >= 0) {
        if (pArray->GetMasterFieldSetting(field) != 0 && HasChildren()) {
            bool any = false;
            std::wstring ignored;
            CNumber(SumChildren(field, any, ignored, false, false, -1)).Format(text, d);
            return 1;
        }
        if (target) {
            if (target != this || mapped != field) target->GetFieldText(mapped, text);
            return 1;
        }
        // A field of the place itself: its text for text fields; other
        // fields stand for a value over a relative period, which the place
        // does not keep.
        const bool textField = mapped < pArray->GetFieldCount() && !pArray->FieldFlags.empty() &&
                               (*pArray->GetFieldBits(mapped) & FieldBit::Text) != 0;
        if (textField && mapped != field) GetFieldText(mapped, text);
        if (!text.empty()) text = L"(" + text + L")";
        return 1;
    }
    if (HasFormula(*this, field)) {
        double value = 0;
        return EvaluateFormula(pArray, this, field, value, text, std::clamp(d, 0, 16)) ? 1 : 0;
    }

    if (In(field, Text1Field, Text1Field + kTexts - 1)) {
        text = Text[static_cast<size_t>(field - Text1Field)];
        return 1;
    }
    if (CNumber* n = UserNumber(*this, field)) {
        n->Format(text, d);
        return 1;
    }
    if (In(field, Bool1Field, 328)) {
        text = BoolToText(GetBool(field - Bool1Field + 1));
        return 1;
    }
    int position = 0;
    const int k = BlockOfField(field, position);
    if (k >= 0) {
        BlockText(k, position, d, text);
        return 1;
    }
    switch (field) {
        case FillField: text = Fill().ToString(true); break;
        case UniqueIDField: text = UniqueID; break;
        case OutlineField:
            if (HasChildren()) text = IsCollapsed ? L"+ " : L"- ";
            text += OutlineNumber;
            break;
        case PlaceField::IsMaster: text = Format(L"%d", HasChildren() ? 1 : 0); break;
        case PlaceField::HierLevel: text = Format(L"%d", Level + 1); break;
        case CodeField: text = Code; break;
        case NameField:
            if (TextMode->Edit || PlainOrExchange()) text = Name;
            else GetFullText(text, 1);
            break;
        case UnitField: text = Unit; break;
        case MemoField: text = PlaceMemo; break;
        case BarField: text = Bar.ToString(); break;
        case FontField: text = Font.ToString(); break;
        case LineField: text = Format(L"%d,%d,%u", static_cast<int>(Line.Width), Line.DashStyle, Line.Color); break;
        case 21: text = Format(L"%d", static_cast<int>(DisplayFlag)); break;
        case ExtentField: CNumber(Extent.Value).Format(text, d); break;
        case PlaceField::CommCost: {
            const std::wstring symbol = CurrencyOf(*this);
            CCurrency(CommCost.Value).Format(text, d, &symbol);
            break;
        }
        case PlaceField::ActDurPct: ActDurPct.FormatPercent(text, d, false); break;
        case PlaceField::ActCostPct: ActCostPct.FormatPercent(text, d, true); break;
        case PlaceField::ActIncomePct: ActIncomePct.FormatPercent(text, d, true); break;
        case PlaceField::ActProfitPct: ActProfitPct.FormatPercent(text, d, true); break;
        case PlaceField::ActHourPct: ActHourPct.FormatPercent(text, d, true); break;
        case PlaceField::ActAmountPct: ActAmountPct.FormatPercent(text, d, true); break;
        case PlaceField::CommCostPct: CommCostPct.FormatPercent(text, d, false); break;
        case PlaceField::ActMoment: text = DateText(*this, ActMoment); break;
        case PlaceField::MapData: text = MapData; break;
        case PlaceField::Address1: text = Address1; break;
        case PlaceField::Address2: text = Address2; break;
        case StartPosField: text = ShownNumber(StartPos.Value, d); break;
        case EndPosField: text = ShownNumber(EndPos.Value, d); break;
        case PoleStepField: text = PoleSteps.empty() ? ShownNumber(PoleStep.Value, d) : PoleSteps; break;
        case PlaceField::Tasks: text = Format(L"%d", CountTasks()); break;
        default:
            if (In(field, 30, 39)) {
                text = DateText(*this, *ConstraintDate(field));
            } else if (const int level = PlaceLevelOfField(field); level >= 1) {
                text = PlaceTexts[static_cast<size_t>(level - 1)];
            } else if (field < BaseField::Changed + 1) {
                return CBaseHier::GetFieldText(field, text);
            }
            // 20, 22, 23, 25, 334, 338, 339: no text.
            break;
    }
    return 1;
}

void CPlace::BlockText(int k, int position, int d, std::wstring& text) {
    const BASECALC& b = Block(k);
    if (position <= 1) {
        const TimeValue t = k == 0 ? (position == 0 ? GetStart() : GetFinish()) : (position == 0 ? b.Start : b.Finish);
        text = DateText(*this, t);
        return;
    }
    if (position == 5) {
        CPeriod(b.Dur).Format(text, d, GetDurationUnit(), GetCalendar());
        return;
    }
    const double value = *b.NumberAt(position);
    const bool suffixes = !PlainOrExchange();
    const bool amountUnit = suffixes && Options().ShowQuantityUnits && !Unit.empty();
    const bool costUnit = suffixes && Options().ShowPriceUnits;
    if (In(position, 6, 36)) {
        const std::wstring symbol = CurrencyOf(*this);
        CCurrency(value).Format(text, d, &symbol);
        if (text.empty()) return;
        if (position == 35 && amountUnit && costUnit) text += L"/" + Unit;
        if (position == 36 && costUnit) text += L"/" + LoadResString(kHourText);
        return;
    }
    CNumber(value).Format(text, d);
    if (text.empty() || !amountUnit) return;
    switch (position) {
        case BlockPos::Amount: text += L" " + Unit; break;
        case BlockPos::DayCapac: text += L" " + Unit + L"/" + LoadResString(kDayText); break;
        case BlockPos::HourCapac: text += L" " + Unit + L"/" + LoadResString(kHourText); break;
        case BlockPos::UnitHour: text += L" " + LoadResString(kHourText) + L"/" + Unit; break;
        default: break;
    }
}

int CPlace::PlaceLevelOfField(int field) {
    for (int k = 1; k <= kLevels; ++k) {
        if (PlaceTextField(k) == field) return k;
    }
    return -1;
}

TimeValue* CPlace::ConstraintDate(int field) {
    TimeValue* members[10] = {&LateStart,    &LateFinish,      &MustStart,     &MustFinish, &StartNoEarlier,
                              &StartNoLater, &FinishNoEarlier, &FinishNoLater, &StartAlarm, &FinishAlarm};
    return In(field, 30, 39) ? members[field - 30] : nullptr;
}

int CPlace::CountTasks() {
    CVexoDocBase* doc = GetDoc();
    if (!doc) return 0;
    int n = 0;
    for (CBaseData* d : doc->Projects()) {
        for (CBaseData* t : static_cast<CProject*>(d)->Tasks) n += HasTask(static_cast<CTask*>(t)) ? 1 : 0;
    }
    return n;
}

double CPlace::GetFieldValue(int field, double* out) {
    auto done = [&](double x) {
        if (out) *out = x;
        return x;
    };
    if (out) *out = 0;
    if (SumsOverSubPlaces(field)) {
        bool any = false;
        std::wstring text;
        return done(SumChildren(field, any, text, false, false, -1));
    }
    CPlace* target = nullptr;
    const int mapped = MappedField(field, target);
    if (mapped >= 0) {
        if (pArray->GetMasterFieldSetting(field) != 0 && HasChildren()) {
            bool any = false;
            std::wstring text;
            return done(SumChildren(field, any, text, false, false, -1));
        }
        if (target) return done(target != this || mapped != field ? target->GetFieldValue(mapped) : 0.0);
        return done(CBaseHier::GetFieldValue(field, nullptr));
    }
    if (HasFormula(*this, field)) {
        double value = 0;
        GetFormulaValue(field, value);
        return done(value);
    }
    if (In(field, Text1Field, Text1Field + kTexts - 1)) return done(0);
    if (CNumber* n = UserNumber(*this, field)) return done(n->Value);
    if (In(field, Bool1Field, 328)) return done(GetBool(field - Bool1Field + 1) ? 1 : 0);
    int position = 0;
    const int k = BlockOfField(field, position);
    if (k >= 0) {
        const BASECALC& b = Block(k);
        // The duration in the place's unit, as its text shows it.
        if (position == 5) return done(GetDurationInUnit(b.Dur));
        if (const double* n = b.NumberAt(position)) return done(*n);
        return done(CBaseHier::GetFieldValue(field, nullptr));
    }
    switch (field) {
        case PlaceField::HierLevel: return done(Level + 1);
        case ExtentField: return done(ValueOrZero(Extent.Value));
        case PlaceField::CommCost: return done(CommCost.Value);
        case PlaceField::ActDurPct: return done(ActDurPct.Value);
        case PlaceField::ActCostPct: return done(ActCostPct.Value);
        case PlaceField::ActIncomePct: return done(ActIncomePct.Value);
        case PlaceField::ActProfitPct: return done(ActProfitPct.Value);
        case PlaceField::ActHourPct: return done(ActHourPct.Value);
        case PlaceField::ActAmountPct: return done(ActAmountPct.Value);
        case PlaceField::CommCostPct: return done(CommCostPct.Value);
        case StartPosField: return done(StartPos.Value);
        case EndPosField: return done(EndPos.Value);
        case PoleStepField: return done(PoleStep.Value);
        default: return CBaseHier::GetFieldValue(field, out);
    }
}

TimeValue CPlace::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    int position = 0;
    const int k = BlockOfField(field, position);
    if (k >= 0 && (position == 0 || position == 1)) {
        t = position == 0 ? Block(k).Start : Block(k).Finish;
    } else if (TimeValue* member = ConstraintDate(field)) {
        t = *member;
    } else if (field == 329) {
        t = ActMoment;
    } else {
        return CBaseHier::GetDateValue(field, out);
    }
    if (out) *out = t;
    return t;
}

void CPlace::GetStyleOf(int field, CDrawing& style) {
    switch (field) {
        case BarField:
            GiveBarStyle(Bar, style);
            break;
        case FontField:
            if (auto* t = dynamic_cast<CText*>(&style)) *t = Font;
            break;
        case LineField:
            if (auto* l = dynamic_cast<CLine*>(&style)) *l = Line;
            break;
        default: CBaseHier::GetStyleOf(field, style); break;
    }
}

// --- Setting fields ---

void CPlace::StampChange() {
    if (ServerOpenMode || StampSuspended) return;
    const TimeValue now = SetModifiedTime(0);
    if (CProject* project = pArray ? pArray->Project : nullptr) {
        project->SummaryTask.pArray = &project->Tasks;
        project->SummaryTask.SetModifiedTime(now);
    }
}

std::wstring CPlace::WithoutAncestorsPath(const std::wstring& text) const {
    if (!ParentPlace()) return text;
    std::wstring path;
    GetFullText(path, 1);
    // The path ends with the place's own name; keep the ancestors' part.
    path.erase(path.size() - Name.size());
    return !path.empty() && text.compare(0, path.size(), path) == 0 ? text.substr(path.size()) : text;
}

bool CPlace::SetFieldText(int field, std::wstring& text) {
    if (IsLocked()) return false;
    if (auto* list = dynamic_cast<CHierArray*>(pArray)) list->OutlineChanged = true;
    StampChange();

    if (In(field, Text1Field, Text1Field + kTexts - 1)) {
        const int k = field - Text1Field;
        Text[static_cast<size_t>(k)] = text;
        if (pArray && !text.empty()) pArray->AddToValueList(k, text);
        return true;
    }
    if (CNumber* n = UserNumber(*this, field)) {
        n->Parse(text);
        return true;
    }
    if (In(field, Bool1Field, 328)) {
        SetBool(field - Bool1Field + 1, TextToBool(text));
        return true;
    }
    if (const int level = PlaceLevelOfField(field); level >= 1) {
        if (PlaceByUniqueIdMode) PlaceTexts[static_cast<size_t>(level - 1)] = text;
        return true;
    }
    auto money = [&](double& target) { target = CCurrency(target).Parse(text); };
    auto number = [&](double& target) { target = CNumber(target).Parse(text); };
    auto time = [&](TimeValue& target) { target = TIME::Parse(text); };
    switch (field) {
        case FillField:
            SetFillFromText(text);
            return true;
        case UniqueIDField:
            if (text.empty() || !pArray || pArray->IsFieldValueUnique(this, UniqueIDField, text)) UniqueID = text;
            return true;
        case OutlineField: OutlineNumber = text; return true;
        case PlaceField::HierLevel: Level = ZeroBasedOfText(text); return true;
        case CodeField: SetCodeAndPropagate(text, true); return true;
        case NameField: SetName(WithoutAncestorsPath(text)); return true;
        case UnitField:
            Unit = Trim(text);
            RecalcValues();
            return true;
        case MemoField: PlaceMemo = text; return true;
        case BarField:
            Bar.FromString(text);
            Bar.DeleteBrush();
            return true;
        case FontField:
            Font.FromString(text);
            Font.Font.Reset();
            return true;
        case LineField: Line.FromString(text); return true;
        case ExtentField: {
            double v = TextToDouble(text);
            Extent.SetValue(v);
            SpreadExtents();
            return true;
        }
        case PlaceField::MustStart: case PlaceField::MustFinish: case PlaceField::EarlyStart: case PlaceField::EarlyFinish: SetDateValue(field, TIME::Parse(text)); return true;
        case PlaceField::ActDurPct: SetActDurPctText(text); return true;
        case PlaceField::PlanAmount:
            Plan.SetAmount(ValueOrZero(CNumber(Plan.Amount).Parse(text)), false, true);
            Plan.CalcDurFromCapac();
            UpdateBackwardStart();
            return true;
        case PlaceField::PlanDayCapac: Plan.SetDayCapac(CNumber(Plan.DayCapac).Parse(text)); UpdateBackwardStart(); return true;
        case PlaceField::PlanHourCapac: Plan.SetHourCapac(CNumber(Plan.HourCapac).Parse(text)); UpdateBackwardStart(); return true;
        case PlaceField::PlanDur: SetPlanDurText(text); return true;
        case PlaceField::PlanCostAll: money(Plan.CostAll); return true;
        case PlaceField::PlanCostTask: money(Plan.CostTask); return true;
        case PlaceField::PlanCostSUBPLACE: money(Plan.CostSubTask); return true;
        case PlaceField::PlanCostRes: money(Plan.CostRes); return true;
        case PlaceField::PlanIncomeAll: money(Plan.IncomeAll); return true;
        case PlaceField::PlanIncomeTask: money(Plan.IncomeTask); return true;
        case PlaceField::PlanIncomeSUBPLACE: money(Plan.IncomeSubTask); return true;
        case PlaceField::PlanIncomeRes: money(Plan.IncomeRes); return true;
        case PlaceField::PlanUnitCost: money(Plan.UnitCost); return true;
        case PlaceField::PlanHour: Plan.SetHour(CNumber(Plan.Hour).Parse(text)); return true;
        case PlaceField::PlanUnitHour: number(Plan.UnitHour); return true;
        case PlaceField::ActStart: time(Act.Start); return true;
        case PlaceField::ActFinish: time(Act.Finish); return true;
        case PlaceField::ActAmount: {
            Act.SetAmount(ValueOrZero(CNumber(Act.Amount).Parse(text)), false, true);
            Plan.CalcDurFromCapac();
            UpdateBackwardStart();
            Rem.Amount = ValueOrZero(Plan.Amount - Act.Amount);
            return true;
        }
        case PlaceField::ActDayCapac: Act.SetDayCapac(CNumber(Act.DayCapac).Parse(text)); UpdateBackwardStart(); return true;
        case PlaceField::ActHourCapac: Act.SetHourCapac(CNumber(Act.HourCapac).Parse(text)); UpdateBackwardStart(); return true;
        case PlaceField::ActDur: {
            int64_t seconds = Act.Dur;
            int unit = GetDurationUnit();
            CPeriod(Act.Dur).Parse(seconds, text, unit, GetCalendar(), MaxDuration, GetDurationUnit());
            SetActDurPct(CPeriod(CapSeconds(seconds)));
            UpdateBackwardStart();
            return true;
        }
        case PlaceField::ActCostAll: money(Act.CostAll); return true;
        case PlaceField::ActCostTask: money(Act.CostTask); return true;
        case PlaceField::ActCostSUBPLACE: money(Act.CostSubTask); return true;
        case PlaceField::ActCostRes: money(Act.CostRes); return true;
        case PlaceField::ActIncomeAll: money(Act.IncomeAll); return true;
        case PlaceField::ActIncomeTask: money(Act.IncomeTask); return true;
        case PlaceField::ActIncomeSUBPLACE: money(Act.IncomeSubTask); return true;
        case PlaceField::ActIncomeRes: money(Act.IncomeRes); return true;
        case PlaceField::ActUnitCost: money(Act.UnitCost); return true;
        case PlaceField::ActHour: Act.SetHour(CNumber(Act.Hour).Parse(text)); return true;
        case PlaceField::ActUnitHour: number(Act.UnitHour); return true;
        case PlaceField::RemStart: time(Rem.Start); return true;
        case PlaceField::RemFinish: time(Rem.Finish); return true;
        case PlaceField::RemAmount:
            Rem.SetAmount(ValueOrZero(CNumber(Rem.Amount).Parse(text)), false, true);
            Plan.CalcDurFromCapac();
            UpdateBackwardStart();
            return true;
        case PlaceField::RemDayCapac: Rem.SetDayCapac(CNumber(Rem.DayCapac).Parse(text)); UpdateBackwardStart(); return true;
        case PlaceField::RemHourCapac: Rem.SetHourCapac(CNumber(Rem.HourCapac).Parse(text)); UpdateBackwardStart(); return true;
        case PlaceField::RemCostAll: money(Rem.CostAll); return true;
        case PlaceField::RemCostTask: money(Rem.CostTask); return true;
        case PlaceField::RemCostSUBPLACE: money(Rem.CostSubTask); return true;
        case PlaceField::RemCostRes: money(Rem.CostRes); return true;
        case PlaceField::RemIncomeAll: money(Rem.IncomeAll); return true;
        case PlaceField::RemIncomeTask: money(Rem.IncomeTask); return true;
        case PlaceField::RemIncomeSUBPLACE: money(Rem.IncomeSubTask); return true;
        case PlaceField::RemIncomeRes: money(Rem.IncomeRes); return true;
        case PlaceField::RemUnitCost: money(Rem.UnitCost); return true;
        case PlaceField::RemHour: Rem.SetHour(CNumber(Rem.Hour).Parse(text)); return true;
        case PlaceField::RemUnitHour: number(Rem.UnitHour); return true;
        case PlaceField::TgtStart: time(Tgt.Start); return true;
        case PlaceField::TgtFinish: time(Tgt.Finish); return true;
        case PlaceField::TgtAmount: number(Tgt.Amount); return true;
        case PlaceField::TgtDayCapac: number(Tgt.DayCapac); return true;
        case PlaceField::TgtHourCapac: number(Tgt.HourCapac); return true;
        case PlaceField::TgtCostAll: money(Tgt.CostAll); return true;
        case PlaceField::TgtCostTask: money(Tgt.CostTask); return true;
        case PlaceField::TgtCostSUBPLACE: money(Tgt.CostSubTask); return true;
        case PlaceField::TgtCostRes: money(Tgt.CostRes); return true;
        case PlaceField::TgtIncomeAll: money(Tgt.IncomeAll); return true;
        case PlaceField::TgtIncomeTask: money(Tgt.IncomeTask); return true;
        case PlaceField::TgtIncomeSUBPLACE: money(Tgt.IncomeSubTask); return true;
        case PlaceField::TgtIncomeRes: money(Tgt.IncomeRes); return true;
        case PlaceField::TgtProfit: money(Tgt.Profit); return true;
        case PlaceField::TgtUnitCost: money(Tgt.UnitCost); return true;
        case PlaceField::TgtHour: number(Tgt.Hour); return true;
        case PlaceField::TgtUnitHour: number(Tgt.UnitHour); return true;
        case PlaceField::MapData: MapData = text; return true;
        case PlaceField::Address1: Address1 = text; return true;
        case PlaceField::Address2: Address2 = text; return true;
        case StartPosField:
            StartPos.Parse(text);
            BuildPoleSpaces();
            return true;
        case EndPosField:
            EndPos.Parse(text);
            BuildPoleSpaces();
            return true;
        case PoleStepField: SetPoleStepText(text); return true;
        default:
            if (In(field, 34, 39)) {
                *ConstraintDate(field) = TIME::Parse(text);
                return true;
            }
            return CBaseHier::SetFieldText(field, text);
    }
}

void CPlace::SpreadExtents() {
    if (!pArray) return;
    for (CBaseData* d : *pArray) static_cast<CPlace*>(d)->SubExtent.SetValue(0);
    for (CBaseData* d : *pArray) {
        auto* p = static_cast<CPlace*>(d);
        if (CPlace* parent = p->ParentPlace()) parent->SubExtent.SetValue(parent->SubExtent.Value + p->Extent.Value);
    }
}

void CPlace::SetActDurPctText(const std::wstring& text) {
    const double p = std::clamp(ValueOrZero(TextToDouble(text)) / 100.0, 0.0, 1.0);
    ActDurPct.SetValue(p * 100.0);
    const int64_t d = static_cast<int64_t>(std::trunc(static_cast<double>(CapSeconds(Plan.Dur)) * p));
    SetActDurPct(CPeriod(d));
    if (d < 1) {
        Act.Start = 0;
        Act.Finish = 0;
        ActMoment = 0;
    } else {
        Act.Start = ALAP ? LateStart : Plan.Start;
    }
}

void CPlace::SetPlanDurText(const std::wstring& text) {
    int64_t seconds = Plan.Dur;
    int unit = GetDurationUnit();
    CPeriod(Plan.Dur).Parse(seconds, text, unit, GetCalendar(), MaxDuration, GetDurationUnit());
    Plan.SetDur(CapSeconds(seconds));
    for (BASECALC* b : {&Plan, &Act, &Rem, &Tgt}) {
        b->UpdateDayCapac();
        b->UpdateHourCapac();
    }
    UpdateBackwardStart();
    RollUp();
    if (CPlace* parent = ParentPlace()) parent->RollUpDates();
    UpdateBackwardStart();
}

void CPlace::SetPoleStepText(const std::wstring& text) {
    if (text.find(L';') != std::wstring::npos) {
        PoleSteps = text;
    } else {
        PoleSteps.clear();
        PoleStep.Parse(text);
        const double span = std::fabs(EndPos.Value - StartPos.Value);
        if (PoleStep.Value > span) PoleStep.SetValue(std::isnan(span) ? 0.0 : span);
    }
    BuildPoleSpaces();
}

bool CPlace::SetFieldValue(int field, double value) {
    if (IsLocked()) return true;
    StampChange();
    const double v = ValueOrZero(value);
    switch (field) {
        case PlaceField::HierLevel: Level = static_cast<int32_t>(std::trunc(v)) - 1; break;
        case PlaceField::LateStart: case PlaceField::LateFinish: case PlaceField::MustStart: case PlaceField::MustFinish: case PlaceField::StartAlarm: case PlaceField::FinishAlarm: case PlaceField::EarlyStart: case PlaceField::EarlyFinish:
            SetDateValue(field, TimeFromNumber(std::trunc(v)));
            break;
        case PlaceField::PlanAmount: Plan.Amount = v; break;
        case PlaceField::PlanDayCapac: Plan.DayCapac = v; break;
        case PlaceField::PlanHourCapac: Plan.HourCapac = v; break;
        case PlaceField::PlanCostAll: Plan.CostAll = v; break;
        case PlaceField::PlanCostTask: Plan.CostTask = v; break;
        case PlaceField::PlanCostSUBPLACE: Plan.CostSubTask = v; break;
        case PlaceField::PlanCostRes: Plan.CostRes = v; break;
        case PlaceField::PlanIncomeAll: Plan.IncomeAll = v; break;
        case PlaceField::PlanIncomeTask: Plan.IncomeTask = v; break;
        case PlaceField::PlanIncomeSUBPLACE: Plan.IncomeSubTask = v; break;
        case PlaceField::PlanIncomeRes: Plan.IncomeRes = v; break;
        case PlaceField::PlanUnitCost: Plan.UnitCost = v; break;
        case PlaceField::PlanHour: Plan.Hour = v; break;
        case PlaceField::PlanUnitHour: Plan.UnitHour = v; break;
        default: break;
    }
    return true;
}

bool CPlace::SetDateValue(int field, TimeValue t) {
    if (IsLocked()) return true;
    StampChange();
    CCalendar* cal = GetCalendar();
    switch (field) {
        case PlaceField::MustStart:
            if (t > 0 && cal) t = cal->AddWorkTime(t, 0);
            MustStart = LateStart = Plan.Start = t > 0 ? t : 0;
            break;
        case PlaceField::MustFinish:
            if (t > 0 && cal) t = cal->SubtractWorkTime(t, 0);
            MustFinish = LateFinish = Plan.Finish = t > 0 ? t : 0;
            break;
        default:
            if (In(field, 34, 39)) *ConstraintDate(field) = t;
            break;
    }
    return true;
}

void CPlace::SetStyleOf(int field, const CDrawing& style) {
    if (IsLocked()) return;
    StampChange();
    switch (field) {
        case BarField:
            if (const auto* bar = dynamic_cast<const CBar*>(&style)) Bar = *bar;
            else if (const auto* fill = dynamic_cast<const CFill*>(&style)) static_cast<CFill&>(Bar) = *fill;
            Bar.DeleteBrush();
            break;
        case FontField:
            if (const auto* t = dynamic_cast<const CText*>(&style)) Font = *t;
            break;
        case LineField:
            if (const auto* l = dynamic_cast<const CLine*>(&style)) {
                Line = *l;
                Line.Pen.Reset();
            }
            break;
        default: CBaseHier::SetStyleOf(field, style); break;
    }
}

bool CPlace::CopyStyleFrom(CBaseData* other, int field) {
    if (other) CopyStyleField(*other, field, {FillField, &FillForWrite(), BarField, &Bar, FontField, &Font, LineField, &Line});
    return true;
}

}  // namespace lumora
