// The body of a note, shared by the charts that show notes: the connector
// to its element, the box with its fill or picture, and its text.
#pragma once

#include "platform/gui/BaseGraphics.h"

namespace lumora {

class CNote;

// Picture sizes a note decodes: both sides positive and bounded.
bool NotePictureSizeOk(int width, int height);
// The connector from the box's centre to the element point (when `connector`
// is set), the box, its frame, and the text at `textScale` times its size.
void PaintNote(BaseGraphics& g, CNote& note, const RectF& box, bool connector, PointF element, float textScale);

}  // namespace lumora
