// The sheets of a part's table: adding, copying, removing, moving and
// renaming them, each one layout step that undo takes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SamplePart.h"
#include "document/VexoDoc.h"
#include "platform/Resources.h"
#include "views/grid/GridColumn.h"
#include "views/viewpart/ViewPartCore.h"

namespace lumora::test {
namespace {

struct SheetPart : SamplePart {
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> out;
        CArrayOfGridColumnArrays* sheets = part.Sheets();
        for (int i = 0; sheets && i < sheets->GetSize(); ++i) out.push_back(sheets->GetAt(i).Name);
        return out;
    }
    // Three sheets named A, B, C.
    void ThreeSheets() {
        CArrayOfGridColumnArrays& sheets = *part.Sheets();
        while (sheets.GetSize() < 3) table.InsertDefaultSheet(sheets.GetSize(), L"");
        const wchar_t* names[] = {L"A", L"B", L"C"};
        for (int i = 0; i < 3; ++i) sheets.GetAt(i).Name = names[i];
    }
    int Current() { return table.GetLayout().CurrentSheet; }
    void Undo() { doc.Undo(); }
    // The steps done (an undone one waits for redo on the stack).
    int Steps() { return doc.UndoPosition + 1; }
};

using Names = std::vector<std::wstring>;

TEST(ViewPartSheets, MovingASheetPutsItWhereItIsDroppedAndOutsideTheListChangesNothing) {
    SheetPart p;
    p.ThreeSheets();
    // Sheet 0 dropped behind sheet 2: 1, 2, 0.
    EXPECT_TRUE(p.part.MoveTableLayout(0, 2));
    EXPECT_EQ(p.Names(), (Names{L"B", L"C", L"A"}));
    EXPECT_TRUE(p.part.MoveTableLayout(2, 0));
    EXPECT_EQ(p.Names(), (Names{L"A", L"B", L"C"}));
    // A far target is clamped to the last place; a source outside the list
    // is refused.
    EXPECT_TRUE(p.part.MoveTableLayout(0, 99));
    EXPECT_EQ(p.Names(), (Names{L"B", L"C", L"A"}));
    EXPECT_FALSE(p.part.MoveTableLayout(3, 0));
    EXPECT_FALSE(p.part.MoveTableLayout(-1, 0));
    EXPECT_EQ(p.Names(), (Names{L"B", L"C", L"A"}));
}

TEST(ViewPartSheets, EachSheetCommandIsOneLayoutStep) {
    SheetPart p;
    p.ThreeSheets();
    int steps = p.Steps();
    // Added in front of the current sheet, and current.
    p.table.GetLayout().CurrentSheet = 1;
    ASSERT_TRUE(p.part.RunPartCommand(33111));
    ASSERT_EQ(p.Names().size(), 4u);
    EXPECT_EQ(p.Names()[0], L"A");
    EXPECT_EQ(p.Names()[2], L"B");
    EXPECT_EQ(p.Current(), 1);
    EXPECT_EQ(p.Steps(), ++steps);
    p.Undo();
    --steps;
    EXPECT_EQ(p.Names(), (Names{L"A", L"B", L"C"}));

    // A copy keeps the name and stands in front.
    p.table.GetLayout().CurrentSheet = 2;
    p.part.RunPartCommand(33113);
    EXPECT_EQ(p.Names(), (Names{L"A", L"B", L"C", L"C"}));
    EXPECT_EQ(p.Steps(), steps + 1);
    p.Undo();

    // Moves: right from the last and left from the first do nothing.
    p.table.GetLayout().CurrentSheet = 2;
    p.part.RunPartCommand(33115);
    p.table.GetLayout().CurrentSheet = 0;
    p.part.RunPartCommand(33114);
    EXPECT_EQ(p.Names(), (Names{L"A", L"B", L"C"}));
    EXPECT_EQ(p.Steps(), steps);
    p.part.RunPartCommand(33115);
    EXPECT_EQ(p.Names(), (Names{L"B", L"A", L"C"}));
    EXPECT_EQ(p.Current(), 1);
    EXPECT_EQ(p.Steps(), ++steps);

    // Removing takes the current one; the one before it becomes current.
    p.part.RunPartCommand(33112);
    EXPECT_EQ(p.Names(), (Names{L"B", L"C"}));
    EXPECT_EQ(p.Current(), 0);
    EXPECT_EQ(p.Steps(), ++steps);
    p.Undo();
    EXPECT_EQ(p.Names(), (Names{L"B", L"A", L"C"}));
}

TEST(ViewPartSheets, TheViewTabRowsIdsAddRemoveAndRenameSheetsOfThePartThatIsTheTarget) {
    struct Case {
        int id;
        Names after;
        int current;
    };
    // From A, B, C with B current.
    const Case cases[] = {
        {32826, {L"A", LoadResText(32780), L"B", L"C"}, 1},  // in front of the current one
        {32827, {L"A", L"C"}, 0},
        {32838, {L"A", L"Plan", L"C"}, 1},
    };
    for (const Case& c : cases) {
        SheetPart p;
        p.ThreeSheets();
        p.part.SheetNameQuestion = [](std::wstring& name) {
            name = L"Plan";
            return true;
        };
        p.table.GetLayout().CurrentSheet = 1;
        const int steps = p.Steps();
        bool enabled = false, checked = false;
        ASSERT_TRUE(p.part.UpdatePartCommand(c.id, enabled, checked)) << c.id;
        EXPECT_TRUE(enabled) << c.id;
        ASSERT_TRUE(p.part.RunPartCommand(c.id)) << c.id;
        EXPECT_EQ(p.Names(), c.after) << c.id;
        EXPECT_EQ(p.Current(), c.current) << c.id;
        EXPECT_EQ(p.Steps(), steps + 1) << c.id;
        p.Undo();
        EXPECT_EQ(p.Names(), (Names{L"A", L"B", L"C"})) << c.id;
    }
    // The delete id greys with one sheet, as 33112 does.
    SheetPart one;
    bool enabled = true, checked = false;
    ASSERT_TRUE(one.part.UpdatePartCommand(32827, enabled, checked));
    EXPECT_FALSE(enabled);
}

TEST(ViewPartSheets, ASingleSheetStaysAndANameMustNotBeEmpty) {
    SheetPart p;
    ASSERT_EQ(p.part.GetSheetCount(), 1);
    bool enabled = true, checked = false;
    ASSERT_TRUE(p.part.UpdatePartCommand(33112, enabled, checked));
    EXPECT_FALSE(enabled) << "one sheet greys remove";
    const int steps = p.Steps();
    p.part.RunPartCommand(33112);
    EXPECT_EQ(p.part.GetSheetCount(), 1);

    const std::wstring before = p.Names()[0];
    p.part.SheetNameQuestion = [](std::wstring& name) {
        name.clear();
        return true;
    };
    const int refusals = p.part.Refusals;
    p.part.RunPartCommand(33116);
    EXPECT_EQ(p.part.Refusals, refusals + 1) << "a message";
    EXPECT_EQ(p.Names()[0], before) << "the name kept";
    EXPECT_EQ(p.Steps(), steps);
    // A long name is kept whole; Cancel changes nothing.
    const std::wstring longName(300, L'x');
    p.part.SheetNameQuestion = [&](std::wstring& name) {
        name = longName;
        return true;
    };
    p.part.RunPartCommand(33116);
    EXPECT_EQ(p.Names()[0], longName);
    EXPECT_EQ(p.Steps(), steps + 1);
    p.part.SheetNameQuestion = [](std::wstring& name) {
        name = L"other";
        return false;
    };
    p.part.RunPartCommand(33116);
    EXPECT_EQ(p.Names()[0], longName);
    p.Undo();
    EXPECT_EQ(p.Names()[0], before);
}

}  // namespace
}  // namespace lumora::test
