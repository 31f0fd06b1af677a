#include <algorithm>

#include "TaskFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/UsageItems.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/resources/Target.h"
#include "model/options/VexoData.h"

namespace lumora::test {
namespace {

class TaskArrayTest : public TaskTest {
protected:
    CRes* Assign(CTask* task, const std::wstring& name) {
        auto* r = static_cast<CRes*>(project->Assignments.NewElement());
        r->Name = name;
        project->Assignments.Add(r);
        task->AttachAssignment(r);
        return r;
    }
    CActuals* Actual(int kind, int taskId, int resId) {
        auto* a = static_cast<CActuals*>(project->Actuals.NewElement());
        a->ActualOwnerKind = kind;
        a->TaskID = taskId;
        a->ResID = resId;
        project->Actuals.Add(a);
        return a;
    }
    CSupply* AddSupply(CTask* task) {
        CSupply* s = project->Supplies.CreateElement();
        s->Task = task;
        s->TaskId = task->Id;
        project->Supplies.Add(s);
        task->Supplies.push_back(s);
        return s;
    }
    bool InTasks(const CTask* t) const { return project->Tasks.IndexOf(t) >= 0; }

    // Chains the tasks on the place in the given order.
    void Chain(CPlace* place, std::initializer_list<CTask*> tasks) {
        CTask* previous = nullptr;
        for (CTask* t : tasks) {
            t->SetPlace(place, false);
            if (previous) {
                previous->SetPlaceSucc(t, true);
                t->SetPlacePred(previous);
            }
            previous = t;
        }
    }
};

TEST_F(TaskArrayTest, DeleteTakesEverythingThatHangsOnTheTask) {
    CTask* root = AddTask(L"Root");
    CTask* t = AddTask(L"T");
    CTask* t1 = AddTask(L"T1", t);
    CTask* t2 = AddTask(L"T2", t);
    CTask* u = AddTask(L"U");
    CTask* v = AddTask(L"V");
    t->MirvoId = 31;
    t1->MirvoId = 32;
    t2->MirvoId = 33;
    Link(u, t1, LinkType::FinishStart, 21);
    Link(t, v, LinkType::FinishStart, 22);
    CLink* kept = Link(u, v, LinkType::StartStart, 23);
    project->MirvoDeletedLinkIds.push_back(22);
    v->AskedPin = 1;

    // Supplies belong to their tasks by their task pointer and the task's list.
    AddSupply(t1);
    CSupply* otherSupply = AddSupply(u);
    // Week tasks and efforts belong to their tasks by their task pointer.
    auto* weekTask = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
    weekTask->Task = t;
    project->WeekTasks.Add(weekTask);
    auto* otherWeekTask = static_cast<CWeekTask*>(project->WeekTasks.NewElement());
    otherWeekTask->Task = u;
    project->WeekTasks.Add(otherWeekTask);
    auto* effort = static_cast<CEffort*>(project->Efforts.NewElement());
    effort->Task = t2;
    project->Efforts.AddEffort(effort);
    t2->Efforts.push_back(effort);
    CRes* res = Assign(t1, L"Crane");
    CRes* otherRes = Assign(u, L"Crew");
    Actual(CActuals::KindTask, t2->Id, -1);
    Actual(CActuals::KindAssignment, t1->Id, res->Id);
    CActuals* otherActual = Actual(CActuals::KindTask, u->Id, -1);
    project->Targets.AddTarget(L"Baseline", true);
    project->Tasks.SaveTargets(project->Targets);
    ASSERT_EQ(project->Targets.TaskItems.GetSize(), 6);
    ASSERT_EQ(project->Targets.ResItems.GetSize(), 2);

    // A protected task keeps itself and its ancestors.
    t2->Flags |= CBaseData::FlagKeep;
    EXPECT_FALSE(project->Tasks.DeleteTask(t, true));
    EXPECT_FALSE(project->Tasks.DeleteTask(t2, true));
    EXPECT_EQ(project->Tasks.GetSize(), 6);
    t2->Flags &= ~CBaseData::FlagKeep;
    // Read-only is another bit: it does not protect from deletion.
    t2->Flags |= CBaseData::FlagLocked;

    const int usage = project->WeekTasks.GetSize() + project->Assignments.GetSize();
    const uint64_t destroyed = CUsageItems::Destroyed();
    ASSERT_TRUE(project->Tasks.DeleteTask(t, true));
    EXPECT_EQ(project->Tasks.GetSize(), 3);
    EXPECT_TRUE(InTasks(root) && InTasks(u) && InTasks(v));
    EXPECT_EQ(root->NextSibling(), u);
    // Links, both ways, with their numbers recorded once.
    ASSERT_EQ(project->Links.GetSize(), 1);
    EXPECT_EQ(project->Links.GetLink(0), kept);
    EXPECT_EQ(u->Links, std::vector<CLink*>{kept});
    EXPECT_EQ(v->Links, std::vector<CLink*>{kept});
    EXPECT_EQ(v->AskedPin, 0);
    std::vector<uint32_t> linkIds(project->MirvoDeletedLinkIds.begin(), project->MirvoDeletedLinkIds.end());
    std::sort(linkIds.begin(), linkIds.end());
    EXPECT_EQ(linkIds, (std::vector<uint32_t>{21, 22}));
    std::vector<uint32_t> taskIds(project->Tasks.MirvoDeletedTaskIds.begin(), project->Tasks.MirvoDeletedTaskIds.end());
    std::sort(taskIds.begin(), taskIds.end());
    EXPECT_EQ(taskIds, (std::vector<uint32_t>{31, 32, 33}));
    // Supplies, week tasks, efforts, assignments, actuals, targets, notes.
    EXPECT_EQ(project->Supplies.GetSize(), 1);
    EXPECT_EQ(project->Supplies.GetAt(0), otherSupply);
    ASSERT_EQ(project->WeekTasks.GetSize(), 1);
    EXPECT_EQ(project->WeekTasks.GetAt(0), otherWeekTask);
    EXPECT_EQ(project->Efforts.GetSize(), 0);
    ASSERT_EQ(project->Assignments.GetSize(), 1);
    EXPECT_EQ(project->Assignments.GetAt(0), otherRes);
    ASSERT_EQ(project->Actuals.GetSize(), 1);
    EXPECT_EQ(project->Actuals.GetAt(0), otherActual);
    EXPECT_EQ(project->Targets.TaskItems.GetSize(), 3);
    EXPECT_EQ(project->Targets.ResItems.GetSize(), 1);
    EXPECT_EQ(doc.notesRemovedOf.size(), 4u);  // three tasks and one assignment
    // The week tasks and assignments that went are destroyed, and the
    // resources' usage lists built before learn of it.
    EXPECT_EQ(CUsageItems::Destroyed() - destroyed,
              static_cast<uint64_t>(usage - project->WeekTasks.GetSize() - project->Assignments.GetSize()));

    // The root task's next sibling becomes the root.
    ASSERT_TRUE(project->Tasks.DeleteTask(root, false));
    EXPECT_EQ(project->Tasks.RootTask(), u);
}

TEST_F(TaskArrayTest, DeferredDeletionMarksFirst) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* b1 = AddTask(L"B1", b);
    CTask* c = AddTask(L"C");
    project->Tasks.DeferDeletion = true;
    EXPECT_TRUE(project->Tasks.DeleteTask(b, false));
    EXPECT_TRUE(project->Tasks.DeleteTask(b1, false));
    EXPECT_TRUE(project->Tasks.DeleteTask(c, false));
    EXPECT_EQ(project->Tasks.GetSize(), 4);
    EXPECT_EQ(b->DeletedMark, 1);
    c->Flags |= CBaseData::FlagKeep;
    project->Tasks.DeleteMarkedTasks();
    EXPECT_EQ(project->Tasks.GetSize(), 2);
    EXPECT_TRUE(InTasks(a));
    EXPECT_TRUE(InTasks(c));
    EXPECT_EQ(a->NextSibling(), c);
    EXPECT_TRUE(project->Tasks.DeferDeletion);
}

TEST_F(TaskArrayTest, DuplicateInsideAPlaceChainFollowsTheSource) {
    CPlace* place = AddPlace(5, L"P1");
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    CTask* x = AddTask(L"X");
    Chain(place, {a, b, c});
    ASSERT_EQ(b->GetPlaceOrder(), 1);
    Link(b, x, LinkType::FinishStart, 7);
    b->Plan.Start = At(2024, 5, 6, 8);

    CTask* copy = project->Tasks.DuplicateTask(b, nullptr, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->CopiedFromId, b->Id);
    EXPECT_NE(copy->Id, b->Id);
    EXPECT_EQ(b->NextSibling(), copy);
    EXPECT_EQ(copy->NextSibling(), c);
    EXPECT_EQ(a->PlaceSucc, b);
    EXPECT_EQ(b->PlaceSucc, copy);
    EXPECT_EQ(copy->PlacePred, b);
    EXPECT_EQ(copy->PlaceSucc, c);
    EXPECT_EQ(c->PlacePred, copy);
    EXPECT_EQ(copy->GetPlaceOrder(), 2);
    EXPECT_TRUE(copy->Links.empty());
    EXPECT_EQ(project->Links.GetSize(), 1);
    // The chain starts afresh at the next run.
    EXPECT_EQ(b->Plan.Start, 0);

    CTask* linked = project->Tasks.DuplicateTask(c, nullptr, true);
    EXPECT_TRUE(linked->Links.empty()) << "C has no links to copy";
    CTask* withLinks = project->Tasks.DuplicateTask(b, nullptr, true);
    ASSERT_EQ(withLinks->Links.size(), 1u);
    EXPECT_EQ(withLinks->Links[0]->Succ, x);
    EXPECT_EQ(withLinks->Links[0]->ErpId, 0);
}

TEST_F(TaskArrayTest, DuplicateCopiesTheSubTreeWithoutItsLinks) {
    CTask* s = AddTask(L"S");
    CTask* s1 = AddTask(L"S1", s);
    CTask* s2 = AddTask(L"S2", s);
    CTask* s21 = AddTask(L"S21", s2);
    CTask* x = AddTask(L"X");
    Link(s1, x);
    Link(s21, x);
    Assign(s1, L"Crane");
    const int links = project->Links.GetSize();
    CTask* parent = AddTask(L"Parent");
    CTask* copy = project->Tasks.DuplicateTask(s, parent, true);
    EXPECT_EQ(copy->Parent, parent);
    EXPECT_EQ(parent->FirstChild, copy);
    ASSERT_NE(copy->GetFirstChildTask(), nullptr);
    CTask* c1 = copy->GetFirstChildTask();
    CTask* c2 = static_cast<CTask*>(c1->NextSibling());
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c1->Name, L"S1");
    EXPECT_EQ(c2->Name, L"S2");
    ASSERT_NE(c2->FirstChild, nullptr);
    EXPECT_EQ(static_cast<CTask*>(c2->FirstChild)->Name, L"S21");
    EXPECT_EQ(project->Links.GetSize(), links);
    ASSERT_NE(c1->GetFirstRes(), nullptr);
    EXPECT_EQ(c1->GetFirstRes()->Name, L"Crane");
    EXPECT_NE(c1->GetFirstRes(), s1->GetFirstRes());
    EXPECT_EQ(project->Tasks.GetSize(), 10);
    // Not into its own sub-tree.
    EXPECT_EQ(project->Tasks.DuplicateTask(s, s21, false), nullptr);
    EXPECT_EQ(project->Tasks.GetSize(), 10);
}

TEST_F(TaskArrayTest, SetPlaceOrderRebuildsTheChain) {
    CPlace* place = AddPlace(5, L"P1");
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    Chain(place, {a, b, c});
    for (CTask* t : {a, b, c}) {
        t->Plan.Start = At(2024, 5, 6, 8);
        t->Plan.Finish = At(2024, 5, 6, 16);
    }
    EXPECT_EQ(b->SetPlaceOrder(0), 0);
    EXPECT_EQ(b->PlacePred, nullptr);
    EXPECT_EQ(b->PlaceSucc, a);
    EXPECT_EQ(a->PlaceSucc, c);
    EXPECT_EQ(c->PlacePred, a);
    EXPECT_EQ(c->PlaceSucc, nullptr);
    EXPECT_EQ(a->GetPlaceOrder(), 1);
    for (CTask* t : {a, b, c}) {
        EXPECT_EQ(t->Plan.Start, 0);
        EXPECT_EQ(t->Plan.Finish, 0);
        EXPECT_EQ(t->BufferFlags & 1, 1);
    }
    // Deleting the middle task joins its neighbours.
    ASSERT_TRUE(project->Tasks.DeleteTask(a, false));
    EXPECT_EQ(b->PlaceSucc, c);
    EXPECT_EQ(c->PlacePred, b);
    EXPECT_EQ(place->TaskList.IndexOf(a), -1);
    CTask loose;
    EXPECT_EQ(loose.GetPlaceOrder(), -1);
    EXPECT_EQ(loose.SetPlaceOrder(0), -1);
}

TEST_F(TaskArrayTest, TargetsSavedTwiceEqualTargetsSavedOnce) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    a->Plan.Start = At(2024, 5, 6, 8);
    a->Plan.Finish = At(2024, 5, 7, 16);
    a->Plan.Amount = 12;
    a->Plan.CostTask = 500;
    a->Plan.CostType[2] = 40;
    a->Plan.Hour = 16;
    b->Plan.Amount = 3;
    b->ALAP = 1;
    b->LateStart = At(2024, 5, 9, 8);
    b->LateFinish = At(2024, 5, 9, 16);
    CRes* r = Assign(a, L"Crane");
    r->Plan.Hour = 16;
    r->Plan.Cost = 800;
    CTgtArray& targets = project->Targets;
    targets.AddTarget(L"First", true);

    project->Tasks.SaveTargets(targets);
    const BASECALC onceA = a->Tgt(), onceB = b->Tgt();
    const BASECALC itemA = targets.FindTaskTarget(0, a->Id)->Values;
    const double resHours = targets.FindResTarget(0, r->Id)->Values.Hour;
    project->Tasks.SaveTargets(targets);

    for (const auto& [now, once] : {std::pair{&a->Tgt(), &onceA}, std::pair{&b->Tgt(), &onceB},
                                    std::pair{static_cast<const BASECALC*>(&targets.FindTaskTarget(0, a->Id)->Values), &itemA}}) {
        EXPECT_EQ(now->Start, once->Start);
        EXPECT_EQ(now->Finish, once->Finish);
        EXPECT_EQ(now->Amount, once->Amount);
        EXPECT_EQ(now->Dur, once->Dur);
        EXPECT_EQ(now->CostTask, once->CostTask);
        EXPECT_EQ(now->CostType[2], once->CostType[2]);
        EXPECT_EQ(now->Hour, once->Hour);
    }
    EXPECT_EQ(a->Tgt().Amount, 12);
    EXPECT_EQ(a->Tgt().CostTask, 500);
    EXPECT_EQ(b->Tgt().Start, b->LateStart) << "an ALAP task is targeted at its late dates";
    EXPECT_EQ(targets.TaskItems.GetSize(), 2);
    EXPECT_EQ(targets.ResItems.GetSize(), 1);
    EXPECT_EQ(targets.FindResTarget(0, r->Id)->Values.Hour, resHours);
    EXPECT_EQ(r->Tgt.Hour, 16);
}

TEST_F(TaskArrayTest, OutlineTestsLeaveTheOutline) {
    CTask* p = AddTask(L"P");
    CTask* a = AddTask(L"A", p);
    CTask* b = AddTask(L"B", p);
    CTask* c = AddTask(L"C", p);
    CTask* x = AddTask(L"X");
    Link(a, x);
    Link(x, c);
    COutlineSnapshot before;
    project->Tasks.SaveOutline(before);
    EXPECT_TRUE(project->Tasks.CanMoveUnder(p, b, c));
    EXPECT_TRUE(project->Tasks.CanMoveUnder(p, a, x));
    EXPECT_FALSE(project->Tasks.CanMoveUnder(x, a, nullptr)) << "X is not A's parent";
    b->SetQumoId(L"srv");
    EXPECT_FALSE(project->Tasks.CanMoveUnder(p, b, a)) << "a server task stays";
    b->SetQumoId({});
    COutlineSnapshot after;
    project->Tasks.SaveOutline(after);
    ASSERT_EQ(before.Items.size(), after.Items.size());
    EXPECT_EQ(before.FirstRoot, after.FirstRoot);
    for (size_t k = 0; k < before.Items.size(); ++k) {
        EXPECT_EQ(before.Items[k].Next, after.Items[k].Next);
        EXPECT_EQ(before.Items[k].FirstChild, after.Items[k].FirstChild);
        EXPECT_EQ(before.Items[k].Parent, after.Items[k].Parent);
    }
    // Server tasks and links limit indenting and outdenting.
    EXPECT_FALSE(project->Tasks.CanIndent(a, x)) << "different parents";
    EXPECT_TRUE(project->Tasks.CanIndent(a, b));
    EXPECT_FALSE(project->Tasks.CanOutdent(a)) << "C, a later sibling, is linked with A";
    EXPECT_TRUE(project->Tasks.CanOutdent(c));
    c->SetQumoId(L"srv");
    EXPECT_FALSE(project->Tasks.CanOutdent(b));
    EXPECT_TRUE(project->Tasks.CanOutdent(nullptr));
}

TEST_F(TaskArrayTest, LinksFromPredecessorTexts) {
    CTask* u1 = AddTask(L"One");
    CTask* u2 = AddTask(L"Two");
    CTask* t = AddTask(L"T");
    u1->ExtraForWrite().UniqueID = L"u1";
    u2->ExtraForWrite().UniqueID = L"U2";
    t->MustStart = At(2024, 5, 6, 8);
    t->ExtraForWrite().PredecessorText = L"u1;;u2;nope";
    Options().DefaultLinkLine.Width = 2.0f;
    project->Tasks.BuildLinksFromText();
    Options().DefaultLinkLine = CLine();
    ASSERT_EQ(project->Links.GetSize(), 2);
    EXPECT_EQ(project->Links.GetLink(0)->Pred, u1);
    EXPECT_EQ(project->Links.GetLink(1)->Pred, u2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(project->Links.GetLink(i)->Succ, t);
        EXPECT_EQ(project->Links.GetLink(i)->Type, LinkType::FinishStart);
        EXPECT_FLOAT_EQ(project->Links.GetLink(i)->Extra().Line.Width, 2.0f);
    }
    EXPECT_EQ(t->MustStart, 0);
    EXPECT_TRUE(t->Extra().PredecessorText.empty());
    EXPECT_EQ(t->Links.size(), 2u);
}

TEST_F(TaskArrayTest, InsertedTaskStartsAtTheStatusTime) {
    project->StatusTime = At(2024, 5, 4, 10);  // Saturday
    auto* t = static_cast<CTask*>(project->Tasks.NewElement());
    project->Tasks.InsertTask(t, nullptr, nullptr, false, true);
    EXPECT_EQ(t->MustStart, At(2024, 5, 6, 8));
    EXPECT_TRUE(t->MirvoAdded);
    project->MirvoLoading = true;
    auto* u = static_cast<CTask*>(project->Tasks.NewElement());
    {
        ValueGuard<bool> import(ImportMode, true);
        project->Tasks.InsertTask(u, nullptr, t, false, true);
    }
    EXPECT_EQ(u->MustStart, 0);
    EXPECT_FALSE(u->MirvoAdded);
    EXPECT_EQ(t->NextSibling(), u);
}

TEST_F(TaskArrayTest, PlacesAssignedByIdCodeAndPath) {
    CPlace* p1 = AddPlace(1, L"A1");
    CPlace* p2 = AddPlace(2, L"B2");
    p2->PlaceTexts = {L"Tower", L"F2", L"", L"", L"", L""};
    CPlace* p3 = AddPlace(3, L"C3");
    CTask* byId = AddTask(L"ById");
    CTask* byCode = AddTask(L"ByCode");
    CTask* byPath = AddTask(L"ByPath");
    CTask* none = AddTask(L"None");
    byId->PlaceId = 1;
    byId->Plan.Start = At(2024, 5, 6, 8);
    byId->Plan.Finish = At(2024, 5, 8, 16);
    byCode->ExtraForWrite().PlaceCode = L"c3";
    byPath->ExtraForWrite().PlaceTexts = {L"tower", L"f2", L"", L"", L"", L""};
    none->ExtraForWrite().PlaceCode = L"missing";
    project->Tasks.AssignPlaces(false, false);
    EXPECT_EQ(byId->GetPlace(), p1);
    EXPECT_EQ(byId->Extra().PlaceCode, L"A1");
    EXPECT_EQ(byCode->GetPlace(), p3);
    EXPECT_EQ(byCode->PlaceId, 3);
    EXPECT_EQ(byPath->GetPlace(), p2);
    EXPECT_EQ(none->GetPlace(), nullptr);
    EXPECT_EQ(none->PlaceId, -1);
    EXPECT_TRUE(none->Extra().PlaceCode.empty());
    EXPECT_EQ(p1->TaskList.GetSize(), 1);
    EXPECT_EQ(p1->Plan.Start, At(2024, 5, 6, 8));
    EXPECT_EQ(p1->Plan.Finish, At(2024, 5, 8, 16));
    // Again: every task once in its place's list.
    project->Tasks.AssignPlaces(false, false);
    EXPECT_EQ(p1->TaskList.GetSize(), 1);
}

}  // namespace
}  // namespace lumora::test
