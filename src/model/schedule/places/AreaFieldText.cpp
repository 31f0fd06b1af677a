// The field interface of an area: what each field shows, its number and its
// time, its exchange text, ratio terms and progress, and setting it from
// text, exchange text, a number, a time or a style.
#include <algorithm>
#include <cmath>

#include "model/schedule/places/Area.h"
#include "model/records/BlockPos.h"
#include "model/records/DateKind.h"
#include "model/records/DurUnit.h"
#include "model/schedule/places/AreaField.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/records/IdText.h"
#include "model/records/StyleCopy.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/formula/Formula.h"
#include "model/core/Globals.h"
#include "model/core/StoredTime.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/core/Time.h"
#include "platform/Text.h"

namespace lumora {

namespace {

bool In(int f, int a, int b) { return f >= a && f <= b; }
double Quotient(double a, double b) { return b != 0 ? ValueOrZero(ValueOrZero(a) / b) : 0.0; }
int64_t Capped(int64_t s) { return std::min<int64_t>(s, MaxDuration); }

// The collection whose formula answers the field, or null.
CBaseArray* FormulaOwner(CArea& area, int field) {
    if (FormulasOff || field < 0) return nullptr;
    CBaseArray* a = area.GetFieldArrayOwner();
    return a && a->HasFieldText(field) ? a : nullptr;
}

CFieldDefBits BitsOf(CBaseArray* a, int field) {
    if (!a || a->FieldFlags.empty() || field < 0 || field >= a->GetFieldCount()) return 0;
    return *a->GetFieldBits(field);
}

std::wstring CurrencyOf(CArea& a) {
    CVexoDocBase* doc = a.GetDoc();
    return doc && !doc->CurrencyText.empty() ? doc->CurrencyText : CurrencySymbol;
}

// Seconds of one duration unit for a count typed as a number.
double UnitSeconds(int unit, CCalendar* cal) {
    switch (unit) {
        case DurUnit::Second: return 1;
        case DurUnit::Minute: return 60;
        case DurUnit::Hour: return 3600;
        case DurUnit::Week: return cal ? static_cast<double>(cal->WorkWeek.Days[0].WorkSeconds) : 144000.0;
        case DurUnit::Month: return 619200;
        case DurUnit::Year: return 6811200;
        default: {
            if (!cal) return 28800;
            const int days = cal->WorkWeek.WorkDayCount;
            return days > 0 ? static_cast<double>(cal->WorkWeek.Days[0].WorkSeconds) / days : 0.0;
        }
    }
}

}  // namespace

int CArea::BlockOfField(int field, int& position) {
    static constexpr int kFirst[4] = {PlanFirst, ActFirst, RemFirst, TgtFirst};
    for (int k = 0; k < 4; ++k) {
        position = field - kFirst[k];
        if (position >= 0 && position < BASECALC::kFieldCount) return k;
    }
    return -1;
}

BASECALC& CArea::Block(int k) {
    BASECALC* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
    return *blocks[k];
}

std::wstring CArea::DateText(TimeValue t, bool listFormat) {
    if (t < 1) return std::wstring();
    std::wstring pattern = L"%d.%m.%y";
    if (CAreaArray* list = GetAreaArray()) {
        if (listFormat && !list->OverrideDateFormat.empty()) pattern = list->OverrideDateFormat;
        else if (!list->DateFormat.empty()) pattern = list->DateFormat;
    } else if (pArray && !pArray->DateFormat.empty()) {
        pattern = pArray->DateFormat;
    }
    return TIME::Format(t, pattern);
}

TimeValue CArea::ReadStart(const std::wstring& text) {
    return TIME::Parse(text, pArray ? pArray->DateFormat : std::wstring(), false);
}

TimeValue CArea::ReadFinish(const std::wstring& text) {
    return TIME::Parse(text, pArray ? pArray->DateFormat : std::wstring(), true);
}

void CArea::PlacePathText(int level, bool name, std::wstring& text) {
    text.clear();
    CPlace* place = GetPlace();
    if (!place) return;
    CPlace* found = nullptr;
    const int cap = place->pArray ? place->pArray->GetSize() + 1 : (1 << 20);
    int steps = 0;
    for (CPlace* p = place; p && steps < cap; p = p->ParentPlace(), ++steps) {
        if (level == 1 ? !p->ParentPlace() : p->Level == level - 1) {
            found = p;
            break;
        }
    }
    if (found) text = name ? found->Name : found->Code;
}

// --- Reading ---

int CArea::GetFieldText(int field, std::wstring& text) {
    text.clear();
    const int d = pArray ? std::min(pArray->GetFieldDecimals(field), 16) : 2;
    const CFieldDefBits bits = BitsOf(pArray, field);
    if (pArray && pArray->GetMasterFieldSetting(field) != 0 && HasChildren() && !(bits & FieldBit::Percentage)) {
        bool any = false;
        const double sum = SumChildren(field, any, text, false, false, -1);
        return sum == 0 ? 0 : 1;
    }
    if (CBaseArray* owner = FormulaOwner(*this, field)) {
        double value = 0;
        return EvaluateFormula(owner, this, field, value, text, std::max(d, 0)) ? 1 : 0;
    }
    if (In(field, Text1Field, Text1Field + kTexts - 1)) {
        text = Text[static_cast<size_t>(field - Text1Field)];
        return 1;
    }
    if (In(field, Number1Field, Number1Field + kNumbers - 1)) {
        Number[static_cast<size_t>(field - Number1Field)].Format(text, d);
        return 1;
    }
    if (In(field, Bool1Field, 326)) {
        text = BoolToText(GetBool(field - Bool1Field + 1));
        return 1;
    }
    if (In(field, Start1Field, Finish1Field + kDates - 1)) {
        const TimeValue t = field < Finish1Field ? Start[static_cast<size_t>(field - Start1Field)]
                                                 : Finish[static_cast<size_t>(field - Finish1Field)];
        text = DateText(t, false);
        return 1;
    }
    if (field < BaseField::BGStyle || field > 385 || field == 20 || field == 21 || field == 24 || field == 25 ||
        field == 27 || field == 329)
        return CBaseHier::GetFieldText(field, text);

    const std::wstring currency = CurrencyOf(*this);
    auto money = [&](double v) { CCurrency(v).Format(text, d, &currency); };
    auto percent = [&](double v, bool unclamped) { CNumber(v).FormatPercent(text, d, unclamped); };
    int position = 0;
    if (const int k = BlockOfField(field, position); k >= 0) {
        const BASECALC& b = Block(k);
        if (position <= 1) text = DateText(position == 0 ? b.Start : b.Finish);
        else if (position == 5) CPeriod(b.Dur).Format(text, d, GetDurationUnit(), GetCalendar());
        else if (In(position, 6, 36)) money(*b.NumberAt(position));
        else CNumber(*b.NumberAt(position)).Format(text, d);
        return 1;
    }
    switch (field) {
        case BaseField::BGStyle: text = Fill().ToString(true); break;
        case UniqueIDField: text = UniqueID; break;
        case OutlineField:
            if (HasChildren()) text = IsCollapsed ? L"+ " : L"- ";
            text += OutlineNumber;
            break;
        case AreaField::IsMaster: text = BoolToText(HasChildren()); break;
        case AreaField::HierLevel: text = Format(L"%d", Level + 1); break;
        case CodeField: text = Code; break;
        case NameField: text = Name; break;
        case UnitField: text = Unit; break;
        case MemoField: text = TaskMemo; break;
        case BarField: text = Bar.ToString(); break;
        case FontField: text = Font.ToString(); break;
        case LineField: text = Format(L"%d,%d,%u", static_cast<int>(Line.Width), Line.DashStyle, Line.Color); break;
        case AreaField::SumAmounts: text = BoolToText(SumAmounts); break;
        case PlaceField:
            if (CPlace* p = GetPlace()) {
                if (PlainTextMode() || ExchangeTextMode()) {
                    text = Format(L"%d", p->Id);
                } else {
                    TextFormScope form(&TextForm::Edit, false);
                    p->GetLabel(text, 11);
                }
            }
            break;
        case AreaField::CommCost: money(CommCost.Value); break;
        case AreaField::LateStart: text = DateText(IsLeaf() && Act.Start >= 1 ? Act.Start : LateStart); break;
        case AreaField::LateFinish: text = DateText(IsLeaf() && Act.Start >= 1 ? Act.Finish : LateFinish); break;
        case AreaField::MustStart: text = DateText(GetMustStart()); break;
        case AreaField::MustFinish: text = DateText(GetMustFinish()); break;
        case AreaField::StartNoEarlier: text = DateText(StartNoEarlier); break;
        case AreaField::StartNoLater: text = DateText(StartNoLater); break;
        case AreaField::FinishNoEarlier: text = DateText(FinishNoEarlier); break;
        case AreaField::FinishNoLater: text = DateText(FinishNoLater); break;
        case AreaField::StartAlarm: text = DateText(StartAlarm); break;
        case AreaField::FinishAlarm: text = DateText(FinishAlarm); break;
        case AreaField::FreeFloat: FreeFloat.Format(text, d, GetDurationUnit(), GetCalendar()); break;
        case AreaField::TotalFloat: TotalFloat.Format(text, d, GetDurationUnit(), GetCalendar()); break;
        case AreaField::ActDurPct: percent(ActDurPct.Value, false); break;
        case AreaField::ActCostPct: percent(ActCostPct.Value, true); break;
        case AreaField::ActIncomePct: percent(ActIncomePct.Value, true); break;
        case AreaField::ActProfitPct: percent(ActProfitPct.Value, true); break;
        case AreaField::ActHourPct: percent(ActHourPct.Value, true); break;
        case AreaField::ActAmountPct: percent(ActAmountPct.Value, true); break;
        case AreaField::CommCostPct: percent(CommCostPct.Value, false); break;
        case ActMomentField: text = DateText(ActMoment); break;
        case SymbolField:
            text = Format(L"%d,%d,%d,%u", Symbol.Shape, Symbol.Size, Symbol.LineWidth, Symbol.Color);
            break;
        case AreaField::Place1: case AreaField::Place2: case AreaField::Place3: PlacePathText(field - 329, false, text); break;
        case AreaField::Place4: case AreaField::Place5: case AreaField::Place6: PlacePathText(field - 374, false, text); break;
        case AreaField::PlaceName1: case AreaField::PlaceName2: case AreaField::PlaceName3: PlacePathText(field - 332, true, text); break;
        case AreaField::PlaceName4: case AreaField::PlaceName5: case AreaField::PlaceName6: PlacePathText(field - 377, true, text); break;
        case AreaField::BarText: text = BoolToText(BarText); break;
        case AreaField::PlaceText: text = BoolToText(PlaceText != 0); break;
        case AreaField::MapData:
            text = MapData;
            if (text.empty()) GetPlaceText(text);
            break;
        case AreaField::Address1: text = Address1; break;
        case AreaField::Address2: text = Address2; break;
        case AreaField::Master:
            if (CArea* p = ParentArea()) text = p->Name;
            break;
        case AreaField::Level1: case AreaField::Level2: case AreaField::Level3: case AreaField::Level4: case AreaField::Level5: {
            const int level = field - 342;
            std::vector<CArea*> path{this};
            ForEachAncestorOf(path);
            // path holds the area and its ancestors, the top last.
            if (level == 0) {
                text = path.back()->Name;
            } else {
                for (CArea* a : path) {
                    if (a->Level == level) text = a->Name;
                }
            }
            break;
        }
        case AreaField::ActTaskCostPct:
        case AreaField::ActTaskIncomePct: {
            const double plan = field == 347 ? Plan.CostTask : Plan.IncomeTask;
            const double act = field == 347 ? Act.CostTask : Act.IncomeTask;
            if (plan != 0) percent(ValueOrZero(act * 100.0 / plan), true);
            break;
        }
        case AreaField::StartVariance:
        case AreaField::FinishVariance: {
            const TimeValue target = field == 349 ? Tgt.Start : Tgt.Finish;
            if (target < 1) break;
            const TimeValue early = field == 349 ? Plan.Start : Plan.Finish;
            CPeriod(Capped(WorkBetween(target, early))).FormatIn(text, d, GetDurationUnit(), GetCalendar());
            break;
        }
        case AreaField::AmountVariance: CNumber(ValueOrZero(Plan.Amount - Tgt.Amount)).Format(text, d); break;
        case AreaField::DurVariance:
            CPeriod(Capped(CapSeconds(Plan.Dur) - CapSeconds(Tgt.Dur))).FormatIn(text, d, GetDurationUnit(), GetCalendar());
            break;
        case AreaField::CostVariance: money(ValueOrZero(Plan.CostAll - Tgt.CostAll)); break;
        case AreaField::IncomeVariance: money(ValueOrZero(Plan.IncomeAll - Tgt.IncomeAll)); break;
        case AreaField::ProfitVariance: money(ValueOrZero(Plan.Profit - Tgt.Profit)); break;
        case AreaField::HourVariance: CNumber(ValueOrZero(Plan.Hour - Tgt.Hour)).Format(text, d); break;
        case AreaField::DirectUnitCost: money(DirectUnitCost.Value); break;
        case AreaField::Finished: text = BoolToText(Act.Finish == Plan.Finish); break;
        case AreaField::RATU: text = RATU; break;
        default: break;
    }
    return 1;
}

void CArea::ForEachAncestorOf(std::vector<CArea*>& path) const {
    const int cap = pArray ? pArray->GetSize() + 1 : (1 << 20);
    for (int n = 0; path.back()->ParentArea() && path.back()->ParentArea() != path.back() && n < cap; ++n)
        path.push_back(path.back()->ParentArea());
}

double CArea::GetFieldValue(int field, double* out) {
    auto done = [&](double x) {
        if (out) *out = x;
        return x;
    };
    if (out) *out = 0;
    if (FormulaOwner(*this, field)) {
        double value = 0;
        GetFormulaValue(field, value);
        return done(value);
    }
    const CFieldDefBits bits = field < kFieldCount ? BitsOf(pArray, field) : 0;
    if (!(bits & FieldBit::Percentage) && (bits & FieldBit::Switch) && HasChildren()) {
        bool any = false;
        std::wstring text;
        return done(SumChildren(field, any, text, false, false, -1));
    }
    if (In(field, Text1Field, Text1Field + kTexts - 1)) return done(0);
    if (In(field, Number1Field, Number1Field + kNumbers - 1)) return done(Number[static_cast<size_t>(field - Number1Field)].Value);
    if (In(field, Bool1Field, 326)) return done(GetBool(field - Bool1Field + 1) ? 1 : 0);
    if (In(field, Start1Field, Start1Field + kDates - 1)) return done(static_cast<double>(Start[static_cast<size_t>(field - Start1Field)]));
    if (In(field, Finish1Field, Finish1Field + kDates - 1))
        return done(static_cast<double>(Finish[static_cast<size_t>(field - Finish1Field)]));
    int position = 0;
    if (const int k = BlockOfField(field, position); k >= 0) {
        const BASECALC& b = Block(k);
        // The duration as its text shows it, in the area's unit.
        if (position == 5) return done(GetDurationInUnit(b.Dur));
        if (const double* n = b.NumberAt(position)) return done(*n);
        return done(CBaseHier::GetFieldValue(field, nullptr));
    }
    switch (field) {
        case AreaField::HierLevel: return done(Level + 1);
        case AreaField::ALAP: return done(ALAP ? 1 : 0);
        case AreaField::CommCost: return done(CommCost.Value);
        case AreaField::FreeFloat: return done(GetDurationInUnit(FreeFloat.Seconds));
        case AreaField::TotalFloat: return done(GetDurationInUnit(TotalFloat.Seconds));
        case AreaField::ActDurPct: return done(ActDurPct.Value);
        case AreaField::ActCostPct: return done(ActCostPct.Value);
        case AreaField::ActIncomePct: return done(ActIncomePct.Value);
        case AreaField::ActProfitPct: return done(ActProfitPct.Value);
        case AreaField::ActHourPct: return done(ActHourPct.Value);
        case AreaField::ActAmountPct: return done(ActAmountPct.Value);
        case AreaField::CommCostPct: return done(CommCostPct.Value);
        case AreaField::ActTaskCostPct: return done(Plan.CostTask != 0 ? ValueOrZero(Act.CostTask * 100.0 / Plan.CostTask) : 0.0);
        case AreaField::ActTaskIncomePct: return done(Plan.IncomeTask != 0 ? ValueOrZero(Act.IncomeTask * 100.0 / Plan.IncomeTask) : 0.0);
        case AreaField::DirectUnitCost: return done(DirectUnitCost.Value);
        case AreaField::Finished: return done(Act.Finish == Plan.Finish ? 1 : 0);
        default: return CBaseHier::GetFieldValue(field, out);
    }
}

double CArea::GetRawFieldValue(int field) {
    if (pArray && pArray->GetMasterFieldSetting(field) != 0 && HasChildren()) {
        bool any = false;
        std::wstring text;
        return SumChildren(field, any, text, false, false, -1);
    }
    const int saved = DurationUnit;
    DurationUnit = 1;
    const double v = GetFieldValue(field);
    DurationUnit = saved > 7 ? 4 : saved;
    return v;
}

TimeValue CArea::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    int position = 0;
    const int k = BlockOfField(field, position);
    if (FormulaOwner(*this, field)) {
        GetFormulaDate(field, t);
    } else if (k >= 0 && position <= 1) {
        t = position == 0 ? Block(k).Start : Block(k).Finish;
    } else if (In(field, Start1Field, Start1Field + kDates - 1)) {
        t = Start[static_cast<size_t>(field - Start1Field)];
    } else if (In(field, Finish1Field, Finish1Field + kDates - 1)) {
        t = Finish[static_cast<size_t>(field - Finish1Field)];
    } else {
        switch (field) {
            case AreaField::LateStart: t = LateStart; break;
            case AreaField::LateFinish: t = LateFinish; break;
            case AreaField::MustStart: t = GetMustStart(); break;
            case AreaField::MustFinish: t = GetMustFinish(); break;
            case AreaField::StartNoEarlier: t = StartNoEarlier; break;
            case AreaField::StartNoLater: t = StartNoLater; break;
            case AreaField::FinishNoEarlier: t = FinishNoEarlier; break;
            case AreaField::FinishNoLater: t = FinishNoLater; break;
            case AreaField::StartAlarm: t = StartAlarm; break;
            case AreaField::FinishAlarm: t = FinishAlarm; break;
            case ActMomentField: t = ActMoment; break;
            default: return CBaseHier::GetDateValue(field, out);
        }
    }
    if (out) *out = t;
    return t;
}

int CArea::GetFieldTextPlain(int field, std::wstring& text) {
    if (field == 53 || field == 54 || field == 92 || field == 93) {
        double v = 0;
        switch (field) {
            case AreaField::PlanCostAll: v = Plan.CostAll; break;
            case AreaField::PlanCostTask: v = Plan.CostTask; break;
            case AreaField::ActCostAll: v = Act.CostAll; break;
            default: v = Act.CostTask; break;
        }
        text.clear();
        // Project XML counts money in hundredths, as a plain integer.
        if (TextMode->ProjectXml) text = Format(L"%.0f", ValueOrZero(v) * 100.0);
        else CCurrency(v).Format(text, 2);
        return 1;
    }
    return GetFieldText(field, text);
}

bool CArea::GetRatioTerms(int field, double& num, double& den, TimeValue from, TimeValue to) {
    const bool span = from != 0 && to != 0;
    auto own = [&](int f) { return GetFieldValue(f); };
    auto over = [&](int f) {
        double v = 0;
        return GetPeriodValue(f, v, from, to, nullptr);
    };
    auto pair = [&](int a, int b, bool spanned) {
        num = spanned && span ? over(a) : own(a);
        den = spanned && span ? over(b) : own(b);
    };
    auto days = [](double seconds) { return seconds / 28800.0; };
    int position = 0;
    const int k = BlockOfField(field, position);
    switch (field) {
        case AreaField::ActCostPct: pair(92, 53, true); return true;
        case AreaField::ActIncomePct: pair(106, 67, true); return true;
        case AreaField::ActProfitPct: pair(120, 81, true); return true;
        case AreaField::ActHourPct: pair(123, 84, true); return true;
        case AreaField::ActAmountPct: pair(88, 49, true); return true;
        case AreaField::ActTaskCostPct: num = Act.CostTask; den = Plan.CostTask; return true;
        case AreaField::ActTaskIncomePct: num = Act.IncomeTask; den = Plan.IncomeTask; return true;
        default: break;
    }
    if (k >= 0) {
        BASECALC& b = Block(k);
        const int first = field - position;
        switch (position) {
            case BlockPos::Amount: num = Act.Amount; den = Plan.Amount; return true;
            case BlockPos::Hour: num = Act.Hour; den = Plan.Hour; return true;
            case BlockPos::Profit: num = Act.Profit; den = Plan.Profit; return true;
            case BlockPos::DayCapac:
            case BlockPos::HourCapac: {
                const double scale = position == BlockPos::HourCapac ? 8.0 : 1.0;
                if (span) {
                    num = over(first + 2);
                    den = days(over(first + 5) * 28800.0) * scale;
                } else {
                    num = b.Amount;
                    den = days(static_cast<double>(CapSeconds(b.Dur))) * scale;
                }
                return true;
            }
            case BlockPos::UnitCost: pair(first + 6, first + 2, true); num = span ? num : b.CostAll; den = span ? den : b.Amount; return true;
            case BlockPos::HourCost: pair(first + 6, first + 37, true); num = span ? num : b.CostAll; den = span ? den : b.Hour; return true;
            case BlockPos::UnitHour: pair(first + 37, first + 2, true); num = span ? num : b.Hour; den = span ? den : b.Amount; return true;
            default:
                if (In(position, 6, 19)) {
                    num = Act.CostAll;
                    den = Plan.CostAll;
                    return true;
                }
                if (In(position, 20, 33)) {
                    num = Act.IncomeAll;
                    den = Plan.IncomeAll;
                    return true;
                }
                break;
        }
    }
    num = static_cast<double>(CapSeconds(Act.Dur));
    den = static_cast<double>(CapSeconds(Plan.Dur));
    return true;
}

double CArea::GetProgressRatio(int field, int mode) {
    enum Cls { Amount, Hours, Cost, Income, Duration };
    Cls c = Duration;
    if (mode < 1) {
        int position = 0;
        const int k = BlockOfField(field, position);
        if (field == 45 || (k >= 0 && position == 2)) c = Amount;
        else if (field == 44 || (k >= 0 && position == 37)) c = Hours;
        else if (k >= 0 && (In(position, 6, 19) || position == 35 || position == 36)) c = Cost;
        else if (k >= 0 && In(position, 20, 33)) c = Income;
    } else if (mode == 2) {
        c = Amount;
    } else if (mode == 3) {
        c = Hours;
    } else if (mode == 4) {
        c = Cost;
    } else if (mode == 5) {
        c = Income;
    }
    if (IsLeaf() || mode >= 1) {
        switch (c) {
            case Amount: return Quotient(Act.Amount, Plan.Amount);
            case Hours: return Quotient(Act.Hour, Plan.Hour);
            case Cost: return Quotient(Act.CostAll, Plan.CostAll);
            case Income: return Quotient(Act.IncomeAll, Plan.IncomeAll);
            case Duration: {
                const int64_t plan = CapSeconds(Plan.Dur);
                if (plan == 0) return mode < 1 ? 0.0 : (Act.Finish >= 1 ? 100.0 : 0.0);
                return static_cast<double>(CapSeconds(Act.Dur)) / static_cast<double>(plan);
            }
        }
    }
    auto pct = [](double a, double b) { return b != 0 ? ValueOrZero(a * 100.0 / b) : 0.0; };
    switch (c) {
        case Hours: ActHourPct.SetValue(pct(Act.Hour, Plan.Hour)); break;
        case Amount: ActAmountPct.SetValue(pct(GetRawFieldValue(88), GetRawFieldValue(49))); break;
        case Cost: ActCostPct.SetValue(pct(GetRawFieldValue(92), GetRawFieldValue(53))); break;
        case Income: ActIncomePct.SetValue(pct(GetRawFieldValue(106), GetRawFieldValue(67))); break;
        case Duration: {
            const double plan = GetRawFieldValue(52);
            ActDurPct.SetValue(plan != 0 ? pct(GetRawFieldValue(91), plan) : (Act.Finish >= 1 ? 100.0 : 0.0));
            break;
        }
    }
    return 1.0;
}

TimeValue CArea::GetStartOrFinish(int which) {
    switch (which) {
        case DateKind::PlanStart: return ALAP ? (IsLeaf() && Act.Start >= 1 ? Act.Start : LateStart) : Plan.Start;
        case DateKind::PlanFinish: return ALAP ? (IsLeaf() && Act.Finish >= 1 ? Act.Finish : LateFinish) : Plan.Finish;
        case DateKind::ActStart: return Act.Start;
        case DateKind::Moment:
            if (Act.Finish > 0) ActMoment = Act.Finish;
            return ActMoment;
        case DateKind::ActFinish: return Act.Finish;
        case DateKind::TgtStart: return Tgt.Start;
        case DateKind::TgtFinish: return Tgt.Finish;
        case DateKind::RemStart: return Rem.Start;
        case DateKind::RemFinish: return Rem.Finish;
        default: return 0;
    }
}

void CArea::GetStyleOf(int field, CDrawing& style) {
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
        case SymbolField:
            if (auto* s = dynamic_cast<CDrawingSymbol*>(&style)) {
                s->Shape = Symbol.Shape;
                s->Color = Symbol.Color;
                s->LineWidth = Symbol.LineWidth;
                s->Size = Symbol.Size;
            }
            break;
        default: CBaseHier::GetStyleOf(field, style); break;
    }
}

// --- Setting ---

bool CArea::IsFieldEditable(int field) {
    if (In(field, TgtFirst, TgtFirst + BASECALC::kFieldCount - 1)) return false;
    if (IsLocked()) return false;
    if (pArray && pArray->HasFieldText(field)) return false;
    CFieldDef def;
    if (pArray) pArray->GetFieldDef(field, &def);
    if ((def.Flags & FieldBit::Editable) && (def.Flags & FieldBit::Switch)) return IsLeaf();
    if (HasChildren() && (In(field, 30, 35) || field == 52)) return false;
    return pArray ? pArray->IsFieldEditable(field) : true;
}

void CArea::StampChange() {
    if (ServerOpenMode || StampSuspended) return;
    SetModifiedTime(0);
}

bool CArea::SetFieldText(int field, std::wstring& text) {
    if (IsLocked()) return false;
    StampChange();
    // "=" before a number field's text: the formula is evaluated once and
    // its result is what was typed; the formula itself is not kept.
    CBaseArray* owner = !text.empty() && text[0] == L'=' ? GetFieldArrayOwner() : nullptr;
    CFieldDef def;
    if (owner) owner->GetFieldDef(field, &def);
    if (owner && (def.Flags & FieldBit::Number)) {
        {
            std::wstring formula = text.substr(1);
            owner->ExpandFormulaRefs(formula, 1);
            double value = 0;
            std::wstring result;
            EvaluateFormula(owner, this, field, value, result, 6, &formula);
            text = result;
        }
    }
    auto money = [&](double& target) { target = ValueOrZero(CCurrency(target).Parse(text)); };
    if (In(field, Text1Field, Text1Field + kTexts - 1)) {
        Text[static_cast<size_t>(field - Text1Field)] = text;
        return true;
    }
    if (In(field, Number1Field, Number1Field + kNumbers - 1)) {
        Number[static_cast<size_t>(field - Number1Field)].Parse(text);
        return true;
    }
    if (In(field, Bool1Field, 326)) {
        SetBool(field - Bool1Field + 1, TextToBool(text));
        return true;
    }
    if (In(field, Start1Field, Start1Field + kDates - 1)) {
        Start[static_cast<size_t>(field - Start1Field)] = ReadStart(text);
        return true;
    }
    if (In(field, Finish1Field, Finish1Field + kDates - 1)) {
        Finish[static_cast<size_t>(field - Finish1Field)] = ReadFinish(text);
        return true;
    }
    switch (field) {
        case ActMomentField: SetActMoment(ReadStart(text), false); break;
        case BaseField::BGStyle:
            SetFillFromText(text);
            break;
        case UniqueIDField:
            if (text.empty() || !pArray || pArray->IsFieldValueUnique(this, UniqueIDField, text)) UniqueID = text;
            break;
        case OutlineField: OutlineNumber = text; break;
        case AreaField::HierLevel: Level = ZeroBasedOfText(text); break;
        case CodeField: Code = Trim(text); break;
        case NameField: Name = text; break;
        case MemoField: TaskMemo = text; break;
        case UnitField: Unit = Trim(text); break;
        case BarField:
            Bar.FromString(text);
            Bar.DeleteBrush();
            break;
        case FontField:
            Font.FromString(text);
            Font.Font.Reset();
            break;
        case LineField: Line.FromString(text); break;
        case AreaField::SumAmounts: SumAmounts = TextToBool(text); break;
        case PlaceField: SetPlaceByText(text); break;
        case AreaField::Predecessors: Predecessors = text; break;
        case AreaField::Successors: Successors = text; break;
        case AreaField::CommCost:
            money(CommCost.Value);
            if (Plan.CostAll != 0) CommCostPct.SetValue(CommCost.Value * 100.0 / Plan.CostAll);
            break;
        case AreaField::MustStart: case AreaField::EarlyStart: SetDateValue(field, ReadStart(text)); break;
        case AreaField::MustFinish: case AreaField::EarlyFinish: SetDateValue(field, ReadFinish(text)); break;
        case AreaField::StartNoEarlier: StartNoEarlier = ReadStart(text); break;
        case AreaField::StartNoLater: StartNoLater = ReadStart(text); break;
        case AreaField::StartAlarm: StartAlarm = ReadStart(text); break;
        case AreaField::FinishNoEarlier: FinishNoEarlier = ReadFinish(text); break;
        case AreaField::FinishNoLater: FinishNoLater = ReadFinish(text); break;
        case AreaField::FinishAlarm: FinishAlarm = ReadFinish(text); break;
        case AreaField::ActDurPct:
            if (HasChildren() || (PlainTextMode() && !TextMode->ProjectXml)) break;
            SetProgress(TextToDouble(text) / 100.0, !TextMode->ProjectXml);
            break;
        case AreaField::ActAmountPct:
            if (PlainTextMode()) break;
            SetActAmount(TextToDouble(text) * Plan.Amount / 100.0);
            break;
        case AreaField::PlanAmount: case AreaField::PlanDayCapac: case AreaField::PlanHourCapac: case AreaField::PlanDur: break;
        case AreaField::PlanCostAll: money(Plan.CostAll); CalcPlanCosts(); break;
        case AreaField::PlanCostTask: money(Plan.CostTask); CalcPlanCosts(); break;
        case AreaField::PlanCostSubTask: money(Plan.CostSubTask); CalcPlanCosts(); break;
        case AreaField::PlanCostRes: money(Plan.CostRes); CalcPlanCosts(); break;
        case AreaField::PlanIncomeAll: money(Plan.IncomeAll); CalcIncomes(); break;
        case AreaField::PlanIncomeTask: money(Plan.IncomeTask); CalcIncomes(); break;
        case AreaField::PlanIncomeSubTask: money(Plan.IncomeSubTask); CalcIncomes(); break;
        case AreaField::PlanIncomeRes: money(Plan.IncomeRes); CalcIncomes(); break;
        case AreaField::PlanUnitCost: money(Plan.UnitCost); break;
        case AreaField::ActUnitCost: money(Act.UnitCost); break;
        case AreaField::RemUnitCost: money(Rem.UnitCost); break;
        case AreaField::ActStart: {
            const TimeValue t = TIME::Parse(text);
            if (t == 0) {
                SetMustStartDate(Act.Start);
                Act.Start = Act.Finish = ActMoment = 0;
                Act.Dur = 0;
            } else {
                Act.Start = t;
                MustStart = 0;
                Plan.Start = t;
            }
            break;
        }
        case AreaField::ActFinish:
            Act.Finish = ReadFinish(text);
            if (Act.Finish >= 1) SetActMoment(Act.Finish, false);
            break;
        case AreaField::ActAmount: SetActAmount(ValueOrZero(CNumber(Act.Amount).Parse(text))); break;
        case AreaField::ActDayCapac:
        case AreaField::ActHourCapac:
            if (field == 89) Act.SetDayCapac(ValueOrZero(CNumber(Act.DayCapac).Parse(text)));
            else Act.SetHourCapac(ValueOrZero(CNumber(Act.HourCapac).Parse(text)));
            if (!ParentArea()) Schedule();
            SumHours();
            UpdatePercentages();
            CalcRemaining();
            break;
        case AreaField::ActDur: {
            int64_t seconds = Act.Dur;
            int unit = GetDurationUnit();
            CPeriod(Act.Dur).Parse(seconds, text, unit, GetCalendar(), MaxDuration, GetDurationUnit());
            SetActDuration(CapSeconds(seconds));
            if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
            if (!ParentArea()) Schedule();
            break;
        }
        case AreaField::ActCostAll: money(Act.CostAll); CalcPlanCosts(); break;
        case AreaField::ActCostSubTask: money(Act.CostSubTask); CalcPlanCosts(); break;
        case AreaField::ActCostRes: money(Act.CostRes); CalcPlanCosts(); break;
        case AreaField::ActCostTask:
            money(Act.CostTask);
            Rem.CostTask = ValueOrZero(Plan.CostTask - Act.CostTask);
            CalcPlanCosts();
            CalcRemaining();
            break;
        case AreaField::ActIncomeAll: money(Act.IncomeAll); CalcIncomes(); break;
        case AreaField::ActIncomeSubTask: money(Act.IncomeSubTask); CalcIncomes(); break;
        case AreaField::ActIncomeRes: money(Act.IncomeRes); CalcIncomes(); break;
        case AreaField::ActIncomeTask:
            money(Act.IncomeTask);
            Rem.IncomeTask = ValueOrZero(Plan.IncomeTask - Act.IncomeTask);
            CalcIncomes();
            CalcRemaining();
            break;
        case AreaField::RemStart: Rem.Start = ReadStart(text); break;
        case AreaField::RemFinish: Rem.Finish = ReadFinish(text); break;
        case AreaField::RemAmount: {
            // The typed remainder: the plan becomes actual plus remainder.
            const double rem = ValueOrZero(CNumber(Rem.Amount).Parse(text));
            Plan.SetAmount(ValueOrZero(Act.Amount + rem), false, true);
            Plan.CalcDurFromCapac();
            Recalc();
            if (!ParentArea()) Schedule();
            SumCosts();
            SumHours();
            Rem.Amount = rem;
            break;
        }
        case AreaField::RemDayCapac:
        case AreaField::RemHourCapac:
            if (field == 128) Rem.SetDayCapac(ValueOrZero(CNumber(Rem.DayCapac).Parse(text)));
            else Rem.SetHourCapac(ValueOrZero(CNumber(Rem.HourCapac).Parse(text)));
            Recalc();
            if (!ParentArea()) Schedule();
            SumHours();
            break;
        case AreaField::RemDur: {
            int64_t seconds = Rem.Dur;
            int unit = GetDurationUnit();
            CPeriod(Rem.Dur).Parse(seconds, text, unit, GetCalendar(), MaxDuration, GetDurationUnit());
            SetRemainingDuration(CapSeconds(seconds));
            break;
        }
        case AreaField::RemCostAll: money(Rem.CostAll); CalcPlanCosts(); break;
        case AreaField::RemCostSubTask: money(Rem.CostSubTask); CalcPlanCosts(); break;
        case AreaField::RemCostRes: money(Rem.CostRes); CalcPlanCosts(); break;
        case AreaField::RemCostTask:
            money(Rem.CostTask);
            Plan.CostTask = ValueOrZero(Rem.CostTask + Act.CostTask);
            CalcPlanCosts();
            break;
        case AreaField::RemIncomeAll: money(Rem.IncomeAll); CalcIncomes(); break;
        case AreaField::RemIncomeSubTask: money(Rem.IncomeSubTask); CalcIncomes(); break;
        case AreaField::RemIncomeRes: money(Rem.IncomeRes); CalcIncomes(); break;
        case AreaField::RemIncomeTask:
            money(Rem.IncomeTask);
            Plan.IncomeTask = ValueOrZero(Rem.IncomeTask + Act.IncomeTask);
            CalcIncomes();
            break;
        case AreaField::TgtStart: Tgt.Start = ReadStart(text); break;
        case AreaField::TgtFinish: Tgt.Finish = ReadFinish(text); break;
        case SymbolField: Symbol.FromString(text); break;
        case AreaField::Place1: case AreaField::Place2: case AreaField::Place3: PlaceTexts[static_cast<size_t>(field - 330)] = text; break;
        case AreaField::Place4: case AreaField::Place5: case AreaField::Place6: PlaceTexts[static_cast<size_t>(field - 375)] = text; break;
        case AreaField::BarText: BarText = TextToBool(text); break;
        case AreaField::PlaceText: PlaceText = TextToBool(text) ? 1 : 0; break;
        case AreaField::MapData: MapData = text; break;
        case AreaField::Address1: Address1 = text; break;
        case AreaField::Address2: Address2 = text; break;
        case AreaField::ActTaskCostPct:
            if (!PlainTextMode()) Act.CostTask = ValueOrZero(TextToDouble(text) * Plan.CostTask / 100.0);
            Rem.CostTask = ValueOrZero(Plan.CostTask - Act.CostTask);
            CalcPlanCosts();
            CalcRemaining();
            break;
        case AreaField::ActTaskIncomePct:
            if (!PlainTextMode()) Act.IncomeTask = ValueOrZero(TextToDouble(text) * Plan.IncomeTask / 100.0);
            Rem.IncomeTask = ValueOrZero(Plan.IncomeTask - Act.IncomeTask);
            CalcIncomes();
            CalcRemaining();
            break;
        case AreaField::DirectUnitCost: money(DirectUnitCost.Value); CalcPlanCosts(); break;
        case AreaField::Finished:
            if (PlainTextMode()) break;
            SetProgress(TextToBool(text) ? 1.0 : 0.0, false);
            break;
        case AreaField::RATU: RATU = text; break;
        default: return CBaseHier::SetFieldText(field, text);
    }
    return true;
}

void CArea::SetRemainingDuration(int64_t seconds) {
    // The typed remainder: the plan duration becomes actual plus remainder.
    Rem.SetDur(Capped(seconds));
    Plan.SetDur(Capped(CapSeconds(Act.Dur) + Rem.Dur));
    Recalc();
    if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
    if (!ParentArea()) Schedule();
}

bool CArea::SetFieldTextPlain(int field, std::wstring& text) { return SetFieldTextPlain(field, text, true); }

bool CArea::SetFieldTextPlain(int field, std::wstring& text, bool apply) {
    auto money = [&](double& target) {
        double v = ValueOrZero(CCurrency(target).Parse(text));
        if (TextMode->ProjectXml) v /= 100.0;
        target = v;
    };
    auto duration = [&](int64_t current) {
        int64_t seconds = current;
        int unit = GetDurationUnit();
        CPeriod(current).Parse(seconds, text, unit, GetCalendar(), MaxDuration, GetDurationUnit());
        return seconds;
    };
    switch (field) {
        case PlaceField: {
            CVexoDocBase* doc = pArray ? pArray->GetReachableDoc() : nullptr;
            CPlace* found = nullptr;
            if (doc) {
                CPlaceArray& places = doc->GetPlaceArray();
                if (PlaceByUniqueIdMode) {
                    found = static_cast<CPlace*>(places.FindByFieldText(text, CPlace::UniqueIDField));
                } else if (const int id = IdOfText(text); id != 0) {
                    found = places.FindPlaceById(id);
                } else {
                    found = static_cast<CPlace*>(places.FindByText(text, 11));
                }
            }
            LinkPlace(found);
            return true;
        }
        case AreaField::LateStart: case AreaField::LateFinish: case AreaField::EarlyStart: case AreaField::EarlyFinish: case AreaField::RemDur: return true;
        case AreaField::MustStart: case AreaField::TgtStart: SetDateValue(field, ReadStart(text)); return true;
        case AreaField::MustFinish: case AreaField::TgtFinish: SetDateValue(field, ReadFinish(text)); return true;
        case AreaField::PlanDur: {
            const int64_t d = duration(Plan.Dur);
            if (d != CapSeconds(Plan.Dur)) Plan.Dur = d < 0 ? 0 : Capped(d);
            return true;
        }
        case AreaField::PlanCostAll: money(Plan.CostAll); return true;
        case AreaField::PlanCostTask: money(Plan.CostTask); return true;
        case AreaField::ActCostAll: money(Act.CostAll); return true;
        case AreaField::ActCostTask: money(Act.CostTask); return true;
        case AreaField::ActStart:
            Act.Start = ReadStart(text);
            if (Act.Start != 0) Plan.Start = Act.Start;
            else Act.Finish = ActMoment = Act.Dur = 0;
            return true;
        case AreaField::ActFinish:
            Act.Finish = ReadFinish(text);
            if (Act.Finish >= 1) {
                Plan.Finish = Act.Finish;
                Plan.Dur = std::clamp<int64_t>(WorkBetween(Plan.Start, Plan.Finish), 0, MaxDuration);
                CalcActDur();
            }
            return true;
        case AreaField::ActDur: {
            const int64_t d = duration(Act.Dur);
            if (apply) SetActDuration(Capped(d));
            else Act.Dur = std::clamp<int64_t>(d, 0, MaxDuration);
            if (CapSeconds(Act.Dur) > CapSeconds(Plan.Dur)) Plan.Dur = CapSeconds(Act.Dur);
            return true;
        }
        case AreaField::TgtAmount: Tgt.Amount = ValueOrZero(CNumber(Tgt.Amount).Parse(text)); return true;
        case AreaField::TgtDayCapac: Tgt.DayCapac = ValueOrZero(CNumber(Tgt.DayCapac).Parse(text)); return true;
        case AreaField::TgtHourCapac: Tgt.HourCapac = ValueOrZero(CNumber(Tgt.HourCapac).Parse(text)); return true;
        case AreaField::TgtDur: {
            const int64_t d = duration(Tgt.Dur);
            Tgt.Dur = d < 0 ? 0 : Capped(d);
            return true;
        }
        case AreaField::TgtCostTask: Tgt.CostTask = ValueOrZero(CCurrency(Tgt.CostTask).Parse(text)); return true;
        case AreaField::TgtUnitCost:
        case AreaField::TgtHourCost:
            if (field == 199) Tgt.UnitCost = ValueOrZero(CCurrency(Tgt.UnitCost).Parse(text));
            else Tgt.HourCost = ValueOrZero(CCurrency(Tgt.HourCost).Parse(text));
            SetFieldText(field, text);
            return true;
        case AreaField::TgtHour: Tgt.Hour = ValueOrZero(CNumber(Tgt.Hour).Parse(text)); return true;
        case AreaField::TgtUnitHour: Tgt.UnitHour = ValueOrZero(CNumber(Tgt.UnitHour).Parse(text)); return true;
        case ActMomentField: SetActMoment(ReadStart(text), false); return true;
        default: return SetFieldText(field, text);
    }
}

bool CArea::SetDateValue(int field, TimeValue t) {
    if (IsLocked()) return false;
    StampChange();
    if (In(field, Start1Field, Start1Field + kDates - 1)) {
        Start[static_cast<size_t>(field - Start1Field)] = t;
        return true;
    }
    if (In(field, Finish1Field, Finish1Field + kDates - 1)) {
        Finish[static_cast<size_t>(field - Finish1Field)] = t;
        return true;
    }
    switch (field) {
        case AreaField::LateStart: case AreaField::MustStart: case AreaField::EarlyStart: {
            if (t == 0 || Act.Start >= 1) {
                MustStart = 0;
            } else if (t < MustFinish || MustFinish == 0) {
                MustStart = LateStart = Plan.Start = AddWork(t, 0);
            }
            CProject* p = pArray ? pArray->Project : nullptr;
            if (!(p && p->CalcSuspended)) Schedule();
            break;
        }
        case AreaField::LateFinish: case AreaField::MustFinish: case AreaField::EarlyFinish:
            if (t == 0) {
                MustFinish = 0;
            } else if (t <= Act.Start || t <= MustStart || (MustFinish != 0 && MustFinish <= MustStart)) {
                // Nothing changes.
            } else {
                MustFinish = LateFinish = Plan.Finish = SubtractWork(t, 0);
            }
            break;
        case AreaField::StartNoEarlier: StartNoEarlier = t > 0 ? AddWork(t, 0) : t; break;
        case AreaField::StartNoLater: StartNoLater = t > 0 ? AddWork(t, 0) : t; break;
        case AreaField::FinishNoEarlier: FinishNoEarlier = t > 0 ? AddWork(t, 0) : t; break;
        case AreaField::FinishNoLater: FinishNoLater = t > 0 ? AddWork(t, 0) : t; break;
        case AreaField::StartAlarm: StartAlarm = t; break;
        case AreaField::FinishAlarm: FinishAlarm = t; break;
        case AreaField::ActStart:
            if (t == 0) {
                Act.Start = Act.Finish = ActMoment = 0;
                Act.Dur = 0;
            } else if (t > 0) {
                Act.Start = LateStart = Plan.Start = AddWork(t, 0);
                MustStart = 0;
            }
            break;
        case AreaField::ActFinish:
            if (t >= 1) Act.Finish = LateFinish = Plan.Finish = SubtractWork(t, 0);
            break;
        case AreaField::TgtStart: Tgt.Start = t; break;
        case AreaField::TgtFinish: Tgt.Finish = t; break;
        case ActMomentField:
            if (t == 0) {
                Act.Start = Act.Finish = ActMoment = 0;
                Act.Dur = 0;
            } else if (t > 0) {
                SetActMoment(t, false);
            }
            break;
        default: break;
    }
    return true;
}

bool CArea::SetFieldValue(int field, double value) {
    if (IsLocked()) return false;
    StampChange();
    const double v = ValueOrZero(value);
    if (In(field, Number1Field, Number1Field + kNumbers - 1)) {
        Number[static_cast<size_t>(field - Number1Field)].SetValue(v);
        return true;
    }
    if (In(field, Start1Field, Finish1Field + kDates - 1)) {
        // A spreadsheet day number: day 25569 is 1970-01-01.
        const TimeValue t = v == 0 ? 0 : TimeFromNumber(std::trunc((v - 25569.0) * 86400.0));
        if (field < Finish1Field) Start[static_cast<size_t>(field - Start1Field)] = t;
        else Finish[static_cast<size_t>(field - Finish1Field)] = t;
        return true;
    }
    int position = 0;
    const int k = BlockOfField(field, position);
    switch (field) {
        case AreaField::DirectUnitCost: DirectUnitCost.Value = v; return true;
        case AreaField::HierLevel: Level = static_cast<int32_t>(std::trunc(v)) - 1; return true;
        case AreaField::LateStart: case AreaField::LateFinish: case AreaField::MustStart: case AreaField::MustFinish: case AreaField::StartAlarm: case AreaField::FinishAlarm: case AreaField::EarlyStart: case AreaField::EarlyFinish:
            SetDateValue(field, TimeFromNumber(std::trunc(v)));
            return true;
        case AreaField::ActDurPct: {
            std::wstring text;
            NumberToText(v, text);
            SetFieldText(40, text);
            return true;
        }
        case AreaField::PlanAmount: case AreaField::PlanDayCapac: case AreaField::PlanHourCapac: case AreaField::PlanCostAll: case AreaField::PlanCostTask: case AreaField::PlanCostSubTask: case AreaField::PlanCostRes: case AreaField::PlanIncomeAll: case AreaField::PlanIncomeTask: case AreaField::PlanIncomeSubTask: case AreaField::PlanIncomeRes: case AreaField::PlanUnitCost:
        case AreaField::PlanHour: case AreaField::PlanUnitHour: case AreaField::ActAmount: case AreaField::ActDayCapac: case AreaField::ActHourCapac: case AreaField::ActCostAll: case AreaField::ActCostTask: case AreaField::ActCostSubTask: case AreaField::ActCostRes: case AreaField::ActIncomeAll: case AreaField::ActIncomeTask: case AreaField::ActIncomeSubTask:
        case AreaField::ActIncomeRes: case AreaField::ActUnitCost: case AreaField::ActHour: case AreaField::ActUnitHour:
            if (k >= 0) {
                if (double* n = Block(k).NumberForWrite(position)) *n = v;
            }
            return true;
        case AreaField::ActDur:
        case AreaField::RemDur: {
            const double seconds = v * UnitSeconds(GetDurationUnit(), GetCalendar());
            if (seconds > 288000000.0) return true;
            if (field == 91) SetActDuration(Capped(static_cast<int64_t>(seconds)));
            else SetRemainingDuration(Capped(static_cast<int64_t>(seconds)));
            if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
            if (!ParentArea()) Schedule();
            return true;
        }
        default: return true;
    }
}

void CArea::SetStyleOf(int field, const CDrawing& style) {
    if (IsLocked()) return;
    switch (field) {
        case BarField: TakeBarStyle(Bar, style); break;
        case FontField: TakeTextStyle(Font, style); break;
        case LineField: TakeLineStyle(Line, style); break;
        case SymbolField: TakeSymbolStyle(Symbol, style); break;
        default: CBaseHier::SetStyleOf(field, style); break;
    }
}

bool CArea::CopyStyleFrom(CBaseData* other, int field) {
    if (other)
        CopyStyleField(*other, field,
                       {BaseField::BGStyle, &FillForWrite(), BarField, &Bar, FontField, &Font, LineField, &Line, SymbolField, &Symbol});
    return true;
}

}  // namespace lumora
