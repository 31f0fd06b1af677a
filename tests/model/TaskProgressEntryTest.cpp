// Progress entered on a task and passed on to its other quantities, the
// task's efforts and crews, links made from a task and the points where its
// row meets a progress line.
#include <gtest/gtest.h>

#include <chrono>

#include "TaskFixture.h"
#include "model/schedule/pools/Effort.h"
#include "model/calendars/WorkTime.h"
#include "model/records/Filter.h"

namespace lumora::test {
namespace {

constexpr int64_t kDay = 28800;

class TaskProgressEntryTest : public TaskTest {
protected:
    // A leaf of five working days from Monday 8 January 2024, 08:00.
    CTask* Leaf(const std::wstring& name, TimeValue start, int64_t days = 5, CTask* parent = nullptr) {
        CTask* t = AddTask(name, parent);
        t->CalendarId = 1;
        t->Plan.Start = start;
        t->Plan.SetDur(days * kDay);
        t->Plan.Finish = AddWork(t->GetCalendar(), start, days * kDay);
        t->LateStart = start;
        t->LateFinish = t->Plan.Finish;
        return t;
    }
    static TimeValue Monday() { return At(2024, 1, 8, 8); }
};

TEST_F(TaskProgressEntryTest, AFractionSetsTheCoupledValuesAndIsClamped) {
    CTask* t = Leaf(L"Wall", Monday());
    t->Plan.Amount = 10;
    // The task's hours are those of its assignments.
    CRes* r = AddAssignment(t);
    r->CalcDur = AmountMode::TasksDur;
    r->Plan.Hour = 80;
    t->Plan.Hour = 80;
    t->Plan.CostTask = 1000;
    t->SetProgress(0.5, false);
    EXPECT_DOUBLE_EQ(t->ReadAct().Amount, 5);
    EXPECT_DOUBLE_EQ(t->ReadAct().Hour, 40);
    EXPECT_DOUBLE_EQ(t->ReadAct().CostTask, 500);
    EXPECT_DOUBLE_EQ(t->ActDurPct.Value, 50);
    EXPECT_EQ(t->ReadAct().Start, Monday());
    EXPECT_EQ(t->ReadAct().Finish, 0);
    EXPECT_EQ(t->ActMoment, At(2024, 1, 10, 12));

    // Above 1 counts as complete: finished at the finish.
    t->SetProgress(1.5, false);
    EXPECT_EQ(t->ReadAct().Finish, At(2024, 1, 12, 16));
    EXPECT_DOUBLE_EQ(t->ActDurPct.Value, 100);
    EXPECT_TRUE(t->IsFinishedAsPlanned());
    // Below 0 counts as nothing done: the task is unstarted again.
    t->SetProgress(-1, false);
    EXPECT_EQ(t->ReadAct().Start, 0);
    EXPECT_EQ(t->ReadAct().Finish, 0);
    EXPECT_EQ(t->ActMoment, 0);
    EXPECT_DOUBLE_EQ(t->ReadAct().Amount, 0);
}

TEST_F(TaskProgressEntryTest, SwitchesDecideWhatAPercentagePassesOn) {
    CTask* t = Leaf(L"Wall", Monday());
    t->Plan.Amount = 10;
    t->Plan.Hour = 80;
    t->Plan.CostTask = 1000;
    // Without the duration coupling a cost percentage moves no date.
    doc.ProgressDuration = false;
    t->SetActualCostPct(0.5);
    EXPECT_DOUBLE_EQ(t->ReadAct().CostTask, 500);
    EXPECT_DOUBLE_EQ(t->ReadAct().Amount, 5);
    EXPECT_EQ(t->ReadAct().Start, 0);
    EXPECT_EQ(t->Plan.Start, Monday());
    // Without the master switch nothing is passed on.
    doc.ProgressDuration = true;
    doc.UpdateActual = false;
    t->SetActualCostPct(0.2);
    EXPECT_DOUBLE_EQ(t->ReadAct().CostTask, 200);
    EXPECT_DOUBLE_EQ(t->ReadAct().Amount, 5);
    EXPECT_EQ(t->ReadAct().Start, 0);
}

TEST_F(TaskProgressEntryTest, AmountPercentagesRecordDurationAndFinish) {
    CTask* t = Leaf(L"Wall", Monday());
    t->Plan.Amount = 10;
    t->SetActualAmountPct(50);
    EXPECT_DOUBLE_EQ(t->ReadAct().Amount, 5);
    EXPECT_EQ(t->ReadAct().Dur, 5 * kDay / 2);
    EXPECT_EQ(t->ReadAct().Finish, 0);
    t->SetActualAmountPct(100);
    EXPECT_DOUBLE_EQ(t->ReadAct().Amount, 10);
    EXPECT_EQ(t->ReadAct().Finish, At(2024, 1, 12, 16));
    // Back to 0: the actual dates go.
    t->SetActualAmountPct(0);
    EXPECT_EQ(t->ReadAct().Start, 0);
    EXPECT_EQ(t->ReadAct().Finish, 0);
}

TEST_F(TaskProgressEntryTest, AZeroDurationTaskIsDoneAtItsStart) {
    CTask* t = Leaf(L"Handover", Monday(), 0);
    t->SetProgress(0.3, false);
    EXPECT_EQ(t->ReadAct().Start, Monday());
    EXPECT_EQ(t->ActMoment, Monday());
    EXPECT_EQ(t->ReadAct().Finish, Monday());
}

TEST_F(TaskProgressEntryTest, ASummaryPassesItsPointToItsSubTasks) {
    CTask* summary = AddTask(L"Frame");
    CTask* first = Leaf(L"First", Monday(), 2, summary);
    CTask* second = Leaf(L"Second", At(2024, 1, 10, 8), 2, summary);
    CTask* third = Leaf(L"Third", At(2024, 1, 12, 8), 4, summary);
    summary->CalendarId = 1;
    summary->Plan.Start = Monday();
    summary->Plan.SetDur(8 * kDay);
    summary->Plan.Finish = third->Plan.Finish;
    // Half of eight days: Friday 08:00. The first ends before, the third
    // begins at it, the second ends at it.
    summary->SetProgress(0.5, false);
    EXPECT_NE(first->ReadAct().Finish, 0);
    EXPECT_NE(second->ReadAct().Finish, 0);
    EXPECT_EQ(third->ReadAct().Start, 0);
    EXPECT_DOUBLE_EQ(third->ActDurPct.Value, 0);
    // Completing the leaves finishes everything below.
    EXPECT_FALSE(summary->CompleteLeaves(true) && third->ReadAct().Finish == 0);
    EXPECT_EQ(third->ReadAct().Finish, third->Plan.Finish);
    summary->CompleteLeaves(false);
    EXPECT_EQ(first->ReadAct().Start, 0);
}

TEST_F(TaskProgressEntryTest, ASummaryWhoseSubTasksCannotReachTheFractionReturns) {
    CTask* summary = AddTask(L"Frame");
    summary->CalendarId = 1;
    summary->Plan.Start = Monday();
    summary->Plan.SetDur(10 * kDay);
    summary->Plan.Finish = At(2024, 1, 19, 16);
    // Sub-tasks of kind 4 take no progress moment from their parent.
    for (int k = 0; k < 3; ++k) Leaf(L"Step", Monday(), 10, summary)->Type = 4;
    project->Tasks.SetMasterFieldSetting(TaskField::ActDurPct, 1);
    const auto began = std::chrono::steady_clock::now();
    summary->SetProgress(0.5, false);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
}

TEST_F(TaskProgressEntryTest, SharedAssignmentsShareTheAmountByDailyCapacity) {
    CTask* t = Leaf(L"Wall", Monday());
    t->Plan.Amount = 400;
    const double capacities[] = {1, 1, 2};
    std::vector<CRes*> shared;
    for (double c : capacities) {
        CRes* r = AddAssignment(t);
        r->CalcDur = AmountMode::SharedTaskAmount;
        r->Plan.DayCapac = c;
        shared.push_back(r);
    }
    t->RecalcFromAssignments();
    EXPECT_DOUBLE_EQ(shared[0]->Plan.Amount, 100);
    EXPECT_DOUBLE_EQ(shared[1]->Plan.Amount, 100);
    EXPECT_DOUBLE_EQ(shared[2]->Plan.Amount, 200);
    for (CRes* r : shared) EXPECT_EQ(r->Plan.Dur, 2880000);
}

TEST_F(TaskProgressEntryTest, MoreCrewsShortenTheDurationOnlyUnderLockedUnitHours) {
    CTask* t = Leaf(L"Wall", Monday(), 10);
    t->WorkGroupCount.Value = 2;
    doc.LockedUnitHour = true;
    t->SetCrewFactor(4);
    EXPECT_EQ(t->Plan.Dur, 5 * kDay);
    EXPECT_DOUBLE_EQ(t->WorkGroupCount.Value, 4);
    doc.LockedUnitHour = false;
    t->SetCrewFactor(8);
    EXPECT_EQ(t->Plan.Dur, 5 * kDay);
    EXPECT_DOUBLE_EQ(t->WorkGroupCount.Value, 8);
}

TEST_F(TaskProgressEntryTest, EffortsAreCopiedAndPlaced) {
    CTask* source = Leaf(L"Wall", Monday());
    CTask* copy = Leaf(L"Wall 2", At(2024, 1, 15, 8));
    auto* e = static_cast<CEffort*>(project->Efforts.NewElement());
    e->EffortCode = L"E1";
    project->Efforts.Add(e);
    e->AttachToTask(source);
    source->Efforts.push_back(e);
    copy->CopyEffortsFrom(*source);
    ASSERT_EQ(copy->Efforts.size(), 1u);
    EXPECT_NE(copy->Efforts[0], e);
    EXPECT_EQ(copy->Efforts[0]->Task, copy);
    EXPECT_EQ(project->Efforts.GetSize(), 2);
    EXPECT_EQ(copy->Efforts[0]->EffortCode, L"E1");
    copy->PlaceEfforts(At(2024, 1, 16, 8));
    EXPECT_EQ(copy->Efforts[0]->EarlyStart, At(2024, 1, 16, 8));
}

// --- Links from a task ---

TEST_F(TaskProgressEntryTest, TypedLabelsLinkOtherTasksOnly) {
    CTask* a = Leaf(L"Wall", Monday());
    CTask* b = Leaf(L"Roof", Monday());
    b->MustStart = At(2024, 1, 9, 8);
    std::wstring label;
    b->GetLabel(label, 3);
    ASSERT_FALSE(label.empty());
    std::wstring own;
    a->GetLabel(own, 3);
    EXPECT_FALSE(a->AddSuccessorByText(own));
    EXPECT_FALSE(a->AddSuccessorByText(L"no such task"));
    EXPECT_EQ(project->Links.GetSize(), 0);
    EXPECT_TRUE(a->AddSuccessorByText(label));
    ASSERT_EQ(project->Links.GetSize(), 1);
    auto* l = static_cast<CLink*>(project->Links.GetAt(0));
    EXPECT_EQ(l->Pred, a);
    EXPECT_EQ(l->Succ, b);
    EXPECT_EQ(l->Type, LinkType::FinishStart);
    EXPECT_EQ(b->MustStart, 0);
    // The other way round, the typing task is the successor.
    CTask* c = Leaf(L"Floor", Monday());
    EXPECT_TRUE(c->AddPredecessorByText(label));
    EXPECT_EQ(static_cast<CLink*>(project->Links.GetAt(1))->Succ, c);
}

TEST_F(TaskProgressEntryTest, SuccessorTextsNameTheLinkTypes) {
    CTask* a = Leaf(L"Wall", Monday());
    CTask* b = Leaf(L"Roof", Monday());
    CTask* c = Leaf(L"Floor", Monday());
    Link(a, b, LinkType::StartStart);
    Link(a, c, LinkType::FinishFinish);
    std::wstring lb, lc, text;
    b->GetLabel(lb, 3);
    c->GetLabel(lc, 3);
    a->GetSuccessorsText(text);
    EXPECT_EQ(text, LoadResString(34252) + L" " + lb + L";" + LoadResString(34255) + L" " + lc);
}

TEST_F(TaskProgressEntryTest, LoopsThroughOutlineLinksAndPlaceChains) {
    CTask* summary = AddTask(L"Frame");
    CTask* child = Leaf(L"Wall", Monday(), 5, summary);
    auto probe = [&](CTask* pred, CTask* succ) {
        auto* l = static_cast<CLink*>(project->Links.NewElement());
        l->Pred = pred;
        l->Succ = succ;
        l->Type = LinkType::FinishStart;
        const bool loop = pred->FindLinkLoop(l);
        delete l;
        return loop;
    };
    EXPECT_TRUE(probe(summary, child));
    CTask* a = Leaf(L"A", Monday());
    CTask* b = Leaf(L"B", Monday());
    CTask* c = Leaf(L"C", Monday());
    ASSERT_NE(Link(a, b), nullptr);
    ASSERT_NE(Link(b, c), nullptr);
    EXPECT_TRUE(probe(c, a));
    EXPECT_FALSE(probe(a, c));
    EXPECT_TRUE(c->ReachesMarkedTask(c) == false);
    EXPECT_TRUE(a->ReachesMarkedTask(c));
    // A place chain leads from D to E: a link back from E closes a loop.
    CTask* d = Leaf(L"D", Monday());
    CTask* e = Leaf(L"E", Monday());
    d->PlaceSucc = e;
    e->PlacePred = d;
    EXPECT_TRUE(probe(e, d));
    EXPECT_FALSE(d->FindLinkLoop(nullptr));
}

TEST_F(TaskProgressEntryTest, SubTasksAreLinkedInSequence) {
    CTask* summary = AddTask(L"Frame");
    for (int k = 0; k < 3; ++k) Leaf(L"Step", Monday(), 1, summary);
    summary->LinkChildrenInSequence();
    EXPECT_EQ(project->Links.GetSize(), 2);
    for (CBaseData* d : project->Links) EXPECT_EQ(static_cast<CLink*>(d)->Type, LinkType::FinishStart);
}

TEST_F(TaskProgressEntryTest, MovingAStartedLeafKeepsItsActualDuration) {
    CTask* t = Leaf(L"Wall", Monday());
    t->SetProgress(0.4, false);
    const int64_t done = t->ReadAct().Dur;
    ASSERT_GT(done, 0);
    TimeValue result = 0;
    t->MoveTo(At(2024, 1, 10, 8), result);
    EXPECT_EQ(t->ReadAct().Start, At(2024, 1, 10, 8));
    EXPECT_EQ(t->ReadAct().Dur, done);
    EXPECT_EQ(WorkBetween(t->GetCalendar(), t->ReadAct().Start, t->ActMoment), done);
}

TEST_F(TaskProgressEntryTest, LinkFiltersMatchLinkedTasksAndAncestors) {
    CTask* summary = AddTask(L"Frame");
    CTask* child = Leaf(L"Wall", Monday(), 5, summary);
    CTask* other = Leaf(L"Roof", Monday());
    CTask* apart = Leaf(L"Yard", Monday());
    Link(child, other);
    CQFilter linked;
    linked.Operator = 14;
    linked.Number = child->Id;
    EXPECT_TRUE(other->MatchesLinkFilter(&linked));
    EXPECT_FALSE(apart->MatchesLinkFilter(&linked));
    CQFilter below;
    below.Operator = 15;
    below.Number = summary->Id;
    EXPECT_TRUE(child->MatchesLinkFilter(&below));
    EXPECT_FALSE(other->MatchesLinkFilter(&below));
}

// --- Progress-line points ---

TEST_F(TaskProgressEntryTest, ProgressPointsByRuleAndKind) {
    CTask* t = Leaf(L"Wall", Monday());
    TimeValue p = 0;
    const TimeValue later = At(2024, 1, 11, 8), earlier = At(2024, 1, 3, 8);
    // Unstarted: the earlier of its start and the status time.
    EXPECT_EQ(t->GetProgressPoint(p, later), Monday());
    EXPECT_EQ(t->GetProgressPoint(p, earlier), earlier);
    // Its own rule: the start whatever the status time.
    t->ProgLine = 5;
    EXPECT_EQ(t->GetProgressPoint(p, later), Monday());
    EXPECT_EQ(t->GetProgressPoint(p, earlier), Monday());
    t->ProgLine = 0;
    // The amount kind: nothing planned gives no point; half done is half
    // way through the working time.
    EXPECT_EQ(t->GetProgressPoint(p, later, 1), 0);
    t->Plan.Amount = 10;
    t->ActAmountPct.Value = 50;
    EXPECT_EQ(t->GetProgressPoint(p, later, 1), At(2024, 1, 10, 12));
    // Without a target start there is no target point.
    EXPECT_EQ(t->GetTargetPoint(p, later, 0), 0);
    t->TgtForWrite().Start = Monday();
    t->TgtForWrite().Finish = At(2024, 1, 12, 16);
    EXPECT_EQ(t->GetTargetPoint(p, later, 0), Monday());
}

TEST_F(TaskProgressEntryTest, ASummaryPointIsTheEarliestMomentOfItsLeaves) {
    CTask* summary = AddTask(L"Frame");
    CTask* first = Leaf(L"First", Monday(), 5, summary);
    Leaf(L"Second", At(2024, 1, 15, 8), 5, summary);
    first->SetProgress(0.5, false);
    TimeValue p = 0;
    // The first leaf's moment (Wednesday noon) lies before the unstarted
    // second leaf's start.
    EXPECT_EQ(summary->GetProgressLineTime(p, At(2024, 1, 11, 8)), At(2024, 1, 10, 12));
    EXPECT_EQ(summary->GetProgressPoint(p, At(2024, 1, 11, 8)), At(2024, 1, 10, 12));
}

TEST_F(TaskProgressEntryTest, StyleStatesGoBothWays) {
    CTask* t = Leaf(L"Wall", Monday());
    t->BarType = 5;
    t->PlaceType = 2;
    t->PlaceText = 3;
    CStyleRecord record;
    t->GetStyle(record, 1);
    EXPECT_EQ(record.BarType, 5);
    EXPECT_EQ(record.PlaceType, 2);
    CTask* u = Leaf(L"Roof", Monday());
    u->GetStyle(record, 0);
    EXPECT_EQ(u->BarType, 5);
    EXPECT_EQ(u->PlaceType, 2);
    EXPECT_EQ(u->PlaceText, 3);
    // A negative bar type keeps the task's own.
    record.BarType = -1;
    u->BarType = 7;
    u->GetStyle(record, 0);
    EXPECT_EQ(u->BarType, 7);
}

}  // namespace
}  // namespace lumora::test
