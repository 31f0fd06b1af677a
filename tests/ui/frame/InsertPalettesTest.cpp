// The main window's insert-field palette on a real frame: what it lists and
// marks, a column added or removed as one undo step each, and the inputs it
// refuses or clamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "../../document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskArray.h"
#include "ui/dialogs/InsertPalettes.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "views/CommandIds.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

constexpr int kName = 14;

struct FieldPalette : FrameWithViews {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        FrameWithViews::SetUp();
        BuildSampleProject(*doc);
        doc->SetRecalcFlag();
        doc->RefreshAfterChange(0, nullptr, 0);
        auto* view = dynamic_cast<CVexoView*>(frame->ClientView());
        ASSERT_NE(view, nullptr);
        part = view->GetActiveViewPart();
        ASSERT_NE(part, nullptr);
        part->RefreshGrid();
        grid = part->Grid;
        ASSERT_NE(grid, nullptr);
        doc->ClearUndoStack();
        grid->CurrentColumn = grid->FindColumnByField(kName);
        ASSERT_GT(grid->CurrentColumn, 0);
        frame->OnCommand(Cmd::InsertFieldDialog, 0);
        palette = frame->FieldPalette();
        ASSERT_NE(palette, nullptr);
        ASSERT_TRUE(palette->IsShown());
        ASSERT_EQ(palette->Target(), static_cast<CGridTable*>(grid));
    }
    std::vector<int> ColumnFields() {
        std::vector<int> out;
        for (int c = 1; c < grid->GetColumnCount(); ++c) out.push_back(grid->GetColumnFieldId(c));
        return out;
    }
    // A listed field the table does not show.
    int HiddenField() {
        for (int f : palette->ListedFields())
            if (grid->FindColumnByField(f) < 1) return f;
        return 0;
    }
    size_t Steps() const { return doc->UndoCaptions().size(); }
    void Undo() { frame->OnCommand(Cmd::EditUndo, 0); }
    TableSettingsGuard settings;
    CVexoViewPart* part = nullptr;
    CVexoGrid* grid = nullptr;
    CInsertFieldDlg* palette = nullptr;
};

TEST_F(FieldPalette, ListsTheShownFieldsByGroupWithTheColumnsBold) {
    CBaseArray* tasks = grid->GetDataArray();
    const std::vector<int> listed = palette->ListedFields();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 0), 0) << "field 0 is never listed";
    std::set<int> groups;
    for (int f : listed) {
        CFieldDef def;
        tasks->GetFieldDef(f, &def);
        EXPECT_TRUE(def.Flags & FieldBit::Shown) << f;
        groups.insert(def.Group);
        EXPECT_EQ(palette->IsFieldBold(f), grid->FindColumnByField(f) >= 1) << f;
    }
    EXPECT_EQ(palette->GroupCount(), static_cast<int>(groups.size())) << "no group without fields";
    for (int f : ColumnFields()) {
        if (std::find(listed.begin(), listed.end(), f) != listed.end()) {
            EXPECT_TRUE(palette->IsFieldBold(f)) << f;
        }
    }
    EXPECT_EQ(palette->SelectedField(), kName) << "the current column's field";

    // The row header as current column: the last column is made current.
    grid->CurrentColumn = 0;
    palette->UpdateFieldStates(grid);
    EXPECT_EQ(grid->CurrentColumn, grid->GetColumnCount() - 1);
    EXPECT_EQ(palette->SelectedField(), grid->GetColumnFieldId(grid->GetColumnCount() - 1));
}

TEST_F(FieldPalette, ToggleAddsAtTheCurrentColumnAndRemovesEachInOneStep) {
    const std::vector<int> before = ColumnFields();
    const int at = grid->CurrentColumn;
    const int field = HiddenField();
    ASSERT_GT(field, 0);
    ASSERT_TRUE(palette->SelectField(field));
    ASSERT_TRUE(palette->OnToggleField());
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(grid->GetColumnFieldId(at), field) << "inserted at the current column";
    EXPECT_EQ(grid->GetColumnFieldId(at + 1), kName);
    EXPECT_TRUE(palette->IsFieldBold(field));
    EXPECT_FALSE(palette->OnInsert()) << "a shown field is not added twice";

    ASSERT_TRUE(palette->SelectField(field));
    ASSERT_TRUE(palette->OnToggleField());
    EXPECT_EQ(Steps(), 2u);
    EXPECT_EQ(ColumnFields(), before);
    EXPECT_FALSE(palette->IsFieldBold(field));

    Undo();
    EXPECT_EQ(grid->FindColumnByField(field), at);
    EXPECT_TRUE(palette->IsFieldBold(field)) << "the marks follow the undo";
    Undo();
    EXPECT_EQ(ColumnFields(), before);
    EXPECT_FALSE(palette->IsFieldBold(field));
}

TEST_F(FieldPalette, RefusesOrClampsBadInputAndKeepsTheTable) {
    CBaseArray* tasks = grid->GetDataArray();
    ASSERT_TRUE(palette->SelectField(kName));
    const std::wstring name = tasks->FieldName(kName);
    CFieldDef def;
    tasks->GetFieldDef(kName, &def);

    // A name of 1,000 characters: refused, told, nothing recorded.
    messages.shown.clear();
    EXPECT_FALSE(palette->RenameSelected(std::wstring(1000, L'x')));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(tasks->FieldName(kName), name);
    EXPECT_EQ(Steps(), 0u);

    // Another field's name: the field keeps a name of its own.
    const std::wstring other = tasks->FieldName(13);
    ASSERT_TRUE(palette->RenameSelected(other));
    EXPECT_NE(tasks->FieldName(kName), other);
    EXPECT_EQ(tasks->FieldName(13), other);
    EXPECT_EQ(Steps(), 1u);
    // An empty name gives the field its own name back.
    ASSERT_TRUE(palette->RenameSelected(L"Work step"));
    EXPECT_EQ(palette->FieldText(kName), L"Work step (" + def.GetCaption() + L")");
    ASSERT_TRUE(palette->RenameSelected(L""));
    EXPECT_EQ(tasks->FieldName(kName), def.GetCaption());
    EXPECT_EQ(palette->FieldText(kName), def.GetCaption());
    Undo();
    EXPECT_EQ(tasks->FieldName(kName), L"Work step");
    const size_t steps = Steps();

    // Decimals: what is no count is refused, more than 16 is 16.
    const int decimals = tasks->GetFieldDecimals(kName);
    struct Case {
        const wchar_t* text;
        bool taken;
        int expected;
    };
    for (const Case& c : {Case{L"abc", false, decimals}, Case{L"-3", false, decimals}, Case{L"", false, decimals},
                          Case{L"99999999999", false, decimals}, Case{L"40", true, 16}, Case{L" 3 ", true, 3}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(palette->SetDecimalsText(c.text), c.taken);
        EXPECT_EQ(tasks->GetFieldDecimals(kName), c.expected);
        EXPECT_EQ(palette->Decimals->GetValue().ToStdWstring(), std::to_wstring(c.expected)) << "the box shows the count";
    }
    EXPECT_EQ(Steps(), steps + 2) << "one step per count taken";
    Undo();
    EXPECT_EQ(tasks->GetFieldDecimals(kName), 16);
    Undo();
    EXPECT_EQ(tasks->GetFieldDecimals(kName), decimals);

    // Only one field column left: it is not removed.
    CGridColumnArray& set = grid->GetColumns();
    while (set.GetSize() > 2) set.RemoveAt(set.GetSize() - 1);
    const int last = grid->GetColumnFieldId(1);
    grid->CurrentColumn = 1;
    palette->UpdateFieldStates(grid);
    ASSERT_TRUE(palette->SelectField(last));
    const size_t now = Steps();
    EXPECT_FALSE(palette->OnRemove());
    EXPECT_FALSE(palette->OnToggleField());
    EXPECT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetColumnFieldId(1), last);
    EXPECT_EQ(Steps(), now);
}

TEST_F(FieldPalette, TheCommandHidesAndShowsAgainAndATableThatGoesIsForgotten) {
    frame->OnCommand(Cmd::InsertFieldDialog, 0);
    EXPECT_FALSE(palette->IsShown());
    frame->OnCommand(Cmd::InsertFieldDialog, 0);
    EXPECT_TRUE(palette->IsShown());
    EXPECT_EQ(frame->FieldPalette(), palette) << "made once, then shown and hidden";
    frame->TableDestroyed(static_cast<CGridTable*>(grid));
    EXPECT_EQ(palette->Target(), nullptr);
    EXPECT_TRUE(palette->ListedFields().empty());
}

}  // namespace
}  // namespace lumora::test
