// The project's link operations: the refusals of AddLink, deletion by id,
// the loop test without keeping the link and the chains through links.
#include <omp.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "GeneratedProject.h"
#include "TaskFixture.h"

namespace lumora::test {
namespace {

class ProjectLinksTest : public TaskTest {
protected:
    CLink* NewLink(CTask* pred, CTask* succ, int type = LinkType::FinishStart, bool forced = false) {
        auto* l = static_cast<CLink*>(project->Links.NewElement());
        l->Pred = pred;
        l->Succ = succ;
        l->Type = type;
        l->Forced = forced ? 1 : 0;
        return l;
    }
    static bool Holds(const std::vector<CTask*>& chain, const CTask* t) {
        return std::find(chain.begin(), chain.end(), t) != chain.end();
    }
};

// The loop search over a whole link list answers what a plain search of the
// same moves answers: every move of a task in a state (free, going up the
// outline, going down it) listed, then the states reachable from the links'
// predecessors peeled off from those no move enters; a loop is what stays.
TEST_F(ProjectLinksTest, TheLoopSearchOfAWholeListAgreesWithAPlainOne) {
    std::mt19937 random(7);
    int loops = 0, free = 0;
    for (int round = 0; round < 300; ++round) {
        project->Tasks.RemoveAll();
        project->Links.RemoveAll();
        const int n = 3 + static_cast<int>(random() % 10);
        std::vector<CTask*> tasks;
        for (int i = 0; i < n; ++i) {
            CTask* parent = i > 0 && random() % 3 == 0 ? tasks[random() % tasks.size()] : nullptr;
            tasks.push_back(AddTask(L"T" + std::to_wstring(i), parent));
        }
        for (int k = 0; k < n / 3; ++k) {
            CTask* a = tasks[random() % tasks.size()];
            CTask* b = tasks[random() % tasks.size()];
            if (a != b && !a->PlaceSucc && !b->PlacePred) {
                a->PlaceSucc = b;
                b->PlacePred = a;
            }
        }
        std::vector<CLink*> links;
        const int linkCount = static_cast<int>(random() % (n + 2));
        for (int k = 0; k < linkCount; ++k) {
            links.push_back(NewLink(tasks[random() % tasks.size()], tasks[random() % tasks.size()], LinkType::FinishStart,
                                    random() % 8 == 0));
        }
        // The plain search: states are (task, 0 free / 1 up / 2 down).
        using State = std::pair<CTask*, int>;
        std::map<State, std::vector<State>> moves;
        auto counts = [](const CLink* l) {
            return !l->Forced && l->Pred != l->Succ && !l->Pred->IsAncestorOf(l->Succ) && !l->Succ->IsAncestorOf(l->Pred);
        };
        auto movesOf = [&](const State& s) {
            std::vector<State> out;
            for (CLink* l : links)
                if (l->Pred == s.first && counts(l)) out.push_back({l->Succ, 0});
            if (s.first->PlaceSucc) out.push_back({s.first->PlaceSucc, 0});
            if (s.second != 2 && s.first->ParentTask()) out.push_back({s.first->ParentTask(), 1});
            if (s.second != 1) s.first->ForEachChild([&](CTask* c) { out.push_back({c, 2}); });
            return out;
        };
        std::vector<State> work;
        for (CLink* l : links)
            if (counts(l)) work.push_back({l->Pred, 0});
        std::map<State, int> entered;
        while (!work.empty()) {
            const State s = work.back();
            work.pop_back();
            if (moves.count(s)) continue;
            moves[s] = movesOf(s);
            for (const State& t : moves[s]) work.push_back(t);
        }
        // Only the links' own predecessors start a search; a state they
        // cannot reach takes no part.
        for (auto& [s, out] : moves) {
            for (const State& t : out) ++entered[t];
        }
        std::vector<State> ready;
        for (auto& [s, out] : moves)
            if (entered[s] == 0) ready.push_back(s);
        size_t peeled = 0;
        while (!ready.empty()) {
            const State s = ready.back();
            ready.pop_back();
            ++peeled;
            for (const State& t : moves[s])
                if (--entered[t] == 0) ready.push_back(t);
        }
        const bool expected = peeled == moves.size();
        (expected ? free : loops) += 1;
        EXPECT_EQ(LinksCloseNoLoop(project, links), expected) << "round " << round;
        for (CLink* l : links) delete l;
    }
    // Both answers came up often enough to mean something.
    EXPECT_GT(loops, 50);
    EXPECT_GT(free, 50);
}

TEST_F(ProjectLinksTest, AddLinkRefusals) {
    CTask* sum = AddTask(L"Sum");
    CTask* sub = AddTask(L"Sub", sum);
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    // On one place: C is followed by A.
    c->SetPlaceSucc(a, false);
    ASSERT_EQ(c->PlaceSucc, a);
    ASSERT_TRUE(project->AddLink(NewLink(a, b)));
    struct Case {
        const char* what;
        CTask* pred;
        CTask* succ;
        int type;
        bool forced;
        bool added;
    };
    const Case cases[] = {
        {"self", a, a, LinkType::FinishStart, false, false},
        {"to a descendant", sum, sub, LinkType::FinishStart, false, false},
        {"to an ancestor", sub, sum, LinkType::StartStart, false, false},
        {"duplicate", a, b, LinkType::FinishStart, false, false},
        {"loop through a link", b, a, LinkType::FinishStart, false, false},
        {"loop through a link, other type", b, a, LinkType::StartStart, false, false},
        {"loop through the place chain", b, c, LinkType::StartStart, false, false},
        {"along the place chain", c, b, LinkType::FinishStart, false, true},
        {"forced, into a summary", a, sub, LinkType::FinishStart, true, true},
        {"forced to a descendant", sum, sub, LinkType::StartStart, true, true},
        {"back along the forced link", sum, a, LinkType::FinishStart, false, true},
    };
    for (const Case& k : cases) {
        const int before = project->Links.GetSize();
        const bool added = project->AddLink(NewLink(k.pred, k.succ, k.type, k.forced));
        EXPECT_EQ(added, k.added) << k.what;
        EXPECT_EQ(project->Links.GetSize(), before + (k.added ? 1 : 0)) << k.what;
    }
    // The forced links stay through a rebuild; Sum -> A was taken although
    // the forced A -> Sub leads back into Sum: forced links are no path.
    project->BuildTaskLinks(nullptr);
    EXPECT_EQ(project->Links.GetSize(), 5);
}

TEST_F(ProjectLinksTest, LoopThroughAPlaceChainIsReported) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    a->SetPlaceSucc(b, false);
    messages.Push(Msg::IdOk);
    EXPECT_FALSE(project->AddLink(NewLink(b, a), false, true, true, true, true));
    EXPECT_EQ(project->Links.GetSize(), 0);
    EXPECT_TRUE(a->Links.empty());
    EXPECT_TRUE(b->Links.empty());
}

TEST_F(ProjectLinksTest, LoopTestKeepsTheListAsItWas) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    Link(a, b);
    Link(b, c);
    CLink probe;
    probe.Pred = c;
    probe.Succ = a;
    probe.pArray = &project->Links;
    EXPECT_TRUE(project->LinkWouldCloseLoop(&probe));
    probe.Pred = a;
    probe.Succ = c;
    EXPECT_FALSE(project->LinkWouldCloseLoop(&probe));
    EXPECT_EQ(project->Links.GetSize(), 2);
    EXPECT_EQ(a->Links.size(), 1u);
    EXPECT_FALSE(project->LinkWouldCloseLoop(nullptr));
}

TEST_F(ProjectLinksTest, DeleteByIdRecordsTheNumberAndTheAskedFlags) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CLink* l = Link(a, b, LinkType::FinishStart, 77);
    ASSERT_NE(l, nullptr);
    b->AskedClearAlap = 0;
    b->AskedPin = 1;
    const int id = l->Id;
    EXPECT_FALSE(project->DeleteLinkById(id + 100));
    EXPECT_TRUE(project->DeleteLinkById(id));
    EXPECT_EQ(project->Links.GetSize(), 0);
    EXPECT_EQ(b->AskedClearAlap, 1);
    EXPECT_EQ(b->AskedPin, 0);
    EXPECT_TRUE(project->MirvoDeletedLinkIds.ContainsValue(77u));
    EXPECT_FALSE(project->DeleteLinkById(id));
}

TEST_F(ProjectLinksTest, ChainsAndStartDrivers) {
    CTask* sum = AddTask(L"Sum");
    CTask* sub = AddTask(L"Sub", sum);
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    CTask* d = AddTask(L"D");
    Link(a, sub, LinkType::FinishStart);
    Link(b, a, LinkType::FinishFinish);
    Link(c, sum, LinkType::StartStart);
    Link(sum, d, LinkType::StartFinish);
    std::vector<CTask*> chain;
    project->CollectPredecessorChain(chain, sum);
    EXPECT_EQ(chain.size(), 4u);
    EXPECT_TRUE(Holds(chain, sum) && Holds(chain, sub) && Holds(chain, a) && Holds(chain, c));
    EXPECT_FALSE(Holds(chain, b)) << "finish-finish links do not drive a start";
    project->CollectSuccessorChain(chain, b);
    EXPECT_EQ(chain.size(), 3u);
    EXPECT_TRUE(Holds(chain, sub) && Holds(chain, a));
    project->CollectSuccessorChain(chain, sum);
    EXPECT_TRUE(Holds(chain, d));
    EXPECT_TRUE(project->HasPredecessorLink(a));
    EXPECT_FALSE(project->HasPredecessorLink(c)) << "only a predecessor";
    EXPECT_TRUE(project->IsStartDriver(a, sum));
    EXPECT_FALSE(project->IsStartDriver(d, sum));
}

TEST_F(ProjectLinksTest, ShiftLinksIntoLeavesInsideAndDrivingLinks) {
    CTask* sum = AddTask(L"Sum");
    CTask* first = AddTask(L"First", sum);
    CTask* second = AddTask(L"Second", sum);
    CTask* out = AddTask(L"Out");
    CTask* driver = AddTask(L"Driver");
    CLink* inside = Link(first, second);
    CLink* outside = Link(out, second);
    Link(first, driver);
    CLink* driving = Link(driver, second, LinkType::StartStart);
    ASSERT_TRUE(inside && outside && driving);
    outside->Lag = CPeriod(int64_t(3600));
    project->ShiftLinksInto(sum, second, 7200);
    EXPECT_EQ(inside->Lag.Seconds, 0);
    EXPECT_EQ(outside->Lag.Seconds, 3 * 3600);
    EXPECT_EQ(driving->Lag.Seconds, 0) << "the moved summary drives the predecessor";
}

// Every change to links or tasks after a full build of the tasks' link lists
// takes the "current" mark away, unless the change built the lists again
// itself: a list still marked current is the list a new build gives.
TEST_F(ProjectLinksTest, EveryChangeOfLinksOrTasksEndsTheCurrentLinkLists) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    CLink* ab = Link(a, b);
    ASSERT_NE(ab, nullptr);
    CLink* raw = nullptr;
    auto lists = [&] {
        std::vector<std::vector<CLink*>> all;
        for (CBaseData* d : project->Tasks) all.push_back(static_cast<CTask*>(d)->Links);
        return all;
    };
    struct Case {
        const char* what;
        bool buildsItself;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a link added", false, [&] { ASSERT_NE(Link(b, c), nullptr); }},
        {"a link put in the list without AddLink", false, [&] { project->Links.Add(raw = NewLink(a, c)); }},
        {"that link taken out of the list", false, [&] {
             project->Links.Remove(raw);
             delete raw;
         }},
        {"a link deleted", false,
         [&] { EXPECT_TRUE(project->DeleteLink(project->Links.GetLink(project->Links.GetSize() - 1))); }},
        {"a link's end replaced", false, [&] { project->Links.ReplaceTask(b, c); }},
        {"a link's end typed", false, [&] {
             std::wstring text;
             b->GetLabel(text, 3);
             EXPECT_TRUE(ab->SetFieldText(11, text));
             EXPECT_EQ(ab->Pred, b);
         }},
        {"a task added", false, [&] { AddTask(L"D"); }},
        {"a task indented", false, [&] { EXPECT_TRUE(project->Tasks.SetParent(a, b, true)); }},
        {"a task outdented", false, [&] { project->Tasks.Outdent(b); }},
        {"a task deleted", true, [&] { EXPECT_TRUE(project->Tasks.DeleteTask(c, false)); }},
    };
    for (const Case& k : cases) {
        project->BuildTaskLinks(nullptr);
        ASSERT_TRUE(project->LinksCurrent()) << k.what;
        k.change();
        if (!k.buildsItself) {
            EXPECT_FALSE(project->LinksCurrent()) << k.what;
        }
        if (!project->LinksCurrent()) continue;
        const auto kept = lists();
        project->BuildTaskLinks(nullptr);
        EXPECT_EQ(kept, lists()) << k.what;
    }
    // A value of a task or a link is no change of the lists. (The deleted
    // task took the first link with it: its ends had moved to that task.)
    CLink* kept = Link(AddTask(L"E"), a);
    ASSERT_NE(kept, nullptr);
    project->BuildTaskLinks(nullptr);
    a->SetDuration(CPeriod(3 * 8 * 3600), true, false);
    kept->SetLag(3600);
    EXPECT_TRUE(project->LinksCurrent());
}

// The tasks' link lists of a project with more links than one thread builds
// alone: each list holds the task's active links in link-list order, once,
// with one thread or many. Besides the generated links: a forced link of a
// task to itself, a waiting link marked deleted, a link between two tasks of
// another project and a waiting one into it; and, in one case, a link that
// the rules drop.
TEST(ProjectTaskLinks, ListsHoldTheActiveLinksInListOrderWithAnyThreads) {
    struct Lists {
        int links = 0;
        // By task (list index, then the other project's tasks after them,
        // then the summary): the link-list indexes of its links.
        std::vector<std::vector<int>> of;
        bool operator==(const Lists&) const = default;
    };
    auto build = [](int threads, bool oneBreaks) {
        GeneratedProject g(10000);
        CProject* p = g.project;
        auto* other = new CProject;
        g.doc->AddProject(other);
        auto task = [](CProject* in) {
            auto* t = static_cast<CTask*>(in->Tasks.NewElement());
            in->Tasks.InsertTask(t, nullptr, in->Tasks.GetLastRoot(), false, false);
            return t;
        };
        CTask* x = task(other);
        CTask* y = task(other);
        auto link = [&](CTask* pred, CTask* succ, bool forced, bool pending, bool deleted) {
            auto* l = static_cast<CLink*>(p->Links.NewElement());
            l->Pred = pred;
            l->Succ = succ;
            l->Forced = forced ? 1 : 0;
            l->Pending = pending ? 1 : 0;
            l->DeletedMark = deleted ? 1 : 0;
            p->Links.Add(l);
        };
        CTask* t5 = p->Tasks.GetTask(5);
        // Some early in the list, some late, and backwards.
        link(t5, t5, true, false, false);
        link(p->Tasks.GetTask(9000), p->Tasks.GetTask(3), false, false, false);
        link(p->Tasks.GetTask(1), p->Tasks.GetTask(2), false, true, true);
        link(x, y, false, false, false);
        link(p->Tasks.GetTask(7), x, false, true, false);
        if (oneBreaks) link(p->Tasks.GetTask(8), p->Tasks.GetTask(8), false, false, false);
        link(p->Tasks.GetTask(4), p->Tasks.GetTask(9999), false, false, false);
        const int saved = omp_get_max_threads();
        omp_set_num_threads(threads);
        p->BuildTaskLinks(nullptr);
        omp_set_num_threads(saved);
        std::map<const CLink*, int> index;
        for (int j = 0; j < p->Links.GetSize(); ++j) index[p->Links.GetLink(j)] = j;
        Lists lists;
        lists.links = p->Links.GetSize();
        std::vector<CTask*> tasks;
        for (int i = 0; i < p->Tasks.GetSize(); ++i) tasks.push_back(p->Tasks.GetTask(i));
        for (CTask* t : {x, y, &p->SummaryTask}) tasks.push_back(t);
        for (CTask* t : tasks) {
            lists.of.emplace_back();
            for (const CLink* l : t->Links) lists.of.back().push_back(index.count(l) ? index[l] : -1);
        }
        // What the lists must hold: every active link, in list order, at
        // each of its ends.
        std::map<const CTask*, std::vector<int>> expected;
        for (int j = 0; j < p->Links.GetSize(); ++j) {
            const CLink* l = p->Links.GetLink(j);
            if (!l->IsActive()) continue;
            expected[l->Pred].push_back(j);
            if (l->Succ != l->Pred) expected[l->Succ].push_back(j);
        }
        for (size_t k = 0; k < tasks.size(); ++k) {
            EXPECT_EQ(lists.of[k], expected[tasks[k]]) << "task " << k << " on " << threads << " threads";
        }
        EXPECT_EQ(t5->Links.size(), 4u) << "the forced link to itself once, besides its three generated ones";
        EXPECT_EQ(x->Links.size(), 1u);
        EXPECT_EQ(y->Links.size(), 1u);
        return lists;
    };
    for (bool oneBreaks : {false, true}) {
        const Lists one = build(1, oneBreaks);
        // 18,500 generated and 6 added; the one that breaks the rules is dropped.
        EXPECT_EQ(one.links, 18506) << oneBreaks;
        for (int threads : {2, 3, 8}) EXPECT_TRUE(build(threads, oneBreaks) == one) << threads << " threads, " << oneBreaks;
    }
}

}  // namespace
}  // namespace lumora::test
