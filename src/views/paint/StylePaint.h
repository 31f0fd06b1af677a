// Painting with the drawing styles: the free helpers that go with the
// style operations, and the pen, brush and font that a style builds.
#pragma once

#include <memory>
#include <string>

#include "model/records/BaseData.h"
#include "model/records/Styles.h"
#include "platform/gui/BaseGraphics.h"

class wxFont;
class wxBitmap;

namespace lumora {

// Fills with a one-off solid brush.
void FillRectSolid(BaseGraphics& g, const RectF& r, Argb color);
// Width and height of the whole text in the style's font and format.
float MeasureStringWidth(const CText& text, BaseGraphics& g, const std::wstring& s);
// A GUI font of the style for controls and window fonts; `scaled`
// multiplies its height by the screen scale factor.
wxFont CreateGdiFont(const CText& text, bool scaled);

// What a style builds and caches.
const PenSpec& GetPen(const CLine& line);
// The cached brush, built for (0, 0, 100, 100) when absent; null for fills
// that make no brush.
const BrushSpec* GetBrush(const CFill& fill);
const GraphicsFont& GetFont(const CText& text);
StringFormat GetStringFormat(const CText& text);

// The sample of a style field in a table cell for an object that draws no
// sample of its own: a fill or bar inset by 4 with its outline, a text
// style's own description, a line across the middle, a symbol. `bits` are
// the field's definition bits; answers the width used (0: not a style).
int DrawStyleFieldSample(BaseGraphics& g, CBaseData& object, int field, uint64_t bits, const RectF& cell);

// The rounded outline of the style operations: corner arcs in squares of
// side d = radius / 2 (straight parts kept m = min(h/2, w/2, d) from the
// corners).
GraphicsPath RoundedRectPath(float x, float y, float w, float h, float radius);

// A 64 x 64 texture tile of index 0 to 119 (others are clamped), with its
// alpha scaled by the opacity.
std::shared_ptr<const wxBitmap> GetTextureTile(int index, float opacity);
// An 8 x 8 hatch tile of the pattern (0 to 52) in the fore and back
// colours; null for other patterns.
std::shared_ptr<const wxBitmap> MakeHatchTile(int pattern, Argb fore, Argb back);
// The rows of a hatch pattern (bit 7 leftmost); false for unknown patterns.
bool GetHatchRows(int pattern, uint8_t rows[8]);

}  // namespace lumora
