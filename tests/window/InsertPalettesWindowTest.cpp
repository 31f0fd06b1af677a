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
#include <thread>

#include "WindowHarness.h"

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
    for (int i = 0; i < 100 && now != steps; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = lumora.State().undo;
    }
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

}  // namespace
}  // namespace lumora::test::window
