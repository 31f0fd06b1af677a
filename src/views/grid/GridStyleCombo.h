// The table's drop-down of style samples over a style cell: a pick is
// handed on and the combo hides itself, as it does when it closes without
// one.
#pragma once

#include <functional>

#include "views/controls/VexoCombo.h"

namespace lumora {

class CGridStyleCombo : public CVexoCombo {
public:
    CGridStyleCombo(wxWindow* parent, wxWindowID id);
    // Draws entry `index` as the list draws it.
    void DrawSample(wxDC& dc, const wxRect& rect, int index) const { DrawEntry(dc, rect, index, false, false); }
    std::function<void(const CDrawing&)> OnPicked;
};

}  // namespace lumora
