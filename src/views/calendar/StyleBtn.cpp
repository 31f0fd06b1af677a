#include "views/calendar/StyleBtn.h"

#include <wx/dcbuffer.h>

#include "views/ViewGlobals.h"
#include "views/VexoWnd.h"

namespace lumora {

CVexoStyleBtn::CVexoStyleBtn(wxWindow* parent, int command, const std::wstring& caption)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), Command(command), Caption(caption) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CVexoStyleBtn::OnPaint, this);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        wxCommandEvent click(wxEVT_BUTTON, Command);
        click.SetEventObject(this);
        ProcessWindowEvent(click);
    });
}

void CVexoStyleBtn::DrawFace(BaseGraphics& g, const RectF& rect, const CFill& fill, const std::wstring& caption) {
    RectF r = rect;
    if (r.Width < 0) {
        r.X += r.Width;
        r.Width = -r.Width;
    }
    if (r.Height < 0) {
        r.Y += r.Height;
        r.Height = -r.Height;
    }
    const RectF swatch{r.X, r.Y + 3, 20, r.Height - 6};
    if (swatch.Height > 0) {
        fill.FillRectF(g, swatch);
        fill.Outline.DrawRectF(g, swatch);
    }
    if (caption.empty()) return;
    CText text = PanelTextStyle();
    text.ScaleSize(GetScreenScaleFactor());
    text.Alignment = CText::Near;
    text.LineAlignment = CText::Near;
    text.DrawString(g, caption, RectF{r.X + 20, r.Y, r.Width - 20, r.Height});
}

void CVexoStyleBtn::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : *wxWHITE));
    dc.Clear();
    BaseGraphics g(dc);
    const wxSize size = GetClientSize();
    DrawFace(g, RectF{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)}, Fill, Caption);
}

}  // namespace lumora
