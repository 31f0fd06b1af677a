// Ctrl-presses in a task chart: a task split at the clicked time, a
// sub-task started there, each one step that undo takes back whole.
#include <gtest/gtest.h>

#include <cstdlib>

#include "GanttDragFixture.h"
#include "model/records/EditCommit.h"
#include "model/schedule/places/Place.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/resources/Res.h"
#include "model/schedule/resources/ResourcePoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "platform/Resources.h"
#include "views/grid/GridHosts.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class GanttCreateTest : public GanttDragTest {
protected:
    CLink* LinkOf(CTask* pred, CTask* succ) {
        for (CBaseData* d : sample->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred == pred && l->Succ == succ) return l;
        }
        return nullptr;
    }
    CLink* LinkInto(CTask* succ) {
        for (CBaseData* d : sample->Links)
            if (static_cast<CLink*>(d)->Succ == succ) return static_cast<CLink*>(d);
        return nullptr;
    }
    // Hover and press with the keys of the case; the keys are let go.
    void CtrlPress(float x, float y, bool alt) {
        keys.Control = true;
        keys.Alt = alt;
        chart->MouseMove(x, y, false);
        // Over every place a Ctrl-press creates or cuts, the plus sign.
        EXPECT_EQ(chart->GetViewCursorId(), GanttCursorId(GanttCursor::Plus));
        chart->MouseDown(x, y);
        keys.Control = keys.Alt = false;
    }
    // The table's new rows painted, with an empty undo list.
    void ShowNewRows() {
        table.Version++;
        Paint();
        doc.ClearUndoStack();
        undoBefore = 0;
    }
    // The drag a press goes on as: two days to the right, then let go.
    void DragTwoDaysOn(float x, float y) {
        chart->MouseMove(x, y, true);
        chart->MouseMove(x + Day(), y, true);
        chart->MouseMove(x + 2 * Day(), y, true);
        chart->MouseUp(x + 2 * Day(), y);
    }
    float Day() { return chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start); }
    size_t Row(CTask* t) { return static_cast<size_t>(std::find(tasks.begin(), tasks.end(), t) - tasks.begin()); }
    int64_t Work(CTask* t, TimeValue from, TimeValue to) { return chart->CalendarOf(t)->GetWorkTime(from, to); }
};

// The cases of one task of several working days with a predecessor: Ctrl
// on its bar splits it at the click (Alt links the pieces instead of fixing
// the second's start); Ctrl past its bar adds a sub-task starting there,
// whose finish the drag then sets.
TEST_F(GanttCreateTest, ACtrlPressSplitsATaskOrAddsASubTaskInOneStep) {
    struct Case {
        const char* name;
        bool onBar, alt;
        int mode;  // the drag the press goes on as
    } cases[] = {
        {"split", true, false, DragMove},
        {"split, Alt: linked", true, true, DragNone},
        {"sub-task", false, false, DragFinish},
        {"sub-task, Alt: linked", false, true, DragFinish},
    };
    CTask* e = nullptr;
    for (CTask* t : tasks)
        if (LinkInto(t) && t->GetDuration().Seconds >= 3 * 8 * 3600) e = t;
    ASSERT_NE(e, nullptr) << "the sample has a linked task of three days or more";
    // Without amount the pieces share the duration exactly (an amount's
    // share gives it to the second).
    e->Plan.Amount = 0;
    const size_t row = Row(e);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.ClearUndoStack();
        undoBefore = 0;
        const std::vector<uint8_t> image = SettledImage();
        const std::vector<TimeValue> before = Schedule();
        const int tasksBefore = sample->Tasks.GetSize();
        CLink* in = LinkInto(e);
        ASSERT_NE(in, nullptr);
        const int64_t D = e->GetDuration().Seconds;
        const TimeValue start = e->GetStart();
        const float y = Mid(static_cast<int>(row));
        // On the bar: a working day and a half in; beside it: two days past
        // its finish.
        const float x = c.onBar ? chart->TimeToX(chart->CalendarOf(e)->AddWorkTime(start, 12 * 3600))
                                : FinishX(e) + 2 * Day();
        const TimeValue at = chart->SnapTime(chart->XToTime(x), chart->CalendarOf(e), false);
        CtrlPress(x, y, c.alt);
        EXPECT_EQ(chart->DragMode, c.mode);
        CTask* first = e->GetFirstChildTask();
        ASSERT_NE(first, nullptr) << "the task became a summary";
        auto* second = static_cast<CTask*>(first->Next);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->Parent, e);
        EXPECT_EQ(sample->Tasks.GetSize(), tasksBefore + 2);
        EXPECT_EQ(second->Name, e->Name);
        EXPECT_EQ(in->Succ, first) << "the task's links attach to the first piece";
        EXPECT_TRUE(e->IsCollapsed) << "the pieces are drawn in the task's row";
        if (c.onBar) {
            EXPECT_EQ(first->GetDuration().Seconds, Work(e, start, at)) << "the first piece ends at the click";
            EXPECT_EQ(first->GetDuration().Seconds + second->GetDuration().Seconds, D);
            EXPECT_EQ(chart->SplitJustCreated, !c.alt);
        } else {
            EXPECT_EQ(first->GetDuration().Seconds, D) << "a sub-task copies the task whole";
            EXPECT_EQ(second->GetDuration().Seconds, D);
        }
        if (c.alt) {
            CLink* joined = LinkOf(first, second);
            ASSERT_NE(joined, nullptr);
            EXPECT_EQ(joined->Type, LinkType::FinishStart);
            EXPECT_EQ(second->MustStart, 0);
            EXPECT_EQ(chart->Data.ShowLinks, 1);
        } else {
            EXPECT_EQ(LinkOf(first, second), nullptr);
            EXPECT_EQ(second->MustStart, at) << "the new piece starts at the click";
        }
        if (c.mode != DragNone) {
            EXPECT_EQ(chart->CurrentObject, second);
        }
        // The drag that the press goes on as, two days to the right.
        const TimeValue secondStart = second->MustStart, secondFinish = second->GetFinishConstraintTime();
        DragTwoDaysOn(x, y);
        Settle();
        if (c.mode == DragMove) {
            EXPECT_GT(second->MustStart, secondStart) << "the second piece follows the mouse";
        }
        if (c.mode == DragFinish) {
            // The finish goes where the mouse let go, to the day.
            const TimeValue finish = second->GetFinishConstraintTime();
            EXPECT_NE(finish, secondFinish);
            EXPECT_LE(std::llabs(finish - chart->XToTime(x + 2 * Day())), 86400);
        }
        ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1) << "the press and its drag are one step";
        EXPECT_EQ(doc.UndoCaptions().back(), LoadResString(882));
        ExpectOneStepRestoring(before, image);
        EXPECT_EQ(e->GetFirstChildTask(), nullptr);
        EXPECT_EQ(LinkInto(e), in) << "undo gives the link back to the task";
        EXPECT_EQ(sample->Tasks.GetSize(), tasksBefore);
    }
}

// A split task's piece cut again: the rest follows it under the same
// summary, the other piece unchanged.
TEST_F(GanttCreateTest, ACtrlPressOnAPieceCutsItAndInsertsTheRestAfterIt) {
    CTask* e = tasks[1];
    e->Plan.Amount = 0;
    e->SetDuration(CPeriod(5 * 8 * 3600), true, true);
    doc.SetRecalcFlag();
    Settle();
    Paint();
    const float y = Mid(static_cast<int>(Row(e)));
    CCalendar* cal = chart->CalendarOf(e);
    CtrlPress(chart->TimeToX(cal->AddWorkTime(e->GetStart(), 12 * 3600)), y, false);
    chart->MouseUp(0, y);
    Settle();
    Paint();
    CTask* first = e->GetFirstChildTask();
    ASSERT_NE(first, nullptr);
    auto* last = static_cast<CTask*>(first->Next);
    const int64_t lastWork = last->GetDuration().Seconds;
    ASSERT_GE(lastWork, 2 * 8 * 3600);
    SettledImage();
    const std::vector<TimeValue> before = Schedule();
    undoBefore = doc.UndoStack.size();
    // A day into the second piece.
    const float x = chart->TimeToX(cal->AddWorkTime(last->GetStart(), 12 * 3600));
    const TimeValue at = chart->SnapTime(chart->XToTime(x), cal, false);
    CtrlPress(x, y, false);
    chart->MouseUp(x, y);
    Settle();
    auto* rest = static_cast<CTask*>(last->Next);
    ASSERT_NE(rest, nullptr) << "the rest follows the cut piece";
    EXPECT_EQ(rest->Parent, e);
    EXPECT_EQ(first->Next, last) << "the first piece stays first";
    EXPECT_EQ(last->GetDuration().Seconds, Work(last, last->GetStart(), at));
    EXPECT_EQ(last->GetDuration().Seconds + rest->GetDuration().Seconds, lastWork);
    EXPECT_EQ(rest->MustStart, at);
    ASSERT_EQ(doc.UndoStack.size(), undoBefore + 1);
    ASSERT_EQ(doc.Undo(), 1);
    Settle();
    EXPECT_TRUE(Schedule() == before) << "undo gives the schedule back";
    EXPECT_EQ(last->Next, nullptr);
    EXPECT_EQ(last->GetDuration().Seconds, lastWork);
}

// Ctrl in a calendar row: an exception day at the click, named by the
// general text, whose finish the drag carries on; one step.
TEST_F(GanttCreateTest, ACtrlPressInACalendarRowMakesAnExceptionDayTheDragStretches) {
    CCalendar* cal = doc.Calendars().GetCalendar(0);
    ASSERT_NE(cal, nullptr);
    part.DataType = DataType::Calendar;
    table.Objects = {cal};
    ShowNewRows();
    const std::vector<uint8_t> image = SettledImage();
    const std::vector<TimeValue> before = Schedule();
    const int count = cal->GetExceptionCount();
    const TimeValue day = TIME::MakeTime(2026, 11, 11);
    ASSERT_LT(cal->FindException(day + 43200), 0) << "no exception on the day yet";
    const float x = chart->TimeToX(day + 43200);
    CtrlPress(x, Mid(0), false);
    EXPECT_EQ(chart->DragMode, DragFinish);
    ASSERT_EQ(cal->GetExceptionCount(), count + 1);
    const int made = cal->FindException(day + 43200);
    ASSERT_GE(made, 0);
    EXPECT_EQ(cal->GetException(made).Name, LoadResString(714));
    EXPECT_EQ(cal->GetException(made).StartDate, day);
    EXPECT_EQ(cal->GetException(made).FinishDate, day + 86399);
    EXPECT_EQ(chart->CurrentObject, &cal->GetException(made)) << "the new day is current, found by its start";
    // Two days on: the finish follows.
    DragTwoDaysOn(x, Mid(0));
    const int stretched = cal->FindException(day + 43200);
    ASSERT_GE(stretched, 0);
    EXPECT_EQ(cal->GetException(stretched).StartDate, day);
    EXPECT_GE(cal->GetException(stretched).FinishDate, day + 2 * 86400) << "the drag stretches the new day";
    EXPECT_EQ(doc.UndoCaptions().size(), 1u) << "the new day and its drag are one step";
    ExpectOneStepRestoring(before, image);
}

// Ctrl on a task the part does not let be edited, or in a read-only
// document, creates nothing and leaves no step.
TEST_F(GanttCreateTest, NothingIsCreatedWithoutRights) {
    CTask* e = tasks[0];
    const std::vector<uint8_t> image = ModelImage(doc);
    const float x = (StartX(e) + FinishX(e)) / 2;
    doc.ReadOnly = true;
    CtrlPress(x, Mid(0), false);
    chart->MouseUp(x, Mid(0));
    doc.ReadOnly = false;
    e->Flags |= 4;
    CtrlPress(x, Mid(0), false);
    chart->MouseUp(x, Mid(0));
    e->Flags &= ~4;
    EXPECT_EQ(e->GetFirstChildTask(), nullptr);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
    EXPECT_TRUE(ModelImage(doc) == image);
}

// The creation branches of the other rows, each one step with the drag
// that follows, and undone whole: a task for the selected resources; a
// chain of tasks on the places selected in the master part; a project's
// start pinned at the click; a new element in an empty row.
TEST_F(GanttCreateTest, CtrlPressesInResourcePlaceProjectAndEmptyRowsAreOneStepEach) {
    FakeViewPart master;
    master.Doc = &doc;
    master.DataType = DataType::Place;
    CPlaceArray& places = doc.GetPlaceArray();
    std::vector<CBaseData*> floors;
    for (int i = 0; i < places.GetSize() && floors.size() < 3; ++i)
        if (static_cast<CPlace*>(places.GetAt(i))->Parent) floors.push_back(places.GetAt(i));
    ASSERT_EQ(floors.size(), 3u);
    CBaseData* none = nullptr;
    struct NoInserts : IGridViewPart {
        CVexoDoc* Doc = nullptr;
        CVexoDoc* GetPartDocument() override { return Doc; }
        int GetPartDataType() override { return DataType::Project; }
        bool CanInsertElement() override { return false; }
    } noInserts;
    noInserts.Doc = &doc;
    struct Case {
        const char* name;
        int type;
        int row;  // the pressed row
    } cases[] = {{"resources", DataType::Resource, 0},
                 {"places", DataType::TaskPool, 1},
                 {"project", DataType::Project, 0},
                 {"empty row", DataType::Task, 1},
                 {"the empty row after the last", DataType::Task, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        part.DataType = c.type;
        part.Master = nullptr;
        part.Insert = nullptr;
        part.Grid = nullptr;
        table.Selected.clear();
        if (c.type == DataType::Resource) {
            table.Objects = {doc.ResourcePools().GetAt(0), doc.ResourcePools().GetAt(1), doc.ResourcePools().GetAt(2)};
            // The first and the last selected, the pressed one among them.
            table.Selected = {true, false, true};
        } else if (c.type == DataType::TaskPool) {
            table.Objects = {doc.TaskPools().GetAt(0), doc.TaskPools().GetAt(1)};
            part.Master = &master;
            master.Selection = floors;
        } else if (c.type == DataType::Project) {
            table.Objects = {sample};
            // A project part never inserts; pinning its start is no insert.
            part.Grid = &noInserts;
        } else {
            if (c.row == 2) table.Objects = {tasks[0], tasks[1]};
            else table.Objects = {tasks[0], none, tasks[1]};
            // The part's insertion: a task at the end, in its own commit that
            // joins the press's.
            part.Insert = [&](int at) -> CBaseData* {
                EXPECT_EQ(at, c.row) << "the pressed row";
                CEditCommit commit(&doc);
                commit.Object(sample);
                auto* t = static_cast<CTask*>(sample->Tasks.NewElement());
                sample->Tasks.AppendRoot(t);
                sample->Tasks.RenumberOutline();
                commit.Push(544);
                return t;
            };
        }
        ShowNewRows();
        const std::vector<uint8_t> image = SettledImage();
        const std::vector<TimeValue> before = Schedule();
        const int tasksBefore = sample->Tasks.GetSize();
        const int linksBefore = sample->Links.GetSize();
        const TimeValue summaryStart = sample->GetSummaryTask()->MustStart;
        const float y = Mid(c.row);
        const float x = chart->TimeToX(TIME::MakeTime(2026, 11, 10, 12));
        CtrlPress(x, y, false);
        auto* made = dynamic_cast<CTask*>(chart->CurrentObject);
        switch (c.type) {
            case DataType::Resource: {
                ASSERT_EQ(sample->Tasks.GetSize(), tasksBefore + 1);
                ASSERT_NE(made, nullptr);
                EXPECT_EQ(made->MustStart, chart->XToTime(x)) << "the task starts at the unsnapped click";
                EXPECT_EQ(made->CountAssignments(), 2) << "one assignment per selected resource";
                std::vector<std::wstring> codes;
                made->ForEachAssignment([&](CRes* r) {
                    std::wstring code;
                    r->GetFieldText(11, code);
                    codes.push_back(code);
                });
                EXPECT_EQ(codes, (std::vector<std::wstring>{L"CAR", L"CRN"}));
                EXPECT_EQ(chart->DragMode, DragFinish);
                break;
            }
            case DataType::TaskPool: {
                ASSERT_EQ(sample->Tasks.GetSize(), tasksBefore + 3) << "a task on every selected place";
                ASSERT_EQ(sample->Links.GetSize(), linksBefore + 2) << "chained finish to start";
                std::vector<CTask*> chain;
                for (int i = tasksBefore; i < sample->Tasks.GetSize(); ++i)
                    chain.push_back(static_cast<CTask*>(sample->Tasks.GetAt(i)));
                EXPECT_EQ(made, chain.back());
                EXPECT_EQ(chain[0]->GetPlace(), floors[2]) << "from the last place to the first";
                EXPECT_EQ(chain[2]->GetPlace(), floors[0]);
                EXPECT_EQ(chain[0]->MustStart, chart->XToTime(x));
                for (size_t i = 0; i < chain.size(); ++i) {
                    std::wstring code;
                    chain[i]->GetFieldText(13, code);
                    EXPECT_EQ(code, L"RE") << "the clicked pool";
                    if (i > 0) {
                        EXPECT_EQ(chain[i]->MustStart, 0);
                        EXPECT_NE(LinkOf(chain[i - 1], chain[i]), nullptr);
                    }
                }
                break;
            }
            case DataType::Project:
                EXPECT_EQ(sample->Tasks.GetSize(), tasksBefore);
                EXPECT_EQ(sample->GetSummaryTask()->MustStart,
                          chart->SnapTime(chart->XToTime(x), chart->CalendarOf(sample->GetSummaryTask()), false));
                EXPECT_NE(sample->GetSummaryTask()->MustStart, summaryStart);
                EXPECT_EQ(chart->CurrentObject, sample);
                break;
            default:
                ASSERT_EQ(sample->Tasks.GetSize(), tasksBefore + 1);
                ASSERT_NE(made, nullptr);
                EXPECT_EQ(made->GetDuration().Seconds, 28800) << "eight working hours";
                EXPECT_EQ(made->MustStart, chart->XToTime(x));
                EXPECT_EQ(chart->DragMode, DragFinish);
                break;
        }
        // The drag goes on two days to the right.
        DragTwoDaysOn(x, y);
        Settle();
        if (c.type == DataType::TaskPool) {
            // The drag gives every new task the dragged duration.
            const int64_t d = static_cast<CTask*>(sample->Tasks.GetAt(tasksBefore + 2))->GetDuration().Seconds;
            EXPECT_GT(d, 0);
            for (int i = tasksBefore; i < tasksBefore + 2; ++i)
                EXPECT_EQ(static_cast<CTask*>(sample->Tasks.GetAt(i))->GetDuration().Seconds, d);
        }
        if (c.type == DataType::Resource || c.type == DataType::Task) {
            auto* t = static_cast<CTask*>(sample->Tasks.GetAt(sample->Tasks.GetSize() - 1));
            EXPECT_GT(t->GetFinishConstraintTime(), t->GetStartConstraintTime()) << "the drag set its finish";
        }
        EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1) << "the press and its drag are one step";
        ExpectOneStepRestoring(before, image);
        EXPECT_EQ(sample->Tasks.GetSize(), tasksBefore);
        EXPECT_EQ(sample->Links.GetSize(), linksBefore);
    }
    // An insertion that makes nothing leaves nothing either.
    part.DataType = DataType::Task;
    part.Insert = [](int) -> CBaseData* { return nullptr; };
    table.Objects = {tasks[0], none};
    table.Version++;
    Paint();
    const size_t steps = doc.UndoStack.size();
    CtrlPress(chart->TimeToX(TIME::MakeTime(2026, 11, 10, 12)), Mid(1), false);
    chart->MouseUp(chart->TimeToX(TIME::MakeTime(2026, 11, 10, 12)), Mid(1));
    EXPECT_EQ(doc.UndoStack.size(), steps);
    EXPECT_EQ(chart->DragMode, DragNone);
}

}  // namespace
