// The Project category's commands of the frame that move or change a whole
// project: the move to a new start.
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "ui/frame/MainFrame.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora {

namespace {
constexpr int kMoveProject = 33860, kCaptionMove = 539;
constexpr TimeValue kOpenEnd = 32535244799LL;
}  // namespace

void CMainFrame::SetupProjectCommands() {
    CCommandTable& t = m_frameCommands;
    t.On(kMoveProject, [this] { OnMoveProject(); }, [this](CCmdUI& ui) {
        CVexoDoc* doc = GetActiveDocument();
        ui.Enabled = doc && !doc->ReadOnly && !doc->IsWriteProtected() && !PreviewShown;
        CVexoGrid* grid = GetActiveEditTarget();
        CVexoViewPart* part = grid ? dynamic_cast<CVexoViewPart*>(grid->ViewPart) : nullptr;
        if (ui.Enabled && part && !part->Linked) ui.Enabled = part->CanEdit(nullptr);
    });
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

}  // namespace lumora
