// The form view: its geometry (labels, hit test, Tab), what it shows of an
// element and of a group heading, its paint on the screen and on a PDF
// page, and the writes of typed values with their undo steps.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <unistd.h>

#include "GuiTestEnvironment.h"
#include "ScriptedStyleEditor.h"
#include "views/MessageRecorder.h"
#include "TempFolder.h"
#include "model/core/Time.h"
#include "model/records/archive/VexoArchive.h"
#include "model/records/FieldDef.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/gui/PDFGraphics.h"
#include "views/ReleasedHolders.h"
#include "views/ViewGlobals.h"
#include "views/ViewStandIns.h"
#include "views/controls/VexoSpin.h"
#include "views/controls/VexoBmpBtn.h"
#include "views/form/Form.h"
#include "views/grid/CellEditPress.h"
#include "views/grid/GridTable.h"

namespace lumora::test {
namespace {

constexpr Argb kGreyFill = 0xFFD3D3D3u;

// A task whose percent parts are given.
class RatioTask : public CTask {
public:
    double Numerator = 0, Weight = 0;
    bool GetRatioTerms(int, double& n, double& w, TimeValue, TimeValue) override {
        n = Numerator;
        w = Weight;
        return true;
    }
};

class FieldsPart : public FakeViewPart {
public:
    CBaseArray* Fields = nullptr;
    CBaseArray* GetFieldArray() override { return Fields; }
};

// Rows with a current row and a first selection block.
class FormRows : public FakeTable {
public:
    int Current = 0;
    int First = -1, Last = -1;
    int GetCurrentRowIndex() override { return Current; }
    bool GetFirstSelectionBlock(int& first, int& last) override {
        if (First < 0) return false;
        first = First;
        last = Last;
        return true;
    }
    void MakeRowCurrent(int row) override { Current = row; }
};

// The first task field whose flags hold all of `bits` and none of `without`.
int FieldWith(CBaseArray& fields, CFieldDefBits bits, CFieldDefBits without = 0) {
    for (int f = 3; f < fields.GetFieldCount(); ++f) {
        CFieldDef def;
        fields.GetFieldDef(f, &def);
        if ((def.Flags & bits) == bits && !(def.Flags & without)) return f;
    }
    return -1;
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "form", wxDefaultPosition, wxSize(900, 600));
        view.Doc = &doc;
        part.Doc = &doc;
        part.View = &view;
        part.ViewKind = 2;
        part.DataType = 1;
        project = CTimeScale::ProjectAt(&doc, -1);
        ASSERT_NE(project, nullptr);
        part.Fields = &project->Tasks;
        form = new CVexoForm;
        form->ViewPart = &part;
        form->View = &view;
        form->Table = &rows;
        ASSERT_TRUE(form->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
        form->SetSize(Width, Height);
        SetElementInfoShown(false);
    }
    void TearDown() override {
        SetElementInfoShown(true);
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    template <class T = CTask>
    T* AddTask(const std::wstring& name) {
        auto* t = new T;
        t->pArray = &project->Tasks;
        t->Id = ++nextId;
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->Name = name;
        return t;
    }
    CVexoFormControl& AddField(int field, float x, float y, float w, float h, int label = 0) {
        auto c = std::make_unique<CVexoFormControl>(0, field);
        c->ControlKind = CVexoFormControl::FieldControl;
        c->X = x, c->Y = y, c->Width = w, c->Height = h;
        c->LabelPosition = label;
        form->AddControl(std::move(c));
        return *doc.FormControls.back();
    }
    wxImage Paint(const char* screenshot = nullptr) {
        wxImage img = form->Snapshot().ConvertToImage();
        if (screenshot) KeepScreenshot(img, screenshot);
        return img;
    }
    static Argb PixelAt(const wxImage& img, int x, int y) {
        return 0xFF000000u | (static_cast<Argb>(img.GetRed(x, y)) << 16) | (static_cast<Argb>(img.GetGreen(x, y)) << 8) |
               img.GetBlue(x, y);
    }

    int Width = 800, Height = 500;
    CVexoDoc doc;
    CProject* project = nullptr;
    FakeView view;
    FieldsPart part;
    FormRows rows;
    wxFrame* frame = nullptr;
    CVexoForm* form = nullptr;
    int nextId = 0;
};

// The geometry of labels, hits and Tab, without a window.
TEST(FormLayout, LabelsHitsAndTabFollowTheirRules) {
    CVexoFormControl c(0, 14);
    c.X = 50, c.Y = 60, c.Width = 100, c.Height = 20;
    const RectF r = ControlRect(c, 1.0f);
    struct LabelCase {
        const char* name;
        int position;
        float textWidth;
        RectF expected;
        bool right;
    } labels[] = {
        {"a 250-wide label over a 100-wide control: three lines", 0, 250, {50, 60 - 3 * 12, 100, 3 * 20}, false},
        {"a label as wide as the control: one line", 0, 100, {50, 60 - 12, 100, 20}, false},
        {"left: right-aligned in the 100 pixels in front", 1, 40, {-50, 60, 100, 20}, true},
        {"right: 5 pixels after the right edge, 200 wide", 2, 40, {155, 60, 200, 20}, false},
        {"inside: the control's own rectangle", 4, 40, {50, 60, 100, 20}, false},
    };
    for (const LabelCase& l : labels) {
        SCOPED_TRACE(l.name);
        bool right = !l.right;
        const RectF got = LabelRect(r, l.position, LabelLineCount(l.textWidth, r.Width), 12, &right);
        EXPECT_FLOAT_EQ(got.X, l.expected.X);
        EXPECT_FLOAT_EQ(got.Y, l.expected.Y);
        EXPECT_FLOAT_EQ(got.Width, l.expected.Width);
        EXPECT_FLOAT_EQ(got.Height, l.expected.Height);
        EXPECT_EQ(right, l.right);
    }
    // Zoom 2: the drawn rectangle doubles from the origin.
    const RectF z = ControlRect(c, 2.0f, PointF{0, 24});
    EXPECT_FLOAT_EQ(z.X, 100);
    EXPECT_FLOAT_EQ(z.Y, 24 + 120);
    EXPECT_FLOAT_EQ(z.Width, 200);
    // A label above three lines high widens the hit upwards by them.
    const RectF hit = LabelHitRect(r, 0, 3, 12);
    EXPECT_FLOAT_EQ(hit.Y, 24);
    EXPECT_FLOAT_EQ(hit.Height, 56);

    // Overlapping controls: the smaller is hit, the first of equal sizes,
    // none off the page.
    std::vector<FormHitCandidate> hits = {
        {RectF{0, 0, 200, 100}, RectF{0, -10, 200, 10}, true},
        {RectF{20, 20, 50, 20}, RectF{20, 20, 50, 20}, true},
        {RectF{20, 20, 50, 20}, RectF{20, 20, 50, 20}, true},
        {RectF{25, 25, 5, 5}, RectF{25, 25, 5, 5}, false},
    };
    bool onLabel = true;
    EXPECT_EQ(HitTestControls(hits, 26, 26, &onLabel), 1);
    EXPECT_FALSE(onLabel);
    EXPECT_EQ(HitTestControls(hits, 150, 50), 0);
    EXPECT_EQ(HitTestControls(hits, 150, -5, &onLabel), 0);
    EXPECT_TRUE(onLabel);
    EXPECT_EQ(HitTestControls(hits, 500, 50), -1);

    // Tab walks the row, then the next row from its left; back the other
    // way; the last of all and a control 0 wide are never reached.
    std::vector<FormTabCandidate> tabs = {
        {10, 10, 50, 20, true},   // 0
        {200, 14, 50, 20, true},  // 1: tops 4 apart, the same row
        {100, 15, 50, 20, true},  // 2: exactly 5 apart, the same row
        {10, 60, 50, 20, true},   // 3: the next row
        {300, 60, 0, 20, true},   // 4: no width
        {150, 60, 50, 20, false}, // 5: another page
        {80, 65.5f, 50, 20, true} // 6: 5.5 below 3, a row of its own
    };
    struct TabCase {
        int from;
        bool back;
        int to;
    } walk[] = {{0, false, 2}, {2, false, 1}, {1, false, 3}, {3, false, 6}, {6, false, -1},
                {6, true, 3},  {3, true, 1},  {1, true, 2},  {2, true, 0},  {0, true, -1}};
    for (const TabCase& t : walk)
        EXPECT_EQ(NextTabControl(tabs, t.from, t.back), t.to) << "from " << t.from << (t.back ? " back" : "");
}

// What the painted form shows, case by case.
TEST_F(FormTest, PaintAndValuesFollowTheirCases) {
    CTask* task = AddTask(L"Formwork A1");
    rows.Objects = {task};
    rows.Current = 0;
    CBaseArray& fields = project->Tasks;
    const int dateField = [&] {
        for (int f = 3; f < fields.GetFieldCount(); ++f) {
            CFieldDef def;
            fields.GetFieldDef(f, &def);
            if ((def.Flags & 0x8) && task->GetDateValue(f) == 0) return f;
        }
        return -1;
    }();
    ASSERT_GE(dateField, 0) << "a date field without a date";
    const int readOnly = FieldWith(fields, FieldBit::Shown, FieldBit::Editable | 0x8 | 0x400 | 0x800 | 0x1E0000);
    ASSERT_GE(readOnly, 0);
    ASSERT_FALSE(task->IsFieldEditable(readOnly));
    CVexoFormControl& name = AddField(TaskField::Name, 20, 40, 200, 22);
    CVexoFormControl& grey = AddField(readOnly, 20, 120, 200, 22, 4);
    CVexoFormControl& date = AddField(dateField, 20, 200, 120, 22);
    // A second page's control is neither shown nor hit.
    CVexoFormControl& other = AddField(TaskField::Code, 20, 40, 200, 22);
    other.Page = 1;
    form->FillControls(nullptr, false);

    struct Case {
        const char* name;
        std::function<void()> check;
    } cases[] = {
        {"the name shows the element's name", [&] { EXPECT_EQ(name.ValueText, L"Formwork A1"); }},
        {"date 0 shows empty", [&] { EXPECT_EQ(date.ValueText, L""); }},
        {"a read-only field: a grey box with a dark grey outline",
         [&] {
             const wxImage img = Paint("form-cases");
             const RectF r = form->ControlWindowRect(grey);
             EXPECT_EQ(grey.Editable, 0);
             EXPECT_EQ(PixelAt(img, static_cast<int>(r.X + r.Width - 6), static_cast<int>(r.Y + r.Height / 2)),
                       kGreyFill);
             EXPECT_EQ(PixelAt(img, static_cast<int>(r.X), static_cast<int>(r.Y + r.Height / 2)), 0xFFA9A9A9u);
             const RectF n = form->ControlWindowRect(name);
             EXPECT_EQ(PixelAt(img, static_cast<int>(n.X + n.Width - 6), static_cast<int>(n.Y + n.Height / 2)),
                       0xFFFFFFFFu);
         }},
        {"zoom 2.0: the selection mark 3 pixels outside the drawn rectangle",
         [&] {
             form->SetZoom(2.0f);
             name.Selected = 1;
             const wxImage img = Paint("form-zoom-2");
             const RectF r = form->ControlWindowRect(name);
             EXPECT_FLOAT_EQ(r.Width, 400);
             const int y = static_cast<int>(r.Y + r.Height / 2);
             EXPECT_EQ(PixelAt(img, static_cast<int>(r.X) - 3, y), 0xFF000000u);
             EXPECT_EQ(PixelAt(img, static_cast<int>(r.X) - 5, y), 0xFFFFFFFFu);
             name.Selected = 0;
             form->SetZoom(1.0f);
         }},
        {"the smaller of two overlapping controls is hit; another page's never",
         [&] {
             CVexoFormControl& small = AddField(TaskField::Unit, 30, 42, 40, 16, 4);
             const RectF r = form->ControlWindowRect(small);
             const int hit = form->HitTestControl(wxPoint(static_cast<int>(r.X + 5), static_cast<int>(r.Y + 5)));
             EXPECT_EQ(hit, static_cast<int>(doc.FormControls.size()) - 1);
             const RectF n = form->ControlWindowRect(name);
             EXPECT_EQ(form->HitTestControl(wxPoint(static_cast<int>(n.X + 150), static_cast<int>(n.Y + 5))), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

// A group heading shows what its rows add up to.
TEST_F(FormTest, AGroupHeadingShowsTheSumsOfItsRows) {
    CBaseArray& fields = project->Tasks;
    auto* a = AddTask<RatioTask>(L"A");
    auto* b = AddTask<RatioTask>(L"B");
    const int number = FieldWith(fields, 0x4 | 0x1, 0x8000 | 0x8);
    ASSERT_GE(number, 0);
    const int percent = FieldWith(fields, 0x8000);
    ASSERT_GE(percent, 0);
    std::wstring t = L"3";
    a->SetFieldText(number, t);
    t = L"4.5";
    b->SetFieldText(number, t);
    const double sum = a->GetFieldValue(number) + b->GetFieldValue(number);
    rows.Objects = {nullptr, a, b};
    rows.Children = {{a, b}};
    rows.Current = 0;
    CVexoFormControl& amount = AddField(number, 20, 40, 120, 22);
    CVexoFormControl& share = AddField(percent, 20, 100, 120, 22);
    std::wstring expected;
    CNumber(sum).Format(expected, std::min(16, fields.GetFieldDecimals(number)));
    struct Case {
        double n1, w1, n2, w2;
        const wchar_t* text;
    } cases[] = {
        {0, 0, 0, 0, L""},           // no weight: empty
        {1, 4, 1, 4, L"25.00 %"},    // weighted
        {9, 2, 9, 2, L"100.00 %"},   // never above 100
        {-9, 2, -9, 2, L"-100.00 %"} // never below -100
    };
    const int decimals = std::min(16, fields.GetFieldDecimals(percent));
    for (const Case& c : cases) {
        a->Numerator = c.n1, a->Weight = c.w1, b->Numerator = c.n2, b->Weight = c.w2;
        form->FillControls(nullptr, false);
        EXPECT_EQ(amount.ValueText, expected);
        std::wstring want = c.text;
        if (decimals != 2 && !want.empty()) {
            wchar_t buffer[64];
            std::swprintf(buffer, 64, L"%.*lf %c", decimals, std::wcstod(c.text, nullptr), L'%');
            want = buffer;
        }
        EXPECT_EQ(share.ValueText, want) << c.n1 << "/" << c.w1;
    }
    // The heading shows no element of its own.
    EXPECT_EQ(form->ShownElement, nullptr);
}

// A typed value is one undo step; with multi-edit the three selected rows
// and the shown element take it in one step, and one Undo takes all back.
TEST_F(FormTest, MultiEditWritesEverySelectedRowInOneStep) {
    CTask* shown = AddTask(L"shown");
    std::vector<CTask*> selected = {AddTask(L"one"), AddTask(L"two"), AddTask(L"three")};
    CTask* outside = AddTask(L"outside");
    rows.Objects = {shown, selected[0], selected[1], selected[2], outside};
    rows.Current = 0;
    CVexoFormControl& name = AddField(TaskField::Name, 20, 40, 200, 22);
    form->FillControls(nullptr, false);
    ASSERT_EQ(name.ValueText, L"shown");
    const size_t before = doc.UndoStack.size();
    ASSERT_TRUE(form->WriteText(TaskField::Name, L"single"));
    EXPECT_EQ(doc.UndoStack.size(), before + 1);
    EXPECT_EQ(shown->Name, L"single");
    EXPECT_EQ(name.ValueText, L"single");

    form->OnFormCommand(CVexoForm::IdMultiEdit);
    ASSERT_TRUE(form->MultiEdit);
    rows.First = 1, rows.Last = 3;
    ASSERT_TRUE(form->WriteText(TaskField::Name, L"all"));
    EXPECT_EQ(doc.UndoStack.size(), before + 2);
    EXPECT_EQ(shown->Name, L"all");
    for (CTask* t : selected) EXPECT_EQ(t->Name, L"all");
    EXPECT_EQ(outside->Name, L"outside");
    doc.Undo(1);
    EXPECT_EQ(shown->Name, L"single");
    EXPECT_EQ(selected[0]->Name, L"one");
    EXPECT_EQ(selected[1]->Name, L"two");
    EXPECT_EQ(selected[2]->Name, L"three");
}

// "{period}" in a label shows the span its field stands for, only where the
// field has a source; the tool button's menu carries the form's commands
// and the date format of its values.
TEST_F(FormTest, PeriodLabelsAndTheToolMenu) {
    TIME::SetFixedNow(TIME::MakeTime(2024, 5, 15, 10, 0, 0));
    struct NowGuard {
        ~NowGuard() { TIME::SetFixedNow(0); }
    } now;
    CTask* task = AddTask(L"Slab");
    rows.Objects = {task};
    CBaseArray& tasks = project->Tasks;
    const int mapped = TaskField::Text1 + 4;
    ASSERT_GE(tasks.SetMasterFieldOption(mapped, 5000 + BaseField::Changed), 0);
    CVexoFormControl& period = AddField(mapped, 20, 40, 200, 22);
    CVexoFormControl& plain = AddField(TaskField::Name, 20, 100, 200, 22);
    period.Caption = L"Sum {period}";
    plain.Caption = L"{period}Name";
    struct Case {
        const wchar_t* expression;
        const wchar_t* label;
    } cases[] = {
        {L"month=now", L"Sum 05.24"},
        {L"month=now-5", L"Sum 12.23"},
        {L"year=now", L"Sum 2024"},
        {L"", L"Sum "},               // a source without a span
        {L"period=1.1.2024", L"Sum "},  // a span that is no span
    };
    for (const Case& c : cases) {
        tasks.SetMasterFieldCaption(mapped, c.expression);
        EXPECT_EQ(form->LabelText(period), c.label) << ToUtf8(c.expression);
    }
    tasks.SetMasterFieldCaption(TaskField::Name, L"month=now");
    EXPECT_EQ(form->LabelText(plain), L"Name") << "no source: the token goes";

    // The tool menu: the form's tools, then the date format.
    CMenuNode menu = form->BuildToolMenu();
    ASSERT_NE(menu.Find(CVexoForm::IdDesignMode), nullptr);
    ASSERT_NE(menu.Find(CVexoForm::IdMultiEdit), nullptr);
    ASSERT_NE(menu.Find(CVexoForm::IdNextRecord), nullptr);
    ASSERT_FALSE(menu.Items.empty());
    const CMenuNode& dates = menu.Items.back();
    ASSERT_TRUE(dates.Submenu);
    EXPECT_EQ(dates.Text, LoadResText(465));
    EXPECT_FALSE(menu.Find(CVexoForm::IdMultiEdit)->Checked);
    EXPECT_TRUE(menu.Find(CVexoForm::IdNextRecord)->Enabled);
    EXPECT_FALSE(menu.Find(CVexoForm::IdInsertFieldButton)->Enabled) << "design mode only";

    ASSERT_TRUE(form->RunToolMenuCommand(CVexoForm::IdMultiEdit));
    EXPECT_TRUE(form->MultiEdit);
    ASSERT_TRUE(form->RunToolMenuCommand(33505));
    EXPECT_EQ(form->DateFormat.FormatIndex, 2);
    menu = form->BuildToolMenu();
    EXPECT_TRUE(menu.Find(CVexoForm::IdMultiEdit)->Checked);
    ASSERT_NE(menu.Find(33505), nullptr);
    EXPECT_TRUE(menu.Find(33505)->Checked);
    EXPECT_FALSE(menu.Find(33503)->Checked);
    EXPECT_FALSE(form->RunToolMenuCommand(0));
}

// A click on a style button opens the style editor: OK writes the style to
// the shown task, with multi-edit to the selected rows too, one step that
// one Undo takes back; Cancel writes nothing and records no step.
TEST_F(FormTest, AStyleButtonsEditIsOneStepForEveryRowItReaches) {
    CTask* shown = AddTask(L"shown");
    std::vector<CTask*> selected = {AddTask(L"one"), AddTask(L"two")};
    CTask* outside = AddTask(L"outside");
    rows.Objects = {shown, selected[0], selected[1], outside};
    rows.Current = 0;
    AddField(TaskField::Bar, 20, 40, 120, 22);
    const int index = static_cast<int>(doc.FormControls.size()) - 1;
    form->FillControls(nullptr, false);
    auto hatch = [](CTask* t) { return t->ReadFillStyle()->HatchPattern; };
    const int original = hatch(shown);
    ASSERT_NE(original, 5);
    std::function<bool(CDrawing&)> editor;
    const ScriptedStyleEditor script([&editor](CDrawing& style) { return editor && editor(style); });
    bool ok = false;
    int asked = 0;
    editor = [&](CDrawing& style) {
        ++asked;
        if (auto* fill = dynamic_cast<CFill*>(&style)) fill->HatchPattern = 5;
        return ok;
    };
    const size_t before = doc.UndoStack.size();
    EXPECT_FALSE(form->EditStyleButton(index)) << "Cancel";
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(doc.UndoStack.size(), before);
    EXPECT_EQ(hatch(shown), original);

    ok = true;
    ASSERT_TRUE(form->EditStyleButton(index));
    EXPECT_EQ(doc.UndoStack.size(), before + 1);
    EXPECT_EQ(hatch(shown), 5);
    EXPECT_EQ(hatch(selected[0]), original) << "without multi-edit the shown task only";

    form->OnFormCommand(CVexoForm::IdMultiEdit);
    rows.First = 1, rows.Last = 2;
    editor = [&](CDrawing& style) {
        if (auto* fill = dynamic_cast<CFill*>(&style)) fill->HatchPattern = 7;
        return true;
    };
    ASSERT_TRUE(form->EditStyleButton(index));
    EXPECT_EQ(doc.UndoStack.size(), before + 2);
    EXPECT_EQ(hatch(shown), 7);
    for (CTask* t : selected) EXPECT_EQ(hatch(t), 7);
    EXPECT_EQ(hatch(outside), original);
    doc.Undo(1);
    EXPECT_EQ(hatch(shown), 5);
    for (CTask* t : selected) EXPECT_EQ(hatch(t), original) << "one Undo takes every row back";
    form->SetDesignMode(true);
    EXPECT_FALSE(form->EditStyleButton(index)) << "design mode edits no values";
}

// Bad input: the element keeps what its setter takes of the text, as a
// twin given the same text directly does, and Undo gives the old value.
TEST_F(FormTest, BadTextsLeaveWhatTheSetterTakes) {
    CBaseArray& fields = project->Tasks;
    const int number = FieldWith(fields, 0x4 | 0x1, 0x8000 | 0x8 | 0x400);
    ASSERT_GE(number, 0);
    CTask* task = AddTask(L"Formwork A1");
    CTask* twin = AddTask(L"Formwork A1");
    rows.Objects = {task};
    AddField(number, 20, 40, 120, 22);
    AddField(TaskField::Name, 20, 100, 200, 22);
    std::wstring five = L"5";
    task->SetFieldText(number, five);
    twin->SetFieldText(number, five);
    struct Case {
        int field;
        std::wstring text;
    } cases[] = {{number, L"abc"}, {TaskField::Name, std::wstring(10000, L'x')}, {number, L"1e999"}};
    for (const Case& c : cases) {
        const std::wstring was = task->FieldText(c.field);
        form->WriteText(c.field, c.text);
        std::wstring copy = c.text;
        twin->SetFieldText(c.field, copy);
        EXPECT_EQ(task->FieldText(c.field), twin->FieldText(c.field));
        if (task->FieldText(c.field) != was) {
            doc.Undo(1);
            EXPECT_EQ(task->FieldText(c.field), was);
            std::wstring back = was;
            twin->SetFieldText(c.field, back);
        }
    }
}

// The editor opens over the control with the stored value; Enter writes a
// changed text and opens again on the same field; Tab goes on by rows.
TEST_F(FormTest, TheEditorWritesOnEnterAndTabWalksTheFields) {
    CTask* task = AddTask(L"Formwork A1");
    rows.Objects = {task};
    AddField(TaskField::Name, 20, 40, 200, 22);
    AddField(TaskField::Code, 240, 42, 100, 22);
    AddField(TaskField::Unit, 20, 100, 100, 22);
    form->FillControls(nullptr, false);
    ASSERT_TRUE(form->BeginEdit(0));
    ASSERT_NE(form->EditBox, nullptr);
    EXPECT_EQ(form->EditBox->GetValue().ToStdWstring(), L"Formwork A1");
    const RectF r = form->ControlWindowRect(*doc.FormControls[0]);
    EXPECT_EQ(form->EditBox->GetPosition(), wxPoint(static_cast<int>(r.X) + 1, static_cast<int>(r.Y) + 1));
    const size_t before = doc.UndoStack.size();
    form->EditBox->ChangeValue(L"Formwork A1 north");
    form->HandleEditKey(13);
    EXPECT_EQ(task->Name, L"Formwork A1 north");
    EXPECT_EQ(doc.UndoStack.size(), before + 1);
    EXPECT_TRUE(form->IsEditing());
    EXPECT_EQ(form->EditedIndex, 0);
    // Enter on the untouched text writes nothing.
    form->HandleEditKey(13);
    EXPECT_EQ(doc.UndoStack.size(), before + 1);
    // Escape drops the typing.
    form->EditBox->ChangeValue(L"dropped");
    form->HandleEditKey(27);
    EXPECT_EQ(task->Name, L"Formwork A1 north");
    EXPECT_EQ(form->EditBox->GetValue().ToStdWstring(), L"Formwork A1 north");
    EXPECT_TRUE(form->TabToNext(false));
    EXPECT_EQ(form->EditedIndex, 1);
    EXPECT_TRUE(form->TabToNext(false));
    EXPECT_EQ(form->EditedIndex, 2);
    EXPECT_FALSE(form->TabToNext(false)) << "the last stays";
    EXPECT_EQ(form->EditedIndex, 2);
    EXPECT_TRUE(form->TabToNext(true));
    EXPECT_EQ(form->EditedIndex, 1);
}

// The edit box hands its keys to the form: Enter writes and opens the
// field again, Escape drops the typing, Tab writes and goes on to the next
// field, the arrows and Ctrl+Enter stay in the text (a field of several
// lines), and a focus lost to another window writes and closes.
TEST_F(FormTest, TheEditBoxsKeysReachTheFormByItsRules) {
    CTask* task = AddTask(L"Formwork A1");
    rows.Objects = {task};
    AddField(TaskField::Name, 20, 40, 200, 44);
    AddField(TaskField::Unit, 240, 42, 100, 22);
    form->FillControls(nullptr, false);
    auto* other = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, Height + 10));
    struct Case {
        const char* what;
        EditorAct act;
        int key;
        bool ctrl;
        bool editing;     // an editor open after the key
        int edited;       // on which control
        bool stored;      // the typed name in the task
        int heard;        // how often the key (a focus change: Enter) reached the form
        const char* box;  // the edit box's text afterwards ("": not asked)
    };
    const Case cases[] = {
        {"Enter writes and opens the field again", EditorAct::Key, WXK_RETURN, false, true, 0, true, 1, "x"},
        {"Escape drops the typing and shows the stored name", EditorAct::Key, WXK_ESCAPE, false, true, 0, false, 1,
         "Formwork A1"},
        {"Tab writes and goes on to the next field", EditorAct::Key, WXK_TAB, false, true, 1, true, 1, ""},
        {"Ctrl+Enter breaks the line", EditorAct::Key, WXK_RETURN, true, true, 0, false, 0, "x\n"},
        {"Down moves the caret only", EditorAct::Key, WXK_DOWN, false, true, 0, false, 1, "x"},
        {"Up moves the caret only", EditorAct::Key, WXK_UP, false, true, 0, false, 1, "x"},
        {"Left moves the caret only", EditorAct::Key, WXK_LEFT, false, true, 0, false, 1, "x"},
        {"Delete stays in the text", EditorAct::Key, WXK_DELETE, false, true, 0, false, 0, "x"},
        {"Home stays in the text", EditorAct::Key, WXK_HOME, false, true, 0, false, 0, "x"},
        {"focus to another window writes and closes", EditorAct::FocusToOther, 0, false, false, -1, true, 1, ""},
        {"focus to the form takes nothing", EditorAct::FocusToOwner, 0, false, true, 0, false, 0, "x"},
        {"a focus change naming no window takes nothing", EditorAct::FocusToNone, 0, false, true, 0, false, 0, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        task->Name = L"Formwork A1";
        form->FillControls(nullptr, false);
        ASSERT_TRUE(form->BeginEdit(0));
        CCellEdit& box = *form->EditBox;
        ASSERT_EQ(box.GetValue(), "Formwork A1");
        box.ChangeValue("x");
        box.SetInsertionPointEnd();
        const size_t steps = doc.UndoStack.size();
        const EditorActHeard heard = ActOnEditor(box, *frame, c.act, c.key, c.ctrl, other, form);
        EXPECT_EQ(heard.owner, c.heard);
        EXPECT_EQ(heard.above, 0) << "no window above the editor sees an ending key";
        EXPECT_EQ(form->IsEditing(), c.editing);
        EXPECT_EQ(box.IsShown(), c.editing);
        if (c.editing) {
            EXPECT_EQ(form->EditedIndex, c.edited);
        }
        EXPECT_EQ(task->Name, c.stored ? L"x" : L"Formwork A1");
        EXPECT_EQ(doc.UndoStack.size(), steps + (c.stored ? 1 : 0)) << "one step for a written name";
        if (*c.box) {
            EXPECT_EQ(box.GetValue(), c.box);
        }
        if (form->IsEditing()) form->HandleEditKey(27);
        form->CloseEditor();
    }
    // Shift+Tab from the second field writes it and goes back to the first.
    ASSERT_TRUE(form->BeginEdit(1));
    ASSERT_TRUE(form->EditBox->IsShown());
    form->EditBox->ChangeValue("m3");
    PressEditorKey(*form->EditBox, WXK_TAB, false, true);
    wxYield();
    EXPECT_EQ(form->EditedIndex, 0);
    EXPECT_EQ(task->FieldText(TaskField::Unit), L"m3");
    form->HandleEditKey(27);
    form->CloseEditor();
    // Two lines typed with Ctrl+Enter go in with Enter, one step that one
    // Undo takes back.
    ASSERT_TRUE(form->BeginEdit(0));
    form->EditBox->ChangeValue("upper");
    form->EditBox->SetInsertionPointEnd();
    PressEditorKey(*form->EditBox, WXK_RETURN, true);
    form->EditBox->AppendText("lower");
    const size_t steps = doc.UndoStack.size();
    PressEditorKey(*form->EditBox, WXK_RETURN);
    wxYield();
    EXPECT_EQ(task->Name, L"upper\nlower");
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    doc.Undo(1);
    EXPECT_EQ(task->Name, L"Formwork A1");
}

// The edit box writes in the field's text style at the form's zoom.
TEST_F(FormTest, TheEditBoxTakesTheFieldsTextSizeAtTheFormsZoom) {
    CTask* task = AddTask(L"Formwork A1");
    rows.Objects = {task};
    CVexoFormControl& name = AddField(TaskField::Name, 20, 40, 200, 22);
    name.TextStyle.SetSize(9);
    AddField(TaskField::Unit, 20, 100, 100, 22).TextStyle.SetSize(18);
    form->FillControls(nullptr, false);
    auto height = [&](int index) {
        EXPECT_TRUE(form->BeginEdit(index));
        const int h = form->EditBox->GetFont().GetPixelSize().y;
        form->HandleEditKey(27);
        form->CloseEditor();
        return h;
    };
    const int small = height(0), large = height(1);
    EXPECT_GT(small, 0);
    EXPECT_NEAR(large, 2 * small, 1) << "twice the size, twice as tall";
    form->SetZoom(2.0f);
    EXPECT_NEAR(height(0), 2 * small, 1) << "the zoom scales the box's text with the field";
}

// The record buttons move the table's current row, the form following.
TEST_F(FormTest, RecordCommandsMoveTheCurrentRow) {
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    rows.Objects = {a, b, c};
    AddField(TaskField::Name, 20, 40, 200, 22);
    struct Step {
        int id;
        int row;
        CTask* shown;
    } steps[] = {{CVexoForm::IdNextRecord, 1, b},     {CVexoForm::IdLastRecord, 2, c},
                 {CVexoForm::IdNextRecord, 2, c},     {CVexoForm::IdPreviousRecord, 1, b},
                 {CVexoForm::IdFirstRecord, 0, a},    {CVexoForm::IdPreviousRecord, 0, a}};
    for (const Step& s : steps) {
        EXPECT_TRUE(form->OnFormCommand(s.id));
        EXPECT_EQ(rows.Current, s.row);
        EXPECT_EQ(form->ShownElement, s.shown);
        EXPECT_EQ(doc.FormControls[0]->ValueText, s.shown->Name);
    }
}

// A form page on a PDF page: the label above its box and the box's
// outline where the form places them.
TEST_F(FormTest, APdfPageHoldsTheLabelsAndBoxesAtTheirPlaces) {
    CTask* task = AddTask(L"Formwork A1");
    rows.Objects = {task};
    CVexoFormControl& name = AddField(TaskField::Name, 40, 60, 300, 24);
    name.Caption = L"WWWWWWWW";
    CVexoFormControl& frameBox = AddField(-1, 20, 200, 400, 80);
    frameBox.ControlKind = CVexoFormControl::BoxControl;
    form->FillControls(nullptr, false);
    view.PrintMode = 1;
    form->OutputRect = RectI{0, 0, Width, Height};
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lumora-form-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string pdf = (dir / "form.pdf").string();
    {
        PDFGraphics g;
        ASSERT_TRUE(g.AddPage(static_cast<float>(Width), static_cast<float>(Height), 72));
        form->Draw(g);
        ASSERT_TRUE(g.SaveToFile(std::wstring(pdf.begin(), pdf.end())));
    }
    view.PrintMode = 0;
    const std::string png = (dir / "form").string();
    ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
    wxImage page;
    ASSERT_TRUE(page.LoadFile(png + ".png", wxBITMAP_TYPE_PNG));
    KeepScreenshot(page, "form-pdf-page");
    auto inkIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, page.GetHeight()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, page.GetWidth()); ++x)
                if (page.GetRed(x, y) + page.GetGreen(x, y) + page.GetBlue(x, y) < 330) ++n;
        return n;
    };
    // The label in the line above the box, the name inside it, the box's
    // left edge down its side; nothing left of them.
    EXPECT_GT(inkIn(40, 200, 44, 60), 30) << "the label above";
    EXPECT_GT(inkIn(42, 200, 62, 84), 30) << "the value";
    EXPECT_GT(inkIn(39, 42, 64, 82), 12) << "the box's left edge";
    EXPECT_GT(inkIn(19, 22, 210, 270), 40) << "the frame's left edge";
    EXPECT_EQ(inkIn(0, 15, 0, Height), 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// A mouse event at a point of form units, sent as the window gets it.
void SendMouse(CVexoForm& form, wxEventType type, float ux, float uy, bool left, bool ctrl = false) {
    const float s = form.Scale();
    const PointF o = form.Origin();
    wxMouseEvent e(type);
    e.SetEventObject(&form);
    e.SetPosition(wxPoint(static_cast<int>(o.X + ux * s), static_cast<int>(o.Y + uy * s)));
    e.SetControlDown(ctrl);
    e.SetLeftDown(left);
    form.GetEventHandler()->ProcessEvent(e);
}

TEST_F(FormTest, DesignDragsSnapAndKeepTheCopyOnlyWithCtrl) {
    struct Case {
        const char* name;
        bool ctrl, snap;
        float dx;
        size_t controls;
        float x;
    };
    const Case cases[] = {
        {"a plain drag", false, false, 7, 1, 19},
        {"snapped", false, true, 7, 1, 15},
        {"with Ctrl a copy stays", true, false, 30, 2, 42},
        {"a Ctrl click copies nothing", true, false, 0, 1, 12},
        {"a corner", false, false, 20, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.FormControls.clear();
        auto text = std::make_unique<CVexoFormControl>();
        text->X = 12, text->Y = 40, text->Width = 48, text->Height = 24;
        text->Text = L"Note";
        form->AddControl(std::move(text));
        form->SetDesignMode(true);
        ASSERT_TRUE(form->DesignMode);
        form->Snap = c.snap;
        const int steps = doc.UndoPosition + 1;
        // The body, or the lower-right corner (60, 64).
        const bool corner = std::string(c.name) == "a corner";
        const float px = corner ? 59 : 30, py = corner ? 63 : 50;
        SendMouse(*form, wxEVT_MOTION, px, py, false);
        SendMouse(*form, wxEVT_LEFT_DOWN, px, py, true, c.ctrl);
        SendMouse(*form, wxEVT_MOTION, px + c.dx, py + (corner ? 10 : 0), true, c.ctrl);
        SendMouse(*form, wxEVT_LEFT_UP, px + c.dx, py + (corner ? 10 : 0), false, c.ctrl);
        ASSERT_EQ(doc.FormControls.size(), c.controls);
        EXPECT_EQ(doc.FormControls[0]->X, c.x);
        EXPECT_EQ(doc.FormControls[0]->Y, 40);
        if (corner) {
            EXPECT_EQ(doc.FormControls[0]->Width, 68);
            EXPECT_EQ(doc.FormControls[0]->Height, 34);
        }
        if (c.controls == 2) {
            EXPECT_EQ(doc.FormControls[1]->X, 12) << "the copy at the old place";
        }
        EXPECT_EQ(doc.UndoPosition + 1, steps + (c.dx != 0 ? 1 : 0)) << "one step a drag";
        if (c.dx != 0) {
            doc.Undo(1);
            ASSERT_EQ(doc.FormControls.size(), 1u);
            EXPECT_EQ(doc.FormControls[0]->X, 12);
        }
        form->SetDesignMode(false);
    }
}

TEST_F(FormTest, PageCommandsAreOneStepEachWithTheirControls) {
    struct Case {
        const char* name;
        int active, command;
        std::vector<std::wstring> pages;
        std::vector<int> controlPages;
    };
    const Case cases[] = {
        {"page 2 moved left", 2, CVexoForm::IdMovePageLeft, {L"A", L"C", L"B"}, {0, 2, 1}},
        {"page 1 moved right", 1, CVexoForm::IdMovePageRight, {L"A", L"C", L"B"}, {0, 2, 1}},
        {"a page in front of page 1", 1, CVexoForm::IdInsertPage, {L"A", L"Sheet", L"B", L"C"}, {0, 2, 3}},
        {"page 1 deleted", 1, CVexoForm::IdDeletePage, {L"A", L"C"}, {0, 1}},
        {"page 0 duplicated", 0, CVexoForm::IdDuplicatePage, {L"A", L"A copy", L"B", L"C"}, {0, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.FormControls.clear();
        doc.FormTabNames[1] = {L"A", L"B", L"C"};
        for (int page = 0; page < 3; ++page) {
            auto text = std::make_unique<CVexoFormControl>();
            text->Page = page;
            text->X = 10, text->Y = 10 + 30.0f * page, text->Width = 40, text->Height = 20;
            form->AddControl(std::move(text));
        }
        form->RebuildPageTabs();
        form->OnPageChanged(c.active);
        const int steps = doc.UndoPosition + 1;
        ASSERT_TRUE(form->OnFormCommand(c.command));
        EXPECT_EQ(doc.FormTabNames[1], c.pages);
        std::vector<int> pages;
        for (const auto& control : doc.FormControls) pages.push_back(control->Page);
        EXPECT_EQ(pages, c.controlPages);
        EXPECT_EQ(doc.UndoPosition + 1, steps + 1);
        doc.Undo(1);
        EXPECT_EQ(doc.FormTabNames[1], (std::vector<std::wstring>{L"A", L"B", L"C"}));
        EXPECT_EQ(doc.FormControls.size(), 3u);
    }
    // The moved page stays active.
    doc.FormTabNames[1] = {L"A", L"B", L"C"};
    form->OnPageChanged(2);
    form->OnFormCommand(CVexoForm::IdMovePageLeft);
    EXPECT_EQ(form->ActivePage, 1);
}


// The forms file and the text through the form: round trips keep every
// control and page list, later types' pages stay; damaged files give a
// message and change nothing.
TEST_F(FormTest, FilesRoundTripAndDamagedFilesLeaveTheForms) {
    TempFolder folder("lumora_forms");
    for (int type : {1, 2, 8, 21}) {
        auto c = std::make_unique<CVexoFormControl>(0, type == 1 ? TaskField::Name : 11);
        c->DataType = type;
        c->ControlKind = CVexoFormControl::FieldControl;
        c->X = 10, c->Y = 20, c->Width = 100, c->Height = 22;
        doc.FormControls.push_back(std::move(c));
    }
    auto note = std::make_unique<CVexoFormControl>();
    note->DataType = 1;
    note->Text = L"Note; see below";
    note->X = 10, note->Y = 60, note->Width = 80, note->Height = 12;
    doc.FormControls.push_back(std::move(note));
    for (int t = 0; t < 47; ++t) doc.FormTabNames[static_cast<size_t>(t)] = {L"Page " + std::to_wstring(t)};
    doc.FormTabNames[1] = {L"Main", L"More"};
    FormControlList original;
    for (const auto& c : doc.FormControls) original.push_back(std::make_unique<CVexoFormControl>(*c));
    const auto originalPages = doc.FormTabNames;
    // Each type's controls in their order (an import puts its type's last).
    auto sameForms = [&] {
        if (doc.FormControls.size() != original.size()) return false;
        for (int type : {1, 2, 8, 21}) {
            std::vector<const CVexoFormControl*> now, then;
            for (const auto& c : doc.FormControls)
                if (c->DataType == type) now.push_back(c.get());
            for (const auto& c : original)
                if (c->DataType == type) then.push_back(c.get());
            if (now.size() != then.size()) return false;
            for (size_t i = 0; i < now.size(); ++i)
                if (!(*now[i] == *then[i]) || now[i]->Text != then[i]->Text) return false;
        }
        return doc.FormTabNames == originalPages;
    };

    const std::wstring forms = folder.File("Round.forms");
    ASSERT_TRUE(form->SaveFormsFile(forms));
    doc.FormControls.clear();
    for (auto& list : doc.FormTabNames) list = {L"Other"};
    const int steps = doc.UndoPosition + 1;
    ASSERT_TRUE(form->LoadFormsFile(forms));
    EXPECT_EQ(doc.UndoPosition + 1, steps + 1) << "one step";
    ASSERT_EQ(doc.FormControls.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) EXPECT_EQ(*doc.FormControls[i], *original[i]) << i;
    for (int t = 0; t < 22; ++t) EXPECT_EQ(doc.FormTabNames[static_cast<size_t>(t)], originalPages[static_cast<size_t>(t)]);
    for (int t = 22; t < 47; ++t)
        EXPECT_EQ(doc.FormTabNames[static_cast<size_t>(t)], (std::vector<std::wstring>{L"Other"})) << "pages 22 to 46 stay";
    for (int t = 22; t < 47; ++t) doc.FormTabNames[static_cast<size_t>(t)] = originalPages[static_cast<size_t>(t)];
    ASSERT_TRUE(sameForms());

    // The text of the task form, out and in again.
    const std::wstring text = folder.File("Task.txt");
    ASSERT_TRUE(form->ExportText(text));
    ASSERT_TRUE(form->ImportText(text, false, false));
    EXPECT_TRUE(sameForms()) << "the same controls and texts";

    // Damaged files: a message each, the forms as they were.
    std::vector<uint8_t> good;
    {
        std::ifstream in(std::filesystem::path(forms), std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(good.size(), 100u);
    auto write = [&](const char* name, const std::string& bytes) {
        const std::wstring path = folder.File(name);
        std::ofstream(std::filesystem::path(path), std::ios::binary) << bytes;
        return path;
    };
    std::string shortFile(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Messages messages;
    const int before = doc.UndoPosition + 1;
    EXPECT_FALSE(form->LoadFormsFile(write("short.forms", shortFile)));
    EXPECT_FALSE(form->LoadFormsFile(write("empty.forms", std::string())));
    EXPECT_FALSE(form->ImportText(write("tabs.txt", "1;Main\r\n" + std::string(10000, '\t') + "\r\n"), true, true));
    EXPECT_FALSE(form->LoadFormsFile(folder.File("missing.forms")));
    ASSERT_EQ(messages.Texts.size(), 4u);
    // Each names its file, then what is wrong with it.
    const std::pair<const char*, int> said[] = {
        {"short.forms", 39650}, {"empty.forms", 39650}, {"tabs.txt", 39651}, {"missing.forms", 39655}};
    for (size_t k = 0; k < 4; ++k) {
        const std::wstring path = folder.File(said[k].first);
        EXPECT_EQ(messages.Texts[k].rfind(path + L"\n", 0), 0u) << ToUtf8(messages.Texts[k]);
        EXPECT_NE(messages.Texts[k].find(LoadResString(said[k].second).substr(0, 20)), std::wstring::npos)
            << ToUtf8(messages.Texts[k]);
    }
    EXPECT_EQ(doc.UndoPosition + 1, before) << "no step";
    EXPECT_TRUE(sameForms());
}

// The area style is the fill of the form's own settings record: one step
// of the view, painting the info band, and kept with the view from
// revision 407 on; an older record reads as before, a record cut short
// leaves the form's as it was.
TEST_F(FormTest, TheAreaStyleIsTheFormsOwnRecordOneStepAndKeptFromRevision407) {
    constexpr Argb kBand = 0xFF2060A0u;
    std::function<bool(CDrawing&)> editor;
    const ScriptedStyleEditor script([&editor](CDrawing& style) { return editor && editor(style); });
    bool ok = false;
    editor = [&](CDrawing& style) {
        if (auto* fill = dynamic_cast<CFill*>(&style)) fill->SetColor(kBand);
        return ok;
    };
    const CFill before = form->Data.LegendBackground;
    const size_t steps = doc.UndoStack.size();
    EXPECT_TRUE(form->OnFormCommand(CVexoForm::IdFormAreaStyle));
    EXPECT_EQ(doc.UndoStack.size(), steps) << "Cancel";
    EXPECT_EQ(form->Data.LegendBackground.Color2, before.Color2);
    ok = true;
    EXPECT_TRUE(form->OnFormCommand(CVexoForm::IdFormAreaStyle));
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    EXPECT_EQ(form->Data.LegendBackground.Color2, kBand);
    SetElementInfoShown(true);
    const wxImage shown = Paint("form-area-style");
    const float s = GetScreenScaleFactor();
    const int bandY = Height - static_cast<int>((CVexoForm::kStripHeight + 10) * s);
    EXPECT_EQ(PixelAt(shown, Width / 2, bandY), kBand) << "the info band";
    SetElementInfoShown(false);
    doc.Undo(1);
    EXPECT_EQ(form->Data.LegendBackground.Kind, before.Kind);
    EXPECT_EQ(form->Data.LegendBackground.Color2, before.Color2);
    doc.Redo(1);
    ASSERT_EQ(form->Data.LegendBackground.Color2, kBand);

    form->Snap = true;
    form->GridStep = 9;
    struct Case {
        int revision;
        bool withRecord;
    } cases[] = {{406, false}, {407, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision);
        auto save = CVexoArchiveSet::ForSave(c.revision);
        form->SerializeSettings(save->Main());
        std::array<std::optional<std::vector<uint8_t>>, 7> streams;
        for (int k = 0; k < 7; ++k) streams[static_cast<size_t>(k)] = save->Stream(k).Bytes();
        EXPECT_EQ(streams[CVexoArchive::Rev400]->empty(), !c.withRecord);
        CVexoForm read;
        auto load = CVexoArchiveSet::ForLoad(save->Main().Bytes(), streams, c.revision);
        read.SerializeSettings(load->Main());
        EXPECT_EQ(load->Main().Remaining(), 0u);
        EXPECT_EQ(load->Stream(CVexoArchive::Rev400).Remaining(), 0u);
        EXPECT_TRUE(read.Snap);
        EXPECT_EQ(read.GridStep, 9);
        EXPECT_EQ(read.Data.LegendBackground.Color2, c.withRecord ? kBand : CVexoForm().Data.LegendBackground.Color2);
        if (!c.withRecord) continue;
        // The same record cut short.
        std::vector<uint8_t> cut = *streams[CVexoArchive::Rev400];
        cut.resize(cut.size() / 2);
        streams[CVexoArchive::Rev400] = cut;
        CVexoForm damaged;
        const Argb own = damaged.Data.LegendBackground.Color2;
        auto bad = CVexoArchiveSet::ForLoad(save->Main().Bytes(), streams, c.revision);
        EXPECT_ANY_THROW(damaged.SerializeSettings(bad->Main()));
        EXPECT_EQ(damaged.Data.LegendBackground.Color2, own);
    }
}

TEST_F(FormTest, ASettingsRecordReadAndWrittenAgainKeepsItsBytes) {
    // The record's own times and band mode, which no new form would have.
    form->Data.Created = 1000;
    form->Data.Changed = 2000;
    form->Data.BandMode = 3;
    form->Data.LegendBackground.SetColor(0xFF336699u);
    using Streams = std::array<std::optional<std::vector<uint8_t>>, 7>;
    auto write = [](CVexoForm& f, Streams& streams) {
        auto save = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
        f.SerializeSettings(save->Main());
        for (int k = 0; k < 7; ++k) streams[static_cast<size_t>(k)] = save->Stream(k).Bytes();
        return save->Main().Bytes();
    };
    Streams first, second;
    const std::vector<uint8_t> main = write(*form, first);
    ASSERT_FALSE(first[CVexoArchive::Rev400]->empty());
    CVexoForm read;
    auto load = CVexoArchiveSet::ForLoad(main, first, CVexoVersion::CurrentRevision);
    read.SerializeSettings(load->Main());
    EXPECT_EQ(read.Data.Created, 1000);
    EXPECT_EQ(read.Data.Changed, 2000);
    EXPECT_EQ(read.Data.BandMode, 3);
    EXPECT_EQ(read.Data.Owner, &read);
    EXPECT_EQ(write(read, second), main);
    EXPECT_EQ(second, first);
}

TEST_F(FormTest, AStepThatOutlivesItsFormReadsAndWritesNothing) {
    const size_t released = ReleasedStepHolders().size();
    auto* other = new CVexoForm;
    other->ViewPart = &part;
    other->View = &view;
    other->Table = &rows;
    ASSERT_TRUE(other->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
    const size_t steps = doc.UndoStack.size();
    ASSERT_TRUE(other->ChangeSettings([](CTimeScaleData& d) { d.LegendBackground.SetColor(0xFF102030u); }));
    ASSERT_EQ(doc.UndoStack.size(), steps + 1);
    other->Destroy();
    EXPECT_EQ(ReleasedStepHolders().size(), released + 1) << "the step's holder is kept";
    doc.Undo(1);
    doc.Redo(1);
    // The kept holder no longer reaches the destroyed form.
    auto save = CVexoArchiveSet::ForSave(CVexoVersion::CurrentRevision);
    ReleasedStepHolders().back()->SerializeState(save->Main());
    EXPECT_TRUE(save->Main().Bytes().empty()) << "the kept holder writes nothing";
    // A form that made no step leaves nothing behind.
    auto* plain = new CVexoForm;
    ASSERT_TRUE(plain->Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(Width, Height)));
    plain->Destroy();
    EXPECT_EQ(ReleasedStepHolders().size(), released + 1);
}

// The grid step is what its display shows: the spin writes its position
// there first, in range.
TEST_F(FormTest, TheSpinWritesTheGridStepIntoItsDisplayAndTheStepIsThatNumber) {
    frame->Show();
    form->SetDesignMode(true);
    ASSERT_NE(form->GridStepSpin, nullptr);
    ASSERT_NE(form->GridStepText, nullptr);
    EXPECT_EQ(form->GridStepText->GetLabel(), "5");
    struct Case {
        int turnedTo;
        wxString shown;
        int step;
    };
    const Case cases[] = {{12, "12", 12}, {1, "1", 1}, {50, "50", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turnedTo);
        // As a press on an arrow does: the position, then the event.
        form->GridStepSpin->wxSpinButton::SetValue(c.turnedTo);
        wxSpinEvent turned(wxEVT_SPIN, CVexoForm::IdGridStep);
        turned.SetPosition(c.turnedTo);
        turned.SetEventObject(form->GridStepSpin);
        form->GridStepSpin->ProcessWindowEvent(turned);
        EXPECT_EQ(form->GridStepText->GetLabel(), c.shown);
        EXPECT_EQ(form->GridStep, c.step);
    }
    // Set by the program (a settings record read), the display follows.
    form->GridStep = 7;
    form->SetDesignMode(false);
    form->SetDesignMode(true);
    EXPECT_EQ(form->GridStepText->GetLabel(), "7");
    form->GridStepSpin->SetValue(80);
    EXPECT_EQ(form->GridStepText->GetLabel(), "50") << "past the range: its end";
}

// Each button of the strip, clicked, runs its command; the three that
// toggle a state show it in the picture they draw at rest.
TEST_F(FormTest, TheStripButtonsRunTheirCommandsAndTheTogglesShowTheirStateInThePicture) {
    frame->Show();
    CTask* a = AddTask(L"A");
    CTask* b = AddTask(L"B");
    CTask* c = AddTask(L"C");
    rows.Objects = {a, b, c};
    AddField(TaskField::Name, 20, 40, 200, 22);
    ASSERT_EQ(form->RecordButtons.size(), 4u);
    ASSERT_EQ(form->DesignButtons.size(), 4u);
    ASSERT_NE(form->DesignButton, nullptr);
    ASSERT_NE(form->MultiEditButton, nullptr);
    ASSERT_NE(form->ToolMenuButton, nullptr);
    auto click = [](CVexoBmpBtn* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->ProcessWindowEvent(e);
    };
    // The picture's corner is its ground: light at rest, blue when pressed.
    auto ground = [](CVexoBmpBtn* button) {
        wxBitmap bitmap(21, 20);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
            button->DrawItem(dc, wxRect(0, 0, 21, 20), 0);
        }
        const wxImage img = bitmap.ConvertToImage();
        return wxColour(img.GetRed(1, 1), img.GetGreen(1, 1), img.GetBlue(1, 1));
    };
    const wxColour atRest(240, 240, 240), pressed(170, 190, 220);

    struct RecordCase {
        size_t button;
        int row;
        int helpId;
    };
    const RecordCase records[] = {{2, 1, 34127}, {3, 2, 41}, {1, 1, 34126}, {0, 0, 34128}};
    for (const RecordCase& r : records) {
        SCOPED_TRACE(r.button);
        CVexoBmpBtn* button = form->RecordButtons[r.button];
        EXPECT_EQ(button->GetHelpStringId(), r.helpId);
        EXPECT_EQ(ground(button), atRest);
        click(button);
        EXPECT_EQ(rows.Current, r.row);
    }
    EXPECT_EQ(form->ToolMenuButton->GetHelpStringId(), 39);

    struct ToggleCase {
        const char* name;
        CVexoBmpBtn* button;
        std::function<bool()> state;
    };
    const ToggleCase toggles[] = {
        {"multi-edit", form->MultiEditButton, [&] { return form->MultiEdit; }},
        {"design mode", form->DesignButton, [&] { return form->DesignMode; }},
        {"snap", form->DesignButtons[3], [&] { return form->Snap; }},
    };
    for (const ToggleCase& t : toggles) {
        SCOPED_TRACE(t.name);
        const bool before = t.state();
        EXPECT_EQ(ground(t.button), before ? pressed : atRest);
        click(t.button);
        form->SetSize(Width, Height - 1);
        form->SetSize(Width, Height);
        EXPECT_NE(t.state(), before);
        EXPECT_EQ(ground(t.button), before ? atRest : pressed);
        click(t.button);
        form->SetSize(Width, Height - 1);
        form->SetSize(Width, Height);
        EXPECT_EQ(t.state(), before);
        EXPECT_EQ(ground(t.button), before ? pressed : atRest);
    }
}

}  // namespace
}  // namespace lumora::test

