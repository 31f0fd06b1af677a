// The table's current cell, selection, keys, wheel, cell values and the
// in-place editor, driven as the window drives them, with a stand-in edit
// box.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "platform/Process.h"
#include "document/SampleProject.h"
#include "document/UndoFixture.h"
#include "model/schedule/places/PlaceTask.h"
#include "model/schedule/resources/Res.h"
#include "model/records/Styles.h"
#include "model/options/VexoData.h"
#include "model/core/Globals.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridFixture.h"
#include "views/grid/GridSupplies.h"
#include "model/schedule/pools/Supply.h"
#include "model/schedule/pools/SupplyArray.h"
#include "model/schedule/tasks/Task.h"
#include "views/grid/GridTableFixture.h"
#include "TempFolder.h"
#include "DocumentImage.h"

namespace lumora::test {
namespace {

// The edit box: the test moves its caret as the real box would.
struct FakeEditor : IGridCellEditor {
    void OpenAt(int, int, int, int) override {
        open = true;
        text.clear();
        caret = 0;
    }
    void CloseEditor() override { open = false; }
    void SetEditorText(const std::wstring& t) override {
        text = t;
        caret = static_cast<long>(t.size());
    }
    std::wstring GetEditorText() override { return text; }
    long GetCaret() override { return caret; }
    bool HasSelectedText() override { return false; }
    bool open = false;
    std::wstring text;
    long caret = 0;
};

struct CommandPart : FakeGridPart {
    bool RunTableCommand(int command) override {
        commands.push_back(command);
        return true;
    }
    std::vector<int> commands;
};

// Notes where the overlay marks lay at each erase-and-draw call.
struct RegionTable : CGridTable {
    void DrawSelection() override {
        GridRectF b;
        regions.push_back(GetOverlayBounds(b) ? b : GridRectF{-1, -1, -1, -1});
    }
    std::vector<GridRectF> regions;
};

struct InputTable : ::testing::Test {
    void SetUp() override {
        part.doc = &doc;
        table.Part = &part;
        table.BindArray(&items);
        table.PrepareDataType(false);
        CGridColumnArray& set = table.GetColumns();
        set.RemoveAll();
        for (int f : {0, int(ItemField::Name), int(ItemField::Amount), int(ItemField::Start), int(ItemField::Note)})
            set.AddColumn(&items, f, 80);
        for (int i = 0; i < 40; ++i) {
            CGridTestItem* item = items.AddItem(L"Item " + std::to_wstring(i), i);
            table.AddRow(item);
        }
        // 20-pixel rows under a 40-pixel header: 13 rows fit in 300 pixels.
        table.SetClientRectF({0, 0, 400, 300});
        table.GetLayout().RowHeight = 20;
        table.CalcPageRows(true, 1.0f, 0);
        table.Editor = &editor;
    }
    CGridTestItem* Item(int i) { return static_cast<CGridTestItem*>(items.GetAt(i)); }
    size_t Steps() const { return doc.UndoStack.size(); }
    void Key(GridKey k, bool shift = false, bool ctrl = false, bool alt = false) {
        GridMods m;
        m.shift = shift;
        m.ctrl = ctrl;
        m.alt = alt;
        table.OnKeyDown(k, m);
    }
    void Type(const std::wstring& text) {
        for (wchar_t ch : text) {
            if (!table.EditorOpen) {
                table.OnChar(ch, {});
            } else {
                editor.text.insert(static_cast<size_t>(editor.caret), 1, ch);
                ++editor.caret;
            }
        }
    }

    TableSettingsGuard settings;
    CVexoDoc doc;
    CGridTestArray items;
    CommandPart part;
    RegionTable table;
    FakeEditor editor;
};

TEST_F(InputTable, AMoveOfTheCurrentCellRepaintsTheOldAndTheNewFrameOnly) {
    table.GoToCell(2, 3);
    float x, y, w, h;
    table.GetCellRect(x, y, w, h, 2, 3);
    const GridRectF before{x, y, w, h};
    table.GetCellRect(x, y, w, h, 2, 4);
    const GridRectF after{x, y, w, h};
    table.regions.clear();
    Key(GridKey::Down);
    ASSERT_EQ(table.CurrentRow, 4);
    ASSERT_GE(table.regions.size(), 2u);
    auto covers = [](const GridRectF& r, const GridRectF& cell) {
        return r.x <= cell.x && r.y <= cell.y && r.Right() >= cell.Right() && r.Bottom() >= cell.Bottom() &&
               r.width <= cell.width + 4 && r.height <= cell.height + 4;
    };
    bool old = false, now = false;
    for (const GridRectF& r : table.regions) {
        EXPECT_GT(r.width, 0) << "a whole-window repaint";
        old = old || covers(r, before);
        now = now || covers(r, after);
    }
    EXPECT_TRUE(old);
    EXPECT_TRUE(now);

    // Marks across the table repaint it whole: a marked row, a range of
    // whole rows.
    GridRectF b;
    table.GetRow(6)->Marked = 1;
    EXPECT_FALSE(table.GetOverlayBounds(b));
    table.GetRow(6)->Marked = 0;
    ASSERT_TRUE(table.GetOverlayBounds(b));
    table.Selection = {2, 3, 3, 5};
    ASSERT_TRUE(table.GetOverlayBounds(b));
    table.GetCellRect(x, y, w, h, 3, 5);
    EXPECT_GE(b.Right(), x + w);
    EXPECT_GE(b.Bottom(), y + h);
    table.Selection = {-2, 3, -2, 5};
    EXPECT_FALSE(table.GetOverlayBounds(b));
}

TEST_F(InputTable, ShiftArrowsGrowARangeFromWhereTheyStartedAndAPlainMoveDropsIt) {
    table.GoToCell(3, 5);
    for (int i = 0; i < 3; ++i) Key(GridKey::Down, true);
    EXPECT_EQ(table.Selection, (std::array<int32_t, 4>{3, 5, 3, 8}));
    EXPECT_EQ(table.CurrentRow, 8);
    Key(GridKey::Down);
    EXPECT_EQ(table.Selection, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(table.CurrentRow, 9);
    // Shift+Right then Shift+Up make a two-column range.
    Key(GridKey::Right, true);
    Key(GridKey::Up, true);
    EXPECT_EQ(table.Selection, (std::array<int32_t, 4>{3, 9, 4, 8}));
}

TEST_F(InputTable, MovesScrollTheCurrentRowIntoViewByTheLeastAmount) {
    const int page = table.CalcPageRows(false, 1.0f, 0);
    ASSERT_EQ(page, 13);
    table.GetLayout().TopRow = 10;
    table.SetCurrentCell(-5, true);
    EXPECT_EQ(table.CurrentRow, 0);
    EXPECT_EQ(table.GetLayout().TopRow, 0);
    // Down past the last fully visible row makes the new row the last one.
    table.SetCurrentCell(page, true);
    EXPECT_EQ(table.GetLayout().TopRow, 1);
    table.SetCurrentCell(30, true);
    EXPECT_EQ(table.GetLayout().TopRow, 30 - page + 1);
    // Up above the top row makes it the top row.
    table.SetCurrentCell(4, true);
    EXPECT_EQ(table.GetLayout().TopRow, 4);
    // A single-cell selection follows the row; a range stays.
    table.CurrentColumn = 2;
    table.Selection = {2, 4, 2, 4};
    table.SetCurrentRow(6);
    EXPECT_EQ(table.Selection, (std::array<int32_t, 4>{2, 6, 2, 6}));
    table.Selection = {1, 1, 3, 3};
    table.SetCurrentRow(7);
    EXPECT_EQ(table.Selection, (std::array<int32_t, 4>{1, 1, 3, 3}));
}

TEST_F(InputTable, ColumnMovesWrapAndNeverReachTheRowHeader) {
    table.GoToCell(4, 2);
    table.GetLayout().FirstScrolledColumn = 2;
    table.MoveCurrentCell(5, true);
    EXPECT_EQ(table.CurrentColumn, 1);
    EXPECT_EQ(table.CurrentRow, 3);
    EXPECT_EQ(table.GetLayout().FirstScrolledColumn, 0);
    table.MoveCurrentCell(0, true);
    EXPECT_EQ(table.CurrentColumn, 1);
    Key(GridKey::Left);
    EXPECT_EQ(table.CurrentColumn, 1);
    Key(GridKey::End);
    EXPECT_EQ(table.CurrentColumn, 4);
    Key(GridKey::Home);
    EXPECT_EQ(table.CurrentColumn, 1);
    Key(GridKey::End, false, true);
    EXPECT_EQ(table.CurrentRow, 39);
    Key(GridKey::Home, false, true);
    EXPECT_EQ(table.CurrentRow, 0);
    EXPECT_EQ(table.CurrentColumn, 1);
}

TEST_F(InputTable, CtrlArrowsSizeAndMoveTheCurrentColumn) {
    CGridColumnArray& set = table.GetColumns();
    table.GoToCell(2, 0);
    set.GetAt(2).Width = 12;
    Key(GridKey::Left, false, true);
    EXPECT_EQ(set.GetAt(2).Width, 10);
    set.GetAt(2).Width = 1198;
    Key(GridKey::Right, false, true);
    EXPECT_EQ(set.GetAt(2).Width, 1200);
    // Ctrl+Shift moves the column with its cell; column 1 goes no further
    // left.
    Key(GridKey::Right, true, true);
    EXPECT_EQ(set.GetAt(3).FieldId, ItemField::Amount);
    EXPECT_EQ(set.GetAt(2).FieldId, ItemField::Start);
    EXPECT_EQ(table.CurrentColumn, 3);
    table.GoToCell(1, 0);
    Key(GridKey::Left, true, true);
    EXPECT_EQ(set.GetAt(1).FieldId, ItemField::Name);
    EXPECT_EQ(set.GetAt(0).FieldId, 0);
}

TEST_F(InputTable, ZoomStepsStopAtTheLimits) {
    struct Case {
        float from;
        GridKey key;
        int presses;
        float expected;
    };
    for (const Case& c : {Case{7.8f, GridKey::Add, 1, 8.0f}, Case{7.8f, GridKey::Add, 3, 8.0f},
                          Case{0.3f, GridKey::Subtract, 1, 0.1f}, Case{0.3f, GridKey::Subtract, 4, 0.1f},
                          Case{1.0f, GridKey::Add, 2, 1.4f}}) {
        table.Zoom = c.from;
        for (int i = 0; i < c.presses; ++i) Key(c.key, true, true);
        EXPECT_NEAR(table.Zoom, c.expected, 1e-4) << c.from << " x" << c.presses;
    }
    Key(GridKeyOf('0'), false, true);
    EXPECT_FLOAT_EQ(table.Zoom, 1.0f);
    // Without Shift the keypad keys are the decimals commands.
    Key(GridKey::Add, false, true);
    EXPECT_EQ(part.commands.back(), CmdIncreaseDecimals);
}

TEST_F(InputTable, CtrlEnterTogglesTheRowMarkAndMovesDown) {
    table.GoToCell(1, 2);
    Key(GridKey::Enter, false, true);
    EXPECT_TRUE(table.GetRow(2)->Marked);
    EXPECT_EQ(table.CurrentRow, 3);
    table.GoToCell(1, 2);
    Key(GridKey::Enter, false, true);
    EXPECT_FALSE(table.GetRow(2)->Marked);
    // With the whole table selected it unmarks.
    table.SetRowMarked(5, true);
    table.GoToCell(1, 5);
    table.Selection = {-2, -2, -2, -2};
    Key(GridKey::Enter, false, true);
    EXPECT_FALSE(table.GetRow(5)->Marked);
}

TEST_F(InputTable, AltPageStepsDatesOverFreeDaysAndNumbersByTheirMagnitude) {
    // Weekdays 8:00 to 16:00, weekends free.
    CCalendar calendar;
    for (int d = 1; d <= 7; ++d) calendar.WorkWeek.Days[d].SetSingleInterval(28800, 57600);
    calendar.WorkWeek.GetDay(TIME::MakeTime(2026, 1, 10)).Clear();
    calendar.WorkWeek.GetDay(TIME::MakeTime(2026, 1, 11)).Clear();
    calendar.WorkWeek.CalcWorkTimes();
    calendar.RecalcWorkTimes();
    const TimeValue friday = TIME::MakeTime(2026, 1, 9, 16);
    ASSERT_FALSE(calendar.IsFreeDay(TIME::MakeTime(2026, 1, 9)));
    ASSERT_TRUE(calendar.IsFreeDay(TIME::MakeTime(2026, 1, 10)));
    CGridTestItem* item = Item(3);
    item->Calendar = &calendar;
    item->Start = friday;
    table.GoToCell(3, 3);
    table.OnSysKeyDown(GridKey::PageUp, {});
    EXPECT_EQ(item->Start, TIME::MakeTime(2026, 1, 12, 16));
    table.OnSysKeyDown(GridKey::PageDown, {});
    EXPECT_EQ(item->Start, friday);
    GridMods shift;
    shift.shift = true;
    table.OnSysKeyDown(GridKey::PageUp, shift);
    EXPECT_EQ(item->Start, TIME::MakeTime(2027, 1, 9, 16));

    struct Case {
        double value;
        bool shift;
        double expected;
    };
    table.GoToCell(2, 3);
    for (const Case& c : {Case{250, true, 350}, Case{0.05, true, 0.06}, Case{0, true, 0}, Case{7, false, 8}}) {
        item->Amount = c.value;
        GridMods m;
        m.shift = c.shift;
        table.OnSysKeyDown(GridKey::PageUp, m);
        EXPECT_NEAR(item->Amount, c.expected, 1e-9) << c.value;
    }
}

TEST_F(InputTable, TheFreeDaySearchEndsOnACalendarWithoutWork) {
    CCalendar idle;
    for (int d = 1; d <= 7; ++d) idle.WorkWeek.Days[d].Clear();
    idle.WorkWeek.CalcWorkTimes();
    idle.RecalcWorkTimes();
    CGridTestItem* item = Item(1);
    item->Calendar = &idle;
    item->Start = TIME::MakeTime(2026, 3, 2, 8);
    table.GoToCell(3, 1);
    table.OnSysKeyDown(GridKey::PageUp, {});
    EXPECT_GT(item->Start, TIME::MakeTime(2026, 3, 2, 8));
    EXPECT_LE(item->Start, TIME::MakeTime(2027, 3, 4, 8));
}

TEST_F(InputTable, ATypedDigitOpensTheEditorAndEnterStoresItInOneStep) {
    TableSettings().EnterMove = 1;
    table.GoToCell(2, 4);
    const size_t before = Steps();
    // The refreshes that ran the scheduling run.
    struct Runs : IDocumentListener {
        int runs = 0;
        void OnDocumentChanged(CVexoDoc&, const CChangeNotice& n) override {
            if (IsChange(n.Kind) && n.Recalculated) ++runs;
        }
    } runs;
    CDocumentSubscription subscription(doc, runs);
    table.OnChar(L'5', {});
    ASSERT_TRUE(table.EditorOpen);
    EXPECT_TRUE(editor.open);
    EXPECT_EQ(editor.text, L"5");
    EXPECT_EQ(editor.caret, 1);
    EXPECT_FALSE(table.F2Edit);
    Key(GridKey::Enter);
    EXPECT_FALSE(table.EditorOpen);
    EXPECT_DOUBLE_EQ(Item(4)->Amount, 5.0);
    EXPECT_EQ(table.CurrentRow, 5);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_FALSE(doc.UndoSuppressed);
    // The store asked for the run, and the document's upkeep ran it.
    EXPECT_EQ(runs.runs, 1);
    EXPECT_FALSE(doc.RecalcNeeded);
    // A letter outside Latin-1 opens it like any other.
    table.OnChar(L'\u0416', {});
    EXPECT_EQ(editor.text, L"\u0416");
    Key(GridKey::Escape);
}

TEST_F(InputTable, ArrowsLeaveTheEditorAtTheTextsEdgesAndEscapeDropsTheText) {
    table.GoToCell(1, 2);
    Type(L"ab");
    GridMods none;
    // Left moves the caret until it stands at 0; the next Left stores.
    EXPECT_FALSE(table.EndCellEdit(GridKey::Left));
    editor.caret = 1;
    EXPECT_FALSE(table.EndCellEdit(GridKey::Left));
    editor.caret = 0;
    table.OnKeyDown(GridKey::Left, none);
    EXPECT_FALSE(table.EditorOpen);
    EXPECT_EQ(Item(2)->Name, L"ab");
    // Up after typing stores at once and moves.
    table.GoToCell(1, 6);
    Type(L"xy");
    Key(GridKey::Up);
    EXPECT_EQ(Item(6)->Name, L"xy");
    EXPECT_EQ(table.CurrentRow, 5);
    // Escape: nothing stored, no step, false.
    const size_t before = Steps();
    Type(L"zz");
    EXPECT_FALSE(table.EndCellEdit(GridKey::Escape));
    EXPECT_EQ(Item(5)->Name, L"Item 5");
    EXPECT_EQ(Steps(), before);
}

TEST_F(InputTable, F2EditsTheCellsTextWithDatesInFull) {
    Item(3)->Start = TIME::MakeTime(2026, 5, 4, 9, 30);
    table.GoToCell(3, 3);
    Key(GridKey::F2);
    ASSERT_TRUE(table.EditorOpen);
    EXPECT_TRUE(table.F2Edit);
    EXPECT_EQ(editor.text, L"04.05.26 09:30");
    EXPECT_EQ(items.DateFormat, L"%d.%m.%Y");
    // With F2 every closing key ends the edit, the arrows too.
    editor.caret = 3;
    EXPECT_TRUE(table.EndCellEdit(GridKey::Left));
    EXPECT_FALSE(table.F2Edit);
}

TEST_F(InputTable, ARangeTakesTheTypedValueInOneStep) {
    table.GoToCell(2, 3);
    table.Selection = {2, 3, 2, 5};
    const size_t before = Steps();
    Type(L"7");
    Key(GridKey::Enter);
    for (int r = 3; r <= 5; ++r) EXPECT_DOUBLE_EQ(Item(r)->Amount, 7.0) << r;
    EXPECT_DOUBLE_EQ(Item(6)->Amount, 6.0);
    EXPECT_EQ(table.Selection, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_FALSE(doc.UndoSuppressed);
    // Three rows by two text columns.
    CGridColumnArray& set = table.GetColumns();
    set.GetAt(2).FieldId = ItemField::Note;
    table.GoToCell(1, 10);
    table.Selection = {1, 10, 2, 12};
    Type(L"7");
    Key(GridKey::Enter);
    for (int r = 10; r <= 12; ++r) {
        EXPECT_EQ(Item(r)->Name, L"7") << r;
        EXPECT_EQ(Item(r)->Note, L"7") << r;
    }
}

TEST_F(InputTable, TypingIntoTheRowUnderTheLastMakesTheElementFirst) {
    part.insert = [&] {
        CGridTestItem* item = items.AddItem(L"");
        table.AddRow(item);
        return true;
    };
    table.GoToCell(1, 40);
    Type(L"New one");
    Key(GridKey::Enter);
    ASSERT_EQ(items.GetSize(), 41);
    EXPECT_EQ(Item(40)->Name, L"New one");
}

TEST_F(InputTable, HeadingRowsShareATotalAmongTheirMembers) {
    auto heading = [&](std::vector<CGridTestItem*> members) {
        CGridRow* row = table.AddRow(nullptr);
        row->Group = std::make_unique<CGroup>();
        for (CGridTestItem* m : members) row->Members.push_back(m);
        return table.GetRowCount() - 1;
    };
    Item(0)->Amount = 20;
    Item(1)->Amount = 30;
    int row = heading({Item(0), Item(1)});
    table.SetCellValue(2, row, L"100", true);
    EXPECT_DOUBLE_EQ(Item(0)->Amount, 40);
    EXPECT_DOUBLE_EQ(Item(1)->Amount, 60);
    Item(2)->Amount = 0;
    Item(3)->Amount = 0;
    row = heading({Item(2), Item(3)});
    table.SetCellValue(2, row, L"100", true);
    EXPECT_DOUBLE_EQ(Item(2)->Amount, 50);
    EXPECT_DOUBLE_EQ(Item(3)->Amount, 50);
    // A text goes to every member; a locked member is left out.
    Item(5)->Locked = true;
    row = heading({Item(4), Item(5)});
    table.SetCellValue(1, row, L"Same", true);
    EXPECT_EQ(Item(4)->Name, L"Same");
    EXPECT_EQ(Item(5)->Name, L"Item 5");
}

// The level of the heading above a row follows the rows, through a change
// of the values under them and a move of rows that keeps their count.
TEST_F(InputTable, TheHeadingAboveARowFollowsTheRowsNotTheValues) {
    auto heading = [&](int at, int level) {
        auto row = std::make_unique<CGridRow>(&table);
        row->Group = std::make_unique<CGroup>();
        row->Group->SetLevel(level);
        table.Rows().InsertAt(at, std::move(row));
        table.RowsChanged();
    };
    heading(10, 0);
    heading(20, 1);
    const struct {
        int row, level;
    } before[] = {{0, -1}, {10, -1}, {11, 0}, {20, 0}, {21, 1}, {41, 1}};
    for (const auto& c : before) EXPECT_EQ(table.HeadingLevelAbove(c.row), c.level) << "row " << c.row;
    // A value under the rows changes.
    Item(15)->Amount = 7;
    table.InvalidateColumnSums();
    for (const auto& c : before) EXPECT_EQ(table.HeadingLevelAbove(c.row), c.level) << "row " << c.row << ", a value changed";
    // The same rows the other way round: the first heading (level 1) is
    // now row 21, the second row 31.
    table.Rows().Reverse();
    const struct {
        int row, level;
    } after[] = {{0, -1}, {21, -1}, {22, 1}, {31, 1}, {32, 0}, {41, 0}};
    for (const auto& c : after) EXPECT_EQ(table.HeadingLevelAbove(c.row), c.level) << "row " << c.row << ", reversed";
}

TEST_F(InputTable, AnEqualsSignCopiesAnotherFieldOfTheRow) {
    table.SetCellValue(4, 7, L"=Name", true);
    EXPECT_EQ(Item(7)->Note, L"Item 7");
    table.SetCellValue(4, 7, L"=Nothing", true);
    EXPECT_EQ(Item(7)->Note, L"=Nothing");
}

TEST_F(InputTable, AReadOnlyDocumentRefusesEveryChange) {
    doc.ReadOnly = true;
    table.GoToCell(2, 3);
    EXPECT_FALSE(table.CanEditCell(2, 3));
    table.OnChar(L'5', {});
    EXPECT_FALSE(table.EditorOpen);
    Key(GridKey::F2);
    EXPECT_FALSE(table.EditorOpen);
    Key(GridKey::Delete);
    EXPECT_DOUBLE_EQ(Item(3)->Amount, 3.0);
    table.OnSysKeyDown(GridKey::PageUp, {});
    EXPECT_DOUBLE_EQ(Item(3)->Amount, 3.0);
    table.SetCellValue(2, 3, L"9", true);
    EXPECT_DOUBLE_EQ(Item(3)->Amount, 3.0);
    // Model commands never reach the part and a paste writes nothing; the
    // table itself copies.
    struct Clipboard : IGridClipboard {
        bool Open() override { return true; }
        void Close() override {}
        bool SetText(const std::wstring& t) override {
            text = t;
            return true;
        }
        bool GetText(std::wstring& t) override {
            t = L"9";
            return true;
        }
        std::wstring text;
    } clipboard;
    IGridClipboard* saved = GetGridClipboard();
    SetGridClipboard(&clipboard);
    Key(GridKey::Insert);
    Key(GridKey::Tab);
    Key(GridKeyOf('V'), false, true);
    EXPECT_DOUBLE_EQ(Item(3)->Amount, 3.0);
    Key(GridKeyOf('C'), false, true);
    SetGridClipboard(saved);
    EXPECT_TRUE(part.commands.empty());
    EXPECT_EQ(clipboard.text, table.CellText(2, 3));
    EXPECT_TRUE(doc.UndoStack.empty());
}

TEST_F(InputTable, RangeDragsScrollPastThePageAndPanningFollowsThePointer) {
    CGridLayout& layout = table.GetLayout();
    table.GoToCell(1, 2);
    table.Selection = {1, 2, 1, 2};
    // Below the page: one line per move, the range reaching the pointer's row.
    EXPECT_TRUE(table.DragRangeTo({100, 310}));
    EXPECT_EQ(layout.TopRow, 1);
    EXPECT_GE(table.Selection[3], 13);
    EXPECT_EQ(table.Selection[0], 1);
    EXPECT_TRUE(table.DragRangeTo({100, 310}));
    EXPECT_EQ(layout.TopRow, 2);
    // Inside the page nothing scrolls; above the header one line up.
    EXPECT_FALSE(table.DragRangeTo({100, 100}));
    EXPECT_EQ(layout.TopRow, 2);
    EXPECT_TRUE(table.DragRangeTo({100, 5}));
    EXPECT_EQ(layout.TopRow, 1);
    EXPECT_EQ(table.Selection[3], 1);
    EXPECT_EQ(table.Selection[1], 2) << "the range keeps its first corner";

    // Panning: sideways by more than 5 pixels scrolls the columns against
    // the move; vertically the rows follow, a line per row height.
    layout.FirstScrolledColumn = 2;
    GridPoint last{100, 100};
    EXPECT_FALSE(table.PanTo(last, {104, 103}));
    EXPECT_FLOAT_EQ(last.x, 100);
    EXPECT_TRUE(table.PanTo(last, {110, 100}));
    EXPECT_EQ(layout.FirstScrolledColumn, 1);
    EXPECT_FLOAT_EQ(last.x, 110);
    layout.TopRow = 10;
    EXPECT_TRUE(table.PanTo(last, {110, 145}));
    EXPECT_EQ(layout.TopRow, 8) << "a move down shows earlier rows";
    EXPECT_FLOAT_EQ(last.y, 145);
    EXPECT_TRUE(table.PanTo(last, {110, 105}));
    EXPECT_EQ(layout.TopRow, 10);
    EXPECT_TRUE(doc.UndoStack.empty());
}

TEST_F(InputTable, ARightClickKeepsTheSelectionItFallsInAndSelectsOtherCells) {
    auto at = [&](int column, int row) {
        float x, y, w, h;
        table.GetCellRect(x, y, w, h, column, row);
        return GridPoint{x + w / 2, y + h / 2};
    };
    table.GoToCell(1, 2);
    table.Selection = {1, 2, 2, 5};
    table.OnRightPress(at(2, 4));
    EXPECT_EQ(table.Selection, (std::array<int32_t, 4>{1, 2, 2, 5})) << "inside: the menu acts on the range";
    EXPECT_EQ(table.CurrentColumn, 2);
    table.OnRightPress(at(3, 8));
    EXPECT_EQ(table.Selection, (std::array<int32_t, 4>{3, 8, 3, 8}));
    EXPECT_EQ(table.CurrentRow, 8);
    EXPECT_EQ(table.CurrentColumn, 3);
    // Marks go with a selection that is left.
    table.SetRowMarked(10, true);
    table.OnRightPress(at(1, 11));
    EXPECT_FALSE(table.GetRow(10)->Marked);
    EXPECT_EQ(table.CurrentRow, 11);
}

TEST_F(InputTable, TheWheelScrollsColumnsOverTheHeaderAndSizesRowsWithShift) {
    table.GetLayout().FirstScrolledColumn = 1;
    table.GetLayout().FrozenColumns = 1;
    table.HandleWheel({}, -120, {100, 10});
    EXPECT_EQ(table.GetLayout().FirstScrolledColumn, 2);
    EXPECT_EQ(table.GetLayout().TopRow, 0);
    table.HandleWheel({}, -120, {100, 100});
    EXPECT_EQ(table.GetLayout().TopRow, 3);
    EXPECT_EQ(table.GetLayout().FirstScrolledColumn, 2);
    GridMods shift;
    shift.shift = true;
    table.HandleWheel(shift, -120, {100, 100});
    EXPECT_FLOAT_EQ(table.GetLayout().RowHeight, 21);
    table.HandleWheel(shift, 120, {100, 100});
    EXPECT_FLOAT_EQ(table.GetLayout().RowHeight, 20);
}

TEST_F(InputTable, AltUpSizesRowsAndAltShiftUpLeavesThemToTheMove) {
    Key(GridKey::Up, false, false, true);
    EXPECT_FLOAT_EQ(table.GetLayout().RowHeight, 18);
    Key(GridKey::Down, false, false, true);
    EXPECT_FLOAT_EQ(table.GetLayout().RowHeight, 20);
    // With Shift the keys move the row (the part's command): no height.
    Key(GridKey::Up, true, false, true);
    Key(GridKey::Down, true, false, true);
    EXPECT_FLOAT_EQ(table.GetLayout().RowHeight, 20);
}

TEST_F(InputTable, ALongPressOpensTheCellsLinkAsOneArgument) {
    std::vector<std::vector<std::wstring>> launched;
    SetProcessSpawner([&](const std::vector<std::wstring>& argv) {
        launched.push_back(argv);
        return true;
    });
    Item(2)->HyperLinksForWrite().emplace_back(ItemField::Name, L"https://example.org");
    float x, y, w, h;
    table.GetCellRect(x, y, w, h, 1, 2);
    const GridPoint at{x + 5, y + 5};
    // A quick click and a moved pointer open nothing; 0.8 s held opens.
    EXPECT_FALSE(table.OpenLinkOnRelease(at, at, 300));
    EXPECT_FALSE(table.OpenLinkOnRelease(at, at, 700)) << "more than 0.7 s";
    EXPECT_FALSE(table.OpenLinkOnRelease(at, {at.x + 3, at.y}, 800));
    EXPECT_TRUE(table.OpenLinkOnRelease(at, at, 800));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::wstring>{L"xdg-open", L"https://example.org"}));
    // A refused link starts nothing.
    Item(2)->HyperLinksForWrite().back().Text = L"javascript:alert(1)";
    EXPECT_FALSE(table.OpenLinkOnRelease(at, at, 800));
    EXPECT_EQ(launched.size(), 1u);
    SetProcessSpawner(nullptr);

    // What reaches the handler, and what never does.
    namespace fs = std::filesystem;
    TempFolder folder("lumora_grid_links");
    const fs::path dir = folder.path;
    ASSERT_FALSE(dir.empty());
    const fs::path doc = dir / "plan.pdf", tool = dir / "tool.sh";
    std::ofstream(doc) << "x";
    std::ofstream(tool) << "#!/bin/sh";
    chmod(tool.c_str(), 0755);
    struct Case {
        std::wstring link;
        bool opens;
    };
    for (const Case& c : {Case{L"http://example.org/a?b=1&c=2", true}, Case{L"mailto:site@example.org", true},
                          Case{doc.wstring(), true}, Case{L"file://" + doc.wstring(), true},
                          Case{L"javascript:alert(1)", false}, Case{tool.wstring(), false},
                          Case{(dir / "missing.pdf").wstring(), false}, Case{L"https://example.org/;rm -rf ~", false},
                          Case{L"https://example.org/`id`", false}, Case{L"https://example.org/$(id)", false},
                          Case{L"ftp://example.org", false}, Case{L"", false}}) {
        std::vector<std::wstring> argv;
        EXPECT_EQ(CGridTable::CheckLinkTarget(c.link, argv), c.opens) << std::string(c.link.begin(), c.link.end());
        if (c.opens) {
            ASSERT_EQ(argv.size(), 2u);
            EXPECT_EQ(argv[0], L"xdg-open");
        }
    }
}

TEST_F(InputTable, TheFieldListStoresNamesDecimalsFormulasAndSources) {
    part.fieldList = true;
    const size_t steps = Steps();
    table.SetCellValue(2, ItemField::Amount, L"Total", true);
    EXPECT_EQ(items.FieldName(ItemField::Amount), L"Total");
    // A name in use gets the lowest free number.
    table.SetCellValue(2, ItemField::Weight, L"Total", true);
    EXPECT_EQ(items.FieldName(ItemField::Weight), L"Total (1)");
    table.SetCellValue(2, ItemField::Cost, L"total", true);
    EXPECT_EQ(items.FieldName(ItemField::Cost), L"total (2)");
    table.SetCellValue(3, ItemField::Cost, L"3", true);
    EXPECT_EQ(items.GetFieldDecimals(ItemField::Cost), 3);
    table.SetCellValue(4, ItemField::Unsummed, L"[Days]*2", true);
    EXPECT_EQ(items.GetFormulaRef(ItemField::Unsummed), L"[" + std::to_wstring(ItemField::Days) + L"]*2");
    EXPECT_EQ(Steps(), steps + 5);
    // The caption and the export name are not edited here.
    const std::wstring caption = table.CellText(1, ItemField::Days);
    table.SetCellValue(1, ItemField::Days, L"x", true);
    table.SetCellValue(6, ItemField::Days, L"x", true);
    EXPECT_EQ(table.CellText(1, ItemField::Days), caption);
    EXPECT_EQ(Steps(), steps + 5);
    doc.ReadOnly = true;
    table.SetCellValue(3, ItemField::Cost, L"1", true);
    EXPECT_EQ(items.GetFieldDecimals(ItemField::Cost), 3);
}

TEST_F(InputTable, TheHeaderAndRowHeaderZonesSizeAndMove) {
    struct Case {
        float x, y;
        GridMouseZone zone;
        int index;
    };
    // 80-pixel columns under a 40-pixel header, 20-pixel rows.
    for (Case c : {Case{81, 10, GridMouseZone::ColumnBorder, 0}, Case{158, 10, GridMouseZone::ColumnBorder, 1},
                   Case{120, 10, GridMouseZone::ColumnHeader, 1}, Case{40, 41, GridMouseZone::HeaderBorder, -1},
                   Case{40, 61, GridMouseZone::RowBorder, 0}, Case{40, 50, GridMouseZone::RowHeader, 0},
                   Case{40, 99, GridMouseZone::RowBorder, 2}, Case{200, 100, GridMouseZone::None, -1}}) {
        int index = -7;
        EXPECT_EQ(table.HitMouseZone({c.x, c.y}, &index), c.zone) << c.x << "," << c.y;
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
    // The header height follows the pointer within 10 .. 200.
    struct Height {
        float zoom, y, height;
    };
    for (Height h : {Height{1, 300, 200}, Height{1, 5, 10}, Height{2, 100, 50}, Height{1, 64, 64}}) {
        table.Zoom = h.zoom;
        table.DragHeaderHeight(h.y);
        EXPECT_FLOAT_EQ(table.GetLayout().HeaderHeight, h.height) << h.zoom << " " << h.y;
    }
    table.Zoom = 1;
    // Rows without their own heights: the layout's height grows.
    table.DragRowHeight(0, 10);
    EXPECT_FLOAT_EQ(table.GetLayout().RowHeight, 30);
    table.DragRowHeight(0, -100);
    EXPECT_FLOAT_EQ(table.GetLayout().RowHeight, 5);
    // With their own heights: the dragged row's element only.
    table.OwnRowHeights = 1;
    const float before = Item(3)->RowHeight;
    table.DragRowHeight(3, 12);
    EXPECT_FLOAT_EQ(Item(3)->RowHeight, before + 12);
    EXPECT_FLOAT_EQ(Item(4)->RowHeight, before);
    table.OwnRowHeights = 0;

    // A moved column takes the other's place; the row header stays.
    EXPECT_TRUE(table.DragColumnTo(1, 3));
    EXPECT_EQ(table.GetColumnFieldId(3), ItemField::Name);
    EXPECT_EQ(table.GetColumnFieldId(1), ItemField::Start);
    EXPECT_EQ(table.CurrentColumn, 3);
    EXPECT_FALSE(table.DragColumnTo(0, 2));
    EXPECT_FALSE(table.DragColumnTo(2, 0));
    EXPECT_EQ(table.GetColumnFieldId(0), 0);

    // A cell's comment is its tooltip.
    Item(2)->SetComment(CComment(ItemField::Amount, L"checked on site"));
    const int amount = 2;
    EXPECT_EQ(table.GetCellTip(amount, 2), L"checked on site");
    EXPECT_EQ(table.GetCellTip(amount, 1), L"");
}

// Items whose note is a choice field of three values.
class ChoiceItems : public CGridTestArray {
public:
    ChoiceItems() { InitFieldDefs(ItemField::Count); }
    void GetFieldDef(int field, CFieldDef* def) override {
        CGridTestArray::GetFieldDef(field, def);
        if (field == ItemField::Note) def->Flags |= 0x400 | 0x1;
    }
    int GetValueCount(int field) override { return field == ItemField::Note ? 3 : CGridTestArray::GetValueCount(field); }
    bool GetValueText(int field, int index, std::wstring& text, bool flag) override {
        if (field != ItemField::Note) return CGridTestArray::GetValueText(field, index, text, flag);
        static const wchar_t* const values[] = {L"open", L"started", L"done"};
        if (index < 0 || index > 2) return false;
        text = values[index];
        return true;
    }
};

// The table shows `items` of `doc` for `part` in the given columns.
void ShowItemColumns(CGridTable& table, FakeGridPart& part, CGridTestArray& items, CVexoDoc& doc,
                     std::initializer_list<int> fields) {
    part.doc = &doc;
    items.Document = &doc;
    table.Part = &part;
    table.BindArray(&items, &doc);
    table.PrepareDataType(false);
    CGridColumnArray& set = table.GetColumns();
    set.RemoveAll();
    for (int f : fields) set.AddColumn(&items, f, 80);
}

TEST(GridDropDowns, AClickOnTheCurrentCellOpensWhatItsFieldOffers) {
    CVexoDoc doc;
    FakeGridPart part;
    ChoiceItems items;
    CGridTable table;
    ShowItemColumns(table, part, items, doc,
                    {0, int(ItemField::Name), int(ItemField::Start), int(ItemField::Finish), int(ItemField::Note)});
    CGridTestItem* item = items.AddItem(L"a", 1);
    item->Start = TIME::MakeTime(2026, 3, 2);
    item->Finish = TIME::MakeTime(2026, 3, 20);
    table.AddRow(item);
    struct Case {
        int column;
        GridDropDown kind;
    };
    for (Case c : {Case{1, GridDropDown::None}, Case{2, GridDropDown::Calendar}, Case{4, GridDropDown::ChoiceList},
                   Case{0, GridDropDown::None}})
        EXPECT_EQ(table.GetCellDropDown(c.column, 0), c.kind) << c.column;
    std::vector<std::wstring> choices;
    table.GetCellChoices(4, 0, choices);
    EXPECT_EQ(choices, (std::vector<std::wstring>{L"open", L"started", L"done"}));

    // The calendar opens on the cell's date; an empty one without an
    // element date on today.
    EXPECT_EQ(TIME::DayStart(table.GetDropDownDay(2, 0)), item->Start);
    item->Start = 0;
    item->Finish = 0;
    EXPECT_GE(table.GetDropDownDay(2, 0), TIME::Now() - 86400);

    // A picked value is one undo step.
    EXPECT_TRUE(table.StoreChosenValue(4, 0, L"started"));
    EXPECT_EQ(item->Note, L"started");
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_FALSE(doc.UndoSuppressed);

    // Picked in a selected rectangle: every row of it, one more step.
    CGridTestItem* second = items.AddItem(L"b", 2);
    table.AddRow(second);
    table.Selection = {4, 0, 4, 1};
    EXPECT_TRUE(table.StoreChosenValue(4, 1, L"open"));
    EXPECT_EQ(item->Note, L"open");
    EXPECT_EQ(second->Note, L"open");
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(item->Note, L"started");
    EXPECT_TRUE(second->Note.empty());
    table.Selection = {4, 0, 4, 0};

    // A read-only document opens nothing and stores nothing.
    doc.ReadOnly = true;
    EXPECT_EQ(table.GetCellDropDown(4, 0), GridDropDown::None);
    EXPECT_EQ(table.GetCellDropDown(2, 0), GridDropDown::None);
    EXPECT_FALSE(table.StoreChosenValue(4, 0, L"done"));
    EXPECT_EQ(item->Note, L"started");
}

// A part whose tree links the row's element on a field the table may not
// type into, as a task's predecessors are.
class LinkTreePart : public FakeGridPart {
public:
    bool HasCheckTree(int field) override { return field == ItemField::Note; }
    bool CanEditPart() override { return editable; }
    bool editable = true;
};

class ReadOnlyNotes : public CGridTestArray {
public:
    ReadOnlyNotes() { InitFieldDefs(ItemField::Count); }
    bool IsFieldEditable(int field) override { return field != ItemField::Note && CGridTestArray::IsFieldEditable(field); }
};

TEST(GridDropDowns, ThePartsLinkTreeOpensOnAReadOnlyTextOnlyWhereThePartMayChangeTheRow) {
    CVexoDoc doc;
    LinkTreePart part;
    ReadOnlyNotes items;
    CGridTable table;
    ShowItemColumns(table, part, items, doc, {0, int(ItemField::Name), int(ItemField::Note)});
    table.AddRow(items.AddItem(L"a", 1));
    ASSERT_FALSE(table.CanEditCell(2, 0)) << "the text itself is not typed";
    struct Case {
        bool readOnly, partEditable;
        GridDropDown note, name;
    };
    for (Case c : {Case{false, true, GridDropDown::CheckTree, GridDropDown::None},
                   Case{true, true, GridDropDown::None, GridDropDown::None},
                   Case{false, false, GridDropDown::None, GridDropDown::None}}) {
        doc.ReadOnly = c.readOnly;
        part.editable = c.partEditable;
        EXPECT_EQ(table.GetCellDropDown(2, 0), c.note) << c.readOnly << c.partEditable;
        EXPECT_EQ(table.GetCellDropDown(1, 0), c.name) << c.readOnly << c.partEditable;
    }
}


// The sample's tasks in a table whose document recalculates after a change,
// as the main window does.
struct SampleTable : ::testing::Test {
    void SetUp() override {
        BuildSampleProject(doc);
        frame.Attach(doc);
        bound = std::make_unique<BoundTable>(doc, DataType::Task);
        CGridColumnArray& set = table().GetColumns();
        set.RemoveAll();
        for (int f : {0, int(TaskField::Name), int(TaskField::PlanDur)}) set.AddColumn(&project()->Tasks, f, 80);
        bound->AddAllRows();
        table().Editor = &editor;
        table().CalcPageRows(true, 1.0f, 0);
    }
    CGridTable& table() { return bound->table; }
    CProject* project() { return doc.GetProject(0); }
    CTask* task(int i) { return project()->Tasks.GetTask(i); }

    TableSettingsGuard settings;
    FrameStandIn frame;
    CVexoDoc doc;
    std::unique_ptr<BoundTable> bound;
    FakeEditor editor;
};

TEST_F(SampleTable, ATypedDurationIsOneStepThatReschedulesTheSuccessors) {
    CTask* formwork = task(0);
    CTask* reinforcement = task(1);
    CTask* concrete = task(2);
    ASSERT_EQ(formwork->Plan.Dur, 3 * 28800);
    const TimeValue reinforcementStart = reinforcement->GetStart(), concreteStart = concrete->GetStart();
    const TimeValue finish = formwork->GetFinish();
    ASSERT_GE(reinforcementStart, finish);

    table().GoToCell(2, 0);
    table().OnChar(L'5', {});
    ASSERT_TRUE(table().EditorOpen);
    editor.text += L"d";
    editor.caret = static_cast<long>(editor.text.size());
    table().OnKeyDown(GridKey::Enter, {});
    EXPECT_FALSE(table().EditorOpen);
    EXPECT_EQ(formwork->Plan.Dur, 5 * 28800);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    EXPECT_FALSE(doc.RecalcNeeded) << "the refresh after the edit recalculates";
    // Two more working days: the floor's next steps start two days later.
    EXPECT_GT(formwork->GetFinish(), finish);
    EXPECT_GE(reinforcement->GetStart(), formwork->GetFinish());
    EXPECT_GE(reinforcement->GetStart() - reinforcementStart, 2 * 86400);
    EXPECT_GT(concrete->GetStart(), concreteStart);

    ASSERT_EQ(doc.Undo(), 1);
    doc.RecalcAll();
    EXPECT_EQ(task(0)->Plan.Dur, 3 * 28800);
    EXPECT_EQ(task(1)->GetStart(), reinforcementStart);
    EXPECT_EQ(task(2)->GetStart(), concreteStart);
}

// The place-task mode: a column per place task of the owner, a row per
// field from 10 on; a typed amount is shared back to the owner in one step.
TEST_F(SampleTable, PlaceTasksTakeTypedValuesInOneStep) {
    CTask* owner = task(0);
    std::vector<CPlaceTask*> pts;
    for (auto [placeId, amount] : {std::pair{2, 40.0}, std::pair{3, 60.0}}) {
        auto pt = std::make_unique<CPlaceTask>(owner);
        pt->LocationID = placeId;
        pt->PlanAmount.Value = amount;
        pt->PlanDur.Seconds = 28800;
        pts.push_back(pt.get());
        owner->PlaceTasks.push_back(std::move(pt));
    }
    CGridTable& t = table();
    t.PlaceTaskMode = 1;
    t.PlaceTaskOwner = owner;
    t.PlaceTaskColumns = 2;
    t.PlaceTaskLastRow = 10;
    t.GetColumns().AddColumn(&project()->Tasks, TaskField::Name, 80);

    // Column 0 names the place task's fields, not the task's.
    CFieldDef def;
    pts[0]->GetFieldDef(10, &def);
    EXPECT_EQ(t.CellText(0, 0), def.GetCaption());
    EXPECT_TRUE(t.CanEditCell(1, 0));
    EXPECT_TRUE(t.CanEditCell(2, 3));

    const size_t steps = doc.UndoStack.size();
    t.SetCellValue(2, 0, L"80", true);
    EXPECT_DOUBLE_EQ(pts[1]->PlanAmount.Value, 80.0);
    EXPECT_DOUBLE_EQ(owner->Plan.Amount, 120.0);
    std::wstring shown;
    pts[1]->GetFieldText(10, shown);
    EXPECT_EQ(t.CellText(2, 0), shown);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(t.PlaceTaskOwner, owner) << "the refresh keeps the owner";
    // Past the place tasks or the fields nothing is stored.
    t.SetCellValue(3, 0, L"5", true);
    t.SetCellValue(1, 11, L"5", true);
    EXPECT_DOUBLE_EQ(pts[0]->PlanAmount.Value, 40.0);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);

    // Undo gives the place task and its owner back.
    ASSERT_EQ(doc.Undo(), 1);
    ASSERT_EQ(task(0)->PlaceTasks.size(), 2u);
    EXPECT_DOUBLE_EQ(static_cast<CPlaceTask*>(task(0)->PlaceTasks[1].get())->PlanAmount.Value, 60.0);
    EXPECT_DOUBLE_EQ(task(0)->Plan.Amount, 100.0);

    doc.ReadOnly = true;
    t.PlaceTaskOwner = task(0);
    EXPECT_FALSE(t.CanEditCell(1, 0));
    t.SetCellValue(1, 0, L"7", true);
    EXPECT_DOUBLE_EQ(static_cast<CPlaceTask*>(task(0)->PlaceTasks[0].get())->PlanAmount.Value, 40.0);
}


// A style field's list is the options' palette of its kind; a picked entry
// becomes the task's style in one step.
TEST_F(SampleTable, StyleFieldsOfferThePalettesOfTheirKind) {
    CVexoData& options = Options();
    ValueGuard<std::vector<CFill>> fills(options.FillPalette, {});
    ValueGuard<std::vector<CText>> texts(options.TextPalette, {});
    ValueGuard<std::vector<CLine>> lines(options.LinePalette, {});
    ValueGuard<std::vector<CDrawingSymbol>> symbols(options.SymbolPalette, {});
    for (Argb c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        CFill f;
        f.Kind = 1;
        f.Color1 = f.Color2 = c;
        options.FillPalette.push_back(f);
        CText t;
        t.Color = c;
        options.TextPalette.push_back(t);
    }
    options.LinePalette.resize(2);
    options.SymbolPalette.resize(4);
    CGridColumnArray& set = table().GetColumns();
    for (int f : {int(TaskField::BGStyle), int(TaskField::Bar), int(TaskField::Font), int(TaskField::Line),
                  int(TaskField::Symbol)})
        set.AddColumn(&project()->Tasks, f, 60);
    struct Case {
        int column, kind;
        size_t entries;
    };
    std::vector<const CDrawing*> styles;
    for (Case c : {Case{3, 2, 3}, Case{4, 4, 3}, Case{5, 1, 3}, Case{6, 3, 2}, Case{7, 5, 4}, Case{1, 0, 0}}) {
        EXPECT_EQ(table().GetCellStyleChoices(c.column, 0, styles), c.kind) << c.column;
        EXPECT_EQ(styles.size(), c.entries) << c.column;
    }
    table().GetCellStyleChoices(5, 0, styles);
    EXPECT_EQ(styles[1], &options.TextPalette[1]) << "entries point into the palette, in its order";

    CTask* t = task(0);
    const Argb oldText = t->Extra().Font.Color;
    ASSERT_TRUE(table().StoreChosenStyle(5, 0, options.TextPalette[1]));
    EXPECT_EQ(t->Extra().Font.Color, 0xFF00FF00u);
    ASSERT_TRUE(table().StoreChosenStyle(4, 0, options.FillPalette[2]));
    EXPECT_EQ(t->Extra().Bar.Color1, 0xFF0000FFu);
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_NE(task(0)->Extra().Bar.Color1, 0xFF0000FFu);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(task(0)->Extra().Font.Color, oldText);

    // Not on a read-only document, nor in a column of another field.
    EXPECT_FALSE(table().StoreChosenStyle(1, 0, options.TextPalette[0]));
    doc.ReadOnly = true;
    EXPECT_EQ(table().GetCellStyleChoices(5, 0, styles), 0);
    EXPECT_FALSE(table().StoreChosenStyle(5, 0, options.TextPalette[0]));
    EXPECT_EQ(task(0)->Extra().Font.Color, oldText);
}

// A style picked in a cell of a selected rectangle goes into every cell of
// it whose column takes that kind of style, as one step.
TEST_F(SampleTable, AStylePickedInASelectionGoesIntoItsCellsOfThatKind) {
    CVexoData& options = Options();
    ValueGuard<std::vector<CText>> texts(options.TextPalette, {});
    CText red;
    red.Color = 0xFFFF0000u;
    options.TextPalette.push_back(red);
    CGridColumnArray& set = table().GetColumns();
    for (int f : {int(TaskField::Font), int(TaskField::Bar)}) set.AddColumn(&project()->Tasks, f, 60);
    const int font = set.GetSize() - 2, bar = set.GetSize() - 1;
    table().UpdateColumnPositions();
    const Argb fourth = task(3)->Extra().Font.Color;
    const Argb bar0 = task(0)->Extra().Bar.Color1;
    // Rows 0 .. 2 over the font and bar columns.
    table().Selection = {font, 0, bar, 2};
    table().CurrentRow = 1;
    table().CurrentColumn = font;
    doc.ClearUndoStack();
    ASSERT_TRUE(table().StoreChosenStyle(font, 1, options.TextPalette[0]));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(task(i)->Extra().Font.Color, 0xFFFF0000u) << i;
    EXPECT_EQ(task(3)->Extra().Font.Color, fourth) << "outside the selection";
    EXPECT_EQ(task(0)->Extra().Bar.Color1, bar0) << "a fill column takes no text style";
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_NE(task(i)->Extra().Font.Color, 0xFFFF0000u) << i;
    // Picked outside the selection: the one cell.
    ASSERT_TRUE(table().StoreChosenStyle(font, 4, options.TextPalette[0]));
    EXPECT_EQ(task(4)->Extra().Font.Color, 0xFFFF0000u);
    EXPECT_NE(task(0)->Extra().Font.Color, 0xFFFF0000u);
}


struct PainterFrame : IGridFrame {
    void ShowSelectionSummary(const std::wstring&, const std::wstring&, const std::wstring*) override {}
    void ShowCellValue(const std::wstring&) override {}
    CTask* GetAssignmentSource() override { return source; }
    void ForgetAssignmentSource() override { source = nullptr; }
    CStyleRecord* GetStyleRecord() override { return record.get(); }
    void ForgetStyleRecord() override { record.reset(); }
    CTask* source = nullptr;
    std::unique_ptr<CStyleRecord> record;
};

struct FrameGuard {
    explicit FrameGuard(IGridFrame* f) : saved(GetGridFrame()) { SetGridFrame(f); }
    ~FrameGuard() { SetGridFrame(saved); }
    IGridFrame* saved;
};

// The painters the frame holds apply to the selected rows on release, each
// once and in one undo step; a read-only document leaves them held.
TEST_F(SampleTable, ThePaintersApplyOnceToTheSelectedRows) {
    PainterFrame painters;
    FrameGuard guard(&painters);
    auto names = [](CTask* t) {
        std::vector<std::wstring> out;
        for (CRes* r = t->GetFirstRes(); r; r = CTask::NextAssignment(r)) out.push_back(r->Name);
        return out;
    };
    EXPECT_FALSE(table().ApplyPainters()) << "nothing held";

    // Tasks 3 to 5 take task 0's carpenters.
    painters.source = task(0);
    table().GoToCell(1, 3);
    table().Selection = {1, 3, 1, 5};
    const std::vector<std::wstring> before4 = names(task(4));
    ASSERT_EQ(before4, std::vector<std::wstring>{L"STL"});
    doc.ReadOnly = true;
    EXPECT_FALSE(table().ApplyPainters());
    EXPECT_EQ(painters.source, task(0)) << "a refused painter stays held";
    EXPECT_EQ(names(task(4)), before4);
    doc.ReadOnly = false;

    // A locked task keeps its own.
    task(5)->Flags |= CBaseData::FlagLocked;
    const size_t steps = doc.UndoStack.size();
    EXPECT_TRUE(table().ApplyPainters());
    for (int i : {3, 4}) EXPECT_EQ(names(task(i)), std::vector<std::wstring>{L"CAR"}) << i;
    EXPECT_EQ(names(task(5)), std::vector<std::wstring>{L"CRN"});
    task(5)->Flags &= ~CBaseData::FlagLocked;
    EXPECT_EQ(names(task(7)), std::vector<std::wstring>{L"STL"}) << "outside the range";
    EXPECT_EQ(painters.source, nullptr);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_FALSE(table().ApplyPainters()) << "it applies once";
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(names(task(4)), before4);
    EXPECT_EQ(names(task(3)), std::vector<std::wstring>{L"CAR"});

    // The format painter: the record's fills become the elements'.
    painters.record = std::make_unique<CStyleRecord>();
    painters.record->Fill.Kind = 1;
    painters.record->Fill.Color1 = painters.record->Fill.Color2 = 0xFF123456u;
    painters.record->Fill2.Kind = 1;
    painters.record->Fill2.Color1 = painters.record->Fill2.Color2 = 0xFF654321u;
    table().GoToCell(1, 0);
    table().Selection = {1, 0, 1, 1};
    const int position = doc.UndoPosition;
    EXPECT_TRUE(table().ApplyPainters());
    for (int i : {0, 1}) {
        EXPECT_EQ(task(i)->Extra().Bar.Color1, 0xFF123456u) << i;
        EXPECT_EQ(task(i)->Fill().Color1, 0xFF654321u) << i;
    }
    EXPECT_NE(task(2)->Extra().Bar.Color1, 0xFF123456u);
    EXPECT_EQ(painters.record, nullptr);
    EXPECT_EQ(doc.UndoPosition, position + 1) << "one step, after the undone one went";
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

std::vector<std::wstring> SupplyNames(CTask& task) {
    std::vector<std::wstring> out;
    for (CBaseData* s : task.Supplies) out.push_back(static_cast<CSupply*>(s)->Name);
    return out;
}

CSupplyPool* AddSupplyPool(CVexoDoc& doc, const std::wstring& name) {
    auto* pool = static_cast<CSupplyPool*>(doc.SupplyPools().NewElement());
    pool->Name = name;
    doc.SupplyPools().Insert(pool, nullptr, nullptr, false);
    return pool;
}

// The task table's supply commands on the first two rows: one step each,
// undone to the same bytes; nothing without pools or on another table.
TEST_F(SampleTable, TheSelectedTasksGetOneSupplyPerPoolOrLoseTheirSuppliesInOneStep) {
    CTask* untouched = task(2);
    CSupply* kept = project()->Supplies.CreateElement();
    kept->Name = L"Kept";
    kept->Task = untouched;
    project()->Supplies.Add(kept);
    CSupply* old = project()->Supplies.CreateElement();
    old->Name = L"Old";
    old->Task = task(1);
    project()->Supplies.Add(old);
    project()->CalcSupplies(nullptr);

    // No supply pools: nothing to create.
    table().Selection = {1, 0, 1, 1};
    EXPECT_FALSE(CreateTaskSupplies(table()));
    EXPECT_TRUE(doc.UndoStack.empty());

    AddSupplyPool(doc, L"Concrete");
    AddSupplyPool(doc, L"Rebar");
    std::vector<uint8_t> before;
    test::SaveImage(doc, before);
    ASSERT_TRUE(table().OnTableCommand(34634));
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    for (int i : {0, 1}) EXPECT_EQ(SupplyNames(*task(i)), (std::vector<std::wstring>{L"Concrete", L"Rebar"})) << i;
    EXPECT_EQ(SupplyNames(*untouched), std::vector<std::wstring>{L"Kept"});
    EXPECT_EQ(static_cast<CSupply*>(task(0)->Supplies[0])->Master, doc.SupplyPools().GetAt(0));

    ASSERT_TRUE(table().OnTableCommand(34614));
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    EXPECT_TRUE(task(0)->Supplies.empty());
    EXPECT_TRUE(task(1)->Supplies.empty());
    EXPECT_EQ(project()->Supplies.GetSize(), 1);

    ASSERT_EQ(doc.Undo(), 1);
    ASSERT_EQ(doc.Undo(), 1);
    std::vector<uint8_t> after;
    test::SaveImage(doc, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(SupplyNames(*task(1)), std::vector<std::wstring>{L"Old"});

    // Another table's rows take no supplies.
    BoundTable places(doc, DataType::Place);
    places.AddAllRows();
    places.table.Selection = {1, 0, 1, 0};
    EXPECT_FALSE(CreateTaskSupplies(places.table));
    EXPECT_FALSE(RemoveTaskSupplies(places.table));
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {

// The row height steps keep the layout's height within 5 ..
// "GridMaxRowHeight" (400), and a change is one undo step; the second
// height of the tasks-by-location mode is held to the same range.
TEST_F(InputTable, RowHeightStepsStayInRangeAndAreOneStepEach) {
    struct Case {
        float start;
        bool up;
        float expected;
    } const cases[] = {{6, false, 5}, {5, false, 5}, {400, true, 400}, {20, true, 22}, {20, false, 18}, {399, true, 400}};
    for (const Case& c : cases) {
        CGridLayout& layout = table.GetLayout();
        layout.RowHeight = c.start;
        const size_t steps = Steps();
        Key(c.up ? GridKey::Down : GridKey::Up, false, true);
        EXPECT_FLOAT_EQ(layout.RowHeight, c.expected) << c.start << " " << c.up;
        EXPECT_EQ(Steps(), steps + (c.expected != c.start ? 1 : 0)) << "one step, none when nothing changed";
    }
    for (auto [in, out] : {std::pair{3.0f, 5.0f}, std::pair{-2.0f, 5.0f}, std::pair{600.0f, 400.0f}, std::pair{12.0f, 12.0f}})
        EXPECT_FLOAT_EQ(CGridTable::ClampRowHeight(in), out) << in;
}

// The row height dialog's text: a number sets the height (held to the
// range) in one step; a text that is no number, or none, changes nothing.
TEST_F(InputTable, TheRowHeightTextSetsTheHeightOrChangesNothing) {
    table.GetLayout().RowHeight = 20;
    EXPECT_EQ(table.RowHeightText(), L"20");
    struct Case {
        std::wstring text;
        bool changed;
        float expected;
    } const cases[] = {{L"abc", false, 20}, {L"", false, 20},    {L"-3", true, 5},   {L"30", true, 30},
                       {L"12,5", true, 12.5f}, {L"1e9", true, 400}, {L"3x", false, 400}};
    for (const Case& c : cases) {
        const size_t steps = Steps();
        EXPECT_EQ(table.SetRowHeightFromText(c.text), c.changed) << c.text;
        EXPECT_FLOAT_EQ(table.GetLayout().RowHeight, c.expected) << c.text;
        EXPECT_EQ(Steps(), steps + (c.changed ? 1 : 0)) << c.text;
    }
    doc.Undo(1);
    EXPECT_FLOAT_EQ(table.GetLayout().RowHeight, 12.5f) << "undo gives the height before";
}

// Rows with their own heights: the selected rows' heights step, each held
// to the range, and the layout keeps its height.
TEST_F(InputTable, OwnRowHeightsStepTheSelectedRows) {
    table.OwnRowHeights = 1;
    Item(2)->RowHeight = 6;
    Item(3)->RowHeight = 399;
    table.CurrentRow = 2;
    table.Selection = {1, 2, 1, 3};
    ASSERT_TRUE(table.StepRowHeight(false));
    EXPECT_FLOAT_EQ(Item(2)->RowHeight, 5);
    EXPECT_FLOAT_EQ(Item(3)->RowHeight, 397);
    // The test's part keeps no own-height switch: the table's is set again.
    table.OwnRowHeights = 1;
    ASSERT_TRUE(table.StepRowHeight(true));
    table.OwnRowHeights = 1;
    ASSERT_TRUE(table.StepRowHeight(true));
    EXPECT_FLOAT_EQ(Item(3)->RowHeight, 400);
    EXPECT_FLOAT_EQ(table.GetLayout().RowHeight, 20);
    table.OwnRowHeights = 0;
}

}  // namespace lumora::test
