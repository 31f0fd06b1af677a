// The frame's looks: each look id (1210 - 1221) a ribbon art and colour
// scheme with matching pane colours, and the skins (1310 + index) and the
// dark look drawn by an art of ours from twelve colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class wxAuiDockArt;
class wxRibbonArtProvider;

namespace lumora {

// The twelve colours of the skinned look (0x00BBGGRR), in this order.
enum SkinColour {
    PanelStart, PanelEnd, PanelCaption, PanelText, PanelLabel, PanelLabelHot, PanelBorder,
    CategoryStart, CategoryEnd, BarBackground, TabText, ActiveTabText, SkinColourCount
};
using SkinColours = std::array<uint32_t, SkinColourCount>;

// The colours a skin starts from.
SkinColours DefaultSkinColours();
// The colours of the dark look (1221).
SkinColours DarkLookColours();
// A skin's colour text: integers separated by ";" (empty parts passed
// over, a part that is no number gives 0), value k to its colour. False,
// leaving `out` as it was, when fewer than twelve values are there.
bool ParseSkinColours(const std::wstring& text, SkinColours& out);

// What a look id draws with: the ribbon's art (0 the default, 1 the
// flat one, 2 ours from `Colours`), its three scheme colours and the
// panes' background and caption colours (all 0x00RRGGBB).
struct LookScheme {
    int Art = 0;
    uint32_t Primary = 0, Secondary = 0, Tertiary = 0;
    uint32_t DockBackground = 0, DockCaption = 0, DockCaptionText = 0;
    bool Skinned() const { return Art == 2; }
    SkinColours Colours{};
};
LookScheme LookSchemeOf(int look);
LookScheme SkinScheme(const SkinColours& colours);

// The ribbon art of a scheme (the caller owns it), and the panes' colours.
wxRibbonArtProvider* MakeRibbonArt(const LookScheme& scheme);
void ApplyDockColours(wxAuiDockArt& art, const LookScheme& scheme);

}  // namespace lumora
