// A flat button that shows a fill swatch and a caption, drawn with the same
// styles as the views, so that a legend's swatch looks like the cells it
// explains. A click sends wxEVT_BUTTON with the button's command id
// (commands lie above the window ids).
#pragma once

#include <wx/window.h>

#include <string>

#include "model/records/Styles.h"
#include "platform/gui/BaseGraphics.h"

namespace lumora {

class CVexoStyleBtn : public wxWindow {
public:
    CVexoStyleBtn(wxWindow* parent, int command, const std::wstring& caption);

    // The swatch 3 pixels below the top, 20 wide, 6 less high than the
    // button, then the caption from x = 20 in the panel text style.
    static void DrawFace(BaseGraphics& g, const RectF& rect, const CFill& fill, const std::wstring& caption);

    int Command = 0;
    CFill Fill;
    std::wstring Caption;

private:
    void OnPaint(wxPaintEvent& event);
};

}  // namespace lumora
