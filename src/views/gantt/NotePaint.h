// The body of a note, shared by the charts that show notes: the connector
// to its element, the box with its fill or picture, and its text.
#pragma once

#include "platform/gui/BaseGraphics.h"

namespace lumora {

class CFill;
class CNote;
class CNoteStyle;
class CText;

// The note menu's style items: 1000 + i the options' note style i (fill
// and text), 2000 + j their text style j.
constexpr int kFirstNoteStyle = 1000, kFirstTextStyle = 2000, kStyleItems = 1000;
// The fill and text a note takes from a style item; false (and the note's
// own) for an item that names no style of the options.
bool NoteLookOfItem(const CNote& note, int item, CFill& fill, CText& font);
// A note style's sample: its box and its font's name in the font.
void DrawNoteStyleSample(BaseGraphics& g, const CNoteStyle& style, const RectF& r);

// Picture sizes a note decodes: both sides positive and bounded.
bool NotePictureSizeOk(int width, int height);
// The connector from the box's centre to the element point (when `connector`
// is set), the box, its frame, and the text at `textScale` times its size.
void PaintNote(BaseGraphics& g, CNote& note, const RectF& box, bool connector, PointF element, float textScale);

}  // namespace lumora
