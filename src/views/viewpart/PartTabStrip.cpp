#include "views/viewpart/PartTabStrip.h"

#include <wx/aui/tabart.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace lumora {

namespace {

// Tabs as narrow as their names allow, the marked one bold and blue, each
// drawn whole or not at all: a tab that does not fit before the strip's
// end (or its scroll arrows) waits for the arrows to bring it in, where the
// toolkit's art cut it to its first letters.
class CPartTabArt : public wxAuiGenericTabArt {
public:
    wxAuiTabArt* Clone() override { return new CPartTabArt(*this); }

    wxSize GetTabSize(wxDC& dc, wxWindow*, const wxString& caption, const wxBitmapBundle&, bool, int,
                      int* xExtent) override {
        dc.SetFont(m_measuringFont);
        const wxSize text = dc.GetTextExtent(caption.empty() ? wxString("Xj") : caption);
        const wxSize tab(text.x + 2 * kPadding, text.y + 4);
        *xExtent = tab.x;
        return tab;
    }

    void DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect, int closeButtonState,
                 wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override {
        const wxSize size = GetTabSize(dc, wnd, page.caption, page.bitmap, page.active, closeButtonState, xExtent);
        *outButtonRect = wxRect();
        if (size.x > inRect.width) {
            *outTabRect = wxRect();
            return;
        }
        const wxRect r(inRect.x, inRect.y, size.x, inRect.height);
        dc.SetPen(wxPen(wxColour(0x9A, 0xA6, 0xB4)));
        dc.SetBrush(wxBrush(page.active ? *wxWHITE : wxColour(0xE4, 0xE9, 0xF0)));
        dc.DrawRectangle(r);
        dc.SetFont(page.active ? m_selectedFont : m_normalFont);
        dc.SetTextForeground(page.active ? wxColour(0x00, 0x33, 0xCC) : *wxBLACK);
        const wxSize text = dc.GetTextExtent(page.caption);
        dc.DrawText(page.caption, r.x + (r.width - text.x) / 2, r.y + (r.height - text.y) / 2);
        *outTabRect = r;
    }

    const wxFont& FontOf(bool active) const { return active ? m_selectedFont : m_normalFont; }

private:
    static constexpr int kPadding = 6;
};

}  // namespace

CPartTabStrip::CPartTabStrip(wxWindow* parent, int id, bool bottom)
    : wxAuiTabCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE) {
    // No close or list buttons; the scroll arrows show when the tabs need
    // more room than the owner's layout gives.
    SetArtProvider(new CPartTabArt);
    SetFlags((bottom ? wxAUI_NB_BOTTOM : wxAUI_NB_TOP) | wxAUI_NB_SCROLL_BUTTONS);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &CPartTabStrip::OnPageChanging, this);
    Bind(wxEVT_AUINOTEBOOK_END_DRAG, &CPartTabStrip::OnEndDrag, this);
    Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, &CPartTabStrip::OnTabRightUp, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        FitFontToHeight(event.GetSize().y);
        event.Skip();
    });
    // The toolkit's notebook would take these; a strip without one ends them.
    for (const auto type : {wxEVT_AUINOTEBOOK_BEGIN_DRAG, wxEVT_AUINOTEBOOK_DRAG_MOTION, wxEVT_AUINOTEBOOK_TAB_RIGHT_DOWN,
                            wxEVT_AUINOTEBOOK_BG_DCLICK, wxEVT_AUINOTEBOOK_DRAG_DONE})
        Bind(type, [](wxAuiNotebookEvent&) {});
}

CPartTabStrip::~CPartTabStrip() = default;

void CPartTabStrip::FitFontToHeight(int height) {
    if (height <= 0 || height == m_fontHeight) return;
    wxAuiTabArt* art = GetArtProvider();
    if (!art) return;
    m_fontHeight = height;
    // A tab keeps its border and a few pixels of padding above and below
    // its text.
    constexpr int kPadding = 8;
    wxFont font = GetFont().IsOk() ? GetFont() : *wxNORMAL_FONT;
    wxFont bold = font.Bold();
    wxMemoryDC dc;
    const auto tall = [&](const wxFont& f) {
        dc.SetFont(f);
        return dc.GetTextExtent(wxString::FromUTF8("\xc3\x85gjy")).y;
    };
    for (double size = font.GetFractionalPointSize(); size > 6 && tall(bold) > height - kPadding; size -= 0.5) {
        font.SetFractionalPointSize(size - 0.5);
        bold = font.Bold();
    }
    art->SetNormalFont(font);
    art->SetSelectedFont(bold);
    art->SetMeasuringFont(bold);
    Refresh(false);
}

void CPartTabStrip::SetTabs(const std::vector<Tab>& tabs) {
    if (tabs == m_tabs) return;
    const int active = GetActivePage();
    for (wxWindow* key : m_keys) RemovePage(key);
    // A tab is told by a window in the container; hidden ones of our own.
    while (m_keys.size() < tabs.size()) {
        auto* key = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(1, 1));
        key->Hide();
        m_keys.push_back(key);
    }
    while (m_keys.size() > tabs.size()) {
        m_keys.back()->Destroy();
        m_keys.pop_back();
    }
    m_tabs = tabs;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        wxAuiNotebookPage page;
        page.window = m_keys[i];
        page.caption = wxString(m_tabs[i].Label.c_str());
        page.active = false;
        page.hover = false;
        AddPage(m_keys[i], page);
    }
    if (active >= 0 && active < TabCount()) SetActivePage(static_cast<size_t>(active));
    Refresh(false);
}

std::wstring CPartTabStrip::TabLabel(int i) const {
    return i >= 0 && i < TabCount() ? m_tabs[static_cast<size_t>(i)].Label : std::wstring();
}

void CPartTabStrip::SetTabLabel(int i, const std::wstring& label) {
    if (i < 0 || i >= TabCount() || m_tabs[static_cast<size_t>(i)].Label == label) return;
    m_tabs[static_cast<size_t>(i)].Label = label;
    GetPage(static_cast<size_t>(i)).caption = wxString(label.c_str());
    Refresh(false);
}

int CPartTabStrip::TabData(int i) const { return i >= 0 && i < TabCount() ? m_tabs[static_cast<size_t>(i)].Data : 0; }

int CPartTabStrip::FindData(int data) const {
    for (int i = 0; i < TabCount(); ++i)
        if (m_tabs[static_cast<size_t>(i)].Data == data) return i;
    return -1;
}

void CPartTabStrip::Select(int i) {
    if (i == GetActivePage()) return;
    if (i >= 0 && i < TabCount()) {
        SetActivePage(static_cast<size_t>(i));
        // The marked tab is scrolled into view.
        MakeTabVisible(i, this);
    } else {
        SetNoneActive();
    }
    Refresh(false);
}

void CPartTabStrip::Render(wxDC* dc, wxWindow* wnd) {
    // A tab the drawing stops before keeps the place it had: it would take
    // clicks there.
    for (size_t i = 0; i < GetPageCount(); ++i) GetPage(i).rect = wxRect();
    wxAuiTabCtrl::Render(dc, wnd);
}

int CPartTabStrip::TabTextWidth(int i) {
    auto* art = dynamic_cast<CPartTabArt*>(GetArtProvider());
    if (!art || i < 0 || i >= TabCount()) return 0;
    wxClientDC dc(this);
    dc.SetFont(art->FontOf(i == Selected()));
    return dc.GetTextExtent(wxString(TabLabel(i).c_str())).x;
}

bool CPartTabStrip::ScrollsTabs() const {
    for (size_t i = 0; i < m_buttons.GetCount(); ++i) {
        const wxAuiTabContainerButton& b = m_buttons.Item(i);
        if ((b.id == wxAUI_BUTTON_LEFT || b.id == wxAUI_BUTTON_RIGHT) && !(b.curState & wxAUI_BUTTON_STATE_HIDDEN))
            return true;
    }
    return false;
}

wxRect CPartTabStrip::ScrollButtonRect(bool right) const {
    for (size_t i = 0; i < m_buttons.GetCount(); ++i) {
        const wxAuiTabContainerButton& b = m_buttons.Item(i);
        if (b.id == (right ? wxAUI_BUTTON_RIGHT : wxAUI_BUTTON_LEFT) && !(b.curState & wxAUI_BUTTON_STATE_HIDDEN))
            return b.rect;
    }
    return {};
}

wxRect CPartTabStrip::TabRect(int i) {
    if (i < 0 || i >= TabCount()) return {};
    const wxRect r = GetPage(static_cast<size_t>(i)).rect;
    // The container keeps the last place of a tab it no longer draws.
    if (r.IsEmpty() || r.GetRight() >= GetClientSize().x) return {};
    return r;
}

int CPartTabStrip::TabAt(const wxPoint& at) const {
    wxWindow* hit = nullptr;
    if (!TabHitTest(at.x, at.y, &hit) || !hit) return -1;
    return GetIdxFromWindow(hit);
}

void CPartTabStrip::OnPageChanging(wxAuiNotebookEvent& event) {
    const int tab = event.GetSelection();
    if (tab < 0 || tab >= TabCount()) return;
    if (Clicked) Clicked(tab);
}

void CPartTabStrip::OnEndDrag(wxAuiNotebookEvent& event) {
    const int from = event.GetSelection();
    const int to = TabAt(ScreenToClient(wxGetMousePosition()));
    const auto pinned = [this](int i) { return PinnedFrom >= 0 && i >= PinnedFrom; };
    if (from < 0 || to < 0 || from == to || pinned(from) || pinned(to)) return;
    if (Dropped) Dropped(from, to);
}

void CPartTabStrip::OnTabRightUp(wxAuiNotebookEvent& event) {
    const int tab = event.GetSelection();
    if (tab >= 0 && tab < TabCount() && RightClicked) RightClicked(tab, ScreenToClient(wxGetMousePosition()));
}

}  // namespace lumora
