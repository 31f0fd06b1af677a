#include "model/records/IdText.h"
#include "model/records/DateKind.h"
#include "model/schedule/resources/ResourcePool.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/EditCommit.h"
#include "model/records/FieldDef.h"
#include "model/schedule/fields/FieldTexts.h"
#include "model/records/StyleCopy.h"
#include "model/core/Globals.h"
#include "model/core/StoredTime.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/calendars/WorkTime.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CResourcePool, CBaseHier)

namespace {

// The project field of the status date.
constexpr int kStatusDateField = 589;
// The hour and day abbreviations of the unit suffixes.
constexpr int kHourText = 54;
constexpr int kDayText = 55;
constexpr int kTypeName = 620;

// The modes and styles are those of the assignments.
const auto& kAmountModeCaptions = CRes::kAmountModeCaptions;
const auto& kAmountModeKeywords = CRes::kAmountModeKeywords;
const auto& kHourModeCaptions = CRes::kHourModeCaptions;
const auto& kHourModeKeywords = CRes::kHourModeKeywords;
const auto& kStyleCaptions = CRes::kStyleCaptions;
constexpr int kTypeCaptions[2] = {34142, 596};
constexpr int kPeriodCaptions[9] = {801, 629, 577, 578, 579, 580, 36, 581, 582};

// Style kinds of the style slots.
constexpr int kKindFill = 8;
constexpr int kKindBar = 17;
constexpr int kKindText = 18;
constexpr int kKindSymbol = 158;
constexpr int kKindSymbolAlt = 332;

constexpr double kMaxSeconds = 2147483647.0;

template <size_t N>
std::wstring CaptionOf(const int (&ids)[N], int value) {
    if (value < 0 || static_cast<size_t>(value) >= N) return std::wstring();
    return LoadResString(ids[value]);
}

// The index of the caption equal to the text (without case); -1 when none.
template <size_t N>
int CaptionIndex(const int (&ids)[N], const std::wstring& text) {
    for (size_t k = 0; k < N; ++k) {
        if (EqualsNoCase(LoadResString(ids[k]), text)) return static_cast<int>(k);
    }
    return -1;
}

bool IsUserText(int field) { return field >= ResField::FirstText && field < ResField::FirstText + ResField::UserFields; }
bool IsUserNumber(int field) {
    return field >= ResField::FirstNumber && field < ResField::FirstNumber + ResField::UserFields;
}
bool IsUserBool(int field) { return field >= ResField::FirstBool && field < ResField::FirstBool + ResField::UserFields; }

// The field parsed as a typed number starting from its current value; the
// no-value mark becomes 0.
double ParsedNumber(double current, const std::wstring& text) {
    CNumber n;
    n.Value = current;
    return ValueOrZero(n.Parse(text));
}

double ParsedMoney(double current, const std::wstring& text) {
    CCurrency c;
    c.Value = current;
    return ValueOrZero(c.Parse(text));
}

double Percent(double part, double whole) {
    if (whole == 0.0) return 0.0;
    return ValueOrZero(100.0 * part / whole);
}

void WidenStart(TimeValue& start, TimeValue t) {
    if (t > 0 && (start == 0 || start > t)) start = t;
}

void WidenFinish(TimeValue& finish, TimeValue t) {
    if (finish == 0 || finish < t) finish = t;
}

}  // namespace

CResourcePool::CResourcePool() {
    Bar.SetColor(0xFF00FFFFu);
}

CResourcePool::~CResourcePool() = default;

CResourcePoolArray* CResourcePool::Pool() const { return dynamic_cast<CResourcePoolArray*>(pArray); }

// --- Blocks ---

void CResourcePool::DecodeBlockField(int field, Block& block, BlockMember& member) {
    block = NoBlock;
    member = BlockMember::None;
    auto quantity = [&](Block b, int first) {
        block = b;
        member = static_cast<BlockMember>(field - first);
    };
    if (field >= 25 && field <= 37) quantity(PlanBlock, 25);
    else if (field >= 38 && field <= 50) quantity(ActBlock, 38);
    else if (field >= 51 && field <= 63) quantity(TgtBlock, 51);
    else if (field >= 173 && field <= 185) quantity(RemBlock, 173);
    else if (field >= 197 && field <= 204) {
        static const Block blocks[4] = {PlanBlock, ActBlock, RemBlock, TgtBlock};
        block = blocks[(field - 197) / 2];
        member = (field - 197) % 2 == 0 ? BlockMember::DayCapac : BlockMember::HourCapac;
    } else if (field == ResField::PlanUnitIncome) {
        block = PlanBlock;
        member = BlockMember::UnitIncome;
    } else if (field == ResField::PlanHourIncome) {
        block = PlanBlock;
        member = BlockMember::HourIncome;
    }
}

BASECALC_RES& CResourcePool::BlockOf(Block block) {
    switch (block) {
        case ActBlock: return Act;
        case RemBlock: return Rem;
        case TgtBlock: return Tgt;
        default: return Plan;
    }
}

namespace {

double BlockNumber(const BASECALC_RES& b, CResourcePool::BlockMember m) {
    using M = CResourcePool::BlockMember;
    switch (m) {
        case M::Pcs: return b.Pcs;
        case M::Hour: return b.Hour;
        case M::Amount: return b.Amount;
        case M::UnitHour: return b.UnitHour;
        case M::AmountPerTask: return b.AmountPerTask;
        case M::Dur: return static_cast<double>(b.Dur);
        case M::Cost: return b.Cost;
        case M::Income: return b.Income;
        case M::Profit: return b.Profit;
        case M::UnitCost: return b.UnitCost;
        case M::HourCost: return b.HourCost;
        case M::Start: return static_cast<double>(b.Start);
        case M::Finish: return static_cast<double>(b.Finish);
        case M::DayCapac: return b.DayCapac;
        case M::HourCapac: return b.HourCapac;
        case M::UnitIncome: return b.UnitIncome;
        case M::HourIncome: return b.HourIncome;
        default: return 0.0;
    }
}

bool IsMoney(CResourcePool::BlockMember m) {
    using M = CResourcePool::BlockMember;
    return m == M::Cost || m == M::Income || m == M::Profit || m == M::UnitCost || m == M::HourCost ||
           m == M::UnitIncome || m == M::HourIncome;
}

}  // namespace

std::wstring CResourcePool::CurrencyText() {
    CVexoDocBase* doc = GetDoc();
    if (doc && !doc->CurrencyText.empty()) return doc->CurrencyText;
    return CurrencySymbol;
}

int CResourcePool::FieldDecimals(int field, bool capped) {
    CBaseArray* a = GetFieldArray();
    const int d = a ? a->GetFieldDecimals(field) : 0;
    return capped ? std::min(d, 16) : d;
}

void CResourcePool::BlockFieldText(int field, Block block, BlockMember member, std::wstring& text) {
    using M = BlockMember;
    BASECALC_RES& b = BlockOf(block);
    text.clear();
    const bool suffixes = !ExchangeTextMode() && !PlainTextMode();
    const bool quantityUnits = suffixes && !Unit.empty() && Options().ShowQuantityUnits;
    const bool priceUnits = suffixes && Options().ShowPriceUnits;
    const std::wstring hour = LoadResString(kHourText);
    switch (member) {
        case M::Start:
        case M::Finish: {
            TimeValue t = member == M::Start ? b.Start : b.Finish;
            if (block == PlanBlock && t < 1) t = member == M::Start ? GetStart() : GetFinish();
            if (t >= 1) text = TIME::Format(t, pArray ? pArray->DateFormat : ProgramDateFormat);
            return;
        }
        case M::Dur: {
            CPeriod p(b.Dur);
            p.Format(text, FieldDecimals(field), GetDurationUnit(), GetCalendar());
            return;
        }
        default: break;
    }
    if (IsMoney(member)) {
        const bool rate = member == M::UnitIncome || member == M::HourIncome;
        const std::wstring symbol = CurrencyText();
        CCurrency(BlockNumber(b, member)).Format(text, FieldDecimals(field, !rate), &symbol);
        if (text.empty()) return;
        if ((member == M::UnitCost || member == M::UnitIncome) && quantityUnits && priceUnits) text += L"/" + Unit;
        if ((member == M::HourCost || member == M::HourIncome) && priceUnits) text += L"/" + hour;
        return;
    }
    CNumber(BlockNumber(b, member)).Format(text, FieldDecimals(field));
    if (text.empty() || !quantityUnits) return;
    switch (member) {
        case M::Amount: text += L" " + Unit; break;
        case M::UnitHour: text += L" " + hour + L"/" + Unit; break;
        case M::DayCapac: text += L" " + Unit + L"/" + LoadResString(kDayText); break;
        case M::HourCapac: text += L" " + Unit + L"/" + hour; break;
        default: break;
    }
}

bool CResourcePool::SetBlockFieldText(int field, Block block, BlockMember member, std::wstring& text) {
    // A stored text gives a block's capacity as it was kept: the usage sums
    // leave the capacities alone, so nothing else brings it back.
    if (PlainTextMode() && block != NoBlock && (member == BlockMember::DayCapac || member == BlockMember::HourCapac)) {
        double& capacity = member == BlockMember::DayCapac ? BlockOf(block).DayCapac : BlockOf(block).HourCapac;
        capacity = ParsedNumber(capacity, text);
        return true;
    }
    switch (field) {
        case ResField::PlanPcs: Plan.Pcs = ParsedNumber(Plan.Pcs, text); return true;
        case ResField::PlanHour: Plan.Hour = ParsedNumber(Plan.Hour, text); return true;
        case ResField::PlanAmountPerTask: Plan.AmountPerTask = ParsedNumber(Plan.AmountPerTask, text); return true;
        case ResField::PlanCost: Plan.Cost = ParsedMoney(Plan.Cost, text); return true;
        case ResField::PlanIncome: Plan.Income = ParsedMoney(Plan.Income, text); return true;
        case ResField::PlanUnitIncome: Plan.UnitIncome = ParsedMoney(Plan.UnitIncome, text); return true;
        case ResField::PlanHourIncome: Plan.HourIncome = ParsedMoney(Plan.HourIncome, text); return true;
        case ResField::PlanAmount: Plan.SetAmount(ParsedNumber(Plan.Amount, text)); return true;
        case ResField::PlanUnitHour: Plan.SetUnitHour(ParsedNumber(Plan.UnitHour, text)); return true;
        case ResField::PlanDayCapac: Plan.SetDayCapac(ParsedNumber(Plan.DayCapac, text), false); return true;
        case ResField::PlanHourCapac:
            if (Plan.SetHourCapac(ParsedNumber(Plan.HourCapac, text), false)) Plan.SetDur(Plan.Dur);
            return true;
        default: break;
    }
    (void)member;
    return false;
}

// --- Slots ---

bool CResourcePool::IsFieldEditable(int field) {
    if (IsLocked()) return false;
    CBaseArray* a = GetFieldArray();
    if (a && !FormulasOff && a->HasFieldText(field)) return false;
    if (HasChildren()) {
        if (field == ResField::Availability || (field >= ResField::AvailH && field <= ResField::Usability) ||
            field == ResField::RemAvailH || field == ResField::RemAvailPcs)
            return false;
    }
    return CBaseHier::IsFieldEditable(field);
}

CCalendarRecord* CResourcePool::GetCalendarRecord() {
    if (CalendarCacheBypass.load() > 0) CalendarCache.store(nullptr);
    if (CCalendarRecord* c = CalendarCache.load()) return c;
    // The pool belongs to no project: an own calendar is looked up among the
    // document's calendars.
    if (CalendarId >= 0) {
        if (CVexoDocBase* doc = GetDoc()) {
            if (auto* cal = dynamic_cast<CCalendar*>(doc->Calendars().FindById(CalendarId))) {
                CalendarCache.store(cal);
                return cal;
            }
        }
    }
    return CBaseHier::GetCalendarRecord();
}

int CResourcePool::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(kTypeName);
    return DataType::Resource;
}

CProjectLink CResourcePool::Proj() {
    if (pArray && pArray->Project) return pArray->Project;
    CVexoDocBase* doc = GetDoc();
    if (!doc) return nullptr;
    if (doc->MasterProject) return doc->MasterProject;
    return CProjectLink(doc->GetProject(-1));
}

void CResourcePool::GetStyleOf(int field, CDrawing& style) {
    switch (field) {
        case kKindBar:
            GiveBarStyle(Bar, style);
            return;
        case kKindText:
            if (auto* t = dynamic_cast<CText*>(&style)) *t = Font;
            return;
        case kKindSymbol:
        case kKindSymbolAlt:
            if (auto* s = dynamic_cast<CDrawingSymbol*>(&style)) *s = Symbol;
            return;
        default: CBaseHier::GetStyleOf(field, style); return;
    }
}

void CResourcePool::SetStyleOf(int field, const CDrawing& style) {
    switch (field) {
        case kKindFill: CBaseHier::SetStyleOf(field, style); break;
        case kKindBar:
            if (const auto* bar = dynamic_cast<const CBar*>(&style)) Bar = *bar;
            else if (const auto* fill = dynamic_cast<const CFill*>(&style)) static_cast<CFill&>(Bar) = *fill;
            Bar.DeleteBrush();
            if (CResourcePoolArray* pool = Pool()) pool->Changed = true;
            break;
        case kKindText:
            if (const auto* t = dynamic_cast<const CText*>(&style)) Font = *t;
            break;
        case kKindSymbol:
        case kKindSymbolAlt:
            if (const auto* s = dynamic_cast<const CDrawingSymbol*>(&style)) Symbol = *s;
            break;
        default: return;
    }
    if (Inherit) ForEachInheritor([&](CRes& r) { r.SetStyleOf(field, style); });
}

namespace {

// The assignment field that takes a resource's style field.
int AssignmentFieldOfStyle(int field) {
    switch (field) {
        case 8: return 8;
        case ResField::Bar: return 165;
        case ResField::Font: return 166;
        case ResField::Symbol: return 174;
        default: return -1;
    }
}

}  // namespace

bool CResourcePool::SetFieldStyle(int field, const CDrawing& style) {
    if (!CBaseHier::SetFieldStyle(field, style)) return false;
    if (field == ResField::Bar)
        if (CResourcePoolArray* pool = Pool()) pool->Changed = true;
    const int own = AssignmentFieldOfStyle(field);
    if (Inherit && own >= 0) ForEachInheritor([&](CRes& r) { r.SetFieldStyle(own, *GetFieldStyle(field)); });
    return true;
}

void CResourcePool::DeclareStyleChange(CEditCommit& step, int field) {
    step.Object(this);
    if (Inherit && AssignmentFieldOfStyle(field) >= 0) ForEachInheritor([&](CRes& r) { step.Object(&r); });
}

TimeValue CResourcePool::GetDateValue(int field, TimeValue* out) {
    TimeValue t = 0;
    if (field == ResField::PlanStart) t = Plan.Start;
    else if (field == ResField::PlanFinish) t = Plan.Finish;
    if (out) *out = t;
    return t;
}

double CResourcePool::GetFieldValue(int field, double* out) {
    double v = 0.0;
    if (CommonFieldValue(field, v)) {
        if (out) *out = v;
        return v;
    }
    Block block;
    BlockMember member;
    DecodeBlockField(field, block, member);
    if (IsUserText(field)) {
        v = 0.0;
    } else if (IsUserNumber(field)) {
        v = Number[static_cast<size_t>(field - ResField::FirstNumber)].Value;
    } else if (IsUserBool(field)) {
        v = Bool[static_cast<size_t>(field - ResField::FirstBool)] ? 1.0 : 0.0;
    } else if (field == ResField::Availability) {
        v = Availability.Value;
    } else if (block != NoBlock && member >= BlockMember::Pcs && member <= BlockMember::HourCost) {
        v = BlockNumber(BlockOf(block), member);
    } else if (field == ResField::ResPoolLevel) {
        v = Level + 1;
    } else if (field == ResField::PlanPct) {
        v = PlanPct.Value;
    } else if (field == ResField::PlanDayCapac) {
        v = Plan.DayCapac;
    } else if (field == ResField::PlanHourCapac) {
        v = Plan.HourCapac;
    } else {
        return CBaseHier::GetFieldValue(field, out);
    }
    if (out) *out = v;
    return v;
}

int CResourcePool::GetFieldText(int field, std::wstring& text) {
    if (CommonFieldText(field, text)) return 1;
    const bool exchange = ExchangeTextMode();
    if (IsUserText(field)) {
        text = Text[static_cast<size_t>(field - ResField::FirstText)];
        return 1;
    }
    if (IsUserNumber(field)) {
        Number[static_cast<size_t>(field - ResField::FirstNumber)].Format(text, FieldDecimals(field));
        return 1;
    }
    if (IsUserBool(field)) {
        text = BoolToText(Bool[static_cast<size_t>(field - ResField::FirstBool)]);
        return 1;
    }
    Block block;
    BlockMember member;
    DecodeBlockField(field, block, member);
    if (block != NoBlock) {
        BlockFieldText(field, block, member, text);
        return 1;
    }
    const bool suffixes = !exchange && !PlainTextMode();
    switch (field) {
        case BaseField::BGStyle: text = Fill().ToString(true); break;
        case ResField::Code: text = Code; break;
        case ResField::Unit: text = Unit; break;
        case ResField::ResMemo: text = ResMemo; break;
        case ResField::MapData: text = MapData; break;
        case ResField::Address1: text = Address1; break;
        case ResField::Address2: text = Address2; break;
        case ResField::Name:
            text.clear();
            if (!exchange && !PlainTextMode() && Level > 0) text.assign(static_cast<size_t>(Level), L' ');
            text += Name;
            break;
        case ResField::Availability: Availability.Format(text, FieldDecimals(field)); break;
        case ResField::CostType: text = Format(L"%d", CostType + 1); break;
        case ResField::IncomeType: text = Format(L"%d", IncomeType + 1); break;
        case ResField::SolidHours: text = BoolToText(SolidHours); break;
        case ResField::SolidAmount: text = BoolToText(SolidAmount); break;
        case ResField::SolidDur: text = BoolToText(SolidDur); break;
        case ResField::SolidCost: text = BoolToText(SolidCost); break;
        case ResField::CalcDur: text = GetAmountModeText(); break;
        case ResField::CalcHours: text = GetHourModeText(); break;
        case ResField::Bar: text = Bar.ToString(); break;
        case ResField::Font: text = Font.ToString(); break;
        case ResField::Symbol:
            if (exchange) text = Symbol.ToString();
            else text.clear();
            break;
        case ResField::DefUnitCost:
        case ResField::DefHourCost:
        case ResField::CalcUnitIncome:
        case ResField::CalcHourIncome: {
            const CCurrency& c = field == ResField::DefUnitCost    ? DefUnitCost
                                 : field == ResField::DefHourCost  ? DefHourCost
                                 : field == ResField::CalcUnitIncome ? CalcUnitIncome
                                                                     : CalcHourIncome;
            const std::wstring symbol = CurrencyText();
            c.Format(text, FieldDecimals(field), &symbol);
            if (text.empty() || !suffixes) break;
            const bool perUnit = field == ResField::DefUnitCost || field == ResField::CalcUnitIncome;
            if (perUnit && !Unit.empty() && Options().ShowQuantityUnits && Options().ShowPriceUnits) text += L"/" + Unit;
            if (!perUnit && Options().ShowPriceUnits) text += L"/" + LoadResString(kHourText);
            break;
        }
        case ResField::ActDurPct: ActDurPct.FormatPercent(text, FieldDecimals(field), false); break;
        case 167: ActCostPct.FormatPercent(text, FieldDecimals(field), true); break;
        case 168: ActIncomePct.FormatPercent(text, FieldDecimals(field), true); break;
        case 169: ActProfitPct.FormatPercent(text, FieldDecimals(field), true); break;
        case 170: ActHourPct.FormatPercent(text, FieldDecimals(field), true); break;
        case 171: ActAmountPct.FormatPercent(text, FieldDecimals(field), true); break;
        case ResField::PlanPct: PlanPct.FormatPercent(text, FieldDecimals(field), true); break;
        case ResField::ActMoment:
            text.clear();
            if (ActMoment >= 1) text = TIME::Format(ActMoment, pArray ? pArray->DateFormat : ProgramDateFormat);
            break;
        case ResField::Hier:
            text.clear();
            if (HasChildren()) text = IsCollapsed ? L"+ " : L"- ";
            text += OutlineNumber;
            break;
        case ResField::IsMaster: text = BoolToText(HasChildren()); break;
        case ResField::ResPoolLevel: text = Format(L"%d", Level + 1); break;
        case ResField::BarText: text = BoolToText(BarText); break;
        case ResField::InUse: text = BoolToText(InUse); break;
        case ResField::TaskCalendar: text = BoolToText(TaskCalendar); break;
        case ResField::Inherit: text = BoolToText(Inherit); break;
        case ResField::Type: text = exchange ? Format(L"%d", Type) : CaptionOf(kTypeCaptions, Type); break;
        case ResField::CostStyle: text = exchange ? Format(L"%d", CostStyle) : CaptionOf(kStyleCaptions, CostStyle); break;
        case ResField::IncomeStyle:
            text = exchange ? Format(L"%d", IncomeStyle) : CaptionOf(kStyleCaptions, IncomeStyle);
            break;
        case ResField::Overload:
            text = exchange ? Format(L"%u", OverloadWord()) : CaptionOf(kPeriodCaptions, Overload);
            break;
        case ResField::AvailPeriod:
            text = exchange ? Format(L"%d", static_cast<int>(AvailPeriod)) : CaptionOf(kPeriodCaptions, AvailPeriod);
            break;
        case ResField::Resources: text = Format(L"%d", Assignments.GetSize()); break;
        case ResField::Proj:
        case 23:
        case 24:
        case ResField::AvailH:
        case ResField::AvailPcs:
        case ResField::OverloadH:
        case ResField::OverloadPcs:
        case ResField::Usability:
        case ResField::RemAvailH:
        case ResField::RemAvailPcs:
        case 196: text.clear(); break;
        default: return CBaseHier::GetFieldText(field, text);
    }
    return 1;
}

bool CResourcePool::SetFieldValue(int field, double value) {
    switch (field) {
        case ResField::PlanStart: Plan.Start = TimeFromNumber(value); break;
        case ResField::PlanFinish: Plan.Finish = TimeFromNumber(value); break;
        case ResField::ResPoolLevel: Level = static_cast<int32_t>(value) - 1; break;
        default: break;
    }
    return true;
}

void CResourcePool::MarkChanged() {
    if (!StampSuspended) SetModifiedTime(TIME::Now());
    if (CResourcePoolArray* pool = Pool()) pool->Changed = true;
}

bool CResourcePool::SetFieldText(int field, std::wstring& text) {
    const bool result = SetOwnFieldText(field, text);
    // An inheriting resource passes the change on to the assignments that
    // inherit from it, by the field of the same name, else by the mapping.
    if (Inherit && field != ResField::Inherit) {
        int target = -1;
        CVexoDocBase* doc = GetDoc();
        CProject* master = doc ? (doc->MasterProject ? doc->MasterProject : doc->GetProject(-1)) : nullptr;
        CBaseArray* a = GetFieldArray();
        if (master && a && static_cast<size_t>(field) < a->CodeNames.size() && !a->CodeNames[static_cast<size_t>(field)].empty())
            target = master->Assignments.FindField(a->CodeNames[static_cast<size_t>(field)], 1);
        if (target < 0) target = AssignmentFieldOf(field);
        if (target >= 0) {
            ForEachInheritor([&](CRes& r) {
                std::wstring t = text;
                r.SetFieldText(target, t);
            });
        }
    }
    return result;
}

bool CResourcePool::SetOwnFieldText(int field, std::wstring& text) {
    GetFieldValue(field);
    MarkChanged();
    if (IsUserText(field)) {
        const int k = field - ResField::FirstText;
        Text[static_cast<size_t>(k)] = text;
        if (CBaseArray* a = GetFieldArray()) a->AddToValueList(k, text);
        return true;
    }
    if (IsUserNumber(field)) {
        Number[static_cast<size_t>(field - ResField::FirstNumber)].Parse(text);
        return true;
    }
    if (IsUserBool(field)) {
        Bool[static_cast<size_t>(field - ResField::FirstBool)] = TextToBool(text);
        return true;
    }
    Block block;
    BlockMember member;
    DecodeBlockField(field, block, member);
    if (block != NoBlock) {
        if (!SetBlockFieldText(field, block, member, text)) return CBaseHier::SetFieldText(field, text);
        return true;
    }
    switch (field) {
        case BaseField::BGStyle:
            SetFillFromText(text);
            break;
        case ResField::Code: {
            // Trimmed before the test, so that a padded copy of another code
            // cannot slip past it.
            std::wstring code = Trim(text);
            CResourcePoolArray* pool = Pool();
            if (pool) {
                CResourcePool* other = pool->FindByCode(code);
                if (other && other != this) pool->MakeUniqueCode(code);
            }
            const std::wstring old = Code;
            SetCode(code);
            RenameCode(old);
            break;
        }
        case ResField::Name: SetName(text); break;
        case ResField::ResMemo: ResMemo = text; break;
        case ResField::MapData: MapData = text; break;
        case ResField::Address1: Address1 = text; break;
        case ResField::Address2: Address2 = text; break;
        case ResField::Availability: Availability.Value = ParsedNumber(Availability.Value, text); break;
        case ResField::DefUnitCost: DefUnitCost.Value = ParsedMoney(DefUnitCost.Value, text); break;
        case ResField::DefHourCost: DefHourCost.Value = ParsedMoney(DefHourCost.Value, text); break;
        case ResField::PlanPct: PlanPct.Value = ParsedNumber(PlanPct.Value, text); break;
        case ResField::Unit: Unit = Trim(text); break;
        case ResField::CostType:
        case ResField::IncomeType: {
            // The types index the ten cost and income totals of the tasks.
            const int v = static_cast<int>(std::clamp<long long>(LeadingInteger(text), 1, BASECALC::kTypes) - 1);
            (field == ResField::CostType ? CostType : IncomeType) = v;
            break;
        }
        case ResField::SolidHours: SolidHours = TextToBool(text); break;
        case ResField::SolidAmount: SolidAmount = TextToBool(text); break;
        case ResField::SolidDur: SolidDur = TextToBool(text); break;
        case ResField::SolidCost: SolidCost = TextToBool(text); break;
        case ResField::CalcDur: ParseAmountMode(text, false); break;
        case ResField::CalcHours: ParseHourMode(text, false); break;
        case ResField::Bar:
            Bar.FromString(text);
            Bar.DeleteBrush();
            break;
        case ResField::Font:
            Font.FromString(text);
            Font.Font.Reset();
            break;
        case ResField::Symbol: Symbol.FromString(text); break;
        case ResField::Hier:
            if (PlainTextMode()) OutlineNumber = text;
            break;
        case ResField::ResPoolLevel: Level = ZeroBasedOfText(text); break;
        case ResField::BarText: BarText = TextToBool(text); break;
        case ResField::InUse: InUse = TextToBool(text); break;
        case ResField::TaskCalendar:
            TaskCalendar = TextToBool(text);
            // Its assignments now work on another calendar: the run follows.
            if (CVexoDocBase* doc = GetDoc()) doc->SetRecalcFlag();
            break;
        case ResField::Inherit: Inherit = TextToBool(text); break;
        case ResField::Type: {
            const int k = CaptionIndex(kTypeCaptions, text);
            Type = k >= 0 ? k : static_cast<int32_t>(LeadingInteger(text));
            break;
        }
        case ResField::CostStyle:
        case ResField::IncomeStyle: {
            const int k = CaptionIndex(kStyleCaptions, text);
            (field == ResField::CostStyle ? CostStyle : IncomeStyle) =
                k >= 0 ? k : static_cast<int32_t>(LeadingInteger(text));
            break;
        }
        case ResField::Overload: {
            const int k = CaptionIndex(kPeriodCaptions, text);
            if (k >= 0) {
                Overload = static_cast<uint16_t>(k);
            } else {
                // The exchange form is the whole packed word: a number beyond
                // the low half is taken as that word, so that it reads back
                // as it was written.
                const long long v = LeadingInteger(text);
                if (v >= 0 && v <= 0xFFFF) Overload = static_cast<uint16_t>(v);
                else SetOverloadWord(static_cast<uint32_t>(v));
            }
            break;
        }
        case ResField::AvailPeriod: {
            const int k = CaptionIndex(kPeriodCaptions, text);
            AvailPeriod = static_cast<uint16_t>(k >= 0 ? k : LeadingInteger(text));
            break;
        }
        default: return CBaseHier::SetFieldText(field, text);
    }
    return true;
}

void CResourcePool::GetUsedSpan(TimeValue& start, TimeValue& finish) const {
    start = UsedStart;
    finish = UsedFinish;
    if (!Options().ActualsWidenDates) return;
    // The recorded actuals widen the span; computed on each call rather than
    // stored, so that readers on several threads write nothing.
    TimeValue earliest = 0;
    for (const CActuals* a : ActualsList) {
        if (!a) continue;
        WidenStart(earliest, a->ActStartDate);
        if (a->ActFinishDate > finish) finish = a->ActFinishDate;
    }
    if (earliest > 0 && (start == 0 || start > earliest)) start = earliest;
}

TimeValue CResourcePool::GetStart() {
    TimeValue start, finish;
    GetUsedSpan(start, finish);
    return start > 0 ? start : Plan.Start;
}

TimeValue CResourcePool::GetFinish() {
    TimeValue start, finish;
    GetUsedSpan(start, finish);
    return finish > 0 ? finish : Plan.Finish;
}

TimeValue CResourcePool::GetStartOrFinish(int which) {
    TimeValue kept = 0;
    switch (which) {
        case DateKind::RemStart: return Rem.Start;
        case DateKind::RemFinish: return Rem.Finish;
        case DateKind::Progress: {
            CProject* p = Proj();
            return p ? p->GetDateValue(kStatusDateField) : 0;
        }
        default: return DateKind::SpanDate(*this, which, kept) ? kept : 0;
    }
}

bool CResourcePool::IsRelatedTo(int kind, CBaseData* other, int index, int flag) {
    if (!other) return false;
    if (other == this) return true;
    switch (kind) {
        case DataType::Place: {
            // The place or any place below it; a work list, not recursion.
            std::vector<CBaseData*> pending{other};
            const size_t cap = other->pArray ? static_cast<size_t>(other->pArray->GetSize()) + 1 : (1u << 20);
            for (size_t k = 0; k < pending.size() && k <= cap; ++k) {
                CBaseData* p = pending[k];
                if (p->IsRelatedTo(DataType::Resource, this, index, flag)) return true;
                if (auto* h = dynamic_cast<CBaseHier*>(p)) {
                    for (CBaseHier* c = h->HasChildren() ? h->FirstChild : nullptr; c; c = c->NextSibling())
                        pending.push_back(c);
                }
            }
            return false;
        }
        case DataType::Task: {
            auto* task = dynamic_cast<CTask*>(other);
            if (!task) return false;
            // The task's chain of assignments; a self link ends it.
            const int cap = task->pArray && task->pArray->Project ? task->pArray->Project->Assignments.GetSize() + 1 : (1 << 30);
            int n = 0;
            for (CBaseHier* h = task->GetFirstRes(); h && n < cap; h = h->NextSibling(), ++n) {
                if (ContainsAssignment(dynamic_cast<CRes*>(h))) return true;
            }
            return false;
        }
        case DataType::Assignment: return ContainsAssignment(dynamic_cast<CRes*>(other));
        case DataType::TaskPool: {
            auto* pool = dynamic_cast<CTaskPool*>(other);
            if (!pool) return false;
            for (const auto& entry : pool->Resources) {
                if (entry && EqualsNoCase(entry->Code, Code)) return true;
            }
            return false;
        }
        case DataType::Calendar: return GetCalendar() == other;
        case DataType::ResourceRegister: {
            if (index < 0 || index >= ResField::UserFields) return false;
            // Register rows are assignment records: text fields from 75.
            std::wstring registerText;
            other->GetFieldText(75 + index, registerText);
            return EqualsNoCase(registerText, Text[static_cast<size_t>(index)]);
        }
        case DataType::WeekTask: {
            auto* w = dynamic_cast<CWeekTask*>(other);
            return w && w->HasResource(Code);
        }
        default: return false;
    }
}

bool CResourcePool::CopyStyleFrom(CBaseData* other, int field) {
    if (other) {
        CStyleFields own{kKindFill, &FillForWrite(), ResField::Bar, &Bar, ResField::Font, &Font};
        own.symbolField = ResField::Symbol;
        own.symbol = &Symbol;
        CopyStyleField(*other, field, own);
    }
    return true;
}

void CResourcePool::GetLabel(std::wstring& text, int mode) {
    if (mode == 3 || mode == 10 || mode == 12 || mode == 19) {
        text = Trim(Code + L"  " + Name);
        return;
    }
    text = Trim(text);
}

void CResourcePool::GetStyle(CStyleRecord& record, int direction) {
    CBaseHier::GetStyle(record, direction);
    if (direction != 0) {
        record.BarText = BarText;
        record.Symbol = Symbol;
    } else {
        BarText = record.BarText;
        Symbol = record.Symbol;
    }
}

bool CResourcePool::IsSummableField(int field) {
    return !(field == ResField::Availability || (field >= ResField::AvailH && field <= ResField::Usability) ||
             field == ResField::RemAvailH || field == ResField::RemAvailPcs);
}

double CResourcePool::GetProgressRatio(int field, int kind) {
    auto ratio = [](double actual, double planned) { return planned == 0.0 ? 0.0 : ValueOrZero(actual / planned); };
    auto in = [field](std::initializer_list<int> fields) {
        return std::find(fields.begin(), fields.end(), field) != fields.end();
    };
    if (in({26, 39, 52, 170, 174}) || kind == 3) return ratio(Act.Hour, Plan.Hour);
    if (in({27, 40, 53, 171, 175}) || kind == 2) return ratio(Act.Amount, Plan.Amount);
    if (in({31, 34, 35, 44, 47, 48, 57, 60, 61, 179, 182, 183}) || kind == 4) return ratio(Act.Cost, Plan.Cost);
    if (in({32, 45, 58, 180}) || kind == 5) return ratio(Act.Income, Plan.Income);
    const double planned = std::min(static_cast<double>(Plan.Dur), kMaxSeconds);
    const double actual = std::min(static_cast<double>(Act.Dur), kMaxSeconds);
    return ratio(actual, planned);
}

int CResourcePool::CompareWithTarget() { return TargetStartOrder(Tgt.Start, Plan.Start); }

bool CResourcePool::IsPeriodEditable(int field, int periodKind) {
    return !HasChildren() && field == ResField::AvailPcs && AvailPeriod == periodKind;
}

void CResourcePool::SetCode(const std::wstring& code) {
    std::wstring old = std::move(Code);
    Code = Trim(code);
    if (CResourcePoolArray* pool = Pool()) pool->NoteCodeChanged(this, old);
}

void CResourcePool::SetName(const std::wstring& name) {
    std::wstring old = std::move(Name);
    Name = name;
    if (CResourcePoolArray* pool = Pool()) pool->NoteNameChanged(this, old);
}

// --- Modes ---

const wchar_t* CResourcePool::AmountModeKeyword(int mode) {
    return mode >= 0 && mode < 7 ? kAmountModeKeywords[mode] : L"";
}

const wchar_t* CResourcePool::HourModeKeyword(int mode) { return mode >= 0 && mode < 3 ? kHourModeKeywords[mode] : L""; }

std::wstring CResourcePool::GetAmountModeText() const {
    if (ExchangeTextMode()) return Format(L"%d", CalcDur);
    return CaptionOf(kAmountModeCaptions, CalcDur);
}

std::wstring CResourcePool::GetHourModeText() const {
    if (ExchangeTextMode()) return Format(L"%d", CalcHours);
    return CaptionOf(kHourModeCaptions, CalcHours);
}

namespace {

// The mode whose caption (or keyword) equals the text; the mode is kept
// when none does. In the exchange form the text is the number.
template <size_t N>
void ParseMode(int32_t& mode, const std::wstring& text, bool byKeyword, const int (&captions)[N],
               const wchar_t* const (&keywords)[N], bool asFloat) {
    if (ExchangeTextMode()) {
        mode = asFloat ? static_cast<int32_t>(std::trunc(LeadingDouble(Trim(text))))
                       : static_cast<int32_t>(LeadingInteger(text));
        return;
    }
    for (size_t m = 0; m < N; ++m) {
        const std::wstring name = byKeyword ? std::wstring(keywords[m]) : LoadResString(captions[m]);
        if (EqualsNoCase(name, text)) {
            mode = static_cast<int32_t>(m);
            return;
        }
    }
}

}  // namespace

void CResourcePool::ParseAmountMode(const std::wstring& text, bool byKeyword) {
    ParseMode(CalcDur, text, byKeyword, kAmountModeCaptions, kAmountModeKeywords, true);
}

void CResourcePool::ParseHourMode(const std::wstring& text, bool byKeyword) {
    ParseMode(CalcHours, text, byKeyword, kHourModeCaptions, kHourModeKeywords, false);
}

// --- Copying ---

void CResourcePool::CopyFrom(const CResourcePool& s) {
    OutlineNumber = s.OutlineNumber;
    SetCode(s.Code);
    CalendarId = s.CalendarId;
    CalendarCache.store(nullptr);
    Unit = Trim(s.Unit);
    SetName(s.Name);
    Plan.CopyFrom(s.Plan);
    Act.CopyFrom(s.Act);
    Rem.CopyFrom(s.Rem);
    Tgt.CopyFrom(s.Tgt);
    Bar = s.Bar;
    Bar.DeleteBrush();
    BarText = s.BarText;
    Font = s.Font;
    Symbol = s.Symbol;
    ActMoment = s.ActMoment;
    Text = s.Text;
    for (size_t k = 0; k < Number.size(); ++k) Number[k].Value = ValueOrZero(s.Number[k].Value);
    Bool = s.Bool;
    PlanPct.Value = ValueOrZero(s.PlanPct.Value);
    CostType = s.CostType;
    IncomeType = s.IncomeType;
    SolidHours = s.SolidHours;
    SolidAmount = s.SolidAmount;
    SolidDur = s.SolidDur;
    SolidCost = s.SolidCost;
    CalcDur = s.CalcDur;
    CalcHours = s.CalcHours;
    DefUnitCost = s.DefUnitCost;
    DefHourCost = s.DefHourCost;
    // The inputs that no calculation rebuilds travel with the copy as well.
    Availability.Value = ValueOrZero(s.Availability.Value);
    ResMemo = s.ResMemo;
    MapData = s.MapData;
    Address1 = s.Address1;
    Address2 = s.Address2;
    ReservedText1 = s.ReservedText1;
    SetFill(s.Fill());
    Line = s.Line;
    ResetTotals();
    ReservedText2 = s.ReservedText2;
    Type = s.Type;
    CostStyle = s.CostStyle;
    IncomeStyle = s.IncomeStyle;
    SetOverloadWord(s.OverloadWord());
    InUse = s.InUse;
    TaskCalendar = s.TaskCalendar;
    Inherit = s.Inherit;
}

// --- Totals ---

void CResourcePool::ZeroTotals() {
    for (auto& n : Number) n.Value = 0.0;
    Plan.Clear();
    Act.Clear();
    Rem.Clear();
    Tgt.Clear();
    if (HasChildren()) Availability.Value = 0.0;
    UsedStart = 0;
    UsedFinish = 0;
    // The latest progress of this run's assignments: kept, it would outlive
    // a progress that was taken back.
    ActMoment = 0;
}

void CResourcePool::ResetTotals() {
    ZeroTotals();
    Assignments.Clear();
    Assignments.Reserve(512);
    WeekTasks.Clear();
}

void CResourcePool::RateInputs::Note(const BASECALC_RES& b) {
    Profit = true;
    if (b.Hour != 0.0 && b.Cost != 0.0) {
        HourCost = true;
        HourCostOf[0] = b.Cost;
        HourCostOf[1] = b.Hour;
    }
    if (b.Amount != 0.0 && b.Cost != 0.0) {
        UnitCost = true;
        UnitCostOf[0] = b.Cost;
        UnitCostOf[1] = b.Amount;
    }
    if (b.Amount != 0.0) {
        UnitHour = true;
        UnitHourOf[0] = b.Hour;
        UnitHourOf[1] = b.Amount;
    }
}

void CResourcePool::RateInputs::Apply(BASECALC_RES& b) const {
    // The sums are those of the last step: its profit is read from them.
    if (Profit) b.Profit = ValueOrZero(b.Income) - ValueOrZero(b.Cost);
    if (HourCost) b.HourCost = ValueOrZero(HourCostOf[0] / HourCostOf[1]);
    if (UnitCost) b.UnitCost = ValueOrZero(UnitCostOf[0] / UnitCostOf[1]);
    if (UnitHour) b.UnitHour = ValueOrZero(UnitHourOf[0] / UnitHourOf[1]);
}

void CResourcePool::CalcBlockRates(BASECALC_RES& b) {
    b.Profit = ValueOrZero(b.Income) - ValueOrZero(b.Cost);
    if (b.Hour != 0.0 && b.Cost != 0.0) b.HourCost = ValueOrZero(b.Cost / b.Hour);
    if (b.Amount != 0.0 && b.Cost != 0.0) b.UnitCost = ValueOrZero(b.Cost / b.Amount);
    if (b.Amount != 0.0) b.UnitHour = ValueOrZero(b.Hour / b.Amount);
}

void CResourcePool::CalcProgressPercents() {
    const double planned = std::min(static_cast<double>(Plan.Dur), kMaxSeconds);
    const double actual = std::min(static_cast<double>(Act.Dur), kMaxSeconds);
    if ((planned == 0.0 && actual == 0.0) || actual > planned) ActDurPct.Value = 100.0;
    else ActDurPct.Value = ValueOrZero(100.0 * actual / planned);
    ActCostPct.Value = Percent(Act.Cost, Plan.Cost);
    ActIncomePct.Value = Percent(Act.Income, Plan.Income);
    ActProfitPct.Value = Percent(Act.Profit, Plan.Profit);
    ActHourPct.Value = Percent(Act.Hour, Plan.Hour);
    ActAmountPct.Value = Percent(Act.Amount, Plan.Amount);
}

void CResourcePool::AddTotalsFrom(CResourcePool& child) {
    if (EqualsNoCase(Unit, child.Unit)) {
        Plan.Amount += child.Plan.Amount;
        Act.Amount += child.Act.Amount;
        Rem.Amount += child.Rem.Amount;
        Tgt.Amount += child.Tgt.Amount;
    }
    Plan.Add(child.Plan);
    Act.Add(child.Act);
    Rem.Add(child.Rem);
    Tgt.Add(child.Tgt);
    Availability.Value = ValueOrZero(Availability.Value) + ValueOrZero(child.Availability.Value);
    for (size_t k = 0; k < Number.size(); ++k) Number[k].Value += ValueOrZero(child.Number[k].Value);
    CalcProgressPercents();
    CalcBlockRates(Plan);
    CalcBlockRates(Act);
    CalcBlockRates(Rem);
    CalcBlockRates(Tgt);
    InUse = child.InUse;
    WidenStart(UsedStart, child.GetStart());
    WidenFinish(UsedFinish, child.GetFinish());
}

void CResourcePool::AddAssignmentTotals(CRes& a) {
    AddAssignmentSums(a);
    CalcProgressPercents();
    CalcBlockRates(Plan);
    CalcBlockRates(Act);
    CalcBlockRates(Rem);
    CalcBlockRates(Tgt);
}

void CResourcePool::AddAssignmentSums(CRes& a) {
    if (EqualsNoCase(Unit, a.Unit)) {
        Plan.Amount += ValueOrZero(a.Plan.Amount);
        Act.Amount += ValueOrZero(a.Act.Amount);
        Rem.Amount += ValueOrZero(a.Rem.Amount);
        Tgt.Amount += ValueOrZero(a.Tgt.Amount);
    }
    Plan.Add(a.Plan);
    Act.Add(a.Act);
    Rem.Add(a.Rem);
    Tgt.Add(a.Tgt);
    if (a.ActMoment > ActMoment) {
        ActMoment = a.ActMoment;
        const TimeValue to = Act.Finish > 0 ? Act.Finish : ActMoment;
        int64_t seconds = 0;
        if (Act.Start > 0 && to > 0) {
            CCalendar* cal = GetCalendar();
            seconds = cal ? cal->GetWorkTime(Act.Start, to) : to - Act.Start;
        }
        Act.SetDur(seconds);
    }
    for (size_t k = 0; k < Number.size(); ++k) Number[k].Value += ValueOrZero(a.Number[k].Value);
    WidenStart(UsedStart, a.GetStart());
    WidenFinish(UsedFinish, a.GetFinish());
}

void CResourcePool::AddWeekTask(CWeekTask& w) {
    const int n = w.CountResources();
    if (n == 0 || !w.HasResource(Code)) return;
    Plan.Hour = ValueOrZero(Plan.Hour + static_cast<double>(w.PlanDuration.Seconds) / 3600.0);
    Plan.Cost = ValueOrZero(Plan.Cost + ValueOrZero(w.PlanCost.Value) / n);
    Act.Hour = ValueOrZero(Act.Hour + static_cast<double>(w.ActDuration.Seconds) / 3600.0);
    Act.Cost = ValueOrZero(Act.Cost + ValueOrZero(w.ActCost.Value) / n);
    WidenStart(Plan.Start, w.GetStart());
    WidenFinish(Plan.Finish, w.GetFinish());
    WidenStart(UsedStart, w.GetStart());
    WidenFinish(UsedFinish, w.GetFinish());
}

void CResourcePool::AddAssignment(CRes& a) {
    AddAssignmentTotals(a);
    if (EqualsNoCase(a.Code, Code) && a.Resource != this) {
        a.Resource = this;
        if (a.Name.empty()) a.Name = Name;
    }
}

bool CResourcePool::ContainsAssignment(const CRes* a) const {
    if (!a) return false;
    if (a->Resource == this) return true;
    // Any resource of the subtree that the assignment is linked to or whose
    // code it names.
    std::vector<const CResourcePool*> pending{this};
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : (1u << 30);
    for (size_t k = 0; k < pending.size() && k <= cap; ++k) {
        const CResourcePool* r = pending[k];
        if (a->Resource == r || EqualsNoCase(r->Code, a->Code)) return true;
        for (CBaseHier* c = r->HasChildren() ? r->FirstChild : nullptr; c; c = c->NextSibling()) {
            if (auto* cr = dynamic_cast<const CResourcePool*>(c)) pending.push_back(cr);
        }
    }
    return false;
}

void CResourcePool::RebuildTotals() {
    const bool summary = HasChildren();
    ZeroTotals();
    if (!summary) Availability.Value = ValueOrZero(Availability.Value);
    // The rates of the blocks are worked out once, from the sums that set
    // them last: after every assignment, as AddAssignmentTotals does, they
    // cost a dozen divisions each time and only the last ones are kept. No
    // step of the sums reads a rate or a percentage, and the percentages
    // are worked out again below.
    RateInputs plan, act, rem, tgt;
    for (CBaseData* d : Assignments) {
        auto* a = dynamic_cast<CRes*>(d);
        if (!a || a->Resource != this) continue;
        AddAssignmentSums(*a);
        plan.Note(Plan);
        act.Note(Act);
        rem.Note(Rem);
        tgt.Note(Tgt);
    }
    plan.Apply(Plan);
    act.Apply(Act);
    rem.Apply(Rem);
    tgt.Apply(Tgt);
    for (CBaseData* d : WeekTasks) {
        if (auto* w = dynamic_cast<CWeekTask*>(d)) AddWeekTask(*w);
    }
    for (CBaseHier* c = summary ? FirstChild : nullptr; c; c = c->NextSibling()) {
        if (auto* cr = dynamic_cast<CResourcePool*>(c)) AddTotalsFrom(*cr);
    }
    CalcHourIncome.Value = Plan.Hour > 0 ? ValueOrZero(Plan.Income / Plan.Hour) : 0.0;
    CalcUnitIncome.Value = Plan.Amount > 0 ? ValueOrZero(Plan.Income / Plan.Amount) : 0.0;
    CalcProgressPercents();
}

void CResourcePool::RollUp() {
    if (CResourcePoolArray* pool = Pool(); pool && pool->DeferRollUp()) return;
    RollUpNow();
}

void CResourcePool::RollUpNow() {
    // Lists that may hold destroyed items are rebuilt with every total.
    if (CResourcePoolArray* pool = Pool(); pool && pool->IsListStale()) {
        pool->RecalcUsage();
        return;
    }
    // Children before their parents, with an explicit stack.
    std::vector<CResourcePool*> order;
    std::vector<CResourcePool*> stack{this};
    const size_t cap = pArray ? static_cast<size_t>(pArray->GetSize()) + 1 : (1u << 30);
    while (!stack.empty() && order.size() <= cap) {
        CResourcePool* r = stack.back();
        stack.pop_back();
        order.push_back(r);
        for (CBaseHier* c = r->HasChildren() ? r->FirstChild : nullptr; c; c = c->NextSibling()) {
            if (auto* cr = dynamic_cast<CResourcePool*>(c)) stack.push_back(cr);
        }
    }
    for (size_t k = order.size(); k-- > 0;) order[k]->RebuildTotals();
    size_t steps = 0;
    for (CBaseHier* p = Parent; p && p != this && steps <= cap; p = p->Parent == p ? nullptr : p->Parent, ++steps) {
        if (auto* pr = dynamic_cast<CResourcePool*>(p)) pr->RebuildTotals();
    }
}

// --- Assignments ---

int CResourcePool::AssignmentFieldOf(int field) {
    switch (field) {
        case 25:
        case 164:
        case 195: return 23;
        case 26:
        case 163:
        case 194: return 24;
        case 161:
        case 162: return field;
        default: break;
    }
    if (field >= 27 && field <= 35) return field - 2;
    if (field >= 38 && field <= 48) return field - 2;
    if (field >= 51 && field <= 61) return field + 11;
    if (field >= 94 && field <= 124) return field + 11;
    return -1;
}

double CResourcePool::SumAssignmentField(int selector, int resourceField, const std::wstring& list) {
    if (selector <= 3000) return 0.0;
    const int field = AssignmentFieldOf(resourceField);
    if (field < 0) return 0.0;
    if (CResourcePoolArray* pool = Pool()) pool->EnsureListsCurrent();
    CSortStringArray texts;
    SplitList(texts, list, L";", false);
    SortNoCase(texts);
    double sum = 0.0;
    std::wstring text;
    for (CBaseData* d : Assignments) {
        if (!d) continue;
        text.clear();
        d->GetFieldText(selector - 3000, text);
        if (FindNoCase(texts, text) >= 0) sum += ValueOrZero(d->GetFieldValue(field));
    }
    return sum;
}

template <class F>
void CResourcePool::ForEachInheritor(F f) {
    if (CResourcePoolArray* pool = Pool()) pool->EnsureListsCurrent();
    for (CBaseData* d : Assignments) {
        auto* a = dynamic_cast<CRes*>(d);
        if (a && a->Inherit) f(*a);
    }
}

void CResourcePool::RenameCode(const std::wstring& oldCode) {
    if (EqualsNoCase(oldCode, Code)) return;
    CVexoDocBase* doc = GetDoc();
    if (!doc) return;
    CResourcePoolArray* pool = Pool();
    std::vector<CResourcePool*> left;
    std::unordered_set<const CBaseData*> listed(Assignments.begin(), Assignments.end());
    const std::wstring code = Trim(Code);
    if (!pool) return;
    // Codes from files may repeat: an assignment another resource answers
    // for (the first of a code in outline order) stays with that one.
    CResourcePool* const oldOwner = pool->FindByCode(oldCode);
    CResourcePool* const newOwner = pool->FindByCode(Code);
    pool->ForEachAssignment([&](CRes& a) {
        if (a.Resource != this) {
            const bool namesNew = EqualsNoCase(a.Code, Code);
            if (!namesNew && !EqualsNoCase(a.Code, oldCode)) return;
            CResourcePool* owner = namesNew ? newOwner : oldOwner;
            if (owner && owner != this) return;
        }
        a.Code = code;
        if (a.Resource != this) {
            CResourcePool* before = a.Resource;
            a.Resource = this;
            // Only a resource still in the pool is rolled up again.
            if (before && std::find(left.begin(), left.end(), before) == left.end() && pool->IndexOf(before) >= 0)
                left.push_back(before);
        }
        if (listed.insert(&a).second) Assignments.Append(&a);
    });
    for (CResourcePool* r : left) r->RollUp();
    RollUp();
    for (int p = 0; p < doc->Projects().GetSize(); ++p) {
        if (CProject* project = doc->GetProject(p)) project->Assignments.LinkToResourcePools(-1);
    }
}

}  // namespace lumora
