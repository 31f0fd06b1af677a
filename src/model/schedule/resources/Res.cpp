#include "model/schedule/resources/Res.h"

#include <algorithm>

#include "model/records/BaseArray.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/UsageItems.h"
#include "platform/Resources.h"
#include "platform/SlabPool.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CRes, CBaseHier)

const wchar_t* const CRes::kAmountModeKeywords[AmountMode::kCount] = {
    L"NoDur", L"TasksDur", L"TasksStart", L"TasksEnd", L"Linked", L"NoAdjust", L"Shared task amount"};
const int CRes::kAmountModeCaptions[AmountMode::kCount] = {442, 443, 444, 445, 446, 34388, 34575};
const wchar_t* const CRes::kHourModeKeywords[HourMode::kCount] = {L"NoHours", L"SumHoursToTask", L"DoNotSumToTask"};
const int CRes::kHourModeCaptions[HourMode::kCount] = {447, 448, 449};
const int CRes::kStyleCaptions[CostStyleKind::kCount] = {34592, 34593, 34594, 34595};

void* CRes::operator new(size_t size) { return SlabNew<CRes>(size); }

void CRes::operator delete(void* res, size_t size) { SlabDelete<CRes>(res, size); }

CRes::CRes() {
    Bar.SetColor(0xFF00FFFFu);
}

CRes::~CRes() {
    CUsageItems::NoteDestroyed();
}

// --- Model-object slots ---

int CRes::GetProgressState() {
    if (Act.Start < 1) return 0;
    return Act.Finish < 1 ? 1 : 2;
}

CCalendarRecord* CRes::GetCalendarRecord() {
    // An assignment that names no calendar (its resource had none) has none
    // that could differ from its task's: falling back to the project's
    // would date the crew of a site calendar's task on another calendar.
    // The resource's switch governs all of its assignments.
    if ((TaskCalendar || CalendarId < 0 || (Resource && Resource->TaskCalendar)) && Task) {
        if (CCalendar* c = TaskCalendarPtr()) return c;
    }
    return CBaseHier::GetCalendarRecord();
}

int CRes::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(107);
    return IsRegister ? DataType::ResourceRegister : DataType::Assignment;
}

TimeValue CRes::GetStart() { return RegisterStart >= 1 ? RegisterStart : Plan.Start; }

TimeValue CRes::GetFinish() { return RegisterFinish >= 1 ? RegisterFinish : Plan.Finish; }

CPeriod CRes::GetDuration() { return CPeriod(CapDuration(Plan.Dur)); }

TimeValue& CRes::GetProgressPoint(TimeValue& out, TimeValue statusDate, int, int) {
    if (Act.Finish >= 1) out = std::max(Act.Finish, statusDate);
    else if (Act.Start != 0 && ActMoment > 0) out = ActMoment;
    else if (Act.Start == 0 && Plan.Start < statusDate) out = Plan.Start;
    else out = statusDate;
    return out;
}

// --- Record ---

void CRes::CopyFrom(const CRes& o) {
    Code = Trim(o.Code);
    SetResourceLink(o.Resource);
    Name = o.Name;
    CalendarId = o.CalendarId;
    CalendarCache.store(nullptr);
    if (!o.Unit.empty()) Unit = Trim(o.Unit);
    CostType = o.CostType;
    IncomeType = o.IncomeType;
    SpareText = o.SpareText;
    SolidHours = o.SolidHours;
    SolidAmount = o.SolidAmount;
    SolidDur = o.SolidDur;
    SolidCost = o.SolidCost;
    SolidUnitHour = o.SolidUnitHour;
    BarText = o.BarText;
    CalcDur = o.CalcDur;
    CalcHours = o.CalcHours;
    DurationShare = o.DurationShare;
    ActMoment = o.ActMoment;
    SymbolNo = o.SymbolNo;
    Lead = CPeriod(CapDuration(o.Lead.Seconds));
    SetFill(o.Fill());
    Plan.CopyFrom(o.Plan);
    Rem.CopyFrom(o.Rem);
    Act.CopyFrom(o.Act);
    Tgt.CopyFrom(o.Tgt);
    Bar = o.Bar;
    Font = o.Font;
    Line = o.Line;
    Symbol = o.Symbol;
    for (int i = 0; i < kUserFields; ++i) {
        Text[i] = o.Text[i];
        Number[i] = o.Number[i];
        Bool[i] = o.Bool[i];
    }
    for (int i = 0; i < kUserDates; ++i) {
        Start[i] = o.Start[i];
        Finish[i] = o.Finish[i];
    }
    Type = o.Type;
    CostStyle = o.CostStyle;
    IncomeStyle = o.IncomeStyle;
    TaskCalendar = o.TaskCalendar;
    Inherit = o.Inherit;
}

void CRes::SetResourceLink(CResourcePool* resource) {
    if (resource == Resource) return;
    CResourcePool* old = Resource;
    Resource = resource;
    ResourceRecalcTotals(old);
    ResourceRecalcTotals(resource);
}

bool CRes::CompareTextField(const CRes& other, int i) const {
    if (i < 0 || i >= kUserFields) return false;
    return EqualsNoCase(Text[i], other.Text[i]);
}

// --- Locks ---

bool CRes::IsHoursLocked() const {
    if (LockOverride()) return false;
    const CVexoDocBase* doc = Doc();
    return SolidHours || (doc && doc->LockedHours);
}

bool CRes::IsCostLocked() const {
    if (LockOverride()) return false;
    const CVexoDocBase* doc = Doc();
    return SolidCost || (doc && doc->LockedCosts);
}

bool CRes::IsPcsLocked() const {
    if (LockOverride()) return false;
    const CVexoDocBase* doc = Doc();
    return doc && doc->LockedPcs;
}

bool CRes::IsUnitHourLocked() const {
    if (LockOverride()) return false;
    const CVexoDocBase* doc = Doc();
    return SolidUnitHour || (doc && doc->LockedUnitHour);
}

// --- Modes and styles ---

void CRes::SetAmountMode(int mode) {
    CalcDur = mode;
    if (mode == AmountMode::NoDur) {
        Plan.Pcs = 0;
        Plan.Hour = 0;
        Plan.Dur = 0;
        Plan.UnitHour = 0;
        Plan.HourCost = 0;
    }
    if (Task) {
        TaskZeroMilestoneDuration();
        TaskCalcDates();
        TaskCalcResourceDuration();
    }
}

void CRes::SetHourMode(int mode) {
    const int old = CalcHours;
    CalcHours = mode;
    BASECALC_RES* blocks[4] = {&Plan, &Act, &Rem, &Tgt};
    if (mode == HourMode::NoHours) {
        for (BASECALC_RES* b : blocks) {
            b->Hour = 0;
            b->UnitHour = 0;
            b->Pcs = 0;
            b->Pct = 0;
        }
        return;
    }
    for (BASECALC_RES* b : blocks) {
        if (old == HourMode::NoHours) b->Pcs = 1.0;
        b->Pct = 100.0;
    }
}

namespace {

// The index of the first entry equal to the text ignoring case; -1 if none.
template <size_t N>
int MatchMode(const std::wstring& text, const wchar_t* const (&keywords)[N], const int (&captions)[N], bool useKeywords) {
    for (size_t i = 0; i < N; ++i) {
        const std::wstring entry = useKeywords ? std::wstring(keywords[i]) : LoadResString(captions[i]);
        if (EqualsNoCase(text, entry)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

bool CRes::SetAmountModeFromText(const std::wstring* text, bool keywords) {
    if (!text) return false;
    if (TextImportMode) {
        if (*text == L"1") return SetAmountMode(AmountMode::TasksStart), true;
        if (*text == L"0") return SetAmountMode(AmountMode::TasksDur), true;
        if (text->empty()) return SetAmountMode(AmountMode::NoDur), true;
    }
    if (TextMode->Numeric) {
        CalcDur = static_cast<int32_t>(LeadingInteger(*text));
        return true;
    }
    const int mode = MatchMode(*text, kAmountModeKeywords, kAmountModeCaptions, keywords);
    if (mode < 0) return false;
    SetAmountMode(mode);
    return true;
}

bool CRes::SetHourModeFromText(const std::wstring* text, bool keywords) {
    if (!text) return false;
    if (TextImportMode) {
        int mode = -1;
        if (*text == L"1") mode = HourMode::SumHoursToTask;
        else if (*text == L"0") mode = HourMode::DoNotSumToTask;
        else if (text->empty()) mode = HourMode::NoHours;
        if (mode >= 0) {
            SetHourMode(mode);
            TaskCalcWork();
            return true;
        }
    }
    if (TextMode->Numeric) {
        CalcHours = static_cast<int32_t>(LeadingInteger(*text));
        return true;
    }
    const int mode = MatchMode(*text, kHourModeKeywords, kHourModeCaptions, keywords);
    if (mode < 0) return false;
    SetHourMode(mode);
    TaskCalcWork();
    return true;
}

void CRes::SetCostStyle(int style) {
    switch (style) {
        case CostStyleKind::Automatic:
            Plan.CalcHourCost();
            Plan.CalcUnitCost();
            break;
        case CostStyleKind::Entered:
            Plan.HourCost = 0;
            Plan.UnitCost = 0;
            break;
        case CostStyleKind::FromHours: Plan.CalcHourCost(); break;
        case CostStyleKind::FromAmount: Plan.CalcUnitCost(); break;
        default: break;
    }
    CostStyle = style;
    CalcCost();
}

void CRes::SetIncomeStyle(int style) {
    switch (style) {
        case CostStyleKind::Automatic:
            Plan.CalcHourIncome();
            Plan.CalcUnitIncome();
            break;
        case CostStyleKind::Entered:
            Plan.HourIncome = 0;
            Plan.UnitIncome = 0;
            break;
        case CostStyleKind::FromHours: Plan.CalcHourIncome(); break;
        case CostStyleKind::FromAmount: Plan.CalcUnitIncome(); break;
        default: break;
    }
    IncomeStyle = style;
    CalcIncome();
}

void CRes::SetCostType(int type) {
    const int old = CostType;
    CostType = type;
    if (!Task) return;
    if (old >= 0 && old <= 9) TaskClearTypeSums(old, false);
    TaskCalcPlanCost();
}

void CRes::SetIncomeType(int type) {
    const int old = IncomeType;
    IncomeType = type;
    if (!Task) return;
    if (old >= 0 && old <= 9) TaskClearTypeSums(old, true);
    TaskCalcPlanCost();
}

// --- Small helpers ---

CVexoDocBase* CRes::Doc() const { return pArray ? pArray->GetReachableDoc() : nullptr; }

CProject* CRes::OwnerProject() const { return pArray ? pArray->Project : nullptr; }

void CRes::MarkChanged() { Modified = true; }

bool CRes::CalcSuspended() const {
    const CProject* p = OwnerProject();
    const CVexoDocBase* doc = Doc();
    return (p && p->CalcSuspended) || (doc && doc->CalcSuspended);
}

void CRes::ZeroPlanHoursIfNoHours() {
    if (CalcHours != HourMode::NoHours) return;
    Plan.Hour = 0;
    Plan.Pcs = 0;
}

void CRes::PlanHoursFollowDuration() {
    if (CalcHours == HourMode::NoHours) {
        Plan.Hour = 0;
        Plan.Pcs = 0;
    } else if (!IsHoursLocked()) {
        Plan.CalcHours();
    }
}

bool CRes::CostFromHoursAllowed() const {
    return (!IsCostLocked() && CostStyle == CostStyleKind::FromHours) || CostStyle == CostStyleKind::Automatic;
}

int64_t CRes::WorkBetween(TimeValue from, TimeValue to) {
    const CCalendar* cal = GetCalendar();
    return cal ? cal->GetWorkTime(from, to) : to - from;
}

TimeValue CRes::AddWork(TimeValue start, int64_t seconds) {
    const CCalendar* cal = GetCalendar();
    return cal ? cal->AddWorkTime(start, seconds) : start + seconds;
}

TimeValue CRes::SubtractWork(TimeValue finish, int64_t seconds) {
    const CCalendar* cal = GetCalendar();
    return cal ? cal->SubtractWorkTime(finish, seconds) : finish - seconds;
}

TimeValue CRes::GetRangeStart() const { return RangeStart >= 1 ? RangeStart : Plan.Start; }

TimeValue CRes::GetRangeFinish() const { return RangeFinish >= 1 ? RangeFinish : Plan.Finish; }

}  // namespace lumora
