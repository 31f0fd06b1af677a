// Tasks laid over places: creation and refresh with pool and place chains,
// relinking in sequence, searches by pool and place, and the places' task
// lists across projects.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TaskFixture.h"
#include "model/schedule/places/PoleSpace.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"

namespace lumora::test {
namespace {

using Pairs = std::set<std::pair<std::wstring, std::wstring>>;

// A working list written in place.
struct List : CBaseDataPtrArray {
    List() = default;
    List(std::initializer_list<CBaseData*> items) {
        for (CBaseData* d : items) Append(d);
    }
};

class TasksOverPlacesTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        P = AddPool(L"P");
        Q = AddPool(L"Q");
        A = AddPlace(1, L"A");
        B = AddPlace(2, L"B");
    }

    CTaskPool* AddPool(const std::wstring& name) {
        auto* p = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        p->Name = name;
        doc.TaskPools().Insert(p, nullptr, nullptr, false);
        return p;
    }


    // "PA" for the task of pool P on place A; a task of neither its own name.
    static std::wstring Label(CTask* t) {
        if (!t->TaskPool) return t->Name;
        CPlace* place = t->GetPlace();
        return t->TaskPool->Name + (place ? place->Code : L"-");
    }

    Pairs LinkPairs(bool generatedOnly = false) const {
        Pairs pairs;
        for (CBaseData* d : project->Links) {
            auto* l = static_cast<CLink*>(d);
            if (!generatedOnly || l->Generated) pairs.insert({Label(l->Pred), Label(l->Succ)});
        }
        return pairs;
    }

    // Every link of the project stands once in the lists of both its tasks,
    // and the tasks' lists hold nothing else.
    void ExpectLinkListsInStep() const {
        std::map<const CTask*, std::multiset<const CLink*>> expected;
        std::set<const CLink*> all;
        for (CBaseData* d : project->Links) {
            auto* l = static_cast<CLink*>(d);
            all.insert(l);
            expected[l->Pred].insert(l);
            expected[l->Succ].insert(l);
        }
        for (CBaseData* d : project->Tasks) {
            auto* t = static_cast<CTask*>(d);
            std::multiset<const CLink*> own(t->Links.begin(), t->Links.end());
            EXPECT_EQ(own, expected[t]) << Label(t);
        }
    }

    CTask* Find(CTaskPool* pool, CPlace* place) { return project->FindTasks(pool, place, nullptr, false); }

    CTaskPool* P = nullptr;
    CTaskPool* Q = nullptr;
    CPlace* A = nullptr;
    CPlace* B = nullptr;
};

TEST_F(TasksOverPlacesTest, CreateModeMakesOneTaskPerPoolAndPlaceWithBothChains) {
    CTask* before = AddTask(L"Before");
    project->DefaultTask.MustStart = At(2024, 5, 6, 8);
    project->DefaultTask.ExtraForWrite().Unit = L"m2";
    Options().DefaultLinkLine.Width = 3.0f;
    CBaseDataPtrArray created;
    doc.RecalcNeeded = false;
    project->CreateTasksOnPlaces(List({P, Q}), List({A, B}), true, true, false, false, false, &created);
    Options().DefaultLinkLine = CLine();

    EXPECT_TRUE(doc.RecalcNeeded);
    ASSERT_EQ(created.GetSize(), 4);
    std::vector<std::wstring> order;
    for (CBaseData* d : created) order.push_back(Label(static_cast<CTask*>(d)));
    EXPECT_EQ(order, (std::vector<std::wstring>{L"PA", L"PB", L"QA", L"QB"}));
    // Consecutive top-level tasks after the existing ones, each with an id.
    CBaseHier* h = before;
    std::set<int> ids{before->Id};
    for (CBaseData* d : created) {
        EXPECT_EQ(h->NextSibling(), d);
        EXPECT_EQ(static_cast<CTask*>(d)->Parent, nullptr);
        ids.insert(d->Id);
        h = static_cast<CTask*>(d);
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(LinkPairs(), (Pairs{{L"PA", L"PB"}, {L"QA", L"QB"}, {L"PA", L"QA"}, {L"PB", L"QB"}}));
    for (CBaseData* d : project->Links) {
        auto* l = static_cast<CLink*>(d);
        EXPECT_TRUE(l->Generated);
        EXPECT_EQ(l->Type, LinkType::FinishStart);
        EXPECT_EQ(l->Lag.Seconds, 0);
        EXPECT_FLOAT_EQ(l->Extra().Line.Width, 3.0f);
    }
    ExpectLinkListsInStep();

    CTask* PA = Find(P, A);
    CTask* PB = Find(P, B);
    CTask* QA = Find(Q, A);
    CTask* QB = Find(Q, B);
    for (CTask* t : {PA, PB, QA, QB}) {
        EXPECT_EQ(t->Extra().Unit, L"m2");  // from the project's default task
        EXPECT_EQ(t->PlaceType, 1);
        EXPECT_TRUE(t->IsBuffered());  // a new pool is buffered
    }
    EXPECT_EQ(PA->TaskPool, P);
    // A place chain clears its predecessor's fixed start, a pool chain its
    // successor's: only QA, which starts pool Q and has nothing after it on
    // A, keeps it.
    EXPECT_EQ(PA->MustStart, 0);
    EXPECT_EQ(PB->MustStart, 0);
    EXPECT_EQ(QB->MustStart, 0);
    EXPECT_EQ(QA->MustStart, At(2024, 5, 6, 8));
    // The places know their tasks, and the buffered tasks are chained.
    EXPECT_EQ(A->TaskList.Items(), (std::vector<CBaseData*>{PA, QA}));
    EXPECT_EQ(PA->PlaceSucc, QA);
    EXPECT_EQ(QA->PlacePred, PA);
    EXPECT_EQ(PB->PlaceSucc, QB);
}

TEST_F(TasksOverPlacesTest, CreateModeEdgeCases) {
    // No pools: only the request to recalculate.
    doc.RecalcNeeded = false;
    project->CreateTasksOnPlaces(List(), List({A, B}), true, true, false, false, false);
    EXPECT_TRUE(doc.RecalcNeeded);
    EXPECT_EQ(project->Tasks.GetSize(), 0);
    EXPECT_EQ(project->Links.GetSize(), 0);

    // The same place twice with only the place chain: two tasks on it, linked.
    CBaseDataPtrArray created;
    project->CreateTasksOnPlaces(List({P}), List({A, A}), true, false, false, true, false, &created);
    ASSERT_EQ(created.GetSize(), 2);
    auto* first = static_cast<CTask*>(created[0]);
    auto* second = static_cast<CTask*>(created[1]);
    EXPECT_EQ(first->GetPlace(), A);
    EXPECT_EQ(second->GetPlace(), A);
    EXPECT_EQ(first->PlaceType, 2);
    ASSERT_EQ(project->Links.GetSize(), 1);
    EXPECT_EQ(project->Links.GetLink(0)->Pred, first);
    EXPECT_EQ(project->Links.GetLink(0)->Succ, second);

    // An unbuffered pool makes tasks outside the place chain.
    P->Buffered = 0;
    created.Clear();
    project->CreateTasksOnPlaces(List({P}), List({B}), false, false, false, false, false, &created);
    ASSERT_EQ(created.GetSize(), 1);
    EXPECT_FALSE(static_cast<CTask*>(created[0])->IsBuffered());
}

// A task in place of a pool: each place gets a copy of it, its pool and
// name kept, chained from place to place like a pool's tasks.
TEST_F(TasksOverPlacesTest, ATaskInThePoolListIsCopiedOnEachPlace) {
    CTask* model = AddTask(L"Tiling");
    model->SetTaskPool(P);
    model->ExtraForWrite().Unit = L"m3";
    model->SetPlace(A, true);
    project->DefaultTask.ExtraForWrite().Unit = L"m2";
    CBaseDataPtrArray created;
    project->CreateTasksOnPlaces(List({model}), List({A, B}), false, true, false, false, false, &created);
    ASSERT_EQ(created.GetSize(), 2);
    auto* onA = static_cast<CTask*>(created[0]);
    auto* onB = static_cast<CTask*>(created[1]);
    for (CTask* t : {onA, onB}) {
        EXPECT_NE(t, model);
        EXPECT_EQ(t->Name, L"Tiling");
        EXPECT_EQ(t->TaskPool, P);
        EXPECT_EQ(t->Extra().Unit, L"m3") << "the model's values, not the default task's";
    }
    EXPECT_EQ(onA->GetPlace(), A);
    EXPECT_EQ(onB->GetPlace(), B);
    EXPECT_EQ(model->GetPlace(), A) << "the model stays where it was";
    ASSERT_EQ(project->Links.GetSize(), 1);
    EXPECT_EQ(project->Links.GetLink(0)->Pred, onA);
    EXPECT_EQ(project->Links.GetLink(0)->Succ, onB);
    ExpectLinkListsInStep();
}

TEST_F(TasksOverPlacesTest, UpdateReplacesOnlyTheLinksItMade) {
    project->CreateTasksOnPlaces(List({P, Q}), List({A, B}), true, true, false, false, false);
    CTask* PA = Find(P, A);
    CTask* PB = Find(P, B);
    CTask* QA = Find(Q, A);
    CTask* QB = Find(Q, B);
    CTask* other = AddTask(L"Other");
    Link(other, PA);  // a user link from outside stays
    Link(QA, PB);     // a user link between two refreshed tasks goes
    const Pairs made{{L"PA", L"PB"}, {L"QA", L"QB"}, {L"PA", L"QA"}, {L"PB", L"QB"}};

    // Twice: every link is deleted once (it stands in two tasks' lists) and
    // the same links come back.
    for (int run = 0; run < 2; ++run) {
        PB->MustStart = At(2024, 6, 3, 8);
        project->CreateTasksOnPlaces(List({P, Q}), List({A, B}), true, true, true, true, false);
        EXPECT_EQ(LinkPairs(true), made) << run;
        EXPECT_EQ(LinkPairs(), (Pairs{{L"PA", L"PB"}, {L"QA", L"QB"}, {L"PA", L"QA"}, {L"PB", L"QB"}, {L"Other", L"PA"}}))
            << run;
        ExpectLinkListsInStep();
        EXPECT_EQ(PB->MustStart, 0);
        for (CTask* t : {PA, PB, QA, QB}) {
            EXPECT_EQ(t->PlaceType, 2);
            EXPECT_EQ(t->AskedPin, 1);
        }
    }
    EXPECT_EQ(project->Tasks.GetSize(), 5);

    // Without the first pool's chain.
    project->CreateTasksOnPlaces(List({P, Q}), List({A, B}), true, true, true, false, true);
    EXPECT_EQ(LinkPairs(true), (Pairs{{L"QA", L"QB"}, {L"PA", L"QA"}, {L"PB", L"QB"}}));
    ExpectLinkListsInStep();
}

TEST_F(TasksOverPlacesTest, RefreshAfterAPlaceIsAddedOrRemovedKeepsTheRest) {
    project->CreateTasksOnPlaces(List({P, Q}), List({A, B}), true, true, false, false, false);
    CTask* PA = Find(P, A);
    CTask* PB = Find(P, B);
    CTask* QA = Find(Q, A);
    CTask* QB = Find(Q, B);
    const std::vector<int> ids{PA->Id, PB->Id, QA->Id, QB->Id};
    PA->Name = L"Edited";
    PA->SetDuration(CPeriod(3 * 8 * 3600), false, false);
    CTask* other = AddTask(L"Other");
    Link(QB, other);

    // A third place: its tasks are made, then the whole set is relinked.
    CPlace* C = AddPlace(3, L"C");
    project->CreateTasksOnPlaces(List({P, Q}), List({C}), true, true, false, false, false);
    project->CreateTasksOnPlaces(List({P, Q}), List({A, B, C}), true, true, true, false, false);
    EXPECT_EQ(LinkPairs(true), (Pairs{{L"PA", L"PB"},
                                      {L"PB", L"PC"},
                                      {L"QA", L"QB"},
                                      {L"QB", L"QC"},
                                      {L"PA", L"QA"},
                                      {L"PB", L"QB"},
                                      {L"PC", L"QC"}}));
    EXPECT_EQ(LinkPairs(false).count({L"QB", L"Other"}), 1u);
    ExpectLinkListsInStep();
    EXPECT_EQ((std::vector<int>{Find(P, A)->Id, Find(P, B)->Id, Find(Q, A)->Id, Find(Q, B)->Id}), ids);
    EXPECT_EQ(Find(P, A), PA);
    EXPECT_EQ(PA->Name, L"Edited");
    EXPECT_EQ(PA->Plan.Dur, 3 * 8 * 3600);

    // B leaves the sequence: A's tasks are linked straight to C's. The
    // links among B's own tasks were not made from the refreshed set and
    // stay; the tasks on B stay.
    project->CreateTasksOnPlaces(List({P, Q}), List({A, C}), true, true, true, false, false);
    EXPECT_EQ(LinkPairs(true),
              (Pairs{{L"PA", L"PC"}, {L"QA", L"QC"}, {L"PA", L"QA"}, {L"PC", L"QC"}, {L"PB", L"QB"}}));
    EXPECT_EQ(LinkPairs(false).count({L"QB", L"Other"}), 1u);
    ExpectLinkListsInStep();
    EXPECT_EQ(Find(P, B), PB);
    EXPECT_EQ(PB->Id, ids[1]);
    EXPECT_EQ(project->Tasks.GetSize(), 7);
}

// The first run offers every link again: the same objects, so that pointers
// held across it stay good and the links keep their ids and marks.
TEST_F(TasksOverPlacesTest, FirstRunKeepsTheLinkObjects) {
    project->CreateTasksOnPlaces(List({P, Q}), List({A, B}), true, true, false, false, false);
    CTask* a = AddTask(L"a");
    CTask* b = AddTask(L"b");
    CLink* forced = Link(a, b);
    ASSERT_NE(forced, nullptr);
    forced->Forced = 1;
    CLink* made = project->Links.GetLink(0);
    const int id = made->Id;
    ASSERT_FALSE(project->LinksChecked);
    project->Recalculate();
    EXPECT_TRUE(project->LinksChecked);
    EXPECT_GE(project->Links.IndexOf(made), 0);
    EXPECT_EQ(made->Id, id);
    EXPECT_TRUE(made->Generated);
    EXPECT_GE(project->Links.IndexOf(forced), 0);
    EXPECT_EQ(forced->Forced, 1);
    ExpectLinkListsInStep();
    // A refresh after the run still knows the links it made.
    project->CreateTasksOnPlaces(List({P, Q}), List({A, B}), true, true, true, false, false);
    EXPECT_EQ(LinkPairs(true), (Pairs{{L"PA", L"PB"}, {L"QA", L"QB"}, {L"PA", L"QA"}, {L"PB", L"QB"}}));
    EXPECT_EQ(project->Links.GetSize(), 5);
    project->Recalculate();
    ExpectLinkListsInStep();
}

TEST_F(TasksOverPlacesTest, PoleSpacesGivePositionsAndPickTheirTask) {
    A->StartPos.Value = 0;
    A->EndPos.Value = 20;
    CPoleSpace low, high;
    low.Place = high.Place = A;
    low.StartPos.Value = 0;
    low.EndPos.Value = 10;
    high.StartPos.Value = 10;
    high.EndPos.Value = 20;
    // Outside the place chain, which would otherwise refuse the reversed
    // pool chain below.
    P->Buffered = 0;
    CBaseDataPtrArray created;
    // Upward lines run from a space's end to its start.
    project->CreateTasksOnPlaces(List({P}), List({&low, &high}), false, true, false, false, false, &created);
    ASSERT_EQ(created.GetSize(), 2);
    auto* first = static_cast<CTask*>(created[0]);
    auto* second = static_cast<CTask*>(created[1]);
    EXPECT_EQ(first->GetPlace(), A);
    EXPECT_DOUBLE_EQ(first->StartPos.Value, 10);
    EXPECT_DOUBLE_EQ(first->EndPos.Value, 0);
    EXPECT_DOUBLE_EQ(second->StartPos.Value, 20);
    EXPECT_DOUBLE_EQ(second->EndPos.Value, 10);

    // Refreshed downward, spaces listed the other way round: each space finds
    // the task lying on it, and the pool chain follows the spaces.
    project->CreateTasksOnPlaces(List({P}), List({&high, &low}), false, true, true, true, false);
    EXPECT_DOUBLE_EQ(second->StartPos.Value, 10);
    EXPECT_DOUBLE_EQ(second->EndPos.Value, 20);
    EXPECT_DOUBLE_EQ(first->StartPos.Value, 0);
    EXPECT_DOUBLE_EQ(first->EndPos.Value, 10);
    ASSERT_EQ(project->Links.GetSize(), 1);
    EXPECT_EQ(project->Links.GetLink(0)->Pred, second);
    EXPECT_EQ(project->Links.GetLink(0)->Succ, first);
}

TEST_F(TasksOverPlacesTest, LinkTasksInSequence) {
    CTask* a = AddTask(L"a");
    CTask* b = AddTask(L"b");
    CTask* c = AddTask(L"c");
    CTask* outside = AddTask(L"outside");
    Link(a, c);
    Link(outside, a);
    c->MustStart = At(2024, 5, 6, 8);

    // Without link only the links among the tasks go.
    project->LinkTasksInSequence(List({a, b, c}), false);
    EXPECT_EQ(LinkPairs(), (Pairs{{L"outside", L"a"}}));

    // Nulls and repeats are skipped.
    project->LinkTasksInSequence(List({nullptr, b, b, a, nullptr, c}), true);
    EXPECT_EQ(LinkPairs(), (Pairs{{L"outside", L"a"}, {L"b", L"a"}, {L"a", L"c"}}));
    EXPECT_EQ(c->MustStart, 0);
    ExpectLinkListsInStep();
    // A link that would close a loop is refused (and reported).
    messages.Push(Msg::IdOk);
    project->LinkTasksInSequence(List({c, outside}), true);
    EXPECT_EQ(LinkPairs().count({L"c", L"outside"}), 0u);
    ExpectLinkListsInStep();
}

TEST_F(TasksOverPlacesTest, FindTasksWalksTheOutline) {
    CTask* group = AddTask(L"group");
    CTask* late = AddTask(L"late", group);
    CTask* early = AddTask(L"early", group);
    CTask* tie = AddTask(L"tie");
    CTask* onB = AddTask(L"onB");
    for (CTask* t : {group, late, early, tie, onB}) t->SetTaskPool(P);
    group->SetPlace(A, false);
    late->SetPlace(A, false);
    early->SetPlace(A, false);
    tie->SetPlace(A, false);
    onB->SetPlace(B, false);
    late->Plan.Start = At(2024, 5, 8, 8);
    early->Plan.Start = At(2024, 5, 6, 8);
    tie->Plan.Start = At(2024, 5, 8, 8);
    group->Plan.Start = At(2024, 5, 6, 8);
    onB->Plan.Start = At(2024, 5, 1, 8);

    EXPECT_EQ(project->FindTasks(P, A, nullptr, false), group);
    EXPECT_EQ(project->FindTasks(P, A, nullptr, true), late);
    EXPECT_EQ(project->FindTasks(Q, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(project->FindTasks(nullptr, B, nullptr, false), onB);

    // Only the pool: by start, ties in outline order.
    CBaseDataPtrArray result;
    EXPECT_EQ(project->FindTasks(P, nullptr, &result, true), nullptr);
    EXPECT_EQ(result.Items(), (std::vector<CBaseData*>{onB, early, late, tie}));
    // Into a list that holds tasks already: each before the first later one.
    CBaseDataPtrArray seeded;
    seeded.Append(early);
    project->FindTasks(P, nullptr, &seeded, true);
    EXPECT_EQ(seeded.Items(), (std::vector<CBaseData*>{onB, early, early, late, tie}));
    // With a place: outline order.
    result.Clear();
    project->FindTasks(P, A, &result, false);
    EXPECT_EQ(result.Items(), (std::vector<CBaseData*>{group, late, early, tie}));
}

TEST_F(TasksOverPlacesTest, PlaceTaskListAnswersMembershipAfterOutsideChanges) {
    CTask* a = AddTask(L"a");
    CTask* b = AddTask(L"b");
    A->TaskList.AppendOnce(a);
    A->TaskList.AppendOnce(a);
    EXPECT_EQ(A->TaskList.GetSize(), 1);
    // Changed behind its back: the counts follow.
    A->TaskList.Append(b);
    EXPECT_TRUE(A->TaskList.Holds(b));
    A->TaskList.Clear();
    EXPECT_FALSE(A->TaskList.Holds(a));
    A->TaskList.Append(a);
    A->TaskList.Append(b);
    A->TaskList.Append(a);
    A->TaskList.RemoveOne(a);
    EXPECT_EQ(A->TaskList.Items(), (std::vector<CBaseData*>{b, a}));
    EXPECT_TRUE(A->TaskList.Holds(a));
    A->TaskList.RemoveOne(a);
    EXPECT_FALSE(A->TaskList.Holds(a));
    A->TaskList.RemoveOne(a);
    EXPECT_EQ(A->TaskList.Items(), (std::vector<CBaseData*>{b}));
}

TEST_F(TasksOverPlacesTest, TakingATaskOffItsPlaceRemovesItFromThePlacesList) {
    CTask* a = AddTask(L"a");
    CTask* b = AddTask(L"b");
    a->SetPlace(A, true);
    b->SetPlace(A, true);
    ASSERT_TRUE(A->TaskList.Holds(a));
    a->ClearPlace();
    EXPECT_FALSE(A->TaskList.Holds(a));
    EXPECT_TRUE(A->TaskList.Holds(b));
    EXPECT_EQ(a->GetPlace(), nullptr);
    // Found again by its id when the cached pointer is gone.
    b->PlaceCache = nullptr;
    b->ClearPlace();
    EXPECT_TRUE(A->TaskList.IsEmpty());
}

// Each project relinks its own tasks; the places keep the other projects'.
TEST_F(TasksOverPlacesTest, AssignPlacesKeepsOtherProjectsTasks) {
    auto* second = new CProject;
    second->Name = L"Second";
    doc.AddProject(second);
    CTask* mine = AddTask(L"mine");
    mine->PlaceId = A->Id;
    auto* theirs = static_cast<CTask*>(second->Tasks.NewElement());
    theirs->Name = L"theirs";
    second->Tasks.InsertTask(theirs, nullptr, nullptr, false, false);
    theirs->PlaceId = A->Id;
    auto* moved = static_cast<CTask*>(second->Tasks.NewElement());
    second->Tasks.InsertTask(moved, nullptr, theirs, false, false);
    moved->PlaceId = B->Id;

    project->Tasks.AssignPlaces(false, false);
    second->Tasks.AssignPlaces(false, false);
    EXPECT_EQ(A->TaskList.Items(), (std::vector<CBaseData*>{mine, theirs}));
    EXPECT_EQ(B->TaskList.Items(), (std::vector<CBaseData*>{moved}));

    // Again, after one task of the second project moved: each task once, on
    // its own place.
    moved->PlaceId = A->Id;
    second->Tasks.AssignPlaces(false, false);
    project->Tasks.AssignPlaces(false, false);
    EXPECT_EQ(A->TaskList.Items(), (std::vector<CBaseData*>{theirs, moved, mine}));
    EXPECT_TRUE(B->TaskList.IsEmpty());
    EXPECT_EQ(theirs->GetPlace(), A);
    EXPECT_EQ(moved->GetPlace(), A);
}

// Many tasks on one place: every task once, in list order, and the place's
// list follows moves.
TEST_F(TasksOverPlacesTest, ManyTasksOnOnePlace) {
    constexpr int kTasks = 20000;
    std::vector<CTask*> tasks;
    tasks.reserve(kTasks);
    // Ids given here: the list's own numbering is not what is measured.
    project->Tasks.KeepIds = true;
    for (int i = 0; i < kTasks; ++i) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        t->Id = i + 1;
        project->Tasks.AppendRoot(t);
        t->PlaceId = A->Id;
        tasks.push_back(t);
    }
    project->Tasks.AssignPlaces(false, false);
    ASSERT_EQ(A->TaskList.GetSize(), kTasks);
    EXPECT_EQ(A->TaskList.GetAt(0), tasks.front());
    EXPECT_EQ(A->TaskList.GetAt(kTasks - 1), tasks.back());
    project->Tasks.AssignPlaces(false, false);
    EXPECT_EQ(A->TaskList.GetSize(), kTasks);
    for (int i = 0; i < kTasks; i += 10) tasks[i]->SetPlace(B, false);
    for (int i = 0; i < kTasks; i += 10) tasks[i]->SetPlace(B, false);
    EXPECT_EQ(A->TaskList.GetSize(), kTasks - kTasks / 10);
    EXPECT_EQ(B->TaskList.GetSize(), kTasks / 10);
    EXPECT_EQ(A->TaskList.GetAt(0), tasks[1]);
    EXPECT_EQ(B->TaskList.GetAt(1), tasks[10]);
    // The look-ups of the lists that the relink filled answer as the lists.
    EXPECT_TRUE(A->TaskList.Holds(tasks[1]));
    EXPECT_FALSE(A->TaskList.Holds(tasks[0]));
    EXPECT_TRUE(B->TaskList.Holds(tasks[0]));
}

}  // namespace
}  // namespace lumora::test
