// The model page's work on the frame: a model opened as itself or as a new
// project that starts today, and a model's category, task, calendar or view
// copied into the active document.
#include <time.h>

#include <unordered_map>

#include <wx/aui/auibook.h>
#include <wx/dirdlg.h>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/options/VexoData.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "ui/frame/FrameHost.h"
#include "ui/frame/FrameImports.h"
#include "ui/frame/MainFrame.h"
#include "ui/lists/VexoModelList.h"
#include "views/CommandIds.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScale.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

constexpr int kAskModel = 809, kAskDates = 57673, kCaptionModel = 767, kViewsCategory = 47;

// Today at 08:00 on the local wall clock of this moment (the zone's
// daylight rule of today, not of the start of the program).
TimeValue TodayAtEight() {
    const time_t now = ::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return TIME::MakeTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 8, 0, 0);
}

// A category of a model: the whole collection, as its import from a file
// would bring it; the views as the file's views are loaded.
void ApplyModelCategory(CMainFrame& frame, CVexoDoc& model, int code) {
    static constexpr std::pair<int, int> kImports[] = {
        {DataType::TaskPool, Cmd::ImportTaskPools}, {DataType::Resource, Cmd::ImportResourcePools},
        {DataType::Calendar, Cmd::ImportCalendars}, {DataType::SupplyPool, Cmd::ImportSupplyPools},
        {DataType::Milestone, Cmd::ImportMilestones}, {DataType::Place, Cmd::ImportPlaces}};
    if (code == kViewsCategory) {
        if (!model.PathName.empty()) frame.LoadViewsOfFile(model.PathName, true);
        return;
    }
    for (const auto& [type, command] : kImports)
        if (type == code) ImportCollection(frame, command, &model);
}

}  // namespace

CVexoModelList2* CMainFrame::CreateModelPage() {
    auto* page = new CVexoModelList2(m_outlook);
    page->ModelNames = [this] { return m_host.ModelNames(); };
    page->Model = [this](const std::wstring& name, bool load) { return m_host.ModelDocument(name, load); };
    page->ApplyModel = [this](const std::wstring& name) { ApplyModelFile(name); };
    page->ApplyElement = [this](CVexoDoc& model, CBaseData* element, CDocView* view) {
        ApplyModelElement(model, element, view);
    };
    page->ApplyCategory = [this](CVexoDoc& model, int code) { ApplyModelCategory(*this, model, code); };
    page->Reload = [this] {
        m_host.ReloadModels();
        RefreshListPanes(true);
    };
    page->AskFolder = [this](std::wstring& folder) {
        wxDirDialog dialog(this, wxString(LoadResText(636).c_str()), wxString(folder.c_str()),
                           wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return false;
        folder = dialog.GetPath().ToStdWstring();
        return true;
    };
    page->FolderChosen = [this](const std::wstring& folder) {
        Options().ModelDir = folder;
        BuildRibbon(false);
        m_host.ReloadModels();
        RefreshListPanes(true);
    };
    return page;
}

void CMainFrame::ApplyModelFile(const std::wstring& name) {
    if (name.empty()) return;
    const int answer = LoadMessageBox(kAskModel, Msg::YesNoCancel | Msg::IconQuestion);
    if (answer != Msg::IdYes && answer != Msg::IdNo) return;
    ResetPropertyList();
    if (OnDocumentOpened(ModelFolder() + name, answer == Msg::IdNo) != 1) return;
    CVexoDoc* doc = GetActiveDocument();
    CProject* project = doc ? doc->GetProject(0) : nullptr;
    if (project) {
        const TimeValue start = TodayAtEight();
        CEditCommit step(doc);
        step.Model();
        project->MoveToStart(start);
        CTask* summary = project->GetSummaryTask();
        summary->SetMustStart(start, false);
        CCalendar* calendar = summary->GetCalendar();
        project->ProjectStart = calendar ? calendar->AddWorkTime(start, 0) : start;
        doc->SetRecalcFlag();
        step.Push(kCaptionModel);
    }
    RefreshAfterChange(0, nullptr, 0);
    if (CVexoGrid* grid = GetActiveEditTarget())
        if (CTimeScale* chart = grid->GetChart()) chart->FitTimeRange(false, false);
}

void CMainFrame::ApplyModelElement(CVexoDoc& model, CBaseData* element, CDocView* view) {
    CVexoGrid* grid = GetActiveEditTarget();
    CVexoDoc* doc = grid ? grid->GetDocument() : GetActiveDocument();
    if (!doc || doc == &model || doc->ReadOnly || doc->IsWriteProtected()) return;
    if (view) {
        AddView(-1, view, true, doc);
        doc->SetRecalcFlag();
        RefreshAfterChange(0, nullptr, 0);
        return;
    }
    if (!element) return;
    const int type = element->GetTypeCode();
    if (type == DataType::Calendar) {
        auto* source = dynamic_cast<CCalendar*>(element);
        CBaseArray& calendars = doc->CalendarList();
        if (!source) return;
        CEditCommit step(doc);
        step.Collection(&calendars);
        auto* calendar = static_cast<CCalendar*>(calendars.NewElement());
        calendar->CopyFrom(*source);
        // A copied calendar is never the document's default.
        calendar->IsDefault = false;
        calendars.Add(calendar);
        step.Push(kCaptionModel);
    } else if (type == DataType::Task && grid && grid->GetDataType() == DataType::Task) {
        CopyModelTask(*grid, *doc, *static_cast<CTask*>(element));
    }
    doc->SetRecalcFlag();
    RefreshAfterChange(0, nullptr, 0);
}

void CMainFrame::CopyModelTask(CVexoGrid& grid, CVexoDoc& doc, CTask& source) {
    auto* tasks = dynamic_cast<CTaskArray*>(grid.GetDataArray());
    CProject* project = tasks ? tasks->GetTopProject() : nullptr;
    if (!project) return;
    const int answer = LoadMessageBox(kAskDates, Msg::YesNoCancel | Msg::IconQuestion);
    if (answer != Msg::IdYes && answer != Msg::IdNo) return;
    const bool keepDates = answer == Msg::IdYes;
    // One step of the whole model: tasks, assignments and links go back
    // together.
    CEditCommit step(&doc);
    step.Model();
    auto* copy = static_cast<CTask*>(tasks->NewElement());
    copy->Copy(source);
    copy->Parent = nullptr;
    copy->Next = nullptr;
    copy->FirstChild = nullptr;
    copy->CopiedFromId = source.Id;
    if (!keepDates) {
        copy->MustStart = copy->MustFinish = 0;
        copy->StartNoEarlier = copy->StartNoLater = 0;
        copy->FinishNoEarlier = copy->FinishNoLater = 0;
        copy->SetAct(&BASECALC::Start, 0);
        copy->SetAct(&BASECALC::Finish, 0);
        copy->SetAct(&BASECALC::Dur, 0);
        copy->ActMoment = 0;
    }
    // Below the current row's task, as its next sibling.
    auto* current = dynamic_cast<CTask*>(grid.GetRowObject(grid.GetCurrentRowIndex()));
    tasks->InsertTask(copy, nullptr, current, false, false);
    tasks->CopyTaskTree(copy, &source, keepDates);
    copy->IsCollapsed = true;
    // The links among the copied tasks come along; links to tasks outside
    // the copy stay in the model.
    std::unordered_map<int32_t, CTask*> byModelId;
    std::vector<CTask*> subtree{copy};
    for (size_t k = 0; k < subtree.size(); ++k) {
        byModelId[subtree[k]->CopiedFromId] = subtree[k];
        subtree[k]->ForEachChild([&](CTask* c) { subtree.push_back(c); });
    }
    if (CProject* from = source.GetTopProject())
        for (CBaseData* d : from->Links) {
            auto* link = static_cast<CLink*>(d);
            if (!link->Pred || !link->Succ) continue;
            auto pred = byModelId.find(link->Pred->Id), succ = byModelId.find(link->Succ->Id);
            if (pred == byModelId.end() || succ == byModelId.end()) continue;
            auto* made = static_cast<CLink*>(project->Links.NewElement());
            made->CopyFrom(*link);
            made->ErpId = 0;
            made->Pred = pred->second;
            made->Succ = succ->second;
            project->AddLink(made);
        }
    if (!keepDates) {
        // One tenth into the visible time; tasks without links keep their
        // working-time distance from the copied task.
        TimeValue anchor = project->GetStart();
        if (CTimeScale* chart = grid.GetChart()) {
            const TimeValue a = chart->GetRangeStart(), b = chart->GetRangeEnd();
            if (b > a) anchor = a + (b - a) / 10;
        }
        for (CTask* t : subtree) {
            if (project->HasLinks(t)) continue;
            CTask* original = nullptr;
            for (CBaseData* d : source.GetTopProject()->Tasks)
                if (d->Id == t->CopiedFromId) {
                    original = static_cast<CTask*>(d);
                    break;
                }
            if (!original) continue;
            CCalendar* calendar = t->GetCalendar();
            const int64_t offset = calendar ? calendar->GetWorkTime(source.Plan.Start, original->Plan.Start) : 0;
            t->SetMustStart(calendar ? calendar->AddWorkTime(anchor, offset) : anchor + offset, false);
        }
    }
    tasks->RenumberOutline();
    doc.SetRecalcFlag();
    step.Push(kCaptionModel);
}

}  // namespace lumora
