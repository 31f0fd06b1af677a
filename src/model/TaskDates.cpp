// The task's dates as links push them: the early dates within the task's
// constraints, the late dates, and the marks of the loop check. These are the
// plain rules of one task; carrying a change on to other tasks (place chains,
// parents, successors) is the scheduling passes' work.
#include <algorithm>
#include <vector>

#include "model/Calendar.h"
#include "model/Project.h"
#include "model/Task.h"
#include "model/WorkTime.h"

namespace lumora {

TimeValue CTask::ExtendParentFinish(TimeValue finish, bool reschedule) {
    if (!IsSkippedKind()) {
        const int cap = pArray ? pArray->GetSize() + 1 : (1 << 30);
        int steps = 0;
        for (CTask* p = ParentTask(); p && p->Plan.Finish < finish && steps < cap; p = p->ParentTask(), ++steps) {
            p->Plan.Finish = finish;
            p->Plan.UpdateDayCapac();
            p->Plan.UpdateHourCapac();
            p->Modified = true;
        }
    }
    Modified = true;
    if (finish != Plan.Finish) {
        Plan.Finish = finish;
        if (Type == 6) Plan.Dur = 0;
        if (reschedule) Reschedule(true);
    }
    return Plan.Finish;
}

void CTask::SetEarlyStart(TimeValue time) {
    const TimeValue old = Plan.Start;
    if (time <= old) return;
    if (const TimeValue mf = GetMustFinish(); mf > 0 && time > mf) time = mf;
    CCalendar* cal = GetCalendar();
    time = MoveToWork(cal, time);
    TimeValue s = time;
    if (Act.Start >= 1 && IsLeaf()) s = Act.Start;
    else if (const TimeValue ms = GetMustStart(); ms > 0) s = ms;
    else if (const TimeValue sne = GetStartNoEarlier(); sne != 0 && time < sne) s = sne;
    else if (const TimeValue snl = GetStartNoLater(); snl != 0 && time > snl) s = snl;
    Plan.Start = MoveToWork(cal, s);
    Modified = true;
    if (IsLeaf()) ApplyFinishConstraints(false);
    if (Plan.Start != old) Reschedule(false);
}

void CTask::ApplyFinishConstraints(bool reschedule) {
    TimeValue f;
    if (Act.Finish >= 1) {
        f = Act.Finish;
    } else if (const TimeValue mf = GetMustFinish(); mf > 0) {
        f = mf;
    } else {
        f = AddWork(GetCalendar(), Plan.Start, GetPlanDuration());
        if (const TimeValue fne = GetFinishNoEarlier(); fne != 0 && f < fne) f = fne;
        if (const TimeValue fnl = GetFinishNoLater(); fnl != 0 && f > fnl) f = fnl;
    }
    ExtendParentFinish(f, reschedule);
}

void CTask::SetEarlyFinish(TimeValue time, bool /*cascade*/) {
    if (const TimeValue ms = GetMustStart(); ms > 0 && time < ms) time = ms;
    time = MoveBackToWork(GetCalendar(), time);
    TimeValue f = time;
    if (Act.Finish >= 1) f = Act.Finish;
    else if (const TimeValue mf = GetMustFinish(); mf > 0) f = mf;
    else if (const TimeValue fne = GetFinishNoEarlier(); fne != 0 && time < fne) f = fne;
    else if (const TimeValue fnl = GetFinishNoLater(); fnl != 0 && time > fnl) f = fnl;
    ExtendParentFinish(f, true);
}

void CTask::AlignStartToFinish(bool reschedule) {
    const TimeValue old = Plan.Start;
    if (IsLeaf() && Act.Start >= 1) {
        Plan.Start = Act.Start;
    } else if (const TimeValue ms = GetMustStart(); ms > 0) {
        Plan.Start = ms;
    } else {
        TimeValue s = SubtractWork(GetCalendar(), Plan.Finish, GetPlanDuration());
        if (const TimeValue sne = GetStartNoEarlier(); sne != 0 && s < sne) s = sne;
        if (const TimeValue snl = GetStartNoLater(); snl != 0 && s > snl) s = snl;
        Plan.Start = s;
    }
    Modified = true;
    if (reschedule && Plan.Start > old) Reschedule(false);
}

void CTask::ApplyPlaceBuffers(TimeValue& /*time*/, bool /*store*/) {
    // The buffers behind a place predecessor are applied by the passes that
    // walk the place chains.
}

void CTask::Reschedule(bool /*finishOnly*/) { Modified = true; }

void CTask::InitSummaryDates() {
    TimeValue start = 0, finish = 0;
    ForEachChild([&](CTask* c) {
        if (c->IsSkippedKind()) return;
        const TimeValue s = c->GetStart(false);
        const TimeValue f = c->GetFinish();
        if (s > 0 && (start == 0 || s < start)) start = s;
        if (f > finish) finish = f;
    });
    if (start > 0) Plan.Start = start;
    if (finish > 0) Plan.Finish = finish;
}

void CTask::SetLateStart(TimeValue time, bool withFinish) {
    LateStart = time;
    if (withFinish) LateFinish = AddWork(GetCalendar(), time, GetPlanDuration());
}

void CTask::SetLateFinish(TimeValue time) {
    LateFinish = time;
    LateStart = SubtractWork(GetCalendar(), time, GetPlanDuration());
}

void CTask::CalcFloats() {
    CCalendar* cal = GetCalendar();
    const int64_t total = cal ? cal->GetWorkTime(Plan.Start, LateStart) : LateStart - Plan.Start;
    TotalFloat.Seconds = std::clamp<int64_t>(total, -MaxDuration, MaxDuration);
}

void CTask::ReschedulePredecessors(bool /*flag*/) {}

void CTask::MarkLinkTree(int bits, bool withSubTree, bool withParents) {
    LinkMarks |= bits;
    if (withSubTree) {
        std::vector<CTask*> work;
        ForEachChild([&](CTask* c) { work.push_back(c); });
        while (!work.empty()) {
            CTask* t = work.back();
            work.pop_back();
            t->LinkMarks |= bits;
            t->ForEachChild([&](CTask* c) { work.push_back(c); });
        }
    }
    if (withParents) {
        const int cap = pArray ? pArray->GetSize() + 1 : (1 << 30);
        int steps = 0;
        for (CTask* p = ParentTask(); p && steps < cap; p = p->ParentTask(), ++steps) p->LinkMarks |= bits;
    }
}

}  // namespace lumora
