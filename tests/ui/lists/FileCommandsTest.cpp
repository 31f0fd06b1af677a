// The recent-file page's menu on a real frame: its file commands run on the
// entry's file into the active document, each one step that one undo takes
// back; a file that is no plan is told and changes nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "document/RecentFileList.h"
#include "model/core/Globals.h"
#include "model/options/VexoData.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/TaskReads.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Messages.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/lists/MultiProjList.h"
#include "ui/lists/VexoMRUList.h"

namespace lumora::test {
namespace {

struct FileCommands : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        kept = CRecentFileList::Instance().Entries();
        doc->ClearUndoStack();
        // The other file: the sample once more, its pools renamed.
        CVexoDoc made;
        BuildSampleProject(made);
        for (CBaseData* d : made.TaskPools()) static_cast<CTaskPool*>(d)->Name += L" B";
        made.RelinkData(0);
        made.RecalcAll();
        other = folder.File("Other.vxd");
        ASSERT_TRUE(made.OnSaveDocument(other));
        made.OnCloseDocument();
        notes = folder.File("Notes.vxd");
        std::ofstream(std::filesystem::path(notes)) << "not a plan\n";
        CRecentFileList::Instance().SetEntries({other, notes});
        frame->RefreshListPanes(false);
        page = frame->RecentFilePage();
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        CRecentFileList::Instance().SetEntries(kept);
        FrameWithSample::TearDown();
    }
    std::vector<std::wstring> kept;
    TempFolder folder{"lumora_file_commands"};
    std::wstring other, notes;
    CVexoMRUList* page = nullptr;
};

TEST_F(FileCommands, TheRecentFileMenuBringsTheEntrysPoolsAndProjectInOneStepEach) {
    // An undo may put a new project in the old one's place: never keep it.
    auto taskCount = [this] { return doc->GetProject(0)->Tasks.GetSize(); };
    const int pools = doc->TaskPools().GetSize(), tasks = taskCount();
    ASSERT_GT(pools, 0);
    struct Case {
        int command;
        std::vector<int> answers;  // the questions the command asks
        int pools, tasks;
    };
    const Case cases[] = {
        {730, {Msg::IdNo}, 2 * pools, tasks},        // task pools added
        {730, {Msg::IdYes}, pools, tasks},           // put in the place of the plan's
        {603, {}, pools, 2 * tasks},                 // the project appended without places
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int position = doc->UndoPosition;
        for (int a : c.answers) messages.Push(a);
        const size_t asked = messages.shown.size();
        page->RunCommand(c.command, 0);
        EXPECT_EQ(messages.shown.size(), asked + c.answers.size());
        EXPECT_EQ(doc->UndoPosition, position + 1) << "one step";
        EXPECT_EQ(doc->TaskPools().GetSize(), c.pools);
        EXPECT_EQ(taskCount(), c.tasks);
        if (c.command == 730 && c.answers[0] == Msg::IdYes) {
            for (CBaseData* d : doc->TaskPools()) {
                const std::wstring& name = static_cast<CTaskPool*>(d)->Name;
                EXPECT_TRUE(name.size() > 2 && name.compare(name.size() - 2, 2, L" B") == 0) << "the file's pools only";
            }
        }
        if (c.command == 603) {
            auto* appended = AsTask(doc->GetProject(0)->Tasks.GetAt(tasks));
            EXPECT_EQ(TaskPlace(*appended), nullptr) << "on none of the plan's places";
        }
        doc->Undo(1);
        EXPECT_EQ(doc->TaskPools().GetSize(), pools);
        EXPECT_EQ(taskCount(), tasks);
    }
    // Not a plan: the loader's message, nothing asked, nothing recorded.
    const int position = doc->UndoPosition;
    const size_t shown = messages.shown.size();
    messages.Push(Msg::IdOk);
    page->RunCommand(730, 1);
    EXPECT_EQ(messages.shown.size(), shown + 1);
    EXPECT_EQ(doc->UndoPosition, position);
    EXPECT_EQ(doc->TaskPools().GetSize(), pools);
}

// The multi-project page's menu runs the same commands on the file, the
// views (33742) among them: they come into the active document as one step
// while the frame keeps its document.
TEST_F(FileCommands, TheMultiProjectMenuLoadsTheFilesViewsIntoTheActiveDocument) {
    CMultiProjList2* page = frame->MultiProjectPage();
    ASSERT_NE(page, nullptr);
    // A file with the frame's views: the document saved to it, its own
    // path kept.
    ASSERT_FALSE(doc->Views.empty());
    const std::wstring path = doc->PathName;
    ASSERT_TRUE(doc->OnSaveDocument(folder.File("Viewed.vxd")));
    doc->PathName = path;
    ValueGuard<std::wstring> root(Options().MultiProjDir, folder.path.wstring());
    page->List->FillList();
    wxTreeListCtrl* tree = page->List->Tree();
    wxTreeListItem item;
    for (wxTreeListItem i = tree->GetFirstItem(); i.IsOk(); i = tree->GetNextItem(i))
        if (tree->GetItemText(i).ToStdWstring().rfind(L"Viewed", 0) == 0) item = i;
    ASSERT_TRUE(item.IsOk());
    const size_t views = doc->Views.size();
    const int tasks = doc->GetProject(0)->Tasks.GetSize();
    const int position = doc->UndoPosition;
    // Yes keeps the document's views and adds the file's.
    messages.Push(Msg::IdYes);
    page->List->RunFileCommand(33742, item);
    ASSERT_EQ(frame->GetActiveDocument(), doc) << "the file is not opened";
    EXPECT_GT(doc->Views.size(), views);
    EXPECT_EQ(doc->GetProject(0)->Tasks.GetSize(), tasks);
    EXPECT_EQ(doc->UndoPosition, position + 1) << "one step";
    doc->Undo(1);
    EXPECT_EQ(doc->Views.size(), views);
}

// An entry of the recent-file page that another window shows: that window
// comes up and the planner is told that the command did not run.
TEST_F(FileCommands, ARecentEntryOpenInAWindowIsToldAndChangesNothing) {
    host.openElsewhere = {other};
    const int position = doc->UndoPosition;
    const int pools = doc->TaskPools().GetSize();
    const size_t shown = messages.shown.size();
    messages.Push(Msg::IdOk);
    page->RunCommand(730, 0);
    EXPECT_EQ(host.raised, std::vector<std::wstring>{other});
    ASSERT_EQ(messages.shown.size(), shown + 1);
    EXPECT_NE(messages.shown.back().text.find(other), std::wstring::npos);
    EXPECT_EQ(doc->UndoPosition, position);
    EXPECT_EQ(doc->TaskPools().GetSize(), pools);
}

}  // namespace
}  // namespace lumora::test
