// The owner-drawn button frame (see ButtonFrame.h).
#include "views/paint/ButtonFrame.h"

#include <wx/dc.h>
#include <wx/settings.h>

namespace lumora {

void DrawButtonFrame(wxDC& dc, wxRect& rect, bool focused, bool pressed) {
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    // The edges as the window system counts them: right and bottom outside.
    const int L = rect.x, T = rect.y, R = rect.x + rect.width, B = rect.y + rect.height;
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    if (focused) {
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(rect);
    } else {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRoundedRectangle(rect, 1.0);
    }
    const wxPen gray(wxColour(0x80, 0x80, 0x80), 1);
    for (int k = 1; k <= 2; ++k) {
        if (pressed) {
            dc.SetPen(gray);
            dc.DrawLine(L + k, B - k, L + k, T + k);
            dc.DrawLine(L + k, T + k, R - k, T + k);
            dc.SetPen(*wxWHITE_PEN);
            dc.DrawLine(R - k, T + k, R - k, B - k);
        } else {
            dc.SetPen(*wxWHITE_PEN);
            dc.DrawLine(L + k, B - k - 1, L + k, T + k);
            dc.DrawLine(L + k, T + k, R - k - 1, T + k);
            dc.SetPen(gray);
            dc.DrawLine(R - k - 1, T + k, R - k - 1, B - k - 1);
            dc.DrawLine(R - k - 1, B - k - 1, L + k, B - k - 1);
        }
    }
    rect.Deflate(2, 2);
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

}  // namespace lumora
