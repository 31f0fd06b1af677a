// Tasks from the items of the work-content library, and the small helpers
// by which the estimate merge and the server export match and update tasks.
#include <algorithm>
#include <vector>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/WorkItemTasks.h"
#include "model/schedule/pools/RATU.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"
#include "platform/Text.h"

namespace lumora {

namespace {

// The bar fills of a new element's neighbours, for the palette pick.
std::vector<const CFill*> WornBars(const CBaseArray* list, const CBaseData* made) {
    std::vector<const CFill*> worn;
    if (!list) return worn;
    for (CBaseData* d : *list)
        if (d && d != made && !d->Hidden) worn.push_back(d->ReadFillStyle());
    return worn;
}

}  // namespace

void CTask::FillFromWorkItemValues(CRATU& item) {
    ExtraForWrite().RATU = item.RATU;
    Code = Trim(item.RATUCode);
    Name = item.Name;
    ExtraForWrite().Unit = item.Unit;
    Plan.SetDayCapac(ValueOrZero(item.DayCapac.Value));
    Plan.UnitHour = ValueOrZero(item.UnitHour.Value);
    AssignResourcesFromText(item.RATURes);
    item.Checked = false;
    if (CVexoDocBase* doc = GetDoc()) {
        CTaskPool* pool = doc->TaskPools().FindByName(Code, true);
        if (pool != TaskPool) {
            CTaskPool* old = TaskPool;
            SetTaskPool(pool);
            if (old) old->RecalcTotals();
            if (pool) pool->RecalcTotals();
        }
    }
}

CTask* CTask::NewSubTaskForWorkItem(bool defaultStart) {
    CTaskArray* list = TaskList();
    if (!list) return nullptr;
    auto* t = static_cast<CTask*>(list->NewElement());
    t->Parent = this;
    Options().PickRandomStyle(t->ExtraForWrite().Bar, t->ExtraForWrite().Line, WornBars(list, t));
    t->ExtraForWrite().Bar.DeleteBrush();
    t->Extra().Line.Pen.Reset();
    list->InsertTask(t, nullptr, nullptr, false, defaultStart);
    return t;
}

void CTask::FillFromWorkItem(CRATU& item) {
    FillFromWorkItemValues(item);
    // Each item with a checked one below becomes a sub-task of its parent's.
    WalkBelow(item, this, [](CRATU* c, CTask* parent) -> CTask* {
        if (!parent || !c->HasCheckedInSubtree()) return nullptr;
        CTask* t = parent->NewSubTaskForWorkItem(true);
        if (t) t->FillFromWorkItemValues(*c);
        c->Checked = false;
        return t;
    });
}

int CTask::CreateFromWorkItem(CRATU& item) {
    // One task from one item: the project's default task, the item's
    // values, and the item's unit hours shared by the crew of each
    // assignment.
    auto fillOne = [](CTask& task, CRATU& from) {
        if (CProject* p = OwnerProject(&task)) {
            task.Copy(p->DefaultTask);
            p->Tasks.OutlineChanged = true;
        }
        Options().PickRandomStyle(task.ExtraForWrite().Bar, task.ExtraForWrite().Line, WornBars(task.pArray, &task));
        task.ExtraForWrite().Bar.DeleteBrush();
        task.Extra().Line.Pen.Reset();
        task.FillFromWorkItemValues(from);
        const double unitHour = ValueOrZero(from.UnitHour.Value);
        const int sharing = task.CountAmountAssignments();
        task.ForEachAssignment([&](CRes* r) {
            double u = ValueOrZero(r->Plan.Crew()) * unitHour;
            if (r->CalcDur == AmountMode::SharedTaskAmount) {
                if (sharing >= 1) u = unitHour / sharing;
            } else if (from.CrewSize > 0) {
                u /= from.CrewSize;
            }
            r->SetPlanUnitHours(u);
        });
    };
    fillOne(*this, item);

    int count = 1;
    // Every checked item below, depth first, as a sub-task of the task of
    // its nearest checked ancestor.
    WalkBelow(item, this, [&](CRATU* c, CTask* parent) {
        if (!c->Checked) return parent;
        c->Checked = false;
        CTask* t = parent->NewSubTaskForWorkItem(false);
        if (!t) return parent;
        fillOne(*t, *c);
        ++count;
        return t;
    });
    item.Checked = false;
    return count;
}

int SetPoolFromRatu(CTaskPool& pool, CRATU& item, bool allItems) {
    CVexoDocBase* doc = pool.GetDoc();
    auto fillOne = [doc](CTaskPool& p, CRATU& from) {
        if (CProject* project = doc ? doc->GetProject(0) : nullptr)
            if (CTask* summary = project->GetSummaryTask()) {
                p.Resources.clear();
                p.SetFromTask(*summary);
            }
        Options().PickRandomStyle(p.Bar, p.Line, WornBars(p.pArray, &p));
        p.RATU = from.RATU;
        std::wstring code = Trim(from.RATUCode);
        p.SetFieldText(14, code);
        p.Code = Trim(p.Code);
        p.Name = from.Name;
        p.Unit = from.Unit;
        p.DefaultDayCapac.Value = ValueOrZero(from.DayCapac.Value);
        p.DefaultUnitHour.Value = ValueOrZero(from.UnitHour.Value);
        p.Plan.UnitHour = ValueOrZero(from.UnitHour.Value);
        p.AddResourcesFromText(from.RATURes);
        from.Checked = false;
    };
    fillOne(pool, item);
    int count = 1;
    auto* pools = dynamic_cast<CHierArray*>(pool.pArray);
    WalkBelow(item, &pool, [&](CRATU* c, CTaskPool* parent) {
        if (!allItems && !c->Checked) return parent;
        if (!pools) return parent;
        auto* sub = static_cast<CTaskPool*>(pools->NewElement());
        sub->Parent = parent;
        pools->Insert(sub, nullptr, nullptr, false);
        fillOne(*sub, *c);
        ++count;
        return sub;
    });
    return count;
}

std::wstring& CTask::GetMatchText(std::wstring& text) {
    text = Code + L" " + Name + L" ";
    if (CPlace* place = GetPlace()) {
        std::wstring label;
        place->GetLabel(label, 11);
        text += label;
    }
    return text;
}

void CTask::TakeChangedAmount(CTask& other) {
    CProject* p = OwnerProject(this);
    const TimeValue saved = p ? p->SavedTime[0] : 0;
    if (other.Changed <= saved || other.Plan.Amount == Plan.Amount) return;
    SetAmount(other.Plan.Amount, 1, false);
    RollUpValues();
}

void CTask::CopyWithCodeAndName(CTask& other) {
    Copy(other);
    std::wstring code = other.Code, name = other.Name;
    SetFieldText(TaskField::Code, code);
    SetFieldText(TaskField::Name, name);
}

}  // namespace lumora
