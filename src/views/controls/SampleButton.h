// A dialog's push button that shows a sample of the style it stands for as
// its picture: a click opens that style's dialog.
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

    // The desktop draws its own buttons and sends them no paint: the sample
    // stands on the button as its picture, drawn again at every refresh.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

private:
    void UpdatePicture();
    void PaintSample(wxDC& dc, wxRect rect);

    Painter m_paint;
};

}  // namespace lumora
