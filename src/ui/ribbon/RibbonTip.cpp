#include "ui/ribbon/RibbonTip.h"

#include <algorithm>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/popupwin.h>
#include <wx/settings.h>

namespace lumora {

namespace {

constexpr int kMargin = 6, kGap = 6, kLineGap = 2;

std::vector<wxString> Lines(const std::wstring& text) {
    std::vector<wxString> out;
    size_t from = 0;
    while (from <= text.size() && !text.empty()) {
        const size_t cut = text.find(L'\n', from);
        out.push_back(wxString(text.substr(from, cut == std::wstring::npos ? std::wstring::npos : cut - from)));
        if (cut == std::wstring::npos) break;
        from = cut + 1;
    }
    return out;
}

}  // namespace

// The popup itself: picture at the top left, the title in bold beside it,
// the description's lines under the title.
class CRibbonTipWindow : public wxPopupWindow {
public:
    explicit CRibbonTipWindow(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE) {
        SetName("RibbonTip");
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CRibbonTipWindow::OnPaint, this);
        // The pointer may come onto the tip where it covers the element's
        // edge: the tip goes as it would on leaving.
        Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) {
            if (Entered) Entered();
        });
    }

    std::function<void()> Entered;

    void Set(const wxBitmap* picture, const std::wstring& title, const std::wstring& description) {
        m_picture = picture && picture->IsOk() ? *picture : wxBitmap();
        m_title = wxString(title);
        m_lines = Lines(description);
        wxFont bold = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        m_bold = bold;
        m_plain = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        wxClientDC dc(this);
        int textWidth = 0, textHeight = 0;
        dc.SetFont(m_bold);
        wxSize t = dc.GetTextExtent(m_title.empty() ? wxString("X") : m_title);
        m_titleHeight = t.y;
        textWidth = m_title.empty() ? 0 : t.x;
        textHeight = t.y;
        dc.SetFont(m_plain);
        m_lineHeight = dc.GetTextExtent("Xy").y;
        for (const wxString& line : m_lines) {
            textWidth = std::max(textWidth, dc.GetTextExtent(line).x);
            textHeight += kLineGap + m_lineHeight;
        }
        const int pictureWidth = m_picture.IsOk() ? m_picture.GetWidth() + kGap : 0;
        const int height = std::max(textHeight, m_picture.IsOk() ? m_picture.GetHeight() : 0);
        SetSize(kMargin * 2 + pictureWidth + textWidth, kMargin * 2 + height);
        Refresh();
    }

    // The picture's rectangle in the tip; empty when there is none.
    wxRect PictureRect() const {
        return m_picture.IsOk() ? wxRect(kMargin, kMargin, m_picture.GetWidth(), m_picture.GetHeight()) : wxRect();
    }

private:
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
        dc.SetPen(wxPen(wxColour(118, 118, 118)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        int x = kMargin;
        if (m_picture.IsOk()) {
            dc.DrawBitmap(m_picture, kMargin, kMargin, true);
            x += m_picture.GetWidth() + kGap;
        }
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
        int y = kMargin;
        if (!m_title.empty()) {
            dc.SetFont(m_bold);
            dc.DrawText(m_title, x, y);
        }
        y += m_titleHeight;
        dc.SetFont(m_plain);
        for (const wxString& line : m_lines) {
            y += kLineGap;
            dc.DrawText(line, x, y);
            y += m_lineHeight;
        }
    }

    wxBitmap m_picture;
    wxString m_title;
    std::vector<wxString> m_lines;
    wxFont m_bold, m_plain;
    int m_titleHeight = 0, m_lineHeight = 0;
};

// Any key, button or wheel in the program ends the tip.
class CRibbonTipFilter : public wxEventFilter {
public:
    explicit CRibbonTipFilter(CRibbonTip& tip) : m_tip(tip) {}
    bool Active = false;
    int FilterEvent(wxEvent& event) override {
        if (!Active) return Event_Skip;
        const wxEventType t = event.GetEventType();
        if (t == wxEVT_KEY_DOWN || t == wxEVT_LEFT_DOWN || t == wxEVT_RIGHT_DOWN || t == wxEVT_MIDDLE_DOWN ||
            t == wxEVT_LEFT_DCLICK || t == wxEVT_MOUSEWHEEL)
            m_tip.Hide();
        return Event_Skip;
    }

private:
    CRibbonTip& m_tip;
};

CRibbonTip::CRibbonTip(wxWindow* owner) : m_owner(owner), m_timer(this) {
    Bind(wxEVT_TIMER, &CRibbonTip::OnTimer, this);
    m_filter = std::make_unique<CRibbonTipFilter>(*this);
    wxEvtHandler::AddFilter(m_filter.get());
}

CRibbonTip::~CRibbonTip() {
    m_timer.Stop();
    wxEvtHandler::RemoveFilter(m_filter.get());
    if (m_window) m_window->Destroy();
}

void CRibbonTip::Hover(wxWindow* where, const wxRect& rect, int id, const std::wstring& title,
                       const std::wstring& description) {
    if (where == m_where.get() && rect == m_rect && id == m_id && (m_pending || (m_window && m_window->IsShown())))
        return;
    Hide();
    if (!where || (title.empty() && description.empty())) return;
    m_where = where;
    m_rect = rect;
    m_id = id;
    m_title = title;
    m_description = description;
    m_pending = true;
    static_cast<CRibbonTipFilter*>(m_filter.get())->Active = true;
    m_timer.StartOnce(std::max(1, DelayMs));
}

void CRibbonTip::Hide() {
    m_timer.Stop();
    m_pending = false;
    m_where = nullptr;
    m_id = 0;
    static_cast<CRibbonTipFilter*>(m_filter.get())->Active = false;
    if (m_window && m_window->IsShown()) m_window->Hide();
}

bool CRibbonTip::ShowNow() {
    m_timer.Stop();
    wxWindow* where = m_where.get();
    if (!m_pending || !where || !where->IsShownOnScreen()) {
        Hide();
        return false;
    }
    m_pending = false;
    if (!m_window) {
        m_window = new CRibbonTipWindow(m_owner);
        m_window->Entered = [this] { Hide(); };
    }
    m_window->Set(Picture ? Picture(m_id) : nullptr, m_title, m_description);
    // Below the element, from the pointer's column, kept on the display.
    const wxRect element(where->ClientToScreen(m_rect.GetTopLeft()), m_rect.GetSize());
    const wxPoint mouse = wxGetMousePosition();
    wxPoint at(element.Contains(mouse) ? mouse.x : element.x, element.GetBottom() + 4);
    const int display = wxDisplay::GetFromWindow(where);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxSize size = m_window->GetSize();
    if (at.x + size.x > area.GetRight()) at.x = std::max(area.x, area.GetRight() - size.x);
    if (at.y + size.y > area.GetBottom()) at.y = std::max(area.y, element.y - size.y - 4);
    m_window->Move(at);
    m_window->Show();
    m_window->Raise();
    return true;
}

void CRibbonTip::OnTimer(wxTimerEvent&) {
    // The pointer must still be on the element: a leave the window missed
    // (a popup over it) shows no tip.
    wxWindow* where = m_where.get();
    if (!where) {
        Hide();
        return;
    }
    const wxRect element(where->ClientToScreen(m_rect.GetTopLeft()), m_rect.GetSize());
    if (!element.Contains(wxGetMousePosition())) {
        Hide();
        return;
    }
    ShowNow();
}

CRibbonTip::Shown CRibbonTip::State() const {
    Shown s;
    if (!m_window || !m_window->IsShown()) return s;
    s.Visible = true;
    s.Id = m_id;
    s.Rect = m_window->GetScreenRect();
    const wxRect picture = m_window->PictureRect();
    if (!picture.IsEmpty()) s.PictureRect = wxRect(m_window->ClientToScreen(picture.GetTopLeft()), picture.GetSize());
    s.Title = m_title;
    s.Description = m_description;
    return s;
}

}  // namespace lumora
