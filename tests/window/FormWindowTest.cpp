// The form tab in the real program on the sample carrying the shipped task
// form: the current task's fields show; a new name typed into the form and
// Enter reach the table and the saved file as one step, which one Ctrl+Z
// takes back; the next-record button moves the table and the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "AppMenuFiles.h"
#include "FormWindow.h"
#include "GroupByMonth.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/records/FieldDef.h"
#include "model/records/FormControl.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/form/Form.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test::window {
namespace {

// Saves, then reads the file back: a task named `present`, none `absent`.
void ExpectSavedTaskNames(Program& lumora, const fs::path& file, const wchar_t* present, const wchar_t* absent) {
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_NE(TaskNamed(*saved, present), nullptr) << ToUtf8(present);
    EXPECT_EQ(TaskNamed(*saved, absent), nullptr) << ToUtf8(absent);
}

// A click off the fields ends the edit; then one Ctrl+Z.
void UndoOffTheFields(Program& lumora, const PartInfo& info, int part) {
    lumora.Click({info.chart.x + info.chart.w - 40, info.chart.y + info.chart.h / 2});
    lumora.Sync();
    EXPECT_FALSE(AskForm(lumora, part).editing);
    lumora.Key("ctrl+z");
    lumora.Sync();
}

TEST(FormWindow, ANameTypedIntoTheFormIsOneStepAndTheRecordButtonsMoveTheTable) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    const int part = 0;
    PartInfo info = lumora.Part(part);
    ASSERT_EQ(info.type, 1);

    // Formwork A1's row becomes current, then the Form tab.
    const Row row = lumora.RowOf(L"Formwork A1", part);
    ASSERT_GT(row.h, 0);
    lumora.Click({info.grid.x + 40, row.MidY()});
    lumora.Sync();
    ASSERT_EQ(lumora.Part(part).currentRow, row.index);
    auto tab = lumora.FindWindow("PartTab", LoadResText(464), [&](const WindowInfo& w) {
        return w.rect.Inside(info.rect) && w.rect.y > info.rect.y + info.rect.h / 2;
    });
    ASSERT_TRUE(tab) << "the Form tab";
    EXPECT_TRUE(tab->enabled);
    lumora.Click(tab->rect.Centre());
    lumora.Sync();
    EXPECT_EQ(lumora.Part(part).kind, 2);
    FormState form = AskForm(lumora, part);
    ASSERT_TRUE(form.shown);
    ASSERT_NE(ControlOf(form, TaskField::Name), nullptr) << "the task form's name field";
    const FormControlInfo name = *ControlOf(form, TaskField::Name);
    EXPECT_EQ(name.value, "Formwork A1");
    ASSERT_GE(form.controls.size(), 5u);
    lumora.Screenshot("form-1-shown");

    // A click into the name: the editor over it with the name; a new name
    // and Enter.
    const int undoBefore = lumora.State().undo;
    lumora.Click(name.rect.Centre());
    lumora.Sync();
    form = AskForm(lumora, part);
    ASSERT_TRUE(form.editor);
    EXPECT_TRUE(form.editorFocus);
    EXPECT_EQ(form.editorText, "Formwork A1");
    EXPECT_NEAR(form.editorRect.x, name.rect.x + 1, 2);
    lumora.Key("ctrl+a");
    lumora.Type("Formwork A1 north");
    lumora.Key("Return");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undoBefore + 1) << "one step";
    form = AskForm(lumora, part);
    ASSERT_NE(ControlOf(form, TaskField::Name), nullptr);
    EXPECT_EQ(ControlOf(form, TaskField::Name)->value, "Formwork A1 north");
    const Row renamed = lumora.RowOf(L"Formwork A1 north", part);
    EXPECT_EQ(renamed.index, row.index) << "the table shows the new name";
    lumora.Screenshot("form-2-renamed");
    ExpectSavedTaskNames(lumora, file, L"Formwork A1 north", L"Formwork A1");
    if (HasFatalFailure()) return;

    // Off the fields, one Ctrl+Z: the old name back in the file and the form.
    UndoOffTheFields(lumora, info, part);
    form = AskForm(lumora, part);
    ASSERT_NE(ControlOf(form, TaskField::Name), nullptr);
    EXPECT_EQ(ControlOf(form, TaskField::Name)->value, "Formwork A1");
    ExpectSavedTaskNames(lumora, file, L"Formwork A1", L"Formwork A1 north");
    if (HasFatalFailure()) return;
    lumora.Screenshot("form-3-undone");

    // Next record: the table's current row and the form move together.
    ASSERT_EQ(form.buttons.count(CVexoForm::IdNextRecord), 1u);
    lumora.Click(form.buttons[CVexoForm::IdNextRecord].Centre());
    lumora.Sync();
    info = lumora.Part(part);
    EXPECT_EQ(info.currentRow, row.index + 1);
    form = AskForm(lumora, part);
    std::string next;
    for (const Row& r : info.rows)
        if (r.index == row.index + 1) next = ToUtf8(r.name);
    ASSERT_NE(ControlOf(form, TaskField::Name), nullptr);
    EXPECT_FALSE(next.empty());
    EXPECT_EQ(ControlOf(form, TaskField::Name)->value, next);
    lumora.Screenshot("form-4-next-record");
    lumora.Kill();
}

// The Form tab of a part, from the view's tab row under it.
void ShowFormTab(Program& lumora, const PartInfo& info) {
    auto tab = lumora.FindWindow("PartTab", LoadResText(464), [&](const WindowInfo& w) {
        return w.rect.Inside(info.rect) && w.rect.y > info.rect.y + info.rect.h / 2;
    });
    ASSERT_TRUE(tab) << "the Form tab";
    lumora.Click(tab->rect.Centre());
    lumora.Sync();
}

// The row's task made current, then the Form tab.
void ShowFormOf(Program& lumora, const PartInfo& info, const Row& row) {
    lumora.Click({info.grid.x + 40, row.MidY()});
    lumora.Sync();
    ShowFormTab(lumora, info);
}

// The first control showing a date as "dd.mm.yy".
const FormControlInfo* DateControl(const FormState& form) {
    auto digits = [](const std::string& v, size_t at) { return std::isdigit(static_cast<unsigned char>(v[at])) != 0; };
    for (const FormControlInfo& c : form.controls) {
        const std::string& v = c.value;
        if (v.size() >= 8 && digits(v, 0) && digits(v, 1) && v[2] == '.' && digits(v, 3) && digits(v, 4) && v[5] == '.' &&
            digits(v, 6) && digits(v, 7) && (v.size() == 8 || !digits(v, 8)))
            return &c;
    }
    return nullptr;
}

// Real keys in the form's edit box: Escape drops the typing and shows the
// stored name again, Enter stores the new one as one step, Tab goes on to
// another field, and one Ctrl+Z takes the name back.
TEST(FormWindow, TheEditBoxDropsOnEscapeStoresOnEnterAndGoesOnWithTab) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-keys");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    const int part = 0;
    const PartInfo info = lumora.Part(part);
    const Row row = lumora.RowOf(L"Formwork A1", part);
    ASSERT_GT(row.h, 0);
    ShowFormOf(lumora, info, row);
    if (HasFatalFailure()) return;
    FormState form = AskForm(lumora, part);
    ASSERT_TRUE(form.shown);
    ASSERT_NE(ControlOf(form, TaskField::Name), nullptr);
    const FormControlInfo name = *ControlOf(form, TaskField::Name);
    const int undoBefore = lumora.State().undo;

    lumora.Click(name.rect.Centre());
    lumora.Sync();
    form = AskForm(lumora, part);
    ASSERT_TRUE(form.editor);
    ASSERT_TRUE(form.editorFocus);
    lumora.Key("ctrl+a");
    lumora.Type("Formwork A1 west");
    lumora.Sync();
    EXPECT_EQ(AskForm(lumora, part).editorText, "Formwork A1 west");
    lumora.Screenshot("form-keys-1-typed");
    lumora.Key("Escape");
    lumora.Sync();
    form = AskForm(lumora, part);
    EXPECT_TRUE(form.editing) << "the field opens again";
    EXPECT_TRUE(form.editorFocus);
    EXPECT_EQ(form.editorText, "Formwork A1") << "the stored name, the typing dropped";
    EXPECT_EQ(ControlOf(form, TaskField::Name)->value, "Formwork A1");
    EXPECT_EQ(lumora.State().undo, undoBefore) << "Escape makes no step";
    lumora.Screenshot("form-keys-2-escaped");

    lumora.Key("ctrl+a");
    lumora.Type("Formwork A1 east");
    lumora.Key("Return");
    lumora.Sync();
    form = AskForm(lumora, part);
    EXPECT_EQ(lumora.State().undo, undoBefore + 1) << "one step";
    EXPECT_TRUE(form.editing);
    EXPECT_EQ(form.editorText, "Formwork A1 east");
    EXPECT_NEAR(form.editorRect.x, name.rect.x + 1, 2) << "on the same field";
    EXPECT_EQ(ControlOf(form, TaskField::Name)->value, "Formwork A1 east");
    EXPECT_EQ(lumora.RowOf(L"Formwork A1 east", part).index, row.index);
    lumora.Screenshot("form-keys-3-stored");

    // Tab: the editor leaves the name for another field; nothing more is
    // written.
    lumora.Key("Tab");
    lumora.Sync();
    form = AskForm(lumora, part);
    EXPECT_TRUE(form.editing);
    EXPECT_TRUE(form.editor);
    EXPECT_FALSE(form.editorRect.x == name.rect.x + 1 && form.editorRect.y == name.rect.y + 1) << "another field";
    EXPECT_EQ(lumora.State().undo, undoBefore + 1);
    lumora.Screenshot("form-keys-4-tabbed");
    ExpectSavedTaskNames(lumora, file, L"Formwork A1 east", L"Formwork A1 west");
    if (HasFatalFailure()) return;

    // Off the fields, one Ctrl+Z: the old name back.
    UndoOffTheFields(lumora, info, part);
    form = AskForm(lumora, part);
    EXPECT_EQ(ControlOf(form, TaskField::Name)->value, "Formwork A1");
    EXPECT_EQ(lumora.State().undo, undoBefore);
    ExpectSavedTaskNames(lumora, file, L"Formwork A1", L"Formwork A1 east");
    if (HasFatalFailure()) return;
    lumora.Screenshot("form-keys-5-undone");
    lumora.Kill();
}

// The form's tool button: its menu sets the date format the values show
// in, and turns on multi-edit, with which a name typed into the form goes
// to every selected row as one step.
TEST(FormWindow, TheToolMenusDateFormatAndMultiEditReachEverySelectedRowInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-tools");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    const int part = 0;
    PartInfo info = lumora.Part(part);
    const Row first = lumora.RowOf(L"Formwork A1", part);
    ASSERT_GT(first.h, 0);
    std::vector<Row> three;
    for (const Row& r : info.rows)
        if (r.index >= first.index && r.index < first.index + 3) three.push_back(r);
    ASSERT_EQ(three.size(), 3u);
    // A cell of the first, then Shift+Down over the next two: the name's,
    // which stands in sight wherever the table puts its other columns.
    int nameX = -1;
    for (const Column& c : info.columns)
        if (c.field == TaskField::Name && c.x >= info.grid.x && c.x + c.w <= info.grid.Right()) nameX = c.x + c.w / 2;
    ASSERT_GT(nameX, info.grid.x) << "the name column in sight";
    lumora.Click({nameX, three[0].MidY()});
    lumora.Sync();
    lumora.Key("shift+Down");
    lumora.Key("shift+Down");
    lumora.Sync();
    ShowFormTab(lumora, info);
    if (HasFatalFailure()) return;
    FormState form = AskForm(lumora, part);
    ASSERT_TRUE(form.shown);
    ASSERT_EQ(form.buttons.count(CVexoForm::IdToolMenu), 1u) << "the tool button";
    const Rect tool = form.buttons[CVexoForm::IdToolMenu];
    EXPECT_LT(tool.x, form.buttons[CVexoForm::IdDesignMode].x) << "the strip's first button";

    // Date format, its third entry: year, month, day.
    const FormControlInfo* date = DateControl(form);
    ASSERT_NE(date, nullptr) << "a date on the task form";
    const int dateIndex = date->index;
    const std::string before = date->value;
    lumora.Click(tool.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Screenshot("form-tools-1-menu");
    lumora.Key("Up");
    lumora.Key("Right");
    lumora.Key("Down");
    lumora.Key("Down");
    lumora.Screenshot("form-tools-2-dates");
    lumora.Key("Return");
    lumora.Sync();
    form = AskForm(lumora, part);
    std::string after;
    for (const FormControlInfo& c : form.controls)
        if (c.index == dateIndex) after = c.value;
    const std::string reversed = before.substr(6, 2) + "." + before.substr(3, 2) + "." + before.substr(0, 2);
    EXPECT_EQ(after.substr(0, 8), reversed) << before << " -> " << after;
    lumora.Screenshot("form-tools-3-date-format");

    // Multi-edit from the menu, then a name for the three rows.
    lumora.Click(tool.Centre());
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Down");
    lumora.Key("Down");
    lumora.Key("Return");
    lumora.Sync();
    form = AskForm(lumora, part);
    ASSERT_TRUE(form.multi) << "multi-edit on";
    const FormControlInfo* name = ControlOf(form, TaskField::Name);
    ASSERT_NE(name, nullptr);
    const int undoBefore = lumora.State().undo;
    lumora.Click(name->rect.Centre());
    lumora.Sync();
    ASSERT_TRUE(AskForm(lumora, part).editor);
    lumora.Key("ctrl+a");
    lumora.Type("Shell");
    lumora.Key("Return");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undoBefore + 1) << "one step for every row";
    lumora.Screenshot("form-tools-4-three-rows");
    auto named = [&](const std::wstring& wanted) {
        EXPECT_TRUE(lumora.Save());
        auto doc = ReadDocument(file);
        int n = 0;
        if (CProject* project = doc ? doc->GetProject(-1) : nullptr)
            for (CBaseData* d : project->Tasks)
                if (static_cast<CTask*>(d)->Name == wanted) ++n;
        return n;
    };
    EXPECT_EQ(named(L"Shell"), 3);

    lumora.Click({info.chart.x + info.chart.w - 40, info.chart.y + info.chart.h / 2});
    lumora.Sync();
    lumora.Key("ctrl+z");
    lumora.Sync();
    EXPECT_EQ(named(L"Shell"), 0) << "one Ctrl+Z takes all three back";
    {
        auto doc = ReadDocument(file);
        ASSERT_TRUE(doc);
        for (const Row& r : three) EXPECT_NE(TaskNamed(*doc, r.name), nullptr) << ToUtf8(r.name);
    }
    lumora.Screenshot("form-tools-5-undone");
    lumora.Kill();
}


// On a group heading the form shows what the heading's rows add up to.
TEST(FormWindow, AGroupHeadingShowsTheSumOfItsRows) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-group");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    const int part = 0;
    PartInfo info = lumora.Part(part);

    // The rows grouped by month from a date column's header menu.
    GroupRowsByMonth(lumora, part);
    if (HasFatalFailure()) return;
    const TableCells grouped = lumora.Cells(part);
    ASSERT_GT(grouped.HeadingRows(), 0) << "heading rows per month";

    // The first heading's rows: the data rows up to the next heading.
    int heading = -1;
    std::vector<int> rowsOfHeading;
    for (const Cell& c : grouped.cells) {
        if (c.column != 0) continue;
        if (c.heading) {
            if (heading >= 0) break;
            heading = c.row;
        } else if (heading >= 0) {
            rowsOfHeading.push_back(c.row);
        }
    }
    ASSERT_GE(heading, 0);
    ASSERT_FALSE(rowsOfHeading.empty());
    ASSERT_TRUE(lumora.Save());
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    info = lumora.Part(part);
    double sum = 0;
    for (const Row& r : info.rows)
        if (std::find(rowsOfHeading.begin(), rowsOfHeading.end(), r.index) != rowsOfHeading.end()) {
            CTask* t = TaskNamed(*doc, r.name);
            ASSERT_NE(t, nullptr) << ToUtf8(r.name);
            sum += t->GetFieldValue(TaskField::PlanAmount);
        }
    ASSERT_GT(sum, 0);

    // The heading current, then the Form tab.
    const Row* headingRow = nullptr;
    for (const Row& r : info.rows)
        if (r.index == heading) headingRow = &r;
    ASSERT_NE(headingRow, nullptr);
    lumora.Click({info.grid.x + 40, headingRow->MidY()});
    lumora.Sync();
    ASSERT_EQ(lumora.Part(part).currentRow, heading);
    ShowFormTab(lumora, info);
    if (HasFatalFailure()) return;
    const FormState form = AskForm(lumora, part);
    const FormControlInfo* amount = ControlOf(form, TaskField::PlanAmount);
    ASSERT_NE(amount, nullptr) << "the task form's planned amount";
    EXPECT_DOUBLE_EQ(TextToDouble(FromUtf8(amount->value)), sum) << amount->value;
    const FormControlInfo* name = ControlOf(form, TaskField::Name);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value, "") << "a heading has no name of its own";
    lumora.Screenshot("form-group-heading-sum");
    lumora.Kill();
}

// Bad input on the form tab: letters into a number field and 10,000
// characters into the name leave the task what its setter makes of them,
// and a formula that does not parse, typed into the control's formula row
// of the properties pane, is refused with a message and the field keeps its
// formula.
TEST(FormWindow, BadInputLeavesWhatTheSettersTakeAndABrokenFormulaGoesBack) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-bad-input");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    auto original = ReadDocument(file);
    ASSERT_TRUE(original);
    CTask* twin = TaskNamed(*original, L"Formwork A1");
    ASSERT_NE(twin, nullptr);
    ASSERT_TRUE(lumora.Start(file));
    const int part = 0;
    const PartInfo info = lumora.Part(part);
    const Row row = lumora.RowOf(L"Formwork A1", part);
    ASSERT_GT(row.h, 0);
    ShowFormOf(lumora, info, row);
    if (HasFatalFailure()) return;
    FormState form = AskForm(lumora, part);
    ASSERT_TRUE(form.shown);
    // An editable number field of the task form.
    const FormControlInfo* number = nullptr;
    for (const FormControlInfo& c : form.controls) {
        if (c.kind != CVexoFormControl::FieldControl || c.field < 0 || c.field >= twin->pArray->GetFieldCount()) continue;
        CFieldDef def;
        twin->pArray->GetFieldDef(c.field, &def);
        const CFieldDefBits f = def.Flags;
        if (!number && (f & FieldBit::Number) && (f & FieldBit::Editable) &&
            !(f & (FieldBit::Percentage | FieldBit::Date | 0x400 | FieldBit::YesNo)))
            number = &c;
    }
    ASSERT_NE(number, nullptr) << "a number field on the task form";
    const int numberField = number->field;
    ASSERT_NE(ControlOf(form, TaskField::Name), nullptr);

    // What the setters make of the texts, on the task as the file holds it.
    const std::string display = screen.DisplayName();
    struct Case {
        const char* what;
        int field;
        std::string typed;
        bool pasted;
    } cases[] = {{"letters into a number", numberField, "abc", false},
                 {"10,000 characters into the name", TaskField::Name, std::string(10000, 'x'), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring text = FromUtf8(c.typed);
        twin->SetFieldText(c.field, text);
        const std::wstring expected = twin->FieldText(c.field);
        form = AskForm(lumora, part);
        const FormControlInfo* control = ControlOf(form, c.field);
        ASSERT_NE(control, nullptr);
        lumora.Click(control->rect.Centre());
        lumora.Sync();
        ASSERT_TRUE(AskForm(lumora, part).editor);
        lumora.Key("ctrl+a");
        if (c.pasted) {
            ASSERT_TRUE(WriteClipboard(display, c.typed)) << "the clipboard holds the text";
            lumora.Key("ctrl+v");
            // The desktop hands the text over after the key.
            ASSERT_TRUE(WaitUntil([&] { return AskForm(lumora, part).editorText == c.typed; })) << "the text pasted";
        } else {
            lumora.Type(c.typed);
        }
        lumora.Key("Return");
        lumora.Sync();
        ASSERT_TRUE(lumora.Running());
        ASSERT_TRUE(lumora.Save());
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        CTask* task = nullptr;
        for (CBaseData* d : saved->GetProject(-1)->Tasks)
            if (d->Id == twin->Id) task = static_cast<CTask*>(d);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->FieldText(c.field), expected);
        // The editor opened again on the field: off it before the next.
        lumora.Key("Escape");
        lumora.Sync();
    }
    lumora.Screenshot("form-bad-input-1-values");

    // Design mode, the number field's control in the properties pane, its
    // formula row given "=((".
    const std::wstring formulaBefore = original->GetProject(-1)->Tasks.GetFormulaRef(numberField);
    form = AskForm(lumora, part);
    ASSERT_EQ(form.buttons.count(CVexoForm::IdDesignMode), 1u);
    lumora.Click(form.buttons[CVexoForm::IdDesignMode].Centre());
    lumora.Sync();
    form = AskForm(lumora, part);
    ASSERT_TRUE(form.design);
    ASSERT_NE(ControlOf(form, numberField), nullptr);
    lumora.Click(ControlOf(form, numberField)->rect.Centre());
    lumora.Sync();
    std::optional<PropertyRow> formula;
    ASSERT_TRUE(WaitUntil([&] {
        formula = PaneRowOf(lumora, 17);
        return formula.has_value();
    })) << "the control's formula row";
    const int steps = lumora.State().undo;
    lumora.Click({formula->rect.x + 10, formula->rect.y + formula->rect.h / 2});
    lumora.Key("ctrl+a");
    lumora.Type("=((");
    lumora.Key("Return");
    ASSERT_TRUE(lumora.WaitForWindow("MessageDialog")) << "the formula's error is told";
    lumora.Screenshot("form-bad-input-2-formula-error");
    lumora.Key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !lumora.FindWindow("MessageDialog"); }));
    lumora.Sync();
    ASSERT_TRUE(lumora.Running());
    lumora.Screenshot("form-bad-input-3-formula-back");
    const std::optional<PropertyRow> after = PaneRowOf(lumora, 17);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->value, formulaBefore) << "the row shows the formula the field kept";
    EXPECT_EQ(lumora.State().undo, steps) << "a refused formula is no step";
    ASSERT_TRUE(lumora.Save());
    auto saved = ReadDocument(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetProject(-1)->Tasks.GetFormulaRef(numberField), formulaBefore);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
