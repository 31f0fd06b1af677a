#include "model/schedule/pools/Effort.h"

#include <algorithm>

#include "model/records/BaseCalc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/pools/EffortField.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/core/Globals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Text.h"
#include "platform/Exceptions.h"
#include "platform/Resources.h"
#include "model/schedule/project/Project.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CEffortSplit, CObject)
LUMORA_IMPLEMENT_DYNCREATE(CEffort, CBaseHier)
LUMORA_IMPLEMENT_DYNCREATE(CEffortArray, CHierArray)

namespace {

inline double V0(double v) { return ValueOrZero(v); }

int64_t ClampSeconds(int64_t s) { return CapSeconds(s); }

// Working seconds of [from, to] on the calendar, plain seconds without one.
int64_t WorkBetween(CCalendar* cal, TimeValue from, TimeValue to) {
    return cal ? cal->GetWorkTime(from, to) : to - from;
}

TimeValue AddWork(CCalendar* cal, TimeValue start, int64_t seconds) {
    return cal ? cal->AddWorkTime(start, seconds) : start + seconds;
}

// A time scaled by a ratio, truncated.
int64_t Scaled(int64_t seconds, double ratio) {
    const double v = static_cast<double>(seconds) * ratio;
    if (v >= static_cast<double>(MaxDuration)) return MaxDuration;
    if (!(v > 0)) return 0;
    return static_cast<int64_t>(v);
}

// x * num / den truncated and kept within 0 .. 0x7fffffff, exactly: a ratio
// taken as a double first can lose the last second.
int64_t MulDiv(int64_t x, int64_t num, int64_t den) {
    if (den == 0) return CapSeconds(x);
    const __int128 v = static_cast<__int128>(x) * num / den;
    if (v >= MaxDuration) return MaxDuration;
    return v > 0 ? static_cast<int64_t>(v) : 0;
}

// Top-down merge sort by start; at equal starts the element of the second
// run goes first, and a run of four or more that is already in order is
// left as it is.
void MergeSort(std::vector<CEffortSplit>& a, std::vector<CEffortSplit>& work, size_t lo, size_t hi) {
    const size_t n = hi - lo;
    if (n < 2) return;
    const size_t mid = lo + n / 2;
    MergeSort(a, work, lo, mid);
    MergeSort(a, work, mid, hi);
    if (n >= 4 && a[mid - 1].Start < a[mid].Start) return;
    size_t i = lo, j = mid, k = lo;
    while (i < mid && j < hi) work[k++] = a[i].Start < a[j].Start ? a[i++] : a[j++];
    while (i < mid) work[k++] = a[i++];
    while (j < hi) work[k++] = a[j++];
    for (k = lo; k < hi; ++k) a[k] = work[k];
}

}  // namespace

// --- CEffortSplit ---

CEffortSplit& CEffortSplit::operator=(const CEffortSplit& o) {
    Start = o.Start;
    Finish = o.Finish;
    Work = CPeriod(CapDuration(o.Work.Seconds));
    Offset = CPeriod(ClampSeconds(o.Offset.Seconds));
    Effort = o.Effort;
    return *this;
}

void CEffortSplit::SetOffset(int64_t seconds) { Offset = CPeriod(ClampSeconds(seconds)); }

CTask* CEffortSplit::GetTask() const { return Effort ? Effort->Task : nullptr; }

void CEffortSplit::Reposition() {
    if (!GetTask()) return;
    CCalendar* cal = Effort->TaskCalendar();
    Start = AddWork(cal, AddWork(cal, Effort->EarlyStart, Offset.Seconds), 0);
    Finish = AddWork(cal, Start, Work.Seconds);
}

int64_t CEffortSplit::CalcWork() {
    if (!GetTask()) return Work.Seconds;
    Work = CPeriod(int64_t(0));
    if (Start >= 1 && Finish >= 1) Work = CPeriod(CapDuration(WorkBetween(Effort->TaskCalendar(), Start, Finish)));
    return Work.Seconds;
}

int64_t CEffortSplit::CalcOffset() {
    if (GetTask() && Start > 0) SetOffset(WorkBetween(Effort->TaskCalendar(), Effort->EarlyStart, Start));
    return Offset.Seconds;
}

void CEffortSplit::ExtendEffort() {
    if (!GetTask() || Start <= 0 || Finish <= Effort->EarlyFinish) return;
    Effort->EarlyFinish = Finish;
    Effort->CalcDurationFromDates();
    Effort->SetPlanDur(WorkBetween(Effort->TaskCalendar(), Effort->EarlyStart, Finish));
}

TimeValue CEffortSplit::SetStart(TimeValue t) {
    Start = t;
    CalcWork();
    return Start;
}

TimeValue CEffortSplit::SetFinish(TimeValue t) {
    Finish = t;
    CalcWork();
    ExtendEffort();
    return Finish;
}

double CEffortSplit::CalcValue(int field, double& value, TimeValue from, TimeValue to) {
    value = 0;
    if (!Effort || Effort->PlanDur.Seconds <= 0 || Work.Seconds <= 0) return value;
    if (Start > to || Finish < from) return value;
    const int64_t overlap = WorkBetween(Effort->GetCalendar(), std::max(Start, from), std::min(Finish, to));
    if (overlap == 0) return value;
    const double v = V0(Effort->GetFieldValue(field));
    const double share = static_cast<double>(Work.Seconds) / static_cast<double>(Effort->PlanDur.Seconds);
    value = v * share * std::min(1.0, static_cast<double>(overlap) / static_cast<double>(Work.Seconds));
    return value;
}

// --- CEffort ---

CEffort::~CEffort() = default;

int CEffort::GetTypeCode(std::wstring* name) {
    if (name) *name = LoadResString(33973);
    return DataType::Effort;
}

TimeValue CEffort::GetStart() { return Splits.empty() ? EarlyStart : Splits.front().Start; }

double CEffort::GetFieldValue(int field, double* out) {
    double v;
    switch (field) {
        case EffortField::Amount: v = Amount.Value; break;
        case EffortField::Hours: v = Hours.Value; break;
        case EffortField::WorkUnitHour: v = WorkUnitHour.Value; break;
        case EffortField::DayCapac: v = DayCapac.Value; break;
        case EffortField::HourCapac: v = HourCapac.Value; break;
        case EffortField::Cost: v = Cost.Value; break;
        case EffortField::HourCost: v = HourCost.Value; break;
        case EffortField::UnitCost: v = UnitCost.Value; break;
        case EffortField::UnitHour: v = UnitHour.Value; break;
        case EffortField::PlanDur: v = static_cast<double>(PlanDur.Seconds) / 28800.0; break;
        case EffortField::Lead: v = static_cast<double>(Lead.Seconds) / 28800.0; break;
        case EffortField::ResPcs: v = GetResPcs().Value; break;
        default: return CBaseHier::GetFieldValue(field, out);
    }
    if (out) *out = v;
    return v;
}

int CEffort::MapTaskField(int taskField) {
    if (taskField == TaskField::EffortCostAll ||
        (taskField >= TaskField::EffortCostSubTask && taskField <= TaskField::EffCostType10))
        return FieldCost;
    if (taskField == TaskField::EffortHour) return FieldHours;
    return -1;
}

double CEffort::CalcValue(int field, double& value, TimeValue from, TimeValue to) {
    // The graph view's comparison series reads the effort of the same id in
    // the comparison document.
    if (CompareDrawing) {
        CVexoDocBase* doc = GetDoc();
        if (doc && doc->CompareDocument) {
            CProject* other = doc->CompareDocument->GetProject(0);
            auto* twin = other ? dynamic_cast<CEffort*>(other->Efforts.FindById(Id)) : nullptr;
            if (!twin || twin == this) return value;
            ValueGuard<bool> off(CompareDrawing, false);
            return twin->CalcValue(field, value, from, to);
        }
    }
    const TimeValue start = GetStart();
    const TimeValue finish = EarlyFinish;
    int64_t overlap = 0;
    if (start <= to && finish >= from) overlap = WorkBetween(GetCalendar(), std::max(from, start), std::min(to, finish));
    double result = 0;
    if (overlap != 0 || (PlanDur.Seconds == 0 && start >= from && start < to)) {
        if (Splits.size() < 2) {
            const double v = V0(GetFieldValue(field));
            if (overlap == 0) result = (start == finish && start > from && start < to) ? v : 0.0;
            else result = v * PlanDur.Ratio(overlap);
        } else {
            double part = 0;
            for (CEffortSplit& s : Splits) {
                s.Effort = this;
                result += s.CalcValue(field, part, from, to);
            }
        }
    }
    value = result;
    return value;
}

void CEffort::CalcCapacities() {
    const int64_t dur = CapDuration(PlanDur.Seconds);
    if (dur == 0) return;
    DayCapac.Value = V0(V0(Amount.Value) / (static_cast<double>(dur) / 28800.0));
    HourCapac.Value = V0(V0(Amount.Value) / (static_cast<double>(dur) / 3600.0));
}

CNumber CEffort::GetResPcs() const {
    if (PlanDur.Seconds == 0) return CNumber(0.0);
    return CNumber(V0(V0(Hours.Value) / (static_cast<double>(PlanDur.Seconds) / 3600.0)));
}

void CEffort::CalcCostFromUnitCost() { Cost.Value = V0(V0(UnitCost.Value) * V0(Amount.Value)); }

void CEffort::SetLead(int64_t seconds) { Lead = CPeriod(ClampSeconds(seconds)); }

void CEffort::SortSplits() {
    std::vector<CEffortSplit> work(Splits);
    MergeSort(Splits, work, 0, Splits.size());
    for (CEffortSplit& s : Splits) s.Effort = this;
}

CEffortSplit& CEffort::GetSplit(int i) {
    if (i < 0 || static_cast<size_t>(i) >= Splits.size()) throw CInvalidArgException("split index out of range");
    return Splits[static_cast<size_t>(i)];
}

CEffortSplit& CEffort::AddSplit(const CEffortSplit& split) {
    Splits.push_back(split);
    Splits.back().Effort = this;
    return Splits.back();
}

// --- Layout ---

CCalendar* CEffort::TaskCalendar() const { return Task ? Task->GetCalendar() : nullptr; }

CPlace* CEffort::GetPlace() const { return Place ? Place : Task ? Task->GetPlace() : nullptr; }

void CEffort::EnsureSplit(CCalendar* cal) {
    if (!Splits.empty()) return;
    CEffortSplit s;
    s.Start = EarlyStart;
    s.Finish = EarlyFinish;
    s.SetWork(EarlyStart > 0 && EarlyFinish > 0 ? WorkBetween(cal, EarlyStart, EarlyFinish) : PlanDur.Seconds);
    AddSplit(s);
}

void CEffort::AttachToTask(CTask* task) {
    if (!task) return;
    Task = task;
    Place = task->GetPlace();
    TaskId = task->Id;
    EarlyStart = task->GetStart(false);
    EarlyFinish = task->GetFinish();
    const bool leaf = !task->HasChildren();
    LateStart = task->ReadAct().Start >= 1 && leaf ? task->ReadAct().Start : task->LateStart;
    LateFinish = task->ReadAct().Finish >= 1 && leaf ? task->ReadAct().Finish : task->LateFinish;
    Splits.clear();
    CEffortSplit s;
    s.Start = EarlyStart;
    s.Finish = EarlyFinish;
    if (EarlyStart > 0 && EarlyFinish > 0) s.SetWork(WorkBetween(TaskCalendar(), EarlyStart, EarlyFinish));
    AddSplit(s);
    Hours.Value = V0(task->Plan.Hour);
    Amount.Value = V0(task->Plan.Amount);
    Unit = task->Extra().Unit;
    SetPlanDur(task->Plan.Dur);
    Lead = CPeriod(int64_t(0));
    DayCapac.Value = V0(task->Plan.DayCapac);
    HourCapac.Value = V0(task->Plan.HourCapac);
    if (Hours.Value != 0 && V0(HourCost.Value) != 0) Cost.Value = V0(Hours.Value * HourCost.Value);
    else Cost.Value = V0(V0(UnitCost.Value) * Amount.Value);
    Bar = task->Extra().Bar;
    Font = task->Extra().Font;
    Line = task->Extra().Line;
    SetFill(task->Fill());
    BarType = task->BarType;
    PlaceType = task->PlaceType;
    BarText = task->BarText != 0;
    PlaceText = task->PlaceText != 0;
    RecalcDates();
}

void CEffort::RecalcDates(bool updateTask) {
    if (!Task) return;
    CCalendar* cal = TaskCalendar();
    EnsureSplit(cal);
    EarlyStart = AddWork(cal, Task->GetStart(false), Lead.Seconds > 0 ? Lead.Seconds : 0);
    EarlyFinish = 0;
    int64_t total = 0;
    for (CEffortSplit& s : Splits) {
        s.Effort = this;
        s.Reposition();
        if (s.Start > 0 && s.Start < EarlyStart) EarlyStart = s.Start;
        if (s.Finish > EarlyFinish) EarlyFinish = s.Finish;
        total = CapDuration(total + s.Work.Seconds);
    }
    PlanDur = CPeriod(total);
    // A summary task's effort, or one whose splits have no finish, ends with
    // the task.
    if (EarlyFinish == 0 || Task->HasChildren()) EarlyFinish = Task->GetFinish();
    else if (updateTask) Task->CalcEffortDuration();
}

void CEffort::MoveToTaskStart(TimeValue start) {
    if (!Task) return;
    EarlyStart = AddWork(TaskCalendar(), start, Lead.Seconds > 0 ? Lead.Seconds : 0);
    EarlyFinish = 0;
    for (CEffortSplit& s : Splits) {
        s.Effort = this;
        s.Reposition();
        if (s.Finish > EarlyFinish) EarlyFinish = s.Finish;
    }
    if (EarlyFinish == 0 || Task->HasChildren()) EarlyFinish = Task->GetFinish();
}

void CEffort::CalcPeriods(int64_t duration, bool updateTask, bool proportional) {
    RescaleSplits(duration, proportional);
    if (!updateTask) return;
    Recalc();
    if (Task) Task->CalcEffortDuration();
}

void CEffort::RescaleSplits(int64_t duration, bool proportional) {
    const int64_t oldDur = PlanDur.Seconds;
    if (!proportional) {
        if (Splits.size() == 1) {
            const int64_t lead = Lead.Seconds > 0 ? Lead.Seconds : 0;
            // A duration shorter than the lead leaves no work, not negative
            // work.
            Splits[0].SetWork(std::max<int64_t>(duration - lead, 0));
            SetPlanDur(duration);
            Splits[0].Effort = this;
            Splits[0].Reposition();
            return;
        }
        const double ratio = oldDur != 0 ? static_cast<double>(duration) / static_cast<double>(oldDur) : 1.0;
        SetPlanDur(duration);
        CCalendar* cal = TaskCalendar();
        if (!Task) {
            CVexoDocBase* doc = GetDoc();
            if (!doc || doc->Calendars().GetSize() == 0) throw CInvalidArgException("the document has no calendar");
            cal = doc->Calendars().GetCalendar(0);
        }
        std::vector<int64_t> gaps(Splits.size(), 0);
        for (size_t k = 1; k < Splits.size(); ++k) {
            const int64_t gap = WorkBetween(cal, Splits[k - 1].Finish, Splits[k].Start);
            gaps[k] = gap > 0 ? Scaled(gap, ratio) : gap;
        }
        for (size_t k = 0; k < Splits.size(); ++k) {
            CEffortSplit& s = Splits[k];
            s.Effort = this;
            const int64_t work = Scaled(s.Work.Seconds != 0 ? s.Work.Seconds : duration, ratio);
            if (k > 0) s.SetOffset(WorkBetween(cal, EarlyStart, Splits[k - 1].Finish) + gaps[k]);
            s.SetWork(work);
            s.Reposition();
        }
        return;
    }
    SetPlanDur(duration);
    if (duration == 0 && V0(Amount.Value) != 0 && V0(HourCapac.Value) != 0)
        PlanDur = CPeriod(CapSeconds(Amount.Value / HourCapac.Value * 3600.0));
    if (PlanDur.Seconds == 0) {
        Splits.clear();
        EarlyFinish = EarlyStart;
        if (V0(Amount.Value) != 0) {
            DayCapac.Value = 0;
            HourCapac.Value = 0;
        }
    } else {
        // The splits scale to the duration that results, also when it came
        // from the amount and the hour capacity.
        const int64_t num = oldDur != 0 ? PlanDur.Seconds : 1;
        const int64_t den = oldDur != 0 ? oldDur : 1;
        for (CEffortSplit& s : Splits) {
            s.Effort = this;
            s.SetWork(MulDiv(s.Work.Seconds != 0 ? s.Work.Seconds : PlanDur.Seconds, num, den));
            s.SetOffset(MulDiv(s.Offset.Seconds, num, den));
            s.Reposition();
        }
    }
    RecalcDates();
}

void CEffort::ScaleWithTask(int64_t oldDur, int64_t newDur) {
    oldDur = CapSeconds(oldDur);
    newDur = CapSeconds(newDur);
    if (oldDur == 0) {
        // Nothing to scale from: an effort without work spreads over the
        // whole new duration from the task's start.
        if (PlanDur.Seconds != 0) return;
        Lead = CPeriod(int64_t(0));
        RescaleSplits(newDur, true);
        return;
    }
    SetLead(MulDiv(std::max<int64_t>(Lead.Seconds, 0), newDur, oldDur));
    RescaleSplits(MulDiv(PlanDur.Seconds, newDur, oldDur), true);
}

bool CEffort::EndAt(TimeValue finish) {
    CCalendar* cal = TaskCalendar();
    const int64_t work = WorkBetween(cal, EarlyStart, finish);
    if (work < 0) return false;
    // The ratio of the spans, not of the work, so that gaps between splits
    // scale too and the last split ends at finish.
    const int64_t span = EarlyFinish > EarlyStart ? WorkBetween(cal, EarlyStart, EarlyFinish) : 0;
    RescaleSplits(span > 0 ? MulDiv(PlanDur.Seconds, work, span) : work, true);
    return true;
}

void CEffort::Recalc() {
    if (V0(HourCapac.Value) == 0 && V0(Amount.Value) * V0(WorkUnitHour.Value) != 0) SetDurationFromUnitHours();
    RecalcDates();
    if (V0(Amount.Value) != 0) WorkUnitHour.Value = V0(V0(Hours.Value) / Amount.Value);
    CalcCapacities();
}

void CEffort::CalcLead() {
    if (!Task) return;
    const TimeValue start = Task->GetStart(false);
    if (start >= 1 && EarlyStart >= 1) SetLead(WorkBetween(TaskCalendar(), start, EarlyStart));
}

void CEffort::CalcDurationFromDates() {
    if (Task && EarlyStart >= 1 && EarlyFinish >= 1) SetPlanDur(WorkBetween(TaskCalendar(), EarlyStart, EarlyFinish));
}

void CEffort::SetDurationFromUnitHours() {
    PlanDur = CPeriod(CapSeconds(V0(WorkUnitHour.Value) * V0(Amount.Value) * 3600.0));
    CalcCapacities();
    if (Splits.size() == 1) Splits[0].SetWork(PlanDur.Seconds);
    RecalcDates();
}

void CEffort::SetEarlyFinish(TimeValue t, bool recalcDuration) {
    EarlyFinish = t;
    if (recalcDuration) CalcDurationFromDates();
}

// --- Splits text ---

void CEffort::GetSplitsText(std::wstring& text) {
    text.clear();
    if (Task) EnsureSplit(TaskCalendar());
    std::wstring part;
    for (const CEffortSplit& s : Splits) {
        if (!text.empty()) text += L';';
        text += CPeriod(s.Offset.Seconds).Format(part, 3, DurationUnit::Hour, nullptr, true);
        text += L';';
        text += CPeriod(s.Work.Seconds).Format(part, 3, DurationUnit::Hour, nullptr, true);
    }
}

void CEffort::SetSplitsText(const std::wstring& text) {
    Splits.clear();
    std::vector<std::wstring> tokens;
    size_t pos = 0;
    while (pos <= text.size()) {
        const size_t end = text.find(L';', pos);
        tokens.push_back(Trim(text.substr(pos, end == std::wstring::npos ? std::wstring::npos : end - pos)));
        if (end == std::wstring::npos) break;
        pos = end + 1;
    }
    auto hours = [](const std::wstring& token) {
        CPeriod p;
        int64_t seconds = 0;
        int unit = DurationUnit::Hour;
        p.Parse(seconds, token, unit, nullptr, MaxDuration, DurationUnit::Hour);
        return seconds;
    };
    for (size_t k = 0; k + 1 < tokens.size(); k += 2) {
        const int64_t offset = hours(tokens[k]);
        const int64_t work = hours(tokens[k + 1]);
        if (offset == 0 && work == 0) break;
        CEffortSplit s;
        s.SetOffset(offset);
        s.SetWork(work);
        CEffortSplit& added = AddSplit(s);
        added.Reposition();
    }
    Recalc();
}

// --- Copying and matching ---

void CEffort::CopyDescription(const CEffort& o) {
    EffortName = o.EffortName;
    EffortCode = o.EffortCode;
    Unit = o.Unit;
    ID1 = o.ID1;
    ID2 = o.ID2;
    EffortSpace = o.EffortSpace;
    EffortSubTarget = o.EffortSubTarget;
    EffortSpaceGroup = o.EffortSpaceGroup;
    UnitHour = o.UnitHour;
    SumAmounts = o.SumAmounts;
    CompClass = o.CompClass;
    CompCode = o.CompCode;
    CompName = o.CompName;
    Class = o.Class;
    Hours = o.Hours;
    Amount = o.Amount;
    HourCost.Value = V0(o.HourCost.Value);
    UnitCost.Value = V0(o.UnitCost.Value);
    Cost.Value = V0(o.Cost.Value);
    EffortMemo = o.EffortMemo;
    EffortGroup = o.EffortGroup;
    BarType = o.BarType;
    PlaceType = o.PlaceType;
    BarText = o.BarText;
    PlaceText = o.PlaceText;
    Bar = o.Bar;
    Font = o.Font;
    Line = o.Line;
    Symbol = o.Symbol;
}

CEffort& CEffort::CopyFrom(const CEffort& o) {
    if (&o == this) return *this;
    if (pArray && pArray == o.pArray) {
        Task = o.Task;
        TaskId = o.TaskId;
        SecondId = o.SecondId;
    }
    Place = o.Place;
    CopyDescription(o);
    EarlyStart = o.EarlyStart;
    EarlyFinish = o.EarlyFinish;
    LateStart = o.LateStart;
    LateFinish = o.LateFinish;
    PlanDur = o.PlanDur;
    Lead = CPeriod(ClampSeconds(o.Lead.Seconds));
    WorkUnitHour = o.WorkUnitHour;
    DayCapac = o.DayCapac;
    HourCapac = o.HourCapac;
    Splits = o.Splits;
    for (CEffortSplit& s : Splits) s.Effort = this;
    return *this;
}

bool CEffort::UpdateFromEstimate(CEffort& o) {
    if (!EqualsNoCase(Unit, o.Unit)) {
        Splits.clear();
        Lead = CPeriod(int64_t(0));
    } else if (o.PlanDur.Seconds == 0 && PlanDur.Seconds != 0) {
        CalcPeriods(0, true, true);
    }
    CopyDescription(o);
    return true;
}

bool CEffort::IsSameEffort(const CEffort& o) const {
    if (!Task || !o.Task) return false;
    auto placeText = [](const CEffort& e) {
        const CPlace* p = e.GetPlace();
        return p ? p->FullText(0) : std::wstring();
    };
    return EqualsNoCase(Task->Name, o.Task->Name) && EqualsNoCase(EffortName, o.EffortName) && EqualsNoCase(ID1, o.ID1) &&
           EqualsNoCase(ID2, o.ID2) && EqualsNoCase(placeText(*this), placeText(o));
}

// --- CEffortArray ---

CBaseData* CEffortArray::NewElement() {
    auto* e = new CEffort;
    e->pArray = this;
    return e;
}

int CEffortArray::AddEffort(CEffort* effort) {
    effort->pArray = this;
    return CBaseArray::Add(effort);
}

}  // namespace lumora
