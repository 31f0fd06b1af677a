// Commands a chart carries out on the chosen rows of its table (progress
// steps, to the status date, constraints cleared) and on its own display
// options, each one undo step.
#include <algorithm>
#include <cstdint>
#include <functional>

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
    if (status < 1 || task.ReadAct().Start < 1) return;
    CCalendar* cal = task.GetCalendar();
    if (task.ReadAct().Finish >= 1) task.ActMoment = task.ReadAct().Finish;
    const TimeValue reached = task.ActMoment;
    const int64_t done = reached >= 1 ? CappedWork(cal, task.ReadAct().Start, reached) : 0;
    task.MoveActualStart(SubtractWork(cal, status, done));
}

// The progress the early dates give at the status date: none before the
// start, all after the finish, else the share of the working time; a task
// of no duration in between keeps its progress.
void ProgressFromStatus(CTask& task, TimeValue status) {
    const TimeValue start = task.Plan.Start, finish = task.Plan.Finish;
    if (status >= finish) {
        task.SetProgress(1.0, false);
    } else if (status < start) {
        task.SetProgress(0.0, false);
    } else if (const int64_t duration = std::min<int64_t>(task.GetPlanDuration(), kCap); duration != 0) {
        const double share = static_cast<double>(CappedWork(task.GetCalendar(), start, status)) / duration;
        task.SetProgress(std::clamp(share, 0.0, 1.0), false);
    }
}

// After the progress: the moment follows the status date, a started task
// loses its must-start, and one that should have started by now without a
// predecessor holding it back gets the status date as its must-start.
void StatusTail(CTask& task, TimeValue status) {
    if (task.ReadAct().Finish > 0) task.ActMoment = task.ReadAct().Finish;
    if (task.ActMoment > 0) task.ActMoment = status;
    if (task.ReadAct().Start >= 1) {
        task.ClearMustStart();
        return;
    }
    const TimeValue planned = task.ALAP ? task.LateStart : task.Plan.Start;
    if (planned < status && task.CountStartPredecessors() == 0) task.MustStart = status;
}

// A task and everything under it: a summary's progress reaches its tasks.
void DeclareSubtree(CEditCommit& step, CTask& task) {
    step.Object(&task);
    task.ForEachChild([&](CTask* child) { DeclareSubtree(step, *child); });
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

std::vector<CBaseData*> CTimeScale::SelectedRowsAndCurrent() {
    std::vector<CBaseData*> out = SelectedRowElements();
    // The table's current row counts with the chosen ones.
    if (Table)
        if (CBaseData* current = Table->GetCurrentObject(); current && std::find(out.begin(), out.end(), current) == out.end())
            out.push_back(current);
    return out;
}

std::vector<CTask*> CTimeScale::SelectedTasks(bool summaries) {
    std::vector<CTask*> tasks;
    if (ViewPart && ViewPart->GetDataType() != DataType::Task) return tasks;
    for (CBaseData* element : SelectedRowsAndCurrent())
        if (auto* task = dynamic_cast<CTask*>(element); task && (summaries || task->IsLeaf())) tasks.push_back(task);
    return tasks;
}

bool CTimeScale::ProgressToStatus(bool summaries, const std::function<void(CTask&, TimeValue)>& progress) {
    return ProgressToStatus(SelectedTasks(summaries), progress);
}

bool CTimeScale::ProgressToStatus(const std::vector<CTask*>& tasks,
                                  const std::function<void(CTask&, TimeValue)>& progress) {
    CVexoDoc* doc = GetDocument();
    if (!doc || !IsDocumentEditable() || tasks.empty()) return false;
    CEditCommit step(doc);
    for (CTask* task : tasks) DeclareSubtree(step, *task);
    for (CTask* task : tasks) {
        const TimeValue status = StatusDateOf(task);
        if (status < 1) continue;
        if (task->ReadAct().Finish > 0) task->ActMoment = task->ReadAct().Finish;
        progress(*task, status);
        StatusTail(*task, status);
    }
    step.Push(kCaptionProgress);
    return true;
}

bool CTimeScale::OnToTimeNow(bool ctrl) {
    return ProgressToStatus(false, ctrl ? ProgressFromStatus : MoveStartedToStatus);
}

bool CTimeScale::SetProgressFromStatusDate() { return ProgressToStatus(true, ProgressFromStatus); }

bool CTimeScale::SetProgressFromStatusDate(CTask& task) {
    // Spelled out: a braced pointer would pick the overload taking a flag.
    return ProgressToStatus(std::vector<CTask*>{&task}, ProgressFromStatus);
}

bool CTimeScale::OnClearConstraints() {
    CVexoDoc* doc = GetDocument();
    if (!doc || !IsDocumentEditable()) return false;
    std::vector<CTask*> tasks;
    std::vector<CProject*> projects;
    for (CBaseData* element : SelectedRowsAndCurrent()) {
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
    if (!doc || !IsDocumentEditable() || id < kProgressFirst || id > kProgressLast) return false;
    const double fraction = (id - kProgressFirst) / 10.0;
    std::vector<CBaseData*> elements = SelectedRowsAndCurrent();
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
    for (CBaseData* e : touched) {
        if (auto* task = dynamic_cast<CTask*>(e)) DeclareSubtree(step, *task);
        else step.Object(e);
    }
    for (CBaseData* e : touched) {
        if (auto* task = dynamic_cast<CTask*>(e)) {
            if (ctrl) {
                // Started or not, the recorded working time ends at the
                // status date.
                const TimeValue status = StatusDateOf(task);
                if (status < 1) continue;
                if (task->ReadAct().Start < 1) task->MoveActualStart(SubtractWork(task->GetCalendar(), status, 0));
                else MoveStartedToStatus(*task, status);
                task->ActMoment = status;
                task->ClearMustStart();
            } else {
                task->SetProgressUpToStatus(fraction);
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
