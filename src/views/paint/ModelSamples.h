// Style samples of model objects in table cells. The model draws nothing
// itself: the samples of its styles are painted here.
#pragma once

#include "model/records/BaseData.h"
#include "platform/gui/BaseGraphics.h"

namespace lumora {

class CViewPartQuery;

// The sample of the object's style field in the cell, found through the
// class's field -> style map: a fill or bar inset 4 with its outline, a line
// at mid-height inset 4 and 8, the font's own description, a symbol scaled
// by the screen factor; also a task's late-start symbol (field 473). The
// width used, 0 when the field has no sample (the cell then shows its text).
int DrawModelFieldSample(CBaseData& object, BaseGraphics& g, int field, const RectF& cell);

// The sample of one style in the cell, as above; 0 for a style of no kind.
int DrawStyleSample(const CDrawing& style, BaseGraphics& g, const RectF& cell);

// Before the outline text of field 10 (tasks, task pools, week task pools,
// areas) and 189 (resources): for an element with children "+" when the
// view holds it collapsed, else "-", in blue in an 8-wide box from x + 2, in
// the text's font. Answers how far the text moves right: 10 for those
// fields (also for a leaf, which gets no mark), 0 for others.
float DrawOutlineMark(CBaseData& object, BaseGraphics& g, int field, const RectF& cell, const CText& text,
                      CViewPartQuery* view);

}  // namespace lumora
