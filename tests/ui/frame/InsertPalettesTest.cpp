// The main window's insert-field palette on a real frame: what it lists and
// marks, a column added or removed as one undo step each, and the inputs it
// refuses or clamps.
#include <gtest/gtest.h>
#include <wx/button.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "model/records/BaseArray.h"
#include "model/records/FieldDef.h"
#include "model/records/FormControl.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "ui/dialogs/InsertPalettes.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "views/CommandIds.h"
#include "views/ValueDialogsStub.h"
#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/form/Form.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

constexpr int kName = 14;

// A frame on the sample with its task table.
struct PaletteFrame : FrameWithViews {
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
    }
    size_t Steps() const { return doc->UndoCaptions().size(); }
    void Undo() { frame->OnCommand(Cmd::EditUndo, 0); }
    TableSettingsGuard settings;
    CVexoViewPart* part = nullptr;
    CVexoGrid* grid = nullptr;
};

struct FieldPalette : PaletteFrame {
    void SetUp() override {
        PaletteFrame::SetUp();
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

// The form's field list (9999 in design mode) hands the palette the form:
// it lists the form's fields, a field with a control bold; a double click
// adds a control at (100, 100) and then removes it, each one step; the
// table with the focus takes the palette back, and a form that goes is
// forgotten.
TEST_F(FieldPalette, AFormTakesThePaletteAndItsToggleAddsAndRemovesAControlInOneStepEach) {
    frame->OnCommand(Cmd::InsertFieldDialog, 0);
    ASSERT_FALSE(palette->IsShown());
    ASSERT_TRUE(part->SetViewKind(2));
    CVexoForm* form = part->GetForm();
    ASSERT_NE(form, nullptr);
    form->SetDesignMode(true);
    ASSERT_TRUE(form->OnFormCommand(CVexoForm::IdInsertFieldButton));
    ASSERT_TRUE(palette->IsShown());
    EXPECT_EQ(palette->FormTarget(), form);
    EXPECT_EQ(palette->Target(), nullptr);
    EXPECT_EQ(palette->ListedFields(), [&] {
        std::vector<int> tableListed;
        frame->PalettesFollowTable(grid);
        tableListed = palette->ListedFields();
        frame->PalettesFollowForm(form);
        return tableListed;
    }()) << "the form lists the fields of the table's collection";
    ASSERT_EQ(palette->FormTarget(), form);
    int field = 0;
    for (int f : palette->ListedFields())
        if (form->FindFieldControl(f, false) < 0) {
            field = f;
            break;
        }
    ASSERT_GT(field, 0);
    EXPECT_FALSE(palette->IsFieldBold(field));
    FormControlList* controls = form->GetControls();
    ASSERT_NE(controls, nullptr);
    const size_t count = controls->size();
    const size_t steps = Steps();
    ASSERT_TRUE(palette->SelectField(field));
    ASSERT_TRUE(palette->OnToggleField());
    EXPECT_EQ(Steps(), steps + 1);
    const int index = form->FindFieldControl(field, false);
    ASSERT_GE(index, 0) << "a control of the field on the active page";
    const CVexoFormControl& added = *(*form->GetControls())[static_cast<size_t>(index)];
    EXPECT_EQ(added.ControlKind, CVexoFormControl::FieldControl);
    EXPECT_EQ(added.X, 100.0f);
    EXPECT_EQ(added.Y, 100.0f);
    EXPECT_TRUE(palette->IsFieldBold(field));
    EXPECT_EQ(palette->SelectedField(), field) << "the new control is the current one";
    ASSERT_TRUE(palette->OnToggleField());
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_LT(form->FindFieldControl(field, false), 0);
    EXPECT_EQ(form->GetControls()->size(), count);
    EXPECT_FALSE(palette->IsFieldBold(field));
    Undo();
    EXPECT_GE(form->FindFieldControl(field, false), 0) << "Undo brings the control back";
    EXPECT_TRUE(palette->IsFieldBold(field)) << "and the palette marks it again";
    frame->PalettesFollowTable(grid);
    EXPECT_EQ(palette->Target(), static_cast<CGridTable*>(grid));
    EXPECT_EQ(palette->FormTarget(), nullptr);
    frame->PalettesFollowForm(form);
    ASSERT_EQ(palette->FormTarget(), form);
    frame->FormDestroyed(form);
    EXPECT_EQ(palette->FormTarget(), nullptr);
    EXPECT_TRUE(palette->ListedFields().empty());
}

TEST(TreePaletteLabels, FollowTheOrder) {
    struct Case {
        int order;
        const wchar_t* label;
    };
    for (const Case& c : {Case{10000, L"CAR"}, Case{10001, L"Carpenters"}, Case{10002, L"CAR (Carpenters)"},
                          Case{10003, L"Carpenters (CAR)"}, Case{10004, L"CAR (Carpenters)"},
                          Case{10005, L"CAR (Carpenters)"}}) {
        EXPECT_EQ(CInsertTreePalette::Label(c.order, L"CAR", L"Carpenters"), c.label) << c.order;
    }
}

struct TreePalettes : PaletteFrame {
    // A task's assignment of a resource by its code, and its units (0: none).
    static CRes* Of(CTask* task, const std::wstring& code) {
        CRes* found = nullptr;
        task->ForEachAssignment([&](CRes* r) {
            if (!found && r->Code == code) found = r;
        });
        return found;
    }
    double Units(CTask* task, const std::wstring& code) {
        CRes* r = Of(task, code);
        return r ? r->Plan.Pcs : 0.0;
    }
    std::vector<CTask*> ChooseThree() {
        grid->SetCurrentRow(0);
        grid->Selection = {1, 0, 1, 2};
        std::vector<CTask*> out;
        for (int r = 0; r < 3; ++r) out.push_back(dynamic_cast<CTask*>(grid->GetRowObject(r)));
        return out;
    }
};

TEST_F(TreePalettes, AResourceGoesToTheSelectedTasksInOneStepAndRemoveTakesAUnit) {
    grid->SetCurrentRow(0);
    grid->OnTableCommand(Cmd::InsertResources);
    CInsertResourceDlg* palette = frame->ResourcePalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->IsShown());
    EXPECT_EQ(palette->ItemTexts(),
              (std::vector<std::wstring>{L"CAR (Carpenters)", L"STL (Steel fixers)", L"CRN (Tower crane)"}));
    // The first task's resource is bold.
    auto* first = dynamic_cast<CTask*>(grid->GetRowObject(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->FindAssignment(L"CAR"), nullptr);
    EXPECT_TRUE(palette->IsCodeBold(L"CAR"));
    EXPECT_FALSE(palette->IsCodeBold(L"STL"));

    const std::vector<CTask*> tasks = ChooseThree();
    std::vector<double> before;
    std::vector<bool> had;
    for (CTask* t : tasks) {
        ASSERT_NE(t, nullptr);
        before.push_back(Units(t, L"STL"));
        had.push_back(Of(t, L"STL") != nullptr);
    }
    ASSERT_EQ(std::count(had.begin(), had.end(), true), 1) << "one of the three has the resource";
    ASSERT_TRUE(palette->SelectCode(L"STL"));
    ASSERT_TRUE(palette->OnInsert());
    EXPECT_EQ(Steps(), 1u) << "one step for the three tasks";
    for (size_t k = 0; k < tasks.size(); ++k) {
        EXPECT_NE(Of(tasks[k], L"STL"), nullptr) << k;
        if (had[k]) {
            EXPECT_EQ(Units(tasks[k], L"STL"), before[k] + 1) << "one unit more " << k;
        }
        int count = 0;
        tasks[k]->ForEachAssignment([&](CRes* r) { count += r->Code == L"STL"; });
        EXPECT_EQ(count, 1) << "never a second assignment of it " << k;
    }
    EXPECT_TRUE(palette->IsCodeBold(L"STL")) << "the current task has it now";
    Undo();
    for (size_t k = 0; k < tasks.size(); ++k) {
        EXPECT_EQ(Of(tasks[k], L"STL") != nullptr, had[k]) << "undone " << k;
        EXPECT_EQ(Units(tasks[k], L"STL"), before[k]) << "undone " << k;
    }

    // Given, then one unit taken back: each task as it was.
    ChooseThree();
    ASSERT_TRUE(palette->OnInsert());
    ChooseThree();
    ASSERT_TRUE(palette->OnRemove());
    EXPECT_EQ(Steps(), 2u);
    for (size_t k = 0; k < tasks.size(); ++k) {
        EXPECT_EQ(Of(tasks[k], L"STL") != nullptr, had[k]) << k;
        EXPECT_EQ(Units(tasks[k], L"STL"), before[k]) << k;
    }
    Undo();
    for (size_t k = 0; k < tasks.size(); ++k) EXPECT_NE(Of(tasks[k], L"STL"), nullptr) << k;

    // A resource none of them has: remove changes nothing.
    auto* extra = static_cast<CResourcePool*>(doc->ResourcePools().NewElement());
    extra->Code = L"XYZ";
    extra->Name = L"Nobody";
    doc->ResourcePools().Add(extra);
    palette->Relist();
    ChooseThree();
    ASSERT_TRUE(palette->SelectCode(L"XYZ"));
    const size_t steps = Steps();
    EXPECT_FALSE(palette->OnRemove());
    EXPECT_EQ(Steps(), steps);
}

TEST_F(TreePalettes, TheOrderRelabelsTheTreeAndIsKeptForTheNextPalette) {
    grid->OnTableCommand(Cmd::InsertResources);
    CInsertResourceDlg* palette = frame->ResourcePalette();
    ASSERT_NE(palette, nullptr);
    int32_t shared = 10002;
    palette->SetOrder(shared, &shared);
    palette->Tree->OnOrderCommand(10003);
    EXPECT_EQ(shared, 10003);
    EXPECT_EQ(palette->Order(), 10003);
    EXPECT_EQ(palette->ItemTexts().front(), L"Carpenters (CAR)");
    palette->Tree->OnOrderCommand(10000);
    EXPECT_EQ(palette->ItemTexts().front(), L"CAR");
    palette->Tree->OnOrderCommand(42);
    EXPECT_EQ(shared, 10000) << "no order outside the menu's";
    // The command hides the palette, and shows it again.
    grid->OnTableCommand(Cmd::InsertResources);
    EXPECT_FALSE(palette->IsShown());
    grid->OnTableCommand(Cmd::InsertResources);
    EXPECT_TRUE(palette->IsShown());
    EXPECT_EQ(frame->ResourcePalette(), palette);
}

TEST_F(TreePalettes, ATaskOfThePoolComesAtTheCurrentRowAndTheRowMovesDown) {
    grid->SetCurrentRow(2);
    grid->OnTableCommand(Cmd::InsertTasks);
    CInsertTaskDlg* palette = frame->TaskPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->SelectCode(L"CO"));
    CTaskArray& tasks = doc->GetProject(0)->Tasks;
    const int count = tasks.GetSize();
    ASSERT_TRUE(palette->OnInsert());
    EXPECT_EQ(Steps(), 1u);
    ASSERT_EQ(tasks.GetSize(), count + 1);
    auto* made = dynamic_cast<CTask*>(grid->GetRowObject(2));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Code, L"CO");
    EXPECT_TRUE(made->IsOfTaskPool(static_cast<CTaskPool*>(doc->TaskPools().GetAt(2))));
    EXPECT_EQ(grid->CurrentRow, 3) << "the next insertion goes below";
    ASSERT_TRUE(palette->OnInsert());
    EXPECT_EQ(dynamic_cast<CTask*>(grid->GetRowObject(3))->Code, L"CO");
    EXPECT_EQ(grid->CurrentRow, 4);
    Undo();
    Undo();
    EXPECT_EQ(tasks.GetSize(), count);
}

TEST_F(TreePalettes, ATableOfAnotherDocumentListsThatDocumentsPools) {
    grid->OnTableCommand(Cmd::InsertTasks);
    CInsertTaskDlg* palette = frame->TaskPalette();
    ASSERT_NE(palette, nullptr);
    const std::vector<std::wstring> own = palette->ItemTexts();
    ASSERT_EQ(own.size(), 3u);

    CVexoDoc other;
    other.OnNewDocument();
    other.CreateDefaultProject();
    auto* pool = static_cast<CTaskPool*>(other.TaskPools().NewElement());
    pool->Code = L"PA";
    pool->Name = L"Painting";
    other.TaskPools().Add(pool);
    BoundTable table(other, 1);
    palette->FillTree(&table.table);
    EXPECT_EQ(palette->ItemTexts(), (std::vector<std::wstring>{L"PA (Painting)"}));
    // Back on the first document's task table: its own pools again.
    palette->FillTree(grid);
    EXPECT_EQ(palette->ItemTexts(), own);
    palette->ForgetTable(&table.table);

    // A pool table takes no task.
    BoundTable pools(*doc, 3);
    palette->FillTree(&pools.table);
    ASSERT_TRUE(palette->SelectCode(L"CO"));
    EXPECT_FALSE(palette->OnInsert());
    palette->ForgetTable(&pools.table);
}

// The allowed values of a task's text field, edited from the palette: one
// step that the undo takes back; a field without such a list keeps the
// button off.
TEST_F(FieldPalette, TheValuesOfAFieldAreOneStep) {
    struct Values : CValueDialogsStub {
        bool EditValues(wxWindow*, std::vector<std::wstring>* values, std::wstring*, const wxFont*) override {
            ++asked;
            *values = answer;
            return true;
        }
        std::vector<std::wstring> answer;
        int asked = 0;
    } values;
    IValueDialogs* before = ValueDialogs();
    SetValueDialogs(&values);
    ASSERT_TRUE(palette->SelectField(kName));
    EXPECT_FALSE(palette->ValuesButton->IsEnabled()) << "the name takes any text";
    EXPECT_FALSE(palette->OnValues());
    EXPECT_EQ(values.asked, 0);

    constexpr int kText = 207;
    std::vector<std::wstring>* list = part->GetFieldValueList(kText);
    ASSERT_NE(list, nullptr);
    const std::vector<std::wstring> was = *list;
    ASSERT_TRUE(palette->SelectField(kText)) << "the text field is listed";
    EXPECT_TRUE(palette->ValuesButton->IsEnabled());
    values.answer = {L"", L"Site A", L"Site B"};
    ASSERT_TRUE(palette->OnValues());
    EXPECT_EQ(*part->GetFieldValueList(kText), values.answer);
    EXPECT_EQ(Steps(), 1u);
    Undo();
    EXPECT_EQ(*part->GetFieldValueList(kText), was);
    // A list of one empty entry is no list.
    values.answer = {L""};
    palette->SelectField(kText);
    EXPECT_EQ(palette->OnValues(), !was.empty());
    EXPECT_TRUE(part->GetFieldValueList(kText)->empty());
    SetValueDialogs(before);
}

// The part shows another data type in the same table: the palette lists
// the new collection's fields, as a fresh listing does.
TEST_F(FieldPalette, TheSameTableShowingAnotherCollectionIsListedAgain) {
    const std::vector<int> tasks = palette->ListedFields();
    ASSERT_GE(part->SetDataType(DataType::Place), 0);
    part->RefreshGrid();
    ASSERT_NE(grid->GetDataArray(), &doc->GetProject(0)->Tasks);
    palette->FillFieldTree(grid, false);
    const std::vector<int> places = palette->ListedFields();
    EXPECT_NE(places, tasks);
    palette->FillFieldTree(grid, true);
    EXPECT_EQ(palette->ListedFields(), places);
}

}  // namespace
}  // namespace lumora::test
