#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/core/Globals.h"

using namespace lumora;
using namespace lumora::test;

using BaseArrayTest = ModelTest;

TEST(BaseArrayIds, GivenOnAddAsLargestPlusOne) {
    CTestArray list;
    CTestItem* a = list.AddItem();
    CTestItem* b = list.AddItem();
    CTestItem* c = list.AddItem();
    EXPECT_EQ(a->Id, 1);
    EXPECT_EQ(b->Id, 2);
    EXPECT_EQ(c->Id, 3);
    EXPECT_EQ(c->Index, 2);
    EXPECT_EQ(c->pArray, &list);
    // The id of a removed highest element is given again...
    EXPECT_TRUE(list.Remove(c));
    delete c;
    EXPECT_EQ(list.AddItem()->Id, 3);
    // ...but never one below a higher existing id.
    EXPECT_TRUE(list.Remove(b));
    delete b;
    EXPECT_EQ(list.AddItem()->Id, 4);
    // An element that brings an id keeps it, even a duplicate.
    auto* d = new CTestItem;
    d->Id = 4;
    list.Add(d);
    EXPECT_EQ(d->Id, 4);
}

// Add keeps the highest id instead of scanning for it; every other way the
// ids or the membership change must still give the next element the highest
// id plus one.
TEST(BaseArrayIds, NextIdFollowsChangesMadeAroundAdd) {
    CTestArray list;
    for (int i = 0; i < 5; ++i) list.AddItem();
    CTestItem* last = static_cast<CTestItem*>(list.GetAt(4));
    // An id raised in place, announced.
    last->Id = 40;
    list.IdsChanged();
    EXPECT_EQ(list.AddItem()->Id, 41);
    // Ids renumbered by a caller that sets HighestId itself.
    for (int i = 0; i < list.GetSize(); ++i) list.GetAt(i)->Id = i + 1;
    list.HighestId = list.GetSize();
    EXPECT_EQ(list.AddItem()->Id, 7);
    // Membership changed without Add: a removal of the highest, a plain
    // append of an element that brings its id.
    CBaseData* top = list.GetAt(list.GetSize() - 1);
    list.RemoveAt(list.GetSize() - 1);
    delete top;
    EXPECT_EQ(list.AddItem()->Id, 7);
    auto* brought = new CTestItem;
    brought->Id = 100;
    brought->pArray = &list;
    list.Append(brought);
    EXPECT_EQ(list.AddItem()->Id, 101);
    // Insert and an element added with its own id raise it as well.
    auto* inserted = new CTestItem;
    inserted->Id = 200;
    list.Insert(inserted, 0);
    EXPECT_EQ(list.AddItem()->Id, 201);
    EXPECT_EQ(list.RecalcMaxId(), 201);
    // Every id stays distinct.
    std::vector<int> ids;
    for (CBaseData* d : list) ids.push_back(d->Id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST(BaseArrayIds, KeepIdsAndInsert) {
    CTestArray list;
    list.KeepIds = true;
    CTestItem* a = list.AddItem();
    EXPECT_EQ(a->Id, 0);
    list.KeepIds = false;
    CTestArray other;
    CTestItem* first = other.AddItem();
    auto* n = new CTestItem;
    EXPECT_EQ(other.Insert(n, 0), 0);
    EXPECT_EQ(n->Index, 0);
    EXPECT_EQ(first->Index, 0);  // moved elements keep their old index
    EXPECT_EQ(other.GetAt(1), first);
    EXPECT_EQ(n->Id, 2);
    other.AssignMissingIds();
    list.AssignMissingIds();
    EXPECT_EQ(a->Id, 1);
}

TEST(BaseArrayIds, RemoveOfAbsentPointerAndRemoveAll) {
    CTestArray list;
    CTestItem stranger;
    EXPECT_FALSE(list.Remove(&stranger));
    EXPECT_EQ(list.RemoveAll(), 0);
    EXPECT_TRUE(list.IsEmpty());
    CTestItem* a = list.AddItem();
    list.AddItem();
    const uint64_t members = list.MembershipVersion();
    EXPECT_TRUE(list.Remove(a));
    EXPECT_GT(list.MembershipVersion(), members);
    EXPECT_EQ(list.IndexOf(a), -1);
    delete a;  // Remove hands the element back to the caller
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.RemoveAll(), 0);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.HighestId, 0);
}

// FindById must answer the same on a collection with the sorted index and
// on one that scans, for present, absent and removed ids.
class FindByIdTest : public ::testing::TestWithParam<int> {};

TEST_P(FindByIdTest, PresentAbsentAndRemoved) {
    for (int size : {5, 100, 5000}) {
        CTestArray list(GetParam());
        for (int i = 0; i < size; ++i) list.AddItem();
        list.RebuildIdIndex();
        EXPECT_EQ(list.HasIdIndex(), GetParam() == DataType::Task);
        for (int id = 1; id <= size; ++id) {
            CBaseData* d = list.FindById(id);
            ASSERT_NE(d, nullptr) << id;
            EXPECT_EQ(d->Id, id);
        }
        EXPECT_EQ(list.FindById(size + 1), nullptr);
        EXPECT_EQ(list.FindById(0), nullptr);
        CBaseData* victim = list.FindById(size / 2 + 1);
        list.Remove(victim);
        delete victim;
        EXPECT_EQ(list.FindById(size / 2 + 1), nullptr);
        // Added after the last rebuild: found by the fallback.
        CTestItem* late = list.AddItem();
        EXPECT_EQ(list.FindById(late->Id), late);
        // An id changed in place is found under its new id only.
        CBaseData* moved = list.GetAt(0);
        moved->Id = 1000000;
        EXPECT_EQ(list.FindById(1000000), moved);
        EXPECT_EQ(list.FindById(1), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(IndexedAndScanned, FindByIdTest, ::testing::Values(DataType::Task, 17));

// Lists whose ids are dense, shuffled, far apart or negative answer alike,
// with and without the index: every element under its own id, nothing for
// ids between, before and after them, an element whose id changed in place
// under its new id only, and of two elements sharing an id the later one
// when the index keeps the pair (either one without an index).
TEST(BaseArrayIds, FindByIdOverIdLayouts) {
    struct Layout {
        const char* name;
        int (*id)(int i);
    };
    const Layout layouts[] = {
        {"dense", [](int i) { return i + 1; }},
        {"descending", [](int i) { return 3000 - i; }},
        {"shuffled", [](int i) { return (i * 7919) % 1201 + 1; }},
        {"far apart", [](int i) { return i * 1000 + 1; }},
        {"with negatives", [](int i) { return i - 400; }},
        {"from zero", [](int i) { return i; }},
    };
    constexpr int kSize = 1201;
    for (int type : {static_cast<int>(DataType::Task), 17}) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.name) + (type == DataType::Task ? " indexed" : " scanned"));
            CTestArray list(type);
            list.KeepIds = true;
            std::vector<int> ids;
            for (int i = 0; i < kSize; ++i) {
                ids.push_back(layout.id(i));
                list.AddItem()->Id = ids.back();
            }
            list.RebuildIdIndex(true);
            for (int i = 0; i < kSize; ++i) ASSERT_EQ(list.FindById(ids[static_cast<size_t>(i)]), list.GetAt(i)) << i;
            std::vector<int> sorted = ids;
            std::sort(sorted.begin(), sorted.end());
            for (int absent : {sorted.front() - 1, sorted.back() + 1, sorted.back() * 3 + 7, -1000000}) {
                if (std::binary_search(sorted.begin(), sorted.end(), absent)) continue;
                EXPECT_EQ(list.FindById(absent), nullptr) << absent;
            }
            for (size_t k = 1; k < sorted.size(); ++k) {
                if (sorted[k] - sorted[k - 1] > 1) {
                    EXPECT_EQ(list.FindById(sorted[k] - 1), nullptr);
                    break;
                }
            }
            CBaseData* moved = list.GetAt(kSize / 2);
            const int oldId = moved->Id;
            moved->Id = sorted.back() + 5;
            EXPECT_EQ(list.FindById(sorted.back() + 5), moved);
            EXPECT_EQ(list.FindById(oldId), nullptr);
            moved->Id = oldId;
            // A later element with the id of the first.
            CTestItem* twin = list.AddItem();
            twin->Id = ids[0];
            list.RebuildIdIndex(true);
            CBaseData* found = list.FindById(ids[0]);
            if (type == DataType::Task) {
                EXPECT_EQ(found, twin);
            } else {
                EXPECT_TRUE(found == twin || found == list.GetAt(0));
            }
            EXPECT_EQ(list.FindById(ids[1]), list.GetAt(1));
        }
    }
}

TEST(BaseArrayIds, RebuildRepairsDuplicateIdsOfTasks) {
    CTestArray tasks(DataType::Task);
    tasks.KeepIds = true;
    CTestItem* first = tasks.AddItem();
    CTestItem* second = tasks.AddItem();
    CTestItem* third = tasks.AddItem();
    first->Id = 5;
    second->Id = 5;
    third->Id = 2;
    tasks.RebuildIdIndex();
    EXPECT_EQ(first->Id, 6);
    EXPECT_EQ(second->Id, 5);
    EXPECT_EQ(tasks.FindById(5), second);
    EXPECT_EQ(tasks.FindById(6), first);
    // Without repair the duplicates stay.
    first->Id = 5;
    tasks.RebuildIdIndex(true);
    EXPECT_EQ(first->Id, 5);
    // Other collections keep no index and are not repaired.
    CTestArray places(DataType::Place);
    places.KeepIds = true;
    places.AddItem()->Id = 3;
    places.AddItem()->Id = 3;
    places.RebuildIdIndex();
    EXPECT_FALSE(places.HasIdIndex());
    EXPECT_EQ(places.GetAt(0)->Id, 3);
}

TEST(BaseArrayLists, SwapFindAndMarks) {
    CTestArray list;
    CTestItem* a = list.AddItem(L"Alpha");
    CTestItem* b = list.AddItem(L"Beta");
    CTestItem* c = list.AddItem(L"Gamma");
    CTestItem stranger;
    list.SwapElements(&stranger, a);
    EXPECT_EQ(list.GetAt(0), a);
    list.SwapElements(a, &stranger);
    EXPECT_EQ(list.GetAt(2), a);
    EXPECT_EQ(list.GetAt(0), c);
    list.SwapElements(a, c);
    EXPECT_EQ(list.GetAt(0), a);
    EXPECT_EQ(list.FindByFieldText(L"beta", 9), b);
    EXPECT_EQ(list.FindByText(L"2", 0), b);
    EXPECT_EQ(list.FindByFieldText(L"delta", 9), nullptr);
    EXPECT_FALSE(list.IsFieldValueUnique(a, 9, L"GAMMA"));
    EXPECT_TRUE(list.IsFieldValueUnique(c, 9, L"GAMMA"));
    EXPECT_EQ(list.IndexOfParallel(c), list.IndexOf(c));
    EXPECT_TRUE(list.Contains(b));
    EXPECT_FALSE(list.Contains(&stranger));
    a->Mark = 1;
    b->State = 1;
    b->State2 = 1;
    list.ClearMarks();
    list.ClearStateFlags();
    EXPECT_EQ(a->Mark, 0);
    EXPECT_EQ(b->State + b->State2, 0);
    std::vector<CBaseDataList::MenuEntry> menu;
    int count = 0;
    list.FillMenu(menu, L"BETA", 100, count, 9);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(menu[1].commandId, 101);
    EXPECT_TRUE(menu[1].checked);
    EXPECT_FALSE(menu[0].checked);
    // A pointer list does not own what it lists.
    {
        CBaseDataPtrArray ptrs;
        ptrs.Append(a);
    }
    EXPECT_EQ(a->Id, 1);
}

TEST_F(BaseArrayTest, ChoicesOfTheBaseFields) {
    // Calendars are offered in outline order.
    auto* sub = new CCalendar;
    sub->Name = L"Sub";
    doc.Calendars().Add(sub);
    auto* second = static_cast<CCalendar*>(doc.Calendars().GetAt(1));
    // Adding linked it as the last root; move it under the second calendar.
    doc.Calendars().RemoveFromOutline(sub);
    doc.Calendars().LinkAt(second, sub, nullptr);
    EXPECT_EQ(items.GetValueCount(BaseField::CalendarUID), 3);
    std::wstring t;
    EXPECT_TRUE(items.GetValueText(BaseField::CalendarUID, 2, t));
    EXPECT_EQ(t, L"Sub");
    t = L"unchanged";
    EXPECT_FALSE(items.GetValueText(BaseField::CalendarUID, 3, t));
    EXPECT_EQ(t, L"unchanged");
    EXPECT_EQ(items.GetValueCount(BaseField::DurUnit), 8);
    EXPECT_TRUE(items.GetValueText(BaseField::DurUnit, 3, t));
    EXPECT_EQ(t, L"h");
    EXPECT_FALSE(items.GetValueText(9, 0, t));
    CTestItem* a = items.AddItem();
    EXPECT_EQ(a->FindFieldIndexByText(BaseField::CalendarUID, L"night SHIFT"), 1);
    CTestArray loose;
    EXPECT_EQ(loose.GetValueCount(BaseField::CalendarUID), 0);
}

TEST(BaseArrayLists, ValueListsOutsideTheCollectionsAreNone) {
    CTestArray plain;
    EXPECT_EQ(plain.GetValueList(0), nullptr) << "a collection without value lists";
    plain.InitValueLists();
    ASSERT_NE(plain.GetValueList(29), nullptr);
    EXPECT_EQ(plain.GetValueList(30), nullptr);
    EXPECT_EQ(plain.GetValueList(-1), nullptr);
}

TEST(BaseArraySql, BaseCreateStatement) {
    CTestArray list;
    list.TypeName = L"My]Table";
    std::wstring sql;
    list.GetCreateTableSql(sql);
    EXPECT_EQ(sql,
              L"CREATE TABLE [My]]Table] (ID INTEGER NOT NULL, PROJ_ID INTEGER NOT NULL REFERENCES PROJ(PROJ_ID), PRIMARY KEY "
              L"(PROJ_ID, ID))");
    list.GetAlterTableSql(sql);
    EXPECT_EQ(sql, L"");
    std::vector<DefaultColumn> cols{{5, 5}};
    list.GetDefaultColumns(cols);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[1].field, 1);
    EXPECT_EQ(cols[1].width, 40);
}
