// The scheduling run carries changes on in dependency order; the dates and
// floats must be those of the propagation that runs every step at once.
#include <omp.h>

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "model/calendars/Calendar.h"
#include "model/schedule/project/DocumentBase.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/run/Propagation.h"
#include "model/schedule/run/RunLinks.h"
#include "model/schedule/tasks/Task.h"
#include "model/core/Time.h"
#include "platform/Messages.h"

#include "GeneratedProject.h"
#include "RunImage.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {
namespace {

// Tasks on 40 places with place chains and buffers, summaries with
// sub-tasks, links of all four types with lags in seconds and in shares of
// the predecessor, fixed and bounded starts and finishes, and progress.
struct MixedProject {
    std::unique_ptr<CVexoDocBase> doc = std::make_unique<CVexoDocBase>();
    CProject* project = nullptr;

    explicit MixedProject(int taskCount, unsigned seed, unsigned mask = ~0u) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        AddYearEndCalendar(*doc, 2032);
        const std::vector<CPlace*> floors = MakeFloors(doc->GetPlaceArray(), 8, 5);
        project = new CProject;
        project->Name = L"Mixed";
        doc->AddProject(project);
        project->StatusTime = 0;
        project->SummaryTask.MustStart = TIME::MakeTime(2025, 1, 7, 8);
        project->SummaryTask.BufferFlags |= 1;
        const TimeValue base = TIME::MakeTime(2025, 1, 7, 8);
        CTaskArray& tasks = project->Tasks;
        std::vector<CTask*> leaves;
        std::vector<CTask*> lastOnPlace(floors.size(), nullptr);
        int id = 1;
        CTask* summary = nullptr;
        int childrenLeft = 0;
        for (int i = 0; i < taskCount; ++i) {
            auto* t = static_cast<CTask*>(tasks.NewElement());
            t->Id = id++;
            t->Plan.Dur = 3600 * (1 + pick(40));
            if ((mask & 1) && childrenLeft == 0 && pick(25) == 0) {
                // A summary with a few sub-tasks after it.
                auto* s = static_cast<CTask*>(tasks.NewElement());
                s->Id = id++;
                tasks.InsertTask(s, nullptr, tasks.GetLastRoot(), false, false);
                summary = s;
                childrenLeft = 2 + pick(4);
            }
            if (childrenLeft > 0) {
                t->Parent = summary;
                tasks.InsertTask(t, nullptr, nullptr, false, false);
                --childrenLeft;
            } else {
                tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), false, false);
            }
            const size_t p = static_cast<size_t>(pick(static_cast<int>(floors.size())));
            t->PlaceCache = floors[p];
            t->PlaceId = floors[p]->Id;
            if (CTask* prev = lastOnPlace[p]; (mask & 2) && prev && pick(4) != 0) {
                t->PlacePred = prev;
                prev->PlaceSucc = t;
                t->BufferFlags |= 1;
                prev->BufferFlags |= 1;
                if (pick(3) == 0) prev->PctBuffer.Value = 0.25 * (1 + pick(3));
                if (pick(4) == 0) t->StartBuffer.Seconds = 3600 * (1 + pick(8));
                if (pick(6) == 0) prev->EndBuffer.Seconds = 3600 * (1 + pick(8));
            }
            lastOnPlace[p] = t;
            const TimeValue day = base + 86400 * static_cast<int64_t>(pick(300));
            switch ((mask & 4) ? pick(30) : 99) {
                case 0: t->MustStart = day; break;
                case 1: t->StartNoEarlier = day; break;
                case 2: t->StartNoLater = day; break;
                case 3: t->FinishNoEarlier = day + 86400 * 3; break;
                case 4: t->FinishNoLater = day + 86400 * 20; break;
                case 5: t->MustFinish = day + 86400 * 5; break;
                case 6:
                    if (i < taskCount / 10) {
                        t->EditAct().Start = base + 86400 * static_cast<int64_t>(pick(10));
                        t->EditAct().Dur = 3600;
                    }
                    break;
                default: break;
            }
            leaves.push_back(t);
        }
        // Links to earlier tasks only: no loops.
        int linkId = 0;
        for (size_t i = 1; i < leaves.size(); ++i) {
            const int count = pick(4);
            for (int k = 0; k < count; ++k) {
                const size_t back = 1 + static_cast<size_t>(pick(k == 0 ? 3 : 200));
                if (back > i) continue;
                auto* l = static_cast<CLink*>(project->Links.NewElement());
                l->Pred = leaves[i - back];
                l->Succ = leaves[i];
                l->Type = (mask & 8) ? 1 + pick(4) : ((mask & 32) ? 1 + pick(2) : ((mask & 64) ? 2 * (1 + pick(2)) : 2));
                if (mask & 16) GiveLag(*l, pick(6));
                l->Id = ++linkId;
                project->Links.Add(l);
            }
        }
    }
};

// Parts of the mix, so that the shapes the run orders can be tested alone.
enum Mix : unsigned {
    Summaries = 1,
    Buffers = 2,
    Constraints = 4,  // fixed and bounded dates, progress
    AllLinkTypes = 8,
    Lags = 16,
    StartLinks = 32,  // start-start and finish-start
    Everything = ~0u,
};

struct Runs {
    std::vector<int64_t> image;  // after the first run, then after a second
    int64_t steps = 0;
    int64_t events = 0;  // steps asked for and run, orders opened and closed
};

Runs TwoRuns(int tasks, unsigned seed, bool ordered, bool alap, unsigned mix, bool shortcuts = true) {
    const bool was = propagation::SetOrdering(ordered);
    const bool wasShort = propagation::SetShortcuts(shortcuts);
    MixedProject m(tasks, seed, mix);
    if (alap) m.project->SummaryTask.ALAP = 1;
    ScriptedMessageHost host;
    Runs r;
    const int64_t steps = propagation::StepsRun();
    const int64_t events = propagation::Events();
    m.project->Recalculate();
    r.image = Image(*m.project);
    m.project->Recalculate();
    r.steps = propagation::StepsRun() - steps;
    r.events = propagation::Events() - events;
    const std::vector<int64_t> second = Image(*m.project);
    r.image.insert(r.image.end(), second.begin(), second.end());
    propagation::SetShortcuts(wasShort);
    propagation::SetOrdering(was);
    return r;
}

// The full mix, where the run keeps the step-by-step propagation, and the
// shapes that it runs in dependency order, which must take fewer steps.
TEST(RunOrder, SameDatesAndFloatsAsStepByStepPropagation) {
    struct Case {
        unsigned mix;
        unsigned seed;
        bool alap;
        bool ordered;
    };
    const Case cases[] = {
        {Everything, 1, false, false},
        {Everything, 2, false, false},
        {Everything, 3, true, false},
        {Buffers, 4, false, true},
        {Buffers, 11, false, true},
        {Buffers | StartLinks, 5, false, true},
        {Buffers | Summaries | Lags | StartLinks, 12, false, true},
        {Buffers | Constraints, 13, false, false},
        {Summaries | Constraints | Lags | StartLinks, 6, false, true},
        {Summaries | Lags, 7, false, true},
        {Constraints | Lags, 8, false, true},
    };
    for (const Case& c : cases) {
        const Runs stepwise = TwoRuns(1500, c.seed, false, c.alap, c.mix);
        const Runs ordered = TwoRuns(1500, c.seed, true, c.alap, c.mix);
        EXPECT_EQ(Differences(stepwise.image, ordered.image), 0u) << "mix " << c.mix << " seed " << c.seed;
        if (c.ordered) EXPECT_LT(ordered.steps, stepwise.steps) << "mix " << c.mix;
        else EXPECT_EQ(ordered.steps, stepwise.steps) << "mix " << c.mix;
    }
}

// A task that dates itself is not dated again, nor are its finish-based
// links pushed again, while nothing has changed since: the dates are those
// of doing every repeat, in both forms of propagation, and the ordered run
// of a shape that merges repeats asks for fewer steps.
TEST(RunOrder, SkippedRepeatsKeepTheDates) {
    struct Case {
        unsigned mix;
        unsigned seed;
        bool alap;
        bool fewerAsked;  // ordered, with repeats merged
    };
    const Case cases[] = {
        {Everything, 1, false, false},
        {Everything, 3, true, false},
        {Buffers, 4, false, true},
        {Buffers | Constraints, 13, false, false},
        {Constraints | Lags, 8, false, false},
        {Lags, 9, false, true},
        {Summaries | Lags, 7, false, false},
    };
    for (const Case& c : cases) {
        for (bool ordered : {false, true}) {
            const Runs full = TwoRuns(1500, c.seed, ordered, c.alap, c.mix, false);
            const Runs skipping = TwoRuns(1500, c.seed, ordered, c.alap, c.mix, true);
            EXPECT_EQ(Differences(full.image, skipping.image), 0u) << "mix " << c.mix << " seed " << c.seed << " ordered " << ordered;
            EXPECT_EQ(skipping.steps, full.steps) << "mix " << c.mix << " ordered " << ordered;
            if (ordered && c.fewerAsked) {
                EXPECT_LT(skipping.events, full.events) << "mix " << c.mix;
            }
        }
    }
}

// Two spans of a link table hold the same ends in the same order.
bool SameEnds(CRunLinks::Span a, CRunLinks::Span b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        const CRunLinks::End &x = a.First[k], &y = b.First[k];
        if (x.Link != y.Link || x.Other != y.Other || x.OtherIndex != y.OtherIndex || x.Type != y.Type) return false;
    }
    return true;
}

// The run's link table holds, for each task, the active links of its own
// list that come in and go out, in list order, with the other end's place
// in the task list; both ways of reading it agree while the tasks' lists are
// fresh.
TEST(RunLinks, HoldsEachTasksActiveLinksInListOrder) {
    MixedProject m(400, 21);
    CProject& p = *m.project;
    p.BuildTaskLinks(nullptr);
    // A link to the summary task, and one marked deleted after the lists
    // were built: the first has no place in the list, the second is left out.
    auto* toSummary = static_cast<CLink*>(p.Links.NewElement());
    toSummary->Pred = static_cast<CTask*>(p.Tasks[5]);
    toSummary->Succ = &p.SummaryTask;
    toSummary->Type = LinkType::FinishFinish;
    p.Links.Add(toSummary);
    p.BuildTaskLinks(nullptr);
    const CRunLinks fresh(p, CRunLinks::Source::LinkList);
    auto* dropped = static_cast<CLink*>(p.Links[3]);
    dropped->DeletedMark = 1;
    const CRunLinks table(p, CRunLinks::Source::TaskLists);
    dropped->DeletedMark = 0;

    auto indexOf = [&](const CTask* t) {
        for (int i = 0; i < p.Tasks.GetSize(); ++i) {
            if (p.Tasks[i] == t) return i;
        }
        return -1;
    };
    size_t seen = 0;
    bool summarySeen = false;
    for (int i = 0; i < p.Tasks.GetSize(); ++i) {
        auto* t = static_cast<CTask*>(p.Tasks[i]);
        EXPECT_EQ(table.IndexOf(t), i);
        std::vector<CRunLinks::End> in, out;
        for (CLink* l : t->Links) {
            if (l == dropped) continue;
            if (l->Succ == t) in.push_back({l, l->Pred, indexOf(l->Pred), l->Type});
            if (l->Pred == t) out.push_back({l, l->Succ, indexOf(l->Succ), l->Type});
        }
        const CRunLinks::Span wantIn{in.data(), in.data() + in.size()};
        const CRunLinks::Span wantOut{out.data(), out.data() + out.size()};
        EXPECT_TRUE(SameEnds(table.Incoming(i), wantIn)) << "task " << i;
        EXPECT_TRUE(SameEnds(table.Outgoing(i), wantOut)) << "task " << i;
        for (const CRunLinks::End& e : table.Outgoing(i)) summarySeen = summarySeen || (e.Link == toSummary && e.OtherIndex == -1);
        seen += in.size();
        // The dropped link is in the fresh table only.
        const bool hasDropped = dropped->Pred == t || dropped->Succ == t;
        if (!hasDropped) {
            EXPECT_TRUE(SameEnds(fresh.Incoming(i), table.Incoming(i))) << "task " << i;
            EXPECT_TRUE(SameEnds(fresh.Outgoing(i), table.Outgoing(i))) << "task " << i;
        } else {
            EXPECT_EQ(fresh.Incoming(i).size() + fresh.Outgoing(i).size(), table.Incoming(i).size() + table.Outgoing(i).size() + 1);
        }
    }
    EXPECT_GT(seen, 300u);
    EXPECT_TRUE(summarySeen);
    EXPECT_EQ(table.IndexOf(&p.SummaryTask), -1);
    EXPECT_FALSE(table.LinkActive(3));
    EXPECT_TRUE(fresh.LinkActive(3));
}

// A table too large for one thread to read alone, read from the link list
// with any number of threads: the table that the tasks' own lists give,
// with the same active links, ranks and loops. Besides the mixed links: a
// link to the summary task and one from it, one marked deleted after the
// lists were built and one to another project's task.
TEST(RunLinks, ReadFromTheLinkListWithAnyThreadsAsTheTasksListsGiveIt) {
    MixedProject m(20000, 24);
    CProject& p = *m.project;
    auto* other = new CProject;
    m.doc->AddProject(other);
    auto* foreign = static_cast<CTask*>(other->Tasks.NewElement());
    other->Tasks.InsertTask(foreign, nullptr, nullptr, false, false);
    auto add = [&](CTask* pred, CTask* succ) {
        auto* l = static_cast<CLink*>(p.Links.NewElement());
        l->Pred = pred;
        l->Succ = succ;
        l->Type = LinkType::FinishFinish;
        p.Links.Add(l);
        return l;
    };
    add(static_cast<CTask*>(p.Tasks[5]), &p.SummaryTask);
    add(&p.SummaryTask, static_cast<CTask*>(p.Tasks[11]));
    add(static_cast<CTask*>(p.Tasks[9]), foreign);
    p.BuildTaskLinks(nullptr);
    static_cast<CLink*>(p.Links[3])->DeletedMark = 1;
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    const CRunLinks lists(p, CRunLinks::Source::TaskLists);
    const std::vector<int64_t> ranks = lists.DependencyRanks();
    omp_set_num_threads(saved);
    ASSERT_GT(lists.LinkCount(), 2 * 8192) << "the table must be large enough for a team";
    // The deleted link stays in the tasks' lists, and the reading from them
    // leaves it out.
    for (int threads : {1, 2, 3, 8}) {
        omp_set_num_threads(threads);
        static_cast<CLink*>(p.Links[3])->DeletedMark = 0;
        p.BuildTaskLinks(nullptr);
        static_cast<CLink*>(p.Links[3])->DeletedMark = 1;
        const CRunLinks read(p, CRunLinks::Source::LinkList);
        const std::vector<int64_t> readRanks = read.DependencyRanks();
        omp_set_num_threads(saved);
        ASSERT_EQ(read.TaskCount(), lists.TaskCount());
        ASSERT_EQ(read.LinkCount(), lists.LinkCount());
        size_t differing = 0;
        for (int i = 0; i < read.TaskCount(); ++i) {
            if (!SameEnds(read.Incoming(i), lists.Incoming(i)) || !SameEnds(read.Outgoing(i), lists.Outgoing(i))) ++differing;
        }
        EXPECT_EQ(differing, 0u) << threads << " threads";
        for (int j = 0; j < read.LinkCount(); ++j) {
            ASSERT_EQ(read.LinkActive(j), lists.LinkActive(j)) << "link " << j << ", " << threads << " threads";
            ASSERT_EQ(read.LinkFromListTask(j), lists.LinkFromListTask(j)) << "link " << j << ", " << threads << " threads";
        }
        EXPECT_FALSE(read.LinkActive(3));
        EXPECT_FALSE(read.OutgoingCoverLinkList()) << "the summary's link has its predecessor outside the list";
        EXPECT_EQ(readRanks, ranks) << threads << " threads";
        EXPECT_EQ(read.HasLoops(), lists.HasLoops());
    }
}

// In the dependency ranks a task follows the predecessors of its links and
// its place predecessor.
TEST(RunLinks, RanksFollowLinksAndPlaceChains) {
    MixedProject m(400, 22);
    CProject& p = *m.project;
    p.BuildTaskLinks(nullptr);
    const CRunLinks table(p);
    const std::vector<int64_t>& rank = table.DependencyRanks();
    ASSERT_EQ(rank.size(), static_cast<size_t>(p.Tasks.GetSize()));
    std::vector<int64_t> sorted(rank);
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], static_cast<int64_t>(i));
    size_t checked = 0;
    for (int i = 0; i < p.Tasks.GetSize(); ++i) {
        auto* t = static_cast<CTask*>(p.Tasks[i]);
        for (const CRunLinks::End& e : table.Incoming(i)) {
            if (e.OtherIndex < 0) continue;
            EXPECT_LT(rank[static_cast<size_t>(e.OtherIndex)], rank[static_cast<size_t>(i)]);
            ++checked;
        }
        if (t->PlacePred) {
            EXPECT_LT(rank[static_cast<size_t>(table.IndexOf(t->PlacePred))], rank[static_cast<size_t>(i)]);
            ++checked;
        }
    }
    EXPECT_GT(checked, 300u);
}

// Tasks that links and place chains join, directly or through others, share
// a part, numbered in the order of their first task in the list; a link to a
// task outside the list leaves no parts.
TEST(RunLinks, PartsFollowLinksAndPlaceChains) {
    struct Case {
        const char* name;
        int tasks;
        std::vector<std::pair<int, int>> links;   // predecessor, successor; -1: the summary task
        std::vector<std::pair<int, int>> chains;  // place predecessor, place successor
        std::vector<std::pair<int, int>> onlySucc;  // a place successor that does not name its predecessor
        std::vector<int32_t> parts;               // none: no parts
    };
    const Case cases[] = {
        {"alone", 3, {}, {}, {}, {0, 1, 2}},
        {"a later predecessor", 3, {{2, 0}}, {}, {}, {0, 1, 0}},
        {"two chains of links", 5, {{0, 3}, {1, 2}, {3, 4}}, {}, {}, {0, 1, 1, 0, 0}},
        {"through a third task", 4, {{0, 2}, {3, 2}}, {}, {}, {0, 1, 0, 0}},
        {"a place chain", 4, {{0, 2}}, {{1, 3}}, {}, {0, 1, 0, 1}},
        {"a one-sided place chain", 3, {}, {}, {{0, 2}}, {0, 1, 0}},
        {"a loop", 3, {{0, 1}, {1, 0}}, {}, {}, {0, 0, 1}},
        {"a link to the summary", 3, {{1, -1}}, {}, {}, {}},
        {"a link from the summary", 3, {{-1, 2}}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVexoDocBase doc;
        AddYearEndCalendar(doc, 2030);
        auto* project = new CProject;
        doc.AddProject(project);
        CTaskArray& tasks = project->Tasks;
        std::vector<CTask*> made;
        for (int i = 0; i < c.tasks; ++i) {
            auto* t = static_cast<CTask*>(tasks.NewElement());
            t->Id = i + 1;
            t->Plan.Dur = 3600;
            tasks.InsertTask(t, nullptr, tasks.GetLastRoot(), false, false);
            made.push_back(t);
        }
        auto task = [&](int k) { return k < 0 ? &project->SummaryTask : made[static_cast<size_t>(k)]; };
        int id = 0;
        for (const auto& [pred, succ] : c.links) {
            auto* l = static_cast<CLink*>(project->Links.NewElement());
            l->Pred = task(pred);
            l->Succ = task(succ);
            l->Type = LinkType::FinishStart;
            l->Id = ++id;
            project->Links.Add(l);
        }
        for (const auto& [pred, succ] : c.chains) {
            made[static_cast<size_t>(succ)]->PlacePred = made[static_cast<size_t>(pred)];
            made[static_cast<size_t>(pred)]->PlaceSucc = made[static_cast<size_t>(succ)];
        }
        for (const auto& [pred, succ] : c.onlySucc) made[static_cast<size_t>(pred)]->PlaceSucc = made[static_cast<size_t>(succ)];
        project->BuildTaskLinks(nullptr);
        // Read with the ranks on several threads, on its own on one.
        const int saved = omp_get_max_threads();
        for (int threads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            omp_set_num_threads(threads);
            const CRunLinks table(*project);
            table.DependencyRanks();
            int32_t count = -1;
            const std::vector<int32_t>& part = table.Parts(count);
            if (c.parts.empty()) {
                EXPECT_EQ(count, 0);
                continue;
            }
            EXPECT_EQ(count, *std::max_element(c.parts.begin(), c.parts.end()) + 1);
            EXPECT_EQ(part, c.parts);
            // A second question gives the same answer.
            int32_t again = -1;
            EXPECT_EQ(table.Parts(again), c.parts);
            EXPECT_EQ(again, count);
        }
        omp_set_num_threads(saved);
    }
}

// A scripted propagation for the queue: step k (its Time) records itself
// and asks for the steps that the script lists for it; its rank is
// script.rank[k].
struct QueueScript {
    std::vector<int64_t> rank;
    std::vector<std::vector<int>> asks;
    int throwAt = -1;
    std::vector<int> ran;
};

QueueScript* g_script = nullptr;

void RunScripted(const propagation::Step& s) {
    const auto k = static_cast<size_t>(s.Time);
    g_script->ran.push_back(static_cast<int>(k));
    if (static_cast<int>(k) == g_script->throwAt) throw std::runtime_error("scripted");
    for (int next : g_script->asks[k]) propagation::Propagate(propagation::Step{&RunScripted, nullptr, nullptr, next, false});
}

int64_t ScriptRank(const void*, const propagation::Step& s) { return g_script->rank[static_cast<size_t>(s.Time)]; }

// Runs step 0 and what it asks for under an order with the given bound of
// ranks (0: unbounded), merging repeated steps when asked.
std::vector<int> RunScript(QueueScript& script, int64_t ranks, bool merge = false) {
    g_script = &script;
    script.ran.clear();
    propagation::Order order{nullptr, &ScriptRank, ranks};
    order.MergeRepeats = merge;
    propagation::Ordered(order, [] { propagation::Propagate(propagation::Step{&RunScripted, nullptr, nullptr, 0, false}); });
    g_script = nullptr;
    return script.ran;
}

// The queue of bounded ranks takes the steps in the order of the unbounded
// one: lowest rank first, and within a rank in the order asked for, also
// for steps asked for below the rank under way and over ranks far apart.
TEST(RunOrderQueue, BoundedRanksKeepTheOrderOfTheHeap) {
    struct Case {
        const char* name;
        int steps;
        int64_t ranks;  // the bound; every rank below it
        unsigned seed;
    };
    const Case cases[] = {
        {"few ranks, many steps each", 400, 3, 1},
        {"one word of ranks", 300, 64, 2},
        {"ranks over many words", 3000, 5000, 3},
        {"ranks over the upper level", 6000, 300000, 4},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(c.seed);
        QueueScript script;
        script.rank.resize(static_cast<size_t>(c.steps));
        script.asks.resize(static_cast<size_t>(c.steps));
        for (int k = 0; k < c.steps; ++k) {
            script.rank[static_cast<size_t>(k)] = static_cast<int64_t>(rng() % static_cast<unsigned>(c.ranks));
            // Each step is asked for once, by an earlier one.
            if (k > 0) script.asks[rng() % static_cast<unsigned>(k)].push_back(k);
        }
        const std::vector<int> heap = RunScript(script, 0);
        const std::vector<int> buckets = RunScript(script, c.ranks);
        ASSERT_EQ(heap.size(), static_cast<size_t>(c.steps)) << c.name;
        EXPECT_EQ(buckets, heap) << c.name;
    }
    // A hand-worked order: 0 (rank 5) asks for 1 (rank 7), 2 (rank 7) and
    // 3 (rank 2); 3 asks for 4 (rank 7) and 5 (rank 0).
    QueueScript hand;
    hand.rank = {5, 7, 7, 2, 7, 0};
    hand.asks = {{1, 2, 3}, {}, {}, {4, 5}, {}, {}};
    EXPECT_EQ(RunScript(hand, 8), (std::vector<int>{0, 3, 5, 1, 2, 4}));
    EXPECT_EQ(RunScript(hand, 0), (std::vector<int>{0, 3, 5, 1, 2, 4}));
}

// With repeats merged, a step asked for while the same step still waits
// runs once; a step asked for again after it ran runs again.
TEST(RunOrderQueue, RepeatsMergeOnlyWhileTheyWait) {
    struct Case {
        const char* name;
        std::vector<int64_t> rank;
        std::vector<std::vector<int>> asks;
        std::vector<int> merged, kept;
    };
    const Case cases[] = {
        {"asked twice by one step", {0, 1}, {{1, 1}, {}}, {0, 1}, {0, 1, 1}},
        {"asked by two steps of one rank", {0, 1, 1, 2}, {{1, 2}, {3}, {3}, {}}, {0, 1, 2, 3}, {0, 1, 2, 3, 3}},
        {"asked again after it ran", {0, 1, 2}, {{1, 2}, {}, {1}}, {0, 1, 2, 1}, {0, 1, 2, 1}},
        {"other steps of the same rank", {0, 1, 1}, {{1, 2, 1, 2}, {}, {}}, {0, 1, 2}, {0, 1, 2, 1, 2}},
        {"the repeat between two others of its rank", {0, 1, 1, 1}, {{1, 2, 3, 2}, {}, {}, {}}, {0, 1, 2, 3}, {0, 1, 2, 3, 2}},
    };
    for (const Case& c : cases) {
        QueueScript script;
        script.rank = c.rank;
        script.asks = c.asks;
        EXPECT_EQ(RunScript(script, 4, true), c.merged) << c.name;
        EXPECT_EQ(RunScript(script, 4, false), c.kept) << c.name;
    }
}

// A step that throws leaves no step behind: the next order starts empty.
TEST(RunOrderQueue, AThrowingStepLeavesTheQueueEmpty) {
    QueueScript script;
    script.rank = {0, 3, 1, 2};
    script.asks = {{1, 2, 3}, {}, {}, {}};
    script.throwAt = 2;
    EXPECT_THROW(RunScript(script, 4), std::runtime_error);
    EXPECT_EQ(script.ran, (std::vector<int>{0, 2}));
    script.throwAt = -1;
    script.asks = {{}, {}, {}, {}};
    EXPECT_EQ(RunScript(script, 4), (std::vector<int>{0}));
}

// The run reads its link table into the storage of the project's previous
// run; what it reads after links, tasks and ends changed is what a table
// read afresh holds.
TEST(RunLinks, KeptStorageReadsAgainAsAFreshTable) {
    MixedProject m(600, 23);
    CProject& p = *m.project;
    ScriptedMessageHost host;
    p.Recalculate();
    ASSERT_NE(p.RunLinkStorage, nullptr);
    const CRunLinks* kept = p.RunLinkStorage.get();
    // Fewer links, one more task with a link to it, and one link marked
    // deleted after the tasks' lists were built.
    for (int j = p.Links.GetSize() - 1; j >= 0; j -= 3) p.DeleteLink(static_cast<CLink*>(p.Links[j]));
    auto* added = static_cast<CTask*>(p.Tasks.NewElement());
    added->Id = 100000;
    p.Tasks.InsertTask(added, nullptr, p.Tasks.GetLastRoot(), false, false);
    auto* toAdded = static_cast<CLink*>(p.Links.NewElement());
    toAdded->Pred = static_cast<CTask*>(p.Tasks[7]);
    toAdded->Succ = added;
    toAdded->Type = LinkType::FinishStart;
    p.Links.Add(toAdded);
    p.BuildTaskLinks(nullptr);
    static_cast<CLink*>(p.Links[1])->DeletedMark = 1;

    const CRunLinks fresh(p, CRunLinks::Source::LinkList);
    const CRunLinks::Scope scope(p, CRunLinks::Source::LinkList);
    const CRunLinks& again = scope.Get();
    EXPECT_EQ(&again, kept);
    ASSERT_EQ(again.TaskCount(), fresh.TaskCount());
    ASSERT_EQ(again.LinkCount(), fresh.LinkCount());
    for (int i = 0; i < fresh.TaskCount(); ++i) {
        EXPECT_EQ(again.TaskAt(i), fresh.TaskAt(i));
        EXPECT_TRUE(SameEnds(again.Incoming(i), fresh.Incoming(i))) << "task " << i;
        EXPECT_TRUE(SameEnds(again.Outgoing(i), fresh.Outgoing(i))) << "task " << i;
    }
    for (int j = 0; j < fresh.LinkCount(); ++j) EXPECT_EQ(again.LinkActive(j), fresh.LinkActive(j)) << "link " << j;
    EXPECT_EQ(again.DependencyRanks(), fresh.DependencyRanks());
    EXPECT_EQ(again.Incoming(again.IndexOf(added)).size(), 1u);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// One edit by kind, at the places a and b pick; the same numbers give the
// same edit in two projects built alike. Some change a link or a task's
// list in place, as no edit command should, without telling the project.
// With loops, a link's predecessor may move to any task, and may close one.
void EditForRun(CProject& p, int kind, unsigned a, unsigned b, bool loops) {
    const int nt = p.Tasks.GetSize(), nl = p.Links.GetSize();
    auto* t = static_cast<CTask*>(p.Tasks[static_cast<int>(a % static_cast<unsigned>(nt))]);
    auto* other = static_cast<CTask*>(p.Tasks[static_cast<int>(b % static_cast<unsigned>(nt))]);
    CLink* l = nl ? static_cast<CLink*>(p.Links[static_cast<int>(b % static_cast<unsigned>(nl))]) : nullptr;
    switch (kind) {
        case 0:
            if (l) l->Type = l->Type == LinkType::FinishStart ? LinkType::StartStart : LinkType::FinishStart;
            break;
        case 1:
            if (l && t != l->Succ && (loops || t->ListMark < l->Succ->ListMark)) l->Pred = t;
            break;
        case 2:
            if (l) p.DeleteLink(l);
            break;
        case 3: {
            if (t == other) break;
            auto* added = static_cast<CLink*>(p.Links.NewElement());
            added->Id = 1000000 + static_cast<int>(a % 100000);
            added->Pred = t->ListMark < other->ListMark ? t : other;
            added->Succ = added->Pred == t ? other : t;
            added->Type = LinkType::FinishStart;
            p.Links.Add(added);
            break;
        }
        case 4:
            if (CTask* s = t->PlaceSucc) {
                if (s->PlacePred == t) s->PlacePred = nullptr;
                t->PlaceSucc = nullptr;
            }
            break;
        case 11:
            // Out of its place chain, which closes behind it.
            if (CTask *pred = t->PlacePred, *succ = t->PlaceSucc; pred && succ && pred->PlaceSucc == t && succ->PlacePred == t) {
                pred->PlaceSucc = succ;
                succ->PlacePred = pred;
                t->PlacePred = t->PlaceSucc = nullptr;
            }
            break;
        case 5: t->Plan.Dur = 3600 * (1 + static_cast<int64_t>(b % 40)); break;
        case 6:
            if (l) l->Forced = !l->Forced;
            break;
        case 7: {
            auto* added = static_cast<CTask*>(p.Tasks.NewElement());
            added->Id = 2000000 + static_cast<int>(a % 100000);
            added->Plan.Dur = 3600 * 8;
            p.Tasks.InsertTask(added, nullptr, p.Tasks.GetLastRoot(), false, false);
            auto* toAdded = static_cast<CLink*>(p.Links.NewElement());
            toAdded->Id = 3000000 + static_cast<int>(a % 100000);
            toAdded->Pred = t;
            toAdded->Succ = added;
            toAdded->Type = LinkType::FinishStart;
            p.Links.Add(toAdded);
            break;
        }
        case 8: t->ListMark = 0; break;
        case 9: t->Links.clear(); break;
        default: break;
    }
}

// A run keeps the last run's link table, its ranks and parts while nothing
// they were read from has changed. After each of many random edits, of the
// kinds that change what the table holds and of those that leave it, the
// run gives what it gives on tables and task lists built afresh, and the
// kept table is the fresh one.
// Both projects of a case are built alike; the second forgets its table and
// its tasks' lists before each run.
template <class Built>
void KeepTableThroughEdits(Built& kept, Built& fresh, int edits, bool closeLoops) {
    CProject& p = *kept.project;
    ScriptedMessageHost host;
    p.Recalculate();
    fresh.project->Recalculate();
    std::mt19937 rng(7);
    int held = 0, loops = 0;
    for (int step = 0; step < edits; ++step) {
        // Every other edit leaves the structure alone.
        const int kind = step % 2 ? static_cast<int>(rng() % 12) : 5 + 5 * static_cast<int>(rng() % 2);
        const unsigned a = rng(), b = rng();
        EditForRun(p, kind, a, b, closeLoops);
        EditForRun(*fresh.project, kind, a, b, closeLoops);
        if (p.LinksCurrent() && p.RunLinkStorage && p.RunLinkStorage->Holds(p)) ++held;
        fresh.project->RunLinkStorage.reset();
        fresh.project->LinksChanged();
        p.Recalculate();
        fresh.project->Recalculate();
        ASSERT_EQ(Differences(Image(p), Image(*fresh.project)), 0u) << "edit " << step << " of kind " << kind;
        const CRunLinks& table = *p.RunLinkStorage;
        const CRunLinks read(p, CRunLinks::Source::LinkList);
        ASSERT_EQ(table.TaskCount(), read.TaskCount());
        ASSERT_EQ(table.LinkCount(), read.LinkCount());
        for (int i = 0; i < read.TaskCount(); ++i) {
            ASSERT_TRUE(SameEnds(table.Incoming(i), read.Incoming(i))) << "edit " << step << ", task " << i;
            ASSERT_TRUE(SameEnds(table.Outgoing(i), read.Outgoing(i))) << "edit " << step << ", task " << i;
        }
        for (int j = 0; j < read.LinkCount(); ++j) ASSERT_EQ(table.LinkActive(j), read.LinkActive(j)) << "edit " << step;
        ASSERT_EQ(table.DependencyRanks(), read.DependencyRanks()) << "edit " << step;
        ASSERT_EQ(table.HasLoops(), read.HasLoops());
        loops += read.HasLoops();
        int32_t keptParts = 0, readParts = 0;
        ASSERT_EQ(table.Parts(keptParts), read.Parts(readParts)) << "edit " << step;
        ASSERT_EQ(keptParts, readParts);
        // Each task's own list as a build gives it.
        std::vector<std::vector<CLink*>> lists(static_cast<size_t>(read.TaskCount()));
        for (CBaseData* e : p.Links) {
            auto* l = static_cast<CLink*>(e);
            if (!l->IsActive()) continue;
            lists[static_cast<size_t>(read.IndexOf(l->Pred))].push_back(l);
            if (l->Succ != l->Pred) lists[static_cast<size_t>(read.IndexOf(l->Succ))].push_back(l);
        }
        for (int i = 0; i < read.TaskCount(); ++i) ASSERT_EQ(read.TaskAt(i)->Links, lists[static_cast<size_t>(i)]) << "edit " << step;
    }
    // The edits that leave the structure alone kept the table.
    EXPECT_GE(held, edits / 3);
    if (closeLoops) EXPECT_GT(loops, 0);
}

TEST(RunLinks, KeptTableRunsAsFreshTablesAfterEachEdit) {
    {
        MixedProject kept(400, 31), fresh(400, 31);
        KeepTableThroughEdits(kept, fresh, 160, false);
    }
    // A run over a loop takes long: a small project for edits that close one.
    {
        MixedProject kept(80, 37), fresh(80, 37);
        KeepTableThroughEdits(kept, fresh, 60, true);
    }
    // Large enough that a team reads the table and checks it.
    const int saved = omp_get_max_threads();
    omp_set_num_threads(4);
    GeneratedProject kept(20000), fresh(20000);
    KeepTableThroughEdits(kept, fresh, 16, false);
    omp_set_num_threads(saved);
}

}  // namespace
}  // namespace lumora::test
