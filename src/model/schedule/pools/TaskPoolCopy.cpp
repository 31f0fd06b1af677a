// A task pool filled from a task, and a pool copied from another.
#include <memory>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/PoolRecord.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/WeekTask.h"

namespace lumora {

void CTaskPool::SetFromTask(CTask& task) {
    Code = task.Code;
    Name = task.Name;
    Unit = task.Extra().Unit;
    Bar = task.Extra().Bar;
    Font = task.Extra().Font;
    Line = task.Extra().Line;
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
    pool_record::CopyValues(*this, o);
    Act.Assign(o.Act);
    Rem.Assign(o.Rem);
    Tgt.Assign(o.Tgt);
    Bar = o.Bar;
    Font = o.Font;
    Line = o.Line;
    ActMoment = o.ActMoment;
    pool_record::CopyEntries(Resources, o.Resources, [this] {
        auto entry = std::make_unique<CTaskPoolRes>();
        entry->Pool = this;
        if (CVexoDocBase* doc = GetDoc()) entry->pArray = &doc->ResourcePools();
        return entry;
    });
    DefaultUnitHour = o.DefaultUnitHour;
    WorkGroupCount = o.WorkGroupCount;
    Buffered = o.Buffered;
    Type = o.Type;
    WeekTasks = o.WeekTasks;
}

}  // namespace lumora
