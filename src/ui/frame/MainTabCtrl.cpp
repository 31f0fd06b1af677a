#include "ui/frame/MainTabCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

namespace lumora {

namespace {

wxColour Rgb(uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

constexpr int kGap = 2;
constexpr int kPadding = 14;

}  // namespace

CVexoMainTabCtrl::CVexoMainTabCtrl(wxWindow* parent, int id)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CVexoMainTabCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CVexoMainTabCtrl::OnLeftDown, this);
}

void CVexoMainTabCtrl::InsertTab(int position, const std::wstring& label) {
    position = std::clamp(position, 0, GetTabCount());
    m_tabs.insert(m_tabs.begin() + position, Tab{label, -1, true});
    Refresh();
}

void CVexoMainTabCtrl::RemoveTab(int position) {
    if (position < 0 || position >= GetTabCount()) return;
    m_tabs.erase(m_tabs.begin() + position);
    if (m_active >= GetTabCount()) m_active = std::max(0, GetTabCount() - 1);
    Refresh();
}

void CVexoMainTabCtrl::SetTabBackground(int position, int64_t colour) {
    if (position < 0 || position >= GetTabCount()) return;
    m_tabs[static_cast<size_t>(position)].Background = colour;
    Refresh();
}

void CVexoMainTabCtrl::ShowTab(int position, bool show) {
    if (position < 0 || position >= GetTabCount()) return;
    m_tabs[static_cast<size_t>(position)].Shown = show;
    Refresh();
}

void CVexoMainTabCtrl::SetActiveTab(int position) {
    if (position < 0 || position >= GetTabCount()) return;
    m_active = position;
    Refresh();
}

wxRect CVexoMainTabCtrl::TabRect(int position) const {
    const wxSize size = GetClientSize();
    int x = kGap;
    for (int i = 0; i < GetTabCount(); ++i) {
        const Tab& tab = m_tabs[static_cast<size_t>(i)];
        if (!tab.Shown) {
            if (i == position) return wxRect();
            continue;
        }
        const int width = GetTextExtent(wxString(tab.Label.c_str())).x + 2 * kPadding;
        if (i == position) return wxRect(x, kGap + 2, width, std::max(0, size.y - kGap - 2));
        x += width + kGap;
    }
    return wxRect();
}

wxSize CVexoMainTabCtrl::DoGetBestSize() const { return wxSize(200, RowHeight(1.0)); }

void CVexoMainTabCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(Rgb(kRowColour)));
    dc.Clear();
    dc.SetFont(GetFont());
    for (int i = 0; i < GetTabCount(); ++i) {
        const wxRect r = TabRect(i);
        if (r.IsEmpty()) continue;
        const Tab& tab = m_tabs[static_cast<size_t>(i)];
        const uint32_t fill = tab.Background >= 0 ? static_cast<uint32_t>(tab.Background)
                                                  : (i == m_active ? kActiveTabColour : kTabColour);
        dc.SetPen(wxPen(Rgb(0x9AA6B4)));
        dc.SetBrush(wxBrush(Rgb(fill)));
        dc.DrawRectangle(r.x, r.y, r.width, r.height + 1);
        dc.SetTextForeground(*wxBLACK);
        const wxString label(tab.Label.c_str());
        const wxSize extent = dc.GetTextExtent(label);
        dc.DrawText(label, r.x + (r.width - extent.x) / 2, r.y + (r.height - extent.y) / 2);
    }
}

void CVexoMainTabCtrl::OnLeftDown(wxMouseEvent& event) {
    for (int i = 0; i < GetTabCount(); ++i) {
        if (!TabRect(i).Contains(event.GetPosition())) continue;
        if (TabSelected)
            TabSelected(i);
        else
            SetActiveTab(i);
        return;
    }
}

}  // namespace lumora
