// Task drags on the sample's flowlines: the finish, the start and the whole
// line along time and to another floor, each one undo step; the steps a
// press takes before it edits; Shift constraints, the Ctrl pool stretch,
// the progress moment; and the right press that cancels each drag.
#include <gtest/gtest.h>

#include "PlaceDragFixture.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/tasks/Link.h"

using namespace lumora;
using namespace lumora::test;

namespace {

TEST_F(PlaceDragTest, AFinishDraggedADayLaterLengthensTheTaskByAWorkingDay) {
    const std::vector<uint8_t> image = SettledImage();
    CTask* t = Named(L"Formwork A1");
    ASSERT_NE(t, nullptr);
    const int64_t dur = t->GetDuration().Seconds;
    const TimeValue start = t->GetStart(false);
    const PointF p = On(t, 0.8f);
    Drag(p, PointF{p.X + Day(), p.Y});
    EXPECT_EQ(t->GetDuration().Seconds, dur + 8 * 3600);
    EXPECT_EQ(t->GetStart(false), start) << "the start stays";
    ExpectOneStepRestoring(image);
}

TEST_F(PlaceDragTest, AStartDraggedPastTheFinishStopsThere) {
    CTask* t = Named(L"Reinforcement A1");
    const TimeValue finish = t->Plan.Finish;
    const PointF p = On(t, 0.2f);
    Drag(p, PointF{p.X + 6 * Day(), p.Y});
    EXPECT_EQ(t->GetDuration().Seconds, 0);
    EXPECT_LE(t->GetStart(false), chart->TimeToX(finish) > 0 ? doc.DocCalendar.AddWorkTime(finish, 0) : finish);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
}

TEST_F(PlaceDragTest, TheWholeLineMovesAlongTimeAndToTheNextFloorInOneStep) {
    const std::vector<uint8_t> image = SettledImage();
    CTask* t = Named(L"Concrete A3");
    CPlace* a2 = PlaceCoded(L"A2");
    CPlace* a3 = PlaceCoded(L"A3");
    ASSERT_EQ(t->GetPlace(), a3);
    const TimeValue start = t->GetStart(false);
    const PointF p = On(t, 0.5f);
    // One working day later and one row up, to the floor below in the table.
    Drag(p, PointF{p.X + Day() + 3, p.Y - 40});
    EXPECT_EQ(t->GetPlace(), a2);
    EXPECT_EQ(Work(start, t->GetStart(false)), 8 * 3600);
    EXPECT_NE(std::find(a2->TaskList.begin(), a2->TaskList.end(), t), a2->TaskList.end());
    ExpectOneStepRestoring(image);
    t = Named(L"Concrete A3");
    EXPECT_EQ(t->GetPlace(), PlaceCoded(L"A3"));
    EXPECT_EQ(t->GetStart(false), start);
}

// The first move after the press is swallowed; the first step records the
// step and changes nothing; a release then leaves the model as it was and
// no step.
TEST_F(PlaceDragTest, TheFirstStepsOfAPressChangeNothing) {
    const std::vector<uint8_t> image = SettledImage();
    CTask* t = Named(L"Formwork A2");
    const int64_t dur = t->GetDuration().Seconds;
    const PointF p = On(t, 0.8f);
    chart->MouseMove(p.X, p.Y, false);
    ASSERT_EQ(chart->DragMode, CPlaceDiag::PlaceDragFinish);
    chart->MouseDown(p.X, p.Y);
    chart->MouseMove(p.X + 2 * Day(), p.Y, true);  // swallowed
    EXPECT_EQ(t->GetDuration().Seconds, dur);
    chart->MouseMove(p.X + 2 * Day(), p.Y, true);  // the press's step time
    chart->MouseMove(p.X + 3 * Day(), p.Y, true);  // records the step only
    EXPECT_EQ(t->GetDuration().Seconds, dur);
    EXPECT_TRUE(chart->UndoRecorded);
    chart->MouseUp(p.X + 3 * Day(), p.Y);
    Settle();
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
    ExpectImage(image);
    // The same with one move more edits.
    chart->MouseMove(p.X, p.Y, false);
    chart->MouseDown(p.X, p.Y);
    for (float d : {0.0f, 0.0f, 2.0f, 2.0f}) chart->MouseMove(p.X + d * Day(), p.Y, true);
    EXPECT_GT(t->GetDuration().Seconds, dur);
    chart->MouseUp(p.X + 2 * Day(), p.Y);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
}

TEST_F(PlaceDragTest, TheDocumentKnowsADragWhileALineMovesAndAfterARightPressCancelsIt) {
    CTask* t = Named(L"Formwork A2");
    const PointF p = On(t, 0.8f);
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        EXPECT_FALSE(doc.DragInProgress);
        chart->MouseMove(p.X, p.Y, false);
        chart->MouseDown(p.X, p.Y);
        for (float d : {0.0f, 0.0f, 2.0f, 2.0f}) chart->MouseMove(p.X + d * Day(), p.Y, true);
        EXPECT_TRUE(doc.DragInProgress) << "while the line moves";
        if (cancel) EXPECT_TRUE(chart->CancelDrag());
        else chart->MouseUp(p.X + 2 * Day(), p.Y);
        EXPECT_FALSE(doc.DragInProgress);
        Settle();
    }
}

// Cases the place drags must get right.
TEST_F(PlaceDragTest, TableOfDragCases) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Shift before the start creates StartNoLater and leaves the dates",
         [&] {
             CTask* t = Named(L"Formwork A2");
             const TimeValue s = t->GetStart(false), f = t->Plan.Finish;
             const PointF p = On(t, 0.2f);
             // Shift goes down after the press, as the hover with Shift
             // offers the constraint marks instead.
             chart->MouseMove(p.X, p.Y, false);
             chart->MouseDown(p.X, p.Y);
             keys.Shift = true;
             for (float d : {0.0f, -1.0f, -2.0f}) chart->MouseMove(p.X + d * Day(), p.Y, true);
             EXPECT_GT(t->StartNoLater, 0);
             EXPECT_LT(t->StartNoLater, s);
             EXPECT_EQ(t->StartNoLater % 3600, 0) << "snapped";
             EXPECT_EQ(t->GetStart(false), s) << "the step leaves the dates to the run";
             EXPECT_EQ(t->Plan.Finish, f);
             chart->MouseUp(p.X - 2 * Day(), p.Y);
             keys.Shift = false;
             EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
         }},
        {"snapping puts a dragged start on the first working instant of its day",
         [&] {
             CTask* t = Named(L"Reinforcement B1");
             const PointF p = On(t, 0.2f);
             Drag(p, PointF{p.X - 1.5f * Day(), p.Y});
             const TimeValue s = t->GetStart(false);
             EXPECT_EQ(s % 86400, 8 * 3600) << TIME::Format(s, L"%d.%m.%y %H:%M");
         }},
        {"no snap step only moves to working time",
         [&] {
             chart->SnapStep = 0;
             CTask* t = Named(L"Reinforcement B2");
             const TimeValue s0 = t->GetStart(false);
             const PointF p = On(t, 0.2f);
             Drag(p, PointF{p.X - 0.5f * Day(), p.Y});
             chart->SnapStep = 28800;
             const TimeValue s = t->GetStart(false);
             EXPECT_LT(s, s0);
             EXPECT_NE(s % 3600, 0) << "not on a whole hour: not snapped";
         }},
        {"a Ctrl finish drag stretches every task of the pool by a share",
         [&] {
             CTask* t = Named(L"Concrete A1");
             std::vector<CTask*> pool;
             for (CTask* o : tasks)
                 if (o->TaskPool == t->TaskPool) pool.push_back(o);
             ASSERT_EQ(pool.size(), 6u);
             std::vector<int64_t> before;
             for (CTask* o : pool) before.push_back(o->GetDuration().Seconds);
             keys.Control = true;
             Paint();
             const PointF p = On(t, 0.8f);
             // The press's step time, the step, then four days of edits.
             PressAndMove(p, PointF{p.X + Day(), p.Y}, 1);
             for (int d = 2; d <= 7; ++d) chart->MouseMove(p.X + static_cast<float>(d) * Day(), p.Y, true);
             chart->MouseUp(p.X + 7 * Day(), p.Y);
             keys.Control = false;
             Settle();
             for (size_t i = 0; i < pool.size(); ++i)
                 EXPECT_EQ(pool[i]->GetDuration().Seconds, before[i] + 4 * 8 * 3600 / 6) << i;
         }},
        {"a Ctrl pool drag to the left holds the durations at 0",
         [&] {
             CTask* t = Named(L"Concrete B1");
             keys.Control = true;
             const PointF p = On(t, 0.8f);
             PressAndMove(p, PointF{p.X + Day(), p.Y}, 1);
             for (int d = 1; d <= 40; ++d) chart->MouseMove(p.X - static_cast<float>(d) * Day(), p.Y, true);
             chart->MouseUp(p.X - 40 * Day(), p.Y);
             keys.Control = false;
             Settle();
             for (CTask* o : tasks)
                 if (o->TaskPool == t->TaskPool) {
                     EXPECT_GE(o->GetDuration().Seconds, 0);
                 }
         }},
        {"a Ctrl progress drag sets the moment and the share",
         [&] {
             CTask* t = Named(L"Formwork B3");
             chart->Data.BarPos[1] = CBarPos{100, 50};
             keys.Control = true;
             Paint();
             // Near the start, off its end point.
             const PointF p = On(t, 0.1f);
             chart->MouseMove(p.X, p.Y, false);
             ASSERT_EQ(chart->DragMode, CPlaceDiag::PlaceDragProgress);
             chart->MouseDown(p.X, p.Y);
             const float x0 = chart->TimeToX(t->GetStartConstraintTime());
             for (float d : {0.0f, 0.5f, 1.5f, 1.5f}) chart->MouseMove(x0 + d * Day(), p.Y, true);
             chart->MouseUp(x0 + 1.5f * Day(), p.Y);
             keys.Control = false;
             EXPECT_EQ(t->Act.Start, t->GetStartConstraintTime());
             EXPECT_EQ(Work(t->Act.Start, t->ActMoment), 8 * 3600) << "a day of three done";
         }},
        {"the share of a progress drag: a task planned with no duration is done",
         [&] {
             struct Share {
                 int64_t done, planned;
                 double share;
             };
             for (Share c : {Share{0, 0, 1.0}, Share{3600, 0, 1.0}, Share{4, 8, 0.5}, Share{0, 8, 0.0},
                             Share{10, 8, 1.0}})
                 EXPECT_DOUBLE_EQ(CPlaceDiag::ProgressShare(c.done, c.planned), c.share) << c.done << "/" << c.planned;
         }},
        {"a summary's thirds edit nothing",
         [&] {
             CTask* t = Named(L"Formwork A3");
             const TimeValue f = t->Plan.Finish;
             auto* child = static_cast<CTask*>(sample->Tasks.NewElement());
             child->Id = 9999;
             child->Name = L"part";
             sample->Tasks.InsertTask(child, nullptr, t, false, false);
             ASSERT_TRUE(sample->Tasks.SetParent(t, child, true));
             doc.RelinkData(0);
             doc.RecalcAll();
             Paint();
             const size_t steps = doc.UndoStack.size();
             const PointF p = On(t, 0.8f);
             Drag(p, PointF{p.X + 2 * Day(), p.Y});
             EXPECT_EQ(doc.UndoStack.size(), steps);
             (void)f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

// A right press during each drag puts the document's bytes back exactly,
// records no step, and its release opens no menu.
TEST_F(PlaceDragTest, ARightPressCancelsEachDrag) {
    const std::vector<uint8_t> image = SettledImage();
    chart->Data.BarPos[1] = CBarPos{100, 50};
    CTask* a = Named(L"Formwork A2");
    CTask* b = Named(L"Reinforcement B2");
    struct Case {
        const char* name;
        int mode;
        bool ctrl, links;
        std::function<void(PointF&, PointF&)> where;
    };
    auto along = [&](float f, float days, float rows) {
        return [=, this](PointF& from, PointF& to) {
            from = On(a, f);
            to = PointF{from.X + days * Day(), from.Y + rows * 40};
        };
    };
    const Case cases[] = {
        {"start", CPlaceDiag::PlaceDragStart, false, false, along(0.2f, -2, 0)},
        {"finish", CPlaceDiag::PlaceDragFinish, false, false, along(0.8f, 2, 0)},
        {"move", CPlaceDiag::PlaceDragMove, false, false, along(0.5f, 2, 1)},
        {"pool stretch", CPlaceDiag::PlaceDragFinish, true, false, along(0.8f, 5, 0)},
        {"progress", CPlaceDiag::PlaceDragProgress, true, false, along(0.1f, 2, 0)},
        {"link", CPlaceDiag::PlaceDragLinkFromFinish, false, false,
         [&](PointF& from, PointF& to) {
             from = On(a, 0.97f);
             to = On(b, 0.2f);
         }},
        {"lag", CPlaceDiag::PlaceDragLag, false, true,
         [&](PointF& from, PointF& to) {
             CLink* link = LinkBetween(Named(L"Concrete A1"), Named(L"Formwork B1"));
             if (!link) link = LinkBetween(Named(L"Formwork A3"), Named(L"Reinforcement A3"));
             ASSERT_NE(link, nullptr);
             PointF p1, p2;
             ASSERT_EQ(chart->GetLinkPoints(*link, p1, p2), 2);
             from = FreePointOn(p1, p2);
             to = PointF{from.X + 2 * Day(), from.Y};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keys.Control = c.ctrl;
        chart->Data.ShowLinks = c.links ? 1 : 0;
        chart->LinkFilter() = 7;
        Paint();
        PointF from, to;
        c.where(from, to);
        chart->MouseMove(from.X, from.Y, false);
        ASSERT_EQ(chart->DragMode, c.mode);
        PressAndMove(from, to, 10);
        if (c.mode != CPlaceDiag::PlaceDragLinkFromFinish) {
            ASSERT_NE(ModelImage(doc), image) << "the drag changed the model " << a->GetDuration().Seconds << " " << Named(L"Formwork A2")->GetDuration().Seconds << " " << chart->UndoRecorded << " " << chart->DragMode;
        } else {
            ASSERT_NE(chart->NewLink, nullptr);
            ASSERT_EQ(chart->NewLink->Succ, b);
        }
        RightPressAndRelease(to);
        EXPECT_EQ(chart->DragMode, CPlaceDiag::PlaceDragNone);
        EXPECT_EQ(chart->NewLink, nullptr);
        // Later moves do nothing; the release records nothing.
        chart->MouseMove(to.X + Day(), to.Y, true);
        chart->MouseUp(to.X + Day(), to.Y);
        keys.Control = false;
        EXPECT_EQ(doc.UndoStack.size(), undoBefore);
        ExpectImage(image);
    }
}

}  // namespace
