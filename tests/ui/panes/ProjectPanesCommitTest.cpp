// The two multi-project panes change the project list through the
// document's edit commit: a project removed in the project pane and a
// master project started from the multi-project page are one step each, and
// so are a project renamed and two projects changing places by a drop.
#include <gtest/gtest.h>

#include <wx/treelist.h>

#include "document/VexoDoc.h"
#include "platform/Text.h"
#include "model/schedule/project/Project.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/lists/MultiProjList.h"
#include "ui/panes/ProjView.h"

namespace lumora::test {
namespace {

struct ProjectPanes : FrameWithSample {
    void SetUp() override {
        FrameWithSample::SetUp();
        doc->ClearUndoStack();
    }
};

TEST_F(ProjectPanes, AProjectRemovedInTheProjectPaneIsOneStep) {
    auto* second = new CProject;
    second->Name = L"Second site";
    doc->AddProject(second);
    CProjView* pane = frame->ProjectPane();
    ASSERT_NE(pane, nullptr);
    pane->FillProjectTree();
    wxTreeListCtrl* tree = pane->Tree();
    wxTreeListItem item;
    for (wxTreeListItem i = tree->GetFirstItem(); i.IsOk(); i = tree->GetNextItem(i))
        if (tree->GetItemText(i).ToStdWstring().find(L"Second site") != std::wstring::npos) item = i;
    ASSERT_TRUE(item.IsOk()) << "the project's item";
    tree->Select(item);
    const int position = doc->UndoPosition;
    const size_t steps = doc->UndoStack.size();
    pane->RemoveProject();
    ASSERT_EQ(doc->GetProjectArray()->GetSize(), 1);
    EXPECT_NE(doc->GetProject(0)->Name, L"Second site") << "the selected project went";
    EXPECT_EQ(doc->UndoPosition, position + 1) << "one step";
    EXPECT_EQ(doc->UndoStack.size(), steps + 1) << "one step";
    // The step brings the project back with its name, and redo takes it
    // away again.
    auto named = [&] {
        int found = 0;
        for (int k = 0; k < doc->GetProjectArray()->GetSize(); ++k)
            if (doc->GetProject(k)->Name == L"Second site") ++found;
        return found;
    };
    ASSERT_EQ(doc->Undo(1), 1) << ToUtf8(frame->MessageBarText());
    EXPECT_EQ(doc->GetProjectArray()->GetSize(), 2);
    EXPECT_EQ(named(), 1);
    ASSERT_EQ(doc->Redo(1), 1);
    EXPECT_EQ(doc->GetProjectArray()->GetSize(), 1);
    EXPECT_EQ(named(), 0);
}

TEST_F(ProjectPanes, AProjectDroppedOnAnotherChangesPlacesWithItInOneStep) {
    auto* second = new CProject;
    second->Name = L"Second site";
    doc->AddProject(second);
    CProject* first = doc->GetProject(0);
    CProjView* pane = frame->ProjectPane();
    ASSERT_NE(pane, nullptr);
    const size_t steps = doc->UndoStack.size();
    pane->SwapProjects(*second, *second);
    EXPECT_EQ(doc->UndoStack.size(), steps) << "dropped on itself: nothing";
    pane->SwapProjects(*second, *first);
    ASSERT_EQ(doc->GetProjectArray()->GetSize(), 2);
    EXPECT_EQ(doc->GetProject(0), second);
    EXPECT_EQ(doc->GetProject(1), first);
    EXPECT_EQ(doc->UndoStack.size(), steps + 1) << "one step";
    // The pane lists them in the new order.
    wxTreeListCtrl* tree = pane->Tree();
    const wxTreeListItem top = tree->GetFirstItem();
    ASSERT_TRUE(top.IsOk());
    EXPECT_NE(tree->GetItemText(top).ToStdWstring().find(L"Second site"), std::wstring::npos);
}

TEST_F(ProjectPanes, ARenamedProjectIsOneStepThatUndoGivesBack) {
    CProject* project = doc->GetProject(0);
    CProjView* pane = frame->ProjectPane();
    ASSERT_NE(pane, nullptr);
    const std::wstring was = project->Name;
    const size_t steps = doc->UndoStack.size();
    pane->RenameProject(*project, was);
    pane->RenameProject(*project, L"");
    EXPECT_EQ(doc->UndoStack.size(), steps) << "the same name or none: nothing";
    pane->RenameProject(*project, L"Harbour block");
    EXPECT_EQ(project->Name, L"Harbour block");
    EXPECT_EQ(doc->UndoStack.size(), steps + 1) << "one step";
    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_EQ(doc->GetProject(0)->Name, was);
}

TEST_F(ProjectPanes, AMasterProjectStartedFromTheMultiProjectPageIsOneStep) {
    CMultiProjList2* page = frame->MultiProjectPage();
    ASSERT_NE(page, nullptr);
    page->List->AskNewProject = [](std::wstring& name, std::wstring& code, std::vector<std::wstring>&) {
        name = L"Site";
        code = L"S1";
        return true;
    };
    // An unmodified document takes the master project without a question.
    doc->SetModifiedFlag(false);
    ASSERT_FALSE(doc->MultiProject);
    const int position = doc->UndoPosition;
    const size_t steps = doc->UndoStack.size();
    page->List->NewProject();
    ASSERT_TRUE(doc->MultiProject);
    EXPECT_EQ(doc->Title, L"S1");
    EXPECT_EQ(doc->UndoPosition, position + 1) << "one step";
    EXPECT_EQ(doc->UndoStack.size(), steps + 1) << "one step";
    EXPECT_EQ(doc->Undo(1), 1);
    EXPECT_FALSE(doc->MultiProject);
    EXPECT_EQ(doc->GetProjectArray()->GetSize(), 1);
}

}  // namespace
}  // namespace lumora::test
