// The painting operations of the line, fill, text and note styles.
#include "views/paint/StylePaint.h"

#include <wx/bitmap.h>
#include <wx/font.h>

#include <algorithm>
#include <cmath>

#include "views/ViewGlobals.h"

namespace lumora {

namespace {

// What a line caches: the pen and the fields it was built from, so that a
// style changed field by field rebuilds it.
struct PenCache {
    PenSpec pen;
    float width;
    int dashStyle;
    Argb color;
    float pattern[4];
    bool Matches(const CLine& l) const {
        return width == l.Width && dashStyle == l.DashStyle && color == l.Color &&
               std::equal(pattern, pattern + 4, l.DashPattern);
    }
};

struct BrushCache {
    BrushSpec brush;
};

struct FontCache {
    std::unique_ptr<GraphicsFont> font;
    std::wstring face;
    float size;
    int style;
    bool Matches(const CText& t) const { return face == t.FaceName && size == t.Size && style == t.StyleBits; }
};

template <class T>
T* CacheOf(const CStyleCache& c) {
    return static_cast<T*>(c.object.get());
}

// Dash patterns of the dash styles, in units of the pen width.
std::vector<float> DashesOf(const CLine& l) {
    switch (l.DashStyle) {
        case 1: return {3, 1};
        case 2: return {1, 1};
        case 3: return {3, 1, 1, 1};
        case 4: return {3, 1, 1, 1, 1, 1};
        case 5:
        case 6:
        case 7: {
            float p[4];
            std::copy(l.DashPattern, l.DashPattern + 4, p);
            if (p[0] <= 0 && p[1] <= 0 && p[2] <= 0 && p[3] <= 0) {
                // The stored pattern was never filled: take the style's.
                CLine t;
                t.SetDashPattern(l.DashStyle);
                std::copy(t.DashPattern, t.DashPattern + 4, p);
            }
            return {p[0], p[1], p[2], p[3]};
        }
        default: return {};
    }
}

Argb WithOpacity(Argb c, float opacity) {
    if (opacity < 1.0f) return WithAlpha(c, static_cast<uint8_t>(static_cast<int>(opacity * 255) & 0xFF));
    return c;
}

}  // namespace

// --- Lines ---

void CLine::CreatePen() const {
    auto cache = std::make_shared<PenCache>();
    cache->pen.Color = Color;
    cache->pen.Width = Width;
    cache->pen.Dashes = DashesOf(*this);
    cache->width = Width;
    cache->dashStyle = DashStyle;
    cache->color = Color;
    std::copy(DashPattern, DashPattern + 4, cache->pattern);
    Pen.object = cache;
}

const PenSpec& GetPen(const CLine& line) {
    auto* c = CacheOf<PenCache>(line.Pen);
    if (!c || !c->Matches(line)) {
        line.CreatePen();
        c = CacheOf<PenCache>(line.Pen);
    }
    return c->pen;
}

void CLine::DrawLine(BaseGraphics& g, float x1, float y1, float x2, float y2) const {
    if (Width == 0) return;
    g.DrawLine(GetPen(*this), x1, y1, x2, y2);
}

void CLine::DrawLineI(BaseGraphics& g, int x1, int y1, int x2, int y2) const {
    DrawLine(g, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2));
}

void CLine::DrawRectangle(BaseGraphics& g, float x, float y, float w, float h, int radius) const {
    if (Width == 0) return;
    if (radius == 0) g.DrawRectangle(GetPen(*this), RectF{x, y, w, h});
    else DrawRoundRect(g, x, y, w, h, static_cast<float>(radius));
}

void CLine::DrawRoundRect(BaseGraphics& g, float x, float y, float w, float h, float radius) const {
    if (Width == 0) return;
    g.DrawPath(GetPen(*this), RoundedRectPath(x, y, w, h, radius));
}

void CLine::DrawRectF(BaseGraphics& g, const RectF& r) const { DrawRectangle(g, r.X, r.Y, r.Width, r.Height, 0); }

void CLine::DrawEllipse(BaseGraphics& g, float x, float y, float diameter) const {
    if (Width == 0) return;
    g.DrawEllipse(GetPen(*this), RectF{x, y, diameter, diameter});
}

namespace {

// A closed figure of four straight sides and four corner arcs in squares of
// `side`; each straight side starts `from` after its corner and ends `to`
// before the next.
GraphicsPath RoundedFigure(float x, float y, float w, float h, float side, float from, float to) {
    GraphicsPath p;
    p.AddLine(x + from, y, x + w - to, y);
    p.AddArc(x + w - side, y, side, 270, 90);
    p.AddLine(x + w, y + from, x + w, y + h - to);
    p.AddArc(x + w - side, y + h - side, side, 0, 90);
    p.AddLine(x + w - to, y + h, x + from, y + h);
    p.AddArc(x, y + h - side, side, 90, 90);
    p.AddLine(x, y + h - to, x, y + from);
    p.AddArc(x, y, side, 180, 90);
    p.CloseFigure();
    return p;
}

// The region of a rounded rectangle whose corner ellipses are `e` wide and
// high, between integer corners.
GraphicsPath RoundRectRegion(int x1, int y1, int x2, int y2, int e) {
    float w = static_cast<float>(x2 - x1), h = static_cast<float>(y2 - y1);
    float d = std::min(static_cast<float>(std::abs(e)), std::min(std::abs(w), std::abs(h)));
    return RoundedFigure(static_cast<float>(x1), static_cast<float>(y1), w, h, d, d * 0.5f, d * 0.5f);
}

}  // namespace

GraphicsPath RoundedRectPath(float x, float y, float w, float h, float r) {
    float d = r * 0.5f;
    float m = std::min(h * 0.5f, std::min(w * 0.5f, d));
    return RoundedFigure(x, y, w, h, d, m, d);
}

// --- Fills ---

void CFill::CreateBrush(const RectF* rect) const {
    Brush.Reset();
    RectF r = rect ? *rect : RectF{0, 0, 100, 100};
    Argb a = WithOpacity(Color2, Opacity), b = WithOpacity(Color1, Opacity);
    BrushSpec s;
    switch (Kind) {
        case 0: {
            auto tile = MakeHatchTile(HatchPattern, a, b);
            if (!tile) return;
            s.Type = BrushSpec::Pattern;
            s.Tile = tile;
            break;
        }
        case 1: {
            s.Color1 = a;
            s.Color2 = b;
            float X = r.X, Y = r.Y, W = r.Width, H = r.Height;
            switch (GradientMode) {
                case 0: s.Type = BrushSpec::Linear; s.P1 = {X, 0}; s.P2 = {X + W, 0}; break;
                case 1: s.Type = BrushSpec::Linear; s.P1 = {0, Y}; s.P2 = {0, Y + H}; break;
                case 2:
                case 3:
                case 4: {
                    s.Type = BrushSpec::PathGradient;
                    s.Path = r;
                    if (GradientMode == 2)
                        // The centre of the rectangle wherever it lies.
                        s.Centre = {static_cast<float>(static_cast<int>(X + W * 0.5f)),
                                    static_cast<float>(static_cast<int>(Y + H * 0.5f))};
                    else if (GradientMode == 3)
                        s.Centre = {static_cast<float>(static_cast<int>(X + W)),
                                    static_cast<float>(static_cast<int>(Y + H))};
                    else
                        s.Centre = {static_cast<float>(static_cast<int>(X + W)), static_cast<float>(static_cast<int>(Y))};
                    break;
                }
                case 5: s.Type = BrushSpec::Linear; s.P1 = {W * 0.5f, 0}; s.P2 = {W * 0.5f, H}; break;
                case 6: s.Type = BrushSpec::Linear; s.P1 = {0, H * 0.5f}; s.P2 = {W, H * 0.5f}; break;
                default: s.Type = BrushSpec::Linear; s.P1 = {0, 0}; s.P2 = {W, H}; break;
            }
            break;
        }
        case 2: {
            auto tile = GetTextureTile(TextureIndex, Opacity);
            if (!tile) return;
            s.Type = BrushSpec::Pattern;
            s.Tile = tile;
            break;
        }
        case 3:
            s = BrushSpec::SolidOf(a);
            break;
        default:
            return;
    }
    auto cache = std::make_shared<BrushCache>();
    cache->brush = s;
    Brush.object = cache;
}

const BrushSpec* GetBrush(const CFill& fill) {
    if (!fill.Brush.object) fill.CreateBrush(nullptr);
    auto* c = CacheOf<BrushCache>(fill.Brush);
    return c ? &c->brush : nullptr;
}

void CFill::FillRect(BaseGraphics& g, int left, int top, int right, int bottom) const {
    RectF r{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
            static_cast<float>(bottom - top)};
    if (CornerRadius > 1) FillShape(g, r);
    else FillRectF(g, r, nullptr, false);
}

void CFill::FillRect(BaseGraphics& g, const RectI& r) const { FillRect(g, r.Left, r.Top, r.Right, r.Bottom); }

void CFill::FillRectF(BaseGraphics& g, const RectF& r, const RectF* brushRect, bool skipNone) const {
    if (skipNone && Kind == 4) return;
    RectF area = r;
    CreateBrush(brushRect ? brushRect : &area);
    auto* c = CacheOf<BrushCache>(Brush);
    if (c) {
        if (Kind == 1 && (GradientMode == 5 || GradientMode == 6)) {
            // Two halves meeting in colour 1: the first from colour 2 to
            // colour 1, the second back.
            Brush.Reset();
            CFill half(*this);
            half.GradientMode = GradientMode == 5 ? 0 : 1;
            RectF first = r, second = r;
            if (GradientMode == 5) {
                first.Width = r.Width * 0.5f;
                second.X = r.X + first.Width;
                second.Width = first.Width;
            } else {
                first.Height = r.Height * 0.5f;
                second.Y = r.Y + first.Height;
                second.Height = first.Height;
            }
            half.FillRectF(g, first, nullptr, false);
            std::swap(half.Color1, half.Color2);
            half.FillRectF(g, second, nullptr, false);
        } else if (CornerRadius != 0) {
            g.FillPath(c->brush, RoundRectRegion(static_cast<int>(r.X), static_cast<int>(r.Y),
                                                 static_cast<int>(r.X + r.Width), static_cast<int>(r.Y + r.Height),
                                                 CornerRadius));
        } else {
            g.FillRectangle(c->brush, r);
        }
    }
    Brush.Reset();
}

void CFill::FillShape(BaseGraphics& g, const RectF& r) const {
    if (!Brush.object) CreateBrush(&r);
    auto* c = CacheOf<BrushCache>(Brush);
    if (!c) return;
    g.FillPath(c->brush, RoundedRectPath(r.X, r.Y, r.Width, r.Height, static_cast<float>(CornerRadius)));
}

void CFill::DrawOutline(BaseGraphics& g, int x, int y, int w, int h) const {
    Outline.DrawRectangle(g, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                          static_cast<float>(h), CornerRadius);
}

void CFill::DrawOutlineF(BaseGraphics& g, const RectF& r) const {
    Outline.DrawRectangle(g, r.X, r.Y, r.Width, r.Height, CornerRadius);
}

void CNoteStyle::DrawBox(BaseGraphics& g, float x, float y, float w, float h) const {
    Fill.FillRectF(g, RectF{x, y, w, h}, nullptr, false);
    Fill.Outline.DrawRectangle(g, x, y, w, h, Fill.CornerRadius);
}

void FillRectSolid(BaseGraphics& g, const RectF& r, Argb color) { g.FillRectangle(BrushSpec::SolidOf(color), r); }

// --- Texts ---

void CText::CreateFont() const {
    auto cache = std::make_shared<FontCache>();
    cache->font = std::make_unique<GraphicsFont>(FaceName, Size, StyleBits);
    cache->face = FaceName;
    cache->size = Size;
    cache->style = StyleBits;
    Font.object = cache;
}

const GraphicsFont& GetFont(const CText& text) {
    auto* c = CacheOf<FontCache>(text.Font);
    if (!c || !c->Matches(text)) {
        text.CreateFont();
        c = CacheOf<FontCache>(text.Font);
    }
    return *c->font;
}

StringFormat GetStringFormat(const CText& text) {
    StringFormat f;
    f.Alignment = text.Alignment;
    f.LineAlignment = text.LineAlignment;
    f.FormatFlags = text.FormatFlags;
    return f;
}

int CText::DrawString(BaseGraphics& g, const std::wstring& text, const RectI& r) const {
    if (text.empty()) return 0;
    RectF layout{static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Width()),
                 static_cast<float>(r.Height())};
    return g.DrawString(text, GetFont(*this), Color, layout, GetStringFormat(*this));
}

int CText::DrawString(BaseGraphics& g, const std::wstring& text, const RectF& r) const {
    return DrawString(g, text, RectFromRectF(r));
}

void CText::DrawStringAt(BaseGraphics& g, const PointF& at, const std::wstring& text) const {
    if (text.empty()) return;
    g.DrawStringAt(text, GetFont(*this), Color, at, GetStringFormat(*this));
}

int CText::DrawRotatedString(BaseGraphics& g, const std::wstring& text, const RectF& r, float angle, float xScale,
                             float yScale) const {
    if (text.empty()) return 0;
    Matrix2D saved = g.GetTransform();
    g.TranslateTransform(xScale * r.X, yScale * (r.Y + r.Height), true);
    g.RotateTransform(angle, false);
    int status = g.DrawString(text, GetFont(*this), Color, RectF{0, 0, r.Height, r.Width}, GetStringFormat(*this));
    g.SetTransform(saved);
    return status;
}

void CText::DrawRotatedStringAt(BaseGraphics& g, const std::wstring& text, const PointF& at, float angle,
                                float xScale, float yScale, const PointF& offset) const {
    if (text.empty()) return;
    Matrix2D saved = g.GetTransform();
    g.TranslateTransform(xScale * at.X + offset.X, yScale * at.Y + offset.Y, true);
    g.RotateTransform(angle, false);
    g.DrawStringAt(text, GetFont(*this), Color, PointF{0, 0}, GetStringFormat(*this));
    g.SetTransform(saved);
}

float CText::MeasureHeight(BaseGraphics& g, const std::wstring& text) const {
    return g.MeasureString(text, GetFont(*this), GetStringFormat(*this)).Height;
}

int CText::DrawSample(BaseGraphics& g, const RectF& r) const {
    CText copy(*this);
    copy.SetSize(Size * GetScreenScaleFactor());
    copy.Alignment = Near;
    copy.LineAlignment = Center;
    const std::wstring sample = GetFontDescription();
    copy.DrawString(g, sample, RectFromRectF(r));
    return static_cast<int>(MeasureStringWidth(copy, g, sample));
}

float MeasureStringWidth(const CText& text, BaseGraphics& g, const std::wstring& s) {
    return g.MeasureString(s, GetFont(text), GetStringFormat(text)).Width;
}

wxFont CreateGdiFont(const CText& text, bool scaled) {
    return GetFont(text).MakeWxFont(scaled ? GetScreenScaleFactor() : 1.0f);
}

int DrawStyleFieldSample(BaseGraphics& g, CBaseData& object, int field, uint64_t bits, const RectF& cell) {
    constexpr uint64_t kTextStyle = 0x20000, kFillStyle = 0x40000, kLineStyle = 0x80000, kSymbolStyle = 0x1000000;
    const float x = cell.X, y = cell.Y, w = cell.Width, h = cell.Height;
    if (bits & kFillStyle) {
        CBar bar;
        object.GetStyleOf(field, bar);
        bar.DeleteBrush();
        RectF area = cell;
        bar.CreateBrush(&area);
        bar.FillRect(g, static_cast<int>(x + 4), static_cast<int>(y + 4), static_cast<int>(x + w - 4),
                     static_cast<int>(y + h - 4));
        bar.Outline.DrawRectangle(g, x + 4, y + 4, w - 8, h - 8);
        return static_cast<int>(w);
    }
    if (bits & kTextStyle) {
        CText text;
        object.GetStyleOf(field, text);
        const std::wstring sample = text.GetFontDescription();
        text.DrawString(g, sample, cell);
        return std::max(1, static_cast<int>(MeasureStringWidth(text, g, sample)));
    }
    if (bits & kLineStyle) {
        CLine line;
        object.GetStyleOf(field, line);
        line.DrawLine(g, x + 4, y + h / 2, x + w - 8, y + h / 2);
        return static_cast<int>(w);
    }
    if (bits & kSymbolStyle) {
        CDrawingSymbol symbol;
        object.GetStyleOf(field, symbol);
        symbol.DrawSample(g, cell);
        return 1;
    }
    return 0;
}

}  // namespace lumora
