// Tasks made from work-content items, and the merge helpers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TaskFixture.h"
#include "model/schedule/pools/RATU.h"
#include "model/schedule/project/WorkItemTasks.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora::test {
namespace {

class TaskWorkItemsTest : public TaskTest {
protected:
    CRATU* Item(const std::wstring& code, CRATU* parent = nullptr, bool checked = false) {
        items.push_back(std::make_unique<CRATU>());
        CRATU* item = items.back().get();
        item->RATUCode = code + L" ";
        item->Name = L"Work " + code;
        item->Unit = L"m2";
        item->RATU = L"LIB-" + code;
        item->Checked = checked;
        if (parent) {
            item->Parent = parent;
            if (!parent->HasChildren()) {
                parent->FirstChild = item;
            } else {
                CBaseHier* last = parent->FirstChild;
                while (last->NextSibling()) last = last->NextSibling();
                last->Next = item;
            }
        }
        return item;
    }
    void Resource(const std::wstring& name) {
        auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
        r->Code = name;
        r->Name = name;
        doc.ResourcePools().Add(r);
    }
    std::vector<std::unique_ptr<CRATU>> items;
};

TEST_F(TaskWorkItemsTest, FillTakesTheItemAndItsPool) {
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    pool->Name = L"41.2";
    pool->Code = L"P1";
    doc.TaskPools().Add(pool);
    Resource(L"Carpenter");
    Resource(L"Crane");

    CRATU* item = Item(L"41.2", nullptr, true);
    item->DayCapac = CNumber(NoValue);
    item->UnitHour = CNumber(0.5);
    item->RATURes = L"2 Carpenter;Crane";
    CTask* t = AddTask(L"");
    t->FillFromWorkItem(*item);
    EXPECT_EQ(t->Code, L"41.2");
    EXPECT_EQ(t->Name, L"Work 41.2");
    EXPECT_EQ(t->Extra().RATU, L"LIB-41.2");
    EXPECT_EQ(t->Extra().Unit, L"m2");
    EXPECT_EQ(t->Plan.DayCapac, 0);
    EXPECT_EQ(t->CountAssignments(), 2);
    EXPECT_EQ(t->TaskPool, pool);
    EXPECT_FALSE(item->Checked);

    CRATU* other = Item(L"99");
    other->DayCapac = CNumber(12.0);
    other->UnitHour = CNumber(0.5);
    CTask* u = AddTask(L"");
    u->FillFromWorkItem(*other);
    EXPECT_EQ(u->TaskPool, nullptr);
    EXPECT_EQ(u->Plan.DayCapac, 12);
    EXPECT_EQ(u->Plan.UnitHour, 0.5);
}

TEST_F(TaskWorkItemsTest, FillMakesTasksDownToEveryCheckedItem) {
    CRATU* root = Item(L"1");
    CRATU* between = Item(L"1.1", root);
    CRATU* deep = Item(L"1.1.1", between, true);
    Item(L"1.2", root);  // unchecked, nothing below: no task
    CTask* t = AddTask(L"");
    t->FillFromWorkItem(*root);

    ASSERT_EQ(project->Tasks.GetSize(), 3);
    CTask* a = t->GetFirstChildTask();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Code, L"1.1");
    ASSERT_NE(a->GetFirstChildTask(), nullptr);
    EXPECT_EQ(a->GetFirstChildTask()->Code, L"1.1.1");
    EXPECT_FALSE(deep->Checked);
    EXPECT_EQ(a->NextSibling(), nullptr);

    // The marks are used up: a second insertion makes nothing more.
    CTask* again = AddTask(L"");
    again->FillFromWorkItem(*root);
    EXPECT_EQ(project->Tasks.GetSize(), 4);
    EXPECT_FALSE(again->HasChildren());
}

TEST_F(TaskWorkItemsTest, CreateCountsTheTasksAndSharesUnitHours) {
    Resource(L"Mason");
    project->DefaultTask.Name = L"Default";
    project->DefaultTask.ExtraForWrite().Unit = L"pcs";
    CRATU* root = Item(L"2", nullptr, true);
    root->UnitHour = CNumber(3.0);
    root->CrewSize = 2;
    root->RATURes = L"Mason";
    CRATU* mid = Item(L"2.1", root);
    Item(L"2.1.1", mid, true);
    Item(L"2.2", root, true);

    CTask* t = AddTask(L"");
    EXPECT_EQ(t->CreateFromWorkItem(*root), 3);
    EXPECT_EQ(project->Tasks.GetSize(), 3);
    EXPECT_EQ(t->Name, L"Work 2");  // the item's name over the default task's
    EXPECT_EQ(t->Extra().Unit, L"m2");
    ASSERT_NE(t->GetFirstRes(), nullptr);
    EXPECT_DOUBLE_EQ(t->GetFirstRes()->Plan.UnitHour, 1.5);
}

TEST_F(TaskWorkItemsTest, AChainOfCheckedItemsNestsAsDeepAsTheLibrary) {
    // Deeper than a thread's stack would take one call per level.
    constexpr int kDepth = 30000;
    CRATU* root = Item(L"0", nullptr, true);
    CRATU* at = root;
    for (int k = 1; k < kDepth; ++k) at = Item(std::to_wstring(k), at, true);
    CTask* t = AddTask(L"");
    EXPECT_EQ(t->CreateFromWorkItem(*root), kDepth);
    EXPECT_FALSE(root->HasCheckedInSubtree());
    int depth = 0;
    for (CTask* c = t; c->GetFirstChildTask(); c = c->GetFirstChildTask()) ++depth;
    EXPECT_EQ(depth, kDepth - 1);

    // Filling walks the same way: every item has a checked one below.
    for (auto& item : items) item->Checked = true;
    CTask* u = AddTask(L"");
    u->FillFromWorkItem(*root);
    depth = 0;
    for (CTask* c = u; c->GetFirstChildTask(); c = c->GetFirstChildTask()) ++depth;
    EXPECT_EQ(depth, kDepth - 1);
}

TEST_F(TaskWorkItemsTest, PoolsMirrorTheCheckedItemsOrEveryItem) {
    auto build = [&] {
        items.clear();
        CRATU* root = Item(L"5", nullptr, true);
        root->RATURes = L"2 Mason";
        root->DayCapac = CNumber(NoValue);
        root->UnitHour = CNumber(0.25);
        CRATU* between = Item(L"5.1", root);
        Item(L"5.1.1", between, true);
        Item(L"5.2", root);
        return root;
    };
    struct Case {
        bool all;
        int made;
        // The pool codes in outline order with their levels.
        std::vector<std::pair<std::wstring, int>> outline;
    };
    const Case cases[] = {
        {false, 2, {{L"5", 0}, {L"5.1.1", 1}}},
        {true, 4, {{L"5", 0}, {L"5.1", 1}, {L"5.1.1", 2}, {L"5.2", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.all ? "every item" : "checked items");
        CTaskPoolArray& pools = doc.TaskPools();
        pools.RemoveAll();
        auto* pool = static_cast<CTaskPool*>(pools.NewElement());
        pools.Insert(pool, nullptr, nullptr, false);
        CRATU* root = build();
        EXPECT_EQ(SetPoolFromRatu(*pool, *root, c.all), c.made);
        EXPECT_FALSE(root->HasCheckedInSubtree());
        EXPECT_EQ(pool->RATU, L"LIB-5");
        EXPECT_EQ(pool->Code, L"5");
        EXPECT_EQ(pool->Name, L"Work 5");
        EXPECT_EQ(pool->Unit, L"m2");
        EXPECT_EQ(pool->DefaultDayCapac.Value, 0.0);
        EXPECT_EQ(pool->DefaultUnitHour.Value, 0.25);
        ASSERT_EQ(pool->Resources.size(), 1u);
        std::vector<std::pair<std::wstring, int>> outline;
        pools.ForEachInOutline([&](CBaseHier* h) {
            int level = 0;
            for (CBaseHier* p = h->Parent; p; p = p->Parent) ++level;
            outline.push_back({static_cast<CTaskPool*>(h)->Code, level});
        });
        EXPECT_EQ(outline, c.outline);
    }
}

TEST_F(TaskWorkItemsTest, PlaceChainsOneTaskPerItemAndPlace) {
    CPlace* a = AddPlace(11, L"A");
    CPlace* b = AddPlace(12, L"B");
    CPlace* c = AddPlace(13, L"C");
    CRATU* wall = Item(L"7", nullptr, true);
    CRATU* part = Item(L"7.1", wall, true);
    const std::vector<CBaseData*> places{c, b, a};
    EXPECT_EQ(CreateTasksFromWorkItems(*project, {wall, part}, places), 6);
    EXPECT_FALSE(wall->HasCheckedInSubtree());
    // Six top-level tasks: the wall on C, B, A, then its part; no sub-tasks.
    std::vector<CTask*> roots;
    for (CBaseHier* h = project->Tasks.FirstRoot; h; h = h->NextSibling()) roots.push_back(static_cast<CTask*>(h));
    ASSERT_EQ(roots.size(), 6u);
    const CPlace* expected[] = {c, b, a, c, b, a};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(roots[k]->GetPlace(), expected[k]) << k;
        EXPECT_EQ(roots[k]->Code, k < 3 ? L"7" : L"7.1") << k;
        EXPECT_FALSE(roots[k]->HasChildren()) << k;
    }
    // Each chain links place to place; nothing joins the two chains.
    std::vector<std::pair<CTask*, CTask*>> links;
    for (CBaseData* d : project->Links) {
        auto* l = static_cast<CLink*>(d);
        links.push_back({l->Pred, l->Succ});
    }
    const std::vector<std::pair<CTask*, CTask*>> chained{
        {roots[0], roots[1]}, {roots[1], roots[2]}, {roots[3], roots[4]}, {roots[4], roots[5]}};
    EXPECT_EQ(links, chained);
    EXPECT_EQ(CreateTasksFromWorkItems(*project, {}, places), 0);
}

TEST_F(TaskWorkItemsTest, MergeHelpers) {
    CTask* t = AddTask(L"Wall");
    t->Code = L"W1";
    CPlace* place = AddPlace(3, L"A");
    place->Name = L"Block A";
    t->SetPlace(place, false);
    std::wstring text;
    EXPECT_EQ(t->GetMatchText(text).substr(0, 8), L"W1 Wall ");

    CTask* other = AddTask(L"Wall");
    t->Plan.Amount = 10;
    other->Plan.Amount = 25;
    project->SavedTime[0] = At(2024, 5, 1);
    other->Changed = At(2024, 4, 1);
    t->TakeChangedAmount(*other);
    EXPECT_EQ(t->Plan.Amount, 10);
    other->Changed = At(2024, 6, 1);
    t->TakeChangedAmount(*other);
    EXPECT_EQ(t->Plan.Amount, 25);

    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    pool->Code = L"W1";
    pool->Name = L"Walls";
    doc.TaskPools().Add(pool);
    CTask* copy = AddTask(L"");
    copy->CopyWithCodeAndName(*t);
    EXPECT_EQ(copy->TaskPool, pool);
}

}  // namespace
}  // namespace lumora::test
