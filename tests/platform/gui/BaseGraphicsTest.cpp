#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/graphics.h>

#include "GuiTestEnvironment.h"
#include "platform/gui/BaseGraphics.h"
#include "platform/gui/PDFGraphics.h"

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr Argb kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

TEST(BaseGraphics, LinearGradientsRepeatBeyondTheirPoints) {
    Canvas c(300, 20);
    {
        BaseGraphics g(c.DC());
        BrushSpec b;
        b.Type = BrushSpec::Linear;
        b.Color1 = kRed;
        b.Color2 = kBlue;
        b.P1 = {0, 0};
        b.P2 = {100, 0};
        g.FillRectangle(b, RectF{0, 0, 300, 20});
    }
    wxImage img = c.Image();
    // Each period of 100 pixels starts red again.
    for (int start : {0, 100, 200}) {
        EXPECT_TRUE(NearColour(img, start, 10, kRed, 8));
        EXPECT_TRUE(NearColour(img, start + 99, 10, kBlue, 8));
    }
}

TEST(BaseGraphics, PathGradientShadesFromTheCentreToTheEdge) {
    Canvas c(200, 200);
    {
        BaseGraphics g(c.DC());
        BrushSpec b;
        b.Type = BrushSpec::PathGradient;
        b.Color1 = kRed;
        b.Color2 = kBlue;
        b.Path = RectF{100, 100, 80, 40};
        b.Centre = {140, 120};
        g.FillRectangle(b, b.Path);
        // A rectangle whose path has no area records the failure and fills
        // nothing.
        BrushSpec empty = b;
        empty.Path = RectF{0, 0, 0, 10};
        g.FillRectangle(empty, RectF{0, 0, 50, 50});
        EXPECT_EQ(g.GetLastStatus(), StatusInvalidParameter);
    }
    wxImage img = c.Image();
    EXPECT_TRUE(NearColour(img, 140, 120, kRed, 12));
    EXPECT_TRUE(NearColour(img, 100, 120, kBlue, 12));
    EXPECT_TRUE(NearColour(img, 179, 139, kBlue, 12));
    // Half way to the left edge, half of each colour.
    EXPECT_TRUE(NearColour(img, 120, 120, 0xFF7F0080u, 12));
    EXPECT_TRUE(NearColour(img, 10, 10, 0xFFFFFFFFu, 0));
}

// A path gradient far larger than the surface, or clipped, shades only what
// is seen and the same pixels as a whole fill would.
TEST(BaseGraphics, ClippedPathGradientsMatchTheWholeFill) {
    BrushSpec b;
    b.Type = BrushSpec::PathGradient;
    b.Color1 = kRed;
    b.Color2 = kBlue;
    b.Path = RectF{-60, -20, 200, 120};
    b.Centre = {40, 40};
    Canvas whole(100, 80), clipped(100, 80), huge(100, 80);
    {
        BaseGraphics g(whole.DC());
        g.FillRectangle(b, b.Path);
    }
    {
        BaseGraphics g(clipped.DC());
        g.IntersectClip(RectF{25.5f, 10, 30, 50});
        g.FillRectangle(b, b.Path);
    }
    {
        // A bar as tall as a hundred thousand rows: its shading would be
        // over the size limit if it were made whole.
        BaseGraphics g(huge.DC());
        BrushSpec tall = b;
        tall.Path = RectF{0, -1000000, 100, 2000080};
        tall.Centre = {50, 40};
        g.FillRectangle(tall, tall.Path);
        EXPECT_EQ(g.GetLastStatus(), StatusOk);
    }
    wxImage a = whole.Image(), c = clipped.Image(), h = huge.Image();
    for (int y = 12; y < 58; y += 5)
        for (int x = 27; x < 55; x += 4) {
            Rgba p = PixelOf(a, x, y);
            EXPECT_TRUE(NearColour(c, x, y, 0xFF000000u | (p.r << 16) | (p.g << 8) | p.b, 1));
        }
    EXPECT_TRUE(NearColour(c, 10, 30, 0xFFFFFFFFu, 0));
    EXPECT_TRUE(NearColour(c, 70, 30, 0xFFFFFFFFu, 0));
    // Near the centre of the tall bar: red; at its sides, blue.
    EXPECT_TRUE(NearColour(h, 50, 40, kRed, 12));
    EXPECT_TRUE(NearColour(h, 0, 40, kBlue, 12));
}

TEST(BaseGraphics, InvertingTwiceRestoresThePixels) {
    Canvas c(40, 40);
    {
        BaseGraphics g(c.DC());
        g.FillRectangle(BrushSpec::SolidOf(0xFF336699u), RectF{0, 0, 40, 40});
        g.FillInverted(RectF{10, 10, 20, 20});
    }
    wxImage once = c.Image();
    EXPECT_TRUE(NearColour(once, 15, 15, 0xFFCC9966u, 1));
    EXPECT_TRUE(NearColour(once, 5, 5, 0xFF336699u, 1));
    {
        BaseGraphics g(c.DC());
        g.FillInverted(RectF{10, 10, 20, 20});
    }
    EXPECT_TRUE(NearColour(c.Image(), 15, 15, 0xFF336699u, 1));
    // Two inversions in one paint (a table's marked row and its range):
    // each inverts, and what lies between stays.
    {
        BaseGraphics g(c.DC());
        g.FillInverted(RectF{0, 0, 40, 5});
        g.FillInverted(RectF{0, 20, 40, 10});
    }
    wxImage two = c.Image();
    EXPECT_TRUE(NearColour(two, 15, 2, 0xFFCC9966u, 1));
    EXPECT_TRUE(NearColour(two, 15, 25, 0xFFCC9966u, 1));
    EXPECT_TRUE(NearColour(two, 15, 10, 0xFF336699u, 1));
}

TEST(BaseGraphics, TextWrapsAtWordsInsideItsBox) {
    Canvas c(200, 100);
    BaseGraphics g(c.DC());
    GraphicsFont font(L"Arial", 12, 0);
    EXPECT_EQ(font.GetDrawnFace(), L"Liberation Sans");
    StringFormat f;
    SizeF one = g.MeasureString(L"alpha beta", font, f);
    SizeF wrapped = g.MeasureString(L"alpha beta", font, f, one.Width * 0.7f);
    EXPECT_NEAR(wrapped.Height, 2 * one.Height, 0.5);
    f.FormatFlags = StringFormat::NoWrap;
    EXPECT_NEAR(g.MeasureString(L"alpha beta", font, f, one.Width * 0.7f).Height, one.Height, 0.5);
    EXPECT_EQ(g.DrawString(L"", font, kRed, RectF{0, 0, 10, 10}, f), StatusOk);
}

// A surface measures many texts over and over in a paint; whatever it keeps
// of them, every width is the one a fresh surface measures, for each font,
// style and size, also where they alternate and a scaled text comes between.
TEST(BaseGraphics, AWidthMeasuredAgainIsTheOneAFreshSurfaceMeasures) {
    struct Font {
        const wchar_t* face;
        float size;
        int style;
    };
    const Font fonts[] = {{L"Arial", 12, 0}, {L"Arial", 12, 1}, {L"Arial", 18, 0}, {L"Courier New", 12, 0}};
    // A fresh surface makes its font under the scale it first measures in,
    // which hinting follows: the scaled texts are only measured between.
    const float scales[] = {1.0f, 2.5f};
    const wchar_t* texts[] = {L"12.05.26", L"Formwork A1", L"W", L"iii"};
    Canvas c(200, 100);
    auto measure = [&](BaseGraphics& g, const Font& f, float scale, const wchar_t* text) {
        g.ResetTransform();
        g.ScaleTransform(scale, scale);
        StringFormat format;
        format.FormatFlags = StringFormat::NoWrap;
        return g.MeasureString(text, GraphicsFont(f.face, f.size, f.style), format).Width;
    };
    BaseGraphics kept(c.DC());
    for (int round = 0; round < 2; ++round)
        for (const wchar_t* text : texts)
            for (float scale : scales)
                for (const Font& f : fonts) {
                    const float width = measure(kept, f, scale, text);
                    if (scale != 1.0f) continue;
                    BaseGraphics fresh(c.DC());
                    EXPECT_FLOAT_EQ(width, measure(fresh, f, scale, text))
                        << round << " " << f.size << " " << f.style << " " << scale;
                }
    // The fonts measure differently, so a width kept for one font and read
    // for another shows.
    BaseGraphics g(c.DC());
    EXPECT_GT(measure(g, fonts[2], 1, texts[1]), measure(g, fonts[0], 1, texts[1]) + 5);
    EXPECT_GT(measure(g, fonts[1], 1, texts[1]), measure(g, fonts[0], 1, texts[1]));
    EXPECT_GT(measure(g, fonts[3], 1, texts[3]), measure(g, fonts[0], 1, texts[3]));
}

// The first and last columns of a band of rows that hold a pixel near the
// colour, or {-1, -1}.
std::pair<int, int> InkColumns(const wxImage& img, int top, int bottom, Argb colour) {
    std::pair<int, int> cols{-1, -1};
    for (int x = 0; x < img.GetWidth(); ++x)
        for (int y = top; y < bottom; ++y)
            if (NearColour(img, x, y, colour, 40)) {
                if (cols.first < 0) cols.first = x;
                cols.second = x;
                break;
            }
    return cols;
}

TEST(BaseGraphics, TextTakesItsColourAndAlignmentWhateverWasDrawnBefore) {
    // One surface draws the same font in turns of colour and style, so that
    // each text comes after another font: each must show its own colour and
    // stand where its alignment puts it.
    Canvas c(300, 150);
    const RectF boxes[] = {{0, 0, 300, 50}, {0, 50, 300, 50}, {0, 100, 300, 50}};
    const int alignments[] = {0, 2, 1};
    const Argb colours[] = {kRed, kBlue, kRed};
    {
        BaseGraphics g(c.DC());
        GraphicsFont font(L"Arial", 30, 1), plain(L"Arial", 30, 0);
        for (int k = 0; k < 3; ++k) {
            StringFormat f;
            f.FormatFlags = StringFormat::NoWrap;
            f.Alignment = alignments[k];
            g.DrawString(L"MMM", plain, 0xFF000000u, RectF{0, 0, 1, 1}, f);
            EXPECT_EQ(g.DrawString(L"MMM", font, colours[k], boxes[k], f), StatusOk);
        }
    }
    const wxImage img = c.Image();
    for (int k = 0; k < 3; ++k) {
        const int top = 50 * k + 2, bottom = 50 * k + 48;
        const auto [first, last] = InkColumns(img, top, bottom, colours[k]);
        ASSERT_GE(first, 0) << "text " << k;
        EXPECT_EQ(InkColumns(img, top, bottom, colours[k] == kRed ? kBlue : kRed).first, -1) << "text " << k;
        const int width = last - first;
        EXPECT_GT(width, 40);
        if (alignments[k] == 0) {
            EXPECT_LT(first, 6);
        } else if (alignments[k] == 2) {
            EXPECT_GT(last, 293);
        } else {
            EXPECT_NEAR((first + last) / 2.0, 150, 4);
        }
    }
}

// A surface lays each text out once and draws it again wherever it stands:
// every text shows the very pixels the toolkit's own drawing gives it, for
// each face, size, style, colour, transform and smoothing, drawn first or
// again, also where fonts, turns and smoothing alternate between drawings.
TEST(BaseGraphics, AKeptTextDrawsThePixelsOfTheToolkitsDrawing) {
    struct Font {
        const wchar_t* face;
        float size;
        int style;
    };
    const Font fonts[] = {{L"Arial", 11, 0},  {L"Arial", 11, 1}, {L"Arial", 9.6f, 2},
                          {L"Arial", 14, 4},  {L"Arial", 14, 8}, {L"Courier New", 12, 0}};
    const Argb colours[] = {0xFF000000u, 0xFF204080u, 0x80FF0000u};
    const wchar_t* texts[] = {L"200", L"12.05.26", L"Formwork \u00c4\u00f6", L"100 %"};
    struct Turn {
        float scale, degrees;
    };
    const Turn turns[] = {{1, 0}, {1.5f, 0}, {1, -90}};
    auto flagsOf = [](int style) {
        int flags = wxFONTFLAG_DEFAULT;
        if (style & 1) flags |= wxFONTFLAG_BOLD;
        if (style & 2) flags |= wxFONTFLAG_ITALIC;
        if (style & 4) flags |= wxFONTFLAG_UNDERLINED;
        if (style & 8) flags |= wxFONTFLAG_STRIKETHROUGH;
        return flags;
    };
    // Each text again at other fractional points; the later ones are drawn
    // from what the surface kept of the first.
    const PointF points[] = {{3.25f, 2.5f}, {121.7f, 40.125f}, {250.5f, 7.75f}};
    Canvas kept(640, 640), direct(640, 640);
    {
        BaseGraphics g(kept.DC());
        wxGraphicsContext* gc = wxGraphicsContext::Create(direct.DC());
        ASSERT_NE(gc, nullptr);
        float y = 0;
        for (const PointF& at : points)
            for (const Turn& turn : turns)
                for (bool smooth : {true, false})
                    for (const Font& f : fonts)
                        for (Argb colour : colours)
                            for (const wchar_t* text : texts) {
                                const GraphicsFont font(f.face, f.size, f.style);
                                const PointF p{at.X + 300 * (colour == colours[1]), at.Y + y};
                                y = std::fmod(y + 13, 560);
                                g.SetAntialias(smooth);
                                g.ResetTransform();
                                g.TranslateTransform(p.X, p.Y);
                                g.ScaleTransform(turn.scale, turn.scale);
                                g.RotateTransform(turn.degrees);
                                StringFormat near;
                                near.FormatFlags = StringFormat::NoWrap;
                                EXPECT_EQ(g.DrawStringAt(text, font, colour, PointF{0, 0}, near), StatusOk);
                                gc->SetAntialiasMode(smooth ? wxANTIALIAS_DEFAULT : wxANTIALIAS_NONE);
                                gc->SetTransform(gc->CreateMatrix());
                                gc->Translate(p.X, p.Y);
                                gc->Scale(turn.scale, turn.scale);
                                gc->Rotate(turn.degrees * 3.14159265358979323846 / 180.0);
                                gc->SetFont(gc->CreateFont(font.GetSize(), font.GetDrawnFace(), flagsOf(f.style),
                                                           wxColour(RedOf(colour), GreenOf(colour), BlueOf(colour),
                                                                    AlphaOf(colour))));
                                gc->DrawText(text, 0, 0);
                            }
        delete gc;
    }
    const wxImage a = kept.Image(), b = direct.Image();
    size_t differing = 0, inked = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            differing += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                         a.GetBlue(x, y) != b.GetBlue(x, y);
            inked += b.GetRed(x, y) != 255 || b.GetGreen(x, y) != 255 || b.GetBlue(x, y) != 255;
        }
    EXPECT_GT(inked, 20000u) << "the texts are drawn";
    EXPECT_EQ(differing, 0u);
}

TEST(BaseGraphics, AppendedAndPrependedTransformsComposeInTheirOrder) {
    Canvas c(10, 10);
    BaseGraphics g(c.DC());
    g.ScaleTransform(2, 2);
    g.TranslateTransform(10, 0, true);  // after the scale: device space
    EXPECT_FLOAT_EQ(g.GetTransform().Apply({1, 1}).X, 12);
    g.TranslateTransform(10, 0, false);  // before it: user space
    EXPECT_FLOAT_EQ(g.GetTransform().Apply({1, 1}).X, 32);
}

// Reads a binary PPM (P6) as pdftoppm writes it.
bool ReadPpm(const std::string& path, int& w, int& h, std::vector<unsigned char>& rgb) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    if (!(in >> magic >> w >> h >> max) || magic != "P6") return false;
    in.get();
    rgb.resize(static_cast<size_t>(w) * h * 3);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size())));
}

// A printed page stretches its last band more in height than in width: its
// texts keep the widths, the breaks and the upright letters they have under
// the width's scale alone, in a box of the stretched height.
TEST(BaseGraphics, TextUnderAStretchedScaleIsSetAsUnderItsWidthsScale) {
    GraphicsFont font(L"Arial", 10, 0);
    StringFormat f;
    struct Seen {
        SizeF one, boxed;
        int inkRows = 0;
    };
    auto seen = [&](float sx, float sy) {
        Canvas c(600, 600);
        Seen s;
        {
            BaseGraphics g(c.DC());
            g.ScaleTransform(sx, sy);
            s.one = g.MeasureString(L"Formwork A", font, f);
            s.boxed = g.MeasureString(L"Formwork A", font, f, s.one.Width + 1);
            g.DrawString(L"Formwork A", font, 0xFF000000u, RectF{0, 0, s.one.Width + 1, 600 / sy}, f);
        }
        const wxImage image = c.Image();
        for (int y = 0; y < image.GetHeight(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.GetWidth() && !ink; ++x) ink = image.GetRed(x, y) < 128;
            s.inkRows += ink;
        }
        return s;
    };
    const Seen even = seen(2, 2);
    for (float sy : {3.0f, 5.0f}) {
        SCOPED_TRACE(sy);
        const Seen stretched = seen(2, sy);
        EXPECT_NEAR(stretched.one.Width, even.one.Width, 0.5);
        EXPECT_NEAR(stretched.one.Height * sy, even.one.Height * 2, 0.5) << "a line as high on the page";
        EXPECT_NEAR(stretched.boxed.Height, stretched.one.Height, 0.1) << "no break inside the words";
        EXPECT_NEAR(stretched.inkRows, even.inkRows, 2) << "the letters stand upright";
    }
}

TEST(PDFGraphics, APageShowsWhatWasDrawnAndASaveReportsFailure) {
    auto dir = std::filesystem::temp_directory_path() / ("lumora-pdf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string pdf = (dir / "page.pdf").string();
    {
        PDFGraphics g;
        ASSERT_TRUE(g.IsPdf());
        ASSERT_TRUE(g.AddPage(200, 100, 72));
        // Points from the top-left corner of the page.
        g.FillRectangle(BrushSpec::SolidOf(0xFF20A040u), RectF{50, 20, 100, 40});
        EXPECT_TRUE(g.SaveToFile(std::wstring(pdf.begin(), pdf.end())));
        EXPECT_FALSE(g.SaveToFile(L"/nonexistent-folder/of/lumora/page.pdf"));
    }
    std::string base = (dir / "page").string();
    std::string cmd = "pdftoppm -r 72 -singlefile '" + pdf + "' '" + base + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(ReadPpm(base + ".ppm", w, h, rgb));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    auto at = [&](int x, int y) {
        size_t i = (static_cast<size_t>(y) * w + x) * 3;
        return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
    };
    EXPECT_NEAR((at(100, 40) >> 8) & 0xFF, 0xA0, 6);
    EXPECT_NEAR(at(100, 40) >> 16, 0x20, 6);
    EXPECT_EQ(at(10, 10), 0xFFFFFF);
    std::filesystem::remove_all(dir);
}

}  // namespace
