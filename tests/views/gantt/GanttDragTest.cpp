#include <gtest/gtest.h>

#include <algorithm>

#include "GanttDragFixture.h"
#include "document/SampleProject.h"
#include "model/schedule/pools/Effort.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/pools/Supply.h"
#include "model/core/Globals.h"
#include "model/options/VexoData.h"
#include "platform/gui/KeyboardState.h"
#include "model/schedule/resources/ResArray.h"
#include "model/schedule/pools/SupplyArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

TEST_F(GanttDragTest, StartEdgeStopsAtTheFinish) {
    CTask* t = tasks[0];
    const std::vector<uint8_t> image = SettledImage();
    std::vector<TimeValue> before = Schedule();
    TimeValue finish = t->Plan.Finish;
    float s = StartX(t), f = FinishX(t);
    Drag(s + 3, Mid(0), {s + 40, f + 200});
    // The start stops at the finish: no working time is left, and the
    // start constraint lies at the finish or (in working time) after it.
    EXPECT_EQ(t->Plan.Dur, 0);
    EXPECT_GE(t->MustStart, finish);
    ExpectOneStepRestoring(before, image);
}

TEST_F(GanttDragTest, FinishEdgeMovesAMustFinish) {
    CTask* t = tasks[0];
    t->SetMustFinish(t->Plan.Finish, false);
    doc.RecalcAll();
    Paint();
    const std::vector<uint8_t> image = SettledImage();
    std::vector<TimeValue> before = Schedule();
    TimeValue oldMust = t->MustFinish;
    float f = FinishX(t);
    float day = chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start);
    Drag(f - 3, Mid(0), {f + day, f + 3 * day});
    EXPECT_GT(t->MustFinish, oldMust);
    EXPECT_EQ(t->MustFinish, chart->SnapTime(chart->XToTime(f + 3 * day), chart->CalendarOf(t), true));
    ExpectOneStepRestoring(before, image);
}

TEST_F(GanttDragTest, SelectedTasksMoveTogether) {
    table.Selected = {true, true, true};
    const std::vector<uint8_t> image = SettledImage();
    std::vector<TimeValue> before = Schedule();
    std::vector<TimeValue> starts;
    for (int i = 0; i < 3; ++i) starts.push_back(tasks[static_cast<size_t>(i)]->GetStart());
    float s = StartX(tasks[0]), f = FinishX(tasks[0]);
    float day = chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start);
    float grab = (s + f) / 2;
    Drag(grab, Mid(0), {grab + day, grab + 7 * day});
    CCalendar* cal = chart->CalendarOf(tasks[0]);
    int64_t moved = cal->GetWorkTime(starts[0], tasks[0]->GetStart());
    EXPECT_GT(moved, 0);
    // The others move at least as far: each by the same working time, and
    // the run may push a successor further behind a moved predecessor.
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(cal->GetWorkTime(starts[static_cast<size_t>(i)], tasks[static_cast<size_t>(i)]->GetStart()), moved);
    }
    ExpectOneStepRestoring(before, image);
}

TEST_F(GanttDragTest, ProgressStopsAtTheEarlyFinish) {
    CTask* t = tasks[0];
    const std::vector<uint8_t> image = SettledImage();
    std::vector<TimeValue> before = Schedule();
    keys.Control = true;
    float s = StartX(t);
    Drag(s + 1, Mid(0), {s + 30, FinishX(t) + 300});
    EXPECT_EQ(t->ActMoment, t->Plan.Finish);
    EXPECT_GT(t->ReadAct().Start, 0);
    ExpectOneStepRestoring(before, image);
}

// A drag that leaves the chart sideways scrolls the range one line step per
// move: forward past the right edge, back left of the window.
TEST_F(GanttDragTest, ADragOutsideTheChartScrollsTheRange) {
    CTask* t = tasks[0];
    const float grab = (StartX(t) + FinishX(t)) / 2;
    RectF chartRect;
    chart->GetChartRect(chartRect);
    const float right = chartRect.X + chartRect.Width;
    struct Case {
        std::vector<float> moves;
        std::vector<int> scrolls;
    } cases[] = {
        {{grab + 10, grab + 40}, {}},
        {{grab + 10, right + 20}, {1}},
        {{right + 5, right + 30, grab}, {1, 1}},
        {{grab - 10, -5}, {0}},
        {{-1, -20, -40}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moves.size() << " moves to " << c.moves.back());
        view.Scrolls.clear();
        chart->MouseMove(grab, Mid(0), false);
        ASSERT_EQ(chart->DragMode, DragMove);
        chart->MouseDown(grab, Mid(0));
        chart->MouseMove(grab, Mid(0), true);
        for (float m : c.moves) chart->MouseMove(m, Mid(0), true);
        chart->MouseUp(c.moves.back(), Mid(0));
        EXPECT_EQ(view.Scrolls, c.scrolls);
        if (doc.UndoStack.size() > undoBefore) doc.Undo();
        Paint();
    }
    // Moving over the window without a button held scrolls nothing.
    view.Scrolls.clear();
    chart->MouseMove(right + 20, Mid(0), false);
    chart->MouseMove(-5, Mid(0), false);
    EXPECT_TRUE(view.Scrolls.empty());
}

TEST_F(GanttDragTest, ExceptionDaysMoveByWholeDays) {
    CCalendar* cal = doc.Calendars().GetCalendar(0);
    ASSERT_NE(cal, nullptr);
    cal->AddException(TIME::MakeTime(2026, 11, 10), TIME::MakeTime(2026, 11, 11), L"Inspection");
    part.DataType = DataType::Calendar;
    table.Objects = {cal};
    Paint();
    int index = -1;
    for (int i = 0; i < cal->GetExceptionCount(); ++i)
        if (cal->GetException(i).Name == L"Inspection") index = i;
    ASSERT_GE(index, 0);
    const std::vector<uint8_t> image = SettledImage();
    std::vector<TimeValue> before = Schedule();
    TimeValue s0 = cal->GetException(index).StartDate, f0 = cal->GetException(index).FinishDate;
    float s = chart->TimeToX(s0), f = chart->TimeToX(f0);
    float day = chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start);
    // Three days to the right in one move: more than the day's length.
    Drag((s + f) / 2, Mid(0), {(s + f) / 2 + 3 * day + 2});
    int moved = -1;
    for (int i = 0; i < cal->GetExceptionCount(); ++i)
        if (cal->GetException(i).Name == L"Inspection") moved = i;
    ASSERT_GE(moved, 0);
    EXPECT_EQ(cal->GetException(moved).StartDate, s0 + 3 * 86400);
    EXPECT_EQ(cal->GetException(moved).FinishDate, f0 + 3 * 86400);
    // The list stays sorted by start.
    for (int i = 1; i < cal->GetExceptionCount(); ++i)
        EXPECT_LE(cal->GetException(i - 1).StartDate, cal->GetException(i).StartDate);
    ExpectOneStepRestoring(before, image);
}

TEST_F(GanttDragTest, ASuppliesMarkDragsItsDateAndItsLeadInOneStep) {
    CTask* t = tasks[0];
    auto* supply = static_cast<CSupply*>(sample->Supplies.NewElement());
    supply->Id = 900;
    sample->Supplies.Add(supply);
    supply->Task = t;
    supply->TaskId = t->Id;
    supply->Lead = CPeriod(int64_t{16 * 3600});
    sample->CalcSupplies(t);
    ASSERT_GT(supply->Date, 0);
    part.DataType = DataType::Supply;
    table.Objects = {supply};
    table.Version++;
    Paint();
    // The step takes the whole list back, so the supply is found again by
    // its id after the undo.
    auto image = [&] {
        auto* s = static_cast<CSupply*>(sample->Supplies.FindById(900));
        return s ? std::vector<int64_t>{s->Date, s->Lead.Seconds} : std::vector<int64_t>{};
    };
    const std::vector<int64_t> before = image();
    const float x = chart->TimeToX(supply->Date);
    const float day = chart->TimeToX(supply->Date + 86400) - x;
    // A day (one work day) earlier: the lead before it grows by that.
    Drag(x, Mid(0), {x - day / 2, x - day});
    EXPECT_LT(supply->Date, before[0]);
    EXPECT_GT(supply->Lead.Seconds, before[1]);
    ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(image(), before);
}

TEST_F(GanttDragTest, AnEffortMovesWholeKeepingItsWorkInOneStep) {
    CTask* t = tasks[0];
    auto* e = static_cast<CEffort*>(sample->Efforts.NewElement());
    e->Id = 901;
    sample->Efforts.Add(e);
    e->Task = t;
    e->TaskId = t->Id;
    e->EarlyStart = t->Plan.Start;
    e->EarlyFinish = t->Plan.Finish;
    e->SetPlanDur(t->Plan.Dur);
    // The field catalogue says the duration may be edited, as a bound table's
    // would.
    sample->Efforts.InitFieldDefs(sample->Efforts.GetFieldCount());
    part.DataType = DataType::Effort;
    table.Objects = {e};
    table.Version++;
    Paint();
    auto image = [&] { return std::vector<TimeValue>{e->EarlyStart, e->EarlyFinish, e->PlanDur.Seconds}; };
    const std::vector<TimeValue> before = image();
    // The release's refresh runs the document's upkeep; the scheduling run
    // would plan this hand-made effort anew, and the drag is what is checked.
    ValueGuard<bool> noRun(doc.AutoCalc, false);
    const float s = chart->TimeToX(e->EarlyStart), f = chart->TimeToX(e->EarlyFinish);
    const float day = chart->TimeToX(e->EarlyStart + 7 * 86400) - s;
    ASSERT_TRUE(e->IsFieldEditable(26));
    chart->OnHover((s + f) / 2, Mid(0));
    ASSERT_EQ(chart->DragMode, DragMove);
    Drag((s + f) / 2, Mid(0), {(s + f) / 2 + day / 2, (s + f) / 2 + day});
    EXPECT_GT(e->EarlyStart, before[0]);
    CCalendar* cal = e->TaskCalendar();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->GetWorkTime(e->EarlyStart, e->EarlyFinish), before[2]) << "the working time stays";
    ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(image(), before);
}

TEST_F(GanttDragTest, TheDatesShowBesideAFrameWhileTheOptionsAskForThem) {
    CTask* t = tasks[0];
    const bool keep = ChartOptions().ShowDragDates;
    ChartOptions().ShowDragDates = true;
    // The task in view, for the pixels.
    view.Start = t->GetStart() - 2 * 86400;
    view.End = t->GetStart() + 18 * 86400;
    Paint();
    const float f = FinishX(t);
    // A working day's width on the chart (free time takes none): the move
    // must change the finish for the drag to begin.
    const float day = (f - chart->TimeToX(t->GetStart())) / static_cast<float>(t->GetDuration().Seconds / 28800.0);
    ASSERT_GT(day, 1.0f);
    chart->MouseMove(f - 2, Mid(0), false);
    chart->MouseDown(f - 2, Mid(0));
    chart->MouseMove(f - 2, Mid(0), true);
    chart->MouseMove(f + 2 * day, Mid(0), true);
    ASSERT_TRUE(chart->DragDatesShown);
    EXPECT_EQ(chart->DragDateFrom, t->GetStartConstraintTime());
    EXPECT_EQ(chart->DragDateTo, t->GetFinishConstraintTime());
    wxImage shown = Paint("gantt-drag-dates");
    // The frame's sides run over the chart's height, below the rows too.
    const int x1 = static_cast<int>(chart->TimeToX(chart->DragDateFrom));
    const int x2 = static_cast<int>(chart->TimeToX(chart->DragDateTo));
    constexpr uint32_t kFrame = 0xFFFA7805u;
    for (int y : {RowTop(2) + 5, Height - 60}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(NearColour(shown, x1, y, kFrame, 40));
        EXPECT_TRUE(NearColour(shown, x2, y, kFrame, 40));
        EXPECT_FALSE(NearColour(shown, (x1 + x2) / 2, y, kFrame, 40));
    }
    chart->MouseUp(f + 2 * day, Mid(0));
    EXPECT_FALSE(chart->DragDatesShown);
    wxImage gone = Paint();
    EXPECT_FALSE(NearColour(gone, x1, Height - 60, kFrame, 40));
    ChartOptions().ShowDragDates = keep;
}

TEST_F(GanttDragTest, TheMessageBarNamesWhatIsDraggedAndTheLegendOffersNoDrag) {
    struct Listener : IDocumentListener {
        std::wstring Text;
        void OnDocumentChanged(CVexoDoc&, const CChangeNotice& notice) override {
            if (notice.Kind == ChangeKind::Message) Text = notice.Text;
        }
    } listener;
    doc.Subscribe(&listener);
    CTask* t = tasks[0];
    const float f = FinishX(t);
    const float day = chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start);
    Drag(f - 2, Mid(0), {f + day, f + 2 * day});
    EXPECT_NE(listener.Text.find(t->Name), std::wstring::npos) << std::string(listener.Text.begin(), listener.Text.end());
    doc.Unsubscribe(&listener);
    // Over the element-info band below the chart: the arrow, and no mode.
    SetElementInfoShown(true);
    chart->MouseMove(f - 2, static_cast<float>(Height - 5), false);
    EXPECT_EQ(chart->DragMode, DragNone);
    EXPECT_EQ(chart->GetViewCursorId(), static_cast<int>(wxCURSOR_ARROW));
    chart->MouseMove(FinishX(t) - 2, Mid(0), false);
    EXPECT_EQ(chart->DragMode, DragFinish);
    SetElementInfoShown(false);
}

TEST_F(GanttDragTest, NothingMovesWithoutRights) {
    CTask* t = tasks[0];
    TimeValue start = t->GetStart();
    float s = StartX(t), f = FinishX(t);
    doc.ReadOnly = true;
    Drag((s + f) / 2, Mid(0), {f + 100});
    EXPECT_EQ(t->GetStart(), start);
    doc.ReadOnly = false;
    part.ReadOnly = true;
    chart->OnHover((s + f) / 2, Mid(0));
    EXPECT_EQ(chart->DragMode, DragNone);
    Drag((s + f) / 2, Mid(0), {f + 100});
    EXPECT_EQ(t->GetStart(), start);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
    // A press and release without a move changes nothing either.
    part.ReadOnly = false;
    Drag((s + f) / 2, Mid(0), {});
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
}

// Assignment rows of the sample: each of its tasks has one assignment.
class GanttAssignmentDragTest : public GanttDragTest {
protected:
    CRes* AssignmentOf(CTask* t) {
        CRes* found = nullptr;
        t->ForEachAssignment([&](CRes* r) {
            if (!found) found = r;
        });
        return found;
    }
    void ShowAssignments(std::initializer_list<CRes*> rows) {
        part.DataType = DataType::Assignment;
        table.Objects.assign(rows.begin(), rows.end());
        table.Version++;
        Paint();
    }
    float AStart(CRes* a) { return chart->TimeToX(a->GetStart()); }
    float AFinish(CRes* a) { return chart->TimeToX(a->GetFinish()); }
    float Day() { return chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start); }
    // The calendar the drags count working time in: the site calendar, with
    // its holidays.
    CCalendar& Cal(CBaseData* e) { return *chart->CalendarOf(e); }
};

TEST_F(GanttAssignmentDragTest, HoverOffersTheDragsOfTheAmountMode) {
    CRes* a = AssignmentOf(tasks[0]);
    ASSERT_NE(a, nullptr);
    a->Plan.Dur = 16 * 3600;
    a->Plan.Start = tasks[0]->Plan.Start;
    a->Plan.Finish = Cal(a).AddWorkTime(a->Plan.Start, a->Plan.Dur);
    ShowAssignments({a});
    FakeViewPart upper;
    struct Case {
        int mode;
        bool zeroDuration;
        bool linked;
        float where;  // 0.1 start third, 0.5 middle, 0.9 finish third
        int drag;
    } cases[] = {
        {AmountMode::TasksStart, false, false, 0.1f, DragStart},
        {AmountMode::TasksStart, false, false, 0.9f, DragFinish},
        {AmountMode::TasksStart, false, false, 0.5f, DragNone},
        {AmountMode::TasksStart, false, true, 0.5f, DragMove},
        {AmountMode::TasksEnd, false, false, 0.1f, DragStart},
        {AmountMode::TasksEnd, false, false, 0.5f, DragVertical},
        {AmountMode::TasksEnd, false, false, 0.9f, DragNone},
        {AmountMode::NoDur, false, false, 0.1f, DragNone},
        {AmountMode::TasksDur, false, false, 0.9f, DragNone},
        {AmountMode::TasksDur, false, true, 0.5f, DragVertical},
        {AmountMode::TasksDur, true, false, 0.1f, DragMove},
        {AmountMode::NoAdjust, false, false, 0.1f, DragStart},
    };
    const TimeValue s0 = a->Plan.Start, f0 = a->Plan.Finish;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " at " << k.where << (k.linked ? " linked" : ""));
        a->CalcDur = k.mode;
        a->Plan.Dur = k.zeroDuration ? 0 : 16 * 3600;
        a->Plan.Start = s0;
        a->Plan.Finish = k.zeroDuration ? s0 : f0;
        part.Master = k.linked ? &upper : nullptr;
        const float s = AStart(a), f = AFinish(a);
        chart->OnHover(k.zeroDuration ? s : s + (f - s) * k.where, Mid(0));
        EXPECT_EQ(chart->DragMode, k.drag);
    }
    part.Master = nullptr;
}

TEST_F(GanttAssignmentDragTest, AnEndingAssignmentsStartEdgeKeepsItsFinish) {
    CTask* t = tasks[0];
    CRes* a = AssignmentOf(t);
    ASSERT_NE(a, nullptr);
    // A second assignment holds the task's three days, so that the one that
    // ends with the task is the shorter.
    auto* crew = static_cast<CRes*>(sample->Assignments.NewElement());
    crew->Code = crew->Name = L"CAR2";
    sample->Assignments.Add(crew);
    t->AttachAssignment(crew);
    crew->CalcDur = AmountMode::TasksStart;
    crew->Recalc(CPeriod(int64_t{24 * 3600}), true);
    a->CalcDur = AmountMode::TasksEnd;
    a->Recalc(CPeriod(int64_t{16 * 3600}), true);
    doc.RecalcAll();
    ASSERT_EQ(a->Plan.Finish, t->Plan.Finish);
    ASSERT_EQ(a->Plan.Dur, 16 * 3600);
    ShowAssignments({a});
    // The assignment's dates, duration, lead and hours, and every task's
    // schedule.
    auto image = [&] {
        std::vector<TimeValue> v = Schedule();
        for (CRes* r : {a, crew})
            for (TimeValue x : {r->Plan.Start, r->Plan.Finish, static_cast<TimeValue>(r->Plan.Dur), r->Lead.Seconds,
                                static_cast<TimeValue>(r->Plan.Hour * 1000)})
                v.push_back(x);
        return v;
    };
    const std::vector<uint8_t> stored = SettledImage();
    const std::vector<TimeValue> before = image();
    undoBefore = doc.UndoStack.size();
    const TimeValue finish = a->Plan.Finish;
    const float s = AStart(a);
    chart->OnHover(s + 2, Mid(0));
    ASSERT_EQ(chart->DragMode, DragStart);
    // Half a day later, then a whole day: eight working hours less.
    Drag(s + 2, Mid(0), {s + Day() / 2, s + Day()});
    EXPECT_EQ(a->Plan.Finish, finish);
    EXPECT_EQ(a->Plan.Dur, 8 * 3600);
    EXPECT_EQ(Cal(a).GetWorkTime(a->Plan.Start, a->Plan.Finish), 8 * 3600);
    ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(image(), before) << "undo does not give the assignment and the schedule back";
    ExpectImage(stored);
}

TEST_F(GanttAssignmentDragTest, AMoveStopsAtTheTasksStartAndCarriesItsLead) {
    CTask* t = tasks[1];
    CRes* a = AssignmentOf(t);
    ASSERT_NE(a, nullptr);
    FakeViewPart upper;
    part.Master = &upper;
    a->CalcDur = AmountMode::TasksStart;
    a->Plan.Dur = 8 * 3600;
    a->Lead = CPeriod(int64_t{0});
    a->Plan.Start = t->Plan.Start;
    a->Plan.Finish = Cal(a).AddWorkTime(a->Plan.Start, a->Plan.Dur);
    ShowAssignments({a});
    // The release's refresh runs the document's upkeep; the scheduling run
    // would plan this hand-set assignment anew, and the drag is what is
    // checked.
    ValueGuard<bool> noRun(doc.AutoCalc, false);
    struct Case {
        float days;
        int64_t lead;  // working hours after the drop
    } cases[] = {{-3, 0}, {2, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.days);
        undoBefore = doc.UndoStack.size();
        const float mid = (AStart(a) + AFinish(a)) / 2;
        chart->OnHover(mid, Mid(0));
        ASSERT_EQ(chart->DragMode, DragMove);
        Drag(mid, Mid(0), {mid + k.days * Day() / 3, mid + k.days * Day()});
        EXPECT_EQ(a->Lead.Seconds, k.lead * 3600);
        EXPECT_EQ(Cal(a).GetWorkTime(t->GetStart(), a->Plan.Start), a->Lead.Seconds);
        EXPECT_EQ(Cal(a).GetWorkTime(a->Plan.Start, a->Plan.Finish), 8 * 3600) << "the duration stays";
        EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
        Paint();
    }
    part.Master = nullptr;
}

// An effort of the sample's first task, laid out in two splits. The task's
// crew follows the task here: a crew that sets the task's duration holds the
// task to its own span, and the run fits the efforts into it.
class GanttEffortSplitTest : public GanttDragTest {
protected:
    void SetUp() override {
        GanttDragTest::SetUp();
        CTask* t = tasks[0];
        t->ForEachAssignment([](CRes* r) { r->CalcDur = AmountMode::TasksDur; });
        effort = static_cast<CEffort*>(sample->Efforts.NewElement());
        effort->Id = 902;
        sample->Efforts.Add(effort);
        effort->AttachToTask(t);
        sample->Efforts.InitFieldDefs(sample->Efforts.GetFieldCount());
        // Summed into its task, as the document holds it after a run.
        doc.RecalcAll();
        part.DataType = DataType::Effort;
        table.Objects = {effort};
        table.Version++;
        Paint();
        undoBefore = doc.UndoStack.size();
    }
    float X(TimeValue t) { return chart->TimeToX(t); }
    // The splits as text, for failure messages.
    std::string Splits() {
        std::string text;
        for (const CEffortSplit& sp : effort->Splits)
            text += std::to_string(sp.Start) + ".." + std::to_string(sp.Finish) + " (" + std::to_string(sp.GetWork()) +
                    ", " + std::to_string(sp.GetOffset()) + ") ";
        return text;
    }
    float Day() { return chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start); }
    CEffort* effort = nullptr;
};

TEST_F(GanttEffortSplitTest, ACtrlPressCutsTheSplitAndTheDropMergesItAgain) {
    ASSERT_EQ(effort->GetSplitCount(), 1);
    const int64_t work = effort->GetSplit(0).GetWork();
    ASSERT_EQ(work, 24 * 3600);
    const std::vector<uint8_t> before = ModelImage(doc);
    const float s = X(effort->GetSplit(0).Start), f = X(effort->GetSplit(0).Finish);
    // Ctrl in the middle third: the split is cut there and the press drags
    // the second part, which is moved two days right and released.
    keys.Control = true;
    const float cut = s + (f - s) / 2;
    chart->OnHover(cut, Mid(0));
    ASSERT_EQ(chart->DragMode, DragSplit);
    ASSERT_EQ(chart->GetViewCursorId(), GanttCursorId(GanttCursor::Plus));
    chart->MouseDown(cut, Mid(0));
    keys.Control = false;
    ASSERT_EQ(effort->GetSplitCount(), 2);
    EXPECT_EQ(chart->DragEffortSplit, 1);
    EXPECT_EQ(chart->DragMode, DragMove);
    EXPECT_EQ(effort->GetSplit(0).GetWork() + effort->GetSplit(1).GetWork(), work);
    chart->MouseMove(cut, Mid(0), true);
    chart->MouseMove(cut + Day(), Mid(0), true);
    chart->MouseMove(cut + 2 * Day(), Mid(0), true);
    chart->MouseUp(cut + 2 * Day(), Mid(0));
    ASSERT_EQ(effort->GetSplitCount(), 2) << "apart, the two parts stay two";
    EXPECT_GT(effort->GetSplit(1).Start, effort->GetSplit(0).Finish);
    EXPECT_EQ(effort->GetSplit(0).GetWork() + effort->GetSplit(1).GetWork(), work);
    ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1) << "the cut and the move are one step";

    // Dragged back half over the first: they merge into one split with the
    // work of both.
    const float s1 = X(effort->GetSplit(1).Start), f1 = X(effort->GetSplit(1).Finish);
    const float grab = (s1 + f1) / 2;
    chart->OnHover(grab, Mid(0));
    ASSERT_EQ(chart->DragMode, DragMove);
    ASSERT_EQ(chart->DragEffortSplit, 1);
    Drag(grab, Mid(0), {grab - Day(), grab - 3.5f * Day()});
    ASSERT_EQ(effort->GetSplitCount(), 1) << Splits();
    EXPECT_EQ(effort->GetSplit(0).GetWork(), work);
    EXPECT_EQ(effort->GetSplit(0).Start, tasks[0]->GetStart());
    ASSERT_EQ(doc.UndoStack.size(), undoBefore + 2);
    // Both gestures undone: the document as it was.
    ASSERT_EQ(doc.Undo(2), 2);
    EXPECT_TRUE(ModelImage(doc) == before) << "undo does not give the document before the drags back";
}

TEST_F(GanttEffortSplitTest, ASplitDroppedOverAWholeOneTakesItInAsItStands) {
    // Three splits of a day each: the last is dragged wide over the middle
    // one by its start edge.
    CCalendar* cal = effort->TaskCalendar();
    ASSERT_NE(cal, nullptr);
    const TimeValue s0 = effort->EarlyStart;
    effort->Splits.clear();
    for (int i = 0; i < 3; ++i) {
        CEffortSplit sp;
        sp.SetOffset(int64_t{i} * 2 * 8 * 3600);
        sp.SetWork(int64_t{8} * 3600);
        effort->AddSplit(sp);
    }
    effort->RecalcDates(false);
    ASSERT_EQ(effort->GetSplitCount(), 3);
    Paint();
    const TimeValue middleStart = effort->GetSplit(1).Start;
    const float s2 = X(effort->GetSplit(2).Start);
    chart->OnHover(s2 + 1, Mid(0));
    ASSERT_EQ(chart->DragMode, DragStart);
    ASSERT_EQ(chart->DragEffortSplit, 2);
    // The start edge pulled back past the middle split's start.
    Drag(s2 + 1, Mid(0), {s2 - Day(), X(middleStart) - Day() / 4});
    ASSERT_EQ(effort->GetSplitCount(), 2);
    EXPECT_EQ(effort->GetSplit(0).Start, s0);
    const CEffortSplit& last = effort->GetSplit(1);
    EXPECT_LE(last.Start, middleStart);
    EXPECT_EQ(last.Finish, cal->AddWorkTime(s0, 5 * 8 * 3600)) << "the dragged split keeps its finish";
    ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1);
}

TEST(GanttCursors, HotSpotsWhereThePicturesPoint) {
    struct Case {
        GanttCursor cursor;
        int x, y;
    } cases[] = {{GanttCursor::Hand, 14, 7},
                 {GanttCursor::Link, 15, 15},
                 {GanttCursor::BrokenLink, 16, 15},
                 {GanttCursor::Plus, 16, 14},
                 {GanttCursor::Progress, 0, 4}};
    std::vector<int> ids;
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.cursor));
        wxImage img = GanttCursorImage(k.cursor);
        ASSERT_EQ(img.GetWidth(), 32);
        ASSERT_EQ(img.GetHeight(), 32);
        EXPECT_EQ(img.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), k.x);
        EXPECT_EQ(img.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), k.y);
        // The hot spot lies on the drawn picture or right beside it, never
        // far out in the transparent ground.
        bool near = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int px = k.x + dx, py = k.y + dy;
                if (px >= 0 && py >= 0 && px < 32 && py < 32 && !img.IsTransparent(px, py)) near = true;
            }
        EXPECT_TRUE(near);
        ids.push_back(GanttCursorId(k.cursor));
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

// A bar dragged up or down in a view whose rows are groups joins the group
// of the row under the mouse: a task another task pool's code, an
// assignment another resource's; its own row and option 85 change nothing.
TEST_F(GanttDragTest, ABarDraggedOntoAnotherGroupsRowJoinsThatGroup) {
    struct Case {
        const char* what;
        int type;
        bool option85;
        bool moves;
    };
    const Case cases[] = {
        {"a task onto another pool's row", DataType::TaskPool, false, true},
        {"an assignment onto another resource's row", DataType::Resource, false, true},
        {"option 85 keeps the task in its pool", DataType::TaskPool, true, false},
    };
    CTask* t = tasks[0];
    CRes* a = t->GetFirstRes();
    ASSERT_TRUE(a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.ClearUndoStack();
        undoBefore = doc.UndoStack.size();
        const bool pools = c.type == DataType::TaskPool;
        CBaseArray& groups = pools ? static_cast<CBaseArray&>(doc.TaskPools()) : doc.ResourcePools();
        // The row of the task's own group first, another group below it.
        std::wstring own = pools ? t->Code : a->Code;
        CBaseData* first = nullptr;
        CBaseData* second = nullptr;
        for (CBaseData* g : groups) {
            std::wstring code;
            g->GetFieldText(pools ? 14 : 10, code);
            if (code == own) first = g;
            else if (!second) second = g;
        }
        ASSERT_TRUE(first && second);
        std::wstring target;
        second->GetFieldText(pools ? 14 : 10, target);
        part.DataType = c.type;
        chart->Data.SeparateBars = 0;
        table.Objects = {first, second};
        Options().Option85 = c.option85;
        Paint();
        const std::vector<uint8_t> image = SettledImage();
        const std::vector<TimeValue> before = Schedule();
        const float x = (StartX(t) + FinishX(t)) / 2;
        chart->MouseMove(x, Mid(0), false);
        chart->MouseDown(x, Mid(0));
        chart->MouseMove(x, Mid(0), true);
        chart->MouseMove(x, Mid(0) + 6, true);
        chart->MouseMove(x, Mid(1), true);
        chart->MouseUp(x, Mid(1));
        Options().Option85 = false;
        std::wstring now;
        if (pools) t->GetFieldText(13, now);
        else a->GetFieldText(11, now);
        if (!c.moves) {
            EXPECT_EQ(now, own);
            EXPECT_EQ(doc.UndoStack.size(), undoBefore);
            continue;
        }
        EXPECT_EQ(now, target);
        ExpectOneStepRestoring(before, image);
    }
}

}  // namespace

namespace {

TEST_F(GanttDragTest, TheDocumentKnowsADragWhileItMovesElements) {
    CTask* t = tasks[0];
    const float s = StartX(t), f = FinishX(t);
    const float x = (s + f) / 2, y = Mid(0);
    EXPECT_FALSE(doc.DragInProgress);
    chart->MouseMove(x, y, false);
    chart->MouseDown(x, y);
    chart->MouseMove(x, y, true);
    chart->MouseMove(x + 40, y, true);
    EXPECT_TRUE(doc.DragInProgress) << "while the bar moves";
    chart->MouseUp(x + 40, y);
    EXPECT_FALSE(doc.DragInProgress) << "after the release";
    // The hover element is forgotten on request.
    chart->OnHover(x, y);
    chart->ClearHoverMark();
    EXPECT_EQ(chart->HoverElement(), nullptr);
}

}  // namespace
