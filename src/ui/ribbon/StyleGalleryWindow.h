// The windows of the Format category's style controls: a ribbon gallery
// whose items our painters draw, the resizable popup of all its items that
// its extension button (or the line-style button) opens, and the colour
// popup of the colour buttons.
#pragma once

#include <functional>

#include <wx/colour.h>
#include <wx/popupwin.h>
#include <wx/ribbon/gallery.h>

#include "ui/ribbon/StyleGallery.h"

namespace lumora {

// What a gallery tells its owner: an item under the pointer (-1: the
// pointer left the items) and an item clicked.
struct CGalleryHandlers {
    std::function<void(CStyleGalleryModel&, int index)> Hover;
    std::function<void(CStyleGalleryModel&, int index)> Click;
};

class CStyleRibbonGallery : public wxRibbonGallery {
public:
    CStyleRibbonGallery(wxWindow* parent, CStyleGalleryModel& model, const CGalleryHandlers& handlers);
    CStyleGalleryModel& Model() { return m_model; }
    // Rebuilds the items for the count (their pictures drawn again, or at
    // the gallery's first paint when it has not painted yet).
    void SetItemCount(int count);
    // The count of the model for the options' palettes now.
    void Rebuild();
    // At the first paint: draws the items' pictures, unless a press holds
    // an item (then the paint after its release does); true when drawn.
    bool DrawPicturesIfDue();
    // Where item `index` is in the gallery's client area; empty when it is
    // scrolled out of sight.
    wxRect ItemRect(int index) const;
    // The extension button in the client area.
    wxRect ExtensionRect() const { return m_extension_button_rect; }
    // Opens the popup of every item under the gallery.
    void ShowPopup();

private:
    int IndexOf(const wxRibbonGalleryItem* item) const;
    CStyleGalleryModel& m_model;
    const CGalleryHandlers& m_handlers;
    // Whether the items hold their pictures: a frame builds every gallery
    // of the ribbon, most of them on pages that are not shown yet.
    bool m_drawn = false;
    bool m_inPaint = false;
};

// All items of a gallery in rows, as the Parts give them per row; hover
// previews, a click applies, the corner grip resizes.
class CGalleryPopup : public wxPopupTransientWindow {
public:
    CGalleryPopup(wxWindow* parent, CStyleGalleryModel& model, const CGalleryHandlers& handlers);
    void OnDismiss() override;
    // The item at a point of the canvas; -1 none.
    int HitTest(wxPoint p) const;
    wxRect ItemRect(int index) const;
    // The popup that shows now (null when none), for the probe.
    static CGalleryPopup* Shown();

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnDown(wxMouseEvent& event);
    void OnUp(wxMouseEvent& event);
    wxSize Cell() const;

    CStyleGalleryModel& m_model;
    const CGalleryHandlers& m_handlers;
    wxWindow* m_canvas = nullptr;
    int m_hovered = -1;
    int m_perRow = 1;
    bool m_sizing = false;
    wxPoint m_sizeFrom;
    wxSize m_sizeStart;
};

// The colours of a colour button: automatic, group A under its title, group
// B, group C under its title, and the other colours of the colour dialog.
class CColorPopup : public wxPopupTransientWindow {
public:
    CColorPopup(wxWindow* parent, std::function<void(const wxColour&)> chosen);
    static CColorPopup* Shown();
    // The swatch of group `group` (0 A, 1 B, 2 C) at `index`, on the screen.
    wxRect SwatchRect(int group, int index) const;
    void OnDismiss() override;

private:
    std::function<void(const wxColour&)> m_chosen;
    std::vector<std::pair<wxWindow*, std::pair<int, int>>> m_swatches;
};

// A button picture: the image with a bar of the colour along its foot.
wxBitmap ColorButtonBitmap(const wxBitmap& image, const wxColour& colour);

}  // namespace lumora
