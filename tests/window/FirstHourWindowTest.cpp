// What a planner meets in the first hour, done in the real program with the
// real mouse and keys (see WindowHarness.h): the sample opens, the place
// diagram is one click away, a bar's end dragged in small steps lengthens
// its task in one undo step, a click on a bar changes nothing, and what is
// saved opens again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/tasks/Task.h"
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
    const auto tab = lumora.FindWindow("wxToggleButton", L"Place");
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
// the bars that lie right of the chart are not counted.
int BarsShown(const Image& shot, const PartInfo& part, int& inChart) {
    int shown = 0;
    inChart = 0;
    for (const Bar& bar : part.bars) {
        if (bar.x0 < part.chart.x || bar.x0 > part.chart.Right() - 4) continue;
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

    // Open it again (after the double-click time) and choose another place.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    lumora.Click({placeX, row.MidY()});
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

// On a wide and on a small screen every element of the status bar lies on
// the screen, inside the bar, clear of the others.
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
        EXPECT_GE(elements.size(), 20u);
        for (size_t i = 0; i < elements.size(); ++i) {
            const WindowInfo& e = elements[i];
            EXPECT_TRUE(e.rect.Inside(bar)) << e.cls << " " << ToUtf8(e.label) << " at " << e.rect.x << "," << e.rect.y;
            for (size_t j = i + 1; j < elements.size(); ++j)
                EXPECT_FALSE(e.rect.Overlaps(elements[j].rect)) << ToUtf8(e.label) << " and " << ToUtf8(elements[j].label);
        }
        for (const wchar_t* label : {L"2x", L"1/2x", L"Whole project", L"Today", L"Summary bar"}) {
            const auto button = lumora.FindWindow("wxButton", label);
            ASSERT_TRUE(button) << ToUtf8(label);
            EXPECT_TRUE(button->rect.Inside(bar)) << ToUtf8(label);
        }
        EXPECT_EQ(lumora.Close(), 0);
    }
}

}  // namespace
}  // namespace lumora::test::window
