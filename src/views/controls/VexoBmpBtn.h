// A push button that shows one of four pictures of its own, tracks the
// pointer over it and carries a help text as its tooltip. The table's tool
// buttons and the form's tool strip use it.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>

namespace lumora {

class CVexoBmpBtn : public wxControl {
public:
    // The pointer over the button: 0 away, 1 pressed, 2 hot.
    enum HoverState : int { Normal = 0, Pressed = 1, Hot = 2 };
    // The states of one drawing, as the window system reports them.
    enum ItemState : int { Selected = 1, Focus = 2, Disabled = 4 };
    static constexpr long kNoTransparency = -1;
    static constexpr long kWhite = 0xFFFFFF;

    CVexoBmpBtn(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // The four pictures; an invalid one counts as not loaded.
    void LoadBitmaps(const wxBitmap& normal, const wxBitmap& selected = wxNullBitmap,
                     const wxBitmap& focus = wxNullBitmap, const wxBitmap& disabled = wxNullBitmap);
    // The tooltip and the string it came from, set together.
    void SetHelpText(const wxString& text, int stringId);
    const wxString& GetHelpText() const { return m_help; }
    int GetHelpStringId() const { return m_helpId; }
    // The tooltip for the window `tool`: false for another window; an
    // empty help text becomes "No help defined!" and stays so.
    bool GetToolTipText(const wxWindow* tool, wxString& text);

    // The state the next paint draws: pressed while the button is held
    // down with the pointer on it, the keyboard focus, disabled.
    int CurrentItemState() const;
    // The last pointer position seen lay on the button.
    bool PointerInside() const { return m_pointerInside; }
    // Draws the picture the states choose, and the window's label after it.
    virtual void DrawItem(wxDC& dc, const wxRect& rect, int itemState);

    int Tracking = 0;
    int Hover = Normal;
    // kNoTransparency: drawn opaque, the hover state picks the picture;
    // otherwise white is transparent and the item state picks it.
    long TransparentColour = kNoTransparency;
    bool Stretch = true;
    bool TrackHover = true;

protected:
    wxSize DoGetBestSize() const override;

private:
    const wxBitmap& ChosenBitmap(int itemState) const;
    void Repaint();
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void PointerLeft();

    wxBitmap m_normal, m_selected, m_focus, m_disabled;
    wxString m_help;
    int m_helpId = 0;
    // The left button went down on the button and is still held.
    bool m_down = false;
    bool m_pointerInside = false;
};

}  // namespace lumora
