// Links drawn between the sample's bars, lags dragged on painted links, and
// the right press that cancels a drag.
#include <gtest/gtest.h>

#include <algorithm>

#include "GanttDragFixture.h"
#include "model/schedule/tasks/Link.h"
#include "platform/Messages.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class GanttLinkDragTest : public GanttDragTest {
protected:
    // The zones of a bar as the hit test cuts it.
    float Tol(CTask* t) { return std::clamp((FinishX(t) - StartX(t)) / 3, 5.0f, 15.0f); }
    float BeforeX(CTask* t) { return StartX(t) - 2.5f * Tol(t); }
    float AfterX(CTask* t) { return FinishX(t) + 2.5f * Tol(t); }
    float StartThirdX(CTask* t) { return StartX(t) + (FinishX(t) - StartX(t)) / 6; }
    float FinishThirdX(CTask* t) { return FinishX(t) - (FinishX(t) - StartX(t)) / 6; }
    int Row(CTask* t) {
        return static_cast<int>(std::find(tasks.begin(), tasks.end(), t) - tasks.begin());
    }
    // Press at a point, move in steps to another (the first move is the
    // skipped one), release there.
    void DragTo(float x0, float y0, float x1, float y1) {
        chart->MouseMove(x0, y0, false);
        chart->MouseDown(x0, y0);
        chart->MouseMove(x0, y0, true);
        for (int k = 1; k <= 4; ++k) chart->MouseMove(x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4, true);
        chart->MouseUp(x1, y1);
    }
    CLink* LinkBetween(CTask* a, CTask* b) {
        for (CBaseData* d : sample->Links) {
            auto* l = static_cast<CLink*>(d);
            if (l->Pred == a && l->Succ == b) return l;
        }
        return nullptr;
    }
    // A point on a painted link where no bar is hit, so that a press there
    // takes the link.
    bool FreePointOn(CLink* link, float& x, float& y) {
        std::vector<PointF> points;
        if (chart->GetLinkPath(*link, points) < 3) return false;
        // The head's corners follow the line's points.
        const size_t line = points.size() - 2;
        for (size_t i = 0; i + 1 < line; ++i)
            for (float f : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f}) {
                x = points[i].X + (points[i + 1].X - points[i].X) * f;
                y = points[i].Y + (points[i + 1].Y - points[i].Y) * f;
                int row = -1;
                GanttHitPart part = HitNone;
                CBaseData* hit = nullptr;
                CProject* project = nullptr;
                bool found = false;
                if (chart->HitTestElement(x, y, row, part, hit) < 0 && chart->HitTestLink(x, y, project, found) == link)
                    return true;
            }
        return false;
    }
    float Day() { return chart->TimeToX(view.Start + 86400) - chart->TimeToX(view.Start); }
    void ShowLinks() {
        chart->Data.ShowLinks = 1;
        chart->Data.LinkShowBits = 7;
        Paint();
    }
    // Right press with the left button held, and its release.
    void RightPressAndRelease(float x, float y) {
        for (wxEventType type : {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP}) {
            wxMouseEvent event(type);
            event.m_x = static_cast<int>(x);
            event.m_y = static_cast<int>(y);
            event.m_leftDown = true;
            event.m_rightDown = type == wxEVT_RIGHT_DOWN;
            event.SetEventObject(chart);
            chart->GetEventHandler()->ProcessEvent(event);
        }
    }
    ScriptedMessageHost messages;
};

// Where a drag starts and ends gives the type: from the start zone to a
// start third 1, to a finish third 3; from the finish zone 2 and 4. Each
// link is one step, and the chart shows links from then on.
TEST_F(GanttLinkDragTest, TheEndsOfTheDragGiveTheTypeInOneStep) {
    CTask* a = tasks[2];  // Concrete A1
    CTask* b = tasks[4];  // Reinforcement A2: no link between them
    ASSERT_EQ(LinkBetween(a, b), nullptr);
    struct Case {
        bool fromStart, toFinish;
        int type;
    };
    for (const Case c : {Case{false, false, LinkType::FinishStart}, Case{false, true, LinkType::FinishFinish},
                         Case{true, false, LinkType::StartStart}, Case{true, true, LinkType::StartFinish}}) {
        SCOPED_TRACE(c.type);
        chart->Data.ShowLinks = 0;
        chart->Data.LinkShowBits = 0;
        Paint();
        const int steps = doc.UndoPosition;
        const int links = sample->Links.GetSize();
        DragTo(c.fromStart ? BeforeX(a) : AfterX(a), Mid(Row(a)), c.toFinish ? FinishThirdX(b) : StartThirdX(b),
               Mid(Row(b)));
        CLink* made = LinkBetween(a, b);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Type, c.type);
        EXPECT_EQ(sample->Links.GetSize(), links + 1);
        EXPECT_EQ(doc.UndoPosition, steps + 1);
        EXPECT_TRUE(chart->Data.ShowLinks && chart->Data.LinkShowBits == 7) << "links are shown after a link is drawn";
        EXPECT_EQ(chart->NewLink, nullptr);
        // Undo takes it away again.
        ASSERT_EQ(doc.Undo(), 1);
        Settle();
        EXPECT_EQ(LinkBetween(a, b), nullptr);
        EXPECT_EQ(sample->Links.GetSize(), links);
        Paint();
    }
}

// An edge drag that goes down more than sideways draws a link from that
// edge.
TEST_F(GanttLinkDragTest, AnEdgeDraggedDownwardsDrawsALink) {
    CTask* a = tasks[2];
    CTask* b = tasks[4];
    const float fx = FinishX(a) - 2;
    DragTo(fx, Mid(Row(a)), StartThirdX(b), Mid(Row(b)));
    CLink* made = LinkBetween(a, b);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Type, LinkType::FinishStart);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
}

// A drop on empty space, on the predecessor itself or one that closes a
// loop keeps nothing and records no step.
TEST_F(GanttLinkDragTest, ARefusedLinkKeepsNothing) {
    const std::vector<uint8_t> image = SettledImage();
    const int links = sample->Links.GetSize();
    CTask* a = tasks[2];
    // Empty space below the rows.
    DragTo(AfterX(a), Mid(Row(a)), AfterX(a) + 40, Mid(static_cast<int>(tasks.size()) + 2));
    // The predecessor's own start third.
    DragTo(AfterX(a), Mid(Row(a)), StartThirdX(a), Mid(Row(a)));
    // Formwork A1 leads to Reinforcement A2: the way back is a loop.
    CTask* first = tasks[0];
    CTask* later = tasks[4];
    DragTo(AfterX(later), Mid(Row(later)), StartThirdX(first), Mid(Row(first)));
    EXPECT_EQ(LinkBetween(later, first), nullptr);
    EXPECT_EQ(sample->Links.GetSize(), links);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
    EXPECT_EQ(chart->NewLink, nullptr);
    EXPECT_FALSE(messages.shown.empty()) << "the loop is refused with a message";
    ExpectImage(image);
}

// Dragging a painted link one working day to the right gives it one day of
// lag, to the left of where it was taken a negative one; one step each.
TEST_F(GanttLinkDragTest, ALinksLagFollowsTheMouseInWorkingDays) {
    // Formwork A1 ends days before Concrete A2 starts: the link runs over
    // free chart.
    CTask* a = tasks[0];
    CTask* b = tasks[5];
    DragTo(AfterX(a), Mid(Row(a)), StartThirdX(b), Mid(Row(b)));
    CLink* link = LinkBetween(a, b);
    ASSERT_NE(link, nullptr);
    Settle();
    ShowLinks();
    const size_t steps = doc.UndoStack.size();
    float x = 0, y = 0;
    ASSERT_TRUE(FreePointOn(link, x, y));
    chart->MouseMove(x, y, false);
    EXPECT_EQ(chart->DragMode, DragLinkLag) << "the hover offers the lag";
    DragTo(x, y, x + Day(), y);
    EXPECT_EQ(link->Lag.Seconds, 8 * 3600);
    EXPECT_EQ(doc.UndoStack.size(), steps + 1);
    Settle();
    Paint();
    ASSERT_TRUE(FreePointOn(link, x, y));
    DragTo(x, y, x - 3 * Day(), y);
    EXPECT_LT(link->Lag.Seconds, 0) << "left of where it was taken the lag turns negative";
    EXPECT_EQ(doc.UndoStack.size(), steps + 2);
    ASSERT_EQ(doc.Undo(), 1);
    EXPECT_EQ(link->Lag.Seconds, 8 * 3600);
}

// A right press while the left drags puts back what the drag changed (a
// bar, a lag) or drops the link being drawn; no step, and its release opens
// no menu.
TEST_F(GanttLinkDragTest, ARightPressCancelsTheDrag) {
    const std::vector<uint8_t> image = SettledImage();
    const std::vector<TimeValue> before = Schedule();
    CTask* t = tasks[0];
    const float mid = (StartX(t) + FinishX(t)) / 2;
    chart->MouseMove(mid, Mid(0), false);
    chart->MouseDown(mid, Mid(0));
    chart->MouseMove(mid, Mid(0), true);
    chart->MouseMove(mid + 2 * Day(), Mid(0), true);
    ASSERT_NE(Schedule(), before) << "the bar moved";
    RightPressAndRelease(mid + 2 * Day(), Mid(0));
    EXPECT_EQ(chart->DragMode, DragNone);
    Settle();
    EXPECT_EQ(Schedule(), before) << "the bar is back";
    // The moves that follow change nothing; the release records nothing.
    chart->MouseMove(mid + 4 * Day(), Mid(0), true);
    chart->MouseUp(mid + 4 * Day(), Mid(0));
    Settle();
    EXPECT_EQ(Schedule(), before);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
    ExpectImage(image);

    // A link being drawn is dropped.
    CTask* a = tasks[2];
    CTask* b = tasks[4];
    chart->MouseMove(AfterX(a), Mid(Row(a)), false);
    chart->MouseDown(AfterX(a), Mid(Row(a)));
    chart->MouseMove(AfterX(a), Mid(Row(a)), true);
    chart->MouseMove(StartThirdX(b), Mid(Row(b)), true);
    ASSERT_NE(chart->NewLink, nullptr);
    RightPressAndRelease(StartThirdX(b), Mid(Row(b)));
    EXPECT_EQ(chart->NewLink, nullptr);
    chart->MouseUp(StartThirdX(b), Mid(Row(b)));
    EXPECT_EQ(LinkBetween(a, b), nullptr);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);

    // A lag goes back to its value at the press.
    CLink* link = LinkBetween(tasks[0], tasks[1]);
    ASSERT_NE(link, nullptr);
    ShowLinks();
    float x = 0, y = 0;
    ASSERT_TRUE(FreePointOn(link, x, y));
    const int64_t lag = link->Lag.Seconds;
    chart->MouseMove(x, y, false);
    chart->MouseDown(x, y);
    chart->MouseMove(x, y, true);
    chart->MouseMove(x + 2 * Day(), y, true);
    ASSERT_NE(link->Lag.Seconds, lag);
    RightPressAndRelease(x + 2 * Day(), y);
    chart->MouseUp(x + 2 * Day(), y);
    EXPECT_EQ(link->Lag.Seconds, lag);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
}

}  // namespace
