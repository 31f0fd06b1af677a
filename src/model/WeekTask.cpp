#include "model/WeekTask.h"

#include <algorithm>

#include "model/Calendar.h"
#include "model/Globals.h"
#include "model/Time.h"
#include "model/VexoData.h"
#include "platform/Resources.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CWeekTask, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CWeekTaskArray, CHierArray)

namespace {

inline double V0(double v) { return ValueOrZero(v); }

// The day periods of the day of t: the intervals of that weekday.
const CWorkDay& PeriodsOf(const CWorkWeek& week, TimeValue t) { return week.GetDay(t); }

// The number of periods a day has.
int PeriodCount(const CWorkDay& day) { return std::clamp<int>(day.LastInterval, 0, 4); }

}  // namespace

CWeekTask::CWeekTask() {
    const TimeValue monday = TIME::StartOfWeek(TIME::Now());
    SetStart(monday);
    SetFinish(monday + kSecondsPerWeek - 1);
    const auto& presets = Options().DayPeriodPresets;
    if (!presets.empty()) DayPeriodSet = presets.front();
}

CWeekTask::~CWeekTask() = default;

int CWeekTask::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(34706);
    return DataType::WeekTask;
}

int CWeekTask::GetProgressState() {
    if (ActStart < 1) return 0;
    return ActFinish < 1 ? 1 : 2;
}

void CWeekTask::GetStyleOf(int field, CDrawing& style) {
    switch (field) {
        case 17:
            if (auto* b = dynamic_cast<CBar*>(&style)) *b = Bar;
            break;
        case 18:
            if (auto* t = dynamic_cast<CText*>(&style)) *t = Font;
            break;
        case 19:
            if (auto* l = dynamic_cast<CLine*>(&style)) *l = Line;
            break;
        default: CBaseHier::GetStyleOf(field, style); break;
    }
}

void CWeekTask::SetStyleOf(int field, const CDrawing& style) {
    if (IsLocked()) return;
    if (field != BaseField::BGStyle && field != 17 && field != 18 && field != 19 && field != 138) return;
    if (!StampSuspended) SetModifiedTime();
    switch (field) {
        case 17:
            if (const auto* b = dynamic_cast<const CBar*>(&style)) Bar = *b;
            break;
        case 18:
            if (const auto* t = dynamic_cast<const CText*>(&style)) Font = *t;
            break;
        case 19:
        case 138:
            if (const auto* l = dynamic_cast<const CLine*>(&style)) Line = *l;
            break;
        default: CBaseHier::SetStyleOf(field, style); break;
    }
}

CWeekTask& CWeekTask::CopyFrom(const CWeekTask& o) {
    if (&o == this) return *this;
    const int32_t ownId = Id;
    CBaseArray* ownArray = pArray;
    CopyBase(o);
    Id = ownId;
    pArray = ownArray;
    Code = o.Code;
    Name = o.Name;
    Type = o.Type;
    Task = o.Task;
    TaskId = o.TaskId;
    Reserved1[0] = o.Reserved1[0];
    Reserved1[1] = o.Reserved1[1];
    Place = o.Place;
    PlaceId = o.PlaceId;
    Line = o.Line;
    PlanAmount = o.PlanAmount;
    ActAmount = o.ActAmount;
    PlanHours = o.PlanHours;
    ActHours = o.ActHours;
    PlanDuration = o.PlanDuration;
    ActDuration = o.ActDuration;
    PlanCost.Value = V0(o.PlanCost.Value);
    ActCost.Value = V0(o.ActCost.Value);
    EarlyStart = o.EarlyStart;
    EarlyFinish = o.EarlyFinish;
    ActStart = o.ActStart;
    ActMoment = o.ActMoment;
    ActFinish = o.ActFinish;
    Bools.Value = o.Bools.Value;
    std::copy(std::begin(o.Text), std::end(o.Text), std::begin(Text));
    std::copy(std::begin(o.Start), std::end(o.Start), std::begin(Start));
    std::copy(std::begin(o.Finish), std::end(o.Finish), std::begin(Finish));
    std::copy(std::begin(o.Number), std::end(o.Number), std::begin(Number));
    DayPeriodSet = o.DayPeriodSet;
    Unit = o.Unit;
    OnSchedule = o.OnSchedule;
    Finished = o.Finished;
    StartPos = o.StartPos;
    EndPos = o.EndPos;
    OnScheduleNo = o.OnScheduleNo;
    OnScheduleYes = o.OnScheduleYes;
    Font = o.Font;
    Bar = o.Bar;
    Fill = o.Fill;
    BarText = o.BarText;
    PlaceText = o.PlaceText;
    MapData = o.MapData;
    MapText = o.MapText;
    if (PeriodStart == 0 || PeriodStart > o.PeriodStart) PeriodStart = o.PeriodStart;
    if (PeriodFinish == 0 || PeriodFinish < o.PeriodFinish) PeriodFinish = o.PeriodFinish;
    return *this;
}

// --- Dates ---

int64_t CWeekTask::WorkTime(TimeValue from, TimeValue to) {
    if (CCalendar* cal = GetCalendar()) return cal->GetWorkTime(from, to);
    return to - from;
}

void CWeekTask::SetStart(TimeValue t) {
    if (t > 0) {
        // Also a day without periods begins at its first interval's start.
        EarlyStart = DayStartOf(t) + PeriodsOf(DayPeriodSet.Week, t).Start[0];
    } else {
        EarlyStart = t;
    }
    CalcFinish();
}

void CWeekTask::SetFinish(TimeValue t) {
    if (t < 1) {
        EarlyFinish = t;
        return;
    }
    const TimeValue d = DayStartOf(t);
    const CWorkDay& day = PeriodsOf(DayPeriodSet.Week, t);
    const int n = PeriodCount(day);
    if (n == 0) {
        EarlyFinish = d;
        return;
    }
    // A period whose end is 0 ends the day's run of periods.
    int last = n - 1;
    for (int k = 0; k + 1 < n; ++k) {
        if (day.End[k + 1] == 0) {
            last = k;
            break;
        }
    }
    // An end stored as 23:59:59 is midnight.
    EarlyFinish = d + day.EffectiveEnd(last);
}

void CWeekTask::CalcDuration() { PlanDuration = CPeriod(CapDuration(WorkTime(EarlyStart, EarlyFinish))); }

void CWeekTask::CalcFinish() {
    if (CCalendar* cal = GetCalendar()) EarlyFinish = cal->AddWorkTime(EarlyStart, PlanDuration.Seconds);
    else EarlyFinish = EarlyStart + PlanDuration.Seconds;
}

// --- Crew ---

void CWeekTask::GetResourceNames(CSortStringArray& names) const {
    names.clear();
    for (const std::wstring& piece : CSortStringArray(Res)) {
        if (!piece.empty()) names.push_back(piece);
    }
}

int CWeekTask::CountResources() const {
    CSortStringArray names;
    GetResourceNames(names);
    return static_cast<int>(names.size());
}

bool CWeekTask::HasResource(const std::wstring& name) const {
    if (Res.empty()) return false;
    CSortStringArray names;
    GetResourceNames(names);
    return StringListMatch(names, name);
}

bool CWeekTask::RemoveResource(const std::wstring& name) {
    CSortStringArray names;
    GetResourceNames(names);
    for (auto it = names.begin(); it != names.end(); ++it) {
        if (EqualsNoCase(*it, name)) {
            names.erase(it);
            break;
        }
    }
    Res.clear();
    for (const std::wstring& n : names) {
        if (!Res.empty()) Res += L';';
        Res += n;
    }
    if (Res.empty()) {
        PlanHours.Value = 0;
        ActHours.Value = 0;
    } else {
        CalcPlanHours();
        CalcActHours();
    }
    return true;
}

void CWeekTask::CalcPlanHours() {
    const int n = CountResources();
    PlanHours.Value = n > 0 ? static_cast<double>(PlanDuration.Seconds) * n / 3600.0 : 0.0;
}

void CWeekTask::CalcActHours() {
    const int n = CountResources();
    ActHours.Value = n > 0 ? static_cast<double>(ActDuration.Seconds) * n / 3600.0 : 0.0;
}

// --- CWeekTaskArray ---

CWeekTaskArray::CWeekTaskArray() : CHierArray(kFieldCount) {
    TypeName = L"WeekTask";
    DateFormat = L"%d.%m.%y";
}

CBaseData* CWeekTaskArray::NewElement() {
    auto* w = new CWeekTask;
    w->pArray = this;
    return w;
}

}  // namespace lumora
