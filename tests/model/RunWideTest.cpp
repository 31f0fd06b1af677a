// Wide projects, whose tasks stand side by side in the dependency order and
// whose start tasks' walks cross: the run on several threads and the
// step-by-step propagation must give the dates and floats of the run on one
// thread, bit for bit.
#include <omp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/run/Propagation.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/run/RunLinks.h"
#include "platform/ParallelScope.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "platform/Messages.h"

#include "GeneratedProject.h"
#include "RunImage.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

// What a case adds to the plain wide project.
enum Extra : unsigned {
    StartStart = 1,   // start-start links beside the finish-start ones
    Lags = 2,         // lags in seconds and in shares of the predecessor
    Parents = 4,      // summaries over runs of tasks
    Constraints = 8,  // fixed and bounded dates, progress
    Buffers = 16,     // place chains that hold their buffers
    Reversed = 32,    // the list in reverse dependency order (without parents)
    Assigned = 64,    // an assignment a task, of the modes that follow the task
    Separate = 128,   // links only within groups of columns: parts that no link joins
};

// Columns of a group under Separate.
constexpr int kGroupColumns = 8;

// Rounds of tasks, one task a column each round, each on its column's place
// and chained there behind the task of the round before, linked to it and to
// a few tasks of other columns of earlier rounds: every round is one level
// of the dependency order, wide enough to share, and the walks of the start
// tasks cross one another.
struct WideProject {
    std::unique_ptr<CVexoDocBase> doc = std::make_unique<CVexoDocBase>();
    CProject* project = nullptr;

    WideProject(int columns, int rounds, unsigned extra, unsigned seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        AddYearEndCalendar(*doc, 2035);
        const std::vector<CPlace*> floors = MakeFloors(doc->GetPlaceArray(), (columns + 9) / 10, 10);
        project = new CProject;
        project->Name = L"Wide";
        doc->AddProject(project);
        project->StatusTime = 0;
        const TimeValue base = TIME::MakeTime(2025, 1, 7, 8);
        project->SummaryTask.MustStart = base;
        if (extra & Buffers) project->SummaryTask.BufferFlags |= 1;
        CTaskArray& tasks = project->Tasks;
        std::vector<CTask*> made;
        CTask* summary = nullptr;
        int childrenLeft = 0;
        int id = 1;
        for (int r = 0; r < rounds; ++r) {
            for (int c = 0; c < columns; ++c) {
                if ((extra & Parents) && childrenLeft == 0 && pick(20) == 0) {
                    summary = static_cast<CTask*>(tasks.NewElement());
                    summary->Id = id++;
                    tasks.InsertTask(summary, nullptr, tasks.GetLastRoot(), false, false);
                    childrenLeft = 2 + pick(4);
                }
                auto* t = static_cast<CTask*>(tasks.NewElement());
                t->Id = id++;
                t->Plan.Dur = 3600 * (1 + pick(40));
                if (childrenLeft > 0) {
                    t->Parent = summary;
                    tasks.InsertTask(t, nullptr, nullptr, false, false);
                    --childrenLeft;
                } else if (!(extra & Reversed)) {
                    tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), false, false);
                }
                ChainOnPlace(t, floors[static_cast<size_t>(c)], r > 0 ? made[made.size() - static_cast<size_t>(columns)] : nullptr);
                if (r > 0 && pick(5) == 0) t->StartBuffer.Seconds = 3600 * (1 + pick(8));
                const TimeValue day = base + 86400 * static_cast<int64_t>(pick(200));
                switch ((extra & Constraints) ? pick(25) : 99) {
                    case 0: t->MustStart = day; break;
                    case 1: t->StartNoEarlier = day; break;
                    case 2: t->FinishNoLater = day + 86400 * 20; break;
                    case 3:
                        if (r < 2) {
                            t->EditAct().Start = base + 86400 * static_cast<int64_t>(pick(5));
                            t->EditAct().Dur = 3600;
                        }
                        break;
                    default: break;
                }
                made.push_back(t);
            }
        }
        if (extra & Assigned) {
            for (CTask* t : made) {
                auto* a = static_cast<CRes*>(project->Assignments.NewElement());
                a->Id = t->Id;
                const int modes[] = {AmountMode::TasksStart, AmountMode::TasksDur, AmountMode::NoDur, AmountMode::TasksEnd};
                a->CalcDur = modes[pick(4)];
                a->Lead.Seconds = pick(4) == 0 ? 3600 * pick(8) : 0;
                project->Assignments.Add(a);
                t->AttachAssignment(a);
            }
        }
        if (extra & Reversed) {
            for (size_t i = made.size(); i-- > 0;) tasks.InsertTask(made[i], nullptr, tasks.GetLastRoot(), false, false);
        }
        // Links from earlier rounds only: no loops.
        int linkId = 0;
        auto link = [&](CTask* pred, CTask* succ) {
            auto* l = static_cast<CLink*>(project->Links.NewElement());
            l->Pred = pred;
            l->Succ = succ;
            l->Type = (extra & StartStart) && pick(3) == 0 ? LinkType::StartStart : LinkType::FinishStart;
            if (extra & Lags) GiveLag(*l, pick(6));
            l->Id = ++linkId;
            project->Links.Add(l);
        };
        const auto n = static_cast<int>(made.size());
        for (int i = columns; i < n; ++i) {
            link(made[static_cast<size_t>(i - columns)], made[static_cast<size_t>(i)]);
            for (int k = pick(3); k > 0; --k) {
                const int back = columns * (1 + pick(3)) + pick(columns) - columns / 2;
                if (back < columns || back > i) continue;
                if ((extra & Separate) && (i - back) % columns / kGroupColumns != i % columns / kGroupColumns) continue;
                link(made[static_cast<size_t>(i - back)], made[static_cast<size_t>(i)]);
            }
        }
    }
};

// On the given threads; with stepwise, every step at once, as the date
// rules run outside the run's order. Separate groups come in a project
// large enough for the threads to walk its parts side by side.
std::vector<int64_t> RunWith(int threads, unsigned extra, unsigned seed, bool stepwise = false) {
    WideProject w(96, (extra & Separate) ? 172 : 40, extra, seed);
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    const bool ordered = propagation::SetOrdering(!stepwise);
    ScriptedMessageHost host;
    std::vector<int64_t> r;
    // A first run from nothing, then one from the dates it left.
    for (int run = 0; run < 2; ++run) {
        w.project->Recalculate();
        const std::vector<int64_t> image = Image(*w.project);
        r.insert(r.end(), image.begin(), image.end());
        for (CBaseData* d : w.project->Links) r.push_back(static_cast<CLink*>(d)->Lag.Seconds);
    }
    propagation::SetOrdering(ordered);
    omp_set_num_threads(saved);
    return r;
}

// Each case on one thread, on several and step by step: the same image.
// Assignments that follow their task leave its duration alone, so that the
// run merges repeated steps; a list in reverse dependency order has the
// walks of the end tasks reach end tasks that come later in the list.
// Separate groups of columns make parts that the threads walk side by side.
TEST(RunWide, ThreadsAndStepByStepGiveTheDatesAndFloatsOfOneThread) {
    const unsigned cases[] = {
        Separate | StartStart | Lags,
        Separate | StartStart | Lags | Reversed,
        Separate | Assigned | Constraints,
        Separate | Buffers | Constraints,
        0,
        Lags,
        StartStart | Lags,
        StartStart | Lags | Reversed,
        Reversed,
        Assigned | Lags,
        Assigned | Constraints,
        Parents,
        Constraints,
        Buffers,
        StartStart | Lags | Parents | Constraints | Buffers,
    };
    // The separate groups (some 50,000 units of work) on a team, the others
    // on their caller alone.
    const ParallelScope separateOnATeam({.teamMinWork = 40000});
    for (unsigned extra : cases) {
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "extra " << extra << " seed " << seed);
            const std::vector<int64_t> one = RunWith(1, extra, seed);
            EXPECT_EQ(Differences(one, RunWith(1, extra, seed, true)), 0u);
            for (int threads : {3, 8}) EXPECT_EQ(Differences(one, RunWith(threads, extra, seed)), 0u) << threads << " threads";
        }
    }
}

// The projects above without separate groups are small enough that a run
// keeps to its caller whatever the thread setting; with that floor off they
// run on a team, and still give the image of one thread.
TEST(RunWide, SmallProjectsOnATeamGiveTheDatesAndFloatsOfOneThread) {
    for (unsigned extra : {0u, StartStart | Lags | Reversed, Assigned | Constraints, StartStart | Lags | Parents | Constraints | Buffers}) {
        SCOPED_TRACE(testing::Message() << "extra " << extra);
        const std::vector<int64_t> one = RunWith(1, extra, 1);
        const ParallelScope anySize({.teamMinWork = 0});
        EXPECT_EQ(Differences(one, RunWith(8, extra, 1)), 0u);
    }
}

// Every float the run leaves is what the task's own float rule gives once
// its successors have theirs: the rule applied task by task, from the tasks
// without successors back, to floats wiped beforehand, gives each task's
// free and total float and each link's float again. On one thread and on
// eight, over the whole list, side by side and by parts.
TEST(RunWide, FloatsAreTheTaskRuleFromTheLastSuccessorsBack) {
    const unsigned cases[] = {
        Separate | StartStart | Lags, Separate | Constraints | Buffers, 0, StartStart | Lags | Reversed, Parents, Constraints | Assigned,
    };
    for (unsigned extra : cases) {
        for (int threads : {1, 8}) {
            SCOPED_TRACE(testing::Message() << "extra " << extra << " threads " << threads);
            WideProject w(96, (extra & Separate) ? 172 : 40, extra, 5);
            CProject& p = *w.project;
            const int saved = omp_get_max_threads();
            omp_set_num_threads(threads);
            ScriptedMessageHost host;
            p.Recalculate();
            p.Recalculate();
            omp_set_num_threads(saved);
            std::vector<int64_t> run, rule;
            auto floats = [&](std::vector<int64_t>& into) {
                for (CBaseData* d : p.Tasks) {
                    into.push_back(static_cast<CTask*>(d)->FreeFloat.Seconds);
                    into.push_back(static_cast<CTask*>(d)->TotalFloat.Seconds);
                }
                for (CBaseData* d : p.Links) into.push_back(static_cast<CLink*>(d)->LinkFloat.Seconds);
            };
            floats(run);
            for (CBaseData* d : p.Tasks) static_cast<CTask*>(d)->FreeFloat.Seconds = static_cast<CTask*>(d)->TotalFloat.Seconds = -7;
            for (CBaseData* d : p.Links) static_cast<CLink*>(d)->LinkFloat.Seconds = -7;
            // Successors first: a task is done once every task it links to is.
            std::unordered_map<const CTask*, int> index;
            for (int i = 0; i < p.Tasks.GetSize(); ++i) index[static_cast<CTask*>(p.Tasks[i])] = i;
            auto indexOf = [&](const CTask* t) {
                const auto it = index.find(t);
                return it == index.end() ? -1 : it->second;
            };
            std::vector<uint8_t> state(static_cast<size_t>(p.Tasks.GetSize()), 0);
            std::vector<std::pair<CTask*, size_t>> path;
            for (CBaseData* d : p.Tasks) {
                auto* root = static_cast<CTask*>(d);
                if (state[static_cast<size_t>(indexOf(root))]) continue;
                path.push_back({root, 0});
                state[static_cast<size_t>(indexOf(root))] = 1;
                while (!path.empty()) {
                    auto& [t, next] = path.back();
                    if (next < t->Links.size()) {
                        CLink* l = t->Links[next++];
                        const int k = l->Pred == t && l->IsActive() ? indexOf(l->Succ) : -1;
                        if (k >= 0 && !state[static_cast<size_t>(k)]) {
                            state[static_cast<size_t>(k)] = 1;
                            path.push_back({l->Succ, 0});
                        }
                        continue;
                    }
                    t->CalcFloats();
                    path.pop_back();
                }
            }
            floats(rule);
            ASSERT_EQ(run.size(), rule.size());
            EXPECT_EQ(Differences(run, rule), 0u);
            EXPECT_TRUE(std::any_of(run.begin(), run.end(), [](int64_t f) { return f > 0; })) << "no task has float";
        }
    }
}

// The parts of the link table are the sets of tasks that links and place
// chains join, numbered in the order of their first tasks, as a flood over
// the project's links and chains finds them; separate groups of columns
// never share one.
TEST(RunWide, PartsAreWhatLinksAndChainsJoin) {
    size_t joined = 0;
    for (const bool separate : {true, false}) {
        WideProject w(96, 40, separate ? unsigned(Separate) : 0u, 3);
        CProject& p = *w.project;
        p.BuildTaskLinks(nullptr);
        const CRunLinks table(p);
        int32_t count = -1;
        const std::vector<int32_t>& part = table.Parts(count);
        const auto n = static_cast<size_t>(p.Tasks.GetSize());
        std::vector<std::vector<size_t>> next(n);
        auto indexOf = [&](const CTask* t) { return static_cast<size_t>(table.IndexOf(t)); };
        for (CBaseData* d : p.Links) {
            const auto* l = static_cast<CLink*>(d);
            next[indexOf(l->Pred)].push_back(indexOf(l->Succ));
            next[indexOf(l->Succ)].push_back(indexOf(l->Pred));
        }
        for (size_t i = 0; i < n; ++i) {
            if (const CTask* pp = static_cast<CTask*>(p.Tasks[static_cast<int>(i)])->PlacePred) {
                next[i].push_back(indexOf(pp));
                next[indexOf(pp)].push_back(i);
            }
        }
        std::vector<int32_t> want(n, -1);
        int32_t found = 0;
        for (size_t i = 0; i < n; ++i) {
            if (want[i] >= 0) continue;
            std::vector<size_t> todo{i};
            want[i] = found;
            while (!todo.empty()) {
                const size_t k = todo.back();
                todo.pop_back();
                for (size_t j : next[k]) {
                    if (want[j] < 0) {
                        want[j] = found;
                        todo.push_back(j);
                    }
                }
            }
            ++found;
        }
        EXPECT_EQ(count, found);
        EXPECT_EQ(part, want);
        if (separate) {
            EXPECT_GE(count, 96 / kGroupColumns);
            for (size_t i = 0; i < n; ++i) EXPECT_EQ(part[i], part[i % 96]) << "a part crosses the rounds of one column";
            for (size_t c = 1; c < 96; ++c) {
                if (c % kGroupColumns == 0) {
                    EXPECT_NE(part[c], part[c - 1]) << "a part crosses groups at column " << c;
                }
            }
        } else {
            joined = static_cast<size_t>(count);
        }
    }
    EXPECT_EQ(joined, 1u);
}

}  // namespace
}  // namespace lumora::test
