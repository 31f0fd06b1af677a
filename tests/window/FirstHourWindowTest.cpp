// What a planner meets in the first hour, done in the real program with the
// real mouse and keys (see WindowHarness.h): the sample opens, the place
// diagram is one click away, a bar's end dragged in small steps lengthens
// its task in one undo step, a click on a bar changes nothing, and what is
// saved opens again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <fstream>
#include <vector>
#include <functional>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/core/Types.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kDay = 86400;

// The bar pixels of the sample's chart: planned bars run from cyan to
// blue; nothing else in it is that colour.
bool IsBarPixel(Rgb p) { return p.r < 60 && p.b > 190 && p.g > 0; }

// The left and right end of the bar run on a line that starts within a
// few pixels of x; -1, -1 when none.
std::pair<int, int> BarRun(const Image& img, float xHint, int y) {
    int x = static_cast<int>(std::lround(xHint));
    int k = 0;
    while (k <= 4 && !IsBarPixel(img.At(x + k, y))) ++k;
    if (k > 4) return {-1, -1};
    x += k;
    auto barNear = [&](int from, int step) {
        for (int d = 1; d <= 3; ++d)
            if (IsBarPixel(img.At(from + step * d, y))) return d;
        return 0;
    };
    int left = x, right = x;
    while (const int d = barNear(left, -1)) left -= d;
    while (const int d = barNear(right, 1)) right += d;
    return {left, right};
}

// Whether the screen shows the bar from its start to its finish (within
// the outline and rounding).
bool BarShown(const Image& img, const Bar& bar, const Rect& chart) {
    const float x1 = std::min(bar.x1, static_cast<float>(chart.Right() - 1));
    const auto [left, right] = BarRun(img, bar.x0, bar.MidY());
    return left >= 0 && std::abs(left - bar.x0) <= 3 && std::abs(right - x1) <= 3;
}


class FirstHour : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screen = new Screen(1600, 1000); }
    static void TearDownTestSuite() {
        delete screen;
        screen = nullptr;
    }
    static Screen* screen;
};
Screen* FirstHour::screen = nullptr;

TEST_F(FirstHour, TheSampleShowsItsBarsAndThePlaceDiagramIsOneClickAway) {
    Program lumora(*screen, "first-look");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const Image first = lumora.Screenshot("first-hour-window");
    const PartInfo part = lumora.Part(0);
    EXPECT_EQ(part.rowCount, 18);
    int shown = 0;
    for (const Bar& bar : part.bars) shown += BarShown(first, bar, part.chart);
    EXPECT_EQ(shown, 18) << "every task's bar stands in its row";
    EXPECT_FALSE(lumora.State().modified) << "opening and looking change nothing";

    // The place diagram's tab lies on the screen, above the status bar,
    // and one click on it shows the floors' flowlines.
    const auto tab = lumora.FindWindow("PartTab", L"Place");
    ASSERT_TRUE(tab);
    const auto bar = lumora.FindWindow("CVexoStatusBar");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(tab->rect.Inside({0, 0, screen->Width(), screen->Height()}));
    EXPECT_LE(tab->rect.Bottom(), bar->rect.y) << "the tab lies above the status bar";
    lumora.Click(tab->rect.Centre());
    const PartInfo places = lumora.Part(0);
    EXPECT_EQ(places.kind, 8);
    const Image diagram = lumora.Screenshot("first-hour-place-diagram");
    const std::vector<FlowLine> lines = lumora.Lines(0);
    ASSERT_EQ(lines.size(), 18u);
    // Each line differs from the diagram beside it at its start, its middle
    // and its end (where TimeToX puts the task's start and finish), in
    // both buildings.
    int drawn = 0, buildingA = 0, buildingB = 0;
    for (const FlowLine& l : lines) {
        int marks = 0;
        for (const float f : {0.1f, 0.5f, 0.9f}) {
            const int x = static_cast<int>(l.x1 + (l.x2 - l.x1) * f), y = static_cast<int>(l.y1 + (l.y2 - l.y1) * f);
            const Rgb at = diagram.At(x, y);
            bool line = false;
            for (int dy = -1; dy <= 1 && !line; ++dy)
                line = diagram.At(x, y + dy).DistanceTo(diagram.At(x, y - 8)) > 60 &&
                       diagram.At(x, y + dy).DistanceTo(diagram.At(x, y + 8)) > 60;
            (void)at;
            marks += line;
        }
        if (marks == 3) {
            ++drawn;
            (l.name.back() == L'1' || l.name.back() == L'2' || l.name.back() == L'3') &&
                    l.name.find(L" A") != std::wstring::npos
                ? ++buildingA
                : ++buildingB;
        }
        EXPECT_NEAR(l.x1, lumora.XOf(0, l.start), 2.0f) << ToUtf8(l.name);
    }
    EXPECT_EQ(drawn, 18);
    EXPECT_EQ(buildingA, 9);
    EXPECT_EQ(buildingB, 9);
    EXPECT_EQ(lumora.Close(), 0);
}

TEST_F(FirstHour, ABarsEndDraggedInTenMovesLengthensItsTaskInOneStepAndAClickChangesNothing) {
    Program lumora(*screen, "drag-end");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    // A click on a bar makes it current and changes nothing.
    const Bar clicked = lumora.BarOf(L"Concrete A2");
    lumora.Click({static_cast<int>((clicked.x0 + clicked.x1) / 2), clicked.MidY()});
    ProgramState state = lumora.State();
    EXPECT_EQ(state.undo, 0) << "a click records no step";
    EXPECT_FALSE(state.modified);

    const Bar before = lumora.BarOf(L"Reinforcement A1");
    const Bar successor = lumora.BarOf(L"Concrete A1");
    const int y = before.MidY();
    const int from = static_cast<int>(before.x1) - 2, to = from + 60;
    lumora.Drag({from, y}, {to, y}, 10);
    // The finish lands on the day that XToTime gives for the release point,
    // at that day's end of work.
    const int64_t released = lumora.TimeAt(0, to);
    const Bar after = lumora.BarOf(L"Reinforcement A1");
    const Image shot = lumora.Screenshot("first-hour-dragged-end");
    EXPECT_EQ(after.start, before.start);
    EXPECT_GT(after.finish, before.finish);
    EXPECT_TRUE(BarShown(shot, after, lumora.Part(0).chart)) << "the bar is painted to its new end";
    EXPECT_GT(lumora.BarOf(L"Concrete A1").start, successor.start) << "the successor follows";
    state = lumora.State();
    EXPECT_EQ(state.undo, 1) << "the drag is one step";
    EXPECT_TRUE(state.modified);
    EXPECT_NE(state.title.find(L'*'), std::wstring::npos) << "the title shows the change: " << ToUtf8(state.title);

    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    CTask* task = TaskNamed(*saved, L"Reinforcement A1");
    EXPECT_EQ(task->Plan.Finish, after.finish);
    EXPECT_EQ(task->MustStart, 0) << "an end drag pins no start";
    CCalendar* calendar = task->GetCalendar();
    ASSERT_TRUE(calendar);
    const int64_t dayEnd = released - released % kDay + kDay - 1;
    EXPECT_EQ(after.finish, calendar->SubtractWorkTime(dayEnd, 0))
        << "the finish is the end of work on the day under the mouse (" << released << ")";

    // One undo gives the old finish back.
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.BarOf(L"Reinforcement A1").finish, before.finish);
    EXPECT_EQ(lumora.BarOf(L"Concrete A1").start, successor.start);
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(TaskNamed(*saved, L"Reinforcement A1")->Plan.Finish, before.finish);
    EXPECT_EQ(lumora.Close(), 0);
}

TEST_F(FirstHour, APressOnABarWithoutAMoveChangesNothingAndADragMovesIt) {
    Program lumora(*screen, "drag-move");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const Bar before = lumora.BarOf(L"Formwork B1");
    const Point middle{static_cast<int>((before.x0 + before.x1) / 2), before.MidY()};
    // Press and release on the middle of the bar: no constraint, no step.
    lumora.Drag(middle, middle, 1);
    ProgramState state = lumora.State();
    EXPECT_EQ(state.undo, 0);
    EXPECT_FALSE(state.modified);
    EXPECT_EQ(lumora.BarOf(L"Formwork B1").start, before.start);

    lumora.Drag(middle, {middle.x + 60, middle.y}, 10);
    const Bar after = lumora.BarOf(L"Formwork B1");
    lumora.Screenshot("first-hour-moved-bar");
    EXPECT_GT(after.start, before.start) << "the bar follows the mouse";
    EXPECT_EQ(lumora.State().undo, 1);
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(TaskNamed(*saved, L"Formwork B1")->GetStart(), after.start);
    EXPECT_EQ(lumora.Close(), 0);
}


// The bars of the rows a part shows that the screen shows in their rows;
// the bars that lie right of the chart, or under the legend band at its
// bottom, are not counted.
int BarsShown(const Image& shot, const PartInfo& part, int& inChart) {
    constexpr int kLegendBand = 20;
    int shown = 0;
    inChart = 0;
    for (const Bar& bar : part.bars) {
        if (bar.x0 < part.chart.x || bar.x0 > part.chart.Right() - 4) continue;
        if (bar.y + bar.h > part.chart.Bottom() - kLegendBand) continue;
        ++inChart;
        shown += BarShown(shot, bar, part.chart);
    }
    return shown;
}

// The wheel and the right-button pan over the table of a site longer than
// the screen move the chart's rows with the table's: every bar still
// stands beside its own row.
TEST_F(FirstHour, TheWheelAndThePanOverTheTableScrollTheChartWithTheRows) {
    Program lumora(*screen, "wheel");
    const fs::path file = lumora.Root() / "Site.vxd";
    ASSERT_TRUE(WriteSite(file, 4, 5));
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo before = lumora.Part(0);
    ASSERT_EQ(before.rowCount, 60);
    ASSERT_LT(before.pageRows, 60) << "the table is longer than the screen";
    const Row first = lumora.RowOf(L"Formwork A1");
    lumora.Wheel({before.grid.x + 150, first.MidY() + 40}, -2);
    PartInfo after = lumora.Part(0);
    EXPECT_GT(after.topRow, before.topRow) << "the wheel scrolls the rows";
    Image shot = lumora.Screenshot("first-hour-wheel");
    int inChart = 0;
    EXPECT_EQ(BarsShown(shot, after, inChart), inChart) << "the bars follow their rows";
    EXPECT_GT(inChart, 10);
    ASSERT_FALSE(after.rows.empty());
    EXPECT_EQ(after.rows.front().index, after.topRow);
    EXPECT_NEAR(after.rows.front().y, first.y, 1) << "the first row shown lies where the first row was";

    // Dragging with the right button over the table pans the rows back.
    const int top = after.topRow;
    const Point at{after.grid.x + 150, after.rows.front().MidY() + 20};
    lumora.Drag(at, {at.x, at.y + 120}, 8, 3);
    after = lumora.Part(0);
    EXPECT_LT(after.topRow, top) << "the pan scrolls the rows";
    shot = lumora.Screenshot("first-hour-pan");
    EXPECT_EQ(BarsShown(shot, after, inChart), inChart) << "the bars follow their rows";
    EXPECT_GT(inChart, 10);
    EXPECT_FALSE(lumora.State().modified) << "scrolling changes nothing";
    EXPECT_EQ(lumora.Close(), 0);
}

// The x of a column of the part's table by its field; -1 when none.
int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

// A name typed into the empty row under the last task makes a new task, in
// one undo step, in the sample and in a new document.
TEST_F(FirstHour, ANameTypedIntoTheEmptyRowAddsATask) {
    for (const bool sample : {true, false}) {
        SCOPED_TRACE(sample ? "the sample" : "a new document");
        Program lumora(*screen, sample ? "new-row-sample" : "new-row-new");
        const fs::path file = lumora.CopyOfSample();
        ASSERT_TRUE(lumora.Start(sample ? file : fs::path()));
        PartInfo part = lumora.Part(0);
        const int rows = part.rowCount;
        const int nameX = ColumnX(part, 14);
        ASSERT_GT(nameX, 0);
        // The empty row: one row height under the last row (or the first).
        const int rowHeight = part.rows.empty() ? 18 : part.rows.back().h;
        const int y = part.rows.empty() ? part.grid.y + 40 + rowHeight / 2 : part.rows.back().MidY() + rowHeight;
        lumora.Click({nameX, y});
        lumora.Type("Wall");
        lumora.Key("Return");
        part = lumora.Part(0);
        lumora.Screenshot(sample ? "first-hour-new-row-sample" : "first-hour-new-row-new");
        EXPECT_EQ(part.rowCount, rows + 1) << "the typed name makes a task";
        bool found = false;
        for (const Row& r : part.rows) found = found || r.name == L"Wall";
        EXPECT_TRUE(found);
        EXPECT_EQ(lumora.State().undo, 1) << "one step";
        if (sample) {
            ASSERT_TRUE(lumora.Save());
            auto saved = ReadDocument(file);
            ASSERT_TRUE(saved);
            CTask* wall = TaskNamed(*saved, L"Wall");
            ASSERT_TRUE(wall);
            EXPECT_EQ(wall->Plan.Dur, CTask().Plan.Dur) << "a new task's own duration, not the project's";
            EXPECT_EQ(lumora.Close(), 0);
        } else {
            // A new document would ask where to save it: the test drops it.
            lumora.Kill();
        }
    }
}

// The place cell's list of places: a click into the current place cell
// opens the places as a tree with the task's place selected; Escape closes
// it unchanged; a double click on another place moves the task there in
// one undo step, and undo moves it back. (The last task: it can follow the
// tasks of any floor.)
TEST_F(FirstHour, ThePlaceCellsListShowsThePlaceAppliesAChoiceAndClosesOnEscape) {
    Program lumora(*screen, "place-list");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    const int placeX = ColumnX(part, 27);
    ASSERT_GT(placeX, 0);
    const Row row = lumora.RowOf(L"Concrete B3");
    // The name cell, then one cell right: the place cell is current, and a
    // click into it opens its list (two clicks into it would make a double
    // click, which opens the text editor).
    lumora.Click({ColumnX(part, 14), row.MidY()});
    lumora.Key("Right");
    lumora.Click({placeX, row.MidY()});
    std::vector<TreeItem> items = lumora.TreeItems();
    const Image shot = lumora.Screenshot("first-hour-place-list");
    ASSERT_EQ(items.size(), 8u) << "two buildings of three floors";
    const TreeItem* selected = nullptr;
    const TreeItem* other = nullptr;
    for (const TreeItem& t : items) {
        if (t.selected) selected = &t;
        if (t.text == L"A1 Floor 1") other = &t;
        EXPECT_FALSE(t.checked) << "a place is chosen, not checked";
    }
    ASSERT_TRUE(selected) << "the task's place is selected";
    EXPECT_EQ(selected->text, L"B3 Floor 3");
    EXPECT_EQ(selected->depth, 1) << "under its building";
    ASSERT_TRUE(other);
    // The selection shows: its row differs from an unselected row.
    const Point at{selected->rect.x + selected->rect.w - 10, selected->rect.y + selected->rect.h / 2};
    EXPECT_GT(shot.At(at.x, at.y).DistanceTo(shot.At(at.x, other->rect.y + other->rect.h / 2)), 60);

    lumora.Key("Escape");
    EXPECT_TRUE(lumora.TreeItems().empty()) << "Escape closes the list";
    EXPECT_EQ(lumora.State().undo, 0) << "and changes nothing";

    // Open it again and choose another place: a few pixels beside the first
    // click, past the desktop's double-click distance (5), so that however
    // soon it follows it stays a single click.
    lumora.Click({placeX + 8, row.MidY()});
    items = lumora.TreeItems();
    ASSERT_EQ(items.size(), 8u);
    for (const TreeItem& t : items)
        if (t.text == L"A1 Floor 1") lumora.DoubleClick(t.rect.Centre());
    lumora.Screenshot("first-hour-place-chosen");
    EXPECT_TRUE(lumora.TreeItems().empty()) << "the choice closes the list";
    EXPECT_EQ(lumora.State().undo, 1) << "one step";
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    CTask* task = TaskNamed(*saved, L"Concrete B3");
    ASSERT_TRUE(task && task->GetPlace());
    EXPECT_EQ(task->GetPlace()->Code, L"A1");

    lumora.Key("ctrl+z");
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    task = TaskNamed(*saved, L"Concrete B3");
    ASSERT_TRUE(task && task->GetPlace());
    EXPECT_EQ(task->GetPlace()->Code, L"B3") << "undo puts the task back";
    EXPECT_EQ(lumora.Close(), 0);
}

// The split between the table and the chart follows a drag of the chart's
// left edge; the chart's legend band has its height at the chart's bottom;
// the names of holidays stand whole below the time scale.
TEST_F(FirstHour, TheSplitMovesTheLegendHasItsHeightAndHolidayNamesShowWhole) {
    Program lumora(*screen, "split");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo before = lumora.Part(0);
    Image shot = lumora.Screenshot("first-hour-split-before");
    auto dark = [](Rgb p) { return p.r + p.g + p.b < 330; };

    // The legend band: its colour runs 20 pixels up from the chart's
    // bottom, and the plan swatch in it is 10 pixels high.
    // Labels stand in the band: its height is read where a column of it
    // is clear of them.
    int band = 0;
    for (int bandX = before.chart.Right() - 120; bandX < before.chart.Right() - 4; bandX += 4) {
        const Rgb bottom = shot.At(bandX, before.chart.Bottom() - 2);
        int run = 0;
        while (run < 60 && shot.At(bandX, before.chart.Bottom() - 2 - run).DistanceTo(bottom) < 20) ++run;
        band = std::max(band, run);
    }
    EXPECT_NEAR(band + 1, 20, 1) << "the legend band's height";
    const int swatchX = before.chart.x + 66 + 70 - 20 + 9;
    int swatch = 0;
    for (int y = before.chart.Bottom() - 20; y < before.chart.Bottom(); ++y) swatch += IsBarPixel(shot.At(swatchX, y));
    EXPECT_GE(swatch, 7) << "the plan swatch of the legend";
    EXPECT_LE(swatch, 10);

    // Christmas Day's name: clear of the time scale's bottom line, shown
    // below it.
    const float x0 = lumora.XOf(0, TIME::MakeTime(2026, 12, 25)), x1 = lumora.XOf(0, TIME::MakeTime(2026, 12, 26));
    ASSERT_GT(x0, before.chart.x);
    ASSERT_LT(x1, before.chart.Right());
    const int centre = static_cast<int>((x0 + x1) / 2);
    int line = before.rows.front().y - 8;
    while (line < before.rows.front().y + 2 && !dark(shot.At(centre, line))) ++line;
    while (dark(shot.At(centre, line + 1))) ++line;
    int under = 0, name = 0;
    std::string where;
    for (int x = static_cast<int>(x0) + 2; x <= static_cast<int>(x1) - 2; ++x) {
        for (int y = line + 1; y <= line + 2; ++y)
            if (dark(shot.At(x, y))) ++under, where += " " + std::to_string(x) + "," + std::to_string(y);
        for (int y = line + 3; y <= line + 80; ++y) name += dark(shot.At(x, y));
    }
    EXPECT_EQ(under, 0) << "the name keeps clear of the line at " << line << ":" << where << " in " << x0 << ".." << x1;
    EXPECT_GT(name, 40) << "the name shows";

    // The split: a drag of the divider between the table and the chart,
    // 200 pixels in ten moves, widens the table as much; the rows and bars
    // stay together.
    const Point from{before.chart.x - 2, before.chart.Bottom() - 60};
    lumora.Drag(from, {from.x + 200, from.y}, 10);
    const PartInfo after = lumora.Part(0);
    shot = lumora.Screenshot("first-hour-split-after");
    EXPECT_NEAR(after.chart.x - before.chart.x, 200, 3);
    EXPECT_NEAR(after.grid.w - before.grid.w, 200, 3);
    // The first column whose middle was past the table's edge comes into
    // sight.
    int hidden = -1;
    for (const Column& c : before.columns)
        if (c.x + c.w / 2 > before.grid.Right()) {
            hidden = c.field;
            break;
        }
    ASSERT_GT(hidden, 0) << "a column past the table's edge before the drag";
    EXPECT_GT(ColumnX(after, hidden), 0);
    EXPECT_LT(ColumnX(after, hidden), after.grid.Right()) << "field " << hidden << " comes into sight";
    int inChart = 0;
    EXPECT_EQ(BarsShown(shot, after, inChart), inChart);
    EXPECT_GT(inChart, 10);
    // And back, past the table's start: the table keeps a width.
    lumora.Drag({after.chart.x - 2, from.y}, {after.chart.x - 152, from.y}, 6);
    EXPECT_NEAR(lumora.Part(0).chart.x - after.chart.x, -150, 3);
    EXPECT_FALSE(lumora.State().modified) << "moving the split changes no data";
    EXPECT_EQ(lumora.Close(), 0);
}

// Types a text into a task's cell of the first part, as a planner does: a
// click into the task's name, the arrows to the field's column, the keys
// and Enter.
void TypeIntoCell(Program& lumora, const std::wstring& task, int field, const std::string& text) {
    PartInfo part = lumora.Part(0);
    int name = -1, target = -1;
    for (const Column& c : part.columns) {
        if (c.field == 14) name = c.index;
        if (c.field == field) target = c.index;
    }
    ASSERT_GE(name, 0);
    ASSERT_GT(target, name);
    lumora.Click({ColumnX(part, 14), lumora.RowOf(task).MidY()});
    for (int k = name; k < target; ++k) lumora.Key("Right");
    lumora.Type(text);
    lumora.Key("Return");
}

double PlanDays(CTask* task) { return task ? static_cast<double>(task->Plan.Dur) / (8 * 3600) : -1; }

// A duration typed into the table lengthens the task and moves what
// follows it, in one undo step; the bars follow; undo and redo (Ctrl+Z,
// Ctrl+Y) give back and repeat it, in the saved file too.
TEST_F(FirstHour, ATypedDurationMovesItsSuccessorsInOneStepAndUndoAndRedoFollow) {
    Program lumora(*screen, "typed-duration");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    // The saved dates of the program's own run, before the edit.
    ASSERT_TRUE(lumora.Save());
    auto before = ReadDocument(file);
    ASSERT_TRUE(before);
    const TimeValue nextStart = TaskNamed(*before, L"Reinforcement A1")->GetStart();
    const TimeValue lastFinish = TaskNamed(*before, L"Concrete B3")->Plan.Finish;
    EXPECT_EQ(PlanDays(TaskNamed(*before, L"Formwork A1")), 3);
    const int steps = lumora.State().undo;

    TypeIntoCell(lumora, L"Formwork A1", 56, "5");
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    Image shot = lumora.Screenshot("first-hour-typed-duration");
    PartInfo part = lumora.Part(0);
    for (const wchar_t* name : {L"Formwork A1", L"Reinforcement A1", L"Concrete B3"})
        EXPECT_TRUE(BarShown(shot, lumora.BarOf(name), part.chart)) << ToUtf8(name) << "'s bar in place";
    ASSERT_TRUE(lumora.Save());
    auto typed = ReadDocument(file);
    ASSERT_TRUE(typed);
    EXPECT_EQ(PlanDays(TaskNamed(*typed, L"Formwork A1")), 5);
    EXPECT_GT(TaskNamed(*typed, L"Reinforcement A1")->GetStart(), nextStart) << "the successor later";
    EXPECT_GT(TaskNamed(*typed, L"Concrete B3")->Plan.Finish, lastFinish) << "the project's finish later";

    // Undo, then redo: the successor's bar follows each, and the file saved
    // after each holds what the step gave back.
    auto press = [&](const std::string& keys, const std::string& name) {
        lumora.Key(keys);
        const Image after = lumora.Screenshot(name);
        EXPECT_TRUE(BarShown(after, lumora.BarOf(L"Reinforcement A1"), part.chart)) << "the successor's bar in place";
        EXPECT_TRUE(lumora.Save());
        return ReadDocument(file);
    };
    auto undone = press("ctrl+z", "first-hour-typed-undone");
    ASSERT_TRUE(undone);
    EXPECT_EQ(PlanDays(TaskNamed(*undone, L"Formwork A1")), 3);
    EXPECT_EQ(TaskNamed(*undone, L"Reinforcement A1")->GetStart(), nextStart) << "the successors back";
    EXPECT_EQ(TaskNamed(*undone, L"Concrete B3")->Plan.Finish, lastFinish);
    auto redone = press("ctrl+y", "first-hour-typed-redone");
    ASSERT_TRUE(redone);
    EXPECT_EQ(PlanDays(TaskNamed(*redone, L"Formwork A1")), 5);
    EXPECT_EQ(TaskNamed(*redone, L"Reinforcement A1")->GetStart(), TaskNamed(*typed, L"Reinforcement A1")->GetStart());
    EXPECT_EQ(lumora.Close(), 0);
}

// Undo back to the state the file holds takes the change mark away, redo
// past it brings it back, and a save moves that state: the title, the
// document's flag and the close's question follow each step.
TEST_F(FirstHour, UndoBackToTheSavedStateLeavesTheDocumentUnchanged) {
    Program lumora(*screen, "undo-to-saved");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    auto expect = [&](bool changed, const std::string& after) {
        SCOPED_TRACE(after);
        const ProgramState state = lumora.State();
        EXPECT_EQ(state.modified, changed);
        EXPECT_EQ(state.title.find(L" *") != std::wstring::npos, changed) << ToUtf8(state.title);
    };
    expect(false, "the open");
    TypeIntoCell(lumora, L"Formwork A1", 56, "5");
    expect(true, "the edit");
    lumora.Key("ctrl+z");
    lumora.Screenshot("undo-to-saved-undone");
    expect(false, "undo to the opened state");
    lumora.Key("ctrl+y");
    expect(true, "redo past it");
    ASSERT_TRUE(lumora.Save());
    expect(false, "the save");
    lumora.Key("ctrl+z");
    expect(true, "undo past the saved state");
    lumora.Key("ctrl+y");
    expect(false, "redo to the saved state");
    // Unchanged, the close asks nothing; the file holds the edit.
    EXPECT_EQ(lumora.Close(), 0);
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(PlanDays(TaskNamed(*saved, L"Formwork A1")), 5);
}

// The gesture table with the real mouse and keys: a typed duration, a name
// typed into three rows, a dragged bar end and Delete over three names are
// one undo step each; Ctrl+Z four times saves the document that was saved
// before them.
TEST_F(FirstHour, EachGestureIsOneStepAndUndoingThemAllSavesTheDocumentAsBefore) {
    Program lumora(*screen, "gesture-table");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    auto before = ReadDocument(file);
    ASSERT_TRUE(before);
    const int steps = lumora.State().undo;
    auto selectNames = [&](const std::wstring& first, int rows) {
        // Home scrolls the table back to its first columns, where the names
        // are.
        lumora.Key("Home");
        const PartInfo part = lumora.Part(0);
        const int x = ColumnX(part, 14);
        ASSERT_TRUE(x > part.grid.x && x < part.grid.Right()) << "the names are in sight";
        lumora.Click({x, lumora.RowOf(first).MidY()});
        for (int k = 1; k < rows; ++k) lumora.Key("shift+Down");
    };
    struct Gesture {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Gesture> gestures = {
        {"typed duration", [&] { TypeIntoCell(lumora, L"Formwork A2", 56, "4"); }},
        {"three rows typed",
         [&] {
             selectNames(L"Concrete A1", 3);
             lumora.Type("Shared");
             lumora.Key("Return");
         }},
        {"bar dragged",
         [&] {
             const Bar bar = lumora.BarOf(L"Reinforcement B1");
             const int from = static_cast<int>(bar.x1) - 2;
             lumora.Drag({from, bar.MidY()}, {from + 60, bar.MidY()}, 10);
         }},
        {"three names deleted",
         [&] {
             selectNames(L"Formwork B2", 3);
             lumora.Key("Delete");
         }},
    };
    int made = 0;
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        g.run();
        ++made;
        EXPECT_EQ(lumora.State().undo, steps + made) << "one step";
    }
    lumora.Screenshot("gesture-table-done");
    ASSERT_TRUE(lumora.Save());
    auto changed = ReadDocument(file);
    ASSERT_TRUE(changed);
    EXPECT_NE(PlanDays(TaskNamed(*changed, L"Formwork A2")), PlanDays(TaskNamed(*before, L"Formwork A2")));

    for (int k = 0; k < made; ++k) lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    lumora.Screenshot("gesture-table-undone");
    ASSERT_TRUE(lumora.Save());
    auto undone = ReadDocument(file);
    ASSERT_TRUE(undone);
    CTaskArray& was = before->GetProject(0)->Tasks;
    CTaskArray& now = undone->GetProject(0)->Tasks;
    ASSERT_EQ(now.GetSize(), was.GetSize());
    for (int i = 0; i < was.GetSize(); ++i) {
        CTask* a = was.GetTask(i);
        CTask* b = now.GetTask(i);
        SCOPED_TRACE(ToUtf8(a->Name));
        EXPECT_EQ(b->Name, a->Name);
        EXPECT_EQ(b->Plan.Dur, a->Plan.Dur);
        EXPECT_EQ(b->GetStart(), a->GetStart());
        EXPECT_EQ(b->Plan.Finish, a->Plan.Finish);
    }
    EXPECT_EQ(lumora.Close(), 0);
}

// A saved edit comes back when the program starts again on the file after
// its window was closed: the values, the dates and the bar, and the file
// is not held read-only by the run that ended.
TEST_F(FirstHour, ASavedEditComesBackAfterTheWindowIsClosedAndTheFileOpened) {
    const fs::path file = [] {
        Program first(*screen, "reopen-first");
        // Of this run alone: window runs of other clones may share the folder.
        const fs::path copy = first.Root().parent_path() / ("lumora-window-" + std::to_string(::getpid()) + "-reopen.vxd");
        fs::copy_file(first.CopyOfSample(), copy, fs::copy_options::overwrite_existing);
        return copy;
    }();
    TimeValue finish = 0, nextStart = 0;
    {
        Program lumora(*screen, "reopen-edit");
        ASSERT_TRUE(lumora.Start(file));
        TypeIntoCell(lumora, L"Concrete A3", 56, "4");
        ASSERT_TRUE(lumora.Save());
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_EQ(PlanDays(TaskNamed(*saved, L"Concrete A3")), 4);
        finish = TaskNamed(*saved, L"Concrete A3")->Plan.Finish;
        nextStart = TaskNamed(*saved, L"Formwork B1")->GetStart();
        EXPECT_EQ(lumora.Close(), 0);
    }
    Program lumora(*screen, "reopen-again");
    ASSERT_TRUE(lumora.Start(file));
    const ProgramState state = lumora.State();
    EXPECT_FALSE(state.readOnly) << "the file is writable again";
    EXPECT_FALSE(state.modified);
    const Bar bar = lumora.BarOf(L"Concrete A3");
    EXPECT_EQ(bar.finish, finish) << "the saved finish";
    EXPECT_EQ(lumora.BarOf(L"Formwork B1").start, nextStart);
    const Image shot = lumora.Screenshot("first-hour-reopened");
    EXPECT_TRUE(BarShown(shot, bar, lumora.Part(0).chart)) << "the bar in place";
    // And it takes an edit.
    TypeIntoCell(lumora, L"Concrete A3", 56, "2");
    ASSERT_TRUE(lumora.Save());
    auto again = ReadDocument(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(PlanDays(TaskNamed(*again, L"Concrete A3")), 2);
    EXPECT_EQ(lumora.Close(), 0);
    fs::remove(file);
}

// On a wide and on a small screen every element of the status bar lies on
// the screen, inside the bar, clear of the others.
// The status bar's edit box right of a caption ("Count", "Code"), or,
// where the bar has no room for its captions, the box that tells that label
// as its tooltip; fails the test when none is.
std::optional<WindowInfo> EditRightOf(Program& lumora, const std::wstring& label) {
    const std::vector<WindowInfo> windows = lumora.Windows();
    const WindowInfo* caption = nullptr;
    for (const WindowInfo& w : windows)
        if (w.cls == "wxStaticText" && w.label == label) caption = &w;
    const WindowInfo* nearest = nullptr;
    for (const WindowInfo& w : windows)
        if (caption && w.cls == "wxTextCtrl" && w.rect.x > caption->rect.x &&
            std::abs(w.rect.Centre().y - caption->rect.Centre().y) < 10 && (!nearest || w.rect.x < nearest->rect.x))
            nearest = &w;
    if (!caption)
        for (const WindowInfo& w : windows)
            if (w.cls == "wxTextCtrl" && w.tip == label) nearest = &w;
    EXPECT_TRUE(nearest) << ToUtf8(label);
    if (!nearest) return std::nullopt;
    return *nearest;
}

TEST(FirstHourScreens, EveryStatusBarElementIsOnTheScreen) {
    for (const auto& [width, height] : {std::pair{1600, 1000}, std::pair{1024, 700}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Screen screen(width, height);
        Program lumora(screen, "status-" + std::to_string(width));
        const fs::path file = lumora.CopyOfSample();
        ASSERT_TRUE(lumora.Start(file));
        lumora.Screenshot("first-hour-status-" + std::to_string(width));
        const std::vector<WindowInfo> windows = lumora.Windows();
        Rect bar;
        int depth = -1;
        for (const WindowInfo& w : windows)
            if (w.cls == "CVexoStatusBar") bar = w.rect, depth = w.depth;
        ASSERT_GT(bar.w, 0);
        EXPECT_TRUE(bar.Inside({0, 0, width, height}));
        std::vector<WindowInfo> elements;
        for (const WindowInfo& w : windows)
            if (w.depth == depth + 1 && w.rect.Overlaps(bar) && w.cls != "wxStaticLine") elements.push_back(w);
        // The table's seventeen elements besides its separators; a caption
        // shows where the bar has room for it.
        EXPECT_EQ(std::count_if(elements.begin(), elements.end(), [](const WindowInfo& w) { return w.cls != "wxStaticText"; }),
                  17);
        for (size_t i = 0; i < elements.size(); ++i) {
            const WindowInfo& e = elements[i];
            EXPECT_TRUE(e.rect.Inside(bar)) << e.cls << " " << ToUtf8(e.label) << " at " << e.rect.x << "," << e.rect.y;
            for (size_t j = i + 1; j < elements.size(); ++j)
                EXPECT_FALSE(e.rect.Overlaps(elements[j].rect)) << ToUtf8(e.label) << " and " << ToUtf8(elements[j].label);
        }
        for (const wchar_t* label : {L"2x", L"1/2x", L"Visible time", L"Step", L"Whole project"}) {
            const auto button = lumora.FindWindow("wxButton", label);
            ASSERT_TRUE(button) << ToUtf8(label);
            EXPECT_TRUE(button->rect.Inside(bar)) << ToUtf8(label);
        }
        // The wide screen has room for one row with the boxes' captions.
        if (width == 1600) {
            for (const WindowInfo& e : elements)
                EXPECT_LT(std::abs(e.rect.Centre().y - bar.Centre().y), 4) << e.cls << " " << ToUtf8(e.label);
            EXPECT_TRUE(lumora.FindWindow("wxStaticText", L"Count"));
        }
        EXPECT_EQ(lumora.Close(), 0);
    }
}

// The status bar's controls on a wide and on a small screen: each one does
// what its command says (the visible time, the table's selection, the
// project's code, name, start and status date, the user level).
TEST(FirstHourScreens, EveryStatusBarControlActs) {
    for (const auto& [width, height] : {std::pair{1600, 1000}, std::pair{1024, 700}}) {
        const std::string size = std::to_string(width);
        SCOPED_TRACE(size + "x" + std::to_string(height));
        Screen screen(width, height);
        Program lumora(screen, "status-acts-" + size);
        {
            // Two visible-time presets.
            const fs::path folder = lumora.Root() / "data" / "KarvoLumora" / "Karvo Lumora 3.5";
            fs::create_directories(folder);
            std::ofstream(folder / "Visible.txt") << "Whole days;7;0:00;24:00\nDay shift;5;8:00;16:00\n";
        }
        const fs::path file = lumora.CopyOfSample();
        ASSERT_TRUE(lumora.Start(file));
        auto button = [&](const std::wstring& label) {
            const auto b = lumora.FindWindow("wxButton", label);
            EXPECT_TRUE(b) << ToUtf8(label);
            return b ? b->rect.Centre() : Point{0, 0};
        };
        auto slider = [&] {
            const auto s = lumora.FindWindow("wxSlider");
            EXPECT_TRUE(s);
            return s ? *s : WindowInfo{};
        };
        const Program::Range first = lumora.ViewRange();
        ASSERT_GT(first.Span(), 0);
        const int firstValue = std::stoi(ToUtf8(slider().value));

        // 1/2x halves the span, 2x doubles it; the start stays.
        lumora.Click(button(L"1/2x"));
        Program::Range r = lumora.ViewRange();
        EXPECT_EQ(r.start, first.start);
        EXPECT_EQ(r.Span(), first.Span() / 2);
        EXPECT_GT(std::stoi(ToUtf8(slider().value)), firstValue) << "the slider follows a shorter span";
        lumora.Click(button(L"2x"));
        r = lumora.ViewRange();
        EXPECT_EQ(r.Span(), first.Span() / 2 * 2);

        // The slider's + shortens the span, its - lengthens it again.
        const Program::Range beforeZoom = r;
        const int value = std::stoi(ToUtf8(slider().value));
        lumora.Click(button(L"+"));
        r = lumora.ViewRange();
        EXPECT_LT(r.Span(), beforeZoom.Span());
        EXPECT_EQ(r.start, beforeZoom.start);
        EXPECT_NEAR(std::stoi(ToUtf8(slider().value)), value + 5, 1);
        lumora.Click(button(L"-"));
        lumora.Click(button(L"-"));
        EXPECT_GT(lumora.ViewRange().Span(), beforeZoom.Span());

        // Dragging the slider's thumb to the left lengthens the span.
        const WindowInfo bar = slider();
        const Program::Range beforeDrag = lumora.ViewRange();
        const int thumbX = bar.rect.x + 8 + (bar.rect.w - 16) * std::stoi(ToUtf8(bar.value)) / 100;
        lumora.Drag({thumbX, bar.rect.Centre().y}, {thumbX - 40, bar.rect.Centre().y}, 8);
        EXPECT_GT(lumora.ViewRange().Span(), beforeDrag.Span());
        EXPECT_LT(std::stoi(ToUtf8(slider().value)), std::stoi(ToUtf8(bar.value)));

        // "Whole project" shows the document's whole time with a tenth of
        // it on both sides.
        lumora.Click(button(L"Whole project"));
        lumora.Screenshot("first-hour-status-fit-" + size);
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        TimeValue docStart = OpenEndTime, docFinish = 0;
        saved->GetTimeRange(docStart, docFinish);
        const TimeValue margin = (docFinish - docStart) / 10;
        r = lumora.ViewRange();
        EXPECT_NEAR(static_cast<double>(r.start), static_cast<double>(docStart - margin), 3600.0);
        EXPECT_NEAR(static_cast<double>(r.end), static_cast<double>(docFinish + margin), 3600.0);

        // Start and Finish ask for a date with its time of day: the arrows
        // move the day, Enter takes it at the time the picker shows.
        const Program::Range fitted = r;
        lumora.Click(button(L"Start"));
        ASSERT_TRUE(lumora.WaitForWindow("CSelectDateDlg", L"Start date of the view"));
        lumora.Screenshot("first-hour-status-start-date-" + size);
        for (int k = 0; k < 7; ++k) lumora.Key("Right");
        lumora.Key("Return");
        r = lumora.ViewRange();
        EXPECT_EQ(r.start, fitted.start + 7 * kDay);
        EXPECT_EQ(r.end, fitted.end);
        lumora.Click(button(L"Finish"));
        ASSERT_TRUE(lumora.WaitForWindow("CSelectDateDlg", L"End date of the view"));
        for (int k = 0; k < 7; ++k) lumora.Key("Left");
        lumora.Key("Return");
        r = lumora.ViewRange();
        EXPECT_EQ(r.end, fitted.end - 7 * kDay);
        // Escape keeps the range.
        lumora.Click(button(L"Start"));
        ASSERT_TRUE(lumora.WaitForWindow("CSelectDateDlg"));
        lumora.Key("Right");
        lumora.Key("Escape");
        EXPECT_FALSE(lumora.FindWindow("CSelectDateDlg"));
        EXPECT_EQ(lumora.ViewRange().start, r.start);

        // "Step" chooses the time step: Week rounds the range to whole weeks
        // from a Monday.
        lumora.Click(button(L"Step"));
        lumora.Screenshot("first-hour-status-step-menu-" + size);
        for (int k = 0; k < 6; ++k) lumora.Key("Down");
        lumora.Key("Return");
        r = lumora.ViewRange();
        EXPECT_EQ(r.unit, 6);
        EXPECT_EQ(r.start % kDay, 0);
        EXPECT_EQ((r.start / kDay + 3) % 7, 0) << "a Monday";
        EXPECT_EQ((r.end + 1) % (7 * kDay), r.start % (7 * kDay)) << "to a Sunday's end";
        lumora.Screenshot("first-hour-status-week-" + size);

        // A range of durations selected: Value shows the current cell,
        // Count, Average and Sum the selected ones.
        PartInfo part = lumora.Part(0);
        const Row top = lumora.RowOf(L"Formwork A1");
        int nameAt = -1, durationAt = -1;
        for (const Column& c : part.columns) {
            if (c.field == 14) nameAt = c.index;
            if (c.field == 56) durationAt = c.index;
        }
        ASSERT_GE(nameAt, 0) << "the name column";
        ASSERT_GT(durationAt, nameAt) << "the duration column, after the name";
        lumora.Click({ColumnX(part, 14), top.MidY()});
        for (int k = nameAt; k < durationAt; ++k) lumora.Key("Right");
        for (int k = 0; k < 3; ++k) lumora.Key("shift+Down");
        lumora.Screenshot("first-hour-status-sum-" + size);
        auto box = [&](const std::wstring& label) {
            const std::optional<WindowInfo> edit = EditRightOf(lumora, label);
            return edit ? TextToDouble(edit->value) : -1.0;
        };
        double days = 0;
        for (const wchar_t* name : {L"Formwork A1", L"Reinforcement A1", L"Concrete A1", L"Formwork A2"})
            if (CTask* t = TaskNamed(*saved, name)) days += static_cast<double>(t->Plan.Dur) / (8 * 3600);
        EXPECT_EQ(box(L"Count"), 4);
        EXPECT_DOUBLE_EQ(box(L"Sum"), days);
        EXPECT_NEAR(box(L"Average"), days / 4, 0.005);
        EXPECT_DOUBLE_EQ(box(L"Value"), 3) << "the current cell: Formwork A2's three days";

        // The Value box's spin buttons step the current cell's number, and
        // a text typed there with Enter goes into the cell, each one step.
        const auto spin = lumora.FindWindow("SpinArrows");
        ASSERT_TRUE(spin);
        const int undoBefore = lumora.State().undo;
        lumora.QuickClick({spin->rect.Centre().x, spin->rect.y + spin->rect.h / 4});
        auto valueBox = [&] {
            const auto value = lumora.FindWindow("wxTextCtrl", {}, [&](const WindowInfo& w) {
                return w.rect.Right() <= spin->rect.x + 2 && w.rect.Right() >= spin->rect.x - 4 &&
                       std::abs(w.rect.Centre().y - spin->rect.Centre().y) < 10;
            });
            EXPECT_TRUE(value);
            return value ? *value : WindowInfo{};
        };
        EXPECT_EQ(TextToDouble(valueBox().value), 4);
        EXPECT_EQ(lumora.State().undo, undoBefore + 1);
        lumora.Click(valueBox().rect.Centre());
        lumora.Key("ctrl+a");
        lumora.Type("2");
        lumora.Key("Return");
        EXPECT_EQ(lumora.State().undo, undoBefore + 2);
        ASSERT_TRUE(lumora.Save());
        saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTask* formwork = TaskNamed(*saved, L"Formwork A2");
        ASSERT_TRUE(formwork);
        EXPECT_EQ(formwork->Plan.Dur, 2 * 8 * 3600) << "the typed value in the cell";

        // "Visible time" opens the visible-time menu: the hidden periods,
        // the working times, then the presets. The time
        // axis runs in the working time of the document's calendar: the
        // sample's weekend takes no room.
        const int64_t saturday = TIME::MakeTime(2026, 12, 26), monday = saturday + 2 * kDay;
        auto weekendWidth = [&] { return lumora.XOf(0, monday) - lumora.XOf(0, saturday); };
        auto acrossTheWeekend = [&](const std::string& shot) {
            // The bar over the weekend, as the probe places it and as the
            // screen shows it.
            const PartInfo chart = lumora.Part(0);
            const Image img = lumora.Screenshot("first-hour-status-visible-" + shot + "-" + size);
            for (const Bar& b : chart.bars)
                if (b.start < saturday && b.finish > monday && b.MidY() < chart.chart.Bottom() - 20) {
                    EXPECT_TRUE(BarShown(img, b, chart.chart)) << shot;
                    return b.x1 - b.x0;
                }
            ADD_FAILURE() << "no bar over the weekend";
            return 0.0f;
        };
        auto savedSaturday = [&] {
            EXPECT_TRUE(lumora.Save());
            const auto doc = ReadDocument(file);
            return doc ? doc->DocCalendar.WorkWeek.Days[6].WorkSeconds : -1;
        };
        EXPECT_EQ(weekendWidth(), 0);
        const float barBefore = acrossTheWeekend("sample");
        int undo = lumora.State().undo;
        lumora.Click(button(L"Visible time"));
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Screenshot("first-hour-status-visible-menu-" + size);
        for (int k = 0; k < 3; ++k) lumora.Key("Down");
        lumora.Key("Return");
        EXPECT_EQ(lumora.State().undo, undo + 1);
        const float day = lumora.XOf(0, monday + kDay) - lumora.XOf(0, monday);
        EXPECT_GT(day, 0);
        EXPECT_NEAR(weekendWidth(), 2 * day, 1) << "whole days: the weekend is as wide as two days";
        acrossTheWeekend("whole-days");
        EXPECT_EQ(savedSaturday(), 86400);
        // Ctrl+Z takes the week back (the table takes the keys again).
        lumora.Click({part.grid.x + 8, top.MidY()});
        lumora.Key("ctrl+z");
        EXPECT_EQ(lumora.State().undo, undo);
        EXPECT_EQ(weekendWidth(), 0);
        EXPECT_NEAR(acrossTheWeekend("undone"), barBefore, 1);
        EXPECT_EQ(savedSaturday(), 0);
        // The working times: Saturday gets a morning.
        undo = lumora.State().undo;
        lumora.Click(button(L"Visible time"));
        ASSERT_TRUE(lumora.WaitForMenu());
        for (int k = 0; k < 2; ++k) lumora.Key("Down");
        lumora.Key("Return");
        // The calendar times dialog on the document's default times:
        // Saturday, the list's sixth day, works from 08:00 to 12:00.
        ASSERT_TRUE(lumora.WaitForWindow("CCalendarTimesDlg"));
        auto control = [&](int id) {
            auto dialog = lumora.FindWindow("CCalendarTimesDlg", {}, [](const WindowInfo& w) { return w.depth == 0; });
            EXPECT_TRUE(dialog);
            return lumora.FindWindow("", {}, [&](const WindowInfo& w) {
                return dialog && w.id == id && w.depth > 0 && w.rect.Inside(dialog->rect);
            }).value_or(WindowInfo{});
        };
        const WindowInfo weekdays = control(1001);
        lumora.Click({weekdays.rect.x + 20, weekdays.rect.y + 8});
        lumora.Key("Home");
        for (int k = 0; k < 5; ++k) lumora.Key("Down");
        for (const auto& [id, text] : {std::pair{1014, "8:00"}, std::pair{1015, "12:00"}}) {
            lumora.Click(control(id).rect.Centre());
            lumora.Key("ctrl+a");
            lumora.Type(text);
            lumora.Key("Tab");
        }
        lumora.Screenshot("first-hour-status-working-times-" + size);
        lumora.Click(control(5100).rect.Centre());
        WaitUntil([&] { return !lumora.FindWindow("CCalendarTimesDlg"); }, std::chrono::seconds(20));
        EXPECT_FALSE(lumora.FindWindow("CCalendarTimesDlg")) << "OK closes the dialog";
        EXPECT_EQ(lumora.State().undo, undo + 1);
        EXPECT_EQ(savedSaturday(), 4 * 3600);
        const float shift = lumora.XOf(0, monday + kDay) - lumora.XOf(0, monday);
        EXPECT_NEAR(weekendWidth(), shift / 2, 1) << "Saturday's four hours against Monday's eight";
        acrossTheWeekend("saturday-morning");
        // Escape leaves the menu and changes nothing.
        lumora.Click(button(L"Visible time"));
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Key("Escape");
        EXPECT_EQ(lumora.State().undo, undo + 1);

        // The project's code and name boxes show them and take a typed
        // text when the box is left or Enter pressed, each one step.
        auto editRightOf = [&](const std::wstring& label) { return EditRightOf(lumora, label).value_or(WindowInfo{}); };
        auto savedProject = [&] {
            EXPECT_TRUE(lumora.Save());
            saved = ReadDocument(file);
            EXPECT_TRUE(saved);
            return saved ? saved->GetProject(0) : nullptr;
        };
        CProject* project = savedProject();
        ASSERT_TRUE(project);
        EXPECT_EQ(editRightOf(L"Code").value, project->Code);
        EXPECT_EQ(editRightOf(L"Name").value, project->Name);
        undo = lumora.State().undo;
        lumora.Click(editRightOf(L"Code").rect.Centre());
        lumora.Key("ctrl+a");
        lumora.Type("SITE-7");
        lumora.Key("Tab");
        EXPECT_EQ(lumora.State().undo, undo + 1);
        lumora.Click(editRightOf(L"Name").rect.Centre());
        lumora.Key("ctrl+a");
        lumora.Type("North site");
        lumora.Key("Return");
        EXPECT_EQ(lumora.State().undo, undo + 2);
        project = savedProject();
        ASSERT_TRUE(project);
        EXPECT_EQ(project->Code, L"SITE-7");
        EXPECT_EQ(project->Name, L"North site");

        // The project start button takes a date: the tasks move with it
        // (a week later here), in one step.
        auto dateButton = [&](int id) {
            // The two buttons that show dates: the project start, then the
            // status date.
            std::vector<WindowInfo> dates;
            for (const WindowInfo& w : lumora.Windows()) {
                const std::wstring& t = w.label;
                if (w.cls == "wxButton" && !t.empty() && std::iswdigit(t[0]) && std::count(t.begin(), t.end(), L'.') == 2)
                    dates.push_back(w);
            }
            std::sort(dates.begin(), dates.end(), [](const WindowInfo& a, const WindowInfo& b) {
                return std::pair{a.rect.y, a.rect.x} < std::pair{b.rect.y, b.rect.x};
            });
            EXPECT_EQ(dates.size(), 2u);
            const size_t k = id == 33672 ? 0 : 1;
            return k < dates.size() ? dates[k] : WindowInfo{};
        };
        const TimeValue statusBefore = project->StatusTime;
        const TimeValue firstStart = TaskNamed(*saved, L"Formwork A1")->Plan.Start;
        lumora.Click({part.grid.x + 8, top.MidY()});
        undo = lumora.State().undo;
        lumora.Click(dateButton(33672).rect.Centre());
        ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"Project start"));
        for (int k = 0; k < 7; ++k) lumora.Key("Right");
        lumora.Key("Return");
        EXPECT_EQ(lumora.State().undo, undo + 1);
        lumora.Screenshot("first-hour-status-project-start-" + size);
        const Bar moved = lumora.BarOf(L"Formwork A1");
        EXPECT_EQ(moved.start, firstStart + 7 * kDay);
        project = savedProject();
        ASSERT_TRUE(project);
        EXPECT_EQ(TaskNamed(*saved, L"Formwork A1")->Plan.Start, firstStart + 7 * kDay);
        EXPECT_EQ(project->StatusTime, firstStart + 7 * kDay) << "the status date is not before the start";
        EXPECT_EQ(ToUtf8(dateButton(33672).label).substr(0, 8), "23.12.26");
        lumora.Click({part.grid.x + 8, top.MidY()});
        lumora.Key("ctrl+z");
        EXPECT_EQ(lumora.State().undo, undo);
        EXPECT_EQ(lumora.BarOf(L"Formwork A1").start, firstStart);

        // The status date button moves the status date and its line; Escape
        // leaves no step.
        auto redAt = [&](const Image& img, TimeValue t) {
            const int x = static_cast<int>(std::lround(lumora.XOf(0, t))), y = lumora.RowOf(L"Formwork A2").MidY();
            for (int dx = -2; dx <= 2; ++dx) {
                const Rgb p = img.At(x + dx, y);
                if (p.r > 200 && p.g < 80 && p.b < 80) return true;
            }
            return false;
        };
        EXPECT_TRUE(redAt(lumora.Screenshot("first-hour-status-status-date-before-" + size), statusBefore));
        undo = lumora.State().undo;
        lumora.Click(dateButton(33694).rect.Centre());
        ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"Status date"));
        lumora.Key("Right");
        lumora.Key("Escape");
        EXPECT_EQ(lumora.State().undo, undo);
        lumora.Click(dateButton(33694).rect.Centre());
        ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"Status date"));
        for (int k = 0; k < 2; ++k) lumora.Key("Right");
        lumora.Key("Return");
        EXPECT_EQ(lumora.State().undo, undo + 1);
        const Image statusShot = lumora.Screenshot("first-hour-status-status-date-" + size);
        project = savedProject();
        ASSERT_TRUE(project);
        EXPECT_EQ(project->StatusTime, statusBefore + 2 * kDay);
        EXPECT_TRUE(redAt(statusShot, statusBefore + 2 * kDay)) << "the status line at its new date";
        EXPECT_FALSE(redAt(statusShot, statusBefore));

        // The user-level button shows the level and chooses another one.
        lumora.Click(button(L"Expert"));
        ASSERT_TRUE(lumora.WaitForWindow("CUserLevelDlg"));
        lumora.Screenshot("first-hour-status-level-" + size);
        lumora.Key("Down");
        lumora.Key("Return");
        // The change shows after a start: the message says so.
        lumora.Key("Return");
        EXPECT_TRUE(lumora.FindWindow("wxButton", L"Planner"));
        lumora.Kill();
    }
}

}  // namespace
}  // namespace lumora::test::window
