// A table takes its layout from the first table of the base document that
// shows its data type: a set given is filled from the model's first set,
// or the whole look and every set of the type are taken; the element
// columns the current set asks for follow. The base tables menu applies
// such a table's layout as one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "model/ArchiveFixture.h"
#include "GridTableFixture.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/GridBaseLayout.h"
#include "views/grid/GridColumn.h"
#include "views/grid/ModelTables.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

using SetEdit = std::function<void(CGridColumnArray&)>;

// A stored view of the base document whose parts show the given types;
// a part whose edit is given keeps a table: the type's default set, then
// the edit. The view shows as many parts as there are types.
CVexoView& AddBaseView(CVexoDoc& base, const std::vector<std::pair<int, SetEdit>>& parts) {
    auto view = std::make_unique<CVexoView>();
    view->ViewName = L"Model " + std::to_wstring(base.Views.size());
    view->ViewPartCount = static_cast<int>(std::min<size_t>(parts.size(), CVexoView::kMaxParts));
    for (size_t k = 0; k < parts.size() && k < CVexoView::kMaxParts; ++k) {
        CVexoViewPart* part = view->GetViewPart(static_cast<int>(k));
        part->DataType = parts[k].first;
        if (!parts[k].second) continue;
        BoundTable model(base, parts[k].first);
        parts[k].second(model.table.GetLayout().GetColumnArray(parts[k].first, 0));
        part->Document = &base;
        part->KeepTableSettings(model.table);
        part->Document = nullptr;
    }
    base.Views.push_back(std::move(view));
    return static_cast<CVexoView&>(*base.Views.back());
}

SetEdit Named(const std::wstring& name, int keep = 3) {
    return [name, keep](CGridColumnArray& set) {
        set.Name = name;
        while (set.GetSize() > keep) set.RemoveAt(set.GetSize() - 1);
    };
}

struct BaseLayout : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        BuildSampleProject(base);
        int id = 500;
        for (const wchar_t* name : {L"Concrete", L"Rebar", L"Unused"}) {
            auto* pool = static_cast<CSupplyPool*>(doc.SupplyPools().NewElement());
            pool->Id = ++id;
            pool->Name = name;
            pool->InUse = std::wstring(name) != L"Unused";
            doc.SupplyPools().AppendRoot(pool);
        }
    }
    void TearDown() override { doc.BaseDocument = nullptr; }
    // A table of the type prepared before the base document is known.
    std::unique_ptr<BoundTable> Table(int type) {
        doc.BaseDocument = nullptr;
        auto t = std::make_unique<BoundTable>(doc, type);
        doc.BaseDocument = &base;
        return t;
    }
    TableSettingsGuard settings;
    CVexoDoc base;
    CVexoDoc doc;
};

// What the model gives must be this document's: the set's and every
// column's collection.
void ExpectOwnCollections(CGridColumnArray& set, CBaseArray* own) {
    EXPECT_EQ(set.Arrays.Data, own);
    for (int c = 0; c < set.GetSize(); ++c) EXPECT_EQ(set.GetAt(c).Arrays.Data, own) << "column " << c;
}

TEST_F(BaseLayout, AModelWithoutASetOfTheTypeLeavesTheGivenSetWhole) {
    // The task part's table holds task-pool sets only.
    auto view = std::make_unique<CVexoView>();
    CVexoViewPart* part = view->GetViewPart(0);
    part->DataType = DataType::Task;
    BoundTable pools(base, DataType::TaskPool);
    part->Document = &base;
    part->KeepTableSettings(pools.table);
    part->Document = nullptr;
    base.Views.push_back(std::move(view));

    auto t = Table(DataType::Task);
    CGridColumnArray& set = t->table.GetColumns();
    const int columns = set.GetSize();
    const std::wstring name = set.Name;
    ASSERT_GT(columns, 2);
    bool copied = true;
    EXPECT_NO_THROW(copied = t->table.CopyLayoutFrom(&set));
    EXPECT_FALSE(copied);
    EXPECT_EQ(set.GetSize(), columns);
    EXPECT_EQ(set.Name, name);
}

TEST_F(BaseLayout, TheModelIsTheFirstTableOfTheTypeInViewAndPartOrder) {
    const SetEdit none;
    struct Case {
        const char* what;
        std::vector<std::vector<std::pair<int, SetEdit>>> views;
        bool claimSixParts;
        const wchar_t* expected;  // null: no model
    };
    const std::vector<Case> cases = {
        {"no views", {}, false, nullptr},
        {"another type only", {{{DataType::Resource, Named(L"Pools")}}}, false, nullptr},
        {"first of two in one view", {{{DataType::Place, Named(L"P")}, {DataType::Task, Named(L"First")},
                                       {DataType::Task, Named(L"Second")}}}, false, L"First"},
        {"first view before the second", {{{DataType::Task, Named(L"One")}}, {{DataType::Task, Named(L"Two")}}},
         false, L"One"},
        {"a part without a table is passed over", {{{DataType::Task, none}}, {{DataType::Task, Named(L"Kept")}}},
         false, L"Kept"},
        {"five parts of other types, a sixth claimed; the next view's counts",
         {{{DataType::Place, Named(L"A")}, {DataType::Resource, Named(L"B")}, {DataType::TaskPool, Named(L"C")},
           {DataType::Project, Named(L"D")}, {DataType::Calendar, Named(L"E")}},
          {{DataType::Task, Named(L"Behind")}}},
         true, L"Behind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base.Views.clear();
        for (const auto& parts : c.views) {
            CVexoView& v = AddBaseView(base, parts);
            if (c.claimSixParts && base.Views.size() == 1) v.ViewPartCount = 6;
        }
        auto t = Table(DataType::Task);
        CGridColumnArray& set = t->table.GetColumns();
        const int columns = set.GetSize();
        const bool found = t->table.CopyLayoutFrom(&set);
        EXPECT_EQ(found, c.expected != nullptr);
        if (!c.expected) {
            EXPECT_EQ(set.GetSize(), columns) << "nothing changed";
            continue;
        }
        EXPECT_EQ(set.Name, c.expected);
        EXPECT_EQ(set.GetSize(), 3);
        ExpectOwnCollections(set, t->table.GetDataArray());
    }
    // Without a base document there is no model either.
    doc.BaseDocument = nullptr;
    BoundTable alone(doc, DataType::Task);
    EXPECT_FALSE(alone.table.CopyLayoutFrom(nullptr));
}

TEST_F(BaseLayout, ANewTableOfTheTypeStartsWithTheModelsSet) {
    AddBaseView(base, {{DataType::TaskPool, Named(L"Pool model", 2)}});
    doc.BaseDocument = &base;
    BoundTable pools(doc, DataType::TaskPool);
    CGridColumnArray& set = pools.table.GetColumns();
    EXPECT_EQ(set.Name, L"Pool model");
    EXPECT_EQ(set.GetSize(), 2);
    ExpectOwnCollections(set, pools.table.GetDataArray());
}

// The element columns of the current set: field minus the element's id,
// and the listed field as sub-field.
std::vector<std::pair<int, int>> ElementColumns(CGridColumnArray& set) {
    std::vector<std::pair<int, int>> out;
    for (int c = 0; c < set.GetSize(); ++c)
        if (set.GetAt(c).FieldId < 0) out.emplace_back(-set.GetAt(c).FieldId, set.GetAt(c).SubField);
    return out;
}

TEST_F(BaseLayout, TheCurrentSetsOptionsAddTheirElementColumnsOnce) {
    auto on = [](std::vector<int> groups, std::vector<uint32_t> fields) {
        return [groups, fields](CGridColumnArray& set) {
            for (int g : groups) {
                set.Groups[static_cast<size_t>(g - 1)].On = 1;
                set.Groups[static_cast<size_t>(g - 1)].Chosen = CVexoUIntArray(fields.begin(), fields.end());
            }
        };
    };
    auto ids = [](std::vector<CBaseData*> elements, int fields) {
        std::vector<int> out;
        for (CBaseData* e : elements)
            for (int f = 0; f < fields; ++f) out.push_back(e->Id);
        return out;
    };
    CHierArray& supplies = doc.SupplyPools();
    std::vector<CBaseData*> inUse;
    supplies.ForEachInOutline([&](CBaseHier* h) {
        if (static_cast<CSupplyPool*>(h)->InUse) inUse.push_back(h);
    });
    ASSERT_EQ(inUse.size(), 2u);
    std::vector<CBaseData*> leaves, allPlaces;
    doc.GetPlaceArray().ForEachInOutline([&](CBaseHier* h) {
        allPlaces.push_back(h);
        if (!h->HasChildren()) leaves.push_back(h);
    });
    ASSERT_LT(leaves.size(), allPlaces.size()) << "the sample's buildings have floors";

    struct Case {
        const char* what;
        int type;
        std::function<void(CGridColumnArray&)> options;
        bool multiProject;
        std::vector<int> expectedIds;
        std::vector<int> expectedSubs;  // empty: none but -1
    };
    const std::vector<Case> cases = {
        {"supply pools beat resources", DataType::Task, on({2, 4}, {14, 27}), false, ids(inUse, 2), {14, 27, 14, 27}},
        {"a multi-project document adds none", DataType::Task, on({2, 4}, {14, 27}), true, {}, {}},
        {"leaf places only, one per listed field", DataType::TaskPool, on({5}, {3}), false, ids(leaves, 1),
         std::vector<int>(leaves.size(), 3)},
        {"a place option on a task table: the element-column mode's places", DataType::Task, on({5}, {3}), false,
         ids(leaves, 1), std::vector<int>(leaves.size(), -1)},
        {"no option, no columns", DataType::Task, [](CGridColumnArray&) {}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base.Views.clear();
        AddBaseView(base, {{c.type, [&](CGridColumnArray& set) { c.options(set); }}});
        doc.MultiProject = c.multiProject;
        auto t = Table(c.type);
        CGridColumnArray& set = t->table.GetColumns();
        ASSERT_TRUE(t->table.CopyLayoutFrom(&set));
        const auto got = ElementColumns(set);
        ASSERT_EQ(got.size(), c.expectedIds.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].first, c.expectedIds[k]) << k;
            EXPECT_EQ(got[k].second, c.expectedSubs[k]) << k;
        }
        // The element columns come behind the ordinary ones.
        for (int col = 0; col + 1 < set.GetSize(); ++col)
            EXPECT_FALSE(set.GetAt(col).FieldId < 0 && set.GetAt(col + 1).FieldId >= 0) << col;
    }
    doc.MultiProject = false;
}

TEST_F(BaseLayout, ABaseTableIsAppliedAsOneStepThatUndoTakesBack) {
    AddBaseView(base, {{DataType::Task, Named(L"Short", 2)}, {DataType::Task, Named(L"Longer", 4)}});
    auto t = Table(DataType::Task);
    doc.ClearUndoStack();
    CGridLayout& layout = t->table.GetLayout();
    const int columns = t->table.GetColumns().GetSize();
    const std::wstring name = t->table.GetColumns().Name;
    ASSERT_NE(columns, 4);

    EXPECT_FALSE(t->table.ApplyBaseLayout(2)) << "past the base tables of the type";
    EXPECT_TRUE(doc.UndoStack.empty());
    ASSERT_TRUE(t->table.ApplyBaseLayout(1));
    EXPECT_EQ(t->table.GetColumns().Name, L"Longer");
    EXPECT_EQ(t->table.GetColumns().GetSize(), 4);
    ExpectOwnCollections(t->table.GetColumns(), t->table.GetDataArray());
    EXPECT_EQ(layout.CopyScope, 0) << "a later whole copy still takes every type";
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    doc.Undo();
    EXPECT_EQ(t->table.GetColumns().Name, name);
    EXPECT_EQ(t->table.GetColumns().GetSize(), columns);
    // Through the table's dispatch, as the menu sends it.
    ASSERT_TRUE(t->table.OnTableCommand(17000));
    EXPECT_EQ(t->table.GetColumns().Name, L"Short");
}

// The table's whole settings as the document stores them.
ByteVec SettingsBytes(CGridTable& table) {
    return SaveImage(406, [&](CVexoArchive& ar) { table.SerializeSettings(ar); }).main;
}

TEST_F(BaseLayout, ABaseTableBringsItsFillsInTheSameStepAndUndoGivesBackTheTablesBytes) {
    auto view = std::make_unique<CVexoView>();
    view->ViewPartCount = 1;
    CVexoViewPart* part = view->GetViewPart(0);
    part->DataType = DataType::Task;
    {
        BoundTable model(base, DataType::Task);
        model.table.Background.SetColor(0xFF112233);
        model.table.Fill2.SetColor(0xFF445566);
        model.table.GetColumns().Name = L"Coloured";
        part->Document = &base;
        part->KeepTableSettings(model.table);
        part->Document = nullptr;
    }
    base.Views.push_back(std::move(view));
    auto t = Table(DataType::Task);
    doc.ClearUndoStack();
    const ByteVec before = SettingsBytes(t->table);
    const CFill background = t->table.Background, second = t->table.Fill2;

    ASSERT_TRUE(t->table.ApplyBaseLayout(0));
    EXPECT_EQ(t->table.Background.Color2, 0xFF112233u);
    EXPECT_EQ(t->table.Fill2.Color2, 0xFF445566u);
    EXPECT_EQ(t->table.GetColumns().Name, L"Coloured");
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    doc.Undo();
    EXPECT_TRUE(t->table.Background == background);
    EXPECT_TRUE(t->table.Fill2 == second);
    EXPECT_EQ(SettingsBytes(t->table), before) << "undo gives back every stored byte of the table";
    doc.Redo();
    EXPECT_EQ(t->table.Fill2.Color2, 0xFF445566u);
}

TEST_F(BaseLayout, ABaseTableStoredWithoutASetOfTheTypeGivesTheDefaultSetsInsideItsOneStep) {
    // The base's task part keeps a table that holds task-pool sets only, as
    // a base view never shown keeps none of its own.
    auto view = std::make_unique<CVexoView>();
    view->ViewPartCount = 1;
    CVexoViewPart* part = view->GetViewPart(0);
    part->DataType = DataType::Task;
    BoundTable pools(base, DataType::TaskPool);
    part->Document = &base;
    part->KeepTableSettings(pools.table);
    part->Document = nullptr;
    base.Views.push_back(std::move(view));
    auto t = Table(DataType::Task);
    CGridColumnArray& own = t->table.GetColumns();
    own.Name = L"Trimmed";
    while (own.GetSize() > 2) own.RemoveAt(own.GetSize() - 1);
    ASSERT_EQ(t->table.GetColumnCount(), 2);
    doc.ClearUndoStack();
    ASSERT_EQ(BaseTableParts(&doc, DataType::Task, true).size(), 1u) << "the menu lists it";
    const ByteVec before = SettingsBytes(t->table);

    ASSERT_TRUE(t->table.ApplyBaseLayout(0));
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    // Right after the step, before anything asks for the columns.
    const CArrayOfGridColumnArrays& sets = std::as_const(t->table.GetLayout()).GetTypeSheets(DataType::Task);
    ASSERT_FALSE(sets.IsEmpty()) << "the default sets are the step's";
    EXPECT_NE(sets.GetAt(0).Name, L"Trimmed");
    EXPECT_GT(sets.GetAt(0).GetSize(), 2);
    ExpectOwnCollections(t->table.GetColumns(), t->table.GetDataArray());
    EXPECT_EQ(doc.UndoStack.size(), 1u) << "still one step after the columns were read";
    doc.Undo();
    EXPECT_EQ(SettingsBytes(t->table), before);
    EXPECT_EQ(t->table.GetColumns().Name, L"Trimmed");
}

TEST_F(BaseLayout, TheBaseDocumentsModelTablesGiveEveryTableOfTheMenuAModel) {
    CVexoDoc fresh;
    fresh.OnNewDocument();
    fresh.CreateDefaultProject();
    fresh.InitFieldDefs();
    fresh.Views.push_back(std::make_unique<CVexoView>());
    AddModelTables(fresh);
    ASSERT_GT(fresh.Views.size(), 5u);

    std::wstring shown;
    ASSERT_TRUE(fresh.PropertyRecord.FindProperty(kShownBaseViewsKey, shown, true));
    EXPECT_EQ(shown, L"1");
    CVexoDoc planned;
    planned.OnNewDocument();
    planned.CreateDefaultProject();
    planned.InitFieldDefs();
    planned.BaseDocument = &fresh;
    for (int type : {DataType::Task, DataType::TaskPool, DataType::Resource, DataType::Place, DataType::Project,
                     DataType::Calendar, DataType::SupplyPool}) {
        SCOPED_TRACE(type);
        BoundTable t(planned, type);
        CGridColumnArray& set = t.table.GetColumns();
        ASSERT_TRUE(t.table.CopyLayoutFrom(&set)) << "a model of the type";
        EXPECT_GT(set.GetSize(), 1);
        ExpectOwnCollections(set, t.table.GetDataArray());
    }
    planned.BaseDocument = nullptr;
}

// A new document's task table leads with what a planner reads, each field
// once and wide enough for a place's path; the default set's other columns
// (the styles among them) follow in their order.
TEST_F(BaseLayout, TheBaseTaskTableLeadsWithThePlannersFields) {
    CVexoView view;
    CVexoViewPart& part = *view.GetViewPart(0);
    part.DataType = DataType::Task;
    LeadWithPlannerColumns(base, part);
    BoundTable read(base, DataType::Task);
    part.Document = &base;
    ASSERT_TRUE(part.ReadTableSettings(read.table));
    part.Document = nullptr;
    const CGridColumnArray& set = read.table.GetLayout().GetColumnArray(DataType::Task, 0);
    BoundTable defaults(base, DataType::Task);
    const CGridColumnArray& plain = defaults.table.GetLayout().GetColumnArray(DataType::Task, 0);
    std::vector<int> got, expected = {plain.GetAt(0).FieldId};
    for (int f : PlannerTaskFields()) expected.push_back(f);
    for (int i = 1; i < plain.GetSize(); ++i)
        if (std::find(expected.begin(), expected.end(), plain.GetAt(i).FieldId) == expected.end())
            expected.push_back(plain.GetAt(i).FieldId);
    for (int i = 0; i < set.GetSize(); ++i) got.push_back(set.GetAt(i).FieldId);
    EXPECT_EQ(got, expected);
    // The style columns stand after the dates and the duration.
    for (int style : {TaskField::Font, TaskField::Bar, TaskField::Line, TaskField::BarType}) {
        ASSERT_GE(set.FindField(style), 0) << style;
        EXPECT_GT(set.FindField(style), set.FindField(TaskField::ActDurPct)) << style;
    }
    EXPECT_GE(set.GetAt(set.FindField(TaskField::Place)).Width, 140) << "a place's path fits";
}

// A new document's bars carry their tasks' names; the chart's other looks
// stay a new chart's.
TEST_F(BaseLayout, TheBaseTaskChartNamesItsBars) {
    CVexoView view;
    CVexoViewPart& part = *view.GetViewPart(0);
    part.DataType = DataType::Task;
    part.Document = &base;
    CGANTTData before;
    CFill fill;
    part.ReadGanttSettings(before, fill);
    EXPECT_EQ(before.BarTextField[0], -1) << "a new chart names nothing";
    NameBarsByTheirTasks(part);
    CGANTTData after;
    part.ReadGanttSettings(after, fill);
    part.Document = nullptr;
    EXPECT_EQ(after.BarTextField[0], TaskField::Name);
    EXPECT_EQ(after.BarTextField[1], before.BarTextField[1]);
    EXPECT_EQ(after.BarTextField[2], before.BarTextField[2]);
    EXPECT_EQ(after.LegendMode, before.LegendMode);
}

// A chain linked finish to start from the ribbon has no free float: the
// base task chart draws those links too, and keeps its bars' names.
TEST_F(BaseLayout, TheBaseTaskChartDrawsEveryKindOfLink) {
    CVexoView view;
    CVexoViewPart& part = *view.GetViewPart(0);
    part.DataType = DataType::Task;
    part.Document = &base;
    NameBarsByTheirTasks(part);
    DrawEveryLink(part);
    CGANTT chart;
    CFill fill;
    part.ReadGanttSettings(chart.Data, fill);
    part.Document = nullptr;
    EXPECT_EQ(chart.Data.BarTextField[0], TaskField::Name) << "the names stay";
    EXPECT_TRUE(chart.Data.ShowLinks);
    // A link without float left and one with a day of it.
    const std::vector<std::pair<int64_t, const char*>> kinds = {{0, "no float"}, {8 * 3600, "free float"}};
    CLink link;
    link.Type = LinkType::FinishStart;
    for (const auto& [seconds, kind] : kinds) {
        link.LinkFloat.Seconds = seconds;
        EXPECT_TRUE(chart.IsLinkShown(&link)) << kind;
    }
}

}  // namespace
}  // namespace lumora::test
