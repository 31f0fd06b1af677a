// Links made and removed from a table's selected rows: row to row in a task
// table, or among the tasks of each selected pool, resource, place or
// register entry; the sub-tasks of the selected elements chained.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora {

namespace {
constexpr int kCaptionLink = 621, kCaptionInsert = 544;
constexpr int kAlreadyLinked = 34298;

bool IsElementType(int type) {
    return type == DataType::TaskPool || type == DataType::Resource || type == DataType::Place ||
           type == DataType::TaskRegister;
}

// The table shows a non-empty outline collection of an editable document.
bool CanLink(CGridTable& t) {
    auto* hier = dynamic_cast<CHierArray*>(t.GetDataArray());
    return t.GetDocument() && !t.IsDocumentReadOnly() && hier && !hier->IsEmpty();
}

int RegisterIndexOf(CGridTable& t) { return t.Part ? t.Part->GetRegisterIndex() : 0; }

// The selected rows' elements (heading rows give none), in row order.
std::vector<CBaseData*> SelectedElements(CGridTable& t, std::vector<int>* rowsOut = nullptr) {
    std::vector<int> rows;
    GetSelectedRowIndexes(t, rows);
    std::vector<CBaseData*> out;
    for (int r : rows) {
        CBaseData* e = t.IsRowDataRow(r) ? t.GetRowObject(r) : nullptr;
        if (e) out.push_back(e);
    }
    if (rowsOut) *rowsOut = std::move(rows);
    return out;
}

// The current project's tasks that belong to the element, in outline order.
std::vector<CTask*> TasksOf(CGridTable& t, CProject& project, CBaseData* element) {
    std::vector<CTask*> out;
    const int type = t.GetDataType(), reg = RegisterIndexOf(t);
    project.Tasks.ForEachInOutline([&](CBaseHier* h) {
        auto* task = static_cast<CTask*>(h);
        if (TaskBelongsTo(*task, type, element, reg)) out.push_back(task);
    });
    return out;
}

CLink* NewLink(CProject& project, CTask* pred, CTask* succ, int type) {
    auto* l = static_cast<CLink*>(project.Links.NewElement());
    l->SetLine(Options().DefaultLinkLine);
    l->Pred = pred;
    l->Succ = succ;
    l->Type = type;
    return l;
}

// Adds the link with the duplicate question and the loop message; a new
// link clears the run's pending flag of both ends.
bool AddAsked(CProject& project, CTask* pred, CTask* succ, int type) {
    if (!project.AddLink(NewLink(project, pred, succ, type), false, true, false, true, true)) return false;
    pred->SpareByte1 = 0;
    succ->SpareByte1 = 0;
    return true;
}

// Deletes the active links that the test picks, from the last to the first.
template <class Pick>
int DeleteLinksWhere(CProject& project, Pick pick) {
    std::vector<CLink*> doomed;
    for (int i = project.Links.GetSize() - 1; i >= 0; --i) {
        CLink* l = project.Links.GetLink(i);
        if (l && l->IsActive() && pick(*l)) doomed.push_back(l);
    }
    for (CLink* l : doomed) project.DeleteLink(l);
    return static_cast<int>(doomed.size());
}

bool Touches(const CLink& l, const CBaseData* task) {
    return task && ((l.Pred && l.Pred->Id == task->Id) || (l.Succ && l.Succ->Id == task->Id));
}

// The element path of removal: every link of every task of each element.
bool RemoveLinksOfElementTasks(CGridTable& t, CProject& project, const std::vector<CBaseData*>& elements) {
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Collection(&project.Tasks);
    for (CBaseData* x : elements) {
        for (CTask* c : TasksOf(t, project, x))
            DeleteLinksWhere(project, [c](const CLink& l) { return Touches(l, c); });
    }
    step.Push(kCaptionLink);
    return true;
}

// The row path: the links that touch each selected element itself.
bool RemoveLinksOfElements(CGridTable& t, CProject& project, const std::vector<CBaseData*>& elements) {
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Collection(&project.Tasks);
    for (CBaseData* e : elements) {
        CProject* own = OwnerProject(e);
        CProject& p = own ? *own : project;
        DeleteLinksWhere(p, [e](const CLink& l) { return Touches(l, e); });
    }
    step.Push(LoadResString(kCaptionInsert) + L" " + LoadResString(kCaptionLink));
    return true;
}
}  // namespace

bool TaskBelongsTo(CTask& task, int type, CBaseData* element, int registerIndex) {
    if (!element) return false;
    switch (type) {
        case DataType::Task: {
            auto* x = dynamic_cast<CTask*>(element);
            return x && (x == &task || task.HasAncestor(x));
        }
        case DataType::Place: return task.GetPlace() == element;
        case DataType::TaskRegister: {
            auto* row = dynamic_cast<CTask*>(element);
            if (!row || registerIndex < 0 || registerIndex >= kTaskUserFields) return false;
            const auto k = static_cast<size_t>(registerIndex);
            const std::wstring& value = row->Extra().Text[k];
            return !value.empty() && task.Extra().Text[k] == value;
        }
        case DataType::TaskPool:
        case DataType::Resource: return task.IsRelatedTo(type, element, registerIndex, 1);
        default: return false;
    }
}

bool AreSelectedRowsUnlinked(CGridTable& t, const std::vector<int>& rows) {
    for (size_t k = 1; k < rows.size(); ++k) {
        auto* a = dynamic_cast<CTask*>(t.IsRowDataRow(rows[k - 1]) ? t.GetRowObject(rows[k - 1]) : nullptr);
        auto* b = dynamic_cast<CTask*>(t.IsRowDataRow(rows[k]) ? t.GetRowObject(rows[k]) : nullptr);
        if (!a || !b) continue;
        CBaseDataPtrArray visited;
        if (CLinkArray::AreLinked(a, b, visited, true)) return false;
    }
    return true;
}

bool LinkSelectedRows(CGridTable& t, int type) {
    if (!CanLink(t) || type < 1 || type > 4) return false;
    CVexoDoc* doc = t.GetDocument();
    CProject* project = doc->GetProject(-1);
    if (!project) return false;
    std::vector<int> rows;
    const std::vector<CBaseData*> elements = SelectedElements(t, &rows);
    const int data = t.GetDataType();
    if (IsElementType(data) || (data == DataType::Task && rows.size() == 1)) {
        CEditCommit step(doc, !t.NoUndo);
        step.Collection(&project->Tasks);
        for (CBaseData* x : elements) {
            CTask* previous = nullptr;
            for (CTask* c : TasksOf(t, *project, x)) {
                // A summary is followed by its own sub-tasks without a link.
                if (previous && previous != c && !c->HasAncestor(previous)) AddAsked(*project, previous, c, type);
                previous = c;
            }
        }
        step.Push(kCaptionLink);
        return true;
    }
    if (!AreSelectedRowsUnlinked(t, rows)) {
        LoadMessageBox(kAlreadyLinked);
        return false;
    }
    CEditCommit step(doc, !t.NoUndo);
    bool declared = false;
    int r1 = GetNextSelectedRow(t, -1);
    int r2 = r1 >= 0 ? GetNextSelectedRow(t, r1) : -1;
    while (r1 >= 0 && r2 >= 0) {
        auto* a = dynamic_cast<CTask*>(t.GetRowObject(r1));
        auto* b = dynamic_cast<CTask*>(t.GetRowObject(r2));
        CProject* p = a ? OwnerProject(a) : nullptr;
        if (a && b && p && p == OwnerProject(b)) {
            if (!declared) step.Collection(&p->Tasks);
            declared = true;
            AddAsked(*p, a, b, type);
        }
        r1 = r2;
        r2 = GetNextSelectedRow(t, r2);
    }
    step.Push(LoadResString(kCaptionInsert) + L" " + LoadResString(kCaptionLink));
    return declared;
}

bool RemoveAllLinksOfSelection(CGridTable& t) {
    if (!CanLink(t)) return false;
    CProject* project = t.GetDocument()->GetProject(-1);
    if (!project) return false;
    std::vector<int> rows;
    const std::vector<CBaseData*> elements = SelectedElements(t, &rows);
    const int data = t.GetDataType();
    if (IsElementType(data) || (data == DataType::Task && rows.size() == 1))
        return RemoveLinksOfElementTasks(t, *project, elements);
    return RemoveLinksOfElements(t, *project, elements);
}

bool UnlinkSelectedRows(CGridTable& t) {
    if (!CanLink(t)) return false;
    CProject* project = t.GetDocument()->GetProject(-1);
    if (!project) return false;
    std::vector<int> rows;
    const std::vector<CBaseData*> elements = SelectedElements(t, &rows);
    const int data = t.GetDataType();
    if (IsElementType(data) || (data == DataType::Task && rows.size() == 1))
        return RemoveLinksOfElementTasks(t, *project, elements);
    if (data != DataType::Task) return RemoveLinksOfElements(t, *project, elements);
    // Only the links among the selected tasks go.
    CBaseDataList tasks;
    for (CBaseData* e : elements)
        if (dynamic_cast<CTask*>(e) && OwnerProject(e) == project) tasks.Append(e);
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Collection(&project->Tasks);
    project->Links.RemoveLinksBetween(tasks);
    step.Push(kCaptionLink);
    return true;
}

bool LinkSubtasksInSequence(CGridTable& t) {
    const int data = t.GetDataType();
    if (!CanLink(t) || !(data == DataType::Task || IsElementType(data))) return false;
    CProject* project = t.GetDocument()->GetProject(-1);
    if (!project) return false;
    const std::vector<CBaseData*> elements = SelectedElements(t);
    CEditCommit step(t.GetDocument(), !t.NoUndo);
    step.Collection(&project->Tasks);
    project->Tasks.ClearStateFlags();
    // The old links among the sub-tasks go first, so that chaining again
    // gives the same chain.
    for (CBaseData* x : elements) {
        for (CTask* c : TasksOf(t, *project, x)) {
            DeleteLinksWhere(*project, [c, x](const CLink& l) {
                return (l.Pred == c && l.Succ && l.Succ->ParentTask() == x) ||
                       (l.Succ == c && l.Pred && l.Pred->ParentTask() == x);
            });
        }
    }
    // A task chains its whole subtree: what it chained is not chained again.
    std::unordered_set<CTask*> chained;
    for (CBaseData* x : elements) {
        for (CTask* c : TasksOf(t, *project, x)) {
            if (chained.count(c) || !c->HasChildren()) continue;
            c->LinkChildrenInSequence();
            c->ForEachInPostOrder([&](CTask* d) { chained.insert(d); });
        }
    }
    step.Push(kCaptionLink);
    return true;
}

}  // namespace lumora
