// The form-based element dialogs: laid out from a forms file written for
// each case, driven through their controls' own events, and the opener's one
// undo step over everything a dialog wrote.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "document/VexoDoc.h"
#include "model/core/TextUtil.h"
#include "model/options/VexoData.h"
#include "model/records/FormControl.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Text.h"
#include "ui/dialogs/DateTimePicker.h"
#include "ui/dialogs/FormDlg.h"
#include "ui/dialogs/TaskFieldList.h"
#include "views/controls/VexoCombo.h"
#include "views/grid/GridHosts.h"
#include "views/grid/VexoGrid.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/LinkArray.h"

namespace lumora::test {
namespace {

constexpr int kLinkLag = 13, kLinkType = 10, kLinkName = 15;

void Leave(wxWindow* w) {
    wxFocusEvent e(wxEVT_KILL_FOCUS, w->GetId());
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

void Type(wxWindow* w, const std::wstring& text) {
    auto* edit = dynamic_cast<wxTextCtrl*>(w);
    ASSERT_TRUE(edit);
    edit->ChangeValue(wxString(text.c_str()));
    edit->MarkDirty();
    Leave(edit);
}

void Tick(wxWindow* w, bool on) {
    auto* box = dynamic_cast<wxCheckBox*>(w);
    ASSERT_TRUE(box);
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetEventObject(box);
    e.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(e);
}

std::wstring Shown(wxWindow* w) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) return edit->GetValue().ToStdWstring();
    if (auto* box = dynamic_cast<CVexoCombo*>(w)) return box->GetValue().ToStdWstring();
    return {};
}

struct FormDlgTest : ::testing::Test {
    TempFolder dir{"lumora_forms"};
    std::wstring savedFolder, savedForms;
    std::unique_ptr<CVexoDoc> doc;
    CProject* project = nullptr;
    CTask* walls = nullptr;
    CTask* roof = nullptr;
    CLink* link = nullptr;

    void SetUp() override {
        savedFolder = Options().ConfigFolder;
        savedForms = Options().BaseFormsFile;
        Options().ConfigFolder = dir.path.wstring() + L"/";
        Options().BaseFormsFile = L"BaseEng_3_5.forms";
        doc = std::make_unique<CVexoDoc>();
        doc->OnNewDocument();
        doc->CreateDefaultProject();
        project = doc->GetProject(-1);
        walls = NewTask(L"Walls");
        roof = NewTask(L"Roof");
        link = static_cast<CLink*>(project->Links.NewElement());
        link->Pred = walls;
        link->Succ = roof;
        ASSERT_TRUE(project->AddLink(link));
        // As a document is after its load: run once.
        doc->SetRecalcFlag();
        doc->RefreshAfterChange(0, nullptr, 0);
        doc->ClearUndoStack();
    }
    void TearDown() override {
        Options().ConfigFolder = savedFolder;
        Options().BaseFormsFile = savedForms;
    }
    CTask* NewTask(const std::wstring& name) {
        auto* t = static_cast<CTask*>(project->Tasks.NewElement());
        project->Tasks.InsertTask(t, nullptr, project->Tasks.GetLastRoot(), false, false);
        t->SetText(TaskField::Name, name);
        return t;
    }
    void WriteForms(const char* name, const std::wstring& table) {
        FormControlList controls;
        FormPageLists pages;
        ParseFormTable(table, controls, pages);
        const std::vector<uint8_t> bytes = FormsFileBytes(controls, pages);
        std::ofstream out(dir.path / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CElementDialogRequest For(CBaseData* element) {
        CElementDialogRequest r;
        r.Document = doc.get();
        r.DataArray = element->pArray;
        r.Element = element;
        return r;
    }
    int Steps() const { return static_cast<int>(doc->UndoStack.size()); }
};

TEST_F(FormDlgTest, ALinkFormWithoutPagesHasNoTabStripAndKeepsItsPositions) {
    WriteForms("Link.forms", L"type;8\nfield;0;13;10;60;120;22\nfield;0;10;10;20;120;24");
    CLinkDlg dlg(nullptr, For(link));
    dlg.Build();
    EXPECT_EQ(dlg.TabStrip, nullptr);
    wxWindow* lag = dlg.FieldControl(0, kLinkLag);
    ASSERT_TRUE(lag);
    EXPECT_EQ(lag->GetId(), kLinkLag);
    EXPECT_EQ(lag->GetPosition().y, static_cast<int>(60 * dlg.Sy));
    EXPECT_TRUE(dynamic_cast<CVexoCombo*>(dlg.FieldControl(0, kLinkType))) << "the type has choices";
    std::wstring label;
    link->GetLabel(label, 3);
    EXPECT_EQ(dlg.GetTitle().ToStdWstring(), L"Link " + label);
    EXPECT_EQ(dlg.GetBackgroundColour(), wxColour(206, 222, 238));
    EXPECT_EQ(lag->GetBackgroundColour(), *wxWHITE);
}

TEST_F(FormDlgTest, FormCasesOfTheFrame) {
    struct Case {
        const char* what;
        std::function<void(FormDlgTest&)> run;
    };
    const Case cases[] = {
        {"a field on two pages has two controls, each loaded from the element",
         [](FormDlgTest& f) {
             f.WriteForms("Link.forms", L"type;8\npage;One\npage;Two\nfield;0;13;10;20;120;22\nfield;1;13;10;80;120;22");
             CLinkDlg dlg(nullptr, f.For(f.link));
             dlg.Build();
             ASSERT_TRUE(dlg.TabStrip);
             wxWindow* first = dlg.FieldControl(0, kLinkLag);
             wxWindow* second = dlg.FieldControl(1, kLinkLag);
             ASSERT_TRUE(first && second);
             EXPECT_EQ(second->GetId(), 1000 + kLinkLag);
             EXPECT_FALSE(second->IsShown());
             // Controls sit below the tab strip.
             EXPECT_GE(first->GetPosition().y, dlg.TabStrip->GetSize().y);
             Type(first, L"2");
             const std::wstring lag = f.link->FieldText(kLinkLag);
             EXPECT_NE(lag, L"");
             dlg.SelectPage(1);
             EXPECT_TRUE(second->IsShown());
             EXPECT_FALSE(first->IsShown());
             EXPECT_EQ(Shown(second), lag);
         }},
        {"a yes/no field writes 1 and 0",
         [](FormDlgTest& f) {
             f.WriteForms("BaseEng_3_5.forms", L"type;1\nfield;0;21;10;20;150;20");
             CTaskDlg dlg(nullptr, f.For(f.walls));
             dlg.Build();
             wxWindow* box = dlg.FieldControl(0, TaskField::BarSubRows);
             Tick(box, true);
             EXPECT_TRUE(TextToBool(f.walls->FieldText(TaskField::BarSubRows)));
             Tick(box, false);
             EXPECT_FALSE(TextToBool(f.walls->FieldText(TaskField::BarSubRows)));
         }},
        {"an edit left untouched writes nothing; the first change names OK Close and hides Cancel",
         [](FormDlgTest& f) {
             f.WriteForms("BaseEng_3_5.forms", L"type;1\npage;Task\nfield;0;53;10;20;120;22\nfield;0;14;10;60;200;22");
             CTaskDlg dlg(nullptr, f.For(f.walls));
             dlg.Build();
             const std::wstring before = f.walls->FieldText(TaskField::PlanAmount);
             Leave(dlg.FieldControl(0, TaskField::PlanAmount));
             EXPECT_EQ(f.walls->FieldText(TaskField::PlanAmount), before);
             EXPECT_FALSE(dlg.Changed);
             EXPECT_EQ(dlg.OkButton->GetLabel(), "OK");
             EXPECT_EQ(f.Steps(), 0);
             Type(dlg.FieldControl(0, TaskField::PlanAmount), L"40");
             EXPECT_DOUBLE_EQ(f.walls->FieldValue(TaskField::PlanAmount), 40.0);
             EXPECT_TRUE(dlg.Changed);
             EXPECT_EQ(dlg.OkButton->GetLabel(), "Close");
             EXPECT_FALSE(dlg.CancelButton->IsShown());
             // The page list: the form's page, then the four tables.
             ASSERT_TRUE(dlg.PageList);
             EXPECT_EQ(dlg.PageList->GetCount(), 5u);
             EXPECT_EQ(dlg.PageList->GetString(1), "Predecessors");
             EXPECT_EQ(dlg.GetTitle(), "Walls");
         }},
        {"a form without pages lists only the tables; field 23 is locked",
         [](FormDlgTest& f) {
             f.WriteForms("BaseEng_3_5.forms", L"type;1\nfield;0;23;10;20;200;22");
             CTaskDlg dlg(nullptr, f.For(f.walls));
             dlg.Build();
             EXPECT_EQ(dlg.PageList->GetCount(), 4u);
             EXPECT_EQ(dlg.PageList->GetSelection(), 0);
             EXPECT_FALSE(dlg.FieldControl(0, CTaskDlg::kResourcesField)->IsEnabled());
         }},
        {"a cleared date writes no date, not the present",
         [](FormDlgTest& f) {
             f.WriteForms("BaseEng_3_5.forms", L"type;1\nfield;0;34;10;20;150;22");
             f.walls->SetDateValue(TaskField::MustStart, 1767225600);  // 2026-01-01
             const TimeValue day = f.walls->GetDateValue(TaskField::MustStart);
             ASSERT_GT(day, 0);
             CTaskDlg dlg(nullptr, f.For(f.walls));
             dlg.Build();
             auto* picker = dynamic_cast<CVexoDateTime*>(dlg.FieldControl(0, TaskField::MustStart));
             ASSERT_TRUE(picker);
             EXPECT_EQ(picker->GetTimeValue(), day);
             picker->ClearDate(true);
             EXPECT_LE(f.walls->GetDateValue(TaskField::MustStart), 0);
             EXPECT_TRUE(picker->IsBlank());
         }},
        {"letters in a number field and a very long name: the element keeps what it accepts, shown",
         [](FormDlgTest& f) {
             f.WriteForms("BaseEng_3_5.forms", L"type;1\nfield;0;53;10;20;120;22\nfield;0;14;10;60;200;22");
             CTaskDlg dlg(nullptr, f.For(f.walls));
             dlg.Build();
             f.walls->SetText(TaskField::PlanAmount, L"12");
             dlg.RefreshControls();
             wxWindow* amount = dlg.FieldControl(0, TaskField::PlanAmount);
             Type(amount, L"abc");
             EXPECT_EQ(Shown(amount), f.walls->FieldText(TaskField::PlanAmount));
             wxWindow* name = dlg.FieldControl(0, TaskField::Name);
             Type(name, std::wstring(10000, L'x'));
             EXPECT_EQ(Shown(name), f.walls->FieldText(TaskField::Name));
             EXPECT_FALSE(f.walls->FieldText(TaskField::Name).empty());
         }},
        {"a missing forms file falls back to the base forms, then to the document's",
         [](FormDlgTest& f) {
             CLinkDlg none(nullptr, f.For(f.link));
             none.Build();
             EXPECT_EQ(none.FieldControl(0, kLinkName), nullptr) << "no forms at all: an empty dialog";
             auto c = std::make_unique<CVexoFormControl>(0, kLinkName);
             c->DataType = 8;
             c->Width = 100;
             c->Height = 22;
             f.doc->FormControls.push_back(std::move(c));
             CLinkDlg fromDoc(nullptr, f.For(f.link));
             fromDoc.Build();
             EXPECT_NE(fromDoc.FieldControl(0, kLinkName), nullptr);
             // A damaged file: a count of 2^31.
             std::ofstream(f.dir.path / "Link.forms", std::ios::binary) << std::string("\xFF\xFE\xFF\x02V\0e\0", 8);
             f.WriteForms("Base_3_5.forms", L"type;8\nfield;0;13;10;20;120;22");
             CLinkDlg fromBase(nullptr, f.For(f.link));
             fromBase.Build();
             EXPECT_NE(fromBase.FieldControl(0, kLinkLag), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a fresh document and folder.
        TearDown();
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directories(dir.path);
        SetUp();
        c.run(*this);
    }
}

TEST_F(FormDlgTest, TheAssignmentsFieldListIsHeldWithinItsLimits) {
    CResArray& assignments = project->Assignments;
    struct Case {
        const wchar_t* text;
        int row, header, number;
        size_t columns;
    };
    const Case cases[] = {
        {L"", 16, 16, 22, 0},
        {L"HeaderHeight;250", 16, 200, 22, 0},
        {L"headerheight ; 5", 16, 10, 22, 0},
        {L"RowNumber;5\nRowHeight;2", 5, 16, 10, 0},
        {L"RowNumber;5000\n\n  Name;80\nNoSuchField;30\nPlanAmount;3", 16, 16, 1200, 2},
    };
    for (const Case& c : cases) {
        const CTaskFieldList list = ParseTaskFieldList(c.text, &assignments);
        EXPECT_EQ(list.RowHeight, c.row) << ToUtf8(c.text);
        EXPECT_EQ(list.HeaderHeight, c.header) << ToUtf8(c.text);
        EXPECT_EQ(list.RowNumber, c.number) << ToUtf8(c.text);
        EXPECT_EQ(list.Columns.size(), c.columns) << ToUtf8(c.text);
    }
    const CTaskFieldList widths = ParseTaskFieldList(L"Name;80.9\nPlanAmount;3", &assignments);
    ASSERT_EQ(widths.Columns.size(), 2u);
    EXPECT_EQ(widths.Columns[0].second, 80);
    EXPECT_EQ(widths.Columns[1].second, 10);
    EXPECT_EQ(ReadTaskFieldList(L"/nonexistent/Task_Fields_3_5.txt", &assignments).HeaderHeight, 16);
}

// A dialog run under the opener: what it writes, and a link that a table
// inside it adds through a commit of its own, are one undo step.
class ScriptedDialogs : public IElementDialogs {
public:
    std::function<void(CFormDlg&)> script;
    CElementDialogResult EditLink(const CElementDialogRequest& r) override {
        CLinkDlg dlg(nullptr, r);
        dlg.Build();
        if (script) script(dlg);
        return {true, dlg.Changed};
    }
    CElementDialogResult EditTask(const CElementDialogRequest& r) override {
        CTaskDlg dlg(nullptr, r);
        dlg.Build();
        if (script) script(dlg);
        return {true, dlg.Changed};
    }
};

TEST_F(FormDlgTest, TheOpenerMakesEverythingTheDialogWroteOneStep) {
    WriteForms("BaseEng_3_5.forms", L"type;1\nfield;0;53;10;20;120;22");
    WriteForms("Link.forms", L"type;8\nfield;0;13;10;20;120;22\nfield;0;15;10;60;120;22");
    ScriptedDialogs dialogs;
    SetElementDialogs(&dialogs);
    CTask* plaster = NewTask(L"Plaster");
    doc->SetRecalcFlag();
    doc->RefreshAfterChange(0, nullptr, 0);
    doc->ClearUndoStack();
    const double amount = roof->FieldValue(TaskField::PlanAmount);

    // Nothing changed: no step.
    EXPECT_TRUE(OpenElementDialog(For(roof)));
    EXPECT_EQ(Steps(), 0);


    // The predecessors page looked at, nothing changed: no step either.
    dialogs.script = [&](CFormDlg& dlg) { dlg.SelectPage(0); };
    EXPECT_TRUE(OpenElementDialog(For(roof)));
    EXPECT_EQ(Steps(), 0);

    dialogs.script = [&](CFormDlg& dlg) {
        Type(dlg.FieldControl(0, TaskField::PlanAmount), L"75");
        // The predecessors page: the task list is declared before links change.
        dlg.SelectPage(0);
        // The predecessors table: a task typed into its empty last row, as
        // the table's editor stores it; then one whose end is no task.
        auto* task = dynamic_cast<CTaskDlg*>(&dlg);
        ASSERT_TRUE(task);
        CVexoGrid* grid = task->TableGrid(CTaskDlg::PagePredecessors);
        ASSERT_TRUE(grid);
        const int rows = grid->GetRowCount();
        for (const std::wstring& text : {std::to_wstring(plaster->Id), std::wstring(L"no such task")}) {
            grid->CurrentRow = grid->GetRowCount() - 1;
            ASSERT_FALSE(grid->IsRowDataRow(grid->CurrentRow)) << "the empty row";
            ASSERT_TRUE(grid->Part->InsertElementAtCurrentRow());
            grid->SetCellValue(1, grid->CurrentRow, text, true);
        }
        EXPECT_EQ(grid->GetRowCount(), rows + 1) << "the link without a predecessor went again";
        EXPECT_EQ(grid->GetRowObject(rows - 1 + 0) != nullptr, true);
    };
    const int links = project->Links.GetSize();
    EXPECT_TRUE(OpenElementDialog(For(roof)));
    EXPECT_EQ(Steps(), 1);
    EXPECT_DOUBLE_EQ(roof->FieldValue(TaskField::PlanAmount), 75.0);
    EXPECT_EQ(project->Links.GetSize(), links + 1);
    EXPECT_EQ(doc->UndoStack.back()->Caption, L"Edit tasks") << "the task dialog's step names a task, not a class";

    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_DOUBLE_EQ(roof->FieldValue(TaskField::PlanAmount), amount);
    EXPECT_EQ(project->Links.GetSize(), links);

    // A link's name and lag, one step.
    CLink* first = static_cast<CLink*>(project->Links.GetAt(0));
    dialogs.script = [&](CFormDlg& dlg) {
        Type(dlg.FieldControl(0, kLinkLag), L"3");
        Type(dlg.FieldControl(0, kLinkName), L"Cure");
    };
    const int before = doc->UndoPosition;
    const std::wstring lag = first->FieldText(kLinkLag);
    EXPECT_TRUE(OpenElementDialog(For(first)));
    EXPECT_EQ(doc->UndoPosition, before + 1) << "one step, the undone one dropped";
    EXPECT_FALSE(doc->CanRedo());
    EXPECT_EQ(first->FieldText(kLinkName), L"Cure");
    doc->Undo(1);
    first = static_cast<CLink*>(project->Links.GetAt(0));
    EXPECT_EQ(first->FieldText(kLinkName), L"");
    EXPECT_EQ(first->FieldText(kLinkLag), lag);
    SetElementDialogs(nullptr);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

// The share of a bitmap's pixels that are not white.
double PaintedShare(const wxBitmap& bitmap) {
    const wxImage image = bitmap.ConvertToImage();
    int painted = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 240 || image.GetGreen(x, y) < 240 || image.GetBlue(x, y) < 240) ++painted;
    return static_cast<double>(painted) / std::max(1, image.GetWidth() * image.GetHeight());
}

TEST_F(FormDlgTest, StyleButtonsShowTheirStylesSample) {
    WriteForms("BaseEng_3_5.forms", L"type;1\npage;Task\nfield;0;17;10;20;170;24\nfield;0;19;10;60;170;24");
    CTaskDlg dlg(nullptr, For(walls));
    dlg.Build();
    auto* fill = dynamic_cast<wxButton*>(dlg.FieldControl(0, 17));
    auto* line = dynamic_cast<wxButton*>(dlg.FieldControl(0, TaskField::Line));
    ASSERT_TRUE(fill && line) << "style fields are buttons";
    ASSERT_TRUE(fill->GetBitmapLabel().IsOk());
    ASSERT_TRUE(line->GetBitmapLabel().IsOk());
    // A fill covers most of its sample; a line crosses it.
    EXPECT_GT(PaintedShare(fill->GetBitmapLabel()), 0.5);
    const double lineShare = PaintedShare(line->GetBitmapLabel());
    EXPECT_GT(lineShare, 0.0);
    EXPECT_LT(lineShare, 0.5);
    // A blank label: the toolkit cannot set the picture again on a button
    // without one.
    EXPECT_TRUE(fill->GetLabel().Strip(wxString::both).empty()) << "the sample stands for the text";
}

// A window standing for the opener's view part: it fills a field's choices
// with texts of its own and keeps what it was asked.
struct ChoicePart : public wxWindow, public IGridViewPart {
    CVexoDoc* Doc = nullptr;
    int Style = 0;
    int Field = -1, Type = -1;
    CBaseArray* Asked = nullptr;
    CVexoDoc* GetPartDocument() override { return Doc; }
    int GetPartDataType() override { return 1; }
    bool FillFieldChoices(int field, const std::wstring&, IChoiceCombo* combo, int type, CBaseArray* collection) override {
        Field = field;
        Type = type;
        Asked = collection;
        combo->SetStyleKind(Style);
        combo->ResetContent();
        for (const wchar_t* text : {L"Part's first", L"Part's second"}) combo->AddItem(text, 0);
        return true;
    }
};

std::vector<std::wstring> Entries(wxWindow* w) {
    std::vector<std::wstring> out;
    if (auto* box = dynamic_cast<CVexoCombo*>(w))
        for (unsigned i = 0; i < box->GetCount(); ++i) out.push_back(box->GetString(i).ToStdWstring());
    return out;
}

// A dialog's choice field lists what the view part it was opened from
// offers for the field (the part asked with the element's type and the
// dialog's collection); a style list, a part of another document or no
// part at all leaves the element's own values.
TEST_F(FormDlgTest, AChoiceFieldListsTheOpenerPartsChoices) {
    WriteForms("Link.forms", L"type;8\nfield;0;10;10;20;120;24");
    std::vector<std::wstring> own;
    for (int i = 0, n = link->GetValueCount(kLinkType); i < n; ++i) {
        std::wstring text;
        if (link->GetValueText(kLinkType, i, text) || !text.empty()) own.push_back(text);
    }
    ASSERT_FALSE(own.empty());
    const std::vector<std::wstring> fromPart{L"Part's first", L"Part's second"};
    CVexoDoc other;
    struct Case {
        const char* what;
        bool part;
        int style;
        bool sameDocument;
        const std::vector<std::wstring>* expected;
    };
    const Case cases[] = {
        {"the part's texts", true, 0, true, &fromPart},
        {"a style list of the part", true, 2, true, &own},
        {"a part of another document", true, 0, false, &own},
        {"no part", false, 0, true, &own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxFrame top(nullptr, wxID_ANY, "opener");
        auto* part = new ChoicePart;
        part->Create(&top, wxID_ANY);
        part->Doc = c.sameDocument ? doc.get() : &other;
        part->Style = c.style;
        // The opener is a window inside the part, as a table is.
        auto* opener = new wxWindow(part, wxID_ANY);
        CLinkDlg dlg(c.part ? opener : static_cast<wxWindow*>(&top), For(link));
        dlg.Build();
        EXPECT_EQ(Entries(dlg.FieldControl(0, kLinkType)), *c.expected);
        if (c.part && c.sameDocument) {
            EXPECT_EQ(part->Field, kLinkType);
            EXPECT_EQ(part->Type, link->GetTypeCode());
            EXPECT_EQ(part->Asked, link->pArray);
        }
    }
}

}  // namespace
}  // namespace lumora::test
