// Tasks from the items of the work-content library, and the small helpers
// by which the estimate merge and the server export match and update tasks.
#include <algorithm>

#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/pools/RATU.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"
#include "platform/Text.h"

namespace lumora {

LUMORA_IMPLEMENT_DYNCREATE(CRATU, CBaseHier)

bool CRATU::HasCheckedInSubtree() const {
    if (Checked) return true;
    // Depth-first without recursion; a damaged outline ends the walk.
    std::vector<const CRATU*> stack;
    ForEachChild([&](CRATU* c) { stack.push_back(c); });
    size_t steps = 0;
    while (!stack.empty() && ++steps < (size_t(1) << 22)) {
        const CRATU* item = stack.back();
        stack.pop_back();
        if (item->Checked) return true;
        item->ForEachChild([&](CRATU* c) { stack.push_back(c); });
    }
    return false;
}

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
    Options().PickRandomStyle(t->ExtraForWrite().Bar, t->ExtraForWrite().Line);
    t->ExtraForWrite().Bar.DeleteBrush();
    t->Extra().Line.Pen.Reset();
    list->InsertTask(t, nullptr, nullptr, false, defaultStart);
    return t;
}

void CTask::FillFromWorkItem(CRATU& item) {
    FillFromWorkItemValues(item);
    std::vector<CRATU*> children;
    item.ForEachChild([&](CRATU* c) { children.push_back(c); });
    for (CRATU* c : children) {
        if (!c->HasCheckedInSubtree()) continue;
        if (CTask* t = NewSubTaskForWorkItem(true)) t->FillFromWorkItem(*c);
        c->Checked = false;
    }
}

int CTask::CreateFromWorkItem(CRATU& item) {
    if (CProject* p = OwnerProject(this)) {
        Copy(p->DefaultTask);
        p->Tasks.OutlineChanged = true;
    }
    Options().PickRandomStyle(ExtraForWrite().Bar, ExtraForWrite().Line);
    ExtraForWrite().Bar.DeleteBrush();
    Extra().Line.Pen.Reset();
    FillFromWorkItemValues(item);

    // The item's unit hours shared by the crew of each assignment.
    const double unitHour = ValueOrZero(item.UnitHour.Value);
    const int sharing = CountAmountAssignments();
    ForEachAssignment([&](CRes* r) {
        double u = ValueOrZero(r->Plan.Crew()) * unitHour;
        if (r->CalcDur == AmountMode::SharedTaskAmount) {
            if (sharing >= 1) u = unitHour / sharing;
        } else if (item.CrewSize > 0) {
            u /= item.CrewSize;
        }
        r->SetPlanUnitHours(u);
    });

    int count = 1;
    // Every checked item below, depth first; each call clears the marks
    // below its own item, so that no item makes two tasks.
    std::vector<CRATU*> stack;
    std::vector<CRATU*> children;
    item.ForEachChild([&](CRATU* c) { children.push_back(c); });
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    size_t steps = 0;
    while (!stack.empty() && ++steps < (size_t(1) << 22)) {
        CRATU* c = stack.back();
        stack.pop_back();
        if (c->Checked) {
            if (CTask* t = NewSubTaskForWorkItem(false)) count += t->CreateFromWorkItem(*c);
            c->Checked = false;
        }
        children.clear();
        c->ForEachChild([&](CRATU* g) { children.push_back(g); });
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    item.Checked = false;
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
