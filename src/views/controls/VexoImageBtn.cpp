#include "views/controls/VexoImageBtn.h"

#include <wx/dc.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cmath>

#include "model/records/Styles.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"
#include "views/paint/DataTypeIcons.h"

namespace lumora {

namespace {
constexpr int kStandardIcon = 32;
constexpr int kStandardDpi = 96;
// The hot and pressed frames.
const wxColour kHotFrame(0x33, 0x99, 0xFF);
const wxColour kPressedFrame(0x40, 0x40, 0x40);
}  // namespace

CVexoImageBtn::CVexoImageBtn(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CVexoBmpBtn(parent, id, pos, size) {}

wxSize CVexoImageBtn::IconSizeFor(int dotsPerInch, const wxSize& client) {
    if (dotsPerInch == kStandardDpi || client.x == 40) return wxSize(kStandardIcon, kStandardIcon);
    return client;
}

wxBitmap CVexoImageBtn::SetIconResource(int iconId) {
    const float s = GetScreenScaleFactor();
    const int dpi = static_cast<int>(std::lround(kStandardDpi * s));
    const wxSize size = IconSizeFor(dpi, GetClientSize());
    wxBitmap previous = m_image;
    m_iconId = iconId;
    SetImage(DataTypeImage(iconId, std::max(1, std::min(size.x, size.y))));
    return previous;
}

void CVexoImageBtn::SetImage(const wxBitmap& image) {
    m_image = image;
    Refresh(false);
}

void CVexoImageBtn::OnFillBackground(wxDC& dc, const wxRect& client) {
    if (BackgroundFill) {
        BaseGraphics g(dc);
        BackgroundFill->FillRect(g, RectI{client.x, client.y, client.GetRight() + 1, client.GetBottom() + 1});
        return;
    }
    const wxColour ground = GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ground));
    dc.DrawRectangle(client);
}

void CVexoImageBtn::OnDraw(wxDC& dc, const wxRect& rect, int itemState) {
    const float s = GetScreenScaleFactor();
    // The size scaled as the screen scales; the offset is unscaled.
    const float inverse = 1.0f / s;
    const int w = static_cast<int>(static_cast<float>(std::abs(rect.width)) / inverse);
    const int h = static_cast<int>(static_cast<float>(std::abs(rect.height)) / inverse);
    wxRect target(static_cast<int>(static_cast<float>(ImageOffsetX) / s),
                  static_cast<int>(static_cast<float>(ImageOffsetY) / s), w, h);
    const bool pressed = (itemState & Selected) != 0;
    const bool disabled = (itemState & Disabled) != 0;
    // A pressed picture sinks by a pixel.
    if (pressed && !disabled) target.Offset(1, 1);
    if (m_image.IsOk()) {
        wxDCClipper clip(dc, rect);
        if (disabled) dc.DrawBitmap(wxBitmap(m_image.ConvertToImage().ConvertToGreyscale()), target.GetTopLeft());
        else dc.DrawBitmap(m_image, target.GetTopLeft());
    }
    const wxString label = GetLabel();
    if (!label.empty()) {
        dc.SetTextForeground(wxSystemSettings::GetColour(disabled ? wxSYS_COLOUR_GRAYTEXT : wxSYS_COLOUR_BTNTEXT));
        dc.DrawText(label, target.x + (m_image.IsOk() ? m_image.GetWidth() : 0), target.y);
    }
    if (disabled) return;
    // Hot while the pointer is on it, as long as it is not pressed.
    if (pressed || PointerInside()) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(pressed ? kPressedFrame : kHotFrame, 1));
        dc.DrawRectangle(rect);
    }
}

void CVexoImageBtn::DrawItem(wxDC& dc, const wxRect& rect, int itemState) {
    OnFillBackground(dc, rect);
    OnDraw(dc, rect, itemState);
}

}  // namespace lumora
