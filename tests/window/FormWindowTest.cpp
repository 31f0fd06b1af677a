// The form tab in the real program on the sample carrying the shipped task
// form: the current task's fields show; a new name typed into the form and
// Enter reach the table and the saved file as one step, which one Ctrl+Z
// takes back; the next-record button moves the table and the form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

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

struct FormControlInfo {
    int index = 0, kind = 0, field = 0;
    Rect rect;
    std::string value;
};

struct FormState {
    bool shown = false;
    int page = 0, current = -1;
    bool editing = false;
    std::string element;
    Rect rect;
    std::vector<FormControlInfo> controls;
    std::map<int, Rect> buttons;
    bool editor = false, editorFocus = false;
    Rect editorRect;
    std::string editorText;
};

// The text of a quoted field `key="..."` of a probe line.
std::string QuotedAfter(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=\"");
    if (at == std::string::npos) return {};
    std::string out;
    for (size_t i = at + key.size() + 2; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            out += line[++i];
            continue;
        }
        if (line[i] == '"') break;
        out += line[i];
    }
    return out;
}

FormState AskForm(Program& lumora, int part) {
    FormState f;
    for (const std::string& line : lumora.Ask("form " + std::to_string(part))) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "form") {
            f.shown = line.find("shown=1") != std::string::npos;
            f.editing = line.find("editing=1") != std::string::npos;
            f.element = QuotedAfter(line, "element");
            const size_t c = line.find("current=");
            if (c != std::string::npos) f.current = std::atoi(line.c_str() + c + 8);
        } else if (word == "control") {
            FormControlInfo c;
            float x = 0, y = 0, w = 0, h = 0;
            in >> c.index >> c.kind >> c.field >> x >> y >> w >> h;
            c.rect = Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
            c.value = QuotedAfter(line, "value");
            f.controls.push_back(c);
        } else if (word == "button") {
            int id = 0;
            Rect r;
            in >> id >> r.x >> r.y >> r.w >> r.h;
            f.buttons[id] = r;
        } else if (word == "editor") {
            f.editor = true;
            in >> f.editorRect.x >> f.editorRect.y >> f.editorRect.w >> f.editorRect.h;
            f.editorFocus = line.find("focus=1") != std::string::npos;
            f.editorText = QuotedAfter(line, "text");
        }
    }
    return f;
}

const FormControlInfo* ControlOf(const FormState& f, int field) {
    for (const FormControlInfo& c : f.controls)
        if (c.field == field) return &c;
    return nullptr;
}

// The sample saved once by the program, its first part on the tasks, with
// the task form of the program's forms file.
void PrepareSample(Screen& screen, const fs::path& file) {
    {
        Program first(screen, "form-first");
        ASSERT_TRUE(first.Start(file));
        ASSERT_TRUE(first.Save());
        first.Close();
    }
    auto doc = ReadDocument(file);
    ASSERT_TRUE(doc);
    auto* view = dynamic_cast<CVexoView*>(doc->Views.empty() ? nullptr : doc->Views[0].get());
    ASSERT_NE(view, nullptr);
    CVexoViewPart* tasks = view->GetViewPart(0);
    tasks->DataType = 1;
    tasks->ViewKind = 1;
    const char* program = std::getenv("LUMORA_PROGRAM");
    ASSERT_NE(program, nullptr);
    const fs::path forms = fs::path(program).parent_path() / "User_3_5" / "Base_3_5.forms";
    ASSERT_GT(LoadFormsFile(forms.wstring(), doc->FormControls, doc->FormTabNames[1], 1), 0u) << forms;
    ASSERT_TRUE(SaveDocument(*doc, file));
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
