#include "ui/ribbon/StyleGalleryWindow.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "model/options/VexoData.h"
#include "platform/Resources.h"
#include "platform/gui/BaseGraphics.h"
#include "views/ViewGlobals.h"

namespace lumora {

namespace {

wxSize ScaledItemSize(const CStyleGalleryModel& model) {
    int w = 0, h = 0;
    model.ItemSize(w, h);
    const float f = GetScreenScaleFactor();
    return wxSize(std::max(1, static_cast<int>(w * f)), std::max(1, static_cast<int>(h * f)));
}

wxBitmap DrawItemBitmap(CStyleGalleryModel& model, int index, wxSize size) {
    wxBitmap bmp(size.x, size.y, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        BaseGraphics g(dc);
        model.DrawItem(g, index, RectF{1, 1, static_cast<float>(size.x - 2), static_cast<float>(size.y - 2)}, Options());
    }
    return bmp;
}

CGalleryPopup* g_shownGallery = nullptr;
CColorPopup* g_shownColors = nullptr;

}  // namespace

// --- The ribbon gallery ---

CStyleRibbonGallery::CStyleRibbonGallery(wxWindow* parent, CStyleGalleryModel& model, const CGalleryHandlers& handlers)
    : wxRibbonGallery(parent, wxID_ANY), m_model(model), m_handlers(handlers) {
    SetName(wxString::Format("Gallery%d", model.CommandId()));
    Bind(wxEVT_RIBBONGALLERY_HOVER_CHANGED, [this](wxRibbonGalleryEvent& e) {
        wxRibbonGalleryItem* item = e.GetGalleryItem();
        if (m_handlers.Hover) m_handlers.Hover(m_model, item ? IndexOf(item) : -1);
    });
    Bind(wxEVT_RIBBONGALLERY_CLICKED, [this](wxRibbonGalleryEvent& e) {
        wxRibbonGalleryItem* item = e.GetGalleryItem();
        if (item && m_handlers.Click) m_handlers.Click(m_model, IndexOf(item));
    });
    // A pointer that jumps onto an item hovers it at once, without waiting
    // for a move inside.
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& e) {
        e.Skip();
        wxMouseEvent move(e);
        move.SetEventType(wxEVT_MOTION);
        CallAfter([this, move]() mutable { ProcessWindowEvent(move); });
    });
    // The pictures are drawn before the first paint shows them.
    Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
        DrawPicturesIfDue();
        e.Skip();
    });
    // The extension button opens the popup of every item.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        if (e.GetEventObject() == this) CallAfter([this] { ShowPopup(); });
    });
    Rebuild();
}

int CStyleRibbonGallery::IndexOf(const wxRibbonGalleryItem* item) const {
    return static_cast<int>(reinterpret_cast<intptr_t>(GetItemClientData(item))) - 1;
}

void CStyleRibbonGallery::Rebuild() { SetItemCount(m_model.ItemCount(Options())); }

bool CStyleRibbonGallery::DrawPicturesIfDue() {
    // A press holds an item until its release: rebuilding would free it
    // under the release. The release repaints, and that paint draws them.
    if (m_drawn || GetActiveItem() != nullptr || HasCapture()) return false;
    m_drawn = true;
    m_inPaint = true;
    SetItemCount(static_cast<int>(GetCount()));
    m_inPaint = false;
    return true;
}

void CStyleRibbonGallery::SetItemCount(int count) {
    // The paint that rebuilds draws the new items itself: no freeze and no
    // second paint queued.
    if (!m_inPaint) Freeze();
    const int hovered = m_hovered_item ? IndexOf(m_hovered_item) : -1;
    const int selected = m_selected_item ? IndexOf(m_selected_item) : -1;
    if (m_active_item) {
        m_active_item = nullptr;
        m_mouse_active_rect = nullptr;
    }
    m_hovered_item = m_selected_item = nullptr;
    Clear();
    const wxSize size = ScaledItemSize(m_model);
    // Until then one blank picture of the items' size lays them out.
    wxBitmap blank;
    if (!m_drawn) {
        blank.Create(size.x, size.y, 24);
        wxMemoryDC dc(blank);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    for (int i = 0; i < count; ++i)
        Append(m_drawn ? DrawItemBitmap(m_model, i, size) : blank, i, reinterpret_cast<void*>(static_cast<intptr_t>(i) + 1));
    // Hover and selection stay on the items of their indices.
    if (hovered >= 0 && hovered < count) m_hovered_item = GetItem(static_cast<unsigned>(hovered));
    if (selected >= 0 && selected < count) m_selected_item = GetItem(static_cast<unsigned>(selected));
    Realize();
    if (m_inPaint) return;
    Thaw();
    Refresh();
}

wxRect CStyleRibbonGallery::ItemRect(int index) const {
    const wxSize cell = m_bitmap_padded_size;
    if (index < 0 || index >= static_cast<int>(GetCount()) || cell.x <= 0 || cell.y <= 0) return {};
    const int perRow = std::max(1, m_client_rect.width / cell.x);
    wxRect r(m_client_rect.x + (index % perRow) * cell.x, m_client_rect.y + (index / perRow) * cell.y - m_scroll_amount,
             cell.x, cell.y);
    if (r.y < m_client_rect.y || r.GetBottom() > m_client_rect.GetBottom()) return {};
    return r;
}

void CStyleRibbonGallery::ShowPopup() {
    auto* popup = new CGalleryPopup(this, m_model, m_handlers);
    popup->Position(ClientToScreen(wxPoint(0, 0)), wxSize(0, GetSize().y));
    popup->Popup();
}

// --- The popup of all items ---

CGalleryPopup::CGalleryPopup(wxWindow* parent, CStyleGalleryModel& model, const CGalleryHandlers& handlers)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), m_model(model), m_handlers(handlers) {
    SetName(wxString::Format("GalleryPopup%d", model.CommandId()));
    m_perRow = std::max(1, model.ItemsPerRow());
    m_canvas = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxVSCROLL);
    m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_canvas->Bind(wxEVT_PAINT, &CGalleryPopup::OnPaint, this);
    m_canvas->Bind(wxEVT_MOTION, &CGalleryPopup::OnMotion, this);
    m_canvas->Bind(wxEVT_LEAVE_WINDOW, &CGalleryPopup::OnLeave, this);
    m_canvas->Bind(wxEVT_ENTER_WINDOW, &CGalleryPopup::OnMotion, this);
    m_canvas->Bind(wxEVT_LEFT_DOWN, &CGalleryPopup::OnDown, this);
    m_canvas->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_sizing = false; });
    m_canvas->Bind(wxEVT_LEFT_UP, &CGalleryPopup::OnUp, this);
    m_canvas->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        m_canvas->SetScrollPos(wxVERTICAL, m_canvas->GetScrollPos(wxVERTICAL) - e.GetWheelRotation() / 40);
        m_canvas->Refresh();
    });
    m_canvas->Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& e) {
        m_canvas->SetScrollPos(wxVERTICAL, e.GetPosition());
        m_canvas->Refresh();
    });
    const wxSize cell = Cell();
    const int count = m_model.ItemCount(Options());
    const int rows = (count + m_perRow - 1) / m_perRow;
    const wxSize want(m_perRow * cell.x + 24, std::min(std::max(rows, 1) * cell.y, 400) + 14);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_canvas, 1, wxEXPAND);
    SetSizer(sizer);
    SetSize(want);
    m_canvas->SetScrollbar(wxVERTICAL, 0, 1, std::max(1, rows), true);
    Layout();
    g_shownGallery = this;
}

void CGalleryPopup::OnDismiss() {
    if (g_shownGallery == this) g_shownGallery = nullptr;
    // A popup closed without a click puts the styles back.
    if (m_hovered >= 0 && m_handlers.Hover) m_handlers.Hover(m_model, -1);
    m_hovered = -1;
}

CGalleryPopup* CGalleryPopup::Shown() { return g_shownGallery; }

wxSize CGalleryPopup::Cell() const {
    const wxSize item = ScaledItemSize(m_model);
    return wxSize(item.x + 4, item.y + 4);
}

wxRect CGalleryPopup::ItemRect(int index) const {
    const wxSize cell = Cell();
    const int top = m_canvas->GetScrollPos(wxVERTICAL);
    return wxRect((index % m_perRow) * cell.x, (index / m_perRow - top) * cell.y, cell.x, cell.y);
}

int CGalleryPopup::HitTest(wxPoint p) const {
    const wxSize cell = Cell();
    if (p.x < 0 || p.y < 0 || p.x >= m_perRow * cell.x) return -1;
    const int index = (p.y / cell.y + m_canvas->GetScrollPos(wxVERTICAL)) * m_perRow + p.x / cell.x;
    return index < m_model.ItemCount(Options()) ? index : -1;
}

void CGalleryPopup::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(m_canvas);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxSize client = m_canvas->GetClientSize();
    const wxSize cell = Cell();
    const int count = m_model.ItemCount(Options());
    BaseGraphics g(dc);
    for (int i = 0; i < count; ++i) {
        const wxRect r = ItemRect(i);
        if (r.GetBottom() < 0) continue;
        if (r.y > client.y) break;
        if (i == m_hovered) {
            dc.SetPen(wxPen(wxColour(235, 110, 8)));
            dc.SetBrush(wxBrush(wxColour(255, 216, 178)));
            dc.DrawRectangle(r);
        }
        m_model.DrawItem(g, i, RectF{static_cast<float>(r.x + 2), static_cast<float>(r.y + 2),
                                     static_cast<float>(cell.x - 4), static_cast<float>(cell.y - 4)},
                         Options());
    }
    // The grip that resizes the popup.
    dc.SetPen(*wxGREY_PEN);
    for (int k = 4; k <= 12; k += 4) dc.DrawLine(client.x - k, client.y - 1, client.x - 1, client.y - k);
}

void CGalleryPopup::OnMotion(wxMouseEvent& e) {
    if (m_sizing) {
        const wxPoint now = m_canvas->ClientToScreen(e.GetPosition());
        SetSize(std::max(60, m_sizeStart.x + now.x - m_sizeFrom.x), std::max(40, m_sizeStart.y + now.y - m_sizeFrom.y));
        Layout();
        m_canvas->Refresh();
        return;
    }
    const int index = HitTest(e.GetPosition());
    if (index == m_hovered) return;
    m_hovered = index;
    m_canvas->Refresh();
    if (m_handlers.Hover) m_handlers.Hover(m_model, index);
}

void CGalleryPopup::OnLeave(wxMouseEvent&) {
    if (m_sizing || m_hovered < 0) return;
    m_hovered = -1;
    m_canvas->Refresh();
    if (m_handlers.Hover) m_handlers.Hover(m_model, -1);
}

void CGalleryPopup::OnDown(wxMouseEvent& e) {
    const wxSize client = m_canvas->GetClientSize();
    if (e.GetX() >= client.x - 14 && e.GetY() >= client.y - 14) {
        m_sizing = true;
        m_sizeFrom = m_canvas->ClientToScreen(e.GetPosition());
        m_sizeStart = GetSize();
        m_canvas->CaptureMouse();
    }
}

void CGalleryPopup::OnUp(wxMouseEvent& e) {
    if (m_sizing) {
        m_sizing = false;
        if (m_canvas->HasCapture()) m_canvas->ReleaseMouse();
        return;
    }
    const int index = HitTest(e.GetPosition());
    if (index < 0) return;
    // The click applies; the hover's restore must not run after it.
    m_hovered = -1;
    CStyleGalleryModel& model = m_model;
    const CGalleryHandlers& handlers = m_handlers;
    Dismiss();
    if (handlers.Click) handlers.Click(model, index);
}

// --- The colour popup ---

CColorPopup::CColorPopup(wxWindow* parent, std::function<void(const wxColour&)> chosen)
    : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), m_chosen(std::move(chosen)) {
    SetName("ColorPopup");
    auto* panel = new wxPanel(this);
    panel->SetBackgroundColour(*wxWHITE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto choose = [this](const wxColour& c) {
        std::function<void(const wxColour&)> chosen = m_chosen;
        Dismiss();
        if (chosen) chosen(c);
    };
    auto* automatic = new wxButton(panel, wxID_ANY, LoadResString(629).empty() ? wxString("Automatic") : wxString(LoadResString(629)),
                                   wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    automatic->SetName("Automatic");
    automatic->Bind(wxEVT_BUTTON, [choose](wxCommandEvent&) { choose(wxColour(0, 0, 0)); });
    column->Add(automatic, 0, wxEXPAND | wxALL, 2);
    const CColorGroups& groups = RibbonColorGroups();
    const int box = std::max(12, static_cast<int>(16 * GetScreenScaleFactor()));
    auto addGroup = [&](int group, const std::vector<CNamedColor>& colors, int titleId, const wchar_t* title) {
        if (titleId > 0) {
            const std::wstring text = LoadResString(titleId);
            column->Add(new wxStaticText(panel, wxID_ANY, text.empty() ? wxString(title) : wxString(text)), 0, wxLEFT | wxTOP, 4);
        }
        auto* grid = new wxGridSizer(10, 2, 2);
        for (size_t i = 0; i < colors.size(); ++i) {
            const CNamedColor& c = colors[i];
            auto* swatch = new wxWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(box, box), wxBORDER_SIMPLE);
            swatch->SetBackgroundColour(wxColour(c.R, c.G, c.B));
            swatch->SetToolTip(wxString(c.Name));
            swatch->SetName(wxString(c.Name));
            const wxColour colour(c.R, c.G, c.B);
            swatch->Bind(wxEVT_LEFT_UP, [choose, colour](wxMouseEvent&) { choose(colour); });
            grid->Add(swatch);
            m_swatches.push_back({swatch, {group, static_cast<int>(i)}});
        }
        column->Add(grid, 0, wxALL, 4);
    };
    addGroup(0, groups.A, 741, L"Theme Colours");
    addGroup(1, groups.B, 0, nullptr);
    addGroup(2, groups.C, 742, L"Standard Colours");
    const std::wstring otherText = LoadResString(630);
    auto* other = new wxButton(panel, wxID_ANY, otherText.empty() ? wxString("More Colours...") : wxString(otherText),
                               wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    other->SetName("OtherColours");
    other->SetToolTip(otherText.empty() ? wxString("More Colours...") : wxString(otherText));
    other->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        std::function<void(const wxColour&)> chosen = m_chosen;
        wxWindow* owner = GetParent();
        Dismiss();
        owner->CallAfter([owner, chosen] {
            wxColourDialog dialog(owner);
            if (dialog.ShowModal() != wxID_OK) return;
            const wxColour c = dialog.GetColourData().GetColour();
            // The styles take the colour opaque.
            if (chosen) chosen(wxColour(c.Red(), c.Green(), c.Blue()));
        });
    });
    column->Add(other, 0, wxEXPAND | wxALL, 2);
    panel->SetSizer(column);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, 1, wxEXPAND);
    SetSizerAndFit(top);
    g_shownColors = this;
}

CColorPopup* CColorPopup::Shown() { return g_shownColors; }

void CColorPopup::OnDismiss() {
    if (g_shownColors == this) g_shownColors = nullptr;
}

wxRect CColorPopup::SwatchRect(int group, int index) const {
    for (const auto& [window, at] : m_swatches)
        if (at.first == group && at.second == index) return wxRect(window->GetScreenPosition(), window->GetSize());
    return {};
}

wxBitmap ColorButtonBitmap(const wxBitmap& image, const wxColour& colour) {
    wxBitmap bmp(image.GetWidth(), image.GetHeight(), 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        if (image.IsOk()) dc.DrawBitmap(image, 0, 0, true);
        const int bar = std::max(3, image.GetHeight() / 5);
        dc.SetPen(*wxTRANSPARENT_PEN);
        // Black is the strips' transparent colour: a black bar is drawn one
        // step off it.
        const wxColour shown = colour == *wxBLACK ? wxColour(1, 1, 1) : colour;
        dc.SetBrush(wxBrush(shown));
        dc.DrawRectangle(0, image.GetHeight() - bar, image.GetWidth(), bar);
    }
    wxImage img = bmp.ConvertToImage();
    img.SetMaskColour(0, 0, 0);
    return wxBitmap(img);
}

}  // namespace lumora
