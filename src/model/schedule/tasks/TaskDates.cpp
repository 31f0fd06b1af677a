// The task's own share of the forward schedule: early start, duration and
// early finish from constraints, progress, assignments and place buffers,
// and the incremental carrying of a change to the parent, the sub-tasks, the
// place successor and the link successors.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/run/Propagation.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/run/RunLinks.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/calendars/WorkTime.h"

namespace lumora {

using propagation::Propagate;
using propagation::Step;

namespace {

CCalendar* ResCalendar(CRes* r) { return r->GetCalendar(); }

// An assignment spanning [start, finish]: its duration follows when it
// takes the task's duration.
void FitToSpan(CRes* r, TimeValue start, TimeValue finish) {
    r->Plan.Start = start;
    if (r->CalcDur == AmountMode::TasksDur) r->Plan.SetDur(WorkBetween(ResCalendar(r), start, finish));
    r->Plan.Finish = finish;
    r->RecalcDates(false);
}

// The start of an assignment a delay into the task, in working time.
TimeValue DelayedStart(CRes* r, CCalendar* moveIn, TimeValue taskStart, bool withDelay) {
    const int64_t delay = withDelay ? std::max<int64_t>(r->Lead.Seconds, 0) : 0;
    return MoveToWork(moveIn, AddWork(ResCalendar(r), taskStart, delay));
}

bool DrivesDuration(int mode) {
    return mode == AmountMode::TasksStart || mode == AmountMode::TasksEnd || mode == AmountMode::Linked ||
           mode == AmountMode::SharedTaskAmount;
}

// --- Steps that cross to another task (see Propagation.h) ---

void PushSuccessorStep(const Step& s) { s.Link->PushSuccessor(); }

// The place successor is checked against its predecessor's new dates.
void PlaceSuccessorStep(const Step& s) {
    TimeValue t = s.Task->GetStart(false);
    s.Task->ApplyPlaceBuffers(t, true);
}

// Asks for that check; in a project whose place chains hold no buffers it
// would leave the successor as it is.
void CheckPlaceSuccessor(CTask* succ) {
    if (schedule::BuffersOn(succ)) Propagate(Step{&PlaceSuccessorStep, succ, nullptr, 0, false});
}

// A sub-task follows its parent's new start.
void SubTaskStartStep(const Step& s) {
    CTask* c = s.Task;
    const TimeValue t = s.Time;
    CTask* parent = c->ParentTask();
    if (c->IsLeaf() && c->ReadAct().Start >= 1) c->SetEarlyStart(c->ReadAct().Start);
    else if (c->Plan.Start == 0) c->SetEarlyStart(schedule::ProjectStart(c));
    // The parent's start as the push left it: a step that waited in the
    // queue may find the parent rolled back to its sub-tasks' earliest
    // start meanwhile, which this step is to lift.
    const TimeValue parentStart = parent ? std::max(t, parent->Plan.Start) : 0;
    if (const TimeValue ms = c->GetMustStart(); ms > t) {
        c->SetEarlyStart(ms);
    } else if (parent && c->GetStart(false) <= parentStart && !c->PlacePred) {
        c->SetEarlyStart(parentStart);
    }
}

// A sub-task that finishes before its parent's new finish follows it.
void SubTaskFinishStep(const Step& s) {
    s.Task->SetEarlyFinish(s.Time, true);
    s.Task->AlignStartToFinish(true);
    s.Task->Reschedule(false);
}

void RollUpStep(const Step& s) { s.Task->RollUpFromSubTasks(); }

// Whether a place buffer can hold the task behind its place predecessor;
// when not, ApplyPlaceBuffers leaves the task and its chain alone.
bool HeldByBuffer(CTask* task, bool buffersOn) {
    CTask* p = task->PlacePred;
    return buffersOn && (task->BufferFlags & 1) && p && (p->BufferFlags & 1) && task->GetPlace() && p->GetPlace();
}

// The project whose forward pass lets follower assignments wait on this
// thread (see schedule::FollowersWait).
thread_local const CProject* g_followersOf = nullptr;

// Whether the task's assignments wait in the pass open on this thread: a
// mark left by an earlier pass that did not end counts for nothing.
bool FollowersWaiting(const CTask& t) {
    return t.AssignmentsWait && g_followersOf && g_followersOf == OwnerProject(&t);
}

// A mode under which the assignment takes the task's start or finish, and
// drives the task's duration only with a duration of its own.
bool FollowsTaskDates(int mode) {
    return mode == AmountMode::TasksStart || mode == AmountMode::TasksEnd || mode == AmountMode::Linked ||
           mode == AmountMode::SharedTaskAmount;
}

// A top-level leaf without progress, and without assignments or with only
// waiting ones: its dates follow from its start, duration, finish,
// constraints and calendar alone, and computing them twice in a row gives
// what computing them once does.
bool DatedByItself(const CTask& t) {
    return !t.ParentTask() && t.ReadAct().Start < 1 && (!t.FirstRes || FollowersWaiting(t)) && !t.IsProjectSummary;
}

// The assignments follow the task: its start, its start plus its duration
// in working time (span) and its finish.
void DateAssignments(CTask& t, TimeValue start, TimeValue span, TimeValue finish) {
    CCalendar* cal = t.GetCalendar();
    TimeValue linkedAt = start;
    bool firstLinked = true;
    t.ForEachAssignment([&](CRes* r) {
        CCalendar* rc = ResCalendar(r);
        switch (r->CalcDur) {
            case AmountMode::NoDur:
            case AmountMode::TasksStart:
            case AmountMode::SharedTaskAmount: r->Plan.Start = DelayedStart(r, rc, start, true); break;
            case AmountMode::TasksEnd: r->Plan.Start = DelayedStart(r, rc, start, false); break;
            case AmountMode::TasksDur: FitToSpan(r, start, finish); break;
            case AmountMode::NoAdjust:
                r->Plan.Start = DelayedStart(r, cal, start, true);
                r->Plan.Finish = AddWork(rc, r->Plan.Start, r->Plan.Dur);
                break;
            case AmountMode::Linked:
                r->Plan.Start = firstLinked ? start : MoveToWork(rc, AddWork(rc, linkedAt, std::max<int64_t>(r->Lead.Seconds, 0)));
                firstLinked = false;
                break;
            default: break;
        }
        if (r->CalcDur == AmountMode::TasksDur || r->CalcDur == AmountMode::NoAdjust) {
            if (t.ReadAct().Finish >= 1) t.ActMoment = t.ReadAct().Finish;
            r->Act.Start = t.ReadAct().Start;
            r->Act.Finish = t.ReadAct().Finish >= 1 ? t.ReadAct().Finish : t.ActMoment;
            r->Act.SetDur(r->Act.Start >= 1 && r->Act.Finish >= 1 ? WorkBetween(rc, r->Act.Start, r->Act.Finish) : 0);
        }
        r->RecalcDates(false);
        if (r->CalcDur == AmountMode::Linked) linkedAt = r->Plan.Finish;
        // The share of the task the assignment covers.
        const int64_t own = r->CalcDur == AmountMode::NoDur ? 0 : r->Plan.Dur;
        const int64_t covered = CapSeconds(own + (r->CalcDur == AmountMode::TasksEnd ? 0 : std::max<int64_t>(r->Lead.Seconds, 0)));
        const int64_t whole = CapSeconds(WorkBetween(rc, start, span));
        r->DurationShare = (covered == 0 && whole == 0) || covered > whole ? 1.0 : static_cast<double>(covered) / static_cast<double>(whole);
    });
    // Assignments that end with the task.
    t.ForEachAssignment([&](CRes* r) {
        if (r->CalcDur != AmountMode::TasksEnd) return;
        CCalendar* rc = ResCalendar(r);
        r->Plan.Finish = AddWork(rc, finish, 0);
        r->Plan.Start = SubtractWork(rc, r->Plan.Finish, r->Plan.Dur);
    });
}

// The last CalcDates that ended in the open memo, when it was one of a task
// that dates itself (above), no step ran while it did and no buffer could
// move the task: its dates stand until something else changes the task.
struct DatedTask {
    const CTask* Task = nullptr;
    uint64_t Serial = 0;
    // The finish that the start and the duration gave, in working time.
    TimeValue Start = 0;
    int64_t Dur = 0;
    TimeValue Finish = 0;
};

// Set just before SetEarlyStart hands a task with settled dates to
// Reschedule, so that it does not compute them a third time: the task, and
// the count of date computations begun when SetEarlyStart began.
struct DatedReschedule {
    const CTask* Task = nullptr;
    uint64_t Since = 0;
};

// The task whose Reschedule last pushed its finish-based links, the
// propagation's count of events just after, the count of date computations
// begun then, and whether it passed start-based links.
struct FinishPush {
    const CTask* Task = nullptr;
    int64_t Events = 0;
    uint64_t Dates = 0;
    bool StartBasedLeft = false;
};

// Set by a push for SetEarlyStart: a time that MoveToWork would keep on the
// calendar, as AddWork gives with nothing to add (the next working instant
// of the next working instant is the same).
struct PushedInWork {
    const CTask* Task = nullptr;
    TimeValue Time = 0;
    const CCalendar* Cal = nullptr;
};

}  // namespace

struct schedule::MoveMemo::State {
    uint64_t DatesBegun = 0;
    DatedTask Dated;
    DatedReschedule RescheduleDated;
    FinishPush LastFinishPush;
    PushedInWork Pushed;
    // The links that the last PushOutgoingLinks passed over for their kind.
    int LinksPassed = 0;
};

namespace {

thread_local schedule::MoveMemo* g_moveMemo = nullptr;

// The open memo's state, or null: outside a run every rule computes in full.
schedule::MoveMemo::State* Memo() { return g_moveMemo ? &g_moveMemo->Kept() : nullptr; }

// Whether the task's own CalcDates, begun after `since`, ended last and
// settled its dates.
bool SettledSince(const schedule::MoveMemo::State* m, const CTask* t, uint64_t since) {
    return m && m->Dated.Task == t && m->Dated.Serial > since;
}

// MoveEarlyStart; with atWork, t is already a time that MoveToWork gives on
// the task's calendar, which MoveToWork keeps (the next working instant of
// the next working instant is the same), unless a buffer raises it.
TimeValue MoveStart(CTask& task, TimeValue t, bool atWork) {
    const TimeValue asked = t;
    task.ApplyPlaceBuffers(t, false);
    if (!atWork || t != asked) t = MoveToWork(task.GetCalendar(), t);
    // A parent starts at its earliest sub-task: the parents that start later
    // move too, the outermost first.
    std::vector<CTask*> later;
    const int cap = task.pArray ? task.pArray->GetSize() + 1 : (1 << 30);
    for (CTask* p = task.ParentTask(); p && p->GetStart(false) > t && static_cast<int>(later.size()) < cap; p = p->ParentTask()) {
        later.push_back(p);
    }
    std::vector<TimeValue> at(later.size());
    TimeValue u = t;
    for (size_t i = 0; i < later.size(); ++i) {
        if (i > 0 && later[i]->GetStart(false) <= u) {
            later.resize(i);
            break;
        }
        later[i]->ApplyPlaceBuffers(u, false);
        u = MoveToWork(later[i]->GetCalendar(), u);
        at[i] = u;
    }
    for (size_t i = later.size(); i-- > 0;) {
        CTask* p = later[i];
        p->Modified = true;
        p->Plan.Start = at[i];
        if (!p->ParentTask()) p->CalcDates();
    }
    task.Modified = true;
    // The start is stored before a top-level task recomputes its finish from
    // it, so that the finish follows the start it now has.
    task.Plan.Start = t;
    if (!task.ParentTask()) task.CalcDates();
    return task.Plan.Start;
}

// ApplyFinishConstraints; dated, when given, holds the finish in working
// time of a start and a duration on the task's calendar.
void ApplyFinish(CTask& task, bool reschedule, const DatedTask* dated) {
    TimeValue f;
    // Whether f only raises the finish: the start plus the duration, or a
    // FinishNoEarlier.
    bool raises = false;
    const bool bounded = schedule::HasDateBounds(task);
    if (task.ReadAct().Finish >= 1) {
        f = task.ReadAct().Finish;
    } else if (const TimeValue mf = bounded ? task.GetMustFinish() : 0; mf > 0) {
        f = mf;
    } else {
        const int64_t d = task.GetPlanDuration();
        f = dated && dated->Start == task.Plan.Start && dated->Dur == d ? dated->Finish : AddWork(task.GetCalendar(), task.Plan.Start, d);
        raises = true;
        if (bounded) {
            if (const TimeValue fne = task.GetFinishNoEarlier(); fne != 0 && f < fne) f = fne;
            if (const TimeValue fnl = task.GetFinishNoLater(); fnl != 0 && f > fnl) {
                f = fnl;
                raises = false;
            }
        }
    }
    // Inside the run a finish only grows here: a finish link that pushed it
    // later still holds after a later start push.
    if (raises && schedule::InRun(&task) && f < task.Plan.Finish) return;
    task.ExtendParentFinish(f, reschedule);
}

}  // namespace

// --- What the date rules read of the project and the document ---

namespace schedule {

TimeValue ProjectStart(const CTask* task) {
    const CProject* p = OwnerProject(task);
    return p ? p->ProjectStart : 0;
}

bool InRun(const CTask* task) {
    const CProject* p = OwnerProject(task);
    return p && p->InCalculation;
}

bool BuffersOn(const CTask* task) {
    CProject* p = OwnerProject(task);
    return p && (p->GetSummaryTask()->BufferFlags & 1) != 0;
}

bool SummaryAlap(const CTask* task) {
    CProject* p = OwnerProject(task);
    return p && p->GetSummaryTask()->ALAP != 0;
}

bool DurationFollowsAssignments(const CTask* task) {
    bool driven = false;
    task->ForEachAssignment([&](CRes* r) { driven = driven || (DrivesDuration(r->CalcDur) && r->Plan.Dur >= 1); });
    return driven;
}

FollowersWait::FollowersWait(const CProject* project) : was_(g_followersOf) { g_followersOf = project; }

FollowersWait::~FollowersWait() { g_followersOf = was_; }

const CProject* FollowersWait::Open() { return g_followersOf; }

void MarkWaitingFollowers(CTask* task) {
    task->AssignmentsWait = task->AssignmentDatesKept = 0;
    // Without the shortcuts every rule computes in full, for the tests that
    // compare both forms.
    if (!task->FirstRes || !g_followersOf || !propagation::ShortcutsOn() || g_followersOf != OwnerProject(task) ||
        task->ParentTask() || task->HasChildren() || task->IsProjectSummary) {
        return;
    }
    bool follow = true;
    task->ForEachAssignment([&](CRes* r) { follow = follow && FollowsTaskDates(r->CalcDur) && r->Plan.Dur < 1; });
    task->AssignmentsWait = follow ? 1 : 0;
}

void DateWaitingFollowers(CTask* task) {
    const bool kept = task->AssignmentDatesKept;
    task->AssignmentsWait = task->AssignmentDatesKept = 0;
    if (kept) DateAssignments(*task, task->Followers.Start, task->Followers.Span, task->Followers.Finish);
}

bool Blocked(CTask* task) {
    CVexoDocBase* doc = task->GetDoc();
    return doc && doc->CalcSuspended;
}

}  // namespace schedule

// --- Early start ---

void CTask::SetEarlyStart(TimeValue t) {
    schedule::MoveMemo::State* memo = Memo();
    PushedInWork pushed;
    if (memo) {
        if (memo->Pushed.Task == this) pushed = memo->Pushed;
        memo->Pushed = {};
    }
    const TimeValue old = Plan.Start;
    // Only a later start moves the task.
    if (t <= old) {
        CalcDates();
        return;
    }
    const uint64_t since = memo ? memo->DatesBegun : 0;
    const TimeValue asked = t;
    const bool bounded = schedule::HasDateBounds(*this);
    // Behind the place predecessor.
    if (PlacePred && BufferFlags != 0 && PlacePred->BufferFlags != 0) ApplyPlaceBuffers(t, true);
    // A pushed start never passes the fixed finish.
    if (const TimeValue mf = bounded ? GetMustFinish() : 0; mf > 0 && t > mf) t = mf;
    CCalendar* cal = GetCalendar();
    // A push's time already in working time on this calendar stays.
    if (!(pushed.Task && pushed.Cal == cal && pushed.Time == asked && t == asked)) t = MoveToWork(cal, t);
    // The start within the constraints.
    TimeValue s = t;
    bool store = true;
    if (ReadAct().Start >= 1 && IsLeaf()) {
        s = ReadAct().Start;
    } else if (const TimeValue ms = bounded ? GetMustStart() : 0; ms > 0) {
        s = ms;
    } else if (const TimeValue sne = bounded ? GetStartNoEarlier() : 0; sne != 0 && t < sne) {
        s = sne;
    } else if (const TimeValue snl = bounded ? GetStartNoLater() : 0; snl != 0 && t > snl) {
        s = snl;
    } else if (IsLeaf() && Plan.Start >= t) {
        store = false;
    }
    if (store) MoveStart(*this, s, s == t);
    if (t == 0) return;
    // The sub-tasks follow.
    ForEachChild([&](CTask* c) {
        if (!c->IsSkippedKind()) Propagate(Step{&SubTaskStartStep, c, nullptr, t, false});
    });
    // The task's own dates, then its successors. MoveEarlyStart ends
    // with the dates of a top-level task; when they settled, nothing has run
    // since.
    if (!(store && !ParentTask() && SettledSince(memo, this, since))) CalcDates();
    if (Plan.Start != old) {
        if (!ParentTask() && SettledSince(memo, this, since)) memo->RescheduleDated = {this, since};
        Reschedule(false);
        if (memo) memo->RescheduleDated = {};
    } else if (bounded && GetMustStart() > 0 && PlaceSucc) {
        // The chain behind a fixed task stays behind it.
        CheckPlaceSuccessor(PlaceSucc);
    }
}

TimeValue CTask::MoveEarlyStart(TimeValue t) { return MoveStart(*this, t, false); }

// --- A leaf's own dates ---

void CTask::CalcDates(int /*flag*/) {
    schedule::MoveMemo::State* memo = Memo();
    const uint64_t serial = memo ? ++memo->DatesBegun : 0;
    if (HasChildren() || IsProjectSummary) {
        if (memo) memo->Dated = {};
        return;
    }
    const int64_t stepsBefore = propagation::StepsRun();
    CCalendar* cal = GetCalendar();
    const bool bounded = schedule::HasDateBounds(*this);
    // A fixed start.
    if (const TimeValue ms = bounded ? GetMustStart() : 0; ms > 0) Plan.Start = MoveToWork(cal, ms);
    // Progress.
    if (ReadAct().Start >= 1) {
        Plan.Start = ReadAct().Start;
        LateStart = ReadAct().Start;
        const int64_t done = CapSeconds(ReadAct().Dur);
        ActMoment = AddWork(cal, ReadAct().Start, done);
        const int64_t d = GetPlanDuration();
        if (done != 0 && done == d) {
            SetAct(&BASECALC::Finish, ActMoment);
            Plan.Finish = ActMoment;
            LateFinish = ActMoment;
            SetMustFinish(0, false);
        }
        if (done < d) SetAct(&BASECALC::Finish, 0);
    }
    // Nothing else dates it: the project start.
    if (GetStart(false) == 0 && CountStartPredecessors() == 0) {
        Plan.Start = schedule::ProjectStart(this);
        Plan.Finish = Plan.Start;
    }
    // Duration and finish. Waiting assignments drive no duration.
    const bool waiting = FollowersWaiting(*this);
    const int64_t d = CapSeconds((waiting ? CPeriod(GetPlanDuration()) : CalcDuration()).Seconds);
    const TimeValue start = GetStart(false);
    const TimeValue f = AddWork(cal, start, d);
    TimeValue target = f;
    bool constrained = true;
    if (ReadAct().Start >= 1 && ReadAct().Finish >= 1) {
        // A finished task ends at its actual finish: a task done in no
        // working time at a day's end keeps that end, which adding zero
        // working time would move to the next morning.
        target = ReadAct().Finish;
    } else if (!bounded) {
        constrained = false;
    } else if (const TimeValue mf = GetMustFinish(); mf > 0) {
        target = mf;
    } else if (const TimeValue fne = GetFinishNoEarlier(); fne != 0 && f < fne) {
        // A FinishNoEarlier raises the finish, never lowers one a finish
        // link pushed later.
        target = fne;
        constrained = false;
    } else if (const TimeValue fnl = GetFinishNoLater(); fnl != 0 && f > fnl) {
        target = fnl;
    } else {
        constrained = false;
    }
    // Inside the run a computed finish only grows.
    if (constrained || !(schedule::InRun(this) && Plan.Finish != 0 && target <= Plan.Finish)) ExtendParentFinish(target, true);
    // The assignments follow the task, or keep what they follow for the
    // task's finishing step.
    if (waiting) {
        Followers = {start, f, Plan.Finish};
        AssignmentDatesKept = 1;
    } else {
        DateAssignments(*this, start, f, Plan.Finish);
    }
    // The duration.
    if (d != 0) Plan.Dur = d;
    // The remaining block.
    Rem.Start = Plan.Start;
    Rem.Finish = Plan.Finish;
    const TimeValue m = ReadAct().Finish >= 1 ? ReadAct().Finish : ActMoment;
    if (m >= 1 && m >= ReadAct().Start && m <= Plan.Finish) Rem.Start = m;
    if (!memo) return;
    const bool settled = DatedByItself(*this) && propagation::StepsRun() == stepsBefore && propagation::ShortcutsOn() &&
                         !((BufferFlags & 1) && PlacePred && HeldByBuffer(this, schedule::BuffersOn(this)));
    memo->Dated = settled ? DatedTask{this, serial, start, d, f} : DatedTask{};
}

void CTask::UpdateDates(bool force) {
    if (!ParentTask() || force) CalcDates();
}

CPeriod CTask::CalcDuration(int /*flag*/) {
    bool driven = false;
    ForEachAssignment([&](CRes* r) {
        if (DrivesDuration(r->CalcDur) && r->Plan.Dur >= 1) driven = true;
    });
    if (!driven) return CPeriod(GetPlanDuration());
    CCalendar* cal = GetCalendar();
    const TimeValue start = GetStart(false);
    const int64_t oldDur = GetPlanDuration();
    TimeValue latest = start;
    TimeValue linkedAt = start;
    bool firstLinked = true;
    ForEachAssignment([&](CRes* r) {
        if (!DrivesDuration(r->CalcDur)) return;
        CCalendar* rc = ResCalendar(r);
        if (r->CalcDur == AmountMode::Linked) {
            r->Plan.Start = firstLinked ? start : MoveToWork(rc, AddWork(rc, linkedAt, std::max<int64_t>(r->Lead.Seconds, 0)));
            firstLinked = false;
        } else {
            r->Plan.Start = DelayedStart(r, rc, start, r->CalcDur != AmountMode::TasksEnd);
        }
        r->RecalcDates(false);
        if (r->CalcDur == AmountMode::Linked) linkedAt = r->Plan.Finish;
        latest = std::max(latest, r->Plan.Finish);
    });
    const int64_t d = CapSeconds(WorkBetween(cal, start, latest));
    Plan.Dur = d;
    if (!Efforts.empty()) {
        // The efforts are fitted to the new duration: one that ran past the
        // old finish ends at the new one, the others scale with the task.
        const TimeValue finish = AddWork(cal, start, d);
        ExtendParentFinish(finish, true);
        const TimeValue previous = AddWork(cal, start, oldDur);
        for (CEffort* e : Efforts) {
            if (!e) continue;
            if (e->GetEarlyFinish() > previous) e->EndAt(finish);
            else if (oldDur != 0 && oldDur != d) e->ScaleWithTask(oldDur, d);
        }
    }
    ForEachAssignment([&](CRes* r) {
        if (r->CalcDur == AmountMode::NoDur || r->CalcDur == AmountMode::TasksDur || r->CalcDur == AmountMode::NoAdjust) {
            r->CalcAmountPerTask();
        }
    });
    CalcPercentages(false);
    return CPeriod(d);
}

void CTask::RedateAssignments() {
    if (!FirstRes) return;
    CCalendar* cal = GetCalendar();
    const TimeValue start = GetStart(false);
    ForEachAssignment([&](CRes* r) {
        CCalendar* rc = ResCalendar(r);
        switch (r->CalcDur) {
            case AmountMode::NoDur:
            case AmountMode::NoAdjust: {
                TimeValue s = AddWork(rc, start, std::max<int64_t>(r->Lead.Seconds, 0));
                if (r->Lead.Seconds > 0) s = MoveToWork(rc, s);
                r->Plan.Start = std::max(s, start);
                break;
            }
            case AmountMode::TasksDur: {
                const TimeValue f = HasChildren() ? GetFinish() : AddWork(cal, start, GetPlanDuration());
                FitToSpan(r, start, f);
                break;
            }
            default: return;
        }
        r->Modified = true;
        r->RecalcDates(false);
    });
}

// --- Finish ---

TimeValue CTask::ExtendParentFinish(TimeValue f, bool reschedule) {
    const TimeValue was = Plan.Finish;
    if (!IsSkippedKind()) {
        // The parents that finish earlier grow to f, the outermost first.
        std::vector<CTask*> earlier;
        const int cap = pArray ? pArray->GetSize() + 1 : (1 << 30);
        for (CTask* t = this; static_cast<int>(earlier.size()) < cap;) {
            if (t->IsSkippedKind() && t != this) break;
            CTask* p = t->ParentTask();
            if (!p || p->Plan.Finish >= f) break;
            earlier.push_back(p);
            t = p;
        }
        for (size_t i = earlier.size(); i-- > 0;) {
            CTask* p = earlier[i];
            p->Modified = true;
            if (f != p->Plan.Finish) {
                // A summary's crews work its whole span: their hours follow
                // the grown span now, as the summary's work sums give them,
                // or they lag a run behind it.
                p->ForEachAssignment([&](CRes* r) {
                    if (r->CalcDur != AmountMode::NoDur && r->CalcDur != AmountMode::TasksDur) return;
                    FitToSpan(r, p->Plan.Start, f);
                    if (r->CalcHours == HourMode::NoHours) {
                        r->Plan.Hour = 0;
                        r->Plan.Pcs = 0;
                    } else if (!r->IsHoursLocked()) {
                        r->Plan.CalcHours();
                    }
                    r->CalcUnitHours();
                });
                p->Plan.Finish = f;
                if (p->Type == 6) p->Plan.Dur = 0;
                p->Reschedule(true);
            }
            p->Plan.UpdateDayCapac();
            p->Plan.UpdateHourCapac();
        }
    }
    Modified = true;
    // The parents' pushes may have come back to this task and pushed its
    // finish past f: in the run a finish that was to grow keeps the later.
    if (f > was && Plan.Finish > f && schedule::InRun(this)) return Plan.Finish;
    if (f != Plan.Finish) {
        // Waiting assignments take no span.
        if (!FollowersWaiting(*this)) {
            ForEachAssignment([&](CRes* r) {
                if (r->CalcDur == AmountMode::NoDur || r->CalcDur == AmountMode::TasksDur) FitToSpan(r, Plan.Start, f);
            });
        }
        Plan.Finish = f;
        if (Type == 6) Plan.Dur = 0;
        if (reschedule) Reschedule(true);
    }
    return Plan.Finish;
}

void CTask::ApplyFinishConstraints(bool reschedule) { ApplyFinish(*this, reschedule, nullptr); }

void schedule::MoveStartByPush(CTask* task, TimeValue t, const CCalendar* inWorkOn) {
    schedule::MoveMemo::State* memo = Memo();
    const uint64_t since = memo ? memo->DatesBegun : 0;
    if (memo && inWorkOn) memo->Pushed = {task, t, inWorkOn};
    task->SetEarlyStart(t);
    if (memo) memo->Pushed = {};
    // The dates the move settled give the finish of the start it left.
    ApplyFinish(*task, true, SettledSince(memo, task, since) ? &memo->Dated : nullptr);
}

void CTask::SetEarlyFinish(TimeValue t, bool cascade) {
    if (const TimeValue ms = GetMustStart(); ms > 0 && t < ms) t = ms;
    t = MoveBackToWork(GetCalendar(), t);
    TimeValue f = t;
    if (ReadAct().Finish >= 1) f = ReadAct().Finish;
    else if (const TimeValue mf = GetMustFinish(); mf > 0) f = mf;
    else if (const TimeValue fne = GetFinishNoEarlier(); fne != 0 && t < fne) f = fne;
    else if (const TimeValue fnl = GetFinishNoLater(); fnl != 0 && t > fnl) f = fnl;
    const TimeValue oldStart = Plan.Start;
    const TimeValue oldFinish = Plan.Finish;
    ExtendParentFinish(f, true);
    if (Plan.Finish > oldFinish) Reschedule(true);
    if (schedule::SummaryAlap(this) && (Plan.Start > oldStart || Plan.Start == 0)) {
        AlignStartToFinish(true);
        Reschedule(true);
    }
    if (cascade) {
        const TimeValue finish = Plan.Finish;
        ForEachChild([&](CTask* c) {
            if (!c->IsSkippedKind() && c->Plan.Finish < finish) Propagate(Step{&SubTaskFinishStep, c, nullptr, finish, false});
        });
    } else if (!IsSkippedKind()) {
        if (CTask* parent = ParentTask()) Propagate(Step{&RollUpStep, parent, nullptr, 0, false});
    }
}

void CTask::AlignStartToFinish(bool reschedule) {
    const TimeValue old = Plan.Start;
    if (IsLeaf() && ReadAct().Start >= 1) {
        Plan.Start = ReadAct().Start;
    } else if (const TimeValue ms = GetMustStart(); ms > 0) {
        MoveEarlyStart(ms);
    } else {
        TimeValue s = SubtractWork(GetCalendar(), Plan.Finish, GetPlanDuration());
        if (const TimeValue sne = GetStartNoEarlier(); sne != 0 && s < sne) s = sne;
        if (const TimeValue snl = GetStartNoLater(); snl != 0 && s > snl) s = snl;
        MoveEarlyStart(s);
    }
    if (reschedule && Plan.Start > old) Reschedule(false);
}

// --- Place buffers ---

void CTask::ApplyPlaceBuffers(TimeValue& t, bool store) {
    // Most tasks have no buffer towards a place predecessor.
    if (!PlacePred || !(BufferFlags & 1) || !(PlacePred->BufferFlags & 1)) return;
    const bool buffersOn = schedule::BuffersOn(this);
    if (!buffersOn) return;
    CTask* task = this;
    TimeValue candidate = t;
    // The chain behind a moved task follows it, one successor after the
    // other.
    const int cap = pArray ? pArray->GetSize() + 1 : (1 << 30);
    for (int steps = 0; steps < cap; ++steps) {
        if (!HeldByBuffer(task, buffersOn)) return;
        CTask* p = task->PlacePred;
        CCalendar* cal = task->GetCalendar();
        const double pct = ValueOrZero(p->PctBuffer.Value);
        const TimeValue pStart = p->GetStart(false);
        const TimeValue pFinish = p->GetFinish();
        const TimeValue pctStart = AddWork(cal, pStart, CapSeconds(std::trunc(static_cast<double>(p->GetPlanDuration()) * pct)));
        const int64_t gap = CapSeconds(CapSeconds(p->EndBuffer.Seconds) + CapSeconds(task->StartBuffer.Seconds));
        TimeValue minStart = AddWork(cal, pctStart, gap);
        const TimeValue minFinish = AddWork(cal, pFinish, gap);
        if (task->PlaceType == 3 || p->PlaceType == 3) minStart = pFinish;
        const int64_t d = task->GetPlanDuration();
        candidate = std::max(candidate, minStart);
        if (AddWork(cal, candidate, d) < minFinish) candidate = SubtractWork(cal, minFinish, d);
        if (task->ReadAct().Start >= 1) candidate = task->ReadAct().Start;
        else if (const TimeValue ms = task->GetMustStart(); ms > 0) candidate = ms;
        if (task == this) t = candidate;
        if (!store || candidate <= task->GetStart(false)) return;
        task->Plan.Start = MoveToWork(task->GetCalendar(), candidate);
        task->Modified = true;
        task->ApplyFinishConstraints(true);
        // The finish pushed the finish-based links; the start-based ones
        // follow the new start.
        if (task->CanReschedule()) task->PushOutgoingLinks(LinkSet::StartBased);
        CTask* next = task->PlaceSucc;
        if (!next || next == this || !(next->BufferFlags & 1) || !next->GetPlace()) return;
        task = next;
    }
}

// --- Carrying an edit on ---

bool CTask::CanReschedule() {
    CVexoDocBase* doc = GetDoc();
    CProject* project = OwnerProject(this);
    return pArray && doc && doc->AutoCalc && project && !project->CalcSuspended && !doc->CalcSuspended && GetCalendar();
}

void CTask::PushOutgoingLinks(LinkSet which) {
    int passed = 0;
    ForEachActiveLinkEnd(this, false, [&](CLink* l, CTask* succ, int type, int32_t index) {
        if (succ == this) return;
        const bool finishBased = type == LinkType::FinishStart || type == LinkType::FinishFinish;
        if ((which == LinkSet::FinishBased && !finishBased) || (which == LinkSet::StartBased && finishBased)) {
            ++passed;
            return;
        }
        Propagate(Step{&PushSuccessorStep, nullptr, l, 0, false, index, true, succ});
    });
    if (schedule::MoveMemo::State* memo = Memo()) memo->LinksPassed = passed;
}

void CTask::Reschedule(bool finishOnly) {
    schedule::MoveMemo::State* memo = Memo();
    DatedReschedule dated;
    if (memo) {
        if (memo->RescheduleDated.Task == this) dated = memo->RescheduleDated;
        memo->RescheduleDated = {};
    }
    // Right after this task's own finish-based push, with the queue as that
    // push left it, an order that merges repeats drops those steps when
    // they are asked for again: only the start-based links are new.
    const bool repeat = memo && !finishOnly && memo->LastFinishPush.Task == this &&
                        memo->LastFinishPush.Events == propagation::Events() && propagation::MergingRepeats() &&
                        propagation::ShortcutsOn();
    // With the dates settled in the same move as that push, the push found
    // the task free to reschedule and no buffer holds it: there is nothing
    // left to do unless start-based links wait.
    if (repeat && dated.Task && memo->LastFinishPush.Dates > dated.Since && !memo->LastFinishPush.StartBasedLeft) {
        Modified = true;
        memo->LastFinishPush = {};
        return;
    }
    if (!CanReschedule()) return;
    TimeValue s = GetStart(false);
    ApplyPlaceBuffers(s, true);
    Modified = true;
    if (!finishOnly && !ParentTask() && !dated.Task) CalcDates();
    PushOutgoingLinks(finishOnly ? LinkSet::FinishBased : repeat ? LinkSet::StartBased : LinkSet::All);
    const bool startBasedLeft = memo && memo->LinksPassed > 0;
    // The buffered task behind this one on its place keeps its distance.
    if (!repeat && PlaceSucc && PlaceSucc != this && (PlaceSucc->BufferFlags & 1)) {
        CheckPlaceSuccessor(PlaceSucc);
    }
    if (memo) memo->LastFinishPush = finishOnly ? FinishPush{this, propagation::Events(), memo->DatesBegun, startBasedLeft} : FinishPush{};
}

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

schedule::MoveMemo::MoveMemo() : state_(std::make_unique<State>()), was_(g_moveMemo) { g_moveMemo = this; }

schedule::MoveMemo::~MoveMemo() { g_moveMemo = was_; }

}  // namespace lumora
