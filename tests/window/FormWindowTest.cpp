// The form tab in the real program on the sample carrying the shipped task
// form: the current task's fields show; a new name typed into the form and
// Enter reach the table and the saved file as one step, which one Ctrl+Z
// takes back; the next-record button moves the table and the form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "FormWindow.h"
#include "WindowHarness.h"
#include "document/VexoDoc.h"
#include "model/records/FormControl.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "views/docview/VexoView.h"
#include "views/form/Form.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test::window {
namespace {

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
    auto tab = lumora.FindWindow("wxToggleButton", LoadResText(464), [&](const WindowInfo& w) {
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
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_NE(TaskNamed(*saved, L"Formwork A1 north"), nullptr);
        EXPECT_EQ(TaskNamed(*saved, L"Formwork A1"), nullptr);
    }

    // Off the fields, one Ctrl+Z: the old name back in the file and the form.
    lumora.Click({info.chart.x + info.chart.w - 40, info.chart.y + info.chart.h / 2});
    lumora.Sync();
    EXPECT_FALSE(AskForm(lumora, part).editing);
    lumora.Key("ctrl+z");
    lumora.Sync();
    form = AskForm(lumora, part);
    ASSERT_NE(ControlOf(form, TaskField::Name), nullptr);
    EXPECT_EQ(ControlOf(form, TaskField::Name)->value, "Formwork A1");
    ASSERT_TRUE(lumora.Save());
    {
        auto saved = ReadDocument(file);
        ASSERT_TRUE(saved);
        EXPECT_NE(TaskNamed(*saved, L"Formwork A1"), nullptr);
        EXPECT_EQ(TaskNamed(*saved, L"Formwork A1 north"), nullptr);
    }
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

}  // namespace
}  // namespace lumora::test::window
