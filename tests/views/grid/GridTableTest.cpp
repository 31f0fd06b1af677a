// The table apart from its window: binding, default sheets, geometry, cell
// texts, captions and the calendar's picked day.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/SampleProject.h"
#include "TempFolder.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/project/Project.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "platform/Resources.h"
#include "model/core/Time.h"
#include "views/ViewGlobals.h"
#include "views/grid/GridFixture.h"
#include "views/grid/GridTableFixture.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/resources/Actuals.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/pools/WeekTask.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

TEST(GridTable, DefaultZoomFromTheProfile) {
    TableSettingsGuard guard;
    struct Case {
        int percent;
        float zoom;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{9, 1.0f}, Case{10, 0.1f}, Case{800, 8.0f}, Case{801, 1.0f}, Case{150, 1.5f}}) {
        TableSettings().DefaultZoom = c.percent;
        CGridTable table;
        EXPECT_FLOAT_EQ(table.Zoom, c.zoom) << c.percent;
    }
}

TEST(GridTable, DataArrayPerCode) {
    CVexoDoc doc;
    CProject* p = doc.GetProject(0);
    struct Case {
        int type;
        CBaseArray* expected;
    };
    const Case cases[] = {
        {1, &p->Tasks},          {2, &p->Assignments},       {3, &doc.TaskPools()},   {4, &doc.ResourcePools()},
        {7, &doc.GetPlaceArray()}, {8, &p->Links},           {9, &doc.Projects()},    {11, &doc.Calendars()},
        {15, &p->Actuals},        {17, &p->Efforts},         {18, &p->Progress.TaskItems}, {23, &doc.SupplyPools()},
        {24, &p->Supplies},       {26, &p->Progress},        {40, &p->WeekTasks},     {44, &doc.Milestones()},
        {5, nullptr},             {19, nullptr},             {41, nullptr},           {45, nullptr},
    };
    FakeGridPart part;
    part.doc = &doc;
    CGridTable table;
    table.Part = &part;
    for (const Case& c : cases) {
        part.type = c.type;
        EXPECT_EQ(table.GetDataArray(), c.expected) << c.type;
    }
    // A part without a window gets nothing; an explicit collection wins.
    part.type = 1;
    part.hasWindow = false;
    EXPECT_EQ(table.GetDataArray(), nullptr);
    part.hasWindow = true;
    CGridTestArray own;
    table.BindArray(&own);
    EXPECT_EQ(table.GetDataArray(), &own);
    EXPECT_EQ(table.GetDataType(), 5);
}

TEST(GridTable, MasterPartChoosesTheProject) {
    CVexoDoc doc;
    auto* second = static_cast<CProject*>(doc.Projects().NewElement());
    doc.AddProject(second);
    FakeGridPart part;
    part.doc = &doc;
    CGridTable table;
    table.Part = &part;
    EXPECT_EQ(table.GetDataArray(), &doc.GetProject(0)->Tasks);
    part.masterProject = second;
    EXPECT_EQ(table.GetDataArray(), &second->Tasks);
}

TEST(GridTable, DefaultSheetsAndRowHeader) {
    CVexoDoc doc;
    BoundTable places(doc, DataType::Place);
    EXPECT_EQ(places.table.GetLayout().GetTypeSheets(7).GetSize(), 2);
    EXPECT_GT(places.table.GetLayout().GetTypeSheets(7).GetAt(1).GetSize(), 1);
    BoundTable pools(doc, DataType::TaskPool);
    EXPECT_EQ(pools.table.GetLayout().GetTypeSheets(3).GetSize(), 1);
    BoundTable tasks(doc, DataType::Task);
    CGridColumnArray& set = tasks.table.GetColumns();
    EXPECT_EQ(set.GetAt(0).FieldId, 0);
    EXPECT_EQ(set.GetAt(4).FieldId, 14);
    EXPECT_EQ(set.Arrays.Linked[1], &doc.TaskPools());
    EXPECT_EQ(set.LinkedFlag, 0);

    // A first column that is no row header gets one; a related column not.
    set.RemoveAt(0);
    EXPECT_EQ(tasks.table.GetColumns().GetAt(0).FieldId, 0);
    CGridColumnArray& again = tasks.table.GetColumns();
    again.GetAt(0).FieldId = -4;
    const int n = again.GetSize();
    EXPECT_EQ(tasks.table.GetColumns().GetSize(), n);

    // The field list has its seven columns whatever the sheet holds.
    tasks.part.fieldList = true;
    EXPECT_EQ(tasks.table.GetColumnCount(), 7);
    EXPECT_THROW(tasks.table.GetColumnFieldId(7), CInvalidArgException);
}

TEST(GridTable, DefaultLayoutMakesSheetsBeforeReadingFiles) {
    CVexoDoc doc;
    // A dialog table of task pools with a default layout file in the user
    // folder: it must not ask for the missing sheet again and again.
    TempFolder folder("lumora_grid_user");
    const fs::path dir = folder.path;
    ASSERT_FALSE(dir.empty());
    CGridTable::UserFolder = dir.wstring();
    {
        CGridTable source;
        source.BindArray(&doc.TaskPools(), &doc);
        source.PrepareDataType(false);
        source.GetLayout().RowHeight = 31.0f;
        source.SaveLayout((dir / "Taskpool.tbl").wstring());
    }
    FakeGridPart part;
    part.doc = &doc;
    part.type = DataType::TaskPool;
    CGridTable dialog;
    dialog.Part = &part;
    dialog.Standalone = true;
    dialog.BindArray(&doc.TaskPools(), &doc);
    dialog.GetLayout().GetColumnArray(DataType::TaskPool, -1);
    EXPECT_EQ(dialog.GetLayout().RowHeight, 31.0f);
    EXPECT_EQ(dialog.GetLayout().GetTypeSheets(3).GetSize(), 1);
    CGridTable::UserFolder.clear();
}

// --- Geometry ---

struct GeometryTable {
    GeometryTable(int rows, float rowHeight = 18.0f) {
        table.BindArray(&items);
        table.PrepareDataType(false);
        table.GetLayout().RowHeight = rowHeight;
        for (int i = 0; i < rows; ++i) table.AddRow(items.AddItem(Format(L"Item %d", i)));
        table.SetClientRectF({0, 0, 600, 400});
    }
    CGridTestArray items;
    CGridTable table;
};

TEST(GridGeometry, RowRectsAndHitTests) {
    TableSettingsGuard guard;
    GeometryTable g(10);
    CGridTable& t = g.table;
    GridRectF r;
    // No current row: the header.
    t.CurrentRow = -1;
    t.GetRowRect(r, -1, false, false);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.height, 40);
    t.CurrentRow = 3;
    t.GetRowRect(r, -1, false, false);
    EXPECT_EQ(r.y, 40 + 3 * 18);
    t.GetLayout().TopRow = 2;
    t.GetRowRect(r, 5, false, false);
    EXPECT_EQ(r.y, 40 + 3 * 18);
    t.GetLayout().TopRow = 0;

    struct Hit {
        float y;
        int row;
    };
    // In the header: negative; rows; below the last row: count + whole rows.
    for (const Hit& h : {Hit{5, -1}, Hit{40, 0}, Hit{57.9f, 0}, Hit{58, 1}, Hit{219, 9}, Hit{220, 10}, Hit{220 + 18 * 3 + 1, 13}}) {
        int row = 0;
        t.HitTestRow({10, h.y}, nullptr, &row, nullptr);
        EXPECT_EQ(row, h.row) << h.y;
    }
    // The top-right corner of a cell within 12 pixels, not 13.
    float x, y, w, hh;
    t.GetCellRect(x, y, w, hh, 1, 2);
    for (auto [dx, corner] : {std::pair{12.0f, true}, std::pair{13.0f, false}}) {
        bool c = false;
        int column = -1;
        t.HitTestRow({x + w - dx, y + 1}, &column, nullptr, &c);
        EXPECT_EQ(column, 1);
        EXPECT_EQ(c, corner) << dx;
    }
}

TEST(GridGeometry, OwnHeightsAreClampedAndHitTestFollowsThem) {
    TableSettingsGuard guard;
    GeometryTable g(6);
    CGridTable& t = g.table;
    FakeCompanion chart;
    chart.inRow = false;  // rows follow the chart
    t.Companion = &chart;
    const float heights[] = {0.5f, 3, 5, 60, 400, 5000};
    for (int i = 0; i < 6; ++i) t.GetRowObject(i)->RowHeight = heights[i];
    t.RowsChanged();
    t.OwnRowHeights = 1;
    // 0.5 counts as no own height (the layout's 18); 3 becomes 5; 5000 the maximum.
    const float expected[] = {18, 5, 5, 60, 400, 400};
    float top = 40;
    for (int i = 0; i < 6; ++i) {
        GridRectF r;
        t.GetRowRect(r, i, false, false);
        EXPECT_EQ(r.height, expected[i]) << i;
        EXPECT_EQ(r.y, top) << i;
        int row = -1;
        t.HitTestRow({5, top + 1}, nullptr, &row, nullptr);
        EXPECT_EQ(row, i);
        top += expected[i];
    }
    TableSettings().MaxRowHeight = 100;
    t.RowsChanged();
    GridRectF r;
    t.GetRowRect(r, 4, false, false);
    EXPECT_EQ(r.height, 100);
}

TEST(GridGeometry, PageRows) {
    TableSettingsGuard guard;
    GeometryTable g(50);
    CGridTable& t = g.table;
    // (400 - 40) / 18 = 20 whole rows.
    EXPECT_EQ(t.CalcPageRows(true, 1.0f, 0), 20);
    // The element-information band takes 20 pixels.
    SetElementInfoShown(true);
    EXPECT_EQ(t.CalcPageRows(true, 1.0f, 0), 18);
    t.GetLayout().NoElementInfo = 1;
    EXPECT_EQ(t.CalcPageRows(true, 1.0f, 0), 20);
    // Without compute the last answer stays.
    EXPECT_EQ(t.CalcPageRows(false, 1.0f, 0), 20);
}

TEST(GridGeometry, LocationRowsFillTheHeight) {
    TableSettingsGuard guard;
    CVexoDoc doc;
    GeometryTable g(10);
    FakeGridPart part;
    part.doc = &doc;
    part.type = 7;
    part.location = true;
    part.viewKind = 8;
    CGridTable& t = g.table;
    t.ExplicitArrayFlag = 0;
    t.Part = &part;
    // 380 pixels between the 40-pixel header and the bottom.
    t.SetClientRectF({0, 0, 600, 420});
    EXPECT_EQ(t.CalcPageRows(true, 1.0f, 0), 10);
    EXPECT_FLOAT_EQ(t.GetLayout().AltRowHeight, 38.0f);
    EXPECT_FLOAT_EQ(t.GetLayout().RowHeight, 18.0f);
}

TEST(GridGeometry, ScaledPageWithNoRowsPerPageKeepsTheHeight) {
    TableSettingsGuard guard;
    CVexoDoc doc;
    GeometryTable g(10);
    FakeGridPart part;
    part.doc = &doc;
    part.type = 5;
    part.printMode = 2;
    CGridTable& t = g.table;
    t.ExplicitArrayFlag = 0;
    t.Part = &part;
    for (int perPage : {0, 4}) {
        part.rowsPerPage = perPage;
        t.GetLayout().RowHeight = 18.0f;
        EXPECT_EQ(t.CalcPageRows(true, 1.0f, 200), perPage);
        EXPECT_FLOAT_EQ(t.GetLayout().RowHeight, perPage ? 50.0f : 18.0f);
    }
}

TEST(GridGeometry, SelectionRectAndSummary) {
    TableSettingsGuard guard;
    GeometryTable g(5);
    CGridTable& t = g.table;
    for (int i = 0; i < 5; ++i) static_cast<CGridTestItem*>(t.GetRowObject(i))->Amount = i + 1;
    CGridColumnArray& set = t.GetColumns();
    set.RemoveAll();
    set.AddColumn(&g.items, 0, 40);
    set.AddColumn(&g.items, ItemField::Amount, 60);
    set.AddColumn(&g.items, ItemField::Name, 60);
    t.Selection = {-2, 1, -2, 3};
    int l, tp, r, b;
    t.GetSelectionRect(l, tp, r, b);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(tp, 1);
    EXPECT_EQ(b, 3);

    struct Frame : IGridFrame {
        void ShowSelectionSummary(const std::wstring& s, const std::wstring& c, const std::wstring* a) override {
            sum = s;
            count = c;
            average = a ? *a : L"-";
        }
        void ShowCellValue(const std::wstring& text) override { value = text; }
        std::wstring sum, count, average, value;
    } frame;
    SetGridFrame(&frame);
    CVexoDoc doc;
    t.ExplicitDocument = &doc;
    t.Selection = {1, 1, 2, 3};
    t.UpdateSelectionSummary(true);
    EXPECT_EQ(frame.count, L"6");
    EXPECT_EQ(TextToDouble(frame.sum), 9.0);
    EXPECT_EQ(TextToDouble(frame.average), 1.5);
    // Only a current cell: count 1 and its value.
    t.Selection = {1, 4, 1, 4};
    t.CurrentColumn = 1;
    t.CurrentRow = 4;
    t.UpdateSelectionSummary(true);
    EXPECT_EQ(frame.count, L"1");
    EXPECT_EQ(TextToDouble(frame.sum), 5.0);
    EXPECT_EQ(frame.value, L"5");
    SetGridFrame(nullptr);
}

// --- Cell text ---

struct GroupedTable {
    GroupedTable() {
        table.BindArray(&items);
        table.PrepareDataType(false);
        CGridColumnArray& set = table.GetColumns();
        set.RemoveAll();
        for (int f : std::initializer_list<int>{0, ItemField::Name, ItemField::Amount, ItemField::Start, ItemField::Finish, ItemField::Done,
                      ItemField::Note, ItemField::Unsummed, 2})
            set.AddColumn(&items, f, 60);
    }
    CGridRow* AddGroup(std::vector<CGridTestItem*> members, const std::wstring& value = L"G") {
        CGridRow* row = table.AddRow(nullptr);
        row->Group = std::make_unique<CGroup>();
        row->Group->Texts[0] = value;
        for (auto* m : members) row->Members.push_back(m);
        return row;
    }
    CGridTestArray items;
    CGridTable table;
};

TEST(GridCellText, GroupSums) {
    GroupedTable g;
    auto* a = g.items.AddItem(L"a", 2);
    auto* b = g.items.AddItem(L"b", NoValue);
    auto* c = g.items.AddItem(L"c", 3);
    a->Start = TIME::MakeTime(2026, 3, 4);
    b->Start = TIME::MakeTime(2026, 2, 1);
    c->Start = 0;
    a->Finish = TIME::MakeTime(2026, 5, 1);
    b->Finish = TIME::MakeTime(2026, 6, 30);
    a->Note = L"x";
    b->Note = L"";
    c->Note = L"x";
    a->Unsummed = b->Unsummed = 4;
    g.AddGroup({a, b, c}, L"Heading");
    g.AddGroup({});
    g.table.GetLayout().DateText = L"%d.%m.%Y";
    CGridTable& t = g.table;
    EXPECT_EQ(t.CellText(1, 0), L"Heading");
    EXPECT_EQ(TextToDouble(t.CellText(2, 0)), 5.0);  // the no-value member adds nothing
    EXPECT_EQ(t.CellText(3, 0), L"01.02.2026");      // earliest start
    EXPECT_EQ(t.CellText(4, 0), L"30.06.2026");      // latest finish
    EXPECT_EQ(t.CellText(5, 0), L"");                // all weights 0: no percentage
    EXPECT_EQ(t.CellText(6, 0), L"x;");              // distinct texts, the empty one once
    EXPECT_EQ(t.CellText(7, 0), L"4;");              // never summed: its distinct texts
    EXPECT_EQ(t.CellText(3, 1), L"");                // no dates
    EXPECT_EQ(t.CellText(8, 1), L"2");               // the row-number field
    // Weighted: (1 + 3) / (2 + 6).
    a->Done = 1;
    a->Weight = 2;
    c->Done = 3;
    c->Weight = 6;
    EXPECT_EQ(TextToDouble(t.CellText(5, 0)), 50.0);
    // Captions in headings.
    t.GetLayout().Keys[0].Field = ItemField::Name;
    t.GetLayout().GroupOption2 = 1;
    EXPECT_NE(t.CellText(1, 0).find(L"Heading"), std::wstring::npos);
    EXPECT_NE(t.CellText(1, 0).find(L"Name"), std::wstring::npos);
}

TEST(GridCellText, RowTokensHierarchySumsAndErrors) {
    GroupedTable g;
    auto* parent = g.items.AddItem(L"Parent");
    auto* c1 = g.items.AddItem(L"line {row} of {row+1}", 4, parent);
    auto* c2 = g.items.AddItem(L"c2", 6, parent);
    auto* grandchild = g.items.AddItem(L"g", 5, c2);
    for (auto* i : {parent, c1, c2, grandchild}) g.table.AddRow(i);
    CGridTable& t = g.table;
    EXPECT_EQ(t.CellText(1, 1), L"line 2 of 3");
    EXPECT_EQ(t.CellText(0, 3), L"4");
    // Without the hierarchy option the parent shows its own (empty) value.
    EXPECT_EQ(t.CellText(2, 0), L"");
    t.GetColumns().GetAt(2).Options |= ColumnOption::HierarchySum;
    EXPECT_EQ(TextToDouble(t.CellText(2, 0)), 15.0);
    EXPECT_EQ(TextToDouble(t.CellText(2, 2)), 5.0);
    // Outside the columns or rows the text stays as passed.
    std::wstring text = L"kept {row}";
    t.GetCellText(99, 7, text);
    EXPECT_EQ(text, L"kept 8");
}

TEST(GridCellText, FieldListShowsTheCollectionsFields) {
    CVexoDoc doc;
    CGridTestArray items;
    items.Document = &doc;
    FakeGridPart part;
    part.doc = &doc;
    part.type = 5;
    part.fieldList = true;
    CGridTable t;
    t.Part = &part;
    t.BindArray(&items);
    items.UserFieldNames[ItemField::Amount] = L"Quantity";
    items.SetFieldDecimals(ItemField::Amount, 3);
    EXPECT_EQ(t.CellText(1, ItemField::Amount), L"Amount");
    EXPECT_EQ(t.CellText(2, ItemField::Amount), L"Quantity");
    EXPECT_EQ(t.CellText(3, ItemField::Amount), L"3");
    EXPECT_EQ(t.CellText(6, ItemField::Amount), L"Amount");
    // The row-number column is no row number here.
    EXPECT_EQ(t.CellText(0, 2), L"");
}

TEST(GridCellText, FinishedSupplyIsRedAndCaptionsNameRelatedObjects) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    CProject* p = doc.GetProject(0);
    auto* pool = static_cast<CSupplyPool*>(doc.SupplyPools().NewElement());
    pool->Name = L"Rebar delivery";
    doc.SupplyPools().Add(pool);
    auto* task = static_cast<CTask*>(p->Tasks.GetAt(0));
    auto* supply = new CSupply;
    supply->Task = task;
    supply->pArray = &p->Supplies;
    supply->Name = pool->Name;
    supply->Finished = true;
    p->Supplies.Insert(supply, 0);
    task->Supplies.push_back(supply);

    BoundTable b(doc, DataType::Task);
    b.AddAllRows();
    CGridColumnArray& set = b.table.GetColumns();
    set.Groups[1].On = 1;
    CGridColumn& col = set.InsertColumn(&p->Tasks, set.GetSize(), -pool->Id);
    col.SubField = CSupply::NameField;
    const int c = set.GetSize() - 1;
    std::wstring text;
    uint32_t colour = 0;
    b.table.GetCellText(c, 0, text, &colour);
    EXPECT_EQ(colour, 0xFFFF0000u);
    EXPECT_EQ(text, L"Rebar delivery");
    colour = 0;
    text.clear();
    b.table.GetCellText(c, 1, text, &colour);
    EXPECT_EQ(colour, 0u);
    EXPECT_TRUE(text.empty());

    // The caption: the pool's name, then the sub-field's name.
    std::wstring caption;
    b.table.GetColumnHeaderText(c, caption);
    EXPECT_EQ(caption.rfind(L"Rebar delivery ", 0), 0u) << caption;
    b.table.RelatedShowName = 0;
    b.table.GetColumnHeaderText(c, caption);
    EXPECT_EQ(caption[0], L' ');
    b.table.RelatedShowName = 1;
    b.table.RelatedSecondText = 1;
    b.table.GetColumnHeaderText(c, caption);
    EXPECT_EQ(caption.rfind(L"Rebar delivery Rebar delivery ", 0), 0u) << caption;
    // A related object that is gone leaves no caption.
    col.FieldId = -999;
    b.table.GetColumnHeaderText(c, caption);
    EXPECT_TRUE(caption.empty());
}

TEST(GridCellText, RelatedColumnsReadTheirSubFieldsFlags) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    CProject* p = doc.GetProject(0);
    BoundTable b(doc, DataType::Task);
    CGridColumnArray& set = b.table.GetColumns();
    set.Groups[1].On = 1;  // supply-pool columns
    // A field that is a number for supply pools and not for tasks, or the
    // other way round.
    int field = -1;
    for (int f = 1; f < doc.SupplyPools().GetFieldCount() && field < 0; ++f)
        if (((*doc.SupplyPools().GetFieldBits(f) ^ *p->Tasks.GetFieldBits(f)) & 0x4) != 0) field = f;
    ASSERT_GE(field, 0);
    const bool poolNumber = (*doc.SupplyPools().GetFieldBits(field) & 0x4) != 0;
    CGridColumn& related = set.AddColumn(&p->Tasks, -7, 60);
    related.SubField = field;
    set.AddColumn(&p->Tasks, field, 60);
    const int n = set.GetSize();
    EXPECT_EQ(b.table.GetColumnFieldFlag2(n - 2), poolNumber);
    EXPECT_EQ(b.table.GetColumnFieldFlag2(n - 1), !poolNumber);
    // Flag 4 (text) never looks at the related collection: a negative
    // field has no flags of its own.
    EXPECT_FALSE(b.table.GetColumnFieldFlag4(n - 2));
}

TEST(GridCellText, HeaderTokens) {
    // Sums of 0 show as numbers here; hidden zeros would leave them empty.
    ValueGuard<bool> zeros(Options().HideZeroValues, false);
    GroupedTable g;
    for (double v : {1.5, 2.0, NoValue}) g.table.AddRow(g.items.AddItem(L"x", v));
    CGridTable& t = g.table;
    std::wstring text = L"Total {sum} / {sum}";
    t.ExpandHeaderTokens(2, text);
    EXPECT_EQ(text, L"Total 3.50 / 3.50");
    // Texts that are no numbers sum to 0.
    text = L"{sum}";
    t.ExpandHeaderTokens(1, text);
    EXPECT_EQ(text, L"0.00");
    text = L"{name}";
    t.ExpandHeaderTokens(2, text);
    EXPECT_EQ(text, L"Amount");
    // "{period}" with separator 4 writes "/" for every ".".
    g.items.SetMasterFieldCaption(ItemField::Amount, L"period=01.03.2026;31.03.2026");
    t.GetLayout().DateSeparator = 4;
    text = L"{period}";
    t.ExpandHeaderTokens(2, text);
    EXPECT_EQ(text.find(L'.'), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"01/03/2026"), std::wstring::npos) << text;
    text = L"No tokens";
    t.ExpandHeaderTokens(2, text);
    EXPECT_EQ(text, L"No tokens");
}

TEST(GridValues, PickedFinishStoresTheLastSecond) {
    CVexoDoc doc;
    GroupedTable g;
    g.items.Document = &doc;
    g.table.ExplicitDocument = &doc;
    g.table.ExplicitArray = &g.items;
    auto* item = g.items.AddItem(L"a");
    g.table.AddRow(item);
    const TimeValue day = TIME::MakeTime(2026, 12, 14);
    g.table.CurrentRow = 0;
    g.table.CurrentColumn = 4;  // a finish-type date
    g.table.OnCalendarDatePicked(day);
    EXPECT_EQ(item->Finish, day + 86399);
    g.table.CurrentColumn = 3;  // a start-type date
    g.table.OnCalendarDatePicked(day);
    EXPECT_EQ(item->Start, day);
}

TEST(GridValues, PickedDayOnTheEmptyRowMakesTheElementFirst) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    BoundTable b(doc, DataType::Task);
    b.AddAllRows();
    b.table.AddRow(nullptr);
    b.table.CurrentRow = b.table.GetRowCount() - 1;
    bool inserted = false;
    b.part.insert = [&] {
        inserted = true;
        return false;
    };
    b.table.OnCalendarDatePicked(TIME::MakeTime(2026, 12, 14));
    EXPECT_TRUE(inserted);
}

// A picked day is one undo step on either path: a field of the row's task,
// or the date of the task's supply of a pool, made when there is none.
TEST(GridValues, APickedDayIsOneUndoStepAndMakesAMissingSupply) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    CProject* p = doc.GetProject(0);
    auto* pool = static_cast<CSupplyPool*>(doc.SupplyPools().NewElement());
    pool->Name = L"Rebar delivery";
    doc.SupplyPools().Add(pool);
    auto* task = static_cast<CTask*>(p->Tasks.GetAt(0));
    BoundTable b(doc, DataType::Task);
    b.AddAllRows();
    CGridColumnArray& set = b.table.GetColumns();
    set.InsertColumn(&p->Tasks, set.GetSize(), static_cast<int>(TaskField::StartNoEarlier));
    set.Groups[1].On = 1;  // supply-pool columns
    CGridColumn& col = set.InsertColumn(&p->Tasks, set.GetSize(), -pool->Id);
    col.SubField = CSupply::DateField;
    const int plain = set.GetSize() - 2, supplyColumn = set.GetSize() - 1;
    const TimeValue day = TIME::MakeTime(2026, 12, 16), before = task->StartNoEarlier;
    b.table.CurrentRow = 0;

    b.table.CurrentColumn = plain;
    size_t steps = doc.UndoStack.size();
    b.table.OnCalendarDatePicked(day);
    // The day, at its start of work.
    EXPECT_GE(task->StartNoEarlier, day);
    EXPECT_LT(task->StartNoEarlier, day + 86400);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(static_cast<CTask*>(p->Tasks.GetAt(0))->StartNoEarlier, before);

    task = static_cast<CTask*>(p->Tasks.GetAt(0));
    ASSERT_TRUE(task->Supplies.empty());
    b.table.CurrentColumn = supplyColumn;
    b.table.OnCalendarDatePicked(day);
    ASSERT_EQ(task->Supplies.size(), 1u);
    auto* supply = static_cast<CSupply*>(task->Supplies[0]);
    EXPECT_EQ(supply->Name, L"Rebar delivery");
    EXPECT_EQ(supply->Date, day);
    EXPECT_FALSE(doc.CanRedo()) << "a new step took the place of the undone one";
    ASSERT_TRUE(doc.CanUndo());
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(p->Supplies.GetSize(), 0) << "undo takes the made supply away";
}

TEST(GridValues, FreeDaysOfTheCalendarAreBold) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    BoundTable b(doc, DataType::Task);
    // December 2026: weekends and the three holidays of the sample.
    const std::vector<uint32_t> states = b.table.GetFreeDayStates(2026, 12, 2);
    ASSERT_EQ(states.size(), 2u);
    auto bold = [&](int month, int day) { return (states[static_cast<size_t>(month)] >> (day - 1)) & 1u; };
    EXPECT_TRUE(bold(0, 5));    // Saturday
    EXPECT_FALSE(bold(0, 7));   // Monday
    EXPECT_TRUE(bold(0, 24));   // Christmas Eve
    EXPECT_TRUE(bold(0, 25));
    EXPECT_FALSE(bold(0, 28));
    EXPECT_TRUE(bold(1, 2));    // Saturday, 2 January 2027
}

// Typing into related-object columns changes the related objects: a
// supply made for its pool, an assignment made and removed, and a task of
// a pool made on a place, each edit one undo step.
TEST(GridRelatedStore, SuppliesAssignmentsAndPoolTasksAreMadeOnTheWay) {
    CVexoDoc doc;
    BuildSampleProject(doc);
    CProject* p = doc.GetProject(0);
    auto* supplyPool = static_cast<CSupplyPool*>(doc.SupplyPools().NewElement());
    supplyPool->Name = L"Rebar delivery";
    doc.SupplyPools().Add(supplyPool);
    auto* task = static_cast<CTask*>(p->Tasks.GetAt(0));
    ASSERT_TRUE(task->Supplies.empty());
    {
        BoundTable b(doc, DataType::Task);
        b.AddAllRows();
        CGridColumnArray& set = b.table.GetColumns();
        set.Groups[1].On = 1;  // supply-pool columns
        CGridColumn& col = set.InsertColumn(&p->Tasks, set.GetSize(), -supplyPool->Id);
        col.SubField = CSupply::CodeField;
        const int c = set.GetSize() - 1;
        ASSERT_TRUE(b.table.CanEditCell(c, 0));
        const size_t steps = doc.UndoStack.size();
        b.table.SetCellValue(c, 0, L"R-12", true);
        ASSERT_EQ(task->Supplies.size(), 1u);
        auto* supply = static_cast<CSupply*>(task->Supplies[0]);
        EXPECT_EQ(supply->Name, L"Rebar delivery");
        EXPECT_EQ(supply->Task, task);
        EXPECT_EQ(p->Supplies.GetAt(0), supply);
        EXPECT_EQ(b.table.CellText(c, 0), L"R-12");
        EXPECT_EQ(doc.UndoStack.size(), steps + 1);
        // A second edit finds the supply.
        b.table.SetCellValue(c, 0, L"R-13", true);
        EXPECT_EQ(task->Supplies.size(), 1u);
        // A pool that is gone stores nothing.
        col.FieldId = -9999;
        b.table.SetCellValue(c, 1, L"R-14", true);
        EXPECT_TRUE(static_cast<CTask*>(p->Tasks.GetAt(1))->Supplies.empty());
    }

    // Resource columns: a value above 0 assigns, 0 removes.
    auto* crane = static_cast<CResourcePool*>(doc.ResourcePools().NewElement());
    crane->Name = L"Crane";
    crane->Code = L"CR";
    doc.ResourcePools().Add(crane);
    auto assigned = [&](CTask* t) {
        for (CRes* r = t->GetFirstRes(); r; r = CTask::NextAssignment(r))
            if (r->Name == L"Crane" || r->Name == L"CR") return true;
        return false;
    };
    {
        BoundTable b(doc, DataType::Task);
        b.AddAllRows();
        CGridColumnArray& set = b.table.GetColumns();
        set.Groups[3].On = 1;  // resource columns
        CGridColumn& col = set.InsertColumn(&p->Tasks, set.GetSize(), -crane->Id);
        col.SubField = 25;
        const int c = set.GetSize() - 1;
        ASSERT_FALSE(assigned(task));
        b.table.SetCellValue(c, 0, L"-2", true);
        EXPECT_FALSE(assigned(task)) << "a negative value makes nothing";
        b.table.SetCellValue(c, 0, L"5", true);
        EXPECT_TRUE(assigned(task));
        b.table.SetCellValue(c, 0, L"0", true);
        EXPECT_FALSE(assigned(task));
    }

    // A place column of a task-pool table: the pool's task on that place,
    // made from the default task when there is none.
    auto* pool = static_cast<CTaskPool*>(doc.TaskPools().NewElement());
    pool->Name = L"Screeding";
    doc.TaskPools().Add(pool);
    ASSERT_GT(doc.GetPlaceArray().GetSize(), 0);
    auto* place = static_cast<CPlace*>(doc.GetPlaceArray().GetAt(0));
    ASSERT_EQ(p->FindTasks(pool, place, nullptr, false), nullptr);
    {
        BoundTable b(doc, DataType::TaskPool);
        b.table.DeleteRows();
        b.table.AddRow(pool);
        CGridColumnArray& set = b.table.GetColumns();
        set.Groups[4].On = 1;  // place columns
        CGridColumn& col = set.InsertColumn(b.table.GetDataArray(), set.GetSize(), -place->Id);
        col.SubField = TaskField::Name;
        const int c = set.GetSize() - 1;
        const int tasks = p->Tasks.GetSize();
        const size_t steps = doc.UndoStack.size();
        ASSERT_TRUE(b.table.CanEditCell(c, 0));
        b.table.SetCellValue(c, 0, L"Screed level 1", true);
        CTask* made = p->FindTasks(pool, place, nullptr, false);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(p->Tasks.GetSize(), tasks + 1);
        EXPECT_EQ(made->GetPlace(), place);
        EXPECT_EQ(made->TaskPool, pool);
        ASSERT_EQ(doc.UndoStack.size(), steps + 1);
        EXPECT_EQ(doc.UndoStack.back()->Caption.rfind(LoadResString(544), 0), 0u) << doc.UndoStack.back()->Caption;
        EXPECT_FALSE(doc.UndoSuppressed);
        // The next value goes to that task: no second task.
        b.table.SetCellValue(c, 0, L"Screed L1", true);
        EXPECT_EQ(p->Tasks.GetSize(), tasks + 1);
        EXPECT_EQ(p->FindTasks(pool, place, nullptr, false), made);
    }
}

}  // namespace
}  // namespace lumora::test
