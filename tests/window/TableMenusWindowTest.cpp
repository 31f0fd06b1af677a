// The table's routed commands and context menus in the real program: the
// ribbon's Copy and Paste act on the active table (one step, undone by
// Ctrl+Z), a right click on a task row opens its cell menu, one on the
// header the header menu, whose "Hide columns" hides the column.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "AppMenuFiles.h"
#include "MenuMessages.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return -1;
}


TEST(TableMenusWindow, RibbonEditCommandsAndTheContextMenusAct) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-menus");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    auto before = ReadDocument(file);
    ASSERT_TRUE(before);
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    ASSERT_GE(part.rows.size(), 2u);
    const int x = NameX(part);
    ASSERT_GT(x, part.grid.x);
    const int rows = part.rowCount;

    // The ribbon's Copy on two selected names, its Paste under the last row.
    lumora.Click({x, part.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.Key("shift+Down");
    const RibbonElement copy = lumora.RibbonButton(57634);
    ASSERT_TRUE(copy.enabled);
    lumora.Click(copy.rect.Centre());
    EXPECT_EQ(ReadClipboard(screen.DisplayName()),
              ToUtf8(part.rows[0].name) + "\r\n" + ToUtf8(part.rows[1].name));
    EXPECT_EQ(lumora.State().undo, steps);
    const Row& last = part.rows.back();
    lumora.Click({x, last.MidY() + last.h});
    lumora.Key("Escape");
    const RibbonElement paste = lumora.RibbonButton(57637);
    ASSERT_TRUE(paste.enabled);
    lumora.Click(paste.rect.Centre());
    EXPECT_EQ(lumora.Part(0).rowCount, rows + 2) << "two new tasks";
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    lumora.Screenshot("table-menus-ribbon-paste");
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    EXPECT_EQ(lumora.Part(0).rowCount, rows);

    // A right click on a task row: its cell menu; Escape leaves it.
    part = lumora.Part(0);
    lumora.Click({x, part.rows[1].MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("table-menus-cell-menu");
    lumora.Key("Escape");
    EXPECT_EQ(lumora.State().undo, steps);

    // A right click on a column's header: the header menu; "Hide columns"
    // (its key H) hides that column.
    ASSERT_GE(part.columns.size(), 4u);
    const Column hidden = part.columns[2];
    const size_t shown = part.columns.size();
    lumora.Click({hidden.x + hidden.w / 2, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("table-menus-header-menu");
    lumora.Key("h");
    part = lumora.Part(0);
    lumora.Screenshot("table-menus-column-hidden");
    EXPECT_LE(part.columns.size(), shown);
    bool stillShown = false;
    for (const Column& c : part.columns)
        if (c.field == hidden.field) stillShown = true;
    EXPECT_FALSE(stillShown) << "the column of field " << hidden.field << " is hidden";
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one layout step";
    lumora.Key("ctrl+z");
    part = lumora.Part(0);
    lumora.Screenshot("table-menus-column-back");
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_EQ(part.columns.size(), shown);
    EXPECT_EQ(part.columns[2].field, hidden.field) << "the undo shows the column again in its place";
    ASSERT_TRUE(lumora.Save());
    auto after = ReadDocument(file);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->GetProject(0)->Tasks.GetSize(), before->GetProject(0)->Tasks.GetSize());
    EXPECT_EQ(lumora.Close(), 0);
}

std::wstring SavedFieldName(const fs::path& file, int field) {
    auto doc = ReadDocument(file);
    std::wstring name;
    if (doc) doc->GetProject(0)->Tasks.GetFieldName(field, name);
    return name;
}

// The header menu's "Rename field" on the name column: the typed name is the
// field's in the saved file, one step that Ctrl+Z takes back.
TEST(TableMenusWindow, RenameFieldFromTheHeaderMenuIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-menus-rename");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    ASSERT_TRUE(lumora.Save());
    const std::wstring was = SavedFieldName(file, 14);
    ASSERT_FALSE(was.empty());
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    ASSERT_FALSE(part.rows.empty());
    const int x = NameX(part);
    ASSERT_GT(x, part.grid.x);

    lumora.Click({x, part.rows[0].MidY()});
    lumora.Key("Escape");
    lumora.Click({x, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("table-menus-rename-menu");
    lumora.Key("r");
    ASSERT_TRUE(lumora.WaitForWindow("CFilterValueDlg")) << "the name is asked";
    lumora.Key("ctrl+a");
    lumora.Type("Work step");
    lumora.Screenshot("table-menus-rename-question");
    lumora.Key("Return");
    WaitUntil([&] { return lumora.State().undo != steps; });
    EXPECT_EQ(lumora.State().undo, steps + 1) << "one step";
    lumora.Screenshot("table-menus-renamed");
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedFieldName(file, 14), L"Work step");

    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.State().undo, steps);
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(SavedFieldName(file, 14), was);
    EXPECT_EQ(lumora.Close(), 0);
}

// Highlighting an item of the table's cell and header menus shows in the
// message bar what it does; the bar's own message comes back when the menu
// closes, and the item so found does what its text said.
TEST(TableMenusWindow, AHighlightedItemTellsInTheMessageBarWhatItDoes) {
    Screen screen(1600, 1000);
    Program lumora(screen, "table-menu-help");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    const int steps = lumora.State().undo;
    PartInfo part = lumora.Part(0);
    ASSERT_GE(part.rows.size(), 2u);
    const int x = NameX(part);
    ASSERT_GT(x, part.grid.x);
    lumora.Click({x, part.rows[1].MidY()});
    lumora.Key("Escape");
    const std::wstring idle = lumora.State().message;

    // The cell menu: a first-level item and one inside a submenu.
    lumora.Click({x, part.rows[1].MidY()}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    std::vector<std::wstring> seen;
    auto list = [&] {
        std::string out;
        for (const std::wstring& m : seen) out += "[" + ToUtf8(m) + "] ";
        return out;
    };
    EXPECT_TRUE(HighlightByMessage(lumora, L"Deletes the selected rows", seen)) << list();
    lumora.Screenshot("table-menu-help-0-cell");
    EXPECT_TRUE(HighlightByMessage(lumora, L"Selects every cell of the table", seen)) << list();
    lumora.Key("Escape");
    lumora.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().message == idle; }))
        << "the message comes back: " << ToUtf8(lumora.State().message);
    EXPECT_EQ(lumora.State().undo, steps) << "highlighting records nothing";

    // The header menu of the name column: its column item moves the column
    // one place to the right, one layout step.
    size_t nameAt = 0;
    for (size_t k = 0; k < part.columns.size(); ++k)
        if (part.columns[k].field == 14) nameAt = k;
    ASSERT_LT(nameAt + 1, part.columns.size());
    const int rightOfName = part.columns[nameAt + 1].field;
    lumora.Click({x, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    seen.clear();
    ASSERT_TRUE(HighlightByMessage(lumora, L"Moves the selected columns one place to the right", seen)) << list();
    lumora.Screenshot("table-menu-help-1-header");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "one step";
    part = lumora.Part(0);
    ASSERT_LT(nameAt + 1, part.columns.size());
    EXPECT_EQ(part.columns[nameAt].field, rightOfName);
    EXPECT_EQ(part.columns[nameAt + 1].field, 14) << "the name column is one place to the right";
    lumora.Screenshot("table-menu-help-2-moved");
    lumora.Key("ctrl+z");
    ASSERT_TRUE(WaitUntil([&] { return lumora.State().undo == steps; }));
    EXPECT_EQ(lumora.Part(0).columns[nameAt].field, 14) << "Ctrl+Z puts it back";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(lumora.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
