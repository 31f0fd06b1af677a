// A table cell's choices in the real program: the Code cell of a task opens
// the tree of task pools with the task's pool selected, and Ctrl+Down grows
// the table's rows by one undo step, which Ctrl+Z takes back; the check
// trees of the resources and predecessors, and the resource columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "FieldPalette.h"
#include "TwoPartSample.h"
#include "TableColumns.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test::window {
namespace {

int ColumnX(const PartInfo& part, int field) {
    for (const Column& c : part.columns)
        if (c.field == field) return c.x + c.w / 2;
    return -1;
}

std::vector<std::wstring> AssignedCodes(CVexoDoc& doc, const std::wstring& task) {
    std::vector<std::wstring> codes;
    if (CTask* t = TaskNamed(doc, task))
        t->ForEachAssignment([&](CRes* r) { codes.push_back(r->Resource ? r->Resource->Code : r->Code); });
    std::sort(codes.begin(), codes.end());
    return codes;
}

// Opens the choice tree of the cell at (x, row): the first click makes the
// cell current, the second opens its tree. The second lands a few pixels
// beside the first, past the desktop's double-click distance (5), so that
// however soon it follows it stays a single click.
std::vector<TreeItem> OpenCellTree(Program& lumora, int x, const Row& row) {
    lumora.Click({x, row.MidY()});
    lumora.Click({x + 8, row.MidY()});
    std::vector<TreeItem> items;
    WaitUntil([&] { return !(items = lumora.TreeItems()).empty(); }, std::chrono::seconds(10));
    return items;
}

// Space on the item named `text` of the open tree switches its box.
void SwitchTreeItem(Program& lumora, const std::wstring& text) {
    for (const TreeItem& t : lumora.TreeItems())
        if (t.text.find(text) != std::wstring::npos) {
            lumora.Click(t.rect.Centre());
            lumora.Key("space");
            return;
        }
    ADD_FAILURE() << "no item " << ToUtf8(text);
}

TEST(CellChoicesWindow, TheCodeCellListsThePoolsAndCtrlDownGrowsTheRows) {
    Screen screen(1600, 1000);
    Program lumora(screen, "cell-choices");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    // The code cell current by the arrows, its column in sight: a click
    // into it opens its tree.
    const std::optional<Point> code = CellInSight(lumora, L"Concrete B3", 13);
    ASSERT_TRUE(code) << "the code column";
    lumora.Click(*code);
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

// The resources and predecessors columns, put into the table from the
// field palette, open check trees: the task's pools are checked, a switch
// adds or removes an assignment or adds a finish-start link, one step
// each; Ctrl+Z gives the assignment back. The data-type menu's resource
// columns show one column per resource pool in use.
TEST(CellChoicesWindow, CheckTreesSwitchAssignmentsAndLinksAndModeDShowsOneColumnPerPool) {
    Screen screen(1600, 1000);
    Program lumora(screen, "cell-trees");
    const fs::path file = lumora.CopyOfSample();
    ASSERT_TRUE(lumora.Start(file));
    PartInfo part = lumora.Part(0);
    lumora.Click({ColumnX(part, 14), lumora.RowOf(L"Concrete B3").MidY()});
    lumora.Key("Escape");
    // The palette lists the fields the table does not show yet: a table
    // that leads with the planner's columns shows the predecessors.
    std::vector<int> missing;
    for (int field : {23, 28})
        if (!ColumnOfField(part, field)) missing.push_back(field);
    ASSERT_FALSE(missing.empty());
    InsertTaskColumnsFromPalette(lumora, file, missing, {ColumnX(part, 14), lumora.RowOf(L"Concrete B3").MidY()});
    if (HasFatalFailure()) return;
    part = lumora.Part(0);
    lumora.Screenshot("cell-trees-columns");
    ASSERT_TRUE(ColumnOfField(part, 28)) << "the predecessors column";
    const int resX = ColumnX(part, 23);
    ASSERT_GT(resX, part.grid.x);
    ASSERT_LT(resX, part.grid.Right());
    int steps = lumora.State().undo;

    // The resources: the task's own pool checked; STL switched on.
    std::vector<TreeItem> items = OpenCellTree(lumora, resX, lumora.RowOf(L"Concrete B3"));
    lumora.Screenshot("cell-trees-resources");
    ASSERT_EQ(items.size(), 3u) << "the sample's three resource pools";
    for (const TreeItem& t : items) EXPECT_EQ(t.checked, t.text.find(L"CRN") != std::wstring::npos) << ToUtf8(t.text);
    SwitchTreeItem(lumora, L"STL");
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Key("Escape");
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(AssignedCodes(*saved, L"Concrete B3"), (std::vector<std::wstring>{L"CRN", L"STL"}));

    // Both checked now; unchecking the crane removes that assignment. The
    // last click was in the tree's popup, so this one pairs with none.
    lumora.Click({resX, lumora.RowOf(L"Concrete B3").MidY()});
    items = lumora.TreeItems();
    const int checked = static_cast<int>(std::count_if(items.begin(), items.end(), [](const TreeItem& t) { return t.checked; }));
    EXPECT_EQ(checked, 2) << "the task's two pools";
    lumora.Screenshot("cell-trees-two-pools");
    SwitchTreeItem(lumora, L"CRN");
    EXPECT_TRUE(WaitForSteps(lumora, steps + 2)) << "one step";
    lumora.Key("Escape");
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(AssignedCodes(*saved, L"Concrete B3"), (std::vector<std::wstring>{L"STL"}));
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1));
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(AssignedCodes(*saved, L"Concrete B3"), (std::vector<std::wstring>{L"CRN", L"STL"})) << "undo gives it back";
    steps = lumora.State().undo;

    // The predecessors: the two linked ones checked; Formwork B3 added.
    // Their column brought into sight, its cell not the current one.
    const std::optional<Point> pred = CellInSightNotCurrent(lumora, L"Concrete B3", 28);
    ASSERT_TRUE(pred) << "the predecessors column in sight";
    const int predX = pred->x;
    ASSERT_GT(predX, part.grid.x);
    ASSERT_LT(predX, part.grid.Right());
    items = OpenCellTree(lumora, predX, lumora.RowOf(L"Concrete B3"));
    lumora.Screenshot("cell-trees-predecessors");
    std::vector<std::wstring> preds;
    for (const TreeItem& t : items)
        if (t.checked) preds.push_back(t.text);
    ASSERT_EQ(preds.size(), 2u) << "Reinforcement B3 and Concrete B2";
    SwitchTreeItem(lumora, L"Formwork B3");
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << "one step";
    lumora.Key("Escape");
    ASSERT_TRUE(lumora.Save());
    saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    CTask* formwork = TaskNamed(*saved, L"Formwork B3");
    CTask* concrete = TaskNamed(*saved, L"Concrete B3");
    ASSERT_TRUE(formwork && concrete);
    const bool linked = std::any_of(concrete->Links.begin(), concrete->Links.end(), [&](const CLink* l) {
        return l->Pred == formwork && l->Succ == concrete && l->Type == LinkType::FinishStart;
    });
    EXPECT_TRUE(linked) << "a finish-start link from Formwork B3";
    steps = lumora.State().undo;

    // Resource columns from the data-type menu: its third entry from the end.
    const auto button = lumora.FindWindow("CVexoImageBtn", {}, [&](const WindowInfo& w) {
        return w.name == L"DataTypeButton" && part.rect.Contains(w.rect.Centre());
    });
    ASSERT_TRUE(button) << "the data-type button";
    lumora.Click(button->rect.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < 3; ++k) lumora.Key("Up");
    lumora.Key("Return");
    EXPECT_TRUE(WaitForSteps(lumora, steps + 1)) << "one layout step";
    part = lumora.Part(0);
    const auto elementColumns = std::count_if(part.columns.begin(), part.columns.end(), [](const Column& c) { return c.field < 0; });
    lumora.Screenshot("cell-trees-resource-columns");
    EXPECT_EQ(elementColumns, 3) << "one column per resource pool in use";
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForSteps(lumora, steps));
    part = lumora.Part(0);
    EXPECT_EQ(std::count_if(part.columns.begin(), part.columns.end(), [](const Column& c) { return c.field < 0; }), 0);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
