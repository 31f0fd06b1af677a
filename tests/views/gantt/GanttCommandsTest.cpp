// The commands of the chart's menus on the sample: each on three chosen
// tasks (or on the current link, assignment) is one undo step, and undoing
// them all gives the document's stored image back; and the cases of the
// split, the target and the copies by periods.
#include <gtest/gtest.h>

#include <algorithm>

#include "GanttDragFixture.h"
#include "model/schedule/project/ProjectRecords.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/Target.h"
#include "model/schedule/tasks/Link.h"
#include "views/TaskCommands.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class GanttCommandsTest : public GanttDragTest {
protected:
    void SetUp() override {
        GanttDragTest::SetUp();
        // A target to set, and fixed dates to remove.
        sample->Targets.AddTarget(L"Baseline", true);
        for (CTask* t : {tasks[6], tasks[7], tasks[8]}) t->StartNoEarlier = t->GetStart();
        doc.SetRecalcFlag();
        Settle();
        Paint();
        undoBefore = doc.UndoStack.size();
    }
    // Rows 6, 7 and 8 chosen, the first of them current.
    void ChooseThree() {
        part.DataType = DataType::Task;
        table.Objects.assign(tasks.begin(), tasks.end());
        table.Selected.assign(tasks.size(), false);
        for (int r : {6, 7, 8}) table.Selected[static_cast<size_t>(r)] = true;
        table.Version++;
        chart->CurrentObject = tasks[6];
    }
    void ChooseAssignments() {
        std::vector<CBaseData*> rows;
        for (CTask* t : {tasks[12], tasks[13], tasks[14]}) rows.push_back(t->GetFirstRes());
        part.DataType = DataType::Assignment;
        table.Objects = rows;
        table.Selected.assign(rows.size(), true);
        table.Version++;
        chart->CurrentObject = rows.front();
    }
    CLink* LinkOf(CTask* pred, CTask* succ) {
        for (CBaseData* d : sample->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred == pred && l->Succ == succ) return l;
        }
        return nullptr;
    }
    bool Run(int id) {
        CCmdUI ui;
        chart->UpdateChartCommand(id, ui);
        if (!ui.Enabled) return false;
        return chart->RunChartCommand(id);
    }
};

TEST_F(GanttCommandsTest, EachCommandIsOneStepAndUndoingThemAllGivesTheImageBack) {
    const std::vector<uint8_t> image = SettledImage();
    struct Case {
        int id;
        const char* what;
        int rows;  // 0 tasks, 1 a link, 2 assignments
    };
    const Case cases[] = {
        {33561, "bar kind 0", 0},          {33566, "bars from sub-tasks", 0}, {33569, "as late as possible", 0},
        {33619, "bar texts", 0},           {34959, "progress line 1", 0},     {33688, "fixed dates removed", 0},
        {33599, "progress 50 %", 0},       {33573, "target set", 0},          {33574, "target cleared", 0},
        {34537, "a note", 0},              {33689, "links removed", 0},       {33990, "split at 50 %", 0},
        {33608, "link start-start", 1},    {34444, "link reversed", 1},       {33617, "link line style", 1},
        {33616, "link deleted", 1},        {33577, "assignment target", 2},   {33578, "target cleared", 2},
        {33581, "no duration", 2},         {33587, "no hours", 2},            {33588, "hours", 2},
        {33579, "assignment bar style", 2},
    };
    // The style editors answer OK with a colour of their own.
    CTimeScale::SetStyleQuestion([](CDrawing& style) {
        if (auto* line = dynamic_cast<CLine*>(&style)) line->Color = 0xFF12AB34u;
        if (auto* bar = dynamic_cast<CBar*>(&style)) bar->SetColor(0xFF12AB34u);
        return true;
    });
    int steps = doc.UndoPosition;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.rows == 2 ? ChooseAssignments() : ChooseThree();
        // A paint takes the current element from the table: it is chosen
        // after.
        Paint();
        if (c.rows == 0) chart->CurrentObject = tasks[6];
        if (c.rows == 2) chart->CurrentObject = tasks[12]->GetFirstRes();
        if (c.rows == 1) {
            // Formwork A1 to Reinforcement A1, and back once reversed.
            CLink* link = LinkOf(tasks[0], tasks[1]);
            if (!link) link = LinkOf(tasks[1], tasks[0]);
            ASSERT_NE(link, nullptr);
            chart->CurrentObject = link;
        }
        ASSERT_TRUE(Run(c.id)) << c.id;
        Settle();
        EXPECT_EQ(doc.UndoPosition, steps + 1) << c.id << " is one step";
        steps = doc.UndoPosition;
    }
    CTimeScale::SetStyleQuestion(nullptr);
    // Back through every step: the document as it was.
    chart->CurrentObject = nullptr;
    while (doc.CanUndo()) ASSERT_EQ(doc.Undo(), 1);
    ExpectImage(image);
}

// The task commands change all three chosen tasks; a task outside the
// chosen rows that is current is changed alone.
TEST_F(GanttCommandsTest, TheChosenRowsOrTheCurrentTaskAlone) {
    ChooseThree();
    ASSERT_TRUE(Run(33569));
    for (CTask* t : {tasks[6], tasks[7], tasks[8]}) EXPECT_EQ(t->ALAP, 1);
    EXPECT_EQ(tasks[5]->ALAP, 0);
    chart->CurrentObject = tasks[2];
    ASSERT_TRUE(Run(33561));
    EXPECT_EQ(tasks[2]->BarType, 0);
    EXPECT_NE(tasks[6]->BarType, 0);
    CCmdUI ui;
    chart->UpdateChartCommand(33561, ui);
    EXPECT_TRUE(ui.Checked) << "the current task's kind is ticked";
}

// Setting the target twice copies the plan twice: nothing is summed.
TEST_F(GanttCommandsTest, SettingTheTargetTwiceKeepsItsValues) {
    ChooseThree();
    CTask* t = tasks[6];
    t->Plan.CostTask = 1200;
    ASSERT_TRUE(Run(33573));
    ASSERT_TRUE(Run(33573));
    EXPECT_EQ(t->Tgt().Amount, t->Plan.Amount);
    EXPECT_EQ(t->Tgt().CostTask, 1200);
    EXPECT_EQ(t->Tgt().Start, t->Plan.Start);
    CTaskTgtItem* item = sample->Targets.FindTaskTarget(sample->Targets.CurrentTarget, t->Id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Values.CostTask, 1200);
}

// A task of ten working days without amount split at 30 %: a summary of
// three and seven days, linked finish-to-start, the former links on the
// first piece; with Ctrl unlinked, the second fixed at the split.
TEST_F(GanttCommandsTest, ASplitAtThirtyPercentGivesThreeAndSevenDays) {
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        CTask* t = tasks[6];
        t->Plan.Amount = 0;
        t->SetDuration(CPeriod(10 * 8 * 3600), true, true);
        doc.SetRecalcFlag();
        Settle();
        ChooseThree();
        table.Selected.assign(tasks.size(), false);
        table.Selected[6] = true;
        CLink* before = LinkOf(tasks[3], t);
        ASSERT_NE(before, nullptr);
        const TimeValue at = SplitTime(*t, 0.3);
        keys.Control = ctrl;
        ASSERT_TRUE(Run(33988));
        keys.Control = false;
        Settle();
        CTask* first = t->GetFirstChildTask();
        ASSERT_NE(first, nullptr);
        CTask* second = static_cast<CTask*>(first->Next);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->GetDuration().Seconds, 3 * 8 * 3600);
        EXPECT_EQ(second->GetDuration().Seconds, 7 * 8 * 3600);
        EXPECT_EQ(before->Succ, first) << "the task's links attach to its first piece";
        EXPECT_EQ(t->GetFirstRes(), nullptr) << "the summary keeps no assignments";
        EXPECT_NE(first->GetFirstRes(), nullptr);
        if (!ctrl) {
            EXPECT_NE(LinkOf(first, second), nullptr);
            EXPECT_EQ(second->GetStart(), chart->CalendarOf(second)->AddWorkTime(first->Plan.Finish, 0));
        } else {
            EXPECT_EQ(LinkOf(first, second), nullptr);
            // At the split, or the next working moment after it.
            EXPECT_GE(second->MustStart, at);
            EXPECT_LT(second->MustStart - at, 86400);
            EXPECT_EQ(second->GetStart(), second->MustStart) << "the second piece starts fixed at the split";
        }
        ASSERT_EQ(doc.Undo(), 1);
        Settle();
        EXPECT_EQ(t->GetFirstChildTask(), nullptr);
        EXPECT_EQ(before->Succ, t);
    }
}

// A link's type change that would close a loop is taken back; a change to
// start-start clears the successor's start dates.
TEST_F(GanttCommandsTest, ALinkTypeChangeClearsTheStartDatesOfItsSuccessor) {
    ChooseThree();
    CLink* link = LinkOf(tasks[3], tasks[6]);
    ASSERT_NE(link, nullptr);
    ASSERT_GT(tasks[6]->StartNoEarlier, 0);
    chart->CurrentObject = link;
    ASSERT_TRUE(Run(33608));
    EXPECT_EQ(link->Type, LinkType::StartStart);
    EXPECT_EQ(tasks[6]->StartNoEarlier, 0);
    CCmdUI ui;
    chart->UpdateChartCommand(33608, ui);
    EXPECT_TRUE(ui.Checked);
}

TEST(TaskCommands, CopiesByPeriodsAndTheirCount) {
    // Day steps, and months that end before the base's day.
    const TimeValue monday = TIME::MakeTime(2024, 1, 8, 8);
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(PeriodCopyStart(monday, 1, i), monday + i * 86400);
    const TimeValue jan31 = TIME::MakeTime(2024, 1, 31, 8);
    EXPECT_EQ(PeriodCopyStart(jan31, 4, 1), TIME::MakeTime(2024, 2, 29, 8)) << "a leap year's February";
    EXPECT_EQ(PeriodCopyStart(jan31, 4, 2), TIME::MakeTime(2024, 3, 31, 8));
    EXPECT_EQ(PeriodCopyStart(jan31, 4, 3), TIME::MakeTime(2024, 4, 30, 8));
    EXPECT_EQ(PeriodCopyStart(TIME::MakeTime(2023, 1, 31, 8), 4, 1), TIME::MakeTime(2023, 2, 28, 8));
    EXPECT_EQ(PeriodCopyStart(TIME::MakeTime(2024, 11, 15), 5, 1), TIME::MakeTime(2025, 1, 15)) << "into next year";
    EXPECT_EQ(PeriodCopyStart(TIME::MakeTime(2099, 6, 1), 9, 2), 0) << "past 2100";
    EXPECT_EQ(PeriodCopyStart(monday, 0, 1), -1);
    int n = 0;
    for (const wchar_t* bad : {L"abc", L"0", L"1000000", L"", L"-3", L"12a"}) EXPECT_FALSE(ParseCopyCount(bad, n)) << bad;
    ASSERT_TRUE(ParseCopyCount(L" 999 ", n));
    EXPECT_EQ(n, 999);
    ASSERT_TRUE(ParseCopyCount(L"10", n));
    EXPECT_EQ(n, 10);
}

}  // namespace
