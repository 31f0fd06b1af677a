// Drawing styles: value objects held by model records, settings and views.
// Each has a one-line comma-separated text form; colours are 32-bit ARGB.
// Views build their pens, brushes and fonts from these fields and keep them
// in the cache slot, which every change of the style drops.
//
// The painting operations declared here are defined by the views' painting
// library (src/views/paint), the only code that links the drawing surface;
// the model itself never paints.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Object.h"

namespace lumora {

class CVexoArchive;
// The drawing surface and its geometry (src/platform/gui).
class BaseGraphics;
struct PointF;
struct RectF;
struct RectI;

using Argb = uint32_t;
constexpr Argb ArgbBlack = 0xFF000000u;

// A drawing resource built by the views from a style and dropped with it.
class CStyleCache {
public:
    // The resource behind one pointer: every task and link holds styles, and
    // few of them are ever painted, so an empty slot costs one word.
    class Slot {
    public:
        void* get() const { return m_held ? m_held->get() : nullptr; }
        explicit operator bool() const { return get() != nullptr; }
        Slot& operator=(std::shared_ptr<void> object) {
            if (!object) m_held.reset();
            else if (m_held) *m_held = std::move(object);
            else m_held = std::make_unique<std::shared_ptr<void>>(std::move(object));
            return *this;
        }
        void reset() { m_held.reset(); }

    private:
        std::unique_ptr<std::shared_ptr<void>> m_held;
    };

    CStyleCache() = default;
    CStyleCache(const CStyleCache&) {}
    CStyleCache& operator=(const CStyleCache&) {
        object.reset();
        return *this;
    }
    void Reset() { object.reset(); }
    Slot object;
};

class CDrawing : public CObject {
    LUMORA_DECLARE_DYNAMIC(CDrawing)
public:
    virtual int GetType() const { return 0; }
};

class CLine : public CDrawing {
    LUMORA_DECLARE_DYNCREATE(CLine)
public:
    CLine() = default;
    CLine(const CLine& other) : CDrawing() { *this = other; }
    CLine& operator=(const CLine& other);
    int GetType() const override { return 1; }

    // Fills the custom dash pattern of styles 5 to 7; others keep theirs.
    void SetDashPattern(int dashStyle);
    std::wstring ToString() const;
    void FromString(const std::wstring& text);
    void SerializeStyle(CVexoArchive& ar);

    // --- Painting (a width of 0 draws nothing) ---
    void CreatePen() const;
    void DrawLine(BaseGraphics& g, float x1, float y1, float x2, float y2) const;
    void DrawLineI(BaseGraphics& g, int x1, int y1, int x2, int y2) const;
    // Radius 0: square corners; any other radius rounds them.
    void DrawRectangle(BaseGraphics& g, float x, float y, float w, float h, int radius = 0) const;
    void DrawRoundRect(BaseGraphics& g, float x, float y, float w, float h, float radius) const;
    void DrawRectF(BaseGraphics& g, const RectF& r) const;
    void DrawEllipse(BaseGraphics& g, float x, float y, float diameter) const;
    // The line with an end cap at (x2, y2) of the cap code and size.
    void DrawLineWithEndCap(BaseGraphics& g, float x1, float y1, float x2, float y2, int cap, float capSize) const;

    float Width = 1.0f;
    int DashStyle = 0;
    Argb Color = ArgbBlack;
    float DashPattern[4] = {0, 0, 0, 0};
    mutable CStyleCache Pen;
};

class CFill : public CDrawing {
    LUMORA_DECLARE_DYNCREATE(CFill)
public:
    CFill() = default;
    CFill(const CFill& other) : CDrawing() { *this = other; }
    CFill& operator=(const CFill& other);
    int GetType() const override { return 2; }
    // Compares what draws; the corner radius and the outline's dash pattern
    // are not compared.
    bool operator==(const CFill& other) const;
    bool operator!=(const CFill& other) const { return !(*this == other); }
    // Every stored field equals that of a new fill.
    bool IsDefault() const;
    // Every member but the brush holds the same bits as the other's (the
    // outline's dash pattern too, and -0 differs from 0), so that either
    // reads and stores as the other.
    bool SameBits(const CFill& other) const;
    void ResetToDefault();
    void DeleteBrush() { Brush.Reset(); }
    // Makes the fill a solid fill of the colour.
    void SetColor(Argb color);

    std::wstring ToString(bool withOpacity) const;
    void FromString(const std::wstring& text);
    void SerializeStyle(CVexoArchive& ar);

    // --- Painting ---
    // Builds and caches the brush for the rectangle (0, 0, 100, 100 without).
    void CreateBrush(const RectF* rect = nullptr) const;
    void FillRect(BaseGraphics& g, int left, int top, int right, int bottom) const;
    void FillRect(BaseGraphics& g, const RectI& r) const;
    // Fills with a brush built for the brush rectangle (else the area); with
    // `skipNone` a fill of kind 4 draws nothing.
    void FillRectF(BaseGraphics& g, const RectF& r, const RectF* brushRect = nullptr, bool skipNone = false) const;
    // Fills the rounded outline of the corner radius with the cached brush.
    void FillShape(BaseGraphics& g, const RectF& r) const;
    void DrawOutline(BaseGraphics& g, int x, int y, int w, int h) const;
    void DrawOutlineF(BaseGraphics& g, const RectF& r) const;

    CLine Outline;
    // Behind the outline, so that the numbers fill whole words.
    int Kind = 1;  // 0 hatch, 1 gradient, 2 texture, 3 solid; others no brush
    int HatchPattern = 0;
    Argb Color1 = 0xFF5F9EA0u;
    Argb Color2 = 0xFFADD8E6u;
    int GradientMode = 0;
    int TextureIndex = 0;
    int CornerRadius = 0;
    float Opacity = 1.0f;
    mutable CStyleCache Brush;

protected:
    // Reads the eleven numbers of the fill form starting at `pos`; answers
    // how many were read.
    int ReadNumbers(const std::wstring& text, size_t& pos);
};

class CBarSymbol : public CDrawing {
    LUMORA_DECLARE_DYNCREATE(CBarSymbol)
public:
    int GetType() const override { return 5; }
    void SerializeStyle(CVexoArchive& ar);
    int Kind = 4;
    Argb Color = ArgbBlack;
};

class CBar : public CFill {
    LUMORA_DECLARE_DYNCREATE(CBar)
public:
    CBar() = default;
    CBar(const CBar& other) : CFill() { *this = other; }
    CBar& operator=(const CBar& other);
    int GetType() const override { return 7; }
    std::wstring ToString() const;
    void FromString(const std::wstring& text);
    void SerializeStyle(CVexoArchive& ar);

    CBarSymbol StartSymbol;
    CBarSymbol EndSymbol;
};

class CText : public CDrawing {
    LUMORA_DECLARE_DYNCREATE(CText)
public:
    CText() : CText(11.0f, L"Arial") {}
    CText(float size, const std::wstring& face) : Size(size), FaceName(face) {}
    CText(const CText& other) : CDrawing() { *this = other; }
    CText& operator=(const CText& other);
    int GetType() const override { return 3; }

    void SetSize(float size) {
        Size = size;
        Font.Reset();
    }
    float ScaleSize(float factor) {
        SetSize(Size * factor);
        return Size;
    }
    void SetFaceName(const std::wstring& face) {
        FaceName = face;
        Font.Reset();
    }
    // "%s %d": the face and the size in points.
    std::wstring GetFontDescription() const;
    std::wstring ToString() const;
    void FromString(const std::wstring& text);
    void SerializeStyle(CVexoArchive& ar);

    // Layout of drawn strings.
    enum Align { Near = 0, Center = 1, Far = 2 };
    void AlignLeft() { Alignment = Near; }
    void AlignRight() { Alignment = Far; }
    void CenterVertically() { LineAlignment = Center; }

    // --- Painting (an empty text draws nothing and answers 0) ---
    void CreateFont() const;
    int DrawString(BaseGraphics& g, const std::wstring& text, const RectI& r) const;
    // The rectangle is truncated to whole pixels first.
    int DrawString(BaseGraphics& g, const std::wstring& text, const RectF& r) const;
    void DrawStringAt(BaseGraphics& g, const PointF& at, const std::wstring& text) const;
    int DrawRotatedString(BaseGraphics& g, const std::wstring& text, const RectF& r, float angle, float xScale,
                          float yScale) const;
    void DrawRotatedStringAt(BaseGraphics& g, const std::wstring& text, const PointF& at, float angle, float xScale,
                             float yScale, const PointF& offset) const;
    float MeasureHeight(BaseGraphics& g, const std::wstring& text) const;
    // The style's own description in the rectangle (whole pixels), in a
    // copy scaled to the screen, near and vertically centred; answers its
    // width in pixels.
    int DrawSample(BaseGraphics& g, const RectF& r) const;

    Argb Color = ArgbBlack;
    float Size = 11.0f;
    std::wstring FaceName = L"Arial";
    int StyleBits = 0;  // 1 bold, 2 italic, 4 underline, 8 strikeout
    int FormatFlags = 0;
    int Alignment = Near;
    int LineAlignment = Near;
    mutable CStyleCache Font;
};

class CSymbol : public CText {
    LUMORA_DECLARE_DYNCREATE(CSymbol)
public:
    CSymbol() : CText(11.0f, L"WingDings") {}
    CSymbol& operator=(const CSymbol& other) {
        CText::operator=(other);
        Character = other.Character;
        return *this;
    }
    CSymbol(const CSymbol& other) : CText(other), Character(other.Character) {}
    int GetType() const override { return 4; }
    void SerializeStyle(CVexoArchive& ar);
    // The character centred in the box (x, y) to (x + its width, y + height).
    void DrawGlyph(BaseGraphics& g, float x, float y, float height) const;
    uint16_t Character = 40;
};

class CDrawingSymbol : public CDrawing {
    LUMORA_DECLARE_DYNCREATE(CDrawingSymbol)
public:
    int GetType() const override { return 6; }
    std::wstring ToString() const;
    void FromString(const std::wstring& text);
    void SerializeStyle(CVexoArchive& ar);
    // The marker centred in the box.
    void Draw(BaseGraphics& g, float x, float y, float w, float h) const;
    // A marker scaled to the screen in the rectangle; answers the size.
    int DrawSample(BaseGraphics& g, const RectF& r) const;
    // The marker and a base line under the box.
    void DrawWithBaseLine(BaseGraphics& g, float x, float y, float w, float h) const;
    int Shape = 0;
    Argb Color = ArgbBlack;
    int LineWidth = 3;
    int Size = 10;
};

// Every stored member of the two styles is equal (the caches aside).
bool SameStoredStyle(const CLine& a, const CLine& b);
bool SameStoredStyle(const CFill& a, const CFill& b);
bool SameStoredStyle(const CBar& a, const CBar& b);
bool SameStoredStyle(const CText& a, const CText& b);
bool SameStoredStyle(const CSymbol& a, const CSymbol& b);
bool SameStoredStyle(const CDrawingSymbol& a, const CDrawingSymbol& b);

class CNoteStyle : public CDrawing {
    LUMORA_DECLARE_DYNCREATE(CNoteStyle)
public:
    int GetType() const override { return 8; }
    void SerializeStyle(CVexoArchive&) {}
    // The fill and its outline.
    void DrawBox(BaseGraphics& g, float x, float y, float w, float h) const;
    CFill Fill;
    CText Text;
    int Value1 = 0;
    int Value2 = 0;
    int Value3 = 0;
};

// The four styles that CBaseData::GetStyle moves between an object and a
// record: a text style, a fill, a line and a second fill; objects with a bar
// text switch and a symbol move those too.
struct CStyleRecord {
    CText Text;
    CFill Fill;
    CLine Line;
    CFill Fill2;
    bool BarText = true;
    CDrawingSymbol Symbol;
    // Bar settings that some elements exchange with the record; a negative
    // bar type or row leaves the element's own value.
    int32_t BarType = -1;
    int32_t BarRow = -1;
    // A task's place type; negative leaves the task's own.
    int32_t PlaceType = -1;
    bool StyleFlag = false;
    uint8_t PlaceText = 0;
};

}  // namespace lumora
