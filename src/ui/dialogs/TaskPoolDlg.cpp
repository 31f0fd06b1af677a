#include "ui/dialogs/TaskPoolDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>

#include <algorithm>

#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/BaseArray.h"
#include "model/core/Time.h"
#include "model/records/EditCommit.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "platform/Resources.h"
#include "ui/dialogs/PlaceDialogs.h"
#include "ui/dialogs/TaskFieldList.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridLayout.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"
#include "views/ViewHosts.h"
#include "model/schedule/project/WorkItemTasks.h"
#include "ui/dialogs/InsertRATUTaskDlg.h"
#include "ui/lists/VexoRATUList.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora {

namespace {

constexpr int kPoolType = 3, kTaskType = 1, kInsertCaption = 544;

wxString Wx(const std::wstring& text) { return wxString(text.c_str()); }

std::wstring Str(int id, const wchar_t* fallback) {
    std::wstring s = LoadResString(id);
    return s.empty() ? std::wstring(fallback) : s;
}

std::wstring ProductFolder() {
    std::wstring folder = Options().ConfigFolder;
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return folder;
}

// The project's tasks of the pool in outline order, then stably by start.
void AddProjectTasks(CProject& project, const CTaskPool* pool, std::vector<CTask*>& out) {
    std::vector<CTask*> tasks;
    for (int i = 0; i < project.Tasks.GetSize(); ++i) {
        CTask* t = project.Tasks.GetTask(i);
        if (t && t->TaskPool == pool) tasks.push_back(t);
    }
    std::stable_sort(tasks.begin(), tasks.end(), [](CTask* a, CTask* b) { return a->GetStart() < b->GetStart(); });
    out.insert(out.end(), tasks.begin(), tasks.end());
}

}  // namespace

std::vector<CTask*> TaskPoolTasks(CVexoDoc& doc, const CTaskPool* pool, bool firstOnly) {
    std::vector<CTask*> out;
    if (!pool) return out;
    const int n = doc.Projects().GetSize();
    for (int i = 0; i < n; ++i) {
        if (auto* p = dynamic_cast<CProject*>(doc.Projects().GetAt(i))) AddProjectTasks(*p, pool, out);
        if (firstOnly) break;
    }
    return out;
}

int CopyPoolResources(CProject& project, CTaskPool& pool) {
    const std::wstring text = pool.FieldText(CTaskPoolDlg::kResourcesField);
    int written = 0;
    for (int i = 0; i < project.Tasks.GetSize(); ++i) {
        CTask* t = project.Tasks.GetTask(i);
        if (!t || t->TaskPool != &pool || !t->IsLeaf()) continue;
        std::wstring value = text;
        t->SetFieldText(CTaskPoolDlg::kResourcesField, value);
        ++written;
    }
    return written;
}

// --- The task pool dialog ---

struct CTaskPoolDlg::Table : public IGridViewPart {
    CTaskPoolDlg* Dlg = nullptr;
    CVexoGrid* Grid = nullptr;
    CVexoDoc* GetPartDocument() override { return Dlg->Document; }
    int GetPartDataType() override { return kTaskType; }
    bool HasPartWindow() override { return false; }
    bool IsPartStandalone() override { return true; }
    // A cell written in the table: the dialog reloads instead of the part.
    void CellValueStored(CBaseData*) override { Dlg->AfterWrite(true); }
};

CTaskPoolDlg::CTaskPoolDlg(wxWindow* parent, const CElementDialogRequest& request, bool newPool)
    : CFormDlg(parent, Variant::PageList, request), NewPool(newPool) {
    DatePickers = false;
    // Field 2 shows the pool's own text.
    OpenerRow = -1;
}

CTaskPoolDlg::~CTaskPoolDlg() {
    if (m_table && m_table->Grid) {
        m_table->Grid->Part = nullptr;
        m_table->Grid->Destroy();
        m_table->Grid = nullptr;
    }
    if (IGridFrame* frame = GetGridFrame()) {
        if (Document) frame->MakeDocumentCurrent(Document);
        frame->ResetPropertyList();
    }
}

CTaskPool* CTaskPoolDlg::Pool() const { return dynamic_cast<CTaskPool*>(Element); }

CVexoGrid* CTaskPoolDlg::TasksGrid() const { return m_table ? m_table->Grid : nullptr; }

void CTaskPoolDlg::AddTablePages() { PageList->Append(Wx(Str(kTasksLabel, L"Tasks"))); }

void CTaskPoolDlg::ShowTablePages(int selection) {
    const int n = PageList ? static_cast<int>(PageList->GetCount()) : 0;
    if (CVexoGrid* grid = TasksGrid()) grid->Show(selection >= 0 && selection == n - 1);
}

void CTaskPoolDlg::PlaceTablePages(int& right, int& bottom) {
    CProject* first = Document ? Document->GetProject(0) : nullptr;
    if (!first) return;
    const int list = static_cast<int>(100 * Sx);
    const int x = list + 5, y = 4;
    right = std::max(right, x + static_cast<int>(560 * Sx));
    bottom = std::max(bottom, y + static_cast<int>(260 * Sy));
    const wxSize size(right + 5 - list - 5, bottom + 5 - y);
    const CTaskFieldList fields = ReadTaskFieldList(ProductFolder() + L"Taskpool_Fields_3_5.txt", &first->Tasks);
    m_table = std::make_unique<Table>();
    m_table->Dlg = this;
    auto* grid = new CVexoGrid();
    grid->Part = m_table.get();
    grid->Standalone = true;
    grid->BindArray(&first->Tasks, Document);
    grid->Create(this, IdTasksTable, wxPoint(x, y), size, wxHSCROLL | wxVSCROLL);
    grid->Hide();
    CGridColumnArray& set = grid->GetColumns();
    if (!fields.Columns.empty()) {
        set.RemoveAll();
        set.AddColumn(&first->Tasks, 0, fields.RowNumber);
        for (const auto& [field, width] : fields.Columns) set.AddColumn(&first->Tasks, field, width);
    } else if (set.GetSize() > 0) {
        set.GetAt(0).SetWidth(fields.RowNumber);
    }
    grid->GetLayout().SetRowHeight(static_cast<float>(fields.RowHeight));
    grid->GetLayout().HeaderHeight = static_cast<float>(fields.HeaderHeight);
    m_table->Grid = grid;

    // The buttons on the row of OK and Cancel.
    const int row = bottom + 5 + static_cast<int>(10 * Sy);
    const int h = static_cast<int>(24 * Sy);
    auto button = [&](int id, const std::wstring& label, int left, int width) {
        auto* b = new wxButton(this, id, Wx(label), wxPoint(static_cast<int>(left * Sx), row),
                               wxSize(static_cast<int>(width * Sx), h));
        b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { RunCommand(id); });
        return b;
    };
    PlacesButton = button(IdPlaces, Str(34669, L"Places..."), 165, 100);
    TasksButton = button(IdTasks, Str(34672, L"Working order"), 270, 100);
    GanttButton = button(IdGantt, Str(1269, L"Gantt"), 375, 100);
    ResourcesButton = button(IdResources, Str(34698, L"Resources"), 480, 80);
    RatuButton = button(IdRatu, L"RATU", 565, 50);
    RatuButton->Enable(!(Document && (Document->ReadOnly || Document->IsWriteProtected())));
    right = std::max(right, static_cast<int>(565 * Sx));
    const bool readOnly = Document && (Document->ReadOnly || Document->IsWriteProtected());
    GanttButton->Enable(!readOnly);
}

void CTaskPoolDlg::Build() {
    CFormDlg::Build(Options().BaseFormsFile);
    // OK moves right of the page list's edge; Cancel beside it.
    if (OkButton) OkButton->Move(static_cast<int>(10 * Sx), OkButton->GetPosition().y);
    if (CancelButton) CancelButton->Move(static_cast<int>(85 * Sx), CancelButton->GetPosition().y);
}

void CTaskPoolDlg::RefreshControls() {
    CFormDlg::RefreshControls();
    if (CTaskPool* pool = Pool()) {
        std::wstring name = pool->Name;
        name.erase(0, name.find_first_not_of(L" \t"));
        SetTitle(Wx(name));
    }
    FillTasks();
}

void CTaskPoolDlg::FillTasks() {
    CVexoGrid* grid = TasksGrid();
    CTaskPool* pool = Pool();
    if (!grid || !pool || !Document) return;
    const int current = grid->CurrentRow;
    grid->DeleteRows();
    const std::vector<CTask*> tasks = TaskPoolTasks(*Document, pool);
    for (CTask* t : tasks) grid->AddRow(t);
    grid->RowsChanged();
    grid->CurrentRow = std::clamp(current, 0, std::max(grid->GetRowCount() - 1, 0));
    grid->Refresh();
    const bool readOnly = Document->ReadOnly || Document->IsWriteProtected();
    if (PlacesButton) PlacesButton->Enable(tasks.empty() && !readOnly);
    if (TasksButton) TasksButton->Enable(!tasks.empty() && !readOnly);
}

bool CTaskPoolDlg::RunCommand(int id) {
    CTaskPool* pool = Pool();
    if (!pool || !Document) return false;
    CPlaceDialogRequest request;
    request.Parent = this;
    request.Document = Document;
    request.Pool = pool;
    switch (id) {
        case IdPlaces: {
            CProject* project = Document->GetProject(-1);
            const int before = project ? project->Tasks.GetSize() : 0;
            {
                CPlaceDlg dlg(this, request, NewPool);
                dlg.ShowModal();
            }
            if (project && project->Tasks.GetSize() > before) {
                NoTasksCreated = false;
                Changed = true;
            }
            RefreshControls();
            return true;
        }
        case IdTasks: {
            {
                CTaskPoolTasksDlg dlg(this, request, NewPool);
                if (dlg.ShowModal() == wxID_OK) Changed = true;
            }
            RefreshControls();
            return true;
        }
        case IdGantt: {
            {
                CTaskPoolGanttDlg dlg(this, Document, pool);
                dlg.ShowModal();
            }
            RefreshControls();
            return true;
        }
        case IdResources: {
            CProject* project = Document->GetProject(-1);
            if (!project) return true;
            CEditCommit commit(Document);
            commit.Collection(&project->Tasks);
            if (CopyPoolResources(*project, *pool) > 0) Changed = true;
            commit.Push(kInsertCaption);
            if (IGridFrame* frame = GetGridFrame()) frame->ResetPropertyList();
            return true;
        }
        case IdRatu: {
            // One library item chosen in the library dialog fills the pool,
            // with a sub-pool for each item below it.
            CInsertRATUTaskDlg dlg(this, CInsertRATUTaskDlg::Host{}, false, true);
            dlg.SinglePick = true;
            if (dlg.ChooseFromLibrary() && dlg.Returned.size() == 1) {
                CEditCommit commit(Document);
                commit.Collection(&Document->TaskPools());
                SetPoolFromRatu(*pool, *dlg.Returned[0], true);
                pool->IsCollapsed = false;
                Document->TaskPools().RenumberOutline();
                Document->SetRecalcFlag();
                commit.Push(kInsertCaption);
                Changed = true;
                RefreshControls();
            }
            if (IGridFrame* frame = GetGridFrame()) frame->ResetPropertyList();
            return true;
        }
        default: return false;
    }
}

void CTaskPoolDlg::Accept() {
    CFormDlg::Accept();
    CTaskPool* pool = Pool();
    CProject* project = Document ? Document->GetProject(-1) : nullptr;
    if (!NewPool || !NoTasksCreated || !pool || !project) return;
    // A new pool gets one task, without a place.
    CEditCommit commit(Document);
    commit.Collection(&project->Tasks);
    CBaseDataPtrArray pools, places;
    pools.Append(pool);
    places.Append(nullptr);
    project->CreateTasksOnPlaces(pools, places, true, true, false, false, false);
    commit.Push(kInsertCaption);
    Changed = true;
}

// --- The Gantt chart of a pool's tasks ---

struct CTaskPoolGanttDlg::Host : public IViewHost {
    CVexoDoc* Doc = nullptr;
    TimeValue Start = 0, End = 0;
    TimeValue GetViewStart() override { return Start; }
    TimeValue GetViewEnd() override { return End; }
    void SetViewStart(TimeValue t) override { Start = t; }
    void SetViewEnd(TimeValue t) override { End = t; }
    CVexoDoc* GetViewDocument() override { return Doc; }
};

CTaskPoolGanttDlg::CTaskPoolGanttDlg(wxWindow* parent, CVexoDoc* doc, CTaskPool* pool)
    : CVexoDlg(parent, kFormTemplate, Wx(pool ? pool->Name : std::wstring())), m_host(std::make_unique<Host>()) {
    m_host->Doc = doc;
    if (doc) Tasks = TaskPoolTasks(*doc, pool, true);
    // The range of the bars with a week on either side.
    TimeValue start = 0, end = 0;
    for (CTask* t : Tasks) {
        const TimeValue s = t->GetStart(), f = t->GetFinish();
        if (start == 0 || s < start) start = s;
        if (f > end) end = f;
    }
    if (start == 0) start = end = TIME::Now();
    m_host->Start = start - 7 * 86400;
    m_host->End = std::max(end, start + 86400) + 7 * 86400;

    SetClientSize(900, 460);
    const wxSize client = GetClientSize();
    const int u = 1;
    Part = new CVexoViewPart;
    Part->Document = doc;
    Part->DataType = kTaskType;
    Part->ViewKind = 1;
    Part->SplitterPos = 420;
    Part->Create(this, m_host.get(), 0, wxPoint(0, 0), wxSize(client.x - 10, client.y - 30 * u));
    Part->SetId(IdViewPart);
    Part->SetViewKind(1);
    if (CProject* first = doc ? doc->GetProject(0) : nullptr) {
        CGridColumnArray& set = Part->Grid->GetColumns();
        set.RemoveAll();
        set.AddColumn(&first->Tasks, 0, 22);
        static const struct {
            const wchar_t* Name;
            int Width;
        } kColumns[] = {{L"Place", 100},  {L"PlanAmount", 50}, {L"ActAmount", 50}, {L"ActAmountPct", 50},
                        {L"PlanDur", 50}, {L"ActDur", 50},     {L"ActDurPct", 50}};
        for (const auto& c : kColumns) {
            const int field = first->Tasks.FindField(c.Name, 1);
            if (field >= 0) set.AddColumn(&first->Tasks, field, c.Width);
        }
    }
    Part->RefreshGrid();
    // The pool's tasks alone, by start.
    Part->Grid->DeleteRows();
    for (CTask* t : Tasks) Part->Grid->AddRow(t);
    Part->Grid->RowsChanged();
    Part->RecalcLayout();
    // Shown, not edited.
    Part->Disable();
    auto* ok = new wxButton(this, wxID_OK, _("OK"), wxPoint(9, client.y - 26 * u), wxSize(60 * u, 24 * u));
    new wxButton(this, wxID_CANCEL, _("Cancel"), wxPoint(9 + 64 * u, client.y - 26 * u), wxSize(70 * u, 24 * u));
    ok->SetDefault();
    ApplyBackground();
    CentreOnParent();
}

CTaskPoolGanttDlg::~CTaskPoolGanttDlg() {
    // The part goes before the host it asks.
    if (Part) Part->Destroy();
    Part = nullptr;
}

// --- The seam ---

CElementDialogResult CWxElementDialogs::EditTaskPool(const CElementDialogRequest& request, bool newPool) {
    return RunFormDialog<CTaskPoolDlg>(request, newPool);
}

}  // namespace lumora
