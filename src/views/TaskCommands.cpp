#include "views/TaskCommands.h"

#include <algorithm>
#include <cwctype>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Types.h"
#include "model/core/Time.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora {

namespace {

constexpr int64_t kCap = 0x7fffffff;

int64_t CappedDuration(CTask& t) { return std::min<int64_t>(std::max<int64_t>(t.GetDuration().Seconds, 0), kCap); }

// A new task of the list, filled from the project's default task and then
// from the source.
CTask* NewCopy(CTaskArray& list, CTask& source, CTask* parent, CBaseHier* after) {
    auto* t = static_cast<CTask*>(list.NewElement());
    t->Modified = true;
    t->Parent = parent;
    list.InsertTask(t, nullptr, after, false, false);
    if (CProject* project = list.Project) t->Copy(project->DefaultTask);
    t->Copy(source);
    t->Parent = parent;
    t->Modified = true;
    return t;
}

// A piece keeps its share of the amounts; without amount, its share of the
// duration.
void GiveShare(CTask& piece, double share, int64_t duration) {
    piece.ScaleAmounts(share);
    if (piece.Plan.Amount == 0 || piece.Plan.Amount == NoValue) piece.SetDuration(CPeriod(duration), true, true);
    piece.CalcDates();
}

}  // namespace

void SetTaskTarget(CTask& task, CProject& project, bool clear) {
    if (clear) {
        task.ClearTargetValues();
        return;
    }
    CTgtArray& targets = project.Targets;
    const int current = targets.CurrentTarget;
    task.EditTgt([&](BASECALC& b) { b.Assign(task.Plan); });
    if (CTaskTgtItem* item = targets.FindTaskTarget(current, task.Id)) {
        CTgtArray::TargetReportedDates(&task);
        item->Values.Assign(task.Tgt());
        targets.AddResTargetsOfTask(current, &task);
    } else {
        targets.AddTaskTarget(current, &task, false, false);
    }
}

bool ReverseLink(CProject& project, CLink& link) {
    if (!link.Pred || !link.Succ) return false;
    auto* reversed = static_cast<CLink*>(project.Links.NewElement());
    auto* kept = static_cast<CLink*>(project.Links.NewElement());
    reversed->CopyFrom(link);
    kept->CopyFrom(link);
    reversed->Id = kept->Id = 0;
    std::swap(reversed->Pred, reversed->Succ);
    reversed->PredId = reversed->Pred->Id;
    reversed->SuccId = reversed->Succ->Id;
    project.DeleteLinkById(link.Id);
    if (project.AddLink(reversed, false, true, true, false, true)) {
        delete kept;
        return true;
    }
    project.AddLink(kept, false, true, true, false, false);
    return false;
}

TimeValue SplitTime(CTask& task, double fraction) {
    CCalendar* cal = task.GetCalendar();
    const auto work = static_cast<int64_t>(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(CappedDuration(task)));
    const TimeValue start = task.GetStart();
    return cal ? cal->AddWorkTime(start, work) : start + work;
}

bool AddFinishStartLink(CProject& project, CTask& pred, CTask& succ) {
    auto* link = static_cast<CLink*>(project.Links.NewElement());
    link->SetLine(Options().DefaultLinkLine);
    link->Pred = &pred;
    link->Succ = &succ;
    link->PredId = pred.Id;
    link->SuccId = succ.Id;
    link->Type = LinkType::FinishStart;
    return project.AddLink(link, false, true, true, false, true);
}

CTask* SplitTask(CTask& task, const CTaskSplit& how, CTask** firstOut) {
    auto* list = dynamic_cast<CTaskArray*>(task.pArray);
    CProject* project = list ? list->Project : nullptr;
    if (!list || !project) return nullptr;
    const int64_t D = CappedDuration(task);
    double f = std::clamp(how.Fraction, 0.0, 1.0);
    int64_t firstWork = static_cast<int64_t>(f * static_cast<double>(D));
    TimeValue at = SplitTime(task, f);
    // The second piece's share; a task without duration gives both pieces
    // its whole amounts.
    double rest = 1 - f;
    if (how.Work >= 0) {
        firstWork = std::min(how.Work, D);
        f = D > 0 ? static_cast<double>(firstWork) / static_cast<double>(D) : 1;
        rest = D > 0 ? 1 - f : 1;
        CCalendar* cal = task.GetCalendar();
        at = cal ? cal->AddWorkTime(task.GetStart(), firstWork) : task.GetStart() + firstWork;
    }
    CTask* first = nullptr;
    CTask* second = nullptr;
    task.BarSubRows = 1;
    auto share = [&](CTask& piece, double part, int64_t duration) {
        if (how.Share) GiveShare(piece, part, duration);
        else piece.CalcDates();
    };
    if (!task.GetFirstChildTask() && !how.Sibling) {
        // The task becomes the summary of its two pieces: the first takes
        // its links, both take copies of its assignments.
        first = NewCopy(*list, task, &task, nullptr);
        second = NewCopy(*list, task, &task, first);
        // Folded: the chart draws the pieces in the task's own row.
        task.IsCollapsed = true;
        project->Links.ReplaceTask(&task, first);
        project->LinksChanged();
        first->CopyAssignments(task);
        second->CopyAssignments(task);
        bool removed = false;
        while (task.GetFirstRes()) {
            if (!task.RemoveAssignment(task.GetFirstRes(), false)) break;
            removed = true;
        }
        if (removed) task.RollUpValues();
        task.ClearCalcValues();
        task.ClearCalcCosts();
        share(*first, f, firstWork);
        share(*second, rest, D - first->GetDuration().Seconds);
    } else {
        // A summary is cut itself: the rest follows it as its sibling.
        first = &task;
        second = NewCopy(*list, task, dynamic_cast<CTask*>(task.Parent), &task);
        second->CopyAssignments(task);
        CCalendar* cal = task.GetCalendar();
        const int64_t kept = cal ? cal->GetWorkTime(task.GetStart(), at) : at - task.GetStart();
        share(task, f, kept);
        share(*second, rest, D - task.GetDuration().Seconds);
    }
    if (how.MustStart) {
        second->SetMustStart(how.At > 0 ? how.At : at, false);
    } else if (!how.Unlinked) {
        second->MustStart = second->MustFinish = 0;
        second->StartNoEarlier = second->StartNoLater = 0;
        second->FinishNoEarlier = second->FinishNoLater = 0;
        AddFinishStartLink(*project, *first, *second);
    }
    second->ListMark = 0;
    list->RenumberOutline();
    second->Reschedule(false);
    if (firstOut) *firstOut = first;
    return second;
}

TimeValue PeriodCopyStart(TimeValue base, int kind, int i) {
    switch (kind) {
        case 1: return base + static_cast<TimeValue>(i) * 86400;
        case 2: return base + static_cast<TimeValue>(i) * 604800;
        case 3: return base + static_cast<TimeValue>(i) * 1209600;
        default: break;
    }
    static const int kMonths[] = {1, 2, 3, 4, 6, 12};
    if (kind < 4 || kind > 9 || base <= 0) return -1;
    TIME::Fields parts;
    if (!TIME::Split(base, parts)) return 0;
    const int months = parts.mon + kMonths[kind - 4] * i;
    const int year = parts.year + months / 12, month = months % 12 + 1;
    if (year > 2100) return 0;
    // The day runs on no further than the month's last day.
    const int day = std::min(parts.mday, TIME::DaysInMonth(year, month));
    return TIME::MakeTime(year, month, day, parts.hour, parts.min, parts.sec);
}

bool ParseCopyCount(const std::wstring& text, int& count) {
    size_t from = 0, to = text.size();
    while (from < to && std::iswspace(text[from])) ++from;
    while (to > from && std::iswspace(text[to - 1])) --to;
    if (from == to || to - from > 3) return false;
    int n = 0;
    for (size_t k = from; k < to; ++k) {
        if (!std::iswdigit(text[k])) return false;
        n = n * 10 + (text[k] - L'0');
    }
    if (n < 1 || n > 999) return false;
    count = n;
    return true;
}

CTask* AppendDefaultTask(CProject& project) {
    auto* task = static_cast<CTask*>(project.Tasks.NewElement());
    project.Tasks.AppendRoot(task);
    task->Copy(project.DefaultTask);
    task->Parent = nullptr;
    task->Modified = true;
    return task;
}

CTask* AppendPoolTask(CProject& project, CBaseData& pool, TimeValue start) {
    std::wstring code;
    pool.GetFieldText(14, code);
    CTask* task = AppendDefaultTask(project);
    if (!code.empty()) task->SetFieldText(13, code);
    task->SetMustStart(start, false);
    project.Tasks.RenumberOutline();
    return task;
}

CMenuNode ResourceChoices(CVexoDoc& doc, const std::wstring& caption, int firstId, int count, const std::wstring& code) {
    CMenuNode resources = CMenuNode::Popup(caption);
    for (int i = 0; i < doc.ResourcePools().GetSize() && i < count; ++i) {
        CBaseData* pool = doc.ResourcePools().GetAt(i);
        std::wstring label, poolCode;
        pool->GetLabel(label, 10);
        pool->GetFieldText(10, poolCode);
        CMenuNode item = CMenuNode::Item(firstId + i, label);
        item.Checked = EqualsNoCase(poolCode, code);
        resources.Append(std::move(item));
    }
    return resources;
}

void SetAssignmentCalcDur(CRes& a, int mode) {
    a.CalcDur = mode;
    if (mode == 0) {
        a.Plan.Dur = a.Act.Dur = a.Rem.Dur = a.Tgt.Dur = 0;
        a.Lead = CPeriod(0);
    }
    if (CTask* task = a.Task) {
        if (task->BarType == 6) task->SetDuration(CPeriod(0), false, false);
        task->CalcDates();
        task->CalcDuration();
    }
}

void SetAssignmentCalcHours(CRes& a, int mode) {
    const int was = a.CalcHours;
    a.CalcHours = mode;
    if (mode == 0) {
        for (BASECALC_RES* b : {&a.Plan, &a.Act, &a.Rem, &a.Tgt}) b->Hour = b->UnitHour = b->HourCost = b->HourCapac = 0;
        a.ActHourPct = CNumber(0);
    } else if (was == 0) {
        for (BASECALC_RES* b : {&a.Plan, &a.Act, &a.Rem, &a.Tgt}) {
            b->UnitHour = 1.0;
            b->Pct = 100.0;
        }
    }
}

}  // namespace lumora
