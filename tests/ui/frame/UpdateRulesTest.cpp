#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ui/ribbon/CommandRouter.h"

namespace lumora::test {
namespace {

using Facts = CCommandRouter::Facts;

// Everything holds: the document may be edited, no preview, an active part
// of a hierarchical type and an editable edit target of tasks.
Facts AllHold() {
    Facts f;
    f.Editable = true;
    f.ActivePart = f.Hierarchical = true;
    f.Target = f.TargetEditable = f.TargetOneCell = f.TargetPlainTable = true;
    f.TargetColumns = 5;
    f.TargetDataType = 1;
    f.PartCanMoveRows = true;
    return f;
}

TEST(UpdateRules, EachRowEnablesItsCommandByItsConditions) {
    struct Case {
        int id;
        std::function<void(Facts&)> change;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {33290, [](Facts&) {}, true},
        {33290, [](Facts& f) { f.Editable = false; }, false},
        {13150, [](Facts& f) { f.Editable = false; }, false},
        {32799, [](Facts&) {}, true},
        {32799, [](Facts& f) { f.PreviewShown = true; }, false},
        {32799, [](Facts& f) { f.Hierarchical = false; }, false},
        {34504, [](Facts& f) { f.PartInFormMode = true; }, false},
        // Without an edit target a row that needs one keeps the default.
        {33810, [](Facts& f) { f.Target = f.TargetEditable = false; }, true},
        {33810, [](Facts& f) { f.TargetEditable = false; }, false},
        {33982, [](Facts& f) { f.TargetOneCell = false; }, false},
        {32784, [](Facts& f) { f.TargetColumns = 2; }, false},
        {32784, [](Facts&) {}, true},
        {32783, [](Facts& f) { f.TargetPlainTable = false; }, false},
        // Moving rows: at once with the preview or without a part.
        {33646, [](Facts& f) { f.PartCanMoveRows = false; }, false},
        {33646, [](Facts& f) { f.PartCanMoveRows = false, f.PreviewShown = true; }, true},
        {33647, [](Facts& f) { f.PartCanMoveRows = false, f.ActivePart = false; }, true},
        {33647, [](Facts& f) { f.PartCanMoveRows = false, f.ProjectRowsInMulti = true; }, true},
        {33646, [](Facts& f) { f.Editable = false, f.PreviewShown = true; }, false},
        {34578, [](Facts& f) { f.TargetDataType = 4; }, false},
        {33271, [](Facts& f) { f = Facts{}; }, true},
        {1315, [](Facts& f) { f = Facts{}; }, true},
    };
    for (const Case& c : cases) {
        Facts f = AllHold();
        c.change(f);
        CCmdUI ui;
        ui.Enabled = !c.enabled;
        ASSERT_TRUE(CCommandRouter::ApplyUpdateRule(c.id, f, ui)) << c.id;
        EXPECT_EQ(ui.Enabled, c.enabled) << c.id;
    }
    CCmdUI ui;
    EXPECT_FALSE(CCommandRouter::ApplyUpdateRule(99999, AllHold(), ui)) << "no row, no state";
}

TEST(UpdateRules, CheckMarksAndMenuKeysComeWithTheirRows) {
    Facts f = AllHold();
    CCmdUI ui;
    f.MessageBarShown = true;
    CCommandRouter::ApplyUpdateRule(1998, f, ui);
    EXPECT_TRUE(ui.Checked);
    f.MessageBarShown = false;
    CCommandRouter::ApplyUpdateRule(1998, f, ui);
    EXPECT_FALSE(ui.Checked);
    f.PickedTask = true;
    CCommandRouter::ApplyUpdateRule(34578, f, ui);
    EXPECT_TRUE(ui.Checked && ui.Enabled);
    ASSERT_NE(CCommandRouter::FindUpdateRule(33691), nullptr);
    EXPECT_STREQ(CCommandRouter::FindUpdateRule(33691)->Key, L"ShowDuplicateViewInViewTabControl");
    EXPECT_STREQ(CCommandRouter::FindUpdateRule(32784)->Key, L"ShowHideFieldInTableHeaderPopup");
    // Each id stands in one row only.
    for (const auto& row : CCommandRouter::UpdateRules())
        for (int id = row.First; id <= row.Last; ++id) EXPECT_EQ(CCommandRouter::FindUpdateRule(id)->First, row.First) << id;
}

}  // namespace
}  // namespace lumora::test
