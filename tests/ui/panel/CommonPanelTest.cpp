// The common edit panel on the frame of the sample project: its layout,
// the list commands, the formula editor with its check, the place, pool
// and task-place choices and the field choice, each OK one undo step, and
// what it does when what it holds has gone.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>

#include <algorithm>

#include "document/SampleProject.h"
#include "DocumentImage.h"
#include "GuiTestEnvironment.h"
#include "model/core/TextUtil.h"
#include "model/formula/Formula.h"
#include "model/options/VexoData.h"
#include "model/records/FieldDef.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/places/PlaceArray.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/panel/CommonPanel.h"
#include "views/CommandIds.h"
#include "views/CommandTable.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/CellEdit.h"
#include "views/grid/GridColumn.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct CommonPanelTest : FrameWithViews {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        FrameWithViews::SetUp();
        BuildSampleProject(*doc);
        doc->SetRecalcFlag();
        doc->RefreshAfterChange(0, nullptr, 0);
        auto* view = dynamic_cast<CVexoView*>(frame->ClientView());
        ASSERT_NE(view, nullptr);
        CVexoViewPart* part = view->GetActiveViewPart();
        ASSERT_NE(part, nullptr);
        part->RefreshGrid();
        grid = part->Grid;
        ASSERT_NE(grid, nullptr);
        panel = frame->CommonPanel();
        ASSERT_NE(panel, nullptr);
        project = doc->GetProject(0);
        doc->ClearUndoStack();
    }
    CTask* TaskNamed(const std::wstring& name) {
        for (CBaseData* d : project->Tasks)
            if (auto* t = dynamic_cast<CTask*>(d); t && t->Name == name) return t;
        return nullptr;
    }
    void MakeCurrent(CTask* task) {
        const int row = grid->FindRowOfObject(task);
        ASSERT_GE(row, 0);
        grid->SetCurrentRow(row);
        grid->Selection = {1, row, 1, row};
    }
    std::vector<CTask*> Children(CTask* task) {
        std::vector<CTask*> out;
        for (auto* c = dynamic_cast<CTask*>(task->FirstChild); c; c = dynamic_cast<CTask*>(c->NextSibling())) out.push_back(c);
        return out;
    }
    void Select(wxListBox* list, const std::wstring& text) {
        const int i = list->FindString(wxString(text.c_str()));
        ASSERT_NE(i, wxNOT_FOUND) << std::string(wxString(text.c_str()).utf8_str());
        list->SetSelection(i);
    }
    size_t Steps() const { return doc->UndoCaptions().size(); }
    // An editable number field of the tasks without a formula yet.
    int FormulaField() {
        CTaskArray& tasks = project->Tasks;
        for (int f = 1; f < tasks.GetFieldCount(); ++f) {
            CFieldDef def;
            tasks.GetFieldDef(f, &def);
            if ((def.Flags & FieldBit::Number) && (def.Flags & FieldBit::Editable) &&
                static_cast<size_t>(f) < tasks.Formulas.size() && tasks.Formulas[f].empty() && f != TaskField::PlanDur)
                return f;
        }
        return -1;
    }
    CTaskPool* Pool(const std::wstring& code) {
        for (CBaseData* d : doc->TaskPools())
            if (auto* p = dynamic_cast<CTaskPool*>(d); p && p->Code == code) return p;
        return nullptr;
    }
    CVexoGrid* grid = nullptr;
    CCommonPanel* panel = nullptr;
    CProject* project = nullptr;
};

const PanelSlot* SlotOf(const std::vector<PanelSlot>& slots, int id) {
    for (const PanelSlot& s : slots)
        if (s.Id == id) return &s;
    return nullptr;
}

TEST(CommonPanelLayout, PlacesTheControlsOfEachModeAtTheScale) {
    using P = CCommonPanel;
    struct Case {
        int mode;
        int id;
        double s;
        wxRect rect;
        bool shown;
    } cases[] = {
        {P::Places, P::IdLeft, 1, wxRect(1, 64, 180, 212), true},
        {P::Places, P::IdOk, 1, wxRect(319, 278, 30, 22), true},
        {P::Places, P::IdLevel, 1, wxRect(201, 14, 180, 20), true},
        {P::TaskPlaces, P::IdLevel, 1, wxRect(201, 14, 180, 20), false},
        {P::TaskPools, P::IdLeft, 1, wxRect(1, 14, 180, 262), true},
        {P::TaskPools, P::IdReverse, 1, wxRect(248, 278, 70, 22), true},
        {P::Formula, P::IdRight, 1, wxRect(201, 1, 200, 274), true},
        {P::Formula, P::IdReverse, 1, wxRect(), false},
        // The text fills the width and all above the OK row.
        {P::Text, P::IdEditor, 1, wxRect(0, 0, 400, 278), true},
        {P::Comment, P::IdEditor, 2, wxRect(0, 0, 400, 256), true},
        {P::Places, P::IdOk, 2, wxRect(238, 252, 60, 48), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " id " << c.id << " s " << c.s);
        const auto slots = PanelLayout(c.mode, PanelShowFlags{}, c.s, 400, 300);
        const PanelSlot* slot = SlotOf(slots, c.id);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->Shown, c.shown);
        if (c.shown) {
            EXPECT_EQ(slot->Rect, c.rect);
        }
    }
    // A mode code the panel does not use places nothing.
    EXPECT_TRUE(PanelLayout(5, PanelShowFlags{}, 1, 400, 300).empty());
}

TEST_F(CommonPanelTest, ChoiceListsFollowTheLevelAndTheMode) {
    CTask* task = TaskNamed(L"Formwork A1");
    ASSERT_NE(task, nullptr);
    MakeCurrent(task);
    CPlaceArray& places = doc->GetPlaceArray();
    std::vector<int> leaves, tops;
    int seen = 0;
    for (CBaseHier* h = places.FirstRoot; h && seen < places.GetSize(); h = h->GetNextInOutline(), ++seen)
        (h->HasChildren() ? tops : leaves).push_back(h->Id);
    ASSERT_FALSE(tops.empty());
    ASSERT_FALSE(leaves.empty());
    struct Case {
        const char* what;
        int level;
        bool allAvailable;
        std::vector<int> left, right;
    } cases[] = {
        // Entry 0: only the places without sub-places, in outline order
        // after the ordered refill.
        {"leaves chosen", 0, false, {}, leaves},
        {"top level chosen", 1, false, {}, tops},
        {"leaves available", 0, true, leaves, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel->LevelList()->SetSelection(c.level);
        panel->ShowPlaceChooser(project, grid, c.allAvailable, true, true);
        EXPECT_EQ(panel->GetMode(), CCommonPanel::Places);
        // The available list reads in reverse walking order.
        EXPECT_EQ(panel->ListIds(false), std::vector<int>(c.left.rbegin(), c.left.rend()));
        EXPECT_EQ(panel->ListIds(true), c.right);
    }
    // The list commands: ">" inserts before the chosen item, "▲" on the
    // first does nothing, Reverse of one item only inverts the flag.
    panel->LevelList()->SetSelection(0);
    panel->ShowPlaceChooser(project, grid, true, true, true);
    const std::vector<int> all = panel->ListIds(false);
    panel->LeftList()->SetSelection(1);
    panel->RunCommand(CCommonPanel::IdChoose);
    EXPECT_EQ(panel->ListIds(true), std::vector<int>{all[1]});
    EXPECT_EQ(panel->LeftList()->GetSelection(), 1);
    panel->RightList()->SetSelection(0);
    panel->RunCommand(CCommonPanel::IdUp);
    EXPECT_EQ(panel->ListIds(true), std::vector<int>{all[1]});
    const bool flag = panel->OrderFlag();
    panel->RunCommand(CCommonPanel::IdReverse);
    EXPECT_EQ(panel->ListIds(true), std::vector<int>{all[1]});
    EXPECT_NE(panel->OrderFlag(), flag);
    panel->LeftList()->SetSelection(0);
    panel->RightList()->SetSelection(0);
    panel->RunCommand(CCommonPanel::IdChoose);
    EXPECT_EQ(panel->ListIds(true), (std::vector<int>{all[0], all[1]}));
    panel->RunCommand(CCommonPanel::IdReverse);
    EXPECT_EQ(panel->ListIds(true), (std::vector<int>{all[1], all[0]}));

    // The task pools: ">" keeps the pool on the left, so it is chosen again.
    panel->ShowTaskPoolChooser(project, grid, true, true);
    EXPECT_EQ(panel->GetMode(), CCommonPanel::TaskPools);
    EXPECT_EQ(panel->ListTexts(false).size(), 3u);
    panel->LeftList()->SetSelection(0);
    panel->RunCommand(CCommonPanel::IdChoose);
    panel->RunCommand(CCommonPanel::IdChoose);
    EXPECT_EQ(panel->ListIds(true).size(), 2u);
    EXPECT_EQ(panel->ListIds(false).size(), 3u);
    panel->RunCommand(CCommonPanel::IdCancel);
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(CommonPanelTest, APoolChosenTwiceSplitsTheTaskInTwoInOneStep) {
    CTask* task = TaskNamed(L"Formwork A1");
    ASSERT_NE(task, nullptr);
    MakeCurrent(task);
    std::vector<uint8_t> before;
    SaveImage(*doc, before);
    const int tasks = project->Tasks.GetSize();
    ASSERT_TRUE(frame->CommandState(34160).Enabled);
    frame->OnCommand(34160, 0);
    ASSERT_EQ(panel->GetMode(), CCommonPanel::TaskPools);
    EXPECT_TRUE(frame->IsCommonPanelShown());
    Select(panel->LeftList(), [&] {
        std::wstring label;
        Pool(L"RE")->GetLabel(label, 10);
        return label;
    }());
    panel->RunCommand(CCommonPanel::IdChoose);
    panel->RunCommand(CCommonPanel::IdChoose);
    panel->RunCommand(CCommonPanel::IdOk);
    EXPECT_FALSE(frame->IsCommonPanelShown());
    const std::vector<CTask*> subs = Children(task);
    ASSERT_EQ(subs.size(), 2u);
    for (CTask* s : subs) EXPECT_EQ(s->Code, L"RE");
    EXPECT_EQ(project->Tasks.GetSize(), tasks + 2);
    ASSERT_EQ(Steps(), 1u);
    doc->Undo();
    EXPECT_EQ(project->Tasks.GetSize(), tasks);
    std::vector<uint8_t> after;
    SaveImage(*doc, after);
    EXPECT_EQ(after, before);
}

TEST_F(CommonPanelTest, TaskPlaceChoiceDeletesThePlaceChildrenAndSplitsForTheChosenOnly) {
    CTask* task = TaskNamed(L"Formwork A1");
    ASSERT_NE(task, nullptr);
    // Two place children, on A1 and A2.
    CPlaceArray& places = doc->GetPlaceArray();
    std::vector<CPlace*> floors;
    for (CBaseData* d : places)
        if (auto* p = dynamic_cast<CPlace*>(d); p && !p->HasChildren() && floors.size() < 2) floors.push_back(p);
    ASSERT_EQ(floors.size(), 2u);
    CBaseDataPtrArray both;
    for (CPlace* p : floors) both.Append(p);
    project->CreateTasksFromPlaceTasks(task, both, false, false, false, false, false);
    ASSERT_EQ(Children(task).size(), 2u);
    for (CTask* c : Children(task)) c->IsPlace = 1;
    doc->RefreshAfterChange(0, nullptr, 0);
    doc->ClearUndoStack();
    MakeCurrent(task);
    panel->LevelList()->SetSelection(0);
    panel->ShowTaskPlaceChooser(project, grid, false, true, true);
    ASSERT_EQ(panel->GetMode(), CCommonPanel::TaskPlaces);
    // Both places with a child start chosen; A1 goes back.
    std::vector<int> chosen = panel->ListIds(true);
    ASSERT_NE(std::find(chosen.begin(), chosen.end(), floors[0]->Id), chosen.end());
    ASSERT_NE(std::find(chosen.begin(), chosen.end(), floors[1]->Id), chosen.end());
    std::wstring label;
    floors[0]->GetLabel(label, 11);
    Select(panel->RightList(), label);
    panel->RunCommand(CCommonPanel::IdBack);
    // Only B of the chosen list remains besides it: keep floor 2 alone.
    while (panel->ListIds(true).size() > 1) {
        const std::vector<int> ids = panel->ListIds(true);
        const auto other = std::find_if(ids.begin(), ids.end(), [&](int id) { return id != floors[1]->Id; });
        panel->RightList()->SetSelection(static_cast<int>(other - ids.begin()));
        panel->RunCommand(CCommonPanel::IdBack);
    }
    ASSERT_EQ(panel->ListIds(true), std::vector<int>{floors[1]->Id});
    panel->RunCommand(CCommonPanel::IdOk);
    const std::vector<CTask*> subs = Children(task);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0]->GetPlace(), floors[1]);
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(CommonPanelTest, FieldChoiceKeepsTheOfferedOrderAndWritesTheChosenOnOk) {
    CVexoUIntArray all{7, 3, 12, 5}, chosen{12, 7};
    panel->ShowFieldChooser(grid, &project->Tasks, &all, &chosen);
    ASSERT_EQ(panel->GetMode(), CCommonPanel::Fields);
    EXPECT_EQ(panel->ListIds(true), (std::vector<int>{7, 12}));
    EXPECT_EQ(panel->ListIds(false), (std::vector<int>{3, 5}));
    // "▼" on the last does nothing; "▲" on the second moves it up.
    panel->RightList()->SetSelection(1);
    panel->RunCommand(CCommonPanel::IdDown);
    EXPECT_EQ(panel->ListIds(true), (std::vector<int>{7, 12}));
    panel->RunCommand(CCommonPanel::IdUp);
    panel->RunCommand(CCommonPanel::IdOk);
    EXPECT_EQ(chosen, (CVexoUIntArray{12, 7}));
    // "<<" empties the caller's list at once; Cancel keeps it so.
    panel->ShowFieldChooser(grid, &project->Tasks, &all, &chosen);
    panel->RunCommand(CCommonPanel::IdAllAvailable);
    EXPECT_TRUE(chosen.empty());
    panel->RunCommand(CCommonPanel::IdCancel);
    EXPECT_TRUE(chosen.empty());
    panel->ShowFieldChooser(grid, &project->Tasks, &all, &chosen);
    panel->RunCommand(CCommonPanel::IdAllChosen);
    EXPECT_EQ(chosen, all);
    EXPECT_EQ(panel->ListIds(true), (std::vector<int>{7, 3, 12, 5}));
}

// The resource-pool columns of a task table take their fields from the
// panel: OK builds them again from the choice as one layout step, the
// header boxes follow the table, and Ctrl+Z gives the old columns back.
TEST_F(CommonPanelTest, ElementColumnFieldsAreChosenInThePanelAsOneLayoutStep) {
    auto* part = dynamic_cast<CVexoViewPart*>(grid->Part);
    ASSERT_NE(part, nullptr);
    CGridColumnArray& set = grid->GetColumns();
    const int ordinary = set.GetSize();
    EXPECT_FALSE(part->ChooseElementColumnFields())
        << "no mode on: nothing names fields";
    ASSERT_TRUE(part->RunPartCommandId(34610));
    const int pools = set.GetSize() - ordinary;
    ASSERT_GT(pools, 0) << "one column per resource pool in use";
    ASSERT_EQ(set.Groups[3].Chosen.size(), 1u);
    const uint32_t kept = set.Groups[3].Chosen[0];
    doc->ClearUndoStack();
    ASSERT_TRUE(part->RunPartCommandId(34433));
    ASSERT_EQ(panel->GetMode(), CCommonPanel::Fields);
    EXPECT_EQ(panel->ListIds(true), (std::vector<int>{static_cast<int>(kept)}));
    auto* codeBox = dynamic_cast<wxCheckBox*>(panel->FindWindow(CCommonPanel::IdHeaderCheck));
    auto* nameBox = dynamic_cast<wxCheckBox*>(panel->FindWindow(CCommonPanel::IdSecondHeaderCheck));
    ASSERT_TRUE(codeBox && nameBox);
    EXPECT_TRUE(codeBox->IsShown());
    EXPECT_EQ(codeBox->GetValue(), grid->RelatedShowName != 0);
    EXPECT_EQ(nameBox->GetValue(), grid->RelatedSecondText != 0);
    // A second field after the first.
    panel->LeftList()->SetSelection(0);
    const int added = panel->ListIds(false)[0];
    panel->RunCommand(CCommonPanel::IdChoose);
    nameBox->SetValue(true);
    panel->RunCommand(CCommonPanel::IdOk);
    CGridColumnArray& now = grid->GetColumns();
    EXPECT_EQ(now.Groups[3].Chosen, (CVexoUIntArray{kept, static_cast<uint32_t>(added)}));
    ASSERT_EQ(now.GetSize(), ordinary + 2 * pools);
    EXPECT_EQ(now.GetAt(ordinary).SubField, static_cast<int>(kept));
    EXPECT_EQ(now.GetAt(ordinary + 1).SubField, added);
    EXPECT_EQ(now.GetAt(ordinary).FieldId, now.GetAt(ordinary + 1).FieldId) << "a block per pool";
    EXPECT_EQ(grid->RelatedSecondText, 1);
    ASSERT_EQ(Steps(), 1u);
    doc->Undo();
    EXPECT_EQ(grid->GetColumns().GetSize(), ordinary + pools);
    EXPECT_EQ(grid->GetColumns().Groups[3].Chosen, (CVexoUIntArray{kept}));
}

// The cell menu's column settings: the field's switch (one field-settings
// step), the column's summary flag (one layout step), and the formula of a
// number field in the panel, which stays greyed while formula editing is
// off.
TEST_F(CommonPanelTest, ColumnSettingsOfTheCurrentColumn) {
    CTaskArray& tasks = project->Tasks;
    const int field = FormulaField();
    ASSERT_GT(field, 0);
    ASSERT_TRUE(grid->OnTableCommand(Cmd::InsertFieldColumnFirst + field));
    const int column = grid->FindColumnByField(field);
    ASSERT_GT(column, 0);
    grid->CurrentColumn = column;
    doc->ClearUndoStack();
    const int before = tasks.GetMasterFieldSetting(field);
    ASSERT_TRUE(grid->OnTableCommand(606));
    EXPECT_EQ(tasks.GetMasterFieldSetting(field), before == 0 ? 1 : 0);
    CCmdUI ui;
    ASSERT_TRUE(grid->OnUpdateTableCommand(606, ui));
    EXPECT_EQ(ui.Checked, before == 0);
    ASSERT_EQ(Steps(), 1u);
    doc->Undo();
    EXPECT_EQ(project->Tasks.GetMasterFieldSetting(field), before);
    doc->ClearUndoStack();
    const uint32_t flags = grid->GetColumns().GetAt(column).Options;
    ASSERT_TRUE(grid->OnTableCommand(34626));
    EXPECT_NE(grid->GetColumns().GetAt(column).Options, flags);
    ASSERT_EQ(Steps(), 1u);
    doc->Undo();
    EXPECT_EQ(grid->GetColumns().GetAt(column).Options, flags);
    // With the row-header column current the last column is used.
    grid->CurrentColumn = 0;
    ASSERT_TRUE(grid->OnTableCommand(34626));
    EXPECT_EQ(grid->CurrentColumn, grid->GetColumnCount() - 1);
    doc->Undo();
    grid->CurrentColumn = grid->FindColumnByField(field);
    const bool option = Options().Option56;
    Options().Option56 = false;
    ui = CCmdUI{};
    grid->OnUpdateTableCommand(114, ui);
    EXPECT_FALSE(ui.Enabled);
    grid->OnTableCommand(114);
    EXPECT_NE(panel->GetMode(), CCommonPanel::Formula);
    Options().Option56 = true;
    ui = CCmdUI{};
    grid->OnUpdateTableCommand(114, ui);
    EXPECT_TRUE(ui.Enabled);
    EXPECT_FALSE(ui.Checked);
    grid->OnTableCommand(114);
    EXPECT_EQ(panel->GetMode(), CCommonPanel::Formula);
    EXPECT_TRUE(frame->IsCommonPanelShown());
    panel->Editor()->SetValue(wxString(L"[" + tasks.FieldName(TaskField::PlanDur) + L"]*3"));
    panel->RunCommand(CCommonPanel::IdOk);
    EXPECT_EQ(project->Tasks.Formulas[static_cast<size_t>(field)], L"[" + std::to_wstring(TaskField::PlanDur) + L"]*3");
    EXPECT_EQ(Steps(), 1u);
    ui = CCmdUI{};
    grid->OnUpdateTableCommand(114, ui);
    EXPECT_TRUE(ui.Checked) << "the field has a formula now";
    Options().Option56 = option;
}

TEST_F(CommonPanelTest, FormulaEditorInsertsNamesAndFunctionsAndStoresTheNumberedForm) {
    CTaskArray& tasks = project->Tasks;
    const int field = FormulaField();
    ASSERT_GT(field, 0);
    panel->ShowFormulaEditor(nullptr, &tasks, field);
    ASSERT_EQ(panel->GetMode(), CCommonPanel::Formula);
    EXPECT_EQ(panel->ListTexts(true), FormulaCatalogue());
    EXPECT_EQ(FormulaCatalogue().size(), 74u);
    const std::wstring duration = tasks.FieldName(TaskField::PlanDur);
    const std::vector<std::wstring> names = panel->ListTexts(false);
    ASSERT_NE(std::find(names.begin(), names.end(), duration), names.end());
    // "round()" leaves the caret between its parentheses; a field name
    // goes there in brackets.
    Select(panel->RightList(), L"round()");
    panel->RunCommand(CCommonPanel::IdBack);
    EXPECT_EQ(panel->Editor()->GetValue().ToStdWstring(), L"round()");
    EXPECT_EQ(panel->Editor()->GetInsertionPoint(), 6);
    Select(panel->LeftList(), duration);
    panel->RunCommand(CCommonPanel::IdChoose);
    EXPECT_EQ(panel->Editor()->GetValue().ToStdWstring(), L"round([" + duration + L"])");
    Select(panel->RightList(), L"+");
    panel->Editor()->SetInsertionPointEnd();
    panel->RunCommand(CCommonPanel::IdBack);
    panel->Editor()->WriteText("1");
    panel->RunCommand(CCommonPanel::IdOk);
    EXPECT_EQ(tasks.Formulas[static_cast<size_t>(field)],
              L"round([" + std::to_wstring(TaskField::PlanDur) + L"])+1");
    ASSERT_EQ(Steps(), 1u);
    doc->Undo();
    EXPECT_TRUE(project->Tasks.Formulas[static_cast<size_t>(field)].empty());
}

TEST_F(CommonPanelTest, ARefusedFormulaIsTakenBackWithTheChecksMessageAndNoStep) {
    CTaskArray& tasks = project->Tasks;
    const int field = FormulaField();
    ASSERT_GT(field, 0);
    const std::wstring previous = L"[" + std::to_wstring(TaskField::PlanDur) + L"]*2";
    tasks.Formulas[static_cast<size_t>(field)] = previous;
    const std::wstring name = tasks.FieldName(field);
    struct Case {
        std::wstring typed;
        const wchar_t* error;
    } cases[] = {
        {L"[" + tasks.FieldName(TaskField::PlanDur) + L"]/0", L"Divide by 0 error!"},
        {L"round(", L"Mismatched parentheses error!"},
        {L"[NoSuchField]+1", L"Invalid field name!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(wxString(c.typed.c_str()).utf8_str()));
        messages.shown.clear();
        panel->ShowFormulaEditor(nullptr, &tasks, field);
        panel->Editor()->ChangeValue(wxString(c.typed.c_str()));
        panel->RunCommand(CCommonPanel::IdOk);
        EXPECT_EQ(tasks.Formulas[static_cast<size_t>(field)], previous);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, name + L":" + c.error);
        EXPECT_EQ(Steps(), 0u);
    }
}

TEST_F(CommonPanelTest, TextAndCommentOkAreOneStepEach) {
    CTask* task = TaskNamed(L"Formwork A1");
    ASSERT_NE(task, nullptr);
    panel->ShowTextEditor(task, TaskField::Name, task->Name);
    EXPECT_EQ(panel->GetMode(), CCommonPanel::Text);
    EXPECT_TRUE(panel->Editor()->Flags.MultiLine);
    panel->Editor()->ChangeValue("Formwork A1\nwest side");
    panel->RunCommand(CCommonPanel::IdOk);
    EXPECT_NE(task->Name.find(L"west side"), std::wstring::npos);
    EXPECT_EQ(Steps(), 1u);
    panel->ShowCommentEditor(task, TaskField::Name, L"");
    EXPECT_EQ(panel->GetMode(), CCommonPanel::Comment);
    panel->Editor()->ChangeValue("check the ties");
    panel->RunCommand(CCommonPanel::IdOk);
    CComment comment;
    ASSERT_GE(task->FindComment(TaskField::Name, &comment), 0);
    EXPECT_EQ(comment.Text, L"check the ties");
    EXPECT_EQ(Steps(), 2u);
    doc->Undo();
    task = TaskNamed(L"Formwork A1\nwest side");
    ASSERT_NE(task, nullptr);
    EXPECT_LT(task->FindComment(TaskField::Name), 0);
}

TEST_F(CommonPanelTest, OkAfterTheDocumentWentChangesNothingAndSaysSo) {
    CTask* task = TaskNamed(L"Formwork A1");
    ASSERT_NE(task, nullptr);
    MakeCurrent(task);
    panel->LevelList()->SetSelection(0);
    frame->OnCommand(33902, 0);
    ASSERT_EQ(panel->GetMode(), CCommonPanel::Places);
    ASSERT_FALSE(panel->ListIds(true).empty());
    // Another document takes the frame (the old one is closed).
    auto next = std::make_unique<CVexoDoc>();
    next->OnNewDocument();
    next->CreateDefaultProject();
    CVexoDoc* replacement = next.get();
    frame->SetDocument(std::move(next));
    messages.shown.clear();
    panel->RunCommand(CCommonPanel::IdOk);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(L"nothing was changed"), std::wstring::npos);
    EXPECT_EQ(replacement->GetProject(0)->Tasks.GetSize(), 0);
    EXPECT_TRUE(replacement->UndoCaptions().empty());
    EXPECT_FALSE(frame->IsCommonPanelShown());
}

TEST_F(CommonPanelTest, TheSplitCommandsAreBuiltAndFollowTheCurrentTask) {
    const std::vector<int> unbuilt = CMainFrame::UnbuiltForwardIds();
    for (int id : {33902, 34160, 34515}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(std::find(unbuilt.begin(), unbuilt.end(), id), unbuilt.end());
        MakeCurrent(TaskNamed(L"Formwork A1"));
        EXPECT_TRUE(frame->CommandState(id).Enabled);
    }
}

// The task table's own opener of the task-place choice, and the panel's
// hold on the table's commands: while the focus is in the panel the
// clipboard commands do not reach the table behind it.
TEST_F(CommonPanelTest, TaskPlacesOpenFromTheTableAndThePanelKeepsTheTableKeys) {
    CTask* task = TaskNamed(L"Formwork A1");
    ASSERT_NE(task, nullptr);
    MakeCurrent(task);
    for (int id : {34614, 34634}) EXPECT_TRUE(frame->CommandState(id).Enabled) << id;
    ASSERT_TRUE(frame->CommandState(34086).Enabled);
    frame->OnCommand(34086, 0);
    ASSERT_EQ(panel->GetMode(), CCommonPanel::TaskPlaces);
    EXPECT_TRUE(frame->IsCommonPanelShown());
    auto settle = [] {
        for (int k = 0; k < 10; ++k) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
    };
    panel->LeftList()->SetFocus();
    settle();
    ASSERT_TRUE(panel->HasFocusInside());
    const std::wstring name = task->Name;
    {
        const int nameColumn = grid->FindColumnByField(TaskField::Name);
        ASSERT_GT(nameColumn, 0);
        grid->Selection = {nameColumn, grid->CurrentRow, nameColumn, grid->CurrentRow};
    }
    // A choice shows no text: the clipboard commands are greyed and do
    // nothing to the table.
    for (int id : {Cmd::EditClear, Cmd::EditCut, Cmd::EditCopy}) {
        EXPECT_FALSE(frame->CommandState(id).Enabled) << id;
        frame->OnCommand(id, 0);
    }
    EXPECT_EQ(task->Name, name);
    EXPECT_TRUE(doc->UndoCaptions().empty());
    EXPECT_TRUE(frame->CommandState(CCommonPanel::IdChoose).Enabled);
    // Back in the table the cut is the table's again.
    panel->RunCommand(CCommonPanel::IdCancel);
    grid->SetFocus();
    settle();
    ASSERT_FALSE(panel->HasFocusInside());
    MakeCurrent(task);
    const int nameColumn = grid->FindColumnByField(TaskField::Name);
    grid->Selection = {nameColumn, grid->CurrentRow, nameColumn, grid->CurrentRow};
    EXPECT_TRUE(frame->CommandState(Cmd::EditCut).Enabled);
}

TEST(CommonPanelHelpers, FindInUIntArrayAndTheUndoSwitch) {
    EXPECT_EQ(FindInUIntArray({}, 3), -1);
    EXPECT_EQ(FindInUIntArray({4, 3, 3}, 3), 1);
    EXPECT_EQ(FindInUIntArray({4, 3}, 9), -1);
    CVexoDoc doc;
    doc.SuspendUndo();
    doc.SuspendUndo();
    doc.ResumeUndo();
    EXPECT_FALSE(doc.UndoSuppressed);
    EXPECT_EQ(&doc.GetWeekTaskPoolArray(), &doc.GetWeekTaskPoolArray());
}

}  // namespace
}  // namespace lumora::test
