// A new element where the user points in a part's table: a task, or a pool,
// resource, place, area or supply pool of the part's data type, made in the
// right collection at the current row, under the parent the master part
// gives, with the undo step its insertion records. The table's typing into
// the empty row under the last element and its drop-down calendar make
// their element here before they store into it.
#include <algorithm>

#include "document/VexoDoc.h"
#include "model/records/BaseCalc.h"
#include "model/records/BaseHier.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/options/VexoData.h"
#include "views/grid/GridTable.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora {

namespace {

CBaseHier* TopAncestor(CBaseHier* item) {
    while (item && item->Parent) item = item->Parent;
    return item;
}

// A new task takes the project's defaults from its summary task (calendar,
// scheduling, styles, start), but not what the summary holds as the
// project's own: its code and name, its rolled-up plan, actual and
// remaining values (a new task would span the whole project) and its finish
// constraints.
void TakeProjectDefaults(CTask& task, CTask& summary) {
    const std::wstring code = task.Code;
    BASECALC plan, actual, remaining;
    plan.Assign(task.Plan);
    actual.Assign(task.Act);
    remaining.Assign(task.Rem);
    const TimeValue mustFinish = task.MustFinish, noEarlier = task.FinishNoEarlier, noLater = task.FinishNoLater;
    task.Copy(summary);
    task.Code = code;
    task.Name.clear();
    task.Plan.Assign(plan);
    task.Act.Assign(actual);
    task.Rem.Assign(remaining);
    task.MustFinish = mustFinish;
    task.FinishNoEarlier = noEarlier;
    task.FinishNoLater = noLater;
}

}  // namespace

CBaseHier* CViewPartCore::GetNextElement(int row) {
    if (!Table) return nullptr;
    for (int r = std::max(row, 0); r < Table->GetRowCount(); ++r) {
        CGridRow* gr = Table->GetRow(r);
        if (gr && gr->IsDataRow())
            if (auto* h = dynamic_cast<CBaseHier*>(gr->Object)) return h;
    }
    return nullptr;
}

CBaseHier* CViewPartCore::GetPrevElement(int row) {
    if (!Table) return nullptr;
    for (int r = std::min(row, Table->GetRowCount()) - 1; r >= 0; --r) {
        CGridRow* gr = Table->GetRow(r);
        if (gr && gr->IsDataRow())
            if (auto* h = dynamic_cast<CBaseHier*>(gr->Object)) return h;
    }
    return nullptr;
}

bool CViewPartCore::InsertElementAtCurrentRow() {
    // The table stores into the new element itself and then refreshes: the
    // insertion keeps the current row and runs no refresh of its own.
    const bool batch = BatchFlag;
    BatchFlag = true;
    CBaseData* made = OnInsertElement();
    BatchFlag = batch;
    return made != nullptr;
}

CBaseData* CViewPartCore::OnInsertElement() {
    CVexoDoc* doc = GetDocument();
    if (!Table || !doc || !CanInsertElement()) return nullptr;
    const int row = Table->CurrentRow;
    CGridRow* current = Table->GetRow(row);
    CBaseData* at = current && current->IsDataRow() ? current->Object : nullptr;
    CBaseHier* next = GetNextElement(row);
    CBaseHier* prev = GetPrevElement(row);
    // The master part's current element, when it shows this part's type.
    CGridRow* masterRow = MasterCurrentRow();
    CBaseData* master = masterRow && masterRow->IsDataRow() && !masterRow->IsGroupRow() ? masterRow->Object : nullptr;
    const int masterType = MasterPart ? MasterPart->DataType : 0;

    CBaseData* made = nullptr;
    if (DataType == DataType::Task) {
        CProject* project = doc->GetProject(-1);
        if (doc->MultiProject && row >= Table->GetRowCount()) project = doc->GetLastProject();
        if (CProject* m = GetMasterProject()) project = m;
        CBaseData* around = at ? at : next;
        if (around && around->pArray) project = around->Proj();
        auto* tasks = around ? dynamic_cast<CTaskArray*>(around->pArray) : nullptr;
        if (!tasks && project) tasks = &project->Tasks;
        if (!tasks || !project) return nullptr;
        doc->SetModifiedFlag(true);
        CTask* parent = masterType == DataType::Task ? dynamic_cast<CTask*>(master) : nullptr;
        if (parent && prev == parent) prev = nullptr;
        std::wstring code;
        if (masterType == DataType::TaskPool && master) master->GetFieldText(14, code);
        if (LibraryInsert) prev = TopAncestor(prev);
        else if (prev && !prev->QumoId().empty() && prev->Parent) prev = prev->Parent;
        auto* task = static_cast<CTask*>(tasks->NewElement());
        task->Parent = parent;
        tasks->InsertTask(task, next, prev, true, true);
        TakeProjectDefaults(*task, *project->GetSummaryTask());
        Options().PickRandomStyle(task->Fill, *task->GetLineStyle());
        if (!code.empty()) task->SetFieldText(13, code);
        tasks->RenumberOutline();
        made = task;
    } else if (DataType == DataType::TaskPool || DataType == DataType::Resource || DataType == DataType::Place ||
               DataType == DataType::Area || DataType == DataType::SupplyPool) {
        auto* list = dynamic_cast<CHierArray*>(GetDataArray());
        if (!list) return nullptr;
        doc->SetModifiedFlag(true);
        auto* element = dynamic_cast<CBaseHier*>(list->NewElement());
        if (!element) return nullptr;
        // A master part of the same type gives the parent.
        CBaseHier* parent = DataType != DataType::Area && masterType == DataType ? dynamic_cast<CBaseHier*>(master)
                                                                                  : nullptr;
        if (parent && prev == parent) prev = nullptr;
        element->Parent = parent;
        list->Insert(element, next, prev, true);
        list->RenumberOutline();
        // Pools and resources tell apart by their styles.
        if (DataType == DataType::TaskPool) Options().PickRandomStyle(element->Fill, *element->GetLineStyle());
        else if (DataType == DataType::Resource) Options().PickRandomFill(element->Fill);
        made = element;
    } else {
        return nullptr;
    }

    doc->SetRecalcFlag();
    RefreshGrid();
    if (MasterPart) MasterPart->RefreshGrid();
    if (!BatchFlag) {
        const int shown = Table->FindRowOfObject(made);
        if (shown >= 0) Table->SetCurrentCell(shown, true, 0, false);
        doc->RefreshAfterChange(DataType, nullptr, 0);
    }
    if (MasterPart) MasterPart->RedrawPart();
    return made;
}

}  // namespace lumora
