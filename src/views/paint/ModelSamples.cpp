#include "views/paint/ModelSamples.h"

#include "model/schedule/project/ProjectRecords.h"
#include "views/paint/StylePaint.h"

namespace lumora {

namespace {

int DrawLineSample(const CLine& line, BaseGraphics& g, const RectF& c) {
    const float y = c.Y + c.Height / 2;
    line.DrawLine(g, c.X + 4, y, c.X + c.Width - 8, y);
    return static_cast<int>(c.Width);
}

int DrawFontSample(const CText& font, BaseGraphics& g, const RectF& c) {
    const std::wstring sample = font.GetFontDescription();
    font.DrawString(g, sample, c);
    return static_cast<int>(MeasureStringWidth(font, g, sample));
}

}  // namespace

int DrawModelFieldSample(CBaseData& object, BaseGraphics& g, int field, const RectF& cell) {
    if (auto* snapshot = dynamic_cast<CProgressInfo*>(&object)) {
        switch (field) {
            case 11: return DrawLineSample(snapshot->Line, g, cell);
            case 12: return DrawLineSample(snapshot->TgtLine, g, cell);
            case 16: return DrawFontSample(snapshot->Font, g, cell);
            default: return 0;
        }
    }
    return object.DrawFieldSample(g, field, cell);
}

}  // namespace lumora
