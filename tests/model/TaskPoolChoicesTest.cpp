// What the task pool collection offers (fields, pick lists, default columns)
// and how a pool leaves it.
#include <gtest/gtest.h>

#include <set>

#include "TaskFixture.h"
#include "model/core/Globals.h"
#include "model/options/VexoData.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "platform/Exceptions.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class TaskPoolChoicesTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        // Collection order B, A, SUB; outline order A, SUB, B.
        b = AddPool(L"B", L"2");
        a = AddPool(L"A", L"1");
        sub = AddPool(L"SUB", L"1.1");
        pools().RebuildFromOutlineNumbers();
        auto addResource = [&](const std::wstring& code, const std::wstring& number) {
            auto* r = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
            r->Code = code;
            r->OutlineNumber = number;
            doc.ResourcePools().Add(r);
        };
        addResource(L"CRANE", L"2");
        addResource(L"MASON", L"1");
        doc.ResourcePools().RebuildFromOutlineNumbers();
        CPlace* floor = AddPlace(1, L"F1");
        floor->Name = L"Floor 1";
        AddPlace(2, L"F2")->Name = L"Floor 2";
        pools().AddToValueList(0, L"north");
    }
    void TearDown() override {
        Options().UserLevelGate = nullptr;
        Options().HiddenGroups.clear();
        Options().HiddenFields.clear();
    }
    CTaskPoolArray& pools() { return doc.TaskPools(); }
    CTaskPool* AddPool(const std::wstring& code, const std::wstring& number) {
        auto* p = static_cast<CTaskPool*>(pools().NewElement());
        p->Code = code;
        p->Name = code + L" work";
        p->OutlineNumber = number;
        pools().Add(p);
        return p;
    }
    bool Shown(int field) {
        CFieldDef def;
        pools().GetFieldDef(field, &def);
        return pools().IsFieldShown(field, &def);
    }
    CTaskPool* a = nullptr;
    CTaskPool* b = nullptr;
    CTaskPool* sub = nullptr;
};

}  // namespace

TEST_F(TaskPoolChoicesTest, PickListsFollowTheTable) {
    struct Case {
        int field;
        int count;
        int k;
        std::wstring text;
        bool answer;
        bool xml = false;
    };
    const Case cases[] = {
        {24, 2, 0, L"ASAP", true},
        {24, 2, 1, L"ALAP", true},
        {21, 7, 0, CTask::GetBarTypeText(0), true},
        {21, 7, 6, CTask::GetBarTypeText(6), true},
        // Codes and names in outline order, not in collection order.
        {14, 3, 0, L"A", true},
        {14, 3, 1, L"SUB", true},
        {14, 3, 2, L"B", true},
        {22, 3, 1, L"SUB work", true},
        {23, 2, 0, L"MASON", true},
        {23, 2, 1, L"CRANE", true},
        {25, 2, 1, L"Floor 2", true},
        {191, 1, 0, L"north", true},
        {3, 1, 0, L"Standard", true},
        {5, 8, 3, L"3", true, true},
        {325, 5, 2, LoadResString(481), true},
        {325, 5, 2, L"2", true, true},
        {325, 5, 4, LoadResString(559), true},
        {331, 5, 1, LoadResString(34412), true},
        {331, 5, 3, L"3", true, true},
        // These set a text and still answer that they have none.
        {319, 2, 1, CTask::GetScheduleText(1), false},
        {371, 2, 0, LoadResString(34142), false},
        {371, 2, 1, LoadResString(596), false},
        {100, 0, 0, L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " choice " << c.k << (c.xml ? " xml" : ""));
        TextFormScope numeric(&TextForm::Numeric, c.xml);
        EXPECT_EQ(pools().GetValueCount(c.field), c.count);
        std::wstring text;
        EXPECT_EQ(pools().GetValueText(c.field, c.k, text), c.answer);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text.empty(), c.field == 100);
    }
    EXPECT_FALSE(TextMode->Numeric);
    // The seven bar types have seven texts of their own.
    std::set<std::wstring> bars;
    for (int k = 0; k < 7; ++k) {
        std::wstring text;
        ASSERT_TRUE(pools().GetValueText(21, k, text));
        bars.insert(text);
    }
    EXPECT_EQ(bars.size(), 7u);
    // Past a walked list the base's answer: nothing.
    std::wstring text;
    EXPECT_FALSE(pools().GetValueText(14, 3, text));
    EXPECT_FALSE(pools().GetValueText(24, 2, text));
    EXPECT_THROW(pools().GetValueText(191, 1, text), CInvalidArgException);
    EXPECT_THROW(pools().GetValueText(192, 0, text), CInvalidArgException);
}

TEST_F(TaskPoolChoicesTest, FieldsOfferedByTheRules) {
    // Without any hiding: only the fields that are never offered.
    pools().GroupSwitchFlag = true;
    for (int f : {340, 319, 12, 22, 25, 382, 47, 61, 85, 99, 123, 137, 161, 175, 323, 324}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(Shown(f));
    }
    for (int f : {14, 15, 21, 24, 45, 46, 48, 191, 325, 381}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(Shown(f));
    }
    // A hidden key hides its whole group whatever the numbers.
    Options().UserLevelGate = [](const std::wstring& key) { return key != L"ShowTaskPoolCostFields"; };
    int costFields = 0;
    for (int f = 0; f < pools().GetFieldCount(); ++f) {
        CFieldDef def;
        pools().GetFieldDef(f, &def);
        if (def.Group != 8) continue;
        ++costFields;
        SCOPED_TRACE(f);
        EXPECT_FALSE(pools().IsFieldShown(f, &def));
    }
    EXPECT_GT(costFields, 40);
    EXPECT_TRUE(Shown(41));  // plan group
    Options().UserLevelGate = [](const std::wstring& key) { return key != L"ShowTaskPoolTextFields"; };
    EXPECT_FALSE(Shown(191));
    EXPECT_TRUE(Shown(45));
    Options().UserLevelGate = nullptr;
    // The options' group and field hiding.
    Options().HiddenGroups.assign(23, 0);
    Options().HiddenGroups[2] = 1;  // layout
    Options().HiddenFields.assign(DataType::TaskPool + 1, {});
    Options().HiddenFields[DataType::TaskPool].assign(512, 0);
    Options().HiddenFields[DataType::TaskPool][15] = 1;
    EXPECT_FALSE(Shown(21));
    EXPECT_FALSE(Shown(15));
    EXPECT_TRUE(Shown(14));

    // With the rule switch off the stored bits answer, as built.
    pools().InitFieldDefs();
    EXPECT_FALSE(pools().GroupSwitchFlag);
    Options().HiddenGroups.clear();
    Options().HiddenFields.clear();
    EXPECT_FALSE(Shown(21));
    EXPECT_FALSE(Shown(15));
    EXPECT_FALSE(Shown(319));
    EXPECT_TRUE(Shown(14));
    pools().InitFieldDefs();
    EXPECT_TRUE(Shown(21));
    EXPECT_TRUE(Shown(15));
}

TEST_F(TaskPoolChoicesTest, DefaultColumns) {
    std::vector<DefaultColumn> columns = {{99, 1}};
    pools().GetDefaultColumns(columns);
    const std::vector<std::pair<int, int>> expected = {{0, 40},  {1, 40},  {14, 40}, {15, 150}, {19, 40},
                                                       {18, 40}, {20, 40}, {21, 40}, {39, 40},  {40, 40},
                                                       {41, 40}, {44, 40}, {46, 40}};
    ASSERT_EQ(columns.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(columns[i].field, expected[i].first);
        EXPECT_EQ(columns[i].width, expected[i].second);
    }
}

TEST_F(TaskPoolChoicesTest, ARemovedPoolLeavesNoTaskPointingAtIt) {
    CTask* t1 = AddTask(L"one");
    CTask* t2 = AddTask(L"two");
    CTask* t3 = AddTask(L"three");
    CTask* other = AddTask(L"other");
    for (CTask* t : {t1, t2}) t->Code = L"A";
    t3->Code = L"SUB";
    other->Code = L"B";
    project->Tasks.AssignTaskPools();
    pools().RecalcAll();
    ASSERT_EQ(t1->TaskPool, a);
    ASSERT_EQ(t3->TaskPool, sub);
    EXPECT_EQ(a->Tasks.GetSize(), 3);

    EXPECT_TRUE(pools().RemovePool(a, false));
    for (CTask* t : {t1, t2, t3}) EXPECT_EQ(t->TaskPool, nullptr);
    EXPECT_EQ(other->TaskPool, b);
    // The sub-pool went with it; the pool itself is the caller's.
    EXPECT_EQ(pools().GetSize(), 1);
    EXPECT_EQ(pools().IndexOf(a), -1);
    EXPECT_EQ(pools().FirstRoot.get(), b);
    EXPECT_EQ(a->FirstChild, nullptr);
    delete a;
    a = nullptr;
    pools().RecalcAll();
    project->Tasks.AssignTaskPools();
    for (CTask* t : {t1, t2, t3}) EXPECT_EQ(t->TaskPool, nullptr);
    std::wstring text;
    EXPECT_TRUE(pools().GetValueText(14, 0, text));
    EXPECT_EQ(text, L"B");
    EXPECT_EQ(t1->FieldText(TaskField::TaskPoolName), L"");
}

TEST_F(TaskPoolChoicesTest, TheOutlinesFirstItemAfterARemoval) {
    // Removing the last root leaves the first; removing the first root
    // makes the next the first; the last pool leaves no first item.
    ASSERT_EQ(pools().FirstRoot.get(), a);
    EXPECT_TRUE(pools().RemovePool(b, false));
    EXPECT_EQ(pools().FirstRoot.get(), a);
    delete b;
    CTaskPool* c = AddPool(L"C", L"2");
    pools().RebuildFromOutlineNumbers();
    EXPECT_TRUE(pools().RemovePool(a, false));
    EXPECT_EQ(pools().FirstRoot.get(), c);
    delete a;
    EXPECT_TRUE(pools().RemovePool(c, false));
    EXPECT_EQ(pools().FirstRoot.get(), nullptr);
    EXPECT_TRUE(pools().IsEmpty());
    delete c;
    // A pool of another collection is left alone.
    CTaskPoolArray elsewhere;
    auto* stray = static_cast<CTaskPool*>(elsewhere.NewElement());
    elsewhere.Add(stray);
    EXPECT_TRUE(pools().RemovePool(stray, false));
    EXPECT_EQ(elsewhere.GetSize(), 1);
}
