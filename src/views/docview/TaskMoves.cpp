#include "views/docview/TaskMoves.h"

#include <algorithm>
#include <cstdint>

#include "document/VexoDoc.h"
#include "model/calendars/WorkTime.h"
#include "model/core/Time.h"
#include "model/records/EditCommit.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/TaskArray.h"
#include "views/CommandIds.h"

namespace lumora {

namespace {
constexpr int kCaptionMoveTasks = 539;
constexpr int64_t kDay = 86400, kWeek = 604800;
constexpr int64_t kCap = 2147483647;
constexpr int kDaySteps[] = {1, 2, 3, 4, 5, 14, 21, 28};

TimeValue MonthStartOf(TimeValue t, int monthsAhead) {
    return TIME::MakeTime(TIME::GetYear(t), TIME::GetMonth(t) + 1 + monthsAhead, 1);
}

// The start a command aligns to, before it is moved onto work time; 0 for
// commands that do not align.
TimeValue AlignedStart(int id, TimeValue s) {
    switch (id) {
        case Cmd::AlignNextWeek: return TIME::StartOfWeek(s) + kWeek;
        case Cmd::AlignPreviousWeek: return TIME::StartOfWeek(s - kWeek);
        case TaskMove::WeekStart: return TIME::StartOfWeek(s);
        // The month's first day and one second, as the command always had.
        case Cmd::AlignNextMonth: return MonthStartOf(s, 1) + 1;
        case Cmd::AlignPreviousMonth: return MonthStartOf(s, -1) + 1;
        case TaskMove::MonthStart: return MonthStartOf(s, 0) + 1;
        default: return 0;
    }
}

void ProgressToStatusDate(CTask& task) {
    CProject* project = OwnerProject(&task);
    const TimeValue status = project ? project->StatusTime : 0;
    const TimeValue early = task.Plan.Start;
    if (status < 1 || early < 1 || early >= status) return;
    task.SetActualStart(early);
    double fraction = 1.0;
    if (task.Plan.Finish >= status) {
        const int64_t duration = std::min<int64_t>(task.GetPlanDuration(), kCap);
        if (duration == 0) return;
        const int64_t done = std::min<int64_t>(WorkBetween(task.GetCalendar(), early, status), kCap);
        fraction = static_cast<double>(done) / static_cast<double>(duration);
    }
    task.SetProgress(fraction, false);
}
}  // namespace

bool IsTaskMoveCommand(int id) {
    return (id >= TaskMove::First && id <= TaskMove::Last) || id == TaskMove::WeekStart || id == TaskMove::MonthStart;
}

bool MoveTasks(CVexoDoc& doc, const std::vector<CTask*>& tasks, int id) {
    if (!IsTaskMoveCommand(id) || tasks.empty() || doc.ReadOnly) return false;
    CEditCommit step(&doc);
    // The task lists of the moved tasks' projects, the first project's first.
    if (CProject* first = doc.GetProject(0)) step.Collection(&first->Tasks);
    for (CTask* task : tasks)
        if (CProject* p = OwnerProject(task)) step.Collection(&p->Tasks);
    for (CTask* task : tasks) {
        if (!task) continue;
        if (id >= 34177 && id <= 34184) {
            task->MoveBy(kDay * kDaySteps[id - 34177], false);
        } else if (id >= 34188 && id <= 34195) {
            task->MoveBy(-kDay * kDaySteps[id - 34188], false);
        } else if (id == 34187) {
            ProgressToStatusDate(*task);
        } else if (const TimeValue s = task->GetStart(); s >= kWeek) {
            const TimeValue aligned = AlignedStart(id, s);
            if (aligned < 1) continue;
            task->SetDateValue(TaskField::MustStart, AddWork(task->GetCalendar(), aligned, 0));
        }
    }
    step.Push(kCaptionMoveTasks);
    return true;
}

}  // namespace lumora
