// Folding in a view part over the sample's tasks: the outline down to a
// level, everything open again, one row at a time, and group headings.
#include <gtest/gtest.h>

#include "SamplePart.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/gui/KeyboardState.h"
#include "views/grid/GridRow.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {
namespace {

// The sample's first three tasks as an outline: 0 over 1 over 2.
struct FoldPart : SamplePart {
    FoldPart() {
        CHierArray& tasks = doc.GetProject(0)->Tasks;
        t0 = dynamic_cast<CBaseHier*>(tasks.GetAt(0));
        t1 = dynamic_cast<CBaseHier*>(tasks.GetAt(1));
        t2 = dynamic_cast<CBaseHier*>(tasks.GetAt(2));
        EXPECT_TRUE(tasks.SetParent(t0, t1, true));
        EXPECT_TRUE(tasks.SetParent(t0, t2, true));
        EXPECT_TRUE(tasks.SetParent(t1, t2, true));
        part.RefreshGrid();
        all = table.GetRowCount();
    }
    int Rows() { return table.GetRowCount(); }
    int RowOf(const CBaseData* e) {
        for (int r = 0; r < table.GetRowCount(); ++r)
            if (table.GetRowObject(r) == e) return r;
        return -1;
    }
    CBaseHier *t0 = nullptr, *t1 = nullptr, *t2 = nullptr;
    int all = 0;
};

TEST(ViewPartFold, LevelsShowTheOutlineDownToThemAndExpandAllOpensEverything) {
    FoldPart f;
    ASSERT_EQ(f.t2->Level, 2);
    // Level 0: the roots alone.
    f.part.CollapseToLevel(0);
    EXPECT_EQ(f.Rows(), f.all - 2);
    for (int r = 0; r < f.Rows(); ++r) EXPECT_EQ(dynamic_cast<CBaseHier*>(f.table.GetRowObject(r))->Level, 0) << r;
    EXPECT_TRUE(f.t0->IsCollapsed);
    EXPECT_TRUE(f.part.ContainsElementId(f.t0));
    // Level 1: the roots and their children.
    f.part.CollapseToLevel(1);
    EXPECT_EQ(f.Rows(), f.all - 1);
    EXPECT_FALSE(f.t0->IsCollapsed);
    EXPECT_FALSE(f.part.ContainsElementId(f.t0));
    EXPECT_TRUE(f.t1->IsCollapsed);
    // Everything open, the list of folded keys empty.
    EXPECT_TRUE(f.part.RunPartCommand(32867));
    EXPECT_EQ(f.Rows(), f.all);
    EXPECT_TRUE(f.part.CollapsedKeys().empty());
    CHierArray& tasks = f.doc.GetProject(0)->Tasks;
    for (int i = 0; i < tasks.GetSize(); ++i) EXPECT_FALSE(dynamic_cast<CBaseHier*>(tasks.GetAt(i))->IsCollapsed) << i;
    // The level commands are the part's: 32868 is level 0.
    EXPECT_TRUE(f.part.RunPartCommand(32868));
    EXPECT_EQ(f.Rows(), f.all - 2);
}

TEST(ViewPartFold, ARowFoldsAndOpensAndTheSelectedRowsFoldTogether) {
    FoldPart f;
    f.part.CollapseRow(f.RowOf(f.t0));
    EXPECT_EQ(f.Rows(), f.all - 2);
    f.table.CurrentRow = f.RowOf(f.t0);
    EXPECT_TRUE(f.part.IsRowCollapsed(f.table.CurrentRow));
    f.part.ExpandRow(f.RowOf(f.t0));
    EXPECT_EQ(f.Rows(), f.all);
    EXPECT_FALSE(f.part.IsRowCollapsed(f.table.CurrentRow));
    // 32800 folds the current row's element, 32799 opens it.
    f.table.ClearSelection(true);
    f.table.CurrentRow = f.RowOf(f.t1);
    EXPECT_TRUE(f.part.RunPartCommand(32800));
    EXPECT_EQ(f.Rows(), f.all - 1);
    f.table.CurrentRow = f.RowOf(f.t1);
    EXPECT_TRUE(f.part.RunPartCommand(32799));
    EXPECT_EQ(f.Rows(), f.all);
}

TEST(ViewPartFold, GroupHeadingsFoldOnceAndShiftOpensOnlyThem) {
    FoldPart f;
    CGridLayout& layout = f.table.GetLayout();
    layout.Keys[0].Field = TaskField::Code;
    f.part.RefreshGrid();
    ASSERT_TRUE(f.part.IsGrouped());
    int heading = -1;
    for (int r = 0; r < f.Rows() && heading < 0; ++r)
        if (f.table.GetRow(r)->IsGroupRow()) heading = r;
    ASSERT_GE(heading, 0);
    const int grouped = f.Rows();
    f.part.CollapseRow(heading);
    f.part.CollapseRow(heading);
    EXPECT_EQ(f.part.GroupHides.GetSize(), 1) << "a heading folded twice is hidden once";
    EXPECT_LT(f.Rows(), grouped);
    EXPECT_TRUE(f.part.IsRowCollapsed(heading));
    // Every heading of level 0 or deeper folds with the groups-only switch.
    f.part.CollapseToLevel(0, true);
    int headings = 0;
    for (int r = 0; r < f.Rows(); ++r) headings += f.table.GetRow(r)->IsGroupRow() ? 1 : 0;
    EXPECT_EQ(f.part.GroupHides.GetSize(), headings);
    EXPECT_EQ(f.Rows(), headings) << "only the headings stay";
    // With Shift held expand-all opens the headings and leaves the flags.
    f.t0->IsCollapsed = true;
    CScriptedKeyboardState keys;
    keys.Shift = true;
    SetKeyboardState(&keys);
    f.part.OnExpandAll();
    SetKeyboardState(nullptr);
    EXPECT_TRUE(f.part.GroupHides.IsEmpty());
    EXPECT_EQ(f.Rows(), grouped);
    EXPECT_TRUE(f.t0->IsCollapsed);
}

}  // namespace
}  // namespace lumora::test
