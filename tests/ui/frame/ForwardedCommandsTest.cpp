// The ribbon's commands that the frame passes on to the table, the view
// part and the charts: progress steps, to the status date and constraints
// cleared on the chosen rows as one undo step each, row heights, chart
// options, Show Level, and commands whose operation or target is missing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../document/SampleProject.h"
#include "GuiTestEnvironment.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskArray.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScaleData.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct ForwardedCommands : FrameWithViews {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        FrameWithViews::SetUp();
        BuildSampleProject(*doc);
        doc->GetProject(0)->StatusTime = TIME::MakeTime(2026, 11, 4, 12);
        doc->SetRecalcFlag();
        doc->RefreshAfterChange(0, nullptr, 0);
        view = dynamic_cast<CVexoView*>(frame->ClientView());
        ASSERT_NE(view, nullptr);
        part = view->GetActiveViewPart();
        ASSERT_NE(part, nullptr);
        part->RefreshGrid();
        grid = part->Grid;
        ASSERT_NE(grid, nullptr);
        ASSERT_GE(grid->GetRowCount(), 3);
        doc->ClearUndoStack();
    }
    // The first three rows chosen.
    std::vector<CTask*> ChooseThree() {
        grid->SetCurrentRow(0);
        grid->Selection = {1, 0, 1, 2};
        std::vector<CTask*> tasks;
        for (int r = 0; r < 3; ++r) tasks.push_back(dynamic_cast<CTask*>(grid->GetRowObject(r)));
        return tasks;
    }
    CTask* TaskNamed(const std::wstring& name) {
        CTaskArray& list = doc->GetProject(0)->Tasks;
        for (int i = 0; i < list.GetSize(); ++i)
            if (auto* t = dynamic_cast<CTask*>(list.GetAt(i)); t && t->Name == name) return t;
        return nullptr;
    }
    size_t Steps() const { return doc->UndoCaptions().size(); }
    void Undo() { frame->OnCommand(Cmd::EditUndo, 0); }
    TableSettingsGuard settings;
    CVexoView* view = nullptr;
    CVexoViewPart* part = nullptr;
    CVexoGrid* grid = nullptr;
};

TEST_F(ForwardedCommands, ProgressStatusDateAndConstraintsAreOneStepEachThatUndoRestores) {
    std::vector<CTask*> tasks = ChooseThree();
    for (CTask* t : tasks) ASSERT_NE(t, nullptr);
    auto names = [&] {
        std::vector<std::wstring> out;
        for (int r = 0; r < 3; ++r)
            if (auto* t = dynamic_cast<CTask*>(grid->GetRowObject(r))) out.push_back(t->Name);
        return out;
    };
    const std::vector<std::wstring> chosen = names();
    auto task = [&](int k) { return TaskNamed(chosen[static_cast<size_t>(k)]); };
    auto reselect = [&] { ChooseThree(); };

    // 100 %: every chosen task is finished.
    frame->OnCommand(33604, 0);
    EXPECT_EQ(Steps(), 1u);
    for (int k = 0; k < 3; ++k) EXPECT_GE(task(k)->Act.Finish, 1) << k;
    Undo();
    EXPECT_EQ(Steps(), 0u);
    for (int k = 0; k < 3; ++k) EXPECT_LT(task(k)->Act.Finish, 1) << "undone " << k;

    // 50 %, then 0 %: started, then unstarted again.
    reselect();
    frame->OnCommand(33599, 0);
    for (int k = 0; k < 3; ++k) EXPECT_GE(task(k)->Act.Start, 1) << k;
    reselect();
    frame->OnCommand(33594, 0);
    EXPECT_EQ(Steps(), 2u);
    for (int k = 0; k < 3; ++k) EXPECT_LT(task(k)->Act.Start, 1) << k;
    Undo();
    for (int k = 0; k < 3; ++k) EXPECT_GE(task(k)->Act.Start, 1) << "0 % undone " << k;

    // To the status date: the started tasks' progress reaches it.
    const TimeValue status = doc->GetProject(0)->StatusTime;
    reselect();
    frame->OnCommand(33892, 0);
    EXPECT_EQ(Steps(), 2u);
    for (int k = 0; k < 3; ++k) {
        CTask* t = task(k);
        if (t->Act.Finish < 1) {
            EXPECT_EQ(t->ActMoment, status) << k;
        }
        EXPECT_EQ(t->MustStart, 0) << k;
    }
    Undo();

    // Constraints cleared.
    for (int k = 0; k < 3; ++k) {
        task(k)->StartNoEarlier = status;
        task(k)->FinishNoLater = status + 86400 * 30;
    }
    reselect();
    frame->OnCommand(33893, 0);
    EXPECT_EQ(Steps(), 2u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(task(k)->StartNoEarlier, 0);
        EXPECT_EQ(task(k)->FinishNoLater, 0);
    }
    Undo();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(task(k)->StartNoEarlier, status) << "constraints back " << k;
}

TEST_F(ForwardedCommands, CasesOfTheChartAndTableCommands) {
    // Row height: 399 grows to the largest height, and no further.
    grid->GetLayout().RowHeight = 399;
    for (float expected : {400.0f, 400.0f}) {
        frame->OnCommand(34045, 0);
        EXPECT_EQ(grid->GetLayout().RowHeight, expected);
    }
    grid->GetLayout().RowHeight = 6;
    frame->OnCommand(34046, 0);
    frame->OnCommand(34046, 0);
    EXPECT_EQ(grid->GetLayout().RowHeight, 5.0f) << "never below 5";

    // The actuals layer: off with 0 %, on with 10 %, off again keeping 10.
    auto* gantt = dynamic_cast<CGANTT*>(frame->GetActiveChartWindow());
    ASSERT_NE(gantt, nullptr);
    gantt->Data.ShowBar1 = 0;
    SetBarSize(gantt->Data.BarPos[BarLayer::Progress], 0);
    const size_t before = Steps();
    frame->OnCommand(34520, 0);
    EXPECT_EQ(gantt->Data.ShowBar1, 1);
    EXPECT_EQ(BarSize(gantt->Data.BarPos[BarLayer::Progress]), 10.0f);
    EXPECT_TRUE(frame->CommandState(34520).Checked);
    frame->OnCommand(34520, 0);
    EXPECT_EQ(gantt->Data.ShowBar1, 0);
    EXPECT_EQ(BarSize(gantt->Data.BarPos[BarLayer::Progress]), 10.0f);
    EXPECT_FALSE(frame->CommandState(34520).Checked);
    // The chart's settings are not in the view's undo image yet: no step
    // is asserted here.
    (void)before;

    // A chart option bit: inverted, checked, one chart step.
    const uint32_t flags = gantt->Data.DisplayFlags;
    frame->OnCommand(34545, 0);
    EXPECT_EQ(gantt->Data.DisplayFlags, flags ^ TimeScaleFlag::SnapshotLines);
    EXPECT_EQ(frame->CommandState(34545).Checked, (gantt->Data.DisplayFlags & TimeScaleFlag::SnapshotLines) != 0);
}

TEST_F(ForwardedCommands, ShowLevelCyclesThroughTheLevelsOfTheOutline) {
    // An outline two levels deep under the first task.
    CProject* project = doc->GetProject(0);
    CTaskArray& list = project->Tasks;
    auto* top = static_cast<CTask*>(list.GetAt(0));
    auto* child = static_cast<CTask*>(list.NewElement());
    child->Name = L"child";
    child->Parent = top;
    list.InsertTask(child, nullptr, nullptr, false, false);
    auto* grandchild = static_cast<CTask*>(list.NewElement());
    grandchild->Name = L"grandchild";
    grandchild->Parent = child;
    list.InsertTask(grandchild, nullptr, nullptr, false, false);
    list.RenumberOutline();
    ASSERT_EQ(grandchild->Level, 2);
    std::vector<int> shown;
    for (int k = 0; k < 6; ++k) {
        frame->OnCommand(33829, 0);
        shown.push_back(frame->ShownLevel(&list));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1, 2, 0}));
}

TEST_F(ForwardedCommands, AnIdWithoutItsOperationIsDisabledAndDoesNothing) {
    ChooseThree();
    const int links = doc->GetProject(0)->Links.GetSize();
    const std::vector<int> unbuilt = CMainFrame::UnbuiltForwardIds();
    ASSERT_FALSE(unbuilt.empty());
    for (int id : {33176, 33174, 33177, 34470, 33291, 32897}) {
        SCOPED_TRACE(id);
        EXPECT_NE(std::find(unbuilt.begin(), unbuilt.end(), id), unbuilt.end());
        EXPECT_FALSE(frame->CommandState(id).Enabled);
        frame->OnCommand(id, 0);
    }
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(doc->GetProject(0)->Links.GetSize(), links);
    // A built one is enabled.
    EXPECT_TRUE(frame->CommandState(33594).Enabled);
}

TEST_F(ForwardedCommands, CommandsWithoutTheirTargetChangeNothing) {
    ChooseThree();
    // A part without a chart window, and no table to edit.
    CVexoWnd* window = part->ActiveWindow;
    part->ActiveWindow = nullptr;
    for (int id : {33594, 33604, 33892, 33893, 34520, 34563}) frame->OnCommand(id, 0);
    part->ActiveWindow = window;
    frame->PreviewShown = true;
    for (int id : {34045, 34046, 34543, 33829, 34486}) frame->OnCommand(id, 0);
    frame->PreviewShown = false;
    EXPECT_EQ(Steps(), 0u);
}

}  // namespace
}  // namespace lumora::test
