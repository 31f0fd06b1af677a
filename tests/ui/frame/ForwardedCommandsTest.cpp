// The ribbon's commands that the frame passes on to the table, the view
// part and the charts: progress steps, to the status date and constraints
// cleared on the chosen rows as one undo step each, row heights, chart
// options, Show Level, and commands whose operation or target is missing.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "document/SampleProject.h"
#include "views/ValueDialogsStub.h"
#include "GuiTestEnvironment.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "model/schedule/tasks/TaskArray.h"
#include "platform/Text.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/TestDocumentView.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/ElementDialogs.h"
#include "views/grid/GridLayout.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/timescale/TimeScaleData.h"
#include "views/viewpart/VexoViewPart.h"
#include "model/records/Filter.h"
#include "model/calendars/Calendar.h"
#include "ui/ribbon/VexoRibbon.h"
#include "ui/ribbon/RibbonLayout.h"
#include "platform/Resources.h"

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
    // An outline two levels deep under the first task: it, its child and
    // the child's child.
    std::vector<CTask*> MakeOutline() {
        CTaskArray& list = doc->GetProject(0)->Tasks;
        std::vector<CTask*> out{static_cast<CTask*>(list.GetAt(0))};
        for (const wchar_t* name : {L"child", L"grandchild"}) {
            auto* t = static_cast<CTask*>(list.NewElement());
            t->Name = name;
            t->Parent = out.back();
            list.InsertTask(t, nullptr, nullptr, false, false);
            out.push_back(t);
        }
        list.RenumberOutline();
        return out;
    }
    int RowOfElement(CBaseData* element) {
        for (int r = 0; r < grid->GetRowCount(); ++r)
            if (grid->GetRowObject(r) == element) return r;
        return -1;
    }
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
    for (int k = 0; k < 3; ++k) EXPECT_GE(task(k)->ReadAct().Finish, 1) << k;
    Undo();
    EXPECT_EQ(Steps(), 0u);
    for (int k = 0; k < 3; ++k) EXPECT_LT(task(k)->ReadAct().Finish, 1) << "undone " << k;

    // 50 %, then 0 %: started, then unstarted again.
    reselect();
    frame->OnCommand(33599, 0);
    for (int k = 0; k < 3; ++k) EXPECT_GE(task(k)->ReadAct().Start, 1) << k;
    reselect();
    frame->OnCommand(33594, 0);
    EXPECT_EQ(Steps(), 2u);
    for (int k = 0; k < 3; ++k) EXPECT_LT(task(k)->ReadAct().Start, 1) << k;
    Undo();
    for (int k = 0; k < 3; ++k) EXPECT_GE(task(k)->ReadAct().Start, 1) << "0 % undone " << k;

    // To the status date: the started tasks' progress reaches it. The
    // buttons already keep the progress at the status date, so the date
    // moves a week on first.
    doc->GetProject(0)->StatusTime += 7 * 86400;
    const TimeValue status = doc->GetProject(0)->StatusTime;
    reselect();
    frame->OnCommand(33892, 0);
    EXPECT_EQ(Steps(), 2u);
    for (int k = 0; k < 3; ++k) {
        CTask* t = task(k);
        if (t->ReadAct().Finish < 1) {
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

// Store previous progress: the status date becomes the previous one and
// each task keeps where its progress line stands at it, in one step that
// undo takes back; a read-only document keeps its report.
TEST_F(ForwardedCommands, StorePreviousProgressKeepsTheStatusDatesReportInOneStep) {
    std::vector<CTask*> tasks = ChooseThree();
    frame->OnCommand(33599, 0);
    doc->ClearUndoStack();
    CProject& project = *doc->GetProject(0);
    const std::wstring name = tasks[0]->Name;
    ASSERT_EQ(project.PreviousStatusTime(), 0);
    doc->ReadOnly = true;
    frame->OnCommand(Cmd::StorePreviousProgress, 0);
    EXPECT_EQ(project.PreviousStatusTime(), 0);
    EXPECT_EQ(Steps(), 0u);
    doc->ReadOnly = false;
    frame->OnCommand(Cmd::StorePreviousProgress, 0);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(project.PreviousStatusTime(), project.StatusTime);
    CTask* started = TaskNamed(name);
    TimeValue point = 0;
    started->GetProgressPoint(point, project.StatusTime);
    EXPECT_GT(point, 0);
    EXPECT_EQ(started->PrevProgress, point);
    Undo();
    EXPECT_EQ(doc->GetProject(0)->PreviousStatusTime(), 0);
    EXPECT_EQ(TaskNamed(name)->PrevProgress, 0);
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
    EXPECT_EQ(Steps(), before + 2) << "a chart step each";

    // A chart option bit: inverted, checked, one chart step.
    const uint32_t flags = gantt->Data.DisplayFlags;
    frame->OnCommand(34545, 0);
    EXPECT_EQ(gantt->Data.DisplayFlags, flags ^ TimeScaleFlag::SnapshotLines);
    EXPECT_EQ(frame->CommandState(34545).Checked, (gantt->Data.DisplayFlags & TimeScaleFlag::SnapshotLines) != 0);
}

TEST_F(ForwardedCommands, ShowLevelCyclesThroughTheLevelsOfTheOutline) {
    CTaskArray& list = doc->GetProject(0)->Tasks;
    ASSERT_EQ(MakeOutline()[2]->Level, 2);
    std::vector<int> shown;
    for (int k = 0; k < 6; ++k) {
        frame->OnCommand(33829, 0);
        shown.push_back(frame->ShownLevel(&list));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1, 2, 0}));
}

// The ribbon's sort and style commands act on the table's current column
// and selected rows: a sort and a clearing of the keys are one layout step
// each, bold one step of the tasks.
TEST_F(ForwardedCommands, SortAndBoldReachTheTableFromTheRibbon) {
    const int name = grid->FindColumnByField(TaskField::Name);
    ASSERT_GT(name, 0);
    grid->CurrentColumn = name;
    ASSERT_TRUE(frame->CommandState(32898).Enabled);
    frame->OnCommand(32898, 0);
    const CGridLayout& layout = grid->GetLayout();
    ASSERT_EQ(layout.GetKeyCount(), 1);
    EXPECT_EQ(layout.Keys[0].Field, TaskField::Name);
    EXPECT_EQ(layout.Keys[0].Descending, 1);
    EXPECT_EQ(Steps(), 1u);
    // The ribbon's toggle clears the keys of a column that has one, as a
    // layout step of its own.
    EXPECT_TRUE(frame->CommandState(32900).Checked);
    frame->OnCommand(32900, 0);
    EXPECT_EQ(layout.GetKeyCount(), 0);
    EXPECT_EQ(Steps(), 2u);
    std::vector<CTask*> chosen = ChooseThree();
    frame->OnCommand(33786, 0);
    for (CTask* t : chosen) EXPECT_TRUE(t->GetTextStyle()->StyleBits & 1) << t->Name;
    EXPECT_TRUE(frame->CommandState(33786).Checked);
    EXPECT_EQ(Steps(), 3u);
}

// The ribbon's highlight dialog runs on the table's document: a session
// that changes nothing keeps no step, one that does is one step, and Cancel
// keeps the edits too.
TEST_F(ForwardedCommands, TheHighlightDialogIsOneStepOnOkAndNoneOnCancel) {
    struct Highlights : IElementDialogs {
        CElementDialogResult EditLink(const CElementDialogRequest&) override { return {}; }
        CElementDialogResult EditTask(const CElementDialogRequest&) override { return {}; }
        bool EditHighlights(wxWindow*, CVexoDoc* d) override {
            ++runs;
            if (!ok) {
                if (renameOnCancel && !d->ValueFormats.empty()) d->ValueFormats.back().Name = L"later";
                return false;
            }
            d->ValueFormats.emplace_back();
            d->ValueFormats.back().Name = L"late";
            return true;
        }
        int runs = 0;
        bool ok = false, renameOnCancel = false;
    } dialogs;
    IElementDialogs* before = ElementDialogs();
    SetElementDialogs(&dialogs);
    ASSERT_TRUE(frame->CommandState(34932).Enabled);
    frame->OnCommand(34932, 0);
    EXPECT_EQ(dialogs.runs, 1);
    EXPECT_EQ(Steps(), 0u);
    dialogs.ok = true;
    frame->OnCommand(34932, 0);
    EXPECT_EQ(Steps(), 1u);
    ASSERT_EQ(doc->ValueFormats.size(), 1u);
    // An edit then Cancel: the edit stays, in one step that undo takes back.
    dialogs.ok = false;
    dialogs.renameOnCancel = true;
    frame->OnCommand(34932, 0);
    EXPECT_EQ(Steps(), 2u);
    ASSERT_EQ(doc->ValueFormats.size(), 1u);
    EXPECT_EQ(doc->ValueFormats[0].Name, L"later");
    doc->Undo();
    EXPECT_EQ(doc->ValueFormats[0].Name, L"late");
    doc->Undo();
    EXPECT_TRUE(doc->ValueFormats.empty());
    SetElementDialogs(before);
}

// The cell menus' imports of another file's places, task pools and
// resource pools are offered only where the document takes them.
TEST_F(ForwardedCommands, TheTablesImportsAreOfferedOnlyInAnEditableSingleDocument) {
    struct Case {
        bool readOnly, multiProject, enabled;
    };
    for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        doc->ReadOnly = c.readOnly;
        doc->MultiProject = c.multiProject;
        for (int id : {733, 33732, 33733}) {
            CCmdUI ui;
            ASSERT_TRUE(grid->OnUpdateTableCommand(id, ui)) << id;
            EXPECT_EQ(ui.Enabled, c.enabled) << id << " read-only " << c.readOnly << " multi " << c.multiProject;
        }
    }
    doc->ReadOnly = false;
    doc->MultiProject = false;
}

// The cell menu's task pool form opens the current task's pool (the
// element-name menu keeps 108 for the pool columns); a task without a pool
// offers none; in a protected document a pool row's form opens for
// reading and records no step.
TEST_F(ForwardedCommands, TheTaskPoolFormOfTheCellMenuOpensThePoolOfTheRow) {
    struct Pools : IElementDialogs {
        CElementDialogResult EditLink(const CElementDialogRequest&) override { return {}; }
        CElementDialogResult EditTask(const CElementDialogRequest&) override { return {}; }
        CElementDialogResult EditTaskPool(const CElementDialogRequest& request, bool) override {
            seen.push_back(request.Element);
            readOnly.push_back(request.ReadOnly);
            return {true, false};
        }
        std::vector<CBaseData*> seen;
        std::vector<bool> readOnly;
    } dialogs;
    IElementDialogs* before = ElementDialogs();
    SetElementDialogs(&dialogs);
    CTask* pooled = nullptr;
    CTask* bare = nullptr;
    for (CBaseData* d : doc->GetProject(0)->Tasks) {
        auto* t = dynamic_cast<CTask*>(d);
        if (!t || RowOfElement(t) < 0) continue;
        CTask*& slot = t->TaskPool ? pooled : bare;
        if (!slot) slot = t;
    }
    ASSERT_NE(pooled, nullptr);
    const int columns = grid->GetColumnCount();
    grid->SetCurrentRow(RowOfElement(pooled));
    CCmdUI ui;
    ASSERT_TRUE(grid->OnUpdateTableCommand(108, ui));
    EXPECT_TRUE(ui.Enabled);
    ASSERT_TRUE(grid->OnTableCommand(108));
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0], pooled->TaskPool);
    EXPECT_FALSE(dialogs.readOnly[0]);
    EXPECT_EQ(grid->GetColumnCount(), columns) << "no pool columns from the cell menu";
    if (bare) {
        grid->SetCurrentRow(RowOfElement(bare));
        ui = CCmdUI{};
        grid->OnUpdateTableCommand(108, ui);
        EXPECT_FALSE(ui.Enabled) << "a task without a pool";
    }
    // A read-only document: a task's pool is not offered, and a pool's form
    // opens for reading without a step.
    doc->ReadOnly = true;
    grid->SetCurrentRow(RowOfElement(pooled));
    ui = CCmdUI{};
    grid->OnUpdateTableCommand(108, ui);
    EXPECT_FALSE(ui.Enabled);
    CElementDialogRequest request;
    request.Document = doc;
    request.DataArray = &doc->TaskPools();
    request.Element = pooled->TaskPool;
    request.ReadOnly = true;
    const size_t steps = Steps();
    EXPECT_TRUE(OpenTaskPoolDialog(request, false));
    ASSERT_EQ(dialogs.readOnly.size(), 2u);
    EXPECT_TRUE(dialogs.readOnly.back());
    EXPECT_EQ(Steps(), steps);
    doc->ReadOnly = false;
    SetElementDialogs(before);
}

TEST_F(ForwardedCommands, AnIdWithoutItsOperationIsDisabledAndTheStyleAndCalendarIdsFollowTheirTargets) {
    ChooseThree();
    const int links = doc->GetProject(0)->Links.GetSize();
    const std::vector<int> unbuilt = CMainFrame::UnbuiltForwardIds();
    ASSERT_FALSE(unbuilt.empty());
    for (int id : unbuilt) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(frame->CommandState(id).Enabled);
        frame->OnCommand(id, 0);
    }
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(doc->GetProject(0)->Links.GetSize(), links);
    // A built one is enabled, and so are the view's pictures, which the
    // view carries out.
    EXPECT_TRUE(frame->CommandState(33594).Enabled);
    for (int id : {32825, 34478}) {
        EXPECT_EQ(std::find(unbuilt.begin(), unbuilt.end(), id), unbuilt.end()) << id;
        EXPECT_TRUE(frame->CommandState(id).Enabled) << id;
    }
    // The text, bar and line styles go to the table's style commands, the
    // calendar times to the chart's: each takes its target's state, and a
    // read-only document disables it.
    for (int id : {33026, 33635, 33636, 33255, 33256}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(std::find(unbuilt.begin(), unbuilt.end(), id), unbuilt.end());
        EXPECT_TRUE(frame->CommandState(id).Enabled);
        doc->ReadOnly = true;
        EXPECT_FALSE(frame->CommandState(id).Enabled);
        doc->ReadOnly = false;
    }
}

TEST_F(ForwardedCommands, TheLinkButtonsLinkTheTablesChosenRowsInOneStep) {
    // The three formwork tasks of building A, without links among them.
    CProject* project = doc->GetProject(0);
    CBaseDataPtrArray all;
    for (CBaseData* d : project->Tasks) all.Append(d);
    project->Links.RemoveLinksBetween(all);
    doc->ClearUndoStack();
    std::vector<CTask*> chosen;
    for (const wchar_t* name : {L"Formwork A1", L"Formwork A2", L"Formwork A3"}) chosen.push_back(TaskNamed(name));
    auto choose = [&] {
        grid->SetCurrentRow(grid->FindRowOfObject(chosen[0]));
        grid->Selection = {1, grid->CurrentRow, 1, grid->CurrentRow};
        for (CTask* t : chosen) grid->SetRowMarked(grid->FindRowOfObject(t), true);
    };
    choose();
    EXPECT_TRUE(frame->CommandState(33176).Enabled);
    frame->OnCommand(33176, 0);
    ASSERT_EQ(project->Links.GetSize(), 2);
    for (int k = 0; k < 2; ++k) {
        const CLink* l = project->Links.GetLink(k);
        EXPECT_EQ(l->Pred, chosen[static_cast<size_t>(k)]);
        EXPECT_EQ(l->Succ, chosen[static_cast<size_t>(k) + 1]);
        EXPECT_EQ(l->Type, LinkType::StartStart);
    }
    EXPECT_EQ(Steps(), 1u);
    // Unlinking the three takes both links, in one more step.
    choose();
    frame->OnCommand(33177, 0);
    EXPECT_EQ(project->Links.GetSize(), 0);
    EXPECT_EQ(Steps(), 2u);
    Undo();
    EXPECT_EQ(project->Links.GetSize(), 2);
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


TEST_F(ForwardedCommands, RangedCommandCases) {
    host.predefined = {{7, 8, L"Places in the place diagram"}, {1, 1, L"Tasks"}};
    struct Case {
        const char* what;
        int id;
        int type, kind;  // the part afterwards
    };
    const int type = part->DataType, kind = part->ViewKind;
    const std::vector<Case> cases = {
        {"20000 chooses nothing", 20000, type, kind},
        {"past the last element nothing", 20000 + 2 + 1, type, kind},
        {"20001 the first element", 20001, 7, 8},
        {"20002 the second", 20002, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->OnCommand(c.id, 0);
        EXPECT_EQ(part->DataType, c.type);
        EXPECT_EQ(part->ViewKind, c.kind);
    }
    // A view's user level: 9999 none, 10000 + level; the item of the
    // view's level is checked, and each choice is one view step.
    const size_t steps = Steps();
    frame->OnCommand(10001, 0);
    EXPECT_EQ(view->GetUserLevel(), 1);
    EXPECT_TRUE(frame->CommandState(10001).Checked);
    EXPECT_FALSE(frame->CommandState(9999).Checked);
    frame->OnCommand(9999, 0);
    EXPECT_EQ(view->GetUserLevel(), -1);
    EXPECT_TRUE(frame->CommandState(9999).Checked);
    EXPECT_EQ(Steps(), steps + 2);
    Undo();
    EXPECT_EQ(view->GetUserLevel(), 1) << "the step undone";
}

TEST_F(ForwardedCommands, IdsOutOfRangeOrWithoutTargetLeaveTheDocumentAndUndoAsTheyWere) {
    host.predefined = {{1, 1, L"Tasks"}};
    ChooseThree();
    const size_t steps = Steps();
    const int type = part->DataType;
    frame->OnCommand(20000 + 1 + 1, 0);
    frame->PreviewShown = true;  // no edit target
    for (int id : {13199, 12300, 12900, 14201, 20001, 34522, 34450, 34547, 34381})
        frame->OnCommand(id, 0);
    frame->PreviewShown = false;
    // 14201 with a target but no view window.
    CVexoWnd* window = part->ActiveWindow;
    part->ActiveWindow = nullptr;
    frame->OnCommand(14201, 0);
    part->ActiveWindow = window;
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(part->DataType, type);
    // The view's part takes no field-column command for a user level.
    frame->OnCommand(10002, 0);
    EXPECT_EQ(view->GetUserLevel(), 2);
}

TEST_F(ForwardedCommands, PartLayoutsAndTheDisplayQuantity) {
    frame->OnCommand(34522, 0);
    EXPECT_TRUE(part->PaneModeA);
    EXPECT_FALSE(part->PaneModeB);
    EXPECT_TRUE(frame->CommandState(34522).Checked);
    frame->OnCommand(34523, 0);
    EXPECT_FALSE(part->PaneModeA);
    EXPECT_TRUE(part->PaneModeB);
    EXPECT_EQ(grid->GetSize().x, 0) << "the window takes the part";
    frame->OnCommand(34524, 0);
    EXPECT_FALSE(part->PaneModeA || part->PaneModeB);
    EXPECT_TRUE(frame->CommandState(34524).Checked);
    auto* chart = dynamic_cast<CTimeScale*>(part->ActiveWindow);
    ASSERT_NE(chart, nullptr);
    frame->OnCommand(34453, 0);
    EXPECT_EQ(chart->ProgressMeasure, 4);
    EXPECT_TRUE(frame->CommandState(34453).Checked);
    EXPECT_EQ(frame->QuantityLabel, LoadResText(34405) + L":" + LoadResText(569));
    // The quantity changed elsewhere: the menu's update names it.
    chart->ProgressMeasure = 1;
    (void)frame->CommandState(34518);
    EXPECT_EQ(frame->QuantityLabel, LoadResText(34405) + L":" + LoadResText(34539));
}

// A set the part keeps as a named filter reaches the frame's recent sets,
// once; Cancel offers nothing.
TEST_F(ForwardedCommands, ANamedFilterIsOfferedToTheFramesRecentSets) {
    struct Naming : CValueDialogsStub {
        bool AskValue(CValueQuestion& q) override {
            if (Cancel) return false;
            q.Value = L"Walls";
            return true;
        }
        bool Cancel = true;
    } naming;
    SetValueDialogs(&naming);
    frame->RecentFilterSets.clear();
    CQFilter a;
    a.Field = 10;
    a.Value = L"a";
    a.ValueKind = CQFilter::TypeText;
    part->Filters.Add(a);
    part->SaveNamedFilter();
    EXPECT_TRUE(frame->RecentFilterSets.empty());
    EXPECT_TRUE(doc->NamedFilters.empty());
    naming.Cancel = false;
    part->SaveNamedFilter();
    ASSERT_EQ(frame->RecentFilterSets.size(), 1u);
    EXPECT_EQ(frame->RecentFilterSets[0]->Name, L"Walls");
    ASSERT_EQ(frame->RecentFilterSets[0]->GetSize(), 1);
    EXPECT_EQ(frame->RecentFilterSets[0]->GetAt(0).Value, L"a");
    part->SaveNamedFilter();
    EXPECT_EQ(frame->RecentFilterSets.size(), 1u) << "the same set again";
    EXPECT_EQ(doc->NamedFilters.size(), 1u);
    SetValueDialogs(nullptr);
}

TEST_F(ForwardedCommands, FilterSetsAreKeptOnceAndPartsCountFrom25000) {
    CQFilter a, b, c;
    a.Field = 10;
    a.Value = L"a";
    b.Field = 11;
    b.Value = L"b";
    c.Field = 12;
    c.Value = L"c";
    CQFilterArray three, two, none;
    three.AddUnique(a);
    three.AddUnique(b);
    three.AddUnique(c);
    two.AddUnique(a);
    two.AddUnique(b);
    EXPECT_TRUE(frame->AddRecentFilter(none)) << "an empty list takes even an empty set";
    EXPECT_FALSE(frame->AddRecentFilter(three)) << "the empty set equals every set";
    frame->RecentFilterSets.clear();
    EXPECT_TRUE(frame->AddRecentFilter(three));
    EXPECT_FALSE(frame->AddRecentFilter(two)) << "a set that the held one begins with";
    EXPECT_FALSE(frame->AddRecentFilter(none));
    EXPECT_EQ(frame->RecentFilterSets.size(), 1u);

    // The part with filters is number 25000; no part has 25001.
    part->Filters.AddUnique(a);
    CQFilterArray target;
    frame->CopyViewPartFilters(25001, target);
    EXPECT_TRUE(target.IsEmpty());
    frame->CopyViewPartFilters(25000, target);
    ASSERT_EQ(target.GetSize(), 1);
    EXPECT_TRUE(target.GetAt(0).IsSameAs(a));
}

TEST_F(ForwardedCommands, ADeletedHoveredTaskLeavesNoHoverMark) {
    auto* gantt = dynamic_cast<CGANTT*>(part->ActiveWindow);
    ASSERT_NE(gantt, nullptr);
    wxTheApp->Yield(true);
    auto* task = dynamic_cast<CTask*>(grid->GetRowObject(1));
    ASSERT_NE(task, nullptr);
    // Hover its bar.
    float top = 0, height = 0;
    gantt->GetRowPosition(1, top, height);
    const float x = (gantt->TimeToX(task->GetStart()) + gantt->TimeToX(task->GetFinish())) / 2;
    gantt->OnHover(x, top + height / 2);
    ASSERT_EQ(gantt->HoverElement(), task);
    grid->SetCurrentRow(1);
    grid->Selection = {1, 1, 1, 1};
    frame->OnCommand(34578, 0);
    ASSERT_EQ(frame->GetAssignmentSource(), task);
    part->RunPartCommand(Cmd::DeleteElements);
    ASSERT_EQ(grid->GetRowObject(1) == task, false);
    EXPECT_EQ(gantt->HoverElement(), nullptr);
    EXPECT_EQ(frame->GetAssignmentSource(), nullptr) << "the painter forgets it too";
    gantt->Refresh();
    gantt->Update();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST_F(ForwardedCommands, ThePanelsFillTheCalendarTargetAndSnapshotMenus) {
    CCalendar* second = static_cast<CCalendar*>(doc->Calendars().NewElement());
    second->Name = L"Night shifts";
    doc->Calendars().Add(second);
    frame->ShowPanels(false);
    CVexoRibbon* ribbon = frame->Ribbon();
    ASSERT_NE(ribbon, nullptr);
    auto menu = [&](int id) {
        std::vector<std::pair<int, std::wstring>> out;
        if (const RibbonItem* item = FindLayoutItem(ribbon->Layout(), id))
            for (const RibbonItem& sub : item->Menu) out.emplace_back(sub.Id, sub.Label);
        return out;
    };
    const int n = doc->Calendars().GetSize();
    ASSERT_GE(n, 2);
    const auto set = menu(13000);
    ASSERT_EQ(static_cast<int>(set.size()), n);
    EXPECT_EQ(set[0].first, 13001);
    EXPECT_EQ(set[static_cast<size_t>(n - 1)], (std::pair<int, std::wstring>{13001 + n - 1, L"Night shifts"}));
    EXPECT_EQ(menu(13100).front().first, 13101);
    EXPECT_EQ(menu(34512).front().first, 13201);
    // The delete menu leaves the protected (default) calendar out.
    int deletable = 0;
    for (int i = 0; i < n; ++i) deletable += doc->Calendars().GetCalendar(i)->IsDefault ? 0 : 1;
    EXPECT_EQ(static_cast<int>(menu(13300).size()), deletable);
    EXPECT_TRUE(menu(13400).empty()) << "no snapshots";
    // Each entry tells in the message bar what picking it does with the
    // element it names; the four calendar menus tell four different things.
    std::set<std::wstring> nightShifts;
    for (int id : {13000, 13100, 34512, 13300, 13600, 13700, 13800}) {
        SCOPED_TRACE(id);
        if (const RibbonItem* item = FindLayoutItem(ribbon->Layout(), id))
            for (const RibbonItem& sub : item->Menu) {
                EXPECT_NE(sub.Prompt.find(sub.Label), std::wstring::npos) << ToUtf8(sub.Prompt);
                EXPECT_GT(sub.Prompt.size(), sub.Label.size() + 5) << ToUtf8(sub.Prompt);
                if (sub.Label == L"Night shifts") nightShifts.insert(sub.Prompt);
            }
    }
    EXPECT_EQ(nightShifts.size(), 4u);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST_F(ForwardedCommands, TheTimeViewsLinkSettingsAreOneViewStepEach) {
    auto* gantt = dynamic_cast<CGANTT*>(part->ActiveWindow);
    ASSERT_NE(gantt, nullptr);
    ASSERT_EQ(part->ViewKind, 1);
    gantt->Data.LinkShowBits = 1;
    gantt->Data.ShowLinks = 1;
    gantt->Data.MarkLinkConflicts = 0;
    struct Case {
        const char* what;
        int id;
        uint8_t bits, shown, coloured;  // afterwards
        bool checked;
    };
    const std::vector<Case> cases = {
        {"709 adds the links in conflict", 709, 5, 1, 0, true},
        {"34138 those without float", 34138, 7, 1, 0, true},
        {"34388 takes the others away", 34388, 6, 1, 0, false},
        {"751 when already plain: a step, no change", 751, 6, 1, 0, true},
        {"34900 colours them by state", 34900, 6, 1, 1, true},
        {"34900 again: a step, no change", 34900, 6, 1, 1, true},
        {"1500 hides the links", 1500, 6, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t steps = Steps();
        EXPECT_TRUE(frame->CommandState(c.id).Enabled);
        frame->OnCommand(c.id, 0);
        EXPECT_EQ(gantt->Data.LinkShowBits, c.bits);
        EXPECT_EQ(gantt->Data.ShowLinks, c.shown);
        EXPECT_EQ(gantt->Data.MarkLinkConflicts, c.coloured);
        EXPECT_EQ(frame->CommandState(c.id).Checked, c.checked);
        EXPECT_EQ(Steps(), steps + 1) << "one step, also when nothing changed";
    }
    const std::vector<std::wstring> captions = doc->UndoCaptions();
    ASSERT_EQ(captions.size(), 7u);
    // Newest first: the Gantt family captions its link bits as links, the
    // rest as a view's change.
    EXPECT_EQ(captions[6], LoadResString(585));
    EXPECT_EQ(captions[3], LoadResString(39));
    EXPECT_EQ(captions.front(), LoadResString(39));
    // Read-only: disabled.
    doc->ReadOnly = true;
    EXPECT_FALSE(frame->CommandState(709).Enabled);
    doc->ReadOnly = false;
    // Seven undos give the chart its links back as they were.
    for (int k = 0; k < 7; ++k) Undo();
    gantt = dynamic_cast<CGANTT*>(part->ActiveWindow);
    ASSERT_NE(gantt, nullptr);
    EXPECT_EQ(gantt->Data.LinkShowBits, 1);
    EXPECT_EQ(gantt->Data.ShowLinks, 1);
    EXPECT_EQ(gantt->Data.MarkLinkConflicts, 0);
}

TEST_F(ForwardedCommands, TheTimeViewSettingsOfAKindWithoutOneDoNothing) {
    auto* gantt = dynamic_cast<CGANTT*>(part->ActiveWindow);
    ASSERT_NE(gantt, nullptr);
    const uint8_t bits = gantt->Data.LinkShowBits;
    // The matrix is no time view.
    part->ViewKind = 5;
    for (int id : {1500, 751, 34900, 709, 34138, 34388}) frame->OnCommand(id, 0);
    part->ViewKind = 1;
    EXPECT_EQ(gantt->Data.LinkShowBits, bits);
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(ForwardedCommands, TheTreePaneIsAViewStepThatUndoTakesBack) {
    // The ribbon's check box, and the part's "Filter in every part" of the
    // table's filter menus.
    struct Case {
        const char* name;
        std::function<void()> toggle;
    } cases[] = {
        {"34527 of the ribbon", [&] { frame->OnCommand(34527, 0); }},
        {"34387 of the part", [&] { ASSERT_TRUE(part->RunPartCommand(34387)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ShowItemTree = false;
        view->TreePaneWidth = 0;
        const size_t before = Steps();
        c.toggle();
        EXPECT_TRUE(view->ShowItemTree);
        EXPECT_EQ(view->TreePaneWidth, 200);
        EXPECT_TRUE(frame->CommandState(34527).Checked);
        bool enabled = false, checked = false;
        EXPECT_TRUE(part->UpdatePartCommandId(34387, enabled, checked));
        EXPECT_TRUE(checked);
        EXPECT_EQ(Steps(), before + 1);
        Undo();
        EXPECT_FALSE(view->ShowItemTree);
        EXPECT_FALSE(frame->CommandState(34527).Checked);
    }
}

TEST_F(ForwardedCommands, AChartOptionIsAChartStepThatUndoTakesBack) {
    auto* gantt = dynamic_cast<CGANTT*>(frame->GetActiveChartWindow());
    ASSERT_NE(gantt, nullptr);
    const uint32_t flags = gantt->Data.DisplayFlags;
    const uint8_t shown = gantt->Data.ShowBar2;
    frame->OnCommand(34545, 0);
    frame->OnCommand(34521, 0);
    EXPECT_EQ(Steps(), 2u);
    Undo();
    Undo();
    gantt = dynamic_cast<CGANTT*>(frame->GetActiveChartWindow());
    ASSERT_NE(gantt, nullptr);
    EXPECT_EQ(gantt->Data.DisplayFlags, flags);
    EXPECT_EQ(gantt->Data.ShowBar2, shown);
}

}  // namespace
}  // namespace lumora::test

#include "views/placediagram/PlaceDiag.h"

namespace lumora::test {
namespace {

TEST_F(ForwardedCommands, ATaskDeletedInThePlaceDiagramLeavesNoHoverMarkInTheGanttChart) {
    auto* gantt = dynamic_cast<CGANTT*>(part->ActiveWindow);
    ASSERT_NE(gantt, nullptr);
    wxTheApp->Yield(true);
    auto* task = dynamic_cast<CTask*>(grid->GetRowObject(1));
    ASSERT_NE(task, nullptr);
    float top = 0, height = 0;
    gantt->GetRowPosition(1, top, height);
    gantt->OnHover((gantt->TimeToX(task->GetStart()) + gantt->TimeToX(task->GetFinish())) / 2, top + height / 2);
    ASSERT_EQ(gantt->HoverElement(), task);
    grid->SetCurrentRow(1);
    grid->Selection = {1, 1, 1, 1};
    frame->OnCommand(34578, 0);
    ASSERT_EQ(frame->GetAssignmentSource(), task);
    // The part's place diagram deletes the task it has as its current one.
    CPlaceDiag* place = part->GetPlaceDiag();
    ASSERT_NE(place, nullptr);
    place->SetCurrentObject(task);
    const int count = doc->GetProject(0)->Tasks.GetSize();
    ASSERT_TRUE(place->RunChartCommand(33558));
    ASSERT_EQ(doc->GetProject(0)->Tasks.GetSize(), count - 1) << "the task went";
    EXPECT_EQ(gantt->HoverElement(), nullptr) << "the chart beside it forgot it";
    EXPECT_EQ(frame->GetAssignmentSource(), nullptr) << "and the frame's painter";
    gantt->Refresh();
    gantt->Update();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST_F(ForwardedCommands, ExpandSelectedFoldsEverythingButTheChosenRows) {
    const std::vector<CTask*> outline = MakeOutline();
    part->RefreshGrid();
    ASSERT_GE(RowOfElement(outline[2]), 0) << "all shown at first";
    const int top = RowOfElement(outline[0]);
    ASSERT_GE(top, 0);
    grid->SetCurrentRow(top);
    grid->Selection = {1, top, 1, top};
    frame->OnCommand(34488, 0);
    EXPECT_FALSE(outline[0]->IsCollapsed);
    EXPECT_TRUE(outline[1]->IsCollapsed);
    EXPECT_GE(RowOfElement(outline[1]), 0) << "the chosen row's child shows";
    EXPECT_EQ(RowOfElement(outline[2]), -1) << "its own child stays folded";
    EXPECT_EQ(Steps(), 0u) << "folding is no change of the document";
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST_F(ForwardedCommands, ThePlaceDiagramsLinkBitsAreItsOwnViewSteps) {
    CPlaceDiag* place = part->GetPlaceDiag();
    ASSERT_NE(place, nullptr);
    part->ViewKind = 8;
    place->Data.LinkShowBits = 7;
    frame->OnCommand(709, 0);
    EXPECT_EQ(place->Data.LinkShowBits, 3);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(doc->UndoCaptions().front(), LoadResString(39)) << "a view's change, not the links' caption";
    // Its own settings are always offered; the links' switch follows the
    // document.
    doc->ReadOnly = true;
    EXPECT_TRUE(frame->CommandState(34138).Enabled);
    EXPECT_TRUE(frame->CommandState(751).Enabled);
    EXPECT_FALSE(frame->CommandState(1500).Enabled);
    doc->ReadOnly = false;
    part->ViewKind = 1;
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

TEST_F(ForwardedCommands, TheLineColoursAndTheFormatPainter) {
    // A button's colour (0x00BBGGRR) becomes an opaque ARGB colour.
    struct Case {
        uint32_t colorref, argb;
    };
    for (const Case& c : {Case{0x000000FF, 0xFFFF0000}, Case{0x00FF0000, 0xFF0000FF}, Case{0x00123456, 0xFF563412},
                          Case{0x00000000, 0xFF000000}})
        EXPECT_EQ(CMainFrame::ToArgb(c.colorref), c.argb) << std::hex << c.colorref;
    frame->LineButtonColor = 0x0000FF00;
    frame->OnCommand(34074, 0);
    EXPECT_EQ(frame->RibbonLineColor[1], 0xFF00FF00u) << "the second record";
    EXPECT_EQ(frame->RibbonLineColor[0], 0u);
    // The painter picks up the current element's styles, is checked while
    // it holds them, and lets go when there is nothing to pick up.
    grid->SetCurrentRow(0);
    frame->OnCommand(33782, 0);
    EXPECT_NE(frame->GetStyleRecord(), nullptr);
    EXPECT_TRUE(frame->CommandState(33782).Checked);
    grid->SetCurrentRow(grid->GetRowCount() + 5);
    ASSERT_EQ(grid->GetCurrentObject(), nullptr);
    frame->OnCommand(33782, 0);
    EXPECT_EQ(frame->GetStyleRecord(), nullptr) << "the previous one is gone";
    EXPECT_FALSE(frame->CommandState(33782).Checked);
    EXPECT_EQ(Steps(), 0u);
}

}  // namespace
}  // namespace lumora::test
