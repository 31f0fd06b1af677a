// A table cell's choices in the real program: the Code cell of a task opens
// the tree of task pools with the task's pool selected, and Ctrl+Down grows
// the table's rows by one undo step, which Ctrl+Z takes back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "WindowHarness.h"
#include "platform/Text.h"

namespace lumora::test::window {
namespace {

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

TEST(CellChoicesWindow, TheCodeCellListsThePoolsAndCtrlDownGrowsTheRows) {
    Screen screen(1600, 1000);
    Program lumora(screen, "cell-choices");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    const int codeX = ColumnX(part, 13), nameX = ColumnX(part, 14);
    ASSERT_GT(codeX, 0);
    ASSERT_GT(nameX, codeX) << "the name right of the code";
    const Row row = lumora.RowOf(L"Concrete B3");
    // The name cell, then one cell left: the code cell is current, and a
    // click into it opens its tree.
    lumora.Click({nameX, row.MidY()});
    lumora.Key("Left");
    lumora.Click({codeX, row.MidY()});
    const std::vector<TreeItem> items = lumora.TreeItems();
    lumora.Screenshot("cell-choices-code-tree");
    ASSERT_EQ(items.size(), 3u) << "the sample's three task pools";
    int selected = 0;
    for (const TreeItem& t : items) {
        EXPECT_FALSE(t.checked) << "a pool is chosen, not checked";
        if (t.selected) {
            ++selected;
            EXPECT_NE(t.text.find(L"CO"), std::wstring::npos) << "the task's own pool";
        }
    }
    EXPECT_EQ(selected, 1);
    lumora.Key("Escape");
    EXPECT_TRUE(lumora.TreeItems().empty());
    EXPECT_EQ(lumora.State().undo, 0) << "looking changes nothing";

    // Ctrl+Down: every row two pixels (times the scale) higher, one step.
    const int before = lumora.RowOf(L"Concrete B3").h;
    lumora.Key("ctrl+Down");
    const int after = lumora.RowOf(L"Concrete B3").h;
    lumora.Screenshot("cell-choices-rows-grown");
    EXPECT_GT(after, before);
    EXPECT_EQ(lumora.State().undo, 1) << "one step";
    lumora.Key("ctrl+z");
    EXPECT_EQ(lumora.RowOf(L"Concrete B3").h, before) << "undo gives the height back";
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
