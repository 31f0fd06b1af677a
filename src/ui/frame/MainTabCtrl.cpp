#include "ui/frame/MainTabCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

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
    Bind(wxEVT_LEFT_DCLICK, &CVexoMainTabCtrl::OnLeftDouble, this);
    Bind(wxEVT_RIGHT_UP, &CVexoMainTabCtrl::OnRightUp, this);
}

void CVexoMainTabCtrl::RemoveAllTabs() {
    EndRename(false);
    m_tabs.clear();
    m_active = 0;
    Refresh();
}

wxWindow* CVexoMainTabCtrl::RenameBox() const { return m_renameBox; }

void CVexoMainTabCtrl::BeginRename(int position) {
    // The "+" tab has no name to change.
    if (position < 0 || position >= GetTabCount() - 1 || !RenameTab) return;
    EndRename(false);
    const wxRect r = TabRect(position);
    if (r.IsEmpty()) return;
    m_renaming = position;
    m_renameBox = new wxTextCtrl(this, wxID_ANY, wxString(m_tabs[static_cast<size_t>(position)].Label.c_str()),
                                 r.GetTopLeft(), wxSize(std::max(r.width, 160), r.height), wxTE_PROCESS_ENTER);
    m_renameBox->SetMaxLength(0);
    m_renameBox->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CallAfter([this] { EndRename(true); }); });
    m_renameBox->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            CallAfter([this] { EndRename(false); });
            return;
        }
        event.Skip();
    });
    m_renameBox->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CallAfter([this] { EndRename(false); });
    });
    m_renameBox->SetFocus();
    m_renameBox->SelectAll();
}

void CVexoMainTabCtrl::EndRename(bool commit) {
    if (!m_renameBox) return;
    wxTextCtrl* box = m_renameBox;
    const int position = m_renaming;
    const std::wstring text = box->GetValue().ToStdWstring();
    m_renameBox = nullptr;
    m_renaming = -1;
    box->Hide();
    box->Destroy();
    if (commit && RenameTab) RenameTab(position, text);
    Refresh();
}

void CVexoMainTabCtrl::OnLeftDouble(wxMouseEvent& event) {
    for (int i = 0; i < GetTabCount() - 1; ++i)
        if (TabRect(i).Contains(event.GetPosition())) {
            BeginRename(i);
            return;
        }
}

void CVexoMainTabCtrl::OnRightUp(wxMouseEvent& event) {
    if (ContextMenu) ContextMenu(event.GetPosition());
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
