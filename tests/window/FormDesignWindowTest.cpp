// The form's design mode in the real program on the sample with the task
// form: the design button; texts and a box put in from the form's menu at
// the clicked point; a field dragged 40 units with snap 5, the box
// stretched by its corner and Ctrl-dragged into a copy; two texts taken
// by a rubber band and deleted with Delete, and one Ctrl+Z bringing them
// back; a page inserted from the page tab's menu and undone. The two texts
// copied go into another document's task form; the clipboard offers the
// form format and a PNG picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "AppMenuFiles.h"
#include "FormWindow.h"
#include "TwoPartSample.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/records/FormControl.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/form/Form.h"

namespace lumora::test::window {
namespace {

// Where form units lie on the screen, from two controls of the task form.
struct FormGeometry {
    float x0 = 0, y0 = 0, s = 1;
    Point At(float ux, float uy) const {
        return {static_cast<int>(std::lround(x0 + ux * s)), static_cast<int>(std::lround(y0 + uy * s))};
    }
};

FormGeometry GeometryOf(const FormState& form) {
    const FormControlInfo* name = ControlOf(form, TaskField::Name);  // at 10, 22
    const FormControlInfo* code = ControlOf(form, 22);                // at 130, 62
    FormGeometry g;
    if (!name || !code) return g;
    g.s = static_cast<float>(code->rect.x - name->rect.x) / 120.0f;
    g.x0 = static_cast<float>(name->rect.x) - 10 * g.s;
    g.y0 = static_cast<float>(name->rect.y) - 22 * g.s;
    return g;
}

std::vector<const CVexoFormControl*> TaskControls(CVexoDoc& doc) {
    std::vector<const CVexoFormControl*> out;
    for (const auto& c : doc.FormControls)
        if (c->DataType == 1) out.push_back(c.get());
    return out;
}

const CVexoFormControl* At(const std::vector<const CVexoFormControl*>& list, int kind, float x, float y) {
    for (const CVexoFormControl* c : list)
        if (c->ControlKind == kind && c->X == x && c->Y == y) return c;
    return nullptr;
}

int CountKind(const std::vector<const CVexoFormControl*>& list, int kind) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [kind](auto* c) { return c->ControlKind == kind; }));
}

// Opens the Form tab of part 0.
void ShowForm(Program& lumora) {
    const PartInfo info = lumora.Part(0);
    auto tab = lumora.FindWindow("PartTab", LoadResText(464), [&](const WindowInfo& w) {
        return w.rect.Inside(info.rect) && w.rect.y > info.rect.y + info.rect.h / 2;
    });
    ASSERT_TRUE(tab) << "the Form tab";
    lumora.Click(tab->rect.Centre());
    lumora.Sync();
    ASSERT_EQ(lumora.Part(0).kind, 2);
}

// A right click at a form point and an entry of the form's menu by its
// position (in design mode: the field list, the field popup, then the
// menu's own entries).
void FormMenu(Program& lumora, Point at, int downs) {
    lumora.Click(at, 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < downs; ++k) lumora.Key("Down");
    lumora.Key("Return");
    lumora.Sync();
}

void TurnDesignOn(Program& lumora) {
    FormState form = AskForm(lumora, 0);
    ASSERT_EQ(form.buttons.count(CVexoForm::IdDesignMode), 1u) << "the design button";
    lumora.Click(form.buttons[CVexoForm::IdDesignMode].Centre());
    lumora.Sync();
    ASSERT_TRUE(AskForm(lumora, 0).design);
}

TEST(FormDesignWindow, ControlsAreLaidOutWithTheMouseAndEachChangeIsOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-design");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    ShowForm(lumora);
    if (HasFatalFailure()) return;
    TurnDesignOn(lumora);
    if (HasFatalFailure()) return;
    FormState form = AskForm(lumora, 0);
    const FormGeometry g = GeometryOf(form);
    ASSERT_GT(g.s, 0.5f);
    ASSERT_EQ(form.buttons.count(CVexoForm::IdSnap), 1u);
    lumora.Click(form.buttons[CVexoForm::IdSnap].Centre());
    lumora.Sync();
    ASSERT_TRUE(AskForm(lumora, 0).snap);
    lumora.Screenshot("form-design-1-on");

    // Two texts and a box where the form was clicked, right of the task
    // form's fields.
    // The document as the program saves it now.
    auto saved = [&] {
        EXPECT_TRUE(lumora.Save());
        return ReadDocument(file);
    };
    const int undo0 = lumora.State().undo;
    // The task form brings a box of its own on its second page.
    int boxes = 0;
    FormMenu(lumora, g.At(450, 60), 3);
    FormMenu(lumora, g.At(450, 100), 3);
    FormMenu(lumora, g.At(450, 150), 4);
    EXPECT_EQ(lumora.State().undo, undo0 + 3) << "one step each";
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        const auto list = TaskControls(*doc);
        EXPECT_NE(At(list, 0, 450, 60), nullptr);
        EXPECT_NE(At(list, 0, 450, 100), nullptr);
        const CVexoFormControl* box = At(list, 2, 450, 150);
        ASSERT_NE(box, nullptr);
        boxes = CountKind(list, 2);
        EXPECT_EQ(box->Width, 48);
        EXPECT_EQ(box->Height, 24);
    }

    // The name field's body dragged 40 units right, snapped to 5.
    const int undo1 = lumora.State().undo;
    lumora.MoveTo(g.At(190, 33));
    lumora.Drag(g.At(190, 33), g.At(230, 33), 8);
    EXPECT_EQ(lumora.State().undo, undo1 + 1);
    // The box stretched by its lower-right corner by 30 and 20.
    lumora.MoveTo(g.At(497, 173));
    lumora.Drag(g.At(497, 173), g.At(527, 193), 6);
    EXPECT_EQ(lumora.State().undo, undo1 + 2);
    lumora.Screenshot("form-design-2-dragged");
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        const auto list = TaskControls(*doc);
        const CVexoFormControl* name = nullptr;
        for (auto* c : list)
            if (c->Field == TaskField::Name) name = c;
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(static_cast<int>(name->X) % 5, 0) << name->X;
        EXPECT_NEAR(name->X, 50, 5);
        EXPECT_EQ(name->Y, 20) << "the top snapped to the step as well";
        const CVexoFormControl* box = At(list, 2, 450, 150);
        ASSERT_NE(box, nullptr) << "a corner leaves the position";
        EXPECT_NEAR(box->Width, 78, 5);
        EXPECT_NEAR(box->Height, 44, 5);
        EXPECT_EQ(CountKind(list, 2), boxes) << "a plain drag leaves no copy";
    }

    // A Ctrl drag of the box leaves a copy at the old place.
    const int undo2 = lumora.State().undo;
    lumora.MoveTo(g.At(470, 160));
    screen.HoldKey("Control_L", true);
    lumora.Drag(g.At(470, 160), g.At(470, 240), 8);
    screen.HoldKey("Control_L", false);
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undo2 + 1);
    lumora.Screenshot("form-design-3-ctrl-copy");
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        const auto list = TaskControls(*doc);
        EXPECT_EQ(CountKind(list, 2), boxes + 1);
        EXPECT_NE(At(list, 2, 450, 150), nullptr) << "the copy at the old place";
    }

    // A rubber band over both texts (their top-left corners), then Delete.
    lumora.MoveTo(g.At(430, 45));
    lumora.Drag(g.At(430, 45), g.At(520, 120), 6);
    form = AskForm(lumora, 0);
    int selected = 0;
    for (const FormControlInfo& c : form.controls) selected += c.selected ? 1 : 0;
    EXPECT_EQ(selected, 2);
    lumora.Screenshot("form-design-4-band");
    const int before = static_cast<int>(form.controls.size());
    const int undo3 = lumora.State().undo;
    lumora.Key("Delete");
    lumora.Sync();
    EXPECT_EQ(static_cast<int>(AskForm(lumora, 0).controls.size()), before - 2);
    EXPECT_EQ(lumora.State().undo, undo3 + 1);
    lumora.Screenshot("form-design-5-deleted");
    lumora.Key("ctrl+z");
    lumora.Sync();
    EXPECT_EQ(static_cast<int>(AskForm(lumora, 0).controls.size()), before) << "one Undo brings both back";
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        const auto list = TaskControls(*doc);
        EXPECT_NE(At(list, 0, 450, 60), nullptr);
        EXPECT_NE(At(list, 0, 450, 100), nullptr);
    }

    // A page put in front of the active one from the page tab's menu, and
    // taken back by one Undo.
    form = AskForm(lumora, 0);
    ASSERT_GE(form.tabs.size(), 2u);
    const int undo4 = lumora.State().undo;
    lumora.Click(form.tabs[0].Centre(), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    lumora.Key("Down");
    lumora.Key("Return");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undo4 + 1);
    lumora.Screenshot("form-design-6-page");
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->FormTabNames[1].size(), 3u);
        EXPECT_EQ(doc->FormTabNames[1][1], L"Task");
        for (auto* c : TaskControls(*doc)) EXPECT_GE(c->Page, 1) << "every control one page on";
    }
    lumora.Key("ctrl+z");
    lumora.Sync();
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->FormTabNames[1], (std::vector<std::wstring>{L"Task", L"Constraints"}));
        EXPECT_NE(At(TaskControls(*doc), 0, 450, 60), nullptr);
    }

    // The second page deleted from its tab's menu (its fourth entry), with
    // its controls; one Undo brings both back.
    form = AskForm(lumora, 0);
    ASSERT_GE(form.tabs.size(), 2u);
    int onSecond = 0;
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        for (auto* c : TaskControls(*doc)) onSecond += c->Page == 1 ? 1 : 0;
    }
    ASSERT_GT(onSecond, 0);
    lumora.Click(form.tabs[1].Centre(), 3);
    ASSERT_TRUE(lumora.WaitForMenu());
    for (int k = 0; k < 4; ++k) lumora.Key("Down");
    lumora.Key("Return");
    lumora.Sync();
    lumora.Screenshot("form-design-6b-page-deleted");
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->FormTabNames[1], (std::vector<std::wstring>{L"Task"}));
        for (auto* c : TaskControls(*doc)) EXPECT_EQ(c->Page, 0);
    }
    lumora.Key("ctrl+z");
    lumora.Sync();
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->FormTabNames[1], (std::vector<std::wstring>{L"Task", L"Constraints"}));
        int back = 0;
        for (auto* c : TaskControls(*doc)) back += c->Page == 1 ? 1 : 0;
        EXPECT_EQ(back, onSecond);
    }
    // Back to the first page for what follows.
    form = AskForm(lumora, 0);
    lumora.Click(form.tabs[0].Centre());
    lumora.Sync();

    // Copy the two texts; another document's task form takes them.
    form = AskForm(lumora, 0);
    lumora.MoveTo(g.At(430, 45));
    lumora.Drag(g.At(430, 45), g.At(520, 120), 6);
    lumora.Key("ctrl+c");
    lumora.Sync();
    const std::string targets = ReadClipboard(screen.DisplayName(), "TARGETS");
    EXPECT_NE(targets.find("Orsella form format 1.0.279.0"), std::string::npos) << targets;
    EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;

    Program other(screen, "form-design-other");
    const fs::path otherFile = other.CopyOfSample("Other.vxd");
    {
        Program first(screen, "form-design-other-first");
        ASSERT_TRUE(first.Start(otherFile));
        ASSERT_TRUE(first.Save());
        first.Close();
        auto doc = ReadDocument(otherFile);
        ASSERT_TRUE(doc);
        auto* view = dynamic_cast<CVexoView*>(doc->Views.empty() ? nullptr : doc->Views[0].get());
        ASSERT_NE(view, nullptr);
        view->GetViewPart(0)->DataType = 1;
        view->GetViewPart(0)->ViewKind = 1;
        doc->FormControls.clear();
        doc->FormTabNames[1] = {L"Main"};
        ASSERT_TRUE(SaveDocument(*doc, otherFile));
    }
    ASSERT_TRUE(other.Start(otherFile));
    ShowForm(other);
    if (HasFatalFailure()) return;
    TurnDesignOn(other);
    if (HasFatalFailure()) return;
    other.Key("ctrl+v");
    other.Sync();
    FormState pasted = AskForm(other, 0);
    EXPECT_EQ(pasted.controls.size(), 2u) << "two controls on the active page";
    other.Screenshot("form-design-7-pasted");
    ASSERT_TRUE(other.Save());
    {
        auto doc = ReadDocument(otherFile);
        ASSERT_TRUE(doc);
        const auto list = TaskControls(*doc);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_NE(At(list, 0, 450, 60), nullptr);
        EXPECT_NE(At(list, 0, 450, 100), nullptr);
        for (auto* c : list) EXPECT_EQ(c->Page, 0);
    }
    other.Kill();

    // A control clicked in design mode shows in the properties pane; its X
    // typed there moves it, one step.
    lumora.Click(g.At(470, 105));
    lumora.Sync();
    std::optional<PropertyRow> x;
    for (const PropertyRow& r : lumora.Properties())
        if (r.field == 11) x = r;
    ASSERT_TRUE(x) << "the control's X in the pane";
    EXPECT_EQ(ToUtf8(x->value), "450");
    const int undo5 = lumora.State().undo;
    lumora.Click({x->rect.x + 10, x->rect.y + x->rect.h / 2});
    lumora.Key("ctrl+a");
    lumora.Type("460");
    lumora.Key("Return");
    lumora.Sync();
    EXPECT_EQ(lumora.State().undo, undo5 + 1);
    lumora.Screenshot("form-design-8-pane");
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_NE(At(TaskControls(*doc), 0, 460, 100), nullptr);
    }
    lumora.Kill();
}

int FieldControlsAt(CVexoDoc& doc, float x, float y) {
    const auto list = TaskControls(doc);
    return static_cast<int>(std::count_if(list.begin(), list.end(), [&](auto* c) {
        return c->ControlKind == CVexoFormControl::FieldControl && c->X == x && c->Y == y;
    }));
}

// In design mode the form menu's field list opens the frame's field palette
// on the form: a double click on a field puts its control at (100, 100) and
// a second takes it away, one step each. Form from table lays the table's
// columns out as the page's controls in one step; a double click on a box
// opens its fill's dialog, OK one step. Ctrl+Z takes each back.
TEST(FormDesignWindow, TheFieldPaletteFormFromTableAndABoxsFillAreOneStepEach) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-palette");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    const PartInfo table = lumora.Part(0);
    ShowForm(lumora);
    if (HasFatalFailure()) return;
    TurnDesignOn(lumora);
    if (HasFatalFailure()) return;
    const FormGeometry g = GeometryOf(AskForm(lumora, 0));
    ASSERT_GT(g.s, 0.5f);
    // The keys go to the form (not the palette), then Ctrl+S.
    auto saved = [&] {
        lumora.Click(g.At(450, 300));
        EXPECT_TRUE(lumora.Save());
        return ReadDocument(file);
    };
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        ASSERT_EQ(FieldControlsAt(*doc, 100, 100), 0);
    }

    // The field list: the palette lists the task fields, the form's bold.
    const int undo0 = lumora.State().undo;
    const size_t controls0 = AskForm(lumora, 0).controls.size();
    FormMenu(lumora, g.At(450, 300), 1);
    ASSERT_TRUE(lumora.WaitForWindow("CInsertFieldDlg")) << "the field palette";
    std::vector<TreeItem> items = lumora.TreeItems("boldtree InsertFieldTree");
    ASSERT_FALSE(items.empty());
    // The first group opened: the name field and its neighbours.
    if (std::none_of(items.begin(), items.end(), [](const TreeItem& t) { return t.depth > 0; })) {
        lumora.Click(items[0].rect.Centre());
        lumora.Key("Right");
        items = lumora.TreeItems("boldtree InsertFieldTree");
    }
    lumora.Screenshot("form-palette-0-listed");
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const TreeItem& t) { return t.checked; }))
        << "the fields of the form's controls are bold";
    auto plain = std::find_if(items.begin(), items.end(),
                              [](const TreeItem& t) { return t.depth > 0 && !t.checked && t.rect.h > 0; });
    ASSERT_NE(plain, items.end()) << "a field the form does not show";
    const std::wstring text = plain->text;
    lumora.DoubleClick(plain->rect.Centre());
    EXPECT_TRUE(WaitForSteps(lumora, undo0 + 1)) << "one step";
    EXPECT_EQ(AskForm(lumora, 0).controls.size(), controls0 + 1);
    lumora.Screenshot("form-palette-1-inserted");
    std::optional<TreeItem> item;
    for (const TreeItem& t : lumora.TreeItems("boldtree InsertFieldTree"))
        if (t.text == text) item = t;
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->checked) << "bold now";
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        EXPECT_EQ(FieldControlsAt(*doc, 100, 100), 1) << "the control at the palette's point";
    }
    lumora.DoubleClick(item->rect.Centre());
    EXPECT_TRUE(WaitForSteps(lumora, undo0 + 2)) << "one step more";
    EXPECT_EQ(AskForm(lumora, 0).controls.size(), controls0);
    // The keys go to the form again.
    lumora.Click(g.At(450, 300));
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForSteps(lumora, undo0 + 1));
    EXPECT_EQ(AskForm(lumora, 0).controls.size(), controls0 + 1) << "Ctrl+Z brings the control back";
    lumora.Screenshot("form-palette-2-undone");

    // Form from table: the page's controls are the table's columns.
    std::vector<int> columns;
    for (const Column& c : table.columns)
        if (c.field > 0) columns.push_back(c.field);
    ASSERT_FALSE(columns.empty());
    const int undo1 = lumora.State().undo;
    const size_t controls1 = AskForm(lumora, 0).controls.size();
    FormMenu(lumora, g.At(450, 300), 5);
    EXPECT_TRUE(WaitForSteps(lumora, undo1 + 1)) << "one step";
    const FormState laid = AskForm(lumora, 0);
    std::vector<int> fields;
    for (const FormControlInfo& c : laid.controls) fields.push_back(c.field);
    EXPECT_EQ(fields, columns) << "one field control per column, in the table's order";
    lumora.Screenshot("form-palette-3-from-table");
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForSteps(lumora, undo1));
    EXPECT_EQ(AskForm(lumora, 0).controls.size(), controls1) << "Ctrl+Z gives the page back";

    // A box's fill from a double click.
    FormMenu(lumora, g.At(450, 150), 4);
    const int undo2 = lumora.State().undo;
    lumora.DoubleClick(g.At(470, 160));
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"", std::chrono::seconds(10))) << "the box's area dialog";
    ChooseHatchInAreaDialog(lumora, 5);
    lumora.Screenshot("form-palette-4-box-dialog");
    const std::optional<WindowInfo> ok = lumora.FindControl("wxDialog", 5100);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(10), true));
    EXPECT_TRUE(WaitForSteps(lumora, undo2 + 1)) << "OK is one step";
    lumora.Screenshot("form-palette-5-box-hatched");
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        const CVexoFormControl* box = At(TaskControls(*doc), CVexoFormControl::BoxControl, 450, 150);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->FillStyle.HatchPattern, 5);
    }
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForSteps(lumora, undo2));
    {
        auto doc = saved();
        ASSERT_TRUE(doc);
        const CVexoFormControl* box = At(TaskControls(*doc), CVexoFormControl::BoxControl, 450, 150);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->FillStyle.HatchPattern, 5) << "Ctrl+Z gives the fill back";
    }
    lumora.Kill();
}

// Out of design mode a click on the task form's bar button opens the area
// dialog; OK is one step on the shown task, Ctrl+Z takes it back.
TEST(FormDesignWindow, AStyleButtonOfTheFormEditsTheShownTasksBarInOneStep) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-style-button");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    ShowForm(lumora);
    if (HasFatalFailure()) return;
    const FormState form = AskForm(lumora, 0);
    const FormControlInfo* bar = ControlOf(form, TaskField::Bar);
    ASSERT_NE(bar, nullptr) << "the task form's bar button";
    auto firstBar = [&] {
        auto doc = ReadDocument(file);
        CTask* t = doc ? doc->GetProject(0)->Tasks.GetTask(0) : nullptr;
        return t ? AsItem(t)->ReadFillStyle()->HatchPattern : -1;
    };
    const int original = firstBar();
    ASSERT_NE(original, 5);
    const int undo = lumora.State().undo;
    const Image before = lumora.Screenshot("form-style-button-0");
    lumora.Click(bar->rect.Centre());
    ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"", std::chrono::seconds(10))) << "the area dialog";
    ChooseHatchInAreaDialog(lumora, 5);
    const std::optional<WindowInfo> ok = lumora.FindControl("wxDialog", 5100);
    ASSERT_TRUE(ok);
    lumora.Click(ok->rect.Centre());
    ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(10), true));
    EXPECT_TRUE(WaitForSteps(lumora, undo + 1)) << "OK is one step";
    const Image after = lumora.Screenshot("form-style-button-1");
    EXPECT_GT(after.CountDifferent(before, bar->rect), 10) << "the button shows the hatch";
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(firstBar(), 5);
    lumora.Key("ctrl+z");
    EXPECT_TRUE(WaitForSteps(lumora, undo));
    ASSERT_TRUE(lumora.Save());
    EXPECT_EQ(firstBar(), original) << "Ctrl+Z gives the bar back";
    lumora.Kill();
}

// The form's area style from its menu: OK is one step, and the hatch is
// kept in the file, so the reopened form paints its information band so.
// In design mode the menu lists the field list and the field popup, then
// the form's own entries.
constexpr int kAreaStyleDowns = 8;

TEST(FormDesignWindow, AFormsAreaStyleIsOneStepAndKeptThroughSaveAndReopen) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-area");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    Rect band;
    Image styled;
    {
        ASSERT_TRUE(lumora.Start(file));
        ShowForm(lumora);
        if (HasFatalFailure()) return;
        TurnDesignOn(lumora);
        if (HasFatalFailure()) return;
        const FormState form = AskForm(lumora, 0);
        const FormGeometry g = GeometryOf(form);
        ASSERT_GT(g.s, 0.5f);
        ASSERT_NE(form.areaHatch, 5);
        // The information band runs along the form's foot, right over its
        // tool strip.
        ASSERT_EQ(form.buttons.count(CVexoForm::IdDesignMode), 1u);
        const FormControlInfo* name = ControlOf(form, TaskField::Name);
        ASSERT_NE(name, nullptr);
        band = Rect{name->rect.x, form.buttons.at(CVexoForm::IdDesignMode).y - 16, 300, 12};
        const Image plain = lumora.Screenshot("form-area-0-plain");
        const int undo = lumora.State().undo;
        lumora.Click(g.At(450, 300), 3);
        ASSERT_TRUE(lumora.WaitForMenu());
        lumora.Screenshot("form-area-1-menu");
        for (int k = 0; k < kAreaStyleDowns; ++k) lumora.Key("Down");
        lumora.Screenshot("form-area-1b-chosen");
        lumora.Key("Return");
        ASSERT_TRUE(lumora.WaitForWindow("wxDialog", L"", std::chrono::seconds(10))) << "the area dialog";
        ChooseHatchInAreaDialog(lumora, 5);
        const std::optional<WindowInfo> ok = lumora.FindControl("wxDialog", 5100);
        ASSERT_TRUE(ok);
        lumora.Click(ok->rect.Centre());
        ASSERT_TRUE(lumora.WaitForDialogWindow(std::chrono::seconds(10), true));
        EXPECT_TRUE(WaitForSteps(lumora, undo + 1)) << "OK is one step";
        const FormState hatched = AskForm(lumora, 0);
        EXPECT_EQ(hatched.areaKind, 0);
        EXPECT_EQ(hatched.areaHatch, 5);
        styled = lumora.Screenshot("form-area-2-hatched");
        EXPECT_GT(styled.CountDifferent(plain, band), 10) << "the band shows the hatch";
        lumora.Click(g.At(450, 300));
        ASSERT_TRUE(lumora.Save());
        lumora.Kill();
    }
    Program again(screen, "form-area-reopened");
    ASSERT_TRUE(again.Start(file));
    ShowForm(again);
    if (HasFatalFailure()) return;
    TurnDesignOn(again);
    if (HasFatalFailure()) return;
    const FormState reopened = AskForm(again, 0);
    EXPECT_EQ(reopened.areaKind, 0);
    EXPECT_EQ(reopened.areaHatch, 5) << "the file kept the area style";
    const Image shown = again.Screenshot("form-area-3-reopened");
    EXPECT_LE(shown.CountDifferent(styled, band), 10) << "the band is painted as before the save";
    again.Kill();
}

// The grid step's spin beside its display: two presses on the up arrow
// show 7, and a snapped drag of the name field lands on multiples of 7.
TEST(FormDesignWindow, TheGridStepSpinShowsItsNumberAndTheSnapFollowsIt) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-grid-step");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    ShowForm(lumora);
    if (HasFatalFailure()) return;
    TurnDesignOn(lumora);
    if (HasFatalFailure()) return;
    const PartInfo part = lumora.Part(0);
    const auto spin = lumora.FindWindow("CVexoSpin", {}, [&](const WindowInfo& w) { return w.rect.Inside(part.rect); });
    ASSERT_TRUE(spin) << "the grid-step spin";
    const auto display = [&] {
        return lumora.FindWindow("wxStaticText", {}, [&](const WindowInfo& w) {
            return w.rect.Right() <= spin->rect.x + 2 && std::abs(w.rect.Centre().y - spin->rect.Centre().y) < 8;
        });
    };
    ASSERT_TRUE(display());
    EXPECT_EQ(display()->label, L"5");
    lumora.Screenshot("form-grid-step-1-five");
    // Up is the spin's upper half, or its right half where the toolkit
    // lays the arrows side by side: the upper right quarter is up.
    const Point up{spin->rect.x + spin->rect.w * 3 / 4, spin->rect.y + spin->rect.h / 4};
    lumora.Click(up);
    lumora.Click(up);
    lumora.Sync();
    ASSERT_TRUE(display());
    EXPECT_EQ(display()->label, L"7");
    lumora.Screenshot("form-grid-step-2-seven");

    FormState form = AskForm(lumora, 0);
    const FormGeometry g = GeometryOf(form);
    ASSERT_GT(g.s, 0.5f);
    lumora.Click(form.buttons[CVexoForm::IdSnap].Centre());
    lumora.Sync();
    ASSERT_TRUE(AskForm(lumora, 0).snap);
    // The name field (at 10, 22) dragged 40 units right.
    lumora.MoveTo(g.At(190, 33));
    lumora.Drag(g.At(190, 33), g.At(230, 33), 8);
    lumora.Screenshot("form-grid-step-3-dragged");
    ASSERT_TRUE(lumora.Save());
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    const CVexoFormControl* name = nullptr;
    for (auto* c : TaskControls(*doc))
        if (c->Field == TaskField::Name) name = c;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->X, 49) << "50 snapped to 7";
    EXPECT_EQ(name->Y, 21) << "22 snapped to 7";
}

// The design button pressed and let go through the pointer: held, it looks
// as at rest (an opaque picture button shows no pressed look); a release
// off it changes nothing; a release on it turns design mode on, and the
// button then shows the pressed picture until a second click turns it off.
TEST(FormDesignWindow, TheDesignButtonRunsOnAReleaseOnItAndItsPictureShowsTheMode) {
    Screen screen(1600, 1000);
    Program lumora(screen, "form-strip");
    const fs::path file = lumora.CopyOfSample();
    PrepareSample(screen, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(lumora.Start(file));
    ShowForm(lumora);
    if (HasFatalFailure()) return;
    FormState form = AskForm(lumora, 0);
    ASSERT_FALSE(form.design);
    ASSERT_EQ(form.buttons.count(CVexoForm::IdDesignMode), 1u) << "the design button";
    const Rect r = form.buttons[CVexoForm::IdDesignMode];
    ASSERT_GE(r.w, 16);
    // The picture's ground, inside its top-left corner.
    const Point ground{r.x + 1, r.y + 1};
    const Rgb atRest{240, 240, 240}, pressed{170, 190, 220};
    const Point away{r.Centre().x, r.y - 60};
    lumora.MoveTo(away);
    const Image idle = lumora.Screenshot("form-strip-1-idle");
    EXPECT_LE(idle.At(ground.x, ground.y).DistanceTo(atRest), 12);

    lumora.MoveTo(r.Centre());
    lumora.TheScreen().Press();
    lumora.TheScreen().Flush();
    lumora.Sync();
    const Image held = lumora.Screenshot("form-strip-2-held");
    EXPECT_EQ(held.CountDifferent(idle, r, 12), 0) << "held, as at rest";
    for (int k = 1; k <= 4; ++k) lumora.MoveTo({r.Centre().x, r.Centre().y + k * (away.y - r.Centre().y) / 4});
    lumora.TheScreen().Release();
    lumora.TheScreen().Flush();
    lumora.Sync();
    EXPECT_FALSE(AskForm(lumora, 0).design) << "let go off the button";

    lumora.MoveTo(r.Centre());
    lumora.TheScreen().Press();
    lumora.TheScreen().Flush();
    lumora.Sync();
    lumora.TheScreen().Release();
    lumora.TheScreen().Flush();
    lumora.Sync();
    ASSERT_TRUE(WaitUntil([&] { return AskForm(lumora, 0).design; })) << "let go on the button";
    form = AskForm(lumora, 0);
    EXPECT_EQ(form.buttons.count(CVexoForm::IdSnap), 1u) << "the design tools shown";
    lumora.MoveTo(away);
    const Image on = lumora.Screenshot("form-strip-3-design-on");
    EXPECT_LE(on.At(ground.x, ground.y).DistanceTo(pressed), 12) << "the pressed picture";

    lumora.Click(r.Centre());
    ASSERT_TRUE(WaitUntil([&] { return !AskForm(lumora, 0).design; }));
    lumora.MoveTo(away);
    const Image off = lumora.Screenshot("form-strip-4-design-off");
    EXPECT_LE(off.At(ground.x, ground.y).DistanceTo(atRest), 12);
    lumora.Kill();
}

}  // namespace
}  // namespace lumora::test::window
