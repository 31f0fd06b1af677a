// The floating insert palettes in the real program: the ribbon's Insert of
// the column panel opens the field palette of the focused task table, whose
// bold items are the table's columns; a double click on a plain field adds
// its column at the current column, a second takes it away, each one undo
// step, and the saved file keeps the column.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <chrono>
#include <string>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return -1;
}

bool HasField(const PartInfo& part, int field) {
    return std::any_of(part.columns.begin(), part.columns.end(), [field](const Column& c) { return c.field == field; });
}

std::vector<TreeItem> FieldItems(Program& lumora) { return lumora.TreeItems("boldtree InsertFieldTree"); }

std::optional<TreeItem> ItemNamed(Program& lumora, const std::wstring& text) {
    for (const TreeItem& t : FieldItems(lumora))
        if (t.text == text) return t;
    return std::nullopt;
}

// Waits until the program's undo count is `steps` (a double click in a
// floating window is taken after its sync).
int WaitForSteps(Program& lumora, int steps) {
    int now = lumora.State().undo;
    WaitUntil([&] { return (now = lumora.State().undo) == steps; }, std::chrono::seconds(20));
    return now;
}

TEST(InsertPalettesWindow, FieldPaletteTogglesAColumnInOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "field-palette");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.type, 1) << "the sample opens on its task table";
    const int x = NameX(part);
    ASSERT_GT(x, part.grid.x);
    ASSERT_FALSE(part.rows.empty());
    const size_t columns = part.columns.size();

    // The name cell is current: the palette selects the name field.
    lumora.Click({x, part.rows[0].MidY()});
    lumora.Key("Escape");
    const RibbonElement insert = lumora.RibbonButton(32783);
    ASSERT_TRUE(insert.enabled);
    lumora.Click(insert.rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CInsertFieldDlg"));
    std::vector<TreeItem> items = FieldItems(lumora);
    ASSERT_FALSE(items.empty());
    auto selected = std::find_if(items.begin(), items.end(), [](const TreeItem& t) { return t.selected; });
    ASSERT_NE(selected, items.end()) << "the current column's field is selected";
    EXPECT_TRUE(selected->checked) << "and bold, as the table shows it";
    const Image opened = lumora.Screenshot("field-palette-open");

    // A plain field of the name's group, below the selected one.
    auto plain = std::find_if(selected, items.end(), [&](const TreeItem& t) {
        return t.depth == selected->depth && !t.checked && t.rect.h > 0;
    });
    ASSERT_NE(plain, items.end()) << "the group holds a field the table does not show";
    const std::wstring text = plain->text;
    lumora.DoubleClick(plain->rect.Centre());
    EXPECT_EQ(WaitForSteps(lumora, steps + 1), steps + 1) << "one step";
    part = lumora.Part(0);
    ASSERT_EQ(part.columns.size(), columns + 1);
    auto item = ItemNamed(lumora, text);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->checked) << "the field is bold now";
    const Image inserted = lumora.Screenshot("field-palette-inserted");
    // The table painted its new header.
    const Rect header{part.grid.x, part.grid.y, part.grid.w, 30};
    EXPECT_GT(inserted.CountDifferent(opened, header), 100);

    // The new column stands where the name column stood, the name one
    // further right.
    int nameIndex = -1, newField = -1;
    for (const Column& c : part.columns)
        if (c.field == 14) nameIndex = c.index;
    ASSERT_GT(nameIndex, 1);
    for (const Column& c : part.columns)
        if (c.index == nameIndex - 1) newField = c.field;
    ASSERT_GT(newField, 0);
    // The keys go to the table again.
    lumora.Click({NameX(part), part.rows[0].MidY()});
    lumora.Key("Escape");
    ASSERT_TRUE(lumora.Save());
    const fs::path saved = lumora.Root() / "with-column.vxd";
    fs::copy_file(file, saved, fs::copy_options::overwrite_existing);

    // The second double click takes it away again.
    lumora.DoubleClick(item->rect.Centre());
    EXPECT_EQ(WaitForSteps(lumora, steps + 2), steps + 2) << "one step more";
    part = lumora.Part(0);
    EXPECT_EQ(part.columns.size(), columns);
    EXPECT_FALSE(HasField(part, newField));
    item = ItemNamed(lumora, text);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->checked) << "plain again";
    lumora.Screenshot("field-palette-removed");

    // Each undo takes one back, and the palette's marks follow.
    lumora.Click({NameX(part), part.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.Key("ctrl+z");
    EXPECT_EQ(WaitForSteps(lumora, steps + 1), steps + 1);
    EXPECT_TRUE(HasField(lumora.Part(0), newField));
    item = ItemNamed(lumora, text);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->checked);
    lumora.Key("ctrl+z");
    EXPECT_EQ(WaitForSteps(lumora, steps), steps);
    EXPECT_FALSE(HasField(lumora.Part(0), newField));
    lumora.Screenshot("field-palette-undone");
    lumora.Kill();

    // The file saved with the column shows it when it is opened again.
    Program again(screen, "field-palette-again");
    ASSERT_TRUE(again.Start(saved));
    part = again.Part(0);
    EXPECT_EQ(part.columns.size(), columns + 1);
    EXPECT_TRUE(HasField(part, newField));
    again.Screenshot("field-palette-reopened");
    again.Kill();
}

// A right double click on a plain field adds its column in one step; on a
// field the table shows already it adds nothing (a left one would take the
// column away).
TEST(InsertPalettesWindow, ARightDoubleClickOnAFieldOnlyInsertsIt) {
    Screen screen(1600, 1000);
    Program lumora(screen, "field-palette-right");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    ASSERT_EQ(part.type, 1);
    ASSERT_FALSE(part.rows.empty());
    const size_t columns = part.columns.size();
    lumora.Click({NameX(part), part.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.Click(lumora.RibbonButton(32783).rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CInsertFieldDlg"));
    std::vector<TreeItem> items = FieldItems(lumora);
    auto selected = std::find_if(items.begin(), items.end(), [](const TreeItem& t) { return t.selected; });
    ASSERT_NE(selected, items.end());
    auto plain = std::find_if(selected, items.end(), [&](const TreeItem& t) {
        return t.depth == selected->depth && !t.checked && t.rect.h > 0;
    });
    ASSERT_NE(plain, items.end());
    const std::wstring text = plain->text;

    lumora.DoubleClick(plain->rect.Centre(), 3);
    EXPECT_EQ(WaitForSteps(lumora, steps + 1), steps + 1) << "one step";
    EXPECT_EQ(lumora.Part(0).columns.size(), columns + 1);
    auto item = ItemNamed(lumora, text);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->checked) << "the field is bold now";
    lumora.Screenshot("field-palette-right-inserted");

    // Again on the same, now shown, field: nothing. Then on another plain
    // field, whose step tells that the one before was taken too.
    items = FieldItems(lumora);
    auto other = std::find_if(items.begin(), items.end(),
                              [&](const TreeItem& t) { return t.depth > 0 && !t.checked && t.rect.h > 0; });
    ASSERT_NE(other, items.end());
    const std::wstring otherText = other->text;
    screen.WaitPastDoubleClick();
    lumora.DoubleClick(item->rect.Centre(), 3);
    screen.WaitPastDoubleClick();
    lumora.DoubleClick(other->rect.Centre(), 3);
    EXPECT_EQ(WaitForSteps(lumora, steps + 2), steps + 2);
    EXPECT_EQ(lumora.Part(0).columns.size(), columns + 2) << "the shown field got no second column";
    item = ItemNamed(lumora, text);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->checked) << "still shown";
    item = ItemNamed(lumora, otherText);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->checked);
    lumora.Kill();
}

// The units of a task's assignment of a resource code in a saved file; -1
// when the task has none.
double SavedUnits(const fs::path& file, const std::wstring& task, const std::wstring& code) {
    auto doc = ReadDocument(file);
    CTask* t = doc ? TaskNamed(*doc, task) : nullptr;
    if (!t) return -2;
    double units = -1;
    t->ForEachAssignment([&](CRes* r) {
        if (r->Code == code) units = r->Plan.Pcs;
    });
    return units;
}

// Opens a palette from a task row's menu by its key.
void OpenFromCellMenu(Program& lumora, Point cell, const std::string& key) {
    lumora.Click(cell, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key(key);
}

// The main window takes the keys again without a click into the table.
void FocusFrame(Program& lumora) { lumora.Click(lumora.RibbonTab(L"Home").rect.Centre()); }

TEST(InsertPalettesWindow, ResourcePaletteGivesThreeTasksAResourceInOneStepAndKeepsItsOrder) {
    Screen screen(1600, 1000);
    Program lumora(screen, "resource-palette");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    const int x = NameX(part);
    ASSERT_GE(part.rows.size(), 3u);
    std::vector<std::wstring> names;
    std::vector<double> before;
    for (int k = 0; k < 3; ++k) {
        names.push_back(part.rows[static_cast<size_t>(k)].name);
        before.push_back(SavedUnits(file, names.back(), L"STL"));
    }
    ASSERT_EQ(std::count(before.begin(), before.end(), -1.0), 2) << "one of the three has steel fixers";

    OpenFromCellMenu(lumora, {x, part.rows[0].MidY()}, "u");
    ASSERT_TRUE(lumora.WaitForWindow("CInsertResourceDlg"));
    auto items = lumora.TreeItems("boldtree InsertResourcePaletteTree");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, L"CAR (Carpenters)");
    EXPECT_TRUE(items[0].checked) << "the current task's resource is bold";
    EXPECT_FALSE(items[1].checked);
    lumora.Screenshot("resource-palette-open");

    // Three tasks chosen, a double click on steel fixers.
    lumora.Click({x, part.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.Key("shift+Down");
    lumora.Key("shift+Down");
    lumora.DoubleClick(items[1].rect.Centre());
    EXPECT_EQ(WaitForSteps(lumora, steps + 1), steps + 1) << "one step for three tasks";
    lumora.Screenshot("resource-palette-given");
    FocusFrame(lumora);
    ASSERT_TRUE(lumora.Save());
    for (int k = 0; k < 3; ++k) {
        const double units = SavedUnits(file, names[static_cast<size_t>(k)], L"STL");
        if (before[static_cast<size_t>(k)] < 0) EXPECT_GE(units, 0) << names[static_cast<size_t>(k)];
        else EXPECT_EQ(units, before[static_cast<size_t>(k)] + 1) << names[static_cast<size_t>(k)];
    }

    // Remove takes the unit back: each task as it was.
    const auto remove = lumora.FindControl("CInsertResourceDlg", 1007);
    ASSERT_TRUE(remove);
    lumora.Click(remove->rect.Centre());
    EXPECT_EQ(WaitForSteps(lumora, steps + 2), steps + 2);
    FocusFrame(lumora);
    ASSERT_TRUE(lumora.Save());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(SavedUnits(file, names[static_cast<size_t>(k)], L"STL"), before[static_cast<size_t>(k)]) << k;
    lumora.Key("ctrl+z");
    EXPECT_EQ(WaitForSteps(lumora, steps + 1), steps + 1);
    lumora.Key("ctrl+z");
    EXPECT_EQ(WaitForSteps(lumora, steps), steps) << "one undo step each";

    // The tree's menu: name first.
    items = lumora.TreeItems("boldtree InsertResourcePaletteTree");
    ASSERT_EQ(items.size(), 3u);
    lumora.Click(items[0].rect.Centre(), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("resource-palette-order-menu");
    for (int k = 0; k < 4; ++k) lumora.Key("Down");
    lumora.Key("Return");
    items = lumora.TreeItems("boldtree InsertResourcePaletteTree");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, L"Carpenters (CAR)");
    lumora.Screenshot("resource-palette-by-name");
    FocusFrame(lumora);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);

    // The order comes back with the program.
    ASSERT_TRUE(lumora.Start(file));
    part = lumora.Part(0);
    OpenFromCellMenu(lumora, {NameX(part), part.rows[0].MidY()}, "u");
    ASSERT_TRUE(lumora.WaitForWindow("CInsertResourceDlg"));
    items = lumora.TreeItems("boldtree InsertResourcePaletteTree");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, L"Carpenters (CAR)");
    lumora.Screenshot("resource-palette-restarted");
    lumora.Kill();
}

TEST(InsertPalettesWindow, TaskPaletteAddsATaskOfThePoolAndMovesTheRowDown) {
    Screen screen(1600, 1000);
    Program lumora(screen, "task-palette");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const int steps = lumora.State().undo;
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    const int tasks = doc->GetProject(0)->Tasks.GetSize();
    auto pooled = [](CVexoDoc& d) {
        int n = 0;
        CTaskArray& list = d.GetProject(0)->Tasks;
        for (int i = 0; i < list.GetSize(); ++i)
            if (auto* t = dynamic_cast<CTask*>(list.GetAt(i)); t && t->Code == L"CO") ++n;
        return n;
    };
    const int concrete = pooled(*doc);
    PartInfo part = lumora.Part(0);
    const int x = NameX(part);
    ASSERT_GE(part.rows.size(), 3u);
    const std::wstring third = part.rows[2].name;
    lumora.Click({x, part.rows[2].MidY()});
    lumora.Key("Escape");
    OpenFromCellMenu(lumora, {x, part.rows[2].MidY()}, "k");
    ASSERT_TRUE(lumora.WaitForWindow("CInsertTaskDlg"));
    auto items = lumora.TreeItems("boldtree InsertTaskPaletteTree");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].text, L"CO (Concrete)");
    const Image before = lumora.Screenshot("task-palette-open");

    lumora.DoubleClick(items[2].rect.Centre());
    EXPECT_EQ(WaitForSteps(lumora, steps + 1), steps + 1);
    part = lumora.Part(0);
    EXPECT_EQ(part.currentRow, 3) << "the current row moved one down";
    ASSERT_GE(part.rows.size(), 4u);
    EXPECT_EQ(part.rows[3].name, third) << "below the new task";
    const Image after = lumora.Screenshot("task-palette-inserted");
    EXPECT_GT(after.CountDifferent(before, part.grid), 200) << "the table painted the new row";
    FocusFrame(lumora);
    ASSERT_TRUE(lumora.Save());
    doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    CTaskArray& saved = doc->GetProject(0)->Tasks;
    ASSERT_EQ(saved.GetSize(), tasks + 1);
    EXPECT_EQ(pooled(*doc), concrete + 1) << "a new task with the pool's code";
    lumora.Key("ctrl+z");
    EXPECT_EQ(WaitForSteps(lumora, steps), steps);
    EXPECT_EQ(lumora.Part(0).rowCount, part.rowCount - 1);
    lumora.Kill();
}

// The resources column, added from the field palette: a double click on a
// task's resources cell opens the resource palette for that task.
TEST(InsertPalettesWindow, ADoubleClickOnAResourcesCellOpensTheResourcePalette) {
    Screen screen(1600, 1000);
    Program lumora(screen, "resources-cell");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    constexpr int kResources = 23;
    PartInfo part = lumora.Part(0);
    ASSERT_FALSE(HasField(part, kResources));
    lumora.Click({NameX(part), part.rows[1].MidY()});
    lumora.Key("Escape");
    lumora.Click(lumora.RibbonButton(32783).rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("CInsertFieldDlg"));
    // From the selected name field down the tree by keys to the resources
    // field (captioned "Assignments"); Enter adds its column.
    std::vector<TreeItem> items = FieldItems(lumora);
    auto selected = std::find_if(items.begin(), items.end(), [](const TreeItem& t) { return t.selected; });
    ASSERT_NE(selected, items.end());
    lumora.Click(selected->rect.Centre());
    bool found = false;
    for (int k = 0; k < 120 && !found; ++k) {
        lumora.Key("Down");
        for (const TreeItem& t : FieldItems(lumora)) {
            if (!t.selected) continue;
            // A group heading opens with the right arrow.
            if (t.depth == 0) lumora.Key("Right");
            found = t.depth == 1 && t.text == L"Assignments";
        }
    }
    ASSERT_TRUE(found) << "the resources field is listed";
    lumora.Screenshot("resources-cell-field");
    lumora.Key("Return");
    part = lumora.Part(0);
    ASSERT_TRUE(HasField(part, kResources));
    int x = -1;
    for (const Column& c : part.columns)
        if (c.field == kResources) x = c.x + c.w / 2;
    ASSERT_GT(x, part.grid.x);
    lumora.DoubleClick({x, part.rows[1].MidY()});
    ASSERT_TRUE(lumora.WaitForWindow("CInsertResourceDlg")) << "the resource palette opens";
    items = lumora.TreeItems("boldtree InsertResourcePaletteTree");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[1].checked) << "the second task's steel fixers are bold";
    EXPECT_FALSE(items[0].checked);
    lumora.Screenshot("resources-cell-palette");
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
