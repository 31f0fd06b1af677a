// Commands of a task table on its task rows: the rows of a task's
// predecessors or successors marked, a task's copies made on the sub-places
// of its place, and copies of tasks at regular periods. The bulk commands
// are one undo step each.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "document/VexoDoc.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/TaskCommands.h"
#include "views/ValueQuestions.h"
#include "views/grid/GridRowOps.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTable.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {
constexpr int kSplitStep = 882, kCopiesStep = 829, kCopiesPrompt = 34919, kCopiesCheck = 770;
constexpr int kCountRange = 62171, kMaxCopies = 999;

bool Editable(CGridTable& t) { return t.GetDocument() && !t.IsDocumentReadOnly(); }

CTask* CurrentTask(CGridTable& t) {
    if (t.GetDataType() != DataType::Task) return nullptr;
    return dynamic_cast<CTask*>(t.GetCurrentObject());
}

CProject* ProjectOfTask(CTask* task) { return task && task->pArray ? task->pArray->Project : nullptr; }

// The task and its sub-tasks.
void AddWithSubTasks(CTask& task, std::vector<CTask*>& out, std::unordered_set<CTask*>& seen) {
    const CBaseHier* end = task.NextSibling();
    for (CBaseHier* h = &task; h && h != end; h = h->GetNextInOutline()) {
        if (h != &task && !h->IsWithin(&task)) break;
        if (seen.insert(static_cast<CTask*>(h)).second) out.push_back(static_cast<CTask*>(h));
    }
}

// The tasks whose rows the command marks.
std::vector<CTask*> LinkedTasks(CTask& task, LinkedRows which) {
    std::vector<CTask*> out;
    std::unordered_set<CTask*> seen;
    const bool before = which == LinkedRows::AllPredecessors || which == LinkedRows::Predecessors;
    if (which == LinkedRows::Predecessors || which == LinkedRows::Successors) {
        for (CLink* l : task.Links) {
            if (!l) continue;
            CTask* other = before ? (l->Succ == &task ? l->Pred : nullptr) : (l->Pred == &task ? l->Succ : nullptr);
            if (other && seen.insert(other).second) out.push_back(other);
        }
        return out;
    }
    AddWithSubTasks(task, out, seen);
    CProject* project = ProjectOfTask(&task);
    if (!project) return out;
    // Passes over the project's links until one adds nothing; backwards only
    // start-based links (start-start and finish-start) lead on.
    for (bool grew = true; grew;) {
        grew = false;
        for (CBaseData* d : project->Links) {
            auto* l = static_cast<CLink*>(d);
            if (!l->Pred || !l->Succ) continue;
            if (before && (l->Type == LinkType::StartStart || l->Type == LinkType::FinishStart) && seen.count(l->Succ) &&
                seen.insert(l->Pred).second) {
                out.push_back(l->Pred);
                grew = true;
            } else if (!before && seen.count(l->Pred) && seen.insert(l->Succ).second) {
                out.push_back(l->Succ);
                grew = true;
            }
        }
    }
    return out;
}

// The selected tasks, each once, in the selection's order.
std::vector<CTask*> SelectedTasks(CGridTable& t) {
    std::vector<CBaseData*> selected;
    GetSelectedObjects(t, selected, false);
    std::vector<CTask*> out;
    std::unordered_set<CTask*> seen;
    for (CBaseData* d : selected)
        if (auto* task = dynamic_cast<CTask*>(d); task && task->GetTypeCode() == DataType::Task && seen.insert(task).second)
            out.push_back(task);
    return out;
}

// A place's direct sub-places in outline order.
void SubPlaces(CBaseHier* first, CBaseDataPtrArray& out) {
    for (CBaseHier* h = first; h; h = h->NextSibling()) out.Append(static_cast<CBaseData*>(h));
}
}  // namespace

int MarkLinkedRows(CGridTable& t, LinkedRows which) {
    CTask* task = CurrentTask(t);
    if (!task) return 0;
    const std::vector<CTask*> tasks = LinkedTasks(*task, which);
    const std::unordered_set<CTask*> wanted(tasks.begin(), tasks.end());
    int marked = 0;
    for (int r = 0; r < t.GetRowCount(); ++r) {
        if (!t.IsRowDataRow(r)) continue;
        auto* o = dynamic_cast<CTask*>(t.GetRowObject(r));
        if (o && o->GetTypeCode() == DataType::Task && wanted.count(o)) {
            t.SetRowMarked(r, true);
            ++marked;
        }
    }
    return marked;
}

bool SplitToSubPlaces(CGridTable& t) {
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t) || t.GetDataType() != DataType::Task) return false;
    const std::vector<CTask*> tasks = SelectedTasks(t);
    if (tasks.empty()) return false;
    CEditCommit step(doc, !t.NoUndo);
    for (CTask* task : tasks) {
        CProject* project = ProjectOfTask(task);
        if (!project) continue;
        CBaseDataPtrArray places;
        if (CPlace* place = task->GetPlace()) SubPlaces(place->FirstChild, places);
        else SubPlaces(doc->GetPlaceArray().FirstPlace(), places);
        // A task on a leaf place is left alone.
        if (places.GetSize() == 0) continue;
        step.Collection(&project->Tasks);
        step.Collection(&project->Links);
        project->CreateTasksFromPlaceTasks(task, places, true, true, false, false, false);
    }
    step.Push(kSplitStep);
    return true;
}

bool DuplicateByPeriods(CGridTable& t, int id) {
    const int count = id % 10;
    if (count != 0) return DuplicateByPeriods(t, id, std::to_wstring(count));
    if (!Editable(t)) return false;
    CValueQuestion q;
    q.Parent = t.QuestionParent();
    q.Caption = LoadResString(kCopiesStep);
    q.Prompt = LoadResString(kCopiesPrompt);
    q.CheckCaption = LoadResString(kCopiesCheck);
    q.HideCheck = true;
    q.Value = L"10";
    if (!AskValue(q)) return false;
    return DuplicateByPeriods(t, id, q.Value);
}

bool DuplicateByPeriods(CGridTable& t, int id, const std::wstring& countText) {
    CVexoDoc* doc = t.GetDocument();
    if (!Editable(t)) return false;
    int n = 0;
    if (!ParseCopyCount(countText, n)) {
        // A count without bound would copy without end.
        ShowMessageBox(Format(LoadResString(kCountRange).c_str(), kMaxCopies), Msg::Ok | Msg::IconWarning);
        return false;
    }
    const int kind = (id - 2200) / 20;
    const std::vector<CTask*> tasks = SelectedTasks(t);
    if (tasks.empty()) return false;
    CEditCommit step(doc, !t.NoUndo);
    for (CTask* task : tasks) {
        auto* list = dynamic_cast<CTaskArray*>(task->pArray);
        if (!list) continue;
        step.Collection(list);
        const TimeValue base = task->GetStart(false);
        CTask* previous = task;
        for (int i = 1; i <= n; ++i) {
            CTask* copy = list->DuplicateTask(previous, nullptr, false);
            if (!copy) break;
            const TimeValue start = PeriodCopyStart(base, kind, i);
            if (start >= 0) copy->SetMustStart(start, false);
            previous = copy;
        }
        list->OutlineChanged = true;
        list->RenumberOutline();
    }
    step.Push(kCopiesStep);
    return true;
}

}  // namespace lumora
