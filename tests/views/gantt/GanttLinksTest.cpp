#include <gtest/gtest.h>

#include "GanttFixture.h"
#include "model/schedule/tasks/Link.h"
#include "model/schedule/tasks/LinkArray.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr Argb kBlue = 0xFF0000FFu;

bool IsBlue(const Rgba& p) { return p.b > 170 && p.r < 110 && p.g < 110; }

class GanttLinksTest : public GanttTest {
protected:
    void SetUp() override {
        GanttTest::SetUp();
        chart->Data.ShowLinks = 1;
        chart->Data.LinkShowBits = 7;
        Paint();
    }
    CTask* TaskAt(float x0, float width, CTask* parent = nullptr) {
        return AddTask(chart->XToTime(x0), chart->XToTime(x0 + width), parent);
    }
    CLink* Link(CTask* pred, CTask* succ, int type) {
        auto* l = static_cast<CLink*>(project->Links.NewElement());
        l->Pred = pred;
        l->Succ = succ;
        l->Type = type;
        l->ExtraForWrite().Line.Color = kBlue;
        l->ExtraForWrite().Line.Width = 1;
        project->AddLink(l);
        return l;
    }
    RectF Bar(CTask* t) {
        RectF r;
        EXPECT_TRUE(chart->GetElementRect(t, r, &chart->Data.BarPos[BarLayer::Main], -1));
        return r;
    }
    static bool Blue(const wxImage& img, float x, float y, int radius = 1) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy;
                if (px >= 0 && py >= 0 && px < img.GetWidth() && py < img.GetHeight() && IsBlue(PixelOf(img, px, py)))
                    return true;
            }
        return false;
    }
};

TEST_F(GanttLinksTest, AFinishToStartLinkRunsFromTheMiddleDownToTheTop) {
    CTask* a = TaskAt(100, 200);
    CTask* b = TaskAt(400, 200);
    CLink* l = Link(a, b, LinkType::FinishStart);
    ShowRows({a, b});
    wxImage img = Paint("gantt-link-finish-start");
    const RectF P = Bar(a), S = Bar(b);
    std::vector<PointF> pts;
    ASSERT_EQ(chart->GetLinkPath(*l, pts), 5);
    const float X1 = chart->TimeToX(a->GetFinishConstraintTime()), X2 = chart->TimeToX(b->GetStartConstraintTime());
    const float mid = P.Y + P.Height / 2;
    EXPECT_EQ(pts[0].X, X1);
    EXPECT_EQ(pts[0].Y, mid);
    EXPECT_EQ(pts[1].X, X2);
    EXPECT_EQ(pts[2].Y, S.Y) << "the head's tip is the top of the successor's bar";
    // Drawn: across at the predecessor's middle, down, and a filled head.
    EXPECT_TRUE(Blue(img, (X1 + X2) / 2, mid));
    EXPECT_TRUE(Blue(img, X2, (mid + S.Y) / 2));
    EXPECT_TRUE(Blue(img, X2, S.Y - 2));
    EXPECT_FALSE(Blue(img, (X1 + X2) / 2, S.Y - 2, 0));
    ASSERT_EQ(chart->DrawnLinks.size(), 1u);
    EXPECT_EQ(chart->DrawnLinks[0], l);

    // 9 pixels beside the vertical segment hit it, 11 do not.
    CProject* p = nullptr;
    bool found = false;
    EXPECT_EQ(chart->HitTestLink(X2 + 9, (mid + S.Y) / 2, p, found), l);
    EXPECT_TRUE(found);
    EXPECT_EQ(p, project);
    EXPECT_EQ(chart->HitTestLink(X2 + 11, (mid + S.Y) / 2, p, found), nullptr);
    EXPECT_FALSE(found);
}

TEST_F(GanttLinksTest, ASelectedLinkIsFramedSegmentBySegment) {
    CTask* a = TaskAt(100, 200);
    CTask* b = TaskAt(400, 200);
    CLink* l = Link(a, b, LinkType::FinishStart);
    ShowRows({a, b});
    Paint();
    chart->CurrentObject = l;
    chart->HitRow = 0;
    chart->DrawSelectionOverlay();
    RectF predecessor;
    std::vector<RectF> frames = chart->GetLinkFrames(&predecessor);
    // Two segments: across and down; the head has none.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(chart->GetSelectionFrames().empty());
    EXPECT_EQ(predecessor.Width, 0) << "task rows frame no predecessor";
    wxImage img = Paint("gantt-link-frame");
    std::vector<PointF> pts;
    chart->GetLinkPath(*l, pts);
    const float mx = (pts[0].X + pts[1].X) / 2;
    auto mark = [](const Rgba& p) { return p.r > 200 && p.g > 80 && p.g < 160 && p.b < 60; };
    EXPECT_TRUE(mark(PixelOf(img, int(mx), int(pts[0].Y) - 1)));
    EXPECT_TRUE(mark(PixelOf(img, int(mx), int(pts[0].Y) + 1)));
    chart->DrawHoverMark();
    EXPECT_TRUE(chart->GetLinkFrames().empty());
}

TEST_F(GanttLinksTest, RoutesByTypeAndRows) {
    // Predecessor in row 0, successor in row 1 or above it in row 0.
    struct Case {
        const char* name;
        float predX, succX;
        int type;
        bool succLower;
        // The first point's y: 0 the predecessor's middle, 1 its bottom, 2 its top.
        int firstY;
    };
    const Case cases[] = {
        {"start-start to a lower row, successor earlier", 300, 100, LinkType::StartStart, true, 1},
        {"finish-start to a lower row, successor earlier", 300, 100, LinkType::FinishStart, true, 1},
        {"finish-finish to a lower row", 100, 300, LinkType::FinishFinish, true, 1},
        {"finish-start to a higher row, successor later", 100, 500, LinkType::FinishStart, false, 2},
        {"finish-finish to a higher row", 100, 500, LinkType::FinishFinish, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTask* a = TaskAt(c.predX, 100);
        CTask* b = TaskAt(c.succX, 100);
        CLink* l = Link(a, b, c.type);
        if (c.succLower) ShowRows({a, b});
        else ShowRows({b, a});
        Paint();
        const RectF P = Bar(a), S = Bar(b);
        std::vector<PointF> pts;
        ASSERT_GE(chart->GetLinkPath(*l, pts), 4);
        const float want = c.firstY == 0 ? P.Y + P.Height / 2 : c.firstY == 1 ? P.Y + P.Height : P.Y;
        EXPECT_EQ(pts[0].Y, want);
        const PointF tip = pts[pts.size() - 3];
        const bool finishEnd = c.type == LinkType::FinishFinish;
        EXPECT_EQ(tip.X, chart->TimeToX(finishEnd ? b->GetFinishConstraintTime() : b->GetStartConstraintTime()));
        if (c.succLower) EXPECT_EQ(tip.Y, S.Y);
        else if (c.type == LinkType::FinishStart) EXPECT_EQ(tip.Y, S.Y + S.Height / 2);
        else EXPECT_EQ(tip.Y, S.Y + S.Height);
    }
}

TEST_F(GanttLinksTest, ALinkInOneRowPointsRight) {
    // A collapsed summary that shows its sub-tasks in its row.
    CTask* sum = TaskAt(100, 500);
    CTask* a = TaskAt(300, 100, sum);
    CTask* b = TaskAt(100, 100, sum);
    sum->IsCollapsed = true;
    sum->BarSubRows = 1;
    CLink* l = Link(a, b, LinkType::FinishStart);
    ShowRows({sum});
    Paint();
    std::vector<PointF> pts;
    ASSERT_EQ(chart->GetLinkPath(*l, pts), 4);
    const float X2 = chart->TimeToX(b->GetStartConstraintTime());
    EXPECT_EQ(pts[0].Y, pts[1].Y);
    EXPECT_EQ(pts[1].X, X2) << "ends at the successor's start, left of the predecessor's finish";
    EXPECT_EQ(pts[2].X, X2 - 5);
    EXPECT_EQ(pts[3].X, X2 - 5);
}

TEST_F(GanttLinksTest, TheFilterAndTheLayerDecideWhatIsShown) {
    CTask* a = TaskAt(100, 100);
    CTask* b = TaskAt(300, 100);
    CLink* l = Link(a, b, LinkType::FinishStart);
    ShowRows({a, b});
    // The successor may start no later than it does: no slack beyond the
    // link's own float.
    b->LateStart = b->Plan.Start;
    struct Case {
        const char* name;
        int64_t linkFloat;
        bool fixedSuccessor;
        bool bit1, bit2, bit4;  // shown with only that bit
    };
    for (Case c : {Case{"float", 3600, false, true, false, false}, Case{"conflict", 0, false, false, false, true},
                   Case{"no float, fixed successor", 0, true, false, true, false}}) {
        SCOPED_TRACE(c.name);
        l->LinkFloat = CPeriod(c.linkFloat);
        b->MustStart = c.fixedSuccessor ? b->Plan.Start : 0;
        for (auto [bits, shown] : {std::pair{1, c.bit1}, std::pair{2, c.bit2}, std::pair{4, c.bit4}}) {
            chart->Data.LinkShowBits = static_cast<uint8_t>(bits);
            EXPECT_EQ(chart->IsLinkShown(l), shown) << bits;
        }
        // The float is read, not recomputed: the stored value stays.
        EXPECT_EQ(l->LinkFloat.Seconds, c.linkFloat);
    }
    // A main bar of 0 % hides every link.
    chart->Data.LinkShowBits = 7;
    EXPECT_TRUE(chart->IsLinkShown(l));
    SetBarSize(chart->Data.BarPos[BarLayer::Main], 0);
    EXPECT_FALSE(chart->IsLinkShown(l));
}

TEST_F(GanttLinksTest, TheLagStandsBesideTheHead) {
    CTask* a = TaskAt(100, 200);
    CTask* b = TaskAt(450, 200);
    CLink* l = Link(a, b, LinkType::FinishStart);
    ShowRows({a, b});
    chart->Data.ExtraByte = 1;
    chart->Data.BarTextStyle.Color = kBlue;
    Paint();
    std::vector<PointF> pts;
    ASSERT_GE(chart->GetLinkPath(*l, pts), 4);
    const PointF tip = pts[pts.size() - 3];
    auto textIn = [&](const wxImage& img) {
        int n = 0;
        for (int y = static_cast<int>(tip.Y) - 14; y < static_cast<int>(tip.Y); ++y)
            for (int x = static_cast<int>(tip.X) + 6; x < static_cast<int>(tip.X) + 80; ++x)
                if (IsBlue(PixelOf(img, x, y))) ++n;
        return n;
    };
    EXPECT_EQ(textIn(Paint()), 0) << "no lag, no text";
    l->Lag = CPeriod(int64_t{16 * 3600});
    EXPECT_GT(textIn(Paint("gantt-link-lag")), 5);
}

}  // namespace
