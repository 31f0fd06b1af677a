#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include "PlaceDiagFixture.h"
#include "model/schedule/tasks/Link.h"
#include "platform/Text.h"

using namespace lumora;
using namespace lumora::test;

namespace {

bool IsOrange(const Rgba& p) { return p.r > 200 && p.g > 80 && p.g < 170 && p.b < 60; }
bool IsYellow(const Rgba& p) { return p.r > 200 && p.g > 200 && p.b < 80; }
bool IsDark(const Rgba& p) { return p.r < 60 && p.g < 60 && p.b < 60; }

// Two floors of a building, a rising line on the first and an area on the
// second.
class PlaceMarksTest : public PlaceDiagTest {
protected:
    void SetUp() override {
        PlaceDiagTest::SetUp();
        building = AddPlace(L"B");
        floor1 = AddPlace(L"F1", building);
        floor2 = AddPlace(L"F2", building);
        ShowPlaces();
        view.Start = TIME::MakeTime(2026, 11, 2, 0);
        view.End = TIME::MakeTime(2026, 11, 28, 0);
        line = AddTask(floor1, TIME::MakeTime(2026, 11, 4, 8), TIME::MakeTime(2026, 11, 12, 16), 1);
        area = AddTask(floor2, TIME::MakeTime(2026, 11, 14, 8), TIME::MakeTime(2026, 11, 20, 16), 3);
        area->PlaceBarPos = 0.25;
        area->PlaceBarHgt = 0.5;
        Paint();
    }
    // The picture as the paint alone leaves it, without the marks.
    wxImage PaintOnly() {
        wxBitmap bitmap(Width, Height, 24);
        {
            wxMemoryDC dc(bitmap);
            BaseGraphics g(dc);
            chart->Draw(g);
        }
        return bitmap.ConvertToImage();
    }
    std::vector<PlaceXorShape> MarkShapes() {
        wxBitmap bitmap(Width, Height, 24);
        wxMemoryDC dc(bitmap);
        BaseGraphics g(dc);
        return chart->CurrentMarkShapes(g);
    }
    CPlace *building = nullptr, *floor1 = nullptr, *floor2 = nullptr;
    CTask *line = nullptr, *area = nullptr;
};

TEST_F(PlaceMarksTest, TheCurrentElementIsMarkedOverThePictureOnly) {
    RectF band = Band(floor1);
    const float x0 = chart->TimeToX(line->Plan.Start), x1 = chart->TimeToX(line->Plan.Finish);
    const float xm = (x0 + x1) / 2, ym = band.Y + band.Height / 2;
    // The band along a line: two strokes 5 pixels either side of it.
    chart->SetCurrentObject(line);
    wxImage img = Paint("place-diagram-current-line");
    EXPECT_TRUE(AnyNear(img, xm - 5, ym, 1, IsOrange));
    EXPECT_TRUE(AnyNear(img, xm + 5, ym, 1, IsOrange));
    EXPECT_FALSE(AnyNear(PaintOnly(), xm - 5, ym, 1, IsOrange)) << "the paint itself draws no mark";

    // An area is framed four pixels deep.
    chart->SetCurrentObject(area);
    RectF r;
    ASSERT_EQ(chart->GetElementRect(area, r), 1);
    img = Paint("place-diagram-current-area");
    EXPECT_FALSE(AnyNear(img, xm - 5, ym, 1, IsOrange)) << "the line's mark went with the change";
    for (float d : {0.0f, 3.0f})
        EXPECT_TRUE(IsOrange(PixelOf(img, static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y - d)))) << d;
    EXPECT_FALSE(IsOrange(PixelOf(img, static_cast<int>(r.X + r.Width / 2), static_cast<int>(r.Y - 6))));

    // No current element, no mark; a deleted one is not marked either.
    chart->SetCurrentObject(nullptr);
    EXPECT_TRUE(MarkShapes().empty());
    line->DeletedMark = 1;
    chart->SetCurrentObject(line);
    EXPECT_EQ(chart->MarkedObject, nullptr);
    line->DeletedMark = 0;
}

TEST_F(PlaceMarksTest, ALinkIsMarkedAlongItsLine) {
    CLink* l = AddShownLink(line, area);
    Paint();
    PointF p1, p2;
    ASSERT_EQ(chart->GetLinkPoints(*l, p1, p2), 2);
    chart->SetCurrentObject(l);
    const std::vector<PlaceXorShape> shapes = MarkShapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].Width, 5);
    EXPECT_EQ(shapes[0].P1.X, p1.X);
    EXPECT_EQ(shapes[0].P2.Y, p2.Y);
}

TEST_F(PlaceMarksTest, FeedbackDrawnTwiceIsGone) {
    const PointF a{100, 120}, b{300, 120};
    chart->DrawXorLine(a, b, 3);
    wxImage img = Paint("place-diagram-feedback");
    EXPECT_TRUE(AnyNear(img, 200, 120, 1, IsYellow));
    chart->DrawXorLine(a, b, 3);
    EXPECT_TRUE(chart->XorFeedback.empty());
    EXPECT_FALSE(AnyNear(Paint(), 200, 120, 1, IsYellow));

    // The shape kinds: two strokes beside a segment, a frame, an arrow.
    struct Case {
        int kind;
        std::vector<PointF> on, off;
    };
    const Case cases[] = {
        {0, {{100, 220}, {110, 220}}, {{105, 220}}},
        {3, {{100, 220}, {105, 200}, {105, 240}}, {{105, 220}}},
        {4, {{105, 220}, {109, 220}}, {{105, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        chart->ClearXorFeedback();
        chart->DrawXorShape(PointF{100, 240}, PointF{110, 200}, 0xFFFFFF00u, 10, c.kind);
        img = Paint();
        for (PointF p : c.on) EXPECT_TRUE(AnyNear(img, p.X, p.Y, 1, IsYellow)) << p.X << "," << p.Y;
        for (PointF p : c.off) EXPECT_FALSE(AnyNear(img, p.X, p.Y, 1, IsYellow)) << p.X << "," << p.Y;
    }
}

TEST_F(PlaceMarksTest, SelectedPlacesAreInvertedInTheirLegendCells) {
    chart->Data.ShowPlaceLegendLeft = 1;
    Paint();
    chart->SelectedPlaces = {floor2};
    wxImage img = Paint("place-diagram-selected-place");
    int inverted = 0, plain = 0;
    for (const CPlaceRect& r : chart->PlaceRects) {
        // A blank corner of the cell, inside its frame.
        const Rgba p = PixelOf(img, r.Rect.Left + 3, r.Rect.Bottom - 3);
        if (r.Place == floor2) {
            EXPECT_TRUE(IsDark(p)) << ToUtf8(r.Place->Name);
            ++inverted;
        } else {
            EXPECT_FALSE(IsDark(p)) << ToUtf8(r.Place->Name);
            ++plain;
        }
    }
    EXPECT_EQ(inverted, 1);
    EXPECT_GT(plain, 0);
    // A paint into a bitmap shows no selection.
    const CPlaceRect& cell = *std::find_if(chart->PlaceRects.begin(), chart->PlaceRects.end(),
                                           [&](const CPlaceRect& r) { return r.Place == floor2; });
    EXPECT_FALSE(IsDark(PixelOf(PaintOnly(), cell.Rect.Left + 3, cell.Rect.Bottom - 3)));
}

}  // namespace
