// How the Gantt chart looks, changed with the real mouse and keys (see
// WindowHarness.h): the chart menu's year lines draw at the first of
// January and one Ctrl+Z takes them away; unchecking the links in the
// settings tree hides the arrows; with the snap step at a day a bar drag
// lands at the start of a day, without snapping it does not; "Up to time
// now" on two chosen tasks sets their progress from the status date and one
// Ctrl+Z gives both back; the "Finished" button hides the finished bars.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>
#include <thread>

#include "AppMenuFiles.h"
#include "MenuMessages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/calendars/Calendar.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

constexpr int64_t kDay = 86400;

// The display flags of part 0's chart.
uint32_t ChartFlags(Program& lumora) {
    for (const std::string& line : lumora.Ask("chartlooks 0"))
        if (line.rfind("looks ", 0) == 0) return static_cast<uint32_t>(std::stoul(line.substr(6)));
    return 0;
}

bool WaitForSteps(Program& lumora, int steps) {
    return WaitUntil([&] { return lumora.State().undo == steps; });
}

// Dark pixels in the column x of the chart between its top and bottom that
// the other picture lacks.
int NewDarkPixels(const Image& after, const Image& before, int x, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        const Rgb a = after.At(x, y), b = before.At(x, y);
        if (a.DistanceTo(b) > 60 && a.r + a.g + a.b < b.r + b.g + b.b) ++n;
    }
    return n;
}

// A point of the chart that shows no bar: right of every bar in the row
// under the last bar.
Point EmptyChartPoint(const PartInfo& part) {
    int y = part.chart.y + part.chart.h - 30;
    for (const Bar& b : part.bars) y = std::max(y, b.MidY());
    return {part.chart.x + part.chart.w - 40, std::min(y + 30, part.chart.y + part.chart.h - 30)};
}

TEST(TimeLooksWindow, YearLinesTheSettingsTreeSnapStepsProgressAndTheFinishedFilter) {
    Screen screen(1600, 1000);
    Program lumora(screen, "time-looks");
    const fs::path file = lumora.CopyOfSample();
    // The status date after the first task's finish and inside the second's.
    std::wstring first, second;
    int64_t status = 0;
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CProject* project = doc->GetProject(0);
        ASSERT_TRUE(project);
        std::vector<CTask*> leaves;
        for (CBaseData* d : project->Tasks)
            if (auto* t = static_cast<CTask*>(d); t->IsLeaf() && t->ReadAct().Start < 1) leaves.push_back(t);
        ASSERT_GE(leaves.size(), 2u);
        std::sort(leaves.begin(), leaves.end(), [](CTask* a, CTask* b) { return a->Plan.Start < b->Plan.Start; });
        CTask* a = leaves[0];
        CTask* b = nullptr;
        for (CTask* t : leaves)
            if (t->Plan.Start > a->Plan.Finish) {
                b = t;
                break;
            }
        ASSERT_TRUE(b);
        first = a->Name;
        second = b->Name;
        // Both begun: the run plans a task that has not begun from the
        // status date, so only begun ones can lie before it.
        a->SetProgress(0.1, false);
        b->SetProgress(0.1, false);
        status = b->Plan.Start + (b->Plan.Finish - b->Plan.Start) / 2;
        project->StatusTime = status;
        // No holiday over the turn of the years, whose band would cover the
        // year line.
        const int year = TIME::GetYear(a->Plan.Start);
        for (int k = 0; k < doc->Calendars().GetSize(); ++k)
            if (CCalendar* c = doc->Calendars().GetCalendar(k))
                c->RemoveExceptionDays(TIME::MakeTime(year, 12, 20), TIME::MakeTime(year + 1, 1, 10));
        doc->DocCalendar.RemoveExceptionDays(TIME::MakeTime(year, 12, 20), TIME::MakeTime(year + 1, 1, 10));
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.kind, 1) << "the sample opens on its Gantt chart";
    int steps = lumora.State().undo;

    // --- Year lines from the chart menu, at the first of January ---
    // The range shows a new year.
    const int64_t viewStart = lumora.TimeAt(0, part.chart.x + 2);
    const int64_t viewEnd = lumora.TimeAt(0, part.chart.x + part.chart.w - 2);
    int64_t newYear = TIME::MakeTime(TIME::GetYear(viewStart) + 1, 1, 1);
    for (int i = 0; i < 6 && newYear > viewEnd; ++i) {
        // The wheel zooms out until one shows.
        lumora.Wheel(lumora.Part(0).chart.Centre(), -3);
        part = lumora.Part(0);
        newYear = TIME::MakeTime(TIME::GetYear(lumora.TimeAt(0, part.chart.x + 2)) + 1, 1, 1);
        if (newYear <= lumora.TimeAt(0, part.chart.x + part.chart.w - 2)) break;
    }
    steps = lumora.State().undo;
    part = lumora.Part(0);
    const int x = static_cast<int>(std::lround(lumora.XOf(0, newYear)));
    ASSERT_GT(x, part.chart.x);
    ASSERT_LT(x, part.chart.x + part.chart.w);
    // The sample draws year lines: the first command takes them away, the
    // second draws them again.
    auto yearLines = [&](const std::string& shot) {
        const int before = lumora.State().undo;
        lumora.Click(EmptyChartPoint(lumora.Part(0)), 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Screenshot(shot);
        lumora.Key("v");
        lumora.Key("y");
        ASSERT_TRUE(WaitForSteps(lumora, before + 1)) << "the year lines are one step";
    };
    uint32_t flags = ChartFlags(lumora);
    if (flags & 0x2u) {
        yearLines("time-looks-1-chart-menu");
        steps = lumora.State().undo;
        flags = ChartFlags(lumora);
    }
    const Image plain = lumora.Screenshot("time-looks-0-plain");
    yearLines("time-looks-1-chart-menu-again");
    const Image lines = lumora.Screenshot("time-looks-2-year-lines");
    EXPECT_EQ(ChartFlags(lumora), (flags | 0x2u) & ~0x1u) << "year lines on, the automatic density off";
    const int top = part.chart.y + 4, bottom = part.chart.y + part.chart.h - 4;
    int drawn = 0;
    for (int dx = -1; dx <= 1; ++dx) drawn = std::max(drawn, NewDarkPixels(lines, plain, x + dx, top, bottom));
    EXPECT_GT(drawn, (bottom - top) / 2) << "a line runs down the chart at the first of January " << x << " "
                                         << lumora.Ask("chartlooks 0").front();
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    const Image undone = lumora.Screenshot("time-looks-3-undone");
    int left = 0;
    for (int dx = -1; dx <= 1; ++dx) left = std::max(left, NewDarkPixels(undone, plain, x + dx, top, bottom));
    EXPECT_LT(left, 5) << "one Ctrl+Z takes the year lines away";

    // --- The settings tree: links unchecked, the arrows gone ---
    ASSERT_FALSE(lumora.Links(0).empty()) << "the sample shows its links";
    lumora.Click(EmptyChartPoint(lumora.Part(0)), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("s");
    std::vector<TreeItem> items;
    WaitUntil([&] { return !(items = lumora.TreeItems("settingstree")).empty(); });
    ASSERT_FALSE(items.empty()) << "the settings tree opens";
    lumora.Screenshot("time-looks-4-settings-tree");
    const TreeItem* links = nullptr;
    for (const TreeItem& item : items)
        if (item.depth == 1 && item.text == L"Link the tasks in this order") links = &item;
    ASSERT_TRUE(links) << "the chart's links item";
    ASSERT_TRUE(links->checked);
    steps = lumora.State().undo;
    // The keys walk down to the item (the tree scrolls with them), and the
    // space bar checks it.
    lumora.Click(items.front().rect.Centre());
    for (int i = 0; i < 60; ++i) {
        bool there = false;
        for (const TreeItem& item : lumora.TreeItems("settingstree"))
            if (item.selected && item.text == L"Link the tasks in this order") there = true;
        if (there) break;
        lumora.Key("Down");
    }
    lumora.Key("space");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "the check is the command's one step";
    items = lumora.TreeItems("settingstree");
    for (const TreeItem& item : items)
        if (item.depth == 1 && item.text == L"Link the tasks in this order") {
            EXPECT_FALSE(item.checked);
        }
    lumora.Screenshot("time-looks-5-links-unchecked");
    EXPECT_TRUE(lumora.Links(0).empty()) << "no arrow is painted";
    // A click into the chart closes the tree; Ctrl+Z brings the links back.
    lumora.Click(EmptyChartPoint(lumora.Part(0)));
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    EXPECT_FALSE(lumora.Links(0).empty());

    // --- Snap steps: none, then a day ---
    auto snap = [&](const std::string& key) {
        lumora.Click(EmptyChartPoint(lumora.Part(0)), 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Key("n");
        lumora.Key(key);
    };
    const Bar bar = lumora.BarOf(L"Formwork B1");
    const Point middle{static_cast<int>((bar.x0 + bar.x1) / 2), bar.MidY()};
    const int dayWidth = static_cast<int>(std::lround(lumora.XOf(0, bar.start + kDay) - lumora.XOf(0, bar.start)));
    ASSERT_GT(dayWidth, 12);
    auto dragged = [&](int dx) {
        const int before = lumora.State().undo;
        lumora.Drag(middle, {middle.x + dx, middle.y}, 10);
        EXPECT_TRUE(WaitForSteps(lumora, before + 1)) << "the drag is one step";
        return lumora.BarOf(L"Formwork B1").start;
    };
    steps = lumora.State().undo;
    // "No snapping" is the first entry: Down and Return.
    lumora.Click(EmptyChartPoint(lumora.Part(0)), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("n");
    lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1));
    const int64_t free = dragged(dayWidth + dayWidth * 2 / 5);
    lumora.Screenshot("time-looks-6-unsnapped");
    EXPECT_NE(free, TIME::DayStart(free) + 8 * 3600) << "without snapping the bar keeps the part of a day";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1));
    snap("1");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 2)) << "the snap step is a step";
    const int64_t snapped = dragged(dayWidth + dayWidth * 2 / 5);
    lumora.Screenshot("time-looks-7-snapped");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTask* t = TaskNamed(*saved, L"Formwork B1");
        ASSERT_TRUE(t);
        CCalendar* cal = t->GetCalendar();
        ASSERT_TRUE(cal);
        // Midnight, moved into the day's working time.
        EXPECT_EQ(t->Plan.Start, cal->AddWorkTime(TIME::DayStart(t->Plan.Start), 0));
        EXPECT_EQ(t->Plan.Start, snapped);
        EXPECT_NE(t->Plan.Start, bar.start);
    }

    // --- Up to time now on two chosen tasks, one step, one Ctrl+Z ---
    part = lumora.Part(0);
    // The name cells: a click, then Ctrl for the second.
    int nameX = -1;
    for (const Column& c : part.columns)
        if (c.field == 14) nameX = c.x + c.w / 2;
    ASSERT_GT(nameX, 0);
    lumora.Click({nameX, lumora.RowOf(first).MidY()});
    lumora.Key("Escape");
    lumora.ClickWith("Control_L", {nameX, lumora.RowOf(second).MidY()});
    lumora.Screenshot("time-looks-8-chosen");
    steps = lumora.State().undo;
    const Bar firstBar = lumora.BarOf(first);
    lumora.Click({static_cast<int>((firstBar.x0 + firstBar.x1) / 2), firstBar.MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("time-looks-9-task-menu");
    lumora.Key("p");
    lumora.Key("u");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "both tasks in one step";
    lumora.Screenshot("time-looks-10-progress");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTask* a = TaskNamed(*saved, first);
        CTask* b = TaskNamed(*saved, second);
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(a->ActDurPct.GetValue(), 100.0, 1e-6)
            << "finished before the status date " << a->Plan.Start << " " << a->Plan.Finish << " " << status << " "
            << a->ReadAct().Start << " " << b->ActDurPct.GetValue() << " " << b->Plan.Start << " " << b->Plan.Finish;
        const double expected =
            100.0 * static_cast<double>(b->GetCalendar()->GetWorkTime(b->Plan.Start, status)) / b->GetPlanDuration();
        EXPECT_NEAR(b->ActDurPct.GetValue(), expected, 1.0) << "the share worked by the status date";
        EXPECT_GT(b->ActDurPct.GetValue(), 0.0);
    }

    // --- The "Finished" button hides the finished bar ---
    auto finished = lumora.FindWindow("BitmapButton", {}, [](const WindowInfo& w) { return w.tip == L"Finished tasks"; });
    ASSERT_TRUE(finished) << "the chart's finished-tasks button";
    // The finished bar's blue inside its box, before and after.
    const Bar done = lumora.BarOf(first);
    auto barBlue = [&](const Image& shot) {
        int n = 0;
        for (int y = static_cast<int>(done.y) + 3; y < static_cast<int>(done.y + done.h) - 3; ++y)
            for (int xx = static_cast<int>(done.x0) + 3; xx < static_cast<int>(done.x1) - 3; ++xx) {
                const Rgb c = shot.At(xx, y);
                if (c.b > 180 && c.r < 110) ++n;
            }
        return n;
    };
    const int blueBefore = barBlue(lumora.Screenshot("time-looks-10b-before-filter"));
    ASSERT_GT(blueBefore, 20) << "the finished bar shows";
    steps = lumora.State().undo;
    lumora.Click(finished->rect.Centre());
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "the filter is a step of the view";
    EXPECT_LT(barBlue(lumora.Screenshot("time-looks-11-finished-hidden")), blueBefore / 10) << "the finished bar is gone";
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps));
    EXPECT_GT(barBlue(lumora.Screenshot("time-looks-11b-finished-back")), blueBefore / 2);

    // One Ctrl+Z takes both tasks' progress back.
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, steps - 1));
    lumora.Screenshot("time-looks-12-progress-undone");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        for (const std::wstring& name : {first, second}) {
            CTask* t = TaskNamed(*saved, name);
            ASSERT_TRUE(t);
            EXPECT_NEAR(t->ActDurPct.GetValue(), 10.0, 0.5) << "as before the command";
        }
    }
}

// Days picked with a right drag in the time axis: the range menu's "show
// the range and the time filter" (found by the message bar's help) shows
// those days and only the rows that meet them, in one step that Ctrl+Z
// takes back.
TEST(TimeLooksWindow, TheRangeMenusTimeFilterKeepsTheRowsOfTheDaysInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "time-filter");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    ASSERT_FALSE(part.rows.empty());
    auto shown = [&](const std::wstring& name) {
        for (const Row& r : lumora.Part(0).rows)
            if (r.name == name) return true;
        return false;
    };
    const std::wstring first = L"Formwork A1", last = L"Concrete B3";
    ASSERT_TRUE(shown(first) && shown(last));
    const Bar bar = lumora.BarOf(first);
    const int header = part.rows.front().y - part.chart.y;
    const int axisY = part.chart.y + header / 2;
    lumora.Drag({static_cast<int>(bar.x0) + 4, axisY}, {static_cast<int>(bar.x1) - 4, axisY}, 6, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    const std::wstring prompt = L"Shows the selected time and only the rows that fall in it";
    bool found = false;
    for (int k = 0; k < 20 && !found; ++k) found = MessageAfter(lumora, "Down") == prompt;
    lumora.Screenshot("time-filter-0-menu");
    ASSERT_TRUE(found) << "the item's help: " << ToUtf8(lumora.State().message);
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, 1)) << "one step";
    ASSERT_TRUE(WaitUntil([&] { return shown(first) && !shown(last); }))
        << "only the rows of the picked days";
    lumora.Screenshot("time-filter-1-filtered");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForSteps(lumora, 0));
    ASSERT_TRUE(WaitUntil([&] { return shown(first) && shown(last); }))
        << "Ctrl+Z gives every row back";
    lumora.Screenshot("time-filter-2-undone");
    // The shown range is the window's, not a step: the file stays unsaved.
    lumora.Kill();
}

// The chart's axis rows in use and its period-name set, as the probe tells.
std::pair<int, std::wstring> AxisLooks(Program& lumora) {
    for (const std::string& line : lumora.Ask("chartlooks 0")) {
        if (line.rfind("axis ", 0) != 0) continue;
        const size_t names = line.find(" names=\"");
        const int rows = std::stoi(line.substr(5));
        std::string name = names == std::string::npos ? std::string() : line.substr(names + 8);
        if (!name.empty() && name.back() == '"') name.pop_back();
        return {rows, FromUtf8(name)};
    }
    return {-1, L""};
}

// The options' calendar areas and period names, from the program's
// configuration files, in the time axis's menu: the first submenu holds the
// calendar area, whose Return gives the axis its one row in one step; the
// period names' submenu, before the visible times, takes the chart to the
// set chosen.
TEST(TimeLooksWindow, TheTimeAxisMenuOffersTheCalendarAreasAndThePeriodNamesOfTheOptions) {
    Screen screen(1600, 1000);
    Program lumora(screen, "axis-areas");
    const fs::path config = lumora.Root() / "data" / "KarvoLumora" / "Karvo Lumora 3.5";
    fs::create_directories(config);
    std::ofstream(config / "CalendarArea_3_5.txt", std::ios::binary) << "[Eng]\nMonths alone;7\n";
    {
        const std::string line = "Site;3;Ma;Ti;Ke;To;Pe;La;Su;Tam;Hel;Maa;Huh;Tou;Kes;Hei;Elo;Syy;Lok;Mar;Jou\r\n";
        std::string bytes = "\xFF\xFE";
        for (char c : line) bytes += std::string{c, '\0'};
        std::ofstream(config / "TimeNames.txt", std::ios::binary) << bytes;
    }
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const auto before = AxisLooks(lumora);
    ASSERT_GT(before.first, 1) << "the sample's axis has more than one row";
    EXPECT_TRUE(before.second.empty());
    const PartInfo part = lumora.Part(0);
    const Point axis{part.chart.x + 400, part.chart.y + 12};

    // The first entry: the calendar areas; its one area.
    lumora.Click(axis, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Down");
    lumora.Key("Right");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Menus().item == 20000; })) << "the calendar area " << lumora.Menus().item;
    lumora.Screenshot("axis-areas-1-area");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    ASSERT_TRUE(WaitUntil([&] { return AxisLooks(lumora).first == 1; })) << "the axis shows one row";

    // The period names: the submenu before the separator and the visible
    // times; its first entry is "none", then the set.
    lumora.Click(axis, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Up");
    lumora.Key("Up");
    lumora.Key("Right");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Menus().item == 20200; })) << "no names " << lumora.Menus().item;
    lumora.Key("Down");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Menus().item == 20201; })) << "the set " << lumora.Menus().item;
    lumora.Screenshot("axis-areas-2-names");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return AxisLooks(lumora).second == L"Site"; })) << "the chart takes the set";
    lumora.Screenshot("axis-areas-3-named");
    lumora.Kill();
}

// The widths of the program's link lines: conflict, no float, the others.
std::vector<float> LinkLineWidths(Program& lumora) {
    for (const std::string& line : lumora.Ask("chartlooks 0")) {
        if (line.rfind("linklines ", 0) != 0) continue;
        std::istringstream in(line.substr(10));
        std::vector<float> widths(3, -1);
        in >> widths[0] >> widths[1] >> widths[2];
        return widths;
    }
    return {};
}

// The chart menu's Bars and links: its fifth entry edits the line of the
// critical links, the program's style, in the line dialog: width 3 there
// is the program's line, and no step of the document; the other two link
// lines keep theirs.
TEST(TimeLooksWindow, TheChartMenuEditsTheProgramsLineOfTheCriticalLinks) {
    Screen screen(1600, 1000);
    Program lumora(screen, "link-lines");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    const std::vector<float> before = LinkLineWidths(lumora);
    ASSERT_EQ(before.size(), 3u);
    ASSERT_NE(before[0], 3.0f);
    const PartInfo part = lumora.Part(0);
    const Point free{part.chart.Right() - 20, part.chart.Bottom() - 40};

    lumora.Click(free, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    // From the end up to Bars and links, whose first entry is Links.
    bool found = false;
    for (int k = 0; k < 6 && !found; ++k) {
        lumora.Key("Up");
        lumora.Key("Right");
        found = WaitUntil([&] { return lumora.Menus().item == 32971; }, std::chrono::milliseconds(600));
        if (!found) lumora.Key("Left");
    }
    ASSERT_TRUE(found) << "Bars and links";
    for (int k = 0; k < 4; ++k) lumora.Key("Down");
    ASSERT_TRUE(WaitUntil([&] { return lumora.Menus().item == 709; })) << "the critical links' line " << lumora.Menus().item;
    lumora.Screenshot("link-lines-1-menu");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"", std::chrono::seconds(10))) << "the line style dialog";
    auto control = [&](int id) {
        std::optional<WindowInfo> w = lumora.FindControl("wxDialog", id);
        EXPECT_TRUE(w) << id;
        return w ? w->rect : Rect{};
    };
    const Rect width = control(1014);
    lumora.Click({width.x + 10, width.Centre().y});
    lumora.Key("ctrl+a");
    lumora.Type("3");
    lumora.Key("Tab");
    lumora.Screenshot("link-lines-2-dialog");
    lumora.Click(control(5100).Centre());
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<float> now = LinkLineWidths(lumora);
        return now.size() == 3 && now[0] == 3.0f;
    })) << "the program's line of the critical links";
    const std::vector<float> after = LinkLineWidths(lumora);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(lumora.State().undo, steps) << "a style of the program is no step of the document";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
