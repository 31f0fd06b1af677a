// The drawing surface of every paint routine: a thin layer over a
// wxGraphicsContext (Cairo on GTK) with the semantics the painters expect of
// it. Pens, brushes and fonts are plain descriptions realised at the moment
// they draw, so that gradients, hatches and textures always fit the area
// they fill. A call that cannot be carried out records its status in the
// surface and returns; drawing goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxBitmap;
class wxDC;
class wxFont;
class wxGraphicsContext;
class wxImage;

namespace lumora {

using Argb = uint32_t;

struct PointF {
    float X = 0, Y = 0;
};

struct SizeF {
    float Width = 0, Height = 0;
};

struct RectF {
    float X = 0, Y = 0, Width = 0, Height = 0;
    float GetRight() const { return X + Width; }
    float GetBottom() const { return Y + Height; }
    bool Contains(float x, float y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
};

// An integer rectangle by its edges (left, top, right, bottom).
struct RectI {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// The integer rectangle (x, y, x + width, y + height), each truncated toward
// zero.
RectI RectFromRectF(const RectF& r);

// Status codes of the drawing calls, numbered as the painters' callers
// know them.
enum DrawStatus : int {
    StatusOk = 0,
    StatusGenericError = 1,
    StatusInvalidParameter = 2,
    StatusOutOfMemory = 3,
    StatusNotImplemented = 6,
    StatusFileNotFound = 10,
    StatusFontFamilyNotFound = 14,
};

// Line caps by their stored codes. The anchor caps (0x11 to 0x14) are drawn
// by the line styles themselves at a size of their own.
enum LineCapCode : int {
    CapFlat = 0,
    CapSquare = 1,
    CapRound = 2,
    CapTriangle = 3,
    CapNoAnchor = 0x10,
    CapSquareAnchor = 0x11,
    CapRoundAnchor = 0x12,
    CapDiamondAnchor = 0x13,
    CapArrowAnchor = 0x14,
};

// A pen: colour, width and, when not empty, a dash pattern in units of the
// width (dash, gap, ...). The end cap applies to the end point only; the
// start is flat.
struct PenSpec {
    Argb Color = 0xFF000000u;
    float Width = 1.0f;
    std::vector<float> Dashes;
    int EndCap = CapFlat;
};

// A brush. Linear gradients repeat beyond their two points; a path
// gradient shades its rectangle from the centre colour at the centre point
// to the surround colour at the edge and repeats the rectangle; a pattern
// repeats its tile from the origin of the user space.
struct BrushSpec {
    enum Kind { None, Solid, Linear, PathGradient, Pattern };
    Kind Type = None;
    Argb Color1 = 0;  // solid colour, gradient start, centre colour
    Argb Color2 = 0;  // gradient end, surround colour
    PointF P1, P2;
    RectF Path;
    PointF Centre;
    std::shared_ptr<const wxBitmap> Tile;

    static BrushSpec SolidOf(Argb color) {
        BrushSpec b;
        b.Type = Solid;
        b.Color1 = color;
        return b;
    }
};

// Layout of drawn text: alignment and line alignment 0 near, 1 centre,
// 2 far; flags as the text styles store them.
struct StringFormat {
    enum Flags : int {
        DirectionRightToLeft = 0x1,
        NoWrap = 0x1000,
        LineLimit = 0x2000,
        NoClip = 0x4000,
    };
    int Alignment = 0;
    int LineAlignment = 0;
    int FormatFlags = 0;
};

// A font by face, size in pixels (the em size) and style bits (1 bold,
// 2 italic, 4 underline, 8 strikeout). Faces of the stored documents that
// this system does not ship are drawn with a metric-compatible face.
class GraphicsFont {
public:
    GraphicsFont(const std::wstring& face, float sizePx, int styleBits);
    ~GraphicsFont();
    GraphicsFont(const GraphicsFont&) = delete;
    GraphicsFont& operator=(const GraphicsFont&) = delete;

    const std::wstring& GetFace() const { return m_face; }
    // The face that draws.
    const std::wstring& GetDrawnFace() const { return m_drawnFace; }
    float GetSize() const { return m_size; }
    int GetStyle() const { return m_style; }
    bool IsOk() const { return m_size > 0; }
    // A GUI font of the same face, style and pixel height.
    wxFont MakeWxFont(float scale = 1.0f) const;

private:
    std::wstring m_face, m_drawnFace;
    float m_size;
    int m_style;
};

// The face that draws a stored face name.
std::wstring MapFaceName(const std::wstring& face);

// A path of figures made of lines and circular arcs. Angles are in degrees,
// clockwise from the positive x axis (y grows downwards).
class GraphicsPath {
public:
    void MoveTo(float x, float y);
    void AddLine(float x1, float y1, float x2, float y2);
    // An arc of the circle inscribed in the square (x, y, d, d); a line
    // joins it to the current point.
    void AddArc(float x, float y, float d, float startDeg, float sweepDeg);
    void AddRectangle(const RectF& r);
    void AddEllipse(const RectF& r);
    void AddPolygon(const std::vector<PointF>& points);
    void CloseFigure();
    bool IsEmpty() const { return m_ops.empty(); }
    RectF GetBounds() const;

    struct Op {
        enum Kind { Move, Line, Arc, Rect, Ellipse, Close } kind;
        float a, b, c, d, e, f;
    };
    const std::vector<Op>& Ops() const { return m_ops; }

private:
    std::vector<Op> m_ops;
};

// A 2-D affine transform: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Matrix2D {
    float M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
    PointF Apply(PointF p) const { return {M11 * p.X + M21 * p.Y + Dx, M12 * p.X + M22 * p.Y + Dy}; }
};

class BaseGraphics {
public:
    // Takes over the context.
    explicit BaseGraphics(wxGraphicsContext* context);
    // A surface over a device context: a window, a memory bitmap, a printer.
    explicit BaseGraphics(wxDC& dc);
    virtual ~BaseGraphics();
    BaseGraphics(const BaseGraphics&) = delete;
    BaseGraphics& operator=(const BaseGraphics&) = delete;

    // What kind of surface this is; a PDF page answers true to the second.
    virtual bool IsMetafile() const { return false; }
    virtual bool IsPdf() const { return false; }
    virtual bool IsPrinter() const { return false; }

    // The status of the last failed call (StatusOk when none failed).
    int GetLastStatus() const { return m_lastStatus; }
    void SetStatus(int status) {
        if (status != StatusOk) m_lastStatus = status;
    }
    void ClearStatus() { m_lastStatus = StatusOk; }
    wxGraphicsContext* GetContext() const { return m_gc; }
    bool IsOk() const { return m_gc != nullptr; }

    // --- Transforms, clipping and state ---
    // Prepended transforms act in the current user space (they apply to a
    // point first); appended ones act after the current transform.
    void TranslateTransform(float dx, float dy, bool append = false);
    void ScaleTransform(float sx, float sy, bool append = false);
    void RotateTransform(float degrees, bool append = false);
    Matrix2D GetTransform() const;
    void SetTransform(const Matrix2D& m);
    void ResetTransform();
    void SaveState();
    void RestoreState();
    void IntersectClip(const RectF& r);
    void ResetClip();
    void SetAntialias(bool on);

    // --- Lines and outlines ---
    void DrawLine(const PenSpec& pen, float x1, float y1, float x2, float y2);
    void DrawLines(const PenSpec& pen, const std::vector<PointF>& points);
    void DrawRectangle(const PenSpec& pen, const RectF& r);
    void DrawEllipse(const PenSpec& pen, const RectF& r);
    void DrawPath(const PenSpec& pen, const GraphicsPath& path);

    // --- Areas ---
    void FillRectangle(const BrushSpec& brush, const RectF& r);
    void FillEllipse(const BrushSpec& brush, const RectF& r);
    void FillPath(const BrushSpec& brush, const GraphicsPath& path);
    void FillPolygon(const BrushSpec& brush, const std::vector<PointF>& points);
    // Inverts the colours under the rectangle; a second call restores them.
    void FillInverted(const RectF& r);

    // --- Text ---
    // Lays the text out in the rectangle (wrapped at words unless NoWrap,
    // clipped unless NoClip). Answers the status.
    int DrawString(const std::wstring& text, const GraphicsFont& font, Argb color, const RectF& layout,
                   const StringFormat& format);
    // Draws at a point: alignment places the text beside, around or before
    // the point, line alignment above, around or below it.
    int DrawStringAt(const std::wstring& text, const GraphicsFont& font, Argb color, PointF at,
                     const StringFormat& format);
    // The bounding box of the laid-out text (width 0: unbounded).
    SizeF MeasureString(const std::wstring& text, const GraphicsFont& font, const StringFormat& format,
                        float layoutWidth = 0) const;
    // Ascent plus descent of the font.
    float GetLineHeight(const GraphicsFont& font) const;

    // --- Pictures ---
    // Draws the picture into the rectangle; an opacity below 1 fades it.
    void DrawImage(const wxBitmap& bitmap, const RectF& dest, float opacity = 1.0f);

protected:
    BaseGraphics();
    void Attach(wxGraphicsContext* context);

private:
    void ApplyPen(const PenSpec& pen);
    // Sets the context's brush for the area; false when nothing is to fill.
    bool ApplyBrush(const BrushSpec& brush, const RectF& area);
    void DrawEndCap(const PenSpec& pen, float x1, float y1, float x2, float y2);
    std::vector<std::wstring> LayoutLines(const std::wstring& text, const GraphicsFont& font, float width,
                                          bool wrap) const;
    void SelectFont(const GraphicsFont& font, Argb color) const;
    // One line of text in the selected font with its top left at (x, y).
    void DrawTextLine(const std::wstring& line, double x, double y);
    // The height of a line in the selected font.
    double SelectedLineHeight() const;

    wxGraphicsContext* m_gc = nullptr;
    // The font last given to the context: a table paints thousands of texts
    // in a few fonts, and making a font costs more than drawing its text.
    struct FontKey {
        float Size = 0;
        std::wstring Face;
        int Flags = 0;
        Argb Color = 0;
        bool operator==(const FontKey&) const = default;
    };
    mutable FontKey m_fontKey;
    mutable bool m_fontSet = false;
    // The fonts made on this context so far: texts of a few fonts in
    // alternating colours would otherwise make a font at every switch.
    struct MadeFonts;
    mutable std::unique_ptr<MadeFonts> m_madeFonts;
    mutable double m_lineHeight = -1;
    int m_lastStatus = StatusOk;
    std::vector<Matrix2D> m_savedTransforms;
};

// Bytes of an ARGB colour.
constexpr uint8_t AlphaOf(Argb c) { return static_cast<uint8_t>(c >> 24); }
constexpr uint8_t RedOf(Argb c) { return static_cast<uint8_t>(c >> 16); }
constexpr uint8_t GreenOf(Argb c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t BlueOf(Argb c) { return static_cast<uint8_t>(c); }
constexpr Argb MakeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (static_cast<Argb>(a) << 24) | (static_cast<Argb>(r) << 16) | (static_cast<Argb>(g) << 8) | b;
}
// The colour with its alpha byte replaced.
constexpr Argb WithAlpha(Argb c, uint8_t a) { return (c & 0x00FFFFFFu) | (static_cast<Argb>(a) << 24); }

}  // namespace lumora
