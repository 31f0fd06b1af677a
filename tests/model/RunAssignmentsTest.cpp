// Assignments of every mode in the scheduling run: their dates, shares,
// hours and costs, the actuals that follow them and the sums of their tasks
// must come out bit for bit the same on any number of threads, in either form
// of propagation, and with the shortcuts of the date rules on or off.
#include <omp.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "model/schedule/resources/Actuals.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/run/Propagation.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/options/VexoData.h"
#include "model/calendars/WorkTime.h"
#include "model/core/Time.h"
#include "platform/Messages.h"

#include "GeneratedProject.h"
#include "RunImage.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

constexpr int kColumns = 120;

// Rounds of tasks, each linked to the task of its column in the round before
// and to a few earlier ones, with one to three assignments each; with
// buffers, each column is a place whose chain holds buffers, which move
// tasks without a new date computation of theirs. The
// assignments take every mode, with and without a lead and a duration of
// their own, on the task's calendar, their own or one with other days off;
// their entered costs differ so much in size that a sum in another order
// gives other bits. Some tasks stand under parents, some have progress or
// bounded dates, and some assignments have recorded actuals, which follow
// the assignment's start from one run to the next.
struct AssignedProject {
    std::unique_ptr<CVexoDocBase> doc = std::make_unique<CVexoDocBase>();
    CProject* project = nullptr;
    std::vector<CTask*> leaves;

    AssignedProject(int rounds, unsigned seed, bool parents, bool buffers) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        AddYearEndCalendar(*doc, 2035);
        const TimeValue base = TIME::MakeTime(2025, 1, 7, 8);
        auto* other = new CCalendar;
        other->Id = 2;
        other->Name = L"Days off";
        for (int k = 0; k < 60; ++k) other->AddException(base + 86400 * static_cast<int64_t>(3 + 5 * k), 0, L"Off");
        doc->Calendars().Add(other);
        project = new CProject;
        project->Name = L"Assigned";
        doc->AddProject(project);
        project->StatusTime = 0;
        project->SummaryTask.MustStart = base;
        if (buffers) project->SummaryTask.BufferFlags |= 1;
        const std::vector<CPlace*> floors = MakeFloors(doc->GetPlaceArray(), kColumns / 10, 10);
        CTaskArray& tasks = project->Tasks;
        const double costs[] = {1e16, 1.0, -1e16, 0.1, 3.3, 7e-3};
        const int modes[] = {AmountMode::TasksStart, AmountMode::TasksEnd,  AmountMode::Linked,  AmountMode::SharedTaskAmount,
                             AmountMode::NoDur,      AmountMode::TasksDur, AmountMode::NoAdjust};
        int id = 1, resId = 1;
        CTask* parent = nullptr;
        int childrenLeft = 0;
        for (int r = 0; r < rounds; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                if (parents && childrenLeft == 0 && pick(15) == 0) {
                    parent = static_cast<CTask*>(tasks.NewElement());
                    parent->Id = id++;
                    tasks.InsertTask(parent, nullptr, tasks.GetLastRoot(), false, false);
                    childrenLeft = 2 + pick(3);
                }
                auto* t = static_cast<CTask*>(tasks.NewElement());
                t->Id = id++;
                t->Plan.Dur = 3600 * (1 + pick(30));
                if (pick(5) == 0) t->CalendarId = 2;
                if (childrenLeft > 0) {
                    t->Parent = parent;
                    tasks.InsertTask(t, nullptr, nullptr, false, false);
                    --childrenLeft;
                } else {
                    tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), false, false);
                }
                ChainOnPlace(t, floors[static_cast<size_t>(c)], r > 0 ? leaves[leaves.size() - static_cast<size_t>(kColumns)] : nullptr);
                if (r > 0 && pick(3) == 0) t->StartBuffer.Seconds = 3600 * (1 + pick(16));
                switch (pick(12)) {
                    case 0: t->StartNoEarlier = base + 86400 * static_cast<int64_t>(pick(60)); break;
                    case 1: t->FinishNoLater = base + 86400 * static_cast<int64_t>(30 + pick(60)); break;
                    case 2:
                        if (r < 2) {
                            t->EditAct().Start = base + 86400 * static_cast<int64_t>(pick(3));
                            t->EditAct().Dur = 3600 * (1 + pick(4));
                        }
                        break;
                    default: break;
                }
                for (int k = 1 + pick(3); k > 0; --k) {
                    auto* a = static_cast<CRes*>(project->Assignments.NewElement());
                    a->Id = resId++;
                    a->CalcDur = modes[pick(7)];
                    if (pick(3) == 0) a->Lead.Seconds = 3600 * (1 + pick(6));
                    if (pick(4) == 0) a->Plan.Dur = 3600 * (1 + pick(20));
                    switch (pick(4)) {
                        case 0: a->CalendarId = 2; break;
                        case 1: a->TaskCalendar = true; break;
                        default: break;
                    }
                    a->CostStyle = CostStyleKind::Entered;
                    a->Plan.Cost = costs[pick(6)];
                    a->Plan.Hour = 2.5 * pick(9);
                    project->Assignments.Add(a);
                    t->AttachAssignment(a);
                    if (pick(4) == 0) {
                        auto* rec = static_cast<CActuals*>(project->Actuals.NewElement());
                        rec->Res = a;
                        rec->ActStartDate = base + 86400 * static_cast<int64_t>(pick(20));
                        rec->ActFinishDate = rec->ActStartDate + 3600 * 4;
                        rec->Value.Value = 2;
                        project->Actuals.Add(rec);
                    }
                }
                leaves.push_back(t);
            }
        }
        int linkId = 0;
        auto link = [&](CTask* pred, CTask* succ) {
            auto* l = static_cast<CLink*>(project->Links.NewElement());
            l->Pred = pred;
            l->Succ = succ;
            l->Type = pick(4) == 0 ? LinkType::StartStart : LinkType::FinishStart;
            l->Id = ++linkId;
            project->Links.Add(l);
        };
        const auto n = static_cast<int>(leaves.size());
        for (int i = kColumns; i < n; ++i) {
            link(leaves[static_cast<size_t>(i - kColumns)], leaves[static_cast<size_t>(i)]);
            const int back = kColumns + 1 + pick(2 * kColumns);
            if (back <= i) link(leaves[static_cast<size_t>(i - back)], leaves[static_cast<size_t>(i)]);
        }
    }
};

int64_t Bits(double v) { return std::bit_cast<int64_t>(v); }

// The tasks' image (RunImage.h), their sums, and every assignment's dates,
// shares, hours, costs and actuals.
std::vector<int64_t> AssignmentImage(CProject& p) {
    std::vector<int64_t> v = Image(p);
    for (CBaseData* d : p.Tasks) {
        auto* t = static_cast<CTask*>(d);
        for (int64_t x : {Bits(t->Plan.CostRes), Bits(t->Plan.CostAll), Bits(t->Plan.Hour), Bits(t->Rem.CostRes), t->RecordedStart})
            v.push_back(x);
    }
    v.push_back(Bits(p.GetSummaryTask()->Plan.CostAll));
    for (CBaseData* d : p.Assignments) {
        auto* r = static_cast<CRes*>(d);
        for (int64_t x : {r->Plan.Start, r->Plan.Finish, r->Plan.Dur, r->Rem.Start, r->Rem.Finish, r->Act.Start, r->Act.Finish,
                          r->Act.Dur, static_cast<int64_t>(r->Lead.Seconds), r->RecordedStart, Bits(r->DurationShare),
                          Bits(r->Plan.Hour), Bits(r->Plan.Cost), Bits(r->Plan.Amount)})
            v.push_back(x);
        for (const CActuals* a : r->CActualsList) {
            v.push_back(a->ActStartDate);
            v.push_back(a->ActFinishDate);
        }
    }
    return v;
}

struct Form {
    int threads;
    bool ordered;    // the run's dependency order, else every step at once
    bool shortcuts;  // the date rules skip what repeats
};

// Two runs, every third task of the first round made longer between them,
// so that the second moves tasks, their assignments and the actuals that
// follow them.
std::vector<int64_t> RunTwice(const Form& form, unsigned seed, bool parents, bool buffers) {
    // Enough tasks for the run's loops to share them among threads.
    AssignedProject a(18, seed, parents, buffers);
    const int savedThreads = omp_get_max_threads();
    omp_set_num_threads(form.threads);
    const bool ordered = propagation::SetOrdering(form.ordered);
    const bool shortcuts = propagation::SetShortcuts(form.shortcuts);
    bool& follow = Options().MoveActualsWithTask;
    const bool savedFollow = follow;
    follow = true;
    ScriptedMessageHost host;
    a.project->Recalculate();
    std::vector<int64_t> image = AssignmentImage(*a.project);
    for (int c = 0; c < kColumns; c += 3) a.leaves[static_cast<size_t>(c)]->Plan.Dur += 3600 * 9;
    a.project->Recalculate();
    const std::vector<int64_t> second = AssignmentImage(*a.project);
    image.insert(image.end(), second.begin(), second.end());
    follow = savedFollow;
    propagation::SetShortcuts(shortcuts);
    propagation::SetOrdering(ordered);
    omp_set_num_threads(savedThreads);
    return image;
}

// Every rule computed in full on one thread is the reference.
TEST(RunAssignments, EveryFormGivesTheAssignmentsAndSumsOfTheFullRules) {
    const Form forms[] = {
        {1, true, true}, {3, true, true}, {8, true, true}, {1, false, true}, {8, true, false},
    };
    struct Case {
        bool parents, buffers;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " parents " << c.parents << " buffers " << c.buffers);
            const std::vector<int64_t> full = RunTwice({1, true, false}, seed, c.parents, c.buffers);
            for (const Form& f : forms) {
                EXPECT_EQ(Differences(full, RunTwice(f, seed, c.parents, c.buffers)), 0u)
                    << f.threads << " threads, ordered " << f.ordered << ", shortcuts " << f.shortcuts;
            }
        }
    }
}

// The generated project gives every top-level task one assignment that
// follows its start, as the document of the benchmarks does: the forward
// pass dates those once, at the end, and the recalculation of the tasks
// shares them among threads. Without a duration of their own, the
// assignments start at their lead into the task or at its finish, and cover
// the share of the task that the lead does.
TEST(RunAssignments, FollowingAssignmentsTakeTheirTasksFinalDates) {
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        GeneratedProject g(4000);
        CProject& p = *g.project;
        for (int i = 0; i < p.Tasks.GetSize(); ++i) {
            auto* a = static_cast<CRes*>(p.Assignments.NewElement());
            a->Id = i + 1;
            a->Lead.Seconds = i % 3 == 0 ? 3600 * (i % 7) : 0;
            a->CalcDur = i % 2 == 0 ? AmountMode::TasksStart : AmountMode::TasksEnd;
            p.Assignments.Add(a);
            p.Tasks.GetTask(i)->AttachAssignment(a);
        }
        const int saved = omp_get_max_threads();
        omp_set_num_threads(threads);
        ScriptedMessageHost host;
        p.Recalculate();
        omp_set_num_threads(saved);
        size_t wrong = 0;
        for (int i = 0; i < p.Tasks.GetSize(); ++i) {
            CTask* t = p.Tasks.GetTask(i);
            auto* r = t->GetFirstRes();
            const CCalendar* rc = r->GetCalendar();
            const int64_t lead = r->CalcDur == AmountMode::TasksStart ? r->Lead.Seconds : 0;
            TimeValue start, finish;
            if (r->CalcDur == AmountMode::TasksStart) {
                start = MoveToWork(rc, AddWork(rc, t->Plan.Start, lead));
                finish = AddWork(rc, start, 0);
            } else {
                finish = AddWork(rc, t->Plan.Finish, 0);
                start = SubtractWork(rc, finish, 0);
            }
            // The share of the task's span that the lead covers.
            const int64_t span = WorkBetween(rc, t->Plan.Start, t->Plan.Finish);
            const double share = (lead == 0 && span == 0) || lead > span ? 1.0 : static_cast<double>(lead) / static_cast<double>(span);
            wrong += r->Plan.Start != start || r->Plan.Finish != finish || r->RecordedStart != r->Plan.Start ||
                     r->Rem.Start != r->Plan.Start || r->DurationShare != share;
        }
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace
}  // namespace lumora::test
