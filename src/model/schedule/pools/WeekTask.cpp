#include "model/schedule/pools/WeekTask.h"

#include <algorithm>
#include <unordered_set>

#include "model/schedule/resources/Actuals.h"
#include "model/schedule/resources/UsageItems.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "model/schedule/project/Project.h"
#include "model/records/StyleKind.h"
#include "model/schedule/pools/WeekTaskField.h"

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

CWeekTask::~CWeekTask() { CUsageItems::NoteDestroyed(); }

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
        case StyleKind::Bar:
            if (auto* b = dynamic_cast<CBar*>(&style)) *b = Bar;
            break;
        case StyleKind::Text:
            if (auto* t = dynamic_cast<CText*>(&style)) *t = Font;
            break;
        case StyleKind::Line:
            if (auto* l = dynamic_cast<CLine*>(&style)) *l = Line;
            break;
        default: CBaseHier::GetStyleOf(field, style); break;
    }
}

void CWeekTask::SetStyleOf(int field, const CDrawing& style) {
    if (IsLocked()) return;
    if (field != BaseField::BGStyle && field != StyleKind::Bar && field != StyleKind::Text && field != StyleKind::Line &&
        field != WeekTaskField::Line)
        return;
    if (!StampSuspended) SetModifiedTime();
    switch (field) {
        case StyleKind::Bar:
            if (const auto* b = dynamic_cast<const CBar*>(&style)) Bar = *b;
            break;
        case StyleKind::Text:
            if (const auto* t = dynamic_cast<const CText*>(&style)) Font = *t;
            break;
        case StyleKind::Line:
        case WeekTaskField::Line:
            if (const auto* l = dynamic_cast<const CLine*>(&style)) Line = *l;
            break;
        default: CBaseHier::SetStyleOf(field, style); break;
    }
}

bool CWeekTask::CopyStyleFrom(CBaseData* other, int field) {
    if (other && !IsLocked()) CopyFieldStyleFrom(*other, field);
    return true;
}

CPlace* CWeekTask::GetPlace() {
    if (Place) return Place;
    if (!Task) return nullptr;
    if (PlaceId >= 0) {
        CVexoDocBase* doc = GetDoc();
        return doc ? dynamic_cast<CPlace*>(doc->GetPlaceArray().FindById(PlaceId)) : nullptr;
    }
    return Task->GetPlace();
}

bool CWeekTask::IsRelatedTo(int kind, CBaseData* other, int depth, int flag) {
    switch (kind) {
        case DataType::WeekTask:
            if (other == this) return true;
            break;
        case DataType::Task:
            if (other && other == Task) return true;
            break;
        case DataType::Place:
            if (other && other == GetPlace()) return true;
            break;
        case DataType::Resource:
            // The crew names resources by their codes (as the resources' usage
            // reads it) or by their names.
            if (other && (HasResource(other->FieldText(10)) || HasResource(other->FieldText(11)))) return true;
            break;
        default: break;
    }
    return Task ? Task->IsRelatedTo(kind, other, depth, flag) : false;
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
    SetFill(o.Fill());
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

// --- Field values ---

double CWeekTask::GetFieldValue(int f, double* out) {
    double v = 0;
    if (f >= 0 && GetFormulaValue(f, v)) {
        v = V0(v);
        if (f >= 109 && f < 109 + kNumbers) Number[f - 109].Value = v;
    } else if (f >= 0 && IsInIdList(f)) {
        v = CalcPeriodValue(f, 0, 0);
    } else if (f >= 109 && f < 109 + kNumbers) {
        v = Number[f - 109].Value;
    } else {
        switch (f) {
            case WeekTaskField::PlanAmount: v = PlanAmount.Value; break;
            case WeekTaskField::ActAmount: v = ActAmount.Value; break;
            case WeekTaskField::PlanDuration:
            case WeekTaskField::ActDuration: {
                // The duration in the record's duration unit.
                CCalendar* cal = GetCalendar();
                double divisor = CPeriod::FormatDivisor(GetDurationUnit(), cal);
                if (divisor == 0.0) divisor = CPeriod::FormatDivisor(GetDurationUnit(), nullptr);
                const int64_t s = f == 17 ? PlanDuration.Seconds : ActDuration.Seconds;
                v = static_cast<double>(s) / divisor;
                break;
            }
            case WeekTaskField::PlanHours: v = PlanHours.Value; break;
            case WeekTaskField::ActHours: v = ActHours.Value; break;
            case WeekTaskField::PlanCost: v = PlanCost.Value; break;
            case WeekTaskField::ActCost: v = ActCost.Value; break;
            case WeekTaskField::StartPos: v = StartPos.Value; break;
            case WeekTaskField::EndPos: v = EndPos.Value; break;
            case WeekTaskField::OnSchedule: v = OnSchedule; break;
            case WeekTaskField::TT: v = TT.Value; break;
            case WeekTaskField::OnScheduleYes: v = OnScheduleYes; break;
            case WeekTaskField::OnScheduleNo: v = OnScheduleNo; break;
            case WeekTaskField::ForecastAmount: v = ForecastAmount.Value; break;
            case WeekTaskField::ForecastRemAmount: v = ForecastRemAmount.Value; break;
            case WeekTaskField::RemPlanAmount: v = RemPlanAmount.Value; break;
            default: break;
        }
    }
    v = V0(v);
    if (out) *out = v;
    return v;
}

TimeValue CWeekTask::GetDateValue(int f, TimeValue* out) {
    TimeValue t = 0;
    // A summary's date field with a roll-up setting has no date of its own.
    CBaseArray* a = GetFieldArray();
    const bool rolledUp = a && f >= 0 && f < a->GetFieldCount() && HasChildren() &&
                          (*a->GetFieldBits(f) & FieldBit::Date) && a->GetMasterFieldSetting(f) != 0;
    if (!rolledUp && f >= 0 && GetFormulaDate(f, t)) {
    } else if (!rolledUp) {
        if (f >= 60 && f < 60 + kDates) t = Start[f - 60];
        else if (f >= 120 && f < 120 + kDates) t = Finish[f - 120];
        else if (f == 23) t = EarlyStart;
        else if (f == 24) t = EarlyFinish;
        else if (f == 25) t = ActStart;
        else if (f == 26) t = ActFinish;
        else if (f == 27) t = ActMoment;
        else if (f == 107) t = Task ? Task->Plan.Start : 0;
        else if (f == 108) t = Task ? Task->Plan.Finish : 0;
    }
    if (out) *out = t;
    return t;
}

bool CWeekTask::GetRatioTerms(int field, double& yes, double& total, TimeValue start, TimeValue finish) {
    if (field != 119) return false;
    OnScheduleYes = 0;
    OnScheduleNo = 0;
    yes = 0;
    total = 0;
    for (const CActuals* a : CActualsList) {
        if (!a || a->Field != 102) continue;
        if (start != 0 && a->ActStartDate != start) continue;
        if (finish != 0 && std::llabs(a->ActFinishDate - finish) >= 2) continue;
        total += 1;
        if (a->Value.Value == 1.0) yes += 1;
    }
    return true;
}

// --- Periods ---

bool CWeekTask::IsOwnPeriod(const CActuals* a) const { return a && a->WeekTask == this && !a->Res; }

CActuals* CWeekTask::FindPeriod(TimeValue from, TimeValue to, int field, bool exactOnly) {
    for (CActuals* a : CActualsList) {
        if (!IsOwnPeriod(a) || a->Field != field) continue;
        if (from != 0 && a->ActStartDate != from) continue;
        if (to != 0 && a->ActFinishDate != to && a->ActFinishDate != to - 1) continue;
        return a;
    }
    if (exactOnly) return nullptr;
    CActuals* found = nullptr;
    int count = 0;
    for (CActuals* a : CActualsList) {
        if (!IsOwnPeriod(a) || a->Field != field) continue;
        if (from != 0 && DayStartOf(a->ActStartDate) != DayStartOf(from)) continue;
        if (to != 0 && DayStartOf(a->ActFinishDate) != DayStartOf(to)) continue;
        found = a;
        ++count;
    }
    return count == 1 ? found : nullptr;
}

double CWeekTask::CalcPeriodValue(int field, double& sum, TimeValue from, TimeValue to, int& state, int& flag) {
    sum = 0;
    const CWorkWeek& week = DayPeriodSet.Week;
    for (const CActuals* a : CActualsList) {
        if (!a || a->Field != field) continue;
        if (state == 0) state = 1;
        TimeValue s = a->ActStartDate;
        TimeValue f = a->ActFinishDate;
        if (from != 0 || to != 0) {
            if (s > to || f < from || std::min(f, to) - std::max(s, from) < 1) continue;
        }
        const double v = V0(a->Value.Value);
        flag = 0;
        state = 2;
        const int64_t whole = week.GetWorkTime(s, f);
        // The part of the actual that lies in the span, by working time.
        const int64_t inside = week.GetWorkTime(std::max(s, from), std::min(f, to));
        if (whole < 1 || from < 1 || to < 1 || inside >= whole) sum += v;
        else sum += v * static_cast<double>(inside) / static_cast<double>(whole);
    }
    return sum;
}

void CWeekTask::RelinkPeriods() {
    CActualsList.clear();
    ClearActualFields();
    CProject* p = pArray ? pArray->Project : nullptr;
    if (!p) return;
    for (CBaseData* d : p->Actuals) {
        auto* a = static_cast<CActuals*>(d);
        if (a->WeekTask != this) continue;
        CActualsList.push_back(a);
        AddUniqueUInt(ActualFieldsForWrite(), static_cast<uint32_t>(a->Field));
    }
    std::stable_sort(CActualsList.begin(), CActualsList.end(),
                     [](const CActuals* x, const CActuals* y) { return x->ActStartDate < y->ActStartDate; });
}

void CWeekTask::RecalcPeriods() {
    CProject* project = pArray ? pArray->Project : nullptr;
    CActualsArray* actuals = project ? &project->Actuals : nullptr;

    // One value per day and field from the short periods; the first one
    // of a day keeps its value.
    struct ActDayField {
        TimeValue day;
        int32_t field;
        double value;
    };
    std::vector<ActDayField> days;
    std::vector<CActuals*> taken;
    for (CActuals* a : CActualsList) {
        if (!IsOwnPeriod(a) || a->ActFinishDate - a->ActStartDate >= 2 * kSecondsPerDay) continue;
        const TimeValue d = DayStartOf(a->ActStartDate);
        const bool known = std::any_of(days.begin(), days.end(),
                                       [&](const ActDayField& e) { return e.day == d && e.field == a->Field; });
        if (!known) days.push_back({d, a->Field, V0(a->Value.Value)});
        taken.push_back(a);
    }
    CActualsList.clear();
    if (actuals && !taken.empty()) {
        // Only what the project's collection owns is deleted.
        std::vector<CActuals*> owned;
        const std::unordered_set<const CBaseData*> doomed(taken.begin(), taken.end());
        actuals->RemoveWhere([&](CBaseData* d) {
            const bool hit = doomed.count(d) != 0;
            if (hit) owned.push_back(static_cast<CActuals*>(d));
            return hit;
        });
        for (CActuals* a : owned) delete a;
        if (CVexoDocBase* doc = GetDoc()) doc->SetModifiedFlag();
    }

    // One actual per day period of the day's weekday.
    if (actuals) {
        for (const ActDayField& e : days) {
            const CWorkDay& day = DayPeriodSet.Week.GetDay(e.day);
            for (int k = 0; k < PeriodCount(day); ++k) {
                if (day.IsUnused(k)) continue;
                auto* a = static_cast<CActuals*>(actuals->NewElement());
                const int32_t end = day.End[k];
                a->ActStartDate = e.day + std::max<int32_t>(day.Start[k], 0);
                a->ActFinishDate = e.day + (end != kStoredMidnight && end <= 86400 ? end : 86400);
                a->Field = e.field;
                a->Value.Value = e.value;
                a->ActualOwnerKind = CActuals::KindWeekTask;
                a->OwnerID = Id;
                a->WeekTask = this;
                a->pArray = actuals;
                actuals->Add(a);
            }
        }
    }

    RelinkPeriods();
}

void CWeekTask::SetPeriods(const std::wstring& presetName) {
    for (const WorkWeekData& preset : Options().DayPeriodPresets) {
        if (!EqualsNoCase(preset.Name, presetName)) continue;
        DayPeriodSet = preset;
        RecalcPeriods();
        return;
    }
}

void CWeekTask::CopyPeriodsFrom(const CWeekTask& other) {
    CProject* project = pArray ? pArray->Project : nullptr;
    if (!project) return;
    CActualsArray& actuals = project->Actuals;
    for (const CActuals* src : other.CActualsList) {
        if (!src) continue;
        auto* a = static_cast<CActuals*>(actuals.NewElement());
        a->Task = src->Task;
        a->Res = src->Res;
        a->ResourcePool = src->ResourcePool;
        a->TaskID = src->TaskID;
        a->ResID = src->ResID;
        a->ResPoolID = src->ResPoolID;
        a->UserID = src->UserID;
        a->ActStartDate = src->ActStartDate;
        a->ActFinishDate = src->ActFinishDate;
        a->ActMemo = src->ActMemo;
        a->Avail.Value = V0(src->Avail.Value);
        a->Field = src->Field;
        a->Value.Value = V0(src->Value.Value);
        a->ActualOwnerKind = CActuals::KindWeekTask;
        a->OwnerID = Id;
        a->WeekTask = this;
        a->pArray = &actuals;
        actuals.Add(a);
    }
    RelinkPeriods();
}

// --- Values over a span ---

double CWeekTask::CalcValue(int field, double& value, TimeValue from, TimeValue to, CBaseDataList* collector) {
    value = 0;
    const int n = CountResources();
    const int related = field == 19 ? 17 : field == 20 ? 18 : -1;

    // The graph view's comparison series reads the week task of the same id
    // in the comparison document.
    if (CompareDrawing) {
        CVexoDocBase* doc = GetDoc();
        if (doc && doc->CompareDocument) {
            CProject* other = doc->CompareDocument->GetProject(0);
            auto* twin = other ? dynamic_cast<CWeekTask*>(other->WeekTasks.FindById(Id)) : nullptr;
            if (!twin || twin == this) return value;
            ValueGuard<bool> off(CompareDrawing, false);
            return value = twin->CalcValue(field, value, from, to, collector);
        }
    }

    TimeValue s = 0, e = 0;
    GetStartFinish(s, e);
    const bool meet = s <= to && e >= from;
    const int64_t o = meet ? WorkTime(std::max(s, from), std::min(e, to)) : 0;
    double x = 0;  // the field's value, when it was used
    double result = 0;
    bool decided = false;

    if (related >= 0 && IsInIdList(related)) {
        double p = 0;
        int state = 0, flag = 0;
        CalcPeriodValue(related, p, from, to, state, flag);
        const double r = GetFieldValue(related);
        if (r != 0 && n > 0) {
            x = GetFieldValue(field);
            result = x * p / (n * r);
            decided = true;
        } else if (state != 0) {
            result = p;
            decided = true;
        }
    }
    if (!decided) {
        CBaseArray* a = GetFieldArray();
        auto code = [&](const std::vector<int32_t>& list) {
            return a && field >= 0 && field < a->GetFieldCount() && static_cast<size_t>(field) < list.size()
                       ? list[static_cast<size_t>(field)]
                       : 0;
        };
        const int c1 = a ? code(a->FieldInts1) : 0;
        const int c2 = a ? code(a->FieldInts2) : 0;
        const double fieldValue = GetFieldValue(field);
        if (c1 != c2) {
            x = fieldValue;
            if (c2 >= 1) {
                const int64_t t = CapDuration(WorkTime(s, e));
                if ((o == 0 && t == 0) || o > t) result = x;
                else result = t == 0 ? 0.0 : x * static_cast<double>(o) / static_cast<double>(t);
            } else {
                result = (from <= s && s < to) ? x : 0.0;
            }
        } else if ((meet && o != 0) || (PlanDuration.Seconds == 0 && from <= s && s < to)) {
            x = fieldValue;
            double share = x;
            if ((field == 19 || field == 20) && n != 0) share /= n;
            if (o == 0 && s == e) result = (from < s && s < to) ? share : 0.0;
            else result = share * PlanDuration.Ratio(o);
        }
    }
    if (collector && x != 0) collector->Append(this);
    value = V0(result);
    return value;
}

double CWeekTask::GetSpanValue(int field, double& value, TimeValue from, TimeValue to,
                               const std::vector<CQFilter*>* conditions, CBaseDataList* collector) {
    value = 0;
    if (conditions && !conditions->empty() && !IsShownInViewPart(conditions, nullptr, 0, true, false)) return value;
    if (field >= 0 && IsInIdList(field)) {
        double v = 0;
        int state = 0, flag = 0;
        CalcPeriodValue(field, v, from, to, state, flag);
        if (state != 0) return value = v;
    }
    if (from == 0 && to == 0) return value = GetFieldValue(field);

    CBaseArray* a = GetFieldArray();
    const bool actualField = a && field >= 0 && field < a->GetFieldCount() &&
                             static_cast<size_t>(field) < a->FieldFlags.size() &&
                             (*a->GetFieldBits(field) & FieldBit::Actual) != 0;
    const TimeValue start = actualField ? ActStart : EarlyStart;
    const TimeValue finish = actualField ? ActMoment : EarlyFinish;
    if (start > to || finish < from) return value;
    const int64_t o = WorkTime(std::max(start, from), std::min(finish, to));
    if (o == 0 && PlanDuration.Seconds != 0) return value;

    const double x = GetFieldValue(field);
    if (x != 0 && collector) collector->Append(this);
    const int durationField = actualField ? 18 : 17;
    const CPeriod& duration = actualField ? ActDuration : PlanDuration;
    if (IsInIdList(durationField)) {
        const double total = CalcPeriodValue(durationField, 0, 0);
        value = total != 0 ? x * CalcPeriodValue(durationField, from, to) / total : 0.0;
    } else {
        value = x * duration.Ratio(o);
    }
    return value = V0(value);
}

double CWeekTask::GetValueInPeriod(int field, double& out, TimeValue from, TimeValue to, CObject*, int, int) {
    return GetSpanValue(field, out, from, to);
}

// --- The whole span ---

void CWeekTask::CalcStartFromPeriods() {
    TimeValue s = EarlyStart;
    if (ActStart > 0 && ActStart < s) s = ActStart;
    if (Options().OverallWithUserDates) {
        for (int i = 0; i < kDates; ++i) {
            const TimeValue t = GetDateValue(60 + i);
            if (t > 0 && t < s) s = t;
        }
    }
    if (Options().ActualsWidenDates) {
        TimeValue m = OpenEndTime;
        for (const CActuals* a : CActualsList) {
            if (a && a->ActStartDate > 0 && a->ActStartDate < m) m = a->ActStartDate;
        }
        if (m < OpenEndTime && m < s) s = m;
    }
    PeriodStart = s;
}

void CWeekTask::CalcFinishFromPeriods() {
    TimeValue e = std::max(EarlyFinish, ActFinish);
    if (Options().OverallWithUserDates) {
        for (int i = 0; i < kDates; ++i) {
            const TimeValue t = GetDateValue(120 + i);
            if (t > 0 && t > e) e = t;
        }
    }
    if (Options().ActualsWidenDates) {
        for (const CActuals* a : CActualsList) {
            if (a && a->ActFinishDate > e) e = a->ActFinishDate;
        }
    }
    PeriodFinish = e;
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

int CWeekTask::GetFieldCount() { return CWeekTaskArray::kFieldCount; }

int CWeekTask::GetValueCount(int field) {
    auto* list = dynamic_cast<CWeekTaskArray*>(pArray);
    return list ? list->GetValueCountOf(field, this) : 0;
}

bool CWeekTask::GetValueText(int field, int index, std::wstring& text) {
    auto* list = dynamic_cast<CWeekTaskArray*>(pArray);
    return list ? list->GetValueTextOf(field, index, text, this) : false;
}

CBaseData* CWeekTaskArray::NewElement() {
    auto* w = new CWeekTask;
    w->pArray = this;
    return w;
}

}  // namespace lumora
