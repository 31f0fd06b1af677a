#include "views/controls/SampleButton.h"

#include <wx/dcmemory.h>

#include <algorithm>

#include "platform/gui/BaseGraphics.h"

namespace lumora {

CSampleButton::CSampleButton(wxWindow* parent, int id, wxSize size, Painter paint)
    : wxButton(parent, id, wxEmptyString, wxDefaultPosition, size), m_paint(std::move(paint)) {
    SetName(wxString::Format("%d", id));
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
