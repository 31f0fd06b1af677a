// Notes of the Gantt chart by mouse: an Alt drag of a bar hangs a note on
// the third of the bar it starts in and moves it, the box's inside, edges
// and corners move and size it (Shift keeps its proportions, never below
// 10), a note is taken before the bar under it, and a right press puts a
// note drag back. Each drag is one step.
#include <gtest/gtest.h>

#include "GanttDragFixture.h"
#include "model/schedule/project/ProjectRecords.h"
#include "views/NoteBoxes.h"
#include "platform/Resources.h"
#include "views/gantt/NoteMouse.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class GanttNoteMouseTest : public GanttDragTest {
protected:
    void SetUp() override {
        GanttDragTest::SetUp();
        chart->Data.DisplayFlags |= TimeScaleFlag::Notes;
        Paint();
        undoBefore = doc.UndoStack.size();
    }
    CNote* LastNote() { return LastNoteOf(*sample); }
    RectF Box(CNote* note) { return PaintedNoteBox(chart->NoteAreas, note); }
    // Press, the skipped first move, the moves, release, at any heights.
    void DragTo(PointF from, std::initializer_list<PointF> moves) {
        chart->MouseMove(from.X, from.Y, false);
        chart->MouseDown(from.X, from.Y);
        chart->MouseMove(from.X, from.Y, true);
        PointF last = from;
        for (PointF m : moves) {
            chart->MouseMove(m.X, m.Y, true);
            last = m;
        }
        chart->MouseUp(last.X, last.Y);
    }
};

TEST_F(GanttNoteMouseTest, AnAltDragHangsANoteOnTheBarsThirdAndMovesItInOneStep) {
    const std::vector<uint8_t> image = SettledImage();
    undoBefore = doc.UndoStack.size();
    struct Case {
        float share;  // where on the bar the drag starts
        int anchor;
    };
    for (const Case c : {Case{0.2f, 1}, Case{0.5f, 2}, Case{0.85f, 3}}) {
        SCOPED_TRACE(c.share);
        CTask* t = tasks[6];
        RectF bar;
        ASSERT_TRUE(chart->GetElementRect(t, bar, &chart->Data.BarPos[BarLayer::Main], 6));
        const PointF p{bar.X + c.share * bar.Width, bar.Y + bar.Height / 2};
        const int notes = sample->Notes.GetSize();
        const std::vector<TimeValue> before = Schedule();
        keys.Alt = true;
        DragTo(p, {PointF{p.X + 4, p.Y + 2}, PointF{p.X + 34, p.Y + 42}});
        keys.Alt = false;
        ASSERT_EQ(sample->Notes.GetSize(), notes + 1);
        CNote* note = LastNote();
        EXPECT_EQ(note->Attached, t);
        EXPECT_EQ(note->Anchor, c.anchor);
        const float anchorX = c.anchor == 1 ? bar.X : c.anchor == 2 ? bar.X + bar.Width / 2 : bar.X + bar.Width;
        // Made at the first move that counts, then moved by the next.
        EXPECT_FLOAT_EQ(note->BoxX, p.X + 34 - anchorX);
        EXPECT_FLOAT_EQ(note->BoxY, p.Y + 42 - bar.Y);
        EXPECT_FLOAT_EQ(note->BoxWidth, 100);
        EXPECT_EQ(note->Text, LoadResString(714));
        EXPECT_TRUE(Schedule() == before) << "the bar did not move";
        EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1) << "the note is one step";
        ASSERT_EQ(doc.Undo(), 1);
        EXPECT_EQ(sample->Notes.GetSize(), notes);
        ExpectImage(image);
        chart->CurrentObject = nullptr;
        Paint();
    }
}

TEST_F(GanttNoteMouseTest, TheBoxMovesAndSizesByItsHandles) {
    chart->CurrentObject = tasks[6];
    CNote* note = chart->AddNoteTo(*tasks[6], 0, 20);
    ASSERT_NE(note, nullptr);
    Paint();
    const RectF b = Box(note);
    const float L = std::trunc(b.X) - 3, T = std::trunc(b.Y) - 3;
    const float R = std::trunc(b.X + b.Width) + 3, B = std::trunc(b.Y + b.Height) + 3;
    const float cx = b.X + b.Width / 2, cy = b.Y + b.Height / 2;
    struct Case {
        const char* what;
        PointF at;
        int mode;
        float dx, dy;
        bool shift;
        float x, y, w, h;  // the box after the drag, from 0, 20, 100 x 100
    };
    const Case cases[] = {
        {"inside", {cx, cy}, DragNoteMove, 12, -8, false, 12, 12, 100, 100},
        {"right edge", {R - 1, cy}, DragNoteRight, 20, 5, false, 0, 20, 120, 100},
        {"right edge, Shift", {R - 1, cy}, DragNoteRight, 20, 0, true, 0, 20, 120, 120},
        {"bottom edge, Shift", {cx, B - 1}, DragNoteBottom, 0, -50, true, 0, 20, 50, 50},
        {"left edge", {L + 1, cy}, DragNoteLeft, 30, 0, false, 30, 20, 70, 100},
        {"top edge", {cx, T + 1}, DragNoteTop, 0, -10, false, 0, 10, 100, 110},
        {"bottom-right, Shift", {R - 1, B - 1}, DragNoteBottomRight, 40, 25, true, 0, 20, 125, 125},
        {"bottom-right", {R - 1, B - 1}, DragNoteBottomRight, 40, 25, false, 0, 20, 140, 125},
        {"top-left", {L + 1, T + 1}, DragNoteTopLeft, 10, 15, false, 10, 35, 90, 85},
        {"never below 10", {R - 1, cy}, DragNoteRight, -300, 0, false, 0, 20, 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        note->BoxX = 0, note->BoxY = 20, note->BoxWidth = note->BoxHeight = 100;
        chart->CurrentObject = nullptr;
        Paint();
        chart->MouseMove(c.at.X, c.at.Y, false);
        EXPECT_EQ(chart->DragMode, c.mode);
        const size_t steps = doc.UndoStack.size();
        keys.Shift = c.shift;
        DragTo(c.at, {PointF{c.at.X + c.dx, c.at.Y + c.dy}});
        keys.Shift = false;
        EXPECT_FLOAT_EQ(note->BoxX, c.x);
        EXPECT_FLOAT_EQ(note->BoxY, c.y);
        EXPECT_FLOAT_EQ(note->BoxWidth, c.w);
        EXPECT_FLOAT_EQ(note->BoxHeight, c.h);
        EXPECT_EQ(doc.UndoStack.size(), steps + 1) << "one step";
        EXPECT_EQ(chart->DragMode, DragNone);
    }
    // Outside the grown box the note offers nothing.
    chart->MouseMove(R + 2, cy, false);
    EXPECT_FALSE(IsNoteHandle(chart->DragMode));
}

TEST_F(GanttNoteMouseTest, AtZoomTwoTenPixelsAreFiveUnitsAndTheNoteIsTakenBeforeTheBar) {
    table.PartZoom = 2;
    CTask* t = tasks[6];
    // A note laid over its own bar.
    CNote* note = chart->AddNoteTo(*t, 0, 0);
    ASSERT_NE(note, nullptr);
    note->Anchor = 1;
    Paint();
    const RectF b = Box(note);
    EXPECT_FLOAT_EQ(b.Width, 200);
    const std::vector<TimeValue> before = Schedule();
    const PointF in{b.X + 20, b.Y + 5};
    chart->MouseMove(in.X, in.Y, false);
    EXPECT_EQ(chart->DragMode, DragNoteMove) << "the note lies over the bar";
    DragTo(in, {PointF{in.X + 10, in.Y + 10}});
    EXPECT_FLOAT_EQ(note->BoxX, 5);
    EXPECT_FLOAT_EQ(note->BoxY, 5);
    EXPECT_TRUE(Schedule() == before) << "the bar under the note stays";
    table.PartZoom = 1;
}

TEST_F(GanttNoteMouseTest, ARightPressPutsANoteDragBack) {
    CNote* note = chart->AddNoteTo(*tasks[6], 0, 20);
    ASSERT_NE(note, nullptr);
    Paint();
    const size_t steps = doc.UndoStack.size();
    const RectF b = Box(note);
    const PointF in{b.X + 30, b.Y + 30};
    chart->MouseMove(in.X, in.Y, false);
    chart->MouseDown(in.X, in.Y);
    chart->MouseMove(in.X, in.Y, true);
    chart->MouseMove(in.X + 40, in.Y + 40, true);
    EXPECT_TRUE(chart->CancelDrag());
    chart->MouseMove(in.X + 80, in.Y, true);
    chart->MouseUp(in.X + 80, in.Y);
    ASSERT_GT(sample->Notes.GetSize(), 0);
    CNote* back = LastNote();
    EXPECT_FLOAT_EQ(back->BoxX, 0);
    EXPECT_FLOAT_EQ(back->BoxY, 20);
    EXPECT_EQ(doc.UndoStack.size(), steps) << "a cancelled drag leaves no step";
    Paint();
}

}  // namespace
