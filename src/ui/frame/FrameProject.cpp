// The frame's commands that move or change a whole project or the chosen
// elements: the move to a new start, the outline order of sub-elements,
// the sub-tasks' bar types, the crew factor, the split by place step, the
// place chains, the automatic calculation and the document's protection.
// Each change is one undo step through the document's edit commit.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <wx/combobox.h>
#include <wx/menu.h>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/dialogs/PasswordDialogs.h"
#include "ui/frame/MainFrame.h"
#include "views/ElementDialogs.h"
#include "views/ValueQuestions.h"
#include "ui/ribbon/RibbonLayout.h"
#include "ui/ribbon/VexoRibbon.h"
#include "views/CommandIds.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora {

namespace {
constexpr int kMoveProject = 33860, kCaptionMove = 539;
constexpr int kNewTaskPool = 734, kProjectCaption = 110;
constexpr TimeValue kOpenEnd = 32535244799LL;
constexpr int kReverseChildren = 34514, kSortChildren = 34601, kCaptionReverse = 34157;
constexpr int kCrewHalve = 34384, kCrewDouble = 34385, kCaptionCrew = 68;
constexpr int kSplitByStep = 34542, kSplitPrompt = 34576, kCaptionSplit = 882;
constexpr int kPlaceChains = 34620, kAutoCalc = 34635, kCalcNow = 34676, kProtection = 34675;
constexpr int kCaptionBarType = 439;
constexpr int kLinkSubTasks = 34516, kCaptionLinks = 621;

// The bar type that a sub-task command gives.
int BarTypeOf(int id) {
    switch (id) {
        case Cmd::SubTaskNoBar: return 0;
        case Cmd::SubTaskBar: return 3;
        case Cmd::SubTaskLineBelow: return 2;
        case Cmd::SubTaskLineAbove: return 1;
        default: return 4;  // 33801
    }
}

bool Editable(CVexoDoc* doc) { return doc && !doc->ReadOnly && !doc->IsWriteProtected(); }

// The protection menu's items: the caption string and the flag bit.
struct ProtectionItem {
    int item, caption;
    uint32_t bit;
};
constexpr ProtectionItem kProtectionItems[] = {
    {1, 34703, 0x1},   {2, 34704, 0x2},  {14, 486, 0x2000}, {3, 569, 0x4},   {4, 570, 0x8},
    {5, 711, 0x10},    {6, 712, 0x20},   {7, 34327, 0x40},  {8, 112, 0x80},  {9, 113, 0x100},
    {10, 68, 0x200},   {11, 108, 0x400}, {12, 620, 0x800},  {13, 71, 0x1000}};
constexpr int kPasswordItem = 100, kClearItem = 15;

}  // namespace

double GetPlaceStep(const CPlace& place) {
    const double step = place.PoleStep.Value;
    if (IsNoValue(step)) return 0;
    if (step != 0) return step;
    return std::fabs(ValueOrZero(place.EndPos.Value) - ValueOrZero(place.StartPos.Value)) / 10.0;
}

void CMainFrame::SetupProjectCommands() {
    CCommandTable& t = m_frameCommands;
    auto editable = [this](CCmdUI& ui) { ui.Enabled = Editable(GetActiveDocument()); };
    // A task table of a document that takes edits.
    auto taskTable = [this](CCmdUI& ui) {
        CVexoGrid* grid = GetActiveEditTarget();
        ui.Enabled = Editable(GetActiveDocument()) && grid && grid->GetDataType() == 1;
    };
    t.On(kLinkSubTasks, [this] { OnLinkSubTasks(); }, taskTable);
    // The ribbon's ProgLine box: its text on every selected task row.
    t.On(Cmd::SetFieldOfSelection, [this] { OnSetFieldOfSelection(); }, editable);
    t.On(kReverseChildren, [this] { OnOutlineOrder(false); }, editable);
    t.On(kSortChildren, [this] { OnOutlineOrder(true); }, editable);
    t.OnRange(33561, 33564, [this](int id) { OnSubTaskBarType(id); }, [taskTable](int, CCmdUI& ui) { taskTable(ui); });
    t.On(33801, [this] { OnSubTaskBarType(33801); }, taskTable);
    // Buttons that only open their drop-downs: Task Type follows its items,
    // Supplies the document, Predefined and Period are always open.
    t.On(34517, [] {}, taskTable);
    t.On(34695, [] {});
    t.On(34525, [] {}, [](CCmdUI& ui) { ui.Enabled = true; });
    t.On(34528, [] {}, [](CCmdUI& ui) { ui.Enabled = true; });
    t.On(kViewMenuButton, [] {}, [](CCmdUI& ui) { ui.Enabled = true; });
    t.On(kCrewHalve, [this] { OnCrewFactor(0.5); }, taskTable);
    t.On(kCrewDouble, [this] { OnCrewFactor(2.0); }, taskTable);
    t.On(kSplitByStep, [this] { OnSplitByStep(); }, [this](CCmdUI& ui) {
        CVexoGrid* grid = GetActiveEditTarget();
        auto* task = grid && grid->GetDataType() == 1 ? dynamic_cast<CTask*>(grid->GetCurrentObject()) : nullptr;
        CPlace* place = task ? task->GetPlace() : nullptr;
        ui.Enabled = Editable(GetActiveDocument()) && place && GetPlaceStep(*place) != 0;
    });
    t.On(kPlaceChains, [this] { OnPlaceChains(); }, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetActiveDocument();
        CProject* project = doc ? doc->GetProject(-1) : nullptr;
        ui.Enabled = Editable(doc);
        ui.Checked = project && (project->GetSummaryTask()->BufferFlags & 1) != 0;
    });
    t.On(kAutoCalc, [this] { OnAutoCalculation(); }, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetActiveDocument();
        ui.Enabled = Editable(doc);
        ui.Checked = doc && doc->AutoCalc;
    });
    t.On(kCalcNow, [this] { OnCalculateNow(); }, editable);
    t.On(kProtection, [this] { OnDocumentProtection(); }, editable);
    t.On(kNewTaskPool, [this] { OnNewTaskPool(); }, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetActiveDocument();
        ui.Enabled = Editable(doc) && !doc->MultiProject;
    });
    m_router.Handlers.ProjectDialog = [this] {
        OnProjectDialog();
        return CCommandRouter::Outcome::PassOn;
    };
    t.On(kMoveProject, [this] { OnMoveProject(); }, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetActiveDocument();
        ui.Enabled = doc && !doc->ReadOnly && !doc->IsWriteProtected() && !PreviewShown;
        CVexoGrid* grid = GetActiveEditTarget();
        CVexoViewPart* part = grid ? dynamic_cast<CVexoViewPart*>(grid->ViewPart) : nullptr;
        if (ui.Enabled && part && !part->Linked) ui.Enabled = part->CanEdit(nullptr);
    });
}

void CMainFrame::OnProjectDialog() {
    CVexoDoc* doc = GetActiveDocument();
    CVexoGrid* target = GetActiveEditTarget();
    if (!Editable(doc) || !target) return;
    CProject* project = doc->GetProject(-1);
    if (!project) return;
    CElementDialogRequest request;
    request.Parent = this;
    request.Document = doc;
    request.DataArray = &doc->Projects();
    request.Element = project;
    if (OpenProjectDialog(request, kProjectCaption)) RefreshAfterChange(0, nullptr, 0);
}

void CMainFrame::OnNewTaskPool() {
    CVexoDoc* doc = GetActiveDocument();
    if (!Editable(doc) || doc->MultiProject || !GetActiveEditTarget()) return;
    CElementDialogRequest request;
    request.Parent = this;
    request.Document = doc;
    request.DataArray = &doc->TaskPools();
    // The new pool is part of the dialog's one step.
    const bool ok = OpenTaskPoolDialog(request, true, [this, doc](CEditCommit& commit) -> CBaseData* {
        CTaskPoolArray& pools = doc->TaskPools();
        commit.Collection(&pools);
        auto* pool = static_cast<CTaskPool*>(pools.NewElement());
        pools.Add(pool);
        pools.RenumberOutline();
        ShowPanels(false);
        return pool;
    });
    if (ok) RefreshAfterChange(0, nullptr, 0);
    else ShowPanels(false);
}

CProject* CMainFrame::MoveTargetProject() {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return nullptr;
    CProject* project = doc->GetProject(0);
    // The current element's project when the table has one.
    if (CVexoGrid* grid = GetActiveEditTarget())
        if (CBaseData* element = grid->GetCurrentObject(); element && element->pArray)
            if (CProject* own = element->Proj()) project = own;
    return project;
}

void CMainFrame::OnMoveProject() {
    CVexoDoc* doc = GetActiveDocument();
    CProject* project = MoveTargetProject();
    if (!doc || !project || doc->ReadOnly || doc->IsWriteProtected()) return;
    TimeValue start = kOpenEnd, finish = 0;
    project->GetDateRange(start, finish);
    if (start == kOpenEnd) start = project->GetStart();
    CCalendar* calendar = project->GetSummaryTask()->GetCalendar();
    TimeValue date = calendar && start > 0 ? calendar->AddWorkTime(start, 0) : start;
    if (!AskFrameDate(kCaptionMove, date) || date < 1) return;
    MoveProject(date, project);
}

void CMainFrame::MoveProject(TimeValue newStart, CProject* project) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return;
    if (!project) project = doc->GetProject(0);
    if (!project) return;
    // One step of the whole model: the tasks' constraints and actuals, the
    // supplies, the summary's dates and the status date go back together.
    CEditCommit step(doc);
    step.Model();
    // A project without a fixed start would keep its tasks where they are:
    // its first working time becomes its start, so that they move with it.
    CTask* summary = project->GetSummaryTask();
    if (summary->GetMustStart() <= 0) {
        TimeValue start = kOpenEnd, finish = 0;
        project->GetDateRange(start, finish);
        CCalendar* calendar = summary->GetCalendar();
        if (start != kOpenEnd && start > 0) summary->SetMustStart(calendar ? calendar->AddWorkTime(start, 0) : start, false);
    }
    project->MoveToStart(newStart);
    doc->SetRecalcFlag();
    step.Push(kCaptionMove);
}

std::vector<CBaseData*> CMainFrame::SelectedElements() {
    std::vector<CBaseData*> out;
    if (CVexoGrid* grid = GetActiveEditTarget()) grid->GetSelectedObjects(out);
    out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
    return out;
}

void CMainFrame::OnOutlineOrder(bool sort) {
    CVexoDoc* doc = GetActiveDocument();
    CVexoGrid* grid = GetActiveEditTarget();
    CBaseArray* data = grid ? grid->GetDataArray() : nullptr;
    if (!Editable(doc) || !data) return;
    CEditCommit step(doc);
    step.Collection(data);
    for (CBaseData* e : SelectedElements())
        if (auto* h = dynamic_cast<CBaseHier*>(e); h && h->HasChildren()) {
            if (sort) h->SortChildrenByStart();
            else h->ReverseChildren();
        }
    step.Push(sort ? kSortChildren : kCaptionReverse);
}

void CMainFrame::OnSetFieldOfSelection() {
    wxComboBox* combo = m_ribbon ? m_ribbon->FindCombo(Cmd::SetFieldOfSelection) : nullptr;
    if (combo) SetFieldOfSelection(combo->GetValue().ToStdWstring());
}

bool CMainFrame::SetFieldOfSelection(const std::wstring& text) {
    CVexoDoc* doc = GetActiveDocument();
    CVexoGrid* grid = GetActiveEditTarget();
    if (!Editable(doc) || !grid || grid->GetDataType() != DataType::Task) return false;
    CBaseArray* data = grid->GetDataArray();
    const int field = data ? data->FindField(LoadResString(923), 0) : -1;
    if (field < 0) return false;
    std::vector<int> rows;
    GetSelectedRowIndexes(*grid, rows);
    if (rows.empty() && grid->IsRowDataRow(grid->CurrentRow)) rows.push_back(grid->CurrentRow);
    // The entry of the list the text names, as the task's setter finds it;
    // a text that names none, or tasks that hold it already, leave no step.
    int position = -1;
    for (int i = 0, n = data->GetValueCount(field); i < n && position < 0; ++i) {
        std::wstring choice;
        if (data->GetValueText(field, i, choice) && EqualsNoCase(choice, text)) position = i;
    }
    if (position < 0) return false;
    std::vector<CBaseData*> targets;
    std::vector<int> ids;
    for (int row : rows) {
        if (row < 0 || row >= grid->GetRowCount()) continue;
        auto* task = dynamic_cast<CTask*>(grid->GetRowObject(row));
        if (!task || task->ProgLine == position) continue;
        targets.push_back(task);
        ids.push_back(task->Id);
    }
    if (targets.empty()) return false;
    CEditCommit step(doc);
    step.Items(data, ids);
    for (CBaseData* object : targets) {
        std::wstring value = text;
        object->SetFieldText(field, value);
    }
    step.Push(LoadResString(923));
    return true;
}

void CMainFrame::OnLinkSubTasks() {
    CVexoDoc* doc = GetActiveDocument();
    CVexoGrid* grid = GetActiveEditTarget();
    CProject* first = doc ? doc->GetProject(-1) : nullptr;
    if (!Editable(doc) || !first || !grid || grid->GetDataType() != 1) return;
    CEditCommit step(doc);
    step.Collection(&first->Tasks).Collection(&first->Links);
    // A sub-task chosen with its parent is linked once, under its parent.
    std::vector<CBaseData*> done;
    for (CBaseData* e : SelectedElements()) {
        auto* task = dynamic_cast<CTask*>(e);
        if (!task || std::find(done.begin(), done.end(), e) != done.end()) continue;
        done.push_back(e);
        CTask* previous = nullptr;
        for (CBaseHier* c = task->FirstChild; c && task->HasChildren(); c = c->NextSibling()) {
            auto* child = dynamic_cast<CTask*>(c);
            if (!child || child->Hidden) continue;
            if (previous) {
                auto* link = static_cast<CLink*>(first->Links.NewElement());
                link->Pred = previous;
                link->Succ = child;
                link->Type = LinkType::FinishStart;
                // A refused link is deleted by the list.
                first->AddLink(link);
            }
            previous = child;
        }
    }
    doc->SetRecalcFlag();
    step.Push(kCaptionLinks);
}

void CMainFrame::OnSubTaskBarType(int id) {
    CVexoDoc* doc = GetActiveDocument();
    CProject* first = doc ? doc->GetProject(-1) : nullptr;
    if (!Editable(doc) || !first || !GetActiveEditTarget()) return;
    const int type = BarTypeOf(id);
    CEditCommit step(doc);
    step.Collection(&first->Tasks);
    for (CBaseData* e : SelectedElements()) {
        auto* element = dynamic_cast<CBaseHier*>(e);
        if (!element) continue;
        CProject* own = e->pArray ? e->Proj() : nullptr;
        for (int i = 0; i < first->Tasks.GetSize(); ++i) {
            auto* t = dynamic_cast<CTask*>(first->Tasks.GetAt(i));
            if (t && t != element && t->IsWithin(element) && (!own || own == first)) t->BarType = type;
        }
    }
    step.Push(kCaptionBarType);
}

void CMainFrame::OnCrewFactor(double factor) {
    CVexoDoc* doc = GetActiveDocument();
    CVexoGrid* grid = GetActiveEditTarget();
    CProject* first = doc ? doc->GetProject(-1) : nullptr;
    if (!Editable(doc) || !first || !grid || grid->GetDataType() != 1) return;
    CEditCommit step(doc);
    step.Collection(&first->Tasks);
    for (CBaseData* e : SelectedElements()) {
        auto* task = dynamic_cast<CTask*>(e);
        // A factor without a value stays without one.
        if (!task || IsNoValue(task->WorkGroupCount.Value)) continue;
        task->SetCrewFactor(task->WorkGroupCount.Value * factor);
    }
    doc->SetRecalcFlag();
    step.Push(kCaptionCrew);
}

void CMainFrame::OnSplitByStep() {
    CVexoDoc* doc = GetActiveDocument();
    CVexoGrid* grid = GetActiveEditTarget();
    CProject* first = doc ? doc->GetProject(-1) : nullptr;
    if (!Editable(doc) || !first || !grid || grid->GetDataType() != 1) return;
    auto* current = dynamic_cast<CTask*>(grid->GetCurrentObject());
    CPlace* place = current ? current->GetPlace() : nullptr;
    if (!place) return;
    CValueQuestion question;
    question.Parent = this;
    question.Caption = LoadResString(kSplitByStep);
    question.Prompt = LoadResString(kSplitPrompt);
    question.HideCheck = true;
    CNumber(GetPlaceStep(*place)).Format(question.Value, 2);
    const double step = AskValue(question) ? TextToDouble(question.Value) : 0;
    if (step != 0 && !IsNoValue(step)) {
        CEditCommit commit(doc);
        commit.Collection(&first->Tasks);
        doc->CalcSuspended = true;
        for (CBaseData* e : SelectedElements())
            if (auto* task = dynamic_cast<CTask*>(e)) first->SplitTask(task, step);
        doc->CalcSuspended = false;
        commit.Push(kCaptionSplit);
    }
    RefreshAfterChange(0, nullptr, 0);
}

void CMainFrame::OnPlaceChains() {
    CVexoDoc* doc = GetActiveDocument();
    CProject* project = doc ? doc->GetProject(-1) : nullptr;
    if (!Editable(doc) || !project) return;
    CTask* summary = project->GetSummaryTask();
    CEditCommit step(doc);
    step.Model();
    summary->RebuildPlaceChain((summary->BufferFlags & 1) == 0);
    if ((summary->BufferFlags & 1) == 0) {
        project->BuffersPending = true;
        project->CreateMissingPools();
    }
    doc->SetRecalcFlag();
    step.Push(kPlaceChains);
}

void CMainFrame::OnAutoCalculation() {
    CVexoDoc* doc = GetActiveDocument();
    if (!Editable(doc)) return;
    doc->AutoCalc = !doc->AutoCalc;
    doc->SetRecalcFlag();
    RefreshAfterChange(0, nullptr, 0);
}

void CMainFrame::OnCalculateNow() {
    CVexoDoc* doc = GetActiveDocument();
    if (!Editable(doc)) return;
    const bool automatic = doc->AutoCalc;
    doc->AutoCalc = true;
    doc->SetRecalcFlag();
    doc->RefreshAfterChange(0, nullptr, 0);
    doc->AutoCalc = automatic;
}

namespace {
CMainFrame::MenuEntry Entry(int id, const std::wstring& text) {
    CMainFrame::MenuEntry e;
    e.Id = id;
    e.Text = text;
    return e;
}
}  // namespace

std::vector<CMainFrame::MenuEntry> CMainFrame::ProtectionMenu() {
    CVexoDoc* doc = GetActiveDocument();
    const uint32_t flags = doc ? static_cast<uint32_t>(doc->PasswordFlags) : 0;
    std::vector<MenuEntry> out;
    // The language tables' texts of the password, the switches' menu and
    // the first and the read-only switches name other things (the service
    // login, its user name): these take texts of their own.
    out.push_back(Entry(kPasswordItem, RibbonText(34627, L"Password") + L"..."));
    out.push_back({});
    MenuEntry sub = Entry(0, RibbonText(34628, L"Protection"));
    for (const ProtectionItem& p : kProtectionItems) {
        const std::wstring caption = p.caption == 34703   ? RibbonText(34703, L"Password to open")
                                     : p.caption == 34704 ? RibbonText(34704, L"Protected data withheld")
                                     : p.caption == 486   ? RibbonText(486, L"Read-only without the password")
                                                          : LoadResString(p.caption);
        MenuEntry e = Entry(p.item, caption);
        e.Checkable = true;
        e.Checked = (flags & p.bit) != 0;
        sub.Items.push_back(std::move(e));
        if (p.item == 14 || p.item == 13) sub.Items.push_back({});
    }
    sub.Items.push_back(Entry(kClearItem, RibbonText(34705, L"Clear protected data")));
    out.push_back(std::move(sub));
    return out;
}

void CMainFrame::OnDocumentProtection() {
    if (!Editable(GetActiveDocument())) return;
    wxMenu menu;
    std::function<void(wxMenu&, const std::vector<MenuEntry>&)> fill = [&](wxMenu& into,
                                                                          const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& e : entries) {
            if (e.IsSeparator()) {
                into.AppendSeparator();
            } else if (!e.Items.empty()) {
                auto* inner = new wxMenu;
                fill(*inner, e.Items);
                into.AppendSubMenu(inner, wxString(e.Text.c_str()));
            } else if (e.Checkable) {
                into.AppendCheckItem(e.Id, wxString(e.Text.c_str()));
                into.Check(e.Id, e.Checked);
            } else {
                into.Append(e.Id, wxString(e.Text.c_str()));
                into.Enable(e.Id, e.Enabled);
            }
        }
    };
    fill(menu, ProtectionMenu());
    const int chosen = GetPopupMenuSelectionFromUser(menu, ScreenToClient(wxGetMousePosition()));
    if (chosen != wxID_NONE && chosen > 0) OnProtectionItem(chosen);
}

void CMainFrame::OnProtectionItem(int item) {
    CVexoDoc* doc = GetActiveDocument();
    if (!doc) return;
    if (item >= 1 && item <= 14) {
        // The protection switches are the document's: they go with its file.
        doc->PasswordFlags ^= static_cast<int32_t>(1u << (item - 1));
        doc->SetModifiedFlag();
        return;
    }
    if (item == kClearItem) {
        ClearProtectedData();
        return;
    }
    if (item == kPasswordItem) {
        // The dialog starts empty: a stored password is never shown.
        std::wstring password;
        if (PasswordQuestion ? !PasswordQuestion(password) : !AskNewPassword(password)) return;
        doc->SetPassword(password);
        doc->SetModifiedFlag();
        return;
    }
}

void CMainFrame::ClearProtectedData() {
    CVexoDoc* doc = GetActiveDocument();
    if (!Editable(doc)) return;
    const std::wstring question = RibbonText(34705, L"Clear protected data") + L"?";
    if (ShowMessageBox(question, Msg::YesNo | Msg::IconQuestion) != Msg::IdYes) return;
    const uint32_t flags = static_cast<uint32_t>(doc->PasswordFlags);
    ResetPropertyList();
    // The deletes reach into every project and the document's lists: the
    // document's image takes them back whole.
    CEditCommit step(doc);
    step.Document();
    // No view keeps an element that goes.
    std::unordered_set<const CBaseData*> doomed;
    auto all = [&](CBaseArray* list) {
        if (list)
            for (CBaseData* d : *list) doomed.insert(d);
    };
    CProject* first = doc->GetProject(0);
    if (first && (flags & 0x200)) all(&first->Assignments);
    if (first && (flags & 0x40)) {
        std::unordered_set<int> own;
        for (CBaseData* d : first->Tasks) own.insert(d->Id);
        for (CBaseData* d : first->Actuals)
            if (own.count(static_cast<CActuals*>(d)->TaskID)) doomed.insert(d);
    }
    if (flags & 0x400) all(doc->GetDataArray(DataType::TaskPool, -1));
    if (flags & 0x800) all(doc->GetDataArray(DataType::Resource, -1));
    if (flags & 0x1000) all(doc->GetDataArray(DataType::Place, -1));
    ForgetInViews(doomed);
    doc->ClearProtectedData(flags);
    int refresh = 0;
    if (flags & 0x1E00) {
        doc->RecalcPlaces();
        refresh = Refresh::RebuildAllViews;
    }
    doc->SetRecalcFlag();
    step.Push(question, refresh);
}

bool CMainFrame::AskNewPassword(std::wstring& password) {
    CPasswordEditDlg dialog(this, std::wstring());
    const bool ok = dialog.ShowModal() == wxID_OK;
    if (ok) password = dialog.Password;
    dialog.Wipe();
    return ok;
}

}  // namespace lumora
