#include <gtest/gtest.h>

#include "GuiTestEnvironment.h"
#include "model/records/Styles.h"
#include "views/paint/Markers.h"
#include "views/paint/StylePaint.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr Argb kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
constexpr Argb kColour1 = 0xFF5F9EA0u, kColour2 = 0xFFADD8E6u;

TEST(FillPainting, DefaultFillIsAHorizontalGradientAcrossItsRectangle) {
    Canvas c(200, 100);
    {
        BaseGraphics g(c.DC());
        CFill fill;
        fill.FillRectF(g, RectF{10, 20, 100, 40});
        // Every fill builds its brush anew and drops it.
        EXPECT_FALSE(fill.Brush.object);
    }
    wxImage img = c.Image();
    KeepScreenshot(img, "fill-default-gradient");
    EXPECT_TRUE(NearColour(img, 10, 40, kColour2, 4));
    EXPECT_TRUE(NearColour(img, 109, 40, kColour1, 4));
    EXPECT_TRUE(NearColour(img, 9, 40, kWhite, 0));
    EXPECT_TRUE(NearColour(img, 110, 40, kWhite, 0));
}

TEST(FillPainting, OpacityReplacesTheAlphaOfTheColours) {
    Canvas c(40, 40, /*alpha*/ true);
    {
        BaseGraphics g(c.DC());
        CFill fill;
        fill.SetColor(0xFF102030u);
        fill.Opacity = 0.5f;
        fill.FillRectF(g, RectF{0, 0, 40, 40});
    }
    wxImage img = c.Image();
    ASSERT_TRUE(img.HasAlpha());
    EXPECT_EQ(img.GetAlpha(20, 20), 127);
    EXPECT_TRUE(NearColour(img, 20, 20, 0xFF102030u, 2));
}

TEST(FillPainting, GradientModesFiveAndSixMeetInColourOne) {
    Canvas c(100, 120);
    {
        BaseGraphics g(c.DC());
        CFill fill;
        fill.GradientMode = 5;
        fill.FillRectF(g, RectF{0, 0, 100, 10});
        fill.GradientMode = 6;
        fill.FillRectF(g, RectF{0, 20, 10, 100});
        EXPECT_EQ(fill.GradientMode, 6);
        EXPECT_EQ(fill.Color1, kColour1);
    }
    wxImage img = c.Image();
    EXPECT_TRUE(NearColour(img, 0, 5, kColour2, 4));
    EXPECT_TRUE(NearColour(img, 49, 5, kColour1, 4));
    EXPECT_TRUE(NearColour(img, 50, 5, kColour1, 4));
    EXPECT_TRUE(NearColour(img, 99, 5, kColour2, 4));
    EXPECT_TRUE(NearColour(img, 5, 20, kColour2, 4));
    EXPECT_TRUE(NearColour(img, 5, 69, kColour1, 4));
    EXPECT_TRUE(NearColour(img, 5, 119, kColour2, 4));
}

TEST(FillPainting, CentreGradientCentresOnRectanglesAwayFromTheOrigin) {
    Canvas c(300, 200);
    {
        BaseGraphics g(c.DC());
        CFill fill;
        fill.GradientMode = 2;
        fill.FillRectF(g, RectF{200, 100, 60, 60});
    }
    wxImage img = c.Image();
    EXPECT_TRUE(NearColour(img, 230, 130, kColour2, 6));
    EXPECT_TRUE(NearColour(img, 200, 130, kColour1, 6));
    EXPECT_TRUE(NearColour(img, 259, 159, kColour1, 6));
}

TEST(FillPainting, HatchesTexturesAndKindsWithoutBrush) {
    Canvas c(200, 60);
    {
        BaseGraphics g(c.DC());
        CFill hatch;
        hatch.Kind = 0;
        hatch.HatchPattern = 0;  // horizontal lines every eighth row
        hatch.Color2 = 0xFFFF0000u;
        hatch.Color1 = 0xFF0000FFu;
        hatch.FillRectF(g, RectF{0, 0, 40, 16});
        CFill none;
        none.Kind = 4;
        none.FillRectF(g, RectF{50, 0, 40, 16});
        CFill unknownHatch = hatch;
        unknownHatch.HatchPattern = 99;
        unknownHatch.FillRectF(g, RectF{100, 0, 40, 16});
    }
    wxImage img = c.Image();
    EXPECT_TRUE(NearColour(img, 5, 0, 0xFFFF0000u, 1));
    EXPECT_TRUE(NearColour(img, 5, 1, 0xFF0000FFu, 1));
    EXPECT_TRUE(NearColour(img, 5, 8, 0xFFFF0000u, 1));
    EXPECT_TRUE(NearColour(img, 60, 5, kWhite, 0));
    EXPECT_TRUE(NearColour(img, 110, 5, kWhite, 0));

    // Texture indexes outside 0 to 119 take the nearest tile.
    auto tile = [](int i) { return GetTextureTile(i, 1.0f)->ConvertToImage(); };
    wxImage t0 = tile(0), below = tile(-3), t119 = tile(119), above = tile(500), t57 = tile(57);
    EXPECT_EQ(t0.GetWidth(), 64);
    EXPECT_EQ(0, memcmp(t0.GetData(), below.GetData(), 64 * 64 * 3));
    EXPECT_EQ(0, memcmp(t119.GetData(), above.GetData(), 64 * 64 * 3));
    EXPECT_NE(0, memcmp(t0.GetData(), t57.GetData(), 64 * 64 * 3));
    EXPECT_EQ(GetTextureTile(3, 0.5f)->ConvertToImage().GetAlpha(10, 10), 127);
}

TEST(RoundedOutline, CornerArcsKeepSquaresOfHalfTheRadius) {
    struct Case {
        RectF r;
        float radius, side, straightFrom;
    } cases[] = {
        {{0, 0, 100, 50}, 20, 10, 10},
        // Too large a radius: the straight parts start 5 from the corners
        // while the arcs keep their squares.
        {{0, 0, 100, 10}, 40, 20, 5},
    };
    for (const auto& k : cases) {
        GraphicsPath p = RoundedRectPath(k.r.X, k.r.Y, k.r.Width, k.r.Height, k.radius);
        const auto& ops = p.Ops();
        ASSERT_GE(ops.size(), 3u);
        EXPECT_FLOAT_EQ(ops[0].a, k.straightFrom);  // first line starts at x + m
        int arcs = 0;
        for (const auto& op : ops)
            if (op.kind == GraphicsPath::Op::Arc) {
                ++arcs;
                EXPECT_FLOAT_EQ(op.c, k.side);
            }
        EXPECT_EQ(arcs, 4);
    }
}

TEST(LinePainting, WidthZeroDrawsNothingAndEmptyTextReturnsZero) {
    Canvas c(60, 60);
    {
        BaseGraphics g(c.DC());
        CLine none;
        none.Width = 0;
        none.DrawLine(g, 0, 30, 60, 30);
        none.DrawRectangle(g, 5, 5, 40, 40, 0);
        none.DrawLineWithEndCap(g, 0, 10, 50, 10, CapRoundAnchor, 8);
        CText text;
        EXPECT_EQ(text.DrawString(g, L"", RectI{0, 0, 60, 60}), 0);
    }
    wxImage img = c.Image();
    for (int y = 0; y < 60; y += 3)
        for (int x = 0; x < 60; x += 3) ASSERT_TRUE(NearColour(img, x, y, kWhite, 0));
}

TEST(LinePainting, DashedLinesLeaveGaps) {
    Canvas c(100, 20);
    {
        BaseGraphics g(c.DC());
        CLine dash;
        dash.DashStyle = 7;  // 6 on, 6 off in widths
        dash.SetDashPattern(7);
        dash.Width = 1;
        dash.DrawLine(g, 0, 10, 100, 10);
    }
    wxImage img = c.Image();
    EXPECT_TRUE(NearColour(img, 2, 10, kBlack, 40));
    EXPECT_TRUE(NearColour(img, 9, 10, kWhite, 40));
    EXPECT_TRUE(NearColour(img, 14, 10, kBlack, 40));
}

TEST(EndCaps, AnchorCapsAndCapsThatStayOnThePen) {
    Canvas c(160, 140);
    {
        BaseGraphics g(c.DC());
        CLine line;
        line.DrawLineWithEndCap(g, 20, 30, 100, 30, CapRoundAnchor, 8);
        CLine thick;
        thick.Width = 9;
        thick.DrawLineWithEndCap(g, 10, 70, 60, 70, CapRound, 0);
        // A plain line of the same style keeps the round end.
        thick.DrawLine(g, 10, 100, 60, 100);
        CLine fresh;
        fresh.Width = 9;
        fresh.DrawLine(g, 10, 125, 60, 125);
        CLine arrow;
        arrow.DrawLineWithEndCap(g, 100, 70, 140, 70, CapArrowAnchor, 6);
    }
    wxImage img = c.Image();
    KeepScreenshot(img, "end-caps");
    // The dot of cap 18: diameter 8 around the end.
    EXPECT_TRUE(NearColour(img, 102, 30, kBlack, 60));
    EXPECT_TRUE(NearColour(img, 100, 27, kBlack, 60));
    EXPECT_TRUE(NearColour(img, 100, 36, kWhite, 10));
    EXPECT_TRUE(NearColour(img, 106, 30, kWhite, 10));
    EXPECT_TRUE(NearColour(img, 63, 70, kBlack, 60));
    EXPECT_TRUE(NearColour(img, 63, 100, kBlack, 60));
    EXPECT_TRUE(NearColour(img, 63, 125, kWhite, 10));
    // The arrow's arms reach back from the tip.
    EXPECT_TRUE(NearColour(img, 137, 67, kBlack, 90));
    EXPECT_TRUE(NearColour(img, 137, 73, kBlack, 90));
}

TEST(Markers, FiguresAreOutlinedInTheirSquare) {
    Canvas c(120, 40);
    {
        BaseGraphics g(c.DC());
        CDrawingSymbol square;
        square.Shape = 0;
        square.Size = 10;
        square.LineWidth = 1;
        square.Draw(g, 0, 0, 20, 20);
        CDrawingSymbol circle;
        circle.Shape = 2;
        circle.Size = 12;
        circle.LineWidth = 1;
        circle.Draw(g, 40, 0, 20, 20);
        CDrawingSymbol invisible;
        invisible.Shape = 4;
        invisible.LineWidth = 0;
        invisible.Draw(g, 80, 0, 20, 20);
    }
    wxImage img = c.Image();
    // Code 0 of size 10 in (0, 0, 20, 20): the outline of (6, 6, 9, 9).
    EXPECT_TRUE(NearColour(img, 6, 10, kBlack, 30));
    EXPECT_TRUE(NearColour(img, 15, 10, kBlack, 30));
    EXPECT_TRUE(NearColour(img, 10, 6, kBlack, 30));
    EXPECT_TRUE(NearColour(img, 10, 15, kBlack, 30));
    EXPECT_TRUE(NearColour(img, 10, 10, kWhite, 0));
    EXPECT_TRUE(NearColour(img, 4, 10, kWhite, 0));
    // Code 2 of size 12: a circle of diameter 6 centred in the box.
    EXPECT_TRUE(NearColour(img, 53, 10, kBlack, 120));
    EXPECT_TRUE(NearColour(img, 50, 10, kWhite, 30));
    EXPECT_TRUE(NearColour(img, 55, 10, kWhite, 30));
    for (int y = 0; y < 20; ++y)
        for (int x = 80; x < 100; ++x) ASSERT_TRUE(NearColour(img, x, y, kWhite, 0));
}

TEST(Markers, GlyphCodesMapToFacesAndCodePoints) {
    struct Case {
        int code;
        bool valid;
        const wchar_t* storedFace;
        int storedChar;
        char32_t codePoint;  // 0: any
    } cases[] = {
        {13, true, L"WingDings", 33, 0},
        {235, true, L"WingDings", 255, 0},
        {236, true, L"WingDings 3", 33, 0},
        {569, true, L"Lucida Console", 913, U'\u0391'},
        {444, true, L"Lucida Console", 33, U'!'},
        {848, true, L"Webdings", 255, 0},
        {849, false, L"", 0, 0},
        {-1, false, L"", 0, 0},
        {12, false, L"", 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        SymbolGlyph glyph = GetSymbolGlyph(k.code);
        EXPECT_EQ(glyph.Valid, k.valid);
        if (!k.valid) continue;
        EXPECT_EQ(glyph.StoredFace, k.storedFace);
        EXPECT_EQ(glyph.StoredChar, k.storedChar);
        if (k.codePoint) {
            EXPECT_EQ(glyph.CodePoint, k.codePoint);
        }
        EXPECT_GT(glyph.CodePoint, 32u);
        EXPECT_FALSE(glyph.DrawFace.empty());
    }
    EXPECT_EQ(GetSymbolGlyph(569).DrawFace, L"DejaVu Sans Mono");
    // Symbol faces never draw their raw character codes.
    EXPECT_NE(GetSymbolGlyph(13).CodePoint, 33u);

    // Every valid glyph paints pixels in its box.
    for (int code : {13, 100, 235, 236, 300, 443, 444, 538, 569, 626, 700, 848}) {
        SCOPED_TRACE(code);
        Canvas c(40, 40);
        {
            BaseGraphics g(c.DC());
            CDrawingSymbol s;
            s.Shape = code;
            s.Size = 24;
            s.Draw(g, 0, 0, 40, 40);
        }
        wxImage img = c.Image();
        int dark = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (PixelOf(img, x, y).r < 128) ++dark;
        EXPECT_GT(dark, 4);
    }
}

}  // namespace
