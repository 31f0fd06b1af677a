// Double clicks on the table in the real program: a yes/no cell flips and
// flips back, an empty date cell opens the month calendar at the task's
// start and a picked day lands in the cell, the empty row after the last
// task takes exactly one new task; each one undo step. A value-list cell
// takes the entry picked in its list's dialog, which one Ctrl+Z takes back;
// a group heading folds and opens again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "FieldPalette.h"
#include "GroupByMonth.h"
#include "TwoPartSample.h"
#include "TableColumns.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"
#include "model/schedule/pools/TaskPoolArray.h"

namespace lumora::test::window {
namespace {

constexpr int kName = 14, kBarSubRows = 21, kStartNoEarlier = 36, kText1 = 207;

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

// A double click on a cell that is not current (a click on a current cell
// would open its list first): the name cell of the row is made current
// before, and the double-click time passes.
void DoubleClickCell(Program& lumora, int x, const Row& row) {
    lumora.Click({ColumnX(lumora.Part(0), kName), row.MidY()});
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.DoubleClick({x, row.MidY()});
}

std::unique_ptr<CVexoDoc> Saved(Program& lumora, const fs::path& file) {
    if (!lumora.Save()) return nullptr;
    return ReadDocument(file);
}

// The month calendar of the table, when it is shown (its value is the
// day it shows).
std::optional<WindowInfo> Calendar(Program& lumora) {
    auto shown = [](const WindowInfo& w) { return !w.value.empty(); };
    if (auto month = lumora.FindWindow("CMonth", {}, shown)) return month;
    return lumora.FindWindow("CalendarCtrl", {}, shown);
}

std::optional<WindowInfo> WaitForCalendar(Program& lumora) {
    std::optional<WindowInfo> calendar;
    WaitUntil([&] { return (calendar = Calendar(lumora)).has_value(); });
    return calendar;
}

std::string IsoDay(TimeValue t) {
    TIME::Fields f;
    if (!TIME::Split(t, f)) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", f.year, f.mon + 1, f.mday);
    return text;
}

TEST(TableDoubleClickWindow, YesNoFlipsADateCellTakesAPickedDayAndTheLastRowTakesOneTask) {
    Screen screen(1600, 1000);
    Program lumora(screen, "double-clicks");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    lumora.Click({ColumnX(lumora.Part(0), kName), lumora.RowOf(L"Concrete B3").MidY()});
    lumora.Key("Escape");
    InsertTaskColumnsFromPalette(lumora, file, {kBarSubRows, kStartNoEarlier},
                                 {ColumnX(lumora.Part(0), kName), lumora.RowOf(L"Concrete B3").MidY()});
    if (HasFatalFailure()) return;
    const PartInfo part = lumora.Part(0);
    const int yesNoX = ColumnX(part, kBarSubRows), dateX = ColumnX(part, kStartNoEarlier);
    ASSERT_GT(yesNoX, part.grid.x);
    ASSERT_LT(yesNoX, part.grid.Right());
    ASSERT_GT(dateX, part.grid.x);
    ASSERT_LT(dateX, part.grid.Right());
    int steps = lumora.State().undo;
    auto doc = Saved(lumora, file);
    ASSERT_TRUE(doc);
    const bool before = TaskNamed(*doc, L"Concrete B3")->BarSubRows;

    // The yes/no cell: flipped, then flipped back, one step each.
    DoubleClickCell(lumora, yesNoX, lumora.RowOf(L"Concrete B3"));
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Screenshot("double-clicks-yes-no");
    doc = Saved(lumora, file);
    ASSERT_TRUE(doc);
    EXPECT_NE(TaskNamed(*doc, L"Concrete B3")->BarSubRows, before) << "flipped";
    DoubleClickCell(lumora, yesNoX, lumora.RowOf(L"Concrete B3"));
    EXPECT_TRUE(WaitForSteps(lumora, steps + 2)) << "one step more";
    doc = Saved(lumora, file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(TaskNamed(*doc, L"Concrete B3")->BarSubRows, before) << "and back";
    steps = lumora.State().undo;

    // The empty date cell: the calendar at the task's start; a day of it
    // picked lands in the cell.
    const TimeValue start = TaskNamed(*doc, L"Concrete B3")->GetStart();
    ASSERT_EQ(TaskNamed(*doc, L"Concrete B3")->StartNoEarlier, 0) << "the cell is empty";
    DoubleClickCell(lumora, dateX, lumora.RowOf(L"Concrete B3"));
    const std::optional<WindowInfo> calendar = WaitForCalendar(lumora);
    ASSERT_TRUE(calendar) << "the month calendar opens";
    lumora.Screenshot("double-clicks-calendar");
    EXPECT_EQ(ToUtf8(calendar->value), IsoDay(start)) << "at the task's start";
    // A day in the middle of the month's grid: a click selects it, a double
    // click on it takes it.
    const Point day{calendar->rect.x + calendar->rect.w / 2, calendar->rect.y + calendar->rect.h * 3 / 5};
    lumora.Click(day);
    const std::optional<WindowInfo> clicked = WaitForCalendar(lumora);
    ASSERT_TRUE(clicked);
    const std::string picked = ToUtf8(clicked->value);
    // Not the second click of a double click with the click before.
    lumora.TheScreen().WaitPastDoubleClick();
    lumora.DoubleClick(day);
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    EXPECT_FALSE(Calendar(lumora)) << "the calendar closes";
    lumora.Screenshot("double-clicks-day-picked");
    doc = Saved(lumora, file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(IsoDay(TaskNamed(*doc, L"Concrete B3")->StartNoEarlier), picked);
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForSteps(lumora, steps));
    doc = Saved(lumora, file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(TaskNamed(*doc, L"Concrete B3")->StartNoEarlier, 0) << "undo empties the cell again";

    // The empty row after the last task: exactly one new task.
    const int tasks = doc->GetProject(0)->Tasks.GetSize();
    const Row last = lumora.RowOf(L"Concrete B3");
    Row empty = last;
    empty.y += last.h;
    DoubleClickCell(lumora, ColumnX(lumora.Part(0), kName), empty);
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Screenshot("double-clicks-new-task");
    doc = Saved(lumora, file);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), tasks + 1) << "exactly one task";
    lumora.Kill();
}

// A task's text of a field in the saved file.
std::wstring SavedText(const fs::path& file, const std::wstring& task, int field) {
    auto doc = ReadDocument(file);
    CTask* t = doc ? TaskNamed(*doc, task) : nullptr;
    std::wstring text = L"(none)";
    if (t) t->GetFieldText(field, text);
    return text;
}

std::wstring Text1Of(const fs::path& file, const std::wstring& task) { return SavedText(file, task, kText1); }

// The shown rows of the first part: how many, and the headings among them.
int ShownRows(const TableCells& cells) {
    int rows = 0;
    for (const Cell& c : cells.cells) rows = std::max(rows, c.row + 1);
    return rows;
}

TEST(TableDoubleClickWindow, AValueListCellTakesThePickedEntryInOneStepAndAGroupHeadingFoldsAndOpens) {
    Screen screen(1600, 1000);
    Program lumora(screen, "double-click-lists");
    const fs::path file = lumora.CopyOfSample();
    {
        // The text field's list, and the cell's text one of its entries.
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* task = TaskNamed(*doc, L"Concrete B3");
        ASSERT_TRUE(task);
        std::wstring north = L"North";
        task->SetFieldText(kText1, north);
        std::vector<std::wstring>* list = doc->TaskPools().GetValueList(0);
        ASSERT_TRUE(list);
        *list = {L"", L"North", L"South"};
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    lumora.Click({ColumnX(lumora.Part(0), kName), lumora.RowOf(L"Concrete B3").MidY()});
    lumora.Key("Escape");
    InsertTaskColumnsFromPalette(lumora, file, {kText1},
                                 {ColumnX(lumora.Part(0), kName), lumora.RowOf(L"Concrete B3").MidY()});
    if (HasFatalFailure()) return;
    const int textX = ColumnX(lumora.Part(0), kText1);
    ASSERT_GT(textX, lumora.Part(0).grid.x);
    ASSERT_LT(textX, lumora.Part(0).grid.Right());
    ASSERT_TRUE(lumora.Save());
    ASSERT_EQ(Text1Of(file, L"Concrete B3"), L"North");
    const int steps = lumora.State().undo;

    // The list opens on the cell's entry; the one below it is picked.
    DoubleClickCell(lumora, textX, lumora.RowOf(L"Concrete B3"));
    ASSERT_TRUE(lumora.WaitForDialogWindow()) << "the value-list dialog";
    lumora.Key("Down");
    lumora.Sync();
    lumora.Screenshot("double-click-value-list");
    auto ok = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return (w.id == 5100 || w.id == 1) && w.rect.w > 0; });
    ASSERT_TRUE(ok) << "OK";
    lumora.Click(ok->rect.Centre());
    lumora.WaitForDialogWindow(std::chrono::seconds(30), true);
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Screenshot("double-click-value-picked");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Text1Of(file, L"Concrete B3"), L"South") << "the picked entry is in the cell";
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(Text1Of(file, L"Concrete B3"), L"North") << "one Ctrl+Z gives the old text back";

    // The rows grouped by month from a date column's header menu; the name
    // column back in sight after the walk to the date column.
    GroupRowsByMonth(lumora, 0);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(CellInSight(lumora, L"Concrete B3", kName)) << "the name column";
    const TableCells grouped = lumora.Cells(0);
    ASSERT_GT(grouped.HeadingRows(), 0) << "heading rows";
    int heading = -1;
    for (const Cell& c : grouped.cells)
        if (c.heading && c.column == 0 && heading < 0) heading = c.row;
    ASSERT_GE(heading, 0);
    const int open = ShownRows(grouped);
    auto headingRow = [&lumora, heading]() -> std::optional<Row> {
        for (const Row& r : lumora.Part(0).rows)
            if (r.index == heading) return r;
        return std::nullopt;
    };
    std::optional<Row> row = headingRow();
    ASSERT_TRUE(row);
    lumora.Screenshot("double-click-grouped");
    DoubleClickCell(lumora, ColumnX(lumora.Part(0), kName), *row);
    lumora.Sync();
    const TableCells folded = lumora.Cells(0);
    lumora.Screenshot("double-click-heading-folded");
    EXPECT_LT(ShownRows(folded), open) << "the heading's rows fold";
    EXPECT_EQ(folded.HeadingRows(), grouped.HeadingRows()) << "the headings stay";
    row = headingRow();
    ASSERT_TRUE(row);
    DoubleClickCell(lumora, ColumnX(lumora.Part(0), kName), *row);
    lumora.Sync();
    EXPECT_EQ(ShownRows(lumora.Cells(0)), open) << "and open again";
    lumora.Screenshot("double-click-heading-open");
    lumora.Kill();
}

std::wstring MemoOf(const fs::path& file, const std::wstring& task) {
    return SavedText(file, task, TaskField::TaskMemo);
}

// A double click on a row's memo mark (the note at the right of its row
// number) opens the memo in the frame's text panel; OK is one step.
TEST(TableDoubleClickWindow, ARowsMemoMarkOpensTheMemoInTheTextPanelWhoseOkIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "double-click-memo");
    const fs::path file = lumora.CopyOfSample();
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CTask* task = TaskNamed(*doc, L"Concrete B1");
        ASSERT_TRUE(task);
        std::wstring memo = L"Check the slab";
        task->SetFieldText(TaskField::TaskMemo, memo);
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const PartInfo part = lumora.Part(0);
    ASSERT_FALSE(part.columns.empty());
    const Column& numbers = part.columns[0];
    ASSERT_EQ(numbers.index, 0);
    const Row row = lumora.RowOf(L"Concrete B1");
    // The mark: 6 by 10 at the right of the number box, at the row's top.
    const Point mark{numbers.x + numbers.w - 5, row.y + 5};
    lumora.Screenshot("double-click-memo-mark");
    lumora.DoubleClick(mark);
    ASSERT_TRUE(lumora.WaitForWindow("CCommonPanel")) << "the text panel";
    lumora.Sync();
    auto editor = lumora.FindWindow("CCellEdit", {}, [](const WindowInfo& w) { return w.id == 102 && w.rect.w > 0; });
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->value, L"Check the slab");
    EXPECT_GE(editor->rect.x, 0) << "the panel is on the screen";
    EXPECT_LE(editor->rect.Right(), screen.Width());
    lumora.Key("ctrl+End");
    lumora.Type(" today");
    lumora.Screenshot("double-click-memo-panel");
    auto ok = lumora.FindWindow("wxButton", {}, [](const WindowInfo& w) { return w.id == 1 && w.rect.w > 0; });
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(MemoOf(file, L"Concrete B1"), L"Check the slab today");
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForSteps(lumora, steps));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(MemoOf(file, L"Concrete B1"), L"Check the slab") << "one Ctrl+Z gives the memo back";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
