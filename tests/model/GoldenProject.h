// A six-task project whose schedule is worked out by hand below: all four
// link types, a percentage lag, a MustStart, an ALAP task, a started task,
// tasks on three places with a place chain on one of them, on a
// Monday-to-Friday calendar (08:00-16:00) with Wednesday 6 March 2024 off.
//
// Build() makes the project; Expect() checks early and late dates, floats
// and the critical set after a scheduling run. RunTaskPasses() strings the
// task operations together in the order of the run (serially), for tests
// of the task operations alone; a project-level run can be checked with the
// same Expect().
//
// Working days: Mon 4, Tue 5, (Wed 6 off), Thu 7, Fri 8, Mon 11, Tue 12.
// A day is 28,800 s of work.
//
//   A  P1, 2 d, heads the place chain A -> B -> C (no buffers, PctBuffer 0)
//   B  P1, 1 d, place successor of A
//   C  P1, 2 d, place successor of B
//   D  P2, 3 d, started Mon 4 08:00 with 1 d done
//   E  P2, 1 d, ALAP; A -> E start-start with lag 50 % of A; D -> E
//      finish-finish
//   F  P3, 2 d, MustStart Mon 11 08:00; C -> F finish-start; E -> F
//      start-finish
//
// Forward pass (status time Mon 4 08:00 is the run's start):
//   A  Mon 4 08:00 + 2 d                         -> Tue 5 16:00
//   B  may start with A (share 0) but not finish before A's finish:
//      Tue 5 16:00 - 1 d = Tue 5 08:00           -> Tue 5 16:00
//   C  start >= B's start Tue 5 08:00; + 2 d skips Wed 6 -> Thu 7 16:00
//   D  actual start Mon 4 08:00 + 3 d (Mon, Tue, Thu)   -> Thu 7 16:00
//   E  SS: A's start + 50 % x 2 d = Mon 4 16:00, moved to work Tue 5 08:00;
//      FF: finish >= D's finish Thu 7 16:00; ALAP aligns the start to the
//      finish: Thu 7 16:00 - 1 d = Thu 7 08:00  -> Thu 7 08:00 .. 16:00
//   F  FS: after C, Fri 8 08:00; MustStart wins: Mon 11 08:00 + 2 d
//                                                -> Tue 12 16:00
// Project finish: Tue 12 16:00 (one critical path). Chain ends (no finish-start or
// finish-finish successor): A, B, E, F; the late dates of all start at the
// project finish.
//
// Backward pass (late start = late finish - duration unless pushed):
//   A  Tue 12 16:00 - 2 d = Mon 11 08:00; E's SS push gives
//      Tue 12 08:00 - 1 d = Mon 11 08:00 as well
//   B  Tue 12 16:00 - 1 d = Tue 12 08:00
//   E  Tue 12 16:00 - 1 d = Tue 12 08:00 (the SF push from F gives
//      Tue 12 16:00, not earlier)
//   F  MustStart: Mon 11 08:00 .. Tue 12 16:00
//   C  FS to F: F's late start Mon 11 08:00 -> end of the previous working
//      time Fri 8 16:00; - 2 d = Thu 7 08:00
//   D  FF to E: Tue 12 16:00 (not earlier); started, its late-side start is
//      its actual start Mon 4 08:00
//
// Date floats min(work(ES, LS), work(EF, LF)), 0 with a MustStart:
//   A 4 d, B 4 d, C 1 d, D 0 (started at its early start), E 3 d, F 0
// Link floats (work from the predecessor's date + lag to the successor's):
//   C->F FS  Thu 7 16:00 .. Mon 11 08:00   = 1 d
//   A->E SS  Mon 4 16:00 .. Thu 7 08:00    = 1 d (Tue 5; Wed 6 is off)
//   D->E FF  Thu 7 16:00 .. Thu 7 16:00    = 0
//   E->F SF  Thu 7 08:00 .. Tue 12 16:00   = 4 d
// Free float = min(date float, outgoing link floats); total float =
// min over outgoing links of (link float + successor's total float), the
// date float when there is none, 0 with a MustStart:
//   F  free 0, total 0
//   E  free min(3 d, 4 d) = 3 d, total 4 d + 0 = 4 d
//   D  free min(0, 0) = 0, total 0 + 4 d = 4 d
//   C  free min(1 d, 1 d) = 1 d, total 1 d + 0 = 1 d
//   B  free 4 d, total 4 d (no links out; the place chain is no link)
//   A  free min(4 d, 1 d) = 1 d, total 1 d + 4 d = 5 d
// Critical (early dates equal to the late-side dates): F only.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "TaskFixture.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/core/Time.h"

namespace lumora::test {

class GoldenProjectTest : public TaskTest {
protected:
    static constexpr int64_t kDay = 28800;

    static TimeValue Mar(int day, int hour) { return At(2024, 3, day, hour); }

    void SetUp() override {
        TaskTest::SetUp();
        CCalendar* cal = doc.Calendars().GetCalendar(0);
        cal->AddException(Mar(6, 0), Mar(6, 0), L"Holiday");
        project->StatusTime = Mar(4, 8);
        project->GetSummaryTask()->BufferFlags |= 1;
        // One critical path: every chain end is scheduled back from the
        // project finish, not from its own early finish.
        project->GetSummaryTask()->Schedule = 0;
    }

    void Build() {
        p1 = AddPlace(1, L"P1");
        p2 = AddPlace(2, L"P2");
        p3 = AddPlace(3, L"P3");
        a = AddDated(L"A", 2);
        b = AddDated(L"B", 1);
        c = AddDated(L"C", 2);
        d = AddDated(L"D", 3);
        e = AddDated(L"E", 1);
        f = AddDated(L"F", 2);
        a->SetPlace(p1, false);
        b->SetPlace(p1, false);
        c->SetPlace(p1, false);
        d->SetPlace(p2, false);
        e->SetPlace(p2, false);
        f->SetPlace(p3, false);
        a->SetPlaceSucc(b, false);
        b->SetPlacePred(a);
        b->SetPlaceSucc(c, false);
        c->SetPlacePred(b);
        d->EditAct().Start = Mar(4, 8);
        d->EditAct().Dur = kDay;
        e->ALAP = 1;
        f->MustStart = Mar(11, 8);
        cf = Link(c, f, LinkType::FinishStart);
        ae = Link(a, e, LinkType::StartStart);
        ae->DurPct = 0.5;
        de = Link(d, e, LinkType::FinishFinish);
        ef = Link(e, f, LinkType::StartFinish);
        ASSERT_TRUE(cf && ae && de && ef);
    }

    // The task operations in the order of the scheduling run, one after
    // another in task-list order.
    void RunTaskPasses() {
        std::vector<CTask*> tasks;
        for (int i = 0; i < project->Tasks.GetSize(); ++i) tasks.push_back(static_cast<CTask*>(project->Tasks.GetAt(i)));
        project->InCalculation = true;
        CCalendar* cal = doc.Calendars().GetCalendar(0);
        const TimeValue start = cal->AddWorkTime(project->StatusTime, 0);
        project->ProjectStart = start;
        // Forward.
        for (CTask* t : tasks) t->PrepareForCalc();
        for (CTask* t : tasks) {
            if (t->PlaceSucc) t->PlaceSucc->PassMark = 0;
        }
        for (CTask* t : tasks) {
            if (t->PassMark && !t->PlacePred) t->SetEarlyStart(start);
        }
        for (CTask* t : tasks) t->RollUpFromSubTasks();
        for (int i = 0; i < project->Links.GetSize(); ++i) {
            auto* l = static_cast<CLink*>(project->Links.GetAt(i));
            if (l->IsActive() && l->DurPct > 0) l->PushSuccessor();
        }
        for (CTask* t : tasks) t->FinishForwardStep();
        // Backward: every task from the project finish, then the walks from
        // the chain ends.
        TimeValue finish = 0;
        for (CTask* t : tasks) finish = std::max(finish, t->Plan.Finish);
        std::vector<bool> chainEnd(tasks.size(), true);
        for (size_t i = 0; i < tasks.size(); ++i) {
            CTask* t = tasks[i];
            const TimeValue mf = t->GetMustFinish();
            t->LateFinish = mf > 0 ? mf : finish;
            t->LateStart = t->LateFinish;
            for (CLink* l : t->Links) {
                if (l->IsActive() && l->Pred == t && (l->Type == LinkType::FinishStart || l->Type == LinkType::FinishFinish)) {
                    chainEnd[i] = false;
                }
            }
        }
        for (size_t i = 0; i < tasks.size(); ++i) {
            if (chainEnd[i] && tasks[i]->IsLeaf()) tasks[i]->ReschedulePredecessors(false);
        }
        for (int i = 0; i < project->Links.GetSize(); ++i) static_cast<CLink*>(project->Links.GetAt(i))->CalcFloat();
        for (CTask* t : tasks) t->CalcFloats();
        project->InCalculation = false;
    }

    void Expect() {
        struct Row {
            CTask* task;
            TimeValue es, ef, ls, lf;
            int64_t freeDays, totalDays;
            bool critical;
        };
        const Row rows[] = {
            {a, Mar(4, 8), Mar(5, 16), Mar(11, 8), Mar(12, 16), 1, 5, false},
            {b, Mar(5, 8), Mar(5, 16), Mar(12, 8), Mar(12, 16), 4, 4, false},
            {c, Mar(5, 8), Mar(7, 16), Mar(7, 8), Mar(8, 16), 1, 1, false},
            {d, Mar(4, 8), Mar(7, 16), Mar(4, 8), Mar(12, 16), 0, 4, false},
            {e, Mar(7, 8), Mar(7, 16), Mar(12, 8), Mar(12, 16), 3, 4, false},
            {f, Mar(11, 8), Mar(12, 16), Mar(11, 8), Mar(12, 16), 0, 0, true},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.task->Name);
            EXPECT_EQ(r.task->Plan.Start, r.es);
            EXPECT_EQ(r.task->Plan.Finish, r.ef);
            EXPECT_EQ(schedule::LateSideStart(r.task), r.ls);
            EXPECT_EQ(r.task->LateFinish, r.lf);
            EXPECT_EQ(r.task->FreeFloat.Seconds, r.freeDays * kDay);
            EXPECT_EQ(r.task->TotalFloat.Seconds, r.totalDays * kDay);
            EXPECT_EQ(r.task->IsCritical(), r.critical);
        }
        EXPECT_EQ(d->ActMoment, Mar(4, 16));
        EXPECT_EQ(cf->LinkFloat.Seconds, kDay);
        EXPECT_EQ(ae->LinkFloat.Seconds, kDay);
        EXPECT_EQ(de->LinkFloat.Seconds, 0);
        EXPECT_EQ(ef->LinkFloat.Seconds, 4 * kDay);
        // Outside the run the ALAP task reports its late dates.
        EXPECT_EQ(e->GetStart(false), Mar(12, 8));
    }

    CTask* AddDated(const std::wstring& name, int days) {
        CTask* t = AddTask(name);
        t->Plan.Dur = days * kDay;
        return t;
    }

    CPlace *p1 = nullptr, *p2 = nullptr, *p3 = nullptr;
    CTask *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, *f = nullptr;
    CLink *cf = nullptr, *ae = nullptr, *de = nullptr, *ef = nullptr;
};

}  // namespace lumora::test
