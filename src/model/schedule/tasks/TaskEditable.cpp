// Whether a task's field may be edited now: the collection's answer refined
// by what progress, sub-tasks, assignments, recorded actuals, formulas, the
// lock and the project server decide.
#include "model/records/BaseArray.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/records/FieldDef.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"

namespace lumora {

namespace {

// The cost type (0..9) of a cost-type field of the four blocks; -1 for
// other fields.
int CostTypeOf(int f) {
    using namespace TaskField;
    for (int first : {PlanCostType1, ActCostType1, RemCostType1, TgtCostType1}) {
        if (f >= first && f < first + 10) return f - first;
    }
    return -1;
}

bool Summed(CTask& t, int field) {
    CBaseArray* list = t.GetFieldCollection();
    return list && list->GetMasterFieldSetting(field) != 0;
}

bool HasCountedChild(const CTask& t) {
    bool any = false;
    t.ForEachChild([&](CTask* c) { any = any || !c->IsSkippedKind(); });
    return any;
}

}  // namespace

bool CTask::IsFieldEditable(int f) {
    CBaseArray* list = pArray;
    // Cost types entered by hand only where no assignment brings them.
    if (const int type = CostTypeOf(f); type >= 0) {
        if (HasChildren() && Summed(*this, f)) return false;
        if (!FirstRes) return true;
        bool taken = false;
        ForEachAssignment([&](CRes* r) {
            const int own = r->CostType >= 0 && r->CostType <= 9 ? r->CostType : 0;
            taken = taken || own == type;
        });
        return !taken;
    }
    // Progress stays open even on a locked task.
    if (f < 0 || f == TaskField::ActDurPct || f == TaskField::ActHourPct || f == TaskField::ActDur || f == TaskField::ActHour) return true;
    if (list && list->LockedFields.ContainsValue(static_cast<uint32_t>(f))) return false;
    if (CBaseArray* owner = GetFieldArray(); owner && owner->HasFieldText(f)) return false;
    if (IsInIdList(f)) return false;
    // A summed number is typed only while no sub-task holds one.
    if (f >= TaskField::Number1 && f < TaskField::Number1 + kTaskUserFields && HasChildren() && Summed(*this, f)) return !HasNonZeroNumber(f, false);
    if (f == TaskField::Predecessors || f == TaskField::Successors) return false;
    // Fields the project server manages.
    CVexoDocBase* doc = GetDoc();
    const bool server = doc && doc->ServerDocument && !QumoId().empty();
    if (server && (f == TaskField::Code || f == TaskField::Unit || f == TaskField::TaskPoolName || f == TaskField::PlanAmount || f == TaskField::RemAmount)) return false;
    if (f == TaskField::Place || (f >= TaskField::Place1 && f <= TaskField::Place1 + 2) || (f >= TaskField::Place4 && f <= TaskField::Place4 + 2)) return !server;
    if (f >= TaskField::TgtStart && f <= TaskField::TgtUnitHour) return false;
    if ((Flags & 4) != 0 || (list && (list->ArrayFlags & 4) != 0)) return false;
    if (list && !list->FieldFlags.empty() && (*list->GetFieldBits(f) & FieldBit::Editable) != 0 && Summed(*this, f))
        return IsLeaf();
    if ((f == TaskField::RemDayCapac || f == TaskField::RemHourCapac) && Rem.Amount <= 0) return false;
    bool summaryTest = false;
    switch (f) {
        case TaskField::StartBuffer:
        case TaskField::EndBuffer:
        case TaskField::PctBuffer:
            if (HasChildren()) return false;
            break;
        case TaskField::Buffered:
        case TaskField::PlaceOrder:
            if (!GetPlace() || HasChildren()) return false;
            break;
        // Dates that progress has fixed.
        case TaskField::LateStart:
        case TaskField::MustStart:
        case TaskField::StartNoEarlier:
        case TaskField::StartNoLater:
        case TaskField::EarlyStart:
            if (ReadAct().Start >= 1 || ReadAct().Finish >= 1) return false;
            summaryTest = true;
            break;
        case TaskField::LateFinish:
        case TaskField::MustFinish:
        case TaskField::FinishNoEarlier:
        case TaskField::FinishNoLater:
        case TaskField::EarlyFinish:
            if (ReadAct().Finish >= 1) return false;
            summaryTest = true;
            break;
        case TaskField::PlanHour:
        case TaskField::PlanUnitHour:
        case TaskField::ActUnitHour:
        case TaskField::RemHour:
        case TaskField::RemUnitHour: {
            bool fromAssignments = false;
            ForEachAssignment([&](CRes* r) { fromAssignments = fromAssignments || r->IsInIdList(24); });
            return !fromAssignments && IsLeaf();
        }
        case TaskField::PlanDayCapac:
        case TaskField::PlanHourCapac:
        case TaskField::PlanDur:
        case TaskField::ActDayCapac:
        case TaskField::ActHourCapac:
        case TaskField::RemDayCapac:
        case TaskField::RemHourCapac:
        case TaskField::RemDuration: summaryTest = true; break;
        case TaskField::RemAmount:
            if (IsInIdList(TaskField::PlanAmount)) return false;
            break;
        default: break;
    }
    if (summaryTest && HasCountedChild(*this)) return false;
    if (IsGroupRow || IsProjectSummary) return list && !list->FieldFlags.empty() && (*list->GetFieldBits(f) & FieldBit::Editable) != 0;
    return CBaseHier::IsFieldEditable(f);
}

}  // namespace lumora
