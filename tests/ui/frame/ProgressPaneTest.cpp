// The progress pane and the snapshot commands of the frame: a snapshot's
// picture is white around its line, the pane lists each project's
// snapshots, shows or hides one and renames one as an undo step each, a new snapshot is named
// by the day, and the document snapshots are made, chosen and deleted from
// their command blocks.
#include <wx/image.h>

#include "GuiTestEnvironment.h"
#include "model/core/Time.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/project/ProjectRecords.h"
#include "platform/Resources.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "ui/panes/ProgressView.h"

namespace lumora::test {
namespace {

using ProgressPaneTest = FrameWithSample;

bool IsWhite(const wxImage& image, int x, int y) {
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 && image.GetBlue(x, y) == 255;
}

TEST(ProgressPicture, TheLineStandsInTheMiddleOnWhiteAndAWidthOfNoneDrawsNothing) {
    CProgressInfo snapshot;
    snapshot.Line.Width = 2.0f;
    snapshot.Line.Color = 0xFFFF0000;
    const wxImage image = CProgressView::SnapshotPicture(snapshot).ConvertToImage();
    ASSERT_EQ(image.GetWidth(), 16);
    ASSERT_EQ(image.GetHeight(), 16);
    int red = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool onLine = x >= 7 && x <= 8;
            if (onLine && image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 80) ++red;
            if (x < 6 || x > 9) {
                EXPECT_TRUE(IsWhite(image, x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GE(red, 16) << "the line runs the picture's height";
    snapshot.Line.Width = 0;
    const wxImage none = CProgressView::SnapshotPicture(snapshot).ConvertToImage();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_TRUE(IsWhite(none, x, y)) << x << "," << y;
}

TEST(ProgressPicture, ANewSnapshotIsNamedByTheLocalDay) {
    const TimeValue lateEvening = TIME::MakeTime(2026, 3, 2, 23, 45);
    EXPECT_EQ(CProgressView::NewSnapshotName(lateEvening), LoadResString(714) + L" 02.03.26");
}

TEST_F(ProgressPaneTest, ThePaneListsTheSnapshotsAndShowingOrHidingOneIsAStep) {
    CProgressView* pane = frame->ProgressPane();
    ASSERT_NE(pane, nullptr);
    CProject* project = doc->GetProject(0);
    project->Progress.TakeSnapshot(L"Week 1");
    project->Progress.TakeSnapshot(L"Week 2");
    pane->FillProgressTree();
    wxTreeListCtrl* tree = pane->Tree();
    std::vector<std::wstring> texts;
    std::vector<bool> checked;
    wxTreeListItem second;
    for (wxTreeListItem i = tree->GetFirstItem(); i.IsOk(); i = tree->GetNextItem(i)) {
        if (!pane->SnapshotOf(i)) continue;
        texts.push_back(pane->SnapshotOf(i)->Name);
        checked.push_back(tree->GetCheckedState(i) == wxCHK_CHECKED);
        second = i;
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Week 1", L"Week 2"}));
    EXPECT_EQ(checked, (std::vector<bool>{true, true}));
    const int steps = static_cast<int>(doc->UndoStack.size());
    CProgressInfo* week2 = pane->SnapshotOf(second);
    ASSERT_NE(week2, nullptr);
    pane->SetVisible(*week2, false);
    EXPECT_EQ(week2->Visible, 0);
    EXPECT_EQ(static_cast<int>(doc->UndoStack.size()), steps + 1);
    // The same state again is no step.
    pane->SetVisible(*week2, false);
    EXPECT_EQ(static_cast<int>(doc->UndoStack.size()), steps + 1);
    doc->Undo();
    EXPECT_EQ(project->Progress.GetSnapshot(1)->Visible, 1);
}

TEST_F(ProgressPaneTest, ARenamedSnapshotIsOneStepThatUndoGivesBack) {
    CProgressView* pane = frame->ProgressPane();
    ASSERT_NE(pane, nullptr);
    CProject* project = doc->GetProject(0);
    project->Progress.TakeSnapshot(L"Week 1");
    pane->FillProgressTree();
    const int steps = static_cast<int>(doc->UndoStack.size());
    CProgressInfo* week1 = project->Progress.GetSnapshot(0);
    ASSERT_NE(week1, nullptr);
    pane->RenameSnapshot(*week1, L"Week 1");
    pane->RenameSnapshot(*week1, L"");
    EXPECT_EQ(static_cast<int>(doc->UndoStack.size()), steps) << "the same name or none: nothing";
    pane->RenameSnapshot(*week1, L"Handover");
    EXPECT_EQ(week1->Name, L"Handover");
    EXPECT_EQ(static_cast<int>(doc->UndoStack.size()), steps + 1);
    bool listed = false;
    wxTreeListCtrl* tree = pane->Tree();
    for (wxTreeListItem i = tree->GetFirstItem(); i.IsOk(); i = tree->GetNextItem(i))
        listed = listed || tree->GetItemText(i) == "Handover";
    EXPECT_TRUE(listed) << "the pane shows the new name";
    doc->Undo();
    EXPECT_EQ(project->Progress.GetSnapshot(0)->Name, L"Week 1");
}

TEST_F(ProgressPaneTest, SnapshotCommandsMakeChooseAndDeleteDocumentSnapshots) {
    messages.PushText(Msg::IdOk, L"First");
    frame->OnCommand(33880, 0);
    ASSERT_EQ(doc->Snapshots.size(), 1u);
    EXPECT_EQ(doc->Snapshots[0]->Name, L"First");
    messages.PushText(Msg::IdOk, L"Second");
    frame->OnCommand(33880, 0);
    ASSERT_EQ(doc->Snapshots.size(), 2u);
    EXPECT_EQ(doc->CurrentSnapshot, 1);
    EXPECT_TRUE(frame->CommandState(13402).Checked);
    EXPECT_FALSE(frame->CommandState(13401).Checked);
    frame->OnCommand(13401, 0);
    EXPECT_EQ(doc->CurrentSnapshot, 0);
    EXPECT_TRUE(frame->CommandState(13401).Checked);
    // Deleting the current one makes its neighbour current.
    frame->OnCommand(13501, 0);
    ASSERT_EQ(doc->Snapshots.size(), 1u);
    EXPECT_EQ(doc->Snapshots[0]->Name, L"Second");
    EXPECT_EQ(doc->CurrentSnapshot, 0);
    // In a multi-project document none of them is offered.
    doc->MultiProject = true;
    EXPECT_FALSE(frame->CommandState(33880).Enabled);
    EXPECT_FALSE(frame->CommandState(13401).Enabled);
    EXPECT_FALSE(frame->CommandState(34570).Enabled);
    doc->MultiProject = false;
}

}  // namespace
}  // namespace lumora::test
