#include "views/controls/SampleButton.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>

#include "platform/gui/BaseGraphics.h"
#include "views/paint/ButtonFrame.h"

namespace lumora {

CSampleButton::CSampleButton(wxWindow* parent, int id, wxSize size, Painter paint)
    : wxButton(parent, id, wxEmptyString, wxDefaultPosition, size), m_paint(std::move(paint)) {
    SetName(wxString::Format("%d", id));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        PaintFace(dc, HasFocus(), m_pressed);
    });
    auto held = [this](bool down) {
        return [this, down](wxMouseEvent& e) {
            e.Skip();
            if (m_pressed == down) return;
            m_pressed = down;
            Refresh(false);
        };
    };
    Bind(wxEVT_LEFT_DOWN, held(true));
    Bind(wxEVT_LEFT_DCLICK, held(true));
    Bind(wxEVT_LEFT_UP, held(false));
    Bind(wxEVT_LEAVE_WINDOW, held(false));
    for (const auto type : {wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS})
        Bind(type, [this](wxFocusEvent& e) {
            e.Skip();
            Refresh(false);
        });
    UpdatePicture();
}

void CSampleButton::Refresh(bool eraseBackground, const wxRect* rect) {
    UpdatePicture();
    wxButton::Refresh(eraseBackground, rect);
}

void CSampleButton::UpdatePicture() {
    const wxSize size = GetSize();
    const int w = std::max(8, size.x - 12), h = std::max(6, size.y - 10);
    wxBitmap picture(w, h);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        PaintSample(dc, wxRect(0, 0, w, h));
    }
    // The blank label goes first: set after the picture it would take its
    // place.
    SetLabel(wxString(L" "));
    SetBitmap(picture);
}

void CSampleButton::PaintFace(wxDC& dc, bool focused, bool pressed) {
    wxRect rect(GetClientSize());
    DrawButtonFrame(dc, rect, focused, pressed);
    // The sample keeps two more pixels off the bevel.
    rect.Deflate(2);
    PaintSample(dc, rect);
}

void CSampleButton::PaintSample(wxDC& dc, wxRect rect) {
    if (rect.IsEmpty() || !m_paint) return;
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    BaseGraphics g(dc);
    m_paint(g, RectF{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                     static_cast<float>(rect.height)});
}

}  // namespace lumora
