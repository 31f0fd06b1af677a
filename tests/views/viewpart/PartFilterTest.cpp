// The rows of a part filtered by its item tree's checked entries and by the
// current row of the part above it, over the sample site: three task pools on
// six floors of two buildings.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "model/core/Time.h"
#include "model/records/TimeValue.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "views/grid/GridTable.h"
#include "views/grid/GridTableFixture.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {
namespace {

struct SitePart {
    explicit SitePart(CVexoDoc& doc, int type = 1) {
        part.Document = &doc;
        part.Standalone = true;
        part.Table = &table;
        part.DataType = type;
        table.Part = &part;
        table.SetClientRectF({0, 0, 800, 400});
        table.PrepareDataType(false);
    }
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> out;
        for (int i = 0; i < table.GetRowCount(); ++i) {
            CGridRow* r = table.GetRow(i);
            if (!r->Object) continue;
            if (auto* t = dynamic_cast<CTask*>(r->Object)) out.push_back(t->Name);
            else if (auto* a = dynamic_cast<CRes*>(r->Object)) out.push_back(a->Task ? L"@" + a->Task->Name : L"@");
            else out.push_back(CViewPartCore::TreeCaption(r->Object));
        }
        return out;
    }
    CViewPartCore part;
    CGridTable table;
};

struct PartFilter : ::testing::Test {
    void SetUp() override { BuildSampleProject(doc); }
    CTaskPool* Pool(const wchar_t* code) {
        for (CBaseData* d : doc.TaskPools())
            if (static_cast<CTaskPool*>(d)->Code == code) return static_cast<CTaskPool*>(d);
        return nullptr;
    }
    CPlace* Place(const wchar_t* code) {
        for (CBaseData* d : doc.GetPlaceArray())
            if (static_cast<CPlace*>(d)->Code == code) return static_cast<CPlace*>(d);
        return nullptr;
    }
    CTask* Task(const std::wstring& name) {
        for (CBaseData* d : doc.GetProject(0)->Tasks)
            if (static_cast<CTask*>(d)->Name == name) return static_cast<CTask*>(d);
        return nullptr;
    }
    static TreeItemData Object(CBaseData* e) { return {TreeItemData::Object, 0, e}; }
    TableSettingsGuard settings;
    CVexoDoc doc;
};

TEST_F(PartFilter, CheckedEntriesFilterByGroup) {
    CTimeValue december;
    struct Case {
        const char* what;
        std::function<std::vector<TreeItemData>()> checked;
        int options;
        size_t rows;
    };
    const std::vector<Case> cases = {
        {"nothing checked", [] { return std::vector<TreeItemData>{}; }, 0, 18},
        {"a group node only", [] { return std::vector<TreeItemData>{{}}; }, 0, 18},
        {"two pools: either", [&] { return std::vector{Object(Pool(L"FW")), Object(Pool(L"CO"))}; }, 0, 12},
        {"a pool and a place: both", [&] { return std::vector{Object(Pool(L"FW")), Object(Place(L"A1"))}; }, 0, 1},
        {"a building holds its floors", [&] { return std::vector{Object(Place(L"B"))}; }, 0, 9},
        {"inverted", [&] { return std::vector{Object(Pool(L"FW")), Object(Pool(L"CO"))}; }, 1, 6},
        {"charts only: the table keeps its rows", [&] { return std::vector{Object(Pool(L"FW"))}; }, 2, 18},
        {"tasks without a pool", [] { return std::vector<TreeItemData>{{TreeItemData::NoneEntry, 1003}}; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SitePart p(doc);
        p.part.TreeChecked = c.checked();
        p.part.TreeOptions = c.options;
        p.part.RefreshGrid();
        EXPECT_EQ(p.Rows().size(), c.rows);
    }
    // A period filters tasks, and a pool only when the test is strict.
    SitePart p(doc);
    CTask* first = Task(L"Formwork A1");
    ASSERT_NE(first, nullptr);
    CTask* later = Task(L"Concrete B3");
    ASSERT_NE(later, nullptr);
    TimeValue start = 0, finish = 0;
    first->GetStartFinish(start, finish);
    december.Start = start;
    december.Finish = finish;
    p.part.TreeChecked = {{TreeItemData::Period, 0, &december}};
    EXPECT_TRUE(p.part.ItemTreePasses(first, true, false));
    CTimeValue beyond;
    beyond.Start = TIME::MakeTime(2031, 1, 1);
    beyond.Finish = TIME::MakeTime(2031, 2, 1);
    p.part.TreeChecked = {{TreeItemData::Period, 0, &beyond}};
    EXPECT_FALSE(p.part.ItemTreePasses(first, true, false));
    CTaskPool* concrete = Pool(L"CO");
    EXPECT_TRUE(p.part.ItemTreePasses(concrete, false, false)) << "periods pass pools by the loose test";
    EXPECT_FALSE(p.part.ItemTreePasses(concrete, true, false));
    // A checked task by identity is that task alone.
    p.part.TreeChecked = {Object(first)};
    EXPECT_TRUE(p.part.ItemTreePasses(first, true, true));
    EXPECT_FALSE(p.part.ItemTreePasses(later, true, true));
}

// Entries are found by id, or in a document that combines projects by the
// caption they had when they were checked; the stored entries come back to
// the objects without a tree.
TEST_F(PartFilter, EntriesMatchByIdOrByCaptionAndResolveToTheirObjects) {
    SitePart p(doc);
    CTaskPool* formwork = Pool(L"FW");
    p.part.DescribeTreeItem(Object(formwork), L"an old caption");
    ASSERT_EQ(p.part.TreeItems.size(), 1u);
    EXPECT_EQ(p.part.TreeItems[0].Kind, 0xFFFF0000u | 3u);
    EXPECT_EQ(p.part.TreeItems[0].Id, formwork->Id);
    p.part.DescribeTreeItem(Object(formwork), L"another caption");
    EXPECT_EQ(p.part.TreeItems.size(), 1u) << "already described";
    EXPECT_EQ(p.part.FindTreeItem(Object(formwork), L"a new caption"), 0);
    doc.MultiProject = true;
    EXPECT_EQ(p.part.FindTreeItem(Object(formwork), L"a new caption"), -1);
    EXPECT_EQ(p.part.FindTreeItem(Object(formwork), L"an old caption"), 0);
    doc.MultiProject = false;

    CVexoViewPartTreeItem period;
    period.Kind = 0xFFFF0000u | 20u;
    period.Start = TIME::MakeTime(2026, 11, 2);
    period.End = TIME::MakeTime(2026, 11, 3);
    CVexoViewPartTreeItem none;
    none.Kind = 0xFFFF0000u | 7u;
    p.part.TreeItems.push_back(period);
    p.part.TreeItems.push_back(none);
    p.part.ResolveTreeItems();
    ASSERT_EQ(p.part.TreeChecked.size(), 3u);
    EXPECT_EQ(p.part.TreeChecked[0], Object(formwork));
    EXPECT_EQ(p.part.TreeChecked[1].What, TreeItemData::Period);
    EXPECT_EQ(p.part.TreeChecked[1].Element->GetStart(), period.Start);
    EXPECT_EQ(p.part.TreeChecked[2], (TreeItemData{TreeItemData::NoneEntry, 1007}));
    // A refresh takes stored entries to their objects before the rows.
    SitePart q(doc);
    q.part.TreeItems = {p.part.TreeItems[0]};
    q.part.RefreshGrid();
    EXPECT_EQ(q.Rows().size(), 6u);
}

// A part below follows the current row of the part above it.
TEST_F(PartFilter, RowsFollowTheMastersCurrentRow) {
    struct Case {
        const char* what;
        int masterType, detailType;
        std::function<void(SitePart& master)> pick;
        std::function<void(CViewPartCore& detail)> options;
        std::vector<std::wstring> rows;
    };
    const std::vector<Case> cases = {
        {"a task's assignments", 1, 2,
         [&](SitePart& m) { m.table.CurrentRow = m.table.FindRowOfObject(Task(L"Concrete A2")); }, nullptr,
         {L"@Concrete A2"}},
        {"the current task alone", 1, 1,
         [&](SitePart& m) { m.table.CurrentRow = m.table.FindRowOfObject(Task(L"Concrete A2")); }, nullptr,
         {L"Concrete A2"}},
        {"predecessors, the task, successors", 1, 1,
         [&](SitePart& m) { m.table.CurrentRow = m.table.FindRowOfObject(Task(L"Reinforcement A2")); },
         [](CViewPartCore& d) {
             d.ShowPredSucc = true;
             d.ShowSubTasks = false;
         },
         {L"Reinforcement A1", L"Formwork A2", L"Reinforcement A2", L"Concrete A2", L"Reinforcement A3"}},
        {"the tasks of a pool", 3, 1,
         [&](SitePart& m) { m.table.CurrentRow = m.table.FindRowOfObject(Pool(L"RE")); }, nullptr,
         {L"Reinforcement A1", L"Reinforcement A2", L"Reinforcement A3", L"Reinforcement B1", L"Reinforcement B2",
          L"Reinforcement B3"}},
        {"the tasks of a floor", 7, 1,
         [&](SitePart& m) { m.table.CurrentRow = m.table.FindRowOfObject(Place(L"B2")); }, nullptr,
         {L"Formwork B2", L"Reinforcement B2", L"Concrete B2"}},
        {"the task's subtree after its successors, the task listed again", 1, 1,
         [&](SitePart& m) { m.table.CurrentRow = m.table.FindRowOfObject(Task(L"Concrete B3")); },
         [](CViewPartCore& d) { d.ShowPredSucc = true; },
         {L"Concrete B2", L"Reinforcement B3", L"Concrete B3", L"Concrete B3"}},
        {"no current row gives no tasks", 1, 1, [](SitePart& m) { m.table.CurrentRow = -1; }, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SitePart master(doc, c.masterType);
        master.part.RefreshGrid();
        c.pick(master);
        // The current row alone is selected.
        master.table.Selection = {-1, -1, -1, -1};
        SitePart detail(doc, c.detailType);
        detail.part.MasterPart = &master.part;
        if (c.options) c.options(detail.part);
        detail.part.RefreshGrid();
        EXPECT_EQ(detail.Rows(), c.rows);
    }
}

}  // namespace
}  // namespace lumora::test
