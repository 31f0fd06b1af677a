#include <gtest/gtest.h>

#include "GanttFixture.h"
#include "model/calendars/Calendar.h"
#include "model/calendars/Holiday.h"
#include "model/schedule/tasks/Link.h"
#include "platform/gui/KeyboardState.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class GanttHitTest : public GanttTest {
protected:
    void SetUp() override {
        GanttTest::SetUp();
        SetKeyboardState(&keys);
    }
    void TearDown() override {
        SetKeyboardState(nullptr);
        GanttTest::TearDown();
    }
    // A task whose bar starts at x0 and is `width` pixels wide, in row `row`.
    CTask* TaskAt(float x0, float width, CTask* parent = nullptr) {
        Paint();
        CTask* t = AddTask(chart->XToTime(x0), chart->XToTime(x0 + width), parent);
        return t;
    }
    struct Hit {
        int id;
        GanttHitPart part;
        CBaseData* element;
    };
    Hit At(float x, float y) {
        int row = -1;
        Hit h{-1, HitNone, nullptr};
        h.id = chart->HitTestElement(x, y, row, h.part, h.element);
        return h;
    }
    // The middle of row i's bar band.
    float Mid(int i) { return static_cast<float>(RowTop(i)) + 10; }
    CScriptedKeyboardState keys;
};

TEST_F(GanttHitTest, TaskBarZonesFollowTheTolerance) {
    CTask* narrow = TaskAt(200, 30);
    CTask* wide = TaskAt(200, 600);
    CTask* tiny = TaskAt(200, 6);
    ShowRows({narrow, wide, tiny});
    Paint();
    auto s = [&](CTask* t) { return chart->TimeToX(t->GetStartConstraintTime()); };
    auto f = [&](CTask* t) { return chart->TimeToX(t->GetFinishConstraintTime()); };
    struct Case {
        const char* name;
        CTask* task;
        int row;
        float dx;  // from the start (fromStart) or the finish
        bool fromStart;
        GanttHitPart part;
        bool hit;
    } cases[] = {
        // A 30-pixel bar: tolerance 10.
        {"30px S-35", narrow, 0, -35, true, HitLinkBefore, true},
        {"30px S-45", narrow, 0, -45, true, HitRowOnly, false},
        {"30px S+3", narrow, 0, 3, true, HitStart, true},
        {"30px middle", narrow, 0, 15, true, HitMiddle, true},
        {"30px F-3", narrow, 0, -3, false, HitFinish, true},
        {"30px F+20", narrow, 0, 20, false, HitLinkAfter, true},
        {"30px F+45", narrow, 0, 45, false, HitRowOnly, false},
        // 600 pixels: tolerance 15.
        {"600px S-14", wide, 1, -14, true, HitStart, true},
        {"600px S-17", wide, 1, -17, true, HitLinkBefore, true},
        // 6 pixels: tolerance 5.
        {"6px S-4", tiny, 2, -4, true, HitStart, true},
        {"6px S-7", tiny, 2, -7, true, HitLinkBefore, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        float x = (k.fromStart ? s(k.task) : f(k.task)) + k.dx;
        Hit h = At(x, Mid(k.row));
        EXPECT_EQ(h.part, k.part);
        EXPECT_EQ(h.id, k.hit ? k.task->Id : -1);
        EXPECT_EQ(h.element, k.hit ? k.task : nullptr);
        EXPECT_EQ(chart->HitRow, k.row);
    }
}

TEST_F(GanttHitTest, ShiftMarksConstraintsAndCtrlTheProgress) {
    CTask* t = TaskAt(300, 90);
    ShowRows({t});
    Paint();
    float s = chart->TimeToX(t->GetStartConstraintTime()), f = chart->TimeToX(t->GetFinishConstraintTime());
    keys.Shift = true;
    // Just left of the start, with no constraint set: a new StartNoEarlier.
    Hit h = At(s - 2, Mid(0));
    EXPECT_EQ(h.part, HitDateMark);
    EXPECT_EQ(chart->DragDateField, DateMark::StartNoEarlier);
    h = At(s + 2, Mid(0));
    EXPECT_EQ(chart->DragDateField, DateMark::StartNoLater);
    h = At(f + 2, Mid(0));
    EXPECT_EQ(chart->DragDateField, DateMark::FinishNoLater);
    // A set constraint is found at its own x.
    t->FinishNoEarlier = chart->XToTime(s + 45);
    h = At(s + 46, Mid(0));
    EXPECT_EQ(h.part, HitDateMark);
    EXPECT_EQ(chart->DragDateField, DateMark::FinishNoEarlier);
    EXPECT_EQ(chart->DateMarkTime(t), t->FinishNoEarlier);
    // Shift with Ctrl: no constraint marks (the set one is a bar part now).
    keys.Control = true;
    h = At(s + 46, Mid(0));
    EXPECT_EQ(h.part, HitMiddle);
    // Without a progress moment the mark stands at the early start.
    h = At(s + 2, Mid(0));
    EXPECT_EQ(h.part, HitProgress);
    // Ctrl alone on the progress moment, with a progress layer.
    keys.Shift = false;
    t->ActMoment = chart->XToTime(s + 50);
    h = At(s + 52, Mid(0));
    EXPECT_EQ(h.part, HitProgress);
    SetBarSize(chart->Data.BarPos[BarLayer::Progress], 0);
    h = At(s + 52, Mid(0));
    EXPECT_EQ(h.part, HitMiddle);
    // The test reads the progress moment and writes nothing back.
    EXPECT_EQ(t->ReadAct().Finish, 0);
}

TEST_F(GanttHitTest, SummariesBandsAndReadOnlyParts) {
    CTask* summary = TaskAt(200, 300);
    CTask* child = TaskAt(200, 300, summary);
    ShowRows({summary, child});
    Paint();
    float s = chart->TimeToX(summary->GetStartConstraintTime());
    // A summary's ends start links, unless a link is being drawn.
    EXPECT_EQ(At(s + 10, Mid(0)).part, HitLinkBefore);
    CLink drawing;
    chart->NewLink = &drawing;
    EXPECT_EQ(At(s + 10, Mid(0)).part, HitStart);
    chart->NewLink = nullptr;
    // The main layer's band (60 % of the row, centred) is where bars are hit.
    EXPECT_EQ(At(s + 150, static_cast<float>(RowTop(1)) + 2).id, -1);
    EXPECT_EQ(At(s + 150, Mid(1)).id, child->Id);
    // Below the rows and in a part that allows no edit nothing is hit.
    EXPECT_EQ(At(s + 150, static_cast<float>(RowTop(1)) + 60).id, -1);
    part.ReadOnly = true;
    Hit h = At(s + 150, Mid(1));
    EXPECT_EQ(h.id, -1);
    EXPECT_EQ(h.element, nullptr);
}

TEST_F(GanttHitTest, ExceptionDaysAreHitFifteenPixelsEitherSide) {
    CCalendar cal;
    cal.Id = 77;
    Paint();
    TimeValue a = chart->XToTime(100), b = chart->XToTime(200);
    cal.AddException(a, b, L"Break");
    ASSERT_EQ(cal.GetExceptionCount(), 1);
    part.DataType = DataType::Calendar;
    ShowRows({&cal});
    Paint();
    float s = chart->TimeToX(cal.GetException(0).GetStart()), f = chart->TimeToX(cal.GetException(0).GetFinish());
    for (float x : {s - 15, s + 1, f + 15}) {
        SCOPED_TRACE(x);
        Hit h = At(x, Mid(0));
        EXPECT_EQ(h.element, &cal.GetException(0));
        EXPECT_EQ(chart->HitCalendar, &cal);
        EXPECT_EQ(chart->HitException, 0);
    }
    EXPECT_EQ(At(s + 1, Mid(0)).part, HitStart);
    EXPECT_EQ(At((s + f) / 2, Mid(0)).part, HitMiddle);
    // Outside: the calendar itself, nothing hit on it.
    Hit h = At(s - 20, Mid(0));
    EXPECT_EQ(h.id, cal.Id);
    EXPECT_EQ(h.part, HitNone);
}

TEST_F(GanttHitTest, AClickMarksTheBarWithAFourPixelFrame) {
    CTask* t = TaskAt(300, 120);
    ShowRows({t});
    wxImage before = Paint();
    float s = chart->TimeToX(t->GetStartConstraintTime());
    Hit h = At(s + 60, Mid(0));
    ASSERT_EQ(h.element, t);
    chart->CurrentObject = t;
    chart->DrawSelectionOverlay();
    wxImage marked = Paint("gantt-selection-mark");
    std::vector<RectF> frames = chart->GetSelectionFrames();
    ASSERT_EQ(frames.size(), 1u);
    const RectF& bar = frames[0];
    int l = static_cast<int>(bar.X), top = static_cast<int>(bar.Y);
    int r = static_cast<int>(bar.X + bar.Width);
    int cy = static_cast<int>(bar.Y + bar.Height / 2);
    constexpr uint32_t kMark = 0xFFFA7805u;
    // Four pixels wide from one pixel outside the bar, on each side.
    for (int dx = 1; dx <= 4; ++dx) {
        EXPECT_TRUE(NearColour(marked, l - dx, cy, kMark, 2)) << dx;
        EXPECT_TRUE(NearColour(marked, r + dx, cy, kMark, 2)) << dx;
        EXPECT_TRUE(NearColour(marked, l + 20, top - dx, kMark, 2)) << dx;
    }
    EXPECT_FALSE(NearColour(marked, l - 5, cy, kMark, 30));
    EXPECT_TRUE(NearColour(marked, l + 20, cy, kRed, 3));
    // Taking the mark away gives the picture back.
    chart->DrawHoverMark();
    wxImage cleared = Paint();
    for (int dx = 1; dx <= 4; ++dx) {
        Rgba p = PixelOf(before, l - dx, cy);
        EXPECT_TRUE(NearColour(cleared, l - dx, cy, 0xFF000000u | (p.r << 16) | (p.g << 8) | p.b, 0));
    }
    // While a drag mode is set no mark is drawn.
    chart->DragMode = 4;
    chart->DrawSelectionOverlay();
    EXPECT_EQ(chart->MarkedObject, nullptr);
}

}  // namespace
