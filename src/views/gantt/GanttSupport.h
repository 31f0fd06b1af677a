// Small helpers of the chart's hit tests and edits.
#pragma once

#include <vector>

#include "model/core/Types.h"
#include "platform/gui/BaseGraphics.h"

namespace lumora {

class CBaseData;
class CGANTT;
class CLink;

inline bool PointsEqual(const PointF& a, const PointF& b) { return a.X == b.X && a.Y == b.Y; }
inline bool RectFEquals(const RectF& a, const RectF& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}
// Divides the corners by the scales (truncated towards zero); a scale of 0
// leaves the rectangle as it is.
void DivideRect(RectI& r, float sx, float sy);
// Appends the object unless the same pointer is there already; true when it
// was appended.
bool AddUniqueObject(std::vector<CBaseData*>& list, CBaseData* object);
// The link's conflict from the free float the run stored: unlike the
// link's own test it computes nothing into the link, so painters use it.
bool LinkHasStoredConflict(CLink& link);
// The bands of the table rows first ... first + page (below the row count)
// across the width, each in its row object's fill where the table paints
// one.
void FillRowBands(CGANTT& chart, BaseGraphics& g, int first, int page, float right);

}  // namespace lumora
