// What a project needs after it was read: references resolved into
// pointers, missing pools created after asking, buffered starts pinned, and
// another project's content appended with its ids shifted.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TaskFixture.h"
#include "model/schedule/resources/Actuals.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/options/VexoData.h"
#include "model/schedule/resources/ResArray.h"

namespace lumora::test {
namespace {

class LoadFixupsTest : public TaskTest {
protected:
    CRes* AddRes(CProject& p, CTask* task, const std::wstring& code, const std::wstring& name = L"") {
        auto* r = static_cast<CRes*>(p.Assignments.NewElement());
        r->Code = code;
        r->Name = name;
        p.Assignments.Add(r);
        if (task) task->AttachAssignment(r);
        return r;
    }
    CTaskPool* AddPool(const std::wstring& code) {
        auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
        pool->Code = code;
        doc.TaskPools().Insert(pool, nullptr, nullptr, false);
        return pool;
    }
    CResourcePool* AddResource(const std::wstring& code) {
        auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        r->SetCode(code);
        doc.ResourcePools().Insert(r, nullptr, nullptr, false);
        return r;
    }
    static CTask* TaskIn(CProject& p, const std::wstring& name, int id) {
        auto* t = static_cast<CTask*>(p.Tasks.NewElement());
        t->Name = name;
        t->Id = id;
        p.Tasks.InsertTask(t, nullptr, p.Tasks.GetLastRoot(), false, false);
        return t;
    }

    ScriptedMessageHost host;
};

TEST_F(LoadFixupsTest, ResolveTurnsStoredReferencesIntoPointers) {
    CPlace* hall = AddPlace(3, L"H");
    CTaskPool* wall = AddPool(L"Wall");
    CResourcePool* crane = AddResource(L"CR");
    CTask* a = AddTask(L"a");
    CTask* b = AddTask(L"b");
    CTask* c = AddTask(L"c");
    a->Code = L"wall";
    CRes* r = AddRes(*project, a, L"CR");
    for (CTask* t : {a, b}) t->PlaceId = hall->Id;
    // As a load leaves them: ids in the property bag, stale pointers.
    a->SetProperty(L"PlaceSucc", std::to_wstring(b->Id));
    b->SetProperty(L"PlacePred", L" " + std::to_wstring(a->Id) + L" ");
    b->SetProperty(L"TaskPoolPred", std::to_wstring(a->Id));
    a->TaskPoolPred = c;  // no property: the link goes
    c->SetProperty(L"PlacePred", L"999");
    c->BufferFlags = 1;

    project->ResolveLoadedReferences(false);

    EXPECT_EQ(a->TaskPool, wall);
    EXPECT_EQ(r->Resource, crane);
    EXPECT_EQ(a->PlaceSucc, b);
    EXPECT_EQ(b->PlacePred, a);
    EXPECT_EQ(b->TaskPoolPred, a);
    EXPECT_EQ(a->TaskPoolPred, nullptr);
    EXPECT_EQ(c->PlacePred, nullptr);
    EXPECT_EQ(c->BufferFlags & 1, 0) << "a task outside every chain is not buffered";
    EXPECT_EQ(hall->TaskList.GetSize(), 2);
    EXPECT_EQ(a->GetPlace(), hall);
}

TEST_F(LoadFixupsTest, ResolveWithExchangeIdsKeepsOtherProjectsOnTheirPlaces) {
    CPlace* hall = AddPlace(3, L"H");
    CTask* mine = AddTask(L"mine");
    mine->PlaceId = hall->Id;
    auto* second = new CProject;
    doc.AddProject(second);
    CTask* theirs = TaskIn(*second, L"theirs", 1);
    theirs->PlaceId = hall->Id;
    project->ResolveLoadedReferences(true);
    second->ResolveLoadedReferences(true);
    ValueGuard<bool> ids(ExchangeUniqueIds, true);
    // With exchanged ids the tasks keep their places; only this project's
    // entries are rebuilt.
    project->ResolveLoadedReferences(true);
    EXPECT_GE(hall->TaskList.IndexOf(mine), 0);
    EXPECT_GE(hall->TaskList.IndexOf(theirs), 0);
    EXPECT_EQ(hall->TaskList.GetSize(), 2);
}

TEST_F(LoadFixupsTest, MissingResourcesAreCreatedAfterYes) {
    CTask* t = AddTask(L"t");
    AddResource(L"Have");
    AddRes(*project, t, L"Have");
    // Thirty assignments naming 25 different missing resources.
    for (int i = 0; i < 30; ++i) AddRes(*project, t, Format(L"R%02d", i % 25), Format(L"Name %d", i % 25));
    project->Assignments.PoolCheckPending = true;
    host.Push(Msg::IdYes);
    project->CreateMissingPools();

    ASSERT_EQ(host.shown.size(), 1u);
    const std::wstring& q = host.shown[0].text;
    EXPECT_EQ(q.rfind(LoadResString(34419), 0), 0u);
    EXPECT_NE(q.find(L"R00 Name 0\r\n"), std::wstring::npos);
    EXPECT_NE(q.find(L"R19 Name 19\r\n..."), std::wstring::npos);
    EXPECT_EQ(q.find(L"R20"), std::wstring::npos);
    EXPECT_EQ(doc.ResourcePools().GetSize(), 26);
    CResourcePool* made = doc.ResourcePools().FindByCode(L"R24");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name, L"Name 24");
    for (CBaseData* d : project->Assignments) EXPECT_NE(static_cast<CRes*>(d)->Resource, nullptr);
    EXPECT_FALSE(project->Assignments.PoolCheckPending);
    EXPECT_TRUE(doc.RecalcNeeded);
}

TEST_F(LoadFixupsTest, DeclinedPoolsAreNotOfferedAgain) {
    CTask* first = AddTask(L"first");
    CTask* second = AddTask(L"second");
    for (CTask* t : {first, second}) t->Code = L"Roof";
    CTask* pooled = AddTask(L"pooled");
    pooled->Code = L"wall";
    AddPool(L"Wall");
    AddRes(*project, first, L"Gone");
    project->Tasks.PoolCheckPending = true;
    project->Assignments.PoolCheckPending = true;
    host.Push(Msg::IdNo);
    host.Push(Msg::IdNo);
    project->CreateMissingPools();
    ASSERT_EQ(host.shown.size(), 2u);
    // Two tasks naming one missing pool give one line.
    const std::wstring& q = host.shown[1].text;
    EXPECT_EQ(q, LoadResString(34420) + L"Roof first\r\n");
    EXPECT_EQ(doc.TaskPools().GetSize(), 1);
    EXPECT_EQ(doc.ResourcePools().GetSize(), 0);
    EXPECT_FALSE(project->Tasks.PoolCheckPending);
    EXPECT_FALSE(doc.RecalcNeeded);

    project->Tasks.PoolCheckPending = true;
    project->Assignments.PoolCheckPending = true;
    project->CreateMissingPools();
    EXPECT_EQ(host.shown.size(), 2u) << "declined names are not asked for again";
}

TEST_F(LoadFixupsTest, MissingTaskPoolTakesTheFirstTask) {
    CTask* first = AddTask(L"first");
    CTask* second = AddTask(L"second");
    for (CTask* t : {first, second}) t->Code = L"Roof";
    first->ExtraForWrite().Unit = L"m2";
    first->Plan.HourCapac = 4;
    AddRes(*project, first, L"CR")->Plan.Pcs = 2;
    project->Tasks.PoolCheckPending = true;
    host.Push(Msg::IdYes);
    project->CreateMissingPools();
    ASSERT_EQ(doc.TaskPools().GetSize(), 1);
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().GetAt(0));
    EXPECT_EQ(pool->Code, L"Roof");
    EXPECT_EQ(pool->Name, L"first");
    EXPECT_EQ(pool->Unit, L"m2");
    EXPECT_EQ(pool->DefaultHourCapac.Value, 4.0);
    ASSERT_EQ(pool->Resources.size(), 1u);
    EXPECT_EQ(pool->Resources[0]->Code, L"CR");
    EXPECT_EQ(pool->Resources[0]->PlanPcs, 2.0f);
    EXPECT_EQ(first->TaskPool, pool);
    EXPECT_EQ(second->TaskPool, pool);
}

TEST_F(LoadFixupsTest, NothingIsAskedWithTheOptionOffOrDuringBulkWork) {
    CTask* t = AddTask(L"t");
    t->Code = L"Roof";
    for (int round = 0; round < 2; ++round) {
        ValueGuard<bool> option(Options().CheckMissingPools, round == 1);
        ValueGuard<bool> bulk(doc.BulkOperation, round == 1);
        project->Tasks.PoolCheckPending = true;
        project->CreateMissingPools();
        EXPECT_TRUE(host.shown.empty()) << round;
    }
}

TEST_F(LoadFixupsTest, BufferedStartsArePinnedAfterYes) {
    CPlace* hall = AddPlace(1, L"H");
    CTask* pred = AddTask(L"pred");
    CTask* free = AddTask(L"free");
    CTask* linked = AddTask(L"linked");
    for (CTask* t : {pred, free, linked}) {
        t->PlaceId = hall->Id;
        t->BufferFlags = 1;
        t->Plan.Start = At(2026, 3, 2, 8);
    }
    Link(pred, linked, LinkType::StartStart);
    project->BuffersPending = true;
    host.Push(Msg::IdYes);
    project->CreateMissingPools();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_FALSE(project->BuffersPending);
    EXPECT_EQ(free->MustStart, At(2026, 3, 2, 8));
    EXPECT_EQ(linked->MustStart, 0) << "a start-start predecessor keeps the start free";

    free->MustStart = 0;
    project->BuffersPending = true;
    host.Push(Msg::IdNo);
    project->CreateMissingPools();
    EXPECT_EQ(free->MustStart, 0);
    EXPECT_FALSE(project->BuffersPending);
}

// Appending another project: ids past this project's, links and chains
// kept on the moved tasks, the outline joined, the other lists emptied.
TEST_F(LoadFixupsTest, AppendProjectShiftsIdsAndKeepsLinks) {
    CTask* own1 = TaskIn(*project, L"own 1", 1);
    TaskIn(*project, L"own 100", 100);
    auto* other = new CProject;
    doc.AddProject(other);
    std::vector<CTask*> moved;
    for (int id = 1; id <= 40; ++id) moved.push_back(TaskIn(*other, Format(L"o%d", id), id));
    auto* l = static_cast<CLink*>(other->Links.NewElement());
    l->Pred = moved[0];
    l->Succ = moved[1];
    l->Type = LinkType::FinishStart;
    ASSERT_TRUE(other->AddLink(l));
    CRes* res = AddRes(*other, moved[2], L"CR");
    AddResource(L"CR");
    // The chain as the other file stored it, by the other project's ids.
    moved[1]->SetProperty(L"PlacePred", L"1");
    moved[0]->SetProperty(L"PlaceSucc", L"2");
    moved[1]->PlacePred = moved[0];
    moved[0]->PlaceSucc = moved[1];
    CPlace* hall = AddPlace(5, L"H");
    for (CTask* t : {moved[0], moved[1]}) {
        t->PlaceId = hall->Id;
        t->BufferFlags = 1;
    }
    auto* actual = static_cast<CActuals*>(other->Actuals.NewElement());
    actual->Task = moved[3];
    // A value, so that the run's distribution keeps it.
    actual->Value.Value = 2.0;
    other->Actuals.Add(actual);

    EXPECT_EQ(project->AppendProject(other), project);

    for (int i = 0; i < 40; ++i) EXPECT_EQ(moved[i]->Id, i + 1 + 101) << i;
    EXPECT_EQ(project->Tasks.GetSize(), 42);
    EXPECT_EQ(project->Tasks.FindById(102), moved[0]);
    EXPECT_EQ(l->PredId, 102);
    EXPECT_EQ(l->SuccId, 103);
    EXPECT_EQ(l->pArray, &project->Links);
    EXPECT_EQ(l->Pred, moved[0]);
    EXPECT_EQ(res->pArray, &project->Assignments);
    EXPECT_NE(res->Resource, nullptr);
    EXPECT_EQ(actual->TaskID, moved[3]->Id);
    EXPECT_EQ(actual->OwnerID, moved[3]->Id);
    // The stored chain ids were the other project's; the chain stays on the
    // moved tasks and does not reach this project's task of id 1.
    EXPECT_EQ(moved[1]->PlacePred, moved[0]);
    EXPECT_EQ(moved[0]->PlaceSucc, moved[1]);
    EXPECT_EQ(own1->PlaceSucc, nullptr);
    EXPECT_EQ(moved[0]->GetPlace(), hall);
    // The other outline follows this one's last root.
    EXPECT_EQ(project->Tasks.GetLastRoot(), moved[39]);
    EXPECT_EQ(moved[0]->OutlineNumber, L"3");
    EXPECT_TRUE(other->Tasks.IsEmpty());
    EXPECT_TRUE(other->Links.IsEmpty());
    EXPECT_TRUE(other->Assignments.IsEmpty());
    EXPECT_TRUE(other->Actuals.IsEmpty());
    EXPECT_EQ(other->Tasks.FirstRoot.get(), nullptr);
    EXPECT_TRUE(project->Tasks.PoolCheckPending == false && project->Assignments.PoolCheckPending == false);
}

TEST_F(LoadFixupsTest, AppendFromAnotherDocumentFindsPlacesByCode) {
    CPlace* here = AddPlace(9, L"P1");
    AddTask(L"own");
    CVexoDocBase scratch;
    auto* other = new CProject;
    scratch.AddProject(other);
    auto* there = static_cast<CPlace*>(scratch.GetPlaceArray().NewElement());
    there->Id = 2;
    there->Code = L"P1";
    scratch.GetPlaceArray().Insert(there, nullptr, nullptr, false);
    auto* pool = static_cast<CTaskPool*>(scratch.TaskPools().NewElement());
    pool->Code = L"Wall";
    scratch.TaskPools().Insert(pool, nullptr, nullptr, false);
    CTask* t = TaskIn(*other, L"moved", 1);
    t->PlaceId = 2;
    t->Code = L"Wall";
    other->ResolveLoadedReferences(true);
    ASSERT_EQ(t->GetPlace(), there);
    ASSERT_EQ(t->TaskPool, pool);

    host.Push(Msg::IdYes);
    project->AppendProject(other);
    EXPECT_EQ(t->GetPlace(), here);
    EXPECT_EQ(t->PlaceId, 9);
    EXPECT_EQ(there->TaskList.GetSize(), 0);
    EXPECT_GE(here->TaskList.IndexOf(t), 0);
    // The pool of the other document is left; this document gets its own.
    EXPECT_EQ(pool->Tasks.GetSize(), 0);
    ASSERT_NE(t->TaskPool, nullptr);
    EXPECT_EQ(t->TaskPool->pArray, &doc.TaskPools());
}

TEST_F(LoadFixupsTest, AppendingNothingOrItselfChangesNothing) {
    CTask* t = AddTask(L"t");
    const int id = t->Id;
    EXPECT_EQ(project->AppendProject(nullptr), project);
    EXPECT_EQ(project->AppendProject(project), project);
    EXPECT_EQ(project->Tasks.GetSize(), 1);
    EXPECT_EQ(t->Id, id);
}

}  // namespace
}  // namespace lumora::test
