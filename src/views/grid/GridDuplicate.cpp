// Duplicating the current element of a table: a task (without a server
// id), a place, an assignment, a week task or a milestone line; the copy
// stands right after its source. One step each.
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/BaseHier.h"
#include "model/calendars/Holiday.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/CommandIds.h"
#include "views/CommandTable.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {
constexpr int kDuplicateCaption = 829;

// A copy of the item with its sub-tree right after it under the same
// parent, the outline renumbered; a task through its own collection (its
// assignments come along), others through the collection's copy.
CBaseHier* DuplicateElement(CHierArray& collection, CBaseHier* item) {
    CBaseHier* copy = nullptr;
    if (auto* tasks = dynamic_cast<CTaskArray*>(&collection)) copy = tasks->DuplicateTask(dynamic_cast<CTask*>(item), nullptr, false);
    else copy = collection.DuplicateItem(item, nullptr);
    if (!copy) return nullptr;
    collection.OutlineChanged = true;
    collection.RenumberOutline();
    return copy;
}

// The one selected row's element that the table may copy.
CBaseData* Duplicable(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    if (!doc || t.IsDocumentReadOnly()) return nullptr;
    std::vector<int> rows;
    GetSelectedRowIndexes(t, rows);
    if (rows.size() != 1) return nullptr;
    CBaseData* element = t.GetCurrentObject();
    if (!element || !element->pArray) return nullptr;
    switch (t.GetDataType()) {
        case DataType::Task: return element->QumoId().empty() ? element : nullptr;
        case DataType::Place: return dynamic_cast<CPlace*>(element);
        case DataType::Assignment: {
            auto* a = dynamic_cast<CRes*>(element);
            return a && a->Task ? a : nullptr;
        }
        case DataType::WeekTask: return dynamic_cast<CWeekTask*>(element);
        case DataType::Milestone: return dynamic_cast<CHoliday*>(element);
        default: return nullptr;
    }
}

// Week tasks and milestones are listed in list order: the copy takes the
// place right after its source there as well as in the outline.
void PlaceAfterInList(CBaseArray& list, CBaseData& source, CBaseData& copy) {
    const int from = list.IndexOf(&copy), at = list.IndexOf(&source) + 1;
    if (from < 0 || at <= 0 || from == at) return;
    list.RemoveAt(from);
    list.InsertAt(at, &copy);
    for (int i = at; i < list.GetSize(); ++i) list.GetAt(i)->Index = i;
}

CProject* ProjectOfWeekTasks(CVexoDoc& doc, CBaseArray* list) {
    for (int i = 0; CProject* p = doc.GetProject(i); ++i)
        if (&p->WeekTasks == list) return p;
    return nullptr;
}

// A week task's copy with its recorded periods; the project's week-task
// lists follow.
CBaseData* DuplicateWeekTask(CVexoDoc& doc, CWeekTask& source) {
    auto* collection = dynamic_cast<CHierArray*>(source.pArray);
    if (!collection) return nullptr;
    auto* copy = static_cast<CWeekTask*>(collection->NewElement());
    copy->CopyFrom(source);
    collection->Insert(copy, nullptr, &source, false);
    PlaceAfterInList(*collection, source, *copy);
    collection->RenumberOutline();
    copy->CopyPeriodsFrom(source);
    if (CProject* project = ProjectOfWeekTasks(doc, collection)) project->BuildTaskWeekTasks(nullptr);
    return copy;
}

CBaseData* DuplicateMilestone(CHoliday& source) {
    auto* collection = dynamic_cast<CHierArray*>(source.pArray);
    if (!collection) return nullptr;
    auto* copy = static_cast<CHoliday*>(collection->NewElement());
    *copy = source;
    collection->Insert(copy, nullptr, &source, false);
    PlaceAfterInList(*collection, source, *copy);
    collection->RenumberOutline();
    return copy;
}
}  // namespace

bool DuplicateCurrentElement(CGridTable& t) {
    CBaseData* element = Duplicable(t);
    if (!element || (t.Part && !t.Part->CanInsertElement())) return false;
    CVexoDoc* doc = t.GetDocument();
    CEditCommit step(doc, !t.NoUndo);
    CBaseData* copy = nullptr;
    if (auto* a = dynamic_cast<CRes*>(element)) {
        // An assignment hangs on its task: the task list's image holds it.
        CProject* project = doc->GetProject(-1);
        CTask* task = a->Task;
        if (!project || !task) return false;
        step.Collection(&project->Tasks);
        auto* c = static_cast<CRes*>(project->Assignments.NewElement());
        c->CopyFrom(*a);
        project->Assignments.Add(c);
        task->AttachAssignment(c, a);
        project->Assignments.RenumberOutline();
        copy = c;
    } else if (auto* w = dynamic_cast<CWeekTask*>(element)) {
        step.Collection(w->pArray);
        copy = DuplicateWeekTask(*doc, *w);
    } else if (auto* h = dynamic_cast<CHoliday*>(element)) {
        step.Collection(h->pArray);
        copy = DuplicateMilestone(*h);
    } else {
        auto* collection = dynamic_cast<CHierArray*>(element->pArray);
        auto* hier = dynamic_cast<CBaseHier*>(element);
        if (!collection || !hier) return false;
        step.Collection(collection);
        copy = DuplicateElement(*collection, hier);
        if (auto* task = dynamic_cast<CTask*>(element); task && copy)
            if (CProject* project = OwnerProject(task)) project->SumEfforts(nullptr);
    }
    if (!copy) {
        step.Revert();
        return false;
    }
    step.Push(kDuplicateCaption);
    // The copy becomes the current row once the rows are rebuilt.
    if (const int row = t.FindRowOfObject(copy); row >= 0) t.SetCurrentRow(row);
    t.RepaintNow();
    return true;
}

void AddDuplicateCommand(CGridTable& t, CCommandTable& c) {
    CGridTable* g = &t;
    c.On(Cmd::DuplicateElements, [g] { DuplicateCurrentElement(*g); }, [g](CCmdUI& ui) {
        ui.Enabled = Duplicable(*g) != nullptr && (!g->Part || g->Part->CanInsertElement());
    });
}

}  // namespace lumora
