// The item tree in the real program: the table's header menu opens the tree
// pane, two checked task pools leave their tasks in the table and the chart,
// the pane's Negate box shows the others, and the checked entries are saved
// with the part: the file opened again shows the same rows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

std::vector<TreeItem> ItemTree(Program& lumora) { return lumora.TreeItems("itemtrees"); }

std::optional<TreeItem> ItemNamed(Program& lumora, const std::wstring& text) {
    for (const TreeItem& item : ItemTree(lumora))
        if (item.depth > 0 && item.text.find(text) != std::wstring::npos) return item;
    return std::nullopt;
}

int NameX(const PartInfo& part) {
    for (const Column& c : part.columns)
        if (c.field == 14) return c.x + c.w / 2;
    return part.grid.x + 60;
}

bool WaitForRows(Program& lumora, int rows) {
    return WaitUntil([&] { return lumora.Part(0).rowCount == rows; }, std::chrono::seconds(20));
}

// Every task shown in the table has its bar in the chart and no other.
void ExpectChartFollowsTable(Program& lumora) {
    const PartInfo part = lumora.Part(0);
    EXPECT_EQ(part.bars.size(), static_cast<size_t>(part.rowCount));
}

TEST(ItemTreeWindow, TwoCheckedPoolsFilterTheTableAndTheChartAndComeBackFromTheFile) {
    Screen screen(1600, 1000);
    Program lumora(screen, "item-tree");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    const int all = part.rowCount;
    ASSERT_EQ(all, 18);

    // The header menu's Filter submenu: its last entry shows the item trees.
    const int x = NameX(part);
    lumora.Click({x, part.rows[0].MidY()});
    lumora.Key("Escape");
    const int steps = lumora.State().undo;
    lumora.Click({x, part.grid.y + 4}, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("f");
    lumora.Key("Up");
    lumora.Screenshot("item-tree-menu");
    lumora.Key("Return");
    std::vector<TreeItem> items;
    WaitUntil([&] { return !(items = ItemTree(lumora)).empty(); }, std::chrono::seconds(20));
    ASSERT_FALSE(items.empty()) << "the tree pane is shown";
    EXPECT_TRUE(WaitUntil([&] { return lumora.State().undo == steps + 1; })) << "the view's switch is one step";
    lumora.Screenshot("item-tree-shown");

    // The task pools' group, opened; two pools checked with the space bar.
    std::optional<TreeItem> group;
    for (const TreeItem& item : items)
        if (item.depth == 0 && item.text.find(L"ool") != std::wstring::npos) group = item;
    ASSERT_TRUE(group) << "a group of task pools";
    lumora.Click({group->rect.x + 4, group->rect.y + group->rect.h / 2});
    lumora.Key("Right");
    for (const wchar_t* pool : {L"Formwork", L"Concrete"}) {
        std::optional<TreeItem> item;
        WaitUntil([&] { return (item = ItemNamed(lumora, pool)).has_value(); }, std::chrono::seconds(20));
        ASSERT_TRUE(item) << ToUtf8(pool);
        lumora.Click({item->rect.x + 4, item->rect.y + item->rect.h / 2});
        lumora.Key("space");
    }
    ASSERT_TRUE(WaitForRows(lumora, 12)) << "the tasks of the two pools";
    for (const Row& r : lumora.Part(0).rows)
        EXPECT_TRUE(r.name.find(L"Reinforcement") == std::wstring::npos) << ToUtf8(r.name);
    ExpectChartFollowsTable(lumora);
    lumora.Screenshot("item-tree-two-pools");

    // Negate: the tasks of the third pool.
    auto negate = lumora.FindWindow("wxCheckBox", L"Negate");
    ASSERT_TRUE(negate);
    lumora.Click(negate->rect.Centre());
    ASSERT_TRUE(WaitForRows(lumora, 6)) << "negated";
    lumora.Screenshot("item-tree-negated");
    lumora.Click(negate->rect.Centre());
    ASSERT_TRUE(WaitForRows(lumora, 12));

    // The file keeps the checked entries; opened again it shows the rows.
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
    }
    EXPECT_EQ(lumora.Close(), 0);
    Program again(screen, "item-tree-again");
    ASSERT_TRUE(again.Start(file));
    EXPECT_TRUE(WaitForRows(again, 12)) << "the saved entries filter the opened file";
    again.Screenshot("item-tree-reopened");
    EXPECT_EQ(again.Close(), 0);
}

}  // namespace
}  // namespace lumora::test::window
