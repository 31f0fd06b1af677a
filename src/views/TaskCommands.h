// Operations on tasks that the chart and the view part share: a task split
// in two pieces at a share of its duration, and the copies of tasks at
// regular periods. They change the model only; the caller's commit makes
// them one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/core/Values.h"
#include "views/MenuModel.h"

namespace lumora {

class CBaseData;
class CLink;
class CProject;
class CRes;
class CVexoDoc;
class CTask;

// How a task is split.
struct CTaskSplit {
    // The share of the task's duration the first piece keeps (0 .. 1).
    double Fraction = 0.5;
    // The second piece starts fixed at the split time instead of following
    // the first through a finish-to-start link.
    bool MustStart = false;
    // No link and no fixed start.
    bool Unlinked = false;
    // The pieces share the amounts and the duration; without, both keep
    // the task's (a sub-task added at a click).
    bool Share = true;
    // The task is cut itself and the rest follows it as its sibling, also
    // when it has no sub-tasks (a sub-task cut in its summary's row).
    bool Sibling = false;
    // The fixed start of the second piece; 0: the split time.
    TimeValue At = 0;
    // The working time the first piece keeps, in place of the fraction's
    // share (a cut at a clicked time); -1: the fraction decides.
    int64_t Work = -1;
};

// Splits the task. Without sub-tasks it becomes a summary of two pieces
// (the first takes its links and both copies of its assignments); with
// sub-tasks the second piece follows it as its sibling. The amounts are
// shared by the fraction; a piece without amount takes its share of the
// duration in working time. Answers the second piece; the first is `first`.
CTask* SplitTask(CTask& task, const CTaskSplit& how, CTask** first = nullptr);
// A finish-to-start link in the options' line style, added after its
// checks; false when refused.
bool AddFinishStartLink(CProject& project, CTask& pred, CTask& succ);

// The task's entry in its project's current target: the plan as it stands
// (setting it twice gives the same target, not the sums twice), or
// cleared with its assignments'.
void SetTaskTarget(CTask& task, CProject& project, bool clear);
// The link turned round, its copy added after the project's checks; a
// refused one (a loop, or the way back exists already) comes back as it
// was, as a copy. The link itself is gone either way. False when refused.
bool ReverseLink(CProject& project, CLink& link);

// The split time of a fraction: the working time of the share from the
// task's start.
TimeValue SplitTime(CTask& task, double fraction);

// The start of copy i (1 ..) of a task duplicated at period kind k (1 day,
// 2 week, 3 two weeks, 4 .. 9 months 1, 2, 3, 4, 6, 12), counted from the
// base. A month without the base's day ends the copy at the month's last
// day; past 2100 the answer is 0; other kinds keep the base (-1).
TimeValue PeriodCopyStart(TimeValue base, int kind, int i);

// A task of its own at the end of the project's top level, a copy of the
// project's default task.
CTask* AppendDefaultTask(CProject& project);
// A new task of the pool (its code the pool's field 14) at the end of the
// project's top level, a copy of the project's default task fixed to start
// at `start`.
CTask* AppendPoolTask(CProject& project, CBaseData& pool, TimeValue start);

// The document's resources as menu items from `firstId` (at most `count`),
// the one whose code (field 10) equals `code` without regard to case
// checked.
CMenuNode ResourceChoices(CVexoDoc& doc, const std::wstring& caption, int firstId, int count, const std::wstring& code);

// An assignment's amount mode (0 .. 4, 5 not adjusted): without a duration
// of its own it keeps none, a milestone's task none either, and the task's
// dates and resource-driven duration follow.
void SetAssignmentCalcDur(CRes& assignment, int mode);
// Its hour mode (0 .. 2): none clears the hours; leaving none gives the
// unit hours 1 and the shares 100 %.
void SetAssignmentCalcHours(CRes& assignment, int mode);

// Reads the count of the duplicate-by-periods question: 1 ... 999. False
// for any other text.
bool ParseCopyCount(const std::wstring& text, int& count);

}  // namespace lumora
