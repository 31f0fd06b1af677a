// A task pool filled from a task, and a pool copied from another.
#include <memory>

#include "model/DocumentBase.h"
#include "model/Res.h"
#include "model/ResourcePoolArray.h"
#include "model/Task.h"
#include "model/TaskPool.h"

namespace lumora {

void CTaskPool::SetFromTask(CTask& task) {
    Code = task.Code;
    Name = task.Name;
    Unit = task.Unit;
    Bar = task.Bar;
    Font = task.Font;
    Line = task.Line;
    DefaultDayCapac.Value = ValueOrZero(task.Plan.DayCapac);
    DefaultHourCapac.Value = ValueOrZero(task.Plan.HourCapac);
    CVexoDocBase* doc = GetDoc();
    if (!doc) doc = task.GetDoc();
    task.ForEachAssignment([&](CRes* a) {
        auto entry = std::make_unique<CTaskPoolRes>();
        entry->Code = a->Code;
        entry->PlanPcs = static_cast<float>(ValueOrZero(a->Plan.Crew()));
        entry->PlanUnitHour = static_cast<float>(ValueOrZero(a->Plan.UnitHour));
        entry->Pool = this;
        if (doc) entry->pArray = &doc->ResourcePools();
        Resources.push_back(std::move(entry));
    });
}

void CTaskPool::CopyFrom(const CTaskPool& o) {
    LateStart = o.LateStart;
    LateFinish = o.LateFinish;
    MustStart = o.MustStart;
    MustFinish = o.MustFinish;
    StartNoEarlier = o.StartNoEarlier;
    StartNoLater = o.StartNoLater;
    FinishNoEarlier = o.FinishNoEarlier;
    FinishNoLater = o.FinishNoLater;
    SpareFlag1 = o.SpareFlag1;
    SpareFlag2 = o.SpareFlag2;
    // The number and period members drop the no-value mark and cap
    // durations as they are assigned.
    CommCost = o.CommCost;
    CommCostPct = o.CommCostPct;
    Code = o.Code;
    Name = o.Name;
    OutlineNumber = o.OutlineNumber;
    CalendarId = o.CalendarId;
    CalendarCache.store(nullptr);
    Unit = o.Unit;
    TaskMemo = o.TaskMemo;
    Plan.Assign(o.Plan);
    Act.Assign(o.Act);
    Rem.Assign(o.Rem);
    Tgt.Assign(o.Tgt);
    Bar = o.Bar;
    Font = o.Font;
    Line = o.Line;
    ActMoment = o.ActMoment;
    for (int i = 0; i < kTexts; ++i) Text[i] = o.Text[i];
    for (int i = 0; i < kNumbers; ++i) Number[i] = o.Number[i];
    Bools.Value = o.Bools.Value;
    Resources.clear();
    for (const auto& r : o.Resources) {
        auto entry = std::make_unique<CTaskPoolRes>();
        entry->Code = r->Code;
        entry->PlanPcs = r->PlanPcs;
        entry->PlanPct = r->PlanPct;
        entry->PlanUnitHour = r->PlanUnitHour;
        entry->Pool = this;
        entry->pArray = r->pArray;
        if (CVexoDocBase* doc = GetDoc()) entry->pArray = &doc->ResourcePools();
        Resources.push_back(std::move(entry));
    }
    DefaultDur = o.DefaultDur;
    DefaultAmount = o.DefaultAmount;
    DefaultDayCapac = o.DefaultDayCapac;
    DefaultHourCapac = o.DefaultHourCapac;
    DefaultUnitHour = o.DefaultUnitHour;
    DirectUnitCost.Value = ValueOrZero(o.DirectUnitCost.Value);
    IsPlace = o.IsPlace;
    InUse = o.InUse;
    StartBuffer = o.StartBuffer;
    EndBuffer = o.EndBuffer;
    PctBuffer = o.PctBuffer;
    WorkGroupCount = o.WorkGroupCount;
    Buffered = o.Buffered;
    Type = o.Type;
    WeekTasks = o.WeekTasks;
}

}  // namespace lumora
