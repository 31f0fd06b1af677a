// A task pool applied to a task: the pool becomes the task's and gives it
// its defaults, styles, assignments and buffers.
#include <algorithm>
#include <cmath>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/pools/WeekTaskPool.h"
#include "model/calendars/WorkTime.h"
#include "model/core/ScalarValue.h"
#include "platform/Text.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {

inline double V0(double v) { return ScalarValueOrZero(v); }

// The day capacity is eight times the hour capacity: whichever is 0 is
// filled from the other.
void TakeCapacities(CTask& t, const CTaskPool& p) {
    t.Plan.HourCapac = V0(p.DefaultHourCapac.Value);
    t.Plan.DayCapac = V0(p.DefaultDayCapac.Value);
    if (t.Plan.DayCapac == 0) t.Plan.DayCapac = t.Plan.HourCapac * 8.0;
    if (t.Plan.HourCapac == 0) t.Plan.HourCapac = t.Plan.DayCapac * 0.125;
}

// The duration in which the hour capacity does the amount.
void DurationFromCapacities(CTask& t, const CTaskPool& p) {
    if (V0(p.DefaultDayCapac.Value) == 0 && V0(p.DefaultHourCapac.Value) == 0) return;
    if (t.Plan.Amount <= 0) return;
    TakeCapacities(t, p);
    if (t.Plan.HourCapac == 0) return;
    t.SetDuration(CPeriod(CapSeconds(std::trunc(t.Plan.Amount * 3600.0 / t.Plan.HourCapac))), false, false);
}

// The items of a pool's week-task text: the whole text when it has no ";",
// else every non-empty item between the separators.
std::vector<std::wstring> WeekTaskItems(const std::wstring& text) {
    std::vector<std::wstring> items;
    if (text.find(L';') == std::wstring::npos) {
        items.push_back(text);
        return items;
    }
    size_t from = 0;
    while (from <= text.size()) {
        const size_t to = std::min(text.find(L';', from), text.size());
        if (to > from) items.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return items;
}

// A week of working time: the length of a new week task.
constexpr int64_t kWeekTaskSeconds = 144000;

void MakeWeekTasks(CTask& t, const CTaskPool& p) {
    if (p.WeekTasks.empty()) return;
    CVexoDocBase* doc = t.GetDoc();
    CProject* project = OwnerProject(&t);
    if (!doc || !project) return;
    CWeekTaskArray& list = project->WeekTasks;
    for (const std::wstring& item : WeekTaskItems(p.WeekTasks)) {
        const long long id = LeadingInteger(item);
        auto* pool = id > 0 && id <= INT32_MAX ? static_cast<CWeekTaskPool*>(doc->WeekTaskPools().FindById(static_cast<int>(id)))
                                               : nullptr;
        if (!pool) continue;
        auto* w = static_cast<CWeekTask*>(list.NewElement());
        // At the end of the outline, on its top level.
        list.Insert(w, nullptr, list.GetLastRoot(), false);
        w->Level = 0;
        w->Task = &t;
        w->TaskId = t.Id;
        w->Name = pool->Name;
        w->SetStart(t.GetStart(false));
        w->PlanDuration = CPeriod(kWeekTaskSeconds);
        w->SetFinish(AddWork(w->GetCalendar(), w->EarlyStart, kWeekTaskSeconds));
        t.WeekTasks.push_back(w);
    }
}

}  // namespace

void CTask::ApplyTaskPool(CTaskPool* pool) {
    if (!pool) return;
    CTaskPool& p = *pool;
    // A name that was the old pool's follows the pool.
    if (Name.empty() || (TaskPool && EqualsNoCase(TaskPool->Name, Name))) Name = p.Name;
    if (TaskPool != pool) {
        CTaskPool* old = TaskPool;
        TaskPool = pool;
        if (old) old->RecalcTotals();
        p.RecalcTotals();
    }
    Code = Trim(p.Code);
    ExtraForWrite().Unit = p.Unit;
    DurationUnit = p.DurationUnit;
    CalendarId = p.CalendarId;
    CalendarCache.store(nullptr);
    ExtraForWrite().RATU = p.RATU;
    ExtraForWrite().Line = p.Line;
    ExtraForWrite().Symbol.Shape = p.Symbol.Shape;
    ExtraForWrite().Symbol.Color = p.Symbol.Color;
    ExtraForWrite().Symbol.LineWidth = p.Symbol.LineWidth;
    ExtraForWrite().Symbol.Size = p.Symbol.Size;
    ExtraForWrite().Bar = p.Bar;
    ExtraForWrite().Font = p.Font;
    SetFill(p.Fill());
    Schedule = p.Schedule;
    ALAP = p.ALAP;
    BarText = p.BarText;
    PlaceText = p.PlaceText;
    BarType = p.BarType;
    PlaceType = p.PlaceType;
    if (ExtraForWrite().MapData.empty()) ExtraForWrite().MapData = p.MapData;
    ExtraForWrite().Address1 = p.Address1;
    ExtraForWrite().Address2 = p.Address2;
    DirectUnitCost = p.DirectUnitCost;
    // The task's own texts stay.
    for (int i = 0; i < kTaskUserFields; ++i) {
        if (ExtraForWrite().Text[static_cast<size_t>(i)].empty())
            ExtraForWrite().Text[static_cast<size_t>(i)] = p.Text[i];
    }
    Bits = p.Bools;
    // Pool resources replace the assignments.
    if (!p.Resources.empty() && FirstRes) {
        RemoveAssignment(nullptr, true);
        RollUpValues();
    }
    WorkGroupCount = CNumber(V0(p.WorkGroupCount.Value));
    if (p.DefaultDur.Seconds > 0) Plan.Dur = CapSeconds(p.DefaultDur.Seconds);
    TakeCapacities(*this, p);
    if (Plan.Amount == 0) Plan.Amount = V0(p.DefaultAmount.Value);
    DurationFromCapacities(*this, p);
    // Assignments from the pool's resources; the pool's unit hours are
    // shared out by amount.
    double total = 0;
    for (const auto& pr : p.Resources) total += pr ? static_cast<double>(pr->PlanPcs) : 0.0;
    CProject* project = OwnerProject(this);
    for (const auto& pr : p.Resources) {
        if (!pr) continue;
        CRes* r = project ? static_cast<CRes*>(project->Assignments.NewElement()) : new CRes;
        r->Task = this;
        if (project) {
            project->Assignments.Add(r);
            r->pArray = &project->Assignments;
        }
        AttachAssignment(r, GetLastAssignment());
        r->Plan.Factor = V0(WorkGroupCount.Value);
        BindResourceByCode(*r, pr->Code);
        r->SetPlanPct(static_cast<double>(pr->PlanPct));
        r->SetPlanPcs(static_cast<double>(pr->PlanPcs), true);
        r->SetPlanUnitHours(static_cast<double>(pr->PlanUnitHour));
        const double shared = total != 0 ? V0(static_cast<double>(pr->PlanPcs) * V0(p.DefaultUnitHour.Value) / total) : 0.0;
        if (shared != 0) r->SetPlanUnitHours(shared);
        r->AttachToTask(this);
        RollUpValues();
        r->SetPlanPcs(static_cast<double>(pr->PlanPcs), true);
        if (r->Plan.Amount != 0) r->Plan.UnitHour = V0(r->Plan.Hour / r->Plan.Amount);
    }
    Type = p.Type;
    IsPlace = p.IsPlace;
    // Buffers: a stored buffer sets its bit; none leaves the bit.
    PctBuffer = CNumber(V0(p.PctBuffer.Value));
    StartBuffer = CPeriod(std::min<int64_t>(p.StartBuffer.Seconds, 0x7fffffff));
    if (StartBuffer.Seconds != 0) BufferFlags |= 2;
    EndBuffer = CPeriod(std::min<int64_t>(p.EndBuffer.Seconds, 0x7fffffff));
    if (EndBuffer.Seconds != 0) BufferFlags |= 4;
    ExtraForWrite().RATU = p.RATU;
    DurationFromCapacities(*this, p);
    MakeWeekTasks(*this, p);
    UpdateTaskPool();
}

}  // namespace lumora
