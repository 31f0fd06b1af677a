// Marker symbols and the end caps of lines.
#include "views/paint/Markers.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "platform/Text.h"
#include "views/ViewGlobals.h"
#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

struct SymbolGlyphEntry {
    char32_t codePoint;
    int face;
};

#include "views/paint/SymbolGlyphs.inc"

const wchar_t* const kGlyphFaces[] = {L"DejaVu Sans", L"Noto Sans Symbols2", L"Noto Sans Symbols"};

bool SameFace(const std::wstring& a, const wchar_t* b) {
    size_t k = 0;
    for (; k < a.size() && b[k]; ++k)
        if (std::towlower(a[k]) != std::towlower(b[k])) return false;
    return k == a.size() && b[k] == 0;
}

SymbolGlyph FromTable(const SymbolGlyphEntry* table, int size, const wchar_t* face, int character) {
    SymbolGlyph g;
    g.StoredFace = face;
    g.StoredChar = character;
    int i = character - 33;
    if (i < 0 || i >= size) {
        // Characters outside the table draw as themselves.
        g.Valid = true;
        g.DrawFace = kGlyphFaces[0];
        g.CodePoint = static_cast<char32_t>(character);
        return g;
    }
    g.Valid = true;
    g.DrawFace = kGlyphFaces[table[i].face];
    g.CodePoint = table[i].codePoint;
    return g;
}

}  // namespace

SymbolGlyph MapFaceCharacter(const std::wstring& face, int character) {
    if (SameFace(face, L"WingDings")) return FromTable(kWingdings, 223, L"WingDings", character);
    if (SameFace(face, L"WingDings 3")) return FromTable(kWingdings3, 208, L"WingDings 3", character);
    if (SameFace(face, L"Webdings")) return FromTable(kWebdings, 223, L"Webdings", character);
    SymbolGlyph g;
    g.Valid = true;
    g.StoredFace = face;
    g.StoredChar = character;
    g.DrawFace = MapFaceName(face);
    g.CodePoint = static_cast<char32_t>(character);
    return g;
}

SymbolGlyph GetSymbolGlyph(int code) {
    if (code >= 13 && code <= 235) return MapFaceCharacter(L"WingDings", code + 20);
    if (code >= 236 && code <= 443) return MapFaceCharacter(L"WingDings 3", code - 203);
    if (code >= 444 && code <= 537) return MapFaceCharacter(L"Lucida Console", code - 411);
    if (code >= 538 && code <= 568) return MapFaceCharacter(L"Lucida Console", code - 377);
    if (code >= 569 && code <= 625) return MapFaceCharacter(L"Lucida Console", code + 344);
    if (code >= 626 && code <= 848) return MapFaceCharacter(L"Webdings", code - 593);
    return SymbolGlyph{};
}

// --- Glyphs ---

void CSymbol::DrawGlyph(BaseGraphics& g, float x, float y, float height) const {
    SymbolGlyph glyph = MapFaceCharacter(FaceName, Character);
    GraphicsFont font(glyph.DrawFace, Size, StyleBits);
    std::wstring text(1, static_cast<wchar_t>(glyph.CodePoint));
    StringFormat fmt;
    fmt.FormatFlags = FormatFlags | StringFormat::NoWrap | StringFormat::NoClip;
    fmt.LineAlignment = 1;
    std::wstring measured = text;
    if (Character == 132) {
        measured = std::wstring(1, static_cast<wchar_t>(MapFaceCharacter(FaceName, 133).CodePoint));
        fmt.Alignment = 0;
    } else {
        fmt.Alignment = 1;
    }
    float w = g.MeasureString(measured, font, fmt).Width;
    g.DrawString(text, font, Color, RectF{x, y, w, height}, fmt);
}

// --- Markers ---

void CDrawingSymbol::Draw(BaseGraphics& g, float x, float y, float width, float height) const {
    const float S = static_cast<float>(Size);
    const float L = x + (width - S) * 0.5f, T = y + (height - S) * 0.5f;
    CLine line;
    line.Width = static_cast<float>(LineWidth);
    line.DashStyle = 0;
    line.Color = Color;
    auto seg = [&](float x1, float y1, float x2, float y2) { line.DrawLine(g, x1, y1, x2, y2); };
    const float H = S * 0.5f;
    switch (Shape) {
        case 0:
            if (LineWidth != 0) line.DrawRectangle(g, L + 1, T + 1, S - 1, S - 1, 0);
            return;
        case 1:
            seg(L, T + H, L + H, T);
            seg(L + H, T, L + S, T + H);
            seg(L + S, T + H, L + H, T + S);
            seg(L + H, T + S, L, T + H);
            return;
        case 2:
            line.DrawEllipse(g, L + S * 0.25f, T + S * 0.25f, H);
            return;
        case 3:
            seg(L, T + H, L + S, T + H);
            seg(L + H, T, L + H, T + S);
            return;
        case 4:
            seg(L, T, L + S, T + S);
            seg(L + S, T, L, T + S);
            return;
        case 5:
            seg(L, T, L + S, T + H);
            seg(L + S, T + H, L, T + S);
            seg(L, T + S, L, T);
            return;
        case 6:
            seg(L, T, L + S, T);
            seg(L + S, T, L + H, T + S);
            seg(L + H, T + S, L, T);
            return;
        case 7:
            seg(L + S, T, L + S, T + S);
            seg(L + S, T + S, L, T + H);
            seg(L, T + H, L + S, T);
            return;
        case 8:
            seg(L, T + S, L + H, T);
            seg(L + H, T, L + S, T + S);
            seg(L + S, T + S, L, T + S);
            return;
        case 9:
            seg(L, T + H, L + S, T + H);
            seg(L + H, T, L + S, T + H);
            seg(L + S, T + H, L + H, T + S);
            return;
        case 10:
            seg(L + H, T, L + H, T + S);
            seg(L + H, T + S, L, T + H);
            seg(L + H, T + S, L + S, T + H);
            return;
        case 11:
            seg(L, T + H, L + S, T + H);
            seg(L + H, T, L, T + H);
            seg(L, T + H, L + H, T + S);
            return;
        case 12:
            seg(L + H, T, L + H, T + S);
            seg(L + H, T, L, T + H);
            seg(L + H, T, L + S, T + H);
            return;
        default:
            break;
    }
    SymbolGlyph glyph = GetSymbolGlyph(Shape);
    if (!glyph.Valid) return;
    // The stored face and character; DrawGlyph maps them to what draws.
    CSymbol symbol;
    symbol.SetFaceName(glyph.StoredFace);
    symbol.SetSize(S);
    symbol.Color = Color;
    symbol.Character = static_cast<uint16_t>(glyph.StoredChar);
    symbol.DrawGlyph(g, L, T, S);
}

int CDrawingSymbol::DrawSample(BaseGraphics& g, const RectF& r) const {
    CDrawingSymbol copy(*this);
    copy.Size = static_cast<int>(Size * GetScreenScaleFactor());
    copy.Draw(g, r.X, r.Y, r.Width, r.Height);
    return Size;
}

void CDrawingSymbol::DrawWithBaseLine(BaseGraphics& g, float x, float y, float w, float h) const {
    Draw(g, x, y, w, h);
    if (LineWidth == 0) return;
    CLine line;
    line.Width = static_cast<float>(LineWidth);
    line.Color = Color;
    line.DrawLine(g, x - Size * 0.5f, y + h, x + (LineWidth + Size) * 0.5f, y + h);
}

// --- End caps ---

namespace {

// A cap shape in units of the pen width, the y axis along the line toward
// its end, placed at (x2, y2).
std::vector<PointF> PlaceCap(std::initializer_list<PointF> shape, float x1, float y1, float x2, float y2, float width) {
    float dx = x2 - x1, dy = y2 - y1;
    float len = std::sqrt(dx * dx + dy * dy);
    std::vector<PointF> out;
    if (len <= 0) return out;
    float ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    float k = std::max(1.0f, width);
    for (const PointF& p : shape) out.push_back({x2 + (p.X * nx + p.Y * ux) * k, y2 + (p.X * ny + p.Y * uy) * k});
    return out;
}


}  // namespace

void CLine::DrawLineWithEndCap(BaseGraphics& g, float x1, float y1, float x2, float y2, int cap, float size) const {
    if (Width == 0) return;
    const PenSpec& cached = GetPen(*this);
    PenSpec plain;
    plain.Color = Color;
    plain.Width = Width;
    switch (cap) {
        case CapRoundAnchor: {
            g.DrawLine(cached, x1, y1, x2, y2);
            RectF dot{x2 - size / 2, y2 - size / 2, size, size};
            g.DrawEllipse(cached, dot);
            g.FillEllipse(BrushSpec::SolidOf(Color), dot);
            return;
        }
        case CapArrowAnchor: {
            float a = static_cast<float>(static_cast<int>(size));
            float ix1 = static_cast<float>(static_cast<int>(x1)), iy1 = static_cast<float>(static_cast<int>(y1));
            float ix2 = static_cast<float>(static_cast<int>(x2)), iy2 = static_cast<float>(static_cast<int>(y2));
            g.DrawLine(plain, ix1, iy1, ix2, iy2);
            auto pts = PlaceCap({{-a, -a}, {0, 0}, {a, -a}}, ix1, iy1, ix2, iy2, Width);
            if (!pts.empty()) g.DrawLines(plain, pts);
            return;
        }
        case CapSquareAnchor:
        case CapDiamondAnchor: {
            float a = static_cast<float>(static_cast<int>(size * 0.5f));
            g.DrawLine(plain, x1, y1, x2, y2);
            auto pts = cap == CapSquareAnchor ? PlaceCap({{-a, -a}, {-a, a}, {a, a}, {a, -a}}, x1, y1, x2, y2, Width)
                                              : PlaceCap({{-a, -a}, {0, 0}, {a, -a}}, x1, y1, x2, y2, Width);
            if (!pts.empty()) g.FillPolygon(BrushSpec::SolidOf(Color), pts);
            return;
        }
        default: {
            // The cap stays on the cached pen for the later lines of the style.
            const_cast<PenSpec&>(cached).EndCap = cap;
            g.DrawLine(cached, x1, y1, x2, y2);
            return;
        }
    }
}

}  // namespace lumora
