// The view part's left strip in the real program: its data-type button
// switches the part to places and Ctrl+Z brings the tasks back; the split
// between table and chart, dragged by 100 pixels in one part, moves in
// every part of the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "model/records/BaseHier.h"
#include "model/schedule/project/Project.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/grid/GridColumn.h"

namespace lumora::test::window {
namespace {


// Twenty seconds unless told otherwise.
bool WaitFor(const std::function<bool()>& met, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return WaitUntil(met, timeout);
}

bool WaitForType(Program& lumora, int part, int type) {
    return WaitFor([&] { return lumora.Part(part).type == type; });
}

// The strip's button of that command inside a part's rectangle.
std::optional<WindowInfo> StripButton(Program& lumora, const std::wstring& name, const PartInfo& part) {
    return lumora.FindWindow("CVexoImageBtn", {}, [&](const WindowInfo& w) {
        return w.name == name && part.rect.Contains(w.rect.Centre());
    });
}

TEST(LeftStripWindow, TheDataTypeButtonSwitchesToPlacesAndUndoBringsTheTasksBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "left-strip");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.type, 1);
    // The strip stands left of the table, the button at its top.
    const auto button = StripButton(lumora, L"DataTypeButton", part);
    ASSERT_TRUE(button) << "the data-type button";
    EXPECT_LT(button->rect.x, part.grid.x);
    EXPECT_LE(button->rect.y - part.rect.y, 2);
    lumora.Screenshot("left-strip-tasks");
    const int steps = lumora.State().undo;

    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("left-strip-menu");
    // Places are the ninth entry: projects, tasks, assignments, task pools,
    // resources, calendars, links, milestones, places.
    for (int k = 0; k < 9; ++k) lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForType(lumora, 0, 7)) << "the part shows places";
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step of the view";
    part = lumora.Part(0);
    EXPECT_GT(part.rowCount, 0);
    lumora.Screenshot("left-strip-places");

    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForType(lumora, 0, 1)) << "undo brings the tasks back";
    EXPECT_EQ(lumora.Part(0).rowCount, 18);
    lumora.Screenshot("left-strip-undone");
    lumora.Kill();
}

// Task pools are the fourth entry of the data-type menu; a part switched to
// them shows their thirteen default columns, the name column wide.
TEST(LeftStripWindow, ThePartSwitchedToTaskPoolsShowsTheirDefaultColumns) {
    Screen screen(1600, 1000);
    Program lumora(screen, "left-strip-pools");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo part = lumora.Part(0);
    const auto button = StripButton(lumora, L"DataTypeButton", part);
    ASSERT_TRUE(button) << "the data-type button";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < 4; ++k) lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForType(lumora, 0, 3)) << "the part shows task pools";
    const PartInfo pools = lumora.Part(0);
    lumora.Screenshot("left-strip-task-pools");
    const std::vector<int> expected = {0, 1, 14, 15, 19, 18, 20, 21, 39, 40, 41, 44, 46};
    std::vector<int> fields;
    for (const Column& c : pools.columns) fields.push_back(c.field);
    EXPECT_EQ(fields, expected);
    ASSERT_EQ(pools.columns.size(), expected.size());
    // The name is given 150 against 40 for the others.
    EXPECT_GT(pools.columns[3].w, 3 * pools.columns[2].w);
    for (size_t k = 0; k < pools.columns.size(); ++k) {
        if (k == 3) continue;
        EXPECT_EQ(pools.columns[k].w, pools.columns[2].w) << "column " << k;
    }
    lumora.Kill();
}

TEST(LeftStripWindow, TheSplitDraggedInOnePartMovesInEveryPart) {
    Screen screen(1600, 1000);
    Program lumora(screen, "left-strip-split");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_NO_FATAL_FAILURE(PrepareTwoPartSample(file, nullptr));
    ASSERT_TRUE(lumora.Start(file));
    const std::vector<PartInfo> before = lumora.Parts();
    ASSERT_GE(before.size(), 2u);
    for (const PartInfo& p : before) EXPECT_EQ(p.chart.x - p.grid.Right(), 4) << "the split's gap " << p.index;
    // The split lies between the table's right edge and the chart.
    const PartInfo& upper = before[0];
    const int x = upper.grid.Right() + 2, y = upper.rect.y + upper.rect.h / 3;
    lumora.MoveTo({x, y});
    lumora.Drag({x, y}, {x + 100, y}, 10);
    lumora.Screenshot("left-strip-split-moved");
    const std::vector<PartInfo> after = lumora.Parts();
    ASSERT_EQ(after.size(), before.size());
    for (size_t k = 0; k < after.size(); ++k) {
        EXPECT_EQ(after[k].grid.w - before[k].grid.w, 100) << "part " << k;
        EXPECT_EQ(after[k].chart.x - before[k].chart.x, 100) << "part " << k;
    }
    lumora.Kill();
}


// Opens the element-name menu of a part with a right click on its strip and
// takes the entry of the mnemonic.
void ElementNameMenu(Program& lumora, int part, const std::string& key, const std::string& shot) {
    const PartInfo p = lumora.Part(part);
    lumora.Click({p.rect.x + 20, p.rect.y + p.rect.h / 2}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot(shot);
    lumora.Key(key);
}

bool WaitForParts(Program& lumora, size_t count) {
    return WaitFor([&] { return lumora.Parts().size() == count; });
}

TEST(LeftStripWindow, TheElementNameMenuAddsMovesAndRemovesAPart) {
    Screen screen(1600, 1000);
    Program lumora(screen, "element-name");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_EQ(lumora.Parts().size(), 1u);
    int steps = lumora.State().undo;

    // Below the tasks comes a part of their assignments.
    ASSERT_NO_FATAL_FAILURE(ElementNameMenu(lumora, 0, "a", "element-name-menu"));
    const bool added = WaitForParts(lumora, 2);
    lumora.Screenshot("element-name-added");
    ASSERT_TRUE(added) << "a part added: " << lumora.Parts().size() << " " << lumora.Parts().back().index;
    EXPECT_TRUE(WaitForSteps(lumora, ++steps));
    EXPECT_EQ(lumora.Part(1).type, 2) << "assignments under tasks";
    EXPECT_GT(lumora.Part(1).rowCount, 0);

    // The lower part moves up.
    ASSERT_NO_FATAL_FAILURE(ElementNameMenu(lumora, 1, "u", "element-name-menu-lower"));
    ASSERT_TRUE(WaitForType(lumora, 0, 2)) << "the assignments on top";
    EXPECT_EQ(lumora.Part(1).type, 1);
    EXPECT_TRUE(WaitForSteps(lumora, ++steps));
    lumora.Screenshot("element-name-moved");

    // The top part goes; the tasks stay.
    ASSERT_NO_FATAL_FAILURE(ElementNameMenu(lumora, 0, "r", "element-name-menu-remove"));
    ASSERT_TRUE(WaitForParts(lumora, 1)) << "the part removed";
    EXPECT_EQ(lumora.Part(0).type, 1);
    EXPECT_TRUE(WaitForSteps(lumora, ++steps));
    lumora.Screenshot("element-name-removed");

    // Each was one step: three undos bring the one part of tasks back
    // through the moved and the added layouts.
    lumora.Key("ctrl+z");
    const bool back = WaitForParts(lumora, 2);
    lumora.Screenshot("element-name-undone");
    ASSERT_TRUE(back) << lumora.State().undo << " " << lumora.State().redo << " " << steps;
    EXPECT_EQ(lumora.Part(0).type, 2);
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForType(lumora, 0, 1));
    EXPECT_EQ(lumora.Part(1).type, 2);
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForParts(lumora, 1));
    lumora.Kill();
}


// The sheet tab of that label in a part, under its table.
std::optional<WindowInfo> SheetTab(Program& lumora, const std::wstring& label) {
    const PartInfo p = lumora.Part(0);
    return lumora.FindWindow("PartTab", label, [&](const WindowInfo& w) {
        return p.rect.Contains(w.rect.Centre()) && w.rect.y >= p.grid.Bottom() - 8;
    });
}

bool WaitForTab(Program& lumora, const std::wstring& label, bool shown) {
    return WaitFor([&] { return SheetTab(lumora, label).has_value() == shown; });
}

void SheetMenu(Program& lumora, const std::wstring& tab, const std::string& key) {
    const auto at = SheetTab(lumora, tab);
    ASSERT_TRUE(at) << "the tab";
    lumora.Click(at->rect.Centre(), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key(key);
}

TEST(LeftStripWindow, SheetsAreAddedRenamedAndRemovedOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "sheets");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::wstring first = L"Sheet 1", added = L"General";
    ASSERT_TRUE(SheetTab(lumora, first)) << "the sample's sheet";
    int steps = lumora.State().undo;

    // "+" adds a sheet; Ctrl+Z takes it back.
    auto plus = SheetTab(lumora, L"+");
    ASSERT_TRUE(plus);
    lumora.Click(plus->rect.Centre());
    ASSERT_TRUE(WaitForTab(lumora, added, true)) << "a sheet added";
    EXPECT_TRUE(WaitForSteps(lumora, ++steps));
    lumora.Screenshot("sheets-added");
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForSteps(lumora, steps - 1)) << lumora.State().undo;
    lumora.Screenshot("sheets-add-undone");
    ASSERT_TRUE(WaitForTab(lumora, added, false)) << "the added sheet undone";
    --steps;

    // Renamed through the name dialog.
    ASSERT_NO_FATAL_FAILURE(SheetMenu(lumora, first, "n"));
    ASSERT_TRUE(lumora.WaitForDialogWindow());
    lumora.Key("ctrl+a");
    lumora.Type("Plan");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForTab(lumora, L"Plan", true)) << "renamed";
    EXPECT_TRUE(WaitForSteps(lumora, ++steps));
    lumora.Screenshot("sheets-renamed");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForTab(lumora, first, true)) << "the name back";
    --steps;

    // A second sheet removed from its popup, and back.
    plus = SheetTab(lumora, L"+");
    ASSERT_TRUE(plus);
    lumora.Click(plus->rect.Centre());
    ASSERT_TRUE(WaitForTab(lumora, added, true));
    ++steps;
    ASSERT_NO_FATAL_FAILURE(SheetMenu(lumora, added, "r"));
    ASSERT_TRUE(WaitForTab(lumora, added, false)) << "removed";
    EXPECT_TRUE(WaitForSteps(lumora, ++steps));
    lumora.Screenshot("sheets-removed");
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForTab(lumora, added, true)) << "the removed sheet back";
    lumora.Kill();
}

// The names of the first part's task sheets as the saved file holds them.
std::vector<std::wstring> SavedTaskSheets(const fs::path& file) {
    std::vector<std::wstring> out;
    auto doc = ReadDocument(file);
    auto* view = doc && !doc->Views.empty() ? dynamic_cast<CVexoView*>(doc->Views[0].get()) : nullptr;
    CVexoViewPart* part = view ? view->GetViewPart(0) : nullptr;
    if (!part) return out;
    for (const auto& sheet : part->CopyTableSheets(1)) out.push_back(sheet->Name);
    return out;
}

// "+" pressed: a sheet of that name added.
void AddSheet(Program& lumora, const std::wstring& added) {
    const auto plus = SheetTab(lumora, L"+");
    ASSERT_TRUE(plus);
    lumora.Click(plus->rect.Centre());
    ASSERT_TRUE(WaitForTab(lumora, added, true)) << "a sheet added";
}

// Ctrl+S, and the file written.
bool SaveAndWait(Program& lumora, const fs::path& file) {
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    lumora.Key("ctrl+s");
    return WaitFor([&] { return fs::last_write_time(file, ec) != written && !lumora.State().modified; }, std::chrono::seconds(30));
}

TEST(LeftStripWindow, ASheetTabDraggedOntoAnotherTakesItsSheetThereInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "sheet-drag");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::wstring first = L"Sheet 1", added = L"General";
    ASSERT_NO_FATAL_FAILURE(AddSheet(lumora, added));
    int steps = lumora.State().undo;
    auto leftOf = [&](const std::wstring& a, const std::wstring& b) {
        const auto ta = SheetTab(lumora, a), tb = SheetTab(lumora, b);
        return ta && tb && ta->rect.x < tb->rect.x;
    };
    // Whichever of the two stands left is dragged onto the other.
    const bool addedFirst = leftOf(added, first);
    const std::wstring dragged = addedFirst ? added : first, onto = addedFirst ? first : added;
    ASSERT_TRUE(leftOf(dragged, onto));
    lumora.Screenshot("sheet-drag-before");
    const auto from = SheetTab(lumora, dragged), to = SheetTab(lumora, onto);
    ASSERT_TRUE(from && to);
    lumora.Drag(from->rect.Centre(), to->rect.Centre(), 8);
    ASSERT_TRUE(WaitFor([&] { return leftOf(onto, dragged); })) << "the dragged tab moved right";
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << lumora.State().undo;
    lumora.Screenshot("sheet-drag-after");
    // The plus tab stays last.
    const auto plus = SheetTab(lumora, L"+");
    ASSERT_TRUE(plus);
    EXPECT_GT(plus->rect.x, SheetTab(lumora, dragged)->rect.x);

    ASSERT_TRUE(SaveAndWait(lumora, file));
    EXPECT_EQ(SavedTaskSheets(file), (std::vector<std::wstring>{onto, dragged}));

    // One Ctrl+Z puts the sheets back in their order.
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitFor([&] { return leftOf(dragged, onto); })) << "the order back";
    EXPECT_TRUE(WaitForSteps(lumora, steps));
    lumora.Screenshot("sheet-drag-undone");
    lumora.Kill();
}

// A sheet's tab pressed shows the table's layout in the properties pane; the
// name typed into its row renames the sheet and its tab in one step, which
// the saved file holds and Ctrl+Z takes back.
TEST(LeftStripWindow, ASheetChosenShowsItsLayoutInThePaneWhereATypedNameIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "sheet-layout");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::wstring first = L"Sheet 1", added = L"General";
    constexpr int kSheetName = 9;
    ASSERT_NO_FATAL_FAILURE(AddSheet(lumora, added));
    const auto nameRow = [&lumora] {
        auto row = PaneRowOf(lumora, kSheetName);
        return row ? row->value : std::wstring(L"<no row>");
    };
    ASSERT_TRUE(WaitFor([&] { return nameRow() == added; })) << "the added sheet's layout: " << ToUtf8(nameRow());
    int steps = lumora.State().undo;

    const auto tab = SheetTab(lumora, first);
    ASSERT_TRUE(tab);
    lumora.Click(tab->rect.Centre());
    ASSERT_TRUE(WaitFor([&] { return nameRow() == first; })) << "the chosen sheet's layout: " << ToUtf8(nameRow());
    // The header font, header fill, grid line and band fill stand beside it.
    for (int field : {10, 11, 12, 13}) EXPECT_TRUE(PaneRowOf(lumora, field)) << field;
    lumora.Screenshot("sheet-layout-pane");

    auto row = PaneRowOf(lumora, kSheetName);
    ASSERT_TRUE(row);
    lumora.Click({row->rect.x + 10, row->rect.y + row->rect.h / 2});
    lumora.Key("ctrl+a");
    lumora.Type("Plan");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForTab(lumora, L"Plan", true)) << "the tab renamed";
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << lumora.State().undo;
    EXPECT_TRUE(WaitFor([&] { return nameRow() == L"Plan"; })) << ToUtf8(nameRow());
    lumora.Screenshot("sheet-layout-renamed");

    ASSERT_TRUE(SaveAndWait(lumora, file));
    std::vector<std::wstring> saved = SavedTaskSheets(file);
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<std::wstring>{added, L"Plan"}));

    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForTab(lumora, first, true)) << "the name back";
    EXPECT_TRUE(WaitFor([&] { return nameRow() == first; })) << ToUtf8(nameRow());
    lumora.Screenshot("sheet-layout-undone");
    lumora.Kill();
}

// The labels of the view-kind tabs shown under the first part's chart,
// left to right.
std::vector<std::wstring> KindTabs(Program& lumora) {
    const PartInfo p = lumora.Part(0);
    std::vector<WindowInfo> tabs;
    for (const WindowInfo& w : lumora.Windows())
        if (w.cls == "PartTab" && p.rect.Contains(w.rect.Centre()) &&
            w.rect.x >= p.chart.x - 8 && w.rect.y >= p.chart.Bottom() - 8)
            tabs.push_back(w);
    std::sort(tabs.begin(), tabs.end(), [](const WindowInfo& a, const WindowInfo& b) { return a.rect.x < b.rect.x; });
    std::vector<std::wstring> out;
    for (const WindowInfo& w : tabs) out.push_back(w.label);
    return out;
}

TEST(LeftStripWindow, ACalendarPartHasTheGanttAndCalendarTabsAndTheCalendarTabShowsItsCalendar) {
    Screen screen(1600, 1000);
    Program lumora(screen, "kind-tabs");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const std::vector<std::wstring> taskTabs = {LoadResText(720), LoadResText(464), LoadResText(716), LoadResText(717),
                                                LoadResText(718), LoadResText(657), LoadResText(71)};
    EXPECT_EQ(KindTabs(lumora), taskTabs);
    const int steps = lumora.State().undo;
    // Calendars are the sixth entry of the data-type menu.
    const auto button = StripButton(lumora, L"DataTypeButton", lumora.Part(0));
    ASSERT_TRUE(button);
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < 6; ++k) lumora.Key("Down");
    lumora.Key("Return");
    ASSERT_TRUE(WaitForType(lumora, 0, 11)) << "the part shows calendars";
    const std::vector<std::wstring> calendarTabs = {LoadResText(720), LoadResText(729)};
    EXPECT_TRUE(WaitFor([&] { return KindTabs(lumora) == calendarTabs; })) << "only the Gantt and calendar tabs";
    EXPECT_EQ(lumora.Part(0).kind, 9) << "calendars open in their calendar";
    lumora.Screenshot("kind-tabs-calendars");
    // The Gantt tab, then the calendar tab again.
    auto tab = lumora.FindWindow("PartTab", LoadResText(720),
                                 [&](const WindowInfo& w) { return w.rect.y >= lumora.Part(0).chart.Bottom() - 8; });
    ASSERT_TRUE(tab);
    lumora.Click(tab->rect.Centre());
    EXPECT_TRUE(WaitFor([&] { return lumora.Part(0).kind == 1; })) << "the Gantt chart";
    tab = lumora.FindWindow("PartTab", LoadResText(729));
    ASSERT_TRUE(tab);
    lumora.Click(tab->rect.Centre());
    EXPECT_TRUE(WaitFor([&] { return lumora.Part(0).kind == 9; })) << "the calendar again";
    lumora.Screenshot("kind-tabs-calendar-view");
    // Undoing back to the tasks gives their tabs back.
    for (int n = lumora.State().undo - steps; n > 0; --n) lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitForType(lumora, 0, 1)) << "the tasks back";
    EXPECT_TRUE(WaitFor([&] { return KindTabs(lumora) == taskTabs; }));
    lumora.Screenshot("kind-tabs-tasks-again");
    lumora.Kill();
}

TEST(LeftStripWindow, CtrlOneShowsTheRootsAndExpandAllEveryTask) {
    Screen screen(1600, 1000);
    Program lumora(screen, "fold");
    const fs::path file = lumora.CopyOfSample();
    {
        // Tasks 2 and 3 under task 1, task 5 under task 4.
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        CHierArray& tasks = doc->GetProject(0)->Tasks;
        auto at = [&](int i) { return dynamic_cast<CBaseHier*>(tasks.GetAt(i)); };
        ASSERT_TRUE(tasks.SetParent(at(0), at(1), true));
        ASSERT_TRUE(tasks.SetParent(at(0), at(2), true));
        ASSERT_TRUE(tasks.SetParent(at(3), at(4), true));
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.rowCount, 18);
    lumora.Click({part.grid.x + part.grid.w / 2, part.rows[0].MidY()});
    lumora.Key("ctrl+1");
    WaitFor([&] { return lumora.Part(0).rowCount == 15; });
    EXPECT_EQ(lumora.Part(0).rowCount, 15) << "only the roots";
    lumora.Screenshot("fold-roots");

    lumora.Click(lumora.RibbonTab(L"Edit").rect.Centre());
    const RibbonElement expand = lumora.RibbonButton(32867);
    EXPECT_TRUE(expand.enabled);
    lumora.Click(expand.rect.Centre());
    WaitFor([&] { return lumora.Part(0).rowCount == 18; });
    EXPECT_EQ(lumora.Part(0).rowCount, 18) << "every task";
    lumora.Screenshot("fold-all");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
