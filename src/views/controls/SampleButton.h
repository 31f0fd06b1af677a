// A dialog's push button that shows a sample of the style it stands for on
// the owner-drawn button face: a click opens that style's dialog.
#pragma once

#include <wx/button.h>

#include <functional>

class wxDC;

namespace lumora {

class BaseGraphics;
struct RectF;

class CSampleButton : public wxButton {
public:
    using Painter = std::function<void(BaseGraphics&, const RectF&)>;
    CSampleButton(wxWindow* parent, int id, wxSize size, Painter paint);

    // The face and bevel (sunk while held down, framed with the focus) and
    // the sample inside them, over the button's whole client area.
    void PaintFace(wxDC& dc, bool focused, bool pressed);
    bool IsHeldDown() const { return m_pressed; }
    // The desktop draws its own buttons and sends them no paint: the sample
    // stands on the button as its picture, drawn again at every refresh.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

private:
    void UpdatePicture();
    void PaintSample(wxDC& dc, wxRect rect);

    Painter m_paint;
    bool m_pressed = false;
};

}  // namespace lumora
