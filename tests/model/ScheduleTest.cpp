// The task's share of scheduling: the golden project through the task
// operations, rescheduling after an edit, long chains, and the value
// ranges of floats and durations.
#include <gtest/gtest.h>

#include <string>

#include "GoldenProject.h"
#include "TaskFixture.h"
#include "model/schedule/run/Propagation.h"
#include "model/schedule/tasks/TaskSchedule.h"
#include "model/calendars/WorkTime.h"

namespace lumora::test {
namespace {

TEST_F(GoldenProjectTest, TaskPassesGiveTheHandWorkedSchedule) {
    Build();
    RunTaskPasses();
    Expect();
    // A second run over the dated project gives the same schedule.
    RunTaskPasses();
    Expect();
}

TEST_F(GoldenProjectTest, ProjectRunGivesTheHandWorkedSchedule) {
    Build();
    project->Recalculate();
    Expect();
}

// A predecessor with one successor of each link type, all tight: A runs
// Mon 4 08:00 .. Tue 5 16:00 (2 d); FS Wed 6, SS Mon 4, SF Mon 4, FF Tue 5.
class RescheduleTest : public TaskTest {
public:
    static constexpr int64_t kDay = 28800;

    void SetUp() override {
        TaskTest::SetUp();
        a = Dated(L"A", At(2024, 3, 4, 8), 2);
        succ[0] = Dated(L"FS", At(2024, 3, 6, 8), 1);
        succ[1] = Dated(L"SS", At(2024, 3, 4, 8), 1);
        succ[2] = Dated(L"SF", At(2024, 3, 4, 8), 1);
        succ[3] = Dated(L"FF", At(2024, 3, 5, 8), 1);
        const int types[] = {LinkType::FinishStart, LinkType::StartStart, LinkType::StartFinish, LinkType::FinishFinish};
        for (int i = 0; i < 4; ++i) ASSERT_NE(Link(a, succ[i], types[i]), nullptr);
        for (int i = 0; i < 4; ++i) before[i] = {succ[i]->Plan.Start, succ[i]->Plan.Finish};
    }

    CTask* Dated(const std::wstring& name, TimeValue start, int days) {
        CTask* t = AddTask(name);
        t->Plan.Dur = days * kDay;
        t->Plan.Start = start;
        t->Plan.Finish = doc.Calendars().GetCalendar(0)->AddWorkTime(start, days * kDay);
        return t;
    }

    CVexoDocBase& Doc() { return doc; }

    // A moved by half a day and a day: Tue 5 12:00 .. Thu 7 12:00.
    void MoveA() {
        a->Plan.Start = At(2024, 3, 5, 12);
        a->Plan.Finish = At(2024, 3, 7, 12);
    }

    CTask* a = nullptr;
    CTask* succ[4] = {};
    std::pair<TimeValue, TimeValue> before[4];
};

struct RescheduleCase {
    const char* name;
    void (*edit)(RescheduleTest&);
    bool moved[4];  // FS, SS, SF, FF
};

const RescheduleCase kRescheduleCases[] = {
    // A longer duration moves A's finish only.
    {"Duration", [](RescheduleTest& t) { t.a->SetDuration(CPeriod(3 * 28800), true, false); }, {true, false, false, true}},
    // A finish-only reschedule pushes only the finish-based links, even
    // though A's start moved too.
    {"FinishOnly",
     [](RescheduleTest& t) {
         t.MoveA();
         t.a->Reschedule(true);
     },
     {true, false, false, true}},
    {"StartAndFinish",
     [](RescheduleTest& t) {
         t.MoveA();
         t.a->Reschedule(false);
     },
     {true, true, true, true}},
    // Without automatic calculation only the edited task changes.
    {"NoAutomaticCalculation",
     [](RescheduleTest& t) {
         t.Doc().AutoCalc = false;
         t.a->SetDuration(CPeriod(3 * 28800), true, false);
     },
     {false, false, false, false}},
};

class RescheduleCaseTest : public RescheduleTest, public ::testing::WithParamInterface<RescheduleCase> {};

TEST_P(RescheduleCaseTest, AnEditMovesTheSuccessorsItsLinkTypesReach) {
    const RescheduleCase& c = GetParam();
    c.edit(*this);
    for (int i = 0; i < 4; ++i) {
        const bool moved = succ[i]->Plan.Start != before[i].first || succ[i]->Plan.Finish != before[i].second;
        EXPECT_EQ(moved, c.moved[i]) << succ[i]->Name;
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, RescheduleCaseTest, ::testing::ValuesIn(kRescheduleCases),
                         [](const ::testing::TestParamInfo<RescheduleCase>& info) { return std::string(info.param.name); });

TEST_F(RescheduleTest, PushedDatesFollowTheLinkRules) {
    MoveA();
    a->Reschedule(false);
    // FS: after A's finish Thu 7 12:00; SS: with A's start; SF: finishes no
    // earlier than A's start; FF: finishes no earlier than A's finish.
    EXPECT_EQ(succ[0]->Plan.Start, At(2024, 3, 7, 12));
    EXPECT_EQ(succ[0]->Plan.Finish, At(2024, 3, 8, 12));
    EXPECT_EQ(succ[1]->Plan.Start, At(2024, 3, 5, 12));
    EXPECT_EQ(succ[2]->Plan.Finish, At(2024, 3, 5, 12));
    EXPECT_EQ(succ[3]->Plan.Finish, At(2024, 3, 7, 12));
}

// The run's own order of a summary's pushes: A leads summary S start-start
// with 2 h; when S's first sub-task moves, S's finish pushes B, which dates
// S afresh from its sub-tasks, the second not yet moved. Each sub-task still
// follows S's pushed start. An SF link elsewhere or none: the run steps in
// link order or by rank.
class RunOrderTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        project->StatusTime = 0;
        project->SummaryTask.MustStart = At(2024, 3, 4, 8);
    }
    void Build(bool unranked) {
        a = Task(L"A", 8);
        s = AddTask(L"S");
        for (int k = 0; k < 3; ++k) sub[k] = Task(L"S" + std::to_wstring(k), 8, s);
        CTask* b = Task(L"B", 8);
        CLink* lead = Link(a, s, LinkType::StartStart);
        ASSERT_NE(lead, nullptr);
        lead->Lag = CPeriod(2 * 3600);
        ASSERT_NE(Link(s, b), nullptr);
        if (unranked) {
            ASSERT_NE(Link(Task(L"X", 8), Task(L"Y", 8), LinkType::StartFinish), nullptr);
        }
    }
    CTask* Task(const std::wstring& name, int hours, CTask* parent = nullptr) {
        CTask* t = AddTask(name, parent);
        t->Plan.Dur = hours * 3600;
        return t;
    }
    CTask* a = nullptr;
    CTask* s = nullptr;
    CTask* sub[3] = {};
};

TEST_F(RunOrderTest, EverySubTaskFollowsTheSummarysPushedStart) {
    for (bool unranked : {false, true}) {
        SCOPED_TRACE(unranked);
        Build(unranked);
        project->Recalculate();
        for (CTask* t : sub) EXPECT_EQ(t->Plan.Start, At(2024, 3, 4, 10)) << t->Name;
        EXPECT_EQ(s->Plan.Start, At(2024, 3, 4, 10));
        project->Tasks.RemoveAll();
        project->Links.RemoveAll();
    }
}

// A task that only finish links reach has no start of its own: it starts
// where the chains start, and its StartNoEarlier holds, not at the floor of
// the pass; the link moves its finish only.
TEST_F(RunOrderTest, ATaskOnlyFinishLinksReachStartsAtTheProjectStart) {
    CTask* p = Task(L"P", 8);
    p->MustStart = At(2024, 3, 11, 8);
    CTask* sf = Task(L"SF", 16);
    CTask* ff = Task(L"FF", 8);
    ff->StartNoEarlier = At(2024, 3, 5, 12);
    ASSERT_NE(Link(p, sf, LinkType::StartFinish), nullptr);
    ASSERT_NE(Link(p, ff, LinkType::FinishFinish), nullptr);
    project->Recalculate();
    EXPECT_EQ(sf->Plan.Start, At(2024, 3, 4, 8));
    // P's start moved back to working time: the Friday's end.
    EXPECT_EQ(sf->Plan.Finish, At(2024, 3, 8, 16));
    EXPECT_EQ(ff->Plan.Start, At(2024, 3, 5, 12));
    EXPECT_EQ(ff->Plan.Finish, At(2024, 3, 11, 16));
}

// Finish links and start links into one leaf, and a FinishNoEarlier under a
// finish link: the task starts where its start links put it and finishes
// at the latest of its own finish, the finish links' finishes and its
// FinishNoEarlier, whichever push reaches it first. P runs Mon 4 .. Fri 8
// (40 h); Q1 Mon 4, Q2 Tue 5 (8 h each).
struct FinishKeptCase {
    const char* name;
    int finishLink;      // type of P -> C, 0 for none
    int startLink;       // type of Q2 -> C, 0 for none
    bool startLinkFirst; // the start link is added before the finish link
    int fneDay;          // C's FinishNoEarlier at 16:00 of March this day, 0 for none
    int startDay, startHour, finishDay;  // C's dates; the finish at 16:00
};

const FinishKeptCase kFinishKeptCases[] = {
    // C starts after Q2 (Wed 6) and still finishes with P (Fri 8).
    {"FinishFinishThenFinishStart", LinkType::FinishFinish, LinkType::FinishStart, false, 0, 6, 8, 8},
    {"FinishStartThenFinishFinish", LinkType::FinishFinish, LinkType::FinishStart, true, 0, 6, 8, 8},
    {"FinishFinishThenStartStart", LinkType::FinishFinish, LinkType::StartStart, false, 0, 5, 8, 8},
    // P's start plus 32 h: C finishes no earlier than Thu 7 16:00.
    {"StartFinishThenFinishStart", LinkType::StartFinish, LinkType::FinishStart, false, 0, 6, 8, 7},
    // A FinishNoEarlier raises a finish and never lowers the pushed one.
    {"FinishNoEarlierBeforeThePushedFinish", LinkType::FinishFinish, 0, false, 6, 4, 8, 8},
    {"FinishNoEarlierAfterThePushedFinish", LinkType::FinishFinish, 0, false, 12, 4, 8, 12},
    {"FinishNoEarlierAndBothLinks", LinkType::FinishFinish, LinkType::FinishStart, false, 7, 6, 8, 8},
    {"FinishNoEarlierAloneRaises", 0, LinkType::FinishStart, false, 7, 6, 8, 7},
};

class FinishKeptTest : public RunOrderTest, public ::testing::WithParamInterface<FinishKeptCase> {};

TEST_P(FinishKeptTest, APushedFinishOutlivesLaterStartPushesAndTheOwnDateStep) {
    const FinishKeptCase& c = GetParam();
    CTask* p = Task(L"P", 40);
    CTask* q1 = Task(L"Q1", 8);
    CTask* q2 = Task(L"Q2", 8);
    CTask* task = Task(L"C", 8);
    ASSERT_NE(Link(q1, q2), nullptr);
    if (c.startLinkFirst && c.startLink) {
        ASSERT_NE(Link(q2, task, c.startLink), nullptr);
    }
    if (c.finishLink) {
        CLink* l = Link(p, task, c.finishLink);
        ASSERT_NE(l, nullptr);
        if (c.finishLink == LinkType::StartFinish) l->Lag = CPeriod(32 * 3600);
    }
    if (!c.startLinkFirst && c.startLink) {
        ASSERT_NE(Link(q2, task, c.startLink), nullptr);
    }
    if (c.fneDay) task->FinishNoEarlier = At(2024, 3, c.fneDay, 16);
    // Once from fresh tasks, once more over the dated ones.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        project->Recalculate();
        EXPECT_EQ(task->Plan.Start, At(2024, 3, c.startDay, c.startHour));
        EXPECT_EQ(task->Plan.Finish, At(2024, 3, c.finishDay, 16));
        EXPECT_EQ(p->Plan.Finish, At(2024, 3, 8, 16));
    }
}

INSTANTIATE_TEST_SUITE_P(Pushes, FinishKeptTest, ::testing::ValuesIn(kFinishKeptCases),
                         [](const ::testing::TestParamInfo<FinishKeptCase>& info) { return std::string(info.param.name); });

// A finish pushed in while the task's own finish grows its summary: T6
// follows summary S finish-finish, so S's growth from S4's first finish
// dates S afresh, and S3's finish-finish push reaches S4 in the middle. The
// first finish, the earlier, must not overwrite the pushed one.
TEST_F(RunOrderTest, AFinishPushedInWhileTheSummaryGrowsHolds) {
    auto link = [&](CTask* a, CTask* b, int type, int lagHours) {
        CLink* l = Link(a, b, type);
        ASSERT_NE(l, nullptr);
        l->Lag = CPeriod(lagHours * 3600);
    };
    CTask* t0 = Task(L"T0", 11);
    CTask* s = AddTask(L"S");
    CTask* s2 = Task(L"S2", 8, s);
    CTask* s3 = Task(L"S3", 24, s);
    s3->FinishNoEarlier = At(2024, 3, 8, 16);
    CTask* s4 = Task(L"S4", 16, s);
    CTask* s5 = Task(L"S5", 2, s);
    CTask* t6 = Task(L"T6", 32);
    link(t0, s2, LinkType::FinishStart, 0);
    link(s3, s4, LinkType::FinishFinish, 0);
    link(s2, s4, LinkType::FinishStart, 0);
    link(s4, s5, LinkType::FinishStart, 4);
    link(t0, s5, LinkType::StartStart, 12);
    link(t0, t6, LinkType::StartStart, 1);
    link(s3, t6, LinkType::FinishStart, 7);
    link(s, t6, LinkType::FinishFinish, 6);
    project->Recalculate();
    // S4 starts after S2 (Wed 6 11:00) and finishes with S3 (Fri 8).
    EXPECT_EQ(s4->Plan.Start, At(2024, 3, 6, 11));
    EXPECT_EQ(s4->Plan.Finish, At(2024, 3, 8, 16));
    EXPECT_EQ(s3->Plan.Finish, At(2024, 3, 8, 16));
    EXPECT_EQ(s5->Plan.Start, At(2024, 3, 11, 12));
}

// A summary dated from its sub-tasks by its own finish push still pushes
// its start-based links: S (two 8 h sub-tasks) leads B finish-start, C
// start-start with 2 h and D start-finish with 12 h. Alone, behind A by a
// start-start link of 8 h, or with X, a task before S in the list, leading
// S's second sub-task: X's push grows S's finish, and S's finish push dates
// S before S's own start is set.
TEST_F(RunOrderTest, ASummaryDatedByItsFinishPushStillPushesItsStartLinks) {
    enum Lead { None, IntoSummary, IntoSubTask };
    for (Lead lead : {None, IntoSummary, IntoSubTask}) {
        SCOPED_TRACE(lead);
        CTask* x = lead == IntoSubTask ? Task(L"X", 8) : nullptr;
        CTask* s = AddTask(L"S");
        CTask* s0 = Task(L"S0", 8, s);
        CTask* s1 = Task(L"S1", 8, s);
        CTask* b = Task(L"B", 8);
        CTask* c = Task(L"C", 4);
        CTask* d = Task(L"D", 4);
        ASSERT_NE(Link(s, b), nullptr);
        CLink* ss = Link(s, c, LinkType::StartStart);
        ASSERT_NE(ss, nullptr);
        ss->Lag = CPeriod(2 * 3600);
        CLink* sf = Link(s, d, LinkType::StartFinish);
        ASSERT_NE(sf, nullptr);
        sf->Lag = CPeriod(12 * 3600);
        if (lead == IntoSummary) {
            CLink* l = Link(Task(L"A", 8), s, LinkType::StartStart);
            ASSERT_NE(l, nullptr);
            l->Lag = CPeriod(8 * 3600);
        } else if (lead == IntoSubTask) {
            ASSERT_NE(Link(x, s1), nullptr);
        } else {
            s1->StartNoEarlier = At(2024, 3, 5, 8);
        }
        // S starts Mon 4, or Tue 5 behind A; its second sub-task runs Tue 5.
        const int day = lead == IntoSummary ? 5 : 4;
        project->Recalculate();
        EXPECT_EQ(s->Plan.Start, At(2024, 3, day, 8));
        EXPECT_EQ(s0->Plan.Start, At(2024, 3, day, 8));
        EXPECT_EQ(s1->Plan.Start, At(2024, 3, 5, 8));
        EXPECT_EQ(b->Plan.Start, At(2024, 3, 6, 8));
        EXPECT_EQ(c->Plan.Start, At(2024, 3, day, 10));
        EXPECT_EQ(d->Plan.Finish, At(2024, 3, day + 1, 12));
        project->Tasks.RemoveAll();
        project->Links.RemoveAll();
    }
}

// 100,000 buffered tasks on one place chain, each starting when its place
// predecessor has finished (PctBuffer 1), and as many in one finish-start
// chain of links: lengthening the head moves the whole chain, through the
// bounded work list and not by recursion.
class LongChainTest : public TaskTest {
protected:
    static constexpr int kCount = 100000;
    static constexpr int64_t kDur = 600;

    std::vector<CTask*> MakeChain(bool byLinks) {
        CCalendar* cal = doc.Calendars().GetCalendar(0);
        CPlace* place = AddPlace(1, L"P");
        project->GetSummaryTask()->BufferFlags |= 1;
        std::vector<CTask*> tasks;
        tasks.reserve(kCount);
        TimeValue at = At(2024, 3, 4, 8);
        for (int i = 0; i < kCount; ++i) {
            // Ids given here spare the list its search for the highest one.
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Id = i + 1;
            project->Tasks.Add(t);
            t->Plan.Dur = kDur;
            t->Plan.Start = at;
            t->Plan.Finish = at = cal->AddWorkTime(at, kDur);
            if (!byLinks) {
                t->PlaceId = place->Id;
                t->BufferFlags = 1;
                t->PctBuffer.Value = 1.0;
            }
            if (!tasks.empty()) {
                CTask* p = tasks.back();
                if (byLinks) {
                    // Straight into the lists: the loop check of a link
                    // added one by one would walk the chain each time.
                    auto* l = static_cast<CLink*>(project->Links.NewElement());
                    l->Pred = p;
                    l->Succ = t;
                    l->Type = LinkType::FinishStart;
                    l->Id = i;
                    project->Links.Add(l);
                    p->Links.push_back(l);
                    t->Links.push_back(l);
                } else {
                    p->PlaceSucc = t;
                    t->PlacePred = p;
                }
            }
            tasks.push_back(t);
        }
        return tasks;
    }

    // Lengthening the head by one step moves the tail by one step.
    void LengthenHead(bool byLinks) {
        std::vector<CTask*> tasks = MakeChain(byLinks);
        CCalendar* cal = doc.Calendars().GetCalendar(0);
        const TimeValue lastStart = tasks.back()->Plan.Start;
        const int64_t queued = propagation::QueuedSteps();
        ASSERT_TRUE(tasks.front()->SetDuration(CPeriod(2 * kDur), true, false));
        EXPECT_EQ(tasks.back()->Plan.Start, cal->AddWorkTime(lastStart, kDur));
        EXPECT_EQ(tasks[kCount / 2]->Plan.Start, cal->AddWorkTime(tasks[kCount / 2 - 1]->Plan.Finish, 0));
        EXPECT_GT(propagation::QueuedSteps(), queued);
    }
};

TEST_F(LongChainTest, AHundredThousandTasksOnAPlaceChainReschedule) { LengthenHead(false); }

TEST_F(LongChainTest, AHundredThousandLinkedTasksReschedule) { LengthenHead(true); }

class TaskValueRangeTest : public TaskTest {};

TEST_F(TaskValueRangeTest, TotalFloatThroughAHugeSuccessorFloatStaysPositive) {
    CCalendar* cal = doc.Calendars().GetCalendar(0);
    CTask* p = AddTask(L"P");
    CTask* s = AddTask(L"S");
    ASSERT_NE(Link(p, s, LinkType::FinishStart), nullptr);
    p->Plan.Dur = 28800;
    p->Plan.Start = At(2024, 3, 4, 8);
    p->Plan.Finish = At(2024, 3, 4, 16);
    p->LateStart = At(2024, 3, 6, 8);
    p->LateFinish = At(2024, 3, 6, 16);
    s->Plan.Start = At(2024, 3, 6, 8);  // one day of link float
    s->Plan.Finish = At(2024, 3, 6, 16);
    s->TotalFloat.Seconds = MaxDuration;
    p->CalcFloats();
    // One day plus 0x7fffffff does not wrap round to a negative float; a
    // path float that large is no better than the task's own.
    EXPECT_EQ(p->FreeFloat.Seconds, cal->GetWorkTime(p->Plan.Finish, s->Plan.Start));
    EXPECT_EQ(p->TotalFloat.Seconds, 2 * 28800);
    // An ordinary successor float adds up.
    s->TotalFloat.Seconds = 28800;
    p->CalcFloats();
    EXPECT_EQ(p->TotalFloat.Seconds, 2 * 28800);
}

// A finished task shows its actual finish after the run, also when it took
// no working time and ended at a day's end (adding no working time there
// gives the next morning); its successor starts at the next working instant.
TEST_F(TaskValueRangeTest, AFinishedTaskEndsAtItsActualFinishAfterTheRun) {
    struct Case {
        const char* label;
        TimeValue start, finish;
        int64_t dur;
    };
    const Case cases[] = {
        {"no working time at a day's end", At(2024, 3, 5, 16), At(2024, 3, 5, 16), 0},
        {"no working time at noon", At(2024, 3, 5, 12), At(2024, 3, 5, 12), 0},
        {"a whole day", At(2024, 3, 5, 8), At(2024, 3, 5, 16), 28800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CTask* t = AddTask(L"Done");
        CTask* next = AddTask(L"Next");
        next->Plan.Dur = 28800;
        ASSERT_NE(Link(t, next, LinkType::FinishStart), nullptr);
        t->Plan.Dur = c.dur;
        t->EditAct().Start = c.start;
        t->EditAct().Finish = c.finish;
        t->EditAct().Dur = c.dur;
        project->Recalculate();
        EXPECT_EQ(t->ReadAct().Finish, c.finish);
        EXPECT_EQ(t->Plan.Finish, c.finish);
        EXPECT_EQ(t->GetFinish(), c.finish);
        EXPECT_EQ(t->ActMoment, c.finish);
        EXPECT_EQ(next->GetStart(), c.finish == At(2024, 3, 5, 16) ? At(2024, 3, 6, 8) : c.finish);
    }
}

TEST(DateMemoTest, GivesTheCalendarsOwnDateWhateverItHeldBefore) {
    CCalendar five;
    five.AddException(TIME::MakeTime(2024, 12, 24), TIME::MakeTime(2024, 12, 26), L"Christmas");
    CCalendar plain;
    const CCalendar* cals[] = {&five, &plain, nullptr};
    const TimeValue finishes[] = {TIME::MakeTime(2025, 1, 3, 16), TIME::MakeTime(2024, 12, 27, 12)};
    schedule::DateMemo memo(6);
    // More keys than the memo has room for, asked for twice and in a
    // different order the second time: a key that shares a place with an
    // earlier one must not get that one's date.
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 300; ++k) {
            const int i = round == 0 ? k : 299 - k;
            const CCalendar* cal = cals[i % 3];
            const TimeValue f = finishes[(i / 3) % 2];
            const int64_t d = 3600 * (i / 6) + (i % 2 == 0 ? 0 : 1800);
            SCOPED_TRACE(i);
            EXPECT_EQ(memo.Get({cal, f, d, 0}, [&] { return SubtractWork(cal, f, d); }), SubtractWork(cal, f, d));
        }
    }
}

TEST(BackwardCountsTest, IsOpenOnlyInsideItsScopeAndKeepsEachKeysOwnDate) {
    EXPECT_EQ(schedule::BackwardCounts::Open(), nullptr);
    CCalendar a, b;
    {
        schedule::BackwardCounts outer;
        EXPECT_EQ(schedule::BackwardCounts::Open(), &outer);
        {
            schedule::BackwardCounts inner;
            EXPECT_EQ(schedule::BackwardCounts::Open(), &inner);
        }
        EXPECT_EQ(schedule::BackwardCounts::Open(), &outer);
        // Far more keys than places, each with a date of its own, asked for
        // twice: a key never gets the date of another that shared its place.
        int counted = 0;
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 20000; ++i) {
                const CCalendar* cal = i % 2 ? &a : &b;
                const TimeValue from = 1700000000 + 3600 * (i / 4);
                const int64_t lag = i % 3 == 0 ? 0 : 28800;
                const bool dayStep = i % 4 < 2;
                const TimeValue own = from - lag - (dayStep ? 1 : 0) - (cal == &a ? 2 : 0);
                const TimeValue got = outer.Dates.Get({cal, from, lag, dayStep ? 1 : 0}, [&] {
                    ++counted;
                    return own;
                });
                ASSERT_EQ(got, own) << i;
            }
        }
        // The second round found some of the first round's dates.
        EXPECT_GE(counted, 20000);
        EXPECT_LT(counted, 40000);
    }
    EXPECT_EQ(schedule::BackwardCounts::Open(), nullptr);
}

TEST(BackwardCountsTest, WorkTimesKeptOrNotAreTheCalendars) {
    CCalendar five;
    five.AddException(TIME::MakeTime(2024, 12, 24), TIME::MakeTime(2024, 12, 26), L"Christmas");
    const TimeValue mon = TIME::MakeTime(2024, 12, 23, 9);
    // Forwards, backwards, equal dates and across the holidays, with and
    // without a calendar; each pair asked for twice while a memo is open.
    const TimeValue pairs[][2] = {{mon, mon + 3600}, {mon + 3600, mon}, {mon, mon}, {mon, mon + 7 * 86400}, {mon + 9 * 86400, mon}};
    for (const CCalendar* cal : {static_cast<const CCalendar*>(&five), static_cast<const CCalendar*>(nullptr)}) {
        for (const auto& p : pairs) {
            const int64_t want = WorkBetween(cal, p[0], p[1]);
            EXPECT_EQ(schedule::WorkBetweenKept(cal, p[0], p[1]), want);
            schedule::BackwardCounts counts;
            for (int k = 0; k < 2; ++k) EXPECT_EQ(schedule::WorkBetweenKept(cal, p[0], p[1]), want);
        }
    }
}

TEST_F(TaskValueRangeTest, DurationsBeyond31BitsAreClampedNotZeroed) {
    CTask* t = AddTask(L"T");
    t->Plan.Start = At(2024, 3, 4, 8);
    for (int64_t d : {int64_t(0x80000000), int64_t(3000000000), int64_t(0xFFFFFFFF)}) {
        SCOPED_TRACE(d);
        t->Plan.Dur = d;
        EXPECT_EQ(t->GetPlanDuration(), MaxDuration);
        EXPECT_TRUE(t->SetDuration(CPeriod(int64_t(28800)), false, false));
        CPeriod requested;
        requested.Seconds = d;
        EXPECT_TRUE(t->SetDuration(requested, false, false));
        EXPECT_EQ(t->Plan.Dur, MaxDuration);
    }
    // A negative request is no duration.
    CPeriod negative;
    negative.Seconds = -5;
    EXPECT_TRUE(t->SetDuration(negative, false, false));
    EXPECT_EQ(t->Plan.Dur, 0);
}

}  // namespace
}  // namespace lumora::test
