// Commands of the document view: the table's chosen tasks move by days,
// align to weeks and months, or take their progress up to the status date,
// each command one undo step; outline levels; the clipboard commands reach
// the control that has the focus.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "GuiTestEnvironment.h"
#include "document/SampleProject.h"
#include "model/calendars/WorkTime.h"
#include "model/schedule/project/Project.h"
#include "model/schedule/tasks/Task.h"
#include "views/ViewGlobals.h"
#include "views/docview/VexoView.h"
#include "views/grid/GridTableFixture.h"
#include "views/grid/VexoGrid.h"
#include "views/viewpart/VexoViewPart.h"

namespace lumora::test {
namespace {

struct TaskMoves : ::testing::Test {
    void SetUp() override {
        SetScreenScaleFactor(1.0f);
        BuildSampleProject(doc);
        doc.SetRecalcFlag();
        doc.RefreshAfterChange(0, nullptr, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "moves", wxDefaultPosition, wxSize(1000, 560));
        view = new CVexoView;
        ASSERT_TRUE(view->Create(frame, &doc, wxID_ANY, wxPoint(0, 0), wxSize(980, 500)));
        frame->Show();
        wxYield();
        grid = view->GetViewPart(0)->Grid;
        ASSERT_NE(grid, nullptr);
        doc.ClearUndoStack();
    }
    void TearDown() override {
        frame->Destroy();
        wxYield();
    }
    // The first leaf task without progress, made current in the table.
    CTask* PickLeaf() {
        for (int r = 0; r < grid->GetRowCount(); ++r) {
            auto* t = dynamic_cast<CTask*>(grid->GetRowObject(r));
            if (t && t->IsLeaf() && t->ReadAct().Start < 1 && t->GetPlanDuration() > 0) {
                grid->SetCurrentRow(r);
                return t;
            }
        }
        return nullptr;
    }
    size_t Steps() const { return doc.UndoCaptions().size(); }

    TableSettingsGuard settings;
    CVexoDoc doc;
    wxFrame* frame = nullptr;
    CVexoView* view = nullptr;
    CVexoGrid* grid = nullptr;
};

TEST_F(TaskMoves, ATaskOnASundayMovesToMondaysFirstWorkingTime) {
    CTask* task = PickLeaf();
    ASSERT_NE(task, nullptr);
    // A Sunday in the project's time.
    const TimeValue sunday = TIME::StartOfWeek(task->GetStart()) + 6 * 86400 + 10 * 3600;
    ASSERT_EQ(TIME::WeekdayMondayFirst(sunday), 6);
    task->Plan.Start = sunday;
    const TimeValue monday = TIME::DayStart(sunday) + 86400;
    const TimeValue firstWork = AddWork(task->GetCalendar(), monday, 0);
    ASSERT_GT(firstWork, monday) << "the calendar does not work from midnight";
    ASSERT_LT(firstWork, monday + 86400);

    EXPECT_TRUE(view->RunViewCommand(34185));
    EXPECT_EQ(task->MustStart, firstWork);
    EXPECT_EQ(task->GetStart(), firstWork);
    EXPECT_EQ(Steps(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(task->MustStart, 0);
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(TaskMoves, DaysWeeksAndMonthsMoveTheChosenTask) {
    CTask* task = PickLeaf();
    ASSERT_NE(task, nullptr);
    const CCalendar* cal = task->GetCalendar();
    const TimeValue s = task->GetStart();
    struct Case {
        int id;
        TimeValue start;
    } cases[] = {
        {34177, s + 86400},  // a day later (calendar time, onto work time)
        {34184, s + 28 * 86400},
        {34188, s - 86400},
        {34225, TIME::StartOfWeek(s)},
        {34196, TIME::StartOfWeek(s) - 7 * 86400},
        {34226, TIME::StartOfMonth(s) + 1},
        {34186, TIME::MakeTime(TIME::GetYear(s), TIME::GetMonth(s) + 2, 1) + 1},
    };
    for (const Case& c : cases) {
        const size_t before = Steps();
        ASSERT_TRUE(view->RunViewCommand(c.id)) << c.id;
        EXPECT_EQ(task->MustStart, AddWork(cal, c.start, 0)) << c.id;
        EXPECT_EQ(Steps(), before + 1) << c.id;
        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_EQ(task->GetStart(), s) << c.id;
    }
}

TEST_F(TaskMoves, ProgressUpToTheStatusDate) {
    CTask* task = PickLeaf();
    ASSERT_NE(task, nullptr);
    CProject& project = *doc.GetProject(0);
    // Finished before the status date: complete.
    project.StatusTime = task->Plan.Finish + 86400;
    ASSERT_TRUE(view->RunViewCommand(34187));
    EXPECT_EQ(task->ReadAct().Start, task->Plan.Start);
    EXPECT_GE(task->ReadAct().Finish, 1) << "the task is finished";
    EXPECT_DOUBLE_EQ(task->GetProgressFraction(0, 0), 1.0);
    EXPECT_EQ(Steps(), 1u);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_LT(task->ReadAct().Start, 1);

    // Half way in working time: half done.
    const CCalendar* cal = task->GetCalendar();
    const int64_t duration = task->GetPlanDuration();
    project.StatusTime = AddWork(cal, task->Plan.Start, duration / 2);
    ASSERT_TRUE(view->RunViewCommand(34187));
    EXPECT_NEAR(static_cast<double>(task->ReadAct().Dur) / static_cast<double>(duration), 0.5, 0.01);
    ASSERT_EQ(doc.Undo(), 1);

    // Before the task: nothing changes, no step.
    project.StatusTime = task->Plan.Start - 86400;
    view->RunViewCommand(34187);
    EXPECT_LT(task->ReadAct().Start, 1);
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(TaskMoves, OutlineLevelsFoldThePlacesBelowThem) {
    // The places: buildings with their floors.
    CVexoViewPart* part = view->GetViewPart(0);
    ASSERT_TRUE(part->RunPartCommand(32831));
    wxYield();
    grid = part->Grid;
    const int all = grid->GetRowCount();
    const size_t steps = Steps();
    ASSERT_TRUE(view->RunViewCommand(32868));
    EXPECT_EQ(grid->GetRowCount(), 2) << "the buildings alone";
    CPlaceArray& places = doc.GetPlaceArray();
    for (int i = 0; i < places.GetSize(); ++i) {
        auto* p = static_cast<CBaseHier*>(places.GetAt(i));
        EXPECT_EQ(p->IsCollapsed, p->Level >= 0);
    }
    ASSERT_TRUE(view->RunViewCommand(32869));
    EXPECT_EQ(grid->GetRowCount(), all) << "buildings and floors";
    EXPECT_EQ(Steps(), steps) << "folding is no step";
}

TEST_F(TaskMoves, CopyGoesToTheControlThatHasTheFocus) {
    auto* box = new wxTextCtrl(frame, wxID_ANY, "from the box", wxPoint(0, 510), wxSize(200, 24));
    box->SetFocus();
    box->SetSelection(0, 4);
    wxYield();
    if (wxWindow::FindFocus() != box) GTEST_SKIP() << "the box did not take the focus";
    ASSERT_TRUE(view->RunViewCommand(57634));
    wxYield();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject data;
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    ASSERT_TRUE(got);
    EXPECT_EQ(data.GetText(), "from");
}

}  // namespace
}  // namespace lumora::test
