// The order in which a table takes a command id: the ids decoded from list
// positions, the chart's range, the field columns, the header column's
// menus, the lists' final choice and the part's outline commands, before
// the table's own command table.
#include <gtest/gtest.h>

#include <vector>

#include "document/VexoDoc.h"
#include "views/CommandIds.h"
#include "views/MenuModel.h"
#include "views/grid/GridFixture.h"
#include "views/grid/GridHosts.h"
#include "views/grid/GridTableFixture.h"

namespace lumora::test {
namespace {

struct DispatchPart : FakeGridPart {
    bool RunPartCommandId(int id) override {
        partCommands.push_back(id);
        return true;
    }
    std::vector<int> partCommands;
};

struct DispatchChart : FakeCompanion {
    bool RunChartCommand(int id) override {
        chartCommands.push_back(id);
        return true;
    }
    std::vector<int> chartCommands;
};

// The window's side: the menus it would show and the list it would commit.
struct DispatchTable : CGridTable {
    int PopupCommandMenu(const CMenuNode& menu) override {
        shown.push_back(menu);
        return 0;
    }
    bool CommitListChoice() override {
        ++commits;
        return true;
    }
    std::vector<CMenuNode> shown;
    int commits = 0;
};

struct GridDispatch : ::testing::Test {
    void SetUp() override {
        part.doc = &doc;
        table.Part = &part;
        table.BindArray(&items);
        table.PrepareDataType(false);
        CGridColumnArray& set = table.GetColumns();
        set.RemoveAll();
        for (int f : {0, int(ItemField::Name), int(ItemField::Amount), int(ItemField::Start)}) set.AddColumn(&items, f, 80);
        for (int i = 0; i < 5; ++i) table.AddRow(items.AddItem(L"Item " + std::to_wstring(i), i));
        table.SetClientRectF({0, 0, 400, 300});
        table.GetLayout().RowHeight = 20;
        table.CalcPageRows(true, 1.0f, 0);
        table.SetCurrentCell(1, true, 1, false);
    }
    std::vector<int> ColumnFields() {
        std::vector<int> out;
        for (int c = 0; c < table.GetColumnCount(); ++c) out.push_back(table.GetColumnFieldId(c));
        return out;
    }

    TableSettingsGuard settings;
    CVexoDoc doc;
    CGridTestArray items;
    DispatchPart part;
    DispatchTable table;
};

TEST_F(GridDispatch, IdsGoToTheirBranchInOrder) {
    DispatchChart chart;
    struct Case {
        int id, code;
        bool withChart;
        bool handled;
        std::vector<int> chartCommands, partCommands;
        int commits;
    };
    const Case cases[] = {
        // Decoded ids whose operations a table does not carry out yet.
        {17000, 0, true, false, {}, {}, 0},
        // Set values asks for a value: unanswered, nothing changes.
        {15099, 0, true, true, {}, {}, 0},
        // The target commands are rows of the command table.
        {12201, 0, true, true, {}, {}, 0},
        {12300, 0, true, true, {}, {}, 0},
        {12950, 0, true, true, {}, {}, 0},
        // 51 sets a range: the calendar items from 13001 are the frame's.
        {12951, 0, true, false, {}, {}, 0},
        {13001, 0, true, false, {}, {}, 0},
        // The chart's range, only with a chart.
        {Cmd::FitWholeRange, 0, true, true, {Cmd::FitWholeRange}, {}, 0},
        {Cmd::DoubleSpan, 0, true, true, {Cmd::DoubleSpan}, {}, 0},
        {Cmd::HalveSpan, 0, true, true, {Cmd::HalveSpan}, {}, 0},
        {Cmd::FitWholeRange, 0, false, false, {}, {}, 0},
        // No value menu was built: a listed value's id is no command.
        {11200, 0, true, false, {}, {}, 0},
        {13200, 0, true, false, {}, {}, 0},
        // The lists: only the final choice commits.
        {250, 0, true, false, {}, {}, 0},
        {250, CGridTable::kListChosen, true, true, {}, {}, 1},
        // The outline commands go to the part.
        {32799, 0, true, true, {}, {32799}, 0},
        {32800, 0, true, true, {}, {32800}, 0},
        // The command table last: copy is the table's, an unknown id no
        // one's.
        {Cmd::EditCopy, 0, true, true, {}, {}, 0},
        {1, 0, true, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        chart.chartCommands.clear();
        part.partCommands.clear();
        table.commits = 0;
        table.Companion = c.withChart ? &chart : nullptr;
        const std::vector<int> before = ColumnFields();
        EXPECT_EQ(table.OnTableCommand(c.id, c.code), c.handled);
        EXPECT_EQ(chart.chartCommands, c.chartCommands);
        EXPECT_EQ(part.partCommands, c.partCommands);
        EXPECT_EQ(table.commits, c.commits);
        EXPECT_EQ(ColumnFields(), before) << "no column changed";
        EXPECT_TRUE(doc.UndoStack.empty());
    }
}

struct PaletteFrame : IGridFrame {
    void ShowSelectionSummary(const std::wstring&, const std::wstring&, const std::wstring*) override {}
    void ShowCellValue(const std::wstring&) override {}
    void ToggleInsertPalette(Palette which, CGridTable* table) override { toggles.emplace_back(which, table); }
    std::vector<std::pair<Palette, CGridTable*>> toggles;
};

TEST_F(GridDispatch, TheFieldDialogIdTogglesTheFramesFieldPaletteForThisTable) {
    IGridFrame* saved = GetGridFrame();
    SetGridFrame(nullptr);
    EXPECT_FALSE(table.OnTableCommand(9999)) << "no frame: not the table's";
    PaletteFrame frame;
    SetGridFrame(&frame);
    // Shown, then closed: each id is one toggle for the table that sent it.
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(table.OnTableCommand(9999));
        ASSERT_EQ(frame.toggles.size(), static_cast<size_t>(k + 1));
        EXPECT_EQ(frame.toggles[static_cast<size_t>(k)].first, IGridFrame::Palette::Fields);
        EXPECT_EQ(frame.toggles[static_cast<size_t>(k)].second, &table);
    }
    EXPECT_TRUE(doc.UndoStack.empty());
    SetGridFrame(saved);
}

TEST_F(GridDispatch, FieldColumnsAreInsertedAndReplacedAtTheHeaderColumn) {
    table.MenuColumn = 2;
    EXPECT_TRUE(table.OnTableCommand(Cmd::InsertFieldColumnFirst + ItemField::Note));
    EXPECT_EQ(ColumnFields(), (std::vector<int>{0, ItemField::Name, ItemField::Note, ItemField::Amount, ItemField::Start}));
    table.MenuColumn = 1;
    EXPECT_TRUE(table.OnTableCommand(Cmd::ReplaceFieldColumnFirst + ItemField::Finish));
    EXPECT_EQ(ColumnFields(), (std::vector<int>{0, ItemField::Finish, ItemField::Note, ItemField::Amount, ItemField::Start}));
    // The header column's place past the set appends; a field past the
    // collection's does nothing but is still the table's id.
    table.MenuColumn = -1;
    EXPECT_TRUE(table.OnTableCommand(Cmd::InsertFieldColumnFirst + ItemField::Name));
    EXPECT_EQ(ColumnFields().back(), ItemField::Name);
    const std::vector<int> before = ColumnFields();
    EXPECT_TRUE(table.OnTableCommand(Cmd::InsertFieldColumnLast));
    EXPECT_EQ(ColumnFields(), before);
}

TEST_F(GridDispatch, HeaderButtonsShowTheFilterAndSortMenusOfTheHeaderColumnsKind) {
    struct Case {
        int column, id;
        int last;    // the menu's last command
        int marker;  // a command only the menu of this kind holds (0: none)
        int absent;  // one it must not hold (0: none)
    };
    // The filter menu ends with the legend switch, the sort menu with the
    // reverse order; a date column's menus offer the date ranges and
    // grouping by month, a number's none.
    const Case cases[] = {
        {3, 198, 34387, 32938, 0},
        {2, 198, 34387, 0, 32938},
        {3, 199, 32896, 32918, 0},
        {2, 199, 32896, 0, 32918},
        {1, 199, 32896, 0, 32918},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " on column " << c.column);
        table.shown.clear();
        table.MenuColumn = c.column;
        table.MenuValueCount = 3;
        EXPECT_TRUE(table.OnTableCommand(c.id));
        ASSERT_EQ(table.shown.size(), 1u);
        CMenuNode& menu = table.shown.front();
        ASSERT_FALSE(menu.Items.empty());
        EXPECT_EQ(menu.Items.back().Id, c.last);
        if (c.marker) {
            EXPECT_NE(menu.Find(c.marker), nullptr);
        }
        if (c.absent) {
            EXPECT_EQ(menu.Find(c.absent), nullptr);
        }
        // The stale count goes: the menu's own value lists decide.
        EXPECT_EQ(table.MenuValueCount, static_cast<int>(table.MenuValues.size())) << "a menu built anew counts its own values";
        EXPECT_GT(table.MenuValueCount, 1);
    }
}

}  // namespace
}  // namespace lumora::test
