// A table's quick filters in the real program: the sample's schedule moved
// to start on this week's Monday, a date column's header menu Filter → This
// week keeps the tasks that start this week, the filter button's tooltip
// tells the condition, and Remove all filters brings every row back. The
// filters belong to the view, not to the document: no undo step.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AppMenuFiles.h"
#include "TableColumns.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/core/Time.h"
#include "model/records/Filter.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

std::set<std::wstring> Shown(const PartInfo& part) {
    std::set<std::wstring> out;
    for (const Row& r : part.rows) out.insert(r.name);
    return out;
}

TEST(FiltersWindow, ThisWeekFromADateHeaderAndRemoveAllFilters) {
    // The clock as the program reads it; the week is pinned from it and the
    // schedule moved into it, so that the week holds some tasks, not all.
    const TimeValue now = ProgramClockStart();
    const TimeValue monday = TIME::StartOfWeek(now);
    const TimeValue sunday = monday + 6 * 86400;

    Screen screen(1600, 1000);
    Program lumora(screen, "filters");
    const fs::path file = lumora.CopyOfSample();
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        for (CBaseData* d : doc->GetProject(0)->Tasks) static_cast<CTask*>(d)->Plan.Start = monday + 8 * 3600;
        doc->RecalcAll();
        ASSERT_TRUE(SaveDocument(*doc, file));
    }
    auto before = ReadDocument(file);
    ASSERT_TRUE(before);
    const int tasks = before->GetProject(0)->Tasks.GetSize();

    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.rowCount, tasks);
    // The week's tasks as the program scheduled them: their bars start in it.
    std::set<std::wstring> thisWeek;
    for (const Row& r : part.rows) {
        const Bar bar = lumora.BarOf(r.name);
        const TimeValue day = TIME::DayStart(bar.start);
        if (day >= monday && day <= sunday) thisWeek.insert(r.name);
    }
    ASSERT_FALSE(thisWeek.empty());
    ASSERT_LT(static_cast<int>(thisWeek.size()), tasks) << "the week must hold some tasks, not all";

    // The start column brought into the table's sight, wherever the
    // layout puts it.
    auto startColumn = [&](const PartInfo& p) -> std::optional<Column> {
        std::optional<Column> c = ColumnOfField(p, TaskField::EarlyStart);
        return c && ColumnInSight(p, *c) ? c : std::nullopt;
    };
    ASSERT_TRUE(CellInSight(lumora, part.rows[0].name, TaskField::EarlyStart));
    part = lumora.Part(0);
    ASSERT_TRUE(startColumn(part)) << "the sample's task table shows the start";
    const Column date = *startColumn(part);

    // The header menu of the start column: Filter, then This week.
    lumora.Click({date.x + date.w / 2, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("f");
    lumora.Sync();
    lumora.Screenshot("filters-header-filter-menu");
    lumora.Key("w");
    lumora.Sync();
    part = lumora.Part(0);
    lumora.Screenshot("filters-this-week");
    EXPECT_EQ(Shown(part), thisWeek);
    EXPECT_EQ(part.rowCount, static_cast<int>(thisWeek.size()));
    EXPECT_EQ(lumora.State().undo, steps) << "a filter is no step of the document";

    // The filter button tells the condition: the start, between Monday
    // and Sunday's last minute.
    std::wstring name;
    before->GetProject(0)->Tasks.GetFieldName(TaskField::EarlyStart, name);
    const std::wstring tip = name + L":Between " + TIME::Format(monday, L"%d.%m.%y %H:%M") + L" and " +
                             TIME::Format(sunday + 86399, L"%d.%m.%y %H:%M");
    std::optional<WindowInfo> button;
    for (const WindowInfo& w : lumora.Windows())
        if (w.id == 179 && w.rect.Inside(part.rect)) button = w;
    ASSERT_TRUE(button) << "the filter button of the table";
    EXPECT_EQ(button->tip, tip);

    // The button's menu: Remove all filters brings every row back.
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("filters-button-menu");
    lumora.Key("r");
    lumora.Sync();
    part = lumora.Part(0);
    lumora.Screenshot("filters-removed");
    EXPECT_EQ(part.rowCount, tasks);
    for (const WindowInfo& w : lumora.Windows())
        if (w.id == 179 && w.rect.Inside(part.rect)) {
            EXPECT_EQ(w.tip, L"No filters");
        }
    EXPECT_EQ(lumora.State().undo, steps);

    // Over the start column's header the header buttons show; the filter
    // button's menu is the column's filter menu: This week again.
    lumora.MoveTo({date.x + date.w / 2, part.grid.y + 6});
    std::optional<WindowInfo> headerFilter, headerSort;
    for (const WindowInfo& w : lumora.Windows()) {
        if (w.id == 198) headerFilter = w;
        if (w.id == 199) headerSort = w;
    }
    ASSERT_TRUE(headerFilter) << "the header's filter button";
    EXPECT_GE(headerFilter->rect.x, date.x);
    EXPECT_LE(headerFilter->rect.Right(), date.x + date.w + 1);
    // The sort button beside it where the column has room for both.
    EXPECT_EQ(headerSort.has_value(), date.w >= 34) << "the header's sort button, column " << date.w << " wide";
    lumora.Click(headerFilter->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("filters-header-button-menu");
    lumora.Key("w");
    lumora.Sync();
    EXPECT_EQ(Shown(lumora.Part(0)), thisWeek);

    // The ribbon's Selected elements only on two selected rows shows them alone,
    // and again brings the rest back.
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("r");
    lumora.Sync();
    part = lumora.Part(0);
    ASSERT_EQ(part.rowCount, tasks);
    const std::set<std::wstring> picked{part.rows[1].name, part.rows[2].name};
    lumora.Click({date.x + date.w / 2, part.rows[1].MidY()});
    lumora.Key("Escape");
    lumora.Key("shift+Down");
    const RibbonElement selected = lumora.RibbonButton(33820);
    ASSERT_TRUE(selected.enabled);
    lumora.Click(selected.rect.Centre());
    part = lumora.Part(0);
    lumora.Screenshot("filters-selected-rows");
    EXPECT_EQ(Shown(part), picked);
    lumora.Click(lumora.RibbonButton(33820).rect.Centre());
    EXPECT_EQ(lumora.Part(0).rowCount, tasks);
    EXPECT_EQ(lumora.State().undo, steps);
    EXPECT_EQ(lumora.Close(), 0);
}

// The ribbon's Filter (selected elements only) on one clicked row: that row
// alone, the button drawn pressed while its filter is on and drawn as
// before once a second click brings every row back; no step either way.
TEST(FiltersWindow, TheRibbonsFilterShowsTheClickedRowAloneAndIsDrawnPressedWhileOn) {
    Screen screen(1600, 1000);
    Program lumora(screen, "filters-ribbon-mark");
    ASSERT_TRUE(lumora.Start(lumora.CopyOfSample()));
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    const int tasks = part.rowCount;
    ASSERT_GT(part.rows.size(), 4u);
    const RibbonElement filter = lumora.RibbonButton(33820);
    ASSERT_TRUE(filter.enabled);
    EXPECT_FALSE(filter.checked);
    // The pointer away from the ribbon, so that no hover look is compared.
    const Point away{part.grid.x + 10, part.grid.Bottom() - 10};
    lumora.MoveTo(away);
    const Image off = lumora.Screenshot("filters-ribbon-off");
    auto drawnPressed = [&] {
        lumora.Sync();
        return screen.Grab().CountDifferent(off, filter.rect) > filter.rect.w * filter.rect.h / 4;
    };

    const std::wstring clicked = part.rows[3].name;
    const int x = part.columns.size() > 1 ? part.columns[1].x + 4 : part.grid.x + 40;
    lumora.Click({x, part.rows[3].MidY()});
    lumora.Key("Escape");
    lumora.Click(filter.rect.Centre());
    lumora.MoveTo(away);
    part = lumora.Part(0);
    EXPECT_EQ(Shown(part), std::set<std::wstring>{clicked});
    EXPECT_TRUE(lumora.RibbonButton(33820).checked);
    EXPECT_TRUE(WaitUntil(drawnPressed)) << "the button shows its filter on";
    lumora.Screenshot("filters-ribbon-on");

    lumora.Click(filter.rect.Centre());
    lumora.MoveTo(away);
    EXPECT_EQ(lumora.Part(0).rowCount, tasks);
    EXPECT_FALSE(lumora.RibbonButton(33820).checked);
    EXPECT_TRUE(WaitUntil([&] { return !drawnPressed(); })) << "and its filter off";
    EXPECT_EQ(lumora.State().undo, steps);
    EXPECT_EQ(lumora.Close(), 0);
}

// Selected elements only on two rows is kept with the view: the saved
// file opens with the two rows alone and the ribbon's button on.
TEST(FiltersWindow, TheSelectedElementsOnlyFilterOpensAgainWithItsTwoRows) {
    Screen screen(1600, 1000);
    Program lumora(screen, "filters-picked-kept");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    ASSERT_GT(part.rows.size(), 3u);
    const int x = part.columns.size() > 1 ? part.columns[1].x + 4 : part.grid.x + 40;
    lumora.Click({x, part.rows[1].MidY()});
    lumora.Key("Escape");
    lumora.Key("shift+Down");
    const std::set<std::wstring> picked{part.rows[1].name, part.rows[2].name};
    lumora.Click(lumora.RibbonButton(33820).rect.Centre());
    ASSERT_EQ(Shown(lumora.Part(0)), picked);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);

    Program again(screen, "filters-picked-reopened");
    ASSERT_TRUE(again.Start(file));
    part = again.Part(0);
    again.Screenshot("filters-picked-reopened");
    EXPECT_EQ(Shown(part), picked) << "the picked rows come back from the file";
    EXPECT_TRUE(again.RibbonButton(33820).checked);
    EXPECT_EQ(again.Close(), 0);
}

// The filter button's menu keeps the table's conditions as a named filter
// of the document: the name asked, one step, in the saved file, and Ctrl+Z
// takes it back.
TEST(FiltersWindow, TheFilterButtonKeepsTheConditionsAsANamedFilterInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "filters-named");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    auto kept = [&]() -> std::vector<std::pair<std::wstring, int>> {
        std::vector<std::pair<std::wstring, int>> out;
        auto doc = ReadDocument(file);
        if (!doc) return {{L"(does not open)", -1}};
        for (const auto& set : doc->NamedFilters)
            out.emplace_back(set->Name, set->IsEmpty() ? -1 : set->GetAt(0).Operator);
        return out;
    };
    ASSERT_TRUE(lumora.Save());
    ASSERT_TRUE(kept().empty());

    // Two rows picked: the ribbon's Selected elements only filters by them.
    PartInfo part = lumora.Part(0);
    ASSERT_GT(part.rows.size(), 3u);
    const int x = part.columns.size() > 1 ? part.columns[1].x + 4 : part.grid.x + 40;
    lumora.Click({x, part.rows[1].MidY()});
    lumora.Key("Escape");
    lumora.Key("shift+Down");
    lumora.Click(lumora.RibbonButton(33820).rect.Centre());
    part = lumora.Part(0);
    ASSERT_EQ(part.rowCount, 2);
    const int steps = lumora.State().undo;

    std::optional<WindowInfo> button;
    for (const WindowInfo& w : lumora.Windows())
        if (w.id == 179 && w.rect.Inside(part.rect)) button = w;
    ASSERT_TRUE(button) << "the filter button of the table";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("filters-named-menu");
    lumora.Key("k");
    ASSERT_TRUE(lumora.WaitForWindow("CFilterValueDlg")) << "the name is asked";
    lumora.Key("ctrl+a");
    lumora.Type("Picked rows");
    lumora.Screenshot("filters-named-question");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    lumora.Screenshot("filters-named-kept");
    ASSERT_TRUE(lumora.Save());
    const std::vector<std::pair<std::wstring, int>> one = {{L"Picked rows", 11}};
    EXPECT_EQ(kept(), one);

    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    EXPECT_EQ(lumora.Part(0).rowCount, 2) << "the table's own filter stays";
    ASSERT_TRUE(lumora.Save());
    EXPECT_TRUE(kept().empty());
    EXPECT_EQ(lumora.Close(), 0);
}

// The Code column's header menu, Filter, Equal to lists every code of the
// sample's tasks (after "..." and the empty entry, in order: CO, FW, RE),
// however the views have counted the tasks; each entry keeps its tasks.
TEST(FiltersWindow, EqualToListsEveryCodeOfTheColumnAndKeepsItsTasks) {
    Screen screen(1600, 1000);
    Program lumora(screen, "filters-equal");
    const fs::path file = lumora.CopyOfSample();
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(lumora.Start(file));
    const int tasks = doc->GetProject(0)->Tasks.GetSize();
    PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.rowCount, tasks);
    // The code column brought into sight, wherever the layout puts it.
    ASSERT_TRUE(CellInSight(lumora, part.rows[0].name, TaskField::Code));
    part = lumora.Part(0);
    std::optional<Column> code = ColumnOfField(part, TaskField::Code);
    ASSERT_TRUE(code && ColumnInSight(part, *code)) << "the sample's task table shows the code";
    const struct {
        const wchar_t* code;
        int downs;  // from "...": the empty entry, then the codes in order
    } cases[] = {{L"RE", 4}, {L"CO", 2}, {L"FW", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.code));
        std::set<std::wstring> expected;
        for (CBaseData* d : doc->GetProject(0)->Tasks)
            if (static_cast<CTask*>(d)->Code == c.code) expected.insert(static_cast<CTask*>(d)->Name);
        ASSERT_EQ(expected.size(), 6u);
        lumora.Click({code->x + code->w / 2, part.grid.y + 4}, 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Key("f");
        lumora.Key("Down");
        lumora.Key("Down");
        lumora.Key("Right");
        for (int k = 0; k < c.downs; ++k) lumora.Key("Down");
        lumora.Screenshot("filters-equal-" + ToUtf8(c.code));
        lumora.Key("Return");
        lumora.Sync();
        part = lumora.Part(0);
        EXPECT_EQ(Shown(part), expected);
        // Remove all filters from the same menu.
        lumora.Click({code->x + code->w / 2, part.grid.y + 4}, 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Key("f");
        lumora.Key("Return");
        lumora.Sync();
        ASSERT_EQ(lumora.Part(0).rowCount, tasks) << "every row back";
        part = lumora.Part(0);
    }
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
