// A sheet chosen under a table shows the table's layout in the properties
// pane: the sheet's name and the four styles of the table. A name typed
// there or a style chosen is one layout step that undo takes back with the
// tab; an empty name is refused and the name stays; choosing a row shows
// the row's element again. A column's properties take a typed value the
// same way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScriptedStyleEditor.h"
#include "model/records/BaseArray.h"
#include "model/records/Styles.h"
#include "platform/Text.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/properties/PropertiesWnd.h"
#include "views/CommandIds.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridColumn.h"
#include "views/grid/GridLayout.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/PartTabStrip.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct LayoutPage : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        if (HasFatalFailure()) return;
        part = view->GetActiveViewPart();
        // Two sheets, the second one current.
        part->OnAddSheet();
        ASSERT_EQ(part->GetSheetCount(), 2);
        Choose(1);
        Choose(0);
        doc->ClearUndoStack();
    }
    // A press on a sheet's tab, as the planner makes it.
    void Choose(int tab) {
        part->SheetTabStrip->Clicked(tab);
        wxTheApp->ProcessPendingEvents();
    }
    CPropertiesWnd& Pane() { return *frame->PropertiesPane(); }
    CBaseData* Shown() { return Pane().Grid()->m_pElement; }
    std::wstring SheetName(int k) { return part->Grid->GetLayout().GetTypeSheets(part->DataType).GetAt(k).Name; }
    std::wstring TabLabel(int k) { return part->SheetTabStrip->TabLabel(k); }
    std::wstring RowValue(int field) {
        wxPGProperty* row = Pane().RowOf(field);
        return row ? row->GetValueAsString().ToStdWstring() : L"<no row>";
    }
    size_t Steps() { return doc->UndoStack.size(); }
    CVexoViewPart* part = nullptr;
};

TEST_F(LayoutPage, AChosenSheetShowsTheLayoutsNameAndStylesAndARefreshKeepsIt) {
    Choose(1);
    EXPECT_EQ(Shown(), &grid->GetLayout());
    EXPECT_EQ(Pane().LayoutShownTable(), grid);
    // The sheet's name and the header font, header fill, grid line and
    // band fill; nothing of a task.
    for (int field : {9, 10, 11, 12, 13}) EXPECT_NE(Pane().RowOf(field), nullptr) << field;
    EXPECT_EQ(Pane().Grid()->GetRoot()->GetChildCount(), 5u);
    EXPECT_EQ(RowValue(9), SheetName(1));
    // The central refresh shows the layout's values, not the current row's.
    doc->RefreshAfterChange(0, nullptr, 0);
    frame->RefreshAfterChange(0, nullptr, 0);
    EXPECT_EQ(Shown(), &grid->GetLayout());
    // The other sheet: its own name.
    Choose(0);
    EXPECT_EQ(RowValue(9), SheetName(0));
    // A row chosen shows its element again.
    grid->SetCurrentRow(2);
    grid->MoveCurrentCell(1, false);
    ASSERT_NE(grid->GetCurrentObject(), nullptr);
    EXPECT_EQ(Shown(), grid->GetCurrentObject());
    EXPECT_EQ(Pane().LayoutShownTable(), nullptr);
}

// A sheet chosen by the program, not by the planner (a view read, a layout
// reset), leaves the pane on the element the planner was looking at.
TEST_F(LayoutPage, ASheetChosenByTheProgramLeavesThePaneOnItsElement) {
    grid->SetCurrentRow(2);
    grid->MoveCurrentCell(1, false);
    CBaseData* element = grid->GetCurrentObject();
    ASSERT_NE(element, nullptr);
    ASSERT_EQ(Shown(), element);
    part->SelectTableLayout(1);
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(grid->GetLayout().CurrentSheet, 1);
    EXPECT_EQ(Pane().LayoutShownTable(), nullptr);
    EXPECT_EQ(Shown(), element);
    // The planner's press on the other tab shows the layout.
    Choose(0);
    EXPECT_EQ(Shown(), &grid->GetLayout());
}

TEST_F(LayoutPage, ANameTypedIsOneLayoutStepThatUndoTakesBackWithTheTab) {
    Choose(1);
    const std::wstring before = SheetName(1), other = SheetName(0);
    struct Case {
        const char* what;
        std::wstring typed;
        bool taken;
        std::wstring kept;
    };
    const std::wstring longName(300, L'L');
    const Case cases[] = {
        {"a new name", L"Costs", true, L"Costs"},
        {"300 characters", longName, true, longName},
        {"an empty name", L"", false, before},
        {"the same name", before, false, before},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SheetName(1), before) << c.what;
        const int refusals = part->Refusals;
        EXPECT_EQ(Pane().WriteValue(9, c.typed), c.taken) << c.what;
        EXPECT_EQ(SheetName(1), c.kept) << c.what;
        EXPECT_EQ(TabLabel(1), c.kept) << c.what;
        EXPECT_EQ(SheetName(0), other) << c.what << ": the other sheet";
        EXPECT_EQ(RowValue(9), c.kept) << c.what << ": the pane shows what was kept";
        EXPECT_EQ(Steps(), c.taken ? 1u : 0u) << c.what;
        EXPECT_EQ(part->Refusals, refusals + (c.typed.empty() ? 1 : 0)) << c.what;
        if (!c.taken) continue;
        frame->OnCommand(Cmd::EditUndo, 0);
        EXPECT_EQ(SheetName(1), before) << c.what << ": undone";
        EXPECT_EQ(TabLabel(1), before) << c.what << ": the tab undone";
        EXPECT_EQ(RowValue(9), before) << c.what << ": the pane undone";
        doc->ClearUndoStack();
    }
    // A read-only document takes no name.
    doc->ReadOnly = true;
    EXPECT_FALSE(Pane().WriteValue(9, L"Locked"));
    EXPECT_EQ(SheetName(1), before);
    doc->ReadOnly = false;
}

TEST_F(LayoutPage, AStyleChosenForTheLayoutIsOneStepAndCancelKeepsIt) {
    Choose(1);
    CGridLayout& layout = grid->GetLayout();
    const float width = layout.GridLine.Width;
    bool ok = true;
    const test::ScriptedStyleEditor editor([&ok](CDrawing& style) {
        if (auto* line = dynamic_cast<CLine*>(&style)) line->Width = 4.0f;
        return ok;
    });
    ok = false;
    EXPECT_FALSE(Pane().EditElementStyle(12));
    EXPECT_EQ(layout.GridLine.Width, width);
    EXPECT_EQ(Steps(), 0u);
    ok = true;
    EXPECT_TRUE(Pane().EditElementStyle(12));
    EXPECT_EQ(layout.GridLine.Width, 4.0f);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(Shown(), &layout) << "the layout stays shown";
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(grid->GetLayout().GridLine.Width, width);
}

TEST_F(LayoutPage, AValueTypedIntoAColumnsPropertiesIsOneStepThatUndoTakesBack) {
    int c = 1;
    while (c < grid->GetColumnCount() && grid->GetColumns().GetAt(c).FieldId <= 0) ++c;
    ASSERT_LT(c, grid->GetColumnCount());
    grid->CurrentColumn = c;
    grid->ShowColumnProperties();
    auto column = [&]() -> CGridColumn& { return grid->GetColumns().GetAt(c); };
    ASSERT_EQ(Shown(), &column());
    int f = 0;
    CBaseArray* collection = column().FieldCollection(f);
    ASSERT_NE(collection, nullptr);
    struct Case {
        const char* what;
        int field;
        std::wstring typed;
        std::function<int()> value;
        int after;
    };
    const Case cases[] = {
        {"the width", 11, L"123", [&] { return column().Width; }, 123},
        {"the field's decimals", 12, L"3", [&] { return collection->GetFieldDecimals(f); }, 3},
    };
    for (const Case& k : cases) {
        grid->ShowColumnProperties();
        ASSERT_EQ(Shown(), &column()) << k.what;
        const int before = k.value();
        ASSERT_NE(before, k.after) << k.what;
        EXPECT_TRUE(Pane().WriteValue(k.field, k.typed)) << k.what;
        EXPECT_EQ(k.value(), k.after) << k.what;
        EXPECT_EQ(Steps(), 1u) << k.what;
        EXPECT_EQ(RowValue(k.field), k.typed) << k.what << ": the pane shows it";
        frame->OnCommand(Cmd::EditUndo, 0);
        EXPECT_EQ(k.value(), before) << k.what << ": undone";
        doc->ClearUndoStack();
    }
}

// A value typed for a locked layout or column, or for a column's field that
// takes no text, is refused as an element's would be: nothing changes and
// no step is made.
TEST_F(LayoutPage, ALockedLayoutOrColumnOrAFieldThatTakesNoTextRefusesATypedValue) {
    int c = 1;
    while (c < grid->GetColumnCount() && grid->GetColumns().GetAt(c).FieldId <= 0) ++c;
    ASSERT_LT(c, grid->GetColumnCount());
    auto column = [&]() -> CGridColumn& { return grid->GetColumns().GetAt(c); };
    struct Case {
        const char* what;
        bool layout;
        int field;
        std::wstring typed;
        bool lock;
    };
    const Case cases[] = {
        {"a locked layout's sheet name", true, 9, L"Costs", true},
        {"a locked column's width", false, 11, L"123", true},
        {"a column's field code", false, 24, L"Renamed", false},
    };
    for (const Case& k : cases) {
        if (k.layout) {
            Choose(1);
        } else {
            grid->CurrentColumn = c;
            grid->ShowColumnProperties();
        }
        CBaseData& shown = k.layout ? static_cast<CBaseData&>(grid->GetLayout()) : column();
        ASSERT_EQ(Shown(), &shown) << k.what;
        if (k.lock) shown.Flags |= CBaseData::FlagLocked;
        std::wstring before;
        shown.GetFieldText(k.field, before);
        ASSERT_NE(before, k.typed) << k.what;
        EXPECT_FALSE(Pane().WriteValue(k.field, k.typed)) << k.what;
        std::wstring after;
        shown.GetFieldText(k.field, after);
        EXPECT_EQ(after, before) << k.what;
        EXPECT_EQ(Steps(), 0u) << k.what;
        shown.Flags &= ~CBaseData::FlagLocked;
        doc->ClearUndoStack();
        Choose(0);
    }
}

}  // namespace
}  // namespace lumora::test
