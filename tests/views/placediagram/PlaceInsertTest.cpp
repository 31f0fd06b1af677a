// Tasks inserted with Ctrl clicks on the sample's place rows, a placeless
// task split over rows with Alt, and the Alt range zoom over empty chart.
#include <gtest/gtest.h>

#include "PlaceDragFixture.h"
#include "model/schedule/pools/TaskPool.h"
#include "model/schedule/pools/TaskPoolArray.h"
#include "model/schedule/tasks/Link.h"
#include "platform/Resources.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

class PoolsPart : public FakeViewPart {
public:
    std::vector<CBaseData*> Chosen;
    std::vector<CBaseData*> GetSelectedElements() override { return Chosen; }
};

class PlaceInsertTest : public PlaceDragTest {
protected:
    float RowTop(int row) { return 40.0f + 40.0f * static_cast<float>(row); }
    // An empty stretch of a row: late in the range.
    float FreeX() { return chart->TimeToX(TIME::MakeTime(2026, 12, 7, 12)); }
    std::vector<CTask*> NewTasks(int before) {
        std::vector<CTask*> out;
        for (int i = before; i < sample->Tasks.GetSize(); ++i) out.push_back(sample->Tasks.GetTask(i));
        return out;
    }
};

TEST_F(PlaceInsertTest, ACtrlClickInsertsATaskOnTheRowsPlaceAndTheDragStretchesIt) {
    const std::vector<uint8_t> image = SettledImage();
    CPlace* a2 = PlaceCoded(L"A2");
    struct Case {
        float share;  // of the row's height
        int kind;
    };
    for (Case c : {Case{0.2f, 2}, Case{0.4f, 3}, Case{0.6f, 4}, Case{0.8f, 1}}) {
        SCOPED_TRACE(c.share);
        const int before = sample->Tasks.GetSize();
        const PointF p{FreeX(), RowTop(2) + 40 * c.share};
        ASSERT_EQ(chart->HitTestPoint(p.X, p.Y).What, CPlaceDiag::PointHit::Nothing);
        keys.Control = true;
        chart->MouseMove(p.X, p.Y, false);
        ASSERT_TRUE(chart->MouseDown(p.X, p.Y));
        keys.Control = false;
        std::vector<CTask*> made = NewTasks(before);
        ASSERT_EQ(made.size(), 1u);
        CTask* t = made[0];
        EXPECT_EQ(t->GetPlace(), a2);
        EXPECT_EQ(t->PlaceType, c.kind);
        EXPECT_EQ(t->GetDuration().Seconds, 8 * 3600);
        EXPECT_EQ(TIME::DayStart(t->GetStart(false)), TIME::DayStart(chart->XToTime(p.X)));
        EXPECT_EQ(chart->DragMode, CPlaceDiag::PlaceDragFinish) << "the press goes on as a finish drag";
        // Dragged on: two days more, in the same step.
        for (float d : {0.0f, 0.0f, 1.0f, 2.0f, 2.0f}) chart->MouseMove(p.X + d * Day(), p.Y, true);
        chart->MouseUp(p.X + 2 * Day(), p.Y);
        Settle();
        t = NewTasks(before)[0];
        // The finish at the end of the pointer's working day.
        EXPECT_EQ(TIME::DayStart(t->Plan.Finish), TIME::DayStart(chart->XToTime(p.X + 2 * Day())));
        EXPECT_EQ(t->Plan.Finish - TIME::DayStart(t->Plan.Finish), 16 * 3600);
        ExpectOneStepRestoring(image);
        EXPECT_EQ(sample->Tasks.GetSize(), before);
    }
}

// Two pools chosen in the master part and three places here: six tasks,
// each pool's three chained, the second pool's first after the first's.
TEST_F(PlaceInsertTest, ACtrlClickWithPoolsAndPlacesChosenMakesAChainPerPool) {
    PoolsPart master;
    master.Doc = &doc;
    master.DataType = DataType::TaskPool;
    CTaskPoolArray& pools = doc.TaskPools();
    master.Chosen = {pools.GetAt(0), pools.GetAt(1)};
    part.Master = &master;
    part.Chosen = {PlaceCoded(L"B1"), PlaceCoded(L"B2"), PlaceCoded(L"B3")};
    const int before = sample->Tasks.GetSize();
    const int links = sample->Links.GetSize();
    const PointF p{FreeX(), RowTop(6) + 34};
    keys.Control = true;
    chart->MouseMove(p.X, p.Y, false);
    ASSERT_TRUE(chart->MouseDown(p.X, p.Y));
    keys.Control = false;
    chart->MouseUp(p.X, p.Y);
    Settle();
    std::vector<CTask*> made = NewTasks(before);
    ASSERT_EQ(made.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(made[static_cast<size_t>(k)]->TaskPool, pools.GetAt(k / 3)) << k;
        EXPECT_EQ(made[static_cast<size_t>(k)]->Code, static_cast<CTaskPool*>(pools.GetAt(k / 3))->Code);
    }
    // From the end of the place list to its front.
    EXPECT_EQ(made[0]->GetPlace(), PlaceCoded(L"B3"));
    EXPECT_EQ(made[2]->GetPlace(), PlaceCoded(L"B1"));
    EXPECT_EQ(sample->Links.GetSize(), links + 5);
    for (int k : {1, 2, 4, 5})
        EXPECT_NE(LinkBetween(made[static_cast<size_t>(k - 1)], made[static_cast<size_t>(k)]), nullptr) << k;
    EXPECT_NE(LinkBetween(made[0], made[3]), nullptr) << "the second pool follows the first";
    EXPECT_EQ(TIME::DayStart(made[0]->GetStart(false)), TIME::DayStart(chart->XToTime(p.X)));
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
    part.Master = nullptr;
}

// A task without a place, its finish dragged with Alt released two rows
// away: three tasks of a third each, one a row, chained finish to start.
TEST_F(PlaceInsertTest, AnAltReleaseSplitsAPlacelessTaskIntoOnePerRow) {
    auto* t = static_cast<CTask*>(sample->Tasks.NewElement());
    t->Name = L"Loose";
    sample->Tasks.AppendRoot(t);
    const TimeValue start = TIME::MakeTime(2026, 12, 1, 8);
    t->SetMustStart(start, false);
    t->Plan.Dur = 6 * 8 * 3600;
    t->PlaceType = 1;
    sample->Tasks.RenumberOutline();
    doc.RelinkData(0);
    const std::vector<uint8_t> image = SettledImage();
    undoBefore = doc.UndoStack.size();
    t = Named(L"Loose");
    const int64_t dur = t->GetDuration().Seconds;
    const int before = sample->Tasks.GetSize();
    PointF p = On(t, 0.8f);
    const int r0 = chart->HitTestRow(p.Y);
    ASSERT_GE(r0, 1);
    const int r1 = r0 + 2 <= 7 ? r0 + 2 : r0 - 2;
    chart->MouseMove(p.X, p.Y, false);
    ASSERT_EQ(chart->DragMode, CPlaceDiag::PlaceDragFinish);
    chart->MouseDown(p.X, p.Y);
    // Sideways first, so that the drag stays a finish drag.
    for (float d : {0.0f, 0.0f, 0.6f, 0.6f}) chart->MouseMove(p.X + d * Day(), p.Y, true);
    const PointF end{p.X + 0.6f * Day(), RowTop(r1) + 20};
    chart->MouseMove(end.X, end.Y, true);
    keys.Alt = true;
    chart->MouseUp(end.X, end.Y);
    keys.Alt = false;
    Settle();
    EXPECT_EQ(Named(L"Loose"), nullptr) << "the task is replaced";
    std::vector<CTask*> made = NewTasks(before - 1);
    ASSERT_EQ(made.size(), 3u);
    const int64_t share = dur / 3;
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(made[k]->GetDuration().Seconds, share) << "a third each";
        const int row = r0 + (r1 > r0 ? 1 : -1) * static_cast<int>(k);
        EXPECT_EQ(made[k]->GetPlace(), table.Objects[static_cast<size_t>(row)]);
        EXPECT_EQ(made[k]->PlaceType, r0 > r1 ? 1 : 2);
        if (k > 0) {
            EXPECT_NE(LinkBetween(made[k - 1], made[k]), nullptr);
        }
    }
    EXPECT_EQ(made[0]->GetStart(false), start);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
    ASSERT_EQ(doc.Undo(), 1);
    ExpectImage(image);
}

TEST_F(PlaceInsertTest, AnAltReleaseOfAPlacedTaskSplitsNothingAndLaterDragsStillRecord) {
    CTask* t = Named(L"Formwork B2");
    const int before = sample->Tasks.GetSize();
    PointF p = On(t, 0.8f);
    chart->MouseMove(p.X, p.Y, false);
    chart->MouseDown(p.X, p.Y);
    for (float d : {0.0f, 0.0f, 1.0f, 2.0f}) chart->MouseMove(p.X + d * Day(), p.Y, true);
    keys.Alt = true;
    chart->MouseUp(p.X + 2 * Day(), p.Y + 80);
    keys.Alt = false;
    Settle();
    EXPECT_EQ(sample->Tasks.GetSize(), before);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 1);
    Paint();
    t = Named(L"Formwork B2");
    p = On(t, 0.8f);
    Drag(p, PointF{p.X + 2 * Day(), p.Y}, 8);
    EXPECT_EQ(doc.UndoStack.size(), undoBefore + 2);
}

// An Alt drag over empty chart from the third to the fifth row, over two
// weeks: the view shows those two weeks and those rows only are open.
TEST_F(PlaceInsertTest, AnAltDragOverEmptyChartZoomsToTheRange) {
    const TimeValue a = TIME::MakeTime(2026, 11, 23, 12), b = TIME::MakeTime(2026, 12, 7, 12);
    const PointF from{chart->TimeToX(a), RowTop(2) + 5}, to{chart->TimeToX(b), RowTop(4) + 5};
    keys.Alt = true;
    keys.Control = true;
    chart->MouseMove(from.X, from.Y, false);
    const int before = sample->Tasks.GetSize();
    ASSERT_TRUE(chart->MouseDown(from.X, from.Y));
    EXPECT_EQ(sample->Tasks.GetSize(), before) << "Ctrl+Alt over empty chart inserts nothing";
    EXPECT_EQ(chart->DragMode, CPlaceDiag::PlaceDragRange);
    for (int k = 0; k <= 4; ++k)
        chart->MouseMove(from.X + (to.X - from.X) * k / 4, from.Y + (to.Y - from.Y) * k / 4, true);
    EXPECT_FALSE(chart->XorFeedback.empty()) << "the picked range shows";
    chart->MouseUp(to.X, to.Y);
    keys.Alt = keys.Control = false;
    EXPECT_LE(std::llabs(view.Start - a), 3600);
    EXPECT_LE(std::llabs(view.End - b), 3600);
    EXPECT_EQ(part.ExpandedFirst, 2);
    EXPECT_EQ(part.ExpandedLast, 4);
    EXPECT_EQ(chart->DragMode, CPlaceDiag::PlaceDragNone);
    EXPECT_TRUE(chart->XorFeedback.empty());
    EXPECT_EQ(doc.UndoStack.size(), undoBefore);
}

}  // namespace

namespace {

// Ctrl going down over an empty stretch shows the insertion band's message
// at once, with no move; over a link it shows the broken-link cursor's
// state (no lag drag); after the pointer left the window nothing follows.
TEST_F(PlaceInsertTest, TheCtrlKeyRefreshesTheHoverWhereThePointerIs) {
    struct BarLog : IDocumentListener {
        void OnDocumentChanged(CVexoDoc&, const CChangeNotice& notice) override {
            if (notice.Kind == ChangeKind::Message) bar.push_back(notice.Text);
        }
        std::vector<std::wstring> bar;
    } log;
    auto sendCtrl = [&](bool down) {
        keys.Control = down;
        wxKeyEvent key(down ? wxEVT_KEY_DOWN : wxEVT_KEY_UP);
        key.m_keyCode = WXK_CONTROL;
        key.SetEventObject(chart);
        chart->GetEventHandler()->ProcessEvent(key);
    };
    const PointF p{FreeX(), RowTop(2) + 40 * 0.2f};
    ASSERT_EQ(chart->HitTestPoint(p.X, p.Y).What, CPlaceDiag::PointHit::Nothing);
    doc.Subscribe(&log);
    chart->MouseMove(p.X, p.Y, false);
    EXPECT_TRUE(log.bar.empty()) << "no band without Ctrl";
    sendCtrl(true);
    ASSERT_EQ(log.bar.size(), 1u) << "the band's message with the key, without a move";
    EXPECT_EQ(log.bar[0], LoadResString(623));
    sendCtrl(false);

    // Over a link the lag drag is offered without Ctrl and not with it.
    chart->Data.ShowLinks = 1;
    chart->LinkFilter() = 7;
    Paint();
    CLink* link = LinkBetween(Named(L"Formwork A3"), Named(L"Formwork B1"));
    ASSERT_NE(link, nullptr);
    PointF p1, p2;
    ASSERT_EQ(chart->GetLinkPoints(*link, p1, p2), 2);
    const PointF onLink = FreePointOn(p1, p2, link);
    chart->MouseMove(onLink.X, onLink.Y, false);
    ASSERT_EQ(chart->DragMode, CPlaceDiag::PlaceDragLag);
    sendCtrl(true);
    EXPECT_EQ(chart->DragMode, CPlaceDiag::PlaceDragNone) << "Ctrl over a link deletes it on a click";
    sendCtrl(false);
    EXPECT_EQ(chart->DragMode, CPlaceDiag::PlaceDragLag);

    // Left: the key changes nothing.
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(chart);
    chart->GetEventHandler()->ProcessEvent(leave);
    chart->DragMode = CPlaceDiag::PlaceDragLag;
    sendCtrl(true);
    EXPECT_EQ(chart->DragMode, CPlaceDiag::PlaceDragLag);
    sendCtrl(false);
    doc.Unsubscribe(&log);
}

}  // namespace
