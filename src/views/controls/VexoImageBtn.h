// A picture button that paints its own ground with a fill style: the view
// part's data-type and link buttons on the left strip. It shares the
// bitmap button's pointer tracking, click and help text; what it draws is
// the fill, the picture at its offset and the look of the hot, pressed
// and disabled states.
#pragma once

#include "views/controls/VexoBmpBtn.h"

namespace lumora {

class CFill;

class CVexoImageBtn : public CVexoBmpBtn {
public:
    CVexoImageBtn(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);

    // The ground; not owned, set by the owner before the button shows.
    const CFill* BackgroundFill = nullptr;
    // Where the picture starts inside the button, in unscaled pixels.
    int ImageOffsetX = 0;
    int ImageOffsetY = 0;

    // The picture of the image id, loaded at the size the screen asks
    // (IconSizeFor); answers the picture shown before.
    wxBitmap SetIconResource(int iconId);
    void SetImage(const wxBitmap& image);
    const wxBitmap& GetImage() const { return m_image; }
    int GetIconResource() const { return m_iconId; }
    // The size a picture is loaded at: the standard 32 at 96 dots per inch,
    // otherwise the client's size, except 32 for a client 40 wide.
    static wxSize IconSizeFor(int dotsPerInch, const wxSize& client);

    // The fill over the whole client rectangle; the parent's colour
    // without a fill.
    virtual void OnFillBackground(wxDC& dc, const wxRect& client);
    // The picture at the offset, at the scaled size, with the states' look.
    virtual void OnDraw(wxDC& dc, const wxRect& rect, int itemState);
    void DrawItem(wxDC& dc, const wxRect& rect, int itemState) override;

private:
    wxBitmap m_image;
    int m_iconId = 0;
};

}  // namespace lumora
