// The table's routed commands and context menus in the document window: the
// frame's edit ids reach the table through the part, the header and cell
// menus follow the data type with their fixed positions, the user level
// removes its groups and items, and hide columns is one layout step.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "document/UndoFixture.h"
#include "views/EntryPrompts.h"
#include "model/options/VexoData.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/CommandIds.h"
#include "views/CommandTable.h"
#include "views/PopupMenus.h"
#include "views/ValueQuestions.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridSelectionQueries.h"
#include "views/grid/GridClipboard.h"
#include "views/grid/GridMenus.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct GateGuard {
    ~GateGuard() { Options().UserLevelGate = nullptr; }
    void Hide(std::vector<std::wstring> keys) {
        Options().UserLevelGate = [keys](const std::wstring& key) {
            return std::find(keys.begin(), keys.end(), key) == keys.end();
        };
    }
};

struct TableMenus : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        saved = GetGridClipboard();
        SetGridClipboard(&clipboard);
        BuildSampleProject(doc);
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "menus", wxDefaultPosition, wxSize(1000, 560));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(980, 500)));
        frame->Show();
        wxYield();
        part = view->GetViewPart(0);
        grid = part->Grid;
        ASSERT_NE(grid, nullptr);
        doc.ClearUndoStack();
    }
    void TearDown() override {
        SetGridClipboard(saved);
        frame->Destroy();
        wxYield();
    }
    int Column(int field) {
        for (int c = 1; c < grid->GetColumnCount(); ++c)
            if (grid->GetColumnFieldId(c) == field) return c;
        ADD_FAILURE() << "no column of field " << field;
        return 1;
    }
    float CellY() { return grid->GetLayout().HeaderHeight * grid->WindowScale * grid->GetZoom() + 4; }
    // The ids of a menu's level, 0 for separators, -1 for submenus.
    static std::vector<int> Ids(const CMenuNode& menu) {
        std::vector<int> out;
        for (const CMenuNode& n : menu.Items) out.push_back(n.Submenu ? -1 : n.Id);
        return out;
    }

    TableSettingsGuard settings;
    PinnedClock clock;
    GateGuard gates;
    TextClipboard clipboard;
    IGridClipboard* saved = nullptr;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
    CVexoViewPart* part = nullptr;
    CVexoGrid* grid = nullptr;
};

TEST_F(TableMenus, TheFramesEditIdsReachTheTableThroughThePart) {
    const int name = Column(TaskField::Name);
    grid->GoToCell(name, 0);
    grid->Selection = {name, 0, name, 1};
    const std::wstring first = grid->CellText(name, 0), second = grid->CellText(name, 1);
    bool enabled = false, checked = false;
    for (int id : {Cmd::EditCopy, Cmd::EditCut, Cmd::EditPaste, Cmd::EditClear}) {
        EXPECT_TRUE(part->UpdatePartCommand(id, enabled, checked)) << id;
        EXPECT_TRUE(enabled) << id;
    }
    ASSERT_TRUE(part->RunPartCommand(Cmd::EditCopy));
    EXPECT_EQ(clipboard.text, first + L"\r\n" + second);
    EXPECT_TRUE(doc.UndoStack.empty());
    // Paste over rows 2 and 3: one step.
    grid->GoToCell(name, 2);
    grid->Selection = {name, 2, name, 2};
    ASSERT_TRUE(part->RunPartCommand(Cmd::EditPaste));
    EXPECT_EQ(grid->CellText(name, 2), first);
    EXPECT_EQ(grid->CellText(name, 3), second);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    // Clear of the current cell: one more.
    grid->GoToCell(name, 2);
    grid->Selection = {name, 2, name, 2};
    ASSERT_TRUE(part->RunPartCommand(Cmd::EditClear));
    EXPECT_EQ(grid->CellText(name, 2), L"");
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    // Edit cell needs a single cell.
    EXPECT_TRUE(part->UpdatePartCommand(Cmd::EditCell, enabled, checked));
    EXPECT_TRUE(enabled);
    grid->Selection = {name, 0, name, 3};
    part->UpdatePartCommand(Cmd::EditCell, enabled, checked);
    EXPECT_FALSE(enabled);
    // Read-only: copy stays, the rest is greyed and does nothing.
    doc.ReadOnly = true;
    for (int id : {Cmd::EditCut, Cmd::EditPaste, Cmd::EditClear, Cmd::EditCell, Cmd::HideColumns}) {
        part->UpdatePartCommand(id, enabled, checked);
        EXPECT_FALSE(enabled) << id;
    }
    part->UpdatePartCommand(Cmd::EditCopy, enabled, checked);
    EXPECT_TRUE(enabled);
    const size_t steps = doc.UndoStack.size();
    part->RunPartCommand(Cmd::EditPaste);
    part->RunPartCommand(Cmd::EditCut);
    EXPECT_EQ(doc.UndoStack.size(), steps);
    doc.ReadOnly = false;
}

TEST_F(TableMenus, HeaderMenuKeepsItsPositionsAndHideColumnsHidesThem) {
    const int name = Column(TaskField::Name);
    float x = 0, y = 0, w = 0, h = 0;
    grid->GetCellRect(x, y, w, h, name, -1);
    CMenuNode menu = BuildContextMenu(*grid, x + w / 2, 2, false);
    ASSERT_GT(menu.Count(), 5);
    EXPECT_EQ(grid->MenuColumn, name);
    EXPECT_EQ(menu.Items[1].Id, Cmd::HideColumns);
    ASSERT_NE(menu.SubmenuAt(4), nullptr) << "the column settings' submenu";
    EXPECT_EQ(Ids(*menu.SubmenuAt(4)).back(), 114);
    // The add and change entries list the fields, the shown ones checked.
    const CMenuNode* checkedName = nullptr;
    for (const CMenuNode& n : menu.Items)
        if (n.Submenu)
            for (const CMenuNode& group : n.Items)
                for (const CMenuNode& f : group.Items)
                    if (f.Id == Cmd::InsertFieldColumnFirst + TaskField::Name) checkedName = &f;
    ASSERT_NE(checkedName, nullptr);
    EXPECT_TRUE(checkedName->Checked);
    InitMenuStates(*grid, menu);
    ASSERT_NE(menu.Find(Cmd::HideColumns), nullptr);
    EXPECT_TRUE(menu.Find(Cmd::HideColumns)->Enabled);

    // Hide: all but one selected does nothing; two of them go, one layout
    // step that an undo takes back.
    const int columns = grid->GetColumnCount();
    ASSERT_GE(columns, 4);
    const int second = grid->GetColumnFieldId(2), third = grid->GetColumnFieldId(3);
    grid->Selection = {1, -2, columns - 1, -2};
    EXPECT_TRUE(grid->OnTableCommand(Cmd::HideColumns));
    EXPECT_EQ(grid->GetColumnCount(), columns);
    EXPECT_TRUE(doc.UndoStack.empty());
    grid->Selection = {2, -2, 3, -2};
    EXPECT_TRUE(grid->OnTableCommand(Cmd::HideColumns));
    EXPECT_EQ(grid->GetColumnCount(), columns - 2);
    EXPECT_EQ(doc.UndoStack.size(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    wxYield();
    grid = view->GetViewPart(0)->Grid;
    ASSERT_EQ(grid->GetColumnCount(), columns);
    EXPECT_EQ(grid->GetColumnFieldId(2), second);
    EXPECT_EQ(grid->GetColumnFieldId(3), third);
    grid->Selection = {1, -2, 2, -2};
    EXPECT_TRUE(grid->OnTableCommand(Cmd::HideColumns));
    EXPECT_EQ(grid->GetColumnCount(), columns - 2);
    doc.ClearUndoStack();

    // A field from the add entry: a column at the header column; from the
    // change entry it takes the header column's place.
    grid->MenuColumn = 1;
    ASSERT_TRUE(grid->OnTableCommand(Cmd::InsertFieldColumnFirst + TaskField::Name));
    EXPECT_EQ(grid->GetColumnCount(), columns - 1);
    EXPECT_EQ(grid->GetColumnFieldId(1), TaskField::Name);
    grid->MenuColumn = 2;
    ASSERT_TRUE(grid->OnTableCommand(Cmd::ReplaceFieldColumnFirst + TaskField::Name));
    EXPECT_EQ(grid->GetColumnCount(), columns - 1);
    EXPECT_EQ(grid->GetColumnFieldId(2), TaskField::Name);
    EXPECT_EQ(doc.UndoStack.size(), 2u) << "each one layout step";
    doc.ClearUndoStack();

    // The user level: no header menu at all; its items and groups go.
    gates.Hide({L"ShowTableHeaderPopup"});
    EXPECT_EQ(BuildContextMenu(*grid, x + w / 2, 2, false).Count(), 0);
    EXPECT_GT(BuildContextMenu(*grid, x + w / 2, CellY(), false).Count(), 0) << "cell menus still show";
    gates.Hide({L"ShowHideFieldInTableHeaderPopup", L"ShowSortInTableHeaderPopup"});
    menu = BuildContextMenu(*grid, x + w / 2, 2, false);
    InitMenuStates(*grid, menu);
    EXPECT_EQ(menu.Find(Cmd::HideColumns), nullptr);
    EXPECT_EQ(menu.Find(32897), nullptr) << "no sort menu";
}

TEST_F(TableMenus, CellMenusPerDataTypeAndTheirGates) {
    // The task table's menu: Duplicate at position 2 of submenu 6, the
    // column settings at the end of submenu 7, the two set-value lists.
    grid->GoToCell(1, 0);
    CMenuNode menu = BuildContextMenu(*grid, 30, CellY() + 4, false);
    ASSERT_GT(menu.Count(), 9);
    ASSERT_NE(menu.SubmenuAt(6), nullptr);
    EXPECT_EQ(menu.SubmenuAt(6)->Items[2].Id, Cmd::DuplicateElements);
    ASSERT_NE(menu.SubmenuAt(7), nullptr);
    EXPECT_EQ(Ids(*menu.SubmenuAt(7)).back(), 114);
    ASSERT_NE(menu.SubmenuAt(8), nullptr);
    EXPECT_EQ(menu.SubmenuAt(8)->Items[0].Id, 15399);
    ASSERT_NE(menu.SubmenuAt(9), nullptr);
    EXPECT_EQ(menu.SubmenuAt(9)->Items[0].Id, 15099);
    EXPECT_NE(menu.Find(34016), nullptr) << "one column selected: the cell submenus";
    EXPECT_NE(menu.Find(106), nullptr);
    InitMenuStates(*grid, menu);
    ASSERT_NE(menu.Find(Cmd::Indent), nullptr);
    EXPECT_TRUE(menu.Find(Cmd::EditCopy)->Enabled);
    EXPECT_TRUE(menu.Find(34016)->Enabled) << "the cell filter of the selected values";
    EXPECT_TRUE(menu.Find(15099)->Enabled) << "set values is the table's";
    // The whole table selected: no cell submenus.
    grid->Selection = {-2, -2, -2, -2};
    EXPECT_EQ(BuildContextMenu(*grid, 30, CellY() + 4, false).Find(34016), nullptr);
    grid->Selection = {1, 0, 1, 0};
    // Indent and outdent go with the hierarchy key of task tables, the
    // clipboard items with the ribbon's clipboard panel.
    gates.Hide({L"ShowHierarchyGroupInTaskTablePopup", L"ShowClipboardPanelInRibbonHome"});
    menu = BuildContextMenu(*grid, 30, CellY() + 4, false);
    InitMenuStates(*grid, menu);
    EXPECT_EQ(menu.Find(Cmd::Indent), nullptr);
    EXPECT_EQ(menu.Find(Cmd::Outdent), nullptr);
    EXPECT_EQ(menu.Find(Cmd::EditCopy), nullptr);
    EXPECT_NE(menu.Find(Cmd::InsertElement), nullptr);
    gates.Hide({});

    // Per data type: the menu's own marks; links show none.
    struct Case {
        int command, type;
        int marker;  // an id only this kind of menu carries, 0: none
        bool hasMenu;
    };
    const Case cases[] = {
        {402, 4, 0, true},     // resource pools: the template alone
        {404, 3, 108, true},   // task pools: the task-pool dialog
        {401, 2, 15099, true},  // assignments
        {400, 9, 15099, true},  // projects
        {397, 11, 15099, true},  // calendars
        {543, 7, Cmd::DuplicateElements, true},  // places: Duplicate
        {409, 8, 0, false},    // links: no menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(part->OnSelectDataType(c.command));
        wxYield();
        grid = part->Grid;
        ASSERT_EQ(grid->GetDataType(), c.type);
        menu = BuildContextMenu(*grid, 30, CellY() + 4, false);
        EXPECT_EQ(menu.Count() > 0, c.hasMenu);
        if (c.marker) {
            EXPECT_NE(menu.Find(c.marker), nullptr);
        }
    }
}

TEST_F(TableMenus, EveryItemOfTheHeaderAndCellMenusTellsWhatItDoes) {
    // Entries named after what they list (fields, values, target sets,
    // columns, the base document's tables) tell what picking them does with
    // the entry they name.
    EntryPromptCheck check{[this](int command, const std::wstring& label) {
        return TableEntryPrompt(*grid, command, label);
    }};
    const int commands[] = {0, 402, 404, 401, 400, 397, 543};  // 0: the task table
    int menus = 0;
    for (int command : commands) {
        if (command) {
            ASSERT_TRUE(part->OnSelectDataType(command));
            wxYield();
            grid = part->Grid;
        }
        grid->GoToCell(1, 0);
        // Each menu is walked while it is the last one built: a listed
        // value's id means what that menu made it mean.
        const CMenuNode cells = BuildContextMenu(*grid, 30, CellY() + 4, false);
        menus += cells.Count() > 0;
        check.Walk(cells);
        float x = 0, y = 0, w = 0, h = 0;
        grid->GetCellRect(x, y, w, h, 1, -1);
        const CMenuNode header = BuildContextMenu(*grid, x + w / 2, 2, false);
        menus += header.Count() > 0;
        check.Walk(header);
        // The column's value lists: filter by a value, select by one.
        CMenuNode sort, select;
        BuildSortAndSelectMenus(*grid, sort, select);
        check.Walk(select);
        check.Walk(BuildFilterMenu(*grid));
    }
    EXPECT_GE(menus, 12);
    EXPECT_GT(check.Named, 100) << "fields, values and columns";
    check.ExpectNoneMissing();
}

// A right click on any table's header or cell opens its menu: the item
// states of every data type are worked out without a fault, and the chart
// paints each type's rows after the one before (as many task pools as
// resources in the sample: the chart keeps no elements of the rows before).
TEST_F(TableMenus, TheHeaderAndCellMenusOfEveryDataTypeOpen) {
    for (int command : {400, 403, 401, 404, 402, 397, 409, 399, 543, 546, 1090, 391, 394, 393, 392, 413}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(part->OnSelectDataType(command));
        wxYield();
        grid = part->Grid;
        grid->GoToCell(1, 0);
        float x = 0, y = 0, w = 0, h = 0;
        for (int column = 1; column < grid->GetColumnCount(); ++column) {
            SCOPED_TRACE(column);
            grid->GetCellRect(x, y, w, h, column, -1);
            if (w <= 0) continue;
            CMenuNode header = BuildContextMenu(*grid, x + w / 2, 2, false);
            EXPECT_NO_THROW(InitMenuStates(*grid, header));
            grid->GoToCell(column, 0);
            CMenuNode cells = BuildContextMenu(*grid, x + w / 2, CellY() + 4, false);
            EXPECT_NO_THROW(InitMenuStates(*grid, cells));
        }
    }
}

// Rows picked in one data type are no rows of the next one.
TEST_F(TableMenus, AnotherDataTypeStartsWithNoRowsPicked) {
    grid->Selection = {-2, 1, -2, 2};
    ASSERT_TRUE(part->OnSelectDataType(402));
    wxYield();
    grid = part->Grid;
    EXPECT_TRUE(grid->Selection == (std::array<int32_t, 4>{-1, -1, -1, -1}));
    std::vector<int> rows;
    GetSelectedRowIndexes(*grid, rows);
    EXPECT_LE(rows.size(), 1u) << "at most the current row";
}

// The header's field lists hold only the fields their command ranges reach:
// the project list has more fields than a range, and a field past its end
// arrived as a command of the next range (another column replaced, a filter).
TEST_F(TableMenus, TheHeadersFieldListsStayInsideTheirCommandRanges) {
    for (int command : {400, 403}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(part->OnSelectDataType(command));
        wxYield();
        grid = part->Grid;
        float x = 0, y = 0, w = 0, h = 0;
        grid->GetCellRect(x, y, w, h, 1, -1);
        CMenuNode header = BuildContextMenu(*grid, x + w / 2, 2, false);
        int fields = 0;
        for (const CMenuNode& item : header.Items) {
            const bool add = item.Submenu && item.Text == LoadResText(701);
            const bool change = item.Submenu && item.Text == LoadResText(457);
            if (!add && !change) continue;
            const int first = add ? Cmd::InsertFieldColumnFirst : Cmd::ReplaceFieldColumnFirst;
            const int last = add ? Cmd::InsertFieldColumnLast : Cmd::ReplaceFieldColumnLast;
            for (const CMenuNode& group : item.Items)
                for (const CMenuNode& field : group.Items) {
                    ++fields;
                    EXPECT_GE(field.Id, first) << ToUtf8(field.Text);
                    EXPECT_LE(field.Id, last) << ToUtf8(field.Text);
                }
        }
        EXPECT_GT(fields, 40);
    }
}

// Entries whose number's string names something else read what they do:
// the select submenu's direct links, the column's formula.
TEST_F(TableMenus, EntriesReadWhatTheyDo) {
    struct Case {
        int command;
        const wchar_t* reads;
    } cases[] = {{34849, L"Direct predecessors"}, {72, L"Predecessors"}, {34850, L"Direct successors"},
                 {73, L"Successors"}, {114, L"Formula..."}};
    grid->GoToCell(1, 0);
    CMenuNode cells = BuildContextMenu(*grid, 30, CellY() + 4, false);
    for (const Case& c : cases) {
        const CMenuNode* item = cells.Find(c.command);
        ASSERT_NE(item, nullptr) << c.command;
        EXPECT_EQ(item->Text, c.reads) << c.command;
    }
}

TEST_F(TableMenus, TheTaskTablesWorkContentEntryFollowsItsKeyAndSkipsTheReadOnlyTest) {
    grid->GoToCell(1, 0);
    CMenuNode menu = BuildContextMenu(*grid, 30, CellY() + 4, false);
    InitMenuStates(*grid, menu);
    ASSERT_NE(menu.Find(Cmd::InsertWorkContent), nullptr);
    EXPECT_TRUE(menu.Find(Cmd::InsertWorkContent)->Enabled);
    // The palette inserts nothing by itself: a read-only document keeps it.
    doc.ReadOnly = true;
    menu = BuildContextMenu(*grid, 30, CellY() + 4, false);
    InitMenuStates(*grid, menu);
    ASSERT_NE(menu.Find(Cmd::InsertWorkContent), nullptr);
    EXPECT_TRUE(menu.Find(Cmd::InsertWorkContent)->Enabled);
    doc.ReadOnly = false;
    gates.Hide({L"ShowRATUInTaskTablePopup"});
    EXPECT_EQ(BuildContextMenu(*grid, 30, CellY() + 4, false).Find(Cmd::InsertWorkContent), nullptr);
    gates.Hide({});
}

TEST_F(TableMenus, GroupKeysFollowTheTableWord) {
    struct Case {
        int command, type, first;
        const wchar_t* key;
    };
    const Case cases[] = {
        {403, 1, 33806, L"ShowRowGroupInTaskTablePopup"},
        {402, 4, 33806, L"ShowRowGroupInResPoolTablePopup"},
        {401, 2, 33806, L"ShowRowGroupInResourceTablePopup"},
        {404, 3, 34280, L"ShowCommentGroupInTaskPoolTablePopup"},
        {400, 9, 34684, L"ShowHierarchyGroupInProjectTablePopup"},
        {543, 7, 34093, L"ShowBufferedInPlaceTablePopup"},
        {543, 7, 32784, L"ShowColumnGroupInTableHeaderPopup"},
        {409, 8, 33806, L""},
        {409, 8, 32897, L"ShowSortInTableHeaderPopup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(part->OnSelectDataType(c.command));
        wxYield();
        ASSERT_EQ(part->Grid->GetDataType(), c.type);
        EXPECT_EQ(PopupGroupKey(*part->Grid, c.first), c.key);
    }
    // A hidden group's submenu leaves the menu.
    ASSERT_TRUE(part->OnSelectDataType(403));
    wxYield();
    gates.Hide({L"ShowSelectGroupInTaskTablePopup"});
    CMenuNode menu = BuildContextMenu(*part->Grid, 30, CellY() + 4, false);
    ASSERT_NE(menu.Find(34849), nullptr);
    InitMenuStates(*part->Grid, menu);
    EXPECT_EQ(menu.Find(34849), nullptr);
}

TEST_F(TableMenus, TheChartBesideTheTableMovesItsRangeBySpans) {
    const TimeValue start = view->GetViewStart(), end = view->GetViewEnd();
    ASSERT_GT(end, start);
    const TimeValue span = end - start;
    // At the table these ids move the range; they do not zoom it.
    EXPECT_TRUE(grid->OnTableCommand(Cmd::DoubleSpan));
    EXPECT_EQ(view->GetViewStart(), start + span);
    EXPECT_EQ(view->GetViewEnd(), end + span);
    EXPECT_TRUE(grid->OnTableCommand(Cmd::HalveSpan));
    EXPECT_TRUE(grid->OnTableCommand(Cmd::HalveSpan));
    EXPECT_EQ(view->GetViewStart(), start - span);
    EXPECT_EQ(view->GetViewEnd(), end - span);
    // Fitted to the rows: every task's bar lies in the range.
    EXPECT_TRUE(grid->OnTableCommand(Cmd::FitWholeRange));
    for (CBaseData* d : doc.GetProject(0)->Tasks) {
        const BASECALC& plan = TaskPlan(*AsTask(d));
        if (plan.Start <= 0) continue;
        EXPECT_GE(plan.Start, view->GetViewStart());
        EXPECT_LE(plan.Finish, view->GetViewEnd());
    }
}

// Answers the value question with a scripted text, or cancels it.
struct ScriptedValue : IValueDialogs {
    bool AskValue(CValueQuestion& q) override {
        ++asked;
        asked_value = q.Value;
        hidden = q.HideCheck;
        if (!answer) return false;
        q.Value = *answer;
        return true;
    }
    bool EditText(wxWindow*, const std::wstring&, std::wstring&) override { return false; }
    bool AskBetween(CBetweenQuestion&) override { return false; }
    bool AskDateTime(wxWindow*, const std::wstring&, TimeValue&) override { return false; }
    bool AskPeriod(wxWindow*, TimeValue&, TimeValue&) override { return false; }
    bool EditValues(wxWindow*, std::vector<std::wstring>*, std::wstring*, const wxFont*) override { return false; }
    bool AskTarget(CTargetQuestion&) override { return false; }
    std::optional<std::wstring> answer;
    int asked = 0;
    std::wstring asked_value;
    bool hidden = false;
};

TEST_F(TableMenus, RenameFieldNamesTheCurrentColumnsFieldInOneStep) {
    ScriptedValue values;
    SetValueDialogs(&values);
    CBaseArray* tasks = grid->GetDataArray();
    ASSERT_NE(tasks, nullptr);
    const int name = Column(TaskField::Name), code = Column(TaskField::Code);
    auto fieldName = [&](int field) {
        std::wstring text;
        tasks->GetFieldName(field, text);
        return text;
    };
    auto header = [&](int column) {
        std::wstring text;
        grid->GetColumnHeaderText(column, text);
        return text;
    };
    const std::wstring was = fieldName(TaskField::Name), codeName = fieldName(TaskField::Code);
    grid->GoToCell(name, 0);
    CCmdUI ui;
    ASSERT_TRUE(grid->OnUpdateTableCommand(Cmd::RenameField, ui));
    EXPECT_TRUE(ui.Enabled);

    struct Case {
        const char* what;
        std::optional<std::wstring> answer;
        std::wstring expected;
        size_t steps;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, was, 0},
        {"a new name", L"Work step", L"Work step", 1},
        {"the name of another field", codeName, codeName + L" (1)", 2},
        {"empty: the field's own caption", L"", was, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        values.answer = c.answer;
        grid->OnTableCommand(Cmd::RenameField);
        EXPECT_EQ(fieldName(TaskField::Name), c.expected);
        EXPECT_EQ(header(name).find(c.expected) != std::wstring::npos, true) << ToUtf8(header(name));
        EXPECT_EQ(fieldName(TaskField::Code), codeName) << "the other field keeps its name";
        EXPECT_EQ(doc.UndoStack.size(), c.steps);
        EXPECT_TRUE(values.hidden) << "no check box";
    }
    EXPECT_EQ(values.asked_value, codeName + L" (1)") << "the question shows the present name";
    // Undo gives the names back one step at a time.
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(fieldName(TaskField::Name), codeName + L" (1)");
    ASSERT_EQ(doc.Undo(), 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(fieldName(TaskField::Name), was);

    // A read-only document asks nothing.
    const int asked = values.asked;
    values.answer = L"Never";
    doc.ReadOnly = true;
    grid->GoToCell(code, 0);
    ui = CCmdUI();
    grid->OnUpdateTableCommand(Cmd::RenameField, ui);
    EXPECT_FALSE(ui.Enabled);
    grid->OnTableCommand(Cmd::RenameField);
    doc.ReadOnly = false;
    EXPECT_EQ(values.asked, asked);
    EXPECT_EQ(fieldName(TaskField::Code), codeName);
    SetValueDialogs(nullptr);
}

}  // namespace
}  // namespace lumora::test
