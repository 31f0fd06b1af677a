// The selection queries over one small table: rows, columns, bounds and
// elements for each kind of selection, and elements found by id and
// project.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "model/schedule/project/Project.h"
#include "views/grid/GridFixture.h"
#include "views/grid/GridRowHeader.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridTableFixture.h"

namespace lumora::test {
namespace {

// Six rows: five items and a group heading at row 3; four columns.
struct SelectionTable {
    SelectionTable() {
        table.BindArray(&items);
        table.PrepareDataType(false);
        CGridColumnArray& set = table.GetColumns();
        set.RemoveAll();
        for (int f : {0, static_cast<int>(ItemField::Name), static_cast<int>(ItemField::Amount), static_cast<int>(ItemField::Start)})
            set.AddColumn(&items, f, 60);
        for (int i = 0; i < 6; ++i) {
            if (i == 3) {
                CGridRow* heading = table.AddRow(nullptr);
                heading->Group = std::make_unique<CGroup>();
                continue;
            }
            CGridTestItem* item = items.AddItem(Format(L"Item %d", i));
            item->Id = 100 + i;
            table.AddRow(item);
        }
        table.SetClientRectF({0, 0, 600, 400});
    }
    // The table with a selection and the current cell in row 4.
    CGridTable& Selected(const std::array<int32_t, 4>& selection) {
        table.Selection = selection;
        table.CurrentRow = 4;
        return table;
    }
    std::vector<int> Rows() {
        std::vector<int> out;
        GetSelectedRowIndexes(table, out);
        return out;
    }
    CGridTestArray items;
    CGridTable table;
};

TEST(GridSelection, QueriesForEachKindOfSelection) {
    TableSettingsGuard guard;
    struct Case {
        const char* name;
        std::array<int32_t, 4> selection;
        int marked;  // a marked row, -1 none
        bool bounds;
        std::array<int, 4> rect;
        int normalized;
        std::vector<int> rows;     // selected data and heading rows
        std::vector<int> ids;      // ids of the selected data rows
        std::vector<int> columns;  // selected columns
        bool cell21;               // IsCellSelected(2, 1)
    };
    const Case cases[] = {
        {"nothing", {-1, -1, -1, -1}, -1, false, {9, 9, 9, 9}, 0, {4}, {104}, {3}, false},
        {"nothing, a marked row", {-1, -1, -1, -1}, 1, false, {9, 9, 9, 9}, 1, {1, 4}, {101, 104}, {3}, true},
        {"a single cell", {2, 1, 2, 1}, -1, true, {2, 1, 2, 1}, 0, {1, 4}, {101, 104}, {2}, true},
        {"a rectangle from its lower right", {3, 3, 1, 0}, -1, true, {1, 0, 3, 3}, 4, {0, 1, 2, 3, 4}, {100, 101, 102, 104}, {1, 2, 3}, true},
        {"whole rows", {-2, 1, -2, 2}, -1, true, {0, 1, 3, 2}, 2, {1, 2, 4}, {101, 102, 104}, {1, 2, 3}, true},
        {"whole columns 3 to 1", {3, -2, 1, -2}, -1, true, {1, 0, 3, 5}, 1, {0, 1, 2, 3, 4, 5}, {100, 101, 102, 104, 105}, {1, 2, 3}, true},
        {"the whole table", {-2, -2, -2, -2}, -1, true, {0, 0, 3, 5}, 6, {0, 1, 2, 3, 4, 5}, {100, 101, 102, 104, 105}, {1, 2, 3}, true},
        {"a mixed state", {2, -1, 2, -1}, 5, false, {9, 9, 9, 9}, 1, {4, 5}, {104, 105}, {3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionTable s;
        CGridTable& t = s.Selected(c.selection);
        t.CurrentColumn = 0;
        if (c.marked >= 0) t.SetRowMarked(c.marked, true);
        std::array<int, 4> rect{9, 9, 9, 9};
        EXPECT_EQ(GetSelectionBounds(t, 0, rect[0], rect[1], rect[2], rect[3]), c.bounds);
        EXPECT_EQ(rect, c.rect);
        EXPECT_EQ(s.Rows(), c.rows);
        std::vector<int> ids;
        GetSelectedElementIds(t, ids);
        EXPECT_EQ(ids, c.ids);
        std::vector<int> columns;
        GetSelectedColumns(t, columns);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(t.IsCellSelected(2, 1), c.cell21);
        // The first data row of the rows, and the walk over them.
        std::vector<int> walked;
        for (int r = GetNextSelectedRow(t, -1); r >= 0; r = GetNextSelectedRow(t, r)) walked.push_back(r);
        std::vector<int> dataRows;
        for (int r : c.rows)
            if (r != 3) dataRows.push_back(r);
        EXPECT_EQ(walked, dataRows);
        // Objects: one per row, the heading's group among them.
        std::vector<CBaseData*> objects;
        EXPECT_EQ(GetSelectedObjects(t, objects, false), static_cast<int>(c.rows.size()));
        for (size_t i = 0; i < objects.size(); ++i) {
            CGridRow* row = t.GetRow(c.rows[i]);
            EXPECT_EQ(objects[i], row->IsGroupRow() ? row->Group.get() : row->Object);
        }
        EXPECT_EQ(NormalizeSelection(t), c.normalized);
        if (c.selection[2] >= 0 && c.selection[3] >= 0 && c.selection[0] >= 0 && c.selection[1] >= 0) {
            EXPECT_LE(t.Selection[0], t.Selection[2]);
            EXPECT_LE(t.Selection[1], t.Selection[3]);
        }
    }
}

TEST(GridSelection, RowTestMarksOnlyAndTheCurrentCell) {
    TableSettingsGuard guard;
    SelectionTable s;
    CGridTable& t = s.table;
    t.Selection = {1, 0, 2, 1};
    t.CurrentRow = 4;
    t.SetRowMarked(5, true);
    EXPECT_TRUE(t.IsRowSelected(0));
    EXPECT_TRUE(t.IsRowSelected(4));
    EXPECT_FALSE(t.IsRowSelected(2));
    EXPECT_FALSE(t.IsRowSelected(-1));
    // Marks only: the rectangle and the current row do not count.
    EXPECT_FALSE(IsRowSelected(t, 0, true, false));
    EXPECT_FALSE(IsRowSelected(t, 4, true, false));
    EXPECT_TRUE(IsRowSelected(t, 5, true, false));
    // A marked row is selected in every column; the current cell alone is not.
    EXPECT_TRUE(t.IsCellSelected(3, 5));
    EXPECT_FALSE(t.IsCellSelected(1, 4));
    EXPECT_EQ(CountMarkedRows(t), 1);
    t.Selection = {-2, -2, -2, -2};
    EXPECT_EQ(CountMarkedRows(t), 6);

    // Range 1 answers the current cell; a current column of 0 becomes the last.
    int c0 = 9, r0 = 9, c1 = 9, r1 = 9;
    t.CurrentColumn = 0;
    EXPECT_TRUE(GetSelectionBounds(t, 1, c0, r0, c1, r1));
    EXPECT_EQ((std::array<int, 4>{c0, r0, c1, r1}), (std::array<int, 4>{3, 4, 3, 4}));
    EXPECT_EQ(t.CurrentColumn, 3);

    // An empty table: no rows and no ids, even with the whole table selected.
    CGridTestArray none;
    CGridTable empty;
    empty.BindArray(&none);
    empty.PrepareDataType(false);
    empty.Selection = {-2, -2, -2, -2};
    std::vector<int> rows, ids;
    EXPECT_EQ(GetSelectedRowIndexes(empty, rows), 0);
    EXPECT_EQ(GetSelectedElementIds(empty, ids), 0);
    EXPECT_EQ(CountMarkedRows(empty), 0);
}

// An element chosen in the table's open tree stands for a one-cell
// selection: exactly its row is selected, unless the caller leaves the tree
// out, the tree is suspended, the element is hidden or more than one cell
// is selected.
TEST(GridSelection, TheTreesElementStandsForASingleCell) {
    TableSettingsGuard guard;
    struct Case {
        const char* name;
        std::array<int32_t, 4> selection;
        bool noTree, suspended, hidden;
        std::vector<int> selected;  // rows 0 .. 5 that pass the row test
    };
    const Case cases[] = {
        {"a single cell", {1, 4, 1, 4}, false, false, false, {2}},
        {"nothing selected", {-1, -1, -1, -1}, false, false, false, {2}},
        {"the tree left out", {1, 4, 1, 4}, true, false, false, {4, 5}},
        {"the tree suspended", {1, 4, 1, 4}, false, true, false, {4, 5}},
        {"the element hidden", {1, 4, 1, 4}, false, false, true, {4, 5}},
        {"a rectangle", {1, 0, 2, 1}, false, false, false, {0, 1, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionTable s;
        CGridTable& t = s.Selected(c.selection);
        t.SetRowMarked(5, true);
        CBaseData* chosen = t.GetRowObject(2);
        chosen->Hidden = c.hidden;
        t.TreeElement = chosen;
        t.TreeSuspended = c.suspended;
        std::vector<int> selected;
        for (int r = 0; r < t.GetRowCount(); ++r)
            if (IsRowSelected(t, r, false, c.noTree)) selected.push_back(r);
        EXPECT_EQ(selected, c.selected);
        chosen->Hidden = false;
    }
    // The selected objects are collected without the tree, and leave it as
    // it was.
    SelectionTable s;
    CGridTable& t = s.Selected({1, 4, 1, 4});
    t.TreeElement = t.GetRowObject(2);
    std::vector<CBaseData*> objects;
    ASSERT_EQ(GetSelectedObjects(t, objects, false), 1);
    EXPECT_EQ(objects[0], t.GetRowObject(4));
    EXPECT_EQ(t.TreeSuspended, 0);
    EXPECT_TRUE(t.IsRowSelected(2));
    EXPECT_FALSE(t.IsRowSelected(4));
}

// The element of the current row and of a row: none outside the rows, none
// for the current row on a heading, whose own element is null.
TEST(GridSelection, CurrentAndRowElements) {
    TableSettingsGuard guard;
    SelectionTable s;
    CGridTable& t = s.table;
    struct Case {
        int row;
        bool current, element;  // the current row's element; the row's
    };
    const Case cases[] = {{-1, false, false}, {0, true, true}, {3, false, false}, {5, true, true}, {6, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        t.CurrentRow = c.row;
        CBaseData* shown = c.row >= 0 && c.row < t.GetRowCount() ? t.GetRow(c.row)->Object : nullptr;
        EXPECT_EQ(t.GetCurrentObject(), c.current ? shown : nullptr);
        EXPECT_EQ(t.GetRowObject(c.row) != nullptr, c.element);
        EXPECT_EQ(t.GetRowObject(c.row), shown);
    }
    CGridTestArray none;
    CGridTable empty;
    empty.BindArray(&none);
    empty.PrepareDataType(false);
    empty.CurrentRow = 0;
    EXPECT_EQ(empty.GetCurrentObject(), nullptr) << "a table without rows";
}

TEST(GridSelection, AllRowsGivesLinkedObjectsFirst) {
    TableSettingsGuard guard;
    SelectionTable s;
    CGridTable& t = s.table;
    CGridTestItem linked;
    t.GetRow(1)->Linked = &linked;
    t.Selection = {2, 2, 2, 2};
    std::vector<CBaseData*> objects;
    ASSERT_EQ(GetSelectedObjects(t, objects, true), 5);
    EXPECT_EQ(objects[0], t.GetRowObject(0));
    EXPECT_EQ(objects[1], &linked);
    EXPECT_EQ(objects[3], t.GetRowObject(4));
    // The live elements only, for the callers that change them.
    t.Selection = {-2, -2, -2, -2};
    t.GetSelectedObjects(objects);
    EXPECT_EQ(objects.size(), 5u);
}

TEST(GridSelection, RowsOfElementsByIdAndProject) {
    TableSettingsGuard guard;
    CProject first, second;
    CGridTestArray a, b;
    a.Project = &first;
    b.Project = &second;
    CGridTable t;
    t.BindArray(&a);
    t.PrepareDataType(false);
    // Rows: a1(7), b1(7), a2(8), b2(9), a parentless filler.
    CGridTestItem* a1 = a.AddItem(L"a1");
    CGridTestItem* b1 = b.AddItem(L"b1");
    CGridTestItem* a2 = a.AddItem(L"a2", NoValue, a1);
    CGridTestItem* b2 = b.AddItem(L"b2");
    a1->Id = 7, b1->Id = 7, a2->Id = 8, b2->Id = 9;
    for (CBaseData* o : std::initializer_list<CBaseData*>{a1, b1, a2, b2}) t.AddRow(o);
    t.AddRow(nullptr);
    struct Case {
        int id;
        const CProject* project;
        const CBaseData* element;
        int row;
    };
    const Case cases[] = {
        {7, &first, nullptr, 0}, {7, &second, nullptr, 1}, {-1, &first, nullptr, 0}, {-2, &first, nullptr, 2},
        {-1, &second, nullptr, 1}, {-2, &second, nullptr, 3}, {9, &first, nullptr, -1}, {0, nullptr, b2, 3},
        {-1, nullptr, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " row " << c.row);
        EXPECT_EQ(FindRowOfObject(t, c.id, c.project, c.element), c.row);
    }
    t.Selection = {-1, -1, -1, -1};
    t.CurrentRow = 0;
    EXPECT_TRUE(IsObjectSelected(t, a1));
    EXPECT_FALSE(IsObjectSelected(t, b1));
    EXPECT_TRUE(IsOwnerObjectSelected(t, a2));
    EXPECT_TRUE(HasRowForParent(t, a2));
    EXPECT_FALSE(HasRowForParent(t, b2));
}

TEST(GridSelection, RowHeaderPressesPickWholeRowsRunsAndSingleRowsMore) {
    TableSettingsGuard guard;
    // Rows 0..5, row 3 the group heading; each step starts where the one
    // before left off.
    struct Step {
        int row;
        bool ctrl, shift;
        std::vector<int> rows;
        int current;
    };
    SelectionTable s;
    s.table.CurrentRow = 0;
    for (const Step& step : std::vector<Step>{
             {1, false, false, {1}, 1},
             {4, false, true, {1, 2, 3, 4}, 1},  // Shift: the run from the current row, either way
             {0, false, true, {0, 1}, 1},
             {5, true, false, {0, 1, 5}, 5},     // Ctrl adds a row and makes it current
             {0, true, false, {0, 1, 5}, 0},     // Ctrl on a row of the range makes it current, the range stays
             {2, false, false, {2}, 2},          // a plain press starts afresh, marks dropped
             {4, true, true, {2, 3, 4}, 2},      // Ctrl+Shift marks the run
             {2, false, false, {2, 3, 4}, 2},    // a press on the row heading the range keeps the marks
         }) {
        PressRowHeader(s.table, step.row, step.ctrl, step.shift);
        EXPECT_EQ(s.Rows(), step.rows) << step.row << " ctrl " << step.ctrl << " shift " << step.shift;
        EXPECT_EQ(s.table.CurrentRow, step.current) << step.row;
    }
    // With the whole table picked, Ctrl leaves every row but the pressed one.
    s.table.Selection = {-2, -2, -2, -2};
    s.table.CurrentRow = 0;
    PressRowHeader(s.table, 2, true, false);
    EXPECT_EQ(s.Rows(), (std::vector<int>{0, 1, 3, 4, 5}));
}

}  // namespace
}  // namespace lumora::test
