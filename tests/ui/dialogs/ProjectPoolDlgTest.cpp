// The project and task pool dialogs: their pages and editors, what OK,
// Cancel and the buttons write, the openers' one step, and refused input.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>

#include "GuiTestEnvironment.h"
#include "TempFolder.h"
#include "document/DocumentMemo.h"
#include "document/VexoDoc.h"
#include "model/options/VexoData.h"
#include "model/records/FormControl.h"
#include "model/core/Time.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/resources/ResourcePool.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/TaskField.h"
#include "platform/Resources.h"
#include "ui/dialogs/FormDlg.h"
#include "ui/dialogs/TaskPoolDlg.h"
#include "views/docview/VexoRichEdit.h"
#include "views/grid/VexoGrid.h"
#include "views/paint/RichText.h"
#include "model/schedule/tasks/TaskArray.h"

namespace lumora::test {
namespace {

constexpr int kCode = 13, kName = 14, kLog = 607, kPoolAmount = 41, kPoolStart = 28;

void Type(wxWindow* w, const std::wstring& text) {
    auto* edit = dynamic_cast<wxTextCtrl*>(w);
    ASSERT_TRUE(edit);
    edit->ChangeValue(wxString(text.c_str()));
    edit->MarkDirty();
    wxFocusEvent e(wxEVT_KILL_FOCUS, edit->GetId());
    e.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(e);
}

// Scripted dialogs: the real ones, built and driven by the test's script
// instead of a person; OK or Cancel as the script says.
class ScriptedDialogs : public IElementDialogs {
public:
    std::function<bool(CFormDlg&)> script;
    bool editLog = false, newPool = false;
    CElementDialogResult EditLink(const CElementDialogRequest&) override { return {}; }
    CElementDialogResult EditTask(const CElementDialogRequest&) override { return {}; }
    CElementDialogResult EditProject(const CElementDialogRequest& r) override {
        CProjectDlg dlg(nullptr, r, editLog);
        dlg.Build();
        const bool ok = !script || script(dlg);
        if (ok) dlg.Accept();
        return {ok, dlg.Changed};
    }
    CElementDialogResult EditTaskPool(const CElementDialogRequest& r, bool isNew) override {
        newPool = isNew;
        CTaskPoolDlg dlg(nullptr, r, isNew);
        dlg.Build();
        const bool ok = !script || script(dlg);
        if (ok) dlg.Accept();
        return {ok, dlg.Changed};
    }
};

struct ProjectPoolDlgTest : ::testing::Test {
    TempFolder dir{"lumora_projdlg"};
    std::wstring savedFolder, savedForms;
    std::unique_ptr<CVexoDoc> doc;
    CProject* project = nullptr;
    CTaskPool* pool = nullptr;
    ScriptedDialogs dialogs;

    void SetUp() override {
        savedFolder = Options().ConfigFolder;
        savedForms = Options().BaseFormsFile;
        Options().ConfigFolder = dir.path.wstring() + L"/";
        Options().BaseFormsFile = L"BaseEng_3_5.forms";
        WriteForms("BaseEng_3_5.forms",
                   L"type;9\npage;Project\npage;Display\nfield;0;13;10;22;120;22\nfield;0;14;140;22;240;22\n"
                   L"type;3\npage;Pool\nfield;0;15;10;22;200;22\nfield;0;41;10;62;100;22\nfield;0;28;120;62;100;22\n"
                   L"field;0;23;10;102;200;22\n");
        doc = std::make_unique<CVexoDoc>();
        doc->OnNewDocument();
        doc->CreateDefaultProject();
        project = doc->GetProject(-1);
        pool = NewPool(L"P", L"Pool P");
        SetElementDialogs(&dialogs);
        doc->SetRecalcFlag();
        doc->RefreshAfterChange(0, nullptr, 0);
        doc->ClearUndoStack();
    }
    void TearDown() override {
        SetElementDialogs(nullptr);
        Options().ConfigFolder = savedFolder;
        Options().BaseFormsFile = savedForms;
    }
    void WriteForms(const char* name, const std::wstring& table) {
        FormControlList controls;
        FormPageLists pages;
        ParseFormTable(table, controls, pages);
        const std::vector<uint8_t> bytes = FormsFileBytes(controls, pages);
        std::ofstream out(dir.path / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CTaskPool* NewPool(const std::wstring& code, const std::wstring& name) {
        auto* p = static_cast<CTaskPool*>(doc->TaskPools().NewElement());
        p->Code = code;
        p->Name = name;
        doc->TaskPools().AppendRoot(p);
        return p;
    }
    // Tasks of the pool in the project, made in this order.
    std::vector<CTask*> Tasks(CProject& p, CTaskPool* of, int n) {
        CBaseDataPtrArray pools, places, made;
        pools.Append(of);
        for (int i = 0; i < n; ++i) places.Append(nullptr);
        p.CreateTasksOnPlaces(pools, places, false, false, false, false, false, &made);
        std::vector<CTask*> out;
        for (int i = 0; i < made.GetSize(); ++i) out.push_back(static_cast<CTask*>(made.GetAt(i)));
        return out;
    }
    CElementDialogRequest ForProject() {
        CElementDialogRequest r;
        r.Document = doc.get();
        r.DataArray = &doc->Projects();
        r.Element = project;
        return r;
    }
    CElementDialogRequest ForPool(CTaskPool* p) {
        CElementDialogRequest r;
        r.Document = doc.get();
        r.DataArray = &doc->TaskPools();
        r.Element = p;
        return r;
    }
    int Steps() const { return static_cast<int>(doc->UndoStack.size()); }
};

TEST_F(ProjectPoolDlgTest, TheProjectDialogAddsTheMemoAndTheLogAfterTheFormsPages) {
    SetDocumentMemo(*doc, L"{\\rtf1 Keep {\\b this}}");
    std::wstring log = L"saved once";
    project->SetFieldText(kLog, log);
    CProjectDlg dlg(nullptr, ForProject(), false);
    dlg.Build();
    ASSERT_TRUE(dlg.TabStrip);
    ASSERT_EQ(dlg.TabStrip->GetPageCount(), 4u);
    EXPECT_EQ(dlg.TabStrip->GetPageText(2), "RTF Memo");
    EXPECT_EQ(dlg.TabStrip->GetPageText(3).ToStdWstring(), LoadResString(CProjectDlg::kLogTab));
    ASSERT_TRUE(dlg.Memo && dlg.Log);
    EXPECT_EQ(dlg.Memo->GetId(), 3001);
    EXPECT_EQ(dlg.Log->GetId(), 4001);
    EXPECT_EQ(dlg.Memo->GetValue(), "Keep this");
    EXPECT_EQ(dlg.Log->GetValue(), "saved once");
    EXPECT_FALSE(dlg.Log->IsEditable()) << "read-only without the setting";
    std::wstring name;
    project->GetTypeCode(&name);
    EXPECT_EQ(dlg.GetTitle().ToStdWstring(), name);
    // Each editor shows on its own tab only.
    struct Case {
        int tab;
        bool memo, log;
    } cases[] = {{0, false, false}, {2, true, false}, {3, false, true}, {1, false, false}};
    for (const Case& c : cases) {
        dlg.SelectPage(c.tab);
        EXPECT_EQ(dlg.Memo->IsShown(), c.memo) << c.tab;
        EXPECT_EQ(dlg.Log->IsShown(), c.log) << c.tab;
    }
    // OK without a form change keeps the memo; the log stays.
    dlg.Memo->SetRTF(L"{\\rtf1 New {\\i memo}}");
    dlg.Memo->MarkDirty();
    dlg.Log->SetEditable(true);
    dlg.Log->SetValue("changed");
    dlg.Accept();
    EXPECT_EQ(ReadRtf(DocumentMemo(*doc)).PlainText(), L"New memo");
    EXPECT_EQ(project->FieldText(kLog), L"saved once");
}

TEST_F(ProjectPoolDlgTest, WithTheSettingTheLogIsWrittenOnOk) {
    CProjectDlg dlg(nullptr, ForProject(), true);
    dlg.Build();
    ASSERT_TRUE(dlg.Log);
    EXPECT_TRUE(dlg.Log->IsEditable());
    dlg.Log->SetValue("first save\nsecond save");
    dlg.Accept();
    EXPECT_EQ(project->FieldText(kLog), L"first save\nsecond save");
}

TEST_F(ProjectPoolDlgTest, TheOpenerMakesOneStepAndCancelPutsTheProjectBack) {
    const std::wstring name = project->FieldText(kName);
    // Cancel after a change: the name as it was, no step, no memo.
    dialogs.script = [](CFormDlg& dlg) {
        Type(dlg.FieldControl(0, kName), L"Cancelled name");
        static_cast<CProjectDlg&>(dlg).Memo->SetRTF(L"{\\rtf1 lost}");
        static_cast<CProjectDlg&>(dlg).Memo->MarkDirty();
        return false;
    };
    EXPECT_FALSE(OpenProjectDialog(ForProject(), 110));
    EXPECT_EQ(project->FieldText(kName), name);
    EXPECT_EQ(DocumentMemo(*doc), L"");
    EXPECT_EQ(Steps(), 0);
    // OK: name and memo one step, undone together.
    dialogs.script = [](CFormDlg& dlg) {
        Type(dlg.FieldControl(0, kName), L"Harbour");
        static_cast<CProjectDlg&>(dlg).Memo->SetRTF(L"{\\rtf1 {\\b kept}}");
        static_cast<CProjectDlg&>(dlg).Memo->MarkDirty();
        return true;
    };
    EXPECT_TRUE(OpenProjectDialog(ForProject(), 110));
    EXPECT_EQ(project->FieldText(kName), L"Harbour");
    EXPECT_EQ(ReadRtf(DocumentMemo(*doc)).PlainText(), L"kept");
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(project->FieldText(kName), name);
    EXPECT_EQ(DocumentMemo(*doc), L"");
    // Nothing changed: no step.
    dialogs.script = nullptr;
    const int before = doc->UndoPosition;
    EXPECT_TRUE(OpenProjectDialog(ForProject(), 110));
    EXPECT_EQ(doc->UndoPosition, before);
}

TEST_F(ProjectPoolDlgTest, RefusedTextsLeaveTheElementAsItWas) {
    std::wstring code = L"A1";
    project->SetFieldText(kCode, code);
    CProjectDlg dlg(nullptr, ForProject(), false);
    dlg.Build();
    Type(dlg.FieldControl(0, kCode), std::wstring(5000, L'x'));
    EXPECT_EQ(project->FieldText(kCode), L"A1");
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dlg.FieldControl(0, kCode))->GetValue(), "A1");
    // At the limit it is taken.
    Type(dlg.FieldControl(0, kCode), std::wstring(255, L'y'));
    EXPECT_EQ(project->FieldText(kCode), std::wstring(255, L'y'));

    std::wstring amount = L"12";
    pool->SetFieldText(kPoolAmount, amount);
    const std::wstring shown = pool->FieldText(kPoolAmount);
    CTaskPoolDlg pdlg(nullptr, ForPool(pool), false);
    pdlg.Build();
    Type(pdlg.FieldControl(0, kPoolAmount), L"abc");
    EXPECT_EQ(pool->FieldText(kPoolAmount), shown);
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(pdlg.FieldControl(0, kPoolAmount))->GetValue().ToStdWstring(), shown)
        << "the box shows the value kept";
}

TEST_F(ProjectPoolDlgTest, ThePoolDialogListsThePoolsTasksOfEveryProjectByStart) {
    auto* second = new CProject;
    doc->AddProject(second);
    std::vector<CTask*> here = Tasks(*project, pool, 3);
    std::vector<CTask*> there = Tasks(*second, pool, 2);
    CTaskPool* other = NewPool(L"Q", L"Other");
    Tasks(*project, other, 1);
    // Starts against the outline in the first project; equal starts in the
    // second.
    here[0]->SetStart(TIME::MakeTime(2026, 3, 10));
    here[1]->SetStart(TIME::MakeTime(2026, 3, 2));
    here[2]->SetStart(TIME::MakeTime(2026, 3, 5));
    there[0]->SetStart(TIME::MakeTime(2026, 1, 1));
    there[1]->SetStart(TIME::MakeTime(2026, 1, 1));
    const std::vector<CTask*> expected = {here[1], here[2], here[0], there[0], there[1]};
    EXPECT_EQ(TaskPoolTasks(*doc, pool), expected);
    EXPECT_EQ(TaskPoolTasks(*doc, pool, true), (std::vector<CTask*>{here[1], here[2], here[0]}));

    CTaskPoolDlg dlg(nullptr, ForPool(pool), false);
    dlg.Build();
    EXPECT_EQ(dlg.GetTitle(), "Pool P");
    CVexoGrid* grid = dlg.TasksGrid();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->GetRowCount(), 5);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(grid->GetRowObject(r), expected[static_cast<size_t>(r)]) << r;
    // The tasks page is the list's last entry.
    ASSERT_TRUE(dlg.PageList);
    const int last = static_cast<int>(dlg.PageList->GetCount()) - 1;
    EXPECT_EQ(dlg.PageList->GetString(static_cast<unsigned>(last)).ToStdWstring(), LoadResString(770));
    dlg.SelectPage(last);
    EXPECT_TRUE(grid->IsShown());
    dlg.SelectPage(0);
    EXPECT_FALSE(grid->IsShown());
    // Places only without tasks, the order only with them.
    EXPECT_FALSE(dlg.PlacesButton->IsEnabled());
    EXPECT_TRUE(dlg.TasksButton->IsEnabled());
    EXPECT_TRUE(dlg.RatuButton->IsShown()) << "the work-content library fills the pool";
    // No date pickers: a date is an edit box.
    EXPECT_TRUE(dynamic_cast<wxTextCtrl*>(dlg.FieldControl(0, kPoolStart)));
    EXPECT_FALSE(dlg.FieldControl(0, 23)->IsEnabled() == false) << "the resources can be edited";

    CTaskPoolDlg empty(nullptr, ForPool(NewPool(L"E", L"Empty")), false);
    empty.Build();
    EXPECT_EQ(empty.TasksGrid()->GetRowCount(), 0);
    EXPECT_TRUE(empty.PlacesButton->IsEnabled());
    EXPECT_FALSE(empty.TasksButton->IsEnabled());
}

TEST_F(ProjectPoolDlgTest, TheResourcesButtonGivesTheLeafTasksOfTheCurrentProjectThePoolsText) {
    auto* second = new CProject;
    doc->AddProject(second);
    std::vector<CTask*> here = Tasks(*project, pool, 3);
    std::vector<CTask*> there = Tasks(*second, pool, 1);
    // A summary task of the pool keeps its text.
    CTask* summary = here[0];
    CTask* child = here[1];
    ASSERT_TRUE(project->Tasks.SetParent(summary, child, true));
    ASSERT_FALSE(summary->IsLeaf());
    for (CTask* t : {here[0], here[1], here[2], there[0]}) {
        std::wstring none;
        t->SetFieldText(23, none);
    }
    auto* crew = static_cast<CResourcePool*>(doc->ResourcePools().NewElement());
    crew->Code = L"Crew";
    crew->Name = L"Crew";
    doc->ResourcePools().AppendRoot(crew);
    std::wstring text = L"Crew";
    pool->SetFieldText(23, text);
    const std::wstring wanted = pool->FieldText(23);
    ASSERT_FALSE(wanted.empty());
    const std::wstring before = there[0]->FieldText(23);
    doc->ClearUndoStack();

    dialogs.script = [](CFormDlg& dlg) {
        EXPECT_TRUE(static_cast<CTaskPoolDlg&>(dlg).RunCommand(CTaskPoolDlg::IdResources));
        return true;
    };
    EXPECT_TRUE(OpenTaskPoolDialog(ForPool(pool), false));
    EXPECT_EQ(here[2]->FieldText(23), wanted);
    EXPECT_EQ(child->FieldText(23), wanted);
    EXPECT_EQ(summary->FieldText(23), L"") << "not a leaf";
    EXPECT_EQ(there[0]->FieldText(23), before) << "another project";
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(doc->Undo(1), 1);
    // The step holds the task list: its tasks come back as they were.
    CProject* p = doc->GetProject(0);
    for (int i = 0; i < p->Tasks.GetSize(); ++i) {
        if (p->Tasks.GetTask(i)->TaskPool == pool) {
            EXPECT_EQ(p->Tasks.GetTask(i)->FieldText(23), L"") << i;
        }
    }
}

TEST_F(ProjectPoolDlgTest, OnlyANewPoolWithoutTasksGetsOneTaskWithoutAPlace) {
    const int tasks = project->Tasks.GetSize();
    // An existing pool: nothing.
    EXPECT_TRUE(OpenTaskPoolDialog(ForPool(pool), false));
    EXPECT_FALSE(dialogs.newPool);
    EXPECT_EQ(project->Tasks.GetSize(), tasks);
    // A new pool, made inside the opener's step.
    const int pools = doc->TaskPools().GetSize();
    CTaskPool* made = nullptr;
    EXPECT_TRUE(OpenTaskPoolDialog(ForPool(nullptr), true, [&](CEditCommit& commit) -> CBaseData* {
        commit.Collection(&doc->TaskPools());
        made = NewPool(L"N", L"New");
        return made;
    }));
    EXPECT_TRUE(dialogs.newPool);
    ASSERT_EQ(doc->TaskPools().GetSize(), pools + 1);
    ASSERT_EQ(project->Tasks.GetSize(), tasks + 1);
    CTask* task = project->Tasks.GetTask(project->Tasks.GetSize() - 1);
    EXPECT_EQ(task->TaskPool, made);
    EXPECT_EQ(task->GetPlace(), nullptr);
    ASSERT_EQ(Steps(), 1) << "pool and task one step";
    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(doc->TaskPools().GetSize(), pools);
    EXPECT_EQ(project->Tasks.GetSize(), tasks);
    // A new pool whose tasks the places dialog made gets none more. (The
    // undo read the pools back: the old pointers are gone.)
    pool = static_cast<CTaskPool*>(doc->TaskPools().GetAt(0));
    CTaskPoolDlg dlg(nullptr, ForPool(pool), true);
    dlg.Build();
    dlg.NoTasksCreated = false;
    dlg.Accept();
    EXPECT_EQ(project->Tasks.GetSize(), tasks);
}

}  // namespace
}  // namespace lumora::test
