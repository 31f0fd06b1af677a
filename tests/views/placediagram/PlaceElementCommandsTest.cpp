// The place diagram's commands on a link and on an assignment from their
// menus: the link's line style, the assignment's bar style and its amount
// and hour modes, the targets, the progress to the status date, the
// progress-line kinds, the link's reversal and decimals, each one step that
// Ctrl+Z takes back, and the deletion of the part's selected elements.
#include <gtest/gtest.h>

#include "model/calendars/WorkTime.h"
#include "model/schedule/resources/Target.h"
#include "views/TaskCommands.h"

#include "PlaceDragFixture.h"
#include "model/schedule/resources/Res.h"
#include "views/MenuModel.h"
#include "model/schedule/tasks/LinkArray.h"
#include "model/schedule/resources/ResArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

// A part that counts the deletions asked of it (the table's own deletion
// has its tests with the view part).
class DeletingPart : public PlacePart {
public:
    int Deletes = 0;
    bool DeleteSelectedElements() override {
        ++Deletes;
        return true;
    }
};

class PlaceElementCommandsTest : public PlaceDragTest {
protected:
    void TearDown() override {
        CTimeScale::SetStyleQuestion(nullptr);
        PlaceDragTest::TearDown();
    }
    // The first live link of the sample.
    CLink* FirstLink() {
        for (CBaseData* d : sample->Links)
            if (auto* l = static_cast<CLink*>(d); !l->DeletedMark && l->Pred && l->Succ) return l;
        return nullptr;
    }
    // An assignment part over the sample's first assignment of a placed
    // task.
    CRes* AssignmentRows() {
        CRes* a = nullptr;
        for (int i = 0; i < sample->Assignments.GetSize() && !a; ++i)
            if (auto* r = static_cast<CRes*>(sample->Assignments.GetAt(i)); r->Task && r->Task->GetPlace()) a = r;
        EXPECT_TRUE(a) << "the sample has a placed task's assignment";
        if (!a) return nullptr;
        part.DataType = DataType::Assignment;
        table.Objects = {a};
        Paint();
        return a;
    }
    static bool InMenu(const CMenuNode& menu, int id) {
        if (menu.Id == id) return true;
        for (const CMenuNode& i : menu.Items)
            if (InMenu(i, id)) return true;
        return false;
    }
    bool Enabled(int id) {
        CCmdUI ui;
        EXPECT_TRUE(chart->UpdateChartCommand(id, ui)) << id;
        return ui.Enabled;
    }
};

constexpr Argb kPicked = 0xFF12AB34u;

// The link's menu offers its line style, no longer greyed: OK gives the
// link the picked line in one step, Cancel changes nothing.
TEST_F(PlaceElementCommandsTest, TheLinksLineStyleIsOneStepOnOKAndNoneOnCancel) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        CLink* link = FirstLink();
        ASSERT_TRUE(link);
        EXPECT_TRUE(InMenu(chart->BuildElementMenu(*link), 33617));
        int asked = 0;
        CTimeScale::SetStyleQuestion([&](CDrawing& drawn) {
            ++asked;
            auto* line = dynamic_cast<CLine*>(&drawn);
            EXPECT_TRUE(line) << "a link's style is a line";
            if (line) line->Color = kPicked;
            return ok;
        });
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        chart->SetCurrentObject(link);
        EXPECT_TRUE(Enabled(33617));
        chart->RunChartCommand(33617);
        EXPECT_EQ(asked, 1);
        if (!ok) {
            EXPECT_NE(link->Extra().Line.Color, kPicked);
            EXPECT_EQ(doc.UndoStack.size(), 0u);
            continue;
        }
        EXPECT_EQ(link->Extra().Line.Color, kPicked);
        ExpectOneStepRestoring(image);
        EXPECT_NE(FirstLink()->Extra().Line.Color, kPicked) << "Ctrl+Z gives the old line back";
    }
    // Without a current link the item is greyed and asks nothing.
    chart->SetCurrentObject(nullptr);
    EXPECT_FALSE(Enabled(33617));
}

// Each mode of the assignment's menu sets its value, is checked then, and
// is one step that gives the old value back.
TEST_F(PlaceElementCommandsTest, EachAmountAndHourModeOfTheAssignmentMenuIsOneStep) {
    struct Case {
        int id;
        bool hours;
        int value;
    } cases[] = {{33581, false, 0}, {33582, false, 1}, {33583, false, 2}, {33584, false, 3}, {33585, false, 4},
                 {33587, true, 0},  {33588, true, 1},  {33589, true, 2}};
    CRes* a = AssignmentRows();
    ASSERT_TRUE(a);
    const CMenuNode menu = chart->BuildAssignmentMenu(*a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(InMenu(menu, c.id));
        a = static_cast<CRes*>(table.Objects.front());
        // A start that every case changes.
        a->CalcDur = c.value == 2 ? 3 : 2;
        a->CalcHours = c.value == 1 ? 2 : 1;
        a->Plan.Dur = 8 * 3600;
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        chart->SetCurrentObject(a);
        ASSERT_TRUE(Enabled(c.id));
        CCmdUI before;
        chart->UpdateChartCommand(c.id, before);
        EXPECT_FALSE(before.Checked);
        chart->RunChartCommand(c.id);
        a = static_cast<CRes*>(table.Objects.front());
        EXPECT_EQ(c.hours ? a->CalcHours : a->CalcDur, c.value);
        if (!c.hours && c.value == 0) {
            EXPECT_EQ(a->Plan.Dur, 0) << "no duration of its own";
        }
        if (c.hours && c.value == 0) {
            EXPECT_EQ(a->Plan.UnitHour, 0.0) << "no hours";
        }
        CCmdUI after;
        chart->UpdateChartCommand(c.id, after);
        EXPECT_TRUE(after.Checked);
        ExpectOneStepRestoring(image);
    }
    // A task part has no current assignment: the modes are greyed.
    part.DataType = DataType::Place;
    chart->SetCurrentObject(Named(L"Formwork A2"));
    for (const Case& c : cases) EXPECT_FALSE(Enabled(c.id)) << c.id;
}

// The assignment's bar style: offered in its menu, OK one step, Cancel none.
TEST_F(PlaceElementCommandsTest, TheAssignmentsBarStyleIsOneStepOnOKAndNoneOnCancel) {
    CRes* a = AssignmentRows();
    ASSERT_TRUE(a);
    EXPECT_TRUE(InMenu(chart->BuildAssignmentMenu(*a), 33579));
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        a = static_cast<CRes*>(table.Objects.front());
        CTimeScale::SetStyleQuestion([&](CDrawing& drawn) {
            auto* bar = dynamic_cast<CBar*>(&drawn);
            EXPECT_TRUE(bar) << "an assignment's style is a bar";
            if (bar) bar->SetColor(kPicked);
            return ok;
        });
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        chart->SetCurrentObject(a);
        ASSERT_TRUE(Enabled(33579));
        chart->RunChartCommand(33579);
        a = static_cast<CRes*>(table.Objects.front());
        if (!ok) {
            EXPECT_NE(a->Bar.Color2, kPicked);
            EXPECT_EQ(doc.UndoStack.size(), 0u);
            continue;
        }
        EXPECT_EQ(a->Bar.Color2, kPicked);
        ExpectOneStepRestoring(image);
        EXPECT_NE(static_cast<CRes*>(table.Objects.front())->Bar.Color2, kPicked);
    }
}

// "Delete selected" stands in the task's and the assignment's menus and
// goes to the part, which deletes what its table has selected.
TEST_F(PlaceElementCommandsTest, DeleteSelectedGoesToThePartFromTheTaskAndAssignmentMenus) {
    DeletingPart deleting;
    deleting.Doc = &doc;
    deleting.View = &view;
    deleting.DataType = DataType::Place;
    deleting.ViewKind = 8;
    chart->ViewPart = &deleting;
    CTask* task = Named(L"Formwork A2");
    ASSERT_TRUE(task);
    EXPECT_TRUE(InMenu(chart->BuildElementMenu(*task), 33575));
    chart->SetCurrentObject(task);
    EXPECT_TRUE(Enabled(33575));
    chart->RunChartCommand(33575);
    EXPECT_EQ(deleting.Deletes, 1);
    CRes* a = AssignmentRows();
    ASSERT_TRUE(a);
    deleting.DataType = DataType::Assignment;
    EXPECT_TRUE(InMenu(chart->BuildAssignmentMenu(*a), 33575));
    chart->SetCurrentObject(a);
    chart->RunChartCommand(33575);
    EXPECT_EQ(deleting.Deletes, 2);
    doc.ReadOnly = true;
    EXPECT_FALSE(Enabled(33575));
    chart->RunChartCommand(33575);
    EXPECT_EQ(deleting.Deletes, 2) << "a read-only document deletes nothing";
    doc.ReadOnly = false;
    chart->ViewPart = &part;
}

// The targets of the task's and the assignment's menus: greyed while the
// first project stores no target; then set gives the plan as it stands
// (twice: no sums), clear empties it, each one step.
TEST_F(PlaceElementCommandsTest, TheTargetsAreSetFromThePlanAndClearedInOneStepEach) {
    CTask* task = Named(L"Formwork A2");
    ASSERT_TRUE(task);
    EXPECT_TRUE(InMenu(chart->BuildElementMenu(*task), 33573));
    chart->SetCurrentObject(task);
    for (int id : {33573, 33574, 33577, 33578}) EXPECT_FALSE(Enabled(id)) << id << " without a target";
    doc.ClearUndoStack();
    chart->RunChartCommand(33573);
    EXPECT_EQ(doc.UndoStack.size(), 0u) << "no target, no step";
    sample->Targets.AddTarget(L"Baseline", true);
    task->Plan.CostTask = 1200;
    ASSERT_GT(task->Plan.Amount, 0);
    for (int id : {33573, 33574, 33577, 33578}) EXPECT_TRUE(Enabled(id)) << id;

    const std::vector<uint8_t> image = SettledImage();
    doc.ClearUndoStack();
    undoBefore = 0;
    chart->SetCurrentObject(task);
    chart->RunChartCommand(33573);
    ASSERT_EQ(doc.UndoStack.size(), 1u);
    const std::vector<uint8_t> set = SettledImage();
    chart->RunChartCommand(33573);
    ExpectImage(set);
    EXPECT_EQ(task->Tgt().Amount, task->Plan.Amount);
    EXPECT_EQ(task->Tgt().CostTask, 1200);
    EXPECT_EQ(task->Tgt().Start, task->Plan.Start);
    CTaskTgtItem* item = sample->Targets.FindTaskTarget(sample->Targets.CurrentTarget, task->Id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Values.CostTask, 1200);
    // The second set changed nothing: undoing the first gives the image.
    EXPECT_EQ(doc.UndoPosition, 0);
    while (doc.CanUndo()) ASSERT_EQ(doc.Undo(), 1);
    ExpectImage(image);
    Paint();
    EXPECT_EQ(sample->Targets.FindTaskTarget(sample->Targets.CurrentTarget, task->Id), nullptr);

    chart->SetCurrentObject(task);
    chart->RunChartCommand(33573);
    ExpectImage(set);
    doc.ClearUndoStack();
    undoBefore = 0;
    chart->RunChartCommand(33574);
    EXPECT_EQ(task->Tgt().Amount, 0);
    EXPECT_LT(task->Tgt().Start, 1);
    ExpectOneStepRestoring(set);
    EXPECT_EQ(task->Tgt().CostTask, 1200) << "Ctrl+Z gives the target back";

    // The assignment's own: copied from its plan, then cleared.
    CRes* a = AssignmentRows();
    ASSERT_TRUE(a);
    EXPECT_TRUE(InMenu(chart->BuildAssignmentMenu(*a), 33577));
    a->Plan.Dur = 5 * 3600;
    a->Tgt.Clear();
    const std::vector<uint8_t> bare = SettledImage();
    doc.ClearUndoStack();
    undoBefore = 0;
    chart->SetCurrentObject(a);
    chart->RunChartCommand(33577);
    a = static_cast<CRes*>(table.Objects.front());
    const int64_t planned = a->Plan.Dur;
    EXPECT_EQ(a->Tgt.Dur, planned);
    EXPECT_GT(a->Tgt.Dur, 0);
    chart->RunChartCommand(33578);
    EXPECT_EQ(a->Tgt.Dur, 0);
    EXPECT_EQ(doc.UndoStack.size(), 2u);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(static_cast<CRes*>(table.Objects.front())->Tgt.Dur, planned) << "the clear is its own step";
    ASSERT_EQ(doc.Undo(), 1);
    ExpectImage(bare);

    doc.ReadOnly = true;
    for (int id : {33573, 33574, 33577, 33578}) EXPECT_FALSE(Enabled(id)) << id << " read-only";
    doc.ReadOnly = false;
}

// Up to time now: the current task's progress from its project's status
// date, one step that Ctrl+Z takes back; before the task nothing changes.
// (The status date is set after the scheduling run, which would move an
// unstarted task past it.)
TEST_F(PlaceElementCommandsTest, UpToTimeNowTakesTheProgressFromTheStatusDate) {
    CTask* task = Named(L"Formwork A2");
    ASSERT_TRUE(task);
    struct Case {
        const char* what;
        double share;  // of the duration, where the status date stands
        double done;
    } cases[] = {{"after the finish", 2.0, 1.0}, {"half way", 0.5, 0.5}, {"before the start", -1.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettledImage();
        const int64_t duration = task->GetPlanDuration();
        ASSERT_GT(duration, 0);
        sample->StatusTime = c.share < 0   ? task->Plan.Start - 86400
                             : c.share > 1 ? task->Plan.Finish + 86400
                                           : AddWork(task->GetCalendar(), task->Plan.Start,
                                                     static_cast<int64_t>(duration * c.share));
        doc.ClearUndoStack();
        chart->SetCurrentObject(task);
        ASSERT_TRUE(Enabled(34187));
        chart->RunChartCommand(34187);
        if (c.share < 0) {
            EXPECT_LT(task->ReadAct().Start, 1) << "not started by the status date";
            EXPECT_EQ(doc.UndoPosition, -1) << "nothing changed, no step";
            continue;
        }
        EXPECT_GE(task->ReadAct().Start, 1);
        EXPECT_NEAR(task->GetProgressFraction(0, 0), c.done, 0.02);
        EXPECT_EQ(doc.UndoPosition, 0) << "one step";
        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_LT(task->ReadAct().Start, 1) << "Ctrl+Z takes the progress back";
    }
    doc.ReadOnly = true;
    EXPECT_FALSE(Enabled(34187));
    doc.ReadOnly = false;
}

// Each progress-line kind is the current task's, checked then, one step.
TEST_F(PlaceElementCommandsTest, EachProgressLineKindIsTheCurrentTasksInOneStep) {
    const std::pair<int, int> kinds[] = {{34960, 0}, {34959, 1}, {34764, 2}, {602, 3}, {387, 4}, {42, 5}, {43, 6}};
    CTask* task = Named(L"Formwork A2");
    ASSERT_TRUE(task);
    for (auto [id, kind] : kinds) {
        SCOPED_TRACE(id);
        task->ProgLine = kind == 3 ? 4 : 3;
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        chart->SetCurrentObject(task);
        ASSERT_TRUE(Enabled(id));
        chart->RunChartCommand(id);
        EXPECT_EQ(task->ProgLine, kind);
        CCmdUI ui;
        chart->UpdateChartCommand(id, ui);
        EXPECT_TRUE(ui.Checked);
        ExpectOneStepRestoring(image);
    }
}

// Reverse turns a link round in one step that Ctrl+Z takes back; one the
// project refuses (its tasks follow each other on their place) stays as
// it was.
TEST_F(PlaceElementCommandsTest, ReverseTurnsTheCurrentLinkRoundOrKeepsARefusedOne) {
    // Two tasks without a place: nothing but the link joins them.
    CTask* left = AppendDefaultTask(*sample);
    CTask* right = AppendDefaultTask(*sample);
    ASSERT_TRUE(left && right);
    left->Name = L"Left";
    right->Name = L"Right";
    sample->Tasks.RenumberOutline();
    ASSERT_TRUE(AddFinishStartLink(*sample, *left, *right));
    struct Case {
        const wchar_t* pred;
        const wchar_t* succ;
        bool turned;
    } cases[] = {{L"Formwork A1", L"Reinforcement A1", false}, {L"Left", L"Right", true}};
    chart->SetCurrentObject(nullptr);
    EXPECT_FALSE(Enabled(34444)) << "no current link";
    // The turned one last: its undo makes the tasks and links anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turned);
        CLink* link = LinkBetween(Named(c.pred), Named(c.succ));
        ASSERT_TRUE(link);
        EXPECT_TRUE(InMenu(chart->BuildElementMenu(*link), 34444));
        const std::vector<uint8_t> image = SettledImage();
        doc.ClearUndoStack();
        undoBefore = 0;
        chart->SetCurrentObject(link);
        ASSERT_TRUE(Enabled(34444));
        chart->RunChartCommand(34444);
        EXPECT_EQ(LinkBetween(Named(c.succ), Named(c.pred)) != nullptr, c.turned);
        EXPECT_EQ(LinkBetween(Named(c.pred), Named(c.succ)) != nullptr, !c.turned) << "a refused link is kept";
        if (!c.turned) continue;
        ExpectOneStepRestoring(image);
        EXPECT_NE(LinkBetween(Named(c.pred), Named(c.succ)), nullptr);
    }
}

// The link decimals: the current project's link fields 13 and 14, checked
// by their value, one step each.
TEST_F(PlaceElementCommandsTest, TheLinkDecimalsAreTheProjectsLinkFieldsInOneStep) {
    ASSERT_GT(sample->Links.GetFieldCount(), 14);
    for (int d : {2, 0, 3, 1}) {
        SCOPED_TRACE(d);
        doc.ClearUndoStack();
        ASSERT_TRUE(Enabled(33843 + d));
        chart->RunChartCommand(33843 + d);
        EXPECT_EQ(sample->Links.GetFieldDecimals(13), d);
        EXPECT_EQ(sample->Links.GetFieldDecimals(14), d);
        for (int k = 0; k <= 3; ++k) {
            CCmdUI ui;
            chart->UpdateChartCommand(33843 + k, ui);
            EXPECT_EQ(ui.Checked, k == d) << k;
        }
        EXPECT_EQ(doc.UndoStack.size(), 1u);
    }
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(sample->Links.GetFieldDecimals(13), 3) << "Ctrl+Z gives the decimals before";
}

}  // namespace
