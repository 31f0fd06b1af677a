// Commands a chart carries out on the chosen rows of its table (progress
// steps, to the status date, constraints cleared) and on its own display
// options, each one undo step.
#include <algorithm>
#include <cstdint>

#include "document/VexoDoc.h"
#include "model/calendars/WorkTime.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/ViewHosts.h"
#include "views/timescale/TimeScale.h"
#include "views/timescale/TimeScaleData.h"

namespace lumora {

namespace {
constexpr int kCaptionProgress = 712;
constexpr int kCaptionChart = 39;
constexpr int kProgressFirst = 33594, kProgressLast = 33604;
constexpr int64_t kCap = 2147483647;

int64_t CappedWork(CCalendar* cal, TimeValue from, TimeValue to) {
    return std::clamp<int64_t>(WorkBetween(cal, from, to), 0, kCap);
}

TimeValue StatusDateOf(CBaseData* element) {
    CProject* project = OwnerProject(element);
    return project ? project->StatusTime : 0;
}

// A started task keeps the working time from its actual start to its
// actual finish (or progress moment) and ends it at the status date.
void MoveStartedToStatus(CTask& task, TimeValue status) {
    if (status < 1 || task.Act.Start < 1) return;
    CCalendar* cal = task.GetCalendar();
    const TimeValue reached = task.Act.Finish >= 1 ? task.Act.Finish : task.ActMoment;
    const int64_t done = reached >= 1 ? CappedWork(cal, task.Act.Start, reached) : 0;
    task.MoveActualStart(SubtractWork(cal, status, done));
}
}  // namespace

std::vector<CBaseData*> CTimeScale::SelectedRowElements() {
    std::vector<CBaseData*> out;
    if (!Table) return out;
    const int n = Table->GetRowCount();
    for (int row = 0; row < n; ++row) {
        if (!Table->IsDataRow(row) || !Table->IsRowSelected(row)) continue;
        CBaseData* element = Table->GetRowObject(row);
        if (element && std::find(out.begin(), out.end(), element) == out.end()) out.push_back(element);
    }
    // Without a marked range the current row is the selection.
    if (out.empty())
        if (CBaseData* current = Table->GetCurrentObject()) out.push_back(current);
    return out;
}

bool CTimeScale::OnToTimeNow(bool ctrl) {
    CVexoDoc* doc = GetDocument();
    if (!doc || doc->ReadOnly) return false;
    std::vector<CTask*> tasks;
    for (CBaseData* element : SelectedRowElements())
        if (auto* task = dynamic_cast<CTask*>(element); task && task->IsLeaf()) tasks.push_back(task);
    if (tasks.empty()) return false;
    CEditCommit step(doc);
    for (CTask* task : tasks) step.Object(task);
    for (CTask* task : tasks) {
        const TimeValue status = StatusDateOf(task);
        if (status < 1) continue;
        CCalendar* cal = task->GetCalendar();
        if (task->Act.Finish >= 1) task->ActMoment = task->Act.Finish;
        if (ctrl) {
            const TimeValue start = task->GetStart(), finish = task->GetFinish();
            double fraction = 0;
            if (status >= finish) {
                fraction = 1;
            } else if (status > start) {
                const int64_t duration = std::min<int64_t>(task->GetPlanDuration(), kCap);
                fraction = duration > 0 ? static_cast<double>(CappedWork(cal, start, status)) / duration : 0;
            }
            task->SetProgress(std::clamp(fraction, 0.0, 1.0), false);
        } else if (task->Act.Start >= 1) {
            const int64_t done = task->ActMoment >= 1 ? CappedWork(cal, task->Act.Start, task->ActMoment) : 0;
            task->MoveActualStart(SubtractWork(cal, status, done));
        }
        if (task->ActMoment >= 1) task->ActMoment = status;
        if (task->Act.Start >= 1) task->ClearMustStart();
        else if (task->GetStart() < status && task->CountStartPredecessors() == 0) task->MustStart = status;
    }
    step.Push(kCaptionProgress);
    return true;
}

bool CTimeScale::OnClearConstraints() {
    CVexoDoc* doc = GetDocument();
    if (!doc || doc->ReadOnly) return false;
    std::vector<CTask*> tasks;
    std::vector<CProject*> projects;
    for (CBaseData* element : SelectedRowElements()) {
        if (auto* task = dynamic_cast<CTask*>(element)) tasks.push_back(task);
        else if (auto* project = dynamic_cast<CProject*>(element)) projects.push_back(project);
    }
    if (tasks.empty() && projects.empty()) return false;
    CEditCommit step(doc);
    for (CTask* task : tasks) step.Object(task);
    for (CProject* project : projects) step.Object(project);
    auto clear = [](CTask& task) {
        task.ClearMustStart();
        task.ClearMustFinish();
        task.StartNoEarlier = task.StartNoLater = task.FinishNoEarlier = task.FinishNoLater = 0;
    };
    for (CTask* task : tasks) clear(*task);
    for (CProject* project : projects)
        if (CTask* summary = project->GetSummaryTask()) clear(*summary);
    step.Push(kCaptionProgress);
    return true;
}

bool CTimeScale::OnSetProgress(int id, bool ctrl) {
    CVexoDoc* doc = GetDocument();
    if (!doc || doc->ReadOnly || id < kProgressFirst || id > kProgressLast) return false;
    const double fraction = (id - kProgressFirst) / 10.0;
    std::vector<CBaseData*> elements = SelectedRowElements();
    // At most one row: the table's current element alone, never moved.
    if (elements.size() <= 1) {
        ctrl = false;
        if (Table && Table->GetCurrentObject()) elements = {Table->GetCurrentObject()};
    }
    std::vector<CBaseData*> touched;
    for (CBaseData* e : elements)
        if (dynamic_cast<CTask*>(e) || dynamic_cast<CRes*>(e)) touched.push_back(e);
    if (touched.empty()) return false;
    CEditCommit step(doc);
    for (CBaseData* e : touched) step.Object(e);
    for (CBaseData* e : touched) {
        if (auto* task = dynamic_cast<CTask*>(e)) {
            if (ctrl) {
                MoveStartedToStatus(*task, StatusDateOf(task));
                if (task->Act.Start >= 1) task->ActMoment = StatusDateOf(task);
                task->ClearMustStart();
            } else {
                task->SetProgress(fraction, false);
            }
        } else if (auto* assignment = dynamic_cast<CRes*>(e)) {
            assignment->SetProgress(fraction, false);
        }
    }
    step.Push(kCaptionProgress);
    return true;
}

bool CTimeScale::ToggleOptionBit(uint32_t bit) {
    CTimeScaleData* data = GetTimeScaleData();
    if (!data) return false;
    RecordUndo(kCaptionChart, [&] {
        data->DisplayFlags ^= bit;
        InvalidateContent();
        if (GetHandle()) Redraw();
    });
    return true;
}

}  // namespace lumora
