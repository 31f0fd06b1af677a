#include "views/controls/VexoBmpBtn.h"

#include <wx/dcclient.h>
#include <wx/image.h>

#include <algorithm>

namespace lumora {

namespace {
const wchar_t* const kNoHelp = L"No help defined!";

wxBitmap Scaled(const wxBitmap& bitmap, const wxSize& size, bool whiteTransparent) {
    wxImage image = bitmap.ConvertToImage();
    if (image.GetWidth() != size.x || image.GetHeight() != size.y)
        image.Rescale(std::max(1, size.x), std::max(1, size.y), wxIMAGE_QUALITY_NORMAL);
    if (whiteTransparent) image.SetMaskColour(255, 255, 255);
    return wxBitmap(image);
}
}  // namespace

CVexoBmpBtn::CVexoBmpBtn(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE) {
    // Nothing is erased: the picture covers the button.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CVexoBmpBtn::OnPaint, this);
    Bind(wxEVT_MOTION, &CVexoBmpBtn::OnMotion, this);
    // A pointer that jumps onto the button may bring no move of its own.
    Bind(wxEVT_ENTER_WINDOW, &CVexoBmpBtn::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CVexoBmpBtn::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CVexoBmpBtn::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CVexoBmpBtn::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CVexoBmpBtn::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_down = false;
        Repaint();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        Repaint();
        e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        Repaint();
        e.Skip();
    });
    wxString tip;
    GetToolTipText(this, tip);
    SetToolTip(tip);
}

void CVexoBmpBtn::LoadBitmaps(const wxBitmap& normal, const wxBitmap& selected, const wxBitmap& focus,
                              const wxBitmap& disabled) {
    m_normal = normal;
    m_selected = selected;
    m_focus = focus;
    m_disabled = disabled;
    InvalidateBestSize();
    Refresh(false);
}

void CVexoBmpBtn::SetHelpText(const wxString& text, int stringId) {
    m_help = text;
    m_helpId = stringId;
    wxString tip;
    GetToolTipText(this, tip);
    if (wxWindow::GetToolTipText() != tip) SetToolTip(tip);
}

bool CVexoBmpBtn::GetToolTipText(const wxWindow* tool, wxString& text) {
    if (tool != this) return false;
    if (m_help.empty()) m_help = kNoHelp;
    text = m_help;
    return true;
}

int CVexoBmpBtn::CurrentItemState() const {
    int state = 0;
    if (m_down && m_pointerInside) state |= Selected;
    if (HasFocus()) state |= Focus;
    if (!IsEnabled()) state |= Disabled;
    return state;
}

const wxBitmap& CVexoBmpBtn::ChosenBitmap(int itemState) const {
    const wxBitmap* chosen = &m_normal;
    if ((itemState & Selected) && m_selected.IsOk()) chosen = &m_selected;
    else if ((itemState & Focus) && m_focus.IsOk()) chosen = &m_focus;
    else if ((itemState & Disabled) && m_disabled.IsOk()) chosen = &m_disabled;
    if (TransparentColour == kNoTransparency) {
        if (Hover == Hot) {
            if (m_focus.IsOk()) chosen = &m_focus;
        } else {
            chosen = &m_normal;
        }
    }
    return *chosen;
}

void CVexoBmpBtn::DrawItem(wxDC& dc, const wxRect& rect, int itemState) {
    const wxBitmap& bitmap = ChosenBitmap(itemState);
    if (bitmap.IsOk() && !rect.IsEmpty()) {
        if (TransparentColour != kNoTransparency) {
            dc.DrawBitmap(Scaled(bitmap, rect.GetSize(), true), rect.GetTopLeft(), true);
        } else if (Stretch) {
            dc.DrawBitmap(Scaled(bitmap, rect.GetSize(), false), rect.GetTopLeft(), false);
        } else {
            wxDCClipper clip(dc, rect);
            dc.DrawBitmap(bitmap, rect.GetTopLeft(), false);
        }
    }
    const wxString label = GetLabel();
    if (!label.empty()) dc.DrawText(label, rect.x + (bitmap.IsOk() ? bitmap.GetWidth() : 0), rect.y + 2);
}

wxSize CVexoBmpBtn::DoGetBestSize() const {
    return m_normal.IsOk() ? m_normal.GetSize() : FromDIP(wxSize(16, 16));
}

void CVexoBmpBtn::Repaint() {
    Refresh(false);
    if (IsShownOnScreen()) Update();
}

void CVexoBmpBtn::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxRect rect = GetClientRect();
    // What white leaves open shows the parent's colour.
    if (TransparentColour != kNoTransparency && GetParent()) {
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
    }
    DrawItem(dc, rect, CurrentItemState());
}

void CVexoBmpBtn::OnMotion(wxMouseEvent& event) {
    event.Skip();
    m_pointerInside = GetClientRect().Contains(event.GetPosition());
    if (m_down) Repaint();
    if (!TrackHover) return;
    if (Hover == Normal && !(Tracking && HasCapture())) {
        Tracking = 1;
        Hover = Hot;
        Repaint();
    } else if ((Hover == Pressed || Hover == Hot) && !m_pointerInside) {
        PointerLeft();
    }
}

void CVexoBmpBtn::OnLeave(wxMouseEvent& event) {
    event.Skip();
    // Without the capture no move arrives from outside: leaving is one.
    if (HasCapture()) return;
    m_pointerInside = false;
    if (TrackHover && (Hover == Pressed || Hover == Hot)) PointerLeft();
}

void CVexoBmpBtn::PointerLeft() {
    Tracking = 0;
    Hover = Normal;
    Repaint();
}

void CVexoBmpBtn::OnLeftDown(wxMouseEvent&) {
    if (TrackHover) Hover = Pressed;
    m_down = true;
    m_pointerInside = true;
    if (!HasCapture()) CaptureMouse();
    Repaint();
}

void CVexoBmpBtn::OnLeftUp(wxMouseEvent& event) {
    const bool inside = GetClientRect().Contains(event.GetPosition());
    m_pointerInside = inside;
    if (TrackHover) {
        Hover = Normal;
        Repaint();
        // Let go outside: no leave follows, so the button is left now.
        Tracking = inside ? 1 : 0;
        if (inside) {
            Hover = Hot;
            Repaint();
        }
    }
    const bool clicked = m_down && inside;
    m_down = false;
    if (HasCapture()) ReleaseMouse();
    Repaint();
    if (!clicked) return;
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

}  // namespace lumora
