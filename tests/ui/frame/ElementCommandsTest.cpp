// The frame's element and document commands on the chosen rows of a real
// frame: the sub-tasks' bar types, the crew factor, the split by place
// step, the outline order, the automatic calculation and the protection
// menu, each change one undo step.
#include <gtest/gtest.h>

#include "document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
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
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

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
    bool EditValues(wxWindow*, std::vector<std::wstring>*, std::wstring*, const wxFont*) override { return false; }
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
    ASSERT_TRUE(frame->Ribbon() && frame->Ribbon()->ShowCategory(L"Edit"));
    wxComboBox* box = frame->Ribbon()->FindCombo(Cmd::SetFieldOfSelection);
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

namespace lumora::test {
namespace {

// Clearing the protected data asks first; Yes takes what the switches name
// out of the document in one step that Ctrl+Z gives back.
TEST_F(ElementCommands, ClearingProtectedDataTakesWhatTheSwitchesNameInOneStep) {
    CProject* project = doc->GetProject(0);
    CTask* task = Named(L"Formwork A1");
    ASSERT_NE(task, nullptr);
    task->ExtraForWrite().Text[0] = L"kept secret";
    ASSERT_GT(doc->TaskPools().GetSize(), 0);
    ASSERT_GT(doc->ResourcePools().GetSize(), 0);
    ASSERT_GT(doc->GetPlaceArray().GetSize(), 0);
    ASSERT_GT(project->Assignments.GetSize(), 0);
    ASSERT_NE(task->TaskPool, nullptr);
    ASSERT_NE(task->GetPlace(), nullptr);
    doc->ClearUndoStack();
    const int tasks = project->Tasks.GetSize();
    const int counts[] = {doc->TaskPools().GetSize(), doc->ResourcePools().GetSize(), doc->GetPlaceArray().GetSize(),
                          project->Assignments.GetSize()};

    ScriptedMessageHost messages;
    struct Case {
        uint32_t flags;
        int answer;
        bool pools, resources, places, assignments, texts;
    } cases[] = {
        {0x400 | 0x800 | 0x1000 | 0x200 | 0x80, Msg::IdNo, true, true, true, true, true},
        {0x80, Msg::IdYes, true, true, true, true, false},
        {0x400 | 0x1000, Msg::IdYes, false, true, false, true, true},
        {0x400 | 0x800 | 0x1000 | 0x200 | 0x80, Msg::IdYes, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A whole-document undo reads the projects anew.
        project = doc->GetProject(0);
        doc->PasswordFlags = static_cast<int32_t>(c.flags);
        const size_t steps = Steps();
        messages.Push(c.answer);
        frame->OnProtectionItem(15);
        // The table paints its rows again over what is left.
        view->GetActiveViewPart()->RefreshGrid();
        frame->Update();
        const bool yes = c.answer == Msg::IdYes;
        EXPECT_EQ(Steps(), steps + (yes ? 1 : 0)) << c.flags;
        EXPECT_EQ(messages.shown.back().text, L"Clear protected data?");
        EXPECT_EQ(doc->TaskPools().GetSize() > 0, c.pools) << c.flags;
        EXPECT_EQ(doc->ResourcePools().GetSize() > 0, c.resources) << c.flags;
        EXPECT_EQ(doc->GetPlaceArray().GetSize() > 0, c.places) << c.flags;
        EXPECT_EQ(project->Assignments.GetSize() > 0, c.assignments) << c.flags;
        EXPECT_EQ(project->Tasks.GetSize(), tasks) << "the tasks stay";
        CTask* now = Named(L"Formwork A1");
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->HasExtra() && !now->Extra().Text[0].empty(), c.texts) << c.flags;
        // Nothing points at what went.
        if (!c.pools) {
            EXPECT_EQ(now->TaskPool, nullptr);
        }
        if (!c.places) {
            EXPECT_EQ(now->GetPlace(), nullptr);
        }
        if (yes) {
            frame->OnCommand(Cmd::EditUndo, 0);
            project = doc->GetProject(0);
            EXPECT_EQ(doc->TaskPools().GetSize(), counts[0]) << "undo: " << c.flags;
            EXPECT_EQ(doc->ResourcePools().GetSize(), counts[1]) << c.flags;
            EXPECT_EQ(doc->GetPlaceArray().GetSize(), counts[2]) << c.flags;
            EXPECT_EQ(project->Assignments.GetSize(), counts[3]) << c.flags;
            CTask* back = Named(L"Formwork A1");
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->Extra().Text[0], L"kept secret");
            EXPECT_NE(back->TaskPool, nullptr);
            EXPECT_NE(back->GetPlace(), nullptr);
            EXPECT_FALSE(doc->CanUndo()) << "one step";
        }
    }
    doc->PasswordFlags = 0;
}

// The buttons that only open their drop-downs have their entries: Task Type
// follows its items (a task table that takes edits), Supplies the document,
// Predefined and Period are always enabled; a click on one changes nothing.
TEST_F(ElementCommands, TheDropDownOnlyButtonsAreEnabledByTheirRuleAndChangeNothing) {
    Choose(4, 4);
    struct Case {
        int id;
        bool editable, readOnly;
    } cases[] = {{34517, true, false}, {34695, true, false}, {34525, true, true}, {34528, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(frame->HasCommandHandler(c.id));
        EXPECT_EQ(frame->CommandState(c.id).Enabled, c.editable);
        doc->ReadOnly = true;
        EXPECT_EQ(frame->CommandState(c.id).Enabled, c.readOnly);
        doc->ReadOnly = false;
        const size_t steps = Steps();
        frame->OnCommand(c.id, 0);
        EXPECT_EQ(Steps(), steps);
    }
    // The Task Type items themselves are what the button's rule follows.
    EXPECT_EQ(frame->CommandState(34517).Enabled, frame->CommandState(33561).Enabled);
}

}  // namespace
}  // namespace lumora::test
