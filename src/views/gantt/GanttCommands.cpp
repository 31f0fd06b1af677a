// The commands of the chart's menus on tasks, assignments, links, notes
// and supplies. A command acts on the chosen rows' elements when the chart's
// current element is one of them, else on the current element alone; each
// is one undo step through the document's commit, and one that finds
// nothing to change records none.
#include <algorithm>
#include <functional>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Resources.h"
#include "platform/gui/KeyboardState.h"
#include "views/CommandTable.h"
#include "views/ElementDialogs.h"
#include "views/TaskCommands.h"
#include "views/gantt/Gantt.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora {

namespace {

constexpr int kCaptionStyle = 856, kCaptionSubBars = 440, kCaptionSchedule = 48, kCaptionTarget = 711;
constexpr int kCaptionSplit = 882, kCaptionLink = 621, kCaptionNote = 34630, kCaptionDelete = 484;
constexpr int kCaptionTask = 106, kCaptionAssignment = 107, kCaptionNoteText = 714;

// The bar kinds by command.
constexpr std::pair<int, int> kBarTypes[] = {{33561, 0}, {33564, 1}, {33563, 2}, {33562, 3},
                                             {33801, 4}, {34796, 5}, {34797, 6}};
// The progress line modes by command.
constexpr std::pair<int, int> kProgLines[] = {{34960, 0}, {34959, 1}, {34764, 2}, {602, 3}, {387, 4}, {42, 5}, {43, 6}};
// The assignment's duration and hour modes by command.
constexpr std::pair<int, int> kCalcDurs[] = {{33581, 0}, {33582, 1}, {33583, 2}, {33584, 3}, {33585, 4}, {34388, 5}};
constexpr std::pair<int, int> kCalcHours[] = {{33587, 0}, {33588, 1}, {33589, 2}};
// Link types by the position of the command in its family.
constexpr int kLinkTypes[] = {LinkType::FinishStart, LinkType::StartStart, LinkType::FinishFinish,
                              LinkType::StartFinish};

template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

void ClearFixedDates(CTask& t) {
    t.MustStart = t.MustFinish = 0;
    t.StartNoEarlier = t.StartNoLater = 0;
    t.FinishNoEarlier = t.FinishNoLater = 0;
}

}  // namespace

std::vector<CTask*> CGANTT::CommandTasks() {
    std::vector<CTask*> out;
    auto* current = dynamic_cast<CTask*>(GetCurrentTask());
    for (CBaseData* e : SelectedRowElements())
        if (auto* t = dynamic_cast<CTask*>(e); t && CanDrag(t)) out.push_back(t);
    // A current task outside the chosen rows is what the command is for.
    if (current && !Contains<CTask>(out, current)) out = CanDrag(current) ? std::vector<CTask*>{current} : std::vector<CTask*>{};
    return out;
}

std::vector<CRes*> CGANTT::CommandAssignments() {
    std::vector<CRes*> out;
    CRes* current = GetCurrentAssignment();
    for (CBaseData* e : SelectedRowElements())
        if (auto* a = dynamic_cast<CRes*>(e); a && CanDrag(a)) out.push_back(a);
    if (current && !Contains<CRes>(out, current)) out = CanDrag(current) ? std::vector<CRes*>{current} : std::vector<CRes*>{};
    return out;
}

bool CGANTT::ChangeTasks(int caption, int flags, const std::function<void(CTask&)>& change) {
    CVexoDoc* doc = GetDocument();
    if (!doc || !IsDocumentEditable()) return false;
    const std::vector<CTask*> tasks = CommandTasks();
    if (tasks.empty()) return false;
    CEditCommit commit(doc);
    for (CTask* t : tasks) commit.Object(t);
    for (CTask* t : tasks) change(*t);
    commit.Push(caption, flags);
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::ChangeAssignments(int caption, int flags, const std::function<void(CRes&)>& change) {
    CVexoDoc* doc = GetDocument();
    if (!doc || !IsDocumentEditable()) return false;
    const std::vector<CRes*> list = CommandAssignments();
    if (list.empty()) return false;
    CEditCommit commit(doc);
    // An assignment's task follows its modes: the step keeps both.
    for (CRes* a : list) commit.Object(a->Task ? static_cast<CBaseData*>(a->Task) : a);
    for (CRes* a : list) change(*a);
    commit.Push(caption, flags);
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::SplitCommandTasks(double fraction, bool mustStart) {
    CVexoDoc* doc = GetDocument();
    if (!doc || !IsDocumentEditable()) return false;
    const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
    if (type != DataType::Task && type != DataType::Place) return false;
    std::vector<CTask*> tasks = CommandTasks();
    if (tasks.empty()) return false;
    CEditCommit commit(doc);
    for (CTask* t : tasks)
        if (auto* list = dynamic_cast<CTaskArray*>(t->pArray)) commit.Collection(list);
    DrawnLinks.clear();
    CTaskSplit how;
    how.Fraction = fraction;
    how.MustStart = mustStart;
    for (CTask* t : tasks) SplitTask(*t, how);
    Data.LinkShowBits = 7;
    Data.ShowLinks = 1;
    commit.Push(kCaptionSplit);
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::SetTaskTargets(bool clear) {
    CVexoDoc* doc = GetDocument();
    if (!doc || !IsDocumentEditable()) return false;
    std::vector<CTask*> tasks = CommandTasks();
    std::vector<CProject*> projects;
    for (CTask* t : tasks)
        if (CProject* p = ProjectOf(t); p && p->Targets.GetSize() > 0 && !Contains<CProject>(projects, p))
            projects.push_back(p);
    if (tasks.empty() || projects.empty()) return false;
    CEditCommit commit(doc);
    for (CProject* p : projects) commit.Collection(&p->Targets);
    for (CTask* t : tasks) commit.Object(t);
    if (BarSize(Data.BarPos[BarLayer::Target]) <= 0) SetBarSize(Data.BarPos[BarLayer::Target], 10);
    for (CTask* t : tasks) {
        CProject* p = ProjectOf(t);
        if (!p || p->Targets.GetSize() == 0) continue;
        SetTaskTarget(*t, *p, clear);
    }
    for (CProject* p : projects) p->CalcSummaryTask();
    commit.Push(kCaptionTarget, clear ? 0 : Refresh::NoRecalc);
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::SetLinkType(int type) {
    CLink* link = GetCurrentLink();
    CVexoDoc* doc = GetDocument();
    CProject* project = link ? ProjectOf(link) : nullptr;
    if (!link || !doc || !project || !CanDrag(link) || link->Type == type) return false;
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks);
    const int old = link->Type;
    link->Type = type;
    project->LinksChanged();
    // A type that closes a loop is taken back.
    if (project->AttachLink(link)) {
        link->Type = old;
        commit.Revert();
        return false;
    }
    if (link->Succ && (type == LinkType::StartStart || type == LinkType::FinishStart)) {
        link->Succ->MustStart = 0;
        link->Succ->StartNoEarlier = link->Succ->StartNoLater = 0;
    }
    link->ErpChanged = 1;
    commit.Push(kCaptionLink);
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::DeleteCurrentLink() {
    CLink* link = GetCurrentLink();
    CVexoDoc* doc = GetDocument();
    CProject* project = link ? ProjectOf(link) : nullptr;
    if (!link || !doc || !project || !CanDrag(link)) return false;
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks);
    DrawnLinks.clear();
    CurrentObject = nullptr;
    m_hoverLink = nullptr;
    OutlinedLink = nullptr;
    project->DeleteLinkById(link->Id);
    commit.Push(LoadResString(kCaptionDelete) + L" " + LoadResString(kCaptionLink));
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::ReverseCurrentLink() {
    CLink* link = GetCurrentLink();
    CVexoDoc* doc = GetDocument();
    CProject* project = link ? ProjectOf(link) : nullptr;
    if (!link || !doc || !project || !CanDrag(link) || !link->Pred || !link->Succ) return false;
    CEditCommit commit(doc);
    commit.Collection(&project->Tasks);
    DrawnLinks.clear();
    CurrentObject = nullptr;
    m_hoverLink = nullptr;
    OutlinedLink = nullptr;
    ReverseLink(*project, *link);
    commit.Push(kCaptionLink);
    if (GetHandle()) Redraw();
    return true;
}

bool CGANTT::RemoveTaskLinks() {
    CVexoDoc* doc = GetDocument();
    if (!doc || !IsDocumentEditable()) return false;
    std::vector<CTask*> tasks = CommandTasks();
    std::vector<CProject*> projects;
    for (CTask* t : tasks)
        if (CProject* p = ProjectOf(t); p && !Contains<CProject>(projects, p)) projects.push_back(p);
    if (tasks.empty()) return false;
    CEditCommit commit(doc);
    for (CProject* p : projects) commit.Collection(&p->Tasks);
    DrawnLinks.clear();
    if (dynamic_cast<CLink*>(CurrentObject)) CurrentObject = nullptr;
    m_hoverLink = nullptr;
    OutlinedLink = nullptr;
    for (CProject* p : projects) {
        std::vector<int> doomed;
        for (int i = p->Links.GetSize() - 1; i >= 0; --i) {
            auto* l = static_cast<CLink*>(p->Links.GetAt(i));
            for (CTask* t : tasks)
                if ((l->Pred && l->Pred->Id == t->Id) || (l->Succ && l->Succ->Id == t->Id)) {
                    doomed.push_back(l->Id);
                    break;
                }
        }
        for (int id : doomed) p->DeleteLinkById(id);
    }
    commit.Push(LoadResString(kCaptionDelete) + L" " + LoadResString(kCaptionLink));
    if (GetHandle()) Redraw();
    return true;
}

CNote* CGANTT::AddNoteTo(CBaseData& owner, float x, float y) {
    CVexoDoc* doc = GetDocument();
    CProject* project = ProjectOf(&owner);
    if (!doc || !project) return nullptr;
    Data.DisplayFlags |= 0x8000000;
    CEditCommit commit(doc);
    commit.Collection(&project->Notes);
    auto* note = static_cast<CNote*>(project->Notes.NewElement());
    note->Text = LoadResString(kCaptionNoteText);
    note->FillForWrite().SetColor(0xFFFFFF00u);
    note->BoxX = x;
    note->BoxY = y;
    note->BoxWidth = note->BoxHeight = 100;
    note->Attached = &owner;
    note->AttachType = owner.GetTypeCode();
    note->AttachId = owner.Id;
    project->Notes.Add(note);
    m_layout.ForgetNotes();
    commit.Push(kCaptionNote, Refresh::NoRecalc);
    if (GetHandle()) Redraw();
    return note;
}

bool CGANTT::ChangeCurrentSupply(int caption, const std::function<bool(CSupply&, CProject&)>& change) {
    auto* supply = dynamic_cast<CSupply*>(CurrentObject);
    CVexoDoc* doc = GetDocument();
    CProject* project = supply ? ProjectOf(supply) : nullptr;
    if (!supply || !doc || !project || !CanDrag(supply)) return false;
    CEditCommit commit(doc);
    commit.Collection(&project->Supplies);
    if (supply->Task) commit.Object(supply->Task);
    if (!change(*supply, *project)) {
        commit.Revert();
        return false;
    }
    commit.Push(caption);
    if (GetHandle()) Redraw();
    return true;
}

void CGANTT::BuildChartCommands(CCommandTable& t) {
    // The chart's own display rows come before the time scale's: the first
    // row naming an id runs it.
    BuildGanttDisplayCommands(t);
    BuildGanttStyleCommands(t);
    CTimeScale::BuildChartCommands(t);
    t.On(33955, [this] { OnBarsDontCrash(); });
    BuildPopupCommands(t);
    BuildPaletteCommands(t);
    auto editable = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable(); };
    auto taskShown = [this] { return !ViewPart || ViewPart->GetDataType() == DataType::Task; };
    auto assignmentShown = [this] { return !ViewPart || ViewPart->GetDataType() == DataType::Assignment; };
    auto currentTask = [this] { return dynamic_cast<CTask*>(GetCurrentTask()); };

    // --- The task's bar ---
    for (auto [id, value] : kBarTypes) {
        const int v = value;
        t.On(id, [this, v] { ChangeTasks(kCaptionStyle, Refresh::NoRecalc, [v](CTask& task) { task.BarType = v; }); },
             [=, this](CCmdUI& ui) {
                 editable(ui);
                 ui.Checked = taskShown() && currentTask() && currentTask()->BarType == v;
             });
    }
    t.On(33566, [this] {
        ChangeTasks(kCaptionSubBars, Refresh::NoRecalc, [](CTask& task) { task.BarSubRows = task.BarSubRows ? 0 : 1; });
    }, [=](CCmdUI& ui) {
        editable(ui);
        ui.Checked = taskShown() && currentTask() && currentTask()->BarSubRows;
    });
    for (int alap : {0, 1})
        t.On(33568 + alap, [this, alap] {
            ChangeTasks(kCaptionSchedule, 0, [alap](CTask& task) { task.ALAP = static_cast<uint8_t>(alap); });
        }, [=](CCmdUI& ui) {
            editable(ui);
            ui.Checked = taskShown() && currentTask() && currentTask()->ALAP == alap;
        });
    t.On(33619, [=, this] {
        if (assignmentShown() && ViewPart)
            ChangeAssignments(33619, Refresh::NoRecalc, [](CRes& a) { a.BarText = !a.BarText; });
        else
            ChangeTasks(33619, Refresh::NoRecalc, [](CTask& task) { task.BarText = task.BarText ? 0 : 1; });
    }, [=, this](CCmdUI& ui) {
        editable(ui);
        if (CRes* a = GetCurrentAssignment()) ui.Checked = a->BarText;
        else if (CTask* task = currentTask()) ui.Checked = task->BarText != 0;
    });
    for (auto [id, value] : kProgLines) {
        const int v = value;
        t.On(id, [this, v] { ChangeTasks(kCaptionStyle, Refresh::NoRecalc, [v](CTask& task) { task.ProgLine = v; }); },
             [=](CCmdUI& ui) {
                 editable(ui);
                 ui.Checked = taskShown() && currentTask() && currentTask()->ProgLine == v;
             });
    }

    // --- Progress, fixed dates, splitting ---
    auto progressState = [this](CCmdUI& ui) {
        const int type = ViewPart ? ViewPart->GetDataType() : DataType::Task;
        ui.Enabled = IsDocumentEditable() && (!ViewPart || ViewPart->CanEdit(nullptr)) &&
                     (type == DataType::Task || type == DataType::Assignment || GetCurrentTask());
    };
    t.OnRange(33594, 33604, [this](int id) { OnSetProgress(id, KeyboardState().IsControlDown()); },
              [progressState](int, CCmdUI& ui) { progressState(ui); });
    t.On(34187, [this] { SetProgressFromStatusDate(); }, progressState);
    t.On(33892, [this] { OnToTimeNow(KeyboardState().IsControlDown()); }, progressState);
    t.On(33688, [this] { ChangeTasks(33688, 0, ClearFixedDates); }, editable);
    t.OnRange(33986, 33994, [this](int id) { SplitCommandTasks((id - 33985) / 10.0, KeyboardState().IsControlDown()); },
              [editable](int, CCmdUI& ui) { editable(ui); });

    // --- Targets ---
    auto targetState = [this](CCmdUI& ui) {
        CProject* p = ProjectAt(GetDocument(), -1);
        ui.Enabled = IsDocumentEditable() && p && p->Targets.GetSize() > 0;
    };
    t.On(33573, [this] { SetTaskTargets(false); }, targetState);
    t.On(33574, [this] { SetTaskTargets(true); }, targetState);
    t.On(33577, [this] {
        ChangeAssignments(kCaptionTarget, Refresh::NoRecalc, [](CRes& a) { a.Tgt.CopyFrom(a.Plan); });
    }, targetState);
    t.On(33578, [this] { ChangeAssignments(kCaptionTarget, Refresh::NoRecalc, [](CRes& a) { a.Tgt.Clear(); }); },
         targetState);

    // --- The assignment's modes ---
    for (auto [id, value] : kCalcDurs) {
        const int v = value;
        t.On(id, [this, v] {
            ChangeAssignments(kCaptionAssignment, 0, [v](CRes& a) { SetAssignmentCalcDur(a, v); });
        }, [=, this](CCmdUI& ui) {
            editable(ui);
            CRes* a = GetCurrentAssignment();
            ui.Checked = assignmentShown() && a && a->CalcDur == v;
        });
    }
    for (auto [id, value] : kCalcHours) {
        const int v = value;
        t.On(id, [this, v] {
            ChangeAssignments(kCaptionAssignment, 0, [v](CRes& a) { SetAssignmentCalcHours(a, v); });
        }, [=, this](CCmdUI& ui) {
            editable(ui);
            CRes* a = GetCurrentAssignment();
            ui.Checked = assignmentShown() && a && a->CalcHours == v;
        });
    }

    // --- Dialogs ---
    t.On(32803, [=, this] {
        if (CTask* task = currentTask(); task && CanDrag(task)) OpenTaskDialog(task);
    }, [=, this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && currentTask() && ElementDialogs(); });
    // The current task's pool in its dialog.
    t.On(108, [=, this] {
        CTask* task = currentTask();
        CVexoDoc* doc = GetDocument();
        if (!task || !task->TaskPool || !doc || !CanDrag(task)) return;
        CElementDialogRequest request;
        request.Parent = this;
        request.Document = doc;
        request.DataArray = &doc->TaskPools();
        request.Element = task->TaskPool;
        OpenTaskPoolDialog(request, false);
    }, [=, this](CCmdUI& ui) {
        CTask* task = currentTask();
        ui.Enabled = IsDocumentEditable() && task && task->TaskPool && ElementDialogs();
    });

    // --- Links ---
    auto currentLink = [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && GetCurrentLink() != nullptr; };
    for (int k = 0; k < 4; ++k) {
        const int type = kLinkTypes[k];
        t.On(33607 + k, [this, type] { SetLinkType(type); }, [this, type, currentLink](CCmdUI& ui) {
            currentLink(ui);
            ui.Checked = GetCurrentLink() && GetCurrentLink()->Type == type;
        });
        t.On(33612 + k, [this, type] { NewLinkType = type; }, [this, type, editable](CCmdUI& ui) {
            editable(ui);
            ui.Checked = NewLinkType == type;
        });
    }
    t.On(33616, [this] { DeleteCurrentLink(); }, currentLink);
    // The link's line on a copy: OK is one step of its project's links.
    t.On(33617, [this] {
        CLink* link = GetCurrentLink();
        CVexoDoc* doc = GetDocument();
        CProject* project = link ? ProjectOf(link) : nullptr;
        if (!doc || !project || !IsDocumentEditable() || !CanDrag(link)) return;
        CLine line = link->Extra().Line;
        if (!AskStyle(line)) return;
        CEditCommit commit(doc);
        commit.Collection(&project->Links);
        link->SetLine(line);
        commit.Push(kCaptionStyle, Refresh::NoRecalc);
        if (GetHandle()) Redraw();
    }, currentLink);
    t.On(33579, [this] {
        CRes* a = GetCurrentAssignment();
        if (!a || !IsDocumentEditable()) return;
        CBar bar = a->Bar;
        if (!AskStyle(bar)) return;
        ChangeAssignments(kCaptionStyle, Refresh::NoRecalc, [&bar](CRes& x) {
            x.Bar = bar;
            x.Bar.DeleteBrush();
        });
    }, [this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && GetCurrentAssignment(); });
    // The selected elements deleted: the task menu's Delete task (33558)
    // and the command of the same work without a menu entry (33575).
    for (int id : {33558, 33575})
        t.On(id, [this] {
            if (!ViewPart || !IsDocumentEditable()) return;
            // No stale link is hit before the next paint.
            DrawnLinks.clear();
            if (ViewPart->DeleteSelectedElements())
                if (CVexoDoc* doc = GetDocument()) doc->RefreshProperties();
        }, editable);
    t.On(34444, [this] { ReverseCurrentLink(); }, currentLink);
    t.On(33689, [this] { RemoveTaskLinks(); }, editable);

    // --- Notes and supplies ---
    t.On(34537, [=, this] {
        CBaseData* owner = currentTask();
        if (!owner) owner = GetCurrentAssignment();
        if (!owner) owner = CurrentObject;
        if (owner && !dynamic_cast<CNote*>(owner) && CanDrag(owner)) AddNoteTo(*owner, 0, 20);
    }, [=, this](CCmdUI& ui) { ui.Enabled = IsDocumentEditable() && (currentTask() || GetCurrentAssignment()); });
    auto supplyState = [this](CCmdUI& ui) {
        ui.Enabled = IsDocumentEditable() && dynamic_cast<CSupply*>(CurrentObject) != nullptr;
    };
    t.On(34663, [this] {
        ChangeCurrentSupply(kCaptionDelete, [this](CSupply& s, CProject& p) {
            CTask* task = s.Task;
            CurrentObject = nullptr;
            p.Supplies.Remove(&s);
            p.Supplies.RemoveFromOutline(&s);
            if (task) task->Supplies.erase(std::remove(task->Supplies.begin(), task->Supplies.end(), &s),
                                           task->Supplies.end());
            delete &s;
            return true;
        });
    }, supplyState);
    // Locked and finished switch the same way: the flag, then the supplies again.
    auto supplyFlag = [this, &t, supplyState](int id, bool CSupply::*flag) {
        t.On(id, [this, id, flag] {
            ChangeCurrentSupply(id, [flag](CSupply& s, CProject& p) {
                s.*flag = !(s.*flag);
                p.CalcSupplies(s.Task);
                return true;
            });
        }, [this, supplyState, flag](CCmdUI& ui) {
            supplyState(ui);
            auto* s = dynamic_cast<CSupply*>(CurrentObject);
            ui.Checked = s && s->*flag;
        });
    };
    supplyFlag(34221, &CSupply::Locked);
    supplyFlag(762, &CSupply::Finished);
}

}  // namespace lumora
