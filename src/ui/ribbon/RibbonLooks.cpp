#include "ui/ribbon/RibbonLooks.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>
#include <wx/ribbon/art.h>
#include <wx/ribbon/panel.h>

namespace lumora {

namespace {

// A GDI colour (0x00BBGGRR) as a wxColour.
wxColour Gdi(uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
wxColour Rgb(uint32_t c) { return wxColour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// The room a group's label needs beside its text: the arts' borders and
// their label's own inset.
constexpr int kPanelLabelMargin = 10;

// The toolkit's arts lay a button out at its small size, its picture
// alone, but draw nothing there: a too narrow bar gives its buttons that
// size, and they are drawn as medium ones without their labels.
template <class Base>
class CSmallButtonsArt : public Base {
public:
    void DrawButtonBarButton(wxDC& dc, wxWindow* wnd, const wxRect& rect, wxRibbonButtonKind kind, long state,
                             const wxString& label, const wxBitmap& large, const wxBitmap& small) override {
        if ((state & wxRIBBON_BUTTONBAR_BUTTON_SIZE_MASK) != wxRIBBON_BUTTONBAR_BUTTON_SMALL) {
            Base::DrawButtonBarButton(dc, wnd, rect, kind, state, label, large, small);
            return;
        }
        Base::DrawButtonBarButton(dc, wnd, rect, kind,
                                  (state & ~wxRIBBON_BUTTONBAR_BUTTON_SIZE_MASK) | wxRIBBON_BUTTONBAR_BUTTON_MEDIUM,
                                  wxString(), large, small);
    }

    // A group is as wide as its label at the least: the arts cut a label
    // wider than the group's buttons with an ellipsis ("Informati...").
    // The widths are measured once a label: the page's layout asks for
    // each panel's size many times over.
    wxSize GetPanelSize(wxDC& dc, const wxRibbonPanel* wnd, wxSize client_size, wxPoint* client_offset) override {
        wxSize size = Base::GetPanelSize(dc, wnd, client_size, client_offset);
        const wxString label = wnd->GetLabel();
        auto it = m_labelWidths.find(label);
        if (it == m_labelWidths.end()) {
            dc.SetFont(this->GetFont(wxRIBBON_ART_PANEL_LABEL_FONT));
            it = m_labelWidths.emplace(label, dc.GetTextExtent(label).x).first;
        }
        size.x = std::max(size.x, it->second + kPanelLabelMargin);
        return size;
    }

    void SetFont(int id, const wxFont& font) override {
        Base::SetFont(id, font);
        if (id == wxRIBBON_ART_PANEL_LABEL_FONT) m_labelWidths.clear();
    }

private:
    std::map<wxString, int> m_labelWidths;
};

// The default art coloured by the twelve colours of a skin.
class CSkinArt : public CSmallButtonsArt<wxRibbonMSWArtProvider> {
public:
    explicit CSkinArt(const SkinColours& c) {
        const wxColour bar = Gdi(c[BarBackground]);
        SetColourScheme(Gdi(c[PanelEnd]), Gdi(c[BarBackground]), Gdi(c[PanelText]));
        for (int id : {wxRIBBON_ART_TAB_CTRL_BACKGROUND_COLOUR, wxRIBBON_ART_TAB_CTRL_BACKGROUND_GRADIENT_COLOUR,
                       wxRIBBON_ART_TAB_HOVER_BACKGROUND_TOP_COLOUR, wxRIBBON_ART_TAB_HOVER_BACKGROUND_TOP_GRADIENT_COLOUR,
                       wxRIBBON_ART_TAB_HOVER_BACKGROUND_COLOUR, wxRIBBON_ART_TAB_HOVER_BACKGROUND_GRADIENT_COLOUR})
            SetColour(id, bar);
        SetColour(wxRIBBON_ART_TAB_LABEL_COLOUR, Gdi(c[TabText]));
        SetColour(wxRIBBON_ART_TAB_HOVER_LABEL_COLOUR, Gdi(c[TabText]));
        SetColour(wxRIBBON_ART_TAB_ACTIVE_LABEL_COLOUR, Gdi(c[ActiveTabText]));
        SetColour(wxRIBBON_ART_TAB_ACTIVE_BACKGROUND_TOP_COLOUR, Gdi(c[PanelEnd]));
        SetColour(wxRIBBON_ART_TAB_ACTIVE_BACKGROUND_TOP_GRADIENT_COLOUR, Gdi(c[PanelStart]));
        SetColour(wxRIBBON_ART_TAB_ACTIVE_BACKGROUND_COLOUR, Gdi(c[PanelStart]));
        SetColour(wxRIBBON_ART_TAB_ACTIVE_BACKGROUND_GRADIENT_COLOUR, Gdi(c[PanelStart]));
        SetColour(wxRIBBON_ART_PAGE_BACKGROUND_TOP_COLOUR, Gdi(c[CategoryStart]));
        SetColour(wxRIBBON_ART_PAGE_BACKGROUND_TOP_GRADIENT_COLOUR, Gdi(c[CategoryStart]));
        SetColour(wxRIBBON_ART_PAGE_BACKGROUND_COLOUR, Gdi(c[CategoryEnd]));
        SetColour(wxRIBBON_ART_PAGE_BACKGROUND_GRADIENT_COLOUR, Gdi(c[CategoryEnd]));
        SetColour(wxRIBBON_ART_PANEL_ACTIVE_BACKGROUND_TOP_COLOUR, Gdi(c[PanelStart]));
        SetColour(wxRIBBON_ART_PANEL_ACTIVE_BACKGROUND_TOP_GRADIENT_COLOUR, Gdi(c[PanelStart]));
        SetColour(wxRIBBON_ART_PANEL_ACTIVE_BACKGROUND_COLOUR, Gdi(c[PanelEnd]));
        SetColour(wxRIBBON_ART_PANEL_ACTIVE_BACKGROUND_GRADIENT_COLOUR, Gdi(c[PanelEnd]));
        SetColour(wxRIBBON_ART_PANEL_LABEL_BACKGROUND_COLOUR, Gdi(c[PanelCaption]));
        SetColour(wxRIBBON_ART_PANEL_LABEL_BACKGROUND_GRADIENT_COLOUR, Gdi(c[PanelCaption]));
        SetColour(wxRIBBON_ART_PANEL_HOVER_LABEL_BACKGROUND_COLOUR, Gdi(c[PanelCaption]));
        SetColour(wxRIBBON_ART_PANEL_HOVER_LABEL_BACKGROUND_GRADIENT_COLOUR, Gdi(c[PanelCaption]));
        SetColour(wxRIBBON_ART_PANEL_LABEL_COLOUR, Gdi(c[PanelLabel]));
        SetColour(wxRIBBON_ART_PANEL_HOVER_LABEL_COLOUR, Gdi(c[PanelLabelHot]));
        SetColour(wxRIBBON_ART_PANEL_BORDER_COLOUR, Gdi(c[PanelBorder]));
        SetColour(wxRIBBON_ART_PANEL_BORDER_GRADIENT_COLOUR, Gdi(c[PanelBorder]));
        SetColour(wxRIBBON_ART_BUTTON_BAR_LABEL_COLOUR, Gdi(c[PanelText]));
    }
};

}  // namespace

SkinColours DefaultSkinColours() {
    SkinColours c{};
    c[PanelStart] = 0xFFFFFF;
    c[PanelEnd] = 0x33D6FF;
    c[PanelCaption] = 0x33D6FF;
    c[PanelText] = 0x3300CC;
    c[PanelLabel] = 0xCC3366;
    c[PanelLabelHot] = 0x000000;
    c[PanelBorder] = 0xC0C0C0;
    c[CategoryStart] = 0xFFFFFF;
    c[CategoryEnd] = 0xCCF4FF;
    c[BarBackground] = 0x3300CC;
    c[TabText] = 0xFFFFFF;
    c[ActiveTabText] = 0xFF4040;
    return c;
}

SkinColours DarkLookColours() {
    SkinColours c{};
    c[PanelStart] = 0x4A4543;
    c[PanelEnd] = 0x3A3634;
    c[PanelCaption] = 0x302D2B;
    c[PanelText] = 0xE0E0E0;
    c[PanelLabel] = 0xD0D0D0;
    c[PanelLabelHot] = 0xFFFFFF;
    c[PanelBorder] = 0x5A5A5A;
    c[CategoryStart] = 0x403C3A;
    c[CategoryEnd] = 0x302D2B;
    c[BarBackground] = 0x252220;
    c[TabText] = 0xC8C8C8;
    c[ActiveTabText] = 0xFFFFFF;
    return c;
}

bool ParseSkinColours(const std::wstring& text, SkinColours& out) {
    std::vector<long> values;
    size_t from = 0;
    while (from <= text.size()) {
        size_t to = text.find(L';', from);
        if (to == std::wstring::npos) to = text.size();
        const std::wstring part = text.substr(from, to - from);
        if (!part.empty()) values.push_back(std::wcstol(part.c_str(), nullptr, 10));
        from = to + 1;
    }
    if (values.size() < SkinColourCount) return false;
    // Value k of the skin line (from 1) goes to colour member m (from 1).
    static const int member[SkinColourCount] = {10, 11, 12, 9, 8, 2, 1, 3, 5, 6, 4, 7};
    for (int k = 0; k < SkinColourCount; ++k) out[static_cast<size_t>(member[k] - 1)] = static_cast<uint32_t>(values[static_cast<size_t>(k)]);
    return true;
}

LookScheme LookSchemeOf(int look) {
    LookScheme s;
    auto set = [&s](int art, uint32_t p, uint32_t q, uint32_t t, uint32_t dock, uint32_t caption, uint32_t captionText) {
        s.Art = art;
        s.Primary = p, s.Secondary = q, s.Tertiary = t;
        s.DockBackground = dock, s.DockCaption = caption, s.DockCaptionText = captionText;
    };
    switch (look) {
        case 1210: set(0, 0xE0E0E0, 0xC0C0C0, 0x000000, 0xF0F0F0, 0xC0C0C0, 0x000000); break;
        case 1211: set(1, 0xDCDCDC, 0xB0B0C8, 0x000000, 0xF5F5F0, 0xB0B0C8, 0x000000); break;
        case 1212: set(0, 0xD4D0C8, 0x0A246A, 0x000000, 0xD4D0C8, 0x0A246A, 0xFFFFFF); break;
        case 1213: set(0, 0xC3DAF9, 0x3B6BC7, 0x000000, 0xDDECFE, 0x3B6BC7, 0xFFFFFF); break;
        case 1214: set(1, 0xEEEDE5, 0xC1D2EE, 0x000000, 0xEEEDE5, 0xC1D2EE, 0x000000); break;
        case 1216: set(0, 0x535353, 0x9A9A9A, 0xFFFFFF, 0x535353, 0x7A7A7A, 0xFFFFFF); break;
        case 1217: set(0, 0xD0D4DD, 0x8B95A6, 0x000000, 0xE6E9EE, 0x8B95A6, 0xFFFFFF); break;
        case 1218: set(0, 0xC4E0E8, 0x5BA5BA, 0x000000, 0xE1F2F6, 0x5BA5BA, 0xFFFFFF); break;
        case 1219: set(0, 0xF5F6F7, 0xDAE3EE, 0x000000, 0xF5F6F7, 0xDAE3EE, 0x000000); break;
        case 1220: set(1, 0xF0F0F0, 0x99B4D1, 0x000000, 0xF0F0F0, 0x99B4D1, 0x000000); break;
        case 1221: {
            s = SkinScheme(DarkLookColours());
            break;
        }
        // 1215 and any id that names nothing: the blue look.
        default: set(0, 0xC2D8F1, 0x5B9BD5, 0x15428B, 0xDFE9F5, 0x5B9BD5, 0xFFFFFF); break;
    }
    return s;
}

LookScheme SkinScheme(const SkinColours& c) {
    LookScheme s;
    s.Art = 2;
    s.Colours = c;
    const wxColour bar = Gdi(c[BarBackground]), panel = Gdi(c[PanelEnd]), text = Gdi(c[TabText]);
    auto rgb = [](const wxColour& w) {
        return static_cast<uint32_t>(w.Red()) << 16 | static_cast<uint32_t>(w.Green()) << 8 | w.Blue();
    };
    s.Primary = rgb(panel);
    s.Secondary = rgb(bar);
    s.Tertiary = rgb(Gdi(c[PanelText]));
    s.DockBackground = rgb(Gdi(c[CategoryEnd]));
    s.DockCaption = rgb(bar);
    s.DockCaptionText = rgb(text);
    return s;
}

namespace {
// The buttons' and groups' labels a point under the desktop's font, as
// ribbons set them: at the desktop's size Home in the longer languages was
// wider than a 1280-pixel window.
wxRibbonArtProvider* WithLabelFonts(wxRibbonArtProvider* art) {
    for (int id : {wxRIBBON_ART_BUTTON_BAR_LABEL_FONT, wxRIBBON_ART_PANEL_LABEL_FONT}) {
        wxFont font = art->GetFont(id);
        if (!font.IsOk() || font.GetFractionalPointSize() <= 8) continue;
        font.SetFractionalPointSize(font.GetFractionalPointSize() - 1);
        art->SetFont(id, font);
    }
    return art;
}
}  // namespace

wxRibbonArtProvider* MakeRibbonArt(const LookScheme& s) {
    if (s.Skinned()) return WithLabelFonts(new CSkinArt(s.Colours));
    wxRibbonArtProvider* art = nullptr;
    if (s.Art == 1) art = new CSmallButtonsArt<wxRibbonAUIArtProvider>();
    else art = new CSmallButtonsArt<wxRibbonMSWArtProvider>();
    art->SetColourScheme(Rgb(s.Primary), Rgb(s.Secondary), Rgb(s.Tertiary));
    return WithLabelFonts(art);
}

void ApplyDockColours(wxAuiDockArt& art, const LookScheme& s) {
    art.SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, Rgb(s.DockBackground));
    art.SetColour(wxAUI_DOCKART_SASH_COLOUR, Rgb(s.DockBackground));
    art.SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, Rgb(s.DockCaption));
    art.SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, Rgb(s.DockCaption));
    art.SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, Rgb(s.DockCaption));
    art.SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, Rgb(s.DockBackground));
    art.SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, Rgb(s.DockCaptionText));
    art.SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, Rgb(s.DockCaptionText));
}

}  // namespace lumora
