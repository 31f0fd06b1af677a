// The planner's gestures in the document window without the main frame: a
// typed cell, a value typed into three rows, a dragged bar end and the
// Delete key over a range each make exactly one undo step and one change
// notice, which every subscriber hears alike; undoing them all gives back
// the document's saved bytes.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GuiTestEnvironment.h"
#include "views/MouseEvents.h"
#include "document/SampleProject.h"
#include "document/UndoFixture.h"
#include "document/ChangeNotice.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "model/schedule/tasks/TaskField.h"
#include "views/CommandIds.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/gantt/Gantt.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct GestureSteps : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "gestures", wxDefaultPosition, wxSize(1000, 560));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(980, 500)));
        frame->Show();
        wxYield();
        part = view->GetViewPart(0);
        grid = part->Grid;
        chart = part->GetGantt();
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(chart, nullptr);
        doc.ClearUndoStack();
        doc.Subscribe(&first);
        doc.Subscribe(&second);
    }
    void TearDown() override {
        doc.Unsubscribe(&first);
        doc.Unsubscribe(&second);
        frame->Destroy();
        wxYield();
    }
    CProject& Project() { return *doc.GetProject(0); }
    CTask* Task(int i) { return Project().Tasks.GetTask(i); }
    int Column(int field) {
        for (int c = 1; c < grid->GetColumnCount(); ++c)
            if (grid->GetColumnFieldId(c) == field) return c;
        ADD_FAILURE() << "no column of field " << field;
        return 1;
    }
    int Row(CTask* task) { return grid->FindRowOfObject(task); }
    // A key opens the edit box, the text goes in as the box would take it,
    // Enter stores it.
    void Type(const std::wstring& text) {
        grid->OnChar(text[0], {});
        ASSERT_TRUE(grid->EditorOpen);
        grid->Editor->SetEditorText(text);
        grid->OnKeyDown(GridKey::Enter, {});
        wxYield();
    }
    // The range of `rows` rows from the task's row in one column, made
    // current from its first cell.
    void SelectDown(int column, CTask* task, int rows) {
        const int row = Row(task);
        grid->GoToCell(column, row);
        grid->Selection = {column, row, column, row + rows - 1};
    }
    // A press on the bar's finish, four moves and the release.
    void DragFinish(CTask* task, float dx) {
        float y = 0, h = 0;
        chart->Table->GetRowRect(Row(task), y, h);
        const float yc = y + h / 2, x = chart->TimeToX(task->Plan.Finish) - 2;
        int row = -1;
        GanttHitPart hit = HitNone;
        CBaseData* element = nullptr;
        chart->HitTestElement(x, yc, row, hit, element);
        ASSERT_EQ(hit, HitFinish);
        ASSERT_EQ(element, task);
        SendMouse(chart, wxEVT_MOTION, x, yc, false);
        SendMouse(chart, wxEVT_LEFT_DOWN, x, yc, true);
        for (int k = 1; k <= 4; ++k) SendMouse(chart, wxEVT_MOTION, x + dx * static_cast<float>(k) / 4, yc, true);
        SendMouse(chart, wxEVT_LEFT_UP, x + dx, yc, false);
        wxYield();
    }

    TableSettingsGuard settings;
    // Edits stamp the time of day, which no undo gives back: it stands still.
    PinnedClock clock;
    CVexoDoc doc;
    NoticeLog first, second;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
    CVexoViewPart* part = nullptr;
    CVexoGrid* grid = nullptr;
    CGANTT* chart = nullptr;
};

TEST_F(GestureSteps, EachGestureIsOneStepAndOneNoticeAndUndoingAllGivesBackTheSavedBytes) {
    // The project's own stamp is set by a first edit and its undo, as before
    // a save.
    grid->GoToCell(Column(TaskField::PlanDur), Row(Task(0)));
    Type(L"7");
    ASSERT_EQ(doc.Undo(), 1);
    wxYield();
    doc.ClearUndoStack();
    first.Clear();
    second.Clear();
    std::vector<uint8_t> saved;
    doc.SaveToMemory(saved);
    struct Gesture {
        const char* name;
        std::function<void()> run;
        std::function<bool()> changed;
    };
    CTask* typed = Task(1);
    CTask* dragged = Task(3);
    const int64_t typedBefore = typed->GetDuration().Seconds;
    const TimeValue finishBefore = dragged->Plan.Finish;
    const std::wstring thirdName = Task(6)->Name;
    const std::wstring cleared = Task(9)->Name;
    const std::vector<Gesture> gestures = {
        {"a typed duration",
         [&] {
             grid->GoToCell(Column(TaskField::PlanDur), Row(typed));
             Type(L"9");
         },
         [&] { return typed->GetDuration().Seconds != typedBefore; }},
        {"a name typed into three rows",
         [&] {
             SelectDown(Column(TaskField::Name), Task(4), 3);
             Type(L"Shared name");
         },
         [&] { return Task(4)->Name == L"Shared name" && Task(6)->Name == L"Shared name"; }},
        {"a bar end dragged", [&] { DragFinish(dragged, 60); }, [&] { return dragged->Plan.Finish > finishBefore; }},
        {"Delete over three names",
         [&] {
             SelectDown(Column(TaskField::Name), Task(8), 3);
             grid->OnKeyDown(GridKey::Delete, {});
             wxYield();
         },
         [&] { return Task(9)->Name.empty(); }},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        const size_t steps = doc.UndoStack.size();
        const size_t notices = first.changes.size();
        g.run();
        EXPECT_TRUE(g.changed());
        ASSERT_EQ(doc.UndoStack.size(), steps + 1) << "one step";
        EXPECT_FALSE(doc.CommitOpen());
        EXPECT_FALSE(doc.UndoSuppressed);
        ASSERT_EQ(first.changes.size(), notices + 1) << "one change notice";
        const CChangeNotice& notice = first.changes.back();
        EXPECT_EQ(notice.Kind, ChangeKind::Edit);
        EXPECT_EQ(notice.Step, doc.UndoStack.back().get());
    }
    EXPECT_EQ(first.kinds, second.kinds) << "the second subscriber hears every notice the first does";
    ASSERT_EQ(doc.UndoCaptions().size(), gestures.size());

    // Undo through the view's command, step by step.
    int undone = 0;
    while (doc.CanUndo() && undone < 10) {
        CCmdUI ui;
        ASSERT_TRUE(view->ViewCommands().OnUpdateCommand(Cmd::EditUndo, ui));
        ASSERT_TRUE(ui.Enabled);
        ASSERT_TRUE(view->RunViewCommand(Cmd::EditUndo));
        ++undone;
        wxYield();
    }
    EXPECT_EQ(undone, static_cast<int>(gestures.size()));
    EXPECT_EQ(Task(6)->Name, thirdName);
    EXPECT_EQ(Task(9)->Name, cleared);
    EXPECT_EQ(dragged->Plan.Finish, finishBefore);
    EXPECT_EQ(typed->GetDuration().Seconds, typedBefore);
    std::vector<uint8_t> now;
    doc.SaveToMemory(now);
    EXPECT_TRUE(now == saved) << "undo-all gives back the saved bytes (" << now.size() << " against " << saved.size()
                              << ")";
    EXPECT_EQ(first.kinds, second.kinds);
}

}  // namespace
}  // namespace lumora::test
