// The frame's element and document commands on the chosen rows of a real
// frame: the sub-tasks' bar types, the crew factor, the split by place
// step, the outline order, the automatic calculation and the protection
// menu, each change one undo step.
#include <gtest/gtest.h>

#include "../../document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Resources.h"
#include "ui/frame/MainFrame.h"
#include "ui/ribbon/VexoRibbon.h"
#include <wx/combobox.h>
#include "ui/frame/TestDocumentView.h"
#include "views/ValueQuestions.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

// The value question answers with a scripted text and keeps what it was
// offered; the other questions are not asked here.
class ScriptedValues : public IValueDialogs {
public:
    bool AskValue(CValueQuestion& q) override {
        offered = q.Value;
        ++asked;
        q.Value = answer;
        return true;
    }
    bool EditText(wxWindow*, const std::wstring&, std::wstring&) override { return false; }
    bool AskBetween(CBetweenQuestion&) override { return false; }
    bool AskDateTime(wxWindow*, const std::wstring&, TimeValue&) override { return false; }
    bool AskPeriod(wxWindow*, TimeValue&, TimeValue&) override { return false; }
    bool EditValues(wxWindow*, std::vector<std::wstring>*, const wxFont*) override { return false; }
    bool AskTarget(CTargetQuestion&) override { return false; }
    std::wstring answer, offered;
    int asked = 0;
};

struct ElementCommands : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        if (HasFatalFailure()) return;
        SetValueDialogs(&values);
        // A group at the end with two sub-tasks, the second with one of its
        // own: sub-tasks at two depths.
        CProject* project = doc->GetProject(0);
        auto add = [&](const wchar_t* name, CTask* above, int day) {
            auto* t = static_cast<CTask*>(project->Tasks.NewElement());
            t->Name = name;
            t->Parent = above;
            t->Plan.Start = TIME::MakeTime(2027, 1, day, 8);
            t->Plan.Dur = 8 * 3600;
            t->StartNoEarlier = t->Plan.Start;
            project->Tasks.InsertTask(t, nullptr, above ? nullptr : project->Tasks.GetLastRoot(), false, false);
            return t;
        };
        parent = add(L"Group", nullptr, 4);
        CTask* second = add(L"Sub late", parent, 11);
        add(L"Sub early", parent, 5);
        add(L"Sub of sub", second, 12);
        project->Tasks.RenumberOutline();
        doc->SetRecalcFlag();
        doc->RefreshAfterChange(0, nullptr, 0);
        view->GetActiveViewPart()->RefreshGrid();
        ASSERT_TRUE(parent->HasChildren());
        group = RowIndex(L"Group");
        ASSERT_GE(group, 0);
        doc->ClearUndoStack();
    }
    void TearDown() override {
        SetValueDialogs(nullptr);
        FrameWithSample::TearDown();
    }
    void Choose(int top, int bottom) {
        grid->SetCurrentRow(top);
        grid->Selection = {1, top, 1, bottom};
    }
    CTask* Row(int r) { return dynamic_cast<CTask*>(grid->GetRowObject(r)); }
    int RowIndex(const std::wstring& name) {
        for (int r = 0; r < grid->GetRowCount(); ++r)
            if (CTask* t = Row(r); t && t->Name == name) return r;
        return -1;
    }
    CTask* Named(const std::wstring& name) {
        CTaskArray& list = doc->GetProject(0)->Tasks;
        for (int i = 0; i < list.GetSize(); ++i)
            if (auto* t = dynamic_cast<CTask*>(list.GetAt(i)); t && t->Name == name) return t;
        return nullptr;
    }
    size_t Steps() const { return doc->UndoCaptions().size(); }
    ScriptedValues values;
    CTask* parent = nullptr;
    int group = -1;
};

TEST_F(ElementCommands, SubTaskBarTypesGoToEveryDepthBelowTheChosenTaskOnly) {
    const std::wstring name = parent->Name;
    std::vector<std::wstring> below;
    CTaskArray& list = doc->GetProject(0)->Tasks;
    for (int i = 0; i < list.GetSize(); ++i)
        if (auto* t = dynamic_cast<CTask*>(list.GetAt(i)); t && t != parent && t->IsWithin(parent)) below.push_back(t->Name);
    ASSERT_EQ(below.size(), 3u);
    parent->BarType = 1;
    for (const std::wstring& n : below) Named(n)->BarType = 1;
    // The first task after the parent's sub-tree.
    const std::wstring beside = L"Formwork A1";
    const int besideType = Named(beside)->BarType;
    struct Case {
        int command, type;
    } cases[] = {{33562, 3}, {33561, 0}, {33563, 2}, {33564, 1}, {33801, 4}};
    for (const Case& c : cases) {
        Choose(group, group);
        const size_t steps = Steps();
        EXPECT_TRUE(frame->OnCommand(c.command, 0));
        EXPECT_EQ(Steps(), steps + 1) << c.command;
        for (const std::wstring& n : below) EXPECT_EQ(Named(n)->BarType, c.type) << c.command << " " << ToUtf8(n);
        EXPECT_EQ(Named(name)->BarType, 1) << "the chosen task keeps its own";
        EXPECT_EQ(Named(beside)->BarType, besideType) << "a task beside it";
    }
    frame->OnCommand(Cmd::EditUndo, 0);
    for (const std::wstring& n : below) EXPECT_EQ(Named(n)->BarType, 1) << "undo: the type before " << ToUtf8(n);
}

TEST_F(ElementCommands, TheCrewFactorHalvesTwiceAndDoublesBackOnce) {
    Choose(4, 4);
    CTask* task = Row(4);
    ASSERT_NE(task, nullptr);
    task->WorkGroupCount.Value = 1.0;
    const std::wstring name = task->Name;
    frame->OnCommand(34384, 0);
    frame->OnCommand(34384, 0);
    EXPECT_DOUBLE_EQ(Named(name)->WorkGroupCount.Value, 0.25);
    frame->OnCommand(34385, 0);
    EXPECT_DOUBLE_EQ(Named(name)->WorkGroupCount.Value, 0.5);
    EXPECT_EQ(Steps(), 3u);
    // A factor without a value stays so.
    Named(name)->WorkGroupCount.Value = NoValue;
    frame->OnCommand(34385, 0);
    EXPECT_TRUE(IsNoValue(Named(name)->WorkGroupCount.Value));
}

TEST_F(ElementCommands, SplitByStepProposesTheStepAndZeroSplitsNothing) {
    Choose(4, 4);
    CTask* task = Row(4);
    ASSERT_NE(task, nullptr);
    CPlace* place = task->GetPlace();
    ASSERT_NE(place, nullptr);
    struct Case {
        double start, end, step, proposed;
    } cases[] = {{10, 30, 0, 2}, {30, 10, 0, 2}, {NoValue, 30, 0, 3}, {10, 30, 5, 5}, {10, 30, NoValue, 0}};
    for (const Case& c : cases) {
        place->StartPos.Value = c.start;
        place->EndPos.Value = c.end;
        place->PoleStep.Value = c.step;
        EXPECT_DOUBLE_EQ(GetPlaceStep(*place), c.proposed) << c.start << " " << c.end << " " << c.step;
    }
    place->StartPos.Value = 10;
    place->EndPos.Value = 30;
    place->PoleStep.Value = 0;
    EXPECT_TRUE(frame->CommandState(34542).Enabled);
    const int tasks = doc->GetProject(0)->Tasks.GetSize();
    values.answer = L"0";
    EXPECT_TRUE(frame->OnCommand(34542, 0));
    EXPECT_EQ(values.asked, 1) << "the frame's split when no part takes the id";
    EXPECT_DOUBLE_EQ(TextToDouble(values.offered), 2.0);
    EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), tasks);
    EXPECT_EQ(Steps(), 0u);
    // A step of 10 over 10 .. 30: two pieces under the task, one step.
    values.answer = L"10";
    frame->OnCommand(34542, 0);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), tasks + 2);
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), tasks);
}

TEST_F(ElementCommands, ReverseAndSortChildrenAreOneStepEach) {
    auto children = [&](const std::wstring& name) {
        std::vector<std::wstring> out;
        CTask* p = Named(name);
        for (CBaseHier* c = p ? p->FirstChild : nullptr; c; c = c->NextSibling())
            out.push_back(static_cast<CTask*>(c)->Name);
        return out;
    };
    using Names = std::vector<std::wstring>;
    ASSERT_EQ(children(L"Group"), (Names{L"Sub late", L"Sub early"}));
    // By start: the early one first.
    Choose(group, group);
    frame->OnCommand(34601, 0);
    EXPECT_EQ(children(L"Group"), (Names{L"Sub early", L"Sub late"}));
    EXPECT_EQ(Steps(), 1u);
    // Reversed again; an order that does not change is no step.
    view->GetActiveViewPart()->RefreshGrid();
    group = RowIndex(L"Group");
    Choose(group, group);
    frame->OnCommand(34514, 0);
    EXPECT_EQ(children(L"Group"), (Names{L"Sub late", L"Sub early"}));
    EXPECT_EQ(Steps(), 2u);
    Choose(RowIndex(L"Sub of sub"), RowIndex(L"Sub of sub"));
    frame->OnCommand(34514, 0);
    EXPECT_EQ(Steps(), 2u);
    frame->OnCommand(Cmd::EditUndo, 0);
    frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(children(L"Group"), (Names{L"Sub late", L"Sub early"}));
}

TEST_F(ElementCommands, AutomaticCalculationTogglesAndShowsItsMark) {
    ASSERT_TRUE(doc->AutoCalc);
    EXPECT_TRUE(frame->CommandState(34635).Checked);
    frame->OnCommand(34635, 0);
    EXPECT_FALSE(doc->AutoCalc);
    EXPECT_FALSE(frame->CommandState(34635).Checked);
    // Calculate now runs once and leaves the switch off.
    frame->OnCommand(34676, 0);
    EXPECT_FALSE(doc->AutoCalc);
    frame->OnCommand(34635, 0);
    EXPECT_TRUE(doc->AutoCalc);
}

TEST_F(ElementCommands, TheProtectionMenuSwitchesFlagsAndAsksANewPasswordFromEmpty) {
    doc->SetPassword(L"secret");
    std::wstring shown = L"(not asked)";
    frame->PasswordQuestion = [&](std::wstring& password) {
        shown = password;
        password = L"newer";
        return true;
    };
    frame->OnProtectionItem(100);
    EXPECT_EQ(shown, L"") << "the dialog never shows the stored password";
    EXPECT_TRUE(doc->MatchesPassword(L"newer"));
    // Item 3 is bit 0x4; the menu shows it checked.
    frame->OnProtectionItem(3);
    EXPECT_EQ(doc->PasswordFlags & 0x4, 0x4);
    bool checked = false;
    for (const CMainFrame::MenuEntry& e : frame->ProtectionMenu())
        for (const CMainFrame::MenuEntry& i : e.Items)
            if (i.Id == 3) checked = i.Checked;
    EXPECT_TRUE(checked);
    // Every item says what it switches: none is empty, none names the
    // service login whose texts share the ids.
    const std::vector<CMainFrame::MenuEntry> menu = frame->ProtectionMenu();
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].Text, L"Password...");
    EXPECT_EQ(menu[2].Text, L"Protection");
    for (const CMainFrame::MenuEntry& i : menu[2].Items) {
        if (i.IsSeparator()) continue;
        EXPECT_FALSE(i.Text.empty()) << i.Id;
        EXPECT_EQ(i.Text.find(L"Mirvo"), std::wstring::npos) << i.Id;
    }
    frame->OnProtectionItem(3);
    EXPECT_EQ(doc->PasswordFlags & 0x4, 0);
    frame->PasswordQuestion = nullptr;
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST_F(ElementCommands, LinkSubTasksChainsTheChildrenOnceInOneStep) {
    auto linked = [&](const wchar_t* a, const wchar_t* b) {
        int n = 0;
        for (CBaseData* d : doc->GetProject(0)->Links)
            if (auto* l = static_cast<CLink*>(d); l->Pred && l->Succ && l->Pred->Name == a && l->Succ->Name == b) ++n;
        return n;
    };
    const int links = doc->GetProject(0)->Links.GetSize();
    // The group and its late sub-task chosen: each chains its own children.
    Choose(group, RowIndex(L"Sub late"));
    frame->OnCommand(34516, 0);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(linked(L"Sub late", L"Sub early"), 1);
    EXPECT_EQ(doc->GetProject(0)->Links.GetSize(), links + 1) << "a single child links nothing";
    // Again: a link that is there already is not made twice.
    frame->OnCommand(34516, 0);
    EXPECT_EQ(linked(L"Sub late", L"Sub early"), 1);
    frame->OnCommand(Cmd::EditUndo, 0);
    if (Steps() == 2u) frame->OnCommand(Cmd::EditUndo, 0);
    EXPECT_EQ(doc->GetProject(0)->Links.GetSize(), links);
}

// The ribbon's ProgLine box sets the entry its text names (in any case)
// on each selected task row, one step; a text that names no entry, or the
// value the rows hold, is no step.
TEST_F(ElementCommands, ProgLineOfTheSelectedRowsIsOneStep) {
    wxComboBox* box = frame->Ribbon() ? frame->Ribbon()->FindCombo(Cmd::SetFieldOfSelection) : nullptr;
    ASSERT_NE(box, nullptr) << "the ribbon shows the ProgLine box";
    ASSERT_EQ(box->GetCount(), 17u);
    const int last = RowIndex(L"Sub of sub");
    ASSERT_GT(last, group);
    Choose(group, last);
    std::vector<CTask*> chosen;
    for (int r = group; r <= last; ++r) chosen.push_back(Row(r));
    ASSERT_EQ(chosen.size(), 3u);
    CTask* outside = group > 0 ? Row(group - 1) : nullptr;
    const int32_t outsideBefore = outside ? outside->ProgLine : 0;
    struct Case {
        std::wstring text;
        int32_t value;
        size_t steps;
    } cases[] = {
        {LoadResString(34959), 1, 1},
        {ToLower(LoadResString(34476)) + L"3", 9, 2},
        {L"no such entry", 9, 2},
        {LoadResString(34476) + L"3", 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        box->SetValue(wxString(c.text.c_str()));
        frame->OnCommand(Cmd::SetFieldOfSelection, 0);
        for (CTask* t : chosen) EXPECT_EQ(t->ProgLine, c.value);
        EXPECT_EQ(Steps(), c.steps);
        if (outside) {
            EXPECT_EQ(outside->ProgLine, outsideBefore) << "a row not chosen keeps its value";
        }
    }
    frame->OnCommand(Cmd::EditUndo, 0);
    for (CTask* t : chosen) EXPECT_EQ(t->ProgLine, 1) << "one undo takes one step back";
}

}  // namespace
}  // namespace lumora::test
