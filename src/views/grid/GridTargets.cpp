// The target commands of a table: the current values stored as targets of
// every row or of the selected rows, the selected rows' targets removed,
// a target set made current, deleted or renamed, and a new target set
// stored from the project's current values.
#include <string>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "views/CommandTable.h"
#include "views/TaskCommands.h"
#include "views/ValueQuestions.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"

namespace lumora {

namespace {
constexpr int kTargetCaption = 711, kNewTargetName = 62241, kStoreAllQuestion = 487, kDeleteQuestion = 33152;
// 51 sets a range (12300 to 12350 ...): the calendar items from 13001 are the frame's.
constexpr int kSelectFirst = 12300, kDeleteFirst = 12600, kEditFirst = 12900, kSetRange = 51;

struct TargetScope {
    CVexoDoc* doc = nullptr;
    CProject* project = nullptr;
};

bool Find(CGridTable& t, TargetScope& out) {
    out.doc = t.GetDocument();
    if (!out.doc || t.IsDocumentReadOnly()) return false;
    out.project = out.doc->GetProject(-1);
    return out.project != nullptr;
}

bool Locked(CGridTable& t) {
    CBaseArray* data = t.GetDataArray();
    return data && (data->ArrayFlags & 0x4) != 0;
}

// The tasks with their assignments and the target sets change together.
void Declare(CEditCommit& step, CProject& project) {
    step.Collection(&project.Tasks);
    step.Collection(&project.Targets);
}

void StoreAssignment(CTgtArray& targets, CRes& a) {
    const int current = targets.CurrentTarget;
    a.Tgt.CopyFrom(a.Plan);
    if (CResTgtItem* item = targets.FindResTarget(current, a.Id)) item->Values.CopyFrom(a.Tgt);
    else targets.AddResTarget(current, &a, true);
}

std::vector<CBaseData*> LiveSelected(CGridTable& t) {
    std::vector<int> rows;
    GetSelectedRowIndexes(t, rows);
    std::vector<CBaseData*> out;
    for (int r : rows)
        if (t.IsRowDataRow(r)) out.push_back(t.GetRowObject(r));
    return out;
}

// A new target set named by the user; with its option on it becomes the
// current one. False when the user cancelled.
bool AskNewTarget(CGridTable& t, CProject& project, bool& current, std::wstring& name) {
    CTargetQuestion q;
    q.Parent = t.QuestionParent();
    // A new target is named as the next of the project's targets, not by
    // the targets' caption.
    q.Name = Format(LoadResString(kNewTargetName), project.Targets.GetSize() + 1);
    q.Option = project.Targets.GetSize() == 0;
    if (!AskTargetName(q)) return false;
    current = q.Option;
    name = q.Name;
    return true;
}
}  // namespace

bool StoreTargets(CGridTable& t, bool selectedOnly) {
    TargetScope s;
    if (!Find(t, s)) return false;
    CTgtArray& targets = s.project->Targets;
    CEditCommit step(s.doc, !t.NoUndo);
    Declare(step, *s.project);
    if (targets.GetSize() == 0) {
        bool current = false;
        std::wstring name;
        if (!AskNewTarget(t, *s.project, current, name)) return false;
        targets.AddTarget(name, current);
    }
    if (targets.CurrentTarget < 0 || targets.CurrentTarget >= targets.GetSize()) {
        step.Push(kTargetCaption);
        return false;
    }
    const bool assignments = t.GetDataType() == DataType::Assignment;
    if (!selectedOnly) {
        if (assignments) s.project->Assignments.UpdateTargets(targets);
        else s.project->Tasks.SaveTargets(targets);
    } else {
        for (CBaseData* e : LiveSelected(t)) {
            if (auto* task = dynamic_cast<CTask*>(e)) SetTaskTarget(*task, *s.project, false);
            else if (auto* a = dynamic_cast<CRes*>(e)) StoreAssignment(targets, *a);
        }
    }
    step.Push(kTargetCaption);
    return true;
}

bool RemoveSelectedTargets(CGridTable& t) {
    TargetScope s;
    if (!Find(t, s)) return false;
    CTgtArray& targets = s.project->Targets;
    CEditCommit step(s.doc, !t.NoUndo);
    Declare(step, *s.project);
    for (CBaseData* e : LiveSelected(t)) {
        if (auto* task = dynamic_cast<CTask*>(e)) {
            task->ClearTargetValues();
            targets.TaskItems.RemoveTarget(task->Id);
        } else if (auto* a = dynamic_cast<CRes*>(e)) {
            a->Tgt.Clear();
            targets.ResItems.RemoveTarget(a->Id);
        }
    }
    step.Push(kTargetCaption);
    return true;
}

bool SelectTargetSet(CGridTable& t, int j) {
    TargetScope s;
    if (!Find(t, s) || j < 0 || j >= s.project->Targets.GetSize()) return false;
    // As the menu's choice of a set it is no step of its own; the views
    // still follow.
    CEditCommit step(s.doc, false);
    Declare(step, *s.project);
    s.project->Targets.SelectTarget(j, false);
    step.Push(kTargetCaption);
    return true;
}

bool DeleteTargetSet(CGridTable& t, int j) {
    TargetScope s;
    if (!Find(t, s)) return false;
    CTgtArray& targets = s.project->Targets;
    if (j < 0 || j >= targets.GetSize()) return false;
    auto* set = static_cast<CTgtInfo*>(targets.GetAt(j));
    std::wstring question = LoadResString(kDeleteQuestion);
    if (set) question += L" (" + set->Name + L")";
    if (ShowMessageBox(question, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) return false;
    const bool wasCurrent = j == targets.CurrentTarget;
    CEditCommit step(s.doc, !t.NoUndo);
    Declare(step, *s.project);
    targets.DeleteTarget(j);
    if (wasCurrent && targets.GetSize() == 0) {
        for (CBaseData* d : s.project->Tasks) static_cast<CTask*>(d)->ClearTargetValues();
    }
    step.Push(kTargetCaption);
    return true;
}

bool EditTargetSet(CGridTable& t, int j) {
    TargetScope s;
    if (!Find(t, s)) return false;
    CTgtArray& targets = s.project->Targets;
    if (j < 0 || j >= targets.GetSize()) return false;
    auto* set = static_cast<CTgtInfo*>(targets.GetAt(j));
    CTargetQuestion q;
    q.Parent = t.QuestionParent();
    q.Name = set->Name;
    q.Option = j == targets.CurrentTarget;
    if (!AskTargetName(q)) return false;
    CEditCommit step(s.doc, !t.NoUndo);
    Declare(step, *s.project);
    set->Name = q.Name;
    if (q.Option && j != targets.CurrentTarget) targets.SelectTarget(j, false);
    step.Push(kTargetCaption);
    return true;
}

bool SaveNewTarget(CGridTable& t) {
    TargetScope s;
    if (!Find(t, s)) return false;
    CTgtArray& targets = s.project->Targets;
    bool current = false;
    std::wstring name;
    if (!AskNewTarget(t, *s.project, current, name)) return false;
    const bool withValues = ShowMessageBox(LoadResString(kStoreAllQuestion) + L"?", Msg::YesNo | Msg::IconQuestion) ==
                            Msg::IdYes;
    CEditCommit step(s.doc, !t.NoUndo);
    Declare(step, *s.project);
    targets.AddTarget(name, current);
    const int added = targets.GetSize() - 1;
    if (withValues) {
        for (CBaseData* d : s.project->Tasks) {
            auto* task = static_cast<CTask*>(d);
            if (current) task->EditTgt([&](BASECALC& b) { b.Assign(task->Plan); });
            targets.AddTaskTarget(added, task, !current, true);
        }
        for (CBaseData* d : s.project->Assignments) {
            auto* a = static_cast<CRes*>(d);
            if (current) a->Tgt.CopyFrom(a->Plan);
            targets.AddResTarget(added, a, true);
        }
    } else if (current) {
        targets.SelectTarget(added, true);
    }
    step.Push(kTargetCaption);
    return true;
}

void AddTargetCommands(CGridTable& t, CCommandTable& c) {
    CGridTable* g = &t;
    auto base = [g](CCmdUI& ui, bool unlocked) {
        TargetScope s;
        ui.Enabled = Find(*g, s) && !s.doc->MultiProject && !(unlocked && Locked(*g));
        return s;
    };
    auto store = [g, base](CCmdUI& ui) {
        const TargetScope s = base(ui, true);
        ui.Enabled = ui.Enabled && s.project->Targets.GetSize() > 0;
    };
    c.On(12201, [g] { StoreTargets(*g, false); }, store);
    c.On(12202, [g] { StoreTargets(*g, true); }, store);
    c.On(12203, [g] { RemoveSelectedTargets(*g); }, store);
    c.OnRange(kSelectFirst, kSelectFirst + kSetRange - 1, [g](int id) { SelectTargetSet(*g, id - kSelectFirst); },
              [base](int id, CCmdUI& ui) {
                  const TargetScope s = base(ui, false);
                  ui.Checked = ui.Enabled && s.project->Targets.CurrentTarget == id - kSelectFirst;
              });
    auto unlocked = [base](int, CCmdUI& ui) { base(ui, true); };
    c.OnRange(kDeleteFirst, kDeleteFirst + kSetRange - 1, [g](int id) { DeleteTargetSet(*g, id - kDeleteFirst); },
              unlocked);
    c.OnRange(kEditFirst, kEditFirst + kSetRange - 1, [g](int id) { EditTargetSet(*g, id - kEditFirst); }, unlocked);
    c.On(33150, [g] { SaveNewTarget(*g); }, [base](CCmdUI& ui) { base(ui, true); });
}

}  // namespace lumora
