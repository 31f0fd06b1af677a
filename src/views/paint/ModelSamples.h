// Style samples of model objects in table cells. The model draws nothing
// itself: the samples of its styles are painted here.
#pragma once

#include "model/records/BaseData.h"
#include "platform/gui/BaseGraphics.h"

namespace lumora {

// The sample of the object's style field in the cell; the width used, 0 when
// the field has no sample (the cell then shows its text).
int DrawModelFieldSample(CBaseData& object, BaseGraphics& g, int field, const RectF& cell);

}  // namespace lumora
